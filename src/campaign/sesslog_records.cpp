/*
 * Builds the session log's lines as JSON text, one line for each game event, from the state the
 * rest of the game keeps in globals. A writer returns early while no log is open, otherwise fills
 * a local string between sl_begin and sl_end with the figures as they stand at the call, so a
 * caller has to log after its change if the line is to show the new values. The stats and session
 * builders append a member to an object that somebody else has begun, and the phase line carries
 * the stats too. The phase and spray writers also keep state in session_log.watch, which links one
 * call to the next: the last phase seen, and the running count, bounds and trail of a spray.
 */
#include "campaign/sesslog_records.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "abilities/tick_extras.h"
#include "campaign/assist.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "planning/loadout_levels.h"
#include "planning/outbreak.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "state/camera_view.h"
#include "state/dev_state.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/player_settings.h"
#include "state/selection.h"
#include "state/sesslog.h"
#include "state/tool_state.h"
#include "zones/safezone.h"

bool sesslog_recording() { return session_log.open; }

// ---- names ----

const char* const SL_KILL_NAMES[KILL_SOURCE_COUNT] = {
    "paratroopers", "sniper", "garrison", "turret", "mine", "c4", "mortar", "helicopter", "airstrike",
    "fire_bomb", "apc", "battleship", "police_building", "militia", "medic", "stun_gas", "fire_mortar",
    "cruise_missile", "howitzer", "mlrs", "railgun", "cure", "napalm_drum", "oil_slick", "bulldozer", "tank",
    "nuke", "demolition", "seek_destroy", "cluster_bomb", "ac130", "call_to_arms"};

// sl_stats_fields pairs these with stage_globals.stock by index, so a name inserted out of enum
// order would put later amounts under the wrong keys. A name too few would still compile and leave
// a null pointer at the end, which append cannot take.
const char* const SL_STOCK_NAMES[STOCK_ITEM_COUNT] = {
    "paratroopers", "garrison", "turret", "mine", "c4", "sniper", "mortar", "helicopter", "airstrike",
    "fire_bomb", "stun_gas", "evac_corridor_m", "evac_hold_m", "decoys", "call_to_arms", "wall_cells", "apc",
    "battleship", "gas_mortar", "fire_mortar", "rally", "bus", "cruise_missile", "howitzer", "mlrs", "railgun",
    "cure", "chemical_mine", "spike_strip", "oil_slick", "napalm_drum", "medevac", "bulldozer", "tank", "nuke",
    "demolition", "seek_destroy", "cluster_bomb", "ac130"};

// Indexed by the same number as campaign_run.loadout, both in the session object and in
// sesslog_loadout.
const char* const SL_LOADOUT_NAMES[LOADOUT_ITEM_COUNT] = {
    "airstrike", "paratroopers", "helicopter", "stun_gas", "fire_bomb", "call_to_arms", "apc",
    "rally", "bus", "cruise_missile", "medevac", "bulldozer", "tank", "cure", "nuke", "demolition",
    "seek_destroy", "cluster_bomb", "ac130"};

static const char* badge_word(Badge b) {
    static const char* const names[] = {"none", "bronze", "silver", "gold", "diamond", "sapphire", "emerald", "ruby"};
    // A value past the last name reads as "none" rather than running off the array.
    return (u8)b < 8 ? names[(u8)b] : "none";
}

// ---- the stats and session objects ----

static i64 stage_count() {
    // A campaign without stages still counts as one, so the count never falls below 1, the number
    // logged for its first stage.
    return campaign_run.active ? std::max<i64>((i64)campaign_run.campaign.stages.size(), 1) : 1;
}

// campaign_run.stage counts from 0 and the log from 1, so stage 0 is written as 1. Without a
// campaign the answer is 1.
i64 sesslog_scenario() { return campaign_run.active ? campaign_run.stage + 1 : 1; }

// Takes what follows the last slash of either kind, then drops a ".map" ending:
// "maps/old/town.map" gives "town", and a path with no slash is used whole. The match is
// case-sensitive, so "town.MAP" keeps its ending. An empty path gives an empty stem.
std::string sesslog_map_stem() {
    const std::string& path = campaign_run.map_path;
    size_t cut = path.find_last_of("/\\");
    std::string map = cut == std::string::npos ? path : path.substr(cut + 1);
    // The size test comes first because size() - 4 is unsigned and would wrap round for a name
    // shorter than four characters.
    if (map.size() >= 4 && map.compare(map.size() - 4, 4, ".map") == 0) map.resize(map.size() - 4);
    return map;
}

