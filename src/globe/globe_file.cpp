/*
 * Turns the bytes of maps/world.globe into the lists of globe_data. globe_ensure_loaded reads the
 * file and hands it to globe_parse, which walks it once with a Cursor: land pieces, coasts, then
 * tiles. Elements refer to each other by index ranges into shared point lists, so each range is
 * noted from the list's size before and after its points are added. Land and coast points become
 * unit vectors at once, while tile points stay in degrees beside a zeroed cache of the same
 * length. A parse that fails returns in the middle, and globe_ensure_loaded then empties the
 * lists.
 */
#include "globe/globe_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"

Globe_Data globe_data;

static const char* GLOBE_FILE_PATH = "maps/world.globe";

// The x axis points to longitude 0 on the equator and y to 90 degrees east, so (90, 0) gives about
// (0, 1, 0). The trigonometry runs in f64 and only the result is narrowed.
V3 globe_unit_vector(f64 lon_deg, f64 lat_deg) {
    f64 lon = lon_deg * M_PI / 180.0, lat = lat_deg * M_PI / 180.0;
    return {(f32)(std::cos(lat) * std::cos(lon)), (f32)(std::cos(lat) * std::sin(lon)), (f32)std::sin(lat)};
}

// Assigning a fresh Globe_Data releases the old vectors. The two flags are carried across because
// globe_ensure_loaded sets attempted before globe_parse calls this; losing it would allow a second
// load.
void globe_data_free() {
    Globe_Data& g = globe_data;
    bool attempted = g.attempted, loaded = g.loaded;
    g = Globe_Data{};
    g.attempted = attempted;
    g.loaded = loaded;
}

namespace {

// A forward reader over the file's bytes; every read past the end fails.
struct Cursor {
    std::string_view bytes;
    size_t at = 0;
    size_t left() const { return bytes.size() - at; }
    bool take(void* out, size_t n) {
        // Comparing with the bytes left, not with at + n, cannot overflow, and since at never
        // passes the size, left() cannot wrap. A failed read moves nothing.
        if (left() < n) return false;
        // The copy allows fields at unaligned offsets; numbers are taken in the machine's own byte
        // order.
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return true;
    }
    bool u32v(u32* v) { return take(v, 4); }
    bool i32v(i32* v) { return take(v, 4); }
    bool i16v(i16* v) { return take(v, 2); }
    bool point(Globe_Lon_Lat* p) { return take(&p->lon, 4) && take(&p->lat, 4); }
    // A count of elements of at least `each` bytes, checked against the bytes
    // left before anything is made for them.
    bool count(u32* n, size_t each) { return u32v(n) && (u64)*n * each <= left(); }
};

bool finite(Globe_Lon_Lat p) { return std::isfinite(p.lon) && std::isfinite(p.lat); }

// The smallest cap round a piece's vertices: the axis is their mean's
// direction; a piece with none, or whose mean is nearly zero, is never culled.
void piece_cap(Globe_Piece* piece, const std::vector<V3>& verts) {
    f64 sx = 0, sy = 0, sz = 0;
    for (i64 i = piece->first; i < piece->end; i++) {
        sx += verts[(size_t)i].x;
        sy += verts[(size_t)i].y;
        sz += verts[(size_t)i].z;
    }
    f64 len = std::sqrt(sx * sx + sy * sy + sz * sz);
    // Written as a negated comparison so that a NaN length also takes this branch. A radius of pi
    // covers the whole sphere.
    if (piece->end == piece->first || !(len >= 1e-6)) {
        piece->cap_axis = {0, 0, 1};
        piece->cap_radius = (f32)M_PI;
        return;
    }
    V3 axis = {(f32)(sx / len), (f32)(sy / len), (f32)(sz / len)};
    // The smallest dot product belongs to the vertex farthest from the axis, and its angle is the
    // cap's radius.
    f64 d = 1;
    for (i64 i = piece->first; i < piece->end; i++) {
        f64 dot = (f64)v3_dot(axis, verts[(size_t)i]);
        if (dot < d) d = dot;  // NaN never wins
    }
    piece->cap_axis = axis;
    // Rounding can push a dot product just past 1, where acos gives NaN, hence the clamp. The
    // extra 0.001 radians keeps edge vertices inside despite f32 error.
    piece->cap_radius = (f32)(std::acos(std::fmax(-1.0, std::fmin(1.0, d))) + 0.001);
}

// Reads `n` triangles; a triangle with a non-finite coordinate is left out.
template <typename Add>
bool read_triangles(Cursor* c, u32 n, Add add) {
    // False means the bytes ran out; a skipped triangle still consumes its 24 bytes, so the reader
    // stays in step.
    for (u32 t = 0; t < n; t++) {
        Globe_Lon_Lat v[3];
        if (!c->point(&v[0]) || !c->point(&v[1]) || !c->point(&v[2])) return false;
        if (finite(v[0]) && finite(v[1]) && finite(v[2])) add(v);
    }
    return true;
}

void add_line(std::vector<Globe_Span>* lines, std::vector<V3>* points, f64 lon0, f64 lat0, f64 dlon, f64 dlat,
              i32 n) {
    // The span is recorded before its points are added, while the size is still the index of the
    // first one.
    lines->push_back({(i64)points->size(), n});
    for (i32 i = 0; i < n; i++) points->push_back(globe_unit_vector(lon0 + dlon * i, lat0 + dlat * i));
}

}  // namespace

