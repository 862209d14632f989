// Wall segments and outline cells of the zone rings.
#include "zones/zonesegs.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "world/buildings.h"
#include "world/walls.h"

namespace {

// Turns zone rings into one sorted set of wall segments, and those segments into weighted grid
// cells. zone_wall_segments is the base: it cuts every edge at the corners lying on it, then
// merges equal pieces. safezone_outline_cells walks its segments over the grid and merges cells
// through the sort, which leaves lists ordered by cell. safezone_outline_added_by relies on that
// order to search the outline cached in zone_state, filling the cache on first need.
// edge_cells_in_bounds applies the same length-per-cell measure to a single edge.
struct Ring_Ref {
    std::span<const V2> pts;
    // One level per edge, by the index of its first corner. It may be shorter than the edge count,
    // and is empty for the extra ring; an edge without an entry gets level 1.
    std::span<const u8> levels;
    bool wall_only;
};

struct Edge_Point {
    f32 t;
    V2 p;
};

// Endpoints come first so that coinciding segments end up adjacent for the merge. The ring comes
// last, so the merged segment keeps the lowest ring number.
bool seg_less(const Wall_Seg& l, const Wall_Seg& r) {
    if (l.a.x != r.a.x) return l.a.x < r.a.x;
    if (l.a.y != r.a.y) return l.a.y < r.a.y;
    if (l.b.x != r.b.x) return l.b.x < r.b.x;
    if (l.b.y != r.b.y) return l.b.y < r.b.y;
    return l.zone < r.zone;
}

}  // namespace

void zone_wall_segments(std::vector<Wall_Seg>* out, std::span<const Safe_Zone> zones, std::span<const bool> skip,
                        std::span<const V2> extra) {
    out->clear();
    std::vector<Ring_Ref> rings;
    for (size_t i = 0; i < zones.size(); ++i) {
        if (zones[i].corners.size() < 2) continue;
        // skip may be shorter than zones; zones past its end are taken.
        if (i < skip.size() && skip[i]) continue;
        // Ring numbers are positions in this list, not zone indices: with zone 1 of three left
        // out, zone 2 becomes ring 1.
        rings.push_back({zones[i].corners, zones[i].levels, zones[i].corners.size() == 2});
    }
    if (extra.size() >= 2) rings.push_back({extra, {}, extra.size() == 2});
    i64 cap = std::min<i64>(std::max<i64>(config.wall_max_level, 1), 7);

    std::vector<Edge_Point> pts;
    for (size_t r = 0; r < rings.size(); ++r) {
        const Ring_Ref& ring = rings[r];
        size_t n = ring.pts.size();
        // Two corners make one edge; wrapping round would give the same edge again backwards.
        size_t edges = ring.wall_only ? 1 : n;
        for (size_t e = 0; e < edges; ++e) {
            V2 a = ring.pts[e], b = ring.pts[(e + 1) % n];
            V2 d = b - a;
            f32 len2 = v2_len2(d);
            // A zero length would be the divisor in the projection below.
            if (len2 <= 0) continue;
            i64 level = e < ring.levels.size() ? ring.levels[e] : 1;
            level = std::min(std::max<i64>(level, 1), cap);
            // Corners of any ring lying on the edge split it there, so an
            // edge shared in part is one segment over the shared stretch.
            pts.clear();
            pts.push_back({0, a});
            pts.push_back({1, b});
            for (const Ring_Ref& o : rings)
                for (V2 c : o.pts) {
                    if (c == a || c == b) continue;
                    // Position of the corner along the edge: from (0,0) to (10,0), corner (4,0)
                    // gives 40 / 100 = 0.4.
                    f32 t = v2_dot(c - a, d) / len2;
                    if (!(t > 0 && t < 1)) continue;
                    V2 q = a + d * t;
                    // The limit is a squared distance, so a corner within 0.01 counts as on the
                    // edge. The corner itself is stored, not its projection, because the merge
                    // compares endpoints exactly.
                    if (v2_len2(c - q) <= 1e-4f) pts.push_back({t, c});
                }
            std::sort(pts.begin(), pts.end(), [](const Edge_Point& l, const Edge_Point& r) { return l.t < r.t; });
            for (size_t k = 0; k + 1 < pts.size(); ++k) {
                V2 p = pts[k].p, q = pts[k + 1].p;
                // Several rings can have a corner at the same spot, which would leave pieces of no
                // length.
                if (v2_len2(q - p) <= 1e-4f) continue;
                // Neighbouring rings may run along a shared edge in opposite directions; a fixed
                // endpoint order makes both pieces equal.
                bool p_first = p.x < q.x || (p.x == q.x && p.y < q.y);
                Wall_Seg s;
                s.a = p_first ? p : q;
                s.b = p_first ? q : p;
                s.level = level;
                s.standalone = ring.wall_only ? 1 : 0;
                s.zone = (i64)r;
                out->push_back(s);
            }
        }
    }
    std::sort(out->begin(), out->end(), seg_less);
    size_t w = 0;
    for (size_t i = 0; i < out->size(); ++i) {
        const Wall_Seg& s = (*out)[i];
        if (w > 0 && (*out)[w - 1].a == s.a && (*out)[w - 1].b == s.b) {
            Wall_Seg& k = (*out)[w - 1];
            // A level 2 standalone piece over a level 1 piece of a closed ring becomes level 2 and
            // not standalone.
            k.level = std::max(k.level, s.level);
            k.standalone = (k.standalone && s.standalone) ? 1 : 0;
            continue;
        }
        (*out)[w++] = s;
    }
    out->resize(w);
}

