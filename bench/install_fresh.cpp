// The first install of the bundled city in a process, as a game start or a
// `sim_run --map` pays it: each iteration forks a child that has installed
// nothing yet (none of the install's grids touched), which starts its worker
// pool, reads the map and installs it as a stage start does, then sends the
// install's step times to the parent through a pipe and exits. Iteration time
// is the install's own (the sum of its steps); counters give each step's ms.
// Arguments: cached (1: the bake is on disk, written by an untimed child
// first; 0: every child bakes afresh) and threads (the worker_threads setting,
// 1 = no pool). BM_InstallLargestStage does the same for the largest stage the
// game ships, the last of the campaign over the whole Neubrandenburg extract
// (its play area set as the stage start sets it); the loading screen covers
// it, and it should take at most 2 s on eight threads on a quiet machine.
// BM_PlayToPlanningLargestStage times the game's own road to that stage: a
// child in a folder of its own holding the map, the campaign and a progress
// record whose CONTINUE point is the last stage, starts the entry as the
// menu's CONTINUE does (play_scenario, the stage's settings and crowd cap),
// then runs the frame's install road (the drive across frames, its steps, the
// end of the install) until planning; iteration time is that whole road, the
// counters give the install's own share and the rest (no graphics layer: the
// uploads and the globe's dive are not in it).
// Run from the build folder (it reads game/maps/ and game/campaigns/ and keeps
// its bake in a folder of its own under /tmp).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <chrono>
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_start.h"
#include "core/game_status.h"
#include "install/stage_outline.h"
#include "config/config.h"
#include "install/install.h"
#include "platform/files.h"
#include "sim/sim_driver.h"
#include "sim/worker_pool.h"
#include "shell/install_frame.h"

