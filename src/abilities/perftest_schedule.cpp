/*
 * Builds a fixed list of timed deployments from the board's sites, zones and charges, then fires
 * them as the battle clock passes their times. Building only snaps points and works out times; the
 * checks that depend on the running battle are made when an entry falls due. Each entry gets one
 * attempt, and the per-kind counts rise only for attempts that took effect. perftest_actions_step
 * does nothing until `running` is set and the game is being played, and it reads times relative to
 * start_time.
 */
#include "abilities/perftest_schedule.h"

#include <algorithm>
#include <cmath>

#include "abilities/c4_detonate.h"
#include "abilities/call_arms.h"
#include "abilities/heli_call.h"
#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "planning/place_checks.h"
#include "sim/heli.h"
#include "sim/params.h"
#include "sim/specials.h"
#include "sim/units.h"
#include "state/tool_state.h"
#include "world/buildings.h"

Perf_Schedule perf_schedule;

namespace {

constexpr u64 FIRE_BOMB_TAG = 20977;

V2 turn_left(V2 d) { return {-d.y, d.x}; }

// Presses the detonator only while some C4 lies within the blast radius of the point, so an entry
// whose charge is already gone does not count as fired.
bool detonate_near(V2 a) {
    const f32 r = config.c4_blast_radius;
    if (!(r > 0) || units.n_c4 < 1) return false;
    bool any = false;
    for (i64 i = 0; i < units.count && !any; i++)
        any = units.kinds[(size_t)i] == Kind::C4 && v2_len2(units.positions[(size_t)i] - a) <= r * r;
    if (!any) return false;
    detonate_pressed(a);
    return true;
}

bool fire(const Perf_Event& e) {
    switch (e.kind) {
        case Perf_Event_Kind::Paratroopers:
        case Perf_Event_Kind::Decoys: {
            if (e.drop_points.size() < 2) return false;
            const bool decoys = e.kind == Perf_Event_Kind::Decoys;
            // The first and last snapped spots stand in for the spray gesture, so the plane flies
            // from the run's start toward its end.
            launch_airdrop(decoys ? Drop_Decoy : Drop_Officers, e.drop_points, e.drop_points.front(),
                           e.drop_points.back(), {0, 0}, decoys ? 1 : (i64)Squad_Mode::Seek);
            return true;
        }
        case Perf_Event_Kind::Apc_Drop:
            if (!place_check(e.a, Stock_Item::APC, 0)) return false;
            airdrop_at(Drop_Apc, e.a, {0, 0});
            return true;
        case Perf_Event_Kind::Heli: {
            if (!place_check(e.a, Stock_Item::Heli, 0)) return false;
            // For a helicopter `a` is the target and `b` the point it enters from, which is why
            // the spawn call below takes them the other way round.
            const f32 speed = heli_flyin_speed(e.a, e.b);
            return vehicles_spawn_heli(e.b, e.a, params_from_config(), install_world.world_size, speed) >= 0;
        }
        case Perf_Event_Kind::Airstrike: return launch_bomber(e.a, e.b, Bomb_Variant::Blast, (u64)e.tag);
        case Perf_Event_Kind::Fire_Bomb: return launch_bomber(e.a, e.b, Bomb_Variant::Fire, (u64)e.tag);
        case Perf_Event_Kind::Stun_Gas: return launch_bomber(e.a, e.b, Bomb_Variant::Gas, (u64)e.tag);
        case Perf_Event_Kind::Call_To_Arms: return call_to_arms_at(e.a, e.b) > 0;
        case Perf_Event_Kind::Detonate_C4:
            return game_status.game_state == Game_State::Playing && detonate_near(e.a);
    }
    return false;
}

}  // namespace

// Once the search has run, *out is written even if the answer is false, so use it only on true.
bool perf_land_point(V2 p, V2* out) {
    const Buildings& b = buildings;
    if (!v2_finite(p) || b.cols <= 0) return false;
    const V2 q = bldg_nearest_empty_cell(&b, p, 128);
    *out = q;
    // This has to come before the casts: they cut toward zero, so -0.5 would pass as cell 0.
    if (q.x < 0 || q.y < 0) return false;
    const i64 cx = (i64)(q.x * b.inv_cell), cy = (i64)(q.y * b.inv_cell);
    if (cx >= b.cols || cy >= b.rows || b.cells[(size_t)(cy * b.cols + cx)] != Cell_Open) return false;
    return in_play_area(q);
}

// Times scale with the run: f = 13 falls due at 13 s in a 65 s run and at 26 s in a 130 s run. The
// returned pointer holds only until the next entry is added, which may move the list.
Perf_Event* perf_add(Perf_Event_Kind kind, f32 run_seconds, f32 f, V2 a, V2 b, i64 tag) {
    Perf_Event e;
    e.kind = kind;
    e.time = run_seconds * f / 65.0f;
    e.a = a;
    e.b = b;
    e.tag = tag;
    perf_schedule.events.push_back(std::move(e));
    return &perf_schedule.events.back();
}

// Needs m of at least 2, as the spacing divides by m - 1. With m = 5 the points lie at 0, 0.25,
// 0.5, 0.75 and 1 of the way; those without usable ground are left out.
void perf_drop_spots(Perf_Event* e, i32 m) {
    for (i32 i = 0; i < m; i++) {
        V2 q;
        if (perf_land_point(e->a + (e->b - e->a) * ((f32)i / (f32)(m - 1)), &q)) e->drop_points.push_back(q);
    }
    const auto& d = e->drop_points;
    // Marked as fired, the entry stays in the list but is passed over by the step and never
    // counted.
    if (d.size() < 2 || std::sqrt(v2_len2(d.back() - d.front())) <= 2) e->fired = true;
}

