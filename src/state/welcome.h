// The map welcome panel's record: a stage start sets the pending flag when the
// campaign has welcome lines, and the panel (which comes with the tips) shows
// them once play is idle. Entry point: welcome_state.
#pragma once

struct Welcome_State {
    bool map_welcome_pending = false;
};
extern Welcome_State welcome_state;
