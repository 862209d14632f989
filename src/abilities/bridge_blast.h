// Blasts on bridge spans. Every blast of the battle wears its damage off the
// spans it touches; a span worn out sinks the blast's own patch of deck at
// once and the rest ring by ring, `[bridge] collapse_seconds` apart. Whenever
// deck cells sink the ground is marked for redrawing and the units recounted.
// Entry points: bridge_blast, bridges_sunk, bridge_hp_cfg (the span health
// settings with the Weak Bridges perk), bridge_ripple_step (the per-tick ripple);
// for the developer console, which earns no achievement: bridge_hit (a blast's
// damage with what it did) and bridge_sink_at (the deck in a circle sunk outright).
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

struct Bridge_Hit {
    bool touched = false;  // the circle met a standing span
    bool sunk = false;     // deck cells sank
    i64 hp_left = 0;       // the lowest health left among the spans it met
};
// bridge_blast's damage and sinking, with bridges_sunk's marks but no achievement.
Bridge_Hit bridge_hit(V2 p, f32 radius, i64 damage, Kill_Source source);
// Every standing deck cell inside the circle sinks now, whatever the spans'
// health (the rest of each span ripples after); the marks as bridges_sunk's,
// no achievement. True when any sank.
bool bridge_sink_at(V2 p, f32 radius, Kill_Source source);
// Step 13 of the per-tick extras: queued deck cells that are due sink. True
// when any did.
bool bridge_ripple_step();
