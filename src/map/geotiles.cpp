// Tiles: the tile grid, the tile reader and writer, the road splitter and the
// line clipper.
#include "map/geotiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

// Moves map data between packed tiles and the shared pool in Geo_Accum, and cuts lines to a
// rectangle. geo_fetch_tiles finds the tiles of a box through block indexes, then fetches, unpacks
// and hands them to btl_decode. That function appends points to the pool and features that refer
// to them by index, with roads passing through split_road on the way. Tile keys and road ids kept
// in Geo_Accum stop repeated input from being added twice. btl_encode writes the layout that
// btl_decode reads, so a change to one needs a matching change in the other.
static constexpr f64 PI = 3.14159265358979323846;

// Web Mercator tile numbers, with y counted from the north; longitude and latitude 0 give
// GEO_TILES / 2 for both. Latitude is cut at 85.0511 because the projection runs to infinity at
// the poles. Clamping the results puts longitude 180 in the last column, not one past it.
void lonlat_to_tile(f64 lon, f64 lat, i32* x, i32* y) {
    if (!std::isfinite(lon)) lon = 0;
    if (!std::isfinite(lat)) lat = 0;
    lat = std::clamp(lat, -85.0511, 85.0511);
    f64 phi = lat * 0.017453292519943295;
    f64 fx = std::floor((lon + 180.0) / 360.0 * GEO_TILES);
    f64 fy = std::floor((1.0 + std::log(1.0 / std::cos(phi) + std::sin(phi) / std::cos(phi)) / -PI) * 0.5 * GEO_TILES);
    *x = (i32)std::clamp(fx, 0.0, (f64)(GEO_TILES - 1));
    *y = (i32)std::clamp(fy, 0.0, (f64)(GEO_TILES - 1));
}

// One bit per tile: a row takes 8 bytes and the lowest bit comes first, so column 13 of row 2 in a
// block is bit 5 of byte 17. An index that is too short, such as the empty one stored for a
// missing file, lists no tiles.
bool tile_index_has(std::string_view index, i32 x, i32 y) {
    if (index.size() < GEO_INDEX_BYTES || x < 0 || y < 0) return false;
    size_t byte = (size_t)(y % GEO_INDEX_BLOCK) * 8 + (size_t)(x % GEO_INDEX_BLOCK) / 8;
    return ((u8)index[byte] >> (x % 8)) & 1;
}

// Uses a Taylor series after bringing the angle to 0..pi/2, where the terms shrink fast. 300
// degrees becomes 60 and gives 0.5; 120 is folded to 60 and the sign flipped, giving -0.5.
f64 cos_deg(f64 degrees) {
    f64 x = degrees * (PI / 180.0);
    f64 k = std::floor((PI + x) / (2 * PI));
    x = std::fabs(x - 2 * PI * k);
    bool negate = false;
    if (x > PI / 2) {
        x = PI - x;
        negate = true;
    }
    f64 u = -x * x;
    f64 t = 0.5 * u;
    f64 sum = 1 + t;
    for (int n = 2; n <= 14; n++) {
        t = (u / ((2.0 * n - 1) * (2.0 * n))) * t;
        sum += t;
    }
    return negate ? -sum : sum;
}

// ---- reading ----------------------------------------------------------------

namespace {

// A bounded little-endian reader over one section's payload.
struct Cursor {
    const u8* p;
    size_t n;
    size_t at = 0;
    // at must not exceed n, or the subtraction wraps; in this form a huge byte count cannot
    // overflow. The _at readers check nothing, so call has first.
    bool has(u64 bytes) const { return bytes <= n - at; }
    u8 u8_at(size_t i) const { return p[i]; }
    u16 u16_at(size_t i) const { return (u16)(p[i] | (p[i + 1] << 8)); }
    u32 u32_at(size_t i) const { return (u32)p[i] | ((u32)p[i + 1] << 8) | ((u32)p[i + 2] << 16) | ((u32)p[i + 3] << 24); }
    u64 u64_at(size_t i) const { return (u64)u32_at(i) | ((u64)u32_at(i + 4) << 32); }
};

}  // namespace

