// map_build's readers of its input (see osm_file.h).
#include "map_build/osm_file.h"

#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <vector>

#include "map/osm_load.h"

using json = nlohmann::json;

namespace map_build {

namespace {

// Latitude comes first, as in Box::grow and Box::contains. Brace lists fill by position, so
// swapped values would compile unnoticed.
struct Geo {
    f64 lat, lon;
};

// Does the segment a-b touch the box? (Liang-Barsky clip.)
bool segment_hits_box(Geo a, Geo b, const Box& box) {
    // An end inside settles it; the clip below is for segments whose ends both lie outside.
    if (box.contains(a.lat, a.lon) || box.contains(b.lat, b.lon)) return true;
    // t0 to t1 is the part of the segment, as fractions from a to b, still inside the sides
    // checked so far. For a box of 0 to 10 each way, a segment at latitude 5 from longitude -5 to
    // 15 enters at 0.25 and leaves at 0.75, so it hits. One from longitude -5, latitude 6 to
    // longitude 5, latitude 16 enters past the west side at 0.5 but has left by the north at 0.4,
    // so it misses.
    f64 t0 = 0, t1 = 1, dx = b.lon - a.lon, dy = b.lat - a.lat;
    const f64 p[4] = {-dx, dx, -dy, dy};
    const f64 q[4] = {a.lon - box.west, box.east - a.lon, a.lat - box.south, box.north - a.lat};
    for (int i = 0; i < 4; i++) {
        // Parallel to this side: the segment is wholly within it or wholly beyond, and dividing by
        // zero is avoided.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        f64 t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

bool way_hits_box(const std::vector<Geo>& g, const Box& box) {
    // A single point has no segment to test; this is also how nodes are checked. An empty geometry
    // falls through the loop and never hits, so what passes has at least one point.
    if (g.size() == 1) return box.contains(g[0].lat, g[0].lon);
    for (size_t i = 0; i + 1 < g.size(); i++)
        if (segment_hits_box(g[i], g[i + 1], box)) return true;
    return false;
}

bool value_in(const char* v, std::initializer_list<const char*> set) {
    // A tag list gives a null pointer for a key it lacks, so callers can pass the lookup in
    // unchecked.
    if (!v) return false;
    for (const char* s : set)
        if (strcmp(v, s) == 0) return true;
    return false;
}

// The way filters of the place query.
bool way_wanted(const osmium::TagList& t) {
    return t.has_key("building") || t.has_key("highway") || value_in(t["natural"], {"water", "coastline"}) ||
           value_in(t["waterway"], {"river", "stream", "canal", "riverbank"}) ||
           value_in(t["landuse"], {"reservoir"}) ||
           value_in(t["leisure"], {"park", "garden", "recreation_ground", "pitch"}) ||
           value_in(t["landuse"], {"forest", "grass", "meadow", "recreation_ground", "cemetery"}) ||
           value_in(t["natural"], {"wood", "scrub", "grassland"});
}

// The relation filters of the place query.
bool relation_wanted(const osmium::TagList& t) {
    // Narrower than the way filters: a relation tagged only as a building or highway is not kept,
    // though its member ways still are when their own tags pass way_wanted.
    return value_in(t["natural"], {"water", "wood"}) || value_in(t["leisure"], {"park"}) ||
           value_in(t["landuse"], {"forest", "grass", "meadow"});
}

json tags_json(const osmium::TagList& t) {
    json o = json::object();
    // Every value is stored as a string, which the place lookup in osm_file_answer relies on. If a
    // key is repeated, the last value stands.
    for (const osmium::Tag& tag : t) o[tag.key()] = tag.value();
    return o;
}

json geometry_json(const std::vector<Geo>& g) {
    json a = json::array();
    for (Geo p : g) a.push_back({{"lat", p.lat}, {"lon", p.lon}});
    return a;
}

struct Member {
    char type;  // 'n', 'w', 'r'
    i64 ref;
    std::string role;
};

struct Relation {
    i64 id;
    json tags;
    std::vector<Member> members;
};

// Holds nodes as well as ways, so both share the same sort and box test.
struct Way_Out {
    i64 id;
    json tags;
    std::vector<Geo> geometry;
};

}  // namespace

// Reads the file twice. The first pass keeps the wanted relations and notes the ids of their
// member ways; the second finds node positions and builds the geometry of wanted and member ways.
// Only then is the box settled, and what touches it is written out. When *have_box is false, *box
// should come in empty, because the fallback only grows it.
bool osm_file_answer(const std::string& path, Box* box, bool* have_box, std::string* answer, std::string* error) {
    std::vector<Relation> relations;
    std::set<i64> member_ways;
    // The try also covers building the JSON text: dump throws on a string that is not valid UTF-8,
    // which then ends as an error message too.
    try {
        osmium::io::Reader reader(path, osmium::osm_entity_bits::relation);
        if (!*have_box) {
            // An extract cut by a box says so in its header; that box is the map.
            osmium::Box hb = reader.header().box();
            // Valid corners can still span no area, so the box made from them is checked again; if
            // it fails, the extent is used later.
            if (hb.valid()) {
                Box b;
                b.grow(hb.bottom_left().lat(), hb.bottom_left().lon());
                b.grow(hb.top_right().lat(), hb.top_right().lon());
                if (b.valid()) {
                    *box = b;
                    *have_box = true;
                }
            }
        }
        // Relations usually follow the ways in a file, so a single pass would meet member ways
        // before knowing that they are needed.
        while (osmium::memory::Buffer buf = reader.read()) {
            for (const osmium::Relation& r : buf.select<osmium::Relation>()) {
                if (!relation_wanted(r.tags())) continue;
                Relation rel{r.id(), tags_json(r.tags()), {}};
                for (const osmium::RelationMember& m : r.members()) {
                    char type = m.type() == osmium::item_type::way ? 'w' : m.type() == osmium::item_type::node ? 'n' : 'r';
                    rel.members.push_back({type, m.ref(), m.role()});
                    if (type == 'w') member_ways.insert(m.ref());
                }
                relations.push_back(std::move(rel));
            }
        }
        // Closing explicitly lets a late read error throw, where the destructor would swallow it.
        reader.close();

        using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
        Index index;
        osmium::handler::NodeLocationsForWays<Index> locations(index);
        // An extract may lack nodes that its ways refer to. Without this the handler would throw;
        // with it those references keep an invalid location and are left out of the geometry
        // below.
        locations.ignore_errors();
        std::vector<Way_Out> ways;
        std::vector<Way_Out> nodes;  // a node's one point as its geometry
        std::map<i64, std::vector<Geo>> member_geometry;
        osmium::io::Reader reader2(path, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way);
        while (osmium::memory::Buffer buf = reader2.read()) {
            // Stores the positions of the buffer's nodes and fills them into its ways, so it must
            // run before the ways are read below. It also counts on nodes coming ahead of the ways
            // that use them.
            osmium::apply(buf, locations);
            // The node filter of the place query: points of interest the place table reads.
            for (const osmium::Node& n : buf.select<osmium::Node>()) {
                if (!n.location().valid() || n.tags().empty()) continue;
                json tags = tags_json(n.tags());
                // The pointer returned points into tags, so the lookup is finished with before
                // tags is moved into nodes.
                auto lookup = [&tags](std::string_view key) -> const std::string* {
                    auto it = tags.find(key);
                    return it == tags.end() ? nullptr : &it->get_ref<const std::string&>();
                };
                if (place_type_from_tags(lookup).empty()) continue;
                nodes.push_back({n.id(), std::move(tags), {{n.location().lat(), n.location().lon()}}});
            }
            for (const osmium::Way& w : buf.select<osmium::Way>()) {
                bool wanted = way_wanted(w.tags());
                bool member = member_ways.count(w.id()) != 0;
                if (!wanted && !member) continue;
                std::vector<Geo> g;
                for (const osmium::NodeRef& n : w.nodes())
                    if (n.location().valid()) g.push_back({n.location().lat(), n.location().lon()});
                // A way can be both a member and wanted in its own right. The copy must be taken
                // before the next line moves g away.
                if (member) member_geometry[w.id()] = g;
                if (wanted) ways.push_back({w.id(), tags_json(w.tags()), std::move(g)});
            }
        }
        reader2.close();

        // Only way and member geometry sets this extent; place nodes do not widen it. *have_box
        // stays false here.
        if (!*have_box) {
            for (const Way_Out& w : ways)
                for (Geo p : w.geometry) box->grow(p.lat, p.lon);
            for (auto& [id, g] : member_geometry)
                for (Geo p : g) box->grow(p.lat, p.lon);
            if (!box->valid()) {
                *error = "no map data in " + path;
                return false;
            }
        }
        // Out in the order the query service uses: nodes, ways, then relations, each by id.
        auto by_id = [](const Way_Out& a, const Way_Out& b) { return a.id < b.id; };
        std::sort(nodes.begin(), nodes.end(), by_id);
        std::sort(ways.begin(), ways.end(), by_id);
        std::sort(relations.begin(), relations.end(), [](const Relation& a, const Relation& b) { return a.id < b.id; });
        json elements = json::array();
        for (Way_Out& n : nodes) {
            if (!way_hits_box(n.geometry, *box)) continue;
            elements.push_back({{"type", "node"}, {"id", n.id}, {"lat", n.geometry[0].lat}, {"lon", n.geometry[0].lon},
                                {"tags", n.tags}});
        }
        for (Way_Out& w : ways) {
            if (!way_hits_box(w.geometry, *box)) continue;
            elements.push_back({{"type", "way"}, {"id", w.id}, {"geometry", geometry_json(w.geometry)}, {"tags", w.tags}});
        }
        for (Relation& r : relations) {
            // One member way touching the box keeps the relation, with the geometry of all its
            // member ways that were read, including those outside. A relation with no such way is
            // dropped.
            bool hit = false;
            json members = json::array();
            for (const Member& m : r.members) {
                json o = {{"type", m.type == 'w' ? "way" : m.type == 'n' ? "node" : "relation"}, {"ref", m.ref},
                          {"role", m.role}};
                if (m.type == 'w') {
                    auto it = member_geometry.find(m.ref);
                    // A member way absent from the file is still listed with its type, ref and
                    // role, just without geometry.
                    if (it != member_geometry.end()) {
                        o["geometry"] = geometry_json(it->second);
                        hit = hit || way_hits_box(it->second, *box);
                    }
                }
                members.push_back(std::move(o));
            }
            if (!hit) continue;
            elements.push_back({{"type", "relation"}, {"id", r.id}, {"members", std::move(members)}, {"tags", r.tags}});
        }
        *answer = json{{"elements", std::move(elements)}}.dump();
    } catch (const std::exception& e) {  // the reading library reports broken files by throwing
        *error = "cannot read " + path + ": " + e.what();
        return false;
    }
    return true;
}

// One pass over the nodes alone. On failure the places found before the error stay in the list.
bool osm_file_places(const std::string& path, std::vector<File_Place>* out, std::string* error) {
    out->clear();
    try {
        osmium::io::Reader reader(path, osmium::osm_entity_bits::node);
        while (osmium::memory::Buffer buf = reader.read()) {
            for (const osmium::Node& n : buf.select<osmium::Node>()) {
                const char* kind = n.tags()["place"];
                const char* name = n.tags()["name"];
                // The name must be there and not empty; a missing place tag is turned down by
                // value_in.
                if (!n.location().valid() || !name || !*name ||
                    !value_in(kind, {"city", "town", "village", "hamlet", "suburb", "quarter"}))
                    continue;
                File_Place p;
                p.kind = kind;
                p.name = name;
                p.lat = n.location().lat();
                p.lon = n.location().lon();
                const char* pop = n.tags()["population"];
                if (pop) {
                    char* end = nullptr;
                    long long v = strtoll(pop, &end, 10);
                    // The whole text must be a number from 1 to 2^30 - 1. "12000" is taken, while
                    // "12,000" stops at the comma and leaves the population at 0.
                    if (end != pop && *end == 0 && v > 0 && v < (1LL << 30)) p.population = v;
                }
                out->push_back(std::move(p));
            }
        }
        reader.close();
    } catch (const std::exception& e) {  // the reading library reports broken files by throwing
        *error = "cannot read " + path + ": " + e.what();
        return false;
    }
    return true;
}

// Widens the box it is given, so a caller that wants just the answer's extent passes an empty one.
bool answer_extent(const std::string& text, Box* box) {
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("elements") || !root["elements"].is_array())
        return false;
    // Entries without numeric lat and lon, null ones among them, are skipped rather than failing
    // the answer.
    auto take = [&](const json& geo) {
        if (!geo.is_array()) return;
        for (const json& p : geo)
            if (p.is_object() && p.contains("lat") && p.contains("lon") && p["lat"].is_number() && p["lon"].is_number())
                box->grow(p["lat"].get<f64>(), p["lon"].get<f64>());
    };
    for (const json& el : root["elements"]) {
        if (!el.is_object()) continue;
        if (el.contains("geometry")) take(el["geometry"]);
        // A node carries lat and lon on the element itself, so it is wrapped as a list of one
        // point for take.
        if (el.contains("lat")) take(json::array({el}));  // a node's own point
        if (el.contains("members") && el["members"].is_array())
            for (const json& m : el["members"])
                if (m.is_object() && m.contains("geometry")) take(m["geometry"]);
    }
    // A single point, or points all on one latitude or longitude, span no area and give false.
    return box->valid();
}

}  // namespace map_build