// A campaign with an empty name falls back to the map's stem, as does play without a campaign.
std::string sesslog_scenario_name() {
    if (campaign_run.active && !campaign_run.campaign.name.empty()) return campaign_run.campaign.name;
    return sesslog_map_stem();
}

std::string sesslog_short_name() {
    // The campaign's name is passed along just while a campaign is active; otherwise the field may
    // hold a name that is not being played, so an empty view goes instead.
    return sesslog_short_name_of(campaign_run.active ? std::string_view(campaign_run.campaign.name) : "",
                                 campaign_run.map_path, campaign_run.active);
}

// Appends the member with its leading comma, so the object it goes into must already hold at least
// one member. It leaves that object open for the caller to close.
void sl_stats_fields(std::string* o) {
    const Units& u = units;
    o->append(",\"stats\":{");
    const std::pair<const char*, i64> counters[] = {
        {"civilians", u.n_civilian}, {"converting", u.n_converting}, {"zombies", u.n_zombie},
        {"police", u.n_police},      {"corpses", u.n_corpse},        {"snipers", u.n_sniper},
        {"mortars", u.n_mortar},     {"garrisons", u.n_garrison},    {"turrets", u.n_nest},
        {"mines", u.n_mine},         {"c4", u.n_c4},                 {"battleships", u.n_battleship}};
    bool first = true;
    for (const auto& [k, v] : counters) {
        o->append(first ? "\"" : ",\"").append(k).append("\":");
        sl_int(o, v);
        first = false;
    }
    i64 apcs = 0;
    // The vehicle list is filtered by kind as well as by life, so a wreck or a vehicle of another
    // kind does not count here.
    for (const Apc& a : vehicles.apcs) apcs += a.alive && a.kind == Apc_Kind::APC;
    o->append(",\"apcs\":");
    sl_int(o, apcs);
    const Specials& s = u.specials;
    f64 base = (f64)install_world.start_civilians[0];
    // Saved means evacuated, still a civilian on the map, or carried off by bus or medevac,
    // including those aboard a medevac now. With 200 at the start, 50 evacuated and 100 still on
    // the map, the figure is 75.00. People who are converting are not counted as saved.
    f64 saved = (f64)(s.evacuated + u.n_civilian + s.bused + s.medevac_aboard + s.medevac_flown);
    o->append(",\"saved_pct\":");
    // A stage that began with no civilians reports 100 percent, which also avoids a division by
    // zero.
    sl_fixed(o, base > 0 ? saved / base * 100 : 100.0, 2);
    o->append(",\"quota_base\":");
    sl_int(o, (i64)base);
    o->append(",\"money\":");
    sl_fixed(o, stage_globals.money, 0);
    o->append(",\"kills\":{");
    i64 total = 0;
    for (int i = 0; i < KILL_SOURCE_COUNT; i++) {
        o->append(i ? ",\"" : "\"").append(SL_KILL_NAMES[i]).append("\":");
        sl_int(o, u.kills[i]);
        // The total is summed from the same numbers that are written, so it agrees with the keys
        // before it.
        total += u.kills[i];
    }
    o->append(",\"total\":");
    sl_int(o, total);
    o->append("},\"stock\":{");
    for (int i = 0; i < STOCK_ITEM_COUNT; i++) {
        o->append(i ? ",\"" : "\"").append(SL_STOCK_NAMES[i]).append("\":");
        sl_fixed(o, stage_globals.stock[i], 0);
    }
    // Two braces: the first closes the stock object, the second the stats object.
    o->append("}}");
}

