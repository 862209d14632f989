/*
 * Saves a snapshot of the running game as two files with one stem: the binary sim state and a text
 * report to read beside it. debug_dump checks that a map is being played and calls debug_dump_to,
 * which picks a free name, writes the state first and then builds the report, since the report
 * states the state file's size. The report is put together section by section from the game's
 * shared globals, so it shows the moment of the call. Positions are in the live frame unless a
 * heading or key says otherwise, and the map's origin offset links the two frames.
 */
#include "devtools/debug_dump.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "abilities/para_drops.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "core/str_cat.h"
#include "install/install.h"
#include "state/player_settings.h"
#include "input/hover.h"
#include "input/toolbar.h"
#include "hud/bldg_card.h"
#include "planning/outbreak.h"
#include "planning/perks.h"
#include "devtools/perftest_stats.h"
#include "platform/machine.h"
#include "platform/files.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/statedump.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "campaign/assist.h"
#include "world/buildings.h"

namespace {

// Gives the report one spelling for its flags; the result is a literal, so it can be passed
// straight to a %s.
const char* b(bool v) { return v ? "true" : "false"; }

// The position in the table is the source's number, so the order must follow the kill source enum.
// A source added to the enum but not here would leave a null entry, as the array is sized by
// KILL_SOURCE_COUNT.
const char* kill_source_name(i64 s) {
    static const char* const names[KILL_SOURCE_COUNT] = {
        "Paratrooper", "Sniper",  "Garrison",    "Nest",      "Mine",     "C4",    "Mortar",     "Heli",
        "Bomber",      "Fire",    "APC",         "Battleship", "Station", "Militia", "Medic",    "Gas",
        "Fire_Mortar", "Missile", "Howitzer",    "MLRS",      "Railgun",  "Cure",  "Napalm",     "Oil",
        "Dozer",       "Tank",    "Nuke",        "Demolition", "Seek_Destroy", "Cluster", "AC130", "Call_To_Arms"};
    return s >= 0 && s < KILL_SOURCE_COUNT ? names[s] : "?";
}

const char* difficulty_name(Difficulty d) {
    switch (d) {
    case Difficulty::Unset: return "Unset";
    case Difficulty::Adaptive: return "Adaptive";
    case Difficulty::Challenging: return "Challenging";
    }
    // Reached only when the value matches none of the cases, such as a number out of the enum's
    // range.
    return "?";
}

// The cell under a point, or -1 off the grid (negative or beyond its edge).
i64 cell_at(V2 p) {
    const Buildings& w = buildings;
    // Written as a negated test so that a NaN coordinate fails it as well as a negative one. A
    // grid with no columns has no cells to give.
    if (!(p.x >= 0 && p.y >= 0) || w.cols <= 0) return -1;
    // The edge test is done on floating-point values, before the casts, so a huge coordinate is
    // turned away instead of overflowing an integer. With 2 m cells and 100 columns, the point (7,
    // 5) gives column 3 and row 2, which is cell 203.
    f64 cx = std::floor((f64)p.x * w.inv_cell), cy = std::floor((f64)p.y * w.inv_cell);
    if (cx >= (f64)w.cols || cy >= (f64)w.rows) return -1;
    return (i64)cx + (i64)cy * w.cols;
}

// Params fields as text: numbers shortest, records and tables in brackets.
std::string field_text(f32 v) {
    char buf[32];
    // to_chars writes the shortest text that reads back as the same f32 and adds no terminator, so
    // the string's end is taken from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
// The overloads let the [params] section call field_text on a field without knowing its type. A
// field of a new type needs its own overload here, and the record overloads below build on these
// simple ones.
std::string field_text(i64 v) { return std::to_string(v); }
std::string field_text(u32 v) { return std::to_string(v); }
// The cast makes it plain that the byte is printed as a number, not as a character.
std::string field_text(u8 v) { return std::to_string((unsigned)v); }
std::string field_text(bool v) { return b(v); }
std::string field_text(const Level_Table& t) {
    return "[" + field_text(t[0]) + ", " + field_text(t[1]) + ", " + field_text(t[2]) + "]";
}
std::string field_text(const Mortar_Gun& g) {
    return "{range=" + field_text(g.range) + " min_range=" + field_text(g.min_range) +
           " range_per_roof_m=" + field_text(g.range_per_roof_m) + " fire_cooldown=" + field_text(g.fire_cooldown) +
           " reload_seconds=" + field_text(g.reload_seconds) + " flight_seconds=" + field_text(g.flight_seconds) +
           " magazine=" + field_text(g.magazine) + " max_reloads=" + field_text(g.max_reloads) +
           " level_up=" + field_text(g.level_up) + "}";
}
std::string field_text(const Nest_Gun& g) {
    return "{range=" + field_text(g.range) + " fire_cooldown=" + field_text(g.fire_cooldown) +
           " reload_seconds=" + field_text(g.reload_seconds) + " damage=" + field_text(g.damage) +
           " accuracy=" + field_text(g.accuracy) + " magazine=" + field_text(g.magazine) +
           " max_reloads=" + field_text(g.max_reloads) + " pierce=" + field_text(g.pierce) +
           " line_width=" + field_text(g.line_width) + " round_speed=" + field_text(g.round_speed) +
           " retarget_seconds=" + field_text(g.retarget_seconds) + " cone_angle=" + field_text(g.cone_angle) +
           " level_up=" + field_text(g.level_up) + "}";
}

// A wall's one-line summary: its arrays by length, the rest by value.
std::string wall_short(const Barricade& w) {
    // Only the lengths of the three arrays are printed, which keeps a wall to one line however
    // many cells it covers.
    std::string s;
    str_appendf(&s, "cells=[%zu] under=[%zu] cell_hp=[%zu] ", w.cells.size(), w.under.size(), w.cell_hp.size());
    str_appendf(&s, "a=[%s, %s] b=[%s, %s] ", field_text(w.a.x).c_str(), field_text(w.a.y).c_str(),
        field_text(w.b.x).c_str(), field_text(w.b.y).c_str());
    str_appendf(&s, "walk_first=%" PRId64 " walk_last=%" PRId64 " full_hp=%s level=%" PRId64 " ", w.walk_first,
        w.walk_last, field_text(w.full_hp).c_str(), w.level);
    str_appendf(&s, "build_left=%s build_total=%s last_chew=%" PRId64 " last_chew_slot=%" PRId64 " ",
        field_text(w.build_left).c_str(), field_text(w.build_total).c_str(), w.last_chew, w.last_chew_slot);
    return s;
}

// UTC keeps file names and the written_utc line independent of the machine's time zone. gmtime_r
// fills the caller's tm rather than a shared static one.
std::tm utc_now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

}  // namespace

// Builds the path without an extension, and debug_dump_to adds one for each file. tm_year counts
// from 1900 and tm_mon from 0, so 130 and 0 print as 203001. The zero-padded fields make the names
// in a folder sort by time. An empty map key becomes "map", so the stem doesn't end in a bare
// dash.
std::string debug_dump_stem(const std::string& folder, const std::tm& utc, std::string_view map_key) {
    std::string s;
    str_appendf(&s, "%s/%04d%02d%02d-%02d%02d%02d-%s", folder.c_str(), utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
        utc.tm_hour, utc.tm_min, utc.tm_sec, sanitize_key(map_key.empty() ? std::string_view("map") : map_key).c_str());
    return s;
}

// Gathers the units within reach of the cursor, sorts them nearest first and appends one line for
// each, up to DD_NEAR_MAX. It reads the unit arrays in parallel, with one index standing for the
// same unit in each.
void dd_write_near(std::string* out, V2 cursor) {
    const Units& u = units;
    struct Near {
        f32 d2;
        i64 i;
    };
    std::vector<Near> near;
    // Distances are compared squared, which spares a square root for each unit; the root is taken
    // only for the lines printed.
    const f32 reach2 = DD_NEAR_METRES * DD_NEAR_METRES;
    for (i64 i = 0; i < u.count; ++i) {
        V2 d = u.positions[i] - cursor;
        f32 d2 = d.x * d.x + d.y * d.y;
        if (d2 <= reach2) near.push_back({d2, i});
    }
    // Equal distances fall back to the unit index, so the same state gives the same list each
    // time.
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& c) { return a.d2 < c.d2 || (a.d2 == c.d2 && a.i < c.i); });
    str_appendf(out, "\n[near_cursor] %zu units within %.0f m of the cursor (live frame)\n", near.size(), (f64)DD_NEAR_METRES);
    *out += "# index id kind x y dir_x dir_y dist hp timer contact converting cell obstacle level\n";
    // The heading above gives the full number found, while the list stops at the limit.
    i64 shown = std::min<i64>((i64)near.size(), DD_NEAR_MAX);
    for (i64 k = 0; k < shown; ++k) {
        i64 i = near[k].i;
        V2 p = u.positions[i], dir = u.dirs[i];
        i64 cell = cell_at(p);
        // The cell is -1 off the grid, so it is tested before it indexes the obstacle table; such
        // a unit prints -1 for both.
        i64 obstacle = cell >= 0 ? (i64)buildings.cells[cell] : -1;
        // Levels are keyed by unit id, not by array index, and a unit with no entry prints level
        // 0.
        auto lv = u.levels.find(u.ids[i]);
        i64 level = lv == u.levels.end() ? 0 : lv->second;
        str_appendf(out, "%" PRId64 " %" PRId64 " %s %.3f %.3f %.4f %.4f %.2f %.3f %.3f %.3f %s %" PRId64 " %" PRId64 " %" PRId64 "\n",
            i, u.ids[i], kind_name(u.kinds[i]), (f64)p.x, (f64)p.y, (f64)dir.x, (f64)dir.y,
            std::sqrt((f64)near[k].d2), (f64)u.hp[i], (f64)u.timers[i], (f64)u.contact[i], b(u.converting[i] != 0),
            cell, obstacle, level);
    }
    // With a limit of 200 and 500 units in reach, this says 300 more, so a cut list can't be taken
    // for a whole one.
    if ((i64)near.size() > shown) str_appendf(out, "# ... %" PRId64 " more\n", (i64)near.size() - shown);
}

