// Range fills: every placed gun, mine and charge shows its reach as a
// translucent fill on the ground, and painted spike strips and oil slicks
// show as tinted ground. build_range_fill_verts builds them all into
// fill_batch once a frame; the frame draws it in poly slot 2 under the
// stencil cap ([overlays] range_fill_max_layers), so the order of the shapes
// decides which stay visible where many overlap: trap paint first, then the
// aim preview, then every other placed unit by kind.
//
// The trap paint is merged into row runs of 4 m cells and cached until the
// paint changes (Units.trap_paint_gen), the phase moves between planning and
// battle, or, in battle, oil may be burning.
//
// Entry points: build_range_fill_verts (builds and draws slot 2),
// range_fill_verts (the same without the draw), range_fill_one,
// trap_fill_rebuild, add_trap_paint_fill, payload_colour. Frame thread.
#pragma once
#include "core/base.h"
#include "core/mat4.h"
#include "sim/units.h"

void range_fill_verts();
void build_range_fill_verts(const Mat4& mvp);
// One placed unit's shape at strength s (2 selected or hovered, 1.6
// highlighted, 0.6 the rest).
void range_fill_one(i64 unit, f32 s);
void trap_fill_rebuild();
// A mortar's or Turret's colour by its payload ([colors] gas_mortar,
// fire_mortar, howitzer, mlrs, railgun); plain for Blast.
const f32* payload_colour(Payload payload, const f32* plain);
void add_trap_paint_fill();
