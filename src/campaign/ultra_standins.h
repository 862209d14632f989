// Stand-in for the Ultra run's locks until the carried plans bring them: the
// locks switch and the zone rings a stage was handed from the stage before.
// Nothing fills them yet, so no zone is ever handed; tests fill them to
// check the locks.
// Entry points: ultra_locks, handed_zones.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// The zone rings (with their per-edge levels) the stage was handed.
struct Handed_Zones {
    std::vector<i64> ring_lengths;  // read until a negative length
    std::vector<V2> points;         // every ring's points, one after the other
    std::vector<u8> levels;         // per point: the level of the edge starting there
    V2 offset{};                    // added to a zone's corners before comparing
};
extern Handed_Zones handed_zones;
// On during an Ultra run: what the stage was handed cannot be reshaped or refunded.
extern bool ultra_locks;
