// The parachutes drawn: a white ring over every parachute of the transport
// drops (abilities/para_drops.h), shrinking as it comes down and lifted to
// its height in the 3D views.
// Entry points: para_drop_pose (where and how big a parachute's ring is
// drawn), para_rings_draw (the frame's rings). Frame thread only.
#pragma once
#include "abilities/para_drops.h"
#include "core/base.h"
#include "core/vec2.h"

struct Camera_View;

struct Para_Pose {
    V2 point{};     // drawn ground point (lifted for the 3D view)
    f32 radius = 0; // ring radius there
};
Para_Pose para_drop_pose(const Camera_View& view, const Parachute& p);
// Per frame: a white ring over every parachute.
void para_rings_draw();
