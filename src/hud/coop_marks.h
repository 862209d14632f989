// The co-op partner on this screen: their cursor as a dot in their colour
// with a name tag, and each ping (either player's) as a growing, fading ring
// on the map, or as an arrow at the edge of the view pointing to a spot off
// screen or hidden. Drawing only, as a step of the HUD pass; the name on the
// tag is written by the HUD text pass.
// Entry points: coop_marks_push, coop_name_tag_draw, ping_look, ping_edge_point.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// A ping's ring at an age: radius (UI units) and fade.
struct Ping_Look {
    f32 radius, fade;
};
// t = age / D; radius R t, fade 1 - t^2 (D at least 0.1 s, R at least 4).
Ping_Look ping_look(f32 age, f32 seconds, f32 radius);
// Where an arrow toward the unit direction d from the view centre c meets the
// edge box (36 units inside a view of W x Hv).
V2 ping_edge_point(V2 c, V2 d, f32 W, f32 Hv);

// The HUD pass's step: the partner's cursor and every ping, in a window of
// W x H UI units above a bar whose top is bar_top.
void coop_marks_push(f32 W, f32 H, f32 bar_top);
// The HUD text pass's step: the partner's name on its tag.
void coop_name_tag_draw(f32 W, f32 H);
