// The editor's input: every window event of the Editor app mode arrives
// here. Keeps the modifiers, feeds an open dialog, gives clicks to the
// editor's buttons, the camera or the armed tool, and holds the editor's
// fixed keyboard map.
// Entry points: Ed_Binding, editor_event, editor_key_down, editor_key_up,
// editor_pan_key, editor_reset_tool, editor_arm_image.
#pragma once
#include "core/base.h"
#include "platform/app.h"

// What the player's camera-drag binding says of this event (asked by the
// shell, which keeps the held keys): a press that starts a camera drag, and
// a move while a drag key or modifier is held.
struct Ed_Binding {
    bool press_pans = false;
    bool move_pans = false;
};

void editor_event(const App_Event& ev, Ed_Binding bind);
void editor_key_down(const App_Event& ev);
void editor_key_up(const App_Event& ev);
void editor_pan_key(i32 key, bool down);
// Leaves EXPAND MAP and drops the draft, with the Stages tool also the
// selection and the stage pick; to_select arms the Select tool and ends the drag.
void editor_reset_tool(bool to_select);
// Arms the Image tool straight away (no tool sound): EXPAND MAP off, and
// unless it was armed already the draft dropped and the stage pick reset.
void editor_arm_image();
