/*
 * Lays out the wall health tooltip and prints the horde countdown. wall_tip_draw makes sure no
 * menu or toolbar is in the way, takes the weakest wall part under the cursor and passes its
 * figures to wall_tip_fit, which computes texts, fraction and box but draws nothing. The countdown
 * is separate: horde_timer_draw sets up its own text state and prints the line from
 * horde_timer_text.
 */
#include "hud/wall_tip.h"

#include <algorithm>
#include <cmath>

#include "abilities/tick_extras.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "hud/statpanel.h"
#include "input/hover.h"
#include "zones/wall_weakest.h"
#include "input/hud_hit.h"
#include "input/toolbar_labels.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "menus/widgets.h"
#include "state/input_state.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "world/buildings.h"
#include "world/walls.h"

namespace {

// Measured in whichever font slot is current, so the layouts below depend on the slot selected
// before the call.
f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

}  // namespace

bool wall_tip_fit(i64 level, f32 h, f32 f, f32 mx, f32 my, f32 W, const Bar_Rect& bar, Wall_Tip* out) {
    *out = Wall_Tip{};
    out->title = lang_get("hud.wall_health");
    const i64 lv = std::clamp<i64>(level, 1, 7);
    const i64 F = std::max<i64>(1, (i64)std::floor(LEVEL_MULT[lv - 1] * config.barricade_hp + 0.5f));
    // Health above zero never shows as 0: 0.3 rounds to 0 and is raised to 1.
    const i64 H = h > 0 ? std::max<i64>(1, (i64)std::floor(std::min(h, f) + 0.5f)) : 0;
    out->value = frame_text_format("%lld / %lld", (long long)H, (long long)F);
    out->fraction = f > 0 ? std::clamp(h / f, 0.0f, 1.0f) : 1;
    // g is the title plus one blank cell at 16 units each. A 6-cell title gives 112, and a 9-cell
    // value makes the box 144 + 112 + 16 = 272 wide, the last 16 being 8 of padding on each side.
    const f32 g = (cells(out->title) + 1) * 16;
    const f32 w = cells(out->value) * 16 + g + 16;
    f32 x = mx + 18;
    if (x + w > W - 16) x = mx - 18 - w;
    x = std::max(x, 16.0f);
    const Hint_Layout hint = bar_hint_layout(bar);
    f32 y;
    // A cursor below the hint's top edge puts the tip above the hint. Otherwise it goes under the
    // hint, or under the cursor when no hint shows, and flips above the cursor if it would run
    // into the toolbar.
    if (hint.shown && my > hint.box.y0) {
        y = hint.box.y0 - 4 - 24;
    } else {
        y = hint.shown ? hint.box.y1 + 4 : my + 16;
        if (bar.y0 < y + 24) y = my - 16 - 24;
    }
    y = std::max(y, 0.0f);
    // This may still move x and y, so the box and value_x are written only afterwards.
    if (!tip_clear_of_panels(&x, &y, w, 24)) return false;
    out->x0 = x;
    out->y0 = y;
    out->x1 = x + w;
    out->y1 = y + 24;
    out->value_x = x + 8 + g;
    return true;
}

bool wall_tip_draw(const Bar_Rect& bar, Wall_Tip* out) {
    *out = Wall_Tip{};
    const V2 m = input.mouse_pos;
    if (ingame_menu_open || rect_holds(bar, m) || rect_holds(bar_panel, m)) return false;
    Wall_Weakest w;
    if (!hover_zone_weakest(&w)) return false;
    const i64 level = w.wall >= 0 && w.wall < (i64)buildings.barricades.size()
                          ? std::max<i64>(buildings.barricades[(size_t)w.wall].level, 1)
                          : 1;
    return wall_tip_fit(level, w.health, w.full_hp, m.x, m.y, ui_size().x, bar, out);
}

std::string_view horde_timer_text(f32 seconds_left, bool* red) {
    // Rounded up, so 0.2 seconds left still shows 1 and 0 appears only when time is up.
    const i64 s = std::max<i64>(0, (i64)std::ceil(seconds_left));
    *red = s <= 5;
    return lang_fill("hud.zombies_die_in", {{"secs", frame_text_format("%lld", (long long)s)}});
}

void horde_timer_draw() {
    const Battle_Extras& e = battle_extras;
    if (!e.cleanup_armed || game_status.game_state != Game_State::Playing) return;
    bool red = false;
    const std::string_view text = horde_timer_text(e.cleanup_left, &red);
    const V2 ui = ui_size();
    text_layer(0);
    text_canvas(0.28f * ui.x, 0.28f * ui.y);
    text_origin(0, 0);
    if (font_current_slot() >= 8) text_frame_begin(hud_scale_for(ui.y, true), config.font_file_height);
    else text_frame_begin(1.0f, 1.0f);
    // Columns are 8 units wide: on a 1600-unit screen the canvas is 448 units or 56 columns, and a
    // 20-cell text starts at column 18. A text too long starts at 0.
    const f32 col = std::max(0.0f, (0.28f * ui.x / 8 - cells(text)) / 2);
    text_pos(col, 1);
    if (red) text_color((u8)255, (u8)80, (u8)80);
    else text_color((u8)255, (u8)205, (u8)90);
    text_printf("%.*s", (int)text.size(), text.data());
}