// Adds through u32, where overflow wraps; signed overflow would be undefined. put_points writes
// its differences the same way, so even a step across the i32 range comes back exactly.
static i32 wrap_add(i32 a, i32 b) { return (i32)((u32)a + (u32)b); }

// Reads rings with counts c[0..n) from the point data at cur.at, appending
// their points to the pool; first[i] is ring i's first point. False when the
// data is shorter than the counts say.
static bool read_rings(Cursor* cur, const u32* counts, size_t n, Geo_Point origin, Geo_Accum* acc,
                       std::vector<i64>* first) {
    u64 total = 0;
    for (size_t i = 0; i < n; i++) total += counts[i];
    // A point takes 8 bytes. Checking the sum before reserve keeps a false count from causing a
    // huge allocation.
    if (total > (cur->n - cur->at) / 8) return false;
    first->clear();
    first->reserve(n);
    acc->points.reserve(acc->points.size() + total);
    for (size_t i = 0; i < n; i++) {
        first->push_back((i64)acc->points.size());
        Geo_Point p = origin;
        for (u32 k = 0; k < counts[i]; k++) {
            i32 dx = (i32)cur->u32_at(cur->at), dy = (i32)cur->u32_at(cur->at + 4);
            cur->at += 8;
            // The first point is relative to the tile origin, later ones to the point before.
            // Origin (100, 200) with steps (5, -3) and (1, 1) gives (105, 197) and (106, 198).
            Geo_Point base = k == 0 ? origin : p;
            p = {wrap_add(base.lon, dx), wrap_add(base.lat, dy)};
            acc->points.push_back(p);
        }
    }
    return true;
}

// Reads n u32 counts at cur.at.
static bool read_counts(Cursor* cur, size_t n, std::vector<u32>* out) {
    if (!cur->has((u64)n * 4)) return false;
    out->resize(n);
    for (size_t i = 0; i < n; i++) (*out)[i] = cur->u32_at(cur->at + i * 4);
    cur->at += n * 4;
    return true;
}

// n names, each a u16 length then back to back: interned into list/index;
// map[i] gets name i's index. False when they do not fit.
template <typename Index>
static bool read_names(Cursor* cur, size_t n, std::vector<std::string>* list,
                       std::unordered_map<std::string, Index>* index, std::vector<Index>* map) {
    // The length table comes first, so the total is checked before a name is copied. map is
    // appended to, not cleared, so a second name section carries on the numbering.
    if (!cur->has((u64)n * 2)) return false;
    size_t lens = cur->at;
    cur->at += n * 2;
    u64 sum = 0;
    for (size_t i = 0; i < n; i++) sum += cur->u16_at(lens + i * 2);
    if (!cur->has(sum)) return false;
    for (size_t i = 0; i < n; i++) {
        size_t len = cur->u16_at(lens + i * 2);
        std::string name((const char*)cur->p + cur->at, len);
        cur->at += len;
        auto it = index->find(name);
        Index k;
        if (it != index->end()) {
            k = it->second;
        } else {
            k = (Index)list->size();
            index->emplace(name, k);
            list->push_back(std::move(name));
        }
        map->push_back(k);
    }
    return true;
}

