/*
 * Turns one position into a direction of travel from gate lists, lure buckets and distance fields
 * that are already built. Gate choices end in gate_target_dir; field lookups step toward the
 * centre of the cell that field_descent picks, until the distance is small enough for the gate
 * target to take over. An unbuilt field or a position off its grid comes back as the default
 * result, so found (or covered) has to be tested before the rest is used.
 */
#include "sim/safety_samples.h"
#include <cmath>
#include "sim/homefield.h"
#include "sim/specials.h"
#include "sim/field_steps.h"
#include "world/buildings.h"

namespace {


Way toward(V2 from, V2 to) {
    V2 d = to - from;
    f32 l2 = v2_len2(d);
    // Points closer than a millionth of a metre give no direction, which avoids dividing by zero;
    // the negated test turns away NaN too.
    if (!(l2 >= 1e-12f)) return {};
    return {true, d * (1.0f / std::sqrt(l2))};
}

// The step (0..7) to the steepest lower neighbour of cell (cx, cy) on a field
// read through `at(x, y)` (FIELD_BLOCKED for a cell the field does not hold):
// the first of equals in step order; a diagonal only between two unblocked
// edge cells. -1 when no neighbour is lower.
template <class At>
i32 field_descent(i64 cx, i64 cy, u16 own, At at) {
    // Starting from the cell's own distance means a pick is strictly lower, so a walker following
    // the picks cannot circle.
    u16 best = own;
    i32 pick = -1;
    for (i32 s = 0; s < 8; s++) {
        // Steps 4 to 7 are the diagonals; one blocked side cell is enough to refuse them, since
        // the walker would clip its corner.
        if (s >= 4) {
            i32 k = s - 4;
            if (at(cx + FIELD_STEP_DX[FIELD_DIAG_SIDE_A[k]], cy + FIELD_STEP_DY[FIELD_DIAG_SIDE_A[k]]) == FIELD_BLOCKED)
                continue;
            if (at(cx + FIELD_STEP_DX[FIELD_DIAG_SIDE_B[k]], cy + FIELD_STEP_DY[FIELD_DIAG_SIDE_B[k]]) == FIELD_BLOCKED)
                continue;
        }
        u16 v = at(cx + FIELD_STEP_DX[s], cy + FIELD_STEP_DY[s]);
        if (v == FIELD_BLOCKED || v >= best) continue;
        best = v;
        pick = s;
    }
    return pick;
}

V2 cell_centre_of(const Buildings* b, i64 x, i64 y) {
    return {((f32)x + 0.5f) * b->cell_size, ((f32)y + 0.5f) * b->cell_size};
}

}  // namespace

Way gate_target_dir(const Buildings* b, i64 gate, V2 pos, V2 through) {
    // The index is used unchecked, so callers must pass a gate that is on the list.
    const Gate& g = b->gate_list[(size_t)gate];
    f32 k = b->cell_size;
    // The span for passing ends one cell short of the lure's half but is at least one cell: with 2
    // m cells a half of 10 gives 8 m to either side of the spot, a half of 2 gives 2 m.
    f32 m = std::max(k, b->gate_lure.half - k);
    V2 target = std::fabs(v2_dot(pos - g.spot, g.dir)) < m ? g.spot + through * (2.0f * k) : g.spot - through * 4.0f;
    return toward(pos, target);
}

Way gate_inward_target_dir(const Buildings* b, i64 gate, V2 pos) {
    return gate_target_dir(b, gate, pos, b->gate_list[(size_t)gate].inward);
}

Way gate_lure_dir(const Buildings* b, V2 pos) {
    const Gate_Lure& l = b->gate_lure;
    // Positions below the origin must go before the cast, which truncates toward zero and would
    // put -0.5 in column 0.
    if (l.cols <= 0 || l.rows <= 0 || !(pos.x >= l.x0) || !(pos.y >= l.y0)) return {};
    i64 c = (i64)((pos.x - l.x0) * l.inv), r = (i64)((pos.y - l.y0) * l.inv);
    if (c >= l.cols || r >= l.rows) return {};
    i64 k = r * l.cols + c;
    // Bucket k's gates are ids[start[k]] up to, not including, ids[start[k + 1]], so start needs
    // one entry more than there are buckets.
    if ((size_t)k + 1 >= l.start.size()) return {};
    i64 best = -1;
    f32 best_d2 = 0;
    for (i32 s = l.start[(size_t)k]; s < l.start[(size_t)k + 1]; s++) {
        i64 gi = l.ids[(size_t)s];
        const Gate& g = b->gate_list[(size_t)gi];
        f32 d2 = v2_len2(pos - g.spot);
        if (d2 > l.radius * l.radius || (best >= 0 && !(d2 < best_d2))) continue;
        // The dot is negative only on the outer side; a position exactly on the wall line gives 0
        // and is not lured.
        if (!(v2_dot(pos - g.spot, g.inward) < 0)) continue;
        if (!gate_leads_to_standing_zone(b, gi)) continue;
        best = gi;
        best_d2 = d2;
    }
    if (best < 0) return {};
    return gate_inward_target_dir(b, best, pos);
}

