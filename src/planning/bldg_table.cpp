/*
 * Finds the building at or near a point, measures its height or reach, and reads or replaces its
 * place type. Point searches turn a position into buckets of the install table, walk each bucket's
 * slice of idx, and settle the match by exact distance. bldg_height_at joins them: it tries the
 * stand point and its group first, then the world grid with bldg_near_point. Only bldg_type_set
 * writes to the shared install data.
 */
#include "planning/bldg_table.h"

#include <algorithm>
#include <cmath>
#include "state/bldg_at_point.h"
#include "install/install.h"
#include "map/dedupe.h"
#include "planning/building_classes.h"
#include "world/buildings.h"

namespace {
constexpr f32 STAND_NEAR2 = 0.0025f;  // 0.05 m, squared
constexpr f32 NEAR_REACH = 3;

bool destroyed(i64 b) {
    const std::vector<u8>& d = buildings.destroyed;
    // An index past the end of the flags counts as standing.
    return (size_t)b < d.size() && d[(size_t)b];
}

// The bucket holding p; the index must be built.
i64 bucket_at(const Bldg_Table& t, V2 p) {
    // A range from p to p is a single cell, so its lower corner names the bucket.
    Bucket_Range r = bldg_table_cells(t, p, p);
    return r.y0 * t.cols + r.x0;
}

f32 dist2(V2 a, V2 b) {
    V2 d = a - b;
    return d.x * d.x + d.y * d.y;
}
}  // namespace

f32 bldg_reach_from(i64 b, V2 c) {
    const Bldg_Table& t = install_world.table;
    if (b < 0 || (size_t)b >= t.fp_start.size() || (size_t)b >= t.fp_count.size()) return 0;
    i64 s = t.fp_start[(size_t)b], n = t.fp_count[(size_t)b];
    if (s < 0 || n <= 0 || s + n > (i64)t.fp_verts.size()) return 0;
    f32 far2 = 0;
    // Squared distances are compared, so one square root at the end is enough.
    for (i64 k = s; k < s + n; ++k) far2 = std::max(far2, dist2(t.fp_verts[(size_t)k], c));
    return std::sqrt(far2);
}

bool bldg_index_ok(i64 b) { return b >= 0 && b < (i64)install_world.table.area.size(); }

i64 bldg_at_stand_point(V2 p) {
    const Bldg_Table& t = install_world.table;
    // A slice ends where the next one starts, so starts needs one entry more than there are
    // buckets.
    if (t.cols == 0 || t.starts.size() != (size_t)(t.cols * t.rows + 1)) return -1;
    i64 c = bucket_at(t, p);
    i64 n = std::min((i64)t.area.size(), (i64)t.stand.size());
    for (i32 s = t.starts[(size_t)c]; s < t.starts[(size_t)c + 1]; ++s) {
        i64 b = t.idx[(size_t)s];
        if (b < 0 || b >= n || destroyed(b)) continue;
        // The first match in bucket order is returned; bldg_parts finds the others that share the
        // point.
        if (dist2(t.stand[(size_t)b], p) <= STAND_NEAR2) return b;
    }
    return -1;
}

i64 bldg_parts(i64 b, std::span<i64> out) {
    const Bldg_Table& t = install_world.table;
    if (out.empty()) return 0;
    // Every table read below is checked here, so a bad index or an unbuilt bucket index falls back
    // to the building alone.
    bool grouped = b >= 0 && (size_t)b < t.stand_shared.size() && (size_t)b < t.stand_alias.size() &&
                   (size_t)b < t.stand.size() && t.stand_shared[(size_t)b] && t.cols > 0 &&
                   t.starts.size() == (size_t)(t.cols * t.rows + 1);
    if (!grouped) {
        out[0] = b;
        return 1;
    }
    i64 n = 0;
    i32 alias = t.stand_alias[(size_t)b];
    // Members of a group share their stand point, so one bucket holds them and the alias tells
    // them from its other buildings.
    i64 c = bucket_at(t, t.stand[(size_t)b]);
    for (i32 s = t.starts[(size_t)c]; s < t.starts[(size_t)c + 1] && n < (i64)out.size(); ++s) {
        i32 e = t.idx[(size_t)s];
        if ((size_t)e < t.stand_alias.size() && t.stand_alias[(size_t)e] == alias) out[(size_t)n++] = e;
    }
    // Callers with room in out get at least one building, even when the bucket listed no member.
    if (n == 0) out[(size_t)n++] = b;
    return n;
}

f32 bldg_height_at(V2 p) {
    const std::vector<Building_Info>& info = install_world.building_info;
    i64 b = bldg_at_stand_point(p);
    if (b >= 0) {
        i64 parts[BLDG_PARTS_MAX];
        i64 n = bldg_parts(b, parts);
        f32 h = 0;
        // Heights are stored in tenths of a metre: parts of 80 and 125 give 12.5.
        for (i64 k = 0; k < n; ++k)
            if (parts[k] >= 0 && (size_t)parts[k] < info.size())
                h = std::max(h, (f32)info[(size_t)parts[k]].height_dm * 0.1f);
        return h;
    }
    const Buildings& w = buildings;
    // The negated comparisons also turn away NaN, which would pass a plain test for below zero.
    if (w.cols <= 0 || !(p.x >= 0) || !(p.y >= 0)) return 0;
    i64 cx = (i64)(p.x * w.inv_cell), cy = (i64)(p.y * w.inv_cell);
    if (cx >= w.cols || cy >= w.rows || (size_t)(cy * w.cols + cx) >= w.cells.size()) return 0;
    // Open ground gives 0 even when an outline is within 3 m, so the nearest-building search
    // serves only cells marked as building.
    if (w.cells[(size_t)(cy * w.cols + cx)] != Cell_Building) return 0;
    b = bldg_near_point(p);
    return b >= 0 && (size_t)b < info.size() ? (f32)info[(size_t)b].height_dm * 0.1f : 0;
}

