// Map deletion and unsubscribing: the asks and their confirm actions.
#include "menus/map_delete.h"

#include <cctype>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "editor/editor_files.h"
#include "install/grid_bake.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "steam/workshop.h"
#include "platform/files.h"

// Each ask checks the list entry, copies what its action needs into this one shared record and
// opens the confirm modal with a callback. The callbacks take no arguments and read the record
// back, so they act on what was copied at the time of the ask, not on a row index that a list
// refresh could shift. A new ask overwrites the record, so it holds one pending action at a time.
Map_Delete_Pending map_delete_pending;

namespace {

const Scenario_Entry* entry_at(i64 e) {
    if (e < 0 || e >= (i64)scenario_list.size()) return nullptr;
    return &scenario_list[(size_t)e];
}

// The text cut to at most max bytes on a character boundary.
std::string cut_to(std::string_view s, size_t max) {
    if (s.size() <= max) return std::string(s);
    // s[n] is the first byte dropped; while it is a UTF-8 continuation byte the cut would split a
    // character, so it moves back. "aé" is 3 bytes: with max 2, n goes to 1 and "a" is left.
    size_t n = max;
    while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) --n;
    return std::string(s.substr(0, n));
}

void ask(std::string_view title_key, std::string_view name, std::string_view body, void (*yes)()) {
    Map_Delete_Pending& p = map_delete_pending;
    // The title is written into the pending record, so callers must reset the record before
    // calling this, not after.
    p.title = cut_to(lang_fill(title_key, {{"name", name}}), MAP_DELETE_TITLE_MAX);
    confirm_open(p.title, body, yes, Bind::None);
    confirm_modal.yes_warning = true;
}

// The status after a deletion: it says "deleted" only when a file went.
void deleted_status(i64 files) {
    const Map_Delete_Pending& p = map_delete_pending;
    set_menu_status(lang_fill(files > 0 ? "custom.deleted" : "custom.not_deleted", {{"name", p.map_name}}));
    refresh_scenario_list();
}

void delete_user_map_yes() { deleted_status(editor_delete_files(map_delete_pending.map_name)); }

// Only a map file lying in the game's maps folder itself, named for the map
// (".map" in any case), and not a link.
bool plain_map_file(std::string_view path, std::string_view name) {
    std::string folder = config.osm_maps_dir + "/";
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) return false;
    // The exact length rules out subfolders and keeps the substr calls below in range. With folder
    // "maps/" and name "oslo" the path must be 5 + 4 + 4 = 13 bytes, as in "maps/oslo.MAP".
    if (path.size() != folder.size() + name.size() + 4 || path.substr(0, folder.size()) != folder) return false;
    if (path.substr(folder.size(), name.size()) != name) return false;
    std::string ext(path.substr(path.size() - 4));
    for (char& c : ext) c = (char)std::tolower((unsigned char)c);
    return ext == ".map" && !path_is_link(std::string(path));
}

void delete_default_map_yes() {
    const Map_Delete_Pending& p = map_delete_pending;
    i64 files = 0;
    // When the path is refused, files stays 0 and the status reports that nothing was deleted.
    if (plain_map_file(p.map_path, p.map_name)) {
        files += file_delete(grid_cache_path(p.map_path, config.osm_maps_dir, config.osm_cache_dir));
        files += file_delete(p.map_path);
    }
    deleted_status(files);
}

void unsubscribe_yes() {
    set_menu_status(lang_get(ws_unsubscribe(map_delete_pending.workshop_id) != 0 ? "workshop.unsubscribing"
                                                                             : "workshop.no_steam"));
}

}  // namespace

void menu_ask_delete_user_map(i64 e) {
    const Scenario_Entry* s = entry_at(e);
    if (!s || !s->user) return;
    Map_Delete_Pending& p = map_delete_pending;
    // Clears any path or workshop id left by an earlier ask.
    p = {};
    p.map_name = cut_to(s->map, MAP_DELETE_NAME_MAX);
    ask("menu.confirm.delete_user_title", s->name, lang_get("menu.confirm.delete_user_body"), delete_user_map_yes);
}

void menu_ask_delete_default_map(i64 e) {
    const Scenario_Entry* s = entry_at(e);
    // Needs the dev setting and a map's bare "(default)" entry: no scenario file, and not custom,
    // user, workshop or co-op.
    if (!config.dev || !s || !s->file_path.empty() || s->name != "(default)" || s->custom || s->user ||
        s->workshop_id != 0 || s->coop_id != 0)
        return;
    // A name or path too long to keep whole is not deleted by a cut copy.
    if (s->map.size() > MAP_DELETE_NAME_MAX || s->map_path.size() > MAP_DELETE_PATH_MAX) return;
    Map_Delete_Pending& p = map_delete_pending;
    p = {};
    p.map_name = s->map;
    p.map_path = s->map_path;
    // The title takes the map's name, because the entry's own name here is just "(default)".
    ask("menu.confirm.delete_user_title", s->map,
        "Removes its .map from maps/ (features.dev). The file is tracked in git: commit the delete, or restore it.",
        delete_default_map_yes);
}

void menu_ask_unsubscribe(i64 e) {
    const Scenario_Entry* s = entry_at(e);
    if (!s || s->workshop_id == 0) return;
    Map_Delete_Pending& p = map_delete_pending;
    p = {};
    p.map_name = cut_to(s->map, MAP_DELETE_NAME_MAX);
    // The confirm action unsubscribes by this id alone.
    p.workshop_id = s->workshop_id;
    ask("menu.confirm.unsub_title", s->name, lang_get("menu.confirm.unsub_body"), unsubscribe_yes);
}
