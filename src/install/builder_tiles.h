// EXPAND MAP's squares of the document: the square a point lies in, the
// squares the loaded geometry touches and covers, and the squares around one
// square that may still be added.
// Entry points: builder_tile_of, builder_mark_tiles_from_geometry, add_near.
#pragma once
#include <unordered_set>

#include "core/vec2.h"
#include "install/builder.h"

// The square a builder point lies in (tile_size must be above 0).
Tile builder_tile_of(V2 p);
// Adds the squares the document's buildings, roads and water touch to
// expand_touched, and those whose whole 3 x 3 block is touched to
// expand_fetched. Empties neither.
void builder_mark_tiles_from_geometry();
// Adds the squares of the 9 x 9 block round `s` that are neither fetched nor
// queued, fetching or failed.
void add_near(Tile s, std::unordered_set<Tile, Tile_Hash>* into);
