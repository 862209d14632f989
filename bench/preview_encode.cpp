// The Workshop preview of the bundled city: painting the picture, and packing
// its 512 x 512 pixels into a PNG with the program's own compressor. Run from
// the build folder (the map is read from its game folder).
#include <benchmark/benchmark.h>

#include <vector>

#include "config/config.h"
#include "map/osm.h"
#include "mods/pngwrite.h"
#include "mods/workshop_preview.h"

namespace {

const Osm_Map* bundled_map() {
    static Osm_Map m;
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        config_defaults(config);
        ok = cache_read("game/maps/neubrandenburg.map", false, &m).ok;
    }
    return ok ? &m : nullptr;
}

void BM_PreviewRender(benchmark::State& state) {
    const Osm_Map* m = bundled_map();
    if (!m) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(preview_render(*m));
}
BENCHMARK(BM_PreviewRender)->Unit(benchmark::kMillisecond);

void BM_PreviewEncode(benchmark::State& state) {
    const Osm_Map* m = bundled_map();
    if (!m) {
        state.SkipWithError("game/maps/neubrandenburg.map not found (run from the build folder)");
        return;
    }
    const std::vector<u8> image = preview_render(*m);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<u8> png = png_encode_rgb(image, PREVIEW_SIZE, PREVIEW_SIZE);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = (double)bytes;
}
BENCHMARK(BM_PreviewEncode)->Unit(benchmark::kMillisecond);

}  // namespace
