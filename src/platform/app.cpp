// The SDL window loop and its event translation. Sections: key table and
// translation; app state; window and context; the loop; small accessors.
#include "platform/app.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/app_sdl.h"
#include "platform/clock.h"

// ---- key table and translation ----

namespace {
// Lookup from SDL scancode to key code, filled once during static initialisation. It expands the
// same app_keys.inc that builds the APP_KEY_ enum, so a key added there reaches both.
struct Scancode_Map {
    i32 table[SDL_NUM_SCANCODES];
    Scancode_Map() {
        // Zero equals APP_KEY_INVALID, so a scancode that the key list does not mention reads as
        // having no key code.
        memset(table, 0, sizeof table);
#define X(name, code, sdl) \
    if (SDL_SCANCODE_##sdl != SDL_SCANCODE_UNKNOWN) table[SDL_SCANCODE_##sdl] = code;
#include "platform/app_keys.inc"
#undef X
    }
};
const Scancode_Map scancode_map;
}  // namespace

i32 app_key_from_scancode(SDL_Scancode sc) {
    // The cast to int lets one test reject negative, unknown (0) and too large values before the
    // array is indexed.
    if ((int)sc <= 0 || (int)sc >= SDL_NUM_SCANCODES) return APP_KEY_INVALID;
    return scancode_map.table[sc];
}

u32 app_modifiers_from_sdl(u16 keymod, u32 buttons) {
    u32 m = 0;
    if (keymod & KMOD_SHIFT) m |= APP_MOD_SHIFT;
    if (keymod & KMOD_CTRL) m |= APP_MOD_CTRL;
    if (keymod & KMOD_ALT) m |= APP_MOD_ALT;
    if (keymod & KMOD_GUI) m |= APP_MOD_SUPER;
    if (buttons & SDL_BUTTON_LMASK) m |= APP_MOD_LMB;
    if (buttons & SDL_BUTTON_RMASK) m |= APP_MOD_RMB;
    if (buttons & SDL_BUTTON_MMASK) m |= APP_MOD_MMB;
    return m;
}

// Fills the fields that the translated events share, from the state captured in the input record.
// Cases that know better values, such as the event's own mouse position or modifier state,
// overwrite them afterwards.
static App_Event event_base(const App_Sdl_Input& in, App_Event_Type type) {
    App_Event ev;
    ev.frame_count = in.frame_count;
    ev.type = type;
    ev.modifiers = app_modifiers_from_sdl(in.keymod, in.buttons);
    ev.mouse_x = in.mouse_x;
    ev.mouse_y = in.mouse_y;
    ev.window_width = ev.framebuffer_width = in.fb_width;
    ev.window_height = ev.framebuffer_height = in.fb_height;
    return ev;
}

// Decodes one UTF-8 sequence; returns its length (at least 1) and the code
// point, U+FFFD for a broken sequence.
static int utf8_decode(const unsigned char* s, u32* cp) {
    unsigned char c = s[0];
    // The count of leading one bits in the first byte gives the length. A stray continuation byte
    // (10xxxxxx) matches no pattern and gives 0, which is reported as broken while still consuming
    // one byte, so the caller's loop moves on.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0) {
        *cp = 0xFFFD;
        return 1;
    }
    // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9 this leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9, the letter é.
    u32 v = len == 1 ? c : c & (0x7F >> len);
    for (int i = 1; i < len; i++) {
        if ((s[i] & 0xC0) != 0x80) {
            *cp = 0xFFFD;
            // Only the bytes accepted so far are consumed, so the offending byte is decoded afresh
            // as the start of the next sequence. A terminating NUL also fails the continuation
            // test, which stops a cut-off sequence from reading past it.
            return i;
        }
        v = (v << 6) | (s[i] & 0x3F);
    }
    *cp = v;
    return len;
}

