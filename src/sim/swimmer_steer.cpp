// The swimmer's branch of the zombie move pass: walk or swim, the swim
// heading (swim-field descent, the way out of the water, the way to the shore
// where the swim starts), the way ahead, and the stall watch that sends a
// swimmer stuck against a pier back to walking for a while.
#include <algorithm>
#include <cmath>
#include "sim/field_samples.h"
#include "sim/flow.h"
#include "sim/move_pass.h"
#include "sim/params.h"
#include "sim/steer.h"
#include "sim/swim.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

constexpr u16 UNREACHED = 0xFFFF;

// The 16 probe directions from (1, 0), counter-clockwise.
struct Probe_Dirs {
    V2 d[16];
    Probe_Dirs() {
        for (int k = 0; k < 16; k++) {
            f64 a = (f64)k * 3.14159265358979323846 / 8.0;
            d[k] = V2{(f32)std::cos(a), (f32)std::sin(a)};
        }
        // Exact axes, so the probes along them never drift off a cell line.
        d[0] = {1, 0}, d[4] = {0, 1}, d[8] = {-1, 0}, d[12] = {0, -1};
    }
};
const Probe_Dirs PROBES;

u8 kind_at(const Buildings* b, V2 p) { return move_cell_kind_at(b, p); }
// Building or dead ground; off the grid is not hard.
bool hard_at(const Buildings* b, V2 p) {
    u8 k = kind_at(b, p);
    return k == Cell_Building || k == Cell_Sealed;
}
bool hard_probe_clear(const Buildings* b, V2 p, V2 d) { return !hard_at(b, p + d * 10.0f) && !hard_at(b, p + d * 2.5f); }
bool clear_segment(const Buildings* b, V2 p, V2 q) {
    V2 dq = q - p;
    i64 m = (i64)(std::sqrt(v2_len2(dq)) / 2.0f) + 1;
    for (i64 k = 1; k <= m; k++)
        if (hard_at(b, p + dq * ((f32)k / (f32)m))) return false;
    return true;
}

struct Swim_View {
    const Swim_Field* s;
    bool shore_ok;  // sh_dist may be read for the current flow graph
};

u16 swim_dist_at(const Swim_Field* s, V2 p) {
    if (!s->ready || s->cols <= 0 || s->dist.size() != (size_t)(s->cols * s->rows)) return UNREACHED;
    return s->dist[(size_t)swim_cell_of(s, p)];
}

// The swim-field descent at p (w its distance).
bool swim_descent(const Swim_Field* s, V2 p, u16 w, V2* v) {
    i64 c = swim_cell_of(s, p), cols = s->cols;
    i64 col = c % cols, row = c / cols;
    const std::vector<u8>& o = s->open;
    const std::vector<u16>& d = s->dist;
    bool E = (o[(size_t)c] & Swim_Link_X) != 0, S = (o[(size_t)c] & Swim_Link_Y) != 0;
    bool W = col > 0 && (o[(size_t)(c - 1)] & Swim_Link_X), N = row > 0 && (o[(size_t)(c - cols)] & Swim_Link_Y);
    V2 g{0, 0};
    f32 fw = (f32)w;
    auto lower = [&](i64 n) { return d[(size_t)n] < w; };
    if (E && lower(c + 1)) g.x += fw - (f32)d[(size_t)(c + 1)];
    if (W && lower(c - 1)) g.x -= fw - (f32)d[(size_t)(c - 1)];
    if (S && lower(c + cols)) g.y += fw - (f32)d[(size_t)(c + cols)];
    if (N && lower(c - cols)) g.y -= fw - (f32)d[(size_t)(c - cols)];
    // Diagonals, reached by two links through either edge neighbour between.
    // A diagonal counts when reached through the x neighbour then along y,
    // or through the y neighbour then along x.
    auto diag = [&](bool via_x, bool via_y, i64 dn, f32 sx, f32 sy) {
        if (!(via_x || via_y) || !lower(dn)) return;
        f32 a = (fw - (f32)d[(size_t)dn]) * 0.5f;
        g.x += sx * a;
        g.y += sy * a;
    };
    auto link_x = [&](i64 n) { return (o[(size_t)n] & Swim_Link_X) != 0; };
    auto link_y = [&](i64 n) { return (o[(size_t)n] & Swim_Link_Y) != 0; };
    if (col + 1 < cols && row + 1 < s->rows)  // south-east
        diag(E && link_y(c + 1), S && link_x(c + cols), c + cols + 1, 1, 1);
    if (col > 0 && row + 1 < s->rows)  // south-west
        diag(W && link_y(c - 1), S && link_x(c + cols - 1), c + cols - 1, -1, 1);
    if (col + 1 < cols && row > 0)  // north-east
        diag(E && link_y(c + 1 - cols), N && link_x(c - cols), c - cols + 1, 1, -1);
    if (col > 0 && row > 0)  // north-west
        diag(W && link_y(c - 1 - cols), N && link_x(c - cols - 1), c - cols - 1, -1, -1);
    if (!(v2_len2(g) >= 1e-6f)) return false;
    *v = v2_normalise(g);
    return true;
}

