// The nuke: when its one bomb lands, a long white flash, its sound and cloud,
// a camera shake, the mosh pits' lasting boost, the drying of every pond that
// lies wholly within its radius, and a shockwave that rolls out tick by tick.
// Everything the growing ring passes over is hit once: units die, vehicles are
// destroyed, fuel buildings are lit, buildings take damage fading with the
// distance and fall away from the blast, greenspace burns off without fire,
// walls lose their health and bridges sink. The dried ponds are drawing only:
// to the crowd their cells stay water (their mesh is draw/dried_water.h).
// Entry points: nuke_detonate (a nuke bomb lands), nuke_shake_start, nuke_update (tick_extras'
// step 4), nuke_clear (clear_bomber), nuke (the wave and pond lists).
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Nuke_Wave {
    V2 center{};
    f32 seconds = 0;   // since it went off; +1/30 a tick
    f32 reached = -1;  // radius after its last tick; -1 before its first
};

struct Dried_Run {  // one horizontal run of dried 2 m grid cells
    i32 row = 0;
    i32 col_first = 0;
    i32 col_last = 0;  // inclusive
};

struct Dried_Pond {
    i64 first_run = 0;  // index into the run list
    i64 run_count = 0;
};

struct Nuke_State {
    std::vector<Nuke_Wave> waves;
    std::vector<Dried_Run> runs;    // only appended to until nuke_clear
    std::vector<Dried_Pond> ponds;
    bool dried_water_dirty = false;
    u32 built_color = 0;            // packed colour the dried-water mesh was built with
    // Counters for the tools' reports.
    i64 detonations = 0;
    i64 buildings_hit = 0;
};
extern Nuke_State nuke;

void nuke_detonate(V2 p);
// The camera's jolt of a nuke ([nuke] shake_px for shake_seconds; a stronger
// shake still running keeps its strength); nothing when either is 0 or less.
void nuke_shake_start();
// Appends the ponds wholly within the nuke's radius of p.
void nuke_dry_find(V2 p);
// Rolls every wave on by one tick; true when anyone died or a bridge sank.
bool nuke_update();
// Empties the waves and ponds (clear_bomber then has the dried-water mesh let go).
void nuke_clear();
