// The map welcome panel: the campaign's welcome lines, shown once play is
// idle after a stage start that set the pending flag. The panel comes with
// the tips. Entry point: welcome_state.
#pragma once

struct Welcome_State {
    bool map_welcome_pending = false;
};
extern Welcome_State welcome_state;
