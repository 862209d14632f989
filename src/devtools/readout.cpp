// Sections: layout rules; printing; the compact and run lines; the timing and
// scene block; the planning block; the battle lines; the panel; the banner.
#include "devtools/readout.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "abilities/tracers.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/map_load.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "coop/coop_session.h"
#include "draw/scenario_veil.h"
#include "draw/world_meshes.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "globe/sandbox_panel.h"
#include "install/install.h"
#include "lang/font_files.h"
#include "lang/lang.h"
#include "mods/mods.h"
#include "planning/loadout_levels.h"
#include "planning/outbreak.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "sim/worker_pool.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/coop_state.h"
#include "state/daily_state.h"
#include "state/frame_figures.h"
#include "state/input_state.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "tips/map_welcome.h"
#include "world/buildings.h"
#include "zones/zoneland.h"

Readout_Last readout_last;

// ---- layout rules ----

f32 readout_start_row(f32 top, f32 sandbox_h) {
    f32 row = 1;
    if (top > 0) row = std::max(1.0f, std::ceil((top + 8) / 16));
    if (sandbox_h > 0) row = std::max(row, std::ceil((sandbox_h + 8) / 16));
    return row;
}

// Allows 5% of lag before the speed counts as slow: at a set speed of 2, anything under 1.9 does.
// A set speed of 0 is not slow, whatever the actual one.
bool readout_speed_slow(f64 actual, f64 set) { return set > 0 && actual < 0.95 * set; }

std::string readout_share_bar(f32 share) {
    // Each of the 20 cells stands for 5%, rounded to the nearest cell: 0.52 gives trunc(10.9) = 10
    // marks. The count stays a float and the loop stops at 20, so a share above 1 fills the bar
    // and a negative one leaves it empty.
    const f64 filled = std::trunc((f64)share * 20 + 0.5);
    std::string bar(20, '.');
    for (i64 i = 0; i < 20 && (f64)i < filled; i++) bar[(size_t)i] = '#';
    return bar;
}

// Gives two rectangles in UI pixels: the text's own extent, which font_banner_row needs in every
// mode, and the panel behind it, set only for dev. Row 3 with 40 columns and 5 rows gives text
// from 48 to 128 and right edge 656, and a panel from (12, 44) to (660, 132) if the UI is that
// wide. No rows leaves the box at its defaults.
Readout_Box readout_box_for(f32 row, f32 cols, f32 rows, bool dev, f32 ui_width) {
    Readout_Box b;
    if (!(rows > 0)) return b;
    b.text_bottom = (row + rows) * 16;
    b.text_top = row * 16;
    b.text_right = cols * 16 + 16;
    if (!dev) return b;
    // A 4-pixel margin round the text, whose left edge is at 16.
    b.x0 = 12;
    b.y0 = row * 16 - 4;
    b.x1 = std::min(cols * 16 + 16 + 4, ui_width);
    b.y1 = b.text_bottom + 4;
    return b;
}

std::string font_banner_text(i64 index, i64 files) {
    char line[160];
    // index counts from 0 and is shown from 1. A long name is cut to fit the buffer, and the
    // temporary string supplies the terminator that %s needs.
    std::snprintf(line, sizeof line, "FONT %lld/%lld: %s", (long long)(index + 1), (long long)(files + 6),
                  std::string(font_source_name_of(index)).c_str());
    return line;
}

// Mode 0 gives an empty string, which the caller takes as nothing to draw; 1 describes the scent
// field and any other value the flow field. Each text ends in a newline, so the next readout line
// starts below it.
std::string field_view_legend_text(u8 mode) {
    if (mode == 0) return {};
    binds_format_all();
    char key_buf[64];
    // Stays in the text if the lookup sets no key. The view may point into key_buf, so it is
    // copied to a terminated string before formatting.
    std::string_view key = "?";
    bind_by_name("field_view", true, key_buf, &key);
    const std::string k(key);
    char line[384];
    if (mode == 1) {
        std::snprintf(line, sizeof line,
                      "FIELD VIEW  NEAR SCENT (%s cycles)  brighter = more civilian scent, %.0f m cells\n", k.c_str(),
                      (double)units.scent.cell_size);
        return line;
    }
    const Flow& f = units.flow;
    std::string s;
    std::snprintf(line, sizeof line,
                  "FIELD VIEW  FLOW DISTANCE (%s cycles)  red = civilians near, blue = far, magenta = none "
                  "reachable; %.0f m cells\n",
                  k.c_str(), (double)f.cell_size);
    s = line;
    // line is reused here, which is why the first line was copied into s beforehand.
    std::snprintf(line, sizeof line, "            %lld rebuilds, last %.1f s over %lld cells (%lld open)%s\n",
                  (long long)f.rebuilds, (double)f.last_secs, (long long)f.last_reached, (long long)f.open_count,
                  f.building ? ", rebuilding" : "");
    return s + line;
}

