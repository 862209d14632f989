// The camera motion's records, as every floor reads them: the intro that
// plays when a new scenario's map has been installed, the view carried into a
// campaign's next stage, and what the floors below the shell ask of the
// motion. The motion itself (zoom, pan, turn, glides, framing, the intro and
// its sound) is the shell's: shell/camera_motion.h carries out the requests,
// in the order they were made, at its next step (after each event, before
// each frame's camera step and after the screens' steps that make them).
// Entry points: camera_intro, camera_carry, camera_requests,
// camera_wrap_angle, camera_zoom_clamp, camera_intro_allowed.
#pragma once
#include <vector>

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

// The view carried into the next stage of a campaign: raised when play goes
// on to the next stage, so that the new stage's install glides the camera
// from where it was instead of jumping.
struct Camera_Carry {
    bool on = false;
    V2 centre_in_file = {0, 0};  // metres in the map file's frame (crop offset added)
    f32 zoom = 1;
};
extern Camera_Carry camera_carry;

// What a floor below the shell asks of the camera's motion.
enum class Camera_Ask : u8 {
    Fit_Play_Area,  // frame the play area (ends a running intro)
    After_Install,  // a freshly installed stage's intro: at = the crop offset, keep_view as a retry asks
    Intro_Start,    // start the intro from the view as it stands
    Intro_Skip,     // end a running intro at its final pose
    Heading,        // ease to tilt and turn (degrees)
    View_Set,       // this view at once: at = centre, zoom, tilt and turn (radians), every glide and ease stopped
    Clamp,          // keep the view near the play area
    Glide_Click,    // the release of a pan drag at `at` (UI units): a click glides there
};
struct Camera_Request {
    Camera_Ask ask = Camera_Ask::Clamp;
    V2 at = {0, 0};
    f32 zoom = 1, tilt = 0, turn = 0;
    bool keep_view = false;  // After_Install
    bool still = false;      // View_Set: the held-key rates and a glide's delay stop as well
};
// The requests not yet carried out, oldest first.
extern std::vector<Camera_Request> camera_requests;

// An angle brought into [−π, π) by whole turns; 0 for a broken number.
f32 camera_wrap_angle(f32 a);
// A zoom held to camera_zoom_min .. camera_zoom_max (both kept above zero).
f32 camera_zoom_clamp(f32 zoom);
// Whether an intro may start: the player's setting on, a length and a tilt to play with.
bool camera_intro_allowed();
