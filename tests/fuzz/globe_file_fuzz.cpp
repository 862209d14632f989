// The globe file ships with the game but sits in the player's folder: any
// bytes must load or be refused without a crash, and a loaded file's ranges
// must all lie inside its lists (the drawing indexes them unchecked).
#include <string_view>

#include "globe/globe_file.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (!globe_parse(std::string_view((const char*)data, size))) return 0;
    const Globe_Data& g = globe_data;
    i64 verts = (i64)g.land_verts.size(), points = (i64)g.tile_points.size(), lines = (i64)g.tile_lines.size();
    for (const Globe_Piece& p : g.land_pieces)
        if (p.first < 0 || p.first > p.end || p.end > verts || (p.end - p.first) % 3 != 0) __builtin_trap();
    for (const Globe_Coast& c : g.coasts)
        if (c.first < 0 || c.count < 0 || c.first + c.count > (i64)g.coast_points.size() || c.tile < -1 ||
            c.tile >= (i64)g.tiles.size())
            __builtin_trap();
    for (const Globe_Tile& t : g.tiles) {
        if (t.points_start != t.tris_start || t.tris_start > t.tris_end || t.tris_end > t.points_end ||
            t.points_end > points || (t.tris_end - t.tris_start) % 3 != 0 || t.lines_start > t.lines_end ||
            t.lines_end > lines)
            __builtin_trap();
        for (i64 l = t.lines_start; l < t.lines_end; l++) {
            const Globe_Span& s = g.tile_lines[(size_t)l];
            if (s.first < t.tris_end || s.count < 0 || s.first + s.count > t.points_end) __builtin_trap();
        }
    }
    if (g.tile_cache.size() != g.tile_points.size() || g.grid_lines.size() != 35) __builtin_trap();
    return 0;
}
