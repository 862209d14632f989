/*
 * Keeps the last two positions per unit id and blends between them for drawing. smooth_capture_at
 * runs after a tick and records moves; smooth_positions fills smooth_state.out between ticks, and
 * display_positions returns that array without computing it anew. When the capture is off or more
 * than one tick behind, both readers return the units' real positions.
 */
#include "draw/smooth.h"

#include <algorithm>

#include "config/config.h"
#include "core/game_status.h"
#include "sim/sim_driver.h"
#include "sim/units.h"

Smooth_State smooth_state;

void smooth_capture_at(i32 speed) {
    Smooth_State& s = smooth_state;
    const Units& u = units;
    if (!config.unit_smooth || speed > 2) {
        s.tick = -1;
        return;
    }
    const size_t ids = u.index_by_id.size();
    if (s.from.size() < ids) {
        s.from.resize(ids);
        s.to.resize(ids);
        s.stamp.resize(ids, -1);
        s.moved.resize(ids, 0);
        s.gap.resize(ids, 0);
        s.span.resize(ids, 1);
    }
    const i64 T = u.tick;
    // Smoothing was off or a tick was skipped: every unit starts afresh.
    const i64 prev = (s.tick < 0 || T != s.tick + 1) ? -2 : s.tick;
    for (i64 i = 0; i < u.count; ++i) {
        const i64 id = u.ids[(size_t)i];
        if (id < 0 || id >= (i64)ids) continue;
        const size_t d = (size_t)id;
        const V2 p = u.positions[(size_t)i];
        // prev is -2 after a break, which differs even from the -1 of new ids. A unit that missed
        // a capture has an older stamp and also starts afresh, so it does not glide in from a
        // stale place.
        if (s.stamp[d] == prev) {
            if (p.x != s.to[d].x || p.y != s.to[d].y) {
                const i64 g = std::min<i64>(T - s.moved[d], 255);
                // The interval between moves counts only after an earlier one: first captured at
                // tick 9, moves at 10 and 13 give spans 1 and 3.
                s.span[d] = (g >= 2 && g <= 8 && s.gap[d] != 0) ? (u8)g : 1;
                s.gap[d] = (u8)g;
                s.from[d] = s.to[d];
                s.to[d] = p;
                s.moved[d] = (i32)T;
            }
        } else {
            s.from[d] = s.to[d] = p;
            s.moved[d] = (i32)T;
            s.gap[d] = 0;
            s.span[d] = 1;
        }
        s.stamp[d] = T;
    }
    s.tick = T;
}

void smooth_capture(Sim_Stepper* stepper) {
    smooth_capture_at(game_status.game_speed);
    stepper->tick_clock = 0;
}

const std::vector<V2>& smooth_positions(f32 since, i32 speed, bool playing) {
    Smooth_State& s = smooth_state;
    const Units& u = units;
    const i64 behind = u.tick - s.tick;
    if (!config.unit_smooth || speed > 2 || s.tick < 0 || !playing || behind < 0 || behind > 1) return u.positions;
    const f32 t = std::clamp(since / (1.0f / 30.0f), 0.0f, 1.0f);
    s.out.resize((size_t)u.count);
    for (i64 i = 0; i < u.count; ++i) {
        const i64 id = u.ids[(size_t)i];
        const V2 p = u.positions[(size_t)i];
        if (id < 0 || id >= (i64)s.stamp.size() || s.stamp[(size_t)id] != s.tick) {
            s.out[(size_t)i] = p;
            continue;
        }
        const size_t d = (size_t)id;
        // For a move at tick 13 with span 3, a capture at tick 14 and t = 0.5 give h = 1.5 / 3,
        // half the way.
        const f32 h = std::clamp(((f32)(s.tick - s.moved[d]) + t) / (f32)s.span[d], 0.0f, 1.0f);
        s.out[(size_t)i] = s.from[d] + (s.to[d] - s.from[d]) * h;
    }
    return s.out;
}

const std::vector<V2>& display_positions() {
    const Smooth_State& s = smooth_state;
    const Units& u = units;
    const i32 speed = game_status.game_speed;
    const i64 behind = u.tick - s.tick;
    if (config.unit_smooth && speed >= 1 && speed <= 2 && game_status.game_state == Game_State::Playing &&
        s.tick >= 0 && behind >= 0 && behind <= 1 && (i64)s.out.size() == u.count)
        return s.out;
    return u.positions;
}

void smooth_reset() { smooth_state = Smooth_State{}; }
