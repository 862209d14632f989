#include "draw/placed_ranges.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "draw/overlay.h"
#include "install/install.h"
#include "shell/camera_view.h"
#include "world/buildings.h"

void bldg_outline_add(i64 b, u32 colour) {
    const Bldg_Table& t = install_world.table;
    if (b < 0 || b >= (i64)t.fp_start.size() || b >= (i64)t.fp_count.size()) return;
    const i64 start = t.fp_start[(size_t)b], n = t.fp_count[(size_t)b];
    if (n < 2 || start < 0 || start + n > (i64)t.fp_verts.size()) return;
    const Camera_View v = camera_view_build();
    f32 h = 0;
    if (v.deep) {
        const std::vector<Building_Info>& info = install_world.building_info;
        const u16 dm = b < (i64)info.size() ? info[(size_t)b].height_dm : 0;
        h = dm > 0 ? (f32)dm * 0.1f : config.view3d_unknown_height;
        h = std::min(std::max(h, 0.5f), 1000.0f);
        lines_to_alt = true;
    }
    // Where the point h metres above a ground point shows on the ground.
    auto lift = [&](V2 p) {
        if (!v.deep) return p;
        if (v.perspective) {
            const V2 E = {v.eye.x, v.eye.y};
            const f32 H = v.eye.z;
            return E + (p - E) * (H / (H - std::min(H - 1, h)));
        }
        return p + v.ground_up * (std::tan(v.tilt) * h);
    };
    V2 first = lift(t.fp_verts[(size_t)start]), prev = first;
    for (i64 i = 1; i < n; ++i) {
        const V2 p = lift(t.fp_verts[(size_t)(start + i)]);
        add_line(prev, p, colour);
        prev = p;
    }
    add_line(prev, first, colour);
    lines_to_alt = false;
}
