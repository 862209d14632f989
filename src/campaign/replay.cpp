/*
 * Records what the player deploys during a battle and fires saved or delayed actions when the
 * battle clock reaches them. At battle start replay_battle is rebuilt from replay_stage, and
 * replay_fire_due then walks it each tick against stage_globals.battle_time. The recorders append
 * entries that are already done, while replay_enqueue_pending appends entries that still wait.
 * replay_applying ties the two sides together: while it is set, the guarded recorders do nothing
 * and a delayed action stays local. Entries are kept in the order they were added, not by time.
 */
#include "campaign/replay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "abilities/actions.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "coop/lockstep.h"
#include "core/game_status.h"
#include "install/install.h"
#include "install/worldsnap.h"
#include "state/flash.h"
#include "campaign/stage_install.h"

Replay_List replay_battle;
Replay_List replay_stage;
i64 replay_cursor = -1;
bool replay_applying = false;

// Indexed by the numeric value of Replay_Kind, so the order must follow the enum. A new kind needs
// a name here too, or its slot is a null pointer.
const char* const REPLAY_KIND_NAMES[REPLAY_ACTION_KINDS] = {
    "Paratroopers", "Airstrike", "Firebomb", "Stungas",    "Heli",       "Callarms",     "Detonate", "Decoys",
    "Apc",          "Rally",     "Bus",      "Missile",    "Medevac",    "Dozer",        "Tank",     "Cure",
    "Medevac_Leave", "Nuke",     "Demolition", "Seek_Destroy", "Cluster", "Ac130",
};

namespace {

// The replay_applying test keeps an action taken from the list from being recorded again as a new
// entry.
bool recording() {
    return game_status.game_state == Game_State::Playing && !replay_applying;
}

f32 flight_seconds(Replay_Kind kind) { return ability_arrival_seconds((i64)kind); }

}  // namespace

// An action taken at 12 s with a flight time of 5 s arrives at 17. A kind that does not fly in, or
// a flight time of zero or less, gives 0, which means no arrival.
f32 replay_recorded_arrival(Replay_Kind kind, f32 time) {
    f32 s = flight_seconds(kind);
    return replay_kind_arrives(kind) && s > 0 ? time + s : 0;
}

// Copies the float bits rather than converting the values, so a point comes back exactly as it
// went in. The point (1, 2) packs to 0x400000003F800000: 2.0f in the high half, 1.0f in the low
// half.
u64 replay_pack(V2 p) {
    u32 x, y;
    std::memcpy(&x, &p.x, 4);
    std::memcpy(&y, &p.y, 4);
    return (u64)x | ((u64)y << 32);
}

V2 replay_unpack(u64 v) {
    u32 x = (u32)v, y = (u32)(v >> 32);
    V2 p;
    std::memcpy(&p.x, &x, 4);
    std::memcpy(&p.y, &y, 4);
    return p;
}

// Heli and Medevac are recorded but fall to the default, so their recorded arrival is 0.
// replay_enqueue_pending does not ask this function; it goes by the flight time alone.
bool replay_kind_arrives(Replay_Kind kind) {
    switch (kind) {
        case Replay_Kind::Paratroopers: case Replay_Kind::Airstrike: case Replay_Kind::Firebomb:
        case Replay_Kind::Stungas: case Replay_Kind::Decoys: case Replay_Kind::Apc: case Replay_Kind::Bus:
        case Replay_Kind::Missile: case Replay_Kind::Dozer: case Replay_Kind::Tank: case Replay_Kind::Cure:
        case Replay_Kind::Nuke: case Replay_Kind::Cluster: case Replay_Kind::Ac130:
            return true;
        default:
            return false;
    }
}

// Does no checking of its own, so the caller must have tested the game state. The entry is born
// done, which makes replay_fire_due pass over it. The append may move the list's storage, so no
// reference into replay_battle may be held across this call.
void replay_add(Replay_Kind kind, u64 point_a, u64 point_b, u64 extra, std::span<const V2> points) {
    Replay_Action a;
    a.kind = kind;
    a.time = stage_globals.battle_time;
    a.point_a = point_a;
    a.point_b = point_b;
    a.extra = extra;
    a.points.assign(points.begin(), points.end());
    a.done = true;
    a.arrival = replay_recorded_arrival(kind, a.time);
    replay_battle.push_back(std::move(a));
}

void replay_add_kind8(V2 p) {
    if (recording()) replay_add(Replay_Kind::Apc, replay_pack(p), replay_pack(p), 0, {});
}
void replay_add_kind10(V2 p) {
    if (recording()) replay_add(Replay_Kind::Bus, replay_pack(p), replay_pack(p), 0, {});
}
void replay_add_kind12(V2 p, V2 entry) {
    if (recording()) replay_add(Replay_Kind::Medevac, replay_pack(p), replay_pack(entry), 1, {});
}
void replay_add_kind14(V2 p) {
    if (recording()) replay_add(Replay_Kind::Tank, replay_pack(p), replay_pack(p), 0, {});
}
void replay_add_heli(V2 target, V2 entry) {
    if (recording()) replay_add(Replay_Kind::Heli, replay_pack(target), replay_pack(entry), 1, {});
}

