/*
 * Hands the edited map over to play, brings the editor back afterwards, and predicts how listed
 * buildings will be classed in play. The way out stores the map name, view and tool in the shared
 * editor state before calling play_scenario; the way back loads the map anew and then lays those
 * stored values over it, so it depends on the way out having run. The play match stands apart from
 * both: it reads the builder without changing it, copies what it needs into a temporary map and
 * runs the type, class and density steps on that copy.
 */
#include "editor/editor_play.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "campaign/scenario_list.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "core/game_status.h"
#include "globe/globe_screen.h"
#include "editor/editor_check.h"
#include "editor/editor_edit.h"
#include "editor/editor_files.h"
#include "editor/editor_open.h"
#include "editor/editor_state.h"
#include "editor/editor_tools.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "map/places.h"
#include "menus/publish_dialog.h"
#include "planning/building_classes.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "menus/menu_actions.h"

// The scenario mixes two sources: its paths come from map_stem and point at the files on disk,
// while stage count, difficulty and subtitle come from the live builder and settings. Both agree
// only when the map has just been saved or has no changes.
void editor_test_play(Ed_Save_Action action) {
    Editor_State& e = editor;
    if (action == Ed_Save_Action::Publish) return publish_open(e.map_stem);
    if (action != Ed_Save_Action::Play) return;
    if (builder.buildings.empty()) return editor_status_set("editor.status.play_no_buildings", true);
    // The last check or save found ground sealed off in a map drawn from
    // blank: say so, and play all the same.
    const bool sealed = !editor_play_ok;
    if (sealed) editor_status_set("editor.status.play_sealed", true);
    Scenario_Entry s;
    const std::string& name = e.map_stem;
    s.name = e.display_name.empty() ? name : e.display_name;
    s.label = s.name;
    s.key = "mymap " + name;
    s.map = name;
    s.map_path = mymaps_map_path(name);
    s.file_path = mymaps_cmp_path(name);
    // A map without stages still counts as one, so the entry never carries a count of zero.
    s.stages = std::max<i64>((i64)builder.stages.size(), 1);
    s.difficulty = e.settings.difficulty;
    s.subtitle = e.settings.subtitle;
    s.user = true;
    s.hand_drawn = builder.source == MAP_SOURCE_NONE;
    s.map_present = true;
    e.play_name = name;
    // The way back opens the saved file, whose frame may differ from the editor's.
    e.play_centre = {camera.centre.x + e.file_shift.x, camera.centre.y + e.file_shift.y};
    e.play_zoom = camera.zoom;
    e.play_tool = e.tool;
    // Raised before the start and lowered again if the start fails. The outcome is read from
    // app_mode alone: anything other than Play after the call counts as a failure and puts the
    // editor mode back.
    e.test_playing = true;
    play_scenario(s, false, false, false, false, false);
    if (game_status.app_mode == App_Mode::Play) {
        editor_ref_clear();  // read again on the way back
        // The editor's toast goes with the editor; the player reads the
        // warning again once the stage's planning begins, given the time a
        // sentence takes to read.
        if (sealed) flash_hold(lang_get("editor.status.play_sealed"), true, 6);
        return;
    }
    e.test_playing = false;
    game_status.app_mode = App_Mode::Editor;
    editor_status_set("editor.status.play_failed", true);
}

void editor_return_from_play() {
    Editor_State& e = editor;
    e.test_playing = false;
    flash_hold("", false, 0);  // a play left before its planning keeps no warning for the next
    // These are copies, not references, because editor_load_game works on the same editor state
    // they come from; the two dev values are written back once the load has succeeded.
    const std::string name = e.play_name, dev_stem = e.dev_stem, dev_cmp = e.dev_cmp_path;
    // If the map no longer loads there is no editor to return to, so the menu is entered with a
    // fresh scenario list and the stored view and tool are left unused.
    if (!editor_load_game(name, -1)) {
        game_status.app_mode = App_Mode::Menu;
        refresh_scenario_list();
        globe_home_enter();
        return;
    }
    e.dev_stem = dev_stem;
    e.dev_cmp_path = dev_cmp;
    camera.centre = e.play_centre;
    // Zoom and its target are set together and both glides switched off, so the view stands still
    // at the stored place instead of drifting towards an older target.
    camera.zoom = camera.zoom_target = e.play_zoom;
    camera.glide_on = camera.glide_zoom_on = false;
    if (e.tool != e.play_tool) {
        editor_drag_end();
        // The stage selection is dropped only when the switch enters or leaves the Stages tool; a
        // change between two other tools keeps it.
        if (e.tool == Ed_Tool::Stages || e.play_tool == Ed_Tool::Stages) {
            builder.stage_sel_kind = 0;
            builder.stage_sel_index = -1;
        }
        e.tool = e.play_tool;
    }
}

