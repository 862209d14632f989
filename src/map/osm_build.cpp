// An Overpass answer (JSON with full geometry) into a map record: what each
// way is by its tags, building classes, road and waterway widths, the rings
// of water and park multipolygon relations, and the places (points of
// interest and tagged buildings, typed by one table).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "map/dedupe.h"
#include "map/json_number.h"
#include "map/osm_load.h"
#include "map/roof_names.h"

using json = nlohmann::json;

// ---- tag rules --------------------------------------------------------------

static bool tag_is(const Tag_Lookup& t, std::string_view key, std::string_view value) {
    // The comparison is exact and case-sensitive, and a missing key counts as no match. A list
    // value such as "water;wetland" therefore does not match "water".
    const std::string* v = t(key);
    return v && *v == value;
}

static bool tag_in(const Tag_Lookup& t, std::string_view key, std::initializer_list<std::string_view> values) {
    const std::string* v = t(key);
    if (!v) return false;
    for (std::string_view s : values)
        if (*v == s) return true;
    return false;
}

// The leading run of digits and "." of a trimmed text as a number; 0 when empty or unreadable.
static f64 leading_number(const std::string* text) {
    // A null pointer means the tag is absent, so callers can pass a lookup's result straight in.
    if (!text) return 0;
    size_t a = text->find_first_not_of(" \t\r\n\f\v");
    if (a == std::string::npos) return 0;
    size_t b = a;
    while (b < text->size() && (std::isdigit((unsigned char)(*text)[b]) || (*text)[b] == '.')) b++;
    std::string run = text->substr(a, b - a);
    if (run.empty()) return 0;
    char* end = nullptr;
    // The run holds only digits and points, so strtod sees no sign, exponent or hex form: "12.5 m"
    // gives 12.5, "1.2.3" gives 1.2 and "-4" has an empty run and gives 0. A lone "." passes the
    // empty test but converts nothing, which leaves end at the start; a digit run too long for an
    // f64 becomes infinite. Both end as 0, which building_classify treats as unknown.
    f64 v = std::strtod(run.c_str(), &end);
    if (end == run.c_str() || !std::isfinite(v)) return 0;
    return v;
}

// Indexed by Roof_Shape, so the order must follow the enum. A new shape added there without a name
// here would leave a null pointer at the end, which building_classify would then compare against a
// string.
static const char* const ROOF_NAMES[ROOF_COUNT] = {
    "", "flat", "skillion", "gabled", "half_hipped", "hipped", "pyramidal", "gambrel",
    "mansard", "saltbox", "sawtooth", "dome", "onion", "round", "spherical",
};

// Both 0 and values past the enum give "unknown", so a roof byte from any source can be passed in:
// 3 gives "gabled", 15 gives "unknown".
const char* roof_name(u8 roof) { return roof >= 1 && roof < ROOF_COUNT ? ROOF_NAMES[roof] : "unknown"; }

// One building kind with the values of the "building" tag that select it.
struct Kind_Values {
    Building_Kind kind;
    std::initializer_list<std::string_view> values;
};
// Each value stands under one kind only. The scan in building_classify runs on after a match, so a
// value listed twice would take the kind of the later row.
static const Kind_Values BUILDING_KIND_TABLE[] = {
    {Building_Kind::Residential, {"house", "cabin", "bungalow", "detached", "terrace", "dormitory", "houseboat",
                                  "static_caravan", "apartments", "residential", "semidetached_house", "farm",
                                  "annexe"}},
    {Building_Kind::Commercial, {"commercial", "retail", "office", "supermarket", "kiosk", "hotel", "shop", "mall",
                                 "store"}},
    {Building_Kind::Industrial, {"industrial", "warehouse", "factory", "manufacture", "storage_tank", "digester"}},
    {Building_Kind::Education, {"school", "university", "college", "kindergarten", "education"}},
    {Building_Kind::Medical, {"hospital", "clinic", "medical"}},
    {Building_Kind::Religious, {"church", "chapel", "cathedral", "mosque", "temple", "synagogue", "shrine",
                                "religious", "monastery"}},
    {Building_Kind::Civic, {"civic", "government", "public", "townhall", "fire_station", "police", "courthouse",
                            "library", "museum", "prison"}},
    {Building_Kind::Transportation, {"train_station", "transportation", "hangar", "parking", "carport",
                                     "bus_station", "station"}},
    {Building_Kind::Entertainment, {"stadium", "grandstand", "sports_hall", "sports_centre", "theatre", "cinema",
                                    "pavilion", "riding_hall"}},
    {Building_Kind::Agricultural, {"barn", "greenhouse", "stable", "cowshed", "farm_auxiliary", "sty", "silo",
                                   "agricultural"}},
    {Building_Kind::Military, {"military", "bunker", "barracks"}},
    {Building_Kind::Service, {"service", "transformer_tower", "water_tower", "toilets", "utility"}},
    {Building_Kind::Outbuilding, {"garage", "garages", "shed", "hut", "roof", "outbuilding"}},
};

// Derives the three class bytes from the tags independently of each other; whatever is missing or
// unrecognised stays 0, the unknown value of all three fields.
Building_Class building_classify(const Tag_Lookup& tags) {
    Building_Class c = {0, 0, 0};
    f64 height = leading_number(tags("height"));
    f64 levels = leading_number(tags("building:levels"));
    // A usable height tag wins over the level count. Without one, each level counts as 3 m, so
    // "building:levels" = 2.5 gives 7.5 m.
    if (levels > 0 && !(height > 0)) height = levels * 3.0;
    // Rounds to the nearest tenth of a metre: 7.26 m becomes 72.6 + 0.5 = 73.1, stored as 73. The
    // cap is applied before the cast because converting a larger f64 to u16 is undefined.
    if (height > 0) c.height_dm = (u16)std::min(height * 10 + 0.5, 65535.0);
    // Spellings that differ from ROOF_NAMES are mapped first: "half-hipped" has a hyphen where the
    // table has an underscore. The table scan starts at 1, so an empty tag value does not match
    // the blank name in slot 0.
    if (const std::string* roof = tags("roof:shape")) {
        if (*roof == "cone" || *roof == "pyramid") c.roof = ROOF_PYRAMIDAL;
        else if (*roof == "half-hipped") c.roof = ROOF_HALF_HIPPED;
        else
            for (u8 r = 1; r < ROOF_COUNT; r++)
                if (*roof == ROOF_NAMES[r]) c.roof = r;
    }
    // A value outside the table, such as "yes", leaves the kind at Unknown.
    if (const std::string* b = tags("building"))
        for (const Kind_Values& kv : BUILDING_KIND_TABLE)
            for (std::string_view v : kv.values)
                if (*b == v) c.kind = (u8)kv.kind;
    return c;
}

// Full width in metres. water_kind_from_tags passes only the three named values, so the 6 m
// default is not reached from there.
f32 waterway_width(std::string_view v) {
    if (v == "river") return 14;
    if (v == "canal") return 8;
    if (v == "stream") return 4;
    return 6;
}

// The order of the tests decides ways with several tags: one with natural=water and waterway=river
// is an area, not a 14 m line. When nothing matches, neither is_area nor is_line is set here, and
// read_way goes on to the green rules.
Water_Tags water_kind_from_tags(const Tag_Lookup& t) {
    Water_Tags w;
    if (tag_is(t, "natural", "water") || tag_is(t, "landuse", "reservoir") || tag_is(t, "waterway", "riverbank")) {
        w.is_area = true;
    } else if (tag_is(t, "natural", "coastline")) {
        w.is_line = true;
        w.kind = Water_Kind::Coastline;
        // A coastline is drawn as a line without a width of its own, so the waterway widths do not
        // apply to it.
        w.width = 0;
    } else if (tag_in(t, "waterway", {"river", "stream", "canal"})) {
        w.is_line = true;
        w.kind = Water_Kind::Waterway;
        // tag_in has just found this key, so the lookup does not return null here.
        w.width = waterway_width(*t("waterway"));
    }
    return w;
}

// Forest is tested before grass, so a way tagged both landuse=forest and leisure=park becomes
// Forest. read_way uses this for closed ways and read_relation for multipolygons, which keeps the
// two in step.
Green_Tags green_kind_from_tags(const Tag_Lookup& t) {
    Green_Tags g;
    if (tag_is(t, "natural", "wood") || tag_is(t, "landuse", "forest")) {
        g.is_green = true;
        g.kind = Green_Kind::Forest;
    } else if (tag_in(t, "leisure", {"garden", "park", "recreation_ground", "pitch"}) ||
               tag_in(t, "landuse", {"grass", "meadow", "recreation_ground", "cemetery"}) ||
               tag_in(t, "natural", {"scrub", "grassland"})) {
        g.is_green = true;
        g.kind = Green_Kind::Grass;
    }
    return g;
}

// A full road width in metres and the "highway" values that have it.
struct Road_Width {
    f32 width;
    std::initializer_list<std::string_view> values;
};
static const Road_Width ROAD_WIDTH_TABLE[] = {
    {12, {"motorway", "trunk", "primary", "motorway_link", "trunk_link", "primary_link"}},
    {9, {"secondary", "secondary_link", "tertiary", "tertiary_link"}},
    {6, {"residential", "unclassified", "living_street", "road"}},
    {4, {"service"}},
    {3, {"footway", "path", "pedestrian", "cycleway", "steps", "track"}},
};

// Takes the lookup's result directly: a null pointer (a highway tag whose value is no string) and
// a value outside the table both give 5 m, between a service road (4) and a residential street
// (6).
f32 highway_width(const std::string* value) {
    if (value)
        for (const Road_Width& rw : ROAD_WIDTH_TABLE)
            for (std::string_view v : rw.values)
                if (*value == v) return rw.width;
    return 5;
}

// ---- places -----------------------------------------------------------------

// What a point of interest is, by its tags: the names the [building_class]
// lists and the building title read, as "category/type" paths. First match
// wins, so the rows that make a special building come first (a fuel station
// with a shop is a gas station).
struct Place_Row {
    std::string_view key, value;  // an empty value matches any value of the key
    // Points at a string literal, so views of it stay valid for the whole run; Layers::type_index
    // relies on this for its keys.
    std::string_view type;
};
// Rows are tried from top to bottom, so a catch-all row with an empty value must come after the
// specific rows of its key. The office catch-all stands last for that reason: office=government
// still reaches its own row, and an office that is also a cafe is a cafe. place_node_clauses
// builds the query from this same table, so a new row is also asked for without further changes.
static const Place_Row PLACE_TABLE[] = {
    // fuel
    {"amenity", "fuel", "automotive/gas_station"},
    {"shop", "gas", "retail/propane_supplier"},
    {"shop", "fireworks", "retail/fireworks_store"},
    {"power", "plant", "public_utility/b2b_power_plants_and_power_plant_service"},
    // armory
    {"shop", "weapons", "retail/gun_and_ammo_store"},
    {"shop", "hunting", "retail/hunting_and_fishing_store"},
    {"shop", "fishing", "retail/hunting_and_fishing_store"},
    {"leisure", "shooting_ground", "active_life/shooting_range"},
    {"military", "", "public_service_and_government/military_site"},
    {"shop", "pawnbroker", "retail/pawn_shop"},
    {"shop", "sports", "retail/sporting_goods_store"},
    // civic
    {"amenity", "police", "public_service_and_government/police_station"},
    {"amenity", "courthouse", "public_service_and_government/courthouse"},
    {"amenity", "prison", "public_service_and_government/jail_or_prison"},
    {"office", "government", "public_service_and_government/government_office"},
    {"amenity", "public_building", "public_service_and_government/government_office"},
    {"amenity", "townhall", "public_service_and_government/town_hall"},
    {"amenity", "community_centre", "public_service_and_government/community_center"},
    {"amenity", "library", "public_service_and_government/library"},
    {"amenity", "fire_station", "public_service_and_government/fire_station"},
    {"studio", "radio", "mass_media/radio_station"},
    {"studio", "television", "mass_media/television_station"},
    // rescue
    {"amenity", "hospital", "health_and_medical/hospital"},
    {"healthcare", "hospital", "health_and_medical/hospital"},
    {"emergency", "ambulance_station", "health_and_medical/emergency_or_urgent_care_facility"},
    {"amenity", "clinic", "health_and_medical/primary_care_or_general_clinic"},
    {"healthcare", "clinic", "health_and_medical/primary_care_or_general_clinic"},
    {"amenity", "doctors", "health_and_medical/doctors_office"},
    {"healthcare", "doctor", "health_and_medical/doctors_office"},
    {"aeroway", "aerodrome", "travel/airport"},
    {"aeroway", "terminal", "travel/airport"},
    {"railway", "station", "travel/train_station"},
    {"railway", "halt", "travel/train_station"},
    {"amenity", "bus_station", "travel/bus_station"},
    // trade
    {"shop", "hardware", "retail/hardware_store"},
    {"shop", "doityourself", "retail/building_supply_store"},
    {"shop", "trade", "retail/building_supply_store"},
    {"shop", "electrical", "retail/electrical_supply_store"},
    {"office", "construction_company", "professional_services/building_or_construction_service"},
    {"craft", "builder", "professional_services/building_or_construction_service"},
    {"craft", "hvac", "professional_services/contractor"},
    {"craft", "electrician", "professional_services/contractor"},
    {"craft", "plumber", "professional_services/contractor"},
    {"shop", "storage_rental", "professional_services/self_storage_facility"},
    {"shop", "tool_hire", "professional_services/machine_and_tool_rental"},
    {"shop", "wholesale", "retail/wholesaler"},
    {"amenity", "bank", "financial_service/bank_or_credit_union"},
    {"tourism", "hotel", "accommodation/hotel"},
    {"shop", "mall", "retail/shopping_mall"},
    {"shop", "department_store", "retail/department_store"},
    // plain places: what a building is used for, in its title
    {"amenity", "pharmacy", "health_and_medical/pharmacy"},
    {"healthcare", "pharmacy", "health_and_medical/pharmacy"},
    {"shop", "chemist", "retail/drugstore"},
    {"shop", "car_parts", "automotive/auto_parts_store"},
    {"shop", "supermarket", "retail/grocery_store/supermarket"},
    {"shop", "convenience", "retail/convenience_store"},
    {"shop", "bakery", "retail/bakery"},
    {"shop", "butcher", "retail/butcher_shop"},
    {"shop", "clothes", "retail/clothing_store"},
    {"shop", "shoes", "retail/shoe_store"},
    {"shop", "books", "retail/bookstore"},
    {"shop", "electronics", "retail/electronics_store"},
    {"shop", "furniture", "retail/furniture_store"},
    {"shop", "florist", "retail/florist"},
    {"shop", "optician", "retail/optician"},
    {"shop", "car", "automotive/car_dealer"},
    {"shop", "car_repair", "automotive/auto_repair"},
    {"shop", "bicycle", "retail/bicycle_shop"},
    {"shop", "hairdresser", "beauty_and_spa/hair_salon"},
    {"amenity", "restaurant", "eat_and_drink/restaurant"},
    {"amenity", "fast_food", "eat_and_drink/fast_food_restaurant"},
    {"amenity", "cafe", "eat_and_drink/cafe"},
    {"amenity", "pub", "eat_and_drink/pub"},
    {"amenity", "bar", "eat_and_drink/bar"},
    {"amenity", "dentist", "health_and_medical/dentist"},
    {"amenity", "veterinary", "pets/veterinarian"},
    {"amenity", "nursing_home", "health_and_medical/nursing_home"},
    {"amenity", "kindergarten", "education/kindergarten"},
    {"amenity", "school", "education/school"},
    {"amenity", "college", "education/college_university"},
    {"amenity", "university", "education/college_university"},
    {"amenity", "place_of_worship", "religious_organization/place_of_worship"},
    {"amenity", "post_office", "public_service_and_government/post_office"},
    {"amenity", "cinema", "arts_and_entertainment/cinema"},
    {"amenity", "theatre", "arts_and_entertainment/theatre"},
    {"amenity", "arts_centre", "arts_and_entertainment/arts_centre"},
    {"tourism", "museum", "arts_and_entertainment/museum"},
    {"tourism", "guest_house", "accommodation/guest_house"},
    {"tourism", "hostel", "accommodation/hostel"},
    {"leisure", "sports_centre", "active_life/sports_centre"},
    {"leisure", "fitness_centre", "active_life/gym"},
    {"office", "", "professional_services/office"},
};

