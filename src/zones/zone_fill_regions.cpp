/*
 * Splits stripe pieces along the outlines of overlapping zones and finds the safe-area region each
 * one belongs to. zone_bands_build has to run first; zone_cut_along and zone_band_contains then
 * read only the bands a piece or point touches, and must be given the same pitch as the index. The
 * zone bits gathered while cutting become, with the zone's own bit added by the caller, the set
 * that fill_region_at looks for.
 */
#include "zones/zone_fill_regions.h"

#include <algorithm>
#include <cmath>

// An edge is listed in every band it touches: at pitch 4, one running from x + y = 3 to 9 goes
// into bands 0, 1 and 2. Fewer than three corners or no pitch leaves an empty index.
void zone_bands_build(std::span<const V2> ring, f32 pitch, Zone_Bands* out) {
    out->starts.clear();
    out->edges.clear();
    out->first_band = 0;
    const i64 n = (i64)ring.size();
    if (n < 3 || !(pitch > 0)) return;
    i64 first = zone_band_of(ring[0].x + ring[0].y, pitch), last = first;
    for (V2 p : ring) {
        i64 k = zone_band_of(p.x + p.y, pitch);
        first = std::min(first, k), last = std::max(last, k);
    }
    out->first_band = first;
    out->starts.assign((size_t)(last - first + 2), 0);
    auto each = [&](auto&& fn) {
        for (i64 e = 0; e < n; e++) {
            V2 a = ring[(size_t)e], b = ring[(size_t)((e + 1) % n)];
            f32 s0 = a.x + a.y, s1 = b.x + b.y;
            i64 k0 = zone_band_of(std::min(s0, s1), pitch), k1 = zone_band_of(std::max(s0, s1), pitch);
            for (i64 k = k0; k <= k1; k++) fn(e, k - first);
        }
    };
    each([&](i64, i64 b) { out->starts[(size_t)b + 1]++; });
    for (size_t i = 1; i < out->starts.size(); i++) out->starts[i] += out->starts[i - 1];
    out->edges.resize((size_t)out->starts.back());
    each([&](i64 e, i64 b) { out->edges[(size_t)out->starts[(size_t)b]++] = (i32)e; });
    // Filling moved each start on to its bucket's end, which is the next bucket's start, so a
    // shift by one restores them: 0, 2, 3 had become 2, 3, 3 and turns back into 0, 2, 3.
    for (size_t i = out->starts.size() - 1; i > 0; i--) out->starts[i] = out->starts[i - 1];
    out->starts[0] = 0;
}

namespace {

// The edges of bucket k of a zone; empty when the bucket does not exist.
std::span<const i32> bucket(const Zone_Bands& zb, i64 k) {
    i64 b = k - zb.first_band;
    if (b < 0 || b + 1 >= (i64)zb.starts.size()) return {};
    return std::span<const i32>(zb.edges).subspan((size_t)zb.starts[(size_t)b],
                                                  (size_t)(zb.starts[(size_t)b + 1] - zb.starts[(size_t)b]));
}

bool boxes_overlap(Rect a, Rect b) {
    return b.max.x > a.min.x && a.max.x > b.min.x && b.max.y > a.min.y && a.max.y > b.min.y;
}

}  // namespace

// Even-odd test along the line of constant x + y through c, counting edges met at a greater x - y.
// For a square from (0, 0) to (4, 4) and c = (1, 2), the bottom edge is met at 3 and the left one
// at -3; only the first exceeds c's -1, so the count is 1 and c is inside.
bool zone_band_contains(const Fill_Zone& z, V2 c, f32 pitch) {
    const f32 s = c.x + c.y;
    std::span<const i32> edges = bucket(z.bands, zone_band_of(s, pitch));
    const i64 n = (i64)z.ring.size();
    i64 count = 0;
    for (i32 e : edges) {
        V2 p = z.ring[(size_t)e], q = z.ring[(size_t)((e + 1) % n)];
        f32 sp = p.x + p.y, sq = q.x + q.y;
        // Edges with both ends on one side are skipped, so sq - sp can't be 0 and a corner lying
        // on the line is not counted twice where the outline passes through it.
        if ((s < sp) == (s < sq)) continue;
        f32 u = (p.x - p.y) + (s - sp) / (sq - sp) * ((q.x - q.y) - (p.x - p.y));
        if (u > c.x - c.y) count++;
    }
    return (count & 1) != 0;
}

