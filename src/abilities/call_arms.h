// Call to Arms and rallies: two battle abilities that act on the crowd and
// the guns. A Call to Arms drag turns a share of the civilians in its circle
// into officers when it takes hold; a rally click makes every gun in a circle
// fire faster for a while (sim/rally.h holds the effect the guns read).
//
// A call spends its charge by one rule wherever it comes from: when it is
// accepted (the player's release passes its checks, or a recorded or
// partner's call passes the same checks when applied), never when it takes
// hold, so a replay spends exactly what the battle it replays spent.
//
// Entry points: call_to_arms_drag (the drag's release), call_to_arms_at (a
// pending call falls due), call_to_arms_apply (a recorded or partner's call),
// call_to_arms_radius; rally_place_check, rally_click (the world click),
// rally_add (a pending rally falls due), rally_lay (the console's free one),
// rally_action_apply (recorded).
// Frame thread only.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// The circle a drag from centre to edge covers: its length, held to radius_max.
f32 call_to_arms_radius(V2 centre, V2 edge);
// The player's release; true when the call was accepted (charge spent, queued).
bool call_to_arms_drag(V2 centre, V2 edge);
// Carries a call out (no checks, no charge); the number enlisted.
i64 call_to_arms_at(V2 centre, V2 edge);
// A recorded or partner's call: the drag's checks, the charge, then the call.
bool call_to_arms_apply(V2 centre, V2 edge);

// Battle on, inside the play area, the tool usable and a gun within the
// rally's radius; else the reason is shown and false.
bool rally_place_check(V2 point);
// The world click with the Rally tool; true when the rally was called.
bool rally_click(V2 point);
// Lays a rally at point and says how many guns it reaches.
void rally_add(V2 point);
// Lays a rally of that radius at point when the rally keys allow one (the
// radius, rally.duration and the speed-up all above 0); the guns within the
// radius, counted before it is laid.
i64 rally_lay(V2 point, f32 radius);
// A recorded or partner's rally: the check, the charge, the rally.
void rally_action_apply(V2 point);
