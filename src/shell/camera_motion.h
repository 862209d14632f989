// Camera motion: zoom by wheel and keys, pan by keys and by dragging the
// map, turn by keys, tilt-and-turn by dragging, glides to a clicked point,
// the eased tilt and turn targets, framing the play area, keeping the view
// near the play area, and the intro that plays when a new scenario's map
// has been installed (frame the stage, tip down, sweep round, come back to
// the flat view). Every rate, ease and limit is a [camera] key; angles in
// the keys are degrees, the camera holds radians. All on the main thread.
//
// Per frame in Play, in this order: camera_clamp_playarea, camera_zoom_ease,
// camera_keys_zoom, camera_keys_turn, camera_keys_pan, camera_glide_ease,
// camera_clamp_playarea again; in the map editor the shell runs
// camera_zoom_ease and camera_glide_ease before the editor's frame. camera_frame advances the intro and the tilt/turn ease.
// The event handler calls camera_wheel, camera_mouse_move,
// camera_glide_click and camera_intro_skip. What the floors below ask
// (state/camera_motion.h's requests) is carried out by camera_requests_run,
// which the shell calls after each event, before the frame's camera step and
// after the steps of the screens that ask.
//
// Entry points: camera_frame, camera_zoom_ease, camera_keys_zoom,
// camera_keys_turn, camera_keys_pan, camera_glide_ease,
// camera_clamp_playarea, camera_wheel, camera_mouse_move,
// camera_glide_click, camera_tilt_drag, camera_heading_set,
// camera_fit_play_area, toolbar_band, toolbar_height, camera_bar_offset, camera_intro_start,
// cam_anim_ease, camera_intro_skip, camera_intro_sound_start,
// camera_requests_run.
#pragma once
#include "audio/mixer.h"
#include "core/base.h"
#include "core/vec2.h"
#include "state/camera_motion.h"

// The intro sound's voice, started and kept by the frame.
extern Voice_Handle camera_intro_voice;

// The frame's camera step: in Menu and Editor the view is flattened; in
// Play a running intro advances (the frame starts its sound first, setting
// sound_started); outside Menu and Editor the tilt/turn ease runs and the
// tilt is held to the maximum tilt.
void camera_frame(f32 dt);

void camera_zoom_ease(f32 dt);
void camera_keys_zoom(f32 dt);
void camera_keys_turn(f32 dt);
void camera_keys_pan(f32 dt);
void camera_glide_ease(f32 dt);
void camera_clamp_playarea();

// A wheel move in Play: scroll_y notches, up zooms in.
void camera_wheel(f32 scroll_y);
// A mouse move in Play at `cursor` having moved by `delta` (UI units), with
// the event's modifier bits. look_key_held: the PanDrag key holds a
// key-held look (the event handler's held_mod_matches); tilt_key_held: the
// TiltHold key is a modifier whose bit is held.
void camera_mouse_move(V2 cursor, V2 delta, u32 modifiers, bool look_key_held, bool tilt_key_held);
// The release of a pan drag at p (UI units): a click glides to the point.
void camera_glide_click(V2 p);
void camera_tilt_drag(f32 dx, f32 dy);
void camera_heading_set(f32 tilt_degrees, f32 turn_degrees);
void camera_fit_play_area();
// The toolbar band in UI units (0 without a play area or with the bar hidden).
f32 toolbar_band();
// The height the toolbar takes at the bottom of the window while shown (UI units).
f32 toolbar_height();
// Half the toolbar band in metres at a zoom.
f32 camera_bar_offset(f32 zoom);
bool camera_intro_start();
bool cam_anim_ease(f32 progress);

// The camera of a freshly installed stage, once it is fitted to the play
// area: with the carry raised it is cleared and the intro starts from the
// carried view (its centre moved by the new crop offset); otherwise, unless
// keep_view (a retry puts its own view back), the intro starts as for a new
// scenario. False when no intro started.
bool camera_after_install(V2 crop_offset, bool keep_view);
void camera_intro_skip();
// The intro's sound starts with its first frame in play: one take of the
// intro group, cutting the one before.
void camera_intro_sound_start();
// Carries out the floors' requests in the order they were made and empties
// the list (a request made while they run waits for the next call).
void camera_requests_run();
