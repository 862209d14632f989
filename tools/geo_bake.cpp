// geo_bake: bakes a small geodata set, in the layout the data server serves,
// from an OpenStreetMap file, so that the custom-map build has data to read
// without a server.
//
//   geo_bake OSM OUT [CREDIT.md]
//
// OSM is read as map_build reads it (the place query's elements for the
// file's own bounds) and built into a map record the same way, so buildings
// carry their kind, roof and height, water areas their holes, and points of
// interest their [building_class] type names. Roads are taken from the
// elements themselves, since the map record keeps neither their class nor
// their name: class by highway value, the way id, the street name, a bridge
// stretch for a bridge and a left-out stretch for a tunnel.
//
// OUT gets manifest.json, tiles/13/idx/*.bin and tiles/13/X/Y.btl (each
// feature in the tile of its first point), postal/DE.tsv.gz from address
// postcodes, towns/DE.tsv.gz and towns-world.tsv.gz (the file's town or
// city, its suburbs as districts), and LICENSE.txt with the data's credit (the paragraph of
// CREDIT.md that begins "Map data").
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "geo_bake/elements.h"
#include "map/geotiles.h"
#include "map/osm_load.h"
#include "map_build/osm_file.h"
#include "platform/files.h"

using namespace geo_bake;

namespace {

u8 waterway_class_of(f32 width) { return width >= 14 ? 1 : width >= 8 ? 2 : width >= 4 ? 3 : 0; }

std::vector<Geo_Point> ring_of(const std::vector<V2>& pts, i64 first, i64 count, const Osm_Map& m) {
    std::vector<Geo_Point> out;
    for (i64 i = first; i < first + count; i++)
        out.push_back(micro(m.origin_lon + pts[i].x / m.mx, m.origin_lat + pts[i].y / m.my));
    return out;
}

bool write_gz(const std::string& path, const std::string& data) {
    dir_make_parent(path);
    return write_file_atomic(path, geo_gzip(data));
}

std::string credit_of(const std::string& readme) {
    std::string text;
    if (!file_read_all(readme, &text)) return "";
    size_t at = text.rfind("\nMap data");
    if (at == std::string::npos) return "";
    at++;
    size_t end = text.find("\n\n", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: geo_bake OSM OUT [CREDIT.md]\n");
        return 2;
    }
    const std::string out = argv[2];
    map_build::Box box;
    bool have_box = false;
    std::string answer, error;
    if (!map_build::osm_file_answer(argv[1], &box, &have_box, &answer, &error)) {
        fprintf(stderr, "geo_bake: %s\n", error.c_str());
        return 1;
    }
    Osm_Build_Result built = build_map(answer, box.west, box.south, box.east, box.north);
    if (!built.ok) {
        fprintf(stderr, "geo_bake: %s\n", built.message.c_str());
        return 1;
    }
    const Osm_Map& m = built.map;
    Baker bk;
    for (const Osm_Building& b : m.buildings) {
        Btl_Ring r;
        r.pts = ring_of(m.building_points, b.first, b.count, m);
        r.kind = b.kind;
        r.roof = b.roof;
        r.height_dm = b.height_dm;
        bk.add(GEO_BUILDINGS, std::move(r));
    }
    for (const Osm_Shape& s : m.water_areas) {
        Btl_Ring r;
        r.pts = ring_of(m.water_area_points, s.first, s.count, m);
        r.attr = s.water_area.hole ? 1 : 0;
        bk.add(GEO_WATER_AREAS, std::move(r));
    }
    for (const Osm_Shape& s : m.water_lines) {
        Btl_Ring r;
        r.pts = ring_of(m.water_line_points, s.first, s.count, m);
        r.attr = waterway_class_of(s.water_line.width);
        bk.add(GEO_WATER_LINES, std::move(r));
    }
    for (const Osm_Shape& s : m.greens) {
        Btl_Ring r;
        r.pts = ring_of(m.green_points, s.first, s.count, m);
        r.attr = s.green.kind == (i32)Green_Kind::Forest ? 1 : 0;
        bk.add(GEO_GREENS, std::move(r));
    }
    for (const Osm_Place& p : m.places) {
        if (p.type_index >= m.place_types.size()) continue;
        Geo_Point at = micro(m.origin_lon + p.pos.x / m.mx, m.origin_lat + p.pos.y / m.my);
        std::pair<i32, i32> key;
        Btl_Tile& t = bk.tile_of(at, &key);
        auto& types = bk.type_numbers[key];
        const std::string& name = m.place_types[p.type_index];
        auto it = types.find(name);
        if (it == types.end()) {
            it = types.emplace(name, (u16)t.place_types.size()).first;
            t.place_types.push_back(name);
        }
        t.places.push_back({at, it->second});
    }

    // Roads and address postcodes from the elements themselves.
    Elements_Read read;
    if (!bake_elements(answer, &bk, &read)) {
        fprintf(stderr, "geo_bake: the file's elements could not be read back\n");
        return 1;
    }
    const auto& postcodes = read.postcodes;
    auto& cities = read.cities;
    const i64 roads = read.roads;

    // Tiles and their indexes.
    std::map<std::pair<i32, i32>, std::string> indexes;
    for (auto& [key, t] : bk.tiles) {
        char rel[96];
        snprintf(rel, sizeof rel, "%s/tiles/13/%d/%d.btl", out.c_str(), key.first, key.second);
        if (!write_gz(rel, btl_encode(t))) {
            fprintf(stderr, "geo_bake: cannot write %s\n", rel);
            return 1;
        }
        std::string& idx = indexes[{key.first / 64, key.second / 64}];
        idx.resize(512, '\0');
        idx[(key.second % 64) * 8 + (key.first % 64) / 8] |= (char)(1 << (key.first % 8));
    }
    for (auto& [block, idx] : indexes) {
        char path[96];
        snprintf(path, sizeof path, "%s/tiles/13/idx/%d_%d.bin", out.c_str(), block.first, block.second);
        dir_make_parent(path);
        if (!write_file_atomic(path, idx)) return 1;
    }

    // Postal codes: the busiest spot is the address with most addresses within 250 m.
    std::string tsv = "# key\tdisplay\tname\tlat\tlon\tmin_lat\tmin_lon\tmax_lat\tmax_lon\tarea_km2\tradius\tpopulation\n";
    f64 mx = cos_deg(m.origin_lat) * 111320.0;
    for (auto& [code, pts] : postcodes) {
        if (pts.size() < 3) continue;
        size_t best = 0, best_n = 0;
        for (size_t i = 0; i < pts.size(); i++) {
            size_t n = 0;
            for (const Geo_Point& q : pts) {
                f64 dx = (q.lon - pts[i].lon) / 1e6 * mx, dy = (q.lat - pts[i].lat) / 1e6 * 111320.0;
                if (dx * dx + dy * dy < 250.0 * 250.0) n++;
            }
            if (n > best_n) best = i, best_n = n;
        }
        f64 min_lat = 90, max_lat = -90, min_lon = 180, max_lon = -180, radius = 0;
        for (const Geo_Point& q : pts) {
            min_lat = std::min(min_lat, q.lat / 1e6);
            max_lat = std::max(max_lat, q.lat / 1e6);
            min_lon = std::min(min_lon, q.lon / 1e6);
            max_lon = std::max(max_lon, q.lon / 1e6);
            f64 dx = (q.lon - pts[best].lon) / 1e6 * mx, dy = (q.lat - pts[best].lat) / 1e6 * 111320.0;
            radius = std::max(radius, std::sqrt(dx * dx + dy * dy));
        }
        std::string town;
        int town_n = 0;
        for (auto& [city, n] : cities[code])
            if (n > town_n) town = city, town_n = n;
        f64 km2 = (max_lon - min_lon) * mx * (max_lat - min_lat) * 111320.0 / 1e6;
        char line[512];
        snprintf(line, sizeof line, "%s\t%s\t%s\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.2f\t%.0f\t0\n", code.c_str(),
                 code.c_str(), town.c_str(), pts[best].lat / 1e6, pts[best].lon / 1e6, min_lat, min_lon, max_lat, max_lon, km2, radius);
        tsv += line;
    }
    if (!write_gz(out + "/postal/DE.tsv.gz", tsv)) return 1;
    // Towns: the file's town (or city) and its suburbs as districts of it.
    std::vector<map_build::File_Place> places;
    if (!map_build::osm_file_places(argv[1], &places, &error)) {
        fprintf(stderr, "geo_bake: %s\n", error.c_str());
        return 1;
    }
    const map_build::File_Place* town = nullptr;
    for (const auto& p : places)
        if (p.kind == "city" || p.kind == "town")
            if (!town || p.population > town->population) town = &p;
    std::string towns = "# kind\tname\talt\tregion\tregions\tsubregion\tlat\tlon\tsouth\twest\tnorth\teast\tarea\tradius"
                        "\tpopulation\tbonus\tparent\n";
    std::string world = "# country\trow\tkind\tname\talt\tregion\tpopulation\timportance\n";
    auto clean = [](const std::string& t) { return t.find_first_of("\t\r\n") == std::string::npos; };
    size_t districts = 0;
    if (town && clean(town->name)) {
        f64 w_m = (box.east - box.west) * mx, h_m = (box.north - box.south) * 111320.0;
        char line[768];
        snprintf(line, sizeof line, "%s\t%s\t\t\t\t\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.2f\t%.0f\t%lld\t0\t\n",
                 town->kind.c_str(), town->name.c_str(), town->lat, town->lon, box.south, box.west, box.north, box.east,
                 w_m * h_m / 1e6, std::sqrt(w_m * w_m + h_m * h_m) / 2, (long long)town->population);
        towns += line;
        snprintf(line, sizeof line, "DE\t0\t%s\t%s\t\t\t%lld\t%lld\n", town->kind.c_str(), town->name.c_str(),
                 (long long)town->population, (long long)town->population);
        world += line;
        for (const auto& p : places) {
            if ((p.kind != "suburb" && p.kind != "quarter") || !clean(p.name)) continue;
            // Half the way to the nearest other district, at least 500 m.
            f64 nearest = 1e9;
            for (const auto& q : places) {
                if (&q == &p || (q.kind != "suburb" && q.kind != "quarter")) continue;
                f64 dx = (q.lon - p.lon) * mx, dy = (q.lat - p.lat) * 111320.0;
                nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
            }
            f64 r = std::max(500.0, std::min(nearest / 2, 3000.0));
            f64 dlat = r / 111320.0, dlon = r / mx;
            snprintf(line, sizeof line, "district\t%s\t\t\t\t\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.2f\t%.0f\t%lld\t0\t0\n",
                     p.name.c_str(), p.lat, p.lon, p.lat - dlat, p.lon - dlon, p.lat + dlat, p.lon + dlon,
                     M_PI * r * r / 1e6, r, (long long)p.population);
            towns += line;
            districts++;
        }
    }
    if (!write_gz(out + "/towns/DE.tsv.gz", towns) || !write_gz(out + "/towns-world.tsv.gz", world)) return 1;
    std::string credit = argc == 4 ? credit_of(argv[3]) : std::string();
    if (credit.empty()) credit = "Map data (c) OpenStreetMap contributors, available under the Open Database License 1.0.\n";
    if (!write_file_atomic(out + "/LICENSE.txt", credit)) return 1;
    char manifest[256];
    snprintf(manifest, sizeof manifest, "{\"format\":1,\"zoom\":13,\"tiles\":%zu,\"bounds\":[%.6f,%.6f,%.6f,%.6f]}\n",
             bk.tiles.size(), box.west, box.south, box.east, box.north);
    if (!write_file_atomic(out + "/manifest.json", manifest)) return 1;
    printf("geo_bake: %zu tiles, %zu buildings, %" PRIi64 " roads, %zu postal codes, %s and %zu districts into %s\n",
           bk.tiles.size(), m.buildings.size(), roads, postcodes.size(), town ? town->name.c_str() : "no town", districts,
           out.c_str());
    return 0;
}
