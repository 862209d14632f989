// Trap painting: spike strips and oil slicks are painted ground. While
// planning, holding the button with the Spikes or Oil tool paints every 4 m
// cell whose centre lies inside the brush circle, dragging paints a band, and
// Shift at the press erases instead, refunding each cell. Painting one kind
// over the other pays only the difference; cells carried over from the
// previous stage can be neither painted over nor erased. Money moves here
// directly; no stock is involved.
// The cells' record, price and refund are planning/trap_cells.h's.
// Entry points: trap_paint_begin (world_press), trap_paint_drag (once a play
// frame), trap_paint_dab, trap_dab_radius; the console's "spawn spike strip",
// "spawn oil slick" and "light oil". The stroke's record, trap_brush, is
// state/tool_state.h's.
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "planning/trap_cells.h"
#include "sim/units.h"
#include "state/tool_state.h"

struct Admin_Args;


// The dab radius of a kind: its brush radius, the oil eraser's when erasing oil.
f32 trap_dab_radius(Trap_Area kind, bool erase);
void trap_paint_begin(bool shift);
void trap_paint_drag();
// Paints or erases one dab round p; false when a cell could not be paid.
bool trap_paint_dab(V2 p, Trap_Area kind, bool erase);

void cmd_spawn_spike_strip(const Admin_Args& a);
void cmd_spawn_oil_slick(const Admin_Args& a);
void cmd_light_oil(const Admin_Args& a);
