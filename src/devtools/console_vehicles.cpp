/*
 * Turns a console row's cursor point and optional number into ground vehicles, reloads or a lure
 * reading. The spawn rows call apc_spawn and finish the slot it returns in vehicles.apcs, whatever
 * the game state; the airdrop rows first ask dropping() and then hand the point to the drop code.
 * The last two rows walk the shared vehicle lists, and the lure row may also write config.
 */
#include "devtools/console_vehicles.h"

#include <algorithm>
#include <cmath>

#include "abilities/dozer_route.h"
#include "abilities/para_drops.h"
#include "abilities/tick_extras.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_reply.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/vehicles.h"

namespace {

// How far east a bulldozer's route may reach, either way.
constexpr f64 ROUTE_MAX = 100000;

// A vehicle put down while no battle is being played leaves ability_use_counts alone.
void count_in_battle(Stock_Item item, i64 n) {
    if (game_status.game_state == Game_State::Playing) battle_extras.ability_use_counts[(size_t)item] += n;
}

// k = the typed count held to 1..20 (1 when none), on a 12 m grid five to a row.
void put_down(const Admin_Args& a, Apc_Kind kind, Stock_Item item, const char* reply) {
    // The fraction goes first, then the range: 3.9 gives 3, 0.5 becomes 0 and then 1, and 50 gives
    // 20.
    const i64 k = a.has_number ? (i64)std::clamp(std::trunc(a.number), 1.0, 20.0) : 1;
    for (i64 i = 0; i < k; i++) {
        // Vehicle 7 gets column 2 and row 1, so it stands 24 m along x and 12 m along y from the
        // cursor.
        const i64 v = apc_spawn(a.world + V2{12.0f * (f32)(i % 5), 12.0f * (f32)(i / 5)}, {1, 0});
        vehicles.apcs[(size_t)v].kind = kind;
    }
    count_in_battle(item, k);
    admin_flashf(reply, (long long)k);
}

}  // namespace

void admin_row_spawn_apc(const Admin_Args& a) { put_down(a, Apc_Kind::APC, Stock_Item::APC, "spawned %lld APC(s)"); }
void admin_row_spawn_bus(const Admin_Args& a) { put_down(a, Apc_Kind::Bus, Stock_Item::Bus, "spawned %lld bus(es)"); }
void admin_row_spawn_tank(const Admin_Args& a) {
    put_down(a, Apc_Kind::Tank, Stock_Item::Tank, "spawned %lld tank(s)");
}

void admin_row_spawn_bulldozer(const Admin_Args& a) {
    // A negative number puts the route's end west of the cursor.
    const f32 route = (f32)admin_number(a, 200, -ROUTE_MAX, ROUTE_MAX);
    const i64 v = apc_spawn(a.world, {1, 0});
    dozer_set_route(vehicles.apcs[(size_t)v], a.world + V2{route, 0});
    count_in_battle(Stock_Item::Dozer, 1);
    admin_flashf("bulldozer spawned, route %.0f m east", (double)route);
}

// ---- parachuted ----

namespace {

// The parachuted vehicles come during the outbreak only.
bool dropping(const char* refusal) {
    if (game_status.game_state == Game_State::Playing) return true;
    flash_raise(refusal, false);
    return false;
}

}  // namespace

void admin_row_airdrop_apc(const Admin_Args& a) {
    if (!dropping("an APC drops during the outbreak only")) return;
    apc_drop_click(a.world);
    flash_raise("APC inbound", false);
}

void admin_row_airdrop_bus(const Admin_Args& a) {
    if (!dropping("a bus drops during the outbreak only")) return;
    bus_drop_click(a.world);
    flash_raise("Security Bus inbound", false);
}

void admin_row_airdrop_bulldozer(const Admin_Args& a) {
    if (!dropping("a bulldozer drops during the outbreak only")) return;
    const f32 route = (f32)admin_number(a, 200, -ROUTE_MAX, ROUTE_MAX);
    dozer_drop_click(a.world, a.world + V2{route, 0});
    flash_raise("Bulldozer inbound", false);
}

void admin_row_airdrop_tank(const Admin_Args& a) {
    if (!dropping("a tank drops during the outbreak only")) return;
    tank_drop_click(a.world);
    flash_raise("Tank inbound", false);
}

// ---- magazines and the bus's lure ----

void admin_row_vehicles_reload(const Admin_Args&) {
    const Params p = params_from_config();
    i64 n = 0;
    if (p.heli_magazine > 0)
        for (Vehicle& h : vehicles.list) {
            // A negative mag marks a reload under way, so running the row twice doesn't add the
            // reload time twice.
            if (!h.alive || h.leaving || h.mag < 0) continue;
            h.mag = -1;
            // Time still left on the cooldown is kept: 0.5 s left and a 4 s reload make 4.5 s,
            // while a negative remainder counts as 0.
            h.cooldown = std::max(h.cooldown, 0.0f) + std::max(p.heli_reload_seconds, 0.0f);
            n++;
        }
    // Buses and bulldozers match neither branch below, and a magazine size of 0 in the params
    // leaves that kind out.
    for (Apc& v : vehicles.apcs) {
        if (!v.alive || v.leaving || v.returning || v.mag < 0) continue;
        if (v.kind == Apc_Kind::Tank && p.tank_magazine > 0) {
            v.mag = -1;
            v.gun_t[0] = std::max(v.gun_t[0], 0.0f) + std::max(p.tank_reload_seconds, 0.0f);
            n++;
        } else if (v.kind == Apc_Kind::APC && p.apc_magazine > 0) {
            v.mag = -1;
            // The APC's reload timer is set outright, while the tank's reload is added to its
            // first gun's wait.
            v.reload_t = std::max(p.apc_reload_seconds, 0.0f);
            n++;
        }
    }
    admin_flashf("%lld vehicle(s) reloading", (long long)n);
}

void admin_row_bus_lure(const Admin_Args& a) {
    // Set until the next configuration load, as the key's own value would be.
    if (a.has_number) config.bus_lure_radius = (f32)admin_number(a, 0, 0, 10000);
    const f32 r = config.bus_lure_radius, r2 = r * r;
    const Units& u = units;
    i64 n = 0;
    for (i64 i = 0; i < u.count; i++) {
        if (u.kinds[(size_t)i] != Kind::Civilian) continue;
        const V2 c = u.positions[(size_t)i];
        // One bus in reach is enough; the break keeps a civilian near two buses from counting
        // twice.
        for (const Apc& v : vehicles.apcs)
            if (v.alive && v.kind == Apc_Kind::Bus && v2_len2(c - v.pos) <= r2) {
                n++;
                break;
            }
    }
    admin_flashf("bus lure %.0f m: %lld civilians in reach of a bus", (double)r, (long long)n);
}