// A tile has 32 header bytes, then sections of type, length and payload. A tile already in acc
// returns true and adds nothing. Unknown section types are skipped, but a section that overruns
// the tile returns false.
bool btl_decode(std::string_view tile, Geo_Accum* acc, bool street_points) {
    const u8* p = (const u8*)tile.data();
    Cursor head{p, tile.size()};
    if (tile.size() < 32 || memcmp(p, "BTL1", 4) != 0 || head.u32_at(4) != 1) return false;
    u32 tx = head.u32_at(12), ty = head.u32_at(16);
    Geo_Point origin = {(i32)head.u32_at(20), (i32)head.u32_at(24)};
    u32 sections = head.u32_at(28);
    u32 key = (u32)((u64)tx * GEO_TILES + ty);
    if (!acc->tile_keys.insert(key).second) return true;  // decoded before
    size_t buildings_before = acc->layers[GEO_BUILDINGS].size();

    // Section payloads, checked to lie inside the tile.
    struct Section {
        u32 type;
        Cursor c;
    };
    std::vector<Section> list;
    size_t at = 32;
    for (u32 s = 0; s < sections; s++) {
        if (tile.size() - at < 8) return false;
        u32 type = head.u32_at(at), len = head.u32_at(at + 4);
        at += 8;
        if (len > tile.size() - at) return false;
        list.push_back({type, Cursor{p + at, len}});
        at += len;
    }
    // First pass: the street names, numbered 1, 2, ... in file order.
    std::vector<i32> street_map;
    // Roads refer to streets by number, so the names must be complete before a road is read,
    // whatever the section order.
    for (Section& s : list) {
        if (s.type != 6) continue;
        if (s.c.n < 4) return false;
        Cursor c = s.c;
        size_t n = c.u32_at(0);
        c.at = 4;
        if (!read_names(&c, n, &acc->streets, &acc->street_index, &street_map)) return false;
    }
    std::vector<u32> counts;
    std::vector<i64> first;
    for (Section& s : list) {
        if (s.type == 0 || s.type > 8 || s.type == 6) continue;
        if (s.c.n < 4) return false;
        Cursor c = s.c;
        size_t n = c.u32_at(0);
        c.at = 4;
        switch (s.type) {
        case 1:
        case 3:
        case 4:
        case 5: {
            size_t attrs = c.at;
            if (s.type != 1) {
                if (!c.has(n)) return false;
                c.at += n;
            }
            if (!read_counts(&c, n, &counts) || !read_rings(&c, counts.data(), n, origin, acc, &first)) return false;
            Geo_Layer layer = s.type == 1 ? GEO_BUILDINGS : s.type == 3 ? GEO_WATER_AREAS : s.type == 4 ? GEO_WATER_LINES : GEO_GREENS;
            for (size_t i = 0; i < n; i++) {
                Geo_Feature f = {};
                f.first = first[i];
                f.count = counts[i];
                f.attr = s.type == 1 ? 0 : c.u8_at(attrs + i);
                f.street = -1;
                acc->layers[layer].push_back(f);
            }
            break;
        }
        case 2: {
            // 18 bytes per road, stored as columns: id 8, class 1, stretch count 1, name number 4
            // and point count 4. The stretch columns follow with 5 bytes per stretch, then the
            // points.
            if (!c.has((u64)n * 18)) return false;
            size_t ids = c.at, classes = ids + n * 8, nstretch = classes + n, names = nstretch + n;
            c.at = names + n * 4;
            if (!read_counts(&c, n, &counts)) return false;
            u64 total_stretches = 0;
            for (size_t i = 0; i < n; i++) total_stretches += c.u8_at(nstretch + i);
            if (!c.has(total_stretches * 5)) return false;
            size_t kinds = c.at, starts = kinds + total_stretches, ends = starts + total_stretches * 2;
            c.at = ends + total_stretches * 2;
            if (!read_rings(&c, counts.data(), n, origin, acc, &first)) return false;
            std::vector<Geo_Stretch> stretches;
            size_t st = 0;
            for (size_t i = 0; i < n; i++) {
                size_t ns = c.u8_at(nstretch + i);
                size_t st0 = st;
                // Step past this road's stretches before it can be skipped, or the next road would
                // take them.
                st += ns;
                u64 id = c.u64_at(ids + i * 8);
                // A road id seen before, in this tile or an earlier one, is skipped; id 0 means no
                // id and is never matched.
                if ((id != 0 && acc->road_ids.count(id)) || counts[i] < 2) continue;
                if (id != 0) acc->road_ids.insert(id);
                stretches.clear();
                for (size_t k = st0; k < st0 + ns; k++)
                    stretches.push_back({c.u8_at(kinds + k), c.u16_at(starts + k * 2) / 65535.0f,
                                         c.u16_at(ends + k * 2) / 65535.0f});
                u32 number = c.u32_at(names + i * 4);
                // Numbers start at 1; 0 or a number past the table gives no street (-1).
                i32 street = number >= 1 && number <= street_map.size() ? street_map[number - 1] : -1;
                split_road(acc, first[i], counts[i], c.u8_at(classes + i), stretches, id, street);
                // first[i] is an index, not a pointer, so it still holds after split_road has
                // grown the pool. Points of the entire line are added, including parts that
                // split_road left out.
                if (street_points && street >= 0)
                    for (i64 k = first[i]; k < first[i] + counts[i]; k++)
                        acc->street_points.push_back({acc->points[k].lat, acc->points[k].lon, street, 0});
            }
            break;
        }
        case 7: {
            // Attributes for the buildings this tile has added so far, so the section must come
            // after section 1. If the count differs it is ignored and the buildings keep zeros,
            // without failing the tile.
            std::vector<Geo_Feature>& b = acc->layers[GEO_BUILDINGS];
            if (n != b.size() - buildings_before || !c.has((u64)n * 4)) break;
            for (size_t i = 0; i < n; i++) {
                Geo_Feature& f = b[buildings_before + i];
                u8 kind = c.u8_at(c.at + i), roof = c.u8_at(c.at + n + i);
                f.kind = kind < 14 ? kind : 0;
                f.roof = roof < 15 ? roof : 0;
                f.height_dm = c.u16_at(c.at + n * 2 + i * 2);
            }
            break;
        }
        case 8: {
            std::vector<u32> type_map;
            if (!read_names(&c, n, &acc->place_types, &acc->place_type_index, &type_map) || !c.has(4)) return false;
            size_t m = c.u32_at(c.at);
            c.at += 4;
            if (!c.has((u64)m * 10)) return false;
            size_t types = c.at, steps = types + m * 2;
            Geo_Point pos = origin;
            for (size_t i = 0; i < m; i++) {
                // Steps chain from place to place, so pos must advance even when a place is
                // dropped because its type is out of range.
                pos = {wrap_add(pos.lon, (i32)c.u32_at(steps + i * 8)), wrap_add(pos.lat, (i32)c.u32_at(steps + i * 8 + 4))};
                u16 t = c.u16_at(types + i * 2);
                if (t < n) acc->places.push_back({pos.lon, pos.lat, type_map[t]});
            }
            break;
        }
        }
    }
    return true;
}