Gate_In_Line gate_in_line(const Buildings* b, V2 pos, f32 reach) {
    Gate_In_Line out;
    f32 span = (b->gate_lure.half > 0 ? b->gate_lure.half : 10.0f) + reach;
    f32 best_d2 = 0;
    for (size_t i = 0; i < b->gate_list.size(); i++) {
        const Gate& g = b->gate_list[i];
        V2 o = pos - g.spot;
        // Signed offsets from the gate's spot: across is measured off the wall line, along is
        // measured on it.
        f32 across = o.y * g.dir.x - o.x * g.dir.y, along = o.x * g.dir.x + o.y * g.dir.y;
        if (!(std::fabs(across) <= reach && std::fabs(along) <= span)) continue;
        f32 d2 = v2_len2(o);
        if (out.gate >= 0 && !(d2 < best_d2)) continue;
        out.gate = (i64)i;
        best_d2 = d2;
        V2 n{-g.dir.y, g.dir.x};
        // With dir (1, 0) and o (0, 2), across is 2 and n is (0, 1), so through is (0, -1), back
        // over the wall. Exactly on the line it is n.
        out.through = across > 0 ? n * -1.0f : n;
    }
    return out;
}

bool broadcast_site_near(const std::vector<Site>& sites, V2 pos, f32 radius) {
    // A radius of 0 or less turns the check off, even for a position inside a site.
    if (!(radius > 0)) return false;
    for (const Site& s : sites) {
        f32 r = s.size + radius;
        if (v2_len2(pos - s.pos) <= r * r) return true;
    }
    return false;
}

Field_Way home_field_dir(const Buildings* b, const Home_Field* f, V2 pos) {
    Field_Way out;
    if (!f->built || !(pos.x >= 0) || !(pos.y >= 0) || b->cols <= 0) return out;
    const Home_Buf& buf = f->front;
    i64 cx = (i64)(pos.x * b->inv_cell), cy = (i64)(pos.y * b->inv_cell);
    i64 e = home_buf_entry(buf, b, cx, cy);
    if (e < 0 || buf.dist[(size_t)e] > 0xFFFD) return out;
    i64 g = buf.gate[(size_t)e];
    if (g >= (i64)b->gate_list.size()) return out;
    V2 through;
    if (f->refuge) {
        if (!refuge_gate_side(b, g, &through)) return out;
    } else {
        if (!gate_leads_to_standing_zone(b, g)) return out;
        through = b->gate_list[(size_t)g].inward;
    }
    u16 own = buf.dist[(size_t)e];
    Way w;
    // This close, the gate target replaces the descent, which would end at the field's lowest cell
    // instead of crossing the wall.
    if (own <= 6) {
        w = gate_target_dir(b, g, pos, through);
    } else {
        i32 s = field_descent(cx, cy, own, [&](i64 x, i64 y) {
            i64 n = home_buf_entry(buf, b, x, y);
            return n < 0 ? FIELD_BLOCKED : buf.dist[(size_t)n];
        });
        if (s >= 0) w = toward(pos, cell_centre_of(b, cx + FIELD_STEP_DX[s], cy + FIELD_STEP_DY[s]));
    }
    // dist and gate are filled even when no direction came out, so only found tells whether dir
    // can be used.
    out.found = w.found;
    out.dir = w.dir;
    out.dist = own;
    out.gate = g;
    return out;
}

Refuge_Way refuge_field_dir(const Buildings* b, const Home_Field* refuge, V2 pos) {
    Refuge_Way out;
    Field_Way w = home_field_dir(b, refuge, pos);
    if (!w.found) return out;
    V2 side;
    const Gate& g = b->gate_list[(size_t)w.gate];
    out.found = true;
    out.dir = w.dir;
    out.approach = refuge_gate_side(b, w.gate, &side) ? g.spot - side * 4.0f : g.spot;
    return out;
}

Field_Step evac_field_step(const Buildings* b, i64 zone, V2 pos) {
    Field_Step out;
    if (zone < 0 || zone >= (i64)b->evac_fields.size() || b->cols <= 0 || !(pos.x >= 0) || !(pos.y >= 0)) return out;
    const Evac_Field& f = b->evac_fields[(size_t)zone];
    if (!f.built || f.w <= 0) return out;
    i64 cx = (i64)(pos.x * b->inv_cell), cy = (i64)(pos.y * b->inv_cell);
    auto at = [&](i64 x, i64 y) {
        // Cells outside the window read as blocked, so the descent cannot leave it or index past
        // dist. With x0 = 10, cell 12 is window column 2.
        if (x < f.x0 || y < f.y0 || x >= f.x0 + f.w || y >= f.y0 + f.h) return FIELD_BLOCKED;
        return f.dist[(size_t)((y - f.y0) * f.w + (x - f.x0))];
    };
    if (cx < f.x0 || cy < f.y0 || cx >= f.x0 + f.w || cy >= f.y0 + f.h) return out;
    // Set before the distance is read: a blocked cell is still covered, which is why
    // evac_field_dir tests dist as well.
    out.covered = true;
    out.dist = at(cx, cy);
    if (out.dist >= FIELD_BLOCKED) return out;
    i32 s = field_descent(cx, cy, out.dist, at);
    if (s < 0) return out;
    out.lower = true;
    out.x = cx + FIELD_STEP_DX[s];
    out.y = cy + FIELD_STEP_DY[s];
    out.centre = cell_centre_of(b, out.x, out.y);
    return out;
}

Way evac_field_dir(const Buildings* b, i64 zone, V2 pos) {
    Field_Step fs = evac_field_step(b, zone, pos);
    if (!fs.covered || fs.dist >= FIELD_BLOCKED) return {};
    i64 gate = b->evac_fields[(size_t)zone].gate;
    // With a gate, distances 0 to 6 aim through it, so its lowest cell still gives a way; without
    // one, distance 0 is the goal and gives none.
    if (gate >= 0) {
        if (!gate_leads_to_standing_zone(b, gate)) return {};
        if (fs.dist < 7) return gate_inward_target_dir(b, gate, pos);
    } else if (fs.dist == 0) {
        return {};
    }
    if (!fs.lower) return {};
    return toward(pos, fs.centre);
}
