// The performance test: a fixed, busy battle on the test city, a camera tour
// through three views and every frame timed, so that machines compare. This
// holds the run's record (phase, board, camera path, samples and results),
// its start and re-run, the per-frame driver, the event handling while the
// test owns the play screen, leaving it, the board, the camera tour and the
// sampling. The statistics are in perftest_stats.h; the schedule of
// deployments in abilities/perftest_schedule.h (its `perf_schedule` is part
// of this record's run and is cleared by perftest_reset).
// Entry points: perftest_start, perftest_rerun, perftest_frame,
// perftest_event, perftest_leave, perftest_reset, perftest_watch_scene,
// perftest_begin_battle, perftest_camera_at, perf_cam_apply, perftest_finish.
#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

#include "abilities/perftest_schedule.h"
#include "core/base.h"
#include "core/vec2.h"
#include "devtools/perftest_stats.h"
#include "sim/units.h"

struct App_Event;
struct Admin_Args;

// The campaign whose last stage is the test city, in the campaigns folder.
constexpr const char* PERFTEST_CAMPAIGN_FILE = "neubrandenburg.cmp";

enum class Perf_Phase : u8 { Off, Loading, Running, Done };

// Once-a-second size of the battle while measuring.
struct Perf_Scene {
    f32 test_time = 0;
    i64 zombies = 0, civilians = 0, police = 0, units = 0;
    i64 rounds = 0;  // bullet tracers in flight
};

// A camera state of the tour (a value, never stored).
struct Perf_Cam {
    V2 centre{0, 0};  // world metres
    f32 zoom = 1;     // screen pixels per metre
    f32 pitch = 0;    // tilt in radians, 0 = straight down
    f32 yaw = 0;      // heading in radians
};

// One of the results screen's buttons (0: run again, 1: back).
struct Perf_Button {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI units
    std::string label;
    std::array<f32, 4> colour{};         // accent, RGBA 0..1
};

constexpr i32 PERF_PASS_SLOTS = 14;  // danger grid infect fields move combat buildings | move resolve | prep draw hud present wait
constexpr i32 PERF_RING = 256;

struct Perf_Test {
    Perf_Phase phase = Perf_Phase::Off;
    i64 saved_speed = 0;        // the player's game_speed before the first test of a chain
    bool stopped = false;       // stopped early (Esc, or the battle did not start)
    bool cut_short = false;     // ended at the real-time limit before its length
    f32 start_time = 0;         // battle_clock when the test's battle began
    i64 real_start = 0;         // clock_steady_ns then
    bool measuring = false;     // the warm-up is over, frames are booked
    f32 measure_start_time = 0; // battle_clock when measuring began
    i64 measure_start_ticks = 0;// clock_steady_ns then
    f64 sim_seconds = 0, real_seconds = 0, kept_up = 0;  // results of the finish
    // Sampling: the state of the frame being timed.
    i64 last_frame_ticks = 0;   // clock_steady_ns of the previous frame (0 = none)
    bool frame_measuring = false;
    f32 frame_test_time = 0;
    Perf_View frame_view = Perf_View::Overview;
    std::vector<Perf_Sample> samples;             // booked frames
    std::array<f64, PERF_PASS_SLOTS> pass_ms{};   // sums of pass, half-step and lap times
    std::array<f32, 4> sums{};                    // sums of frame, sim, render, wait ms
    Perf_Histogram histogram;                     // booked frame times, 0.25 ms buckets
    std::array<Perf_Sample, PERF_RING> ring{};    // the newest frames, warm-up included
    i64 ring_count = 0, ring_next = 0;
    std::vector<Perf_Scene> scenes;
    i64 zombies_at_start = 0, civilians_at_start = 0;
    i64 max_zombies = 0, max_police = 0, max_rounds = 0, max_units = 0;
    // The board.
    std::vector<Perf_Zone> zones;      // the first is the big zone
    std::vector<Perf_Site> sites;
    f32 site_spacing = 0;              // u, metres
    std::vector<i32> infected_units;   // unit indices planned to start infected
    std::vector<V2> c4_spots;
    i64 zones_laid = 0, wall_total = 0, garrisons = 0, garrisons_l2 = 0, snipers = 0, mortars = 0;
    i64 nests = 0;                     // the game's Turrets
    i64 mines = 0, charges = 0, ships = 0, infected_at_start = 0;
    // The camera path.
    V2 view_centre{0, 0};
    f32 view_zoom = 0;
    V2 city_from{0, 0}, city_to{0, 0}, street_point{0, 0}, street_dir{0, 1};
    // Results and the report file.
    Perf_Stats stats;
    std::array<Perf_Stats, PERF_VIEW_COUNT> view_stats{};
    std::array<f64, PERF_PASS_SLOTS> pass_avg{};
    std::string report_path;
    bool report_saved = false;
    std::array<Perf_Button, 2> buttons{};
};
extern Perf_Test perf_test;

