// The battle-stats panel at the top right of a battle: a STATS button that
// folds it away, three summary lines (civilians left, zombies, zombie
// health) and a kills table with a row per source of kills, sorted by kills
// total or per unit (two tabs). One-time deployments show the kills they
// just made as a bright piece at their bar's end and a "+N" (the kills
// meter). The panel is laid out afresh by stats_meter_rows wherever it is
// needed; the HUD pass paints its boxes and bars from that record, this
// file writes its texts and answers the pointer.
// Entry points: stats_meter_rows, bstats_recent_tick, bstats_hover,
// bstats_draw, bstats_boxes_push, bstats_hit, bstats_click,
// hud_top_stack_height, bstats_unit_count, bstats_rate_text (commas_into is
// state/money_text.h's),
// bstats_row_key.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"
#include "world/kill_source.h"

enum class Stats_Tab : u8 { Per_Unit = 0, Total = 1 };

constexpr i64 STATS_ROWS = KILL_SOURCE_COUNT;

struct Stats_Meter {
    f32 button_rect[4] = {};  // x0, y0, x1, y1 of the STATS button
    f32 panel_rect[4] = {};   // the open panel's box
    std::string_view civ_text, zombie_text, health_text;
    u8 civ_rgb[3] = {}, zombie_rgb[3] = {}, health_rgb[3] = {};
    f32 table_top = 0;        // y of the kills header line
    f32 table_left = 0;       // where row names and bars start
    f32 table_width = 0;      // a full bar's length
    i64 row_count = 0;
    f32 tab_x0[2] = {}, tab_x1[2] = {};  // by Stats_Tab
    Kill_Source row_source[STATS_ROWS] = {};
    std::string_view row_name[STATS_ROWS];
    std::string_view row_value[STATS_ROWS];  // the number at the row's right end
    f32 bar[STATS_ROWS] = {};                // fraction of table_width
    f32 piece[STATS_ROWS] = {};              // the recent-kills piece at the bar's end, 0..bar
    std::string_view row_recent[STATS_ROWS]; // "+N", empty when none
    f32 recent_fade[STATS_ROWS] = {};        // brightness of the "+N"
};

// One source's recent kills (the kills meter).
struct Recent_Kills {
    f64 base = 0;  // kills at the lower end of the bright piece
    i64 seen = 0;  // kills last seen
    i64 n = 0;     // kills in the running burst (the +N)
    f32 hold = 0;  // seconds the piece still holds before it shrinks
    f32 age = 0;   // seconds since the burst began
};

struct Bstats_State {
    std::array<Recent_Kills, KILL_SOURCE_COUNT> recent = {};
    // The hovered tower row's kind and payload (the range display reads
    // them); the hovered row itself is the building view's kill heat.
    bool tower_highlight = false;
    Kind tower_kind = Kind::Sniper;
    Payload tower_payload = Payload::Blast;
};
extern Bstats_State bstats_state;

// Kills per unit: "-" without units or with negative kills, "<0.1" for any
// kills below 0.05 a unit, "%.1f" below 99.95, else whole with commas.
std::string_view bstats_rate_text(std::span<char> out, i64 kills, i64 units);
// The units behind a row, the per-unit tab's divisor; 0 above 31.
i64 bstats_unit_count(u8 source);
// The civilians line's whole percent: the floor of the share saved, but 1
// while anyone at all is left, held to 0..100.
f32 bstats_share_shown(f32 share);
// The language key of a source's row name ("hud.stats.unit.sniper").
std::string_view bstats_row_key(Kill_Source s);
// A one-time deployment: its row shows the kills meter.
bool bstats_one_time(Kill_Source s);

// The panel's layout for a window W UI units wide (R = W - 16 is its right
// edge), from the live battle, settings and kills meter.
Stats_Meter stats_meter_rows(f32 W);
Stats_Meter stats_meter_rows();
// The panel exists (battle running in the play screen, no in-game menu, no
// camera intro, no cinematic mode).
bool bstats_visible();

void bstats_recent_tick(f32 dt);  // real seconds, every frame
void bstats_hover();              // the hovered row, every frame
void bstats_draw();               // the texts, every frame
// The HUD pass's part: panel box, hover strip, bars, pieces, tabs, button.
void bstats_boxes_push(const Stats_Meter& m, V2 mouse, bool world_free);
bool bstats_hit(V2 p);
// A press routed by the HUD's click router; true when the panel took it.
bool bstats_click(V2 p, i32 button);
// The lowest y of the top-right HUD stack.
f32 hud_top_stack_height();