// d holds the distance from the start to each point. The first segment ending at or after s is
// used: with d = 0, 10, 30 and s = 15 that is the second, a quarter of the way along. Past the
// end, or for NaN, the last point is returned.
Geo_Point road_point_at(const Geo_Point* pts, const f64* d, i64 count, f64 s) {
    i64 i = 1;
    while (i < count && !(s <= d[i])) i++;
    if (i >= count) return pts[count - 1];
    f64 seg = d[i] - d[i - 1];
    f64 f = seg > 0 ? (s - d[i - 1]) / seg : 0;
    // Summed in doubles: two points of a hostile tile may lie almost 2^32
    // apart, a step no i32 holds, while the point between them always fits.
    auto step = [&](i32 a, i32 b) { return (i32)((f64)a + std::round(f * ((f64)b - (f64)a))); };
    return {step(pts[i - 1].lon, pts[i].lon), step(pts[i - 1].lat, pts[i].lat)};
}

// Without stretches the road is one feature over its existing points. Otherwise it is cut at the
// stretch ends, and where stretches overlap the highest kind wins: 2 leaves the piece out, 1 marks
// it as a bridge. Kind 1 over 0.2..0.8 with kind 2 over 0.4..0.6 gives four pieces, two of them
// bridges, with a gap in the middle.
void split_road(Geo_Accum* acc, i64 first, i64 count, u8 road_class, std::span<const Geo_Stretch> stretches, u64 id,
                i32 street) {
    Geo_Feature f = {};
    f.attr = road_class;
    f.road_id = id;
    f.street = street;
    if (stretches.empty()) {
        f.first = first;
        f.count = count;
        acc->layers[GEO_ROADS].push_back(f);
        return;
    }
    // A copy: the pool grows as pieces are appended.
    std::vector<Geo_Point> pts(acc->points.begin() + first, acc->points.begin() + first + count);
    // Longitude steps shrink towards the poles, so they are scaled by the cosine of the first
    // point's latitude. Coordinates are in millionths of a degree.
    f64 c = cos_deg(pts[0].lat / 1e6);
    std::vector<f64> d(count, 0.0);
    for (i64 i = 1; i < count; i++) {
        f64 dx = ((f64)pts[i].lon - pts[i - 1].lon) * c, dy = (f64)pts[i].lat - pts[i - 1].lat;
        d[i] = d[i - 1] + std::sqrt(dx * dx + dy * dy);
    }
    f64 total = d[count - 1];
    if (!(total > 0)) return;
    std::vector<f32> cuts = {0.0f, 1.0f};
    // NaN must not reach std::sort, whose ordering it would break.
    for (const Geo_Stretch& s : stretches)
        for (f32 v : {s.start, s.end}) cuts.push_back(std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f));
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); k++) {
        f32 l = cuts[k], m = cuts[k + 1];
        if (!(m - l > 0.000001f)) continue;
        // No stretch starts or ends between neighbouring cuts, so the midpoint decides for the
        // entire piece.
        f32 t = (l + m) * 0.5f;
        u8 kind = 0;
        for (const Geo_Stretch& s : stretches)
            if (s.start <= t && t <= s.end) kind = std::max(kind, s.kind);
        if (kind == 2) continue;
        f64 a = l * total, b = m * total;
        Geo_Feature piece = f;
        piece.first = (i64)acc->points.size();
        piece.bridge = kind == 1;
        acc->points.push_back(road_point_at(pts.data(), d.data(), count, a));
        // Strict bounds, because the two end points are computed separately; a corner exactly on a
        // cut would otherwise appear twice.
        for (i64 i = 0; i < count; i++)
            if (a < d[i] && d[i] < b) acc->points.push_back(pts[i]);
        acc->points.push_back(road_point_at(pts.data(), d.data(), count, b));
        piece.count = (i64)acc->points.size() - piece.first;
        acc->layers[GEO_ROADS].push_back(piece);
    }
}

