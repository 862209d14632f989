/*
 * Leaves the current run and opens the map editor for console commands, going on to the next step
 * only if the editor or the map did open.
 */
#include "editor/editor_console.h"

#include <string>
#include <string_view>

#include "campaign/stage_start.h"
#include "globe/globe_screen.h"
#include "core/game_status.h"
#include "editor/editor_expand.h"
#include "editor/editor_input.h"
#include "editor/editor_open.h"
#include "menus/menu_actions.h"
#include "state/flash.h"

namespace {

constexpr std::string_view OWN_MAP = "mymap ";

}  // namespace

bool editor_console_new() {
    globe_leave_run();
    menu_open_editor();
    return game_status.app_mode == App_Mode::Editor;
}

void editor_console_expand() {
    const std::string key = stage_start_state.progress_key;
    // A bare prefix with no name after it is refused too; "mymap town" passes and loads "town".
    if (key.size() <= OWN_MAP.size() || key.compare(0, OWN_MAP.size(), OWN_MAP) != 0)
        return flash_raise("expand map: this run's map isn't one of yours (CUSTOM MAP makes one)", false);
    globe_leave_run();
    if (editor_load_game(std::string_view(key).substr(OWN_MAP.size()), -1)) editor_expand_toggle();
}

void editor_console_image() {
    if (editor_console_new()) editor_arm_image();
}
