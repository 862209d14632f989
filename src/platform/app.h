// The application window: one SDL2 window with an OpenGL 3.3 core context
// (depth 24, stencil 8, no multisampling, vsync, high DPI) that calls the
// game's init, frame, event and cleanup callbacks. Input arrives as one event
// record with the desktop key codes (APP_KEY_*), modifier bits and mouse
// buttons that saved key bindings use; mouse positions are framebuffer pixels.
// Entry points: app_run (blocks until the window has closed and cleanup ran),
// app_request_quit, app_set_title, app_width / app_height, app_frame_duration,
// app_frame_count, app_toggle_fullscreen, app_dropped_file_path, app_drop_file,
// app_gl_proc.
// With SDL_VIDEODRIVER=offscreen the same path runs headless (Mesa, EGL).
#pragma once
#include <string>

#include "core/base.h"

enum App_Keycode : i32 {
    APP_KEY_INVALID = 0,
#define X(name, code, sdl) APP_KEY_##name = code,
#include "platform/app_keys.inc"
#undef X
    // The mouse's extra buttons arrive as key codes on mouse-down and
    // mouse-up events (the mouse button is then App_Mouse_Button::Invalid).
    APP_KEY_MOUSE_4 = 4098,
    APP_KEY_MOUSE_5 = 4099,
};

enum App_Modifier : u32 {
    APP_MOD_SHIFT = 0x1,
    APP_MOD_CTRL = 0x2,
    APP_MOD_ALT = 0x4,
    APP_MOD_SUPER = 0x8,
    APP_MOD_LMB = 0x100,  // left button held
    APP_MOD_RMB = 0x200,  // right button held
    APP_MOD_MMB = 0x400,  // middle button held
};

enum class App_Mouse_Button : i32 { Left = 0, Right = 1, Middle = 2, Invalid = 0x100 };

enum class App_Event_Type : u8 {
    Invalid,
    Key_Down,
    Key_Up,
    Char,
    Mouse_Down,
    Mouse_Up,
    Mouse_Scroll,
    Mouse_Move,
    Mouse_Enter,
    Mouse_Leave,
    Resized,
    Iconified,
    Restored,
    Focused,
    Unfocused,
    Quit_Requested,
    Files_Dropped,  // the path is app_dropped_file_path()
};

// One input or window event; a plain value, safe to copy and queue.
struct App_Event {
    u64 frame_count = 0;
    App_Event_Type type = App_Event_Type::Invalid;
    i32 key_code = 0;       // App_Keycode
    u32 char_code = 0;      // Unicode code point of a Char event
    bool key_repeat = false;
    u32 modifiers = 0;      // App_Modifier bits
    App_Mouse_Button mouse_button = App_Mouse_Button::Invalid;
    f32 mouse_x = 0, mouse_y = 0;    // framebuffer pixels
    f32 mouse_dx = 0, mouse_dy = 0;  // framebuffer pixels since the last move
    f32 scroll_x = 0, scroll_y = 0;  // wheel steps; y > 0 away from the player
    i32 window_width = 0, window_height = 0;            // framebuffer pixels
    i32 framebuffer_width = 0, framebuffer_height = 0;  // same as window_*
};

struct App_Icon_Image {
    i32 width = 0, height = 0;
    const u8* pixels = nullptr;  // width * height RGBA8
};

struct App_Desc {
    void (*init_cb)() = nullptr;
    void (*frame_cb)() = nullptr;
    void (*cleanup_cb)() = nullptr;
    void (*event_cb)(const App_Event* ev) = nullptr;
    i32 width = 1280;    // window size in window points
    i32 height = 800;
    bool fullscreen = false;              // fullscreen on the desktop's mode
    const char* window_title = "";        // UTF-8
    const App_Icon_Image* icons = nullptr;  // none: the system's default icon
    i32 icon_count = 0;
    bool enable_dragndrop = false;
    i32 max_dropped_files = 1;             // only the first file of a drop is kept
    i32 max_dropped_file_path_length = 4096;  // longer paths are ignored
};

// Opens the window, runs init, then frames and events until a quit, then
// cleanup, and closes the window. 0 on a normal end; non-zero when no window
// or GL 3.3 core context could be made (no callback ran then).
int app_run(const App_Desc* desc);

// Asks to close the window, as its close button does: a Quit_Requested event
// goes to the event callback, then the window closes.
void app_request_quit();
// Closes the window after the current frame without asking.
void app_quit();
void app_set_title(const char* utf8);
// Puts text on the system clipboard; false without a window or when refused.
bool app_clipboard_set(const std::string& text);
// Framebuffer size in pixels.
i32 app_width();
i32 app_height();
// Sets the framebuffer size while no window is open, for headless tests and
// tools that lay the screen out; ignored while a window runs.
// A test seam: only tests call it; the game does not.
void app_set_headless_size(i32 width, i32 height);
// Framebuffer pixels per window point (above 1 on a high-DPI display).
f32 app_dpi_scale();
// Seconds since app_run opened the window (0 when none is open).
f64 app_time_s();
// Seconds between the starts of the last two frames.
f64 app_frame_duration();
u64 app_frame_count();
bool app_is_fullscreen();
void app_toggle_fullscreen();
void app_show_mouse(bool show);
bool app_mouse_shown();
// Puts back the ordinary arrow pointer.
void app_set_default_cursor();
// The pointing hand over something to click (false: the arrow again).
void app_set_pointer_hand(bool hand);
bool app_pointer_is_hand();
// The path of the file dropped by the last Files_Dropped event.
const char* app_dropped_file_path();
// Drops one file on the window as a whole drop (begin, the file, complete)
// would: the same Files_Dropped event the window's own drops bring.
void app_drop_file(const char* path);
// Address of an OpenGL entry point of the current context, or null.
void* app_gl_proc(const char* name);
// The SDL window while app_run runs, else null (for owning message boxes).
void* app_native_window();