// Not_Found means that no index of the box was there. If the indexes list nothing, the result is
// Ok and *tiles is still 1. On failure acc keeps the tiles decoded before it.
Fetch_Status geo_fetch_tiles(const Geo_Source& src, Geo_Progress* progress, Geo_Accum* acc, f64 min_lon,
                             f64 min_lat, f64 max_lon, f64 max_lat, bool street_points, i32* tiles) {
    *tiles = 0;
    i32 x0, y0, x1, y1;
    // Tile y grows southwards, so the northern edge gives y0.
    lonlat_to_tile(min_lon, max_lat, &x0, &y0);
    lonlat_to_tile(max_lon, min_lat, &x1, &y1);
    if (x1 >= x0 && y1 >= y0 && (i64)(x1 - x0 + 1) * (y1 - y0 + 1) > GEO_BOX_MAX_TILES) return Fetch_Status::Failed;
    std::map<u32, std::string> indexes;  // block key -> index bytes ("" when none)
    std::vector<std::pair<i32, i32>> listed;
    bool found = false;  // some index of the box was there
    for (i32 y = y0; y <= y1 && x1 >= x0; y++) {
        for (i32 x = x0; x <= x1; x++) {
            u32 block = (u32)(x / GEO_INDEX_BLOCK) * GEO_TILES + (u32)(y / GEO_INDEX_BLOCK);
            auto it = indexes.find(block);
            if (it == indexes.end()) {
                char rel[64];
                snprintf(rel, sizeof rel, "tiles/%d/idx/%d_%d.bin", GEO_ZOOM, x / GEO_INDEX_BLOCK, y / GEO_INDEX_BLOCK);
                std::string bytes;
                Fetch_Status st = geo_fetch(src, rel, &bytes, 4096);
                if (st == Fetch_Status::Failed) return Fetch_Status::Failed;
                found |= st == Fetch_Status::Ok;
                // A missing index is stored too, so its block is asked for only once.
                it = indexes.emplace(block, std::move(bytes)).first;
            }
            if (tile_index_has(it->second, x, y)) listed.push_back({x, y});
        }
    }
    if (!found) return Fetch_Status::Not_Found;
    if (progress) {
        progress->done.exchange(0);
        progress->total.exchange((i32)listed.size());
    }
    for (size_t k = 0; k < listed.size(); k++) {
        auto [x, y] = listed[k];
        // Tiles decoded by an earlier call are not fetched again but still count as progress.
        if (!acc->tile_keys.count((u32)x * GEO_TILES + (u32)y)) {
            char rel[64];
            snprintf(rel, sizeof rel, "tiles/%d/%d/%d.btl", GEO_ZOOM, x, y);
            std::string gz, tile;
            Fetch_Status st = geo_fetch(src, rel, &gz);
            if (st == Fetch_Status::Failed) return Fetch_Status::Failed;
            // A listed tile that is not found is passed over; one that cannot be unpacked or
            // decoded fails the entire fetch.
            if (st == Fetch_Status::Ok &&
                (!geo_gunzip(gz, &tile, GEO_TILE_MAX_BYTES) || !btl_decode(tile, acc, street_points)))
                return Fetch_Status::Failed;
        }
        if (progress) progress->done.exchange((i32)k + 1);
    }
    *tiles = std::max<i32>(1, (i32)listed.size());
    return Fetch_Status::Ok;
}

