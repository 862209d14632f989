// The zombie branch of the move pass, past its inline step (zombie_move.h).
// Sections: the re-aim's modes (mosh pit, no hunting, recovery, hunting)
// / the hunt blend (flow with its reaction delay and lean, chase, scent, the
// obstacle check, pack terms, final heading) / stuck accounting.
//
// Every per-zombie constant is hashed from its id and the outbreak seed, so a
// retry of the same outbreak repeats it; every draw comes from the chunk's
// generator in row order.
#include <algorithm>
#include <cmath>
#include "sim/field_samples.h"
#include "sim/flock.h"
#include "sim/flow.h"
#include "sim/lod.h"
#include "sim/move_pass.h"
#include "sim/params.h"
#include "sim/steer.h"
#include "sim/units.h"
#include "world/buildings.h"

namespace {

constexpr u32 SALT_LEAN = 0x3C6EF372u;
constexpr u32 SALT_BEND = 0xBB67AE85u;
constexpr u32 SALT_MOMENTUM = 0x6A09E667u;

// The eight descent directions of a flow mask, bit k for direction k.
const V2 MASK_DIRS[8] = {{1, 0},  {0.7071f, 0.7071f},   {0, 1},  {-0.7071f, 0.7071f},
                         {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};

// The flow direction a zombie uses, after its reaction delay.
struct Flow_Pick {
    Flow_Dir c;      // the current field at the zombie
    bool have_a;     // a direction is used
    V2 a;
    bool keep_old;   // it keeps to the field before the last swap
};

// Step 4: a zombie that saw the field turn under it keeps the old way for its
// reaction delay; its decision is written into `react`.
Flow_Pick flow_pick(Move_Chunk& k, i64 i, V2 pos, f32 contact) {
    Units& u = *k.u;
    Flow* fl = k.flow;
    Flow_Pick f;
    if (k.flow_on) f.c = flow_dir_dist_at(fl, pos);
    f.have_a = f.c.found;
    f.a = f.c.dir;
    f.keep_old = false;
    if (!(k.react_ticks >= 1 && fl->prev_ok && contact == 0)) return f;
    i32& react = u.react[(size_t)i];
    i64 until = react & ZOMBIE_REACT_TICK_MASK;
    i64 tick27 = k.tick & ZOMBIE_REACT_TICK_MASK;
    if (tick27 >= until && u.flow_swap_tick >= until) {
        Flow_Dir pd = flow_prev_dir_at(fl, pos);
        i64 nu = tick27;
        if (f.c.found && (!pd.found || v2_dot(f.c.dir, pd.dir) < 0.7071f)) {
            // Drawn anew at each decision, from the id and the tick.
            u32 v = unit_hash(u.ids[(size_t)i], (u32)((u64)k.tick * 0x9E3779B1u) ^ 0xA54FF53Au, u.roll_seed);
            nu += (i64)(hash_u01(v) * (f32)k.react_ticks);
        }
        react = (i32)(((pd.found ? 0u : 1u) << 30) | ((u32)(fl->rebuilds & 7) << 27) | (u32)(nu & ZOMBIE_REACT_TICK_MASK));
        until = nu & ZOMBIE_REACT_TICK_MASK;
    }
    if (tick27 < until) {
        f.keep_old = true;
        bool stale = ((react >> 27) & 7) != (fl->rebuilds & 7) || ((react >> 30) & 1);
        if (stale) {
            f.have_a = false;
        } else {
            Flow_Dir pd = flow_prev_dir_at(fl, pos);
            f.have_a = pd.found;
            f.a = pd.dir;
        }
    }
    return f;
}

// Steps 4-8 of a hunting zombie's re-aim: the pulls, the obstacle check, the
// pack and the blend into its heading. Returns the new heading.
V2 hunt_blend(Move_Chunk& k, i64 i, V2 pos, V2 heading, f32 contact, f32 A, f32 mu, i64 e) {
    Units& u = *k.u;
    const Params& p = *k.p;
    const Buildings* b = k.b;
    i64 id = u.ids[(size_t)i];
    Flow_Pick f = flow_pick(k, i, pos, contact);
    bool d_known = f.c.dist != FLOW_UNREACHED;
    i32 d = (i32)f.c.dist;
    V2 s{0, 0};

    // 5.1 Chase: a civilian crowd in sight, not behind buildings or water.
    f32 crowd_n = 0;
    if (p.flock_chase_radius > 0) {
        Prey_Sample ps = prey_sample(&u.prey, pos, p.flock_chase_radius);
        crowd_n = ps.count;
        bool near = !k.flow_on || (d_known && d <= k.chase_steps);
        if (ps.found && near && p.flock_chase > 0 && !bldg_segment_blocked(b, pos, ps.centroid))
            s = s + ps.dir * p.flock_chase;
    }
    // 5.2 Scent, where it does not lead against the flow.
    if (p.scent_strength > 0 && (!k.flow_on || (d_known && d <= k.scent_steps))) {
        V2 g;
        if (scent_gradient(&u.scent, pos, &g) && (!f.have_a || v2_dot(g, f.a) >= 0)) s = s + g * p.scent_strength;
    }
    // 5.3 Flow, bent toward the zombie's own side at a crossing.
    V2 bent = f.a;
    bool is_bent = false;
    if (f.have_a) {
        f32 lean = hash_u(unit_hash(id, SALT_LEAN, u.roll_seed));
        if (p.flow_lean > 0 && contact == 0 && f.c.mask != 0 && !f.keep_old && lean != 0) {
            V2 q{-f.a.y, f.a.x};
            V2 sum{0, 0};
            for (i32 m = 0; m < 8; m++) {
                if (!(f.c.mask & (1u << m))) continue;
                f32 w = 1.0f + lean * p.flow_lean * v2_dot(q, MASK_DIRS[m]);
                if (w > 0) sum = sum + MASK_DIRS[m] * w;
            }
            if (v2_len2(sum) >= 1e-6f) bent = v2_normalise(sum);
            is_bent = !(bent == f.a);
            if (is_bent && blocked_ahead(b, pos, f.a)) bent = f.a, is_bent = false;
        }
        s = s + bent * p.flow_strength;
    }
    // 5.4 Pull bend: the setting is in degrees.
    bool rotated = false;
    if (p.flock_heading_jitter != 0 && contact == 0) {
        f32 deg = hash_u(unit_hash(id, SALT_BEND, u.roll_seed)) * p.flock_heading_jitter;
        s = v2_rotate(s, deg * (3.14159265f / 180.0f));
        rotated = true;
    }
    // 5.5 Obstacle check: a blocked pull gives way to the flow field alone.
    if (v2_len2(s) > 1e-6f) {
        V2 sh = v2_normalise(s);
        bool blocked = blocked_ahead(b, pos, sh) || ((is_bent || rotated) && steer_solid_at(b, pos + sh * 5.0f));
        if (blocked) {
            if (f.keep_old && f.have_a && !blocked_ahead(b, pos, f.a)) {
                s = f.a * p.flow_strength;
            } else {
                if (f.keep_old) {
                    u.react[(size_t)i] = (i32)(k.tick & ZOMBIE_REACT_TICK_MASK);
                    f.have_a = f.c.found;
                    f.a = f.c.dir;
                    bent = f.a;
                    is_bent = false;
                }
                if (!f.have_a) {
                    s = {0, 0};
                } else if (is_bent && !blocked_ahead(b, pos, bent) && !steer_solid_at(b, pos + bent * 5.0f)) {
                    s = bent * p.flow_strength;
                } else if (!blocked_ahead(b, pos, f.a)) {
                    s = f.a * p.flow_strength;
                } else {
                    V2 w;
                    bool found = flow_walk_dir(b, k.flow, pos, f.a, heading, d_known ? d : -1, &w);
                    s = found ? w * p.flow_strength : V2{0, 0};
                }
            }
        }
    }
    // 6. Pack: align with and keep to the pack, spread out over a crowd.
    f32 h = p.flock_crowd_disperse > 0 ? std::clamp(crowd_n / p.flock_crowd_disperse, 0.0f, 1.0f) : 0.0f;
    f32 align = (1.0f - h) * p.flock_align;
    bool pull = v2_len2(s) > 1e-6f;
    bool spread = h > 0 && p.flock_separation > 0;
    if ((pull && (p.flock_cohesion > 0 || align > 0)) || spread) {
        Flock_Sample fs = flock_sample(&u.flock, pos);
        if (pull) s = s + fs.gradient * p.flock_cohesion + fs.heading * align;
        if (spread) s = s - fs.gradient * (h * p.flock_separation);
    }
    // 7. Final heading: the pull against wander and momentum.
    if (!(v2_len2(s) > 1e-6f)) return heading;
    f32 q = std::min(std::sqrt(v2_len2(s)), 1.0f) * std::min(std::max(k.coord, 0.0f), 0.85f);
    V2 wander = rotate_random(&k.rng, heading, A * (1.0f - q) * 0.6f);
    if (p.flock_momentum_jitter > 0 && contact == 0) {
        f32 own = std::clamp(p.flock_momentum + p.flock_momentum_jitter * hash_u(unit_hash(id, SALT_MOMENTUM, u.roll_seed)),
                             0.0f, 0.95f);
        mu = move_ipow(own, e);
    }
    V2 h2 = (v2_normalise(s) * q + wander * (1.0f - q)) * (1.0f - mu) + heading * mu;
    return v2_len2(h2) >= 1e-6f ? v2_normalise(h2) : heading;
}

// A pit member circles its nearest pit on its own lane.
V2 mosh_orbit(const Units& u, i64 i, V2 pos, V2 heading) {
    const Mosh_Pit* best = nullptr;
    f32 bd = 0;
    for (const Mosh_Pit& pit : u.pits) {
        f32 d2 = v2_len2(pos - pit.center);
        if (!best || d2 < bd) best = &pit, bd = d2;
    }
    V2 off = pos - best->center;
    f32 r2 = v2_len2(off);
    if (r2 < 1e-6f) return heading;
    f32 rr = std::sqrt(r2);
    V2 nh = off * (1.0f / rr);
    f32 lane = (2.0f * hash_u01(unit_hash(u.ids[(size_t)i], SALT_LEAN, u.roll_seed)) * 0.375f + 0.25f) * best->radius;
    f32 ep = std::clamp((rr - lane) / std::max(0.25f * best->radius, 1.0f), -1.0f, 3.0f);
    V2 t{-nh.y, nh.x};
    V2 v = t - nh * ep;
    if (v2_len2(v) < 1e-6f) return heading;
    V2 h2 = v2_normalise(v) * 0.65f + heading * 0.35f;
    return v2_len2(h2) >= 1e-6f ? v2_normalise(h2) : heading;
}

// Recovery: the flow's way, a way round toward it, else up the scent.
V2 recovery_turn(Move_Chunk& k, V2 pos, V2 heading) {
    const Buildings* b = k.b;
    Flow_Dir c = k.flow_on ? flow_dir_dist_at(k.flow, pos) : Flow_Dir{};
    V2 way{0, 0};
    bool found = false;
    if (c.found) {
        if (!blocked_ahead(b, pos, c.dir)) way = c.dir, found = true;
        else found = flow_walk_dir(b, k.flow, pos, c.dir, heading, (i32)c.dist, &way);
    }
    if (!found && k.p->scent_strength > 0) {
        V2 g;
        if (scent_gradient(&k.u->scent, pos, &g) && !blocked_ahead(b, pos, g)) way = g, found = true;
    }
    if (!found) return heading;
    V2 h2 = heading * 0.3f + way * 0.7f;
    return v2_len2(h2) >= 1e-6f ? v2_normalise(h2) : heading;
}

}  // namespace

Zombie_Aim zombie_aim(Move_Chunk& k, i64 i, V2 pos, V2 heading, f32 contact, bool pit_member, bool lod,
                      bool swimmer, bool reaim_tick) {
    Units& u = *k.u;
    // A far zombie re-aims less often, with more wander and momentum.
    f32 A = k.a_near, mu = k.m_near;
    i64 e = 2;
    if (lod) {
        A = k.a_lod, mu = k.m_lod, e = k.n * k.P / 2;
    } else if (reaim_tick && k.far_on && contact <= 0) {
        i32 d = k.flow_on ? flow_dist_at(k.flow, pos) : -1;
        if (d < 0 || d > k.far_threshold) {
            A = k.a_far, mu = k.m_far, e = k.f / 2;
            reaim_tick = ((i - k.tick) & (k.D - 1)) == 0;
        }
    }
    // 3. Modes.
    if (!reaim_tick) return Zombie_Aim{heading, false, false};
    if (pit_member) return Zombie_Aim{mosh_orbit(u, i, pos, heading), true, false};
    // No hunting: only the random turn moves it off its line.
    if (k.coord <= 0) return Zombie_Aim{heading, true, false};
    if (contact > 0) return Zombie_Aim{recovery_turn(k, pos, heading), true, false};
    if (V2 sw; swimmer && swimmer_heading(k, i, pos, heading, &sw)) return Zombie_Aim{sw, true, true};
    return Zombie_Aim{hunt_blend(k, i, pos, heading, contact, A, mu, e), true, true};
}

void zombie_stuck_count(Move_Chunk& k, i64 i, f32 speed, bool lod, V2 start, V2 end) {
    f32 planned = speed * k.dt * 0.25f;
    f32& contact = k.u->contact[(size_t)i];
    if (v2_len2(end - start) < planned * planned) {
        contact -= lod ? k.dt * (f32)(k.P / k.R) : k.dt;
        if (contact <= -0.15f) contact = 1.5f;
    } else if (contact < 0) {
        contact = 0;
    }
}
