/*
 * Keeps two machines playing one battle in step by sending player commands rather than game state.
 * lockstep_stamp gives a command a future tick, queues it here and sends it; lockstep_remote_cmd
 * queues the partner's, and coop_tick_impl fires those due on the tick it begins. A seal is a
 * promise that no further command will come for ticks up to it, so coop_ahead_limit lets the clock
 * run only as far as both seals reach. lockstep_frame drives the rest: pause and menu holds, the
 * delay, the next seal, then the link. All of it shares coop_state, which lockstep_begin must set
 * up first.
 */
#include "coop/lockstep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "abilities/actions.h"
#include "abilities/tick_extras.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "coop/coop_hash.h"
#include "coop/coop_log.h"
#include "coop/link.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "sim/units.h"

namespace {

// Lowest byte first, whatever the machine's own byte order: 0x01020304 goes out as 04 03 02 01.
void payload_u32(std::vector<u8>* p, u32 v) {
    for (int i = 0; i < 4; i++) p->push_back((u8)(v >> (8 * i)));
}
void payload_u64(std::vector<u8>* p, u64 v) {
    payload_u32(p, (u32)v);
    payload_u32(p, (u32)(v >> 32));
}

Side other_side(Side s) { return s == Side::Host ? Side::Guest : Side::Host; }

// Our own command fired: the stock it reserved when stamped is spent for real
// now (the launcher takes it from the stock), so the hold goes.
void release_held(const Replay_Action& a) {
    Stock_Item item;
    if (!action_stock_item((u8)a.kind, &item)) return;
    const bool drop = a.kind == Replay_Kind::Paratroopers || a.kind == Replay_Kind::Decoys;
    // Decoys with 3 points give back 3, any kind but those two gives back 1. The floor at 0 keeps
    // a hold from turning negative.
    f32& held = stage_globals.held[(size_t)item];
    held = std::max(held - (drop ? (f32)a.points.size() : 1.0f), 0.0f);
}

void coop_fire(std::vector<Lockstep_Cmd>& due) {
    Coop_State& c = coop_state;
    for (Lockstep_Cmd& cmd : due) {
        if (cmd.payload.empty()) continue;
        Coop_Op op = (Coop_Op)cmd.payload[0];
        size_t side = (size_t)cmd.side;
        if (op == Coop_Op::Menu_Hold) {
            // A menu closed before its hold came due has already raised hold_end to that tick, so
            // the hold is passed over. Stamped for tick 109 and closed at 105: hold_end is 109,
            // and 109 < 109 fails.
            if (c.hold_end[side] < c.tick) {
                c.held[side] = true;
                coop_log("menu hold of %s fired on tick %lld", cmd.side == Side::Host ? "Host" : "Guest",
                         (long long)c.tick);
            }
        } else if (op == Coop_Op::Pause) {
            // Our wish has been served, so coop_hold_frame may stamp another pause from here on.
            if (cmd.side == c.lock.side) c.pause_requested = false;
            // When both players pause on the same tick, the first command stops the session and
            // the second changes nothing.
            if (!(c.resumed_through >= c.tick) && !c.session_paused) {
                c.session_paused = true;
                c.pause_tick = c.tick;
                game_status.paused = true;
            }
        } else if (op == Coop_Op::Deploy) {
            Replay_Action a;
            if (!deploy_read(cmd.payload, &a)) continue;  // skipped alike on both machines
            bool own = cmd.side == c.lock.side;
            // Done before the points are checked, so that a refused action still gives up its
            // hold.
            if (own) release_held(a);
            // Checked alike on both machines: points the kind does not read
            // go, points it reads must be numbers and are moved onto the map.
            Action_Fix fix;
            const bool ok = replay_action_sanitize(&a, &fix);
            const char* who = own ? "my" : "the partner's";
            const char* kind = REPLAY_KIND_NAMES[(size_t)a.kind];
            if (!ok) {
                coop_log("%s %s on tick %lld is refused: a point it uses is not a number", who, kind,
                         (long long)c.tick);
                action_counts.refused++;
                continue;
            }
            if (fix.moved > 0 || fix.dropped_odd > 0)
                coop_log("%s %s on tick %lld: %lld points moved onto the map, %lld values it does not use dropped "
                         "(no place on the map)",
                         who, kind, (long long)c.tick, (long long)fix.moved, (long long)fix.dropped_odd);
            // The action counts from the tick it fires on, not from when the player gave the
            // order, and it goes into the replay with that time.
            a.time = stage_globals.battle_time;
            a.arrival = replay_recorded_arrival(a.kind, a.time);
            c.applying = true;
            if (!own) stage_globals_swap();  // a peer's action spends the peer's stock
            replay_action_apply(a);
            if (!own) stage_globals_swap();
            c.applying = false;
            a.done = true;
            replay_battle.push_back(std::move(a));
        }
        cmd.payload.clear();
        cmd.payload.shrink_to_fit();
    }
    due.clear();
}

}  // namespace

