// Building grid, building types and the special density rule.
#include "map/places.h"

#include <algorithm>
#include <cmath>

// Finds the building at or near a map point and uses that to give buildings the types of the
// places on them. building_grid_make lists each building in every cell its padded box touches, so
// building_grid_lookup needs to search just one cell. The grid stores indices into map.buildings,
// so it must be used with the same, unchanged map. building_types_match builds such a grid, looks
// up each place and groups the hits by building. special_density_keep stands apart: it works on
// parallel arrays and limits how many special entries stay in one square.
bool ring_contains(std::span<const V2> ring, f64 x, f64 y) {
    bool in = false;
    size_t n = ring.size();
    // j trails i by one and starts at the last point, so the closing edge is tested too. An empty
    // ring skips the loop and contains nothing.
    for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
        f64 xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
        // An edge counts only when exactly one end lies above y. A corner shared by two edges is
        // then not counted twice, and level edges drop out, so the division below never has a zero
        // divisor.
        if ((yi > y) != (yj > y)) {
            f64 cx = xi + (xj - xi) * (y - yi) / (yj - yi);
            // Each crossing to the right of the point flips the answer. In a square from 0 to 4,
            // the point (1, 2) has a crossing at x = 4 but not at x = 0: one flip, so inside.
            if (x < cx) in = !in;
        }
    }
    return in;
}

// A view into the map's shared point array, valid only while that array is neither resized nor
// freed.
static std::span<const V2> footprint(const Osm_Map& m, const Osm_Building& b) {
    return std::span<const V2>(m.building_points.data() + b.first, (size_t)b.count);
}

static i64 clamp_i64(i64 v, i64 lo, i64 hi) { return v < lo ? lo : v > hi ? hi : v; }

Building_Grid building_grid_make(const Osm_Map& map, f32 pad) {
    Building_Grid g;
    pad = std::max(pad, 0.0f);
    // building_grid_lookup takes cols == 0 as a grid with no buildings.
    if (map.buildings.empty()) return g;
    V2 lo = map.buildings[0].bbox_min, hi = map.buildings[0].bbox_max;
    for (const Osm_Building& b : map.buildings) {
        lo = {std::min(lo.x, b.bbox_min.x), std::min(lo.y, b.bbox_min.y)};
        hi = {std::max(hi.x, b.bbox_max.x), std::max(hi.y, b.bbox_max.y)};
    }
    // Widened by pad, so a point just outside the outermost building can still reach it.
    g.min = {lo.x - pad, lo.y - pad};
    g.max = {hi.x + pad, hi.y + pad};
    g.pad = pad;
    f64 w = (f64)g.max.x - g.min.x, h = (f64)g.max.y - g.min.y;
    // Cells are at least 32 wide and twice the pad, then double until the grid has about 4 million
    // at most. A 100000 by 100000 map needs some 9.8 million cells at 32 and 2.4 million at 64, so
    // it stops at 64.
    f64 cell = std::max(2.0 * pad, 32.0);
    while ((w / cell) * (h / cell) > 4000000.0) cell *= 2;
    g.cell = (f32)cell;
    // The extra column takes the part cell at the far edge: a width of 100 with cells of 32 gives
    // 3 + 1 = 4.
    g.cols = (i64)(w / cell) + 1;
    g.rows = (i64)(h / cell) + 1;
    // The range of cells a padded box touches, clamped to the grid. Counting and filling both use
    // it, so the two passes agree on the number of slots.
    auto span_of = [&](const Osm_Building& b, i64* x0, i64* y0, i64* x1, i64* y1) {
        *x0 = clamp_i64((i64)std::floor(((f64)b.bbox_min.x - pad - g.min.x) / cell), 0, g.cols - 1);
        *y0 = clamp_i64((i64)std::floor(((f64)b.bbox_min.y - pad - g.min.y) / cell), 0, g.rows - 1);
        *x1 = clamp_i64((i64)std::floor(((f64)b.bbox_max.x + pad - g.min.x) / cell), 0, g.cols - 1);
        *y1 = clamp_i64((i64)std::floor(((f64)b.bbox_max.y + pad - g.min.y) / cell), 0, g.rows - 1);
    };
    // One entry more than there are cells, so that starts[cell + 1] also ends the last cell's
    // list.
    g.starts.assign((size_t)(g.cols * g.rows + 1), 0);
    for (const Osm_Building& b : map.buildings) {
        i64 x0, y0, x1, y1;
        span_of(b, &x0, &y0, &x1, &y1);
        for (i64 y = y0; y <= y1; y++)
            for (i64 x = x0; x <= x1; x++) g.starts[(size_t)(y * g.cols + x)]++;
    }
    // Turns counts into start offsets: 2, 0, 3 and the spare 0 become 0, 2, 2, 5. The last value
    // is the length of index.
    u32 sum = 0;
    for (u32& s : g.starts) {
        u32 c = s;
        s = sum;
        sum += c;
    }
    g.index.resize(sum);
    // Separate write positions, because starts must keep its offsets for the lookups.
    std::vector<u32> fill(g.starts.begin(), g.starts.end() - 1);
    for (size_t i = 0; i < map.buildings.size(); i++) {
        i64 x0, y0, x1, y1;
        span_of(map.buildings[i], &x0, &y0, &x1, &y1);
        for (i64 y = y0; y <= y1; y++)
            for (i64 x = x0; x <= x1; x++) g.index[fill[(size_t)(y * g.cols + x)]++] = (u32)i;
    }
    return g;
}