// Builds the whole report as one string and writes no file itself. A negative state_bytes means
// the state file wasn't written, and the report then says so in place of a path and size.
std::string debug_dump_report(const std::string& state_path, i64 state_bytes) {
    std::string r;
    const Game_Status& gs = game_status;
    r += "# Brindlemark debug dump\n";
    r += "# The .state file beside this one is the whole sim state at this tick (its layout hash at offset 12).\n";
    r += "# Positions are in the LIVE frame (the installed world); add map_origin for the map file's.\n\n";
    // The text is held to 63 characters and copied into a string, which gives the %s below a
    // terminated one.
    std::string version(coop_version_text().substr(0, 63));
    str_appendf(&r, "[build]\nversion = %s\nos = %s\ndev = %s\n", version.c_str(), "Linux", b(config.dev));
    const Cpu_Topology& topo = cpu_topology();
    str_appendf(&r, "build = %s\noptimization = %s\ncpu = %s\ncores = %" PRId64 "\nthreads = %" PRId64 "\ngraphics = %s\n",
        build_type_name(), build_optimisation(), perf_cpu_name().c_str(), topo.cores, topo.threads, GRAPHICS_BACKEND_NAME);
    std::tm now = utc_now();
    str_appendf(&r, "written_utc = %04d-%02d-%02d %02d:%02d:%02d\n", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
        now.tm_hour, now.tm_min, now.tm_sec);
    if (state_bytes >= 0)
        str_appendf(&r, "state_file = %s (%.1f MB)\n", state_path.c_str(), (f64)state_bytes / 1048576.0);
    else
        r += "state_file = (not written)\n";

    static const char* const modes[] = {"menu", "loadout", "play", "editor", "globe"};
    // The cast to u8 lets one comparison cover both ends, since a negative value turns into a
    // large one. The names must stay in the enum's order, here and in the phases below.
    const char* mode = (u8)gs.app_mode < 5 ? modes[(u8)gs.app_mode] : "unknown";
    static const char* const phases[] = {"planning", "playing", "won", "lost"};
    const char* phase = (u8)gs.game_state < 4 ? phases[(u8)gs.game_state] : "unknown";
    str_appendf(&r, "\n[where]\napp_mode = %s\nphase = %s\nmode = %s\n", mode, phase,
        gs.play_mode == Play_Mode::Build ? "Build" : "Command");
    str_appendf(&r, "map_key = %s\nmap_path = %s\n", gs.map_key, campaign_run.map_path.c_str());
    i64 stage_count = (i64)campaign_run.campaign.stages.size();
    // The stage index counts from 0 and is printed both ways: index 0 of 5 stages reads "0 (stage
    // 1 of 5)".
    str_appendf(&r, "campaign = %s\ncampaign_active = %s\nstage = %" PRId64 " (stage %" PRId64 " of %" PRId64 ")\n",
        campaign_run.campaign.name.c_str(), b(campaign_run.active), gs.stage_index, gs.stage_index + 1, stage_count);
    str_appendf(&r, "custom_map = %s\nhardcore = %s\nultra_hardcore = %s\n", b(campaign_run.player_made),
        b(gs.run_mode == Run_Mode::Hardcore), b(gs.run_mode == Run_Mode::Ultra));
    str_appendf(&r, "difficulty = %s\nassist_level = %" PRId64 "\ncrowd_keep_permille = %" PRId64 "\n",
        difficulty_name(player_settings.difficulty), player_settings.assist_level, assist_crowd_keep_permille());
    // The crop offset is kept as origin because the cursor lines and the board snapshot further
    // down need it too.
    V2 world = install_world.world_size, origin = install_world.crop_offset;
    str_appendf(&r, "world = %.1f %.1f\nmap_origin = %.3f %.3f\n", (f64)world.x, (f64)world.y, (f64)origin.x, (f64)origin.y);
    // The perk slots as the simulation takes them, and the hovered building's card.
    r += "\n[perks]\n";
    const Perk_Slots slots = perk_slots();
    // Slots are numbered from 1 in the text. An empty slot prints "-", and the remainder keeps a
    // filled slot's perk number inside PERK_NAMES.
    for (size_t i = 0; i < slots.size(); ++i)
        str_appendf(&r, "slot%zu = %s%s\n", i + 1, slots[i].filled ? PERK_NAMES[(u8)slots[i].perk % PERK_COUNT] : "-",
                    slots[i].filled && slots[i].locked ? " (locked)" : "");
    Hover_Card card;
    // The section appears only when bldg_hover_card fills a card, so a report without it means
    // that no card was given for the cursor.
    if (bldg_hover_card(layout_toolbar(), &card)) {
        str_appendf(&r, "\n[building_card]\nbuilding = %" PRId64 "\n", hover_state.tool_hovered);
        for (i64 i = 0; i < card.count; ++i)
            str_appendf(&r, "%s = %s\n", card.rows[(size_t)i].label.c_str(), card.rows[(size_t)i].value.c_str());
    }

    str_appendf(&r, "\n[clock]\noutbreak_seed = %u\noutbreak_repeat = %s\nsim_time = %.3f\ntick = %" PRId64 "\nhalf_done = %s\n",
        stage_globals.outbreak_seed, b(outbreak_state.repeat), (f64)sim_stepper.sim_time, units.tick,
        b(units.half_done));
    str_appendf(&r, "rng = %u\nroll_seed = %u\nspeed_mult = %d\npaused = %s\nhorde_coordination = %.4f\n", units.rng,
        units.roll_seed, gs.game_speed, b(gs.paused), (f64)horde_coordination());

    // The mouse position becomes a world point once, and the cell lookup and the near_cursor
    // section both use that same point.
    V2 cursor = screen_pick_point(input.mouse_pos);
    // Adding the origin gives the map file's frame: a cursor at (10, 20) with an origin of (100,
    // 50) is printed as (110, 70).
    str_appendf(&r, "\n[view]\ncursor = %.2f %.2f\ncursor_map = %.2f %.2f\n", (f64)cursor.x, (f64)cursor.y,
        (f64)(cursor.x + origin.x), (f64)(cursor.y + origin.y));
    str_appendf(&r, "camera_center = %.2f %.2f\ncamera_zoom = %.4f\ncamera_pitch = %.4f\ncamera_yaw = %.4f\n",
        (f64)camera.centre.x, (f64)camera.centre.y, (f64)camera.zoom, (f64)camera.tilt, (f64)camera.turn);
    i64 cell = cell_at(cursor);
    // Off the grid the line is left out. The column is the remainder and the row the quotient,
    // undoing cell_at: cell 203 with 100 columns is column 3, row 2.
    if (cell >= 0)
        str_appendf(&r, "cursor_cell = %" PRId64 " (col %" PRId64 " row %" PRId64 ") obstacle = %d\n", cell,
            cell % buildings.cols, cell / buildings.cols, (int)buildings.cells[cell]);

    str_appendf(&r, "\n[economy]\nmoney = %.2f\n", (f64)stage_globals.money);
    // Items with a count of 0 are left out, so an item missing from the list has none in the
    // loadout.
    for (int i = 0; i < LOADOUT_ITEM_COUNT; ++i)
        if (campaign_run.loadout[i] != 0) str_appendf(&r, "loadout %s = %" PRId64 "\n", LOADOUT_NAMES[i], campaign_run.loadout[i]);

    const Units& u = units;
    str_appendf(&r, "\n[counts]\ncount = %" PRId64 "\ncivilians = %" PRId64 "\nconverting = %" PRId64 "\nzombies = %" PRId64
            "\npolice = %" PRId64 "\ncorpses = %" PRId64 "\n",
        u.count, u.n_civilian, u.n_converting, u.n_zombie, u.n_police, u.n_corpse);
    i64 apcs = 0;
    // Buses, bulldozers and tanks are ground vehicles too; this count is the APCs'.
    for (const Apc& a : vehicles.apcs) apcs += a.alive && a.kind == Apc_Kind::APC ? 1 : 0;
    str_appendf(&r, "snipers = %" PRId64 "\nmortars = %" PRId64 "\ngarrisons = %" PRId64 "\nturrets = %" PRId64 "\nmines = %" PRId64
            "\nc4 = %" PRId64 "\nbattleships = %" PRId64 "\nhelicopters = %zu\napcs = %" PRId64 "\n",
        u.n_sniper, u.n_mortar, u.n_garrison, u.n_nest, u.n_mine, u.n_c4, u.n_battleship, vehicles.list.size(), apcs);
    // This lists the whole array, slots no longer alive included, so the number of lines can
    // exceed the apcs count above. The index printed is the slot in vehicles.apcs.
    for (size_t i = 0; i < vehicles.apcs.size(); ++i) {
        const Apc& a = vehicles.apcs[i];
        str_appendf(&r,
            "ground_vehicle %zu = %s %s at %.1f %.1f riders %" PRId64 " set_down %" PRId64 " rounds %" PRId64
            " kills %" PRId64 " levelled %" PRId64 "\n",
            i, apc_kind_name(a.kind), apc_state_name(a), (f64)a.pos.x, (f64)a.pos.y, a.carried,
            a.landed, a.fired, a.kills, a.levelled);
    }
    str_appendf(&r, "tank_shells = %zu\n", vehicles.tank_shells.size());
    str_appendf(&r, "walls = %zu\nlevelled_buildings = %" PRId64 "\ninfections = %" PRId64 "\nwall_chews = %" PRId64
            "\nzombie_deaths = %" PRId64 "\n",
        buildings.barricades.size(), buildings.levelled, u.total_infections, u.total_wall_chews, u.total_zombie_deaths);
    for (i64 s = 0; s < KILL_SOURCE_COUNT; ++s) str_appendf(&r, "kills %s = %" PRId64 "\n", kill_source_name(s), u.kills[s]);

    r += "\n[plan] (map file's frame)\n";
    plan_snapshot_write(&r, "ready", stage_flow.ready_plan);
    // The board's snapshot is made for this section alone: it is filled from the present
    // placements, written, and then released with plan_snapshot_free, which must come after the
    // write.
    Plan_Snapshot board;
    snapshot_placements(&board, origin);
    plan_snapshot_write(&r, "board", board);
    plan_snapshot_free(&board);

    r += "\n[replay] (recording: map file's frame; live: the live frame)\n";
    replay_lines_write(&r, "recording", replay_stage);
    replay_lines_write(&r, "live", replay_battle);

    r += "\n[drops] (live frame: transports in flight, parachutes coming down)\n";
    for (const Para_Drop& d : para_drops.planes)
        str_appendf(&r, "plane kind %u at %.1f %.1f heading %.3f %.3f wait_ticks %" PRId64 " spots %" PRId64 "/%zu\n",
            (unsigned)d.kind, (f64)d.pos.x, (f64)d.pos.y, (f64)d.dir.x, (f64)d.dir.y, d.wait_ticks, d.next_point,
            d.points.size());
    for (const Parachute& c : para_drops.chutes)
        str_appendf(&r, "parachute kind %u onto %.1f %.1f in %.2f s\n", (unsigned)c.kind, (f64)c.target.x,
            (f64)c.target.y, (f64)c.time_left);

    r += "\n[walls] (live frame: barricade index, cells, a..b, level, gate)\n";
    for (size_t i = 0; i < buildings.barricades.size(); ++i)
        str_appendf(&r, "wall %zu = %s\n", i, wall_short(buildings.barricades[i]).c_str());

    dd_write_near(&r, cursor);

    r += "\n[params] (sim.Params for the next tick)\n";
    Params p = dd_params();
// The field list is included as code, with P and D each defined to append one "name = value" line,
// so a field added to the list shows up here by itself. Both macros print alike, and they are
// undefined straight after so that the short names don't spread.
#define P(type, name) r += #name " = " + field_text(p.name) + "\n";
#define D(type, name) r += #name " = " + field_text(p.name) + "\n";
#include "sim/params_fields.inc"
#undef P
#undef D

    r += "\n[config] (config.ini + balance.ini + the stage's overrides, as resolved)\n";
    for (size_t i = 0; i < config_key_count; ++i) {
        // A secret key's value stays out of the report: the line says only that it is set, or is
        // blank when there is no value. Other keys are printed as resolved.
        const Config_Key& k = config_keys[i];
        const std::string value = config_value_text(config, k);
        const char* hidden = value.empty() ? "" : "(set, not shown)";
        r += std::string(k.full_key) + " = " + (config_key_secret(k) ? hidden : value) + "\n";
    }
    return r;
}

