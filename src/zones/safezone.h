// The planning board's safe zones: the one list of zone records, the walls
// laid along every zone edge, and the derived zone state (the cell mask, the
// safe-area regions with their civilian counts, the land measure, the lasso
// and the price caches). A record of three or more corners is a zone; one of
// exactly two corners is a standalone wall line.
//
// Every change of the list sets `zone_state.dirty`; every reader of derived
// data calls safezone_refresh() first, which rebuilds lazily.
//
// Entry points: the zone list (safezone_add, safezone_strip_walls,
// safezone_delete, safezone_reset, safezone_free, safezone_clear_all), the
// picks (safezone_of_wall, safezone_at_point, safezone_pick_at,
// barricade_extent, gate_nearest, gates_prune; the gate under the mouse is
// input/hover.h's), the mask
// and counts (safezone_refresh, safezone_region_at, safezone_count_civilians,
// safezone_civilians_tick, safezone_mark_empty) and the ring queries
// (zone_row_xs, zone_row_cols, ring_area, ring_inside_ring; the even-odd
// point_in_ring is the world's, world/map_finish.h).
// Wall segments and outline cells: zones/zonesegs.h; land: zones/zoneland.h;
// the lasso: zones/safezone_lasso.h.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "world/map_finish.h"
#include "world/safezone_records.h"

struct Barricade;

// One record of the zone list.
struct Safe_Zone {
    std::vector<V2> corners;  // world metres, drawing order; edge i runs corner i -> i+1 (closed from 3 corners)
    std::vector<u8> levels;   // fortify level per edge (edge i has levels[i]), 1..7
};

// A grid cell under the outline and the share of straight-line outline
// length (in cells) that it carries. Lists are sorted by cell, no cell twice.
struct Outline_Cell {
    i64 cell;     // grid index, row * columns + column
    f64 weight;
};

// One row-run of the safe area whose covering zone set does not change.
struct Zone_Span {
    i32 x0;       // first column
    i32 x1;       // column after the last
    i32 region;   // region index
    u64 zones;    // bit min(k, 63) for every zone k covering the span
};

// The cost and merge gap a land measure was made with.
struct Zone_Land_Key {
    f32 cost = 0;
    f32 gap = 0;
};

// One land measure: the safe areas (zones that overlap, share a wall or lie
// within the merge gap) with their land and price, and the zone groups
// (zones that overlap or touch) the zone limit counts.
struct Zone_Land {
    bool valid = false;
    Zone_Land_Key key;
    f32 price = 0;                       // all safe areas, summed in area order
    std::vector<i32> zone_area;          // per measured ring, its safe area; -1 below three corners
    std::vector<i64> area_play_cells;    // per area, its land cells inside the play area
    std::vector<i64> area_cells;         // per area, all its land cells
    std::vector<f32> area_price;         // per area, its land price
    i64 play_cells = 0;                  // sum of area_play_cells
    i64 stage_cells = 0;                 // land cells of the whole play area
    i64 group_count = 0;
    std::vector<i32> zone_group;         // per measured ring, its zone group; -1 below three corners
};

// A marked breach: where, and the zones it opened (bit min(k, 63) for zone k).
struct Breach_Mark {
    V2 pos;
    u64 zones;
};
// A gun on endless ammunition and the region that feeds it.
struct Endless_Gun {
    i64 id;
    i64 region;
};
// A rising "out of ammo" label.
struct Ammo_Label {
    V2 pos;        // world point it rises from
    i64 building;  // -1 for none
    f32 age;       // seconds
};

struct Zone_State {
    // The zone list.
    std::vector<Safe_Zone> zones;        // in the order added; indices shift down on removal
    bool dirty = true;                   // the derived state below is stale
    std::vector<Outline_Cell> outline_cache;  // outline cells of all zones
    bool outline_cache_valid = false;

