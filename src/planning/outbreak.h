// The outbreak at READY: the battle's seed (stored per stage in a seed file
// and mixed with the plan, so the same plan meets the same outbreak until the
// stage is won), the outbreak sites rolled from it on the civilians outside
// the zones (or on open ground), the guarantee that every cut-off landmass
// and walled-off piece with enough people gets a site, and the eruption that
// lays the zombies. Every choice comes from the seed through the mixing
// functions below, never from a clock, so co-op partners and replays lay the
// same horde.
//
// Entry points: outbreak_stage_seed, outbreak_seed_path, outbreak_seed_parse,
// outbreak_seed_text, plan_hash, outbreak_roll_sites, outbreak_anchors,
// outbreak_open_ground, outbreak_guarantee, outbreak_erupt,
// outbreak_forbid_mask, outbreak_cell_spot, outbreak_assist_count, and the
// state (outbreak_state: last seed, repeat flag, fallback seed, erupted sites).
#pragma once
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/save_files.h"
#include "core/base.h"
#include "core/vec2.h"

// ---- mixing functions ----

constexpr u64 OUTBREAK_GOLD = 0x9E3779B97F4A7C15ull;

// The SplitMix64 output function.
inline u64 hash_fin(u64 z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z;
}
inline u64 hash_combine(u64 h, u64 v) { return hash_fin((h ^ v) + OUTBREAK_GOLD); }
// The MurmurHash3 32-bit finalizer.
inline u32 hash_fmix32(u32 x) {
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}
// A point's coordinates scaled and rounded (halves away from zero), mixed in.
u64 hash_mix_point(u64 h, V2 p, f32 scale);
// The 32-bit key of a point under a seed (positions in 0.1 m).
u32 hash_seed_point(u32 seed, V2 p);

// ---- records and state ----

struct Outbreak_Site {
    V2 position;   // metres in the stage's frame
    i64 zombies;
    f32 radius;
    f32 spare;     // always 0
};

struct Erupted_Site {
    V2 position;
    f32 radius;
    f32 spare;
    i64 first_id;  // first unit id laid
    i64 end_id;    // the id after the last
};

struct Outbreak_State {
    u32 last_seed = 0;      // the seed of the last battle that started; 0 = none
    bool repeat = false;    // the next READY reuses last_seed
    u32 fallback_seed = 0;  // the stored seed of a map without a key; 0 = none yet
    std::vector<Erupted_Site> erupted;  // this battle's laid sites
};
extern Outbreak_State outbreak_state;

// ---- the seed ----

// The seed file's path for the current map and stage; "" when the map has no key.
std::string outbreak_seed_path();
// A stored seed read back: trimmed, an optional "+", decimal digits (an
// underscore between digits is skipped), the whole text, 1..4294967295.
// 0 for anything else.
u32 outbreak_seed_parse(std::string_view text);
// The seed file's text: the seed as an unsigned decimal and a newline.
std::string outbreak_seed_text(u32 seed);
// Damaged when the text is not blank and reads as no seed.
Save_Fault outbreak_seed_judge(std::string_view bytes);
// The seed file's reader and its save's check: at most 64 bytes.
constexpr Save_Kind OUTBREAK_SEED_FILE{64, outbreak_seed_judge};
// Reads the seed file; 0 when missing or invalid (a file that is there and
// holds no seed is moved aside: save_read).
u32 outbreak_seed_read(const std::string& path);
// The order-free hash of the board's plan and the loadout.
u64 plan_hash();
// The stored seed mixed with a plan hash (never 0).
u32 outbreak_seed_mix(u32 stored, u64 plan);
// The stored seed of a daily challenge's date number (yyyymmdd).
u32 outbreak_daily_seed(i64 date);
// The battle's outbreak seed (never 0): the repeated last seed, else the
// stored seed (daily, seed file or fallback, drawing and storing a new one
// when there is none) mixed with the plan.
u32 outbreak_stage_seed();
// A won stage: its seed file deleted and the fallback seed cleared.
void outbreak_stage_won();

// ---- the roll ----

// Zombies per site: the configured count with the campaign level's addition, through the assist.
i64 outbreak_site_zombies();
// Site count and radius from the stage's land.
i64 outbreak_site_count();
f32 outbreak_site_radius();
// n scaled by the adaptive assist level (at least 1 when scaled).
i64 outbreak_assist_count(i64 n);
// The cells no outbreak zombie may be laid on: the zone mask and the 3x3 round every wall cell.
std::vector<u64> outbreak_forbid_mask();
// The centre of an open, unzoned grid cell inside the play area.
bool outbreak_cell_spot(i64 cell, V2* out);
// Distance from p to the nearest safe-zone outline edge (a large value without zones).
f32 outbreak_zone_edge_dist(V2 p);
// The steps of READY, on an empty list in this order; the guarantee only when a site was found.
void outbreak_roll_sites(u32 seed, std::vector<Outbreak_Site>* sites);
void outbreak_anchors(std::vector<Outbreak_Site>* sites);
void outbreak_open_ground(u32 seed, std::vector<Outbreak_Site>* sites);
void outbreak_guarantee(u32 seed, std::vector<Outbreak_Site>* sites);
// The whole roll: a dev scenario's spawn points when the stage has them, else
// the roll, the anchors, open ground and the guarantee. Empty = no room.
void outbreak_sites_make(u32 seed, std::vector<Outbreak_Site>* sites);
// Lays every site's zombies and logs them as erupted; the counters recounted.
void outbreak_erupt(std::span<const Outbreak_Site> sites);

// The need order of the guarantee.
struct Outbreak_Need {
    i32 component;  // landmass or piece label
    u8 landmass;    // 1 landmass, 0 piece
    i64 civilians;
};
bool outbreak_need_less(const Outbreak_Need& a, const Outbreak_Need& b);
