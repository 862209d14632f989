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
// camera_clamp_playarea again; the map editor runs camera_zoom_ease and
// camera_glide_ease. camera_frame advances the intro and the tilt/turn ease.
// The event handler calls camera_wheel, camera_mouse_move,
// camera_glide_click and camera_intro_skip.
//
// Entry points: camera_frame, camera_zoom_ease, camera_keys_zoom,
// camera_keys_turn, camera_keys_pan, camera_glide_ease,
// camera_clamp_playarea, camera_wheel, camera_mouse_move,
// camera_glide_click, camera_tilt_drag, camera_heading_set,
// camera_fit_play_area, toolbar_band, toolbar_height, camera_bar_offset, camera_intro_start,
// cam_anim_ease, camera_intro_skip, camera_intro_sound_start,
// camera_wrap_angle, camera_zoom_clamp.
#pragma once
#include "audio/mixer.h"
#include "core/base.h"
#include "core/vec2.h"

// The intro, cleared as a whole when one starts.
struct Camera_Intro {
    bool running = false;
    f32 clock = 0;          // seconds since it started (the frame adds min(dt, 1/30))
    f32 intro_tilt = 0;     // deepest tilt, radians
    f32 intro_turn = 0;     // widest turn, radians
    f32 start_zoom = 1;     // zoom at the deepest point (or the zoom a from-pose intro starts at)
    f32 final_zoom = 1;     // zoom it returns to
    bool from_pose = false; // it starts from another camera pose (set by the map install)
    V2 from_centre = {0, 0};
    V2 saved_centre = {0, 0};  // centre it returns to
    f32 bar_offset = 0;     // pixels: half the toolbar band when it started
    f32 from_tilt = 0;      // radians
    f32 from_turn = 0;
    bool sound_started = false;  // the frame has started the intro sound
};
extern Camera_Intro camera_intro;
// The intro sound's voice, started and kept by the frame.
extern Voice_Handle camera_intro_voice;

// An angle brought into [−π, π) by whole turns; 0 for a broken number.
f32 camera_wrap_angle(f32 a);
// A zoom held to camera_zoom_min .. camera_zoom_max (both kept above zero).
f32 camera_zoom_clamp(f32 zoom);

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

// The view carried into the next stage of a campaign: raised when play goes
// on to the next stage, so that the new stage's install glides the camera
// from where it was instead of jumping.
struct Camera_Carry {
    bool on = false;
    V2 centre_in_file = {0, 0};  // metres in the map file's frame (crop offset added)
    f32 zoom = 1;
};
extern Camera_Carry camera_carry;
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