// Appends the session member the way sl_stats_fields appends its own: leading comma included,
// surrounding object left open.
void sl_session_fields(std::string* o) {
    const bool camp = campaign_run.active;
    const char* kind = "procedural";
    // The order of the tests decides the kind. Two or more stages make a campaign whether it has a
    // name or not; a shorter one is a scenario when named and a plain map when not. The
    // installed-map flag matters just when no campaign is active, and "procedural" is what
    // remains.
    if (camp && campaign_run.campaign.stages.size() >= 2) kind = "campaign";
    else if (camp && !campaign_run.campaign.name.empty()) kind = "scenario";
    else if (camp) kind = "map";
    else if (install_world.installed_map) kind = "place";
    const std::string& path = campaign_run.map_path;
    const std::string map = sesslog_map_stem();
    o->append(",\"session\":{\"kind\":\"").append(kind).append("\",\"campaign\":");
    sl_str(o, sesslog_scenario_name());
    o->append(",\"campaign_short\":");
    sl_str(o, sesslog_short_name());
    o->append(",\"scenario\":");
    sl_int(o, sesslog_scenario());
    o->append(",\"scenario_count\":");
    sl_int(o, stage_count());
    o->append(",\"map\":");
    sl_str(o, map);
    o->append(",\"map_path\":");
    sl_str(o, path);
    o->append(",\"key\":");
    sl_str(o, game_status.map_key);
    o->append(",\"window\":[");
    sl_int(o, (i64)camera_window.width);
    o->push_back(',');
    sl_int(o, (i64)camera_window.height);
    o->append("],\"fps\":");
    sl_fixed(o, session_log.fps, 1);
    o->append(",\"world\":");
    sl_pair(o, install_world.world_size, 1);
    o->append(",\"map_origin\":");
    sl_pair(o, install_world.crop_offset, 1);
    o->append(",\"money\":");
    sl_fixed(o, stage_globals.money, 0);
    i64 sp = stage_skill_points();
    o->append(",\"sp_total\":");
    sl_int(o, sp);
    o->append(",\"sp_unspent\":");
    // Unspent points are floored at 0: with 12 points and 9 spent the log says 3, with 9 points
    // and 12 spent it says 0 and not -3.
    sl_int(o, std::max<i64>(sp - loadout_sp_spent(), 0));
    o->append(",\"loadout\":{");
    for (int i = 0; i < LOADOUT_ITEM_COUNT; i++) {
        o->append(i ? ",\"" : "\"").append(SL_LOADOUT_NAMES[i]).append("\":");
        sl_int(o, campaign_run.loadout[i]);
    }
    o->push_back('}');
    // The stats go inside the session object, so this call has to come before the brace that
    // closes it.
    sl_stats_fields(o);
    o->push_back('}');
}

// ---- the writers ----

static i64 sl_ruby_level(f64 saved_pct, f64 line, f64 substep) {
    // Written as a negated comparison so that a NaN share gives level 0 too. Reaching the line
    // exactly gives level 1.
    if (!(saved_pct >= line)) return 0;
    // Without a positive step there are no further levels to divide into, so reaching the line is
    // worth level 1 and the division below is skipped.
    if (!(substep > 0)) return 1;
    // A tiny step on a won battle would give a level past any integer.
    return 1 + (i64)std::min(std::trunc((saved_pct - line) / substep), 1e6);
}

// Reads the old phase from the watch, writes the line, and then moves the watch on to the new
// phase. The order matters: both the "from" member and the test for a battle's start need the
// phase as it was before this call.
void sesslog_phase(const char* reason, Game_State to) {
    Session_Log& L = session_log;
    if (!L.open) return;
    Sl_Watch& w = L.watch;
    std::string o;
    sl_begin(&o, "phase");
    o.append(",\"from\":\"").append(sl_phase_name((Game_State)w.phase));
    o.append("\",\"to\":\"").append(sl_phase_name(to)).append("\",\"reason\":");
    sl_str(&o, reason);
    o.append(",\"scenario\":");
    sl_int(&o, sesslog_scenario());
    o.append(",\"scenario_count\":");
    sl_int(&o, stage_count());
    // The result members belong to a finished battle, so battle_result must be filled in before
    // the phase line for a win or a loss is written.
    if (to == Game_State::Won || to == Game_State::Lost) {
        f64 pct = battle_result.share;
        // 7 is the index of "ruby" in badge_word, the badge whose levels are computed below.
        f64 line = badge_line(7);
        o.append(",\"saved_pct\":");
        sl_fixed(&o, pct, 2);
        o.append(",\"badge\":\"").append(badge_word(battle_result.badge)).append("\",\"ruby_level\":");
        sl_int(&o, sl_ruby_level(pct, line, config.ruby_substep_percent));
    }
    sl_stats_fields(&o);
    sl_end(&o);
    // Entering the battle takes fresh baselines for the watch. A line from Playing to Playing
    // skips this, so a repeated call in mid-battle does not reset them.
    if (to == Game_State::Playing && (Game_State)w.phase != Game_State::Playing) {
        w.first_infection_pending = true;
        w.infections_base = units.total_infections;
        w.snapshot_left = 5;
        w.cleanup = battle_extras.cleanup_armed;
    }
    // Stored last, after everything that needed the previous phase.
    w.phase = (u8)to;
    w.stage = game_status.stage_index;
}

