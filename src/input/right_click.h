// Right-click orders: what a right (or middle) button press on the map does.
// It cancels first when the Cancel binding sits on that button; while
// planning it then deletes the zone corner under the cursor or inserts one
// into the zone edge there; otherwise it moves the selected officers and
// vehicles as a group to the click and, with Shift, turns the selected
// snipers and railguns to face it. In battle a right click only cancels.
// Entry points: right_pressed, aim_selected_snipers, aim_selected_railguns,
// move_selection_to.
#pragma once
#include <span>

#include "core/base.h"
#include "core/vec2.h"

// Button 1 right, 2 middle; the screen point in UI units. True when the
// press was used (a false answer to a still camera-drag release lets the
// camera glide to the point).
bool right_pressed(i32 button, V2 screen, bool shift);
// Every selected live sniper faces p.
void aim_selected_snipers(std::span<const i64> ids, V2 p);
// Every selected railgun faces p.
void aim_selected_railguns(V2 p);
// Moves the selected officers and vehicles together so that their mean lands on p.
void move_selection_to(V2 p);
