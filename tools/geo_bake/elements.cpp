/*
 * Turns the JSON text of an answer into per-tile road layers, and gathers postcodes and their
 * towns on the side. bake_elements walks the elements once, taking the address tags first and
 * then, for a highway with at least two points, building a ring in the tile of its first point.
 * The maps in Baker are shared state: a street number is an index into one tile's street list and
 * means nothing in another tile.
 */
#include "geo_bake/elements.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace geo_bake {

using json = nlohmann::json;

// Rounds to the nearest microdegree, since a cast alone would drop one whenever the product lands
// just below a whole number.
Geo_Point micro(f64 lon, f64 lat) { return {(i32)std::lround(lon * 1e6), (i32)std::lround(lat * 1e6)}; }

// Matches the whole value, and a link shares its parent's class: "primary" and "primary_link" both
// give 3.
u8 road_class_of(const std::string& h) {
    static const std::pair<const char*, u8> table[] = {
        {"motorway", 1},     {"trunk", 2},           {"primary", 3},       {"secondary", 4},     {"tertiary", 5},
        {"unclassified", 6}, {"residential", 7},     {"living_street", 8}, {"service", 9},       {"pedestrian", 10},
        {"track", 11},       {"footway", 12},        {"path", 13},         {"cycleway", 14},     {"steps", 15},
        {"motorway_link", 1}, {"trunk_link", 2},     {"primary_link", 3},  {"secondary_link", 4}, {"tertiary_link", 5},
        {"road", 16},
    };
    for (auto [name, cls] : table)
        if (h == name) return cls;
    return 0;
}

Btl_Tile& Baker::tile_of(Geo_Point p, std::pair<i32, i32>* key) {
    i32 x, y;
    lonlat_to_tile(p.lon / 1e6, p.lat / 1e6, &x, &y);
    *key = {x, y};
    Btl_Tile& t = tiles[*key];
    // All zeros marks an entry the map has just created. The first point to arrive becomes the
    // origin, and later ones leave it alone.
    if (t.x == 0 && t.y == 0 && t.origin.lon == 0 && t.origin.lat == 0) {
        t.x = (u32)x;
        t.y = (u32)y;
        t.origin = p;
    }
    return t;
}

void Baker::add(Geo_Layer layer, Btl_Ring ring) {
    if (ring.pts.empty()) return;
    std::pair<i32, i32> key;
    tile_of(ring.pts[0], &key).layers[layer].push_back(std::move(ring));
}

u32 Baker::street_number(std::pair<i32, i32> key, const std::string& name) {
    auto& m = street_numbers[key];
    auto it = m.find(name);
    if (it != m.end()) return it->second;
    tiles[key].streets.push_back(name);
    // The size after the push is the number, so the first name gets 1 and 0 stays free for a road
    // without a name.
    return m[name] = (u32)tiles[key].streets.size();
}

bool bake_elements(std::string_view answer, Baker* bk, Elements_Read* out) {
    // With exceptions off, malformed text comes back as a discarded value.
    json doc = json::parse(answer, nullptr, false);
    if (doc.is_discarded() || !doc.contains("elements")) return false;
    for (const json& el : doc["elements"]) {
        if (!el.is_object() || !el.contains("tags") || !el["tags"].is_object()) continue;
        const json& tags = el["tags"];
        // A missing tag and one that is not a string both read as empty.
        auto tag = [&](const char* k) { return tags.contains(k) && tags[k].is_string() ? tags[k].get<std::string>() : std::string(); };
        std::vector<Geo_Point> pts;
        if (el.contains("geometry") && el["geometry"].is_array())
            for (const json& g : el["geometry"])
                if (g.is_object() && g.contains("lat") && g.contains("lon") && g["lat"].is_number() && g["lon"].is_number())
                    pts.push_back(micro(g["lon"].get<f64>(), g["lat"].get<f64>()));
        if (pts.empty() && el.contains("lat") && el.contains("lon") && el["lat"].is_number() && el["lon"].is_number())
            pts.push_back(micro(el["lon"].get<f64>(), el["lat"].get<f64>()));
        if (pts.empty()) continue;
        std::string postcode = tag("addr:postcode");
        if (!postcode.empty() && postcode.find_first_of("\t\r\n") == std::string::npos) {
            out->postcodes[postcode].push_back(pts[0]);
            std::string city = tag("addr:city");
            if (!city.empty() && city.find_first_of("\t\r\n") == std::string::npos) out->cities[postcode][city]++;
        }
        std::string highway = tag("highway");
        // Comes after the postcode step, so buildings and single points still count as addresses.
        if (highway.empty() || pts.size() < 2 || tag("area") == "yes") continue;
        Btl_Ring r;
        r.pts = pts;
        r.attr = road_class_of(highway);
        r.road_id = el.contains("id") && el["id"].is_number_unsigned() ? el["id"].get<u64>() : 0;
        std::string bridge = tag("bridge"), tunnel = tag("tunnel");
        // A way tagged as both gets only the bridge stretch.
        if (!bridge.empty() && bridge != "no") r.stretches.push_back({1, 0.0f, 1.0f});
        else if (!tunnel.empty() && tunnel != "no") r.stretches.push_back({2, 0.0f, 1.0f});
        std::string name = tag("name");
        std::pair<i32, i32> key;
        // Must precede street_number, which would otherwise create the tile without its x, y and
        // origin.
        bk->tile_of(r.pts[0], &key);
        if (!name.empty()) r.street = bk->street_number(key, name);
        bk->tiles[key].layers[GEO_ROADS].push_back(std::move(r));
        out->roads++;
    }
    return true;
}

}  // namespace geo_bake
