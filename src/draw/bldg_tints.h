// Building tints: the one packed colour each building is drawn in. The base
// tint depends on the building view now shown (plain, classes, heights on a
// heat map, ...); bldg_tints_rebuild rewrites it for every standing building
// when the view changes or the buildings are rebuilt (map install, snapshot
// restore, generated city). The final per-frame tint (units on a building,
// out of ammunition) comes with the drawing of the buildings.
// Entry points: bldg_view, bldg_tints_rebuild, tallest_height.
#pragma once
#include "core/base.h"

enum class Bldg_View : u8 { None, Classes, Height, Demolition, Seek_Destroy, Ownership };
extern Bldg_View bldg_view;
extern f32 tallest_height;  // metres: the tallest building, found by the last Height rebuild

void bldg_tints_rebuild();
