/*
 * Moves the player into the editor, between documents and back to the menu. Ways out that may lose
 * work go through editor_ask_discard, which runs editor_leave_action at once or from the confirm
 * dialog's callback. The callbacks capture nothing, so the pending choice waits in file-level
 * variables. Entering the editor and quitting it both reload the configuration.
 */
#include "editor/editor_open.h"

#include <string>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "core/game_status.h"
#include "editor/editor_files.h"
#include "editor/editor_load.h"
#include "editor/editor_saving.h"
#include "editor/editor_tools.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "map/osm.h"
#include "planning/garrison_reach.h"
#include "state/confirm_modal.h"
#include "globe/globe_screen.h"

namespace {

// Holds the chosen action while the confirm dialog is open; a later question overwrites it.
Ed_Leave pending_leave = Ed_Leave::New;
i64 pending_delete = -1;

void toast_clear() {
    Editor_State& e = editor;
    e.toast.clear();
    e.toast_age = e.toast_since = e.toast_shown = e.toast_shake = e.toast_hold = 0;
    e.toast_hide = -1;
}

// A map just opened or started starts in plain editing, whatever the last one was in.
void disarm() {
    editor.expand_on = false;
    editor.tool = Ed_Tool::Select;
    editor_drag_end();
}

void reload_config() {
    // The load comes first so that the repricing works from the new values.
    config_load();
    garrison_reprice_reaches();
}

}  // namespace

bool editor_load_game(std::string_view map_name, i64 entry) {
    toast_clear();
    // An entry of 0 or more takes precedence over map_name. App mode, modal and tool change only
    // after a successful load, so a false return leaves those three alone.
    if (entry >= 0) {
        if (entry >= (i64)scenario_list.size()) return false;
        const Scenario_Entry& s = scenario_list[(size_t)entry];
        std::string name = osm_sanitize(s.name);
        if (!editor_map_name_ok(name)) return false;
        std::string map_path = s.map_path.empty() ? s.map : s.map_path;
        if (!editor_load_files(map_path, s.file_path, name)) return false;
        if (!entry_is_own_map(s)) {
            editor.dev_stem = name;
            editor.dev_cmp_path = s.file_path;
        }
        if (s.file_path.empty()) editor.display_name = s.name;
        // A map opened from the menu counts as unsaved from the start when no files exist under
        // its name yet.
        editor.dirty = !editor_files_exist(name);
    } else if (map_name.empty()) {
        editor_blank();
    } else if (!editor_load(map_name)) {
        return false;
    }
    // A stage just played leaves its settings layer: the editor works with
    // the configuration as the player set it.
    config_files.stage_text.clear();
    reload_config();
    game_status.app_mode = App_Mode::Editor;
    editor.modal = Ed_Modal::None;
    disarm();
    return true;
}

void editor_leave_action(Ed_Leave action) {
    switch (action) {
        case Ed_Leave::New:
            editor_blank();
            disarm();
            return;
        case Ed_Leave::Open:
            // The current document stays as it is here; it is replaced only when editor_open_pick
            // loads a row.
            editor_list_maps();
            editor.modal = Ed_Modal::Open;
            editor.modal_scroll = 0;
            return;
        case Ed_Leave::Quit: {
            editor.modal = Ed_Modal::None;
            editor_ref_clear();
            reload_config();
            game_status.app_mode = App_Mode::Menu;
            // The list is refreshed before the search, so menu_selected gets an index into the new
            // list. Without a match, or with an unnamed map, the selection isn't set here.
            refresh_scenario_list();
            for (size_t i = 0; i < scenario_list.size(); ++i) {
                if (scenario_list[i].user && scenario_list[i].map == editor.map_stem && !editor.map_stem.empty()) {
                    menu_selected = (i64)i;
                    break;
                }
            }
            globe_home_enter();
            return;
        }
    }
}

void editor_ask_discard(Ed_Leave action) {
    if (!editor.dirty) return editor_leave_action(action);
    pending_leave = action;
    confirm_open(lang_get("editor.confirm.discard_title"), lang_get("editor.confirm.discard_body"),
                 [] { editor_leave_action(pending_leave); }, Bind::None);
}

void editor_open_pick(i64 index) {
    if (index < 0 || index >= (i64)editor_maps.size()) return;
    // A copy, so the name stays valid whatever the load does to editor_maps.
    const std::string name = editor_maps[(size_t)index].name;
    editor.modal = Ed_Modal::None;
    // The dialog closes even if the load fails, but the armed tool is dropped only on success.
    if (editor_load(name)) disarm();
}

void editor_ask_delete_map(i64 index) {
    if (index < 0 || index >= (i64)editor_maps.size()) return;
    pending_delete = index;
    confirm_open(lang_get("editor.confirm.delete_title"), lang_get("editor.confirm.delete_body"),
                 [] { editor_delete_map(pending_delete); }, Bind::None);
}

void editor_named_commit() {
    Editor_State& e = editor;
    const std::string name = osm_sanitize(e.name_buf);
    if (name != e.map_stem) e.map_stem = name;
    e.display_name = e.name_buf;
    // Taken out and reset before the save starts, so the follow-up is handed on once.
    const u8 then = e.name_then;
    e.name_then = 0;
    editor_save_begin(then);
}
