// An outbreak spawn point of a stage, shared by the campaign file and the map
// builder's stages.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Stage_Spawn {
    V2 pos;       // map metres
    i64 count;    // 0..5000; 0 = the configured zombies per spawn
    f32 radius;   // 0..5000 m; 0 = the configured spawn radius rules
};
