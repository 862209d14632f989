// The crop: a stage plays only its neighbourhood of a city-scale map, so the
// install cuts the map down to the play area's box plus a margin before any
// costly pass, and keeps the offset of the kept box. Then the land's triangles
// are clipped to the (kept) map's box, where the grid and its water end.
#include <cmath>
#include "install/install.h"
#include "map/mesh.h"

namespace {

// Boxes that only share an edge count as reaching each other.
bool box_reaches(V2 lo, V2 hi, const Crop_Box& c) {
    return hi.x >= c.x0 && lo.x <= c.x1 && hi.y >= c.y0 && lo.y <= c.y1;
}

// An empty span returns false and leaves lo and hi unwritten, so callers must check the result or
// the size first.
bool points_box(std::span<const V2> pts, V2* lo, V2* hi) {
    if (pts.empty()) return false;
    *lo = *hi = pts[0];
    for (V2 p : pts) {
        lo->x = std::fmin(lo->x, p.x);
        lo->y = std::fmin(lo->y, p.y);
        hi->x = std::fmax(hi->x, p.x);
        hi->y = std::fmax(hi->y, p.y);
    }
    return true;
}

// Copies the shapes of one layer whose points pass `keep`, renumbered into a new pool.
template <class Keep>
void copy_layer(const std::vector<V2>& pts, const std::vector<Osm_Shape>& shapes, V2 d, Keep keep,
                std::vector<V2>* out_pts, std::vector<Osm_Shape>* out_shapes) {
    for (const Osm_Shape& s : shapes) {
        // A shape whose range leaves the point pool is dropped whole, before a span is made over
        // it.
        if (s.first < 0 || s.count < 0 || s.first + s.count > (i64)pts.size()) continue;
        std::span<const V2> sp(pts.data() + s.first, (size_t)s.count);
        if (!keep(sp)) continue;
        Osm_Shape n = s;
        // Has to be read before the points are appended, as it is the start of the shape in the
        // new pool.
        n.first = (i64)out_pts->size();
        for (V2 p : sp) out_pts->push_back({p.x + d.x, p.y + d.y});
        out_shapes->push_back(n);
    }
}

}  // namespace

// Returns false, with out untouched, when there is nothing to cut: a ring of fewer than 3 points,
// an infinite margin, an empty box or one equal to the whole map.
bool crop_box_for(std::span<const V2> ring, V2 size, f32 crop_margin, f32 view_percent, f32 fade, Crop_Box* out) {
    if (ring.size() < 3) return false;
    V2 lo, hi;
    points_box(ring, &lo, &hi);
    // Half the mean side of the ring's box, scaled by the view percentage, plus the fade. A box of
    // 100 x 60 with 50 percent and a fade of 10 gives 0.5 * 80 * 0.5 + 10 = 30.
    f32 computed = std::fmax(view_percent, 0.0f) / 100.0f * (((hi.x - lo.x) + (hi.y - lo.y)) * 0.5f) * 0.5f + fade;
    // fmax takes the computed value when the crop margin is not a number.
    f32 m = std::fmax(0.0f, std::fmax(crop_margin, computed));
    if (!std::isfinite(m)) return false;
    Crop_Box c;
    // Edges move outward to even coordinates, but not past the map: a low edge at 37 becomes 36,
    // and a high edge at 121 becomes 122, or stays 121 if the map ends there.
    c.x0 = std::floor(std::fmax(lo.x - m, 0.0f) / 2) * 2;
    c.y0 = std::floor(std::fmax(lo.y - m, 0.0f) / 2) * 2;
    c.x1 = std::fmin(std::ceil(std::fmin(hi.x + m, size.x) / 2) * 2, size.x);
    c.y1 = std::fmin(std::ceil(std::fmin(hi.y + m, size.y) / 2) * 2, size.y);
    // A ring that lies off the map by more than the margin ends here, its low edge at or past its
    // high edge.
    if (!(c.x0 < c.x1) || !(c.y0 < c.y1)) return false;
    if (c.x0 == 0 && c.y0 == 0 && c.x1 == size.x && c.y1 == size.y) return false;
    *out = c;
    return true;
}