// The direction toward the nearest dry, reached land over radii 6, 14, 24.
bool way_out(const Buildings* b, const Flow* f, V2 p, V2* v) {
    for (f32 r : {6.0f, 14.0f, 24.0f}) {
        i32 best = -1;
        for (int k = 0; k < 16; k++) {
            V2 q = p + PROBES.d[k] * r;
            u8 kind = kind_at(b, q);
            if (kind == 255 || kind == Cell_Water || hard_at(b, q) || !clear_segment(b, p, q)) continue;
            i32 d = flow_dist_at(f, q);
            if (d < 0 || (best >= 0 && d >= best)) continue;
            best = d;
            *v = PROBES.d[k];
        }
        if (best >= 0) return true;
    }
    return false;
}

// The direction toward the best water near a shore, over radii 3, 6, 10.
bool way_in(const Buildings* b, const Swim_Field* s, V2 p, V2* v) {
    if (!s->ready) return false;
    for (f32 r : {3.0f, 6.0f, 10.0f}) {
        i32 best = -1;
        for (int k = 0; k < 16; k++) {
            V2 q = p + PROBES.d[k] * r;
            if (kind_at(b, q) != Cell_Water || !clear_segment(b, p, q)) continue;
            i32 d = (i32)swim_dist_at(s, q);
            if (best >= 0 && d >= best) continue;
            best = d;
            *v = PROBES.d[k];
        }
        if (best >= 0) return true;
    }
    return false;
}

// Walking on a blocked way: the rotation of v that clears, best along v.
bool escape(const Buildings* b, V2 p, V2 v, V2 h, V2* out) {
    bool found = false;
    f32 best = 0;
    for (int a = 1; a <= 8; a++) {
        for (f32 sgn : {1.0f, -1.0f}) {
            V2 rv = v2_rotate(v, sgn * (f32)a * 0.39269908f);
            if (!hard_probe_clear(b, p, rv)) continue;
            f32 score = v2_dot(rv, v) + 0.01f * v2_dot(rv, h);
            if (!found || score > best) found = true, best = score, *out = rv;
        }
    }
    return found;
}

}  // namespace

