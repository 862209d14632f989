// The outbreak seed, the site roll and the eruption.
// Sections: mixing / seed file and plan hash / counts / masks and spots /
// roll, anchors, open ground / eruption.
#include "planning/outbreak.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "campaign/assist.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "config/config.h"
#include "coop/coop_play.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "state/daily_state.h"
#include "state/sandbox.h"
#include "install/install.h"
#include "state/player_settings.h"
#include "mods/mods.h"
#include "planning/building_classes.h"
#include "platform/files.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "world/safezone_records.h"
#include "zones/safezone.h"

// Shared by the seed choice (repeat, last_seed, fallback_seed) and the eruption, which refills
// erupted.
Outbreak_State outbreak_state;

// ---------------------------------------------------------------------------
// Mixing

u64 hash_mix_point(u64 h, V2 p, f32 scale) {
    // Rounding to a grid keeps differences too small to matter out of the hash: at scale 10, 12.34
    // and 12.31 both become 123.
    i64 x = (i64)std::round((f64)(p.x * scale));
    i64 y = (i64)std::round((f64)(p.y * scale));
    return hash_combine(hash_combine(h, (u64)x), (u64)y);
}

u32 hash_seed_point(u32 seed, V2 p) {
    // The cast goes through i32 because converting a negative float straight to an unsigned type
    // is undefined in C++.
    u32 x = (u32)(i32)std::round(p.x * 10.0f);
    u32 y = (u32)(i32)std::round(p.y * 10.0f);
    u32 a = hash_fmix32(seed) ^ x;
    // The mixing step between x and y makes their order count, so (3, 7) and (7, 3) get different
    // hashes.
    a = (hash_fmix32(a) * 0x9E3779B1u) ^ y;
    return hash_fmix32(a);
}

// ---------------------------------------------------------------------------
// Seed file and plan hash

std::string outbreak_seed_path() {
    // An empty path means there is no map to keep a seed for; outbreak_stage_seed then uses the
    // seed held in memory.
    if (!game_status.map_key[0]) return "";
    std::string key = sanitize_key(game_status.map_key);
    const char* folder = "steam_cloud/outbreaks";
    // A co-op guest goes by the host's modded flag, not by its own mods.
    bool guest = coop_state.phase != Coop_Phase::Off && coop_state.side == Side::Guest;
    bool modded = guest ? coop_run.host_modded : mods_modded_play(mods_state);
    // The sandbox is tested first, so a modded sandbox game still uses the sandbox folder.
    if (sandbox_state.sandbox_on) folder = "steam_cloud/sandbox/outbreaks";
    else if (modded) folder = "steam_cloud/modded/outbreaks";
    // Outside a campaign the file carries stage 0, so each map has one seed file there and one per
    // stage in a campaign.
    i64 stage = campaign_run.active ? campaign_run.stage : 0;
    char buf[512];
    snprintf(buf, sizeof buf, "%s/%s-%lld.seed", folder, key.c_str(), (long long)stage);
    return buf;
}

// Returns 0 for anything that is not a number from 1 to 2^32 - 1, since 0 stands for "no seed".
// Outer white space, one leading plus and single underscores between digits are accepted: "1_000"
// reads as 1000, while "1__0", "_1" and "1_" read as 0.
u32 outbreak_seed_parse(std::string_view t) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return 0;
    u64 v = 0;
    bool last_digit = false;
    for (size_t i = 0; i < t.size(); i++) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            v = v * 10 + (u64)(c - '0');
            // Tested after each digit, so v is below 2^32 before the next multiplication and the
            // u64 cannot overflow however long the text is.
            if (v > 0xFFFFFFFFull) return 0;
            last_digit = true;
        } else if (c == '_' && last_digit && i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9') {
            last_digit = false;
        } else {
            return 0;
        }
    }
    return (u32)v;
}

// Written unsigned: a seed of 2^31 or more read back as negative text would
// be refused, and every READY would draw a new outbreak.
std::string outbreak_seed_text(u32 seed) {
    char buf[16];
    snprintf(buf, sizeof buf, "%u\n", seed);
    return buf;
}

// A blank file counts as holding no seed rather than as damaged. Text such as "0" or "-5" is
// damaged, because it has content that gives no usable seed.
Save_Fault outbreak_seed_judge(std::string_view bytes) {
    if (outbreak_seed_parse(bytes) != 0) return Save_Fault::None;
    return bytes.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos ? Save_Fault::None : Save_Fault::Damaged;
}

