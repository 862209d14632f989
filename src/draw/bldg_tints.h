// Building tints: the one packed colour each building is drawn in. The base
// tint depends on the building view now shown (plain, classes, heights on a
// heat map, demolition targets, seek-and-destroy targets, ownership);
// bldg_tints_rebuild rewrites it for every standing building when the view
// changes or the buildings are rebuilt (map install, snapshot restore,
// generated city, configuration reload; the install and the co-op's owned
// spots ask for it with buildings.tints_stale, which the tint pass carries
// out before the buildings are next drawn). bldg_view_tint gives a building's
// final tint from its base tint, the units that hold it and the frame's tint
// palette (draw/bldg_view.h runs that pass). point_in_view tells whether a
// labelled point can be seen past the buildings in the 3D view.
//
// The view shown and the marks of what holds each building are
// state/bldg_view_state.h.
//
// Entry points: bldg_tints_rebuild, bldg_view_tint, point_in_view,
// tallest_height.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec3.h"
#include "state/bldg_view_state.h"

extern f32 tallest_height;  // metres: the tallest building, found by the last Height rebuild

enum class Bldg_Class : u8;
// A building class's [colors] key, and that colour packed (the classes
// view's other colour for None).
const f32* bldg_class_key(Bldg_Class c);
u32 bldg_class_colour(Bldg_Class c);
// The height view's ramp at p (0 lowest .. 1 tallest) through its five
// stops, opaque; the tints and the legend's bar share it.
u32 height_ramp_colour(f32 p);

// The colours bldg_view_tint picks from, built every tint pass.
struct Bldg_Tint_Palette {
    u32 roof[10] = {};        // garrison, stacked garrison, then tower codes 1..8
    u32 klass[6] = {};        // by Bldg_Class
    std::vector<u8> owners;   // Ownership view: per building 0 nobody, 1 local player, 2 partner
    u32 owner_color[2] = {};  // the local player's, the partner's
};

void bldg_tints_rebuild();
// The building's final tint (0: none).
u32 bldg_view_tint(i64 building, const Bldg_Tint_Palette& palette);
// True when the point (x, y, height in metres) is not hidden by a building
// standing more than 1 m nearer the camera; key: any value stable for the
// thing labelled (answers are cached until the camera or the buildings change).
bool point_in_view(i64 key, V3 point);