// On failure out is left untouched. Bytes beyond the counted points are ignored.
bool deploy_read(std::span<const u8> p, Replay_Action* out) {
    // The payload reads like a message whose kind byte is the op.
    if (p.size() < DEPLOY_HEADER || p[0] != (u8)Coop_Op::Deploy) return false;
    Msg_Reader r = msg_reader(p);
    Replay_Action a;
    u8 kind = get_u8(&r);
    a.kind = (Replay_Kind)kind;
    a.point_a = get_u64(&r);
    a.point_b = get_u64(&r);
    a.extra = get_u64(&r);
    u32 n = get_u32(&r);
    // The count comes from the payload, so it is held against the bytes really there before the
    // resize. Dividing the bytes by 8, rather than multiplying n, leaves nothing to overflow.
    if (kind >= REPLAY_ACTION_KINDS || n > REPLAY_MAX_POINTS || (p.size() - DEPLOY_HEADER) / 8 < n) return false;
    a.points.resize(n);
    for (V2& pt : a.points) pt = get_point(&r);
    *out = std::move(a);
    return true;
}

void lockstep_destroy() {
    coop_state.lock = Lockstep{};
}

void lockstep_begin() {
    Coop_State& c = coop_state;
    lockstep_destroy();
    // Has to follow lockstep_destroy, which replaces the whole lock record, side included.
    c.lock.side = c.side;
    c.lock.delay = LOCKSTEP_MIN_DELAY;
    c.lock.first_desync = -1;
    c.battle_live = true;
    c.tick = 0;
    c.session_paused = false;
    c.pause_requested = false;
    c.menu_hold_on = false;
    c.hold_tick = -1;
    c.held = {false, false};
    // -1 lies before every tick of the battle, so no hold counts as ended yet; resumed_through
    // starts at -1 for the same reason.
    c.hold_end = {-1, -1};
    c.pause_tick = -1;
    c.resumed_through = -1;
    c.desync_handled = false;
    c.stall_share = 0;
    c.stall_since = 0;
    c.stalled = false;
    // Starting from the present speed keeps the first frame from sending a Speed message when
    // nothing changed.
    c.last_speed = game_status.game_speed;
    game_status.paused = false;
}

i64 lockstep_stamp(Coop_Op op, std::span<const u8> payload, i64 requested_delay) {
    Coop_State& c = coop_state;
    Lockstep& L = c.lock;
    // Late enough to reach the partner in time, and past the seal already promised. At tick 100
    // with delay 6 and seal 108 the command runs on 109, not 106.
    i64 run = std::max(c.tick + std::max(requested_delay, L.delay), L.my_seal + 1);
    Lockstep_Cmd cmd;
    cmd.tick = run;
    cmd.side = L.side;
    cmd.seq = L.next_seq++;
    // A Deploy payload already begins with its op byte; the other ops are that one byte alone.
    if (op == Coop_Op::Deploy)
        cmd.payload.assign(payload.begin(), payload.end());
    else
        cmd.payload.assign(1, (u8)op);
    msg_begin(Msg_Kind::Cmd);
    put_u64((u64)run);
    put_u32(cmd.seq);
    // The payload must be written to the message before the command is moved into the queue, which
    // empties it.
    put_bytes(cmd.payload);
    L.cmds.push_back(std::move(cmd));
    coop_send();
    return run;
}

i64 action_stamp(u8 kind, u64 arg1, u64 arg2, u64 arg3, std::span<const V2> points, i64 requested_delay) {
    std::vector<u8>& p = coop_state.payload;
    p.clear();
    p.push_back((u8)Coop_Op::Deploy);
    p.push_back(kind);
    payload_u64(&p, arg1);
    payload_u64(&p, arg2);
    payload_u64(&p, arg3);
    // Points beyond REPLAY_MAX_POINTS are dropped, since deploy_read refuses a payload that counts
    // more.
    u32 n = (u32)std::min<size_t>(points.size(), REPLAY_MAX_POINTS);
    payload_u32(&p, n);
    for (u32 i = 0; i < n; i++) {
        u32 x, y;
        // The bits of each float are sent unchanged, so both machines work from identical
        // coordinates, with no rounding between.
        memcpy(&x, &points[i].x, 4);
        memcpy(&y, &points[i].y, 4);
        payload_u32(&p, x);
        payload_u32(&p, y);
    }
    return lockstep_stamp(Coop_Op::Deploy, p, requested_delay);
}