u32 outbreak_seed_read(const std::string& path) {
    std::string text;
    // A file that cannot be read gives the same 0 as one without a seed, and the caller draws a
    // new one.
    if (path.empty() || !save_read(OUTBREAK_SEED_FILE, path, &text)) return 0;
    return outbreak_seed_parse(text);
}

namespace {

// Draws again on 0, which would be taken for a missing seed.
u32 fresh_seed() {
    std::random_device rd;
    u32 s = 0;
    while (s == 0) s = (u32)rd();
    return s;
}

// One record's contribution: h starts at its list's tag and takes its fields in order.
struct Rec {
    // Starting from the tag keeps the lists apart: a mine (5) and a C4 (6) on the same spot hash
    // differently.
    u64 h;
    explicit Rec(u64 tag) : h(tag) {}
    Rec& pt(V2 p, f32 scale) {
        h = hash_mix_point(h, p, scale);
        return *this;
    }
    Rec& n(u64 v) {
        h = hash_combine(h, v);
        return *this;
    }
    // Finishes each record before it joins the sum in plan_hash, so that records are scrambled one
    // by one and not merely added up field by field.
    u64 done() const { return hash_fin(h + OUTBREAK_GOLD); }
};

// A unit without an entry counts as level 1, so it hashes the same as one with a stored 1.
u64 unit_level(i64 id) {
    auto it = units.levels.find(id);
    return it == units.levels.end() ? 1 : (u64)it->second;
}
u64 unit_payload_of(i64 id) {
    auto it = units.payloads.find(id);
    return it == units.payloads.end() ? 0 : (u64)it->second;
}
u64 unit_ups(i64 id) {
    auto it = units.tower_ups.find(id);
    if (it == units.tower_ups.end()) return 0;
    const auto& a = it->second;
    // One byte per upgrade: levels 1, 2, 0, 3 pack to 0x03000201. Levels must stay below 256 or
    // they would run into the next byte.
    return (u64)a[0] | (u64)a[1] << 8 | (u64)a[2] << 16 | (u64)a[3] << 24;
}

}  // namespace

// Adds up one finished hash per plan item. Addition does not depend on order, so the same plan
// built in another sequence gives the same hash, and the u64 sum simply wraps. Anything new that
// should change the outbreak needs its own tag here.
u64 plan_hash() {
    u64 sum = 0;
    const Units& u = units;
    for (i64 i = 0; i < u.count; i++) {
        i64 id = u.ids[(size_t)i];
        V2 p = u.positions[(size_t)i];
        switch (u.kinds[(size_t)i]) {
            case Kind::Sniper: sum += Rec(1).pt(p, 10).pt(u.dirs[(size_t)i], 100).n(unit_level(id)).n(unit_ups(id)).done(); break;
            case Kind::Mortar: sum += Rec(2).pt(p, 10).n(unit_payload_of(id)).n(unit_level(id)).n(unit_ups(id)).done(); break;
            case Kind::Garrison: sum += Rec(3).pt(p, 10).n(unit_level(id)).done(); break;
            case Kind::Nest:
                sum += Rec(4).pt(p, 10).pt(u.dirs[(size_t)i], 100).n(unit_payload_of(id)).n(unit_level(id)).n(unit_ups(id)).done();
                break;
            case Kind::Mine: sum += Rec(5).pt(p, 10).done(); break;
            case Kind::C4: sum += Rec(6).pt(p, 10).done(); break;
            case Kind::Battleship: sum += Rec(7).pt(p, 10).pt(u.dirs[(size_t)i], 100).n(unit_level(id)).done(); break;
            // Civilians and the other kinds not listed leave the hash alone.
            default: break;
        }
    }
    for (const Safe_Zone& z : zone_state.zones) {
        Rec r(8);
        // Corners go into one record in sequence, so their order does count here. A corner without
        // a stored level is taken as level 1.
        for (size_t k = 0; k < z.corners.size(); k++) r.pt(z.corners[k], 10).n(k < z.levels.size() ? z.levels[k] : 1);
        sum += r.done();
    }
    for (V2 g : gate_plan.gate_spots) sum += Rec(9).pt(g, 10).done();
    for (const Evac_Zone& e : buildings.evac_zones) {
        sum += Rec(10).n((u64)e.kind).pt(e.a, 10).pt(e.b, 10).pt(e.dir, 100).n((u64)std::round((f64)e.length * 10))
                   .n((u64)std::round((f64)e.half_width * 10)).n((u64)std::round((f64)e.radius * 10)).done();
    }
    for (size_t b = 0; b < building_classes.bldg_pick.size(); b++) {
        u8 pick = building_classes.bldg_pick[b];
        // Buildings without a pick add nothing, so a plan with no picks hashes the same whatever
        // the number of buildings.
        if (pick == 0 || b >= buildings.rects.size()) continue;
        if (b >= install_world.table.stand.size()) continue;
        // The stand point identifies the building, not its index, so a mere renumbering does not
        // change the hash.
        sum += Rec(11).pt(install_world.table.stand[b], 10).n(pick).n(building_classes.bldg_police_pursue.size() > b
                                                                        ? building_classes.bldg_police_pursue[b] : 0).done();
    }
    // All levels go into one record in item order, so moving a level from one ability to another
    // changes the hash.
    Rec lo(12);
    for (i64 lv : campaign_run.loadout) lo.n((u64)lv);
    sum += lo.done();
    return sum;
}

