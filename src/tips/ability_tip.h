// The ability tooltip: once per HUD frame, whether one explanatory box shows
// and what it says. It explains the ability row of a special building's stat
// panel under the cursor (its effect, numbers, reach and whether it is
// picked) and the Safe Zone, Garrison, place-click, place-paint, Corridor and
// Hold tiles of the planning toolbar, and a walled area the cursor is over
// that holds nobody. Nothing is kept between frames: every
// text is a view into the language table or the frame's text buffer.
// Entry points: abtip_fill (the whole builder), abtip_hover_row, abtip_row,
// abtip_stack_row, abtip_wrap, abtip_layout, abtip_zone_rows, zone_region_state.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "core/base.h"
#include "hud/statpanel.h"
#include "planning/building_classes.h"
#include "state/toolbar_buttons.h"

constexpr i64 ABTIP_ROWS = 7;
constexpr i64 ABTIP_LINES = 10;

struct Ability_Tip {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box in UI units
    std::string_view title;
    std::array<f32, 4> title_color{};  // frame and header strip, RGBA 0..1
    std::string_view effect;
    std::array<std::string_view, ABTIP_LINES> effect_lines{};
    i64 effect_line_count = 0;
    std::array<std::string_view, ABTIP_ROWS> row_labels{};
    std::array<std::string_view, ABTIP_ROWS> row_values{};
    std::array<u8, ABTIP_ROWS> row_flags{};  // 1: the value in the warning colour
    i64 row_count = 0;
    f32 value_x = 0;
    std::string_view note;
    std::array<std::string_view, ABTIP_LINES> note_lines{};
    i64 note_line_count = 0;
    std::string_view footer;
    i64 min_width = 0;  // cells; 0 none
    std::string_view kind;  // what it explains, as reports name it: "ability", "safe_zone",
                            // "garrison", "placement", "evacuation", "empty_region"
};

// The stat panel's ability row under the cursor while planning.
struct Abtip_Row_Hit {
    i64 building = -1;
    Bldg_Ability ability = Bldg_Ability::None;
    Statp_Rect rect;
    Stat_Panel panel;
};
Abtip_Row_Hit abtip_hover_row();

// Appends a row "label\tvalue" (no tab: all label); nothing past 7 rows.
void abtip_row(Ability_Tip* tip, std::string_view text, u8 flag);
// The stacking row for a percentage above 0; nothing otherwise.
void abtip_stack_row(Ability_Tip* tip, f32 pct);
// Word wrap of text to width cells into at most out.size() lines; the count made.
i64 abtip_wrap(std::string_view text, i64 width, std::span<std::string_view> out);
// The safe-zone tile's rows: walls.cost, the start fee, the zones allowed and the land cap.
void abtip_zone_rows(Ability_Tip* tip);
// Sizes the box from its texts (its top-left corner left at 0, 0) and wraps the paragraphs.
void abtip_layout(Ability_Tip* tip);
// How a safe-area region reads to the empty-region tip: 2 breached in a
// battle, or (planning) the zones' land over the stage's cap; else 1 when it
// holds no civilians; 0 otherwise and for an index out of range.
i64 zone_region_state(i64 region);
// The whole builder, with the toolbar's rectangle: true when a tip shows.
bool abtip_fill(const Bar_Rect& toolbar, Ability_Tip* out);
