// Input events for tests that drive a screen or dialog directly.
#pragma once
#include "core/base.h"
#include "platform/app.h"

inline App_Event key_event(i32 code, u32 mods = 0) {
    App_Event e;
    e.type = App_Event_Type::Key_Down;
    e.key_code = code;
    e.modifiers = mods;
    return e;
}

inline App_Event char_event(u32 code) {
    App_Event e;
    e.type = App_Event_Type::Char;
    e.char_code = code;
    return e;
}