// Works only from its arguments and never touches the app state, so the caller must have updated
// sizes, scale and mouse position in the input record beforehand. Only text input can yield more
// than one event; the other handled types write out[0] or nothing.
int app_events_from_sdl(const SDL_Event& e, const App_Sdl_Input& in, App_Event* out, int max_out) {
    if (max_out < 1) return 0;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            App_Event ev = event_base(in, e.type == SDL_KEYDOWN ? App_Event_Type::Key_Down
                                                                : App_Event_Type::Key_Up);
            ev.key_code = app_key_from_scancode(e.key.keysym.scancode);
            ev.key_repeat = e.key.repeat != 0;
            // The key event carries the modifier state that belongs to it, which may differ from
            // the current state when several events are drained in one frame. The held mouse
            // buttons still come from the input record.
            ev.modifiers = app_modifiers_from_sdl(e.key.keysym.mod, in.buttons);
            if (ev.key_code == APP_KEY_INVALID) return 0;
            out[0] = ev;
            return 1;
        }
        case SDL_TEXTINPUT: {
            int n = 0;
            const unsigned char* s = (const unsigned char*)e.text.text;
            size_t len = strnlen(e.text.text, sizeof e.text.text);
            // The index advances by the decoded length, and the loop also ends when the output is
            // full, dropping the remaining characters.
            for (size_t i = 0; i < len && n < max_out;) {
                u32 cp;
                i += (size_t)utf8_decode(s + i, &cp);
                App_Event ev = event_base(in, App_Event_Type::Char);
                ev.char_code = cp;
                out[n++] = ev;
            }
            return n;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            App_Event ev = event_base(in, e.type == SDL_MOUSEBUTTONDOWN ? App_Event_Type::Mouse_Down
                                                                        : App_Event_Type::Mouse_Up);
            // SDL reports mouse positions in window points, so they are scaled to framebuffer
            // pixels. At a scale of 2, a click at (100, 50) becomes (200, 100).
            ev.mouse_x = (f32)e.button.x * in.scale;
            ev.mouse_y = (f32)e.button.y * in.scale;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: ev.mouse_button = App_Mouse_Button::Left; break;
                case SDL_BUTTON_RIGHT: ev.mouse_button = App_Mouse_Button::Right; break;
                case SDL_BUTTON_MIDDLE: ev.mouse_button = App_Mouse_Button::Middle; break;
                // The extra buttons travel as key codes so that bindings can name them.
                case SDL_BUTTON_X1: ev.key_code = APP_KEY_MOUSE_4; break;
                case SDL_BUTTON_X2: ev.key_code = APP_KEY_MOUSE_5; break;
                default: return 0;
            }
            out[0] = ev;
            return 1;
        }
        case SDL_MOUSEMOTION: {
            App_Event ev = event_base(in, App_Event_Type::Mouse_Move);
            // Uses the button mask stored in the motion event, so a drag keeps the buttons that
            // were held when that move happened.
            ev.modifiers = app_modifiers_from_sdl(in.keymod, e.motion.state);
            ev.mouse_x = (f32)e.motion.x * in.scale;
            ev.mouse_y = (f32)e.motion.y * in.scale;
            ev.mouse_dx = (f32)e.motion.xrel * in.scale;
            ev.mouse_dy = (f32)e.motion.yrel * in.scale;
            out[0] = ev;
            return 1;
        }
        case SDL_MOUSEWHEEL: {
            App_Event ev = event_base(in, App_Event_Type::Mouse_Scroll);
            f32 sx = e.wheel.preciseX, sy = e.wheel.preciseY;
            // With a flipped wheel direction SDL delivers both axes negated; turning them back
            // keeps the sign of a scroll the same whatever the system setting.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                sx = -sx;
                sy = -sy;
            }
            ev.scroll_x = sx;
            ev.scroll_y = sy;
            out[0] = ev;
            return 1;
        }
        case SDL_WINDOWEVENT: {
            App_Event_Type t;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: t = App_Event_Type::Resized; break;
                case SDL_WINDOWEVENT_MINIMIZED: t = App_Event_Type::Iconified; break;
                case SDL_WINDOWEVENT_RESTORED: t = App_Event_Type::Restored; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: t = App_Event_Type::Focused; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: t = App_Event_Type::Unfocused; break;
                case SDL_WINDOWEVENT_ENTER: t = App_Event_Type::Mouse_Enter; break;
                case SDL_WINDOWEVENT_LEAVE: t = App_Event_Type::Mouse_Leave; break;
                default: return 0;
            }
            out[0] = event_base(in, t);
            return 1;
        }
        default: return 0;
    }
}

// ---- app state ----

namespace {
// State of the one window, shared by the loop, the event handling and the accessors. The
// description is borrowed rather than copied, so it and the icons it points to must stay alive
// until app_run returns.
struct App_State {
    const App_Desc* desc = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    i32 fb_width = 0, fb_height = 0;
    f32 dpi_scale = 1;
    f32 mouse_x = 0, mouse_y = 0;
    u64 frame_count = 0;
    f64 frame_duration = 0;
    // Zero means that no frame has started yet, so the first frame computes no duration.
    i64 last_frame_ns = 0;
    i64 start_ns = 0;             // when the window opened
    bool quit_requested = false;  // asked; the event callback may still cancel
    bool quit_ordered = false;    // the loop ends after this frame
    bool fullscreen = false;
    bool mouse_shown = true;
    bool pointer_hand = false;    // the pointing hand is the pointer's shape
    SDL_Cursor* hand = nullptr;   // made at its first use
    bool in_drop = false;         // a drop has delivered its one file already
    std::string dropped_path;
};
App_State app;
}  // namespace

