// Mines: a proximity mine lies on open ground until a zombie comes within its
// trigger radius, which lights a fuse nothing stops; when the fuse runs out it
// goes off and is spent. A plain mine blasts the units round it, a chemical
// mine lays a stun-gas cloud. No other blast sets a mine off.
// Entry point: mine_pass (declared with the gun passes in guns.h).
#pragma once
#include "sim/guns.h"