    // The mask, regions and civilian counts.
    std::vector<u64> mask;               // bit per grid cell: its centre lies inside a zone
    std::vector<Zone_Span> spans;        // row by row, sorted by x within a row
    std::vector<i32> row_start;          // per row from first_row on, its first span; one more at the end
    i64 first_row = 0;
    i64 region_count = 0;
    std::vector<u64> region_zones;       // per region, its zone set
    std::vector<u8> region_empty;        // per region: no zone of it holds a civilian
    f32 civ_inside_pct = 0;              // planning count: % of civilians inside the zones
    i64 civ_count_key = -1;              // civilians at the last planning count; -1 asks for a recount
    std::array<i32, 64> zone_civilians{};// civilians inside each zone 0..62
    i64 civ_total = 0;                   // what the counts are measured against
    bool civ_counted = false;            // a battle count has been made
    i64 civ_count_tick = 0;              // simulation tick of the last battle count
    f64 civ_count_time = 0;              // real seconds of the last battle count

    // The fill meshes of the zone drawing are rebuilt when these are set.
    bool fill_dirty = true;
    bool owner_fill_dirty = true;

    // The lasso.
    std::vector<V2> draft;               // corners in click order; empty when no lasso is open
    f64 last_close_time = -1e9;          // real seconds of the click that last closed a lasso
    V2 last_close_point = {0, 0};        // where that click was

    // The land.
    Zone_Land land;                      // the cached measure of all zones
    f32 land_paid = 0;                   // land price taken from the money so far

    // Battle bookkeeping of breaches (emptied at every rebuild and reset;
    // zones/ammo.h sets it up at READY).
    std::vector<i64> wall_cells;         // every grid cell that was a wall cell at READY, once each
    std::vector<u8> wall_cell_done;      // per wall_cells entry: its loss was handled
    std::vector<u64> wall_cell_bits;     // bit per grid cell, the same cells
    std::vector<u8> region_breached;     // per region
    std::vector<Breach_Mark> breach_marks;
    bool breach_tracking = false;
    i64 broken_seen = 0;                 // Buildings.broken_cells entries looked at
    i64 opened_seen = 0;                 // Buildings.ground_opened boxes looked at
    i64 zombie_peak = 0;                 // most zombies alive this battle
    bool stray_on = false;               // the stray-horde rule has fired
    i64 stray_next_tick = 0;
    std::vector<u8> region_shut;         // per region: walls made solid by the stray rule
    std::vector<i32> wall_cell_region_start;  // per wall_cells entry (one more): offset into wall_cell_regions
    std::vector<i32> wall_cell_regions;
    std::vector<Endless_Gun> endless_guns;
    std::vector<u8> bldg_dimmed;         // per building: a gun on it ran dry
    i64 bldg_dimmed_count = 0;
    std::vector<Ammo_Label> ammo_labels; // at most 64
};

extern Zone_State zone_state;

// ---- the zone list ----

// What safezone_add answers for a record it refuses.
constexpr i64 SAFEZONE_REFUSED = INT64_MIN;
// The most corners a record may hold (a lasso's limit).
constexpr i64 SAFEZONE_MAX_CORNERS = 200;

// Adds a record. Plans come from files and co-op partners, so a record of
// fewer than 2 or more than 200 corners, or with a corner that is not
// finite, is refused (SAFEZONE_REFUSED, nothing changes); corners are clamped into the world and levels to
// 1..7 (missing levels are 1). With lay_walls, strips and lays the walls of
// the whole list again and returns wall cells laid minus cells stripped;
// else returns 0.
i64 safezone_add(std::span<const V2> corners, std::span<const u8> levels, bool lay_walls);
// Removes every wall that lies on an edge of any record; returns cells removed.
i64 safezone_strip_walls();
// Squared distance from p to the record's outline (every edge, the ring closed; an edge
// shorter than 1 mm counts as its first corner).
f32 outline_dist2(const Safe_Zone& z, V2 p);
// Deletes record i with its walls, refunding its fee, fortify money and the
// outline cells that go. The caller settles the land.
void safezone_delete(i64 i);
// A fresh planning state: no zones, no lasso, no gates, nothing derived.
void safezone_reset();
// Cleanup: the reset, then every list's storage freed.
void safezone_free();
// The console's "clear safe zones": deletes every record, settles the land
// and writes its reply (at most 256 bytes) into `reply`.
void safezone_clear_all(char* reply, size_t reply_size);
// The console's "clear safe zones": safezone_clear_all with its reply in the flash line.
struct Admin_Args;
void cmd_clear_safe_zones(const Admin_Args& args);