// Combines the kept seed with the plan and takes the upper 32 bits of the result. A result of 0
// becomes 1, since last_seed and xorshift generators treat or need 0 as a special case.
u32 outbreak_seed_mix(u32 stored, u64 plan) {
    u32 r = (u32)(hash_fin((((u64)stored << 32) ^ plan) + OUTBREAK_GOLD) >> 32);
    return r ? r : 1;
}

// Depends on the date alone, so the same date gives the same stored seed on each machine.
u32 outbreak_daily_seed(i64 date) {
    u64 h = ((u64)date * 0xD1B54A32D192ED03ull) ^ 0x0B7B5EED0D7A1E00ull;
    h += OUTBREAK_GOLD;
    u32 s = (u32)(hash_fin(h) >> 32);
    // Steps on by a fixed amount instead of drawing at random, which keeps even this case
    // repeatable.
    while (s == 0) {
        h += OUTBREAK_GOLD;
        s = (u32)(hash_fin(h) >> 32);
    }
    return s;
}

// Picks the stored seed in a fixed order: a repeat returns the last seed as it is, then come the
// daily date, the seed file and the seed in memory. The last three are mixed with the plan hash,
// so a changed plan moves the outbreak, and putting the plan back brings the old one back.
u32 outbreak_stage_seed() {
    if (outbreak_state.repeat && outbreak_state.last_seed != 0) return outbreak_state.last_seed;
    u32 stored = 0;
    if (daily_state.active) {
        stored = outbreak_daily_seed(daily_state.current.day);
    } else {
        std::string path = outbreak_seed_path();
        if (!path.empty()) {
            stored = outbreak_seed_read(path);
            // Drawn only when the file gives nothing; later calls read the same seed back until
            // the stage is won.
            if (stored == 0) {
                stored = fresh_seed();
                // A failed write is said; this READY still uses the seed.
                save_write(OUTBREAK_SEED_FILE, path, outbreak_seed_text(stored));
            }
        } else {
            // Kept in memory so that repeated starts without a seed file share one stored seed.
            if (outbreak_state.fallback_seed == 0) outbreak_state.fallback_seed = fresh_seed();
            stored = outbreak_state.fallback_seed;
        }
    }
    return outbreak_seed_mix(stored, plan_hash());
}

void outbreak_stage_won() {
    std::string path = outbreak_seed_path();
    // The file is deleted only if save_clear_way agrees. With it and the fallback gone, the next
    // outbreak here draws a new seed.
    if (!path.empty() && path_is_file(path) && save_clear_way(OUTBREAK_SEED_FILE, path)) file_delete(path);
    outbreak_state.fallback_seed = 0;
}

// ---------------------------------------------------------------------------
// Counts

i64 outbreak_assist_count(i64 n) {
    f32 p = assist_outbreak_percent();
    // At 100 percent n passes through unchanged, even 0. Any other percentage gives at least 1: 75
    // percent of 10 is 7.5 and rounds to 8, and 10 percent of 3 still gives 1.
    if (p == 100) return n;
    return std::max<i64>((i64)std::round((f64)p * (f64)n / 100.0), 1);
}

