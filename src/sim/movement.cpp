#include "sim/movement.h"
#include "sim/worker_pool.h"

// Moves nothing yet; it keeps the per-kind tallies and the shooter list that
// the gather folds back into the table, so the counters stay true.
void par_move_range(i64 first, i64 end, i64, i32 worker, void* user) {
    Tick_Job* tj = (Tick_Job*)user;
    Units& u = *tj->units;
    Thread_Slot& slot = tj->pool->slots[worker];
    for (i64 i = first; i < end; i++) {
        Kind k = u.kinds[(size_t)i];
        switch (k) {
            case Kind::Civilian:
                slot.tallies[Tally_Civilian]++;
                if (u.converting[(size_t)i]) slot.tallies[Tally_Converting]++;
                break;
            case Kind::Zombie: slot.tallies[Tally_Zombie]++; break;
            case Kind::Police: slot.tallies[Tally_Police]++; break;
            case Kind::Corpse: slot.tallies[Tally_Corpse]++; break;
            case Kind::Sniper: slot.tallies[Tally_Sniper]++; break;
            case Kind::Mortar: slot.tallies[Tally_Mortar]++; break;
            case Kind::Garrison: slot.tallies[Tally_Garrison]++; break;
            case Kind::Nest: slot.tallies[Tally_Nest]++; break;
            case Kind::Mine: slot.tallies[Tally_Mine]++; break;
            case Kind::C4: slot.tallies[Tally_C4]++; break;
            case Kind::Battleship: slot.tallies[Tally_Battleship]++; break;
        }
        if (k == Kind::Mortar || k == Kind::Battleship) {
            if (u.timers[(size_t)i] <= 0 && u.hp[(size_t)i] >= 0) {
                f32 c = u.contact[(size_t)i];
                if (c >= 0 && c != (f32)(i64)c) slot.tallies[Tally_Mortar_Idle]++;
                else slot.tallies[Tally_Mortar_Ready]++;
            }
        }
        if (k == Kind::Police || k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison ||
            k == Kind::Nest || k == Kind::Mine || k == Kind::Battleship) {
            slot.shooters.push_back(i);
        }
    }
}
