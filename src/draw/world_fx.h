// Small per-frame drawing services of the world view: the rubble ground of
// levelled buildings (tile group by tile group where it is in view), the
// mushroom clouds' puffs and their added glow (after the hazard smoke), the
// placement error labels (the short red text a refused click leaves over the
// spot, fading out), and the reveal fade (after the globe's dive the planning
// view fades in out of the globe's ocean colour; it is the frame's screen
// flash, drawn between the UI layers in poly slot 22). battle_fx_clear lets
// the battle's drawings go when the battle's records are cleared;
// battle_fx_requests_take carries out what the rules asked of them
// (state/battle_fx.h).
// Entry points: rubble_draw, mushroom_draw, error_labels_draw, error_label_alpha,
// reveal_fade_draw, reveal_fade, battle_fx_clear, battle_fx_requests_take.
// Frame thread only.
#pragma once
#include "core/base.h"
#include "core/mat4.h"
#include "state/camera_view.h"

// The reveal's cover: 1 when it starts, 0 when done.
extern f32 reveal_fade;

void rubble_draw(const Mat4& mvp, const Camera_View& view);
// Nothing without puffs or without the [art] mushroom_sprite image.
void mushroom_draw(const Mat4& mvp);
// A label's alpha from its seconds left: whole for its first 2.2 s, then fading.
f32 error_label_alpha(f32 seconds_left);
void error_labels_draw();
// Draws the cover over the UI canvas (w × h UI units) and lowers it by the frame's dt.
void reveal_fade_draw(f32 dt, f32 canvas_w, f32 canvas_h);
// A restart or a new world (clear_bomber): the dried ponds' mesh, the
// collapses and the mushroom clouds go.
void battle_fx_clear();
// The rules' requests in their order: the clear, the mushroom clouds, the
// topples; the play frame's, once, after the simulation's steps.
void battle_fx_requests_take();
