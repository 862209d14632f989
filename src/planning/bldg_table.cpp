#include "planning/bldg_table.h"

#include <algorithm>
#include <cmath>

#include "install/install.h"

namespace {
i64 bucket_of(f32 v, i64 n) {
    f32 f = std::floor(v / BLDG_TABLE_BUCKET);
    if (!(f > 0)) return 0;  // below the world, or not a number
    return f >= (f32)(n - 1) ? n - 1 : (i64)f;
}
}  // namespace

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
    size_t n = std::min(t->bounds_min.size(), t->bounds_max.size());
    i64 buckets = t->cols * t->rows;
    t->starts.assign((size_t)buckets + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        Bucket_Range r = bldg_table_cells(*t, t->bounds_min[i], t->bounds_max[i]);
        for (i64 y = r.y0; y <= r.y1; ++y)
            for (i64 x = r.x0; x <= r.x1; ++x) t->starts[(size_t)(y * t->cols + x) + 1] += 1;
    }
    for (i64 c = 0; c < buckets; ++c) t->starts[(size_t)c + 1] += t->starts[(size_t)c];
    t->idx.assign((size_t)t->starts[(size_t)buckets], 0);
    std::vector<i32> cursor(t->starts.begin(), t->starts.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        Bucket_Range r = bldg_table_cells(*t, t->bounds_min[i], t->bounds_max[i]);
        for (i64 y = r.y0; y <= r.y1; ++y)
            for (i64 x = r.x0; x <= r.x1; ++x) t->idx[(size_t)cursor[(size_t)(y * t->cols + x)]++] = (i32)i;
    }
    // Stand groups: the first building in bucket order whose stand point lies within 0.05 m.
    size_t ns = std::min(n, t->inside_point.size());
    t->stand_alias.resize(ns);
    t->stand_shared.assign(ns, 0);
    for (size_t i = 0; i < ns; ++i) {
        t->stand_alias[i] = (i32)i;
        V2 p = t->inside_point[i];
        Bucket_Range r = bldg_table_cells(*t, p, p);
        i64 c = r.y0 * t->cols + r.x0;
        for (i32 s = t->starts[(size_t)c]; s < t->starts[(size_t)c + 1]; ++s) {
            i32 h = t->idx[(size_t)s];
            if ((size_t)h >= ns) continue;
            V2 d = t->inside_point[(size_t)h] - p;
            if (d.x * d.x + d.y * d.y <= 0.0025f) {
                t->stand_alias[i] = h;
                break;
            }
        }
    }
    for (size_t i = 0; i < ns; ++i)
        if (t->stand_alias[i] != (i32)i) {
            t->stand_shared[i] = 1;
            t->stand_shared[(size_t)t->stand_alias[i]] = 1;
        }
}

void bldg_table_index(V2 world_size) { bldg_table_index_on(&install_world.table, world_size); }
