// V2, a 2D point or direction in world metres (the simulation's [2]f32), and
// Rect, an axis-aligned box of two corners. Plain aggregates, so arrays of
// them can be shared with code that reads floats; the map file stores both.
#pragma once
#include <cmath>
#include "core/base.h"

struct V2 {
    f32 x, y;
};

struct Rect {
    V2 min, max;
};

// Whether the square of half side `half` around c overlaps the rectangle.
inline bool rect_meets_square(Rect r, V2 c, f32 half) {
    return c.x + half >= r.min.x && c.x - half <= r.max.x && c.y + half >= r.min.y && c.y - half <= r.max.y;
}

// The map file stores both byte for byte.
static_assert(sizeof(V2) == 8 && alignof(V2) == 4);
static_assert(sizeof(Rect) == 16);

inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, f32 s) { return {a.x * s, a.y * s}; }
inline bool operator==(V2 a, V2 b) { return a.x == b.x && a.y == b.y; }
inline f32 v2_dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline f32 v2_len2(V2 a) { return a.x * a.x + a.y * a.y; }
inline bool v2_finite(V2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }
