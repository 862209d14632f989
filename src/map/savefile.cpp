// The map file: writer (version 13), reader (versions 2-13), the consistency
// check, header peeks, listings, saving under a sanitised stem, the file hash.
//
// Sections: hash | writer | reader | validate | header and listings | names and saving
#include "map/osm.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <fstream>

#include "map/mesh.h"
#include "platform/files.h"
#include "core/str_cat.h"

// ---- hash -------------------------------------------------------------------

// MurmurHash64A, 64-bit, as published.
u64 map_hash_bytes(const void* data, size_t len, u32 seed) {
    // Both constants belong to the algorithm, and changing either changes every hash. The length
    // is mixed in at the start, so inputs that differ only in trailing zero bytes begin from
    // different states.
    const u64 m = 0xc6a4a7935bd1e995ull;
    const int r = 47;
    u64 h = seed ^ (len * m);
    const u8* p = (const u8*)data;
    size_t blocks = len / 8;
    for (size_t i = 0; i < blocks; i++) {
        u64 k;
        // Copied rather than read through a cast pointer, because data need not be aligned to 8
        // bytes. The value follows the machine's byte order, and so does the hash.
        memcpy(&k, p + i * 8, 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    const u8* tail = p + blocks * 8;
    // Takes in the last 1 to 7 bytes by falling through. For 11 bytes, one block is done and 3
    // remain, so the cases 3, 2 and 1 run. The multiplication stands in case 1 alone, so a length
    // divisible by 8 skips it.
    switch (len & 7) {
    case 7: h ^= u64(tail[6]) << 48; [[fallthrough]];
    case 6: h ^= u64(tail[5]) << 40; [[fallthrough]];
    case 5: h ^= u64(tail[4]) << 32; [[fallthrough]];
    case 4: h ^= u64(tail[3]) << 24; [[fallthrough]];
    case 3: h ^= u64(tail[2]) << 16; [[fallthrough]];
    case 2: h ^= u64(tail[1]) << 8; [[fallthrough]];
    case 1: h ^= u64(tail[0]); h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

// ---- writer -----------------------------------------------------------------

static void put_bytes(std::string* out, const void* p, size_t n) { out->append((const char*)p, n); }
// Numbers are written as they lie in memory, and Reader::get copies them back the same way, so the
// file has the byte order of the machine that wrote it.
static void put_u32(std::string* out, u32 v) { put_bytes(out, &v, 4); }
static void put_f64(std::string* out, f64 v) { put_bytes(out, &v, 8); }
// Writes a u32 count and then the raw items, the form that Reader::list expects. The memory layout
// of T is thereby the file layout: changing a stored struct changes the format and needs a new
// version.
template <typename T>
static void put_vecs(std::string* out, const std::vector<T>& v) {
    put_u32(out, (u32)v.size());
    if (!v.empty()) put_bytes(out, v.data(), v.size() * sizeof(T));
}

// The order of the puts is the format, and read_sections has to follow it step by step. The header
// takes 4 + 4 + 8 + 4 × 8 + 4 = 52 bytes, so the building point count lies at byte 52, where
// map_header_read looks for it.
std::string map_file_image(const Osm_Map& map) {
    std::string out;
    // Only a capacity estimate from the lists expected to matter; if it is too low, the string
    // grows as usual.
    size_t guess = 64 + map.building_points.size() * 8 + map.buildings.size() * 72 +
                   map.road_points.size() * 8 + map.roads.size() * 32 + map.places.size() * 16;
    out.reserve(guess);
    put_bytes(&out, "QAM1", 4);
    put_u32(&out, MAP_FILE_VERSION);
    put_bytes(&out, map.size, 8);
    put_f64(&out, map.origin_lon);
    put_f64(&out, map.origin_lat);
    put_f64(&out, map.mx);
    put_f64(&out, map.my);
    put_u32(&out, (u32)map.source);
    put_vecs(&out, map.building_points);
    put_vecs(&out, map.buildings);
    put_vecs(&out, map.road_points);
    put_vecs(&out, map.roads);
    put_vecs(&out, map.water_area_points);
    put_vecs(&out, map.water_areas);
    put_vecs(&out, map.water_line_points);
    put_vecs(&out, map.water_lines);
    put_vecs(&out, map.sealed);
    put_vecs(&out, map.no_civ);
    put_vecs(&out, map.green_points);
    put_vecs(&out, map.greens);
    // Names vary in length, so each carries its own length instead of going through put_vecs.
    put_u32(&out, (u32)map.place_types.size());
    for (const std::string& s : map.place_types) {
        put_u32(&out, (u32)s.size());
        put_bytes(&out, s.data(), s.size());
    }
    put_u32(&out, (u32)map.places.size());
    // Flags are not part of the 12-byte place record. They are counted in this loop because the
    // count has to come before the indices: flags on places 0 and 3 are written as 2, 0, 3.
    u32 flagged = 0;
    for (const Osm_Place& p : map.places) {
        put_bytes(&out, &p.pos, 8);
        put_u32(&out, p.type_index);
        flagged += p.flagged ? 1 : 0;
    }
    put_u32(&out, flagged);
    for (size_t i = 0; i < map.places.size(); i++)
        if (map.places[i].flagged) put_u32(&out, (u32)i);
    return out;
}

// The whole image is built in memory before the file is touched, so writing needs room for a
// second copy of the map's data.
bool cache_write(const std::string& path, const Osm_Map& map) {
    return write_file_atomic(path, map_file_image(map));
}

// ---- reader -----------------------------------------------------------------

namespace {

// A cursor over bytes it does not own. pos never passes size, because each step checks left()
// first; otherwise the subtraction in left() would wrap to a huge value.
struct Reader {
    const u8* data;
    size_t size;
    size_t pos;
    std::string error;

    size_t left() const { return size - pos; }
    // Returns false so that a caller can report and leave in one statement. Only the first message
    // is kept, as it names the place where reading stopped.
    bool fail(std::string msg) {
        if (error.empty()) error = std::move(msg);
        return false;
    }
    bool get(void* dst, size_t n, const char* what) {
        if (left() < n) return fail(std::string("file ends inside ") + what);
        memcpy(dst, data + pos, n);
        pos += n;
        return true;
    }
    bool get_u32(u32* v, const char* what) { return get(v, 4, what); }
    // A counted list of fixed-size items. The count is checked against the
    // bytes left before anything is allocated for it.
    template <typename T>
    bool list(std::vector<T>* out, const char* what) {
        u32 n;
        if (!get_u32(&n, what)) return false;
        // Divides instead of multiplying, so a huge count cannot wrap the product. With 100 bytes
        // left and 8-byte items, a count up to 12 passes.
        if (n > left() / sizeof(T)) return fail(str_cat({what, ": count ", std::to_string(n), " exceeds the file"}));
        out->resize(n);
        if (n) memcpy(out->data(), data + pos, size_t(n) * sizeof(T));
        pos += size_t(n) * sizeof(T);
        return true;
    }
    // Steps over a list that is no longer used, with the same check on the count as list.
    bool skip_list(size_t item, const char* what) {
        u32 n;
        if (!get_u32(&n, what)) return false;
        if (n > left() / item) return fail(str_cat({what, ": count exceeds the file"}));
        pos += size_t(n) * item;
        return true;
    }
};

// Water areas of versions 3-5: no hole flag.
struct Water_Area_V3 {
    i64 first, count;
    u64 id;
};
// Old records are copied into this struct as raw bytes, so its size must equal the size of a
// record in those files.
static_assert(sizeof(Water_Area_V3) == 24);

// Each version ends after a certain section, and the early returns stand at those ends. Lists
// after the return stay empty because cache_read_bytes has reset the map. A new section belongs at
// the end, behind a return for the versions before it.
bool read_sections(Reader* r, u32 version, Osm_Map* m) {
    if (!r->list(&m->building_points, "building points")) return false;
    if (!r->list(&m->buildings, "buildings")) return false;
    // Versions 2 to 4 have two lists here, 5 to 8 have one and later ones have none. They have to
    // be skipped, or the road points would be read from the wrong position.
    if (version <= 4) {
        if (!r->skip_list(8, "old building extras") || !r->skip_list(8, "old building extras")) return false;
    } else if (version <= 8) {
        if (!r->skip_list(8, "old building extras")) return false;
    }
    if (!r->list(&m->road_points, "road points")) return false;
    if (!r->list(&m->roads, "roads")) return false;
    if (version == 2) return true;

    if (!r->list(&m->water_area_points, "water-area points")) return false;
    if (version <= 5) {
        std::vector<Water_Area_V3> old;
        if (!r->list(&old, "water areas")) return false;
        m->water_areas.resize(old.size());
        for (size_t i = 0; i < old.size(); i++) {
            // Starting from a zeroed shape leaves the fields that the old record lacks at zero.
            Osm_Shape s = {};
            s.first = old[i].first;
            s.count = old[i].count;
            s.water_area.id = old[i].id;
            m->water_areas[i] = s;
        }
    } else if (!r->list(&m->water_areas, "water areas")) {
        return false;
    }
    if (!r->list(&m->water_line_points, "water-line points")) return false;
    if (!r->list(&m->water_lines, "water lines")) return false;
    if (version == 3) return true;

    if (!r->list(&m->sealed, "sealed rectangles")) return false;
    if (version <= 6) return true;
    if (!r->list(&m->no_civ, "no-civilian circles")) return false;
    if (version == 7) return true;
    if (!r->list(&m->green_points, "green points")) return false;
    if (!r->list(&m->greens, "green areas")) return false;
    if (version <= 11) return true;

    u32 ntypes;
    if (!r->get_u32(&ntypes, "place types")) return false;
    // Each name takes at least the 4 bytes of its length, so a larger count cannot be true. This
    // bounds the reserve below by the file size.
    if (ntypes > r->left() / 4) return r->fail("place types: count exceeds the file");
    m->place_types.reserve(ntypes);
    for (u32 i = 0; i < ntypes; i++) {
        u32 len;
        if (!r->get_u32(&len, "a place name")) return false;
        if (len > r->left()) return r->fail("file ends inside a place name");
        m->place_types.emplace_back((const char*)r->data + r->pos, len);
        r->pos += len;
    }
    u32 nplaces;
    if (!r->get_u32(&nplaces, "places")) return false;
    // A place is 12 bytes: 8 for the position and 4 for the type. This one check covers the whole
    // loop, which therefore copies without further tests.
    if (nplaces > r->left() / 12) return r->fail("places: count exceeds the file");
    m->places.resize(nplaces);
    for (u32 i = 0; i < nplaces; i++) {
        Osm_Place p = {};
        memcpy(&p.pos, r->data + r->pos, 8);
        memcpy(&p.type_index, r->data + r->pos + 8, 4);
        r->pos += 12;
        m->places[i] = p;
    }
    if (version == 12) return true;

    u32 nflag;
    if (!r->get_u32(&nflag, "flagged places")) return false;
    if (nflag > r->left() / 4) return r->fail("flagged places: count exceeds the file");
    for (u32 i = 0; i < nflag; i++) {
        u32 idx;
        memcpy(&idx, r->data + r->pos, 4);
        r->pos += 4;
        // The indices refer to the places in file order, so they must be applied before
        // cache_read_bytes removes any place. An index past the list is ignored.
        if (idx < nplaces) m->places[idx].flagged = 1;
    }
    return true;
}

}  // namespace

// Replaces the map's content: reset, header, sections, repairs, validation, then meshes. On any
// failure the map is emptied again, so a caller never sees a half-read one.
Map_Read_Result cache_read_bytes(std::string_view bytes, bool want_hash, Osm_Map* map) {
    Map_Read_Result res;
    osm_map_destroy(map);
    // Taken before any check, so the result carries the hash even when the file is refused.
    if (want_hash) res.hash = map_hash_bytes(bytes.data(), bytes.size());
    Reader r = {(const u8*)bytes.data(), bytes.size(), 0, {}};
    auto fail = [&](std::string msg) {
        osm_map_destroy(map);
        res.ok = false;
        res.error = std::move(msg);
        return res;
    };
    if (bytes.size() < 4 || memcmp(bytes.data(), "QAM1", 4) != 0) return fail("not a map file (bad magic)");
    u32 version = 0;
    if (bytes.size() < 8) return fail("file ends inside the header");
    memcpy(&version, bytes.data() + 4, 4);
    if (version < 2 || version > MAP_FILE_VERSION)
        return fail("unsupported map file version " + std::to_string(version));
    r.pos = 8;
    Osm_Map& m = *map;
    u32 source = 0;
    if (!r.get(m.size, 8, "the header") || !r.get(&m.origin_lon, 8, "the header") ||
        !r.get(&m.origin_lat, 8, "the header") || !r.get(&m.mx, 8, "the header") ||
        !r.get(&m.my, 8, "the header"))
        return fail(r.error);
    // The source field exists from version 10 on; for older files source keeps its initial 0. An
    // unknown source also reads as 0 instead of refusing the file.
    if (version >= 10 && !r.get_u32(&source, "the header")) return fail(r.error);
    m.source = source >= 3 ? 0 : (i32)source;

    if (!read_sections(&r, version, &m)) return fail(r.error);

    for (Osm_Building& b : m.buildings) {
        // Up to version 10 these three fields are not taken from the file, whatever bytes the
        // records hold there. From version 11 on they count, and an unknown kind or roof falls
        // back to 0.
        if (version <= 10) {
            b.height_dm = 0;
            b.roof = 0;
            b.kind = 0;
        }
        if (b.kind > (u8)Building_Kind::Outbuilding) b.kind = 0;
        if (b.roof >= ROOF_COUNT) b.roof = 0;
    }
    u32 ntypes = (u32)m.place_types.size();
    // Places whose type is not in the list are dropped, so type_index can index place_types from
    // here on. Each flag is already stored in its place and moves with it.
    std::erase_if(m.places, [&](const Osm_Place& p) { return p.type_index >= ntypes; });

    std::string why;
    // Has to come before the meshes: map_rebuild_meshes builds spans from first and count without
    // checking them.
    if (!map_validate(&m, &why)) return fail("map refused: " + why);
    map_rebuild_meshes(&m);
    res.ok = true;
    return res;
}

Map_Read_Result cache_read(const std::string& path, bool want_hash, Osm_Map* map) {
    std::string bytes;
    // An unreadable file empties the map too, so every failure leaves the same state as in
    // cache_read_bytes.
    if (!file_read_all(path, &bytes)) {
        osm_map_destroy(map);
        Map_Read_Result res;
        res.error = "cannot read " + path;
        return res;
    }
    Map_Read_Result res = cache_read_bytes(bytes, want_hash, map);
    if (!res.ok) res.error = path + ": " + res.error;
    return res;
}

// Builds the derived triangle lists from scratch, so calling it again does not pile up triangles.
// The ranges of roads and buildings must have passed map_validate. It also sets tri_first and
// tri_count of each building, which are stale until then.
void map_rebuild_meshes(Osm_Map* m) {
    m->road_mesh.clear();
    m->building_tris.clear();
    // Sized up front: the footprints' triangle count is exact, the roads' an
    // upper bound (a joint's fan has at most 8 triangles), so neither list
    // is copied while it grows.
    size_t tris = 0, road = 0;
    // A footprint of n points gives n - 2 triangles with 3 entries each: 4 points give 6 entries.
    // Buildings emptied by map_validate add nothing.
    for (const Osm_Building& b : m->buildings) tris += b.count >= 3 ? (size_t)(b.count - 2) * 3 : 0;
    // A road of 3 points reserves 2 × 6 + 1 × 24 + 48 = 84 entries.
    for (const Osm_Shape& s : m->roads)
        if (s.count >= 2) road += (size_t)(s.count - 1) * 6 + (size_t)(s.count - 2) * 24 + 48;
    m->building_tris.reserve(tris);
    m->road_mesh.reserve(road);
    for (const Osm_Shape& s : m->roads) {
        road_expand(&m->road_mesh, std::span<const V2>(m->road_points.data() + s.first, (size_t)s.count),
                    s.road.width);
    }
    for (Osm_Building& b : m->buildings) {
        // ear_clip appends to the shared list, so the building's range is the list's size before
        // the call and its growth after it. Both are counted in entries of building_tris, not in
        // triangles.
        b.tri_first = (i64)m->building_tris.size();
        ear_clip(std::span<const V2>(m->building_points.data() + b.first, (size_t)b.count), &m->building_tris);
        b.tri_count = (i64)m->building_tris.size() - b.tri_first;
    }
}

void osm_map_destroy(Osm_Map* map) { *map = Osm_Map{}; }

// ---- validate ---------------------------------------------------------------

static bool coord_ok(f32 v) { return std::isfinite(v) && std::fabs(v) <= MAP_COORD_LIMIT; }
static bool pt_ok(V2 p) { return coord_ok(p.x) && coord_ok(p.y); }
// Compares count with the room left instead of adding first and count, which could overflow. The
// subtraction comes after first <= pool, so it cannot wrap. In a pool of 10, first 8 with count 3
// fails as 3 > 2, while an empty range at 10 passes.
static bool range_ok(i64 first, i64 count, size_t pool) {
    return first >= 0 && count >= 0 && (u64)first <= pool && (u64)count <= pool - (u64)first;
}
static bool width_ok(f32 w) { return std::isfinite(w) && w >= 0 && w <= MAP_COORD_LIMIT; }

// The non-empty ranges of one layer, each at most cap points, overlap nowhere.
// (Each range already lies inside the pool.)
template <typename Shape>
static bool ranges_disjoint(const std::vector<Shape>& shapes, i64 cap, const char* what, std::string* why) {
    // Sorted by start, ranges need comparing only with their neighbour: (0,4) and (4,3) pass,
    // (0,4) and (3,2) overlap. Without shared points, the mesh work is bounded by the point lists;
    // a file cannot use one long run for many shapes.
    std::vector<std::pair<i64, i64>> used;
    used.reserve(shapes.size());
    for (const Shape& s : shapes) {
        if (s.count > cap) {
            *why = str_cat({what, " of more than ", std::to_string(cap), " points"});
            return false;
        }
        // Empty ranges hold no points and would only disturb the neighbour test, so they are left
        // out.
        if (s.count > 0) used.push_back({s.first, s.count});
    }
    // Writers lay shapes out in order, so the sort is rarely needed.
    if (!std::is_sorted(used.begin(), used.end())) std::sort(used.begin(), used.end());
    for (size_t i = 1; i < used.size(); i++)
        if (used[i].first < used[i - 1].first + used[i - 1].second) {
            *why = str_cat({what, " point ranges overlap"});
            return false;
        }
    return true;
}

bool map_size_ok(f64 w, f64 h) {
    // The area limit is tighter than the two side limits together: 50000 × 50000 is just accepted,
    // 100000 × 30000 is not. A size of 0 passes.
    return std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0 && w <= 100000 && h <= 100000 && w * h <= 2.5e9;
}

// Not a pure check: buildings, water areas and greens of one or two points enclose nothing and get
// count 0. It stops at the first problem, so a refused map may already be partly changed. error
// may be null.
bool map_validate(Osm_Map* map, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    Osm_Map& m = *map;
    if (!map_size_ok(m.size[0], m.size[1])) return fail("map size out of range");
    if (!std::isfinite(m.origin_lon) || !std::isfinite(m.origin_lat) || !std::isfinite(m.mx) ||
        !std::isfinite(m.my))
        return fail("map origin or scale not finite");
    const std::vector<V2>* pools[] = {&m.building_points, &m.road_points, &m.water_area_points,
                                       &m.water_line_points, &m.green_points};
    // All points are checked here once, so the shapes below need only their ranges tested.
    for (const std::vector<V2>* pool : pools)
        for (V2 p : *pool)
            if (!pt_ok(p)) return fail("point coordinate out of range");
    for (Osm_Building& b : m.buildings) {
        if (!range_ok(b.first, b.count, m.building_points.size())) return fail("building outside its point list");
        if (!pt_ok(b.door) || !pt_ok(b.bbox_min) || !pt_ok(b.bbox_max) || !coord_ok(b.area))
            return fail("building bounds out of range");
        // Set only after range_ok has seen the stored count, and before ranges_disjoint, which
        // then passes over this building.
        if (b.count <= 2) b.count = 0;
    }
    for (const Osm_Shape& s : m.roads) {
        if (!range_ok(s.first, s.count, m.road_points.size())) return fail("road outside its point list");
        if (!width_ok(s.road.width)) return fail("road width out of range");
    }
    for (Osm_Shape& s : m.water_areas) {
        if (!range_ok(s.first, s.count, m.water_area_points.size())) return fail("water area outside its point list");
        if (s.count <= 2) s.count = 0;
    }
    for (const Osm_Shape& s : m.water_lines) {
        if (!range_ok(s.first, s.count, m.water_line_points.size())) return fail("water line outside its point list");
        if (!width_ok(s.water_line.width)) return fail("water line width out of range");
        if (s.water_line.kind != 0 && s.water_line.kind != 1) return fail("water line of unknown kind");
    }
    for (Osm_Shape& s : m.greens) {
        if (!range_ok(s.first, s.count, m.green_points.size())) return fail("green area outside its point list");
        if (s.green.kind != 0 && s.green.kind != 1) return fail("green area of unknown kind");
        if (s.count <= 2) s.count = 0;
    }
    std::string why;
    // Must follow the loops above: it relies on ranges that lie inside their pools, so that first
    // + count cannot overflow, and on the counts already cleared.
    if (!ranges_disjoint(m.buildings, MAP_BUILDING_POINTS_MAX, "building", &why) ||
        !ranges_disjoint(m.roads, MAP_SHAPE_POINTS_MAX, "road", &why) ||
        !ranges_disjoint(m.water_areas, MAP_SHAPE_POINTS_MAX, "water area", &why) ||
        !ranges_disjoint(m.water_lines, MAP_SHAPE_POINTS_MAX, "water line", &why) ||
        !ranges_disjoint(m.greens, MAP_SHAPE_POINTS_MAX, "green area", &why))
        return fail(why);
    for (const Rect& r : m.sealed)
        if (!pt_ok(r.min) || !pt_ok(r.max)) return fail("sealed rectangle out of range");
    for (const Circle& c : m.no_civ)
        if (!pt_ok(c.centre) || !width_ok(c.radius)) return fail("no-civilian circle out of range");
    for (const Osm_Place& p : m.places)
        if (!pt_ok(p.pos)) return fail("place out of range");
    return true;
}

// ---- header and listings ----------------------------------------------------

Map_Header map_header_read(const std::string& path) {
    Map_Header none;
    std::ifstream f(path, std::ios::binary);
    if (!f) return none;
    // 56 bytes reach through the building point count of the newest layout. A shorter file is no
    // error yet; got tells how much of head was filled.
    u8 head[56];
    f.read((char*)head, sizeof head);
    size_t got = (size_t)f.gcount();
    // The first 16 bytes are the magic, the version and the size, which are all that is used
    // before the layouts differ.
    if (got < 16 || memcmp(head, "QAM1", 4) != 0) return none;
    u32 version;
    memcpy(&version, head + 4, 4);
    if (version < 2 || version > MAP_FILE_VERSION) return none;
    Map_Header h;
    memcpy(h.size, head + 8, 8);
    // A size that is no length is no header; one past the size rule is read,
    // so that the refusal can name the map's area.
    if (!std::isfinite(h.size[0]) || !std::isfinite(h.size[1]) || h.size[0] < 0 || h.size[1] < 0) return none;
    u32 count;
    size_t points_at;
    // Before version 10 there is no source field, so the point count lies at byte 48 and the
    // points begin at 52. Later versions have the source at 48 and the count at 52.
    if (version < 10) {
        if (got < 52) return none;
        memcpy(&count, head + 48, 4);
        points_at = 52;
        h.source = 0;
    } else {
        if (got < 56) return none;
        u32 src;
        memcpy(&src, head + 48, 4);
        h.source = src >= 3 ? 0 : (i32)src;
        memcpy(&count, head + 52, 4);
        points_at = 56;
    }
    // Computed in 64 bits because count × 8 can exceed 32. With 1000 points in a version 13 file,
    // the building count is at 56 + 8000 = 8056.
    u64 at = points_at + u64(count) * 8;
    // A file shorter than head leaves the stream in a failed state, in which seekg would do
    // nothing.
    f.clear();
    f.seekg((std::streamoff)at);
    u32 nb;
    // A point count that leads past the end of the file shows up here, as the read fails.
    if (!f || !f.read((char*)&nb, 4) || f.gcount() != 4) return none;
    h.buildings = nb;
    // ok means that the header and the building count could be read. The sections are not looked
    // at, so cache_read may still refuse the file.
    h.ok = true;
    return h;
}

// Fills name and path even when the header cannot be read; ok then stays false and the other
// values are those of an empty header.
Map_File_Info map_file_info(const std::string& path) {
    Map_File_Info info;
    size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".map") == 0) name.resize(name.size() - 4);
    if (path.empty()) name = ".";
    info.name = name;
    info.path = path;
    Map_Header h = map_header_read(path);
    info.size[0] = h.size[0];
    info.size[1] = h.size[1];
    info.buildings = h.buildings;
    info.source = h.source;
    info.ok = h.ok;
    return info;
}

static bool ends_with_map_any_case(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = (char)std::tolower((unsigned char)c);
    return tail == ".map";
}

std::vector<Map_File_Info> list_maps(const std::string& folder) {
    std::vector<Dir_Entry> entries;
    std::vector<Map_File_Info> out;
    // A folder that cannot be listed gives an empty result, the same as one without maps.
    if (!dir_list(folder, &entries)) return out;
    std::vector<std::string> paths;
    // The name match ignores case, as the file search of the game's first platform did.
    for (const Dir_Entry& e : entries)
        if (e.is_file && !e.is_link && ends_with_map_any_case(e.name)) paths.push_back(folder + "/" + e.name);
    // Directory order is not fixed, so the paths are sorted. The comparison is by bytes, which
    // puts upper-case names before lower-case ones.
    std::sort(paths.begin(), paths.end());
    // Each file is opened for its header. One that cannot be read stays in the list with ok false,
    // so the caller decides what to do with it.
    for (const std::string& p : paths) out.push_back(map_file_info(p));
    return out;
}

// ---- names and saving -------------------------------------------------------

// Byte by byte is the same as code point by code point here: every byte of a
// multi-byte character is non-ASCII, and a run of them gives one "_".
std::string osm_sanitize(std::string_view name) {
    // The result holds only a-z, 0-9 and "_", so no slash or dot of the name reaches the path in
    // osm_save_map. "St. John's Wood" gives "st_john_s_wood".
    std::string out;
    bool in_run = false;
    for (char ch : name) {
        unsigned char c = (unsigned char)ch;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += (char)c;
            in_run = false;
        } else if (c >= 'A' && c <= 'Z') {
            out += (char)(c - 'A' + 'a');
            in_run = false;
        } else if (!in_run) {
            out += '_';
            in_run = true;
        }
    }
    // Underscores at both ends are cut; a name without any ASCII letter or digit has nothing left
    // and becomes "place". Different names can give the same stem, and then they share one file.
    size_t a = out.find_first_not_of('_');
    if (a == std::string::npos) return "place";
    size_t b = out.find_last_not_of('_');
    return out.substr(a, b - a + 1);
}

// The stem is sanitised here once and handed back with the exact path written,
// so callers load the map from the same name it was saved under.
Map_Save_Result osm_save_map(const std::string& folder, std::string_view name, const Osm_Map& map) {
    Map_Save_Result res;
    // The result is not looked at here: if the folder is missing after all, the write below fails
    // and reports it.
    dir_make(folder);
    std::string stem = osm_sanitize(name);
    std::string path = folder + "/" + stem + ".map";
    // On failure stem and path stay empty, so they name a file only when ok is true.
    if (!cache_write(path, map)) return res;
    res.ok = true;
    res.stem = std::move(stem);
    res.path = std::move(path);
    return res;
}