// The event text becomes the record's own name. Wall cells and the share of civilians inside are
// written for "place" alone; for other events wall_cells is ignored. An empty span of corners
// gives an empty list.
void sesslog_safezone(const char* event, std::span<const V2> corners, i64 wall_cells) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, event);
    o.append(",\"what\":\"safe_zone\"");
    // Compared through a string_view because comparing the bare pointers would test addresses, not
    // the text.
    if (std::string_view(event) == "place") {
        o.append(",\"wall_cells\":");
        sl_int(&o, wall_cells);
        o.append(",\"civilians_inside_pct\":");
        sl_fixed(&o, zone_state.civ_inside_pct, 2);
    }
    o.append(",\"corners\":[");
    for (size_t i = 0; i < corners.size(); i++) {
        if (i) o.push_back(',');
        sl_pos(&o, corners[i]);
    }
    o.push_back(']');
    sl_end(&o);
}

// The counts come from the selection as it is now, so the call has to precede any clearing of the
// selection if they are to tell what was selected.
void sesslog_delete(const char* what, V2 at) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "delete");
    o.append(",\"what\":");
    sl_str(&o, what);
    o.append(",\"selected\":{\"units\":");
    sl_int(&o, (i64)selection.units.size());
    o.append(",\"safe_zones\":");
    sl_int(&o, (i64)selection.zones.size());
    o.append(",\"evac_zones\":");
    sl_int(&o, (i64)selection.evacs.size());
    o.append(",\"vehicles\":");
    sl_int(&o, (i64)(selection.helis.size() + selection.refs.size()));
    o.append("},\"at\":");
    sl_pos(&o, at);
    sl_end(&o);
}

void sesslog_undo(i64 steps_left) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "undo");
    o.append(",\"steps_left\":");
    sl_int(&o, steps_left);
    o.append(",\"money\":");
    sl_fixed(&o, stage_globals.money, 0);
    sl_end(&o);
}

// Sorts the selected units into four kinds and adds the vehicles. Units of other kinds are not
// counted, and an order to a selection holding nothing but those writes no line.
void sesslog_command(V2 at) {
    if (!session_log.open) return;
    i64 n[4] = {};
    for (i64 id : selection.units) {
        i64 row = unit_index(id);
        // An id with no row among the units in use is skipped here, before the row is used as an
        // index into kinds.
        if (row < 0 || row >= units.count) continue;
        Kind k = units.kinds[(size_t)row];
        n[0] += k == Kind::Police;
        n[1] += k == Kind::Sniper;
        n[2] += k == Kind::Nest;
        n[3] += k == Kind::Garrison;
    }
    i64 veh = (i64)(selection.helis.size() + selection.refs.size());
    if (!n[0] && !n[1] && !n[2] && !n[3] && !veh) return;
    std::string o;
    sl_begin(&o, "command");
    const char* keys[4] = {"police", "snipers", "turrets", "garrisons"};
    o.append(",\"selected\":{");
    for (int i = 0; i < 4; i++) {
        o.append(i ? ",\"" : "\"").append(keys[i]).append("\":");
        sl_int(&o, n[i]);
    }
    o.append(",\"vehicles\":");
    sl_int(&o, veh);
    o.append("},\"target\":");
    sl_pos(&o, at);
    sl_end(&o);
}

