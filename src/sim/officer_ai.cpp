// Officer AI. Sections: common pieces (cells, steps, fire) / field queries and
// the gate search / kiting and the fire probe / the mode step.
#include "sim/officer_ai.h"
#include <algorithm>
#include <cmath>
#include "sim/astar.h"
#include "sim/flow.h"
#include "sim/move_pass.h"
#include "sim/params.h"
#include "sim/pursuit.h"
#include "sim/steer.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "world/safezone_records.h"

// Moves one officer by one tick and picks the heading for that step. The mode step takes the first
// case that applies: out of fire, a running sidestep, then kiting, standing or following a
// distance field by mode. A heading is bent around fire, turned into a step that mirrors at the
// world edge and slides along obstacles, and kept only if it covers enough ground. A stuck officer
// tries a field waypoint, a gate path and a sidestep in turn. Memory between ticks sits in
// units.ai by unit id, while gate routes are shared through units.gate_share. Functions here edit
// a local copy of that memory and write it back whole, so a caller must reread it after calling
// one that writes.
constexpr f32 AI_DT = 1.0f / 30.0f;
constexpr f32 DEG45 = 0.78539816f;
constexpr i64 GATE_WAIT_TICKS = 59;   // between two gate searches of an officer; shared points' life
constexpr i64 GATE_DEAD_TICKS = 299;  // a target without a path rests this long

// ---------------------------------------------------------------------------
// Common pieces

namespace {

// The obstacle cell under pos, or false off the grid.
bool obstacle_cell(V2 pos, i64* cx, i64* cy) {
    const Buildings& b = buildings;
    // The negated tests also turn away NaN, which would pass a plain pos.x < 0. With negatives
    // gone, the casts below round down to the right cell.
    if (b.cols <= 0 || !(pos.x >= 0) || !(pos.y >= 0)) return false;
    *cx = (i64)(pos.x * b.inv_cell);
    *cy = (i64)(pos.y * b.inv_cell);
    return *cx < b.cols && *cy < b.rows;
}

bool on_calm(V2 pos) {
    i64 cx, cy;
    return obstacle_cell(pos, &cx, &cy) && safe_cells_calm(buildings.safe, cx, cy);
}

bool on_inside(V2 pos) {
    i64 cx, cy;
    return obstacle_cell(pos, &cx, &cy) && safe_cells_inside(buildings.safe, cx, cy);
}

bool fires_active() { return units.hazards.fire_active > 0; }

bool burns(V2 pos) { return hazard_fire_at(&units.hazards, pos, false); }

// The step length with the rubble factor of the officer's cell.
f32 step_len(const Params* p, V2 pos) {
    f32 f = 1;
    if (p->rubble_slow > 0 && move_rubble_at(&buildings, pos)) f = 1 - p->rubble_slow;
    // The length of one tick at 30 ticks a second: speed 60 gives 2, and with rubble_slow 0.25 on
    // rubble 1.5.
    return p->police_speed * f / 30.0f;
}

struct Stepped {
    V2 pos;
    V2 dir;  // heading: d with every mirrored or blocked axis flipped
};

// A step whose heading is d with every mirrored or blocked axis negated.
Stepped step_from(V2 pos, V2 d, f32 s, V2 world) {
    Officer_Step st = officer_step(pos, d, s, world);
    // With d = (0.6, 0.8) and x blocked, the officer slides along y only and ends up heading
    // (-0.6, 0.8), so its stored heading points away from the wall.
    bool fx = st.mirrored_x || st.blocked_x, fy = st.mirrored_y || st.blocked_y;
    return {st.pos, {fx ? -d.x : d.x, fy ? -d.y : d.y}};
}

// The share applies to squared lengths: 0.25 asks for half a step of ground covered, 0.01 for a
// tenth.
bool counts(V2 from, V2 to, f32 s, f32 share) { return v2_len2(to - from) >= share * s * s; }

void place(i64 i, const Stepped& st) {
    units.positions[(size_t)i] = st.pos;
    units.dirs[(size_t)i] = st.dir;
}

// Lookahead point along d burns (never without a lookahead).
bool burns_ahead(const Params* p, V2 pos, V2 d) {
    return p->police_fire_lookahead > 0 && burns(pos + d * p->police_fire_lookahead);
}

// The size check ties the field to the present flow grid, so a node number from that grid is a
// valid index into dist.
bool field_usable(const Pursuit* f) {
    const Flow& flow = units.flow;
    return f && f->built && flow.cols > 0 && (i64)f->dist.size() == flow.n_nodes;
}

// The open node under pos with its cell, or -1 when the flow cell is closed.
i64 open_node(V2 pos, i64* cell) {
    const Flow& flow = units.flow;
    if (flow.cols <= 0) return -1;
    i64 n = flow_node_at(&flow, pos);
    if (n < 0) return -1;
    *cell = flow_node_cell(&flow, n);
    return (flow.open[(size_t)*cell] & FLOW_OPEN) ? n : -1;
}

}  // namespace

