// What the rules ask of the battle's drawings, which lie above them: let them
// all go (a restart or a new world), put up a mushroom cloud (a nuke's
// blast), tip a collapsing building over instead of letting it sink (a
// topple). The drawing carries the requests out in their order once a play
// frame, after the simulation's steps and before it advances and builds its
// effects (draw/world_fx.h: battle_fx_requests_take).
// Entry points: battle_fx_requests, battle_fx_clear_request, mushroom_request,
// topple_request.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Mushroom_Request {
    V2 at = {0, 0};
    f32 scale = 1;
};

// The fall of a collapsing building, as the topple worked it out.
struct Topple_Request {
    i64 building = -1;
    V2 hinge = {0, 0};
    V2 fall_dir = {0, 0};
    f32 fall_time = 0, fall_length = 0, half_width = 0;
};

struct Battle_Fx_Requests {
    bool clear = false;  // every battle drawing goes, before the requests below
    std::vector<Mushroom_Request> mushrooms;
    std::vector<Topple_Request> topples;
};
extern Battle_Fx_Requests battle_fx_requests;

// A clear drops what was asked before it: those drawings would go with it.
void battle_fx_clear_request();
void mushroom_request(V2 at, f32 scale);
void topple_request(const Topple_Request& r);
