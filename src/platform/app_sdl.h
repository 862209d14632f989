// Inside the window layer: SDL event translation into App_Event, kept apart
// from the loop so that it can be checked without a window.
#pragma once
#include <SDL.h>

#include "platform/app.h"

// What the translation needs besides the SDL event itself.
struct App_Sdl_Input {
    u64 frame_count = 0;
    u16 keymod = 0;         // SDL_GetModState()
    u32 buttons = 0;        // SDL_GetMouseState() mask
    f32 scale = 1;          // framebuffer pixels per window point
    i32 fb_width = 0, fb_height = 0;
    f32 mouse_x = 0, mouse_y = 0;  // last known position, framebuffer pixels
};

// The key code for an SDL scancode; APP_KEY_INVALID when it has none.
i32 app_key_from_scancode(SDL_Scancode sc);
// Modifier bits from SDL's key-modifier state and mouse-button mask.
u32 app_modifiers_from_sdl(u16 keymod, u32 buttons);
// Translates one SDL event into up to max_out events (text input can carry
// several characters). Returns how many were written; 0 for events the game
// does not see (quit and drops are handled by the loop).
int app_events_from_sdl(const SDL_Event& e, const App_Sdl_Input& in, App_Event* out, int max_out);

// Creates a window with a GL 3.3 core context (depth 24, stencil 8, no
// multisampling), robust when the driver offers it; extra_flags adds SDL
// window flags. False when neither window nor context could be made.
bool app_gl_window_open(const char* title, int w, int h, Uint32 extra_flags, SDL_Window** out_window,
                        SDL_GLContext* out_gl);
// Starts SDL video and loads the GL library, once per process.
bool app_video_start();
