// Glow overlays: the battle's filled effect shapes, built into fill_batch
// twice a frame and drawn right after each build. Both passes draw the blast
// flashes. The ground pass (poly slot 5, depth-tested in a 3D view) holds
// what lies on the ground: nuke shockwaves, the haze of gas and cure clouds,
// the glow round explosive zombies, the discs under giant zombies, the
// parachute discs (flat view), the hovered, selected and painted evacuation
// zones, the selected bridge and oil slick and, in the flat view, the
// building overlays (kill heat). The top pass (slot 8) adds the battle
// markers, shells and trails over them all, and the parachute discs.
//
// Entry points: glow_overlays_build, add_explosive_glow, add_bridge_glow. Frame thread.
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
// The glow band outside one edge a-b of the selected bridge: white on the
// edge fading to nothing `width` metres out along the outward normal n.
void add_bridge_glow(V2 a, V2 b, V2 n, f32 width);
