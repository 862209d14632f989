// The custom-map build of the bundled geodata (postal code 17033 round the
// crossing of Friedrich-Engels-Ring and Stargarder Strasse, written to a
// folder of its own), and tile decoding in MB of inflated tile per second.
// Run from the build folder (it reads game/geodata/).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "config/config.h"
#include "install/custom_job.h"
#include "platform/files.h"

static void BM_CustomBuild17033(benchmark::State& state) {
    if (!path_is_file("game/geodata/manifest.json")) {
        state.SkipWithError("game/geodata not found (run from the build folder)");
        return;
    }
    config_defaults(config);
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const std::string out = "/tmp/bm_geodata_bench_" + std::to_string((long)getpid());
    for (auto _ : state) {
        // The job is filled afresh in each iteration, so its set-up is timed along with the build.
        Custom_Job job;
        custom_job_fill(config, &job);
        job.source.data_url = "game/geodata";
        job.country = "DE";
        job.postal_code = "17033";
        job.cross_text = "Friedrich-Engels-Ring & Stargarder Str";
        // Maps and campaigns share one folder, so a single tree removal after the loop clears
        // both; later iterations build into the folder the earlier ones used.
        job.maps_dir = job.campaign_dir = out;
        job.mine = false;
        Geo_Progress p;
        Geo_Result r = geo_build(job, &p);
        if (r.status != Geo_Status::Ok) state.SkipWithError(r.message.c_str());
    }
    dir_remove_tree(out);
}
BENCHMARK(BM_CustomBuild17033)->Unit(benchmark::kMillisecond)->Iterations(3);

// Tiles are read and inflated into memory before the loop, which leaves disk access and gunzip out
// of the timing.
static void BM_TileDecode(benchmark::State& state) {
    std::vector<std::string> tiles;
    std::vector<Dir_Entry> cols;
    dir_list("game/geodata/tiles/13", &cols);
    for (const Dir_Entry& c : cols) {
        if (c.name == "idx") continue;
        std::vector<Dir_Entry> rows;
        dir_list("game/geodata/tiles/13/" + c.name, &rows);
        for (const Dir_Entry& r : rows) {
            // A file that cannot be read or inflated is left out, and a run with none left is
            // skipped below.
            std::string gz, tile;
            if (file_read_all("game/geodata/tiles/13/" + c.name + "/" + r.name, &gz) && geo_gunzip(gz, &tile))
                tiles.push_back(std::move(tile));
        }
    }
    if (tiles.empty()) {
        state.SkipWithError("no tiles in game/geodata (run from the build folder)");
        return;
    }
    i64 bytes = 0;
    for (auto _ : state) {
        // A new accumulator per pass keeps points from piling up across iterations.
        Geo_Accum acc;
        for (const std::string& t : tiles) {
            btl_decode(t, &acc, true);
            // Counts inflated bytes over all passes: two tiles of 50,000 bytes decoded in 10
            // iterations give 1,000,000.
            bytes += (i64)t.size();
        }
        benchmark::DoNotOptimize(acc.points.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_TileDecode)->Unit(benchmark::kMillisecond);