// Compares bounding boxes, so a bent line can pass without entering the box itself. Touching edges
// count as meeting. A feature with too few points or a range outside the pool is refused before
// its points are read.
bool geo_feature_meets_box(const Geo_Accum& acc, const Geo_Feature& f, i64 min_points, i64 west, i64 east, i64 south,
                           i64 north) {
    if (f.count < min_points || f.first < 0 || f.first + f.count > (i64)acc.points.size()) return false;
    i64 lo_x = INT64_MAX, hi_x = INT64_MIN, lo_y = INT64_MAX, hi_y = INT64_MIN;
    for (i64 k = f.first; k < f.first + f.count; k++) {
        lo_x = std::min<i64>(lo_x, acc.points[k].lon);
        hi_x = std::max<i64>(hi_x, acc.points[k].lon);
        lo_y = std::min<i64>(lo_y, acc.points[k].lat);
        hi_y = std::max<i64>(hi_y, acc.points[k].lat);
    }
    return lo_x <= east && hi_x >= west && lo_y <= north && hi_y >= south;
}

void geo_accum_free(Geo_Accum* acc) { *acc = Geo_Accum(); }

// ---- clipping ---------------------------------------------------------------

void geo_clip_line(std::span<const V2> line, V2 min, V2 max, std::vector<std::span<const V2>>* views,
                   std::vector<std::vector<V2>>* owned) {
    auto inside = [&](V2 p) { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; };
    // A line entirely inside is passed on as a view of the caller's points, without a copy, so
    // those must outlive views. An empty line takes this path too and adds an empty view.
    if (std::all_of(line.begin(), line.end(), inside)) {
        views->push_back(line);
        return;
    }
    std::vector<V2> run;
    auto close_run = [&] {
        if (run.size() >= 2) {
            // The span points into the inner vector's heap buffer, which stays put when owned
            // grows and moves its vectors. The contents of owned must live as long as the views.
            owned->push_back(std::move(run));
            views->push_back(std::span<const V2>(owned->back()));
        }
        run.clear();
    };
    for (size_t i = 0; i + 1 < line.size(); i++) {
        V2 p = line[i], q = line[i + 1];
        f32 dx = q.x - p.x, dy = q.y - p.y;
        f32 t0 = 0, t1 = 1;
        bool rejected = false;
        // Liang-Barsky clipping: the point at t is inside where t * den <= num for all four sides.
        // A negative den raises the entry t0, a positive one lowers the exit t1. For x from -5 to
        // 15 and a box of 0..10, t0 = 0.25 and t1 = 0.75.
        const f32 den[4] = {-dx, dx, -dy, dy};
        const f32 num[4] = {p.x - min.x, max.x - p.x, p.y - min.y, max.y - p.y};
        for (int e = 0; e < 4 && !rejected; e++) {
            if (den[e] == 0) {
                if (num[e] < 0) rejected = true;
                continue;
            }
            f32 r = num[e] / den[e];
            if (den[e] < 0) t0 = std::max(t0, r);
            else t1 = std::min(t1, r);
            if (t0 > t1) rejected = true;
        }
        if (rejected) {
            close_run();
            continue;
        }
        // Entering the box starts a new run, while a segment that begins inside continues the open
        // one. Leaving ends the run, so a line that weaves in and out yields several.
        if (run.empty() || t0 > 0) {
            close_run();
            run.push_back(t0 > 0 ? V2{p.x + t0 * dx, p.y + t0 * dy} : p);
        }
        run.push_back(t1 < 1 ? V2{p.x + t1 * dx, p.y + t1 * dy} : q);
        if (t1 < 1) close_run();
    }
    close_run();
}

