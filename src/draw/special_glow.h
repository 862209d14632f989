// The special building glow: while planning, an armory, civic or trade
// building wholly inside the safe zones with no ability picked yet calls for
// attention with a pulsing line and soft halo round its outline
// ([colors] unpicked_glow). With the buildings standing up the line and halo
// run round the building's seen silhouette (footprint, roof and each wall
// face) and its walls and roof are tinted too. Built once a frame for the
// buildings of the glow list; the frame draws the body triangles, then the
// glow mesh and the silhouette in the max-blend glow pass.
// Entry points: special_glow, unpicked_glow_build, glow_body_add,
// glow_silhouette_add.
// Frame thread only.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "core/vec3.h"
#include "render/view.h"
#include "zones/zone_glow.h"

struct Special_Glow {
    Glow_Mesh mesh;                    // line and halo rings (glow_ring_outward)
    std::vector<V3> body_tris;         // tinted walls and roofs, x, y, height; three a triangle
    std::vector<u32> body_colors;      // one per body vertex
    std::vector<V2> silhouette_tris;   // the seen silhouette of every glowing standing building
    std::vector<V2> scratch;           // a footprint's triangles
};
extern Special_Glow special_glow;

// The settings of one frame's glow (widths in metres, opacities 0..1).
struct Glow_Look {
    f32 halo = 0, core = 0;       // H and C
    f32 line_alpha = 0;           // A
    f32 body_alpha = 0;           // B
    f32 lift = 0.1f;              // L: a quarter pixel, at least 0.1 m
    f32 rgb[3] = {1, 1, 1};       // [colors] unpicked_glow
    u32 body_color = 0;           // packed RGBA8 with B's byte
    bool line = false, body = false;
};
// The look at a zoom (pixels per metre) and pulse p (0..1).
Glow_Look glow_look(f32 zoom, f32 pulse);
// The pulse at a real time in seconds: 1 with the pulse off.
f32 unpicked_glow_pulse(f64 seconds);

// Empties the lists and, while planning with the world overlays shown, fills
// them for every building of the glow list.
void unpicked_glow_build();
// The building's tinted walls and roof (footprint ring and its triangles).
void glow_body_add(i64 bldg, std::span<const V2> ring, std::span<const V2> tris, f32 height, const Glow_Look& look);
// The rings of the building's seen silhouette and its silhouette triangles.
void glow_silhouette_add(i64 bldg, std::span<const V2> ring, std::span<const V2> tris, f32 height,
                         const Camera_View& view, const Glow_Look& look);