bool officer_blocked_at(V2 pos) { return cell_blocks_at(&buildings, pos); }

Officer_Step officer_step(V2 pos, V2 d, f32 s, V2 world) {
    Officer_Step st;
    V2 q = pos + d * s;
    // Reflects an overshoot back inside: with world.x = 100, -3 becomes 3 and 103 becomes 97. This
    // comes before the obstacle tests, which must see the final position.
    if (q.x < 0) q.x = -q.x, st.mirrored_x = true;
    else if (q.x > world.x) q.x = 2 * world.x - q.x, st.mirrored_x = true;
    if (q.y < 0) q.y = -q.y, st.mirrored_y = true;
    else if (q.y > world.y) q.y = 2 * world.y - q.y, st.mirrored_y = true;
    // The axes are tested one after the other, x at the old y and then y with whatever x is left.
    // A diagonal step into a wall thus loses only the blocked axis and slides along it.
    if (officer_blocked_at({q.x, pos.y})) q.x = pos.x, st.blocked_x = true;
    if (officer_blocked_at(q)) q.y = pos.y, st.blocked_y = true;
    st.pos = q;
    return st;
}

// ---------------------------------------------------------------------------
// Field queries and the gate search

bool pursuit_dist_at(const Pursuit* f, V2 pos, u16* d) {
    *d = 0;
    i64 cell;
    if (!field_usable(f)) return false;
    i64 n = open_node(pos, &cell);
    if (n < 0) return false;
    *d = f->dist[(size_t)n];
    // 0xFFFF marks a node the field does not reach. In that case d keeps 0xFFFF, while the earlier
    // failures leave it 0.
    return *d != 0xFFFF;
}

bool pursuit_waypoint(const Pursuit* f, V2 pos, V2* dir, V2* point) {
    *dir = {0, 0};
    *point = {0, 0};
    u16 e;
    // Distance 0 is the goal itself, from which there is nothing to descend to.
    if (!pursuit_dist_at(f, pos, &e) || e == 0) return false;
    const Buildings* b = &buildings;
    V2 to;
    // The descent point is taken only if it is over 0.01 away, so that it gives a direction, and
    // no wall cuts the straight line to it. Otherwise a window search looks for a point, measured
    // against the distance here.
    if (flow_descend(&units.flow, f->dist, b, pos, 0.0f, &to) && v2_len2(to - pos) > 1e-4f &&
        !bldg_segment_blocked_walls(b, pos, to)) {
        *dir = v2_normalise(to - pos);
        *point = to;
        return true;
    }
    return flow_window_search_in(b, &units.flow, f->dist, pos, (i32)e, dir, point);
}