i64 outbreak_site_zombies() {
    i64 z = config.zombies_per_spawn;
    // With 20 per spawn and 5 per level, stage 3 gives 35 and stage 0 stays at 20. A step below 1
    // is ignored, so it cannot lower the count.
    if (campaign_run.active && config.zombies_per_spawn_per_level >= 1) z += campaign_run.stage * config.zombies_per_spawn_per_level;
    return outbreak_assist_count(std::max<i64>(z, 1));
}

namespace {
f64 land_root() { return std::pow(std::max((f64)install_world.stage_land_km2, 0.01), 0.25); }
}  // namespace

i64 outbreak_site_count() {
    if (config.zombie_spawns >= 1) return config.zombie_spawns;
    // Used when no fixed count is set: 3 spawns at 1 km2 become 6 on 16 km2, and at least one site
    // remains.
    return std::max<i64>((i64)std::round(std::max((f64)config.spawns_at_1km2, 0.0) * land_root()), 1);
}

f32 outbreak_site_radius() {
    if (config.spawn_radius > 0) return config.spawn_radius;
    // Unlike the site count, the radius may come out as 0.
    return std::max((f32)std::round(std::max((f64)config.spawn_radius_at_1km2, 0.0) * land_root()), 0.0f);
}

// ---------------------------------------------------------------------------
// Masks and spots

namespace {
inline bool bit_at(const std::vector<u64>& m, i64 c) {
    // Cell 130 is bit 2 of word 2. A cell out of range reads as clear, so the -1 from cell_of
    // counts as outside the zones.
    return c >= 0 && (size_t)(c >> 6) < m.size() && (m[(size_t)(c >> 6)] >> (c & 63) & 1);
}
inline bool cell_blocked(u8 k) { return k == Cell_Building || k == Cell_Wall || k == Cell_Water || k == Cell_Sealed; }

f32 seg_dist2(V2 p, V2 a, V2 b) {
    f32 dx = b.x - a.x, dy = b.y - a.y;
    f32 l2 = dx * dx + dy * dy;
    // The clamp holds the nearest point on the segment. A segment of zero length would divide by
    // zero, so it is measured from its first end.
    f32 t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0f, 1.0f) : 0.0f;
    f32 ex = a.x + dx * t - p.x, ey = a.y + dy * t - p.y;
    return ex * ex + ey * ey;
}

// Distance to the play-area outline; a large value without one.
f32 outline_dist(V2 p) {
    const auto& r = install_world.ring;
    if (r.size() < 3) return 1e30f;
    f32 best = 1e30f;
    // The modulo joins the last corner to the first. Squared distances are compared and the root
    // is taken once at the end.
    for (size_t i = 0; i < r.size(); i++) best = std::min(best, seg_dist2(p, r[i], r[(i + 1) % r.size()]));
    return std::sqrt(best);
}
}  // namespace

// Measures to the nearest zone edge and not to the zone's area: a point deep inside a large zone
// is far from its edge. Callers therefore test the zone mask as well. Without zones the result is
// 1e30, which meets any gap.
f32 outbreak_zone_edge_dist(V2 p) {
    f32 best = 1e30f;
    for (const Safe_Zone& z : zone_state.zones) {
        size_t n = z.corners.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; i++) best = std::min(best, seg_dist2(p, z.corners[i], z.corners[(i + 1) % n]));
    }
    return best >= 1e30f ? 1e30f : std::sqrt(best);
}

// Starts from the safe zone mask and adds each barricade wall cell with its eight neighbours, so
// the eruption gets a single mask of cells to keep clear. Refresh the zones first, or the copied
// part is out of date.
std::vector<u64> outbreak_forbid_mask() {
    const Buildings& b = buildings;
    i64 n = b.cols * b.rows;
    // Rounds up to whole words: 65 cells need two.
    std::vector<u64> m((size_t)((n + 63) / 64), 0);
    for (size_t w = 0; w < m.size() && w < zone_state.mask.size(); w++) m[w] = zone_state.mask[w];
    for (const Barricade& w : b.barricades)
        for (i64 c : w.cells) {
            // A barricade cell that no longer holds a wall blocks nothing.
            if (c < 0 || c >= n || b.cells[(size_t)c] != Cell_Wall) continue;
            i64 cx = c % b.cols, cy = c / b.cols;
            // Clamped to the grid, because a column of -1 would land on the end of the row before.
            for (i64 y = std::max<i64>(cy - 1, 0); y <= std::min(cy + 1, b.rows - 1); y++)
                for (i64 x = std::max<i64>(cx - 1, 0); x <= std::min(cx + 1, b.cols - 1); x++) {
                    i64 k = y * b.cols + x;
                    m[(size_t)(k >> 6)] |= 1ull << (k & 63);
                }
        }
    return m;
}