// ---- writing ----------------------------------------------------------------

static void put_u8(std::string* s, u8 v) { s->push_back((char)v); }
static void put_u16(std::string* s, u16 v) {
    put_u8(s, (u8)v);
    put_u8(s, (u8)(v >> 8));
}
static void put_u32(std::string* s, u32 v) {
    put_u16(s, (u16)v);
    put_u16(s, (u16)(v >> 16));
}
static void put_u64(std::string* s, u64 v) {
    put_u32(s, (u32)v);
    put_u32(s, (u32)(v >> 32));
}

static void put_points(std::string* s, const std::vector<Btl_Ring>& rings, Geo_Point origin) {
    for (const Btl_Ring& r : rings) {
        Geo_Point prev = origin;
        for (const Geo_Point& p : r.pts) {
            put_u32(s, (u32)p.lon - (u32)prev.lon);
            put_u32(s, (u32)p.lat - (u32)prev.lat);
            prev = p;
        }
    }
}

static void put_names(std::string* s, const std::vector<std::string>& names) {
    // Lengths and bytes are cut at the same 65535, the most a u16 can hold, so the table matches
    // the text.
    for (const std::string& n : names) put_u16(s, (u16)std::min<size_t>(n.size(), 65535));
    for (const std::string& n : names) s->append(n, 0, std::min<size_t>(n.size(), 65535));
}