// ---- picks ----

// A wall lies on the edge a-b when both its ends are within 0.05 m of it.
bool wall_on_edge(V2 wa, V2 wb, V2 a, V2 b);
// Squared distance from p to the record's outline (every edge, closed).
f32 outline_dist2(const Safe_Zone& z, V2 p);
// The first zone holding the wall on one of its edges, or -1.
i64 safezone_of_wall(const Barricade& w);
// The zone under a point: its wall, else the nearest outline within 10 px,
// else the smallest zone containing it; -1 if none.
i64 safezone_at_point(V2 p);
// As safezone_at_point, but -1 inside an evacuation zone.
i64 safezone_pick_at(V2 p);
// The zone edge at a point: the wall standing there names its edge, else the
// nearest edge within 10 px (the later of equals). The edge index (edge i
// runs corner i -> i + 1), its zone through `zone`; -1 and -1 when none.
i64 wall_seg_zone_edge(V2 p, i64* zone);
// The wall's start, unit direction and extent along it; false when it has no
// length or no cells.
bool barricade_extent(i64 wall, V2* start, V2* dir, f32* min, f32* max);
// A gate point's stretch on the wall nearest it (gate.width long, kept
// within the wall's extent); `on` is false when the point stands on no wall.
struct Gate_Stretch {
    bool on = false;
    V2 from{}, to{};
    i64 wall = -1;  // the wall nearest the point, -1 when none
};
Gate_Stretch gate_stretch(V2 g);
// The gate nearest p within pick reach, or -1.
i64 gate_nearest(V2 p);
// Removes the gates that no longer stand on a wall, refunding each.
void gates_prune();

// ---- mask, regions and counts ----

// Rebuilds the derived zone state when dirty; recounts civilians when due.
void safezone_refresh();
// The region holding the point, -1 outside every zone.
i32 safezone_region_at(V2 p);
// The region of the span covering grid cell (col, row), -1 where none (no mask test).
i32 zone_span_region(i64 col, i64 row);
// Counts civilians: returns all, sets *inside to those inside a zone; with
// zones_out, the union of the zone sets holding one; with per_region, the
// per-zone counts in zone_state.zone_civilians.
i64 safezone_count_civilians(u64* zones_out, bool per_region, i64* inside);
// Per frame: the battle count of the one selected zone.
void safezone_civilians_tick();
// Marks the regions none of whose zones (or safe-area partners) holds a civilian.
void safezone_mark_empty(u64 zones_with_civilians);

// ---- ring queries ----

// The x positions where the closed ring's edges cross the line y, ascending.
void zone_row_xs(std::span<const V2> ring, f32 y, std::vector<f32>* out);
// First column (*c0) and last column (result) whose centres lie in [x0, x1).
i64 zone_row_cols(f32 x0, f32 x1, f32 cell, i64 cols, i64* c0);
// Absolute shoelace area, f64; 0 below three corners.
f64 ring_area(std::span<const V2> ring);
// Ring a lies wholly inside ring b: every point inside and no edges meeting.
bool ring_inside_ring(std::span<const V2> a, std::span<const V2> b);
// Segment a1-a2 meets segment b1-b2; sharing only an end point is no meeting.
bool segments_cross(V2 a1, V2 a2, V2 b1, V2 b2);
// The point of segment a-b nearest p (parameter clamped to 0..1, in *t when
// asked; a zero-length segment gives a).
V2 seg_nearest(V2 p, V2 a, V2 b, f32* t = nullptr);
// Edge i of the closed ring (corner i to i + 1) meets an edge of the ring
// that shares no corner with it.
bool ring_edge_crosses(std::span<const V2> ring, size_t i);
// The point clamped into the world grid (unchanged while there is no grid).
V2 world_clamp(V2 p);
