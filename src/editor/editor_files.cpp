// The files of one of the player's own maps.
#include "editor/editor_files.h"

#include <algorithm>

#include "campaign/campaign.h"
#include "config/config.h"
#include "editor/editor_load.h"
#include "editor/editor_doc.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "install/grid_bake.h"
#include "mods/workshop_records.h"
#include "platform/files.h"
#include "state/camera_view.h"
#include "editor/editor_view.h"

std::vector<Ed_Map_Entry> editor_maps;

namespace {

// The extension must bring its own dot, as ".ref" does.
std::string mymaps_path(std::string_view name, const char* ext) {
    return std::string(MYMAPS_DIR) + "/" + std::string(name) + ext;
}

}  // namespace

std::string mymaps_ref_path(std::string_view name) { return mymaps_path(name, ".ref"); }
std::string mymaps_warn_path(std::string_view name) { return mymaps_path(name, ".warn"); }

bool editor_files_exist(std::string_view name) {
    return path_exists(mymaps_map_path(name)) && path_exists(mymaps_cmp_path(name));
}

// The name is checked before any path is built from it, so a bad name never reaches the disk.
bool editor_load(std::string_view name) {
    if (!editor_map_name_ok(name)) return false;
    return editor_load_files(mymaps_map_path(name), mymaps_cmp_path(name), name);
}

void editor_list_maps() {
    editor_maps.clear();
    for (Map_File_Info& f : list_maps(MYMAPS_DIR)) {
        if (!editor_map_name_ok(f.name)) continue;
        Ed_Map_Entry e;
        e.name = f.name;
        e.title = f.name;
        std::string text;
        // When the campaign cannot be read, the row still appears, with the map's name as title
        // and the default of 1 stage.
        if (file_read_all(mymaps_cmp_path(f.name), &text, CAMPAIGN_FILE_MAX)) {
            Campaign c = campaign_parse(text);
            if (!c.name.empty()) e.title = c.name;
            e.stages = (i64)c.stages.size();
        }
        // f is moved from only here, after the last read of f.name.
        e.info = std::move(f);
        editor_maps.push_back(std::move(e));
    }
    // Titles compare byte by byte, so "Zoo" sorts before "alley"; equal titles keep the order
    // list_maps gave them.
    std::stable_sort(editor_maps.begin(), editor_maps.end(),
                     [](const Ed_Map_Entry& a, const Ed_Map_Entry& b) { return a.title < b.title; });
}

void editor_blank() {
    builder_reset();
    Builder_State& b = builder;
    b.geo_origin[0] = b.geo_origin[1] = 0;
    b.geo_scale[0] = b.geo_scale[1] = 111320.0;
    // With this source editor_expand_toggle refuses a blank map, whatever scale is set above.
    b.source = MAP_SOURCE_NONE;
    builder_cur_stage();
    // Selects the last stage in the list as the call above leaves it: index 0 when there is one.
    b.cur_stage = (i64)b.stages.size() - 1;
    editor.map_stem.clear();
    editor.display_name.clear();
    editor_map_settings_clear();
    editor.dev_stem.clear();
    editor.dev_cmp_path.clear();
    editor_doc_reset();
    editor.dirty = false;
    editor_ref_clear();
    editor_warnings_clear();
    camera = Camera{};
    // Both values are set so that no difference is left for the zoom to close.
    camera.zoom = camera.zoom_target = ED_ZOOM_EMPTY;
    editor_status_set("editor.status.new", false, {});
}

i64 editor_delete_files(std::string_view name) {
    if (!editor_map_name_ok(name)) return 0;
    const std::string map = mymaps_map_path(name);
    i64 deleted = 0;
    for (const std::string& p : {grid_cache_path(map, config.osm_maps_dir, config.osm_cache_dir), map,
                                 mymaps_cmp_path(name), workshop_record_path(name), mymaps_ref_path(name),
                                 mymaps_warn_path(name)})
        deleted += file_delete(p);
    return deleted;
}

void editor_delete_map(i64 index) {
    if (index < 0 || index >= (i64)editor_maps.size()) return;
    // This has to be a copy: editor_list_maps clears editor_maps below, and the name is still
    // needed for the check and the status text.
    const std::string name = editor_maps[(size_t)index].name;
    editor_delete_files(name);
    if (name == editor.map_stem) {
        editor.map_stem.clear();
        editor.dirty = true;
    }
    editor_list_maps();
    // Success is judged by the map file itself, not by the count of deleted files, because the
    // count can be above zero when only the cache or the campaign went.
    if (path_exists(mymaps_map_path(name)))
        editor_status_set("editor.status.delete_failed", true, {{"name", name}});
    else
        editor_status_set("editor.status.map_deleted", false, {{"name", name}});
}
