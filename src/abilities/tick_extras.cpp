#include "abilities/tick_extras.h"

#include "coop/coop_state.h"
#include "coop/lockstep.h"

bool tick_extras(f32) {
    // Co-op commands due on this tick fire here, on both machines alike.
    if (coop_state.battle_live) coop_tick_impl();
    return false;
}

bool vehicles_tick(const Params*, V2) { return false; }
