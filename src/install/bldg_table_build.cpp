// The building tables' build half: the outlines, bounds, stand points, the
// bucket index and the stand groups.
#include "install/bldg_table_build.h"

#include <algorithm>
#include <cmath>
#include "install/building_class_match.h"
#include "install/install.h"
#include "map/dedupe.h"

namespace {
// Clamping before the cast keeps negative, huge and NaN coordinates inside the grid. With n = 4, a
// v of 150 gives floor(2.34) = 2, -10 gives 0 and 1000 gives 3.
i64 bucket_of(f32 v, i64 n) {
    f32 f = std::floor(v / BLDG_TABLE_BUCKET);
    if (!(f > 0)) return 0;  // below the world, or not a number
    return f >= (f32)(n - 1) ? n - 1 : (i64)f;
}
}  // namespace

// Boxes reaching past the world land in the edge buckets, so they stay in the index. Passing one
// point as both corners yields the single bucket that holds it.
Bucket_Range bldg_table_cells(const Bldg_Table& t, V2 lo, V2 hi) {
    return {bucket_of(lo.x, t.cols), bucket_of(lo.y, t.rows), bucket_of(hi.x, t.cols), bucket_of(hi.y, t.rows)};
}

void bldg_table_index_on(Bldg_Table* t, V2 size) {
    auto side = [](f32 s) {
        f32 n = std::ceil(s / BLDG_TABLE_BUCKET);
        // A broken or absurd world size still gets a bounded grid.
        return n >= 1 && n < 1e6f ? (i64)n : (i64)1;
    };
    t->cols = side(size.x);
    t->rows = side(size.y);
    size_t n = std::min(t->box_min.size(), t->box_max.size());
    i64 buckets = t->cols * t->rows;
    // One slot more than there are buckets, so bucket c's entries run from starts[c] up to, but
    // not including, starts[c + 1], the last bucket included.
    t->starts.assign((size_t)buckets + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        Bucket_Range r = bldg_table_cells(*t, t->box_min[i], t->box_max[i]);
        // Counts go one slot late so that the running sum below turns them into start offsets:
        // counts of 2, 0 and 3 become 0, 2, 2, 5.
        for (i64 y = r.y0; y <= r.y1; ++y)
            for (i64 x = r.x0; x <= r.x1; ++x) t->starts[(size_t)(y * t->cols + x) + 1] += 1;
    }
    for (i64 c = 0; c < buckets; ++c) t->starts[(size_t)c + 1] += t->starts[(size_t)c];
    t->idx.assign((size_t)t->starts[(size_t)buckets], 0);
    // The fill advances this copy and leaves starts intact for lookups. Buildings are visited in
    // ascending order, so each bucket lists them in ascending order too.
    std::vector<i32> cursor(t->starts.begin(), t->starts.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        Bucket_Range r = bldg_table_cells(*t, t->box_min[i], t->box_max[i]);
        for (i64 y = r.y0; y <= r.y1; ++y)
            for (i64 x = r.x0; x <= r.x1; ++x) t->idx[(size_t)cursor[(size_t)(y * t->cols + x)]++] = (i32)i;
    }
    // Stand groups: the first building in bucket order whose stand point lies within 0.05 m.
    size_t ns = std::min(n, t->stand.size());
    t->stand_alias.resize(ns);
    t->stand_shared.assign(ns, 0);
    for (size_t i = 0; i < ns; ++i) {
        t->stand_alias[i] = (i32)i;
        V2 p = t->stand[i];
        Bucket_Range r = bldg_table_cells(*t, p, p);
        i64 c = r.y0 * t->cols + r.x0;
        for (i32 s = t->starts[(size_t)c]; s < t->starts[(size_t)c + 1]; ++s) {
            i32 h = t->idx[(size_t)s];
            // The index covers n buildings, and stand may be shorter; those without a stand point
            // can't be matched.
            if ((size_t)h >= ns) continue;
            V2 d = t->stand[(size_t)h] - p;
            // Compares squared distances, 0.0025 being 0.05 squared: points 0.03 m apart on both
            // axes give 0.0018 and match.
            if (d.x * d.x + d.y * d.y <= 0.0025f) {
                t->stand_alias[i] = h;
                break;
            }
        }
    }
    // Flags both the building that points elsewhere and the one it points at, since the latter has
    // itself as alias and would otherwise look unshared.
    for (size_t i = 0; i < ns; ++i)
        if (t->stand_alias[i] != (i32)i) {
            t->stand_shared[i] = 1;
            t->stand_shared[(size_t)t->stand_alias[i]] = 1;
        }
}

void bldg_table_index(V2 world_size) { bldg_table_index_on(&install_world.table, world_size); }

void bldg_table_build(std::span<const std::span<const V2>> rings, std::span<const f32> areas,
                      std::span<const V2> play_ring, V2 world_size, Par_Runner pool) {
    Bldg_Table& t = install_world.table;
    t = Bldg_Table{};
    size_t n = areas.size();
    t.fp_start.resize(n);
    t.fp_count.resize(n);
    t.area.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The areas decide how many buildings there are; one without a ring gets an empty outline.
        std::span<const V2> ring = i < rings.size() ? rings[i] : std::span<const V2>();
        t.fp_start[i] = (i32)t.fp_verts.size();
        t.fp_count[i] = (i32)ring.size();
        // fmax also turns a NaN area into 0.
        t.area[i] = std::fmax(areas[i], 0.0f);
        t.fp_verts.insert(t.fp_verts.end(), ring.begin(), ring.end());
    }
    t.box_min.resize(n);
    t.box_max.resize(n);
    t.stand.resize(n);
    t.in_play.resize(n);
    // The output arrays get their final size before the chunks run, as each chunk fills its own
    // index range in them.
    Footprint_Tables ft{t.fp_start, t.fp_count, t.fp_verts, t.box_min, t.box_max, t.stand, t.in_play, play_ring};
    par_run(pool, (i64)n, 2048, &ft, [](i64 a, i64 e, i64, i32, void* u) {
        footprint_bounds_range(a, e, *(const Footprint_Tables*)u);
    });
    // Comes last because the index reads the boxes and stand points that the pass above fills.
    bldg_table_index(world_size);
}

void building_info_reset() {
    Install_World& w = install_world;
    w.building_info.clear();
    building_types_destroy(&w.building_types);
    w.type_names.clear();
    building_classes = Building_Classes{};
}

// Assigning a fresh table gives up the vectors' storage, which clear() would keep as capacity.
void bldg_table_free() { install_world.table = Bldg_Table{}; }
