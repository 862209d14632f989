// Painting and saving a map's preview picture.
#include "mods/workshop_preview.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "install/map_world.h"
#include "map/mesh.h"
#include "map/osm.h"
#include "mods/pngwrite.h"
#include "world/map_finish.h"

namespace {

// A shape's points, empty when its run is not inside the pool.
std::span<const V2> run_of(const std::vector<V2>& pool, i64 first, i64 count) {
    // The count is compared with what is left after first, so no sum of the two can overflow. With
    // 10 points, first 8 and count 3, only 2 are left and the run is empty.
    if (first < 0 || count < 0 || first > (i64)pool.size() || count > (i64)pool.size() - first) return {};
    return std::span<const V2>(pool).subspan((size_t)first, (size_t)count);
}

}  // namespace

Preview_View preview_view(const Osm_Map& map) {
    Preview_View v;
    const f64 w = map.size[0], h = map.size[1];
    // Written as a negated test so that a NaN size is refused along with zero and negative ones.
    if (!(w > 0) || !(h > 0)) {
        v.scale = 0;
        return v;
    }
    // A map of 4000 by 3000 m shows 2000 m across the picture: 512 / 2000 = 0.256 pixels per
    // metre.
    v.scale = (f64)PREVIEW_SIZE / (0.5 * std::max(w, h));
    if (map.building_points.empty()) {
        v.centre = {(f32)(w / 2), (f32)(h / 2)};
    } else {
        V2 lo = map.building_points[0], hi = lo;
        for (V2 p : map.building_points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        v.centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    }
    return v;
}

void preview_fill_triangles(std::span<u8> image, std::span<const V2> vertices, const f32 colour[4],
                            const Preview_View& view) {
    constexpr i64 N = PREVIEW_SIZE;
    // The image must hold the full picture, since the pixel writes below are not checked again.
    if (vertices.size() < 3 || image.size() < (size_t)(N * N * 3)) return;
    u8 rgb[3];
    for (int i = 0; i < 3; i++) rgb[i] = (u8)(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f);
    const f64 half = (f64)N / 2;
    for (size_t t = 0; t + 3 <= vertices.size(); t += 3) {
        f64 x[3], y[3];
        for (int k = 0; k < 3; k++) {
            x[k] = ((f64)vertices[t + k].x - view.centre.x) * view.scale + half;
            // Map y grows upwards and picture rows grow downwards, so y is flipped. At 0.256
            // pixels per metre a point 100 m above the centre lands at 256 - 25.6 = 230.4.
            y[k] = half - ((f64)vertices[t + k].y - view.centre.y) * view.scale;
        }
        // Twice the signed area. Its sign tells the winding, and the edge test below follows that
        // sign, so corners may come in either order.
        const f64 area = (y[2] - y[0]) * (x[1] - x[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (!(std::fabs(area) >= 1e-6)) continue;  // also skips NaN corners
        // The bounding box is clamped to the picture while still in floating point, so far-off
        // corners never reach the integer casts. A triangle wholly outside ends with its first
        // column or row past its last and is skipped.
        const f64 c0 = std::max(0.0, std::floor(std::min({x[0], x[1], x[2]})));
        const f64 c1 = std::min((f64)N - 1, std::ceil(std::max({x[0], x[1], x[2]})));
        const f64 r0 = std::max(0.0, std::floor(std::min({y[0], y[1], y[2]})));
        const f64 r1 = std::min((f64)N - 1, std::ceil(std::max({y[0], y[1], y[2]})));
        if (c0 > c1 || r0 > r1) continue;
        for (i64 row = (i64)r0; row <= (i64)r1; row++) {
            const f64 py = row + 0.5;
            for (i64 col = (i64)c0; col <= (i64)c1; col++) {
                const f64 px = col + 0.5;
                bool in = true;
                for (int e = 0; e < 3 && in; e++) {
                    const int a = e, b = (e + 1) % 3;
                    // Tells which side of the edge from a to b the pixel's centre is on; 0 means
                    // on the edge, which counts as inside. The pixel is painted when all three
                    // edges agree with the area's sign.
                    const f64 f = (py - y[a]) * (x[b] - x[a]) - (px - x[a]) * (y[b] - y[a]);
                    in = area > 0 ? f >= 0 : f <= 0;
                }
                if (!in) continue;
                u8* p = &image[(size_t)(row * N + col) * 3];
                p[0] = rgb[0];
                p[1] = rgb[1];
                p[2] = rgb[2];
            }
        }
    }
}

std::vector<u8> preview_render(const Osm_Map& map) {
    const Preview_View view = preview_view(map);
    if (view.scale <= 0) return {};
    constexpr size_t PIXELS = (size_t)PREVIEW_SIZE * PREVIEW_SIZE;
    std::vector<u8> image(PIXELS * 3);
    u8 bg[3];
    for (int i = 0; i < 3; i++) bg[i] = (u8)(std::clamp(config.col_background[i], 0.0f, 1.0f) * 255.0f);
    for (size_t i = 0; i < PIXELS; i++) std::copy(bg, bg + 3, &image[i * 3]);

    std::vector<V2> tris;
    {
        // The store lives just for this block and is freed once the water is painted; the later
        // layers read the map directly.
        Map_Shapes_Store store;
        map_shapes_from(map, &store);
        std::vector<std::span<const V2>> rings = shape_rings(map.building_points, store.buildings);
        buildings_water_preview(store.view.size, rings, store.view.water, &tris, nullptr, nullptr);
        preview_fill_triangles(image, tris, config.col_water, view);
    }
    for (const Osm_Shape& g : map.greens) {
        // The triangle buffer is reused for every shape and must be emptied first, or the earlier
        // shapes would be painted again in this one's colour. A ring of fewer than three points
        // leaves it empty and paints nothing.
        tris.clear();
        std::span<const V2> ring = run_of(map.green_points, g.first, g.count);
        if (ring.size() >= 3) ear_clip(ring, &tris);
        const bool forest = g.green.kind == (i32)Green_Kind::Forest;
        preview_fill_triangles(image, tris, forest ? config.col_green_forest : config.col_green_grass, view);
    }
    // The width in metres of 1.2 pixels, about 4.7 m at 0.256 pixels per metre. Only pixels whose
    // centre is covered are painted, so a narrower road could slip between centres and show gaps.
    const f32 thinnest = (f32)(1.2 / view.scale);
    for (const Osm_Shape& r : map.roads) {
        tris.clear();
        road_expand(&tris, run_of(map.road_points, r.first, r.count), std::max(r.road.width, thinnest));
        preview_fill_triangles(image, tris, r.road.bridge ? config.col_bridge : config.col_block, view);
    }
    for (const Osm_Building& b : map.buildings) {
        tris.clear();
        std::span<const V2> ring = run_of(map.building_points, b.first, b.count);
        if (ring.size() >= 3) ear_clip(ring, &tris);
        preview_fill_triangles(image, tris, config.col_building, view);
    }
    return image;
}

bool workshop_preview(const Osm_Map& map, const std::string& path) {
    const std::vector<u8> image = preview_render(map);
    if (image.empty()) return false;
    return png_write_rgb(path, image, PREVIEW_SIZE, PREVIEW_SIZE);
}
