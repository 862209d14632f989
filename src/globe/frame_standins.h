// Sandbox steps of the play frame that come with the sandbox screen: each is
// called in its place in the frame's order and does nothing until it lands.
// And the globe's entry and frame, before the globe screen is built: the
// globe file loads at start-up (globe/globe_file.h) but the menu stays the
// first screen until the globe screen draws it; the globe's frame is the main
// menu's (which draws its own title logo and the chat logos of its chat buttons); the globe's title logo,
// the locks on its locked campaign rows and its chat button come with the
// globe menu's drawing; the dive's clock runs on while the loading screen
// shows it, the globe itself not drawn yet.
// Entry points: sandbox_frame, globe_enter, hardcore_ask_leave,
// globe_frame, globe_view_update, globe_draw_world.
#pragma once
#include "core/base.h"
#include "core/game_status.h"

void sandbox_frame();       // sandbox upkeep (money, spawn tool)

// Switches to the globe screen.
void globe_enter();
// The question before a hardcore battle is left (yes: hardcore_leave_yes).
void hardcore_ask_leave();
void globe_frame();
// Advances the globe's camera by dt seconds (only the dive's clock so far).
void globe_view_update(f32 dt);
void globe_draw_world();