// Walks the table rather than the tags, so the order of an element's tags has no influence. For
// amenity=fuel with shop=convenience the fuel row is met first and gives "automotive/gas_station".
// An empty view means the element is no place.
std::string_view place_type_from_tags(const Tag_Lookup& t) {
    for (const Place_Row& r : PLACE_TABLE) {
        const std::string* v = t(r.key);
        if (v && (r.value.empty() || *v == r.value)) return r.type;
    }
    return {};
}

// The box text goes between the parentheses unchanged, so it must already be in the form Overpass
// expects. For a box B the "studio" rows give node["studio"~"^(radio|television)$"](B); while
// "military", which takes any value, gives node["military"](B);
std::string place_node_clauses(std::string_view box) {
    // One clause per key, in the table's order: the values the table reads
    // as one pattern, or the key alone when a row takes any value.
    std::string out;
    std::vector<std::string_view> done;
    // The outer loop finds each key at its first row and the inner loop gathers all rows of that
    // key, since the rows of one key are scattered over the table.
    for (const Place_Row& first : PLACE_TABLE) {
        if (std::find(done.begin(), done.end(), first.key) != done.end()) continue;
        done.push_back(first.key);
        bool any = false;
        std::vector<std::string_view> values;
        for (const Place_Row& r : PLACE_TABLE) {
            if (r.key != first.key) continue;
            // One catch-all row makes the whole clause a bare key test. "office" has two specific
            // rows as well, but the bare key already covers them.
            if (r.value.empty()) any = true;
            else if (std::find(values.begin(), values.end(), r.value) == values.end()) values.push_back(r.value);
        }
        out += "node[\"";
        out += first.key;
        out += '"';
        if (!any) {
            // The anchors make the pattern match whole values, so "bar" does not also fetch
            // "barber". The values are inserted unescaped: a table value must hold no quote and no
            // character with a special meaning in a regular expression.
            out += "~\"^(";
            for (size_t i = 0; i < values.size(); i++) {
                if (i) out += '|';
                out += values[i];
            }
            out += ")$\"";
        }
        out += "](";
        out += box;
        out += ");";
    }
    return out;
}

// ---- geometry ---------------------------------------------------------------

