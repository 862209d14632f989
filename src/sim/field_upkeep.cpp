#include "sim/field_upkeep.h"
#include <algorithm>
#include "sim/flow.h"
#include "sim/params.h"
#include "sim/scent.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"

constexpr f32 UPKEEP_DT = 1.0f / 30.0f;

// Due when 1/hz (0 for hz <= 0) <= acc + 1e-4; then the accumulator restarts.
static bool rate_due(f32* acc, f32 hz) {
    *acc += UPKEEP_DT;
    f32 period = hz > 0 ? 1.0f / hz : 0.0f;
    if (period > *acc + 1e-4f) return false;
    *acc = 0;
    return true;
}

// The world-change sync, the panicked crowd's heading grid on its rate, then
// the hunt fields while the horde hunts: the flock and prey deposit windows
// for the next move pass, the scent field on its rate, the flow field's
// budgeted rebuild and the swim field while swimmers exist.
void field_upkeep(V2 world, const Params* p) {
    Units& u = units;
    fields_world_sync();
    if (p->crowd_align > 0 && rate_due(&u.crowd_acc, p->crowd_update_hz))
        flock_dep_begin(&u.crowd, world, p->crowd_cell_size);
    if (!(p->horde_coordination > 0)) return;
    if (rate_due(&u.hunt_acc, p->flock_update_hz)) {
        if (p->flock_align > 0 || p->flock_cohesion > 0 || (p->flock_separation > 0 && p->flock_crowd_disperse > 0))
            flock_dep_begin(&u.flock, world, p->flock_cell_size);
        if (p->flock_chase_radius > 0 && (p->flock_chase > 0 || p->flock_crowd_disperse > 0))
            prey_dep_begin(&u.prey, world, std::max(p->flock_chase_radius, 1.0f));
    }
    if (p->scent_strength > 0) {
        Scent& s = u.scent;
        if (s.cols <= 0 || s.cell_size != std::max(p->scent_cell_size, 1.0f) || !(s.world == world))
            scent_build(&s, &buildings, world, p->scent_cell_size, nullptr);
        scent_update(&s, &u, p, &sim_pool);
    }
    flow_upkeep(&u.flow, &u, &buildings, world, p, &sim_pool);
    swim_upkeep(&u.swim, &u, &buildings, world, p, pool_runner(&sim_pool));
}

// Folds the world's new bridge gaps, opened ground and broken shut walls into
// the scent and flow fields: the first step of the upkeep. Not while a collapse still
// spreads or the world holds the sync. Opened ground waits while a flow
// rebuild runs (so the rebuild is not thrown away for it) unless gaps already
// dropped that rebuild in this tick.
void fields_world_sync() {
    Buildings& b = buildings;
    Units& u = units;
    if (!b.bridge_collapse.empty() || b.fields_sync_hold) return;
    bool grids = b.cols > 0;
    bool gaps = false;
    i64 ng = (i64)b.bridge_gaps.size();
    if (b.fields_synced < ng) {
        std::span<const i64> fresh(b.bridge_gaps.data() + b.fields_synced, (size_t)(ng - b.fields_synced));
        b.fields_synced = ng;
        gaps = true;
        if (grids && u.scent.cols > 0)
            for (i64 c : fresh)
                if (c >= 0 && c < b.cols * b.rows) scent_close_cells(&u.scent, &b, c);
        if (grids && u.flow.cols > 0) flow_shut_local(&u.flow, &b, fresh, &sim_pool);
    }
    i64 no = (i64)b.ground_opened.size();
    if (b.fields_opened < no && (gaps || !u.flow.building)) {
        std::span<const Cell_Box> fresh(b.ground_opened.data() + b.fields_opened, (size_t)(no - b.fields_opened));
        b.fields_opened = no;
        if (grids && u.scent.cols > 0)
            for (const Cell_Box& box : fresh)
                for (i64 y = std::max<i64>(box.y0, 0); y <= std::min<i64>(box.y1, b.rows - 1); y++)
                    for (i64 x = std::max<i64>(box.x0, 0); x <= std::min<i64>(box.x1, b.cols - 1); x++)
                        scent_reopen_cell(&u.scent, &b, y * b.cols + x);
        if (grids && u.flow.cols > 0) flow_open_boxes(&u.flow, &b, fresh);
    }
    // A wall cell shut for the flow that broke is open ground too: it leaves
    // the shut list and its cells are laid again, under the same wait.
    if (grids && u.flow.cols > 0 && !u.flow.shut.empty() && (gaps || !u.flow.building))
        flow_shut_release(&u.flow, &b);
}