// ---- window and context ----

static void app_update_size() {
    int ww = 0, wh = 0, fw = 0, fh = 0;
    SDL_GetWindowSize(app.window, &ww, &wh);
    SDL_GL_GetDrawableSize(app.window, &fw, &fh);
    app.fb_width = fw;
    app.fb_height = fh;
    app.dpi_scale = ww > 0 ? (f32)fw / (f32)ww : 1.0f;
    if (app.dpi_scale <= 0) app.dpi_scale = 1;
}

static void app_set_gl_attributes(bool robust) {
    // Clears what an earlier attempt or window asked for, so that the robust flags do not leak
    // into the plain attempt. The attributes must be set before the window is created, because SDL
    // uses them to choose its pixel format.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The glow passes keep their coverage in the destination alpha.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (robust) {
        // Ask to be told of a GPU reset instead of crashing on one.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    }
}

// Video and the GL library are started once and kept for the process's life:
// the probe and the game window share them, and unloading the GL driver
// between them would only orphan what the driver keeps in its globals.
bool app_video_start() {
    static bool started = false;
    // The flag is set only after SDL has started, so a failed call can be tried again.
    if (started) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    SDL_GL_LoadLibrary(nullptr);  // a failure shows again at window creation
    started = true;
    return true;
}

// Creates a window with a GL 3.3 core context, robust when the driver offers
// it. extra_flags adds SDL window flags (hidden, fullscreen ...).
bool app_gl_window_open(const char* title, int w, int h, Uint32 extra_flags, SDL_Window** out_window,
                        SDL_GLContext* out_gl) {
    // The first attempt asks for a robust context, the second for a plain one. The window is
    // rebuilt along with the context, and a window whose context failed is destroyed before the
    // next try. The out parameters are written only on success, and the caller then owns both
    // objects.
    for (int attempt = 0; attempt < 2; attempt++) {
        app_set_gl_attributes(attempt == 0);
        SDL_Window* win =
            SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | extra_flags);
        if (!win) continue;
        SDL_GLContext gl = SDL_GL_CreateContext(win);
        if (gl) {
            *out_window = win;
            *out_gl = gl;
            return true;
        }
        SDL_DestroyWindow(win);
    }
    return false;
}

static void app_set_icon(const App_Desc* d) {
    // SDL takes one image; the largest gives the window manager the most to
    // scale from.
    const App_Icon_Image* best = nullptr;
    // Entries without pixels are skipped, and among equal widths the first one wins because the
    // comparison is strict.
    for (i32 i = 0; i < d->icon_count; i++)
        if (d->icons[i].pixels && (!best || d->icons[i].width > best->width)) best = &d->icons[i];
    if (!best) return;
    // The surface borrows the icon's pixels, with rows of width * 4 bytes and no padding.
    // SDL_SetWindowIcon makes its own copy, so the surface can be freed at once, which leaves the
    // borrowed pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom((void*)best->pixels, best->width, best->height, 32,
                                                        best->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(app.window, s);
    SDL_FreeSurface(s);
}

// ---- the loop ----

static void app_send(const App_Event& ev) {
    if (app.desc->event_cb) app.desc->event_cb(&ev);
}

// The first file of a drop becomes a Files_Dropped event; the rest of the
// drop and paths that are too long are let go.
static void app_take_drop(const char* file) {
    const App_Desc* d = app.desc;
    // The length limit is inclusive and counts bytes without the terminator. A refused file does
    // not set in_drop, so a later file of the same drop can still be the one delivered.
    bool take = d->enable_dragndrop && !app.in_drop && (i32)strlen(file) <= d->max_dropped_file_path_length &&
                d->max_dropped_files >= 1;
    if (!take) return;
    app.in_drop = true;
    // Stored before the event goes out, because the event carries no path and the callback fetches
    // it through app_dropped_file_path. The copy also outlives the SDL string, which the caller
    // frees.
    app.dropped_path = file;
    App_Sdl_Input in{app.frame_count, (u16)SDL_GetModState(), SDL_GetMouseState(nullptr, nullptr),
                     app.dpi_scale, app.fb_width, app.fb_height, app.mouse_x, app.mouse_y};
    App_Event ev;
    ev.frame_count = in.frame_count;
    ev.type = App_Event_Type::Files_Dropped;
    ev.modifiers = app_modifiers_from_sdl(in.keymod, in.buttons);
    ev.mouse_x = app.mouse_x;
    ev.mouse_y = app.mouse_y;
    ev.window_width = ev.framebuffer_width = app.fb_width;
    ev.window_height = ev.framebuffer_height = app.fb_height;
    app_send(ev);
}

