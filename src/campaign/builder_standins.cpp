/*
 * Derives the edited map's bounding box and the current stage's outline from the shared builder
 * record. A refresh does both, outline first, and only while stage_view_dirty is set, so whoever
 * changes the stage or its points must raise that flag.
 */
#include "campaign/builder_standins.h"

#include <cmath>

#include "campaign/stage_outline.h"

Builder_State builder;

namespace {

struct Box_Grow {
    // Starts inside out, so the first point added becomes both corners.
    V2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    bool any = false;
    void add(V2 p) {
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
        any = true;
    }
    template <typename T>
    void add_all(const std::vector<T>& elems) {
        for (const T& e : elems)
            for (V2 p : e.points) add(p);
    }
};

// Snaps a lower corner onto the 2 m grid anchored at the extent's corner; a
// difference of 0 or one that is not finite stays as it is.
f32 snap_down(f32 v, f32 anchor) {
    f32 d = v - anchor;
    if (d == 0 || !std::isfinite(d)) return v;
    // Floor moves outwards on both sides of the anchor: with anchor 0, 5 becomes 4 and -3 becomes
    // -4.
    return anchor + 2.0f * std::floor(d / 2.0f);
}

}  // namespace

void builder_bounds_update() {
    Builder_State& b = builder;
    Box_Grow g;
    g.add_all(b.buildings);
    g.add_all(b.roads);
    g.add_all(b.greens);
    bool drawn = b.source == MAP_SOURCE_NONE;
    if (!drawn && b.extent_known) {
        g.add(b.extent.min);
        g.add(b.extent.max);
    }
    if (drawn || !g.any) {
        g.add_all(b.water_areas);
        g.add_all(b.water_lines);
    }
    if (!g.any) {
        b.bounds = {};
        return;
    }
    // Only the lower corner snaps; the upper one stays exact.
    if (!drawn && b.extent_known) g.lo = {snap_down(g.lo.x, b.extent.min.x), snap_down(g.lo.y, b.extent.min.y)};
    b.bounds = {g.lo, g.hi};
}

void builder_stage_sampled(std::vector<V2>* out) {
    out->clear();
    Builder_State& b = builder;
    if (b.stages.empty()) return;
    // The corrected index is written back to the record: with three stages, 7 becomes 2 and -1
    // becomes 0.
    if (b.cur_stage < 0 || b.cur_stage >= (i64)b.stages.size()) b.cur_stage = b.cur_stage < 0 ? 0 : (i64)b.stages.size() - 1;
    const std::vector<V2>& ctl = b.stages[(size_t)b.cur_stage].outline;
    if (ctl.size() > 2) {
        spline_sample_closed(ctl, out);
        return;
    }
    std::span<const V2> fit = builder_stage_fit(b.cur_stage);
    out->assign(fit.begin(), fit.end());
}

void builder_stage_view_refresh() {
    if (!builder.stage_view_dirty) return;
    builder.stage_view_dirty = false;
    builder_stage_sampled(&builder.stage_sampled);
    builder_bounds_update();
}
