/*
 * Samples the current stage's outline from the shared builder record into its cached list, and
 * renews it together with the bounds only while the dirty flag is set.
 */
#include "campaign/builder_view.h"

#include "install/stage_outline.h"

void builder_stage_sampled(std::vector<V2>* out) {
    out->clear();
    Builder_State& b = builder;
    if (b.stages.empty()) return;
    // An index out of range is corrected in the record itself: 7 of three stages becomes 2.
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
