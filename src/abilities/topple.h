// Toppling buildings. A tall, slender building that is levelled shears off at
// its foot and falls over sideways instead of sinking where it stands: toward
// the blast that brought it down, away from a push, or any way when nothing
// pushed it. `[topple] fall_seconds` later it lands across a strip as wide as
// the building and as long as it was tall: what stands under the strip dies,
// buildings there take the fallen one's whole health (and may topple in turn
// on the next tick), walls and bridge spans are worn, the ground turns to
// rubble and the landing may start fires. Every roll comes from the
// outbreak's roll seed, so the same plan meets the same falls.
// Entry points: topple_try, fallen_topple_try (step 10 of the per-tick
// extras), topple_update (step 11), topple_clear, admin_topple and
// admin_topple_bldg (the console's "topple building"), topple_state.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "world/buildings.h"

struct Topple_Fall {
    i64 bldg = 0;
    f32 time_left = 0;     // seconds until it lands
    V2 hinge{};            // where the strip starts: the middle of the foot on the fall side
    V2 fall_dir{};         // unit
    f32 fall_length = 0;   // the building's height, metres
    f32 half_width = 0;    // half the strip's width
    Fall_Cause cause{};
    bool on_fire = false;  // the landing starts a fire
};

struct Topple_State {
    std::vector<Topple_Fall> falls;  // buildings in their fall, in the order they started
    i64 toppled = 0;                 // falls started since the last reset (the battle report counts them)
};
extern Topple_State topple_state;

// A building's height for toppling: its map height, the unknown height when
// it has none, held to 0.5 .. 1000 m.
f32 topple_height(i64 bldg);
// True when a fall was added. force: whatever its height, shape or cause.
bool topple_try(const Fallen& f, bool force, bool no_spread);
// Every building levelled since the last call either topples or may leave the
// Fall Gas perk's cloud; the fallen list is emptied.
void fallen_topple_try();
// Lands the falls that are due; true when anyone died or a bridge sank.
bool topple_update();
void topple_clear();
// The console: topples the standing building under the cursor.
void admin_topple(V2 cursor);
// The same for a known building (its footprint must have 3 corners or more).
void admin_topple_bldg(i64 bldg, V2 cursor);