void sesslog_loadout(u8 item, i64 delta) {
    // The range test guards both arrays that item indexes below, the names and the loadout levels.
    if (!session_log.open || item >= LOADOUT_ITEM_COUNT) return;
    std::string o;
    sl_begin(&o, "loadout");
    o.append(",\"item\":\"").append(SL_LOADOUT_NAMES[item]).append("\",\"change\":");
    sl_int(&o, delta);
    o.append(",\"level\":");
    // This is the level at the time of the call, while delta is what the caller reports, so the
    // two agree when the change has already been made.
    sl_int(&o, campaign_run.loadout[item]);
    i64 sp = stage_skill_points();
    o.append(",\"sp_unspent\":");
    sl_int(&o, std::max<i64>(sp - loadout_sp_spent(), 0));
    o.append(",\"sp_total\":");
    sl_int(&o, sp);
    sl_end(&o);
}

// The caller passes the tool from before the change and the present one is read here, so call it
// after arming or disarming. Going from one tool straight to another writes one "arm" line and no
// "cancel"; a cancel names the tool that was dropped.
void sesslog_watch_tool(Tool previous) {
    Tool now = tool_armed();
    if (!session_log.open || now == previous) return;
    if (now == Tool::None) sl_simple("cancel", "tool", sl_tool_name(previous));
    else sl_simple("arm", "tool", sl_tool_name(now));
}

void sesslog_unit(Tool what, V2 at, V2 aim) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, game_status.game_state == Game_State::Playing ? "deploy" : "place");
    o.append(",\"what\":\"").append(sl_tool_name(what)).append("\",\"at\":");
    sl_pos(&o, at);
    // aim is an offset from the spot, not a point. At {100, 50} with an aim of {0, 10} the line
    // gets aim_deg 90.0 and aim_to {100, 60}. A zero aim has no direction, so both members are
    // left out.
    if (aim.x != 0 || aim.y != 0) {
        o.append(",\"aim_deg\":");
        sl_fixed(&o, std::atan2(aim.y, aim.x) * 57.29578, 1);
        o.append(",\"aim_to\":");
        sl_pos(&o, at + aim);
    }
    sl_end(&o);
}

static void killed_fields(std::string* o, i64 civilians, i64 police, i64 zombies) {
    o->append(",\"killed\":{\"civilians\":");
    sl_int(o, civilians);
    o->append(",\"police\":");
    sl_int(o, police);
    o->append(",\"zombies\":");
    sl_int(o, zombies);
    o->push_back('}');
}

// The members a C4 charge's and a fuel building's blast share.
static void blast_fields(std::string* o, V2 at, f32 radius, i64 civilians, i64 police, i64 zombies) {
    o->append(",\"radius\":");
    sl_fixed(o, radius, 1);
    o->append(",\"at\":");
    sl_pos(o, at);
    killed_fields(o, civilians, police, zombies);
}

void sesslog_c4(V2 at, f32 radius, i64 civilians, i64 police, i64 zombies) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "c4");
    blast_fields(&o, at, radius, civilians, police, zombies);
    o.append(",\"planted_left\":");
    sl_int(&o, units.n_c4);
    sl_end(&o);
}

// Both what and count_key go into the line as they stand, without sl_str, so they must be plain
// words with no quotes or backslashes.
void sesslog_deploy_circle(const char* what, f32 radius, const char* count_key, i64 count, V2 centre) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "deploy");
    o.append(",\"what\":\"").append(what).append("\",\"radius\":");
    sl_fixed(&o, radius, 1);
    o.append(",\"").append(count_key).append("\":");
    sl_int(&o, count);
    o.append(",\"center\":");
    sl_pos(&o, centre);
    sl_end(&o);
}

