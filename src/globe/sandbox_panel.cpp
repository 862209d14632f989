#include "globe/sandbox_panel.h"

#include <algorithm>

#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "state/sandbox.h"
#include "hud/hud_common.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "menus/widgets.h"
#include "platform/app.h"
#include "state/player_settings.h"
#include "state/camera_motion.h"
#include "state/input_state.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "zones/zone_readout.h"

namespace {

constexpr f32 LEFT = 16, RIGHT = 496, TOP = 40;

f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

bool panel_shown() {
    if (!sandbox_state.sandbox_on || game_status.app_mode != App_Mode::Play) return false;
    const Game_State gs = game_status.game_state;
    if (gs != Game_State::Planning && gs != Game_State::Playing) return false;
    return !ingame_menu_open && !confirm_modal.open && !install_state.job && !install_state.pending_present &&
           !camera_intro.running && !dev_state.cinematic;
}

// The two-column grid: cell i of a grid whose top is y.
Sandbox_Button grid_cell(i64 i, f32 y) {
    const f32 w = (RIGHT - LEFT - 16) / 2;
    Sandbox_Button b;
    b.x0 = LEFT + 6 + (f32)(i % 2) * (w + 4);
    b.x1 = b.x0 + w;
    b.y0 = y + (f32)(i / 2) * 32;
    b.y1 = b.y0 + 28;
    return b;
}

bool holds(const Sandbox_Button& b, V2 p) { return b.x0 <= p.x && p.x <= b.x1 && b.y0 <= p.y && p.y <= b.y1; }

u32 colour(f32 r, f32 g, f32 b, f32 a) { return ui_pack_color(r, g, b, a); }

}  // namespace

f32 sandbox_panel_top(bool readout_shown, const Hud_Box& readout) {
    if (!readout_shown || readout.left > RIGHT + 6 || readout.bottom + 6 <= TOP) return TOP;
    return readout.bottom + 6;
}

Sandbox_Panel_Layout sandbox_panel_layout() {
    Sandbox_Panel_Layout l;
    l.shown = panel_shown();
    if (!l.shown) return l;
    l.open = sandbox_state.panel_open;
    Sandbox_Button fold;
    fold.label = std::string(lang_get("sandbox.button"));
    fold.x0 = LEFT;
    fold.y0 = 8;
    fold.x1 = 28 + 16 * cells(fold.label);
    fold.y1 = 36;
    fold.lit = l.open;
    l.buttons.push_back(fold);
    if (!l.open) return l;

    // The level choice: the stages either side of this one.
    const Campaign_Run& run = campaign_run;
    Hud_Box readout;
    const bool readout_shown = zone_readout_box(&readout);
    const f32 y0 = sandbox_panel_top(readout_shown, readout), top = y0 + 6;
    const char* keys[2] = {"sandbox.level.prev", "sandbox.level.next"};
    for (i64 i = 0; i < 2; ++i) {
        Sandbox_Button b = grid_cell(i, top);
        b.kind = Sandbox_Button_Kind::Level;
        b.value = run.stage + (i == 0 ? -1 : 1);
        b.label = std::string(lang_get(keys[i]));
        b.disabled = !run.active || b.value < 0 || b.value >= (i64)run.campaign.stages.size();
        l.buttons.push_back(b);
    }
    l.x0 = LEFT;
    l.y0 = y0;
    l.x1 = RIGHT;
    l.y1 = l.buttons.back().y1 + 2;
    return l;
}

bool sandbox_panel_hit(V2 p) {
    const Sandbox_Panel_Layout l = sandbox_panel_layout();
    if (!l.shown) return false;
    if (holds(l.buttons[0], p)) return true;
    return l.open && l.x0 <= p.x && p.x <= l.x1 && l.y0 <= p.y && p.y <= l.y1;
}

bool sandbox_panel_click(V2 p, bool right) {
    const Sandbox_Panel_Layout l = sandbox_panel_layout();
    if (!l.shown) return false;
    const bool on_panel = holds(l.buttons[0], p) || (l.open && l.x0 <= p.x && p.x <= l.x1 && l.y0 <= p.y && p.y <= l.y1);
    if (!on_panel) return false;
    if (right) return true;
    for (const Sandbox_Button& b : l.buttons) {
        if (!holds(b, p)) continue;
        if (b.disabled) {
            sfx_deny();
            return true;
        }
        sfx_click();
        switch (b.kind) {
            case Sandbox_Button_Kind::Fold: sandbox_state.panel_open = !sandbox_state.panel_open; break;
            case Sandbox_Button_Kind::Level: sandbox_level_ask(b.value); break;
        }
        return true;
    }
    return true;
}

void sandbox_panel_draw() {
    const Sandbox_Panel_Layout l = sandbox_panel_layout();
    if (!l.shown) return;
    const V2 mouse = input.mouse_pos;
    const bool free = hud_world_free();
    Ui_Rect_List rects;
    if (l.open) push_rect(&rects, l.x0, l.y0, l.x1, l.y1, colour(0, 0, 0, 199 / 255.0f));
    for (size_t i = 0; i < l.buttons.size(); ++i) {
        const Sandbox_Button& b = l.buttons[i];
        const bool hovered = free && holds(b, mouse);
        u32 c;
        if (i == 0) c = b.lit || hovered ? colour(0.40f, 0.28f, 0.30f, 0.85f) : colour(0.26f, 0.18f, 0.20f, 0.80f);
        else if (b.lit) c = colour(0.42f, 0.20f, 0.30f, 0.92f);
        else if (hovered && !b.disabled) c = colour(0.30f, 0.30f, 0.32f, 0.85f);
        else c = colour(0.16f, 0.16f, 0.18f, 0.80f);
        push_rect(&rects, b.x0, b.y0, b.x1, b.y1, c);
    }
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    rect_batch_upload(&ui_layers.sandbox_panel, rects);
    rect_batch_draw(ui_projection(canvas.w, canvas.h), ui_layers.sandbox_panel);

    menu_text_begin();
    for (const Sandbox_Button& b : l.buttons) {
        const u8 r = b.lit ? 255 : b.disabled ? 95 : 205, g = b.lit ? 255 : b.disabled ? 98 : 208,
                 bl = b.lit ? 255 : b.disabled ? 105 : 214;
        text_color(r, g, bl, (u8)255);
        // A label too long for its button is cut to fit.
        const std::string_view s = text_fit(b.label, std::max((b.x1 - b.x0 - 4) / 16, 0.0f));
        const f32 x = (b.x0 + b.x1) / 2 - cells(s) * 16 / 2;
        text_pos(x / 16, ((b.y0 + b.y1) / 2 - 8) / 16);
        text_print(s);
    }
}
