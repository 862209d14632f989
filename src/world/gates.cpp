// Gate marking, the lure bucket grid and the lure look-up.
#include "world/gates.h"
#include <algorithm>
#include <cmath>
#include "world/walls.h"

static bool safe_inside_at(const Buildings* b, V2 p) {
    return safe_cells_inside(b->safe, (i64)(p.x * b->inv_cell), (i64)(p.y * b->inv_cell));
}

// Rebuilds the gate marks from the plan's spots. A dirty plan forces this even during battle;
// otherwise it takes a changed barricade generation, width or lure radius outside battle.
void gates_mark(Buildings* b, Gate_Plan* plan, const World_Params& p, bool playing) {
    if (!plan->gates_dirty) {
        if (b->gate_seen_bar_gen == b->bar_gen && b->gate_seen_width == p.gate_width &&
            b->gate_seen_lure == p.gate_lure_radius)
            return;
        if (playing) {
            // The marks stay as they were when the battle began, however walls break.
            b->gate_seen_bar_gen = b->bar_gen;
            return;
        }
    }
    plan->gates_dirty = false;
    b->gate_seen_bar_gen = b->bar_gen;
    b->gate_seen_width = p.gate_width;
    b->gate_seen_lure = p.gate_lure_radius;
    b->gate_gen += 1;
    b->gates.clear();
    b->gate_cells.clear();
    b->gate_list.clear();
    b->gate_lure.start.clear();
    b->gate_lure.ids.clear();
    b->gate_lure.cols = b->gate_lure.rows = 0;
    f32 half = std::max(p.gate_width, 0.5f) * 0.5f;
    for (V2 s : plan->gate_spots) {
        i64 id = barricade_id_near(b, s);
        if (id < 0) continue;
        const Barricade& w = b->barricades[(size_t)id];
        V2 d = w.b - w.a;
        f32 len2 = v2_len2(d);
        // A barricade of no length has no direction and would divide by zero.
        if (len2 < 1e-12f) continue;
        V2 dir = d * (1.0f / std::sqrt(len2));
        V2 n = {-dir.y, dir.x};
        // Probes 1.5 cells off the wall line to each side, 3 m with 2 m cells. A gate with no safe
        // area on either side is outer.
        bool plus = safe_inside_at(b, s + n * (1.5f * b->cell_size));
        bool minus = safe_inside_at(b, s - n * (1.5f * b->cell_size));
        bool outer = !plus && !minus;
        i64 count = 0, nearest = -1;
        f32 nearest_d2 = 0;
        for (size_t i = 0; i < w.cells.size(); ++i) {
            V2 c = cell_center(b, w.cells[i]);
            f32 u = v2_dot(c - s, dir);
            // u is the signed distance along the wall from the spot. With half = 2, cells at -3,
            // -1, 1 and 3 leave -1 and 1.
            if (!(-half < u && u < half)) continue;
            if (i < w.under.size() && (w.under[i] == Cell_Water || w.under[i] == Cell_Sealed)) continue;
            // A cell shared by two gates keeps the first one's outer flag and is listed once.
            if (b->gates.emplace(w.cells[i], outer).second) b->gate_cells.push_back(w.cells[i]);
            f32 d2 = v2_len2(c - s);
            if (nearest < 0 || d2 < nearest_d2) {
                nearest = w.cells[i];
                nearest_d2 = d2;
            }
            count += 1;
        }
        if (count == 0) continue;
        // inward stays zero when both sides or neither are safe, and gates_lure_build passes over
        // such gates.
        V2 inward = plus && !minus ? n : (minus && !plus ? n * -1.0f : V2{0, 0});
        b->gate_list.push_back(Gate{s, dir, inward, nearest});
    }
    gates_lure_build(b, p.gate_lure_radius, half);
}

// Buckets the luring gates by counting sort: bucket k owns the ids from start[k] up to, not
// including, start[k + 1]. A gate enters the buckets touched by its square of half-side R. With no
// radius or no luring gate, cols and rows stay 0.
void gates_lure_build(Buildings* b, f32 R, f32 half) {
    Gate_Lure& l = b->gate_lure;
    b->gate_gen += 1;
    l.radius = R;
    l.half = half;
    l.cols = l.rows = 0;
    l.start.clear();
    l.ids.clear();
    if (!(R > 0)) return;
    auto lures = [](const Gate& g) { return !(g.inward.x == 0 && g.inward.y == 0); };
    V2 mn{0, 0}, mx{0, 0};
    bool any = false;
    for (const Gate& g : b->gate_list) {
        if (!lures(g)) continue;
        if (!any) mn = mx = g.spot;
        mn = {std::min(mn.x, g.spot.x), std::min(mn.y, g.spot.y)};
        mx = {std::max(mx.x, g.spot.x), std::max(mx.y, g.spot.y)};
        any = true;
    }
    if (!any) return;
    l.inv = 1.0f / std::max(R, 4.0f);
    l.x0 = mn.x - R;
    l.y0 = mn.y - R;
    // The box reaches R beyond the outermost gates. One gate at x = 100 with R = 8 gives x0 = 92
    // and 16 / 8 + 1 = 3 columns.
    l.cols = (i64)(l.inv * (mx.x + R - l.x0)) + 1;
    l.rows = (i64)(l.inv * (mx.y + R - l.y0)) + 1;
    l.start.assign((size_t)(l.cols * l.rows + 1), 0);
    auto range = [&](const Gate& g, i64* c0, i64* c1, i64* r0, i64* r1) {
        *c0 = grid_clamp((i64)((g.spot.x - R - l.x0) * l.inv), l.cols);
        *c1 = grid_clamp((i64)((g.spot.x + R - l.x0) * l.inv), l.cols);
        *r0 = grid_clamp((i64)((g.spot.y - R - l.y0) * l.inv), l.rows);
        *r1 = grid_clamp((i64)((g.spot.y + R - l.y0) * l.inv), l.rows);
    };
    for (const Gate& g : b->gate_list) {
        if (!lures(g)) continue;
        i64 c0, c1, r0, r1;
        range(g, &c0, &c1, &r0, &r1);
        // Counting one slot up lets the running sum turn counts 2, 0, 1 into offsets 0, 2, 2, 3.
        for (i64 r = r0; r <= r1; ++r)
            for (i64 c = c0; c <= c1; ++c) l.start[(size_t)(r * l.cols + c + 1)] += 1;
    }
    for (size_t k = 1; k < l.start.size(); ++k) l.start[k] += l.start[k - 1];
    l.ids.assign((size_t)l.start.back(), 0);
    for (size_t gi = 0; gi < b->gate_list.size(); ++gi) {
        const Gate& g = b->gate_list[gi];
        if (!lures(g)) continue;
        i64 c0, c1, r0, r1;
        range(g, &c0, &c1, &r0, &r1);
        for (i64 r = r0; r <= r1; ++r)
            for (i64 c = c0; c <= c1; ++c) l.ids[(size_t)l.start[(size_t)(r * l.cols + c)]++] = (i32)gi;
    }
    // The cursors now point one bucket on; shift them back into offsets.
    for (size_t k = l.start.size() - 1; k >= 1; --k) l.start[k] = l.start[k - 1];
    // In that example filling moves the offsets to 2, 2, 3, 3, and the shift brings back 0, 2, 2,
    // 3.
    l.start[0] = 0;
}
