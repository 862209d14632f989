// The main thread's input state: where the mouse is, which keys and drags
// are held. Event handling keeps it; the camera and the tools read it.
// Entry point: the `input` record.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

// The held camera keys, in the order of Input_State::cam_keys_down.
enum Cam_Key : u8 {
    Cam_Pan_Up, Cam_Pan_Down, Cam_Pan_Left, Cam_Pan_Right,
    Cam_Zoom_In, Cam_Zoom_Out, Cam_Turn_Left, Cam_Turn_Right,
    CAM_KEY_COUNT,
};

struct Place_Prompt {  // the developer's place prompt
    bool open = false;
    char text[128] = {};
    i64 len = 0;
    bool swallow_char = false;  // the next character event is the key that opened it
};

struct Input_State {
    V2 mouse_pos = {0, 0};           // UI units
    bool tilt_hold_down = false;     // the TiltHold key is held
    bool shift_down = false;
    bool pan_key_down = false;       // the PanDrag key is held (a keyboard key that is not a modifier)
    bool cam_keys_down[CAM_KEY_COUNT] = {};
    bool pan_drag = false;           // a camera pan drag is active
    bool tilt_drag = false;          // a camera tilt drag is active
    i32 drag_button = 0;             // mouse button that started the pan or tilt drag
    V2 press_pos = {0, 0};           // UI units, where the pan drag started
    f64 stuck_drag_stamp = 0;        // seconds; 0 = none
    Place_Prompt place_prompt;
};

extern Input_State input;