namespace {

// The requested box in degrees and the scale to metres. East and north serve only read_node's
// range test; local() does not clip, so points west or south of the box get negative coordinates.
struct Frame {
    f64 west, south, mx, my;
    f64 east, north;
    // The subtraction is done in f64 before narrowing. Degrees cast to f32 first would lose metres
    // of precision, while offsets within a map fit well.
    V2 local(f64 lat, f64 lon) const { return {(f32)((lon - west) * mx), (f32)((lat - south) * my)}; }
};

// Entries that are not objects are skipped, so the result can be shorter than the JSON array;
// callers that need a minimum must count the points again.
std::vector<V2> points_of(const json& geometry, const Frame& f) {
    std::vector<V2> pts;
    for (const json& e : geometry)
        if (e.is_object()) pts.push_back(f.local(json_number(e, "lat"), json_number(e, "lon")));
    return pts;
}

// A closed way's repeated last point goes; a ring needs 3 points.
bool make_ring(std::vector<V2>* pts) {
    // Guards front() and back(), since points_of may have dropped entries.
    if (pts->size() < 2) return false;
    // Exact equality is enough here: the same coordinates go through the same arithmetic and give
    // the same floats. Five points of a closed square become 4; a, b, a becomes 2 and is refused.
    if (pts->back() == pts->front()) pts->pop_back();
    return pts->size() >= 3;
}

// The returned function keeps a reference to tags, and the strings it hands out live inside that
// JSON object. Neither may be used after the parsed answer is gone. A value that is not a string
// counts as missing.
Tag_Lookup lookup_of(const json& tags) {
    return [&tags](std::string_view key) -> const std::string* {
        auto it = tags.find(key);
        if (it == tags.end() || !it->is_string()) return nullptr;
        return &it->get_ref<const std::string&>();
    };
}

// Compares squared distances, which avoids the root; exactly 1 m still counts as near.
bool near1(V2 a, V2 b) {
    f32 dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy <= 1.0f;
}

// Joins member ways into rings; a way continues a ring when one of its ends
// lies within 1 m of the ring's end.
std::vector<std::vector<V2>> stitch_multipolygon(const std::vector<std::vector<V2>>& ways) {
    std::vector<std::vector<V2>> rings;
    std::vector<u8> used(ways.size(), 0);
    // Each unused way starts a ring and the loop below extends its end until it closes or nothing
    // fits. With the ways a-b-c, e-d-c and e-a, the ring starts as a, b, c; the second way fits
    // only backwards and adds d, e; the third adds a, which closes the ring, and the repeated a is
    // dropped to leave a, b, c, d, e.
    for (size_t i = 0; i < ways.size(); i++) {
        if (used[i]) continue;
        used[i] = 1;
        std::vector<V2> ring = ways[i];
        bool closed = false;
        for (;;) {
            // Tested before looking for a neighbour, so a member that is already closed becomes a
            // ring by itself and takes in no other way. Every way needs at least one point here,
            // which stitch_role ensures.
            if (near1(ring.back(), ring.front())) {
                closed = true;
                break;
            }
            size_t next = ways.size();
            bool forward = true;
            for (size_t j = 0; j < ways.size() && next == ways.size(); j++)
                if (!used[j] && near1(ways[j].front(), ring.back())) next = j;
            // Reversed ways are tried only when no unused way starts at the ring's end.
            if (next == ways.size()) {
                forward = false;
                for (size_t j = 0; j < ways.size() && next == ways.size(); j++)
                    if (!used[j] && near1(ways[j].back(), ring.back())) next = j;
            }
            // Every pass either marks one more way as used or leaves the loop here, so it ends
            // after at most as many passes as there are ways.
            if (next == ways.size()) break;
            used[next] = 1;
            const std::vector<V2>& w = ways[next];
            // The first point of the joined way is the joint itself and is skipped, or the ring
            // would hold two points at most 1 m apart.
            if (forward) ring.insert(ring.end(), w.begin() + 1, w.end());
            else ring.insert(ring.end(), w.rbegin() + 1, w.rend());
        }
        if (closed) ring.pop_back();
        // A chain that did not close is kept as well when it has 3 points; as rings are stored
        // open, a straight edge from its last to its first point then completes it.
        if (ring.size() >= 3) rings.push_back(std::move(ring));
    }
    return rings;
}

// The layers gathered so far. Lists of one layer are matched by index, so every reader must push
// to all of its layer's lists together or to none.
struct Layers {
    Osm_Assemble_Input in;
    std::map<std::string_view, u32> type_index;  // place type -> index into in.place_types
};

void add_place(V2 pos, std::string_view type, Layers* L) {
    // The size is the index a new type will get, and try_emplace ignores it when the type is
    // known: types A, B, A yield the indices 0, 1, 0 and two entries in place_types.
    auto [it, added] = L->type_index.try_emplace(type, (u32)L->in.place_types.size());
    if (added) L->in.place_types.emplace_back(type);
    L->in.places.push_back({pos, it->second, 0});
}

// Handles one role at a time, so that an island's shore is not stitched to the outer shore where
// the two come within 1 m of each other.
void stitch_role(const json& members, bool inner, const Frame& f, bool is_water, Green_Kind green, Layers* L) {
    std::vector<std::vector<V2>> ways;
    for (const json& m : members) {
        if (!m.is_object()) continue;
        auto type = m.find("type");
        if (type == m.end() || !type->is_string() || type->get_ref<const std::string&>() != "way") continue;
        auto role = m.find("role");
        // Any role other than "inner", including an empty or missing one, counts as outer.
        bool is_inner = role != m.end() && role->is_string() && role->get_ref<const std::string&>() == "inner";
        if (is_inner != inner) continue;
        auto geo = m.find("geometry");
        if (geo == m.end() || !geo->is_array()) continue;
        std::vector<V2> pts = points_of(*geo, f);
        // Stitching reads the front and back of each way and joins from its second point on, so
        // shorter pieces are left out.
        if (pts.size() >= 2) ways.push_back(std::move(pts));
    }
    for (std::vector<V2>& ring : stitch_multipolygon(ways)) {
        if (is_water) {
            L->in.water_areas.push_back(std::move(ring));
            L->in.water_area_holes.push_back(inner ? 1 : 0);
        } else {
            L->in.greens.push_back(std::move(ring));
            L->in.green_kinds.push_back((i32)green);
        }
    }
}

// The first matching group decides and the way lands in one layer at most: building, then highway,
// then water, then green. A way tagged both building and highway is therefore a building only.
void read_way(const json& el, const json& tags, const Frame& f, Layers* L) {
    auto geo = el.find("geometry");
    if (geo == el.end() || !geo->is_array() || geo->size() < 2) return;
    std::vector<V2> pts = points_of(*geo, f);
    Tag_Lookup t = lookup_of(tags);
    Osm_Assemble_Input& in = L->in;
    if (tags.contains("building")) {
        // Underground buildings end here and are not offered to the later groups.
        if (tag_is(t, "location", "underground") || tag_is(t, "building", "underground")) return;
        if (!make_ring(&pts)) return;
        // A tagged building is a place too, at a point inside its footprint.
        std::string_view type = place_type_from_tags(t);
        // The place must be added before the ring is moved into building_rings below, because the
        // move leaves pts without its points.
        if (!type.empty()) {
            V2 lo = pts[0], hi = pts[0];
            for (V2 p : pts) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            add_place(footprint_inside_point(pts, lo, hi), type, L);
        }
        in.building_rings.push_back(std::move(pts));
        in.building_classes.push_back(building_classify(t));
        return;
    }
    if (tags.contains("highway")) {
        const std::string* bridge = t("bridge");
        in.roads.push_back(std::move(pts));
        in.road_widths.push_back(highway_width(t("highway")));
        // Any value but an empty one or "no" marks a bridge, so "viaduct" counts as well as "yes".
        in.road_bridges.push_back(bridge && !bridge->empty() && *bridge != "no" ? 1 : 0);
        return;
    }
    Water_Tags w = water_kind_from_tags(t);
    if (w.is_area) {
        // A ring of fewer than 3 points is dropped, not tried again as a line or a green.
        if (!make_ring(&pts)) return;
        in.water_areas.push_back(std::move(pts));
        in.water_area_holes.push_back(0);
        return;
    }
    if (w.is_line) {
        in.water_lines.push_back(std::move(pts));
        in.water_line_widths.push_back(w.width);
        in.water_line_kinds.push_back((i32)w.kind);
        return;
    }
    Green_Tags g = green_kind_from_tags(t);
    if (g.is_green && make_ring(&pts)) {
        in.greens.push_back(std::move(pts));
        in.green_kinds.push_back((i32)g.kind);
    }
}

// A tagged point of interest in the square (grown by 0.001 degrees) becomes a
// place; other nodes are not used.
void read_node(const json& el, const json& tags, const Frame& f, Layers* L) {
    std::string_view type = place_type_from_tags(lookup_of(tags));
    if (type.empty()) return;
    f64 lat = json_number(el, "lat"), lon = json_number(el, "lon");
    // 0.001 degrees of latitude is about 111 m; the same step in longitude covers less ground away
    // from the equator. A place kept by this margin can lie slightly outside the map's frame.
    const f64 m = 0.001;
    if (lon < f.west - m || lon > f.east + m || lat < f.south - m || lat > f.north + m) return;
    add_place(f.local(lat, lon), type, L);
}

void read_relation(const json& el, const json& tags, const Frame& f, Layers* L) {
    Tag_Lookup t = lookup_of(tags);
    bool water = tag_is(t, "natural", "water");
    Green_Tags g = green_kind_from_tags(t);
    if (!water && !g.is_green) return;
    auto members = el.find("members");
    if (members == el.end() || !members->is_array()) return;
    // Water takes precedence when a relation carries both kinds of tag. Its outer rings go in
    // first, then the inner ones flagged as holes.
    if (water) {
        stitch_role(*members, false, f, true, Green_Kind::Grass, L);
        stitch_role(*members, true, f, true, Green_Kind::Grass, L);
    } else {
        // Greens have no hole flag to store, so only the outer rings are read.
        stitch_role(*members, false, f, false, g.kind, L);
    }
}

}  // namespace

