/*
 * Starts video, tries one throwaway window and context, and leaves video started.
 */
#include "platform/gl_probe.h"

#include <SDL.h>

#include "platform/app_sdl.h"

bool gl_probe() {
    if (!app_video_start()) return false;
    SDL_Window* win = nullptr;
    SDL_GLContext gl = nullptr;
    bool ok = app_gl_window_open("", 64, 64, SDL_WINDOW_HIDDEN, &win, &gl);
    if (ok) {
        // Detached first, so the context is not current when deleted.
        SDL_GL_MakeCurrent(win, nullptr);
        SDL_GL_DeleteContext(gl);
        SDL_DestroyWindow(win);
    }
    return ok;
}
