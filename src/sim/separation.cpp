#include "sim/separation.h"

// Not built yet: each step leaves the battle as it is.
void sep_prepare(const Params*) {}
void sep_build(Vec2, f32) {}
void sep_refresh(Vec2, const Params*) {}
void sep_push(Vec2, const Params*) {}
