// Map finish: turning a map's shapes into the 2 m obstacle grid. Building
// footprints become building cells, water areas and waterways water cells,
// and a flood that races water seeds against land seeds finds the sea behind
// a coastline. The same passes serve the map install (buildings_install on
// the world record), the builder and editor (buildings_rasterize_raw and
// buildings_water_preview on throw-away grids) and the blast code
// (bldg_footprint_mask). Bridges are carved by bridges.h, sealing is sealing.h.
//
// The world does not read the map record: callers hand in a Map_Shapes view
// of its layers (install/map_world.h makes one from an Osm_Map).
//
// Entry points:
//   buildings_install         footprints, water, flood, bridges, sealed rects into b
//   buildings_build_water     water areas, waterways and the coastline flood into b
//   buildings_rasterize_raw   a scratch record holding only a grid
//   buildings_water_preview   the builder's water triangles and land blocks
//   buildings_land_cells      land cells inside the play area (row jobs)
//   buildings_outline_mark    the outline bits along every footprint edge
//   quads_collect             two triangles per row run of water or dead-ground cells
//   land_label                connected land masses of the flow graph
//   poly_fill_cells, ring_row_crossings, line_paint_cells, bldg_footprint_mask
#pragma once
#include <span>
#include <vector>
#include "core/base.h"
#include "core/par.h"
#include "core/vec2.h"
#include "world/buildings.h"
#include "world/walls.h"

// One shape of a map layer: a run of the layer's point pool.
struct Shape_Ref {
    i64 first = 0;
    i64 count = 0;
    f32 width = 0;  // roads and water lines: full width in metres
    i32 flag = 0;   // roads: bridge (non-zero); water areas: inner ring; water lines: Water_Line_Kind
};

enum Water_Line_Kind : i32 { Water_Line_Waterway = 0, Water_Line_Coastline = 1 };

// The water and road layers every grid build reads.
struct Water_Shapes {
    std::span<const V2> area_points;
    std::span<const Shape_Ref> areas;
    std::span<const V2> line_points;
    std::span<const Shape_Ref> lines;
    std::span<const V2> road_points;
    std::span<const Shape_Ref> roads;
};

// Everything the install reads of a map.
struct Map_Shapes {
    V2 size{};                                // metres
    std::span<const V2> building_points;
    std::span<const Shape_Ref> buildings;     // footprint rings
    std::span<const Rect> building_rects;     // one per building
    Water_Shapes water;
    std::span<const Rect> sealed;             // sealed rectangles stored in the map
};

// What the water pass found, for reports.
struct Water_Stats {
    i64 sea_cells = 0;      // cells the coastline flood turned to water
    bool flooded = false;   // the flood ran and was kept
};

// The points of a shape; empty when its run does not lie inside the pool.
std::span<const V2> shape_points(std::span<const V2> pool, const Shape_Ref& s);
// One ring per shape, in shape order.
std::vector<std::span<const V2>> shape_rings(std::span<const V2> pool, std::span<const Shape_Ref> shapes);

// Even-odd test of p against a closed ring (the last point joins the first).
bool point_in_ring(std::span<const V2> ring, V2 p);
// x of every crossing of the ring's edges with the centre line of grid row
// `row`, ascending; emptied when there are fewer than two.
void ring_row_crossings(std::span<const V2> ring, i64 row, f32 cell_size, std::vector<f32>* xs);
// Writes value into every cell the ring covers (even-odd, on row centre lines);
// with only_empty only into open cells.
// A test seam: only tests call it; the game does not.
void poly_fill_cells(Buildings* b, std::span<const V2> ring, u8 value, bool only_empty);
// Every cell of kind `from` whose centre lies within radius of the polyline
// becomes `to`; set_bridge also sets its bridge bit (when the bits are sized).
void line_paint_cells(Buildings* b, std::span<const V2> line, f32 radius, u8 to, u8 from, bool set_bridge);
// Rasterises building i's footprint (its rectangle without footprint views)
// into b->fp_mask, a raster of box that the caller sized.
void bldg_footprint_mask(Buildings* b, i64 i, Cell_Box box, u8 value);

