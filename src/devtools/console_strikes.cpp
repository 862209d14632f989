/*
 * These handlers serve console rows that call battle abilities in at the cursor without their
 * usual cost. Each row works out a radius, length or lead time from the typed number or the
 * config, calls the ability's own procedure and reports the result in the flash line. The cure,
 * the medevac and the Gunship first pass through battle_only, which refuses with a message outside
 * the outbreak, while the other rows have no such gate here.
 */
#include "devtools/console_strikes.h"

#include <algorithm>

#include "abilities/call_arms.h"
#include "abilities/heli_call.h"
#include "abilities/medevac_call.h"
#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/stock.h"
#include "devtools/console_reply.h"
#include "sim/spawn.h"
#include "world/kill_source.h"

namespace {

// The largest radius a row takes: the moddable radii's own top.
constexpr f64 RADIUS_MAX = 10000;

bool playing() { return game_status.game_state == Game_State::Playing; }

// The battle-only rows' refusal outside the outbreak.
bool battle_only(const char* refusal) {
    // The refusal is raised here, so a caller that gets false has only to return.
    if (playing()) return true;
    flash_raise(refusal, false);
    return false;
}

}  // namespace

void admin_row_cure_here(const Admin_Args& a) {
    if (!battle_only("the cure works during the outbreak only")) return;
    const f32 radius = (f32)admin_number(a, config.cure_radius, 0, RADIUS_MAX);
    admin_flashf("%lld zombie(s) cured", (long long)cure_cast_at(a.world, radius));
}

void admin_row_call_to_arms(const Admin_Args& a) {
    const f32 radius = (f32)admin_number(a, config.callarms_radius_max, 0, RADIUS_MAX);
    const i64 n = call_to_arms(a.world, radius, config.callarms_fraction, Kill_Source::Call_To_Arms);
    // The use count grows by the number of civilians enlisted and not by one per call: 12 enlisted
    // adds 12. A call that enlists nobody, or one outside the battle, adds nothing.
    if (playing() && n > 0) battle_extras.ability_use_counts[(size_t)Stock_Item::CallArms] += n;
    admin_spawn_tail();
    admin_flashf("%lld civilian(s) enlisted", (long long)n);
}

void admin_row_rally_here(const Admin_Args& a) {
    // The floor of 1 applies to the config's radius alone; a typed 0 is taken as it stands.
    const f32 radius = (f32)admin_number(a, std::max(config.rally_radius, 1.0f), 0, RADIUS_MAX);
    const i64 guns = rally_lay(a.world, radius);
    admin_flashf("rally laid, radius %.0f, %lld gun(s) in it", (double)radius, (long long)guns);
}

void admin_row_call_helicopter(const Admin_Args& a) {
    heli_call_free(a.world);
    flash_raise("helicopter inbound", false);
}

void admin_row_call_medevac(const Admin_Args& a) {
    if (!battle_only("a medevac flies during the outbreak only")) return;
    // The entry point is worked out from the landing point, so the flight's start follows the
    // cursor.
    medevac_spawn(a.world, medevac_entry_point(a.world));
    flash_raise("Medevac inbound", false);
}

void admin_row_medevac_leave(const Admin_Args&) {
    admin_flashf("%lld medevac(s) ordered off", (long long)admin_medevac_leave());
}

void admin_row_missile_here(const Admin_Args& a) {
    admin_missile_here(a.world);
    // The printed time is held at zero or more, so a negative flight time in the config does not
    // show as one.
    admin_flashf("cruise missile inbound, %.1fs", (double)std::max(config.missile_flight_seconds, 0.0f));
}

void admin_row_cluster_bomb_here(const Admin_Args& a) {
    // The number typed here is the strip's length, 200 by default. The radius in the reply comes
    // from the config.
    const f32 length = (f32)admin_number(a, 200, 0, 100000);
    const i64 n = admin_cluster_here(a.world, length);
    admin_flashf("%lld cluster bombs falling, radius %.0f", (long long)n,
                 (double)std::max(config.cluster_radius, 1.0f));
}

void admin_row_gunship_here(const Admin_Args& a) {
    if (!battle_only("the Gunship flies during the outbreak only")) return;
    const f32 lead = (f32)admin_number(a, 2, 0, 3600);
    // The lead is the typed delay in seconds, 2 by default and at most an hour. The circle's
    // radius comes back from the call, so the reply shows the one really flown.
    const f32 radius = admin_gunship_here(a.world, lead);
    admin_flashf("Gunship inbound: circle radius %.0f for %.0f s", (double)radius,
                 (double)config.ac130_orbit_seconds);
}
