// Deaths in the unit table: one procedure turns a row into a corpse with the
// counters and statistics kept in step (fire, bites, medics and blasts all use
// it), and blasts_kill applies a list of blasts to the units in them.
// Entry points: unit_to_corpse, blasts_kill, blast_kill.
#pragma once
#include <span>
#include "core/base.h"
#include "core/vec2.h"
#include "sim/units.h"

// Turns a row into a corpse (fade seconds as its health): counters, zombie
// deaths (reachable ones too) and mosh-pit membership follow. A corpse stays as it is.
void unit_to_corpse(Units& u, i64 row, f32 fade, const Kind_Colors& colors);
// The oil spark and, when asked, the blast-gas cloud of one blast.
void blast_spark(Units& u, V2 centre, f32 radius, bool lay_gas);

struct Blast_Out {
    i64 zombies = 0;    // zombies killed
    i64 civilians = 0;  // civilians killed
    i64 officers = 0;   // officers killed
    i64 others = 0;     // other units killed (blast_kill: officers and placed guns)
    i64 hit = 0;        // zombies the blasts reached
};

struct Blast_Opts {
    bool spare_own = false;        // placed guns and officers are left standing
    bool lay_gas = false;          // the explosions-leave-gas perk lays a cloud
    bool spare_civilians = false;
    bool hit_officers = false;     // officers are hit even while own units are spared
};

// One blast on the units within radius (edge included): zombies lose the
// damage (10^30 or more kills outright), anyone else hit dies; corpses, mines
// and charges are never touched. Credits no kill source: the caller does.
Blast_Out blast_kill(V2 centre, f32 radius, f32 corpse_hp, f32 damage, const Blast_Opts& opts);

// Blasts at `points` (own radii / damages when those lists match the points,
// else `radius` / `damage`; shooters: unit ids or empty). Civilians die unless
// spared, officers only when hit; placed units, corpses, mines and charges are
// never touched. Kills are credited to the shooters.
Blast_Out blasts_kill(std::span<const V2> points, f32 radius, f32 fade, f32 damage, std::span<const i64> shooters,
                           std::span<const f32> radii, std::span<const f32> damages, bool spare_civilians,
                           bool hit_officers);
