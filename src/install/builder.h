// The map builder: the map being edited as plain element arrays by kind, its
// places, its geographic reference and bounds, the change flags its frame
// reads, the EXPAND MAP bookkeeping and the campaign's stages, with the
// operations that keep them consistent. One global record, on the frame
// thread.
//
// Entry points:
//   builder (the record), stage_uid_counter
//   builder_cur_stage, builder_stage_step, builder_stage_add,
//   builder_stage_insert_before, builder_stage_delete, builder_stage_free,
//   builder_stage_int                   the stage list and its settings
//   builder_place_cat                   interning of place types
//   builder_bounds_update               the box of the geometry
//   builder_points_of                   an element's points by kind
//   builder_set_sealed_overlay          the sealed areas as triangles
//   builder_reset                       an empty, drawn map
//   builder_load_map                    a map record into the builder
#pragma once
#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "map/geofrag.h"
#include "map/osm.h"
#include "map/stage_spawn.h"
#include "world/map_finish.h"

enum class Ed_Kind : u8 { Building, Road, Water_Area, Water_Line, Green, No_Civ };

struct Ed_Building {
    std::vector<V2> points;
    u64 source_id = 0;
    u16 height_dm = 0;  // tenths of a metre; 0 = unknown
    u8 roof = 0;        // Roof_Shape
    u8 kind = 0;        // Building_Kind
    V2 bbox_min{}, bbox_max{};
};
struct Ed_Road {
    std::vector<V2> points;  // centre line
    f32 width = 0;
    u8 bridge = 0;
    u64 source_id = 0;
};
struct Ed_Water_Area {
    std::vector<V2> points;
    u64 source_id = 0;
    V2 bbox_min{}, bbox_max{};
    u8 hole = 0;  // 1 = an inner ring (an island of a water multipolygon)
};
struct Ed_Water_Line {
    std::vector<V2> points;
    f32 width = 0;
    i32 kind = 0;  // Water_Kind
    u64 source_id = 0;
};
struct Ed_Green {
    std::vector<V2> points;
    i32 kind = 0;        // Green_Kind
    f32 reserved = 0;    // 0 from every source; not written back
    u64 source_id = 0;
};
struct Ed_No_Civ {
    V2 centre{};
    f32 radius = 0;
};
struct Ed_Place {
    V2 pos{};
    i32 type = 0;     // index into place_types
    i32 flagged = 0;  // 1 = the type was chosen in the editor
};

struct Stage_Setting {
    std::string key, value;
};

struct Builder_Stage {
    std::vector<V2> outline;  // control points; fewer than 3 = no boundary of its own
    std::vector<Stage_Spawn> spawns;
    std::vector<Stage_Setting> settings;
    i64 uid = 0;  // 0 only in a freed record
};

// The editor's fitted outline for a stage without a boundary, kept until its
// key changes (builder_stage_fit).
struct Stage_Fit_Cache {
    std::vector<V2> outline;
    u64 key = 0;
    bool valid = false;  // outline and key were filled at least once
};

struct Builder_Mesh {
    u32 pos_buf = 0, col_buf = 0;
    i64 vertices = 0;
};

// One run of the water preview on a thread of its own. The frame fills the
// inputs before the thread starts and reads the results only after `done`.
struct Water_Job {
    V2 size{}, origin{};  // the bounds' size and minimum corner; points are relative to it
    std::vector<std::vector<V2>> buildings;
    std::vector<V2> area_points, line_points, road_points;
    std::vector<Shape_Ref> areas, lines, roads;
    std::vector<V2> water;       // result: triangle list of the water surface
    std::vector<u16> land;       // result: land cells per block of 16 x 16 cells
    i64 blocks_across = 0, blocks_down = 0;
    bool stale = false;          // frame thread only: the builder was reset meanwhile
    std::atomic<i32> done{0};    // the thread's last act sets it
};

struct Expand_Entry {
    i64 x = 0, y = 0;
    i64 attempts = 0;   // failed fetches so far
    f32 next_try = 0;   // expand_clock time from which it may be dispatched
    u8 state = 0;       // 0 queued, 1 fetching, 2 failed
};

