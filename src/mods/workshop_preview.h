// A published map's preview picture: a flat top-down view of the map in the
// map builder's colours, 512 x 512 RGB, saved as a PNG.
// Entry points: workshop_preview, preview_render, preview_fill_triangles.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Osm_Map;

constexpr i64 PREVIEW_SIZE = 512;

// Pixels per metre and the map point drawn at the picture's centre.
struct Preview_View {
    f64 scale = 1;
    V2 centre{};
};
// The view of a map: the picture spans half of the map's larger side, centred
// on the middle of the buildings' bounding box (the map's middle without
// buildings). Its scale is 0 when the map has no positive size.
Preview_View preview_view(const Osm_Map& map);
// Paints each whole triple of vertices (map metres) as a triangle into the
// RGB image: a pixel whose centre lies inside or on an edge takes the colour
// (channels 0..1, clamped), overwriting what was there.
void preview_fill_triangles(std::span<u8> image, std::span<const V2> vertices, const f32 colour[4],
                            const Preview_View& view);
// The picture's pixels: background, water, greens, roads, buildings, in that
// order; empty when the map has no positive size.
std::vector<u8> preview_render(const Osm_Map& map);
// Renders the map and writes the PNG; false when the map has no positive size
// (nothing written) or the file could not be written.
bool workshop_preview(const Osm_Map& map, const std::string& path);
