// The geometry the zone prices, walls and drawing share: the wall segments
// along every zone edge (an edge that two records share is one segment) and
// the grid cells under the outline with the length each carries.
//
// Entry points: zone_wall_segments, safezone_outline_cells,
// outline_cells_sort, safezone_outline_added_by, edge_cells_in_bounds.
#pragma once
#include <span>
#include <vector>

#include "zones/safezone.h"

// The segments of the rings taken (every record of two or more corners not
// marked in skip, then the extra ring of two or more points), sorted by a,
// b and ring, with coinciding segments merged at their highest level.
// Wall_Seg::zone holds the ring number, Wall_Seg::standalone marks a
// segment only standalone walls hold.
void zone_wall_segments(std::vector<Wall_Seg>* out, std::span<const Safe_Zone> zones, std::span<const bool> skip,
                        std::span<const V2> extra);
// The outline cells of those rings, sorted by cell; a cell two rings share
// keeps the larger weight. Standalone walls leave out building cells.
void safezone_outline_cells(std::span<const Safe_Zone> zones, std::span<const bool> skip, std::span<const V2> extra,
                            std::vector<Outline_Cell>* out);
// Sorts by cell (insertion below 64 records, else an 11-bit radix sort).
void outline_cells_sort(std::vector<Outline_Cell>* list);
// Outline cells (weighted) that the ring adds to the present zones.
f64 safezone_outline_added_by(std::span<const V2> ring);
// The straight-line length of a-b in cells, scaled by the share of its cells
// that count: not building cells when skip_buildings, and with centres inside
// the clip polygon when it has three or more points.
f32 edge_cells_in_bounds(V2 a, V2 b, bool skip_buildings, std::span<const V2> clip);
// Sum of the weights of an outline cell list.
f64 outline_weight(const std::vector<Outline_Cell>& cells);
