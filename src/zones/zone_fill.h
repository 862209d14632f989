// The zones' tint on the ground: every zone's inside triangulated, clipped to
// the stage's play area, cut into diagonal stripes (solid while the gap is 0),
// cut along overlapping zones into safe-area regions, less water and bridge
// cells, and coloured region by region (the stripe colour, nothing for a
// region without civilians, the breached colour for a breached region or for
// every region while the land is over the cap).
//
// zone_fill_update runs once a frame (from draw_zone_fill): a full rebuild
// when the zones changed (fill_dirty) or a setting of the key did, a recolour
// when only a region's tint did, else nothing; after either it rebuilds the
// glow rings (zones/zone_glow.h).
//
// Entry points: zone_fill_update, zone_fill_build, zone_fill_key_now,
// zone_clip_to_ring, zone_stripe_poly, zone_fill_colors, region_tint_now,
// zone_fill_release.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "render/batches.h"
#include "zones/fill_poly.h"

struct Buildings;

// The settings the present meshes were built with; compared field by field
// (floats by exact equality) every frame.
struct Zone_Fill_Key {
    f32 stripe_width = 0;
    f32 stripe_gap = 0;
    u32 stripe_rgba = 0;     // the stripe colour with the view's alpha, packed
    u32 breached_rgba = 0;   // the breached colour with the view's alpha, packed
    f32 glow_rgb[3] = {};
    f32 breached_rgb[3] = {};
    f32 core_width = 0;      // at least 0
    f32 core_opacity = 0;    // 0..1
    f32 inner_width = 0;
    f32 inner_opacity = 0;
    f32 outer_width = 0;
    f32 outer_opacity = 0;
};
static_assert(sizeof(Zone_Fill_Key) == 64);
bool operator==(const Zone_Fill_Key& a, const Zone_Fill_Key& b);

enum class Region_Tint : u8 { Stripe = 0, Hidden = 1, Alert = 2 };

// A stretch of fill_verts lying in one safe-area region.
struct Fill_Run {
    i64 first = 0;   // first vertex
    i64 end = 0;     // one past the last
    i64 region = -1; // -1 when none was found
};

// The zone drawing's meshes and what they were built from (the dirty flags
// live in zone_state).
struct Zone_Fill_State {
    bool built = false;              // fill_key holds a key
    Zone_Fill_Key fill_key;
    std::vector<V2> fill_verts;      // triangle corners, world metres
    std::vector<Fill_Run> fill_runs;
    std::vector<u8> region_tints;    // Region_Tint per region, as last coloured
    std::vector<u32> fill_colors;    // one per vertex (the upload's colour stream)
    Gpu_Mesh fill_mesh;
    Zone_Mesh glow_mesh, core_mesh;
    // The co-op owner fill's cache: every zone's triangles, zone after zone.
    std::vector<V2> owner_verts;
    std::vector<i64> owner_starts;   // zone z is owner_verts[starts[z] .. starts[z+1])
};
extern Zone_Fill_State zone_fill;

Zone_Fill_Key zone_fill_key_now();
Region_Tint region_tint_now(i64 region);
void zone_fill_update();
// The full geometry rebuild into fill_verts and fill_runs (no upload).
void zone_fill_build(const Buildings* grid, std::span<const V2> play_area);
// The triangle's parts inside the play-area ring.
void zone_clip_to_ring(const Fill_Poly& tri, std::span<const V2> ring, std::vector<Fill_Poly>* out);
// The piece's stripes (k P <= x + y <= k P + w sqrt 2) appended, zone sets empty.
void zone_stripe_poly(const Fill_Poly& piece, f32 width, f32 pitch, std::vector<Stripe_Piece>* out);
// Colours every vertex by its run's region tint.
void zone_fill_colors(const Zone_Fill_Key& key);
// The meshes' buffers destroyed and the arrays freed (cleanup).
void zone_fill_release();