// All work arrays run parallel to `list`: position k means the same building in the temporary map,
// in `out`, in `keep` and in the results. An empty list returns before either output span is
// written, and a span shorter than the list is filled only as far as it reaches.
void ed_play_match(std::span<const i64> list, std::span<const u8> candidate, const Rect* limit, std::span<u8> cls,
                   std::span<u8> typed) {
    const Builder_State& b = builder;
    const size_t n = list.size();
    if (n == 0) return;
    Osm_Map map;
    std::vector<Pt2d> centres(n);
    std::vector<f64> areas(n);
    std::vector<u8> special(n, 0), keep(n, 1);
    for (size_t k = 0; k < n; ++k) {
        const i64 i = list[k];
        Osm_Building ob{};
        // The building's points start where the shared point array ends at this moment, so this
        // must be read before the insert below.
        ob.first = (i64)map.building_points.size();
        // An index outside the builder still adds an empty building with no points. Skipping it
        // would move every later building one place down and break the match with `list`.
        if (i >= 0 && i < (i64)b.buildings.size()) {
            const Ed_Building& bl = b.buildings[(size_t)i];
            map.building_points.insert(map.building_points.end(), bl.points.begin(), bl.points.end());
            ob.count = (i64)bl.points.size();
            ob.bbox_min = bl.bbox_min;
            ob.bbox_max = bl.bbox_max;
            ob.height_dm = bl.height_dm;
            ob.roof = bl.roof;
            ob.kind = bl.kind;
            areas[k] = ob.count >= 3 ? ed_ring_area(bl.points) : 0;
            ob.area = (f32)areas[k];
            // Centres are measured from the corner of the map bounds: with bounds starting at x =
            // 100, a box from 110 to 130 has its centre at 20. Widening to f64 first keeps the sum
            // from rounding in f32.
            centres[k] = {((f64)bl.bbox_min.x + bl.bbox_max.x) / 2 - b.bounds.min.x,
                          ((f64)bl.bbox_min.y + bl.bbox_max.y) / 2 - b.bounds.min.y};
        }
        special[k] = k < candidate.size() && candidate[k] && ob.count >= 3;
        map.buildings.push_back(ob);
    }
    map.place_types = b.place_types;
    for (const Ed_Place& p : b.places) {
        // Places exactly on the edge of the limit still count.
        if (limit && (p.pos.x < limit->min.x || p.pos.x > limit->max.x || p.pos.y < limit->min.y || p.pos.y > limit->max.y))
            continue;
        if (p.type < 0 || p.type >= (i32)b.place_types.size()) continue;
        map.places.push_back({p.pos, (u32)p.type, (u8)(p.flagged & 0xff)});
    }
    Building_Types types = building_types_match(map, config.building_place_snap_m);
    std::vector<Class_List> type_class;
    type_class.reserve(map.place_types.size());
    // One class per place type, in the same order, so a type index also serves as an index here.
    for (const std::string& t : map.place_types) type_class.push_back(bldg_class_by_name(t));
    std::vector<Class_List> out(n, Class_List::None);
    class_names_match(types, type_class, out);
    for (size_t k = 0; k < n; ++k) {
        if (k < typed.size()) typed[k] = k < types.ranges.size() && types.ranges[k].count > 0;
        // A candidate takes part in the thinning as special only once it has also received a
        // class; this has to be settled before special_density_keep reads the array.
        special[k] = special[k] && out[k] != Class_List::None;
    }
    special_density_keep(keep, centres, areas, special, types.flagged, config.class_density_max,
                         config.class_density_cell);
    // A building that is thinned out reports class 0 even when `typed` says that a place types it.
    for (size_t k = 0; k < n && k < cls.size(); ++k) cls[k] = keep[k] ? (u8)out[k] : 0;
    building_types_destroy(&types);
}