// Empty layers get no section. Bodies are collected first because the header holds their count and
// a body's length is written before it.
std::string btl_encode(const Btl_Tile& t) {
    std::vector<std::pair<u32, std::string>> sections;
    auto counts = [](std::string* s, const std::vector<Btl_Ring>& rings) {
        for (const Btl_Ring& r : rings) put_u32(s, (u32)r.pts.size());
    };
    if (!t.streets.empty()) {
        std::string s;
        put_u32(&s, (u32)t.streets.size());
        put_names(&s, t.streets);
        sections.push_back({6, s});
    }
    if (!t.layers[GEO_BUILDINGS].empty()) {
        const auto& b = t.layers[GEO_BUILDINGS];
        std::string s, a;
        put_u32(&s, (u32)b.size());
        counts(&s, b);
        put_points(&s, b, t.origin);
        sections.push_back({1, s});
        // Section 7 directly follows section 1, since btl_decode matches it by order and count to
        // buildings already read.
        put_u32(&a, (u32)b.size());
        for (const Btl_Ring& r : b) put_u8(&a, r.kind);
        for (const Btl_Ring& r : b) put_u8(&a, r.roof);
        for (const Btl_Ring& r : b) put_u16(&a, r.height_dm);
        sections.push_back({7, a});
    }
    if (!t.layers[GEO_ROADS].empty()) {
        const auto& rd = t.layers[GEO_ROADS];
        std::string s;
        put_u32(&s, (u32)rd.size());
        for (const Btl_Ring& r : rd) put_u64(&s, r.road_id);
        for (const Btl_Ring& r : rd) put_u8(&s, r.attr);
        // Capped at 255 like the loop in each_stretch; if the two differed, the columns would no
        // longer line up.
        for (const Btl_Ring& r : rd) put_u8(&s, (u8)std::min<size_t>(r.stretches.size(), 255));
        for (const Btl_Ring& r : rd) put_u32(&s, r.street);
        counts(&s, rd);
        auto each_stretch = [&](auto fn) {
            for (const Btl_Ring& r : rd)
                for (size_t k = 0; k < std::min<size_t>(r.stretches.size(), 255); k++) fn(r.stretches[k]);
        };
        each_stretch([&](const Geo_Stretch& x) { put_u8(&s, x.kind); });
        // Fractions become 0..65535: 0.5 is stored as 32768 and read back as about 0.500008.
        each_stretch([&](const Geo_Stretch& x) { put_u16(&s, (u16)std::lround(std::clamp(x.start, 0.0f, 1.0f) * 65535)); });
        each_stretch([&](const Geo_Stretch& x) { put_u16(&s, (u16)std::lround(std::clamp(x.end, 0.0f, 1.0f) * 65535)); });
        put_points(&s, rd, t.origin);
        sections.push_back({2, s});
    }
    for (auto [layer, type] : {std::pair{GEO_WATER_AREAS, 3u}, {GEO_WATER_LINES, 4u}, {GEO_GREENS, 5u}}) {
        const auto& rings = t.layers[layer];
        if (rings.empty()) continue;
        std::string s;
        put_u32(&s, (u32)rings.size());
        for (const Btl_Ring& r : rings) put_u8(&s, r.attr);
        counts(&s, rings);
        put_points(&s, rings, t.origin);
        sections.push_back({type, s});
    }
    if (!t.places.empty()) {
        std::string s;
        put_u32(&s, (u32)t.place_types.size());
        put_names(&s, t.place_types);
        put_u32(&s, (u32)t.places.size());
        for (const Btl_Place& p : t.places) put_u16(&s, p.type);
        // Places form a single chain from the origin, unlike rings, which restart there.
        Geo_Point prev = t.origin;
        for (const Btl_Place& p : t.places) {
            put_u32(&s, (u32)p.at.lon - (u32)prev.lon);
            put_u32(&s, (u32)p.at.lat - (u32)prev.lat);
            prev = p.at;
        }
        sections.push_back({8, s});
    }
    std::string out = "BTL1";
    put_u32(&out, 1);
    put_u32(&out, 0);
    put_u32(&out, t.x);
    put_u32(&out, t.y);
    put_u32(&out, (u32)t.origin.lon);
    put_u32(&out, (u32)t.origin.lat);
    put_u32(&out, (u32)sections.size());
    for (auto& [type, body] : sections) {
        put_u32(&out, type);
        put_u32(&out, (u32)body.size());
        out += body;
    }
    return out;
}