// Squared distance from a point to the nearest point of a closed outline.
static f64 outline_dist2(std::span<const V2> ring, f64 px, f64 py) {
    f64 best = INFINITY;
    size_t n = ring.size();
    for (size_t i = 0; i < n; i++) {
        V2 a = ring[i], b = ring[(i + 1) % n];
        f64 dx = (f64)b.x - a.x, dy = (f64)b.y - a.y;
        f64 l2 = dx * dx + dy * dy;
        // An edge of zero length would divide by zero; t = 0 measures to its single point instead.
        f64 t = l2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / l2 : 0;
        // Keeps the nearest point on the edge itself. For the edge (0,0) to (10,0) and the point
        // (13,4), t falls from 1.3 to 1 and the squared distance is 9 + 16 = 25.
        t = std::clamp(t, 0.0, 1.0);
        f64 ex = a.x + t * dx - px, ey = a.y + t * dy - py;
        best = std::min(best, ex * ex + ey * ey);
    }
    return best;
}

// A building that contains the point beats one that is merely near. The first field of the result
// is true only for containment; an index of -1 means nothing was found.
Building_Hit building_grid_lookup(const Building_Grid& g, const Osm_Map& map, V2 p, f32 radius) {
    if (g.cols == 0 || p.x < g.min.x || p.y < g.min.y || p.x > g.max.x || p.y > g.max.y) return {false, -1};
    i64 cx = clamp_i64((i64)(((f64)p.x - g.min.x) / g.cell), 0, g.cols - 1);
    i64 cy = clamp_i64((i64)(((f64)p.y - g.min.y) / g.cell), 0, g.rows - 1);
    // Beyond pad, a building in reach might not be listed in this cell, so a larger radius is cut
    // down to it.
    f32 r = std::min(g.pad, std::max(radius, 0.0f));
    size_t cell = (size_t)(cy * g.cols + cx);
    i64 inside = -1, nearest = -1;
    f32 inside_area = 0;
    f64 near_d = 0;
    for (u32 k = g.starts[cell]; k < g.starts[cell + 1]; k++) {
        u32 i = g.index[k];
        const Osm_Building& b = map.buildings[i];
        if (p.x < b.bbox_min.x - r || p.x > b.bbox_max.x + r || p.y < b.bbox_min.y - r || p.y > b.bbox_max.y + r)
            continue;
        std::span<const V2> ring = footprint(map, b);
        bool in_box = p.x >= b.bbox_min.x && p.x <= b.bbox_max.x && p.y >= b.bbox_min.y && p.y <= b.bbox_max.y;
        if (in_box && ring_contains(ring, p.x, p.y)) {
            // Where outlines overlap, the smallest area wins, such as a kiosk inside a hall. Equal
            // areas keep the lower index, because each cell lists its buildings in ascending
            // order.
            if (inside < 0 || b.area < inside_area) {
                inside = i;
                inside_area = b.area;
            }
            continue;
        }
        // Once a containing building is known, a near one can no longer win, so its distance is
        // not worked out.
        if (inside >= 0) continue;
        if (r > 0 && !ring.empty()) {
            f64 d = outline_dist2(ring, p.x, p.y);
            // Both sides are squared, which saves a square root.
            if (d <= (f64)r * r && (nearest < 0 || d < near_d)) {
                nearest = i;
                near_d = d;
            }
        }
    }
    if (inside >= 0) return {true, inside};
    return {false, nearest};
}

void building_grid_destroy(Building_Grid* grid) { *grid = Building_Grid{}; }

