#include "planning/trap_cells.h"

#include <vector>

#include "campaign/plan.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "sim/traps.h"

f32 trap_cell_cost(Trap_Area k) { return k == Trap_Area::Oil ? config.cost_oil : config.cost_spike; }

i64 trap_paint_refund(Trap_Area kind) {
    if (kind != Trap_Area::Spikes && kind != Trap_Area::Oil) return 0;
    if (units.trap_paint_n[(size_t)kind] == 0) return 0;
    std::vector<u64> cells;
    for (const auto& [key, area] : units.trap_paint) {
        const i32 x = (i32)(u32)(key & 0xFFFFFFFFu), y = (i32)(u32)(key >> 32);
        if (area == kind && !stage_carry_active(x, y, kind)) cells.push_back(key);
    }
    for (u64 key : cells) trap_paint_set((i32)(u32)(key & 0xFFFFFFFFu), (i32)(u32)(key >> 32), Trap_Area::None);
    stage_globals.money += (f32)cells.size() * trap_cell_cost(kind);
    return (i64)cells.size();
}