// Keeps the banner on row 2 unless the readout's text really crosses it, both vertically (32 to 48
// pixels) and horizontally; then the banner moves to the first whole row below the text. Text from
// 16 to 80 pixels sends it to row 5. An empty readout has no height, so it doesn't move the
// banner.
f32 font_banner_row(f32 col, f32 cells, const Readout_Box& r) {
    constexpr f32 ROW = 2, CELL = 16;
    const bool under_text = r.text_bottom > r.text_top && r.text_top < (ROW + 1) * CELL && r.text_bottom > ROW * CELL;
    const bool across = col * CELL < r.text_right && (col + cells) * CELL > CELL;  // the readout's text starts at 16
    return under_text && across ? std::max(ROW, std::ceil(r.text_bottom / CELL)) : ROW;
}

namespace {

// ---- printing ----

void put(u8 r, u8 g, u8 b, std::string_view s) {
    text_color(r, g, b);
    text_print(s);
    readout_last.text += s;
}

// The attribute makes the compiler check literal formats against their arguments. Output beyond
// 511 bytes is cut.
__attribute__((format(printf, 4, 5))) void putf(u8 r, u8 g, u8 b, const char* fmt, ...) {
    char line[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    put(r, g, b, line);
}

// A language text in a "%s"-style format of its own (the format's one %s).
void put_in(u8 r, u8 g, u8 b, const char* fmt, std::string_view text) {
    putf(r, g, b, fmt, std::string(text).c_str());
}

std::string num(i64 n) { return std::to_string(n); }

// fmt must have one floating-point conversion and no other, as the compiler can't check it here.
// The result is cut at 47 bytes.
std::string fmt1(const char* fmt, f64 v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The battle runs and its speed is set: the readout's speed figures apply.
bool battle_runs() {
    return frame_figures.rates.game_rate > 0 && !game_status.paused && play_running();
}

// ---- the compact and run lines ----

void coop_line() {
    const Coop_State& c = coop_state;
    if (c.phase == Coop_Phase::Off) return;
    constexpr u8 R = 120, G = 200, B = 255;
    const std::string name = c.peer_name;
    if (c.link.state != Link_State::Up || !c.greeted) {
        put_in(R, G, B, "%s\n", lang_get("coop.status.waiting"));
        return;
    }
    // held is indexed by side, host 0 and the other player 1, so 1 - me is the partner on either
    // machine.
    const size_t me = c.side == Side::Host ? 0 : 1, other = 1 - me;
    if (!c.battle_live && coop_peer_elsewhere()) {
        put_in(R, G, B, "%s\n", lang_fill("coop.status.elsewhere", {{"name", name}}));
    } else if (c.battle_live && c.held[other]) {
        put_in(255, 255, 255, "%s\n", lang_fill("coop.status.partner_menu", {{"name", name}}));
    } else if (c.battle_live && c.held[me]) {
        put_in(R, G, B, "%s\n", lang_get("coop.status.my_menu"));
    } else if (c.battle_live && !game_status.paused && c.stalled) {
        put_in(R, G, B, "%s\n", lang_fill("coop.status.stalled", {{"name", name}}));
    } else {
        // round_trip is in seconds and the milliseconds are truncated: 0.0456 shows as 45.
        const std::string ms = num((i64)(c.round_trip * 1000));
        put_in(R, G, B, "%s\n", lang_fill("coop.status.connected", {{"name", name}, {"ms", ms}}));
    }
}

void run_mode_line() {
    const Run_Mode m = game_status.run_mode;
    if (m == Run_Mode::Normal) return;
    put_in(255, 90, 80, "%s\n", lang_get(m == Run_Mode::Ultra ? "hud.ultra_hardcore" : "hud.hardcore"));
}

void daily_line() {
    if (!daily_state.active) return;
    const std::string date = date_ymd_text(daily_state.current.day);
    put_in(200, 140, 255, "%s\n", lang_fill("daily.hud", {{"date", date}}));
}

void modded_line_draw() {
    const Mods_State& m = mods_state;
    if (!m.active || !m.mods_on || m.suspended) return;
    // A negative editing index picks the plain modded text; an index of 0 or more picks the tweak
    // text.
    put_in(255, 200, 90, "%s\n", lang_get(mods_editing_index() < 0 ? "hud.modded" : "hud.modded_tweak"));
}

void field_view_legend_draw() {
    const std::string legend = field_view_legend_text(dev_state.hunt_field_mode);
    if (!legend.empty()) put(255, 210, 80, legend);
}

// The short form. The frame-rate line needs both dev and the meter setting, and each other line
// decides for itself whether to appear, so this can print nothing at all; the measured text is
// then empty and no panel box results.
void compact_readout() {
    const Frame_Figures& f = frame_figures;
    if (config.dev && config.fps_meter) {
        if (battle_runs())
            putf(150, 150, 150, "FPS %.0f  SPEED %.2fx / %.2gx\n", f.avg.fps, f.rates.speed, f.rates.game_rate);
        else putf(150, 150, 150, "FPS %.0f\n", f.avg.fps);
    }
    run_mode_line();
    daily_line();
    field_view_legend_draw();
    modded_line_draw();
    coop_line();
}

// ---- the timing and scene block ----

void timing_block() {
    const Frame_Figures& f = frame_figures;
    const Frame_Averages& a = f.avg;
    const Draw_Times& d = a.draw;
    putf(255, 255, 255, "FPS        %6.1f  (%5.2f ms/frame)\n", a.fps, a.frame_ms);
    if (config.sim_own_thread && sim_request.exists)
        putf(255, 255, 255, "SIM        %6.2f ms  (own thread: the frame waited %.2f)\n", a.sim_ms, a.wait_ms);
    else putf(255, 255, 255, "SIM        %6.2f ms\n", a.sim_ms);
    const f64* p = a.phase_ms;
    putf(170, 170, 170, "  danger %.2f  grid %.2f  infect %.2f  fields %.2f\n", p[Phase_Danger], p[Phase_Grid],
         p[Phase_Infect], p[Phase_Fields]);
    putf(170, 170, 170, "  move %.2f  combat %.2f  bldg %.2f\n", p[Phase_Move], p[Phase_Combat], p[Phase_Bldg]);
    putf(170, 170, 170, "  halves: move %.2f  resolve %.2f\n", a.prepare_ms, a.resolve_ms);
    const Battle_Rates& r = f.rates;
    // A slow battle turns the speed line from white to red by lowering only green and blue.
    const bool slow = readout_speed_slow(r.speed, r.game_rate);
    putf(255, slow ? 110 : 255, slow ? 100 : 255, "SPEED      %5.2fx  (set %.2gx)  %.0f ticks/s  %.2f ms/tick\n",
         r.speed, r.game_rate, r.speed / (f64)(1.0f / 30.0f), r.tick_ms);
    putf(255, 255, 255, "RENDER     %6.2f ms\n", d.total_ms);
    putf(170, 170, 170, "  prep %.2f  draw %.2f  hud %.2f  present %.2f  wait %.2f\n", d.prep_ms, d.world_ms,
         d.hud_ms, d.end_ms, d.pass_wait_ms);
    putf(255, 255, 255, "OTHER      %6.2f ms  (between frames: vsync cap / gpu-bound)\n",
         std::max(0.0, a.frame_ms - a.blocking_ms - d.total_ms));
    put(255, 255, 255, "\n");
}

void scene_block() {
    const Units& u = units;
    put(150, 200, 255, "-- SCENE --\n");
    constexpr u8 S = 215;
    putf(S, S, S, "UNITS   %9lld  civ %lld  zomb %lld  pol %lld  cor %lld  snp %lld  mrt %lld\n", (long long)u.count,
         (long long)u.n_civilian, (long long)u.n_zombie, (long long)u.n_police, (long long)u.n_corpse,
         (long long)u.n_sniper, (long long)u.n_mortar);
    putf(S, S, S, "        civ-cap %lld\n", (long long)stage_crowd_cap());
    const World_Meshes& m = world_meshes;
    putf(S, S, S, "GEOM    bldg-vtx %lld  road-vtx %lld  water-vtx %lld  veil-vtx %lld\n", (long long)m.buildings.count,
         (long long)m.roads.count, (long long)m.water.count, (long long)veil_batch.positions.size());
    i64 helis = 0;
    // The list can hold vehicles that are no longer alive, so its size would overstate the count.
    for (const Vehicle& v : vehicles.list) helis += v.alive;
    putf(S, S, S, "OBJECTS bldgs %lld  barr %lld  evac %lld  veh %lld  bullets %lld\n",
         (long long)buildings.rects.size(), (long long)buildings.barricades.size(),
         (long long)buildings.evac_zones.size(), (long long)helis, (long long)shot_effects.bullets.size());
    putf(S, S, S, "WORLD   %.0f x %.0f  obstacle-grid %lldx%lld  civ-grid %lld cells\n",
         (double)install_world.world_size.x, (double)install_world.world_size.y, (long long)buildings.cols,
         (long long)buildings.rows, (long long)u.hgrid.ncells);
    // Shows one more than the pool's active count, so 3 active reads 4, and 1 while the pool is
    // not ready.
    putf(S, S, S, "SYSTEM  sim-workers %lld  speed %dx%s\n", (long long)(sim_pool.ready ? sim_pool.active + 1 : 1),
         (int)game_status.game_speed, game_status.paused ? " (paused)" : "");
    put(S, S, S, "\n");
}

// ---- the run and planning lines ----

void stage_header() {
    const Campaign_Run& run = campaign_run;
    const i64 stages = (i64)run.campaign.stages.size();
    // A campaign of a single stage gets no header, as "1 of 1" would say nothing.
    if (!run.active || stages < 2) return;
    // run.stage counts from 0: the first of three stages shows 1 and 3. The line is built in
    // pieces, so the newline comes last, whether or not a name follows.
    put_in(255, 210, 110, "%s", lang_fill("hud.stage", {{"n", num(run.stage + 1)}, {"total", num(stages)}}));
    if (!run.campaign.name.empty()) put_in(255, 210, 110, "  --  %s", map_welcome_title());
    put(255, 210, 110, "\n");
}

void planning_block() {
    if (game_status.game_state != Game_State::Planning) return;
    put_in(120, 255, 150, "%s\n", lang_get("hud.planning.header"));
    constexpr const char* INDENT = "           %s\n";
    if (config.edge_spawn) {
        const i64 waves = std::max<i64>(1, config.edge_spawn_waves);
        // Settings below 1 are raised to 1 before use, and the zombie count also goes through
        // outbreak_assist_count, so the figure shown can differ from the configured one.
        const std::string w = num(waves), n = num(outbreak_assist_count(std::max<i64>(1, config.edge_spawn_zombies)));
        const std::string secs = fmt1("%.0f", std::max(0.0, (f64)config.edge_spawn_interval));
        put_in(200, 200, 200, INDENT,
               lang_fill(waves == 1 ? "hud.planning.outbreak_edge_one" : "hud.planning.outbreak_edge",
                         {{"waves", w}, {"n", n}, {"secs", secs}}));
    } else {
        const i64 listed = (i64)install_world.spawns.size();
        // Sites listed by the installed world win; only when there are none does the count come
        // from outbreak_site_count.
        const i64 sites = listed >= 1 ? listed : outbreak_site_count();
        put_in(200, 200, 200, INDENT,
               lang_fill(sites == 1 ? "hud.planning.outbreak_site" : "hud.planning.outbreak_sites", {{"n", num(sites)}}));
    }
    put_in(200, 200, 200, INDENT, lang_get("hud.planning.rmb_x"));
    put_in(200, 200, 200, INDENT, lang_get("hud.planning.x_removes"));
    // With 5 points and 3 spent, the line names the 2 still unspent. At none left, or an overspent
    // negative, it switches to the total spent.
    const i64 spent = loadout_sp_spent(), left = stage_skill_points() - spent;
    if (left < 1) put_in(150, 220, 255, INDENT, lang_fill("hud.planning.sp_spent", {{"sp", num(spent)}}));
    else put_in(255, 235, 150, INDENT, lang_fill("hud.planning.sp_unspent", {{"sp", num(left)}}));
    put(200, 200, 200, "\n");
}

// ---- the battle lines ----

void saved_line() {
    // The share is measured against the saved share's base, as the end screen measures it.
    const f32 pct = battle_saved_percent(), share = pct / 100;
    // The badge is judged on the exact percentage, while the printed figure is cut to a whole
    // number: 89.6 prints as 89, where plain %.0f formatting would give 90. The bar rounds
    // instead, to 18 of 20 cells.
    const Badge badge = badge_for(pct);
    u8 r = 255, g = 90, b = 90;
    // Relies on the order of Badge: Gold and whatever ranks above it are green, lower badges
    // amber, and None keeps the red set above. The commas keep all three assignments under the one
    // condition.
    if (badge >= Badge::Gold) r = 90, g = 220, b = 90;
    else if (badge != Badge::None) r = 235, g = 180, b = 60;
    const std::string p = fmt1("%3.0f", std::trunc((f64)pct)), bar = readout_share_bar(share);
    const std::string rank = badge_label(badge, pct);
    put_in(r, g, b, "%s", lang_fill("hud.saved", {{"pct", p}, {"bar", bar}, {"rank", rank}}));
    // Units still converting count as well, so this figure can be higher than the zombie count
    // printed by crowd_items.
    put_in(90, 220, 90, "%s", lang_fill("hud.eliminate", {{"n", num(units.n_zombie + units.n_converting)}}));
    put(90, 220, 90, "\n");
}

void crowd_items(f32 infected_pct) {
    const Units& u = units;
    put_in(255, 255, 255, "%s", lang_fill("hud.civilians", {{"n", num(u.n_civilian)}}));
    put_in(90, 220, 90, "%s", lang_fill("hud.zombies", {{"n", num(u.n_zombie)}}));
    put_in(255, 255, 255, "%s", lang_fill("hud.infected", {{"pct", fmt1("%5.1f", infected_pct)}}));
    const f32 t = stage_globals.battle_time, start = config.coordination_ramp_start, full = config.coordination_ramp_full;
    if (t > start) {
        // Rises in a straight line from start to full. With start 60, full 180 and battle time 120
        // the ramp is 0.5, and a maximum of 0.8 then shows 40%. If full is not later than start
        // the ramp is 1 at once, so the division only sees a positive span.
        const f32 ramp = t >= full || start >= full ? 1.0f : (t - start) / (full - start);
        const f32 coord = std::min(std::max(config.coordination_max, 0.0f), 1.0f) * ramp;
        if (coord > 0)
            put_in(90, 220, 90, "%s", lang_fill("hud.horde_coord", {{"pct", fmt1("%4.0f", (f64)coord * 100)}}));
    }
    if (u.n_panicked >= 1) put_in(235, 140, 40, "%s", lang_fill("hud.panicked", {{"n", num(u.n_panicked)}}));
}

void unit_items() {
    const Units& u = units;
    // Skips a count of 0, so the list names only what is on the map.
    auto item = [](i64 n, u8 r, u8 g, u8 b, const char* key) {
        if (n >= 1) put_in(r, g, b, "%s", lang_fill(key, {{"n", num(n)}}));
    };
    // Corpses alone are enough to show this pair of lines, so the paratrooper count can read 0
    // here, unlike the counts that go through item.
    if (u.n_police >= 1 || u.n_corpse >= 1) {
        i64 sel = 0;
        for (i64 id : selection.units) {
            // The selection holds unit ids, not rows. A negative row means the id has no unit now,
            // and it must be ruled out before kinds is indexed.
            const i64 row = unit_index(id);
            sel += row >= 0 && u.kinds[(size_t)row] == Kind::Police;
        }
        put_in(120, 160, 255, "%s", lang_fill("hud.paratroopers", {{"n", num(u.n_police)}, {"sel", num(sel)}}));
        put_in(150, 150, 150, "%s", lang_fill("hud.corpses", {{"n", num(u.n_corpse)}}));
    }
    item(u.n_sniper, 190, 130, 235, "hud.snipers");
    item(u.n_mortar, 210, 150, 80, "hud.mortars");
    item(u.n_garrison, 90, 210, 210, "hud.garrisons");
    item(u.n_nest, 235, 110, 110, "hud.turrets");
    item(u.n_mine, 250, 194, 51, "hud.mines");
    item(u.n_battleship, 190, 200, 214, "hud.battleships");
    item((i64)buildings.barricades.size(), 217, 128, 51, "hud.barricades");
    i64 kinds[5] = {};
    // The bound check keeps a kind outside the table from being counted past its end. A new kind
    // numbered 5 or more would go uncounted until the table grows.
    for (const Apc& a : vehicles.apcs)
        if (a.alive && (size_t)a.kind < 5) kinds[(size_t)a.kind]++;
    item(kinds[(size_t)Apc_Kind::APC], 150, 190, 220, "hud.apcs");
    item(kinds[(size_t)Apc_Kind::Bus], 245, 200, 70, "hud.buses");
    item(kinds[(size_t)Apc_Kind::Dozer], 237, 153, 38, "hud.bulldozers");
    item(kinds[(size_t)Apc_Kind::Tank], 140, 165, 100, "hud.tanks");
    i64 medevacs = 0, helis = 0, sel = 0, fewest = -1;
    bool leaving = false;
    for (const Medevac& m : vehicles.medevacs) medevacs += m.alive;
    item(medevacs, 240, 240, 240, "hud.medevacs");
    for (const Vehicle& v : vehicles.list) helis += v.alive;
    // Unlike the unit selection, this one holds indexes into vehicles.list, so each is checked for
    // range and for a vehicle still alive.
    for (i64 i : selection.helis) {
        if (i < 0 || i >= (i64)vehicles.list.size() || !vehicles.list[(size_t)i].alive) continue;
        const Vehicle& v = vehicles.list[(size_t)i];
        // Counted before the reload check below, so selected helicopters show even when the
        // settings give no reload figure.
        sel++;
        if (config.heli_magazine < 1 || config.heli_max_reloads < 0) continue;
        const i64 left = std::max<i64>(0, config.heli_max_reloads - v.mags_used);
        // -1 means that no helicopter has given a figure yet. With 3 reloads allowed, magazines
        // used of 1 and 3 leave 2 and 0, and the line shows 0, the one closest to running out.
        fewest = fewest < 0 ? left : std::min(fewest, left);
        leaving = leaving || v.leaving;
    }
    if (helis < 1) return;
    put_in(200, 200, 120, "%s", lang_fill("hud.helicopters", {{"n", num(helis)}, {"sel", num(sel)}}));
    if (fewest >= 0)
        put_in(200, 200, 120, "%s",
               lang_fill(leaving ? "hud.heli_reloads_leaving" : "hud.heli_reloads", {{"n", num(fewest)}}));
}

// Variants without a case of their own, Missile among them, fall to the airstrike name;
// strike_status handles the missile before it asks for a name.
const char* strike_name_key(Bomb_Variant v) {
    switch (v) {
        case Bomb_Variant::Fire: return "hud.strike.fire_bomb";
        case Bomb_Variant::Gas: return "hud.strike.stun_gas";
        case Bomb_Variant::Cure: return "hud.strike.cure";
        case Bomb_Variant::Nuke: return "hud.strike.nuke";
        case Bomb_Variant::Cluster: return "hud.strike.cluster_bomb";
        case Bomb_Variant::AC130: return "hud.strike.ac130";
        default: return "hud.strike.airstrike";
    }
}

void strike_status() {
    constexpr u8 R = 255, G = 120, B = 90;
    const Tool_State& t = tool_state;
    // Aiming comes first: while the player is placing a strike, nothing already on its way is
    // reported.
    if (t.strike || t.strike_drag) {
        if (t.strike_variant == Bomb_Variant::Missile) put_in(R, G, B, "%s", lang_get("hud.missile_aim"));
        else
            put_in(R, G, B, "%s",
                   lang_fill("hud.bomber_aim", {{"name", std::string(lang_get(strike_name_key(t.strike_variant)))}}));
        return;
    }
    // all_missile starts true and is only read once any is set, so having no runs can't pass for
    // all missiles. A missile beside a fire bomb gives the bomber text, and a nuke beside anything
    // gives the nuke text. AC130 runs are left out of all three.
    bool any = false, nuke = false, all_missile = true;
    for (const Bomber_Run& r : strikes.runs) {
        if (r.variant == Bomb_Variant::AC130) continue;
        any = true;
        nuke = nuke || r.variant == Bomb_Variant::Nuke;
        all_missile = all_missile && r.variant == Bomb_Variant::Missile;
    }
    if (any) {
        put_in(R, G, B, "%s",
               lang_get(nuke          ? "hud.nuke_inbound_status"
                        : all_missile ? "hud.missile_inbound_status"
                                      : "hud.bomber_inbound_status"));
    } else if (!strikes.falls.empty()) {
        put_in(R, G, B, "%s", lang_fill("hud.bombs_away", {{"n", num((i64)strikes.falls.size())}}));
    }
}

void battle_lines(f32 infected_pct) {
    saved_line();
    crowd_items(infected_pct);
    unit_items();
    put_in(200, 200, 200, "%s", lang_fill("hud.time", {{"t", fmt1("%.1f", stage_globals.battle_time)}}));
    put_in(255, 255, 255, "%s\n", lang_fill("hud.diag.zoom", {{"zoom", fmt1("%6.3f", camera.zoom)}}));
    // The crop offset is added below, so the coordinates refer to the world before cropping and
    // not to the corner of the cropped part.
    const V2 w = screen_pick_point(input.mouse_pos);
    put_in(255, 255, 255, "%s\n",
           lang_fill("hud.diag.mouse", {{"x", fmt1("%.0f", w.x + install_world.crop_offset.x)},
                                        {"y", fmt1("%.0f", w.y + install_world.crop_offset.y)}}));
    strike_status();
    const Hazards& h = units.hazards;
    if (h.fire_active >= 1 || h.gas_active >= 1)
        put_in(255, 160, 70, "%s", lang_fill("hud.hazards", {{"fire", num(h.fire_active)}, {"gas", num(h.gas_active)}}));
    const Tool_State& t = tool_state;
    if (t.evac || t.evac_drag) {
        const std::string_view hint = lang_get(t.evac_hold ? "hud.evac_hint_hold" : "hud.evac_hint_corridor");
        put_in(230, 195, 90, "%s", lang_fill("hud.evac_status", {{"hint", std::string(hint)}}));
    } else if (!buildings.evac_zones.empty()) {
        // active is capped at the number of zones, so the count still building can't go negative:
        // 5 zones with 2 active leaves 3.
        const i64 all = (i64)buildings.evac_zones.size(), active = std::min(buildings.evac_active, all);
        put_in(230, 195, 90, "%s", lang_fill("hud.evac_active", {{"active", num(active)}, {"building", num(all - active)}}));
    }
    const Place_Prompt& pp = input.place_prompt;
    if (pp.open) {
        putf(255, 230, 120, "%s  %s_\n", std::string(lang_get("hud.location_label")).c_str(),
             std::string(pp.text, (size_t)std::clamp<i64>(pp.len, 0, (i64)sizeof pp.text)).c_str());
        put_in(160, 160, 160, "           %s\n", lang_get("hud.location_hint"));
    } else if (!osm_load_message().empty()) {
        const bool running = osm_load_running();
        putf(running ? 255 : 140, running ? 230 : 200, running ? 120 : 255, "%s        %s\n",
             std::string(lang_get("hud.osm_label")).c_str(), osm_load_message().c_str());
    }
    put_in(140, 140, 140, "\n%s\n", lang_get("hud.esc_menu"));
}

void full_readout() {
    const Units& u = units;
    const i64 living = u.n_civilian + u.n_zombie;
    // The share is of civilians and zombies only; police and other units are left out. 30 zombies
    // and 90 civilians give 25%, and with neither on the map the share is 0 instead of a division
    // by zero.
    const f32 infected_pct = living < 1 ? 0.0f : (f32)((f64)u.n_zombie * 100.0 / (f64)living);
    timing_block();
    scene_block();
    field_view_legend_draw();
    modded_line_draw();
    coop_line();
    stage_header();
    run_mode_line();
    daily_line();
    planning_block();
    battle_lines(infected_pct);
}

// ---- the panel ----

// UI pixels the HUD keeps above the readout, and the sandbox panel's height.
void reserved_top(f32* top, f32* sandbox_h) {
    *top = 0;
    *sandbox_h = 0;
    const Game_State gs = game_status.game_state;
    const bool play = game_status.app_mode == App_Mode::Play;
    if (gs == Game_State::Planning && play && !ingame_menu_open) {
        std::string text;
        u8 rgb[3];
        *top = zone_land_readout(&text, rgb) ? 56 : 34;
    }
    // About 57.1 pixels, which is just over the limit for row 4 and moves the readout to row 5.
    if (gs == Game_State::Playing && battle_extras.cleanup_armed) *top = std::max(*top, 400.0f / 7.0f);
    // The panel's height counts only while the sandbox is on and nothing such as a menu, the
    // camera intro, cinematic mode or an install job has taken over; otherwise the readout would
    // leave a gap for it.
    if (sandbox_state.sandbox_on && play && !ingame_menu_open && !camera_intro.running && !dev_state.cinematic &&
        !install_state.job && (gs == Game_State::Planning || gs == Game_State::Playing)) {
        const Sandbox_Panel_Layout l = sandbox_panel_layout();
        // A closed panel still keeps 36 pixels, enough to push the text to row 3.
        if (l.shown) *sandbox_h = l.open ? l.y1 - l.y0 : 36;
    }
}

// Sets up the canvas and origin, prints the current form and returns the row
// the text starts on.
f32 status_text_draw() {
    f32 top, sandbox_h;
    reserved_top(&top, &sandbox_h);
    const f32 row = readout_start_row(top, sandbox_h);
    menu_text_begin();  // half the UI canvas: one cell is 16 UI pixels
    text_origin(1, row);
    text_pos(0, 0);
    // Starts the measuring that diag_panel_draw ends, so everything printed between the two calls
    // counts towards the panel's size.
    text_measure_begin();
    const bool full = config.dev && player_settings.diagnostics;
    readout_last.form = full ? "full" : "compact";
    // Emptied each frame, because put only appends.
    readout_last.text.clear();
    if (full) full_readout();
    else compact_readout();
    return row;
}

}  // namespace

void diag_panel_draw() {
    // Cleared first, so nothing called while the text prints can take the last frame's box for
    // this one's.
    readout_box = Readout_Box{};
    // The text must be printed before its size is known, so the box is worked out afterwards, from
    // the row where printing began.
    const f32 row = status_text_draw();
    f32 cols = 0, rows = 0;
    text_measure_end(&cols, &rows);
    // Undoes the readout's origin, so later text is not shifted by it.
    text_origin(0, 0);
    readout_box = readout_box_for(row, cols, rows, config.dev, ui_size().x);
}

// ---- the banner ----

void font_banner_draw() {
    if (dev_state.font_banner_frames < 1) return;
    const V2 ui = ui_size();
    text_canvas(ui.x * 0.5f, ui.y * 0.5f);
    text_origin(0, 0);
    const i64 slot = font_current_slot();
    text_font(slot);  // a font file's slot prints through the font-file path
    const std::string text = font_banner_text(font_files.index, (i64)font_files.files.size());
    // On the halved canvas a cell is 8 units wide, the same 16 UI pixels as in the readout, so the
    // columns of both can be compared. A UI 1920 pixels wide has 120 cells.
    const f32 width_cells = ui.x * 0.5f / 8;
    const f32 cells = text_width(slot, text);
    // Centred on a whole column: 30 cells of text in 120 start at column 45. Text wider than the
    // screen starts at column 0, so its beginning stays readable.
    const f32 col = std::max(0.0f, std::floor((width_cells - cells) / 2));
    // The readout of the last frame: this frame's is drawn after the banner.
    text_pos(col, font_banner_row(col, cells, readout_box));
    text_color((u8)255, (u8)235, (u8)130);
    text_print(text);
}