// Resetting in_drop before and after stands in for SDL's begin and complete events, so each call
// counts as a drop of its own. Without a running description there is no callback to reach and the
// call does nothing.
void app_drop_file(const char* path) {
    if (!app.desc || !path) return;
    app.in_drop = false;
    app_take_drop(path);
    app.in_drop = false;
}

// Handles quits and drops itself and passes the rest through app_events_from_sdl to the callback.
// Quit requests only raise a flag here; app_run turns it into one event after the queue is
// drained, however many requests arrived.
static void app_handle_sdl_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: app.quit_requested = true; return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                app.quit_requested = true;
                return;
            }
            // Done before the input record is built below, so the Resized event already carries
            // the new size.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) app_update_size();
            break;
        case SDL_DROPBEGIN: app.in_drop = false; return;
        case SDL_DROPCOMPLETE: app.in_drop = false; return;
        case SDL_DROPFILE: {
            char* file = e.drop.file;
            if (file) app_take_drop(file);
            // SDL hands ownership of the dropped path to the receiver, so it is freed whether or
            // not the file was taken.
            SDL_free(file);
            return;
        }
        default: break;
    }
    App_Sdl_Input in{app.frame_count, (u16)SDL_GetModState(), SDL_GetMouseState(nullptr, nullptr),
                     app.dpi_scale, app.fb_width, app.fb_height, app.mouse_x, app.mouse_y};
    // SDL's text field holds 32 bytes including its terminator, and each decoded character uses at
    // least one byte, so 32 slots are enough for one event.
    App_Event evs[32];
    int n = app_events_from_sdl(e, in, evs, 32);
    for (int i = 0; i < n; i++) {
        if (evs[i].type == App_Event_Type::Mouse_Move || evs[i].type == App_Event_Type::Mouse_Down ||
            evs[i].type == App_Event_Type::Mouse_Up) {
            // Remembered because wheel, key and window events bring no position to the
            // translation; they report this last known one. It is updated before the send so that
            // the accessors and later events agree with it.
            app.mouse_x = evs[i].mouse_x;
            app.mouse_y = evs[i].mouse_y;
        }
        app_send(evs[i]);
    }
}

// Runs before the window opens and after it closes, so a second app_run starts clean. It leaves
// desc and the hand cursor alone, and app_run looks after those itself.
static void app_reset_state() {
    app.window = nullptr;
    app.gl = nullptr;
    app.fb_width = app.fb_height = 0;
    app.dpi_scale = 1;
    app.mouse_x = app.mouse_y = 0;
    app.frame_count = 0;
    app.frame_duration = 0;
    app.last_frame_ns = 0;
    app.start_ns = 0;
    app.quit_requested = app.quit_ordered = false;
    app.fullscreen = false;
    app.mouse_shown = true;
    app.pointer_hand = false;
    app.in_drop = false;
    app.dropped_path.clear();
}

