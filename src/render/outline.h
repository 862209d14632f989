// Sprite outline tracing: when a machine image stands up in the 3D view, its
// sides follow the machine's silhouette. sprite_get traces it once, on load:
// the image's alpha, averaged over blocks (at most 256 across the opaque
// box), is contoured at half opacity, simplified, and small rings dropped.
// Every ring runs counter-clockwise as the image is seen (y down: walking
// along it on screen, the opaque inside lies on the left), so in world
// coordinates the right-hand normal of each edge points outward.
//
// Entry points: sprite_outline_trace, sprite_outline (the cache by path).
// Frame thread only.
#pragma once
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// One traced image.
struct Sprite_Outline {
    std::vector<V2> points;   // every ring's points in turn, texture units (x / width, y / height, y down)
    std::vector<u32> colors;  // one opaque RGBA8 colour per point: the image around it
    std::vector<i64> starts;  // each ring's first point, then the total; under 2 entries = no ring
};

inline i64 outline_ring_count(const Sprite_Outline& o) { return o.starts.size() < 2 ? 0 : (i64)o.starts.size() - 1; }

// Traces tightly packed RGBA8 rows, top row first. An image without an
// opaque pixel, or whose rings are all too small, gives an empty outline.
Sprite_Outline sprite_outline_trace(const u8* pixels, i64 width, i64 height);

// The outline traced for an image path by sprite_get (empty when the image
// did not load or had no ring).
const Sprite_Outline& sprite_outline(std::string_view path);
// Stores the outline of a path (sprite_get's load step) and forgets them all.
void sprite_outline_store(std::string_view path, Sprite_Outline outline);
void sprite_outlines_reset();
