#include "shell/screen_requests.h"

#include "devtools/debug_dump.h"
#include "globe/globe_screen.h"
#include "globe/globe_view.h"
#include "menus/after_reload.h"
#include "menus/loadout_input.h"
#include "menus/settings.h"
#include "state/screen_requests.h"

namespace {

void dump_if_asked() {
    if (!screen_requests.debug_dump) return;
    screen_requests.debug_dump = false;
    debug_dump();
}

}  // namespace

void screen_config_follow_run() {
    Screen_Requests& r = screen_requests;
    if (!r.config_follow) return;
    r.config_follow = false;
    config_after_reload(r.config_grant, true);
}

void screen_requests_run() {
    Screen_Requests& r = screen_requests;
    // The live game takes the new configuration before any screen acts on it.
    screen_config_follow_run();
    // Home first: a stage started after the run was left dives from the globe it entered.
    if (r.home_enter) {
        r.home_enter = false;
        globe_home_enter();
    }
    if (r.globe_dive) {
        r.globe_dive = false;
        globe_dive_to_start();
    }
    if (r.loadout_clear) {
        r.loadout_clear = false;
        loadout_ui = Loadout_Ui{};
    }
    dump_if_asked();
}

void screen_requests_shutdown() {
    dump_if_asked();
    settings_save_pending();
}