struct Tile_Hash {
    size_t operator()(const std::pair<i64, i64>& t) const {
        return (size_t)((u64)t.first * 0x9E3779B97F4A7C15ull ^ (u64)t.second);
    }
};
using Tile = std::pair<i64, i64>;

// The adopted water preview's land counts (the crowd table reads them).
struct Water_Preview {
    std::vector<u16> land;  // land cells per block of 16 x 16 preview cells
    i64 blocks_across = 0, blocks_down = 0;
    V2 origin{};
};

struct Builder_State {
    std::vector<Ed_Building> buildings;
    std::vector<Ed_Road> roads;
    std::vector<Ed_Water_Area> water_areas;
    std::vector<Ed_Water_Line> water_lines;
    std::vector<Ed_Green> greens;
    std::vector<Ed_Place> places;
    std::vector<std::string> place_types;
    std::unordered_map<std::string, i32> place_type_index;
    std::unordered_set<u64> source_ids;  // 0 is never entered
    std::unordered_set<Tile, Tile_Hash> expand_fetched, expand_touched, expand_empty;
    f64 geo_origin[2] = {0, 0};  // longitude, latitude of builder point (0, 0)
    f64 geo_scale[2] = {0, 0};   // metres per degree of longitude and of latitude
    f32 tile_size = 0;           // side of an EXPAND MAP square, metres
    bool geo_known = false;
    Rect bounds{};             // box of the geometry (builder_bounds_update)
    Rect extent{};             // the loaded map: (0, 0) to its size
    bool extent_known = false;
    Builder_Mesh road_mesh, building_mesh, water_mesh, green_mesh;
    bool roads_dirty = false, buildings_dirty = false, water_dirty = false, greens_dirty = false,
         water_preview_dirty = false;
    Water_Job* water_job = nullptr;
    Water_Preview water_preview;
    u64 water_version = 0;
    u64 geometry_version = 0;  // raised when a road or water change is rebuilt
    Stage_Fit_Cache stage_fit;
    std::vector<V2> sealed_positions;  // triangle list of the sealed areas
    std::vector<u32> sealed_colours;
    bool sealed_from_file = false;
    std::vector<Frag_Job*> frag_jobs;  // EXPAND MAP fetches in flight
    std::vector<Expand_Entry> expand_queue;
    std::unordered_map<Tile, u8, Tile_Hash> expand_state;  // 0 queued, 1 fetching, 2 failed
    f32 expand_clock = 0, expand_last_dispatch = 0, expand_anim_clock = 0;
    std::string map_stem;
    i32 source = MAP_SOURCE_NONE;  // Map_Source of the map being edited
    std::vector<Ed_No_Civ> no_civ;
    std::vector<Builder_Stage> stages;
    i64 cur_stage = 0;
    i64 stage_sel_kind = 0;    // 1 = an outline vertex of the current stage
    i64 stage_sel_index = -1;
    bool stage_view_dirty = true;   // the current stage's outline must be drawn again
    std::vector<V2> stage_sampled;  // the current stage's outline as its overlay follows it
};
extern Builder_State builder;
// Hands out stage uids (pre-incremented, never reset).
extern i64 stage_uid_counter;

constexpr u32 SEALED_OVERLAY_COLOUR = 0x592929DBu;

Builder_Stage* builder_cur_stage();
i64 builder_stage_step(i64 delta);
i64 builder_stage_add();
void builder_stage_insert_before();
void builder_stage_delete();
void builder_stage_free(Builder_Stage* stage);
// The leading decimal digits of the current stage's setting `key`; 0 when
// missing or not starting with a digit.
i64 builder_stage_int(std::string_view key);
i32 builder_place_cat(std::string_view name);
// Recomputes bounds from the buildings, roads and greens (and the map's extent
// when it came from map data); water counts on a drawn map or when nothing
// else is there.
void builder_bounds_update();
i64 builder_set_sealed_overlay(std::span<const Rect> rects, V2 offset);
void builder_reset();
// The points of element `index` of a kind with points (not No_Civ); null when
// there is no such element.
const std::vector<V2>* builder_points_of(Ed_Kind kind, i64 index);
// Destroys a mesh's buffers and empties it.
void builder_mesh_free(Builder_Mesh* m);
// Fills the builder from a map record (after a reset); stem names the map.
void builder_load_map(const Osm_Map& map, std::string_view stem);
