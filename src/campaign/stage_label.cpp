/*
 * Works out the label's wording and place afresh on each call from the campaign run, the window
 * width and the zone readout, and keeps no state of its own. Drawing takes its position from the
 * same rectangle functions that are open to other HUD code, so text and box agree.
 */
#include "campaign/stage_label.h"

#include "campaign/campaign.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "zones/zone_readout.h"

bool stage_label_shown() {
    return game_status.app_mode == App_Mode::Play && game_status.game_state == Game_State::Planning &&
           !ingame_menu_open && campaign_run.active && campaign_run.campaign.stages.size() >= 2;
}

std::string stage_label_text() {
    const std::string n = std::to_string(campaign_run.stage + 1);
    const std::string total = std::to_string(campaign_run.campaign.stages.size());
    return std::string(lang_fill("hud.level_of", {{"n", n}, {"total", total}}));
}

f32 stage_label_rect_for(std::string_view text, f32 W, const Hud_Box& zone_box, Hud_Box* box) {
    const f32 right = W - 6;
    // Widths count back from the right edge: 16 scales the measured text, 12 is a padding of 6 on
    // both sides. With W 1280 and a measured width of 5, right is 1274 and left 1182.
    const f32 left = right - 16 * text_width(font_current_slot(), text) - 12;
    // Clear of the zone readout box: below it when the label (with its
    // margin) would reach over the box's right edge.
    const f32 y = left - 6 < zone_box.right ? zone_box.bottom + 12 : 12;
    *box = {left, y - 6, right, y + 22};
    return y;
}

f32 stage_label_rect(std::string_view text, Hud_Box* box) {
    Hud_Box zone_box;
    zone_readout_box(&zone_box);
    return stage_label_rect_for(text, ui_size().x, zone_box, box);
}

void stage_label_draw() {
    if (!stage_label_shown()) return;
    const std::string text = stage_label_text();
    Hud_Box box;
    const f32 y = stage_label_rect(text, &box);
    menu_text_begin();
    debug_text_line(box.left + 6, y, text, 215, 225, 235);
}