void sesslog_outbreak(u32 seed) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "outbreak");
    o.append(",\"seed\":");
    sl_int(&o, seed);
    o.append(",\"difficulty\":\"").append(difficulty_word(player_settings.difficulty));
    const i64 assist = assist_level_now();
    o.append("\",\"assist_level\":");
    // The marker for no assist level is written as 0.
    sl_int(&o, assist == ASSIST_LEVEL_NONE ? 0 : assist);
    o.append(",\"crowd_keep_permille\":");
    sl_int(&o, assist_crowd_keep_permille());
    o.append(",\"safe_zones\":");
    sl_int(&o, (i64)zone_state.zones.size());
    o.append(",\"civilians_inside_pct\":");
    sl_fixed(&o, zone_state.civ_inside_pct, 2);
    o.append(",\"sites\":[");
    bool first = true;
    // Lists the sites that have erupted by now, so the line has to be written after the eruption.
    // Before it the list would hold whatever was there.
    for (const Erupted_Site& e : outbreak_state.erupted) {
        o.append(first ? "{\"at\":" : ",{\"at\":");
        sl_pos(&o, e.position);
        o.append(",\"zombies\":");
        // The ids form a half-open range: first_id 100 and end_id 130 mean 30 zombies, 100 to 129.
        sl_int(&o, e.end_id - e.first_id);
        o.append(",\"radius\":");
        // A site laid without a radius of its own spread at the stage's site radius.
        sl_fixed(&o, e.radius > 0 ? e.radius : outbreak_site_radius(), 1);
        o.push_back('}');
        first = false;
    }
    o.push_back(']');
    sl_end(&o);
}

void sesslog_mark(i64 number, V2 at) {
    // Unlike the other writers, this one answers on screen when no log is open, since a mark is
    // asked for by hand and would otherwise vanish without a word.
    if (!session_log.open) {
        flash_raise("no session log is open (Shift+F6 starts one)", false);
        return;
    }
    std::string o;
    sl_begin(&o, "mark");
    o.append(",\"number\":");
    sl_int(&o, number);
    o.append(",\"at\":");
    sl_pos(&o, at);
    sl_end(&o);
    char text[64];
    // The fixed words and the longest 64-bit number, sign included, come to 29 characters, well
    // within the buffer.
    snprintf(text, sizeof text, "log mark %lld", (long long)number);
    flash_raise(text, false);
}

void sesslog_admin(const char* command, bool has_number, f64 number, V2 at) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "admin");
    o.append(",\"command\":");
    sl_str(&o, command);
    // The member is left out when no number was given, which lets a reader tell a typed 0 from
    // none at all.
    if (has_number) {
        o.append(",\"number\":");
        sl_general(&o, number);
    }
    o.append(",\"at\":");
    sl_pos(&o, at);
    sl_end(&o);
}

// ---- the spray ----

void sesslog_spray_begin(Tool what) {
    Session_Log& L = session_log;
    if (!L.open) return;
    Sl_Watch& w = L.watch;
    // Tells sesslog_spray_end that this spray has a start time. The count, sum and trail are
    // cleared along with it so that nothing from an earlier spray gets into this one.
    w.spray_logging = true;
    w.spray_start = sl_seconds();
    w.spray_sample_left = 0;
    w.spray_count = 0;
    w.spray_sum = {0, 0};
    w.trail.clear();
    std::string o;
    sl_begin(&o, "spray");
    o.append(",\"state\":\"start\",\"what\":\"").append(sl_tool_name(what)).append("\",\"at\":");
    // The same mouse position is given twice, as a ground point and as pixels, through two
    // separate conversions.
    sl_pos_px(&o, screen_to_ground(input.mouse_pos), sl_px_of_ui(input.mouse_pos));
    sl_end(&o);
}

void sesslog_spray_note(V2 p) {
    Session_Log& L = session_log;
    if (!L.open) return;
    Sl_Watch& w = L.watch;
    // The first spot sets both corners of the bounds. Starting from the old values with min and
    // max would mix in the previous spray's box. It also means the bounds need no reset between
    // sprays.
    if (w.spray_count == 0) {
        w.spray_x0 = w.spray_x1 = p.x;
        w.spray_y0 = w.spray_y1 = p.y;
    } else {
        w.spray_x0 = std::min(w.spray_x0, p.x);
        w.spray_y0 = std::min(w.spray_y0, p.y);
        w.spray_x1 = std::max(w.spray_x1, p.x);
        w.spray_y1 = std::max(w.spray_y1, p.y);
    }
    w.spray_count++;
    // The sum gives the mean at the end. Spots {10, 20} and {30, 5} leave bounds of 10, 5, 30, 20
    // and a sum of {40, 25}, so the centre is {20, 12.5}.
    w.spray_sum = w.spray_sum + p;
}