V2 officer_seek_dir(const Pursuit* f, i64 i, V2 pos, f32 s) {
    Units& u = units;
    const Flow& flow = units.flow;
    i64 id = u.ids[(size_t)i];
    // An officer without an entry starts from defaults; the entry is created only when something
    // is written.
    Officer_AI ai = u.ai.count(id) ? u.ai[id] : Officer_AI{};
    auto write = [&] { u.ai[id] = ai; };
    bool usable = field_usable(f);
    i64 cell = -1;
    i64 node = usable ? open_node(pos, &cell) : -1;
    i32 S = node >= 0 ? (i32)f->dist[(size_t)node] : -1;
    bool have_g = false;
    V2 g{0, 0};
    if (node >= 0 && S != 0 && S != 0xFFFF) {
        Flow_Dir fd = flow_node_dir(&flow, f->dist, node, cell, cell % flow.cols, cell / flow.cols, (u16)S);
        if (fd.found) have_g = true, g = fd.dir;
    }
    if (ai.way_t > 0) {
        ai.way_t -= AI_DT;
        u16 X;
        // A held waypoint counts until its time runs out or the officer stands on a node nearer
        // the goal than way_d, the distance when it was chosen. After that the plain field
        // direction takes over again.
        if (pursuit_dist_at(f, pos, &X) && ai.way_t > 0 && (i32)X >= (i32)ai.way_d) {
            if (v2_len2(ai.way - pos) > s * s) {
                write();
                return v2_normalise(ai.way - pos);
            }
            V2 d, c;
            // Within one step of the waypoint, the next one is searched against the same way_d.
            // The timer is not renewed, so a chain of waypoints still ends after about a second.
            if (usable && flow_window_search_in(&buildings, &flow, f->dist, pos, (i32)ai.way_d, &d, &c)) {
                ai.way = c;
                write();
                return d;
            }
        }
        ai.way_t = 0;
        write();
    }
    if (have_g) {
        bool detour = false;
        i64 qc;
        // The field direction is refused if one step along it lands on a node farther from the
        // goal than S, or if something blocks the way. With S = 8, landing on 9 asks for a detour
        // and landing on 8 does not.
        i64 qn = usable ? open_node(pos + g * s, &qc) : -1;
        if (qn >= 0 && f->dist[(size_t)qn] != 0xFFFF && (i32)f->dist[(size_t)qn] > S) detour = true;
        else if (blocked_ahead(&buildings, pos, g)) detour = true;
        if (!detour) return g;
        V2 d, w;
        if (pursuit_waypoint(f, pos, &d, &w)) {
            ai.way = w;
            ai.way_t = 1.0f;
            ai.way_d = (u16)S;
            write();
            return d;
        }
        // Without a waypoint the refused direction is still returned; the mode step deals with the
        // officer if it gets stuck.
        return g;
    }
    // Without a field direction, a guard stands still, while a pursuer walks on along its present
    // heading.
    if (f && f->guard) return {0, 0};
    return u.dirs[(size_t)i];
}

bool officer_wall_ahead(V2 pos, V2 d) {
    const Buildings& b = buildings;
    for (i64 k = 1; k <= 2; k++) {
        i64 cx, cy;
        if (!obstacle_cell(pos + d * (b.cell_size * (f32)k), &cx, &cy)) return false;
        i64 cell = cy * b.cols + cx;
        // Looks one and two cells ahead. A wall cell without a gate answers true at either
        // distance; a gate in the first cell does not end the look, so a plain wall right behind
        // it still counts.
        if (b.cells[(size_t)cell] != Cell_Wall) continue;
        if (b.gates.find(cell) == b.gates.end()) return true;
        if (k == 2) return false;
    }
    return false;
}