// Builds the cut map beside the old one, puts it in its place and then moves the install's ring,
// spawns and circles by the same shift. All of them must be in the uncut map's coordinates on
// entry, and crop_offset is replaced, not added to.
void osm_crop(Osm_Map* m, const Crop_Box& c) {
    V2 d{-c.x0, -c.y0};
    Osm_Map n;
    n.size[0] = c.x1 - c.x0;
    n.size[1] = c.y1 - c.y0;
    // The geographic origin stays that of the uncut map; crop_offset holds the difference.
    n.origin_lon = m->origin_lon;
    n.origin_lat = m->origin_lat;
    n.mx = m->mx;
    n.my = m->my;
    n.source = m->source;
    auto shift = [&](V2 p) { return V2{p.x + d.x, p.y + d.y}; };
    for (const Osm_Building& b : m->buildings) {
        // A building is kept or dropped whole by its box, so a kept one may stick out past the new
        // edges until osm_crop_land clips its triangles.
        if (!box_reaches(b.bbox_min, b.bbox_max, c)) continue;
        if (b.first < 0 || b.count < 0 || b.first + b.count > (i64)m->building_points.size()) continue;
        Osm_Building k = b;
        k.first = (i64)n.building_points.size();
        for (i64 i = 0; i < b.count; ++i) n.building_points.push_back(shift(m->building_points[(size_t)(b.first + i)]));
        k.tri_first = (i64)n.building_tris.size();
        k.tri_count = 0;
        // A triangle range outside the pool costs the building its triangles only; it stays in the
        // map with a count of 0.
        if (b.tri_first >= 0 && b.tri_count >= 0 && b.tri_first + b.tri_count <= (i64)m->building_tris.size()) {
            for (i64 i = 0; i < b.tri_count; ++i) n.building_tris.push_back(shift(m->building_tris[(size_t)(b.tri_first + i)]));
            k.tri_count = b.tri_count;
        }
        k.door = shift(b.door);
        k.bbox_min = shift(b.bbox_min);
        k.bbox_max = shift(b.bbox_max);
        n.buildings.push_back(k);
    }
    auto reaches = [&](std::span<const V2> pts) {
        V2 lo, hi;
        return points_box(pts, &lo, &hi) && box_reaches(lo, hi, c);
    };
    auto all = [](std::span<const V2>) { return true; };
    copy_layer(m->road_points, m->roads, d, reaches, &n.road_points, &n.roads);
    // The road mesh is made anew from the kept centre lines, which are already shifted.
    for (const Osm_Shape& r : n.roads)
        road_expand(&n.road_mesh, std::span<const V2>(n.road_points.data() + r.first, (size_t)r.count), r.road.width);
    // Water is kept in full, even far outside the box, so island rings are never parted from the
    // water around them.
    copy_layer(m->water_area_points, m->water_areas, d, all, &n.water_area_points, &n.water_areas);
    copy_layer(m->water_line_points, m->water_lines, d, all, &n.water_line_points, &n.water_lines);
    copy_layer(m->green_points, m->greens, d, reaches, &n.green_points, &n.greens);
    for (const Rect& r : m->sealed)
        if (box_reaches(r.min, r.max, c)) n.sealed.push_back({shift(r.min), shift(r.max)});
    // Copied whole, so the type indices of the kept places still fit.
    n.place_types = m->place_types;
    for (const Osm_Place& p : m->places)
        if (p.pos.x >= c.x0 && p.pos.x <= c.x1 && p.pos.y >= c.y0 && p.pos.y <= c.y1) {
            Osm_Place k = p;
            k.pos = shift(p.pos);
            n.places.push_back(k);
        }
    // The old map can go only now, since everything above reads from it.
    osm_map_destroy(m);
    *m = std::move(n);
    // Without this shift the play data would sit beside the map: with c.x0 = 200, a spawn at x 250
    // has to end up at 50.
    install_world.crop_offset = {c.x0, c.y0};
    for (V2& p : install_world.ring) p = shift(p);
    for (Spawn_Entry& s : install_world.spawns) s.pos = shift(s.pos);
    for (Circle& k : install_world.no_civ) k.centre = shift(k.centre);
}

// Clips against (0, 0) to the map's size, so on a cropped map it must run after osm_crop has set
// that size and shifted the points.
void osm_crop_land(Osm_Map* m) {
    Rect box{{0, 0}, {m->size[0], m->size[1]}};
    tris_clip_rect(&m->road_mesh, box);
    // Buildings whose triangles follow one another in order, all inside the
    // box, come out as they went in: nothing to copy.
    i64 at = 0;
    bool as_is = true;
    for (const Osm_Building& b : m->buildings) {
        as_is = as_is && b.tri_first == at && b.tri_count >= 0 && b.tri_count % 3 == 0;
        at += b.tri_count;
    }
    // Triangles left over behind the last building also rule the shortcut out; the rebuild below
    // leaves them behind.
    as_is = as_is && at == (i64)m->building_tris.size();
    for (size_t i = 0; as_is && i < m->building_tris.size(); i++) {
        V2 p = m->building_tris[i];
        as_is = p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
    }
    if (as_is) return;
    std::vector<V2> tris;
    tris.reserve(m->building_tris.size());
    // Clipping can remove a triangle or split it into several, so each range is renumbered. A
    // building with nothing left, or with a bad range, keeps its entry with a count of 0, and the
    // indices of the others do not move.
    for (Osm_Building& b : m->buildings) {
        i64 first = (i64)tris.size();
        if (b.tri_first >= 0 && b.tri_count >= 0 && b.tri_first + b.tri_count <= (i64)m->building_tris.size())
            for (i64 i = 0; i + 2 < b.tri_count; i += 3)
                tri_clip_rect(m->building_tris.data() + b.tri_first + i, box, &tris);
        b.tri_first = first;
        b.tri_count = (i64)tris.size() - first;
    }
    m->building_tris = std::move(tris);
}
