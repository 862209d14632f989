// What a planning brush reaches: the one stroke under way (shared by the
// garrison, tower and upgrade brushes), the stamps laid half a radius apart
// along the cursor's path, and the standing buildings the brush circle
// ([paint_brush] radius) touches, nearest first. The brushes themselves
// (input/brushes.h) paint with them; the brush overlay shows what the circle
// would take.
// Entry points: brush_stroke, brush_radius, brush_stamp_path,
// paint_brush_bldgs; brush_ring_dist2 and brush_hit_less for the brushes' own
// queries.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Brush_Hit {
    f32 d2;     // squared distance from the stamp centre (0 inside the footprint)
    i64 index;  // building or unit index
};

// The one stroke under way, shared by the three brushes.
struct Brush_Stroke {
    bool awake = false;         // paints along the path
    V2 press = {0, 0};          // cursor at the press, UI units
    V2 centre = {0, 0};         // world point of the last stamp
    bool hush = false;          // a refusal already stands on the map this stroke
    std::vector<i64> tried;     // buildings already tried this stroke
    std::vector<Brush_Hit> hits;  // the last brush query, reused
};
extern Brush_Stroke brush_stroke;

// Most stamps one frame paints: a cursor that jumped further paints only the
// last ones up to it.
constexpr i64 BRUSH_STAMPS_MAX = 64;

// The brush circle's radius, never below 0.
f32 brush_radius();

// The stamps of a move from *centre to target with brush radius r: half a
// radius apart, the remainder carried over (centre stays on the last stamp).
// Appends their centres to out; returns how many.
i64 brush_stamp_path(V2* centre, V2 target, f32 r, std::vector<V2>* out);

// Squared distance from c to the footprint ring: 0 inside (even-odd), else to
// the nearest edge, the last corner closing to the first.
f32 brush_ring_dist2(std::span<const V2> ring, V2 c);
// Nearest first, ties to the lower index.
bool brush_hit_less(const Brush_Hit& a, const Brush_Hit& b);

// The standing buildings the brush circle at c touches, nearest first (ties
// to the lower index); empty with no radius or no building grid.
const std::vector<Brush_Hit>& paint_brush_bldgs(V2 c);
