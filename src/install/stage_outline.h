// Stage outlines: a stage's boundary is a few control points played as the
// smooth closed curve through them, and a stage without a boundary of its own
// gets one fitted round the map's buildings when its map is installed.
//
// Entry points:
//   spline_sample_closed   control points -> the points of the closed curve
//   stage_fit_rings        fits an outline round a map's buildings (and the
//                          previous stage's outline), cut to its streets
//   stage_fit_ring         the fit itself, over support values already measured
//   builder_stage_fit      the editor's fitted outline for a stage without a
//                          boundary, kept until the editor's geometry changes
//   outline_clamp          holds sampled points inside a fit rectangle
//   stage_contains         whether one outline lies inside another (the editor's save check)
// All coordinates are map metres; the arithmetic is single precision.
#pragma once
#include <span>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "map/osm.h"

constexpr int FIT_DIRS = 16;
constexpr int SPLINE_SAMPLES_PER_SEGMENT = 12;

// The largest projection of everything measured onto 16 directions, the
// first (-1, 0), turning counter-clockwise by 22.5 degrees.
struct Fit_Support {
    f32 support[FIT_DIRS];
    V2 dir[FIT_DIRS];
    bool any = false;  // at least one building was measured
};

struct Fit_Result {
    V2 lo{}, hi{};       // the rectangle a fitted outline is held to
    bool clamp = false;  // lo..hi apply
};

// Empties out and fills it with 12 points per control point (fewer than 3
// control points are copied as they are).
void spline_sample_closed(std::span<const V2> points, std::vector<V2>* out);
// Holds each point inside lo..hi per coordinate (a coordinate that is not a
// number takes the lower bound).
void outline_clamp(std::vector<V2>* points, V2 lo, V2 hi);

Fit_Support fit_support_empty();
// Widens the supports by an axis-aligned box.
void fit_support_box(Fit_Support* s, V2 min, V2 max);
// Empties out and appends the fitted ring, or nothing when none comes out.
void stage_fit_ring(const Fit_Support& s, V2 lo, V2 hi, f32 margin, std::span<const V2> previous, std::vector<V2>* out);
Fit_Result stage_fit_rings(const Osm_Map& map, f32 margin, std::span<const V2> previous, std::vector<V2>* out);
// The outline the editor's stage (0-based) plays when it has no boundary of
// its own: fitted round the editor's buildings and the previous stage's
// outline, sampled as a curve and held to the streets' box. The points stay
// valid until the next call; empty when no outline comes out. Asked every
// frame, so it refits only when the margin, the buildings' count, the
// geometry edit counter or the previous outline changed.
std::span<const V2> builder_stage_fit(i64 stage);

// The inner outline lies inside the outer one, within 5 cm: every vertex and
// every stretch of its edges between crossings of the outer edges. An outer
// outline of at most 2 points holds everything; an inner one of fewer than 3
// points is held by no real outline.
bool stage_contains(std::span<const V2> outer, std::span<const V2> inner);