Osm_Build_Result build_map(std::string_view answer, f64 west, f64 south, f64 east, f64 north) {
    Osm_Build_Result res;
    // The last argument turns exceptions off, so malformed text yields a discarded value that the
    // next test catches.
    json root = json::parse(answer.begin(), answer.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        res.message = "Overpass returned bad data";
        return res;
    }
    auto elements = root.find("elements");
    if (elements == root.end() || !elements->is_array()) {
        res.message = "Overpass returned no elements";
        return res;
    }
    Frame f;
    f.west = west;
    f.south = south;
    f.east = east;
    f.north = north;
    // A degree of longitude shrinks with the cosine of the latitude, and one factor taken at the
    // box's middle serves the whole map. Around latitude 60 the cosine is 0.5, so 0.01 degrees is
    // 556.6 m east but 1113.2 m north.
    f.mx = std::cos((south + north) / 2 * M_PI / 180) * 111320.0;
    f.my = 111320.0;
    Layers L;
    for (const json& el : *elements) {
        if (!el.is_object()) continue;
        auto tags = el.find("tags");
        if (tags == el.end() || !tags->is_object()) continue;
        auto type = el.find("type");
        const std::string* kind = type != el.end() && type->is_string() ? &type->get_ref<const std::string&>() : nullptr;
        // An element with another type, or none, is read as a way; read_way drops it if it has no
        // geometry array.
        if (kind && *kind == "relation") read_relation(el, *tags, f, &L);
        else if (kind && *kind == "node") read_node(el, *tags, f, &L);
        else read_way(el, *tags, f, &L);
    }
    Osm_Assemble_Input& in = L.in;
    in.base_lon = west;
    in.base_lat = south;
    in.mx = f.mx;
    in.my = f.my;
    in.has_frame = true;
    // The frame is the requested box, not the extent of the shapes, so ways that run past its edge
    // do not enlarge the map.
    in.frame = {{0, 0}, {(f32)((east - west) * f.mx), (f32)((north - south) * f.my)}};
    res.map = osm_assemble(in);
    Osm_Map& m = res.map;
    // Greens and places alone do not make a map; it needs a building, water or a road that
    // produced triangles.
    if (m.buildings.empty() && m.water_areas.empty() && m.water_lines.empty() && m.road_mesh.empty()) {
        osm_map_destroy(&m);
        res.message = "No buildings, roads, or water found here";
        return res;
    }
    // A map that fails its own check (points far outside any map, a box too
    // large) would be refused by every reader of its file: it ends here.
    if (!map_validate(&m)) {
        osm_map_destroy(&m);
        res.message = "Overpass returned bad data";
        return res;
    }
    res.ok = true;
    return res;
}
