// Two small records of the battle that drawing, rules and the frame share:
// the ring of the last kills (pushed by the battle's extras, aged by the
// frame, drawn by the glow overlays) and the rooftop units by row.
// Entry points: kill_marks, kill_marks_push, kill_marks_age, roof_units,
// sync_roof_units.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// Kill marks: a ring of the last kills, aged by the frame and drawn by the
// glow overlays.
constexpr i64 KILL_MARKS = 1024;
struct Kill_Mark {
    f32 x, y;  // metres
    f32 age;   // seconds
};
struct Kill_Marks {
    Kill_Mark marks[KILL_MARKS] = {};
    i64 head = 0;   // oldest
    i64 count = 0;
};
extern Kill_Marks kill_marks;
// A ring holding limit marks (1..KILL_MARKS) drops its oldest ones first.
void kill_marks_push(V2 p, i64 limit = KILL_MARKS);
// Ages every mark by dt and drops those at least [battle] kill_marks_seconds
// old (never less than 1 ms); the new count.
i64 kill_marks_age(f32 dt);

// The rooftop units (snipers, mortars, garrisons, nests) by row, rebuilt in
// one pass when it no longer matches Units; its length.
extern std::vector<i64> roof_units;
i64 sync_roof_units();
