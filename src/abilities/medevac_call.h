// Calling a medevac in: the world click with the Medevac tool, its wait off
// the map when the ability has an arrival time, the run's spawn with the
// battle's counters, and the two recorded actions that name medevacs (a call
// and the order off for good). The run itself flies in sim/medevac.h.
// Entry points: medevac_call (the click), medevac_spawn, medevac_entry_point,
// medevac_action_apply (a recorded call), medevac_order (the order),
// admin_medevac_leave (the console's "medevac leave").
// Frame thread only.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// The world click with the tool armed: the charge, the wait or the spawn, the
// recording and the flash. False when refused (the reason shown).
bool medevac_call(V2 spot);
// Appends a run from entry to spot, counted as an ability used.
void medevac_spawn(V2 spot, V2 entry);
// Beyond the screen edge nearest spot, along the line it flies in on (not
// clamped to the map; the spawn clamps).
V2 medevac_entry_point(V2 spot);
// A recorded or partner's call: the placement check and charge, the entry
// (taken from the camera now when b is a and c is not 1), the spawn.
void medevac_action_apply(V2 a, V2 b, u64 c);
// Orders run `index` off for good once it has set its riders down; ignored
// for a run that is gone or already leaving for good. True when set.
bool medevac_order(i64 index);
// The console's "medevac leave": issues the order off (action 16, through the
// action road, so a co-op partner and the recording see it) for every run
// that may still take it. Answers how many (the console row replies).
i64 admin_medevac_leave();
