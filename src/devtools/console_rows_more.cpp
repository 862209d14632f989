/*
 * These handlers serve console rows for the restart tips, the co-op session, a free battleship and
 * free decoys. The tip rows work on the saved player settings and the shared tip card, and the
 * co-op rows hand a typed port or address to the link and lobby code and leave the checking to it.
 * The two placement rows test the ground first, refuse with a flash line when it does not suit,
 * and launch or spawn only after that. A battleship may be placed outside a battle, while decoys
 * need one in progress.
 */
#include "devtools/console_rows_more.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <string>
#include <vector>

#include "abilities/para_drops.h"
#include "abilities/tick_extras.h"
#include "config/config.h"
#include "coop/coop_session.h"
#include "coop/coop_lobby.h"
#include "coop/link.h"
#include "core/game_status.h"
#include "core/stock.h"
#include "devtools/console_reply.h"
#include "input/drag_paint.h"
#include "menus/settings.h"
#include "planning/battleship.h"
#include "planning/place_checks.h"
#include "sim/spawn.h"
#include "state/camera_view.h"
#include "state/coop_state.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/player_settings.h"
#include "state/tip_card.h"
#include "state/window_shell.h"
#include "tips/restart_tips.h"
#include "zones/battle_hints.h"

void admin_row_list_restart_tips(const Admin_Args&) {
    // Without a finished run there is nothing to collect tips from, so the row stops before the
    // collector runs.
    if (!battle_hints.run_to_debrief) {
        flash_raise("restart tips: no run to debrief", false);
        return;
    }
    const Tip_Pick pick = tips_pick(tips_restart_collect());
    std::string text = "restart tips:";
    // Only the first pick.count entries of ids are read, so the picker's order is also the printed
    // order.
    for (i64 i = 0; i < pick.count; i++) text += std::string(" ") + tips_id_name(pick.ids[(size_t)i]);
    if (pick.count == 0) text += " none";
    flash_raise(text, false);
}

void admin_row_reset_restart_tips(const Admin_Args&) {
    Player_Settings& p = player_settings;
    p.tips_speed_used = false;
    p.tips_speed_shows = p.tips_units_shows = p.tips_ability_shows = 0;
    p.tips_special_shows = p.tips_zone_shows = 0;
    // This flag sits in the tip card and not in the player settings, so it is cleared separately
    // from the counters above.
    tip_card.nudge_shown = false;
    // Saved after the counters are cleared, so the reset outlasts this session.
    settings_save();
    flash_raise("restart tips reset", false);
}

// Setting the timer directly shows the nudge whatever the use flag and show counters say, and
// leaves both unchanged.
void admin_row_speed_tip(const Admin_Args&) { tip_card.nudge_timer = config.tips_speed_nudge_show_seconds; }

namespace {

// The typed port, or the default; a port outside 1..65535 is passed on as
// typed (held to a printable range) and the link code refuses it.
i64 typed_port(const Admin_Args& a) { return (i64)std::trunc(admin_number(a, 27015, -1e9, 1e9)); }

}  // namespace

void admin_row_coop_host(const Admin_Args& a) { link_tcp_host(typed_port(a)); }

void admin_row_coop_invite(const Admin_Args& a) { coop_invite_friend(typed_port(a)); }

void admin_row_coop_join(const Admin_Args& a) {
    char address[64];
    // The join row goes to this same machine, and the number it takes is the port. The longest
    // text, with -1000000000 as the port, has 21 characters and fits the buffer with room to
    // spare.
    std::snprintf(address, sizeof address, "127.0.0.1:%lld", (long long)typed_port(a));
    link_tcp_up(address);
    // A join that could not start has said why already.
    if (coop_state.link.state == Link_State::Waiting) flash_raise(address, false);
}

void admin_row_coop_leave(const Admin_Args&) { coop_leave(); }

void admin_row_coop_ping(const Admin_Args&) {
    // The ping goes to the middle of the interface, not to the cursor, because the mouse may be
    // over the console.
    if (coop_mark_send(ui_size() * 0.5f)) flash_raise("pinged", false);
    else flash_raise("no ping: not in a shared game on the map", false);
}

// Moored where the mouse points (the ground under it, not the console's
// cursor), turned as the tool turns it, free.
void admin_row_spawn_battleship(const Admin_Args&) {
    // The fit supplies both the centre and the heading, so the ship may end up a little away from
    // the exact point under the mouse.
    const Ship_Fit fit = ship_fit_heading(screen_to_ground(input.mouse_pos));
    if (!fit.found) {
        flash_raise("battleship must be placed fully on water", false);
        return;
    }
    // Stored only after a successful fit, so a refused placement leaves the last heading alone.
    ship_state.last_heading = fit.heading;
    spawn_battleship(fit.centre, fit.heading);
    // A ship moored outside the battle is left out of the battle's use counts.
    if (game_status.game_state == Game_State::Playing)
        battle_extras.ability_use_counts[(size_t)Stock_Item::Battleship]++;
    admin_spawn_tail();
    // atan2 gives an angle from -180 to 180 degrees measured from the x axis: a heading of (0, 1)
    // prints 90 and (0, -1) prints -90.
    admin_flashf("battleship moored, heading %.0f degrees",
                 (double)std::atan2(fit.heading.y, fit.heading.x) * 180.0 / std::numbers::pi);
}

// Free decoys parachuted over a disc round the cursor, as the spray lays
// them; points on blocked ground are dropped.
void admin_row_airdrop_decoys(const Admin_Args& a) {
    if (game_status.game_state != Game_State::Playing) {
        flash_raise("decoys drop during the outbreak only", false);
        return;
    }
    const i64 n = (i64)std::trunc(admin_number(a, 20, 1, 100000));
    // A radius below 1 in the config is raised to 1, so the spray still has a disc to spread over.
    const f32 radius = std::max(config.decoy_spray_radius, 1.0f);
    std::vector<V2> spots;
    for (i64 i = 0; i < n; i++) {
        const V2 spot = spray_spot(a.world, radius);
        // A blocked point is not drawn again, so fewer than n decoys may fly: 20 asked with 6
        // blocked sends 14, and the reply gives that 14.
        if (!spot_blocked(spot)) spots.push_back(spot);
    }
    // An empty list stops here, so the airdrop is launched with at least one spot.
    if (spots.empty()) {
        flash_raise("no open ground under the cursor", false);
        return;
    }
    launch_airdrop(Drop_Decoy, spots, a.world, a.world, a.world, 0);
    admin_flashf("%lld decoy(s) inbound", (long long)spots.size());
}