void replay_enqueue_pending(Replay_Kind kind, u64 point_a, u64 point_b, std::span<const V2> points, u64 extra,
                            i64 delay) {
    const Coop_State& c = coop_state;
    // In a running lockstep battle the action is only stamped and nothing is added to the local
    // list. While a command or a list action is being applied, this branch is skipped and the
    // effect is queued here instead.
    if (c.battle_live && !c.applying && !replay_applying) {
        action_stamp((u8)kind, point_a, point_b, extra, points, delay);
        return;
    }
    f32 now = stage_globals.battle_time;
    Replay_Action a;
    a.kind = kind;
    // Delays count ticks of 1/30 s, so 45 gives 1.5 s. Zero and negative delays become one tick,
    // which puts the due time after now: an entry queued from within replay_fire_due waits for a
    // later walk.
    a.time = now + (f32)std::max<i64>(delay, 1) / 30.0f;
    a.point_a = point_a;
    a.point_b = point_b;
    a.extra = extra;
    a.points.assign(points.begin(), points.end());
    a.pending = true;
    if (delay > 0) {
        f32 s = flight_seconds(kind);
        // Flight time is rounded to whole ticks and counted from now, not from the due time: 2.51
        // s is 75.3 ticks, rounded to 75, so 2.5 s.
        a.arrival = s > 0 ? now + std::floor(s * 30.0f + 0.5f) / 30.0f : now;
    }
    replay_battle.push_back(std::move(a));
}

void replay_action_free(Replay_Action* a) { std::vector<V2>().swap(a->points); }

void replay_list_clear(Replay_List* list) { list->clear(); }

// Swapping with an empty list gives the memory back; replay_list_clear keeps the capacity for
// reuse.
void replay_list_free(Replay_List* list) { Replay_List().swap(*list); }

void replay_append_shifted(Replay_List* dst, std::span<const Replay_Action> src, V2 offset) {
    Replay_List out;
    out.reserve(src.size());
    for (const Replay_Action& s : src) {
        Replay_Action a;
        a.kind = s.kind;
        a.time = s.time;
        a.extra = s.extra;
        a.replay = s.replay;
        a.done = s.done;
        a.point_a = replay_pack(replay_unpack(s.point_a) + offset);
        a.point_b = replay_pack(replay_unpack(s.point_b) + offset);
        a.points.reserve(s.points.size());
        for (V2 p : s.points) a.points.push_back(p + offset);
        out.push_back(std::move(a));
    }
    // Built aside first: src may be dst itself.
    *dst = std::move(out);
}

void replay_battle_start() {
    if (config.battle_replay) {
        // Map to world takes the crop offset off: with an offset of (100, 50), map point (130, 80)
        // becomes (30, 30). replay_stage itself stays unchanged.
        replay_append_shifted(&replay_battle, replay_stage, V2{0, 0} - install_world.crop_offset);
        for (Replay_Action& a : replay_battle) {
            a.replay = true;
            // The copy carries over done, which is true for recorded actions, so without this
            // reset the firing walk would skip them.
            a.done = false;
            a.pending = false;
        }
    } else {
        replay_list_clear(&replay_battle);
    }
    replay_cursor = -1;
}

void replay_fire_due() {
    if (game_status.game_state != Game_State::Playing) return;
    f32 now = stage_globals.battle_time;
    // Applying may append to the list (co-op fires, queued effects): the
    // length is read again each step and the action is copied out first.
    for (size_t i = 0; i < replay_battle.size(); i++) {
        Replay_Action& a = replay_battle[i];
        if (a.done || a.time > now || !(a.replay || a.pending)) continue;
        // Marked on the list entry before applying, because the reference may be stale once the
        // apply call has appended.
        a.done = true;
        replay_applying = true;
        if (a.pending) {
            Replay_Action copy = a;
            replay_pending_apply(copy);
        } else {
            Replay_Action copy = a;
            replay_action_apply(copy);
            // Indexed anew for the same reason. The arrival counts from the scheduled time, not
            // from the tick that fired it.
            replay_battle[i].arrival = replay_recorded_arrival(copy.kind, copy.time);
        }
        replay_applying = false;
    }
}

void replay_history_load(Progress* p, i64 index) {
    // An index out of range or an absent entry leaves the whole record as it was.
    if (index < 0 || index >= (i64)p->history.size() || !p->history[(size_t)index].present) return;
    coop_guest_block_clear(&p->coop_guest);
    p->achievements = Achievement_Tallies{};
    const History_Entry& e = p->history[(size_t)index];
    p->resume_stage = index;
    p->resume_money = e.money;
    p->resume_reprice = e.reprice;
    p->resume_loadout = e.loadout;
    plan_snapshot_copy(&p->carry, e.plan);
    replay_append_shifted(&p->replay_carry, e.replays, V2{0, 0});
    size_t next = (size_t)index + 1;
    if (next < p->history.size()) {
        const History_Entry& n = p->history[next];
        // A following entry that has neither money nor a plan does not count as a saved board,
        // even if it holds replays.
        if (n.present && (n.money != 0 || !plan_snapshot_empty(n.plan))) {
            p->resume_board = true;
            plan_snapshot_copy(&p->board, n.plan);
            p->board_money = n.money;
            p->board_reprice = n.reprice;
            replay_append_shifted(&p->replay_board, n.replays, V2{0, 0});
            // The board's loadout replaces the one taken from the resume entry above.
            p->resume_loadout = n.loadout;
            return;
        }
    }
    // Without a saved board the old board fields must be emptied, or those of an earlier load
    // would remain.
    p->resume_board = false;
    plan_snapshot_clear(&p->board);
    p->board_money = 0;
    p->board_reprice = false;
    replay_list_clear(&p->replay_board);
}

bool replay_matches_map() {
    return worldsnap_matches(campaign_run.map_path, campaign_run.stage, install_world.ring);
}

void console_clear_replay() {
    // Counted before clearing, and from the stage list only: 3 stage actions and 5 battle actions
    // report 3.
    i64 n = (i64)replay_stage.size();
    replay_list_clear(&replay_stage);
    replay_list_clear(&replay_battle);
    replay_cursor = -1;
    char buf[256];
    snprintf(buf, sizeof buf, "battle replay cleared (%lld recorded actions dropped)", (long long)n);
    flash_raise(buf, false);
}
