// Evacuation zones and their walking fields, carried in the world record.
// The movement fields fill and read them; the world code only empties and
// frees them when the map or the zones are rebuilt (evac_fields_clear).
#pragma once
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

enum class Evac_Kind : u8 { Corridor = 0, Hold = 1 };

struct Evac_Zone {
    Evac_Kind kind;
    V2 a;            // corridor tail, or hold centre
    V2 b;            // corridor tip; (0, 0) for a hold
    V2 dir;          // unit vector tail -> tip; (0, 0) for a hold
    f32 length;      // tail-to-tip distance
    f32 half_width;  // half the corridor width
    f32 radius;      // hold circle radius
    f32 attract_r;   // hold pull reach
    f32 cost;        // price paid, for refunds
};

struct Evac_Field {
    i64 x0 = 0, y0 = 0;       // first grid column and row of the field window
    i64 w = 0, h = 0;         // window size in cells; 0 while not built
    std::vector<u16> dist;    // w*h walking distances; 0xFFFF unreached, 0xFFFE blocked
    i64 gate = -1;            // corridor: gate_list index it leads to, else -1
    f32 length = 0;           // corridor field length
    bool built = false;
    bool stale = false;
};

struct Buildings;
// Frees every field, empties the field list and zeroes the signatures.
void evac_fields_clear(Buildings* b);
// A new or restored world: the zones and their active count, every field
// (evac_fields_clear) and the cover grid with its size.
void evac_zones_clear(Buildings* b);
