/*
 * Holds the table of developer console commands and the ways to reach it. The palette in console.h
 * reads the rows through console_commands and starts one with admin_call, while console_run takes
 * a whole typed line, finds the row whose name begins it and parses the rest for a number. Both
 * ways hand the handler the same Admin_Args: a world point, whether a number was typed, and its
 * value. Handlers return nothing and answer the player by flashed text or by what they change.
 * Most live with their own subject; the few defined here are small wrappers or join several
 * modules.
 */
#include "devtools/console_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "abilities/medevac_call.h"
#include "draw/mushroom.h"
#include "globe/globe_pins.h"
#include "globe/daily.h"
#include "globe/sandbox.h"
#include "abilities/payloads.h"
#include "abilities/topple.h"
#include "abilities/strikes.h"
#include "campaign/battle_end.h"
#include "campaign/marker_flags.h"
#include "campaign/replay.h"
#include "campaign/unlocks.h"
#include "campaign/stage_economy.h"
#include "devtools/console.h"
#include "devtools/console_reply.h"
#include "devtools/perftest.h"
#include "devtools/console_custom.h"
#include "devtools/console_buildings.h"
#include "devtools/console_economy.h"
#include "devtools/console_flow.h"
#include "devtools/console_horde.h"
#include "devtools/console_readouts.h"
#include "devtools/console_rows_buildings.h"
#include "mods/mod_files.h"
#include "menus/mods_screen.h"
#include "menus/workshop_browser.h"
#include "devtools/console_rows_landed.h"
#include "devtools/console_rows_more.h"
#include "devtools/console_sound_globe.h"
#include "devtools/console_strikes.h"
#include "devtools/console_units.h"
#include "devtools/console_vehicles.h"
#include "devtools/console_views.h"
#include "devtools/console_workshop.h"
#include "devtools/debug_dump.h"
#include "editor/editor_console.h"
#include "online/leaderboard.h"
#include "state/dev_state.h"
#include "tips/assist_notice.h"
#include "tips/ea_welcome.h"
#include "tips/map_welcome.h"
#include "tips/officer_mode.h"
#include "hud/crt_panel.h"
#include "input/brushes.h"
#include "abilities/c4_detonate.h"
#include "abilities/demolition.h"
#include "input/refund.h"
#include "input/selection.h"
#include "input/trap_paint.h"
#include "campaign/undo.h"
#include "input/world_press.h"
#include "menus/bugreport_dialog.h"
#include "menus/loadout_picks.h"
#include "menus/settings_commands.h"
#include "hud/bldg_card.h"
#include "online/usage.h"
#include "online/usage_consent.h"
#include "planning/outbreak_console.h"
#include "planning/perks.h"
#include "planning/roster.h"
#include "planning/special_reach.h"
#include "planning/stage_scale.h"
#include "planning/unit_level.h"
#include "platform/app.h"
#include "state/flash.h"
#include "state/player_settings.h"
#include "sim/units.h"
#include "core/game_status.h"
#include "core/stock.h"
#include "install/install.h"
#include "input/toolbar_labels.h"
#include "abilities/tick_extras.h"
#include "sim/traps.h"
#include "sim/spawn.h"
#include "zones/safezone.h"
#include "zones/zone_console.h"
#include "tips/restart_tips.h"
#include "tips/tutorial.h"

