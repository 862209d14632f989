// Plans: the planning board taken as a self-contained record (a plan
// snapshot) and laid again, its text lines (progress files, co-op), the
// binary plan file of a map (.prep), the queries that keep a carried plan
// locked in an ultra-hardcore run, and the file-name rule of every per-map
// save.
//
// Every position in a snapshot is in the map file's frame: the world position
// plus the map offset (install_world.crop_offset). Taking adds the offset and
// laying subtracts it, so a plan lays on the same ground of any stage of a map.
//
// Entry points: snapshot_placements, plan_lay, plan_lay_again,
// plan_snapshot_copy, plan_snapshot_free (the snapshot);
// plan_snapshot_write, plan_snapshot_read_line, plan_line_legacy_cost (text);
// persist_prep, loadout_leave, load_prep_from_disk, set_map_key, prep_path, sanitize_key,
// procedural_play, prep_encode, prep_decode (the plan file);
// carry_find, stage_carry_active, carry_unselect, carry_board_only (carried
// placements; the savings bonus is stage_economy.h's carry_money_bonus); set_fresh_load_key, fresh_load_lay.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <span>
#include <vector>

#include "campaign/replay.h"
#include "core/base.h"
#include "core/loadout.h"
#include "core/vec2.h"
#include "campaign/save_files.h"
#include "sim/units.h"
#include "world/evac_zones.h"

typedef std::array<i64, LOADOUT_ITEM_COUNT> Loadout_Counts;

// ---- the snapshot ----

struct Plan_Sniper {
    V2 pos{};
    V2 dir{};              // facing, unit vector
    i64 level = 1;         // stacked level
    bool far = false;      // far-first targeting
    std::array<u8, 4> ups{};  // tower upgrade levels, Upgrade order
};
struct Plan_Mortar {
    V2 pos{};
    i64 level = 1;
    std::array<u8, 4> ups{};
    Payload payload = Payload::Blast;
};
struct Plan_Garrison {
    V2 pos{};
    i64 level = 1;
    bool far = false;
    std::array<u8, 4> ups{};
};
struct Plan_Nest {
    V2 pos{};
    V2 dir{};
    i64 level = 1;
    bool far = false;
    std::array<u8, 4> ups{};
    Payload payload = Payload::Blast;
};
struct Plan_Charge {
    V2 pos{};
    Charge charge = Charge::Plain;
};
struct Plan_Ship {
    V2 pos{};
    V2 dir{};
    std::array<u8, 4> ups{};
};
// A row run of painted trap cells going +x.
struct Plan_Trap_Run {
    V2 pos{};              // centre of the run's first cell
    i64 count = 0;         // cells in the run
    Trap_Area kind = Trap_Area::None;
};
// A special building's picked ability.
struct Plan_Pick {
    V2 pos{};              // the building's stand point
    u8 ability = 0;        // Bldg_Ability
    u8 behaviour = 0;      // Officer_Behavior: 0 Guard, 1 Kite (a Police pick only)
};

// Everything on the planning board, owning its storage; an empty record is a
// valid empty plan.
struct Plan_Snapshot {
    std::vector<Plan_Sniper> snipers;
    std::vector<Plan_Mortar> mortars;
    std::vector<Plan_Garrison> garrisons;
    std::vector<Plan_Nest> nests;          // Turrets, any payload
    std::vector<Plan_Charge> mines;
    std::vector<Plan_Charge> c4s;
    std::vector<Plan_Ship> ships;
    std::vector<Plan_Trap_Run> trap_runs;
    std::vector<i64> zone_sizes;           // per zone record, its corner count
    std::vector<V2> zone_corners;          // the records' corners one after another
    std::vector<u8> zone_levels;           // per corner: level of the edge from it to the next
    std::vector<V2> gates;
    std::vector<Evac_Zone> evacs;          // a and b in the map file's frame
    std::vector<Plan_Pick> picks;
};

// The value of the towers the last plan_lay could not place; the caller that
// laid the plan adds it to the money and sets it back to 0.
extern f32 plan_refund;

bool plan_snapshot_empty(const Plan_Snapshot& s);
// Fills the snapshot from the live board, every position + offset.
void snapshot_placements(Plan_Snapshot* s, V2 offset);
// Lays the snapshot onto the board (positions − offset), leaving plan_refund;
// charges no money.
void plan_lay(const Plan_Snapshot& s, V2 offset);
// plan_lay with the map offset, then unit colours, unit buffers and undo boards.
void plan_lay_with_refresh(const Plan_Snapshot& s);
// The READY plan laid again after an install or a retry.
void plan_lay_again();
// The plan carried over from the won stage laid free at the next stage's
// start: its refund joins the money (the carried money is already in it) and
// the Budget gains are settled against the new outline.
void plan_lay_carried();
// A plan is being laid: a zone change then moves no money for the units it takes in or out.
bool plan_laying();
void plan_snapshot_copy(Plan_Snapshot* dst, const Plan_Snapshot& src);
void plan_snapshot_free(Plan_Snapshot* s);
// Spawns a tower of this kind on the building at (or holding, or within 3 m
// of) the point; false when there is none or its stand group is taken.
bool tower_place_at(Kind kind, V2 point, V2 facing, Payload payload);