static void sl_trail_point(std::string* o, const Sl_Trail_Point& p) {
    o->append("{\"t\":");
    sl_fixed(o, p.t, 3);
    o->append(",\"world\":");
    sl_pair(o, p.world, 1);
    o->push_back(',');
    std::string inner;
    sl_px_uv(&inner, p.px);
    // Starts at character 1 and takes two fewer than the length, which relies on sl_px_uv wrapping
    // its members in exactly one brace at each end.
    o->append(inner, 1, inner.size() - 2);  // the px/uv members without their braces
    o->append(",\"count\":");
    sl_int(o, p.count);
    o->push_back('}');
}

// Does not return early when the log is closed or the spray laid nothing, because the resets at
// the bottom must run in those cases too. Otherwise the next spray would go on from this one's
// count and sum.
void sesslog_spray_end(Tool what, bool cancelled) {
    Session_Log& L = session_log;
    Sl_Watch& w = L.watch;
    // Requiring at least one spot keeps empty sprays out of the log and makes the division for the
    // centre valid.
    if (L.open && w.spray_count > 0) {
        std::string o;
        sl_begin(&o, cancelled ? "cancel" : "deploy");
        o.append(",\"what\":\"").append(sl_tool_name(what)).append("\",\"count\":");
        sl_int(&o, w.spray_count);
        o.append(",\"center\":");
        sl_pos(&o, w.spray_sum * (1.0f / (f32)w.spray_count));
        // The keys carry their own punctuation: the first opens the object and the others begin
        // with a comma, so the loop needs no flag for the first member.
        const std::pair<const char*, f32> bounds[] = {
            {"{\"x0\":", w.spray_x0}, {",\"y0\":", w.spray_y0}, {",\"x1\":", w.spray_x1}, {",\"y1\":", w.spray_y1}};
        o.append(",\"bounds\":");
        for (const auto& [key, v] : bounds) {
            o.append(key);
            sl_fixed(&o, v, 1);
        }
        o.push_back('}');
        // A spray already under way when the log started has no start time of its own.
        if (w.spray_logging) {
            o.append(",\"held_from\":");
            sl_fixed(&o, w.spray_start, 3);
            o.append(",\"held_seconds\":");
            sl_fixed(&o, sl_seconds() - w.spray_start, 3);
        }
        o.append(",\"trail\":[");
        for (size_t i = 0; i < w.trail.size(); i++) {
            if (i) o.push_back(',');
            sl_trail_point(&o, w.trail[i]);
        }
        o.push_back(']');
        // A cancelled spray sends nothing, so the note on how the units arrive goes with a deploy
        // alone.
        if (!cancelled) o.append(",\"arrives\":\"by air (parachutes), Seek & Destroy\"");
        sl_end(&o);
    }
    // Clearing spray_logging here means that a spray which never went through sesslog_spray_begin
    // with an open log is written without held times.
    w.spray_count = 0;
    w.spray_sum = {0, 0};
    w.spray_logging = false;
    w.trail.clear();
}

// ---- placements ----

void sesslog_evac(bool hold, V2 first, V2 second, f32 size, f32 width) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "place");
    // The arguments change meaning with hold: size is a radius or a length, the points are centre
    // and edge or the two ends, and width is unused for a hold.
    if (hold) {
        o.append(",\"what\":\"evac_hold\",\"radius\":");
        sl_fixed(&o, size, 1);
        o.append(",\"center\":");
        sl_pos(&o, first);
        o.append(",\"edge\":");
        sl_pos(&o, second);
    } else {
        o.append(",\"what\":\"evac_corridor\",\"length\":");
        sl_fixed(&o, size, 1);
        o.append(",\"width\":");
        sl_fixed(&o, width, 1);
        o.append(",\"from\":");
        sl_pos(&o, first);
        o.append(",\"to\":");
        sl_pos(&o, second);
    }
    sl_end(&o);
}

