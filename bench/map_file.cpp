// Map file speed: writing and reading a map of 50,000 buildings, next to a
// plain memcpy of the same bytes (the file layout is the memory layout, so the
// section reading should come close to a copy; the mesh rebuild is extra).
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "map/mesh.h"
#include "map/osm.h"
#include "platform/files.h"

namespace {

Osm_Map make_city(int buildings) {
    Osm_Assemble_Input in;
    int side = 224;  // 224 × 224 blocks > 50,000
    u32 seed = 12345;
    auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < buildings; i++) {
        f32 x = (f32)(i % side) * 20, y = (f32)(i / side) * 20;
        f32 w = 8 + (f32)(rnd() % 8), h = 8 + (f32)(rnd() % 8);
        if (rnd() % 3 == 0) {  // an L-shaped footprint
            in.building_rings.push_back({{x, y}, {x + w, y}, {x + w, y + h / 2}, {x + w / 2, y + h / 2},
                                         {x + w / 2, y + h}, {x, y + h}});
        } else {
            in.building_rings.push_back({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        }
        in.building_classes.push_back({(u16)(rnd() % 300), (u8)(rnd() % 15), (u8)(rnd() % 14)});
        in.building_ids.push_back((u64)i + 1);
    }
    for (int r = 0; r <= side; r++) {
        f32 c = (f32)r * 20 - 2;
        in.roads.push_back({{-2, c}, {side * 20.0f, c}});
        in.roads.push_back({{c, -2}, {c, side * 20.0f}});
        in.road_widths.push_back(6);
        in.road_widths.push_back(9);
    }
    in.mx = 66000;
    in.my = 111320;
    in.place_types = {"shop", "bank", "police"};
    for (int i = 0; i < 2000; i++) in.places.push_back({{(f32)(i * 37 % 4000), (f32)(i * 53 % 4000)}, (u32)(i % 3), 0});
    return osm_assemble(in);
}

const Osm_Map& city() {
    static Osm_Map m = make_city(50000);
    return m;
}

const std::string& image() {
    static std::string s = map_file_image(city());
    return s;
}

void BM_memcpy(benchmark::State& st) {
    const std::string& src = image();
    std::string dst(src.size(), '\0');
    for (auto _ : st) {
        memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed((i64)st.iterations() * (i64)src.size());
}

// The same copy into pages never touched before, as a read into new memory
// must do (the first touch of new pages is most of a read's cost on some
// machines). Each pass maps fresh pages; mapping and unmapping are not timed.
void BM_memcpy_fresh(benchmark::State& st) {
    const std::string& src = image();
    for (auto _ : st) {
        st.PauseTiming();
        void* dst = mmap(nullptr, src.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (dst == MAP_FAILED) {
            st.SkipWithError("mmap failed");
            break;
        }
        st.ResumeTiming();
        memcpy(dst, src.data(), src.size());
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
        st.PauseTiming();
        munmap(dst, src.size());
        st.ResumeTiming();
    }
    st.SetBytesProcessed((i64)st.iterations() * (i64)src.size());
}

void BM_map_file_image(benchmark::State& st) {
    for (auto _ : st) {
        std::string s = map_file_image(city());
        benchmark::DoNotOptimize(s.data());
    }
    st.SetBytesProcessed((i64)st.iterations() * (i64)image().size());
}

void BM_cache_write(benchmark::State& st) {
    std::string path = "/tmp/bm_bench_map_file.map";
    for (auto _ : st) benchmark::DoNotOptimize(cache_write(path, city()));
    st.SetBytesProcessed((i64)st.iterations() * (i64)image().size());
    file_delete(path);
}

// Reading with the derived meshes rebuilt, as a load does.
void BM_cache_read_bytes(benchmark::State& st) {
    const std::string& src = image();
    for (auto _ : st) {
        Osm_Map m;
        benchmark::DoNotOptimize(cache_read_bytes(src, true, &m).ok);
    }
    st.SetBytesProcessed((i64)st.iterations() * (i64)src.size());
}

// The mesh rebuild alone: the part of a read that is not copying.
void BM_rebuild_meshes(benchmark::State& st) {
    Osm_Map m = city();
    for (auto _ : st) {
        map_rebuild_meshes(&m);
        benchmark::DoNotOptimize(m.building_tris.data());
    }
    st.SetBytesProcessed((i64)st.iterations() * (i64)image().size());
}

// A hostile map within the caps: 400 spiky footprints of the most points a
// building may have (a star with random radii, most corners not ears), about
// 6.4 MB of points. A read must stay well under 2 s. Measured (RelWithDebInfo,
// 8-core machine at load 29): 0.69 s; the quadratic ear clipping before the
// heap and grid took about 16 ms a footprint, 6.5 s for the map.
const std::string& spiky_image() {
    static std::string s = [] {
        Osm_Assemble_Input in;
        u32 seed = 99;
        for (int b = 0; b < 400; b++) {
            std::vector<V2> ring;
            f64 cx = (b % 20) * 250.0, cy = (b / 20) * 250.0;
            for (i64 i = 0; i < MAP_BUILDING_POINTS_MAX; i++) {
                seed = seed * 1664525u + 1013904223u;
                f64 a = 2 * M_PI * (f64)i / (f64)MAP_BUILDING_POINTS_MAX, r = 10 + (f64)(seed >> 8) / (1 << 24) * 90;
                ring.push_back({(f32)(cx + r * std::cos(a)), (f32)(cy + r * std::sin(a))});
            }
            in.building_rings.push_back(std::move(ring));
            in.building_classes.push_back({0, 0, 0});
            in.building_ids.push_back((u64)b + 1);
        }
        in.mx = 66000;
        in.my = 111320;
        return map_file_image(osm_assemble(in));
    }();
    return s;
}

void BM_cache_read_spiky(benchmark::State& st) {
    const std::string& src = spiky_image();
    for (auto _ : st) {
        Osm_Map m;
        benchmark::DoNotOptimize(cache_read_bytes(src, true, &m).ok);
    }
    st.SetBytesProcessed((i64)st.iterations() * (i64)src.size());
}

void BM_cache_read_file(benchmark::State& st) {
    std::string path = "/tmp/bm_bench_map_file_read.map";
    cache_write(path, city());
    for (auto _ : st) {
        Osm_Map m;
        benchmark::DoNotOptimize(cache_read(path, true, &m).ok);
    }
    st.SetBytesProcessed((i64)st.iterations() * (i64)image().size());
    file_delete(path);
}

void BM_hash(benchmark::State& st) {
    const std::string& src = image();
    for (auto _ : st) benchmark::DoNotOptimize(map_hash_bytes(src.data(), src.size()));
    st.SetBytesProcessed((i64)st.iterations() * (i64)src.size());
}

}  // namespace

BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_memcpy_fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_map_file_image)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cache_write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cache_read_bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rebuild_meshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cache_read_spiky)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cache_read_file)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hash)->Unit(benchmark::kMillisecond);
