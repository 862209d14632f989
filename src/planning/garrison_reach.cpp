#include "planning/garrison_reach.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "install/install.h"
#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "planning/garrison.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "sim/placed_units.h"
#include "sim/units.h"

f32 bldg_radius(i64 b) {
    const std::vector<V2>& stand = install_world.table.stand;
    return b >= 0 && (size_t)b < stand.size() ? bldg_reach_from(b, stand[(size_t)b]) : 0;
}

f32 garrison_post_reach(i64 b) {
    f32 area = bldg_index_ok(b) ? install_world.table.area[(size_t)b] : 0;
    return garrison_reach_for(bldg_radius(b), area);
}

void garrison_reprice_reaches() {
    // While an install job runs, its worker owns the tables and fills the classes itself.
    if (!install_state.job && !install_world.building_types.ranges.empty()) {
        building_classes_fill();
        building_classes_finish();
    }
    Units& u = units;
    if (u.count > 0 && u.n_garrison != 0)
        for (auto& [id, post] : u.garrison_posts) {
            i64 row = id >= 0 && id < (i64)u.index_by_id.size() ? u.index_by_id[(size_t)id] : -1;
            if (row < 0 || row >= u.count || u.kinds[(size_t)row] != Kind::Garrison) continue;
            if (bldg_index_ok(post.bldg)) post.reach = garrison_post_reach(post.bldg);
        }
    // The prices follow the new settings too (the classes above flag them only
    // when building types are loaded).
    garrison_labels_stale();
    camera.zoom = camera_zoom_clamp(camera.zoom);
    camera.zoom_target = camera_zoom_clamp(camera.zoom_target);
}
