#include "sim/separation.h"

// Not built yet: each step leaves the battle as it is.
void sep_prepare(const Params*) {}
void sep_build(V2, f32) {}
void sep_refresh(V2, const Params*) {}
void sep_push(V2, const Params*) {}