void lockstep_remote_cmd(i64 tick, u32 seq, std::span<const u8> payload) {
    Lockstep& L = coop_state.lock;
    // A tick the partner had already sealed may have been played here, and a gap or repeat in seq
    // means the two queues differ. Either marks the lock broken and the command is not queued.
    if (L.their_seal >= tick || seq != L.expected_seq) {
        L.broken = true;
        return;
    }
    L.expected_seq = seq + 1;
    Lockstep_Cmd cmd;
    cmd.tick = tick;
    cmd.side = other_side(L.side);
    cmd.seq = seq;
    cmd.payload.assign(payload.begin(), payload.end());
    L.cmds.push_back(std::move(cmd));
}

void lockstep_seal_received(i64 sealed_through, i64 their_current) {
    Lockstep& L = coop_state.lock;
    // A seal can only move forward: an older or smaller value leaves the promise as it was.
    L.their_seal = std::max(L.their_seal, sealed_through);
    L.their_tick = std::max(L.their_tick, their_current);
}

void coop_tick_impl() {
    Coop_State& c = coop_state;
    c.tick += 1;
    // The partner's stock is swapped in for one recharge step, then ours is put back before any
    // command fires.
    stage_globals_swap();
    ability_recharge_tick(true);
    stage_globals_swap();
    std::vector<Lockstep_Cmd> due;
    std::vector<Lockstep_Cmd> keep;
    for (Lockstep_Cmd& cmd : c.lock.cmds) (cmd.tick == c.tick ? due : keep).push_back(std::move(cmd));
    c.lock.cmds = std::move(keep);
    if (due.size() > 1)
        std::sort(due.begin(), due.end(), [](const Lockstep_Cmd& a, const Lockstep_Cmd& b) {
            // Each queue holds commands in the order its own machine stamped or received them,
            // which can differ. Sorting by side, then seq, gives both the same firing order.
            return a.side != b.side ? a.side < b.side : a.seq < b.seq;
        });
    coop_fire(due);
    if (c.tick % 30 == 0) coop_hash_send();
}

void coop_hold_frame() {
    Coop_State& c = coop_state;
    // Pause: a wish becomes a command; both machines stop when it fires.
    bool wish = game_status.paused && !c.session_paused;
    if (c.desync_handled) {
        game_status.paused = true;
        wish = !c.session_paused;
    }
    if (wish) {
        // The game runs on until the stamped tick; stopping at once would halt this machine on a
        // different tick from the partner.
        if (!c.desync_handled) game_status.paused = false;
        if (!c.pause_requested) {
            c.pause_requested = true;
            lockstep_stamp(Coop_Op::Pause, {}, 0);
            coop_say(lang_get("coop.flash.pausing"));
        }
    } else if (!c.desync_handled && !game_status.paused && c.session_paused) {
        msg_u64(Msg_Kind::Resume, (u64)c.pause_tick);
        coop_send();
        c.resumed_through = std::max(c.resumed_through, c.pause_tick);
        c.session_paused = false;
        game_status.paused = false;
    }
    // Menu hold: the in-game menu or a dialog holds both clocks.
    size_t own = (size_t)c.lock.side;
    const bool menu_open = ingame_menu_open || confirm_modal.open;
    if (menu_open && !c.menu_hold_on) {
        c.menu_hold_on = true;
        c.hold_tick = lockstep_stamp(Coop_Op::Menu_Hold, {}, 0);
        coop_log("menu opened: hold stamped on tick %lld (at tick %lld)", (long long)c.hold_tick, (long long)c.tick);
    } else if (!menu_open && c.menu_hold_on) {
        c.menu_hold_on = false;
        msg_u64(Msg_Kind::Menu_Off, (u64)c.hold_tick);
        coop_send();
        // Covers a hold still waiting in the queue as well as one that has fired: neither
        // coop_fire nor coop_ahead_limit heeds it any more.
        c.hold_end[own] = std::max(c.hold_end[own], c.hold_tick);
        c.held[own] = false;
        coop_log("menu closed: hold of tick %lld ended (at tick %lld)", (long long)c.hold_tick, (long long)c.tick);
    }
    // Speed.
    if (game_status.game_speed != c.last_speed) {
        c.last_speed = game_status.game_speed;
        msg_begin(Msg_Kind::Speed);
        put_u32((u32)game_status.game_speed);
        coop_send();
    }
}