// types holds the counts of all buildings end to end, and ranges[b] gives building b's first entry
// and its number of entries. A building without a match keeps {0, 0}.
Building_Types building_types_match(const Osm_Map& map, f32 snap) {
    Building_Types t;
    size_t nb = map.buildings.size();
    t.ranges.assign(nb, {0, 0});
    t.flagged.assign(nb, 0);
    if (nb == 0 || map.places.empty()) return t;
    snap = std::max(snap, 0.0f);
    // The grid's pad equals the lookup radius, so the lookup does not shorten snap.
    Building_Grid grid = building_grid_make(map, snap);
    struct Match {
        u32 building;
        u32 type;
        u8 flagged;
    };
    std::vector<Match> recs;
    for (const Osm_Place& p : map.places) {
        Building_Hit hit = building_grid_lookup(grid, map, p.pos, snap);
        if (hit.index < 0) continue;
        recs.push_back({(u32)hit.index, p.type_index, p.flagged});
        // All places must be seen before records are dropped, since a flagged place may come after
        // an unflagged one on the same building.
        if (p.flagged) t.flagged[(size_t)hit.index] = 1;
    }
    // A flagged building keeps only the types of its flagged places.
    std::erase_if(recs, [&](const Match& m) { return !m.flagged && t.flagged[m.building]; });
    auto type_match_less = [](const Match& a, const Match& b) {
        return a.building != b.building ? a.building < b.building : a.type < b.type;
    };
    // Puts equal building and type pairs side by side, so the loop below counts them as runs.
    std::sort(recs.begin(), recs.end(), type_match_less);
    auto type_count_less = [](const Type_Count& a, const Type_Count& b) {
        return a.count != b.count ? a.count > b.count : a.type < b.type;
    };
    for (size_t i = 0; i < recs.size();) {
        u32 b = recs[i].building;
        size_t first = t.types.size();
        while (i < recs.size() && recs[i].building == b) {
            u32 type = recs[i].type;
            i32 n = 0;
            while (i < recs.size() && recs[i].building == b && recs[i].type == type) n++, i++;
            t.types.push_back({(i32)type, n});
        }
        // Sorts only this building's entries, most frequent type first and the lower type number
        // on a tie. Places of types 3, 1, 3 end as type 3 twice, then type 1 once.
        std::sort(t.types.begin() + (ptrdiff_t)first, t.types.end(), type_count_less);
        t.ranges[b] = {(u32)first, (u32)(t.types.size() - first)};
    }
    building_grid_destroy(&grid);
    return t;
}

void building_types_destroy(Building_Types* types) { *types = Building_Types{}; }

void special_density_keep(std::span<u8> keep, std::span<const Pt2d> centres, std::span<const f64> areas,
                          std::span<const u8> special, std::span<const u8> exempt, i64 density_max,
                          f64 density_cell) {
    size_t n = keep.size();
    // Marks the entries the limit applies to: kept, special and not exempt. An index past the end
    // of special or exempt reads as not set.
    std::vector<u8> cand(n, 0);
    for (size_t i = 0; i < n; i++)
        cand[i] = keep[i] && i < special.size() && special[i] && !(i < exempt.size() && exempt[i]);
    // A zero or negative limit or square size turns the thinning off, and keep stays as it was.
    if (density_max > 0 && density_cell > 0) {
        struct Density_Cand {
            i64 sx, sy, area, rx, ry, index;
        };
        std::vector<Density_Cand> list;
        // An entry with no centre is not listed, so it stays a candidate and is kept.
        for (size_t i = 0; i < n && i < centres.size(); i++) {
            if (!cand[i]) continue;
            // Centres are rounded before the square is chosen. With a square size of 100, x = 99.6
            // becomes 100 and falls in square 1, while 99.4 stays in square 0.
            f64 rx = std::floor(centres[i].x + 0.5), ry = std::floor(centres[i].y + 0.5);
            i64 area = i < areas.size() ? (i64)std::floor(areas[i] + 0.5) : 0;
            list.push_back({(i64)std::floor(rx / density_cell), (i64)std::floor(ry / density_cell), area, (i64)rx,
                            (i64)ry, (i64)i});
        }
        // Groups by square, largest area first. The index as last key makes the order total, so
        // the outcome does not depend on std::sort, which may reorder equal items.
        auto density_less = [](const Density_Cand& a, const Density_Cand& b) {
            if (a.sx != b.sx) return a.sx < b.sx;
            if (a.sy != b.sy) return a.sy < b.sy;
            if (a.area != b.area) return a.area > b.area;
            if (a.rx != b.rx) return a.rx < b.rx;
            if (a.ry != b.ry) return a.ry < b.ry;
            return a.index < b.index;
        };
        std::sort(list.begin(), list.end(), density_less);
        i64 in_square = 0;
        for (size_t k = 0; k < list.size(); k++) {
            bool same = k > 0 && list[k].sx == list[k - 1].sx && list[k].sy == list[k - 1].sy;
            // The rank within the square, restarting at 1 when the square changes. With a limit of
            // 2 and areas 900, 400 and 100 in one square, the 100 is dropped.
            in_square = same ? in_square + 1 : 1;
            if (in_square > density_max) cand[(size_t)list[k].index] = 0;
        }
    }
    for (size_t i = 0; i < n; i++) {
        bool sp = i < special.size() && special[i];
        bool ex = i < exempt.size() && exempt[i];
        // Entries are only ever cleared, never switched on, and ordinary or exempt ones are left
        // alone.
        if (keep[i] && sp && !ex && !cand[i]) keep[i] = 0;
    }
}
