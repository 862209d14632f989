/*
 * Answers two yes-or-no questions for HUD code, the second refusing whenever the first does, and
 * gives the extra row height that enlarged font-file text needs.
 */
#include "hud/hud_common.h"

#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "hud/endscreen.h"
#include "menus/confirm.h"
#include "state/player_settings.h"
#include "menus/widgets.h"
#include "state/camera_motion.h"
#include "text/font_slots.h"
#include "text/ui_layers.h"

bool hud_pointer_free() { return !menu_captures_input() && !ui_layers.console_open && !ui_layers.tweak_open; }

bool hud_world_free() {
    if (!hud_pointer_free()) return false;
    Game_State gs = game_status.game_state;
    return gs == Game_State::Planning || gs == Game_State::Playing || camera_intro.running || dev_state.cinematic ||
           endscreen_state.hidden;
}

f32 hud_row_growth() {
    if (!(player_settings.font_size > 1)) return 0;
    i64 slot = font_current_slot();
    // Slots below 8 and slots without a loaded font give 0, so rows keep their normal height
    // there.
    if (slot < 8 || !font_slot_get(slot)) return 0;
    return hud_text_growth(hud_scale_for(ui_size().y, true));
}