void sesslog_tower_upgrade(Upgrade up, i64 row, i64 change) {
    // Both the upgrade and the row are checked before they index the name, kind and id arrays.
    if (!session_log.open || (u8)up >= UPGRADE_COUNT || row < 0 || row >= units.count) return;
    i64 level = 0;
    // Levels are stored by slot, and the slots depend on the unit's kind, so the upgrade has to be
    // looked up among that kind's slots first. The level stays 0 when the kind has no slot for it.
    const std::span<const Upgrade> slots = tower_upgrade_slots(units.kinds[(size_t)row]);
    for (size_t s = 0; s < slots.size(); s++)
        if (slots[s] == up) level = unit_tower_up(row, (i64)s);
    std::string o;
    sl_begin(&o, "tower_upgrade");
    o.append(",\"upgrade\":\"").append(UPGRADE_NAMES[(size_t)up]).append("\",\"unit\":");
    sl_int(&o, units.ids[(size_t)row]);
    o.append(",\"change\":");
    sl_int(&o, change);
    o.append(",\"level\":");
    sl_int(&o, level);
    const i64 sp = stage_skill_points();
    o.append(",\"sp_unspent\":");
    sl_int(&o, std::max<i64>(sp - loadout_sp_spent(), 0));
    o.append(",\"sp_total\":");
    sl_int(&o, sp);
    sl_end(&o);
}

void sesslog_paint(i64 officers, V2 from, V2 to) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "paint");
    o.append(",\"officers\":");
    sl_int(&o, officers);
    o.append(",\"from\":");
    sl_pos(&o, from);
    o.append(",\"to\":");
    sl_pos(&o, to);
    sl_end(&o);
}

// ---- strikes and blasts ----

static const char* sl_bomb_name(Bomb_Variant v) {
    static const char* const names[] = {"airstrike", "fire_bomb", "stun_gas",     "cruise_missile",
                                        "cure",      "nuke",      "cluster_bomb", "ac130"};
    // A variant beyond the table is logged as "unknown" instead of reading past the names.
    return (u8)v < 8 ? names[(u8)v] : "unknown";
}

void sesslog_strike(Bomb_Variant v, i64 bombs, V2 from, V2 to, V2 centre) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "deploy");
    o.append(",\"what\":\"").append(sl_bomb_name(v)).append("\",\"bombs\":");
    sl_int(&o, bombs);
    o.append(",\"flyin_seconds\":");
    // Both times come from the configuration and are not measured from this run.
    sl_fixed(&o, config.aircraft_flyin_seconds, 1);
    o.append(",\"fall_seconds\":");
    sl_fixed(&o, config.bomber_fall_seconds, 1);
    o.append(",\"from\":");
    sl_pos(&o, from);
    o.append(",\"to\":");
    sl_pos(&o, to);
    o.append(",\"center\":");
    sl_pos(&o, centre);
    sl_end(&o);
}

void sesslog_bomb(Bomb_Variant v, V2 at, f32 radius, i64 civilians, i64 police, i64 zombies, bool levelled,
                  bool sunk) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "bomb");
    o.append(",\"what\":\"").append(sl_bomb_name(v)).append("\",\"radius\":");
    sl_fixed(&o, radius, 1);
    o.append(",\"at\":");
    sl_pos(&o, at);
    // Fire and gas kill over time, not at the landing: they have no counts.
    if (v == Bomb_Variant::Blast || v == Bomb_Variant::Missile || v == Bomb_Variant::Cluster ||
        v == Bomb_Variant::AC130) {
        // For the remaining variants the kill counts and the two flags passed in are dropped, so a
        // missing "killed" member does not mean that nobody was killed.
        killed_fields(&o, civilians, police, zombies);
        o.append(levelled ? ",\"buildings_levelled\":true" : ",\"buildings_levelled\":false");
        o.append(sunk ? ",\"bridge_sunk\":true" : ",\"bridge_sunk\":false");
    }
    sl_end(&o);
}

void sesslog_cure(V2 at, f32 radius, i64 cured) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "bomb");
    // Shares the "bomb" event and the "cure" name with what sesslog_bomb writes for that variant;
    // the "cured" count is what sets this line apart.
    o.append(",\"what\":\"cure\",\"radius\":");
    sl_fixed(&o, radius, 1);
    o.append(",\"cured\":");
    sl_int(&o, cured);
    o.append(",\"at\":");
    sl_pos(&o, at);
    sl_end(&o);
}

void sesslog_building_blast(V2 at, f32 radius, i64 civilians, i64 police, i64 zombies) {
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, "building_explosion");
    // The same members as a C4 line, except for the count of charges still planted.
    blast_fields(&o, at, radius, civilians, police, zombies);
    sl_end(&o);
}
