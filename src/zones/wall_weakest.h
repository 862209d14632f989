// The weakest wall part the player points at: of the hovered safe zone in a
// battle (a breached zone reads as fallen), else of the hovered wall part;
// for the wall's damage mark and the wall tip.
// Entry point: hover_zone_weakest.
#pragma once
#include "core/base.h"

struct Wall_Weakest {
    i64 wall = -1;
    f32 full_hp = 0;
    f32 health = 0;    // the weakest cell's health (0 inside a breached region)
    i64 cell = -1;
    bool damaged = false;
};
// The weakest wall part of the hovered zone (battle) or of the hovered wall part.
bool hover_zone_weakest(Wall_Weakest* out);
