// The custom-map screen's dialogs and result texts. The confirm dialog keeps
// its own copies of title and body; each dialog keeps here what its buttons
// need until one of them runs, and a button whose entry has gone from the
// menu list by then does nothing.
#include "editor/custom_dialogs.h"

#include <cstdio>

#include "campaign/scenario_list.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "core/game_status.h"
#include "editor/custom_screen.h"
#include "editor/editor_files.h"
#include "editor/editor_open.h"
#include "editor/editor_state.h"
#include "globe/globe_screen.h"
#include "globe/globe_view.h"
#include "globe/sandbox.h"
#include "install/grid_bake.h"
#include "lang/lang.h"
#include "map/countries.h"
#include "map/geobuild.h"
#include "menus/menu_actions.h"
#include "menus/settings.h"
#include "platform/files.h"
#include "text/text_measure.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "state/player_settings.h"

namespace {

struct Existing_Ask {
    i64 entry = -1;
    bool sandbox = false;  // the dialog's toggle
    std::string title;     // at most 200 bytes
} existing;

struct Made_Ask {
    i64 entry = -1;
    std::string stem;  // at most 256 bytes
    i64 stages = 0, buildings = 0;
    std::string title;  // at most 200 bytes
} made;

struct Delete_Ask {
    std::string file_path;  // at most 512 bytes
    std::string title;      // at most 96 bytes
} deleting;

// The text cut to at most max bytes on a character boundary.
std::string cut_to(std::string_view s, size_t max) {
    if (s.size() <= max) return std::string(s);
    size_t n = max;
    while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) --n;
    return std::string(s.substr(0, n));
}

const Scenario_Entry* entry_at(i64 e) {
    if (e < 0 || e >= (i64)scenario_list.size()) return nullptr;
    return &scenario_list[(size_t)e];
}

// The menu's play of a remembered entry: on the globe the dialog's sandbox
// choice becomes the preference, the tab that lists the entry is picked and
// its pin focused, the sandbox and the mods follow that tab before the play
// starts (the globe's frame would only do so after the play had begun), and
// the entry is played unless locked; elsewhere it is played at once.
void existing_play() {
    const Scenario_Entry* e = entry_at(existing.entry);
    if (!e) return;
    menu_selected = existing.entry;
    if (game_status.app_mode == App_Mode::Globe) {
        if (player_settings.sandbox != existing.sandbox) {
            player_settings.sandbox = existing.sandbox;
            settings_save();
        }
        globe_tab_select(existing.sandbox || e->user ? 1 : 0);
        globe_focus_entry(existing.entry);
        sandbox_mode_apply();
        globe_mods_follow();
        if (!campaign_entry_locked(existing.entry)) mm_play_unless_guest();
        return;
    }
    Scenario_Entry copy = *e;
    play_scenario(copy, false, false, false, false, false);
}

// A file of the campaign, inside `folder` itself and not a link.
bool file_in(std::string_view path, std::string_view folder) {
    if (folder.empty() || path.size() <= folder.size() + 1) return false;
    if (!custom_same_path(path.substr(0, folder.size()), folder)) return false;
    char sep = path[folder.size()];
    if (sep != '/' && sep != '\\') return false;
    std::string_view rest = path.substr(folder.size() + 1);
    if (rest.find_first_of("/\\") != std::string_view::npos || rest == "." || rest == "..") return false;
    return !path_is_link(std::string(path));
}

i64 delete_in(const std::string& path, std::initializer_list<std::string_view> folders) {
    for (std::string_view f : folders)
        if (file_in(path, f)) return file_delete(path) ? 1 : 0;
    return 0;
}

}  // namespace

bool custom_same_path(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '\\' ? '/' : a[i], y = b[i] == '\\' ? '/' : b[i];
        if (x != y) return false;
    }
    return true;
}

bool custom_existing_ask(i64 entry) {
    const Scenario_Entry* e = entry_at(entry);
    if (!e || !text_trim(custom_screen.cross).empty()) return false;
    existing.entry = entry;
    existing.sandbox = player_settings.sandbox;
    custom_screen_close();
    existing.title = cut_to(entry_display_name(*e), 200);
    confirm_open(existing.title, lang_get("custom.exists_body"), existing_play, Bind::None);
    confirm_modal.yes_label = lang_get("custom.exists_play");
    confirm_modal.no_label = lang_get("custom.exists_edit");
    confirm_modal.on_no = custom_existing_edit;
    confirm_modal.toggle_label = lang_get("globe.sandbox_mode");
    confirm_modal.toggle_on = existing.sandbox;
    confirm_modal.on_toggle = [](bool on) { existing.sandbox = on; };
    return true;
}

void custom_existing_edit() {
    const Scenario_Entry* e = entry_at(existing.entry);
    if (!e) return;
    if (e->user) {
        if (editor_load_game(e->map, -1)) set_menu_status("");
        return;
    }
    std::string map = e->map;
    if (editor_load_game("", existing.entry)) set_menu_status("");
    else set_menu_status(lang_fill("menu.status.cant_open_editor", {{"name", map}}));
}

