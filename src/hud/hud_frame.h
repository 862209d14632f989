// The HUD frame pass of a play frame: the rectangles of every HUD panel,
// box and tile in a fixed order (the flash box, the battle-stats panel, the
// co-op partner's cursor and pings, the tool crosshair, the planning band
// with its debt warning, the command bar's tiles), flushed in two batches,
// then the HUD text pass that writes their texts where the same layouts put
// them (the partner's name tag, the flash, the tile captions, the planning
// money line), and last the ability tooltip over all of it.
// Entry points: hud_draw (once per play frame), hud_text_draw, abtip_draw, abtip_texts,
// hud_crosshair_shown, bar_caption_rgb, money_line_text, money_line_rgb, money_line_place.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "hud/bar_tiles.h"
#include "input/toolbar.h"

void hud_draw();
// The text pass, with the command bar's rectangle and the window in UI units.
void hud_text_draw(const Bar_Rect& bar, f32 W, f32 H);
struct Ability_Tip;
// The ability tooltip's box and texts, over the rest of the HUD (layer 13).
void abtip_draw(const Ability_Tip& t);
struct Stat_Panel;
// The stat panel's locks on building options not open now and, under the
// mouse, the needs-a-unit veil and hint (layer 14, sprite row 7).
void statp_lock_hints(const Stat_Panel& p, V2 mouse);
// The tool crosshair shows at the mouse (and the system cursor hides).
bool hud_crosshair_shown(const Bar_Rect& bar, V2 mouse);
// A tile caption's colour (R, G, B).
struct Rgb8 {
    u8 r, g, b;
};
Rgb8 bar_caption_rgb(const Bar_Button& b, const Tile_Context& c);
// One text of the ability tooltip where abtip_draw prints it (UI units, the
// top of its 16-unit letters).
struct Abtip_Text {
    f32 x = 0, y = 0;
    std::string_view text;
    Rgb8 color{};
};
std::vector<Abtip_Text> abtip_texts(const Ability_Tip& t);
// The planning money line's text: the money left, or in a sandbox run (where
// money never runs out) the sandbox's own word for it.
std::string_view money_line_text(f32 money_left);
// The planning money line's colour: warm yellow, or a 1.25 s red pulse in debt.
Rgb8 money_line_rgb(f32 money_left, f64 seconds);
// Where the planning money line stands: cells of 32 units centred on the
// window, moved left of the view group when they would reach it, never onto
// the deploy group; cells of 24 or 16 when the free stretch between them is
// too narrow for 32. Placed by the text's drawn width (`cells`, in cells of
// the current UI font), which in a font file grows with the text size.
struct Money_Line {
    f32 x = 0;
    f32 cell = 32;
    f32 w = 0;  // the drawn width, UI units
};
Money_Line money_line_place(f32 W, f32 cells);
Money_Line money_line_place(f32 W, std::string_view text);
// The tile rules' context of this frame.
Tile_Context hud_tile_context();
