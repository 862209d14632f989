// Stand-ins for the zone Parts not built yet: the corner drag (its end and
// its price baseline), closing a lasso on a wall or a touching zone, the
// edge drag. Each does nothing and finds nothing.
// Entry points: vertex_drag_end, vertex_drag_baseline_clear,
// safezone_wall_close, safezone_touch_close, safezone_edge_drag_begin,
// zone_edit_money_left.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"

struct Safe_Zone;

void vertex_drag_end();
void vertex_drag_baseline_clear();
// Closing the lasso (its last point just added) along the wall it reached;
// true when it closed (and the zone was made).
bool safezone_wall_close(std::vector<V2>* ring);
// Closing the lasso where its next edge to *c crosses a wall; may move *c.
bool safezone_touch_close(std::vector<V2>* ring, V2* c);

// Starts dragging the zone edge under the cursor; true when it started.
bool safezone_edge_drag_begin(V2 ground, V2 ui);
// The money left after the zone edit under way: the open lasso's price is
// taken off, or the price of the wall line under way; corner drags and
// evacuation zones, which are not built yet, leave the money as it is.
f32 zone_edit_money_left();
