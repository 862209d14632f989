// Field samples: the read-only queries through which the move pass looks at
// the coarse steering grids. Each answers for one position and writes nothing,
// so every pool thread may ask at once. A grid with no columns answers nothing.
// Entry points: danger_flee_dir (away from the zombies, on the danger field's
// zombie channel), flock_sample (a heading grid's average heading and density
// gradient), prey_sample (the civilians' centroid nearby), scent_gradient (up
// the scent).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Danger;
struct Flock;
struct Prey;
struct Scent;

// Unit direction down the zombie danger (bilinear central differences); false
// on flat ground.
bool danger_flee_dir(const Danger* d, V2 pos, V2* out);

struct Flock_Sample {
    V2 gradient;  // unit direction toward more units, or zero
    V2 heading;   // unit average heading of the 3 x 3 block, or zero
};
Flock_Sample flock_sample(const Flock* g, V2 pos);

struct Prey_Sample {
    V2 centroid;  // mean position of the 3 x 3 block (when count > 0)
    V2 dir;       // unit direction to the centroid (when found)
    bool found;   // the centroid lies within the radius (and not on the point)
    f32 count;    // civilians and officers in the block
};
Prey_Sample prey_sample(const Prey* g, V2 pos, f32 radius);

// Unit direction up the scent; false on a closed cell or flat scent.
bool scent_gradient(const Scent* s, V2 pos, V2* out);