bool outbreak_cell_spot(i64 cell, V2* out) {
    const Buildings& b = buildings;
    if (cell < 0 || cell >= b.cols * b.rows) return false;
    if (cell_blocked(b.cells[(size_t)cell]) || bit_at(zone_state.mask, cell)) return false;
    // The cell's centre: with 5 columns and a cell size of 2, cell 7 is column 2, row 1, at (5,
    // 3).
    V2 p = {((f32)(cell % b.cols) + 0.5f) * b.cell_size, ((f32)(cell / b.cols) + 0.5f) * b.cell_size};
    if (install_world.ring.size() >= 3 && !point_in_ring(install_world.ring, p)) return false;
    *out = p;
    return true;
}

// ---------------------------------------------------------------------------
// Roll, anchors, open ground

namespace {
bool far_from_sites(V2 p, const std::vector<Outbreak_Site>& sites, f32 sep) {
    if (sep <= 0) return true;
    for (const Outbreak_Site& s : sites) {
        f32 dx = p.x - s.position.x, dy = p.y - s.position.y;
        // Strictly less, so a site exactly sep away is accepted.
        if (dx * dx + dy * dy < sep * sep) return false;
    }
    return true;
}
bool inside_margin(V2 p, f32 margin) {
    return margin <= 0 || install_world.ring.size() < 3 || outline_dist(p) >= margin;
}
i64 cell_of(V2 p) {
    const Buildings& b = buildings;
    // Floor, not a plain cast: -0.5 must become -1 and be refused, where a cast would give cell 0.
    i64 cx = (i64)std::floor(p.x * b.inv_cell), cy = (i64)std::floor(p.y * b.inv_cell);
    if (cx < 0 || cy < 0 || cx >= b.cols || cy >= b.rows) return -1;
    return cy * b.cols + cx;
}
}  // namespace

// Places up to N sites on civilians, taken in the order of a seeded hash of their positions, so
// the same seed and crowd give the same sites. Each site takes the strictest try that succeeds.
// Without civilians it leaves the list empty, and outbreak_open_ground takes over.
void outbreak_roll_sites(u32 seed, std::vector<Outbreak_Site>* sites) {
    const Units& u = units;
    const i64 N = outbreak_site_count();
    const i64 Z = outbreak_site_zombies();
    const f32 R = outbreak_site_radius();
    const f32 G = std::max(config.spawn_separation, 0.0f);
    i64 C = 0;
    for (i64 i = 0; i < u.count; i++) C += u.kinds[(size_t)i] == Kind::Civilian;
    if (C == 0) return;
    V2 off = install_world.crop_offset;
    // The hash limit thins large crowds to about 8192 candidates: with 16384 civilians it is 2^31,
    // which half of the hashes pass. Up to 8192 civilians it is 2^32, which lets each one through.
    u64 T = C <= 8192 ? (1ull << 32) : (1ull << 45) / (u64)C;
    i64 wanted = std::min<i64>(C, std::max<i64>(1024, 4 * N));
    std::vector<u64> cand;
    for (int pass = 0; pass < 2; pass++) {
        cand.clear();
        for (i64 i = 0; i < u.count; i++) {
            if (u.kinds[(size_t)i] != Kind::Civilian) continue;
            V2 p = u.positions[(size_t)i];
            // The crop offset is added so that the hash follows the place on the whole map, not
            // its position within the crop.
            u64 k = hash_seed_point(seed, {p.x + off.x, p.y + off.y});
            // Hash in the high half, row in the low half: sorting orders by hash, equal hashes go
            // by row, and the low 32 bits give the row back below.
            if (k < T) cand.push_back(k << 32 | (u64)i);
        }
        // Too few candidates after thinning: the second pass takes all civilians.
        if (T == (1ull << 32) || (i64)cand.size() >= wanted) break;
        T = 1ull << 32;
    }
    std::sort(cand.begin(), cand.end());
    std::vector<u8> taken(cand.size(), 0);
    // Margin to the outline and separation, strictest first. The margin is given up before the
    // separation, and the last pair accepts any candidate.
    const f32 tries[5][2] = {{R, G}, {R / 2, G}, {0, G}, {0, G / 2}, {0, 0}};
    while ((i64)sites->size() < N) {
        bool placed = false;
        for (const auto& t : tries) {
            i64 looked = 0;
            for (size_t c = 0; c < cand.size() && looked < 96; c++) {
                if (taken[c]) continue;
                // Counts only candidates not yet taken, so each try looks at up to 96 free ones
                // however many sites are placed.
                looked++;
                V2 p = u.positions[(size_t)(cand[c] & 0xFFFFFFFFull)];
                if (!inside_margin(p, t[0]) || !far_from_sites(p, *sites, t[1])) continue;
                sites->push_back({p, Z, R, 0});
                taken[c] = 1;
                placed = true;
                break;
            }
            if (placed) break;
        }
        // The last try refuses nothing, so failing here means that the candidates have run out;
        // fewer than N sites is a valid result.
        if (!placed) break;
    }
}

