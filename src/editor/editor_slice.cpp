/*
 * Cuts building footprints along a straight segment and shares their places out among the pieces.
 * ed_slice_once keeps a list of rings still to try: split_at_hits makes one split at a time, and
 * both halves go back on the list until nothing splits. editor_slice works out the cuts before it
 * touches the document, so a cut that is too short or hits nothing leaves no undo step. Only then
 * does it take the snapshot, replace the footprints, select the pieces and deal with the places.
 */
#include "editor/editor_slice.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "editor/editor_buildings.h"
#include "editor/editor_doc.h"
#include "editor/editor_edit.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"
#include "install/builder.h"

namespace {

constexpr f32 SAME_POINT = 0.01f;   // metres
constexpr f32 MIN_CUT = 0.5f;       // metres
constexpr f64 MIN_PIECE = 0.5;      // square metres

// t may lie slightly outside 0..1 for a corner that is within SAME_POINT of an end of the cut.
struct Hit {
    f32 t;      // along the cut: 0 at its first point, 1 at its second
    size_t at;  // the hit point's index in the new point list
};

f32 dist(V2 a, V2 b) { return std::sqrt(v2_len2(a - b)); }

// Tries the consecutive hits in order; on the first pair whose stretch runs
// inside the ring and leaves two large enough pieces, returns them.
bool split_at_hits(const std::vector<V2>& np, const std::vector<Hit>& hits, std::vector<V2>* one,
                   std::vector<V2>* two) {
    const size_t m = np.size();
    if (m < 3) return false;
    for (size_t j = 0; j + 1 < hits.size(); ++j) {
        const size_t i = hits[j].at, k = hits[j + 1].at;
        // Neighbours in the ring are already joined by an edge, so there is nothing to split
        // between them. This also lets the work end: the two cut points of a new piece are
        // neighbours in it. m is added before subtracting so that the unsigned difference cannot
        // wrap.
        if (i == k || (m + k - i) % m == 1 || (m + i - k) % m == 1) continue;
        // On a concave ring some stretches run outside: a cut across both arms of a U gives four
        // hits, and the stretch from the second to the third crosses the gap.
        if (!ed_inside_ring(np, (np[i] + np[k]) * 0.5f)) continue;
        const size_t lo = std::min(i, k), hi = std::max(i, k);
        // Both pieces keep both cut points. For a square cut through two opposite edges, np is P0
        // X P1 P2 Y P3 with lo = 1 and hi = 4: one becomes X P1 P2 Y and two becomes Y P3 P0 X.
        one->assign(np.begin() + (std::ptrdiff_t)lo, np.begin() + (std::ptrdiff_t)hi + 1);
        two->assign(np.begin() + (std::ptrdiff_t)hi, np.end());
        two->insert(two->end(), np.begin(), np.begin() + (std::ptrdiff_t)lo + 1);
        if (ed_ring_area(*one) >= MIN_PIECE && ed_ring_area(*two) >= MIN_PIECE) return true;
    }
    return false;
}

}  // namespace

i64 ed_slice_once(std::span<const V2> ring, V2 a, V2 b, std::vector<std::vector<V2>>* out) {
    const size_t first_out = out->size();
    const V2 d = b - a;
    const f32 g = v2_len2(d);
    std::vector<std::vector<V2>> work;
    work.reserve(4);
    work.emplace_back(ring.begin(), ring.end());
    std::vector<V2> np, one, two;
    std::vector<Hit> hits;
    while (!work.empty()) {
        std::vector<V2> r = std::move(work.back());
        work.pop_back();
        const size_t n = r.size();
        // Counts the rings waiting, this one and those already finished. A split at 63 still goes
        // ahead and makes 64; after that the rest pass through uncut. The test on g, a squared
        // length, protects the division by it below.
        const size_t in_play = work.size() + 1 + (out->size() - first_out);
        if (in_play > (size_t)ED_SLICE_RINGS || n < 3 || g < 1e-6f) {
            out->push_back(std::move(r));
            continue;
        }
        np.clear();
        np.reserve(n + 8);
        hits.clear();
        for (size_t i = 0; i < n; ++i) {
            const V2 pd = r[i], pe = r[(i + 1) % n];
            np.push_back(pd);
            const f32 t = v2_dot(pd - a, d) / g;
            if (dist(pd, a + d * std::clamp(t, 0.0f, 1.0f)) < SAME_POINT) hits.push_back({t, np.size() - 1});
            const V2 j = pe - pd, f = pd - a;
            const f32 l = d.x * j.y - d.y * j.x;
            if (std::fabs(l) < 1e-9f) continue;
            // Solves a + d*s = pd + j*u. For a cut from (0,5) to (10,5) and an edge from (2,0) to
            // (2,10), l is 100, s is 0.2 and u is 0.5, so they meet at (2,5).
            const f32 s = (f.x * j.y - f.y * j.x) / l, u = (f.x * d.y - f.y * d.x) / l;
            if (s < 0 || s > 1 || u <= 0 || u >= 1) continue;
            const V2 x = pd + j * u;
            // A crossing this close to a corner is left to the corner test, or the same point
            // could be listed twice.
            if (dist(x, pd) <= SAME_POINT || dist(x, pe) <= SAME_POINT) continue;
            np.push_back(x);
            hits.push_back({s, np.size() - 1});
        }
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& p, const Hit& q) { return p.t < q.t; });
        if (split_at_hits(np, hits, &one, &two)) {
            work.push_back(std::move(one));
            work.push_back(std::move(two));
            one = {};
            two = {};
            continue;
        }
        out->push_back(std::move(r));
    }
    return (i64)(out->size() - first_out);
}