// ---- text lines ----

// Appends one "prefix key = fields" line per element.
void plan_snapshot_write(std::string* out, std::string_view prefix, const Plan_Snapshot& s);
// Appends what one line describes; an unknown key or a malformed line changes nothing.
void plan_snapshot_read_line(Plan_Snapshot* s, std::string_view key, std::span<const std::string_view> fields);
// The money a retired "officer" or "wall" line stood for; 0 for any other key.
f32 plan_line_legacy_cost(std::string_view key, std::span<const std::string_view> fields);
i64 plan_field_level(std::span<const std::string_view> fields, size_t index, i64 max);
std::string tower_ups_format(const std::array<u8, 4>& ups);
std::array<u8, 4> tower_ups_parse(std::span<const std::string_view> fields);
Payload payload_from_name(std::string_view key);

// ---- the plan file ----

// What a plan file holds.
struct Prep_Contents {
    Plan_Snapshot plan;
    Loadout_Counts loadout{};
    std::vector<Replay_Action> replays;
};
// The file's bytes (version 5). Zone records past 200 corners, which the
// reader refuses, are left out (with a console line).
std::string prep_encode(const Plan_Snapshot& plan, const Loadout_Counts& loadout, std::span<const Replay_Action> replays);
// Reads a file's bytes; false (and *out emptied) for anything short, foreign or corrupt.
bool prep_decode(std::string_view bytes, Prep_Contents* out);
// A plan file is a few kilobytes; anything past this is not one.
constexpr size_t PREP_FILE_MAX = (size_t)64 << 20;
// Newer for a plan file of a later version than this game writes, Damaged
// for any other file prep_decode refuses.
Save_Fault prep_judge(std::string_view bytes);
// The reader's and the save's kind: one cap, and the bytes judged.
constexpr Save_Kind PREP_FILE{PREP_FILE_MAX, prep_judge};

// Keeps the key whose plan the frame lays after the next install.
void set_fresh_load_key(std::string_view key);
// The kept key; empty when none.
// A test seam: only tests call it; the game does not.
const std::string& fresh_load_key();
// Lays the kept key's plan (load_prep_from_disk) and drops the key; nothing without one.
void fresh_load_lay();
// Makes the key the current map key, reads its plan file into the READY plan,
// the loadout and the stage replays, lays the plan and enters play.
void load_prep_from_disk(std::string_view key);
// Writes the plan file of the current map key (nothing for a later campaign
// stage or a co-op stage) through save_write: a failed write keeps the old
// file and tells the player.
void persist_prep();
// The board as it stands becomes the READY plan (with its money) and the
// plan file is written.
void plan_capture_persist();
// The loadout screen left for planning: the plan file written, the play
// screen back in planning with the in-game menu closed (the screen's own
// record is the loadout's to clear).
void loadout_leave();
// The plan file's path for a key (its folder made when missing).
std::string prep_path(std::string_view key);
// A map key made safe as a file name: every byte that is not an ASCII letter,
// a digit, "_" or "-" becomes "_", and an empty key becomes "_". Keys that
// needed no change keep their names; when a byte was replaced, "-" and eight
// hex digits of a hash of the raw key follow, so that "a b" and "a_b", or two
// non-Latin names of one length, never share a file. Every per-map save path
// (plans, progress, flags, outbreak seeds) goes through it.
std::string sanitize_key(std::string_view key);
// A resumed campaign stage once its map stands: its saved board (or the plan
// carried into it) laid from the progress record with its money and replays;
// the map key becomes the progress key.
void set_map_key();
// The procedural city started afresh from its own plan file.
void procedural_play();
// A co-op guest playing the host's campaign, or one that shared the host's
// stage in this campaign: it keeps no plan file, resume
// point or board of its own.
bool coop_guest_of_host_campaign();

// ---- carried placements (ultra-hardcore locks) ----

// The locks are on for the run (a stage of an Ultra run raises it; the console toggles it).
extern bool ultra_locks;
struct Carry_Find {
    bool carried = false;
    i64 level = 0;
    std::array<u8, 4> ups{};
};
bool carry_locks_in_force();
Carry_Find carry_find(i64 row);
bool stage_carry_active(i32 cx, i32 cy, Trap_Area kind);
i64 carry_unselect();
bool carry_board_only();

// The Bldg_Ability names as the enum spells them ("None" ... "Command_Post"),
// as plan lines and usage records write them.
extern const char* const BLDG_ABILITY_NAMES[];  // BLDG_ABILITY_COUNT names