// Takes no random numbers and adds entries in a fixed order, so equal inputs on the same map give
// the same list. Without sites only the calls to arms and the C4 entries remain.
void perf_schedule_build(const Perf_Schedule_Input& in) {
    perf_schedule.events.clear();
    perf_schedule.fired.fill(0);
    const std::vector<Perf_Site>& sites = *in.sites;
    const f32 T = in.run_seconds, u = in.site_spacing;
    const size_t n = sites.size();
    // Wraps round when there are few sites: with 10 of them, site(17) is site 7. It divides by n,
    // so it may only be called when n is above 0.
    auto site = [&](size_t k) -> const Perf_Site& { return sites[k % n]; };
    using K = Perf_Event_Kind;
    if (n > 0) {
        const i32 squad = (i32)std::clamp<i64>(in.squad_size, 2, 60);
        for (size_t i = 0; i < 10; i++) {
            const Perf_Site& s = site(i);
            const V2 c = s.position + s.direction * (60 + u), N = turn_left(s.direction);
            // The list may move as it grows: the entry is filled through its index.
            perf_add(K::Paratroopers, T, 0.4f + 0.3f * (f32)i, c - N * 50.0f, c + N * 50.0f);
            perf_drop_spots(&perf_schedule.events.back(), squad);
        }
        {
            const Perf_Site& s = site(17);
            const V2 c = s.position + s.direction * (30 + u), N = turn_left(s.direction);
            perf_add(K::Decoys, T, 4, c - N * 30.0f, c + N * 30.0f);
            perf_drop_spots(&perf_schedule.events.back(), 20);
        }
        for (size_t i = 0; i < 4; i++) {
            const Perf_Site& s = site(i);
            V2 a;
            // Without usable ground the APC gets no entry at all, whereas a squad's entry is added
            // first and then marked as fired.
            if (perf_land_point(s.position + s.direction * (u + 120), &a)) perf_add(K::Apc_Drop, T, 1 + 0.4f * (f32)i, a, {0, 0});
        }
        constexpr f32 heli_f[6] = {2, 2.5f, 22, 22.5f, 42, 42.5f};
        for (size_t i = 4; i < 10; i++) {
            const V2 p = site(i).position;
            // Clamped to the map: on one 4000 m wide, a site at x = 3500 gets its entry point at x
            // = 4000.
            const V2 b{std::clamp(p.x + 1131.37085f, 0.0f, in.map_w), std::clamp(p.y + 1131.37085f, 0.0f, in.map_h)};
            perf_add(K::Heli, T, heli_f[i - 4], p, b);
        }
        constexpr f32 air_f[5] = {8, 16, 30, 44, 56};
        for (size_t i = 1; i <= 5; i++) {
            const Perf_Site& s = site(i);
            const V2 N = turn_left(s.direction);
            perf_add(K::Airstrike, T, air_f[i - 1], s.position - N * 150.0f, s.position + N * 150.0f);
        }
        constexpr f32 fire_f[3] = {12, 34, 50};
        for (u64 k = 0; k < 3; k++) {
            const u64 tag = FIRE_BOMB_TAG + k;
            // Tags 20977 to 20979 less 20965 give sites 12 to 14.
            const Perf_Site& s = site((size_t)(tag - 20965));
            const V2 N = turn_left(s.direction);
            perf_add(K::Fire_Bomb, T, fire_f[k], s.position - N * 100.0f, s.position + N * 100.0f, (i64)tag);
        }
        for (size_t k = 0; k < 2; k++) {
            const Perf_Site& s = site(15 + k);
            perf_add(K::Stun_Gas, T, k == 0 ? 20 : 46, s.position, s.position + turn_left(s.direction) * 50.0f);
        }
    }
    constexpr f32 arms_f[3] = {6, 26, 40};
    for (size_t i = 0; i < std::min<size_t>(in.zones->size(), 3); i++) {
        const Perf_Zone& z = (*in.zones)[i];
        // The second point lies due +x of the centre by half the zone's radius, up to the limit:
        // radius 300 with a limit of 120 gives 120, radius 200 gives 100.
        perf_add(K::Call_To_Arms, T, arms_f[i], z.centre,
                 z.centre + V2{std::min(0.5f * z.radius, in.callarms_radius_max), 0});
    }
    for (size_t i = 0; i < in.c4_spots->size(); i++)
        perf_add(K::Detonate_C4, T, 10 + 4 * (f32)i, (*in.c4_spots)[i], {0, 0});
}

// Also resets start_time and `running`, which perf_schedule_build leaves alone.
void perf_schedule_clear() { perf_schedule = Perf_Schedule{}; }

void perftest_actions_step() {
    Perf_Schedule& s = perf_schedule;
    if (!s.running || game_status.game_state != Game_State::Playing) return;
    const f32 t = stage_globals.battle_time - s.start_time;
    const bool was = replay_applying;
    replay_applying = true;  // the test's own calls are no player actions
    for (size_t i = 0; i < s.events.size(); i++) {
        if (s.events[i].fired || s.events[i].time > t) continue;
        // Set before the attempt, so that a refused entry is not tried again on every later tick.
        s.events[i].fired = true;
        if (fire(s.events[i])) s.fired[(size_t)s.events[i].kind]++;
    }
    // Restores the earlier value instead of false, since the flag may already have been set on
    // entry.
    replay_applying = was;
}
