/*
 * Turns a building index into triangles in the shared fill_batch: the outline is range-checked,
 * ear-clipped, raised when the view is deep, then coloured. The hover function only picks a
 * building and a colour and passes them on.
 */
#include "draw/garrison_fill.h"

#include <span>
#include <vector>

#include "config/config.h"
#include "draw/overlay.h"
#include "install/install.h"
#include "map/mesh.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "state/camera_view.h"
#include "state/tool_state.h"

void add_bldg_fill(i64 b, u32 colour) {
    const Bldg_Table& t = install_world.table;
    if (b < 0 || b >= (i64)t.fp_start.size() || b >= (i64)t.fp_count.size()) return;
    const i64 start = t.fp_start[(size_t)b], n = t.fp_count[(size_t)b];
    if (n < 3 || start < 0 || start + n > (i64)t.fp_verts.size()) return;
    Overlay_Batch& f = fill_batch;
    // Triangles from earlier callers lie before this mark, so the lift below touches only the new
    // ones.
    const size_t from = f.positions.size();
    ear_clip(std::span<const V2>(t.fp_verts.data() + start, (size_t)n), &f.positions);
    const Camera_View view = camera_view_build();
    if (view.deep) {
        const f32 h = bldg_height(b);
        for (size_t i = from; i < f.positions.size(); ++i) f.positions[i] = roof_lift(view, f.positions[i], h);
    }
    // Pads only the new vertices; this relies on colors matching positions in length on entry.
    f.colors.resize(f.positions.size(), colour);
}

void garrison_hover_fill() {
    const Garrison_State& g = garrison_state;
    const i64 b = g.garrison_hover_bldg;
    if (b < 0 || b == g.last_placed_bldg) return;
    if (bldg_takes_unit(b)) {
        const f32* c = config.col_garrison;
        const f32 rgba[4] = {c[0], c[1], c[2], 115 / 255.0f};
        add_bldg_fill(b, pack_color(rgba));
    } else if (!tool_state.place_paint) {
        add_bldg_fill(b, 230u | 77u << 8 | 64u << 16 | 89u << 24);
    }
}