namespace {

// Flips the one flag in dev_state that hides the UI, so the same row turns the mode on and off and
// any typed number is ignored. The flag is the only state kept: nothing about the cursor is
// remembered for the way back.
void cmd_cinematic_mode(const Admin_Args&) {
    // Flipped before anything else because both lines after it read the new value. With the flip
    // moved below them, the cursor would be shown on the way out instead of on the way in, and the
    // message would name the state just left.
    dev_state.cinematic = !dev_state.cinematic;
    // With the UI gone a cursor the game had hidden would stay hidden.
    if (dev_state.cinematic) admin_cursor_show();
    flash_raise(dev_state.cinematic ? "cinematic mode on" : "cinematic mode off", false);
}

// Does the work of both tower upgrade rows and words their reply. The flag chooses the direction
// of the change as well as the sentence: with 3 towers, 50 points in the stage and 42 spent,
// maxing reads "3 tower(s) maxed: 42 SP spent of 50". After a reset that leaves 12 of 50 spent, it
// reads "38 SP unspent".
void tower_upgrades_report(bool max) {
    // The change itself happens in this call, and its result is the number of towers for the
    // reply. It has to come before the two skill point reads below: maxing may grant points and
    // resetting gives them back, so totals read earlier would describe the board as it was before
    // the command.
    const i64 towers = admin_tower_upgrades(max);
    // Both figures cover the whole stage, not just the towers that were changed. After resetting
    // one selected tower, points spent on other upgrades still count as spent, so the unspent
    // figure need not equal the whole total.
    const i64 total = stage_skill_points(), spent = loadout_sp_spent();
    // Large enough for the longer of the two sentences at its worst: 30 characters of fixed text,
    // three 64-bit values of up to 20 characters each and the terminating zero make 91. Longer
    // wording needs the size counted again; snprintf would not overrun the buffer but would cut
    // the message short.
    char buf[96];
    // The two sentences show different things: maxing compares spent with total, while resetting
    // shows only what is left over. That remainder is held at 0, so a total of 10 with 12 spent
    // reads 0 unspent rather than -2.
    if (max)
        std::snprintf(buf, sizeof buf, "%lld tower(s) maxed: %lld SP spent of %lld", (long long)towers,
                      (long long)spent, (long long)total);
    else
        std::snprintf(buf, sizeof buf, "%lld tower(s) reset: %lld SP unspent", (long long)towers,
                      (long long)std::max<i64>(total - spent, 0));
    flash_raise(buf, false);
}

// Free chemical mines or napalm drums scattered round the cursor onto open
// ground, as the other spawning rows place their units: the typed count, 1
// when none was typed, at most the spawning rows' cap.
void admin_plant_traps(const Admin_Args& a, Tool t) {
    // The two choices below tell only "chemical mine" from "everything else", so any other tool
    // would be planted and counted as napalm. It is turned away here without a message; both rows
    // in the table pass one of the two accepted tools.
    if (t != Tool::ChemMine && t != Tool::Napalm) return;
    // Neither trap has a unit kind of its own: a chemical mine is a Mine unit and a napalm drum a
    // C4 unit. What sets them apart from the plain ones is the charge given after they are
    // spawned, so code that tests only the kind sees an ordinary mine or C4 charge.
    const Kind kind = t == Tool::ChemMine ? Kind::Mine : Kind::C4;
    // Cut toward zero rather than rounded, so 2.9 plants 2, and 3k arrives here already as 3000.
    // The range handed to admin_number is far inside what an i64 can hold, which keeps the cast
    // defined. A typed 0 stays 0, because the 1 stands in only when no number was typed at all.
    const i64 n = a.has_number ? (i64)std::trunc(admin_number(a, 1, -1e9, 1e9)) : 1;
    // Remembers where the unit rows end before the spawn, as the spawn call's result is not used
    // to learn which units are new. Everything from this row up to the later count is taken to be
    // the batch just made: with 120 units before and 125 after, those are rows 120 to 124.
    const i64 first = units.count;
    // The typed count goes through admin_spawn_count before it reaches the spawner, so the cap
    // shared with the other spawning rows is applied here and not by the parser. The world size is
    // passed along because the units are scattered round the cursor, which may be near the map's
    // edge.
    units_spawn_scatter(kind, a.world, admin_spawn_count(n), 0, 8, install_world.world_size);
    // Walks only the new rows, so mines and C4 already on the map keep the charge they have. The
    // charge is set by unit id, not by row, hence the lookup in units.ids. If the spawn added
    // nothing, first equals the count and the loop body never runs. The loop must stay directly
    // behind the spawn: a unit added in between would be given this charge as well.
    for (i64 r = first; r < units.count; r++) set_charge(units.ids[(size_t)r], t);
    // The use tally belongs to a running battle, so traps planted in planning leave it alone. The
    // amount added is the typed count held between 0 and ADMIN_SPAWN_MAX: -3 adds nothing instead
    // of lowering the tally, and a count above the cap adds just the cap. The slot is chosen by
    // the Stock_Item value, so chemical mines and napalm are counted apart although both come
    // through this function.
    if (game_status.game_state == Game_State::Playing)
        battle_extras.ability_use_counts[(size_t)(t == Tool::ChemMine ? Stock_Item::ChemMine : Stock_Item::Napalm)] +=
            std::clamp<i64>(n, 0, ADMIN_SPAWN_MAX);
    admin_spawn_tail();
    // An owned string gives the %s below a zero-terminated text that stays alive until the reply
    // has been formatted, whatever form tool_name returns its text in.
    const std::string name(tool_name(t));
    // The cast matches %lld exactly. A 64-bit integer may be long on one platform and long long on
    // another, and a variable argument list does not convert between them.
    admin_flashf("planted %lld %s", (long long)n, name.c_str());
}

// A table row holds a plain function that receives only Admin_Args, so it has no place for the max
// flag. This wrapper and the next one supply it, which lets the two rows share one report.
void cmd_tower_upgrades_max(const Admin_Args&) { tower_upgrades_report(true); }
// Same call with the flag off: the selected tower goes back to level 0, or every tower does when
// none is selected, and the reply shows what is unspent.
void cmd_tower_upgrades_reset(const Admin_Args&) { tower_upgrades_report(false); }

// Each row gives a name, a help text and a handler, in that order. A row's position is its
// identity for the palette, whose list and last_run hold table rows, so positions must not change
// while the program runs. Names are lower case because console_run compares them byte for byte. A
// " [n]" after a name is only a hint for the reader and is not typed. One name may begin another,
// as "restart" begins "restart tips". Two rows may share a handler, as "crash test" and "gpu lost
// test" do. Lambdas here cannot capture, since each becomes a plain function pointer.
constexpr Admin_Command COMMANDS[] = {
    {"give budget", "add to the budget (default 1,000,000)", admin_row_give_budget},
    {"set budget", "set the budget to an amount (default 1,000,000)", admin_row_set_budget},
    {"go into debt",
     "set money to minus an amount (default 100): a safe zone may put planning money into debt, and READY then "
     "refuses with a popup until it is paid back", admin_row_go_into_debt},
    {"reset debt hint",
     "forget that the one-time \"you may go into debt while planning\" notice was seen: it shows again the "
     "next time planning money drops below $0", admin_row_reset_debt_hint},
    {"reset paint tips",
     "forget that the one-time mine and paratrooper paint tips were seen: each shows again the next time its "
     "tool is armed", admin_row_reset_paint_tips},
    {"reset price tip",
     "the rising-price tip shows again the next time a second unit of an escalating kind (mortar.cost_increase ...) "
     "is placed",
     [](const Admin_Args&) { admin_reset_price_tip(); }},
    {"reset outside tip", "the outside-zone tip shows again the next time a unit is placed outside every safe zone",
     cmd_reset_outside_tip},
    {"max budget", "fill the budget", admin_row_max_budget},
    {"stage size",
     "this stage's land, paid crowd, money grant and carried money, and the outbreak it would roll now (sites x "
     "zombies @ radius)",
     cmd_stage_size},
    {"crowd cap", "the crowd cap the campaign's land allows, and this stage's natural and seeded crowds",
     cmd_crowd_cap},
    {"badge lines",
     "show this stage's seven badge lines; every line but bronze rises with each later campaign stage "
     "(badges.<tier>_percent_per_stage, up to <tier>_percent_max)",
     [](const Admin_Args&) { console_badge_lines(); }},
    {"badge top",
     "show whether this scenario is big enough for the tiers past diamond: its civilians against "
     "badges.secret_tier_civilians, and the top tier it can award",
     [](const Admin_Args&) { console_badge_top(); }},
    {"savings bonus",
     "show the savings bonus (economy.unspent_bonus_percent): the unspent money this campaign stage was "
     "entered with and the bonus paid on it, and what the money left now would carry into the next stage",
     admin_row_savings_bonus},
    {"balance",
     "show how the balance levers (balance.ini) meet on this stage: the money, the meters of safe-zone outline "
     "it buys at walls.cost per 2 m, and the civilians the bronze line needs", admin_row_balance},
    {"give stock",
     "add N of EVERY item to the battle stock, free (default 5; police get N squads) -- also stocks the "
     "planning-only items and decoys, which the loadout never does", admin_row_give_stock},
    {"recharge abilities",
     "refill every battle ability on the bar now: one that recharges to its full bank of charges (cooldowns "
     "start over), one that doesn't to what the loadout gave it at READY", admin_row_recharge_abilities},
    {"shift", "this stage's paid crowd, its share of the commander's game, its money grant and its skill points",
     cmd_shift},
    {"give sp",
     "grant N extra skill points for the loadout screen (default 10; U during planning to spend them)",
     admin_row_give_sp},
    {"unlock next [n]",
     "grant the next n unlocks of the unlock order (default 1), each with its notice", cmd_unlock_next},
    {"sandbox",
     "say whether this run is a Sandbox Mode run (FREE PLAY's SANDBOX MODE switch), its live units against "
     "sandbox.unit_cap and the rules set; in one, open its panel (sandbox)", cmd_sandbox},
    {"perk",
     "perk n (1-8): put perk n into the first free slot (else slot 3), or take it out, whatever its unlock and the "
     "slot locks; no number: free every slot's lock",
     cmd_perk},
    {"leaderboard",
     "open the leaderboard screen on this run's board, as the stats popup's VIEW LEADERBOARD does "
     "(leaderboard)", [](const Admin_Args&) { lb_open_for_run(); }},
    {"daily challenge",
     "leave this run and play the daily challenge, locked or not; with a number N, the one N days from today "
     "(daily)", cmd_daily_challenge},
    {"welcome message",
     "show the map's welcome message again, from its campaign file's [welcome] block (mapwelcome)",
     cmd_welcome_message},
    {"unlock all", "every unit, ability, upgrade and perk unlocked, and every campaign open", cmd_unlock_all},
    {"reset unlocks", "back to the unlock order's first units and abilities; the planning roster to its defaults",
     cmd_reset_unlocks},
    {"unlock status", "how many unlocks are left, the next one, and the breached RETRYs counted toward it",
     cmd_unlock_status},
    {"roster default", "the planning roster back to its seven defaults, then emptied of units not unlocked",
     cmd_roster_default},
    {"roster equip [n]",
     "equip planning unit n (1-16 in the loadout's PLANNING order, default 1) into the first free slot",
     cmd_roster_equip},
    {"roster unequip [slot]",
     "take the unit in slot n (1-7, default 7) off the planning roster, refunding its placements",
     cmd_roster_unequip},
    {"tower upgrades max",
     "planning: the selected tower's own upgrades (every tower's, with none selected) to their top levels, granting "
     "the skill points that takes",
     cmd_tower_upgrades_max},
    {"tower upgrades reset",
     "planning: the selected tower's own upgrades (every tower's, with none selected) back to level 0; their skill "
     "points come back",
     cmd_tower_upgrades_reset},
    {"building units zone rule",
     "toggle safe_zone.building_units_inside_only: garrisons, snipers, mortars and Turrets only into buildings "
     "inside a safe zone, until config.ini next reloads (bldg_zone_ok)", admin_row_building_units_zone_rule},
    {"outside zone price",
     "x the price of a unit placed outside every safe zone (default 1) until config.ini next loads; the board is "
     "repriced without a charge",
     cmd_outside_zone_price},
    {"tower upgrades hide",
     "toggle upgrades.hide_unit_upgrades: no tower's SP upgrades (Level Up stays), until config.ini next reloads",
     [](const Admin_Args&) { admin_tower_upgrades_hide(); }},
    {"sharing ask", "raise the one-time game-choice sharing prompt now (usage)", [](const Admin_Args&) { usage_ask(); }},
    {"sharing reset", "sharing off, its id and queue gone, and the one-time prompt not asked yet (usage)", [](const Admin_Args&) { usage_console_reset(); }},
    {"sharing send", "send the queued game-choice records now instead of at the next full batch (usage)", [](const Admin_Args&) { usage_console_send(); }},
    {"sharing dump",
     "print this battle's game-choice record to the terminal, as sharing would send it (usage)", [](const Admin_Args&) { usage_console_dump(); }},
    {"unlock strikes",
     "skip the battle unlock timers (bomber / fire / gas / heli / APC / bus available at once)",
     admin_row_unlock_strikes},
    {"mushroom cloud",
     "put a mushroom cloud up at the cursor (drawing only; reshape it live from [mushroom] in config.ini)",
     [](const Admin_Args& a) { mushroom_console_cloud(a.world); }},
    {"mushroom cloud repeat",
     "toggle a mushroom cloud going up at the cursor again each time the last one is gone, for tuning [mushroom] by "
     "eye",
     [](const Admin_Args& a) { mushroom_console_repeat(a.world); }},
    {"clear mushroom clouds", "take every mushroom cloud down (and the repeat off)",
     [](const Admin_Args&) { mushroom_console_clear(); }},
    {"unlock campaign maps", "every campaign open on the menu and the globe, or locked again (this run only)",
     cmd_unlock_campaign_maps},
    {"globe satellites",
     "show N satellites round the campaign globe (default 3; 0 = one per beaten campaign again)",
     [](const Admin_Args& a) {
         // True only for a number that can be used: an infinite value or NaN is treated as if
         // nothing had been typed. The default of 3 is not filled in here; the flag goes along
         // with the value so that globe_satellites_command can tell a missing number from a typed
         // 0, which has its own meaning of one satellite per beaten campaign.
         const bool n = a.has_number && std::isfinite(a.number);
         // The reply is whatever text the globe command returns, so its wording belongs there. The
         // value is clamped before the cast because converting a double outside the range of i64
         // is undefined: 5e12 becomes 1000000000, and 2.7 becomes 2. When the flag is false the 0
         // is only a filler.
         flash_raise(globe_satellites_command(n, n ? (i64)std::clamp(a.number, -1e9, 1e9) : 0), false);
     }},
    {"plant flag", "drop a broken-wall marker flag at the cursor (test the flag rendering)",
     [](const Admin_Args& a) { console_plant_flag(a.world); }},
    {"clear flags", "pull every broken-wall marker flag", [](const Admin_Args&) { console_clear_flags(); }},
    {"ui scale",
     "set the UI scale setting (the settings screen's UI scale): a multiple of the display's DPI scale, 0.75..2 "
     "(default 1); the window caps what shows",
     cmd_ui_scale},
    {"font size",
     "set the Font size setting (the settings screen's Font size): a font file's letters as a multiple of [fonts] "
     "line_height, 1..2 (default 1), held to what the window fits; a built-in font ignores it",
     cmd_font_size},
    {"flag size", "set the flags' size setting (the settings screen's Flag size): a multiple of the configured size, "
                  "0.25..3 (default 1)",
     cmd_flag_size},
    {"flag brightness",
     "set the flags' brightness setting (the settings screen's Flag brightness): 0..2, 1 = their own fade, 2 = every "
     "flag opaque (default 1)",
     cmd_flag_brightness},
    {"glow brightness",
     "set the zombie glow's brightness setting (the settings screen's Zombie glow brightness): 0..2, 1 = as [glow] "
     "draws it, 0 = no glow (default 1)",
     cmd_glow_brightness},
    {"controls", "open the settings screen on its CONTROLS tab: click a control's key to rebind it", cmd_controls},
    {"reset controls", "put every key binding back on its default (the CONTROLS tab's RESET TO DEFAULTS)", admin_row_reset_controls},
    {"colour vision",
     "set the Colour vision palette: 0 off, 1 protanopia, 2 deuteranopia, 3 tritanopia (no number: the next one)",
     cmd_colour_vision},
    {"unit size", "set the Unit size setting: a multiple of every dot's drawn size, 1..3 (default 1)", cmd_unit_size},
    {"toggle reduce flashing",
     "turn the Reduce flashing setting on / off: soft blasts with a ring at their edge, dimmed muzzle flashes",
     cmd_toggle_reduce_flashing},
    {"toggle screen shake", "turn the Screen shake setting on / off: the camera's jolt when a nuke goes off",
     cmd_toggle_screen_shake},
    {"shake screen",
     "jolt the camera as a nuke does (nuke.shake_px for nuke.shake_seconds), to try the Screen shake setting",
     admin_row_shake_screen},
    {"test kill marks",
     "flash N kill markers (default 12) round the cursor, as if the selected gun had just killed there "
     "(kill_marks.max_per_tick does not apply)", admin_row_test_kill_marks},
    {"damage wall",
     "knock N HP (default 100) off the wall part nearest the cursor, never below 1 HP -- to test the wall "
     "hover readout's WEAKEST POINT and the weak-wall glow, which lights once a part is below "
     "walls.weak_glow_below of its wall's full health (repeat it to watch the glow grow)", admin_row_damage_wall},
    {"breach wall",
     "wear the wall part nearest the cursor through, so the next battle tick opens a hole there as if the "
     "horde had chewed through it -- the safe zone it belongs to turns its tint and glow red, its worn walls "
     "stop glowing, a red circle marks the hole (its first walls.breach_markers_per_zone breaches) and its "
     "guns lose their endless ammo (battle only)", admin_row_breach_wall},
    {"panic civilians here",
     "set every civilian within a radius of the cursor (default 100) to full panic: they run from the nearest "
     "zombies at their flee speed (half the zombies') -- and the ones inside an unbreached safe zone calm "
     "straight back down", admin_row_panic_civilians_here},
    {"count sheltered",
     "count the civilians inside the safe zones, and how many of them are sheltered from panic (their part of "
     "the zone not breached) -- civilians walk in through a zone's walls but never out", admin_row_count_sheltered},
    {"zone ammo",
     "count the safe-zone regions drawn red because no zone they lie in holds a civilian (EMPTY: no safe zone, "
     "no endless ammo), and the guns on endless ammo -- in planning, those READY would leave endless; in "
     "battle, those whose region is not breached yet", admin_row_zone_ammo},
    {"clear replay",
     "forget the battle-replay recording (the deployments that would replay next battle) and this battle's "
     "scheduled ones",
     [](const Admin_Args&) { console_clear_replay(); }},
    {"undo", "take back the last change to the planning board (Ctrl+Z)", cmd_undo},
    {"clear safe zones", "removes every safe zone and wall line, refunding them (planning only)",
     cmd_clear_safe_zones},
    {"zone limits", "the zone groups against the limit, each safe area's share of the land and price, the land paid",
     cmd_zone_limits},
    {"wall length", "the standalone walls' length against the cap; with a number, the level-1 cap until the next "
                    "configuration load",
     cmd_wall_length},
    {"zone price", "what the zone outlines and fees cost, and how many outline cells are walled", cmd_zone_price},
    {"move zone corner here", "planning: move the zone corner nearest the cursor to the cursor, as a drag would",
     cmd_move_zone_corner_here},
    {"add zone corner here", "planning: insert a corner into the zone edge nearest the cursor",
     cmd_add_zone_corner_here},
    {"delete zone corner", "planning: delete the zone corner nearest the cursor", cmd_delete_zone_corner},
    {"new outbreak",
     "forget this stage's outbreak seed, so the next READY rolls a new outbreak even on an unchanged plan "
     "(normally the same plan meets the same outbreak until the stage is won, and any plan change moves it)",
     admin_row_new_outbreak},
    {"coop invite",
     "co-op: open a Steam lobby and Steam's invite dialog -- the globe's INVITE FRIEND button does the same (a "
     "COOP and STEAM build)", admin_row_coop_invite},
    {"coop host",
     "co-op: host a session on a direct link (the number is the port; 27015 by default); the other player runs "
     "coop join or starts with --coop-join <address>:<port>", admin_row_coop_host},
    {"coop join",
     "co-op: join a session hosted on this machine (the number is the port; 27015 by default) at 127.0.0.1", admin_row_coop_join},
    {"coop leave", "co-op: leave the session (the other player is told)", admin_row_coop_leave},
    {"coop ping", "co-op: measure the round trip to the other player now", admin_row_coop_ping},
    {"coop status",
     "co-op: show the session -- the link, the battle tick, both machines' seals, the round trip, the shared "
     "board's version, where the host is", admin_row_coop_status},
    {"coop share", "co-op: show the share of the shared board each player has placed", admin_row_coop_share},
    {"edge spawn",
     "toggle outbreak.edge_spawn (zombies also walk in from the map's edges in waves) until config.ini next "
     "reloads; the next READY copies it", admin_row_edge_spawn},
    {"edge wave",
     "bring the next edge-spawn wave in on the next tick (a battle READY started with outbreak.edge_spawn on)",
     admin_row_edge_wave},
    {"repeat outbreak",
     "make the next READY roll the last battle's outbreak again, once, even on a changed plan (normally any "
     "plan change moves the outbreak), so a plan change can be tried against it", admin_row_repeat_outbreak},
    {"debug dump", "write the whole simulation state and a readable report of this moment under debug_dumps",
     [](const Admin_Args&) { debug_dump(); }},
    {"crash test", "simulate losing the graphics device, to check the crash and lost-device reports (logs/)", admin_row_gpu_lost_test},
    {"gpu lost test",
     "simulate losing the graphics device: the lost-device report is written and the game quits as on a real "
     "loss", admin_row_gpu_lost_test},
    {"remove spawn point",
     "delete the outbreak site nearest the cursor for THIS BATTLE only, and every zombie it spawned, wherever "
     "it stands (civilians it infected stay)", admin_row_remove_spawn_point},
    {"spawn zombie", "spawn zombies at the cursor (default 1)", admin_row_spawn_zombie},
    {"spawn horde", "spawn a big zombie pack at the cursor (default 200)", admin_row_spawn_horde},
    {"spawn explosive zombie",
     "spawn explosive zombies (purple: they blow up on reaching a wall) at the cursor (default 1)",
     admin_row_spawn_explosive_zombie},
    {"spawn shielded zombie",
     "spawn shielded zombies (yellow: shielded_zombie.shield comes off every hit) at the cursor (default 1)",
     admin_row_spawn_shielded_zombie},
    {"spawn swimmer zombie",
     "spawn swimmer zombies (hot pink: they cross water, sim/swim) at the cursor (default 1)",
     admin_row_spawn_swimmer_zombie},
    {"start mosh pit",
     "start a mosh pit at the cursor now (1 explosive, 2 shielded, 3 giant, 4 swimmer; none = by the mosh_pit "
     "weights): it pulls in the nearest zombies (max_zombies within pull_radius), which turn that type when it "
     "runs out (sim/moshpit)", admin_row_start_mosh_pit},
    {"mosh pit chance",
     "show this scenario's % chance a mosh pit starts at each check; with a number, set the last stage's "
     "chance (mosh_pit.chance_percent_last_stage) until config.ini is edited", admin_row_mosh_pit_chance},
    {"reset mosh pit tip",
     "show the first-mosh-pit and first-swimmer tips again the next time a pit starts or a swimmer turns "
     "(settings.ini's tips_mosh_seen / tips_swim_seen)",
     cmd_reset_mosh_tip},
    {"spawn civilians", "spawn civilians at the cursor (default 50)", admin_row_spawn_civilians},
    {"spawn paratroopers", "drop a free paratrooper squad at the cursor (default squad size)",
     admin_row_spawn_paratroopers},
    {"officers kite",
     "officer behavior: paratrooper drops and every Police building PURSUE; every officer now on the field too",
     cmd_officers_kite},
    {"officers guard walls",
     "officer behavior: paratrooper drops and every Police building GUARD WALLS; every officer now on the "
     "field too", cmd_officers_guard},
    {"airdrop decoys",
     "parachute free decoy civilians onto the cursor (default 20) -- the console version of the C spray", admin_row_airdrop_decoys},
    {"spawn mortar", "drop free mortar squad(s) at the cursor (snapped to open ground)", admin_row_spawn_mortar},
    {"gas mortar here",
     "make the mortar under the cursor a gas mortar (its shells lay stun gas), or a plain one again (payloadmortar)",
     [](const Admin_Args& a) { admin_set_payload(a.world, Payload::Gas); }},
    {"fire mortar here",
     "make the mortar under the cursor a fire mortar (its shells lay a burning patch), or a plain one again "
     "(payloadmortar)",
     [](const Admin_Args& a) { admin_set_payload(a.world, Payload::Fire); }},
    {"howitzer here", "make the mortar under the cursor a howitzer battery, or a plain mortar again (payloadmortar)",
     [](const Admin_Args& a) { admin_set_payload(a.world, Payload::Howitzer); }},
    {"mlrs here", "make the mortar under the cursor an MLRS battery, or a plain mortar again (payloadmortar)",
     [](const Admin_Args& a) { admin_set_payload(a.world, Payload::MLRS); }},
    {"railgun here",
     "make the Turret nearest the cursor a railgun (one shot kills a line), or a plain Turret again (railgun)",
     [](const Admin_Args& a) { admin_railgun_here(a.world); }},
    {"stack up here",
     "step the garrison / sniper / mortar / Turret under the cursor up a stack level (N times), free (stack)",
     admin_row_stack_up_here},
    {"fortify zone here", "planning: raise the zone under the cursor n fortify levels for free (default 1)",
     cmd_fortify_zone_here},
    {"wall here", "planning: lay a free standalone wall n m long (default 40) east-west across the cursor",
     cmd_wall_here},
    {"gate here", "planning: take out the gate under the cursor, or put a free gate into the zone wall there",
     cmd_gate_here},
    {"clear gates", "planning: take out every gate, without refund", cmd_clear_gates},
    {"spawn garrison",
     "garrison the building under the cursor for free (again: stack it up a level), with its size's reach; "
     "works in battle too", admin_row_spawn_garrison},
    {"set building height",
     "set the height (m, default 30) of the building under the cursor; rooftop units re-read their range",
     admin_row_set_building_height},
    {"cycle building roof", "step the roof shape of the building under the cursor (flat, gabled, dome, ...)",
     admin_row_cycle_building_roof},
    {"cycle building use", "step the use (residential, commercial, ...) of the building under the cursor",
     admin_row_cycle_building_use},
    {"cycle building type",
     "step the type (pharmacy, police station, hospital, ...) of the building under the cursor; after the "
     "last, none", admin_row_cycle_building_type},
    {"ignite building",
     "set off the building under the cursor as if a blast had touched a fuel building: after "
     "fuel_blast.fuse_seconds it explodes, and its blast lights any fuel building it reaches (battle only)",
     admin_row_ignite_building},
    {"demolish building",
     "level the building under the cursor as a blast would, with no blast: it shakes, sinks into the ground "
     "and throws up dust ([collapse]); a garrison, sniper or mortar in it falls with it (battle only)",
     admin_row_demolish_building},
    {"special buildings",
     "planning: the special buildings in force inside the zones by ability, and the Budget cut; battle: the sites "
     "laid at READY",
     cmd_special_buildings},
    {"building ability",
     "step the ability picked for the special building under the cursor to its next one (ARMORY: supply / "
     "speed / range / command post; CIVIC: police / militia / broadcast / radio tower; TRADE: money / reduced "
     "cost / repair), settled like the stats panel's buttons (planning only)", admin_row_building_ability},
    {"spawn turret", "drop free machine-gun nest(s) at the cursor (snapped to open ground, random aim)",
     admin_row_spawn_turret},
    {"reload guns",
     "empty every garrison's, sniper's, mortar's, Turret's and battleship's magazine now, so each holds fire "
     "for its reload (garrison / sniper / mortar / turret / battleship .reload_seconds) under the grey reload "
     "bar", admin_row_reload_guns},
    {"spawn mine", "plant free proximity mine(s) at the cursor (snapped to open ground, unarmed)",
     admin_row_spawn_mine},
    {"trip mines", "arm every planted mine's fuse right now, as if a zombie had walked up to each",
     admin_row_trip_mines},
    {"spawn chemical mine", "plant n (default 1) chemical mines at the cursor, free",
     [](const Admin_Args& a) { admin_plant_traps(a, Tool::ChemMine); }},
    {"toggle place mode",
     "switch the planning bar's PLACE MODE between CLICK and PAINT: the garrison, mortar and UPGRADE tools take one "
     "per click, or paint with the brush",
     [](const Admin_Args&) { admin_toggle_place_mode(); }},
    {"spawn spike strip", "paint one spike strip dab at the cursor, free", cmd_spawn_spike_strip},
    {"spawn oil slick", "paint one oil slick dab at the cursor, free", cmd_spawn_oil_slick},
    {"spawn napalm drum", "plant n (default 1) napalm drums at the cursor, free",
     [](const Admin_Args& a) { admin_plant_traps(a, Tool::Napalm); }},
    {"light oil", "battle: set every oil slick alight on the next tick", cmd_light_oil},
    {"spawn c4", "plant free C4 charge(s) at the cursor (snapped to open ground, inert until detonated)",
     admin_row_spawn_c4},
    {"detonate c4", "battle: set off the planted C4 charge nearest the cursor, as the Detonate tool does",
     [](const Admin_Args& a) {
         // The count of C4 units is tested first so that an empty map gets an answer instead of a
         // press with nothing to set off. With at least one charge planted, the cursor's point
         // goes to the same function the Detonate tool uses, and choosing the nearest charge is
         // left to it.
         if (units.n_c4 > 0) detonate_pressed(a.world);
         else flash_raise("no C4 planted", false);
     }},
    {"spawn battleship",
     "moor a free battleship on the water under the cursor, turned to fit it as the tool would (refused where "
     "the water can't hold its hull); works in battle too", admin_row_spawn_battleship},
    {"cure here",
     "burst The Cure's gas cloud at the cursor, free (no plane, no stock, no unlock wait): the zombies in it "
     "darken to black, die after cure.duration and pass it on (optional number = radius)", admin_row_cure_here},
    {"nuke here", "battle: a nuke drops on the cursor, spending nothing",
     [](const Admin_Args& a) { admin_nuke_here(a.world); }},
    {"call to arms",
     "enlist a share (call_to_arms.fraction) of the civilians near the cursor as police (optional number = "
     "radius)", admin_row_call_to_arms},
    {"rally here",
     "lay a free rally at the cursor (no stock, no unlock wait): the guns in it fire faster for rally.duration "
     "(optional number = radius)", admin_row_rally_here},
    {"call helicopter", "send in a free gunship run to the cursor", admin_row_call_helicopter},
    {"spawn apc", "put N free APCs down at the cursor at once, no plane (default 1); each hunts on its own",
     admin_row_spawn_apc},
    {"apc run dry",
     "every APC still hunting fires its last round now: it dims, says Out of ammo and drives to a safe zone to "
     "rearm, or off the map with none to reach (needs apc.magazine above 0 and apc.max_reloads 0 or more)",
     admin_row_apc_run_dry},
    {"airdrop apc", "fly in a free APC and parachute it onto the cursor -- the console version of the 8 tool",
     admin_row_airdrop_apc},
    {"spawn bus",
     "put N free Security Buses down at the cursor at once, no plane (default 1); each collects civilians on "
     "its own", admin_row_spawn_bus},
    {"airdrop bus",
     "fly in a free Security Bus and parachute it onto the cursor -- the console version of the BUS tool",
     admin_row_airdrop_bus},
    {"bus status",
     "list every Security Bus: where it is, how many civilians it carries and has set down in a zone, and "
     "whether it is driving to a zone or leaving; plus the buses' riders and drop-offs this battle",
     admin_row_bus_status},
    {"bus lure",
     "set how far civilians outside the zones walk to a Security Bus with room, world units (bus.lure_radius; "
     "0 = they ignore it); without a number, show it and how many civilians are in reach now", admin_row_bus_lure},
    {"spawn bulldozer",
     "put a free bulldozer down at the cursor, no plane, with its route N world units east (default 200; 0 = "
     "no route: it hunts at once)", admin_row_spawn_bulldozer},
    {"airdrop bulldozer",
     "fly in a free bulldozer and parachute it onto the cursor, its route N world units east (default 200) -- "
     "the console version of the BULLDOZER tool", admin_row_airdrop_bulldozer},
    {"spawn tank", "put N free tanks down at the cursor at once, no plane (default 1); each hunts on its own",
     admin_row_spawn_tank},
    {"airdrop tank",
     "fly in a free tank and parachute it onto the cursor -- the console version of the TANK tool",
     admin_row_airdrop_tank},
    {"call medevac",
     "call a free medevac chopper onto the cursor: it lifts the civilians there into the nearest safe zone",
     admin_row_call_medevac},
    {"medevac leave", "order every medevac off for good now (dev only: players can't; it runs itself until then)",
     admin_row_medevac_leave},
    {"vehicles reload",
     "every hunting helicopter, APC and tank empties its gun's magazine now and starts its reload (needs "
     "helicopter / apc / tank .magazine above 0)", admin_row_vehicles_reload},
    {"tank run dry",
     "every tank still hunting fires its last shell now: it dims, says Out of ammo and drives off the map "
     "(needs tank.magazine above 0 and tank.max_reloads 0 or more)", admin_row_tank_run_dry},
    {"vehicle status",
     "list every bulldozer, tank and medevac: where it is and what it is doing; plus their kills and the "
     "civilians the medevacs carried this battle", admin_row_vehicle_status},
    {"select next deployable",
     "battle: focus the next helicopter, ground vehicle or medevac out on the map and centre the view on it",
     cmd_select_next_deployable},
    {"select all deployables",
     "battle: select every helicopter, medevac, APC, Security Bus, bulldozer, tank and Gunship out on the map, "
     "as a box drawn round them all would, to read them together on the stats panel (statp_fill_deploy_group)",
     admin_row_select_all_deployables},
    {"select all c4",
     "battle: select every planted C4 charge, as a box drawn round them all would -- the stats panel's "
     "Detonate All then fires them together (statp_c4_group)", admin_row_select_all_c4},
    {"paint officers along line",
     "spread the SELECTED officers along a horizontal line at the cursor (width default 300) -- the console "
     "version of the Y paint tool", admin_row_paint_officers_along_line},
    {"zombie health",
     "set the horde's health -- every live zombie's and the next one to turn -- to an amount (default 20); it "
     "keeps growing from there", admin_row_zombie_health},
    {"show zombie health", "flash the horde's health now and how many hits each gun needs",
     admin_row_show_zombie_health},
    {"guns run dry",
     "every garrison, sniper, Turret and mortar with limited ammo (outside the safe zones, or in an empty or "
     "breached one) runs out of ammo now (its building dims); with an argument, every gun on the map",
     admin_row_guns_run_dry},
    {"kill all zombies", "turn every zombie into a corpse", admin_row_kill_all_zombies},
    {"kill zombies near cursor", "corpse every zombie within a radius (default 200)",
     admin_row_kill_zombies_near_cursor},
    {"arm cleanup timer",
     "start the stalled-horde kill countdown now, skipping the quiet wait (seconds: default 5)",
     admin_row_arm_cleanup_timer},
    {"friendly fire",
     "toggle this run mode's battle.*autonomous_friendly_fire: mortars, howitzers, the battleship, tank, heli, "
     "Gunship, mines and their fire kill civilians (and the shells officers) too, until config.ini is next "
     "edited", admin_row_friendly_fire},
    {"shut empty zones",
     "make the walls of every safe zone with no civilian inside solid to the horde now, as when it dwindles to "
     "battle.stray_horde_percent", admin_row_shut_empty_zones},
    {"fire bomb here", "lay a burning patch at the cursor (radius: default the fire bomb's)", admin_row_fire_bomb_here},
    {"officer fire lookahead",
     "set how far ahead (m) officers look for fire to turn away from (officer.fire_lookahead; 0 = they walk "
     "through fire; no number = toggle 0 / 6)", admin_row_officer_fire_lookahead},
    {"burn greenspace here",
     "light the greenspace at the cursor (a small fire that spreads over the park: fire.spread_*) and say how "
     "much of the map can burn (optional number = radius)", admin_row_burn_greenspace_here},
    {"stun gas here", "lay a stun-gas cloud at the cursor (radius: default the gas bomb's)", admin_row_stun_gas_here},
    {"missile here",
     "fire a cruise missile at the cursor, free (no stock, no unlock wait): it flies in and blasts like the "
     "real one", admin_row_missile_here},
    {"cluster bomb here",
     "drop a cluster bomb's bombs on a strip across the cursor, free (no stock, no plane, no unlock wait): "
     "they fall and blast like the real ones (optional number = the strip's length, default 200)",
     admin_row_cluster_bomb_here},
    {"gunship here",
     "send a Gunship to circle the cursor, free (no stock, no unlock wait, no arrival wait): it shells the "
     "zombies inside its circle (optional number = seconds before it joins the circle, default 2)",
     admin_row_gunship_here},
    {"sink bridge here",
     "drop the bridge span at the cursor into the water, like a bomber airstrike (radius: default the bomber's "
     "blast)", admin_row_sink_bridge_here},
    {"hit bridge here",
     "hit the bridge span at the cursor with one airstrike bomb's bridge damage and show the health it has "
     "left (radius: default the bomber's blast)", admin_row_hit_bridge_here},
    {"select bridge here",
     "select the bridge span at the cursor (in planning too, inside a safe zone) to read its health on the "
     "stats panel (radius: default 20 m)", admin_row_select_bridge_here},
    {"shell hit here",
     "land one mortar shell's damage on the buildings at the cursor (no kill) and show the health of the "
     "building under it (number: the damage, default mortar.damage)", admin_row_shell_hit_here},
    {"topple building", "battle: the standing building under the cursor falls over, away from the cursor",
     [](const Admin_Args& a) { admin_topple(a.world); }},
    {"controlled demolition",
     "battle: fell the building under the cursor toward the bearing in degrees (0 = east, 90 = south; default 0), "
     "free, whatever its height",
     [](const Admin_Args& a) { admin_controlled_demolition(a.world, a.has_number ? (f32)a.number : 0.0f); }},
    {"seek and destroy", "battle: the garrison in the building under the cursor turns out to hunt, free",
     [](const Admin_Args& a) { admin_seek_and_destroy(a.world); }},
    {"collapse building here",
     "level the building under the cursor outright, leaving rubble that slows everyone walking on it "
     "(building.rubble_speed_percent; sim/rubble)", admin_row_collapse_building_here},
    {"clear hazards", "put out every fire and clear every gas cloud", admin_row_clear_hazards},
    {"infect everyone", "turn all street civilians into zombies", admin_row_infect_everyone},
    {"instant win",
     "in a battle: win it now, as \"win now\" does (real win path: achievements, leaderboard); in planning: "
     "skip to the next campaign stage", admin_row_instant_win},
    {"instant lose", "end the run as a defeat (recorded in the campaign's progress like a real loss)",
     admin_row_instant_lose},
    {"win now",
     "end the battle as a win with the civilians alive now, through the real win path: progress, badge, "
     "unlocks, Steam achievements and the leaderboard upload (for Steam reviewers; needs the bronze share "
     "alive)", admin_row_win_now},
    {"game files",
     "show the changed-game-files prompt, as when config.ini or balance.ini differ from this version's", admin_row_game_files},
    {"log start", "start a session log (same as Shift+F6): logs/<git>-<campaign>-<scenario>.jsonl",
     admin_row_log_start},
    {"log stop", "finish the open session log (same as F7)", admin_row_log_stop},
    {"log mark", "drop a numbered marker at the cursor into the open session log (default 1)", admin_row_log_mark},
    {"reset progress",
     "forget this campaign's badges and resume point (deletes its progress/<key>.progress file)",
     admin_row_reset_progress},
    {"reset all progress",
     "the settings' ERASE ALL PROGRESS & UNLOCKS: forget every campaign's badges, plans and perks and lock "
     "everything again (menus only; progress_reset_all)", admin_row_reset_all_progress},
    {"clear badges",
     "the settings' CLEAR BADGES: every map's badges and best % go, its wins stay (menus only; "
     "progress_clear_badges_all)", admin_row_clear_badges},
    {"restore default settings",
     "the settings' RESTORE DEFAULT SETTINGS: every settings-screen choice back to its default, progress "
     "untouched (settings_restore_defaults)", admin_row_restore_default_settings},
    {"unlock hardcore",
     "mark every scenario of this campaign won (bronze where unbadged) so the menu's HARDCORE button shows for "
     "it", admin_row_unlock_hardcore},
    {"ultra locks",
     "toggle ultra hardcore's locks on this run: what this scenario was handed can't be refunded or reshaped "
     "(ultra; the save track stays this run's)", admin_row_ultra_locks},
    {"next scenario", "campaign: skip to the next stage (same as winning this one)", admin_row_next_scenario},
    {"previous scenario",
     "campaign: step back to the previous stage (replayed fresh -- earlier placements are not restored)",
     admin_row_previous_scenario},
    {"go to level [n]",
     "campaign: jump to stage n (1 = the first) on a fresh, empty board: no placements or money carried in, "
     "the stage's money for all its civilians and its own SP (as \"previous scenario\" does)", admin_row_go_to_level},
    {"reset scenario",
     "replay this stage fresh: drop your placements and refund the whole budget, as if you'd just reached it "
     "(a campaign keeps only the free carry from earlier stages)", admin_row_reset_scenario},
    {"refund all",
     "planning: take every placement off the board, each refunded as X refunds it (the command bar's REFUND ALL, "
     "without its prompt; Ctrl+Z puts it back)",
     cmd_refund_all},
    {"target near far",
     "flip the one selected garrison / sniper / Turret between nearest-first and farthest-first targeting (the "
     "stats panel's TARGET button); with none selected, set every one of them to the opposite of the first "
     "one's", admin_row_target_near_far},
    {"refund unit level",
     "planning: step the one selected garrison / sniper / mortar / Turret down a level, refunding what that level "
     "cost (the stats panel's REFUND LVn)",
     [](const Admin_Args&) { admin_refund_unit_level(); }},
    {"refund zone level",
     "planning: step the one selected safe zone's highest walls down a fortify level, refunding what that "
     "level cost (the stats panel's REFUND LVn)", admin_row_refund_zone_level},
    {"select all placements",
     "planning: select every placed unit (snipers, mortars, garrisons, Turrets, mines, C4) so the selection "
     "panel lists them, each with its own REFUND", admin_row_select_all_placements},
    {"start outbreak",
     "leave planning and begin the outbreak at once (the loadout fills the battle stock, as READY does)",
     admin_row_start_outbreak},
    {"restart", "restart the current session / stage", admin_row_restart},
    {"pause", "freeze the simulation", admin_row_pause},
    {"resume", "unfreeze the simulation", admin_row_resume},
    {"game speed",
     "set speed to 0.5 / 1 / 2 / 4 / 8, the buttons' 1/2x / 1x / 2x / 4x / 8x (default 1; 1x is real time; 8x "
     "is features.dev's)", admin_row_game_speed},
    {"cinematic mode", "toggle all UI off for a clean view", cmd_cinematic_mode},
    {"toggle battle stats",
     "show / hide the battle's top-right STATS panel (civilians left, zombies, zombie health, the kills "
     "meter), as its button does", admin_row_toggle_battle_stats},
    {"toggle kills meter total",
     "flip the STATS panel's kills meter between its Per Unit and Total tabs, as the tabs do",
     admin_row_toggle_kills_meter_total},
    {"credit kills",
     "battle: credit every officer, garrison, sniper, mortar, Turret and battleship a spread of 0 to N zombie "
     "kills (default 20) in their own and their type's tallies, to try the STATS panel's kills meter and its "
     "hover heat", admin_row_credit_kills},
    {"toggle command bar", "show / hide the bottom command bar", admin_row_toggle_command_bar},
    {"report bug", "open the bug-report modal (the REPORT BUG menu button)", [](const Admin_Args&) { bugreport_open(); }},
    {"open map editor", "leave this run (as MAIN MENU does) and open the map editor on a new map",
     [](const Admin_Args&) { editor_console_new(); }},
    {"expand map",
     "leave this run and open the map editor on this run's map with EXPAND MAP on (maps of your own only: "
     "CUSTOM MAP makes one)", [](const Admin_Args&) { editor_console_expand(); }},
    {"reference image",
     "leave this run and open the map editor on a new map with its reference image tool armed",
     [](const Admin_Args&) { editor_console_image(); }},
    {"open workshop",
     "leave this run (its setup is kept) for the startup menu's Steam Workshop screen (workshop.cpp)",
     admin_open_workshop},
    {"mods",
     "say whether this is modded play and how many mods are on; the terminal gets each enabled mod's settings "
     "and what became of every line (mods)", admin_mods},
    {"mods screen", "leave this run (its setup is kept) for the STEAM WORKSHOP's MODS screen",
     admin_mods_screen},
    {"workshop status",
     "say whether the Steam Workshop is up, and how many maps are subscribed / on disk / downloading",
     admin_row_workshop_status},
    {"workshop sample",
     "open the Steam Workshop screen filled with made-up items (no Steam needed; previews drawn from shipped "
     "maps): how the cards lay out (workshop.cpp)", admin_workshop_sample},
    {"show credits", "open the credits screen (the startup menu's CREDITS button); Esc returns",
     admin_row_show_credits},
    {"performance test",
     "run the settings screen's PERFORMANCE TEST: the last scenario of campaigns/neubrandenburg.cmp, defended and "
     "well into its outbreak, measured for perftest.seconds, then a summary (asks first: it leaves this game)",
     admin_row_performance_test},
    {"toggle smooth motion",
     "draw dots between the sim's ticks at 1x / 2x, or as each tick left them (dots.smooth, until config.ini "
     "next reloads)", admin_row_toggle_smooth_motion},
    {"toggle diagnostics", "show / hide the FPS / per-pass timing readout", admin_row_toggle_diagnostics},
    {"cycle font",
     "switch the text font (also on the settings screen): cycle the built-ins and fonts/ files, or give an "
     "index", admin_row_cycle_font},
    {"field view",
     "cycle the hunt-field overlay (also Shift+F9): off / near scent / flow distance; or give 0-2",
     admin_row_field_view},
    {"toggle walkable cells", "show / hide the F10 walkable-ground overlay (spots too-thin bridges)",
     admin_row_toggle_walkable_cells},
    {"toggle low graphics", "switch the graphics quality between HIGH and LOW (the settings screen's Graphics)",
     cmd_toggle_low_graphics},
    {"low fps prompt",
     "open the one-time Low graphics prompt a slow frame rate raises now, even if it has shown (lowfps)",
     admin_row_low_fps_prompt},
    {"toggle crt", "turn the CRT scanline/curvature effect on / off", admin_row_toggle_crt},
    {"toggle glow", "turn the zombie glow (bunched zombies shine, lone ones stay dark) on / off",
     admin_row_toggle_glow},
    {"toggle dead ground",
     "show / hide the tint on the too-thin gaps between buildings (ground that looks open but is solid)",
     admin_row_toggle_dead_ground},
    {"class view", "keep the building-class colours up without holding Tab (again to put them away)",
     admin_row_class_view},
    {"height view", "keep the building-height heatmap up without holding H (again to put it away)",
     admin_row_height_view},
    {"ownership view",
     "keep co-op's OWNERSHIP view up (each player's buildings and safe zones in their colour; a shared co-op "
     "game only); again to put it away", admin_row_ownership_view},
    {"tilt camera",
     "tip the camera back this many degrees (default 45; 0 = flat) for the 3D buildings, keeping its turn -- "
     "the same as Alt+drag", admin_row_tilt_camera},
    {"turn camera",
     "turn the camera to this compass heading in degrees (default 45; 0 = north up), keeping its tilt",
     admin_row_turn_camera},
    {"toggle shadows",
     "turn the buildings' shadows on / off (view3d.shadows; an edit of config.ini sets it back)",
     admin_row_toggle_shadows},
    {"sun from",
     "move the sun to this compass bearing in degrees (default 225 = south-west; 90 = east): the shadows and "
     "the lit walls follow", admin_row_sun_from},
    {"flat camera", "ease the camera back to the flat, north-up top-down view", admin_row_flat_camera},
    {"play intro",
     "replay the new-scenario camera intro: reframe the stage, then tip down, sweep round and come back to the "
     "flat view over camera.intro_seconds", admin_row_play_intro},
    {"zombie spacing",
     "set the horde's personal space in meters (zombie.spacing; 0 = off, zombies stack freely); with no "
     "number, switch it off / back on (an edit of config.ini sets it back)", admin_row_zombie_spacing},
    {"far zombies",
     "set the far-zombie distance in meters (zombie.lod_meters: a zombie with no civilian, officer or wall "
     "this near moves every zombie.lod_every ticks, keeps no personal space and runs no bite scan; 0 = off); "
     "with no number, switch it off / back on (an edit of config.ini sets it back)", admin_row_far_zombies},
    {"wall pressure",
     "set the horde's push on walls (walls.pressure_per_zombie_second: extra HP a second a wall-leaning zombie "
     "bites per other zombie within walls.pressure_radius; 0 = off); with no number, switch it off / back on "
     "(an edit of config.ini sets it back)", admin_row_wall_pressure},
    {"crowd stats",
     "how tightly the zombies around the cursor are packed: the most one mortar blast could catch within "
     "mortar range of it, and the share standing almost on top of another", admin_row_crowd_stats},
    {"toggle green", "show / hide the aesthetic parks/grass/woodland fill drawn from OpenStreetMap land use",
     admin_row_toggle_green},
    {"crt panel", "open / close the CRT tuning sliders (also F8)", [](const Admin_Args&) { crt_panel_toggle(); }},
    {"reset camera", "fit the whole world in view", admin_row_reset_camera},
    {"glide camera here", "smoothly center the view on the cursor (what a middle-click does)",
     admin_row_glide_camera_here},
    {"unlock all achievements",
     "Steam: unlock every achievement this run may unlock (test the toasts) and say how many were new; "
     "without Steam running, say so and unlock nothing",
     admin_row_unlock_all_achievements},
    {"reset achievements",
     "Steam: clear every achievement + stat for re-testing and say whether Steam reset and stored them; "
     "without Steam running, say so and reset nothing",
     admin_row_reset_achievements},
    {"custom map",
     "custom maps: with a number, build that postal code (the CUSTOM MAP dialog's country, its busiest spot) "
     "into the player's own maps and play it when done; without one, go to the main menu and open the dialog "
     "(CREATE there opens the map in the editor)", admin_row_custom_map},
    {"custom town",
     "custom maps, by name: with a number N, build the Nth place of the CUSTOM MAP dialog's country's towns "
     "index (0 = its biggest city; centered downtown, as the dialog's CREATE does) into the player's own maps "
     "and play it when done; without one, say how many places the index lists (loading it first)", admin_row_custom_town},
    {"custom missing",
     "custom maps: show the \"postal code not in our data\" prompt as a missing code would", admin_row_custom_missing},
    {"assist level",
     "adaptive difficulty: show Adaptive's hidden assist level, the losses / good wins in a row, the share of "
     "the crowd the next board keeps and the outbreak size; with a number (-3 up to the top help level, 16 by "
     "default; below 0 is harder), set the level (assist; re-lays a planning board at once, else applies from "
     "the next board -- RETRY; also on the settings screen's ADMIN tab)", cmd_assist_level},
    {"difficulty",
     "switch the difficulty Adaptive <-> Fixed, as the settings screen does (assist; applies from the next "
     "board)", cmd_difficulty},
    {"reset difficulty",
     "forget the difficulty pick and the assist level: the startup menu shows the difficulty picker again "
     "(assist)", cmd_reset_difficulty},
    {"welcome",
     "show the Early Access welcome (eawelcome) again: at once on a menu screen, else when the menu next opens",
     cmd_welcome},
    {"reset tutorial",
     "the tutorial's checklist panel: forget every finished step, switch it on and play it again from its "
     "first group, intro and all", cmd_reset_tutorial},
    {"skip tutorial",
     "mark every tutorial step done but the new-tool lessons, so a later unlock still teaches its "
     "tool",
     cmd_skip_tutorial},
    {"restart tips",
     "restart tips: open the DEBRIEF card again for the last run, tested on the board as it stands (planning)",
     cmd_restart_tips},
    {"list restart tips",
     "restart tips: flash every tip the last run calls for, in the card's order (planning)", admin_row_list_restart_tips},
    {"reset restart tips",
     "restart tips: forget the faster speed used and how often each general tip showed, so they all show again",
     admin_row_reset_restart_tips},
    {"speed tip", "restart tips: show the battle's game speed nudge now (battle)", admin_row_speed_tip},
    {"play sound",
     "sound effects: play sound N (1-31) as the game would -- an in-world one at the cursor, so zoom and pan "
     "change it; no number plays the next one", admin_row_play_sound},
    {"world map",
     "open the campaign globe (leaves a run for it first); with a number N, also selects the Nth pin",
     admin_row_world_map},
};

// admin_call runs a row without asking: every row has its handler.
constexpr bool every_row_handled() {
    // A row written without its third entry still compiles, with a null handler, and would fail
    // only when someone ran it. Walking the table in a constant expression turns that slip into a
    // build error. For this to work the table has to stay constexpr, and its handlers must be
    // plain functions or lambdas without captures. In a g++ build with the address sanitizer the
    // check is left out, so such a build alone does not show that a new row is complete.
    for (const Admin_Command& c : COMMANDS)
        if (!c.handler) return false;
    // Reached only when no row failed the test, and this is the value the static_assert asks for.
    // One bad row is enough to stop the build, though the error does not say which row it was.
    return true;
}
// g++ under the address sanitizer cannot compare function addresses in a
// constant expression; every other build checks.
#if defined(__clang__) || !defined(__SANITIZE_ADDRESS__)
static_assert(every_row_handled());
#endif

// A row's name without its argument hint: "unlock next [n]" is typed "unlock next".
std::string_view bare_name(std::string_view n) {
    // Searches for the blank and the bracket together, so the blank goes away with the hint. In
    // "unlock next [n]" they start at position 11, which leaves the 11 characters of "unlock
    // next". Were only the bracket searched for, the name would keep a trailing blank, and a line
    // of just "unlock next" would no longer match its row.
    const size_t hint = n.find(" [");
    // A name without a hint comes back whole. Either way the result is a view into the text passed
    // in, with no copy made. That holds up for table names, which are string literals and last as
    // long as the program; a view cut from a temporary string would dangle.
    return hint == std::string_view::npos ? n : n.substr(0, hint);
}

}  // namespace

