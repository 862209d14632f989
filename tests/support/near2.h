// Two points equal within a tolerance on each axis.
#pragma once
#include <cmath>
#include "core/vec2.h"

inline bool near2(V2 a, V2 b, f32 tol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }
