/*
 * Assembles a map record from the drawn document, runs the finishing passes on it and turns what
 * they find into counts, an overlay and one status message. The passes share the local record m
 * and run in a fixed order, each working on what the last one left. The counts go to
 * ed_check_last, which is cleared first so that nothing from an earlier check survives.
 */
#include "editor/editor_check.h"

#include <string>
#include <vector>

#include "config/config.h"
#include "editor/editor_state.h"
#include "editor/editor_warnings.h"
#include "install/builder.h"
#include "install/builder_assemble.h"
#include "install/map_world.h"
#include "map/dedupe.h"
#include "map/osm.h"

bool editor_play_ok = true;
Ed_Check_Result ed_check_last;

namespace {

// Circles and places alone are not a map.
bool drawn_nothing() {
    const Builder_State& b = builder;
    return b.buildings.empty() && b.roads.empty() && b.water_areas.empty() && b.water_lines.empty() && b.greens.empty();
}

}  // namespace

void editor_check() {
    Ed_Check_Result& r = ed_check_last;
    r = {};
    if (drawn_nothing()) {
        r.empty = true;
        editor_status_set("editor.status.empty", true);
        return;
    }
    Builder_State& b = builder;
    // Refreshed before the passes because the warnings and the sealed overlay below are both
    // placed from bounds.min.
    builder_bounds_update();
    editor.bounds_dirty = false;
    Osm_Map m = builder_assemble();
    osm_dedupe_buildings(&m);
    // Read at each check, so a changed configuration counts at once.
    const Map_Finish_Settings s = map_finish_settings(config);
    r.supports = map_bridges(&m, s.auto_bridge, s.auto_bridge_max_span).dropped;
    std::vector<V2> cuts;
    const Seal_Result seal = map_seal_pockets(&m, s.seal_erode_cells, &cuts);
    r.regions = seal.regions;
    r.cells = seal.sealed;
    editor_warnings_take(cuts, b.bounds.min);
    r.cut_bridges = (i64)editor.warnings.size();
    builder_set_sealed_overlay(m.sealed, b.bounds.min);
    const bool drawn_blank = b.source == MAP_SOURCE_NONE;
    // An empty document returns before this line, so it leaves the flag as it was.
    editor_play_ok = r.regions == 0 || !drawn_blank;
    // One message wins: cut bridges hide supports, and supports hide sealed ground. The counts in
    // r still hold all three.
    if (r.cut_bridges >= 1) {
        editor_status_set("editor.status.check_cut_bridges", true, {{"n", std::to_string(r.cut_bridges)}});
    } else if (r.supports >= 1) {
        editor_status_set("editor.status.check_supports", false, {{"n", std::to_string(r.supports)}});
    } else if (r.regions >= 1 && drawn_blank) {
        // A cell is 2 m a side, so 25 sealed cells are reported as 100 m2.
        editor_status_set("editor.status.check_sealed", true,
                          {{"n", std::to_string(r.regions)}, {"m2", std::to_string(r.cells * 4)}});
    } else if (r.regions >= 1) {
        editor_status_set("editor.status.check_sealed_real", false, {{"n", std::to_string(r.regions)}});
    } else {
        editor_status_set("editor.status.check_ok", false);
    }
    osm_map_destroy(&m);
}