void outline_cells_sort(std::vector<Outline_Cell>* list) {
    std::vector<Outline_Cell>& v = *list;
    size_t n = v.size();
    if (n < 64) {
        for (size_t i = 1; i < n; ++i) {
            Outline_Cell x = v[i];
            size_t j = i;
            while (j > 0 && v[j - 1].cell > x.cell) {
                v[j] = v[j - 1];
                --j;
            }
            v[j] = x;
        }
        return;
    }
    i64 top = 0;
    for (const Outline_Cell& c : v) top = std::max(top, c.cell);
    // With non-negative cells, which the radix passes require, every cell is 0 here and the list
    // is already in order.
    if (top < 1) return;
    std::vector<Outline_Cell> scratch(n);
    std::vector<size_t> count(2048);
    Outline_Cell* src = v.data();
    Outline_Cell* dst = scratch.data();
    // One pass per 11 bits of the largest cell: 5000 needs two, since 5000 >> 11 is 2 and 5000 >>
    // 22 is 0.
    for (int shift = 0; shift < 64 && ((u64)top >> shift) != 0; shift += 11) {
        std::fill(count.begin(), count.end(), 0);
        for (size_t i = 0; i < n; ++i) count[((u64)src[i].cell >> shift) & 2047]++;
        size_t sum = 0;
        // Counts become start positions: 3, 0, 2 turns into 0, 3, 3.
        for (size_t& c : count) {
            size_t k = c;
            c = sum;
            sum += k;
        }
        // Reading front to back keeps equal digits in their earlier order, which preserves the
        // work of the lower passes.
        for (size_t i = 0; i < n; ++i) dst[count[((u64)src[i].cell >> shift) & 2047]++] = src[i];
        std::swap(src, dst);
    }
    // After an odd number of passes the result lies in scratch.
    if (src != v.data()) std::copy(src, src + n, v.data());
}

// Sorts by cell and merges equal cells, either adding or keeping the larger weight.
static void outline_cells_merge(std::vector<Outline_Cell>* list, bool add) {
    outline_cells_sort(list);
    std::vector<Outline_Cell>& v = *list;
    size_t w = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (w > 0 && v[w - 1].cell == v[i].cell) {
            v[w - 1].weight = add ? v[w - 1].weight + v[i].weight : std::max(v[w - 1].weight, v[i].weight);
            continue;
        }
        v[w++] = v[i];
    }
    v.resize(w);
}