bool officer_gate_search(i64 i, V2 pos) {
    Units& u = units;
    Buildings& b = buildings;
    if (b.gate_list.empty() || !u.pursuit.built) return false;
    i64 id = u.ids[(size_t)i];
    Officer_AI ai = u.ai.count(id) ? u.ai[id] : Officer_AI{};
    // Limits each officer's searches; the exits below set gate_next again.
    if (u.tick < ai.gate_next) return false;
    f32 fcs = u.flow.cell_size;
    f32 cost_cell = fcs > 0 ? fcs : 12.0f;
    bool found = false;
    f32 best = 0;
    V2 target{0, 0};
    if (field_usable(&u.pursuit))
        for (const Gate& g : b.gate_list) {
            if (g.cell < 0 || g.cell >= (i64)b.cells.size() || b.cells[(size_t)g.cell] != Cell_Wall) continue;
            V2 n{-g.dir.y, g.dir.x};
            // Turns the gate's normal to point away from the officer, so that spot + n lies on the
            // far side and spot - n on the officer's side.
            if (v2_dot(pos - g.spot, n) > 0) n = n * -1.0f;
            u16 far_d, near_d;
            if (!pursuit_dist_at(&u.pursuit, g.spot + n * (1.5f * fcs), &far_d)) continue;
            bool near_ok = pursuit_dist_at(&u.pursuit, g.spot - n * (1.5f * fcs), &near_d);
            // Skips a gate whose near side is already closer to the goal, since passing it would
            // lead away. An unreachable near side does not rule the gate out, which is the case of
            // an officer shut in.
            if (near_ok && near_d < far_d) continue;
            // Field steps beyond the gate are turned into length and added to the straight way to
            // it: far_d 10 with cells of 12 and a gate 50 away cost 170.
            f32 cost = (f32)far_d * cost_cell + std::sqrt(v2_len2(g.spot - pos));
            if (!found || cost < best) found = true, best = cost, target = g.spot + n * 4.0f;
        }
    if (!found) {
        ai.gate_next = u.tick + GATE_WAIT_TICKS;
        u.ai[id] = ai;
        return false;
    }
    Gate_Share& sh = u.gate_share;
    // A route found for the same target is reused while it is fresh, if this officer is within 16
    // units of where it began (256 is the square).
    if (!(u.tick < sh.until && sh.goal == target && v2_len2(pos - sh.from) <= 256.0f)) {
        bool dead = target == sh.dead_goal && u.tick < sh.dead_until;
        // searched holds the tick plus one, so a match means that this tick's single path search
        // is spent. Such an officer tries again next tick, while one whose target is resting waits
        // the full interval.
        if (sh.searched == u.tick + 1 || dead) {
            ai.gate_next = u.tick + (dead ? GATE_WAIT_TICKS : 1);
            u.ai[id] = ai;
            clear_path(id);
            return false;
        }
        sh.searched = u.tick + 1;
        std::vector<V2> route;
        u16 r = astar_path(&b, pos, target, &route, ASTAR_BUDGET_GATE, false);
        if ((r & ASTAR_ROUTE) && !route.empty()) {
            sh.points = std::move(route);
            sh.from = pos;
            sh.goal = target;
            sh.until = u.tick + GATE_WAIT_TICKS;
        } else {
            sh.dead_goal = target;
            sh.dead_until = u.tick + GATE_DEAD_TICKS;
            sh.points.clear();
        }
    }
    // Set before the route is checked, so a failed search also makes the officer wait.
    ai.gate_next = u.tick + GATE_WAIT_TICKS;
    u.ai[id] = ai;
    if (sh.points.empty()) {
        clear_path(id);
        return false;
    }
    Path& path = u.paths[id];
    // The officer gets its own copy of the points, so a later search that replaces the shared
    // route leaves its path alone.
    path.points = sh.points;
    path.cursor = 0;
    path.goal = target;
    path.partial = false;
    return true;
}

// ---------------------------------------------------------------------------
// Kiting and the fire probe

bool officer_fire_probe(const Params* p, V2 pos, V2 d, Officer_AI* ai, V2* out) {
    *out = d;
    f32 la = p->police_fire_lookahead;
    if (!(la > 0) || !fires_active() || !burns(pos + d * la)) return true;
    // Ordered from the smallest turn to the largest, so the first free one strays least from d.
    // Straight back is not among them.
    static const f32 TURNS[6] = {DEG45, -DEG45, 2 * DEG45, -2 * DEG45, 3 * DEG45, -3 * DEG45};
    f32 clock = units.hazards.time;
    // For one unit of hazard time after a choice, the free turn closest to the last one wins
    // instead of the first. This keeps the officer from flicking between left and right in front
    // of a fire.
    bool keep = clock < ai->fire_until;
    bool found = false;
    f32 best = -2;
    V2 pick{0, 0};
    for (f32 t : TURNS) {
        V2 c = v2_rotate(d, t);
        if (burns(pos + c * la)) continue;
        if (!keep) {
            pick = c;
            found = true;
            break;
        }
        f32 dot = v2_dot(c, ai->fire_turn);
        if (!found || dot > best) best = dot, pick = c, found = true;
    }
    // Every turn burns: out still holds d, and the callers here stand still on false.
    if (!found) return false;
    ai->fire_turn = pick;
    ai->fire_until = clock + 1;
    *out = pick;
    return true;
}

void officer_kite(i64 i, const Params* p, V2 world, i64 z, f32 s) {
    Units& u = units;
    V2 pos = u.positions[(size_t)i], zp = u.positions[(size_t)z];
    V2 d = v2_normalise(pos - zp);
    // Standing exactly on the other unit gives no direction to back away in.
    if (d.x == 0 && d.y == 0) return;
    if (fires_active()) {
        i64 id = u.ids[(size_t)i];
        Officer_AI ai = u.ai.count(id) ? u.ai[id] : Officer_AI{};
        bool ok = officer_fire_probe(p, pos, d, &ai, &d);
        u.ai[id] = ai;
        if (!ok) return;
    }
    Stepped straight = step_from(pos, d, s, world);
    // Backing straight away must gain half a step; below that, a sidestep is worth trying first.
    if (counts(pos, straight.pos, s, 0.25f)) {
        place(i, straight);
        return;
    }
    V2 ld{-d.y, d.x}, rd{d.y, -d.x};
    Stepped left = step_from(pos, ld, s, world), right = step_from(pos, rd, s, world);
    bool left_bad = !counts(pos, left.pos, s, 0.01f) || burns_ahead(p, pos, ld);
    bool right_good = counts(pos, right.pos, s, 0.01f) && !burns_ahead(p, pos, rd);
    // With no usable side, even a tenth of a step straight back is better than standing.
    if (left_bad && !right_good) {
        if (counts(pos, straight.pos, s, 0.01f)) place(i, straight);
        return;
    }
    bool right_farther = v2_len2(right.pos - zp) > v2_len2(left.pos - zp);
    // Right wins if left is unusable, or if it is usable and ends farther from the other unit; a
    // tie goes left.
    place(i, left_bad || (right_good && right_farther) ? right : left);
}

