// The building info lookups over the per-building tables (install.h's
// Bldg_Table, indexed like the world's building rectangles, with its bucket
// index and stand groups), which the install builds (install/bldg_table_build.h);
// the lookups run on the frame thread and bound every index.
// Entry points: bldg_at_stand_point, bldg_parts, bldg_height_at, bldg_near_point,
// bldg_reach_from; a building's place types: bldg_first_type, bldg_type_set.
#pragma once
#include "core/base.h"
#include <span>
#include <string_view>

#include "core/par.h"
#include "core/vec2.h"
#include "install/bldg_table_build.h"

struct Bldg_Table;

// The standing building whose stand point lies within 0.05 m of p, or -1.
i64 bldg_at_stand_point(V2 p);
// The members of the building's stand group (the building alone when it
// shares its point with none or the index is out of range), in bucket order,
// at most out.size(); returns the count (0 when out is empty). Callers pass 16.
i64 bldg_parts(i64 building, std::span<i64> out);
constexpr i64 BLDG_PARTS_MAX = 16;
// The roof height in metres at p: the tallest part of the group standing
// there, else the building under a building cell of the grid; 0 for none.
f32 bldg_height_at(V2 p);
// The building under p, else the one whose outline passes nearest within
// 3 m (ties to the lower index); -1 for none.
i64 bldg_near_point(V2 p);
// The largest distance from c to a vertex of the building's outline; 0
// without vertices or for an index out of range.
f32 bldg_reach_from(i64 building, V2 c);
// The building index is valid for the table (0 <= b < its building count).
bool bldg_index_ok(i64 building);
// The first of the building's place types ("" for none or an index out of range).
std::string_view bldg_first_type(i64 building);
// The building's place types become that one type (pooled with the others,
// added when new), or none for an empty type. The classes follow at the next
// building_classes_fill.
void bldg_type_set(i64 building, std::string_view type);