void safezone_outline_cells(std::span<const Safe_Zone> zones, std::span<const bool> skip, std::span<const V2> extra,
                            std::vector<Outline_Cell>* out) {
    out->clear();
    const Buildings* b = &buildings;
    if (b->cols <= 0) return;
    std::vector<Wall_Seg> segs;
    zone_wall_segments(&segs, zones, skip, extra);
    i64 top_ring = -1;
    for (const Wall_Seg& s : segs) top_ring = std::max(top_ring, s.zone);
    std::vector<i64> walk;
    std::vector<Outline_Cell> ring_cells;
    for (i64 r = 0; r <= top_ring; ++r) {
        ring_cells.clear();
        for (const Wall_Seg& s : segs) {
            if (s.zone != r) continue;
            barricade_line_cells(b, s.a, s.b, &walk, true);
            if (walk.empty()) continue;
            f64 len = std::sqrt((f64)v2_len2(s.b - s.a));
            // Each cell carries an equal share of the length: 30 long with cells of 10 and 4 cells
            // walked gives 0.75 each.
            f64 wgt = len / (f64)b->cell_size / (f64)walk.size();
            for (i64 c : walk) {
                // The share of a dropped building cell is lost, not spread over the others.
                if (s.standalone && b->cells[(size_t)c] == Cell_Building) continue;
                ring_cells.push_back({c, wgt});
            }
        }
        // Within a ring weights add up, so a corner cell carries both its edges; the last merge,
        // across rings, keeps the larger.
        outline_cells_merge(&ring_cells, true);
        out->insert(out->end(), ring_cells.begin(), ring_cells.end());
    }
    outline_cells_merge(out, false);
}

f64 outline_weight(const std::vector<Outline_Cell>& cells) {
    f64 sum = 0;
    for (const Outline_Cell& c : cells) sum += c.weight;
    return sum;
}

f64 safezone_outline_added_by(std::span<const V2> ring) {
    Zone_State& zs = zone_state;
    // Code that changes zs.zones must clear this flag, or the comparison uses the old outline.
    if (!zs.outline_cache_valid) {
        safezone_outline_cells(zs.zones, {}, {}, &zs.outline_cache);
        zs.outline_cache_valid = true;
    }
    std::vector<Outline_Cell> mine;
    safezone_outline_cells({}, {}, ring, &mine);
    f64 sum = 0;
    for (const Outline_Cell& c : mine) {
        auto it = std::lower_bound(zs.outline_cache.begin(), zs.outline_cache.end(), c.cell,
                                   [](const Outline_Cell& l, i64 cell) { return l.cell < cell; });
        // A cell new to the outline counts in full, a shared one only by its excess: 0.9 over a
        // cached 0.6 adds 0.3.
        if (it == zs.outline_cache.end() || it->cell != c.cell) sum += c.weight;
        else sum += std::max(0.0, c.weight - it->weight);
    }
    return sum;
}

f32 edge_cells_in_bounds(V2 a, V2 b, bool skip_buildings, std::span<const V2> clip) {
    const Buildings* bl = &buildings;
    std::vector<i64> walk;
    barricade_line_cells(bl, a, b, &walk, true);
    if (walk.empty()) return 0;
    i64 counted = 0;
    for (i64 c : walk) {
        if (skip_buildings && bl->cells[(size_t)c] == Cell_Building) continue;
        // A clip of fewer than three points encloses no area and is ignored.
        if (clip.size() >= 3 && !point_in_ring(clip, cell_center(bl, c))) continue;
        ++counted;
    }
    f64 len = std::sqrt((f64)v2_len2(b - a));
    // An edge 40 long with cells of 10, 5 cells walked and 3 counted gives 40 / 10 / 5 * 3 = 2.4.
    return (f32)(len / (f64)bl->cell_size / (f64)walk.size() * (f64)counted);
}
