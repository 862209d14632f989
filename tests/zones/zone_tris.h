// The summed signed area of a triangle list (three points a triangle).
#pragma once
#include <vector>
#include "zones/fill_poly.h"

inline f32 tris_area(const std::vector<V2>& t) {
    f32 a = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) a += v2_cross(t[i + 1] - t[i], t[i + 2] - t[i]);
    return a * 0.5f;
}
