// The scent field's blur pass on its own, for tests.
#pragma once
#include "core/base.h"

struct Scent;

// One blur pass over every cell from score into scratch (no decay when keep
// is 1), cell by cell or (simd) four cells at a time off the grid's edges:
// the tests compare the two.
// A test seam: only tests call it; the game does not.
void scent_blur_pass(Scent* s, f32 spread, f32 keep, bool simd);
