/*
 * Runs the mode in which a click on the map queues a square to be fetched, and repairs that mode's
 * bookkeeping when undo or redo swaps the document. Switching on depends on the map's source, its
 * geographic scale and a configured server. A click hands its world point to q_enqueue and shows
 * the answer in the status line. Everything shared lives in the editor and builder globals.
 */
#include "editor/editor_expand.h"

#include <cmath>
#include <string>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "config/config.h"
#include "editor/builder_expand.h"
#include "editor/editor_select.h"
#include "editor/editor_tools.h"
#include "editor/editor_state.h"
#include "editor/editor_view.h"
#include "install/builder.h"
#include "install/builder_tiles.h"

void editor_expand_toggle() {
    Editor_State& e = editor;
    Builder_State& b = builder;
    if (e.expand_on) {
        e.expand_on = false;
        editor_status_set("editor.expand.off", false);
        return;
    }
    const bool referenced = b.geo_known && b.geo_scale[0] > 0 && b.geo_scale[1] > 0 && b.tile_size > 0;
    const char* refusal = nullptr;
    // The first refusal that matches is the one shown: a geodata map whose tile_size is 0 reports
    // the drawn-map text even when the server URL is empty as well.
    if (b.source == MAP_SOURCE_OSM) refusal = "editor.expand.osm";
    else if (b.source != MAP_SOURCE_GEODATA || !referenced) refusal = "editor.expand.drawn";
    else if (config.custom_data_url.empty()) refusal = "editor.expand.no_server";
    if (refusal) {
        editor_status_set(refusal, true);
        return;
    }
    // Must run while e.tool still says Stages; once Select is set below, the stage pick would stay
    // behind.
    if (e.tool == Ed_Tool::Stages) {
        b.stage_sel_kind = 0;
        b.stage_sel_index = -1;
        b.stage_view_dirty = true;
    }
    e.tool = Ed_Tool::Select;
    editor_drag_end();
    editor_draft_clear();
    e.expand_on = true;
    builder_view_fit(b.tile_size);
    editor_status_set("editor.expand.on", false);
}

void editor_expand_click(V2 world) {
    const Expand_Click c = q_enqueue(world);
    const std::string n = std::to_string(c.n);
    if (c.queued) sfx_play(Sfx::Unit_Place);
    editor_status_set(c.key, c.error, {{"n", n}});
}

void editor_expand_after_history() {
    // What pointed into the replaced document goes with it.
    editor_selection_clear();
    editor_draft_clear();
    editor_drag_end();
    editor.dirty = true;
    Builder_State& b = builder;
    if (b.source != MAP_SOURCE_GEODATA) return;
    // These sets describe the replaced document, so they are emptied before the geometry marks its
    // squares again.
    b.expand_touched.clear();
    b.expand_fetched.clear();
    b.expand_empty.clear();
    builder_mark_tiles_from_geometry();
    // Features already in the document are not added again by a later fetch.
    b.source_ids.clear();
    auto ids = [](const auto& list) {
        for (const auto& e : list)
            if (e.source_id != 0) builder.source_ids.insert(e.source_id);
    };
    ids(b.buildings);
    ids(b.roads);
    ids(b.water_areas);
    ids(b.water_lines);
    ids(b.greens);
}
