/*
 * Appends requests to one shared record; what is queued after a clear stays, since the flag
 * applies before the lists.
 */
#include "state/battle_fx.h"

Battle_Fx_Requests battle_fx_requests;

void battle_fx_clear_request() {
    Battle_Fx_Requests& q = battle_fx_requests;
    q.clear = true;
    q.mushrooms.clear();
    q.topples.clear();
}

void mushroom_request(V2 at, f32 scale) { battle_fx_requests.mushrooms.push_back({at, scale}); }

void topple_request(const Topple_Request& r) { battle_fx_requests.topples.push_back(r); }