i64 lockstep_delay_for(f32 round_trip, i64 game_speed) {
    f32 game_per_real = (f32)game_speed * 0.5f;
    // A tick is a thirtieth of a game second, and speed 2 is real time. A round trip of 0.1 s at
    // speed 2 gives 3 ticks, 3.75 with the margin, cut to 3, plus 3 makes 6 before the clamp.
    f64 ticks = (f64)round_trip * ((f64)game_per_real / (f64)0.033333335f) * 1.25;
    i64 d = (i64)std::trunc(ticks) + 3;
    return std::clamp<i64>(d, LOCKSTEP_MIN_DELAY, LOCKSTEP_MAX_DELAY);
}

void lockstep_frame() {
    Coop_State& c = coop_state;
    // Runs before the seal is raised, so a pause or hold stamped here goes out ahead of the seal
    // that may cover its tick. The other way round, the partner would take the command as a broken
    // promise.
    coop_hold_frame();
    c.lock.delay = lockstep_delay_for(c.round_trip, game_status.game_speed);
    // When the delay shrinks, the old seal stands until the clock catches up with it; a promise
    // made is not taken back.
    if (c.tick + c.lock.delay > c.lock.my_seal) {
        c.lock.my_seal = c.tick + c.lock.delay;
        coop_seal_send(c.lock.my_seal, c.tick);
        coop_send();
    }
    if (c.lock.first_desync >= 0 && !c.desync_handled) coop_desync();
    link_pump();
}

i64 coop_ahead_limit() {
    const Coop_State& c = coop_state;
    if (!c.battle_live) return std::numeric_limits<i64>::max();
    i64 lim = std::min(c.lock.my_seal, c.lock.their_seal);
    // A pause or menu hold not yet ended caps the run at its own tick, so that a frame running
    // several ticks cannot overshoot it.
    for (const Lockstep_Cmd& cmd : c.lock.cmds) {
        if (cmd.tick > lim || cmd.payload.empty()) continue;
        Coop_Op op = (Coop_Op)cmd.payload[0];
        if ((op == Coop_Op::Menu_Hold && cmd.tick > c.hold_end[(size_t)cmd.side]) ||
            (op == Coop_Op::Pause && cmd.tick > c.resumed_through))
            lim = cmd.tick;
    }
    i64 half_done = units.half_done ? 1 : 0;
    // Counted in half ticks: at tick 100 with a limit of 104 and one half already done, 7 remain.
    return std::max<i64>(0, 2 * (lim - c.tick) - half_done);
}

f32 coop_pace() {
    const Coop_State& c = coop_state;
    if (!c.battle_live) return 1.0f;
    i64 a = c.tick - c.lock.their_tick;
    if (a < -2) return 1.25f;
    if (a <= 2) return 1.0f;
    // Slows in proportion to the lead over the partner's last known tick. With delay 6, a lead of
    // 4 gives 0.625 and a lead of 6 or more gives 0.25.
    f32 f = 1.0f - 0.75f * std::min(1.0f, (f32)(a - 2) / (f32)std::max<i64>(c.lock.delay - 2, 1));
    return std::max(f, 0.25f);
}

void coop_stall_update(i64 wanted, i64 allowed, f32 frame_time) {
    Coop_State& c = coop_state;
    c.stall_since += std::max(frame_time, 0.0f);
    if (wanted > 0) {
        // The part of the wanted steps that was not allowed: 4 wanted and 1 allowed gives 0.75.
        f32 share = (f32)(wanted - std::min(wanted, std::max<i64>(allowed, 0))) / (f32)wanted;
        // The longer since the last sample, the more the new one weighs: after 0.3 s the average
        // moves halfway, after 0.6 s all the way.
        c.stall_share += (share - c.stall_share) * std::min(c.stall_since / 0.6f, 1.0f);
        c.stall_since = 0;
    }
    // Two thresholds keep the state from flickering: it sets in at 0.5 and lasts until the share
    // is down to 0.15.
    c.stalled = c.stalled ? c.stall_share > 0.15f : c.stall_share >= 0.5f;
}