// Blocks for the life of the window. The GL context is made current before init runs and stays so
// until cleanup has returned, so all the callbacks can use GL. A non-zero return comes before
// init, and then no callback has run.
int app_run(const App_Desc* desc) {
    app_reset_state();
    app.desc = desc;
    if (!app_video_start()) {
        fprintf(stderr, "window: SDL could not start its video: %s\n", SDL_GetError());
        return 1;
    }
    Uint32 flags = desc->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (!app_gl_window_open(desc->window_title ? desc->window_title : "", desc->width, desc->height, flags,
                            &app.window, &app.gl)) {
        fprintf(stderr, "window: no window with an OpenGL 3.3 core context: %s\n", SDL_GetError());
        app.desc = nullptr;
        return 1;
    }
    app.fullscreen = desc->fullscreen;
    SDL_GL_MakeCurrent(app.window, app.gl);
    SDL_GL_SetSwapInterval(1);  // a driver without vsync control just runs free
    app_set_icon(desc);
    // Switched off at the source when the game does not want drops, so SDL queues no file events
    // for it.
    SDL_EventState(SDL_DROPFILE, desc->enable_dragndrop ? SDL_ENABLE : SDL_DISABLE);
    // SDL sends text events only while text input is on, and the Char events depend on them.
    SDL_StartTextInput();
    app_update_size();
    app.start_ns = clock_steady_ns();

    if (desc->init_cb) desc->init_cb();
    while (!app.quit_ordered) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) app_handle_sdl_event(e);
        if (app.quit_requested) {
            app.quit_requested = false;
            app.quit_ordered = true;
            App_Event ev;
            ev.frame_count = app.frame_count;
            ev.type = App_Event_Type::Quit_Requested;
            ev.window_width = ev.framebuffer_width = app.fb_width;
            ev.window_height = ev.framebuffer_height = app.fb_height;
            app_send(ev);
            // Leaves without drawing another frame, so cleanup follows directly after the
            // Quit_Requested event. app_quit sets quit_ordered instead, which is tested at the top
            // of the loop, and the current frame is still drawn and shown.
            break;
        }
        i64 now = clock_steady_ns();
        // Measures from start to start, so the waiting in the buffer swap is included. Until the
        // second frame the duration stays 0.
        if (app.last_frame_ns) app.frame_duration = (f64)(now - app.last_frame_ns) * 1e-9;
        app.last_frame_ns = now;
        if (desc->frame_cb) desc->frame_cb();
        SDL_GL_SwapWindow(app.window);
        app.frame_count++;
    }
    // Cleanup comes before the context goes away so that it can still delete GL objects. The
    // context is then released and deleted before the window it was created for.
    if (desc->cleanup_cb) desc->cleanup_cb();

    SDL_StopTextInput();
    SDL_GL_MakeCurrent(app.window, nullptr);
    SDL_GL_DeleteContext(app.gl);
    if (app.hand) SDL_FreeCursor(app.hand);
    app.hand = nullptr;
    SDL_DestroyWindow(app.window);
    app_reset_state();
    app.desc = nullptr;
    return 0;
}

// ---- small accessors ----

void app_request_quit() { app.quit_requested = true; }
void app_quit() { app.quit_ordered = true; }

void app_set_title(const char* utf8) {
    if (app.window) SDL_SetWindowTitle(app.window, utf8 ? utf8 : "");
}

bool app_clipboard_set(const std::string& text) { return app.window && SDL_SetClipboardText(text.c_str()) == 0; }

i32 app_width() { return app.fb_width; }
void app_set_headless_size(i32 width, i32 height) {
    // With a window open, app_update_size owns these values. app_run resets them as well, so a
    // headless size does not carry over into a run.
    if (app.window) return;
    app.fb_width = width;
    app.fb_height = height;
}
i32 app_height() { return app.fb_height; }
f32 app_dpi_scale() { return app.dpi_scale; }
f64 app_frame_duration() { return app.frame_duration; }
f64 app_time_s() { return app.start_ns ? (f64)(clock_steady_ns() - app.start_ns) * 1e-9 : 0.0; }
u64 app_frame_count() { return app.frame_count; }
bool app_is_fullscreen() { return app.fullscreen; }

void app_toggle_fullscreen() {
    if (!app.window) return;
    bool want = !app.fullscreen;
    // The flag changes only when SDL accepts the switch, so a refusal leaves the state matching
    // the window. The size is read again at once, without waiting for the resize event.
    if (SDL_SetWindowFullscreen(app.window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        app.fullscreen = want;
        app_update_size();
    }
}

void app_show_mouse(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    app.mouse_shown = show;
}

bool app_mouse_shown() { return app.mouse_shown; }

void app_set_default_cursor() {
    app.pointer_hand = false;
    if (app.window) SDL_SetCursor(SDL_GetDefaultCursor());
}

void app_set_pointer_hand(bool hand) {
    if (!hand) return app_set_default_cursor();
    // Returning early lets callers ask for the hand every frame without setting the cursor again.
    // The wish is recorded even with no window, so app_pointer_is_hand answers the same in
    // headless use.
    if (app.pointer_hand) return;
    app.pointer_hand = true;
    if (!app.window) return;
    // Created once and kept for later switches; app_run frees it when the window closes.
    if (!app.hand) app.hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // A system without the hand keeps the arrow.
    SDL_SetCursor(app.hand ? app.hand : SDL_GetDefaultCursor());
}

bool app_pointer_is_hand() { return app.pointer_hand; }

const char* app_dropped_file_path() { return app.dropped_path.c_str(); }
void* app_gl_proc(const char* name) { return SDL_GL_GetProcAddress(name); }
void* app_native_window() { return app.window; }
