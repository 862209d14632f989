// The move pass's read-only looks at the ways to safety: the gates of the
// safe-zone walls (the lure toward a gate, the target that lines a walker up
// with a gate and takes it through, the gate in line with a blocked step), the
// broadcast sites, and the descents of the home, refuge and evacuation
// fields. Each answers for one position and writes nothing, so every pool
// thread may call them at once.
// Entry points: gate_lure_dir, gate_target_dir, gate_inward_target_dir,
// gate_in_line, broadcast_site_near, home_field_dir, refuge_field_dir,
// evac_field_dir (with evac_field_step, the descent's cell).
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

struct Buildings;
struct Home_Field;
struct Site;

struct Way {
    bool found = false;
    V2 dir{0, 0};  // unit direction
};

// Toward the nearest gate within the lure reach whose zone stands behind it,
// seen from outside.
Way gate_lure_dir(const Buildings* b, V2 pos);
// Through gate `gate` along `through`: two cells past the wall from within the
// gate's span, else four metres in front of it to line up first.
Way gate_target_dir(const Buildings* b, i64 gate, V2 pos, V2 through);
// gate_target_dir with the gate's own inward normal.
Way gate_inward_target_dir(const Buildings* b, i64 gate, V2 pos);

struct Gate_In_Line {
    i64 gate = -1;      // -1 when none
    V2 through{0, 0};   // wall normal pointing away from the position's side
};
// The nearest gate whose span, grown by `reach`, lies across the position.
Gate_In_Line gate_in_line(const Buildings* b, V2 pos, f32 reach);

// Some site lies within its size + radius of the position.
bool broadcast_site_near(const std::vector<Site>& sites, V2 pos, f32 radius);

struct Field_Way {
    bool found = false;
    V2 dir{0, 0};
    u16 dist = 0;     // the position's own walking distance
    i64 gate = -1;    // gate the position's way leads to
};
// Down a home (or refuge) field toward its gate.
Field_Way home_field_dir(const Buildings* b, const Home_Field* f, V2 pos);

struct Refuge_Way {
    bool found = false;
    V2 dir{0, 0};
    V2 approach{0, 0};  // a point four metres before the gate on the breached side
};
Refuge_Way refuge_field_dir(const Buildings* b, const Home_Field* refuge, V2 pos);

// The cell of evacuation zone `zone`'s field under a position, and its
// steepest lower neighbour.
struct Field_Step {
    bool covered = false;  // the field is built and its window holds the cell
    u16 dist = 0xFFFE;     // the cell's walking distance
    bool lower = false;    // some neighbour lies lower
    i64 x = 0, y = 0;      // ... that neighbour's cell
    V2 centre{0, 0};       // ... and its centre
};
Field_Step evac_field_step(const Buildings* b, i64 zone, V2 pos);
// Down the field of evacuation zone `zone`.
Way evac_field_dir(const Buildings* b, i64 zone, V2 pos);
