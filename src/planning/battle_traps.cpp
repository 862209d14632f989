#include "planning/battle_traps.h"

#include <algorithm>
#include <array>
#include <vector>

#include "planning/trap_cells.h"
#include "install/install.h"
#include "sim/units.h"
#include "world/fire.h"
#include "world/hazards.h"

void traps_lay_battle() {
    Units& u = units;
    if (u.trap_paint.empty()) return;
    // In a fixed order, not the hash map's, so the fuel's tile list comes out
    // the same on every machine.
    std::vector<Trap_Cell> cells;
    cells.reserve(u.trap_paint.size());
    for (const auto& [key, area] : u.trap_paint)
        if (area != Trap_Area::None) cells.push_back({area, (i32)(u32)(key & 0xFFFFFFFFu), (i32)(u32)(key >> 32)});
    std::sort(cells.begin(), cells.end(), trap_cell_less);
    const V2 world = install_world.world_size;
    std::vector<std::array<i32, 2>> oil;
    for (const Trap_Cell& c : cells) {
        if (c.area == Trap_Area::Oil) {
            oil.push_back({c.x, c.y});
        } else {
            hazards_ensure(&u.hazards, world);
            spikes_stamp(&u.hazards, c.x, c.y);
        }
    }
    if (!oil.empty()) fire_oil_lay(&u.hazards.spread, oil, world);
}