// The span refers to the table itself, which has static storage, so callers may keep it and may
// point at its rows for the whole run. Its length comes from the array, so a new row shows up
// without a count to update. The order is the order written above, and an index taken from this
// span is the row number the palette stores.
std::span<const Admin_Command> console_commands() { return COMMANDS; }

// Calls through the pointer without testing it. The build-time check covers the rows of the table
// above and nothing else, so a command record made elsewhere must bring its own handler. The
// arguments are passed by reference and need to live only until the handler returns, unless the
// handler itself keeps hold of them.
void admin_call(const Admin_Command& cmd, const Admin_Args& args) { cmd.handler(args); }

// Runs one typed line against the table without opening the palette. Unlike the palette's fuzzy
// filter, this wants the row's name spelled out exactly, in lower case and with single blanks, at
// the start of the line. Blanks before the name are skipped, but a tab is not. The world point
// stands in for the cursor, so commands that act "here" work from a caller that has no mouse. An
// empty line, or one of blanks only, matches no row and gives false.
bool console_run(std::string_view line, V2 world) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    // Points into the static table rather than copying a row, so it stays good after the loop has
    // ended. Null is the only sign that nothing matched.
    const Admin_Command* best = nullptr;
    // Starts at 0 so that the first matching name, of whatever length, beats it. Later it also
    // marks where the name ends in the line and the arguments begin.
    size_t best_len = 0;
    // The whole table is read even after a match, because a longer name may stand further down:
    // "unlock all" comes well before "unlock all achievements". Stopping at the first hit would
    // unlock the game's units and campaigns when the Steam achievements were asked for. Reading
    // everything also frees the table's order from having to put long names first.
    for (const Admin_Command& c : COMMANDS) {
        // The hint is cut off before comparing, and it is the cut length that counts from here on.
        // With the full name, "go to level 3" could never match the row written as "go to level
        // [n]".
        const std::string_view n = bare_name(c.name);
        // The line must begin with the whole name. The length test comes first and drops names
        // longer than the line at once. The comparison is byte for byte, so "Pause" or "give
        // budget" with two blanks finds nothing, though the palette's own matching ignores case.
        if (line.size() < n.size() || line.substr(0, n.size()) != n) continue;
        // The name must end where a word ends: either the line stops there or a blank follows.
        // Without this, "restarting" would run "restart" and "shift5" would run "shift". It also
        // means that a number has to be set off by a blank, as in "give sp 5". The length is
        // tested before the index, so a line that is exactly the name does not read past its end.
        if (line.size() > n.size() && line[n.size()] != ' ') continue;
        // Keeps the longest name seen so far, and the two variables change together because the
        // parser below relies on the length belonging to the chosen row. For "unlock all
        // achievements" the 10 characters of "unlock all" match first and are then beaten by the
        // 23 of the full name. The comparison is strict, so of two rows with the same name the
        // earlier one would win.
        if (n.size() > best_len) best = &c, best_len = n.size();
    }
    // Leaves before any parsing or calling, so a false result means that no handler ran and
    // nothing changed. No message is flashed here; telling the user that the command is unknown is
    // up to the caller.
    if (!best) return false;
    // Only the text after the name is parsed, so words of the name itself can never be taken for
    // the number. For "give budget 5k" the name is 11 characters long and " 5k" is left, which
    // gives 5000. Of several numbers the last one counts: "give budget 5 7" passes 7. Leftover
    // words that are not numbers end up in the parsed name, which is not looked at again, so
    // "pause now" simply pauses.
    const Admin_Parse p = admin_parse_args(line.substr(best_len));
    // Starts from the defaults of Admin_Args and then sets the three fields below. A field added
    // to that struct later would reach handlers started from here with its default value until it
    // is filled in here too.
    Admin_Args args;
    args.world = world;
    // Passed on separately from the value because 0 is a real argument: "tilt camera 0" lays the
    // view flat, while "tilt camera" alone uses its default of 45. Handlers must test this flag
    // before they use the number, which is also 0 when nothing was typed.
    args.has_number = p.has_number;
    // Suffixes are already worked out by the parser, but the value is not limited to what any one
    // command accepts. It may be negative, huge or a fraction, so each handler clamps or cuts it
    // for its own use.
    args.number = p.number;
    // The handler runs at once, inside this call, and uses the same entry as the palette. The
    // palette's own state is not touched: it is not closed first, as admin_run does, and last_run
    // and the remembered text stay as they were.
    admin_call(*best, args);
    // True says that a row was found and its handler called, not that the command achieved
    // anything. A handler that refuses, for instance because no battle is running, still leads
    // here, as handlers have no return value to pass on.
    return true;
}
