// The pause menu: two centred rows of buttons over the frozen play view.
#include "menus/pause_menu.h"
#include "coop/coop_play.h"

#include <algorithm>
#include <string>

#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "core/game_status.h"
#include "editor/editor_state.h"
#include "campaign/stage_start.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/widgets.h"
#include "platform/app.h"
#include "text/logo_icons.h"
#include "text/text.h"
#include "text/ui_layers.h"

namespace {

// The next stage was reached before and may be gone on to from here.
bool continue_offered() {
    // A hardcore run cannot leave a stage that is still being played.
    if (stage_start_state.hardcore && game_status.game_state == Game_State::Playing) return false;
    const Campaign_Run& r = campaign_run;
    if (!r.active) return false;
    i64 next = r.stage + 1;
    if (next >= (i64)r.campaign.stages.size()) return false;
    // Reached, not necessarily fought: what CONTINUE enters it from.
    const std::vector<History_Entry>& h = progress_current.history;
    // The history may be shorter than the stage list, so the index is checked before the entry is
    // read. On stage index 2, entry 3 must exist and be present.
    if (!(next < (i64)h.size() && h[(size_t)next].present)) return false;
    // A co-op guest leaves the stage to the host's pick.
    return !coop_live_guest();
}

// Outlives pause_menu_widgets, because the labels are drawn by a later call.
std::string continue_label;

}  // namespace

void pause_menu_widgets() {
    widgets_clear();
    const Row_Button first[] = {
        {Menu_Act::Resume, lang_get("pause.resume"), {0.24f, 0.52f, 0.40f, 1}},
        {Menu_Act::Settings_Open, lang_get("pause.settings"), {0.26f, 0.34f, 0.48f, 1}},
        {Menu_Act::Report_Bug, lang_get("pause.report_bug"), {0.46f, 0.30f, 0.42f, 1}},
        {Menu_Act::Main_Menu, lang_get("pause.main_menu"), {0.34f, 0.36f, 0.42f, 1}},
    };
    button_row(148, first);
    Row_Button second[2];
    size_t n = 0;
    if (editor.test_playing) second[n++] = {Menu_Act::Back_To_Editor, lang_get("pause.back_to_editor"), {0.30f, 0.30f, 0.22f, 1}};
    if (continue_offered()) {
        // The stage index counts from 0 and the label names the next stage counting from 1, so
        // index 2 shows 4.
        std::string stage = std::to_string(campaign_run.stage + 2);
        continue_label = lang_fill("pause.continue_to", {Lang_Pair{"n", stage}});
        second[n++] = {Menu_Act::Continue_Stage, continue_label, {0.22f, 0.60f, 0.34f, 1}};
    }
    // n is 0, 1 or 2, so the span covers only the filled entries, and no empty row is added.
    if (n) button_row(192, std::span<const Row_Button>(second, n));
}

void game_menu_layer() {
    if (!ingame_menu_open) return;
    menu_text_begin();
    pause_menu_widgets();
    widgets_flush_backs(0);
    widgets_draw_labels();
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    // The size follows the canvas width and stops growing at 110, reached at about 1010 units.
    logo_draw(canvas, canvas.w / 2, 20, std::min(0.7f * canvas.w / 6.425703f, 110.0f), true, 1);
}

void menu_click(V2 pos) {
    menu_text_begin();
    // Rebuilds the buttons before the hit test, so a click meets those the current state offers,
    // even if the state has changed since the last drawing.
    pause_menu_widgets();
    widget_click(pos);
}