// Holds the paths of the latest dump for which both files were written; a failed dump leaves it
// unchanged.
Debug_Dump_Last debug_dump_last;

bool debug_dump_to(const std::string& folder) {
    auto t0 = std::chrono::steady_clock::now();
    dir_make_all(folder);
    // A second dump in the same second on the same map gets "-2", "-3" ... rather than replacing the first.
    std::string stem = path_free_stem(debug_dump_stem(folder, utc_now(), game_status.map_key), {".state", ".txt"});
    std::string state_path = stem + ".state", report_path = stem + ".txt";
    // The state is written before the report, which needs the outcome: the byte count on success,
    // or -1 on failure. The report is still attempted when the state file fails.
    std::vector<u8> bytes = state_dump_write(dump_clock_now(install_world.crop_offset), install_world.world_size);
    bool state_ok = write_file_atomic(state_path, std::string_view((const char*)bytes.data(), bytes.size()));
    std::string report = debug_dump_report(state_path, state_ok ? (i64)bytes.size() : -1);
    bool report_ok = write_file_atomic(report_path, report);
    f64 ms = std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::string shown = report_path;
    // realpath returns null when the path can't be resolved, for instance when the report was
    // never written, and the path as built is then shown. On success the buffer comes from malloc,
    // so it is copied and freed here.
    if (char* abs = realpath(report_path.c_str(), nullptr)) {
        shown = abs;
        std::free(abs);
    }
    // Either file failing makes the whole dump a failure. snprintf cuts the message to
    // FLASH_BYTES, so a very long path is shortened.
    if (!state_ok || !report_ok) {
        char buf[FLASH_BYTES];
        std::snprintf(buf, sizeof buf, "DEBUG DUMP FAILED: could not write %s", shown.c_str());
        flash_raise(buf, false);
        // Set after flash_raise, so that this time stands whatever the raise itself did to the
        // timer.
        hud_flash.time_left = 6;
        return false;
    }
    debug_dump_last = {state_path, report_path};
    char buf[FLASH_BYTES];
    std::snprintf(buf, sizeof buf, "DEBUG DUMP SAVED: %s (+ .state)", shown.c_str());
    flash_raise(buf, false);
    std::printf("debug dump: %s and %s (%.1f MB state) in %.0f ms\n", shown.c_str(), state_path.c_str(),
                (f64)bytes.size() / 1048576.0, ms);
    return true;
}

// The result of debug_dump_to isn't needed here, since it flashes its own success or failure
// message. The folder is relative, so it is made under the process's working directory.
void debug_dump() {
    if (game_status.app_mode != App_Mode::Play) {
        flash_raise("debug dump: start a map first", false);
        return;
    }
    debug_dump_to("debug_dumps");
}