// Expects convex, counter-clockwise pieces. The other zones are taken in turn, so fragments cut
// along one zone are cut again along the next and keep the bits they have gained.
void zone_cut_along(std::vector<Stripe_Piece>* pieces, i64 i, std::span<const Fill_Zone> zones, f32 pitch) {
    const Fill_Zone& zi = zones[(size_t)i];
    if (!zi.has_box || !(pitch > 0)) return;
    std::vector<Stripe_Piece> next;
    std::vector<Fill_Poly> frags, split;
    for (i64 j = 0; j < (i64)zones.size(); j++) {
        const Fill_Zone& zj = zones[(size_t)j];
        if (j == i || !zj.has_box || !boxes_overlap(zi.box, zj.box)) continue;
        const i64 n = (i64)zj.ring.size();
        next.clear();
        for (const Stripe_Piece& piece : *pieces) {
            if (!boxes_overlap(fill_poly_box(piece.poly), zj.box)) {
                next.push_back(piece);
                continue;
            }
            const Fill_Poly& pp = piece.poly;
            frags.assign(1, pp);
            f32 smin = pp.corners[0].x + pp.corners[0].y, smax = smin;
            for (i64 k = 1; k < pp.count; k++) {
                f32 s = pp.corners[k].x + pp.corners[k].y;
                smin = std::min(smin, s), smax = std::max(smax, s);
            }
            for (i64 k = zone_band_of(smin, pitch); k <= zone_band_of(smax, pitch); k++) {
                for (i32 e : bucket(zj.bands, k)) {
                    V2 a = zj.ring[(size_t)e], b = zj.ring[(size_t)((e + 1) % n)];
                    bool pos = false, neg = false;
                    for (i64 t = 0; t < pp.count; t++) {
                        f32 cr = v2_cross(b - a, pp.corners[t] - a);
                        pos |= cr > 0, neg |= cr < 0;
                    }
                    if (!pos || !neg) continue;
                    bool misses = false;
                    // When both ends of the edge lie outside the same side of the piece, the edge
                    // can't reach it, even though its endless line does.
                    for (i64 t = 0; t < pp.count && !misses; t++) {
                        V2 c0 = pp.corners[(t + pp.count - 1) % pp.count], c1 = pp.corners[t];
                        misses = v2_cross(c1 - c0, a - c0) < 0 && v2_cross(c1 - c0, b - c0) < 0;
                    }
                    if (misses) continue;
                    split.clear();
                    for (const Fill_Poly& f : frags) {
                        // The cut follows the edge's whole line, so the outline runs through no
                        // fragment and the mean point alone settles whether one is inside. An edge
                        // met again in a second band splits off only a sliver, which the area test
                        // drops.
                        Fill_Poly l = fill_poly_clip(f, [&](V2 p) { return v2_cross(b - a, p - a); });
                        Fill_Poly r = fill_poly_clip(f, [&](V2 p) { return v2_cross(a - b, p - b); });
                        if (l.count >= 3 && std::fabs(fill_poly_area2(l)) > 0.0002f) split.push_back(l);
                        if (r.count >= 3 && std::fabs(fill_poly_area2(r)) > 0.0002f) split.push_back(r);
                    }
                    frags.swap(split);
                }
            }
            for (const Fill_Poly& f : frags) {
                Stripe_Piece out{f, piece.zones};
                if (zone_band_contains(zj, fill_poly_mean(f), pitch)) out.zones |= zone_bit(j);
                next.push_back(out);
            }
        }
        pieces->swap(next);
    }
}

i64 fill_region_at(V2 c, u64 set, std::span<const Zone_Span> spans, std::span<const i32> row_start, i64 first_row,
                   f32 cell) {
    if (row_start.empty()) return -1;
    const i64 cx = (i64)std::floor(c.x / cell), cy = (i64)std::floor(c.y / cell);
    // Starting at 3 admits rows and columns adding up to at most 2: one row and one column off
    // passes, two rows and one column does not. On a tie the first find stays, so the lower row
    // wins.
    i64 best = 3, region = -1;
    for (i64 dy = -2; dy <= 2; dy++) {
        const i64 row = cy + dy - first_row;
        if (row < 0 || row + 1 >= (i64)row_start.size()) continue;
        const i64 end = row_start[(size_t)row + 1];
        // The first span whose x1 lies past cx - 2.
        i64 lo = row_start[(size_t)row], hi = end;
        // The search relies on the spans of a row being ordered by x.
        while (lo < hi) {
            const i64 mid = (lo + hi) / 2;
            if ((i64)spans[(size_t)mid].x1 > cx - 2) hi = mid;
            else lo = mid + 1;
        }
        for (i64 k = lo; k < end && (i64)spans[(size_t)k].x0 <= cx + 2; k++) {
            const Zone_Span& sp = spans[(size_t)k];
            if (sp.zones != set) continue;
            // x1 is exclusive: for x0 = 5 and x1 = 8, cx = 9 gives 9 + 1 - 8 = 2, cx = 7 gives 0
            // and cx = 3 gives 2.
            const i64 gap = cx < sp.x0 ? sp.x0 - cx : (cx >= sp.x1 ? cx + 1 - sp.x1 : 0);
            const i64 dist = (dy < 0 ? -dy : dy) + gap;
            if (dist < best) {
                best = dist;
                region = sp.region;
            }
        }
    }
    return region;
}