void custom_made_dialog(i64 entry, const Geo_Result& r) {
    made.stem = cut_to(r.stem, 256);
    made.entry = entry;
    made.stages = r.stage_count;
    made.buildings = r.building_count;
    made.title = cut_to(lang_fill("custom.made_title", {{"name", custom_shown(r.title)}}), 200);
    confirm_open(made.title, lang_get("custom.made_body"), custom_made_edit, Bind::None);
    confirm_modal.yes_label = lang_get("menu.edit_map");
    confirm_modal.no_label = lang_get("custom.play");
    confirm_modal.on_no = custom_made_play;
}

void custom_made_edit() {
    if (!editor_load_game(made.stem, -1)) return;
    editor_status_set("editor.status.made_from_postal", false,
                      {{"n", std::to_string(made.stages)}, {"buildings", std::to_string(made.buildings)}});
}

void custom_made_play() {
    const Scenario_Entry* e = entry_at(made.entry);
    if (!e) return;
    Scenario_Entry copy = *e;
    play_scenario(copy, false, false, false, false, false);
}

// The game has no community page and names no support address: the dialog
// says what happened and closes.
void custom_fail_dialog(std::string_view code, std::string_view country) {
    std::string body = cut_to(lang_fill("custom.missing_body", {{"code", code}, {"country", country}}), 400);
    confirm_open(lang_get("custom.missing_title"), body, nullptr, Bind::None);
    confirm_modal.ok_only = true;
    confirm_modal.yes_label = lang_get("custom.close");
}

std::string custom_lookup_status_text(const Custom_Job& job) {
    const Geo_Result& r = job.result;
    char area[32];
    std::snprintf(area, sizeof area, "%.0f", (double)r.area_km2);
    switch (r.status) {
    case Geo_Status::Need_Cross:
        return std::string(lang_fill("custom.need_cross", {{"code", job.postal_code}, {"area", area}}));
    case Geo_Status::Bad_Cross: return std::string(lang_get("custom.bad_cross"));
    case Geo_Status::Code_Not_Found:
        return std::string(lang_fill("custom.not_found", {{"code", job.postal_code}, {"country", job.country}}));
    case Geo_Status::No_Data: return std::string(lang_get("custom.no_data"));
    case Geo_Status::Network: return std::string(lang_get("custom.network"));
    case Geo_Status::Cross_Not_Found:
        return std::string(lang_fill("custom.cross_not_found", {{"code", job.postal_code}}));
    case Geo_Status::Postal_Damaged:
        return std::string(lang_fill("custom.postal_damaged", {{"country", job.country}}));
    case Geo_Status::Write_Failed: return std::string(lang_get("custom.write_failed"));
    case Geo_Status::Map_Too_Big:
        return std::string(lang_fill("custom.map_too_big", {{"area", area}, {"max_area", "2500"}}));
    case Geo_Status::No_Postal: {
        std::string label(country_label(country_index(job.country) < 0 ? 0 : country_index(job.country)));
        return std::string(lang_fill("custom.no_postal", {{"country", label}}));
    }
    default: return std::string(lang_get("custom.failed"));
    }
}

void custom_ask_delete(i64 entry) {
    const Scenario_Entry* e = entry_at(entry);
    if (!e || !e->custom) return;
    // A path too long to keep whole is not deleted through a cut copy.
    if (e->file_path.size() > 512) return;
    deleting.file_path = e->file_path;
    deleting.title = cut_to(lang_fill("custom.delete_title", {{"name", entry_display_name(*e)}}), 96);
    confirm_open(deleting.title, lang_get("custom.delete_body"), custom_do_delete, Bind::None);
    confirm_modal.yes_warning = true;
}

i64 custom_delete_files(const Scenario_Entry& e) {
    const std::string_view custom_dir = "steam_cloud/custom", mine = "steam_cloud/mymaps";
    i64 files = delete_in(e.file_path, {custom_dir, mine});
    // The map by its name alone: a name that is no plain stem could reach
    // another folder through the paths made of it.
    if (!editor_map_name_ok(e.map)) return files;
    const std::string& maps_dir = config.custom_maps_dir;
    if (!e.map_path.empty() && (file_in(e.map_path, maps_dir) || file_in(e.map_path, mine))) {
        std::string grid = grid_cache_path(e.map_path, config.osm_maps_dir, config.osm_cache_dir);
        files += delete_in(grid, {config.osm_cache_dir + "/grid"});
        files += file_delete(e.map_path) ? 1 : 0;
    }
    if (!config.osm_cache_dir.empty()) {
        std::string grid_dir = config.osm_cache_dir + "/grid";
        files += delete_in(grid_dir + "/" + e.map + ".grid", {grid_dir});
    }
    return files;
}

void custom_do_delete() {
    const Scenario_Entry* found = nullptr;
    for (const Scenario_Entry& e : scenario_list)
        if (e.custom && custom_same_path(e.file_path, deleting.file_path)) {
            found = &e;
            break;
        }
    if (!found) return;
    std::string name = entry_display_name(*found);
    i64 files = custom_delete_files(*found);
    set_menu_status(lang_fill(files > 0 ? "custom.deleted" : "custom.not_deleted", {{"name", name}}));
    refresh_scenario_list();
}
