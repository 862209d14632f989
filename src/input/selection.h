// The selection: the one record of what the player has selected on the map
// (placed units, helicopters, a gate, a building, evacuation zones, safe
// zones with a clicked edge, called-in vehicles), the click selection that
// gathers every candidate under the cursor in a fixed order and cycles
// through them on clicks at the same spot, the box selection of a drag, and
// the small queries the panels, orders and overlays ask of the selection.
//
// The record and its plain queries are state/selection.h's, where a
// selected vehicle stands abilities/vehicle_refs.h's, the unpicked-building
// shortcuts planning/unpicked.h's.
// Entry points: sel_click (a left release that did not
// drag), select_box and sel_any_candidates (a release that dragged),
// sel_release (the release's selection step), the queries sel_single_unit,
// sel_single_zone, sel_current_ref, sel_multi_count, sel_ref_pos,
// unit_tool, ship_at_point, kill_watch_sync and selection_check (per frame),
// zones_selected_count, zone_selection_clear; the
// shortcuts bldg_next_unpicked, bldg_first_unpicked and the console's
// "select next deployable".
// The drag's own fields (box_select, box_ground, box_screen) are the tool
// state's: every drag lives there.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "abilities/vehicle_refs.h"
#include "planning/unpicked.h"
#include "state/selection.h"

// A click at world point `world`, screen point `screen` (UI units).
void sel_click(V2 world, V2 screen);
bool sel_cand_add(std::vector<Sel_Cand>* list, const Sel_Cand& c);
void sel_near_add(std::vector<Sel_Cand>* list, V2 screen, bool battle);
void sel_cand_apply(const std::vector<Sel_Cand>& list, V2 screen);
bool sel_cand_equal(const Sel_Cand& a, const Sel_Cand& b);


// The one selected zone and its edge (-1 when none), or both -1.
struct Sel_Zone_Edge {
    i64 zone = -1;
    i64 edge = -1;
};
Sel_Zone_Edge sel_single_zone();
Tool unit_tool(i64 unit);
i64 ship_at_point(V2 world);

// Per frame: the kill markers follow the one selected gun.
void kill_watch_sync();
void selection_check();

// Box selection.
bool sel_any_candidates();
void select_box(V2 screen);
// The release's selection step: a box when the pointer moved 5 UI units or
// more on either axis, else a click at the pick point under the cursor.
void sel_release(V2 screen);

// Console "select next deployable": focuses the next called-in vehicle.
struct Admin_Args;
void cmd_select_next_deployable(const Admin_Args& args);
// Console "select all deployables": every called-in vehicle on the map as the
// group a box round them all would pick (one alone is focused).
void admin_row_select_all_deployables(const Admin_Args& args);


// A point in the UI at a height over the ground as the unit pickers see it:
// snipers, mortars, garrisons and charges stand on their roofs in a deep
// view. False when the perspective eye is too near.
struct Camera_View;
bool unit_screen_point(const Camera_View& view, i64 unit, V2* out);
// The pick radius for units, squared, in UI units (argument: 1 / UI scale).
f32 unit_pick_radius2(f32 inv_ui_scale);

// The building under the cursor (UI units) that lies wholly inside the safe
// zones, in a deep view; else −1.
i64 screen_pick_object(V2 ui);
