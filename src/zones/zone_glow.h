// The zones' glowing edges: a bright core line along every edge, an inner
// glow fading into the zone and a halo fading out of it, rounded at the
// corners, in the glow colour (the breached colour along a breached region or
// while the land is over the cap; nothing along a region without civilians).
// Standalone walls get the core line and a halo on both sides. Built as two
// meshes (glow_mesh: inner glow and halo; core_mesh: the core line), each
// vertex with its colour and a fade colour whose alpha is 1 - opacity, so that
// the three-pass draw (zone_mesh_draw) takes the strongest opacity where glows
// overlap instead of their sum.
//
// Entry points: Glow_Mesh, Glow_Miter, zone_glow_build, zone_glow_ring,
// glow_ring_outward, zone_glow_wall, zone_glow_band, zone_glow_arc, zone_glow_vert,
// zone_glow_tint_at, zone_glow_mesh_free.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Zone_Fill_Key;

struct Glow_Mesh {
    std::vector<V2> positions;  // world metres, triangles as consecutive triples
    std::vector<u32> colors;    // R, G, B packed with alpha 255
    std::vector<u32> fades;     // the same R, G, B with alpha = 1 - opacity
};

// The line through `corner` along `direction`; a band keeps the points P with
// side * (direction x (P - corner)) >= 0. side 0: no miter.
struct Glow_Miter {
    V2 corner{0, 0};
    V2 direction{0, 0};
    f32 side = 0;
};

struct Glow_Tint {
    bool show = true;
    f32 rgb[3] = {0, 0, 0};
};

void zone_glow_vert(Glow_Mesh* m, V2 p, const f32 rgb[3], f32 opacity);
// The band from `from` to `to` along the normal between a and b, cut by the
// miters; a fading band goes from full opacity at the edge to none at `to`.
void zone_glow_band(Glow_Mesh* m, V2 a, V2 b, V2 n, f32 from, f32 to, f32 opacity, bool fade, const f32 col_a[3],
                    const f32 col_b[3], const Glow_Miter miters[2]);
// A fan round `centre` from `start` turning by `angle` (radians, positive
// counter-clockwise) in steps of at most 15 degrees.
void zone_glow_arc(Glow_Mesh* m, V2 centre, V2 start, f32 angle, f32 radius, f32 opacity, bool fade, const f32 rgb[3]);
// Whether and in which colour the edge glows at a point: probed 1.5 cells
// along the inward normal, in the region found there.
Glow_Tint zone_glow_tint_at(const Zone_Fill_Key& key, V2 point, V2 normal, f32 cell);
// One zone ring's bands and corner arcs (three or more corners).
void zone_glow_ring(Glow_Mesh* glow, Glow_Mesh* core, std::span<const V2> ring, const Zone_Fill_Key& key, f32 cell);
// Bands and convex-corner arcs outward round a ring of three or more corners,
// in one colour: a fading band (fade width and opacity) and a solid band
// (solid width and opacity), each only when both its numbers are above 0.
// The special building glow's rings.
void glow_ring_outward(Glow_Mesh* m, std::span<const V2> ring, f32 solid_width, f32 solid_opacity, f32 fade_width,
                       f32 fade_opacity, const f32 rgb[3]);
// A standalone wall's halo on both sides and its core line.
void zone_glow_wall(Glow_Mesh* glow, Glow_Mesh* core, V2 c0, V2 c1, const Zone_Fill_Key& key);
// Every record's glow, uploaded into zone_fill's glow_mesh and core_mesh.
void zone_glow_build(const Zone_Fill_Key& key);
void zone_glow_mesh_free(Glow_Mesh* m);