// The install's building and water passes, in order: building entries, grid,
// footprints (pool jobs of 512 buildings), bucket grid, water, bridge carving,
// and the map's sealed rectangles.
void buildings_install(Buildings* b, const Map_Shapes& m, const Par_Runner& pool, Water_Stats* stats = nullptr);
void buildings_build_water(Buildings* b, const Water_Shapes& w, Water_Stats* stats = nullptr);

// A record with only a grid (no bridge bits): rings as building cells, then
// the water pass. Free it with buildings_free.
void buildings_rasterize_raw(Buildings* out, V2 size, std::span<const std::span<const V2>> rings,
                             const Water_Shapes& w);
// The builder's preview: water triangles of the map's grid; when land_out is
// given, the bridges are carved and land_out gets the non-water cells of each
// 16 x 16-cell block (bcols_out its block columns). Returns the block rows.
i64 buildings_water_preview(V2 size, std::span<const std::span<const V2>> rings, const Water_Shapes& w,
                            std::vector<V2>* water_out, std::vector<u16>* land_out, i64* bcols_out);

// Non-water cells outside blank blocks whose centre lies in the polygon (every
// such cell when it has fewer than 3 points).
i64 buildings_land_cells(const Buildings* b, std::span<const V2> polygon, const Par_Runner& pool);

// Sets the outline bit of every cell an edge of a footprint ring passes through.
void buildings_outline_mark(Buildings* b, std::span<const std::span<const V2>> rings);

// Water for drawing and depth: water cells, bridge decks (a wall across one
// too), walls standing on water.
// Inline: the depth map and the water quads ask it of every cell.
inline bool water_class_cell(const Buildings* b, i64 ci) {
    u8 k = b->cells[(size_t)ci];
    if (k == Cell_Water) return true;
    if ((k == Cell_Open || k == Cell_Wall) && bridge_bits_valid(b) && bit_get(b->bridge, ci)) return true;
    return k == Cell_Wall && barricade_cell_on_bridge(b, ci);
}
// Root of x in a union-find parent array, compressing the path.
i64 union_find_root(std::vector<i64>* parent, i64 x);
// Joins the sets of a and c; the smaller root becomes the root of both.
void union_find_join(std::vector<i64>* parent, i64 a, i64 c);

enum Quads_Mode : i32 { Quads_Water = 0, Quads_Dead_Ground = 1 };
// A dead-ground cell: a building cell on a footprint outline with no open,
// wall or sealed neighbour among its 8.
bool dead_ground_cell(const Buildings* b, i64 x, i64 y);
// Appends two triangles for every row run of the mode's cells, rows ascending
// (row jobs of 64 on the pool).
void quads_collect(const Buildings* b, Quads_Mode mode, std::vector<V2>* out, const Par_Runner& pool);

// The flow graph as land_label reads it: cell nodes first, then patch nodes.
struct Flow_Aux_Links {
    i64 xl_start = 0;  // first link in xl
    i64 xl_count = 0;
};
struct Flow_Graph_View {
    i64 cols = 0, rows = 0;
    i64 n_nodes = 0;                        // cell nodes plus patch nodes
    std::span<const u8> open;               // per cell: 1 open, 2 joins right, 4 joins below, 16 has patch links
    std::span<const u32> cell_aux;          // per cell: 0 none, else index into aux + 1
    std::span<const Flow_Aux_Links> aux;
    std::span<const u32> xaux;              // per patch node: index into aux
    std::span<const u32> xl;                // linked node indices
};
// Labels connected land masses (-1 for nodes that take no part); returns the count.
i64 land_label(const Flow_Graph_View& g, std::span<const u8> excluded, std::vector<i32>* labels_out);

// Hash of the finished grid: the cell kinds, then the bridge bits.
u64 buildings_grid_hash(const Buildings* b);
