// Empties the install's record together with the world's views into its
// building tables. A fixture that resets the record alone leaves the views
// pointing at freed tables, and the next test that picks a building reads
// freed memory.
#pragma once
#include "install/install.h"
#include "world/buildings.h"

inline void install_world_reset() {
    install_world = Install_World{};
    buildings.fp_verts = {};
    buildings.fp_start = {};
    buildings.fp_count = {};
}