bool globe_parse(std::string_view bytes) {
    globe_data_free();
    Globe_Data& g = globe_data;
    Cursor c{bytes};
    char magic[4];
    u32 version = 0;
    if (!c.take(magic, 4) || std::memcmp(magic, "GLB1", 4) != 0 || !c.u32v(&version) || version != 3) return false;

    u32 pieces = 0;
    // A piece takes at least 4 bytes, its own triangle count; a triangle takes 24, three points of
    // two 4-byte floats.
    if (!c.count(&pieces, 4)) return false;
    for (u32 p = 0; p < pieces; p++) {
        u32 tris = 0;
        if (!c.count(&tris, 24)) return false;
        Globe_Piece piece;
        piece.first = (i64)g.land_verts.size();
        bool ok = read_triangles(&c, tris, [&](const Globe_Lon_Lat* v) {
            for (int k = 0; k < 3; k++) g.land_verts.push_back(globe_unit_vector(v[k].lon, v[k].lat));
        });
        if (!ok) return false;
        piece.end = (i64)g.land_verts.size();
        piece_cap(&piece, g.land_verts);
        g.land_pieces.push_back(piece);
    }

    u32 coasts = 0;
    if (!c.count(&coasts, 8)) return false;
    for (u32 k = 0; k < coasts; k++) {
        i32 tile = 0;
        u32 n = 0;
        if (!c.i32v(&tile) || !c.count(&n, 8)) return false;
        Globe_Coast coast{(i64)g.coast_points.size(), 0, tile};
        for (u32 i = 0; i < n; i++) {
            Globe_Lon_Lat p;
            if (!c.point(&p)) return false;
            if (finite(p)) g.coast_points.push_back(globe_unit_vector(p.lon, p.lat));
        }
        // Counted from what was stored, not from n, as non-finite points are dropped.
        coast.count = (i64)g.coast_points.size() - coast.first;
        g.coasts.push_back(coast);
    }

    u32 tiles = 0;
    if (!c.count(&tiles, 12)) return false;
    for (u32 k = 0; k < tiles; k++) {
        i16 lon = 0, lat = 0;
        u32 tris = 0;
        if (!c.i16v(&lon) || !c.i16v(&lat) || !c.count(&tris, 24)) return false;
        Globe_Tile tile;
        tile.corners[0] = globe_unit_vector(lon, lat);
        tile.corners[1] = globe_unit_vector(lon + 1, lat);
        tile.corners[2] = globe_unit_vector(lon + 1, lat + 1);
        tile.corners[3] = globe_unit_vector(lon, lat + 1);
        // Triangles and line points of a tile share one unbroken run of tile_points, so a single
        // range is enough to convert the tile.
        tile.points_start = tile.tris_start = (i64)g.tile_points.size();
        bool ok = read_triangles(&c, tris, [&](const Globe_Lon_Lat* v) {
            g.tile_points.insert(g.tile_points.end(), v, v + 3);
        });
        if (!ok) return false;
        tile.tris_end = (i64)g.tile_points.size();
        u32 lines = 0;
        if (!c.count(&lines, 4)) return false;
        tile.lines_start = (i64)g.tile_lines.size();
        for (u32 l = 0; l < lines; l++) {
            u32 n = 0;
            if (!c.count(&n, 8)) return false;
            Globe_Span span{(i64)g.tile_points.size(), 0};
            for (u32 i = 0; i < n; i++) {
                Globe_Lon_Lat p;
                if (!c.point(&p)) return false;
                if (finite(p)) g.tile_points.push_back(p);
            }
            span.count = (i64)g.tile_points.size() - span.first;
            g.tile_lines.push_back(span);
        }
        tile.lines_end = (i64)g.tile_lines.size();
        tile.points_end = (i64)g.tile_points.size();
        g.tiles.push_back(tile);
    }
    // Sized once all tiles are read, so that an index into tile_points is also the index into
    // tile_cache.
    g.tile_cache.assign(g.tile_points.size(), V3{0, 0, 0});

    // Coasts come before tiles in the file, so their tile indices can be checked only now.
    for (const Globe_Coast& coast : g.coasts)
        if (coast.tile < -1 || coast.tile >= (i64)g.tiles.size()) return false;

    // The grid: latitude circles every 15 degrees from -75 to 75, closed by
    // both ends at -180 and 180, then meridians every 15 degrees pole to pole.
    for (int i = 0; i < 11; i++) add_line(&g.grid_lines, &g.grid_points, -180, -75 + 15 * i, 3, 0, 121);
    // 61 points make 60 steps of 3 degrees, from -90 to 90; the 121 points of a circle make 360
    // degrees.
    for (int i = 0; i < 24; i++) add_line(&g.grid_lines, &g.grid_points, -180 + 15 * i, -90, 0, 3, 61);
    return true;
}

void globe_ensure_loaded() {
    Globe_Data& g = globe_data;
    if (g.attempted) return;
    // Set before reading, so a failure counts as the one attempt.
    g.attempted = true;
    std::string bytes;
    if (!file_read_all(GLOBE_FILE_PATH, &bytes, GLOBE_FILE_MAX)) {
        std::printf("globe: could not read %s\n", GLOBE_FILE_PATH);
        return;
    }
    g.loaded = globe_parse(bytes);
    if (!g.loaded) {
        std::printf("globe: %s is not a usable globe file\n", GLOBE_FILE_PATH);
        globe_data_free();
    }
}
