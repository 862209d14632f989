// Gates: stretches of a zone wall that civilians and officers may cross. The
// placing rule (centred on the click, slid to fit its wall), the gate tool's
// click and toggle, and adding a gate to the list the world marks.
//
// Entry points: gate_fit, gate_wall_seg_at, gate_add, gate_tool_click,
// gate_tool_toggle, gates_carry, gate_partner_wall (the gate tool's price
// label is the HUD's, hud/hud_labels.h).
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// The gate centre for a click at p on the wall from s along d with extent
// lo..hi: the click's projection, slid so the gate reaches at most 0.5 m past
// either end; a wall shorter than the gate gets it in its middle.
V2 gate_fit(V2 s, V2 d, f32 lo, f32 hi, V2 p);
// The gate centre on the zone wall at p; false when there is none.
bool gate_wall_seg_at(V2 p, V2* out);
// Adds a gate point to the list (marked again on the next gates_mark). Plans
// and co-op partners hand gate points in, so a point that is not finite or
// stands on no wall is dropped (false).
bool gate_add(V2 g);
// The gate tool's click while planning.
void gate_tool_click(V2 ground);
// Arms or disarms the gate tool.
void gate_tool_toggle();
// Carries the gates on the changed edges of a record from its old corners to
// its new ones (moving entries of *gates); one moved flag per gate.
std::vector<u8> gates_carry(std::span<const V2> old_ring, std::span<const V2> new_ring, std::vector<V2>* gates);
// The zone wall at p belongs to the co-op partner (only in a linked session).
bool gate_partner_wall(V2 p);