namespace {

// What a child installs: a map, and the campaign stage whose play area it is
// installed for (none: the whole map).
struct Fresh_Case {
    const char* map;
    const char* cmp;  // nullptr: no stage
    i64 stage;        // -1: the campaign's last
};
const Fresh_Case BUNDLED{"game/maps/neubrandenburg.map", nullptr, 0};
const Fresh_Case LARGEST{"game/maps/neubrandenburg_region.map", "game/campaigns/neubrandenburg_region.cmp", -1};

// The stage's ring as the stage start lays it; false when the campaign cannot be read.
bool stage_ring(const Fresh_Case& c, std::vector<V2>* ring) {
    ring->clear();
    if (!c.cmp) return true;
    std::string text;
    if (!file_read_all(c.cmp, &text, CAMPAIGN_FILE_MAX)) return false;
    const Campaign cmp = campaign_parse(text);
    const i64 at = c.stage < 0 ? (i64)cmp.stages.size() - 1 : c.stage;
    if (at < 0 || at >= (i64)cmp.stages.size()) return false;
    spline_sample_closed(cmp.stages[(size_t)at].outline, ring);
    return ring->size() >= 3;
}

struct Child_Report {
    f64 ms[INSTALL_TIMED_STEPS];
    f64 road_ms;  // the whole road (BM_PlayToPlanningLargestStage)
    u8 bake;      // Bake_Outcome
    u8 ok;
};

// In the child: one install, its report written to fd. Never returns.
[[noreturn]] void child_install(int fd, const Fresh_Case& c, i64 threads) {
    Child_Report rep{};
    Osm_Map m;
    std::vector<V2> ring;
    if (stage_ring(c, &ring) && cache_read(c.map, false, &m).ok) {
        sim_pool_init_with(threads, false);
        set_playarea(ring);
        set_pending_map_path(c.map);
        Install_Result fig;
        osm_install_now(&m, &fig);
        for (i64 k = 0; k < INSTALL_TIMED_STEPS; ++k) rep.ms[k] = fig.ms[k];
        rep.bake = (u8)fig.bake;
        rep.ok = 1;
    }
    ssize_t w = write(fd, &rep, sizeof rep);
    _exit(w == (ssize_t)sizeof rep ? 0 : 1);
}

// The largest stage's entry as the menu lists it, in the child's own folder
// (maps/ and campaigns/ beside a steam_cloud/ of its own).
const char* const ROAD_KEY = "Neubrandenburg and the Tollensesee";

// In the child: from CONTINUE on the menu to planning on the last stage,
// inside `folder`. Never returns.
[[noreturn]] void child_road(int fd, const char* folder, i64 threads) {
    Child_Report rep{};
    if (chdir(folder) == 0) {
        sim_pool_init_with(threads, false);
        Scenario_Entry e;
        e.name = e.key = ROAD_KEY;
        e.map = "neubrandenburg_region";
        e.map_path = "maps/neubrandenburg_region.map";
        e.file_path = "campaigns/neubrandenburg_region.cmp";
        e.map_present = true;
        game_status.app_mode = App_Mode::Menu;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point t0 = Clock::now();
        const bool planning =
            play_scenario(e, false, true, false, false, false) == Play_Outcome::Started && install_frames_headless();
        rep.road_ms = std::chrono::duration<f64, std::milli>(Clock::now() - t0).count();
        if (planning && campaign_run.stage == (i64)campaign_run.campaign.stages.size() - 1) {
            for (i64 k = 0; k < INSTALL_TIMED_STEPS; ++k) rep.ms[k] = install_world.install_ms[k];
            rep.bake = (u8)install_world.bake;
            rep.ok = 1;
        }
    }
    ssize_t w = write(fd, &rep, sizeof rep);
    _exit(w == (ssize_t)sizeof rep ? 0 : 1);
}

// Forks a child that runs `child` and collects its report; false when the
// fork or the child failed.
template <class Child>
bool child_report(Child child, Child_Report* out) {
    int p[2];
    if (pipe(p) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(p[0]);
        close(p[1]);
        return false;
    }
    if (pid == 0) {
        close(p[0]);
        child(p[1]);
    }
    close(p[1]);
    size_t got = 0;
    char* at = (char*)out;
    while (got < sizeof *out) {
        ssize_t r = read(p[0], at + got, sizeof *out - got);
        if (r <= 0) break;
        got += (size_t)r;
    }
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got == sizeof *out && out->ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool fresh_install(const Fresh_Case& c, i64 threads, Child_Report* out) {
    return child_report([&](int fd) { child_install(fd, c, threads); }, out);
}

// The child's folder: copies of the map and the campaign (the game reads no
// map through a link) and a progress record that continues at the last stage.
bool road_folder(const std::string& dir) {
    std::string map, cmp;
    if (!file_read_all(LARGEST.map, &map, (size_t)1 << 30) || !file_read_all(LARGEST.cmp, &cmp, CAMPAIGN_FILE_MAX))
        return false;
    const Campaign c = campaign_parse(cmp);
    if (c.stages.empty() || !dir_make_all(dir + "/maps") || !dir_make_all(dir + "/campaigns")) return false;
    if (!write_file_atomic(dir + "/maps/neubrandenburg_region.map", map) ||
        !write_file_atomic(dir + "/campaigns/neubrandenburg_region.cmp", cmp))
        return false;
    Progress p;
    p.key = ROAD_KEY;
    p.resume_stage = (i64)c.stages.size() - 1;
    progress_history_record(&p, p.resume_stage);
    std::string path = dir + "/" + progress_path(ROAD_KEY);
    return dir_make_all(path.substr(0, path.find_last_of('/'))) && write_file_atomic(path, progress_text(&p));
}

void install_fresh(benchmark::State& state, const Fresh_Case& c) {
    if (access(c.map, R_OK) != 0 || (c.cmp && access(c.cmp, R_OK) != 0)) {
        state.SkipWithError("the map or its campaign is not in game/ (run from the build folder)");
        return;
    }
    bool cached = state.range(0) != 0;
    i64 threads = state.range(1);
    config_defaults(config);
    config.osm_cache_dir = "/tmp/bm_install_fresh_" + std::to_string((long)getpid());
    std::string grid = grid_cache_path(c.map, config.osm_maps_dir, config.osm_cache_dir);
    Child_Report rep{};
    if (cached && !fresh_install(c, threads, &rep)) {  // writes the bake the timed children read
        state.SkipWithError("the first install failed");
        return;
    }
    f64 ms[INSTALL_TIMED_STEPS] = {};
    for (auto _ : state) {
        if (!cached) file_delete(grid);
        if (!fresh_install(c, threads, &rep)) {
            state.SkipWithError("the child's install failed");
            break;
        }
        Bake_Outcome want = cached ? Bake_Outcome::Hit : Bake_Outcome::Baked;
        if ((Bake_Outcome)rep.bake != want) {
            state.SkipWithError(cached ? "the bake was not read from the cache" : "the install did not bake");
            break;
        }
        f64 total = 0;
        for (i64 k = 0; k < INSTALL_TIMED_STEPS; ++k) {
            ms[k] += rep.ms[k];
            total += rep.ms[k];
        }
        state.SetIterationTime(total / 1000.0);
    }
    for (i64 k = 0; k < INSTALL_TIMED_STEPS; ++k)
        state.counters[std::string("ms_") + install_timed_names[k]] = ms[k] / (f64)std::max<i64>(1, state.iterations());
    dir_remove_tree(config.osm_cache_dir);
}

void BM_PlayToPlanningLargestStage(benchmark::State& state) {
    if (access(LARGEST.map, R_OK) != 0 || access(LARGEST.cmp, R_OK) != 0) {
        state.SkipWithError("the map or its campaign is not in game/ (run from the build folder)");
        return;
    }
    bool cached = state.range(0) != 0;
    i64 threads = state.range(1);
    const std::string dir = "/tmp/bm_play_to_planning_" + std::to_string((long)getpid());
    config_defaults(config);
    config.osm_cache_dir = "cache";  // inside the child's folder
    if (!road_folder(dir)) {
        state.SkipWithError("the child's folder could not be made");
        return;
    }
    const std::string grid = dir + "/" + grid_cache_path("maps/neubrandenburg_region.map", config.osm_maps_dir, config.osm_cache_dir);
    Child_Report rep{};
    const auto road = [&](int fd) { child_road(fd, dir.c_str(), threads); };
    if (cached && !child_report(road, &rep)) {  // writes the bake the timed children read
        state.SkipWithError("the first road failed");
        dir_remove_tree(dir);
        return;
    }
    f64 install = 0, rest = 0;
    for (auto _ : state) {
        if (!cached) file_delete(grid);
        if (!child_report(road, &rep)) {
            state.SkipWithError("the child did not reach planning on the last stage");
            break;
        }
        f64 own = 0;
        for (i64 k = 0; k < INSTALL_TIMED_STEPS; ++k) own += rep.ms[k];
        install += own;
        rest += rep.road_ms - own;
        state.SetIterationTime(rep.road_ms / 1000.0);
    }
    const f64 n = (f64)std::max<i64>(1, state.iterations());
    state.counters["ms_install"] = install / n;
    state.counters["ms_beyond_install"] = rest / n;
    dir_remove_tree(dir);
}

void BM_InstallFreshProcess(benchmark::State& state) { install_fresh(state, BUNDLED); }
void BM_InstallLargestStage(benchmark::State& state) { install_fresh(state, LARGEST); }

// The largest stage's runs: warm and cold on eight threads, four each.
void largest_runs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"cached", "threads"})->Args({1, 8})->Args({0, 8})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
}

}  // namespace

BENCHMARK(BM_InstallLargestStage)->Apply(largest_runs);
BENCHMARK(BM_PlayToPlanningLargestStage)->Apply(largest_runs);
BENCHMARK(BM_InstallFreshProcess)
    ->ArgNames({"cached", "threads"})
    ->Args({1, 8})
    ->Args({0, 8})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
