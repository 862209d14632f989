// Map install: turns a map record into the world a stage is played on. The
// computing half (osm_install_cpu) crops the map to the play area, gets the
// 2 m obstacle grid from the bake cache or builds it, fills the building
// tables, water, dead ground, fire fuel and hunt fields, seeds the crowd and
// snapshots the world; it touches no graphics object and may run on the
// install worker. What a campaign stage wants of it (a fitted outline, blank
// ground, the crowd cap, the earlier stages' crowds) comes in
// install_state.stage, filled before the computing starts; the outline it
// fitted waits in install_state.fitted for the stage to keep. The frame
// steps that hand the results to the drawing and reset planning, and the
// whole install in one frame, are the shell's (shell/install_frame.h): it
// runs them when the computing reports done.
//
// Entry points for the frame loop (the drive itself is shell/install_frame.h):
//   install_set_pending        hand a map record (and the file it came from) to the install
//   install_phase_text_key     the loading caption of the running install
//   install_shutdown           waits for a running worker and frees everything
// Entry points for code that installs:
//   osm_install_cpu / install_result_free                       the computing half
//   install_start              the computing half on the install's worker
//   install_crowd_cap          the crowd cap a stage's input gives
//   in_no_civ / round_half_up  the crowd's rules for a building's door and size
//   set_playarea               replace the play-area ring
//   buildings_max_hp_refill    the buildings' full health from the installed heights
//   buildings_max_hp_sync      the same, only when the configuration or the buildings changed
//
// The world the install builds lives in `buildings` (world/buildings.h),
// `units` (sim/units.h) and `install_world` below.
#pragma once
#include <atomic>
#include <string>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "install/grid_bake.h"
#include "map/osm.h"
#include "map/places.h"
#include "world/water_depth.h"

// One entry of the active spawn list (placed battle sites of the stage).
struct Spawn_Entry {
    V2 pos;
    i64 count = 0;
    f32 radius = 0;
    u32 flags = 0;
};
static_assert(sizeof(Spawn_Entry) == 24);

struct Building_Info {  // per map building
    u16 height_dm;
    u8 roof;
    u8 kind;
};

// Per-building footprint tables (views of them become Buildings::fp_*),
// indexed like the world's building rectangles. The number of buildings is
// the length of `area`; lookups bound their indices by it (planning/bldg_table.h).
struct Bldg_Table {
    std::vector<i32> fp_start, fp_count;  // each building's outline in fp_verts
    std::vector<f32> area;                // footprint m2, never negative
    std::vector<V2> fp_verts;             // every outline, a closed ring each, in building order
    std::vector<V2> box_min, box_max;     // outline bounds; (0, 0) without vertices
    std::vector<V2> stand;                // the point inside the footprint a rooftop unit stands on
    std::vector<u8> in_play;              // the stand point lies inside the play area
    // The 64 m bucket index over the world (bldg_table_index): bucket c lists
    // idx[starts[c]] .. idx[starts[c + 1] - 1], buildings ascending.
    i64 cols = 0, rows = 0;               // 0 while no index is built
    std::vector<i32> starts, idx;
    std::vector<i32> stand_alias;         // first building in bucket order standing on the same point
    std::vector<u8> stand_shared;         // its stand point is shared with another building
};

// How the obstacle grid of the last install was got.
enum class Bake_Outcome : u8 {
    No_Path,   // the map came from no file: built from the map data, no cache
    Hit,       // a valid cache file was decoded
    Baked,     // no valid cache: baked from the whole map and written
    Unfit,     // a bake was at hand but the crop window did not fit it: built from the map data
};

// Install phases, published by osm_install_cpu.
constexpr i64 INSTALL_PHASES = 6;
constexpr i64 INSTALL_TIMED_STEPS = 8;
enum Install_Timed : u8 {
    Timed_Crop, Timed_Bake, Timed_Grid, Timed_Tables, Timed_Water, Timed_Ground, Timed_Fields, Timed_Crowd,
};
extern const char* const install_timed_names[INSTALL_TIMED_STEPS];

struct Install_Result {
    std::vector<V2> water_quads;
    Water_Depth_Map water_depth;
    std::vector<V2> green_verts;
    std::vector<u32> green_colors;
    std::vector<V2> dead_quads;
    std::vector<u32> road_colors;
    std::atomic<i64> phase{0};
    // What the run did, for reports and the developer tools.
    Bake_Outcome bake = Bake_Outcome::No_Path;
    f64 ms[INSTALL_TIMED_STEPS] = {};
};

// The installed world besides `buildings` and `units`.
struct Install_World {
    V2 world_size{};
    V2 crop_offset{};                     // the kept box's corner in the map file's frame
    V2 content_min{}, content_max{};      // world box widened by every mesh point
    std::vector<V2> ring;                 // play-area ring, installed frame
    std::vector<Spawn_Entry> spawns;      // active spawns, installed frame
    std::vector<Circle> no_civ;           // no-civilian circles, installed frame
    std::vector<Building_Info> building_info;
    std::vector<std::string> type_names;
    Building_Types building_types;
    Bldg_Table table;
    f32 stage_land_km2 = 0;
    Water_Depth_Map water_depth;          // moved in by install step 0
    std::vector<i64> bldg_vert_index;     // building of each building_tris vertex
    std::vector<u32> bldg_vert_colors;
    std::vector<V2> road_mesh;            // copies the drawing keeps once the map is freed
    std::vector<V2> building_tris;
    // Crowd
    i64 civilians_potential = 0;
    i64 start_civilians[2] = {0, 0};
    std::vector<i64> stage_crowds;        // per campaign stage, -1 = unmeasured
    std::vector<i64> earlier_crowds;
    bool installed_map = false;
    // How the last install got its obstacle grid, and its steps' times (ms).
    Bake_Outcome bake = Bake_Outcome::No_Path;
    f64 install_ms[INSTALL_TIMED_STEPS] = {};
};
extern Install_World install_world;

