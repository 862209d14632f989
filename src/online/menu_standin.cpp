/*
 * Gives the menus plain versions of three online acts: switching sharing off also removes the
 * queued and sending files before the settings are saved, and the policy opener falls back to a
 * flash message.
 */
#include "online/menu_standin.h"

#include <unistd.h>

#include <string>

#include "lang/lang.h"
#include "core/hooks.h"
#include "online/frame_standins.h"
#include "platform/files.h"
#include "state/flash.h"
#include "state/window_shell.h"

void bugreport_open() {}

void usage_sharing_toggle(bool on) {
    usage_state.sharing = on;
    if (!on) {
        unlink(USAGE_QUEUE_PATH);
        unlink(USAGE_SENDING_PATH);
    }
    game_hooks.settings_save();
}

void privacy_policy_open() {
    const char* name = "PRIVACY_POLICY.html";
    char cwd[4096];
    if (path_exists(name) && getcwd(cwd, sizeof cwd) && open_folder_windows(std::string(cwd) + "/" + name)) return;
    flash_raise(lang_get("usage.privacy_missing"), false);
}