// ---------------------------------------------------------------------------
// The mode step

void officer_mode_step(i64 i, const Params* p, V2 world, i64 z, f32 d2) {
    Units& u = units;
    i64 id = u.ids[(size_t)i];
    Officer_AI ai = u.ai.count(id) ? u.ai[id] : Officer_AI{};
    auto write = [&] { u.ai[id] = ai; };
    V2 pos = u.positions[(size_t)i];
    f32 s = step_len(p, pos);
    f32 kite2 = p->police_kite_distance * p->police_kite_distance;

    // Out of the fire the officer stands in.
    if (p->police_fire_lookahead > 0 && fires_active() && burns(pos)) {
        V2 h = v2_normalise(u.dirs[(size_t)i]);
        if (h.x == 0 && h.y == 0) h = {1, 0};
        static const f32 ESCAPES[8] = {0, DEG45, -DEG45, 2 * DEG45, -2 * DEG45, 3 * DEG45, -3 * DEG45, 4 * DEG45};
        for (i64 k = 1; k <= 10; k++)
            for (f32 a : ESCAPES) {
                V2 c = a == 0 ? h : v2_rotate(h, a);
                V2 far = pos + c * (6.0f * (f32)k);
                if (burns(far) || officer_blocked_at(far)) continue;
                Stepped st = step_from(pos, c, s, world);
                if (counts(pos, st.pos, s, 0.01f)) {
                    place(i, st);
                    return;
                }
            }
    }

    V2 d{0, 0};
    bool sidestep = false;
    // A running sidestep overrides the mode, Hold included, and follows its stored heading until
    // the timer reaches 0.
    if (ai.unstick_t > 0) {
        ai.unstick_t = std::max(ai.unstick_t - AI_DT, 0.0f);
        write();
        d = ai.unstick;
        sidestep = true;
    } else {
        switch (ai.mode) {
        case Squad_Mode::Hold: return;
        case Squad_Mode::Seek:
            if (z >= 0) {
                // d2 is compared with a squared distance. With a unit at z but outside the kite
                // distance, the officer stands its ground.
                if (d2 < kite2) officer_kite(i, p, world, z, s);
                return;
            }
            if (ai.walled) {
                if (on_calm(pos)) {
                    if (officer_gate_search(i, pos)) {
                        // The search stored a new gate_next. Writing the old local copy back
                        // without this reread would undo it and lift the wait.
                        ai = u.ai[id];
                        ai.walled = false;
                        write();
                    }
                    return;
                }
                ai.walled = false;
                write();
            }
            d = officer_seek_dir(&u.pursuit, i, pos, s);
            ai = u.ai[id];
            break;
        case Squad_Mode::Guard:
            if (on_calm(pos)) {
                // On calm ground a guard does not kite: it stands while there is a unit at z, and
                // otherwise follows the guard field.
                if (z >= 0) return;
                d = officer_seek_dir(&u.guard_field, i, pos, s);
            } else {
                if (z >= 0) {
                    if (d2 < kite2) officer_kite(i, p, world, z, s);
                    return;
                }
                d = officer_seek_dir(&u.pursuit, i, pos, s);
            }
            ai = u.ai[id];
            break;
        }
    }
    if (d.x == 0 && d.y == 0) return;
    if (fires_active()) {
        bool ok = officer_fire_probe(p, pos, d, &ai, &d);
        write();
        if (!ok) return;
    }
    s = step_len(p, pos);
    Stepped st = step_from(pos, d, s, world);
    if (counts(pos, st.pos, s, 0.01f)) {
        place(i, st);
        return;
    }

    // Stuck: a detour along the field, then walls, then a sidestep.
    const Pursuit* field = nullptr;
    bool to_walls = true;
    if (ai.mode == Squad_Mode::Seek) field = &u.pursuit;
    else if (ai.mode == Squad_Mode::Guard) {
        if (on_calm(pos)) field = &u.guard_field;
        else if (on_inside(pos)) field = &u.pursuit;
    } else {
        // Hold gets this far only during a sidestep begun earlier, and it then uses neither a
        // field nor a gate.
        to_walls = false;
    }
    if (field) {
        // With a held waypoint, d already came from it and has just failed, so only the two axis
        // directions are left to try.
        bool held = !sidestep && ai.way_t > 0;
        V2 wd = d, wp{0, 0};
        bool have = held || pursuit_waypoint(field, pos, &wd, &wp);
        if (have) {
            V2 tries[3];
            i64 n = 0;
            if (!held) tries[n++] = wd;
            bool x_major = std::fabs(wd.x) >= std::fabs(wd.y);
            // Splits the direction into its axes, the larger first: wd = (0.8, -0.6) tries (1, 0)
            // and then (0, -1). A step along one axis can get past a corner that stops the
            // diagonal.
            V2 ax{wd.x < 0 ? -1.0f : 1.0f, 0}, ay{0, wd.y < 0 ? -1.0f : 1.0f};
            tries[n++] = x_major ? ax : ay;
            tries[n++] = x_major ? ay : ax;
            for (i64 k = 0; k < n; k++) {
                if (burns_ahead(p, pos, tries[k])) continue;
                Stepped t = step_from(pos, tries[k], s, world);
                if (!counts(pos, t.pos, s, 0.01f)) continue;
                if (!held) {
                    u16 here;
                    pursuit_dist_at(field, pos, &here);
                    ai.way = wp;
                    ai.way_t = 1.0f;
                    ai.way_d = here;
                }
                write();
                place(i, t);
                return;
            }
            if (held) {
                // Nothing worked toward the held waypoint, so it is dropped and the next seek
                // starts afresh.
                ai.way_t = 0;
                write();
            }
        }
    }
    if (to_walls) {
        if (ai.mode == Squad_Mode::Seek && !buildings.gates.empty() && u.pursuit.built && officer_wall_ahead(pos, d) &&
            officer_gate_search(i, pos))
            return;
        // Picks up the gate_next that a failed gate search may just have stored.
        ai = u.ai.count(id) ? u.ai[id] : ai;
    }
    if (ai.mode == Squad_Mode::Seek && on_calm(pos) && officer_wall_ahead(pos, d)) {
        ai.unstick_t = 0;
        ai.way_t = 0;
        // The officer now waits facing the wall. Later ticks in Seek repeat only the gate search,
        // until one succeeds or the officer is off calm ground.
        ai.walled = true;
        write();
        u.dirs[(size_t)i] = d;
        return;
    }
    if (sidestep) ai.unstick_t = 0;
    V2 ld{-d.y, d.x}, rd{d.y, -d.x};
    Stepped left = step_from(pos, ld, s, world), right = step_from(pos, rd, s, world);
    bool lok = counts(pos, left.pos, s, 0.01f) && !burns_ahead(p, pos, ld);
    bool rok = counts(pos, right.pos, s, 0.01f) && !burns_ahead(p, pos, rd);
    if (!lok && !rok) {
        ai.unstick_t = 0;
        write();
        return;
    }
    bool right_side = !lok;
    if (lok && rok) {
        const Pursuit* sample = field ? field : &u.pursuit;
        u16 dl, dr;
        f32 fl = pursuit_dist_at(sample, pos + ld * 40.0f, &dl) ? (f32)dl : 1e9f;
        f32 fr = pursuit_dist_at(sample, pos + rd * 40.0f, &dr) ? (f32)dr : 1e9f;
        // With both sides open, the field is sampled 40 units out and the smaller distance wins:
        // 12 on the left and 9 on the right goes right. An unreachable side counts as 1e9, and a
        // tie goes left.
        right_side = fl > fr;
    }
    ai.unstick = right_side ? rd : ld;
    // Half a second, about 15 ticks, keeps the officer moving along the obstacle instead of
    // turning straight back into it.
    ai.unstick_t = 0.5f;
    write();
    place(i, right_side ? right : left);
}
