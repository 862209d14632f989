// The low-frame-rate watchdog: the frame rate averaged over a window of real
// seconds of play; the first time it falls under the threshold the player is
// asked, once ever, whether to switch the graphics to low.
#include "menus/low_fps.h"

#include "config/config.h"
#include "state/dev_state.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "state/menu_status.h"
#include "menus/settings.h"
#include "menus/settings_screen.h"
#include "online/ui_idle.h"
#include "state/camera_motion.h"
#include "state/startup_state.h"

// Graphics low: its configuration overlay, the reload, saved.
static void graphics_low_apply() {
    startup.graphics_level = 1;
    settings_config_reload();
    settings_save();
}

void low_fps_prompt_open() {
    player_settings.low_fps_asked = true;
    settings_save();
    confirm_open(lang_get("low_fps.title"), lang_get("low_fps.body"), graphics_low_apply, Bind::None);
    confirm_modal.yes_label = lang_get("low_fps.yes");
    confirm_modal.no_label = lang_get("low_fps.no");
}

void low_fps_watchdog(f32 dt) {
    Low_Fps_Watchdog& w = low_fps_watch;
    if (player_settings.low_fps_asked || startup.graphics_level == 1 || w.paused || dev_state.perftest_phase != 0 ||
        !ui_idle() || dev_state.cinematic || camera_intro.running || !(dt <= 1))
        return;
    w.seconds += dt;
    w.frames++;
    if (w.seconds < config.low_fps_prompt_seconds) return;
    f64 seconds = w.seconds;
    i64 frames = w.frames;
    w.seconds = 0;
    w.frames = 0;
    if ((f64)config.low_fps_prompt_fps * seconds > (f64)frames) low_fps_prompt_open();
}