// Moves each site that lies in a safe zone, or nearer than Q to a zone's edge, to the nearest
// civilian that keeps the gap. The gap is halved and then dropped if nobody qualifies. Sites
// already well placed stay where they are.
void outbreak_anchors(std::vector<Outbreak_Site>* sites) {
    const Units& u = units;
    const f32 Q = std::max(config.spawn_zone_gap, 0.0f);
    for (size_t s = 0; s < sites->size(); s++) {
        V2 p = (*sites)[s].position;
        bool bad = bit_at(zone_state.mask, cell_of(p)) || (Q > 0 && outbreak_zone_edge_dist(p) < Q);
        if (!bad) continue;
        const f32 gaps[3] = {Q, Q / 2, 0};
        bool moved = false;
        for (int t = 0; t < 3 && !moved; t++) {
            // With Q at 0 the three gaps are equal, and one search is enough.
            if (t > 0 && gaps[t] == gaps[t - 1]) continue;
            i64 best = -1;
            f32 best_d2 = 0;
            for (i64 i = 0; i < u.count; i++) {
                if (u.kinds[(size_t)i] != Kind::Civilian) continue;
                V2 c = u.positions[(size_t)i];
                if (bit_at(zone_state.mask, cell_of(c))) continue;
                // Keeps two sites from landing on the same civilian; the sites before s have their
                // final places by now.
                bool on_earlier = false;
                for (size_t e = 0; e < s; e++)
                    if ((*sites)[e].position.x == c.x && (*sites)[e].position.y == c.y) on_earlier = true;
                if (on_earlier) continue;
                f32 dx = c.x - p.x, dy = c.y - p.y, d2 = dx * dx + dy * dy;
                // The cheap distance test comes before the walk along the zone edges. On a tie the
                // lower row wins, which keeps the choice repeatable.
                if (best >= 0 && d2 >= best_d2) continue;
                if (gaps[t] > 0 && outbreak_zone_edge_dist(c) < gaps[t]) continue;
                best = i;
                best_d2 = d2;
            }
            if (best >= 0) {
                (*sites)[s].position = u.positions[(size_t)best];
                moved = true;
            }
        }
        // Even with no gap, no free civilian was found outside the zones. The whole list is
        // dropped, so that outbreak_open_ground can start over.
        if (!moved) {
            sites->clear();
            return;
        }
    }
}

