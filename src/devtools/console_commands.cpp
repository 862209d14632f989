#include "devtools/console_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "abilities/medevac_call.h"
#include "draw/mushroom.h"
#include "globe/globe_pins.h"
#include "abilities/payloads.h"
#include "abilities/topple.h"
#include "abilities/strikes.h"
#include "campaign/battle_end.h"
#include "campaign/marker_flags.h"
#include "campaign/replay.h"
#include "campaign/unlocks.h"
#include "campaign/stage_economy.h"
#include "devtools/debug_dump.h"
#include "state/dev_state.h"
#include "hud/crt_panel.h"
#include "input/brushes.h"
#include "abilities/c4_detonate.h"
#include "abilities/demolition.h"
#include "input/refund.h"
#include "input/selection.h"
#include "input/trap_paint.h"
#include "campaign/undo.h"
#include "input/world_press.h"
#include "menus/loadout_picks.h"
#include "menus/settings_commands.h"
#include "hud/bldg_card.h"
#include "planning/perks.h"
#include "planning/roster.h"
#include "planning/special_reach.h"
#include "planning/stage_scale.h"
#include "planning/unit_level.h"
#include "state/flash.h"
#include "sim/units.h"
#include "zones/safezone.h"
#include "zones/zone_console.h"

namespace {

void cmd_cinematic_mode(const Admin_Args&) {
    dev_state.cinematic = !dev_state.cinematic;
    flash_raise(dev_state.cinematic ? "cinematic mode on" : "cinematic mode off", false);
}

void tower_upgrades_report(bool max) {
    const i64 towers = admin_tower_upgrades(max);
    const i64 total = stage_skill_points(), spent = loadout_sp_spent();
    char buf[96];
    if (max)
        std::snprintf(buf, sizeof buf, "%lld tower(s) maxed: %lld SP spent of %lld", (long long)towers,
                      (long long)spent, (long long)total);
    else
        std::snprintf(buf, sizeof buf, "%lld tower(s) reset: %lld SP unspent", (long long)towers,
                      (long long)std::max<i64>(total - spent, 0));
    flash_raise(buf, false);
}

// Free chemical mines or napalm drums at the cursor: the typed count, 1 when
// none was typed, held to 1..100 so a stray number cannot flood the board.
void admin_plant_traps(const Admin_Args& a, Tool t) {
    const f64 want = a.has_number && std::isfinite(a.number) ? std::floor(a.number) : 1;
    const i64 n = (i64)std::clamp(want, 1.0, 100.0);
    for (i64 i = 0; i < n; i++) {
        if (t == Tool::ChemMine) mine_place(a.world, t);
        else charge_place(a.world, t);
    }
    char line[64];
    snprintf(line, sizeof line, "planted %lld %s", (long long)n,
             t == Tool::ChemMine ? "chemical mine(s)" : "napalm drum(s)");
    flash_raise(line, false);
}

void cmd_tower_upgrades_max(const Admin_Args&) { tower_upgrades_report(true); }
void cmd_tower_upgrades_reset(const Admin_Args&) { tower_upgrades_report(false); }

constexpr Console_Command COMMANDS[] = {
    {"badge lines",
     "show this stage's seven badge lines; every line but bronze rises with each later campaign stage "
     "(badges.<tier>_percent_per_stage, up to <tier>_percent_max)",
     [](const Admin_Args&) { console_badge_lines(); }},
    {"badge top",
     "show whether this scenario is big enough for the tiers past diamond: its civilians against "
     "badges.secret_tier_civilians, and the top tier it can award",
     [](const Admin_Args&) { console_badge_top(); }},
    {"cinematic mode", "every UI layer off, or back on", cmd_cinematic_mode},
    {"crt panel", "open or close the CRT tuning panel (F8)", [](const Admin_Args&) { crt_panel_toggle(); }},
    {"debug dump", "write the whole simulation state and a readable report of this moment under debug_dumps",
     [](const Admin_Args&) { debug_dump(); }},
    {"topple building", "battle: the standing building under the cursor falls over, away from the cursor",
     [](const Admin_Args& a) { admin_topple(a.world); }},
    {"controlled demolition",
     "battle: fell the building under the cursor toward the bearing in degrees (0 = east, 90 = south; default 0), "
     "free, whatever its height",
     [](const Admin_Args& a) { admin_controlled_demolition(a.world, a.has_number ? (f32)a.number : 0.0f); }},
    {"seek and destroy", "battle: the garrison in the building under the cursor turns out to hunt, free",
     [](const Admin_Args& a) { admin_seek_and_destroy(a.world); }},
    {"detonate c4", "battle: set off the planted C4 charge nearest the cursor, as the Detonate tool does",
     [](const Admin_Args& a) {
         if (units.n_c4 > 0) detonate_pressed(a.world);
         else flash_raise("no C4 planted", false);
     }},
    {"clear replay",
     "forget the battle-replay recording (the deployments that would replay next battle) and this battle's "
     "scheduled ones",
     [](const Admin_Args&) { console_clear_replay(); }},
    {"plant flag", "drop a broken-wall marker flag at the cursor (test the flag rendering)",
     [](const Admin_Args& a) { console_plant_flag(a.world); }},
    {"clear flags", "pull every broken-wall marker flag", [](const Admin_Args&) { console_clear_flags(); }},
    {"clear safe zones", "removes every safe zone and wall line, refunding them (planning only)",
     cmd_clear_safe_zones},
    {"zone limits", "the zone groups against the limit, each safe area's share of the land and price, the land paid",
     cmd_zone_limits},
    {"zone price", "what the zone outlines and fees cost, and how many outline cells are walled", cmd_zone_price},
    {"move zone corner here", "planning: move the zone corner nearest the cursor to the cursor, as a drag would",
     cmd_move_zone_corner_here},
    {"add zone corner here", "planning: insert a corner into the zone edge nearest the cursor",
     cmd_add_zone_corner_here},
    {"delete zone corner", "planning: delete the zone corner nearest the cursor", cmd_delete_zone_corner},
    {"fortify zone here", "planning: raise the zone under the cursor n fortify levels for free (default 1)",
     cmd_fortify_zone_here},
    {"wall length", "the standalone walls' length against the cap; with a number, the level-1 cap until the next "
                    "configuration load",
     cmd_wall_length},
    {"wall here", "planning: lay a free standalone wall n m long (default 40) east-west across the cursor",
     cmd_wall_here},
    {"gate here", "planning: take out the gate under the cursor, or put a free gate into the zone wall there",
     cmd_gate_here},
    {"clear gates", "planning: take out every gate, without refund", cmd_clear_gates},
    {"stage size",
     "this stage's land, paid crowd, money grant and carried money, and the outbreak it would roll now (sites x "
     "zombies @ radius)",
     cmd_stage_size},
    {"crowd cap", "the crowd cap the campaign's land allows, and this stage's natural and seeded crowds",
     cmd_crowd_cap},
    {"nuke here", "battle: a nuke drops on the cursor, spending nothing",
     [](const Admin_Args& a) { admin_nuke_here(a.world); }},
    {"select next deployable", "battle: focus the next helicopter, ground vehicle or medevac out on the map and centre the view on it",
     cmd_select_next_deployable},
    {"shift", "this stage's paid crowd, its share of the commander's game, its money grant and its skill points",
     cmd_shift},
    {"refund unit level",
     "planning: step the one selected garrison / sniper / mortar / Turret down a level, refunding what that level "
     "cost (the stats panel's REFUND LVn)",
     [](const Admin_Args&) { admin_refund_unit_level(); }},
    {"refund all",
     "planning: take every placement off the board, each refunded as X refunds it (the command bar's REFUND ALL, "
     "without its prompt; Ctrl+Z puts it back)",
     cmd_refund_all},
    {"medevac leave", "order every medevac off for good now (dev only: players can't; it runs itself until then)",
     [](const Admin_Args&) { admin_medevac_leave(); }},
    {"undo", "take back the last change to the planning board (Ctrl+Z)", cmd_undo},
    {"spawn spike strip", "paint one spike strip dab at the cursor, free", cmd_spawn_spike_strip},
    {"spawn oil slick", "paint one oil slick dab at the cursor, free", cmd_spawn_oil_slick},
    {"spawn chemical mine", "plant n (default 1) chemical mines at the cursor, free",
     [](const Admin_Args& a) { admin_plant_traps(a, Tool::ChemMine); }},
    {"spawn napalm drum", "plant n (default 1) napalm drums at the cursor, free",
     [](const Admin_Args& a) { admin_plant_traps(a, Tool::Napalm); }},
    {"light oil", "battle: set every oil slick alight on the next tick", cmd_light_oil},
    {"outside zone price",
     "x the price of a unit placed outside every safe zone (default 1) until config.ini next loads; the board is "
     "repriced without a charge",
     cmd_outside_zone_price},
    {"reset outside tip", "the outside-zone tip shows again the next time a unit is placed outside every safe zone",
     cmd_reset_outside_tip},
    {"reset price tip",
     "the rising-price tip shows again the next time a second unit of an escalating kind (mortar.cost_increase ...) "
     "is placed",
     [](const Admin_Args&) { admin_reset_price_tip(); }},
    {"perk",
     "perk n (1-8): put perk n into the first free slot (else slot 3), or take it out, whatever its unlock and the "
     "slot locks; no number: free every slot's lock",
     cmd_perk},
    {"roster default", "the planning roster back to its seven defaults, then emptied of units not unlocked",
     cmd_roster_default},
    {"roster equip", "equip planning unit n (1-16 in the loadout's PLANNING order, default 1) into the first free slot",
     cmd_roster_equip},
    {"roster unequip", "take the unit in slot n (1-7, default 7) off the planning roster, refunding its placements",
     cmd_roster_unequip},
    {"unlock next", "grant the next n unlocks of the unlock order (default 1), each with its notice", cmd_unlock_next},
    {"unlock all", "every unit, ability, upgrade and perk unlocked, and every campaign open", cmd_unlock_all},
    {"reset unlocks", "back to the unlock order's first units and abilities; the planning roster to its defaults",
     cmd_reset_unlocks},
    {"unlock status", "how many unlocks are left, the next one, and the breached RETRYs counted toward it",
     cmd_unlock_status},
    {"unlock campaign maps", "every campaign open on the menu and the globe, or locked again (this run only)",
     cmd_unlock_campaign_maps},
    {"tower upgrades max",
     "planning: the selected tower's own upgrades (every tower's, with none selected) to their top levels, granting "
     "the skill points that takes",
     cmd_tower_upgrades_max},
    {"tower upgrades reset",
     "planning: the selected tower's own upgrades (every tower's, with none selected) back to level 0; their skill "
     "points come back",
     cmd_tower_upgrades_reset},
    {"tower upgrades hide",
     "toggle upgrades.hide_unit_upgrades: no tower's SP upgrades (Level Up stays), until config.ini next reloads",
     [](const Admin_Args&) { admin_tower_upgrades_hide(); }},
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
    {"toggle place mode",
     "switch the planning bar's PLACE MODE between CLICK and PAINT: the garrison, mortar and UPGRADE tools take one "
     "per click, or paint with the brush",
     [](const Admin_Args&) { admin_toggle_place_mode(); }},
    {"special buildings",
     "planning: the special buildings in force inside the zones by ability, and the Budget cut; battle: the sites "
     "laid at READY",
     cmd_special_buildings},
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
    {"colour vision",
     "set the Colour vision palette: 0 off, 1 protanopia, 2 deuteranopia, 3 tritanopia (no number: the next one)",
     cmd_colour_vision},
    {"unit size", "set the Unit size setting: a multiple of every dot's drawn size, 1..3 (default 1)", cmd_unit_size},
    {"toggle reduce flashing",
     "turn the Reduce flashing setting on / off: soft blasts with a ring at their edge, dimmed muzzle flashes",
     cmd_toggle_reduce_flashing},
    {"toggle low graphics", "switch the graphics quality between HIGH and LOW (the settings screen's Graphics)",
     cmd_toggle_low_graphics},
    {"toggle screen shake", "turn the Screen shake setting on / off: the camera's jolt when a nuke goes off",
     cmd_toggle_screen_shake},
    {"mushroom cloud",
     "put a mushroom cloud up at the cursor (drawing only; reshape it live from [mushroom] in config.ini)",
     [](const Admin_Args& a) { mushroom_console_cloud(a.world); }},
    {"mushroom cloud repeat",
     "toggle a mushroom cloud going up at the cursor again each time the last one is gone, for tuning [mushroom] by "
     "eye",
     [](const Admin_Args& a) { mushroom_console_repeat(a.world); }},
    {"clear mushroom clouds", "take every mushroom cloud down (and the repeat off)",
     [](const Admin_Args&) { mushroom_console_clear(); }},
    {"globe satellites",
     "circle the home globe with N satellites (no number: 3; 0: one for each campaign beaten again)",
     [](const Admin_Args& a) {
         const bool n = a.has_number && std::isfinite(a.number);
         flash_raise(globe_satellites_command(n, n ? (i64)std::clamp(a.number, -1e9, 1e9) : 0), false);
     }},
    {"reset mosh pit tip",
     "show the first-mosh-pit and first-swimmer tips again the next time a pit starts or a swimmer turns "
     "(settings.ini's tips_mosh_seen / tips_swim_seen)",
     cmd_reset_mosh_tip},
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::span<const Console_Command> console_commands() { return COMMANDS; }

const Console_Command* console_command_find(std::string_view name) {
    for (const Console_Command& c : COMMANDS)
        if (name == c.name) return &c;
    return nullptr;
}

bool console_run(std::string_view line, V2 world) {
    line = trim(line);
    const Console_Command* best = nullptr;
    size_t best_len = 0;
    for (const Console_Command& c : COMMANDS) {
        std::string_view n = c.name;
        if (line.size() < n.size() || line.substr(0, n.size()) != n) continue;
        if (line.size() > n.size() && line[n.size()] != ' ' && line[n.size()] != '\t') continue;
        if (n.size() > best_len) best = &c, best_len = n.size();
    }
    if (!best) return false;
    Admin_Args args;
    args.world = world;
    std::string rest(trim(line.substr(best_len)));
    if (!rest.empty()) {
        char* end = nullptr;
        f64 v = std::strtod(rest.c_str(), &end);
        if (end != rest.c_str() && *end == 0) {
            args.has_number = true;
            args.number = v;
        }
    }
    best->run(args);
    return true;
}