void editor_slice(V2 a, V2 b) {
    if (dist(a, b) < MIN_CUT) return editor_status_set("editor.status.slice_short", true);
    Builder_State& s = builder;
    const V2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    struct Cut {
        i64 index;
        std::vector<std::vector<V2>> pieces;
    };
    std::vector<Cut> cuts;
    std::vector<std::vector<V2>> pieces;
    for (size_t i = 0; i < s.buildings.size(); ++i) {
        const Ed_Building& bl = s.buildings[i];
        if (bl.bbox_max.x < lo.x || bl.bbox_min.x > hi.x || bl.bbox_max.y < lo.y || bl.bbox_min.y > hi.y) continue;
        pieces.clear();
        if (ed_slice_once(bl.points, a, b, &pieces) >= 2) cuts.push_back({(i64)i, std::move(pieces)});
        pieces = {};
    }
    if (cuts.empty()) return editor_status_set("editor.status.slice_none", true);
    editor_begin_change();
    editor_selection_clear();
    i64 total = 0;
    std::vector<i64> noted;
    for (Cut& c : cuts) {
        const i64 one[1] = {c.index};
        // The places are looked up while the building still has its whole footprint; its points
        // are swapped out just below.
        editor_places_in(one, &noted);
        Ed_Building head;
        {
            // The points are taken out first so that head copies only the other properties. The
            // reference ends with this block, because the push_back below may move the array.
            Ed_Building& orig = s.buildings[(size_t)c.index];
            std::vector<V2> old;
            old.swap(orig.points);
            head = orig;
        }
        std::vector<i64> indices;
        for (size_t p = 0; p < c.pieces.size(); ++p) {
            i64 at = c.index;
            if (p == 0) {
                // The first piece takes over the old slot and the others go at the end, so the
                // indices held by the remaining cuts stay right.
                s.buildings[(size_t)at].points = std::move(c.pieces[0]);
            } else {
                at = (i64)s.buildings.size();
                Ed_Building nb = head;
                nb.points = std::move(c.pieces[p]);
                s.buildings.push_back(std::move(nb));
            }
            ed_elem_bounds_update({Ed_Kind::Building, at});
            ed_sel.sel.push_back({Ed_Kind::Building, at});
            indices.push_back(at);
        }
        total += (i64)indices.size();
        auto holds = [&](i64 bi, V2 p) { return ed_inside_ring(s.buildings[(size_t)bi].points, p); };
        const V2 inner = ed_interior_point(s.buildings[(size_t)indices[0]].points);
        for (i64 pl : noted) {
            V2& pos = s.places[(size_t)pl].pos;
            if (std::none_of(indices.begin(), indices.end(), [&](i64 bi) { return holds(bi, pos); })) pos = inner;
        }
        if (!noted.empty()) {
            // Copied by value, since push_back may move the places. With one place and three
            // pieces, the piece that holds it keeps it and the other two get a copy at an interior
            // point of their own.
            const Ed_Place model = s.places[(size_t)noted[0]];
            for (i64 bi : indices) {
                const bool has = std::any_of(noted.begin(), noted.end(),
                                             [&](i64 pl) { return holds(bi, s.places[(size_t)pl].pos); });
                if (has) continue;
                Ed_Place np = model;
                np.pos = ed_interior_point(s.buildings[(size_t)bi].points);
                s.places.push_back(np);
            }
        }
    }
    s.buildings_dirty = true;
    editor.dirty = true;
    editor.bounds_dirty = true;
    editor.buildings_changed = true;
    sfx_play(Sfx::Unit_Place);
    if (cuts.size() == 1)
        editor_status_set("editor.status.sliced_one", false, {{"m", std::to_string(total)}});
    else
        editor_status_set("editor.status.sliced_many", false,
                          {{"n", std::to_string(cuts.size())}, {"m", std::to_string(total)}});
}
