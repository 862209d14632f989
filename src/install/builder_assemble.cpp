/*
 * Copies the builder's elements into the parallel arrays of one Osm_Assemble_Input, kind by kind,
 * and hands it to osm_assemble in a single call. The builder is only read, so its elements and
 * change flags stay as they were.
 */
#include "install/builder_assemble.h"

#include "install/builder.h"
#include "map/mesh.h"

Osm_Map builder_assemble() {
    const Builder_State& b = builder;
    Osm_Assemble_Input in;
    // Entry i of the points, ids and classes describes the same building, so the pushes of one
    // pass belong together; leaving one out would shift the data of the buildings after it. The
    // loops below keep the same rule.
    for (const Ed_Building& e : b.buildings) {
        in.building_rings.push_back(e.points);
        in.building_ids.push_back(e.source_id);
        in.building_classes.push_back({e.height_dm, e.roof, e.kind});
    }
    for (const Ed_Road& e : b.roads) {
        in.roads.push_back(e.points);
        in.road_widths.push_back(e.width);
        in.road_bridges.push_back(e.bridge);
        in.road_ids.push_back(e.source_id);
    }
    for (const Ed_Water_Area& e : b.water_areas) {
        in.water_areas.push_back(e.points);
        in.water_area_ids.push_back(e.source_id);
        in.water_area_holes.push_back(e.hole);
    }
    for (const Ed_Water_Line& e : b.water_lines) {
        in.water_lines.push_back(e.points);
        in.water_line_widths.push_back(e.width);
        in.water_line_kinds.push_back(e.kind);
        in.water_line_ids.push_back(e.source_id);
    }
    for (const Ed_Green& e : b.greens) {
        in.greens.push_back(e.points);
        in.green_kinds.push_back(e.kind);
        in.green_ids.push_back(e.source_id);
    }
    in.base_lon = b.geo_origin[0];
    in.base_lat = b.geo_origin[1];
    in.mx = b.geo_scale[0];
    in.my = b.geo_scale[1];
    // A negative type index reads as out of range too, so the place is dropped.
    for (const Ed_Place& p : b.places) in.places.push_back({p.pos, (u32)p.type, (u8)(p.flagged & 0xff)});
    in.place_types = b.place_types;
    in.has_frame = true;
    in.frame = b.bounds;
    Osm_Map m = osm_assemble(in);
    // The source is not handed over through the input, so it is set on the finished map.
    m.source = b.source;
    return m;
}