i64 bldg_near_point(V2 p) {
    i64 under = bldg_at_point(p);
    if (under >= 0) return under;
    const Bldg_Table& t = install_world.table;
    if (t.cols == 0 || t.starts.size() != (size_t)(t.cols * t.rows + 1) || !v2_finite(p)) return -1;
    i64 n = std::min({(i64)t.area.size(), (i64)t.box_min.size(), (i64)t.box_max.size(), (i64)t.fp_start.size(),
                      (i64)t.fp_count.size()});
    // The box is widened by the reach on each side so that a building listed only in a
    // neighbouring bucket is still found.
    Bucket_Range r = bldg_table_cells(t, p - V2{NEAR_REACH, NEAR_REACH}, p + V2{NEAR_REACH, NEAR_REACH});
    // Starting at the squared reach means an outline exactly 3 m away does not count.
    f32 best = NEAR_REACH * NEAR_REACH;
    i64 best_b = -1;
    for (i64 y = r.y0; y <= r.y1; ++y)
        for (i64 x = r.x0; x <= r.x1; ++x) {
            i64 c = y * t.cols + x;
            for (i32 s = t.starts[(size_t)c]; s < t.starts[(size_t)c + 1]; ++s) {
                i64 b = t.idx[(size_t)s];
                if (b < 0 || b >= n || destroyed(b)) continue;
                V2 lo = t.box_min[(size_t)b], hi = t.box_max[(size_t)b];
                if (p.x < lo.x - NEAR_REACH || p.x > hi.x + NEAR_REACH || p.y < lo.y - NEAR_REACH ||
                    p.y > hi.y + NEAR_REACH)
                    continue;
                i64 s0 = t.fp_start[(size_t)b], k = t.fp_count[(size_t)b];
                if (s0 < 0 || k <= 0 || s0 + k > (i64)t.fp_verts.size()) continue;
                for (i64 j = 0; j < k; ++j) {
                    // For j = 0 the edge runs from the last vertex to the first and closes the
                    // outline.
                    V2 a = t.fp_verts[(size_t)(s0 + (j == 0 ? k - 1 : j - 1))], e = t.fp_verts[(size_t)(s0 + j)];
                    V2 ab = e - a;
                    f32 len2 = ab.x * ab.x + ab.y * ab.y;
                    // The projection is clamped to the edge: from (0, 0) to (10, 0), the point
                    // (12, 1) gives 1.2, clamped to 1, and a squared distance of 5. A zero-length
                    // edge is treated as a point.
                    f32 u = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0;
                    f32 d = dist2(p, a + ab * u);
                    // The tie rule makes the answer independent of bucket order, and meeting the
                    // same building twice changes nothing.
                    if (d < best || (d == best && best_b >= 0 && b < best_b)) {
                        best = d;
                        best_b = b;
                    }
                }
            }
        }
    return best_b;
}

std::string_view bldg_first_type(i64 b) {
    const Install_World& w = install_world;
    const Building_Types& t = w.building_types;
    if (b < 0 || (size_t)b >= t.ranges.size()) return {};
    const Type_Range r = t.ranges[(size_t)b];
    if (r.count == 0 || r.first >= t.types.size()) return {};
    const i32 type = t.types[r.first].type;
    return type >= 0 && (size_t)type < w.type_names.size() ? std::string_view(w.type_names[(size_t)type])
                                                           : std::string_view();
}

void bldg_type_set(i64 b, std::string_view type) {
    Install_World& w = install_world;
    Building_Types& t = w.building_types;
    if (b < 0 || b >= (i64)std::max(t.ranges.size(), w.building_info.size())) return;
    // Grown before the reference r is taken, since resizing can move the elements.
    if ((size_t)b >= t.ranges.size()) t.ranges.resize(w.building_info.size(), Type_Range{0, 0});
    Type_Range& r = t.ranges[(size_t)b];
    if (type.empty()) {
        // Only the count is cleared; the pooled entry stays, and nothing is removed from types.
        r.count = 0;
        return;
    }
    size_t name = 0;
    while (name < w.type_names.size() && w.type_names[name] != type) name++;
    // A missing name leaves the index at the old size, which is exactly where the new name lands.
    if (name == w.type_names.size()) w.type_names.emplace_back(type);
    // The building's own first entry is reused; a building with none gets one at the end.
    if (r.count == 0 || r.first >= t.types.size()) {
        r.first = (u32)t.types.size();
        t.types.push_back({});
    }
    // With the count set to 1, any further entries the building had stay in the pool but are no
    // longer in its range.
    t.types[r.first] = Type_Count{(i32)name, 1};
    r.count = 1;
}
