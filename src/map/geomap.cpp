// Geodata read from tiles to the shapes osm_assemble takes, in metres from
// the box's south-west corner.
#include <algorithm>

#include "map/geobuild.h"

// Fills Osm_Assemble_Input from the tile accumulator. geo_to_map projects all points once, then
// goes through the layers, dropping features that do not meet the box: areas are copied whole,
// while roads and water lines are clipped and may become several pieces. The output lists run in
// parallel, so every shape pushed needs its width, class or id pushed with it. The two width
// functions also serve the builder's fragments, so a class has the same width in both.
f32 geo_road_width(u8 cls) {
    static const f32 widths[] = {5, 12, 12, 12, 9, 9, 6, 6, 6, 4};
    // The table holds classes 0 to 9, so class 4 is 9 m wide; 10 to 16 are 3 m, and anything
    // higher gets 5 m, like class 0.
    if (cls < 10) return widths[cls];
    return cls <= 16 ? 3.0f : 5.0f;
}

f32 geo_waterway_width(u8 cls) { return cls == 1 ? 14.0f : cls == 2 ? 8.0f : cls == 3 ? 4.0f : 6.0f; }

void geo_to_map(const Geo_Accum& acc, const Geo_Box& box, f64 mx, f64 my, Osm_Assemble_Input* out) {
    const i64 w_u = (i64)(box.west * 1e6), e_u = (i64)(box.east * 1e6);
    const i64 s_u = (i64)(box.south * 1e6), n_u = (i64)(box.north * 1e6);
    // Keeps the order of acc.points, so a feature's first and count index this list as well.
    std::vector<V2> proj(acc.points.size());
    for (size_t i = 0; i < acc.points.size(); i++)
        proj[i] = {(f32)((acc.points[i].lon / 1e6 - box.west) * mx), (f32)((acc.points[i].lat / 1e6 - box.south) * my)};
    auto usable = [&](const Geo_Feature& f, i64 min_points) {
        return geo_feature_meets_box(acc, f, min_points, w_u, e_u, s_u, n_u);
    };
    // The whole outline, unclipped: an area that crosses the box's edge keeps points below 0 or
    // past hi.
    auto ring = [&](const Geo_Feature& f) {
        return std::vector<V2>(proj.begin() + f.first, proj.begin() + f.first + f.count);
    };
    const V2 lo = {0, 0}, hi = {(f32)((box.east - box.west) * mx), (f32)((box.north - box.south) * my)};
    std::vector<std::span<const V2>> views;
    std::vector<std::vector<V2>> owned;
    // add runs once per piece left inside the box, which may be several times or not at all. The
    // spans do not own their points, so each piece is copied out before the next call clears the
    // two scratch lists.
    auto clipped = [&](const Geo_Feature& f, auto add) {
        views.clear();
        owned.clear();
        geo_clip_line(std::span<const V2>(proj.data() + f.first, (size_t)f.count), lo, hi, &views, &owned);
        for (std::span<const V2> v : views) add(std::vector<V2>(v.begin(), v.end()));
    };
    for (const Geo_Feature& f : acc.layers[GEO_BUILDINGS]) {
        if (!usable(f, 3)) continue;
        out->building_rings.push_back(ring(f));
        out->building_ids.push_back(0);
        out->building_classes.push_back({f.height_dm, f.roof, f.kind});
    }
    for (const Geo_Feature& f : acc.layers[GEO_ROADS]) {
        if (!usable(f, 2)) continue;
        clipped(f, [&](std::vector<V2> piece) {
            out->roads.push_back(std::move(piece));
            out->road_widths.push_back(geo_road_width(f.attr));
            out->road_bridges.push_back(f.bridge != 0);
            // Pieces cut from one road all carry its road_id, so this id is not unique in the
            // list.
            out->road_ids.push_back(f.road_id);
        });
    }
    for (const Geo_Feature& f : acc.layers[GEO_WATER_AREAS]) {
        if (!usable(f, 3)) continue;
        out->water_areas.push_back(ring(f));
        out->water_area_ids.push_back(0);
        out->water_area_holes.push_back(f.attr);
    }
    for (const Geo_Feature& f : acc.layers[GEO_WATER_LINES]) {
        if (!usable(f, 2)) continue;
        clipped(f, [&](std::vector<V2> piece) {
            out->water_lines.push_back(std::move(piece));
            out->water_line_widths.push_back(geo_waterway_width(f.attr));
            out->water_line_kinds.push_back((i32)Water_Kind::Waterway);
            out->water_line_ids.push_back(0);
        });
    }
    for (const Geo_Feature& f : acc.layers[GEO_GREENS]) {
        if (!usable(f, 3)) continue;
        out->greens.push_back(ring(f));
        out->green_kinds.push_back(f.attr == 1 ? (i32)Green_Kind::Forest : (i32)Green_Kind::Grass);
        out->green_ids.push_back(0);
    }
    // Places a little past the box still count (about 111 m of latitude).
    const i64 pw = (i64)((box.west - 0.001) * 1e6), pe = (i64)((box.east + 0.001) * 1e6);
    const i64 ps = (i64)((box.south - 0.001) * 1e6), pn = (i64)((box.north + 0.001) * 1e6);
    for (const Geo_Place& p : acc.places) {
        // A type past the end of place_types is dropped, since type_index must point into the list
        // copied below. Places in the margin get positions slightly outside the box, negative to
        // the west and south.
        if (p.lon < pw || p.lon > pe || p.lat < ps || p.lat > pn || p.type >= acc.place_types.size()) continue;
        Osm_Place op = {};
        op.pos = {(f32)((p.lon / 1e6 - box.west) * mx), (f32)((p.lat / 1e6 - box.south) * my)};
        op.type_index = p.type;
        out->places.push_back(op);
    }
    out->place_types = acc.place_types;
    // With the scale, the corner allows the way back from metres: longitude is base_lon + x / mx.
    out->base_lon = box.west;
    out->base_lat = box.south;
    out->mx = mx;
    out->my = my;
    out->has_frame = false;
}
