// Blasts on bridge spans. Every blast of the battle wears its damage off the
// spans it touches; a span worn out sinks the blast's own patch of deck at
// once and the rest ring by ring, `[bridge] collapse_seconds` apart. Whenever
// deck cells sink the ground is marked for redrawing and the units recounted.
// Entry points: bridge_blast, bridges_sunk, bridge_hp_cfg (the span health
// settings with the Weak Bridges perk), bridge_ripple_step (the per-tick ripple).
#pragma once
#include "core/base.h"
#include "core/vec2.h"
#include "world/bridge_damage.h"
#include "world/kill_source.h"

// [bridge] span health, at the Weak Bridges perk's share while it is slotted.
Bridge_Hp_Cfg bridge_hp_cfg();
// True when a deck cell sank; sinking drowns are credited to `source`.
bool bridge_blast(V2 p, f32 radius, i64 damage, Kill_Source source);
// The follow-up of any sinking: `gaps_before` is the bridge-gap count before it.
void bridges_sunk(i64 gaps_before);
// Step 13 of the per-tick extras: queued deck cells that are due sink. True
// when any did.
bool bridge_ripple_step();
