// Controlled Demolition and Seek & Destroy: two battle abilities that act on
// one building each. The demolition tool is pressed on a building tall and
// slender enough to fell and dragged the way it should fall; on release a
// charge at its foot topples it straight along the drag (a strip as long as
// it was tall). Seek & Destroy turns a garrison out onto the street as
// officers spaced round its building, each hunting on its own. Both spend a
// charge on the commit and act through a battle action (kinds 18 and 19)
// that fires after the ability's arrival delay, so recordings and co-op
// replay them.
//
// Entry points: demolition_press (the press), demolition_commit (the
// release), demolition_target, demolition_use_check, demolition_apply (a due
// action), demolition_fall_strip (the strip its preview draws); seek_destroy_click
// (the tool's click), seek_destroy_target, seek_destroy_use_check,
// seek_destroy_ring (a due action); admin_controlled_demolition and
// admin_seek_and_destroy (the console); demolition_state (report counts).
#pragma once
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

struct Demolition_State {
    i64 felled = 0;            // buildings felled by a demolition since start-up
    i64 turned_out = 0;        // garrisons turned out by Seek & Destroy
    i64 officers_out = 0;      // officers they gave
};
extern Demolition_State demolition_state;

struct Demolition_Target {
    std::string_view error;    // a language key; empty on success
    i64 bldg = -1;
};
// The building a press at p would fell.
Demolition_Target demolition_target(V2 p);
void demolition_press(V2 p);
// The release at g, the press point kept in the tool state; true when the
// demolition was queued (the tools are then put down).
bool demolition_commit(V2 g);
// Battle running, from in the play area, the stock usable, a building to fell
// at from and the drag at least 1 m long; each refusal shown at from.
bool demolition_use_check(V2 from, V2 to);
// Fells the building at from along to - from (nothing unless every test holds).
void demolition_apply(V2 from, V2 to);
// The strip the fall would land across, its four corners; false when no
// building would fall.
bool demolition_fall_strip(V2 from, V2 to, V2 out[4]);

struct Seek_Target {
    std::string_view error;    // a language key; empty on success
    i64 bldg = -1;
    i64 garrison = -1;         // the garrison unit's row
};
Seek_Target seek_destroy_target(V2 p);
bool seek_destroy_use_check(V2 p);
void seek_destroy_click(V2 p);
// Turns the garrison at p out; the number of officers (0: nothing happened).
i64 seek_destroy_ring(V2 p);

// The console's "controlled demolition" (bearing in degrees, 0 = east, 90 =
// south) and "seek and destroy", at the cursor, free.
void admin_controlled_demolition(V2 cursor, f32 bearing_degrees);
void admin_seek_and_destroy(V2 cursor);