// Sets the phase and mirrors it where the rest of the game reads it
// (dev_state.perftest_phase, perftest_finished, perf_schedule.running).
void perftest_set_phase(Perf_Phase p);

// The console's "performance test": the confirm question (perftest_confirm).
void admin_row_performance_test(const Admin_Args& a);

// Loads the test city's last stage and starts the test; a missing file shows
// the missing-map dialog and changes nothing. True when it started loading.
bool perftest_start();
// The information dialog naming a file the test needs.
void perftest_missing_map(const char* path);
// Runs the test again from the results screen.
void perftest_rerun();
// The per-frame driver: lays the board once the city is installed, moves the
// camera, ends the run at its length or at the real-time limit.
void perftest_frame();
// While a test exists in Play every event comes here; true when taken.
bool perftest_event(const App_Event& e);
// Leaves the finished test for the menu, restoring the game speed.
void perftest_leave();
// Frees and clears the record.
void perftest_reset();
// Closes the run: phase Done, the results and the report (the report comes
// with the results screen). Does nothing unless the phase is Running.
void perftest_finish(bool stopped);

// The board: lays zones, infection plan, defences, walls, starts the battle,
// builds the schedule and the camera path; phase Running.
void perftest_begin_battle();
// Steps 1 to 10 of it on the installed world: everything but the battle start.
void perftest_lay_board();

// The board's sizes, from the play area's bounding box (the map's box when
// the outline has fewer than 3 points). Metres.
struct Perf_Board_Geo {
    std::vector<V2> outline;  // empty when the whole map is play area
    V2 map_size{0, 0};
    V2 lo{0, 0}, hi{0, 0};    // bounding box
    f32 W = 0, H = 0, S = 0;  // box size; S = max(min(W, H), 100)
    f32 coarse_cell = 0;      // civilian density cells
    i64 coarse_cols = 1, coarse_rows = 1;
    f32 u = 0;                // site spacing
    f32 fine_cell = 0;        // civilian buckets
    i64 fine_cols = 1, fine_rows = 1;
};
Perf_Board_Geo perf_board_geo(std::span<const V2> outline, V2 map_size);
bool perf_board_inside(const Perf_Board_Geo& g, V2 p);
constexpr u32 PERF_BOARD_SEED = 0x2545F491u;    // the board's xorshift32 draws
constexpr u32 PERF_OUTBREAK_SEED = 0x51ED7E57u; // the battle's outbreak seed
// Up to four zone circles over the densest civilian cells (perf_test.zones).
void perftest_place_zones(const Perf_Board_Geo& g, std::span<const V2> civilians);
// Sites and the civilians that start infected (perf_test.sites,
// infected_units, site_spacing); rng is the board's generator.
void perftest_plan_infection(const Perf_Board_Geo& g, std::span<const V2> positions, std::span<const Kind> kinds,
                             i64 n_civilian, u32* rng);
// Mines beside the first 20 sites and C4 before the first 12, each snapped by
// land and kept only 20 m or more outside every zone circle.
void perf_mine_c4_spots(const std::vector<Perf_Site>& sites, const std::vector<Perf_Zone>& zones, f32 u,
                        bool (*land)(V2, V2*), std::vector<V2>* mines, std::vector<V2>* c4);

// The view a test time belongs to (w warm-up, d a third of the measured length).
Perf_View perf_view_at(f32 t, f32 w, f32 d);
// The camera path for the current board and a window of win_w x win_h pixels.
void perftest_camera_setup(i32 win_w, i32 win_h, V2 area_min, V2 area_max);
// The tour's camera state at test time t.
Perf_Cam perftest_camera_at(f32 t, i32 win_w, i32 win_h);
Perf_Cam perf_cam_lerp(const Perf_Cam& a, const Perf_Cam& b, f32 f);
// Puts a state on the live camera.
void perf_cam_apply(const Perf_Cam& c);

// Sampling, once per frame before the frame's stepping: times the frame that
// just ended and books it once measuring has begun.
void perftest_watch_scene();
// The same with the clock (clock_steady_ns) and battle_clock given.
void perftest_watch_scene_at(i64 now, f32 battle_clock);
// One timed frame into the live ring, and, while the frame was measured, into
// the samples, sums, histogram and pass sums.
void perftest_book_sample(const Perf_Sample& s, const std::array<f64, PERF_PASS_SLOTS>& passes);
