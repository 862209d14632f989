// The obstacle-grid cache. Building the 2 m grid of a city-scale map (footprint
// fills, the coastline flood, bridge carving) is the costliest part of an
// install, so the grid of each map file is baked once into a run-length form
// and kept in a ".grid" file beside the place-map cache; later installs decode
// the window their crop keeps instead of building it again.
//
// The file is outside input: every count is checked against the bytes present
// and every row must add up to exactly the grid's columns, or the whole file is
// refused and the install bakes again. A bake is keyed to the stamp (byte size
// and write time) of the map file it came from.
//
// Entry points:
//   grid_bake_from / grid_bake_free     bake a Buildings grid, release a bake
//   grid_bake_write / grid_bake_read    the .grid file (read checks everything)
//   grid_bake_parse                     the reader over bytes in memory (fuzzed)
//   grid_bake_decode                    a window of a bake into a grid (row jobs)
//   map_stamp_read, grid_cache_path     the cache key and where the file lives
//   grid_bake_save                      bake a built record and write its cache
//   grid_bake_background                the same on a thread of its own, for a saved map
#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>
#include "core/base.h"
#include "core/par.h"
#include "world/buildings.h"

struct Grid_Bake {
    i64 cols = 0;
    i64 rows = 0;
    f32 cell_size = 0;
    std::vector<u32> row_starts;  // rows + 1 indices into runs
    std::vector<u32> runs;        // code in bits 0-2 (cell kind, 6 = bridge deck), length above
};

constexpr u32 GRID_BAKE_VERSION = 2;
constexpr u32 GRID_CODE_BRIDGE = 6;
// No real grid has more: a 100 km side at 2 m is 50,001 cells.
constexpr i64 GRID_BAKE_MAX_SIDE = 1 << 20;

// Size and write time (ns since 1970) of a map file; the bake's key.
struct Map_Stamp {
    i64 size = 0;
    i64 mtime_ns = 0;
};

bool map_stamp_read(const std::string& path, Map_Stamp* out);

Grid_Bake grid_bake_from(const Buildings* b);
void grid_bake_free(Grid_Bake* bake);
bool grid_bake_write(const std::string& path, const Map_Stamp& key, const Grid_Bake& bake);
// False (and an empty bake) on the first failed check.
bool grid_bake_read(const std::string& path, const Map_Stamp& key, Grid_Bake* out);
bool grid_bake_parse(std::string_view bytes, const Map_Stamp& key, Grid_Bake* out);

// Decodes the window starting at cell (ox, oy) of the bake into b's grid, which
// must be allocated and zeroed; false (grid untouched) when the window does
// not lie wholly inside the bake.
bool grid_bake_decode(const Grid_Bake& bake, i64 ox, i64 oy, Buildings* b, const Par_Runner& pool);

// "<cache_dir>/grid/<name>.grid" for maps in maps_dir (or without a folder),
// else "<cache_dir>/grid/<name>-<fnv1a of the folder, 8 hex>.grid".
std::string grid_cache_path(std::string_view map_path, std::string_view maps_dir, std::string_view cache_dir);

// Bakes b and writes it as the cache of map_path (folders made as needed).
// Nothing happens without a path or a readable stamp; false when not written.
bool grid_bake_save(const std::string& map_path, const Buildings* b, std::string_view maps_dir,
                    std::string_view cache_dir);

// Starts a background bake of a saved map unless one runs or its cache is
// valid. Returns true when a thread was started.
bool grid_bake_background(const std::string& map_path, std::string_view maps_dir, std::string_view cache_dir);
// True while the background bake runs (tests and shutdown wait on it).
// A test seam: only tests call it; the game does not.
bool grid_bake_background_running();