bool swimmer_heading(Move_Chunk& k, i64, V2 pos, V2 heading, V2* out) {
    const Units& u = *k.u;
    const Params& p = *k.p;
    const Buildings* b = k.b;
    const Swim_Field* s = &u.swim;
    const Flow* f = k.flow;
    bool in_water = kind_at(b, pos) == Cell_Water;
    u16 w = swim_dist_at(s, pos);
    i32 d = k.flow_on ? flow_dist_at(f, pos) : -1;
    bool shore_ok = s->sh_ready && (i64)s->sh_dist.size() == f->n_nodes && s->sh_gen == f->graph_gen && f->cols > 0;
    i64 node = -1;
    bool cell_open = false;
    if (f->cols > 0) {
        node = flow_node_at(f, pos);
        i64 cell = flow_node_cell(f, node);
        i64 fx = (i64)(pos.x * b->inv_cell), fy = (i64)(pos.y * b->inv_cell);
        cell_open = node >= 0 && (f->open[(size_t)cell] & FLOW_OPEN) && b->cols > 0 && flow_cell_open(f, b, cell, fx, fy, node);
    }
    u16 sd = shore_ok && cell_open ? s->sh_dist[(size_t)node] : UNREACHED;

    // 1. Walk or swim.
    bool swim;
    if (in_water) {
        swim = w != UNREACHED;
    } else if (k.flow_on) {
        if (s->step == 0) {
            swim = w != UNREACHED && (d < 0 || (f32)d * f->cell_size - (f32)w * s->cell_size > p.swimmer_shortcut);
        } else if (shore_ok && cell_open) {
            swim = sd != UNREACHED && !(d >= 0 && ((f32)d - (f32)sd) * f->cell_size <= p.swimmer_shortcut);
        } else {
            swim = false;
        }
    } else {
        swim = false;
    }
    if (!swim) return false;

    // 2. The swim heading.
    V2 v{0, 0};
    if (s->step == 0 || in_water) {
        bool got = false;
        if (s->ready && w != 0 && w != UNREACHED) got = swim_descent(s, pos, w, &v);
        if (!got && s->step != 0 && in_water && f->cols > 0) got = way_out(b, f, pos, &v);
        if (!got && p.flock_chase_radius > 0) {
            Prey_Sample ps = prey_sample(&u.prey, pos, p.flock_chase_radius);
            if (ps.found && ps.count > 0) {
                f32 dd = std::sqrt(v2_len2(ps.centroid - pos));
                if (dd > 0.001f && dd <= p.flock_chase_radius) v = (ps.centroid - pos) * (1.0f / dd), got = true;
            }
        }
        if (!got) return false;
        // 3. The way ahead.
        if (!hard_probe_clear(b, pos, v)) {
            if (!in_water && cell_open && d >= 0) return false;
            V2 e{};
            if (!escape(b, pos, v, heading, &e)) return false;
            v = e;
        }
    } else {
        if (!(shore_ok && cell_open)) return false;
        if (sd != UNREACHED) {
            i64 cell = flow_node_cell(f, node);
            Flow_Dir fd = flow_node_dir(f, s->sh_dist, node, cell, cell % f->cols, cell / f->cols, sd);
            V2 at, tgt;
            if (fd.found && hard_probe_clear(b, pos, fd.dir)) {
                v = fd.dir;
            } else if (flow_descend(f, s->sh_dist, b, pos, 1.0f, &at) && v2_len2(at - pos) > 1e-12f &&
                       !bldg_segment_blocked_walls(b, pos, at)) {
                // The shore field runs through standing walls as the flow
                // does: a crossing behind one is walked round, not leaned on.
                v = v2_normalise(at - pos);
            } else if (flow_window_search(b, f, pos, (i32)sd, &at, &tgt)) {
                v = at;
            }
        } else if (!way_in(b, s, pos, &v)) {
            return false;
        }
    }
    // 4. The new heading.
    f32 m = std::clamp(p.flock_momentum, 0.0f, 0.95f), m2 = m * m;
    V2 sum = v * (1.0f - m2) + heading * m2;
    *out = v2_len2(sum) < 1e-6f ? heading : v2_normalise(sum);
    return true;
}

void swimmer_stall_watch(Move_Chunk& k, i64 i) {
    Units& u = *k.u;
    const Params& p = *k.p;
    Swim_Field& s = u.swim;
    if (!(p.swimmer_stall_seconds > 0)) return;
    auto it = s.slot.find(u.ids[(size_t)i]);
    if (it == s.slot.end()) return;
    Swim_Track& t = s.track[(size_t)it->second];
    V2 pos = u.positions[(size_t)i];
    if (!s.ready || v2_len2(pos - t.anchor) > p.swimmer_stall_meters * p.swimmer_stall_meters) {
        t.anchor = pos;
        t.since = k.tick;
        return;
    }
    if (!((f32)(k.tick - t.since) * k.dt >= p.swimmer_stall_seconds)) return;
    t.anchor = pos;
    t.since = k.tick;
    // A swimmer chewing a wall is not stuck.
    const Buildings* b = k.b;
    if (b->cols > 0) {
        i64 x0 = std::max<i64>((i64)((pos.x - 8.0f) * b->inv_cell), 0), x1 = std::min<i64>((i64)((pos.x + 8.0f) * b->inv_cell), b->cols - 1);
        i64 y0 = std::max<i64>((i64)((pos.y - 8.0f) * b->inv_cell), 0), y1 = std::min<i64>((i64)((pos.y + 8.0f) * b->inv_cell), b->rows - 1);
        for (i64 y = y0; y <= y1; y++)
            for (i64 x = x0; x <= x1; x++)
                if (b->cells[(size_t)(y * b->cols + x)] == Cell_Wall) return;
    }
    f32& c = u.contact[(size_t)i];
    c = std::max(c, p.swimmer_walk_seconds);
}
