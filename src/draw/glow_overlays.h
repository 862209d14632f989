// Glow overlays: the battle's filled effect shapes, built into fill_batch
// twice a frame and drawn right after each build. The ground pass (poly slot
// 5, depth-tested in a 3D view) holds what lies on the ground: the haze of gas
// and cure clouds, the glow round explosive zombies, the discs under giant
// zombies and, in the flat view, the building overlays (kill heat). The top
// pass (slot 8) adds the shells in flight and the shell trails over them all.
//
// Entry points: glow_overlays_build, add_explosive_glow. Frame thread.
#pragma once
#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"

// Empties fill_batch, fills it with the pass's shapes (slot 5: ground, 8:
// top) and draws it into that poly slot.
void glow_overlays_build(const Mat4& mvp, int slot, bool deep);
// The 8-triangle fan of one explosive zombie's glow, fading from the centre
// colour to the rim colour.
void add_explosive_glow(V2 centre, f32 radius, u32 centre_color, u32 rim_color);
