// Home and refuge fields: walking distances over the 2 m grid that lead
// civilians to the gates of the safe zones. The home field covers the ground
// outside the zones round usable gates and broadcast buildings (the way in to
// an unbreached part); the refuge field covers the breached parts of the zones
// (the way to a gate behind which the zone still stands). Both store only the
// 32 m tiles (16 x 16 cells) they need, are searched over several ticks on a
// work budget into a back buffer, and are swapped in whole when done.
// Entry points: home_begin (start a search), home_run (advance it),
// home_field_step (the prepare half-step's driving: signature, restart,
// budget, swap), home_sig and refuge_sig.
#pragma once
#include <array>
#include <cmath>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "world/buildings.h"

struct Buildings;
struct Params;
struct Specials;

// One published field, or one under construction.
struct Home_Buf {
    i64 tx0 = 0, ty0 = 0;      // tile of the window's lower-left corner (cell / 16)
    i64 tw = 0, th = 0;        // window size in tiles
    std::vector<i32> tile;     // tw*th block numbers, -1 = tile not stored
    std::vector<u16> dist;     // 256 per block: walking distance, 2 per straight and 3 per diagonal step
    std::vector<u16> gate;     // 256 per block: gate_list index the cell's way leads to
};

struct Home_Field {
    u64 sig = 0;               // inputs of the search last begun (odd; 0 = none)
    bool refuge = false;       // this record is the refuge field
    bool built = false;        // front holds a finished field
    u32 gen = 0;               // gate_gen when front was published
    Home_Buf front;            // read by the move pass
    Home_Buf back;             // being built
    i64 phase = 0;             // 0 idle, 1 preparing tiles, 2 searching
    i64 cursor = 0;            // phase 1: next window tile to prepare
    u16 d = 0;                 // phase 2: distance level being served
    i64 head = 0;              // phase 2: next entry of the current bucket
    i64 pending = 0;           // entries queued and not served; -1 when nothing was seeded
    std::vector<std::array<f32, 3>> circ;            // home field: circles (x, y, r) whose tiles are stored
    std::array<std::vector<std::array<i32, 3>>, 4> q;  // distance buckets of (cell x, cell y, entry)
};

// Entry of grid cell (x, y) in a buffer's dist and gate arrays; -1 when the
// cell is off the grid, off the window or in a tile not stored.
i64 home_buf_entry(const Home_Buf& buf, const Buildings* b, i64 x, i64 y);

// Starts a search into field->back; false when there is nothing to search.
// `specials` gives the broadcast sites (home field only; may be null).
bool home_begin(Home_Field* field, const Buildings* b, const Specials* specials, const Params* params);
// Advances the search by about `budget` units of work; true once it has ended.
bool home_run(Home_Field* field, const Buildings* b, i64 budget);
// Signatures of the two fields' inputs.
u64 home_sig(const Buildings* b, const Specials* specials, const Params* params);
u64 refuge_sig(const Buildings* b);
// One prepare half-step of a field: unpublish after a gate re-marking, restart
// on changed inputs, run a budgeted slice, swap a finished search in.
void home_field_step(Home_Field* field, bool refuge, const Buildings* b, const Specials* specials,
                     const Params* params);

// Gate tests shared with the field samples. A gate leads to a standing zone
// when its cell is still wall and the ground 1.5 cells behind it (inward) is
// unbreached zone; a refuge gate stands between a calm part and a breached one.
bool gate_leads_to_standing_zone(const Buildings* b, i64 gate);
// The unit vector from the gate toward its calm side, when it is a refuge gate.
bool refuge_gate_side(const Buildings* b, i64 gate, V2* calm_side);
// Safe-zone bits of the cell under a world point (false off the window).
// Inline: the move pass asks them for most civilians every tick.
inline bool safe_calm_at(const Buildings* b, V2 p) {
    return safe_cells_calm(b->safe, (i64)std::floor(p.x * b->inv_cell), (i64)std::floor(p.y * b->inv_cell));
}
inline bool safe_inside_at(const Buildings* b, V2 p) {
    return safe_cells_inside(b->safe, (i64)std::floor(p.x * b->inv_cell), (i64)std::floor(p.y * b->inv_cell));
}
bool safe_breached_cell(const Buildings* b, i64 cx, i64 cy);
