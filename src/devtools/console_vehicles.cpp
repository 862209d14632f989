#include "devtools/console_vehicles.h"

#include <algorithm>
#include <cmath>

#include "abilities/dozer_route.h"
#include "abilities/tick_extras.h"
#include "core/game_status.h"
#include "devtools/console_reply.h"
#include "sim/vehicles.h"

namespace {

void count_in_battle(Stock_Item item, i64 n) {
    if (game_status.game_state == Game_State::Playing) battle_extras.ability_use_counts[(size_t)item] += n;
}

// k = the typed count held to 1..20 (1 when none), on a 12 m grid five to a row.
void put_down(const Admin_Args& a, Apc_Kind kind, Stock_Item item, const char* reply) {
    const i64 k = a.has_number ? (i64)std::clamp(std::trunc(a.number), 1.0, 20.0) : 1;
    for (i64 i = 0; i < k; i++) {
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
    const f32 route = a.has_number ? (f32)a.number : 200.0f;
    const i64 v = apc_spawn(a.world, {1, 0});
    dozer_set_route(vehicles.apcs[(size_t)v], a.world + V2{route, 0});
    count_in_battle(Stock_Item::Dozer, 1);
    admin_flashf("bulldozer spawned, route %.0f m east", (double)route);
}