void outbreak_open_ground(u32 seed, std::vector<Outbreak_Site>* sites) {
    if (!sites->empty()) return;
    const Buildings& b = buildings;
    const i64 cells = b.cols * b.rows;
    if (cells <= 0) return;
    u32 state = seed;
    std::vector<V2> spots;
    // Up to 4096 draws for 256 spots. A cell drawn twice is kept twice.
    for (int d = 0; d < 4096 && spots.size() < 256; d++) {
        V2 p;
        if (outbreak_cell_spot((i64)(xorshift32_next(state) % (u64)cells), &p)) spots.push_back(p);
    }
    if (spots.empty()) {
        // When no draw hit a usable cell, each cell is tried in turn from a random start, wrapping
        // at the end, so a lone open cell is still found.
        i64 start = (i64)(xorshift32_next(state) % (u64)cells);
        for (i64 k = 0; k < cells && spots.size() < 256; k++) {
            V2 p;
            if (outbreak_cell_spot((start + k) % cells, &p)) spots.push_back(p);
        }
    }
    if (spots.empty()) return;
    const i64 N = outbreak_site_count();
    const i64 Z = outbreak_site_zombies();
    const f32 R = outbreak_site_radius();
    const f32 G = std::max(config.spawn_separation, 0.0f);
    const f32 Q = std::max(config.spawn_zone_gap, 0.0f);
    // Outline margin, zone gap and separation, given up in that order. The last row accepts any
    // spot, so sites may share one when there are few.
    const f32 tries[7][3] = {{R, Q, G}, {R / 2, Q, G}, {0, Q, G}, {0, Q / 2, G}, {0, 0, G}, {0, 0, G / 2}, {0, 0, 0}};
    while ((i64)sites->size() < N) {
        bool placed = false;
        for (const auto& t : tries) {
            for (int d = 0; d < 96; d++) {
                V2 p = spots[xorshift32_next(state) % (u32)spots.size()];
                if (!inside_margin(p, t[0])) continue;
                if (t[1] > 0 && outbreak_zone_edge_dist(p) < t[1]) continue;
                if (!far_from_sites(p, *sites, t[2])) continue;
                sites->push_back({p, Z, R, 0});
                placed = true;
                break;
            }
            if (placed) break;
        }
        if (!placed) break;
    }
}

// Refreshes the zones first, since the steps below read their mask. A map with its own spawns uses
// exactly those, and the seed plays no part in their places. Otherwise the order matters: roll on
// civilians, move sites off the zones, and use open ground only if the list ended up empty.
void outbreak_sites_make(u32 seed, std::vector<Outbreak_Site>* sites) {
    sites->clear();
    safezone_refresh();
    if (!install_world.spawns.empty()) {
        const f32 R = outbreak_site_radius();
        for (const Spawn_Entry& s : install_world.spawns) {
            // An entry without a count or radius takes the configured value. The per-level growth
            // of outbreak_site_zombies is not added here.
            i64 z = s.count >= 1 ? s.count : std::max<i64>(config.zombies_per_spawn, 1);
            sites->push_back({s.pos, outbreak_assist_count(z), s.radius > 0 ? s.radius : R, 0});
        }
        return;
    }
    outbreak_roll_sites(seed, sites);
    outbreak_anchors(sites);
    outbreak_open_ground(seed, sites);
    if (!sites->empty()) outbreak_guarantee(seed, sites);
}

// ---------------------------------------------------------------------------
// Eruption

void outbreak_erupt(std::span<const Outbreak_Site> sites) {
    // Records of an earlier eruption go first, or its sites and origins would mix with the new
    // ones.
    outbreak_state.erupted.clear();
    units.origins.clear();
    units.origin_zombie_ids.clear();
    safezone_refresh();
    std::vector<u64> mask = outbreak_forbid_mask();
    V2 off = install_world.crop_offset;
    for (const Outbreak_Site& s : sites) {
        V2 m = {s.position.x + off.x, s.position.y + off.y};
        u32 X = (u32)(i32)std::round(m.x), Y = (u32)(i32)std::round(m.y);
        // Seeded by the place on the whole map, rounded to whole units, so a site's seed does not
        // depend on its position in the list.
        u32 site_seed = 0x2545F491u + 0x9E3779B1u * X + 0x85EBCA77u * Y;
        i64 first = units.next_id;
        Spawn_Shape shape{s.radius, config.spawn_core_share, config.spawn_core_radius};
        V2 centre = s.position;
        spawn_zombie_clusters({&centre, 1}, s.zombies, config.zombie_hp, shape, site_seed, mask);
        // Stores next_id from before and after the spawn, so the ids handed out between them can
        // be traced to this site.
        outbreak_state.erupted.push_back({s.position, s.radius, 0, first, units.next_id});
    }
    units_recount();
}
