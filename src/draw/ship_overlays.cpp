/*
 * Appends the outlines and range circles of battleships to the overlay. ship_overlays_build draws
 * the selected, hovered and range_alt ships first, then the tool's preview from ship_preview, and
 * skips everything in the cinematic view or while the camera glides. ship_preview also writes
 * ship_state.last_heading, so that a cursor position without a fit can reuse the last heading that
 * had one.
 */
#include "draw/ship_overlays.h"

#include <cmath>

#include "config/config.h"
#include "draw/overlay.h"
#include "planning/battleship.h"
#include "planning/special_reach.h"
#include "state/camera_view.h"
#include "state/dev_state.h"
#include "state/hover_state.h"
#include "state/input_state.h"
#include "state/menu_status.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "sim/units.h"

Ship_Preview ship_preview() {
    Ship_Preview out;
    if (tool_state.armed != Tool::Battleship || ingame_menu_open) return out;
    if (!camera.glide_on && !dev_state.cinematic && screen_hover.over_hud) return out;
    const V2 g = screen_to_ground(input.mouse_pos);
    const Ship_Fit fit = ship_fit_heading(g);
    out.shown = true;
    if (fit.found) {
        ship_state.last_heading = fit.heading;
        out.centre = fit.centre;
        out.heading = fit.heading;
        out.fits = true;
    } else {
        // Without a fit the hull still follows the cursor; a ground point that is not finite falls
        // back to the origin.
        out.centre = v2_finite(g) ? g : V2{0, 0};
        out.heading = v2_len2(ship_state.last_heading) > 0 ? ship_state.last_heading : V2{1, 0};
    }
    return out;
}

namespace {

void hull_lines(V2 p, V2 d, u32 colour) {
    const f32 h = ship_length(), w = ship_beam();
    // n is d turned a quarter counter-clockwise. d must have unit length, as it scales the
    // corners: length 200, beam 30 and d = {1, 0} put them at ±100 and ±15, the bow mark at 80.
    const V2 n = {-d.y, d.x};
    const V2 q[4] = {p + d * (h * 0.5f) + n * (w * 0.5f), p + d * (h * 0.5f) - n * (w * 0.5f),
                     p - d * (h * 0.5f) - n * (w * 0.5f), p - d * (h * 0.5f) + n * (w * 0.5f)};
    for (int i = 0; i < 4; i++) add_line(q[i], q[(i + 1) % 4], colour);
    // The bow mark: a cross line 0.4 of the length ahead of the centre.
    const V2 bow = p + d * (0.4f * h);
    add_line(bow + n * (w * 0.5f), bow - n * (w * 0.5f), colour);
}

}  // namespace

void ship_outline_draw(i64 i, u32 hull_colour, u32 range_colour) {
    // Rows from range_alt come here unchecked, so a row out of range or of another kind has to end
    // here.
    if (i < 0 || i >= units.count || units.kinds[(size_t)i] != Kind::Battleship) return;
    const V2 p = units.positions[(size_t)i];
    const V2 d = units.dirs[(size_t)i];
    hull_lines(p, v2_len2(d) > 0 ? d : V2{1, 0}, hull_colour);
    add_circle(p, config.battleship_range * radio_range_factor_at(p), range_colour, 64);
}

void ship_overlays_build() {
    if (dev_state.cinematic || camera.glide_on) return;
    const Config& k = config;
    const u32 sel = pack_color(k.col_selection), col = pack_color(k.col_battleship);
    if (units.n_battleship > 0) {
        for (i64 id : selection.units) {
            // The selection holds ids, which must be turned into rows; the hover state already
            // holds a row.
            const i64 row = unit_index(id);
            if (row >= 0 && units.kinds[(size_t)row] == Kind::Battleship) ship_outline_draw(row, sel, sel);
        }
        const i64 h = hover_state.unit_hovered;
        if (h >= 0 && h < units.count && units.kinds[(size_t)h] == Kind::Battleship) ship_outline_draw(h, col, col);
        for (i64 row : screen_hover.range_alt[(size_t)Kind::Battleship]) ship_outline_draw(row, col, col);
    }
    // The preview shows for the first ship too: it is what places it.
    const Ship_Preview pv = ship_preview();
    if (!pv.shown) return;
    hull_lines(pv.centre, pv.heading, col);
    if (!pv.fits) return;
    add_tool_circle(pv.centre, k.battleship_range * radio_range_factor_at(pv.centre), col, 64, true);
    add_tool_circle(pv.centre, k.battleship_min_range, col, 48, false);
}