// What the stage being installed hands the install: filled by the stage's
// owner before the computing starts (campaign/stage_install.h), read on the
// install's worker. Outside a campaign only the crowd cap and the stage tag
// are set.
struct Install_Earlier_Stage {
    std::vector<V2> ring;                 // its sampled outline, the map file's frame
    f64 people_per_area = 0;              // what that stage would seed with
};
struct Install_Stage {
    bool campaign = false;                // a stage of a running campaign (its index in range)
    i64 stage = 0;                        // the campaign's stage index: the snapshot's tag, the crowd cache's slot
    bool fit = false;                     // the stage has no outline: one is fitted round the map's buildings
    std::vector<V2> fit_previous;         // the previous stage's outline, which the fit takes in too
    bool ground_blanked = false;          // the stage's outline was fitted: blank ground beyond its streets
    // The crowd cap (install_crowd_cap): cap_max, lowered to the land times
    // cap_per_km2 when that is above 0.
    i64 cap_max = 0;
    f64 cap_per_km2 = 0;
    f64 cap_land_km2 = 0;                 // the campaign's land; 0: the stage's measured land, when cap_land_measured
    bool cap_land_measured = false;
    std::vector<Install_Earlier_Stage> earlier;  // the campaign's stages before this one
};
// The crowds the campaign's earlier stages would seed (their money is read
// off them) into install_world.earlier_crowds, each measured once per
// campaign from install_state.stage; m is the cropped map. The install runs
// it on its worker.
void measure_earlier_crowds(const Osm_Map& m);
// The crowd cap for the stage, 0 or less for none (reads install_world.stage_land_km2).
i64 install_crowd_cap(const Install_Stage& in);

// What the install fitted for a stage without an outline, for the stage to
// keep once the install is done.
struct Install_Fit {
    bool made = false;                    // a fit ran (its outline may have come out empty)
    std::vector<V2> outline;              // control points; empty when none came out
    V2 lo{}, hi{};                        // the rectangle the sampled outline is held to
    bool clamp = false;
};

// The frame's install state.
struct Install_Job;
struct Install_State {
    Osm_Map pending;
    bool pending_present = false;
    std::string pending_path;             // "" for a map from no file
    std::string bake_path;                // with no pending path: the file whose grid bake the install may use
    bool loading_request = false;         // show the loading screen first (begin_map_loading)
    std::string loading_title;
    bool staged = false;
    bool restore_request = false;
    Install_Job* job = nullptr;
    Install_Stage stage;                  // the input of the next or running install
    Install_Fit fitted;                   // the last install's fitted outline
    i64 land_builds = 0;                  // raised by every install: the zones' land bits are stale
    // A snapshot restored outside the frame's drive (co-op): the drawing
    // follows before the next tick (shell/install_frame.h world_follow_pending).
    bool restore_draw_due = false;        // building tints and the bridge gaps' batch
    bool restore_dead_ground_due = false; // the battle had changed buildings: the dead ground drawn afresh
};
extern Install_State install_state;
// A map install is under way: from a stage start's PLAY (a map pending, the
// loading screen asked for) until its job has handed the world over, or a
// retry's world snapshot waits to be restored. All the while the board is not
// yet the plan of the stage being planned.
bool install_under_way();

struct Install_Job {
    Osm_Map* map = nullptr;
    Install_Result result;
    std::atomic<u8> done{0};
    i64 step = 0;                         // the next frame step (the shell's)
    bool threadless = false;              // no worker could be started: computed on the frame
};

void set_playarea(std::span<const V2> points);
// Every building's full health filled again from install_world.building_info's
// heights (after the install, or after a height was edited).
void buildings_max_hp_refill();
// The same when the configuration was reloaded or the building list changed
// since the last fill (the generated city rebuilt); nothing otherwise. The
// frame calls it every frame.
void buildings_max_hp_sync();
// Also forgets any bake source set below.
void set_pending_map_path(const std::string& path);
// For a map with no pending path (a place load): the file that holds it as
// it is installed, so the install reads and writes that file's grid bake; no
// snapshot is taken. Call after set_pending_map_path.
void set_pending_bake(const std::string& path);
// Moves the map into the pending slot (the path names its file, "" for none).
void install_set_pending(Osm_Map&& map, const std::string& path);
// Raises the loading screen for the next install (stage start).
void begin_map_loading(const std::string& title);

void osm_install_cpu(Osm_Map* map, Install_Result* r);
void install_result_free(Install_Result* r);

// A job computing the pending map on the install's worker (on the frame
// thread when no worker can be started); done is raised when it has ended.
Install_Job* install_start();

const char* install_phase_text_key();
void install_shutdown();

// A door inside a no-civilian circle seeds nobody; a building seeds its
// footprint area times the people per area, rounded half up.
bool in_no_civ(const std::vector<Circle>& circles, V2 p);
i64 round_half_up(f64 x);

// The crop box of a ring on a map (metres, edges on the 2 m grid); false when
// nothing is cut.
struct Crop_Box {
    f32 x0, y0, x1, y1;
};
bool crop_box_for(std::span<const V2> ring, V2 map_size, f32 crop_margin, f32 view_percent, f32 fade, Crop_Box* out);
// Cuts the map down to the box, shifting everything by (-x0, -y0).
void osm_crop(Osm_Map* map, const Crop_Box& box);
// Land is cropped as the water is: the grid, and so the water drawn from it,
// ends at the map's box, so the road and building triangles are clipped to it
// too (each building's triangle range renumbered). Runs right after the crop.
void osm_crop_land(Osm_Map* map);
