/*
 * Drives the app layer from two sides: whole runs of app_run on an offscreen window, and single
 * SDL events passed straight to the translation functions with no window at all. The run callbacks
 * are plain functions without a context pointer, so they leave what they saw in file-scope
 * variables. Each test that uses them must reset those variables before app_run, and reads them
 * once it has returned. The translation tests keep their input in locals, so they depend on
 * neither a running loop nor each other.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/app_sdl.h"
#include "platform/gl_probe.h"

namespace {

// Window tests run headless on Mesa's offscreen driver.
struct Offscreen_Env {
    // The last argument of 1 replaces a driver already named in the environment, so a desktop
    // session's setting cannot bring up a real window.
    Offscreen_Env() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};
// Constructed during static initialization, before main starts any test, so the variable is in
// place before SDL first picks a video driver.
const Offscreen_Env offscreen_env;

typedef void (*Gl_Clear_Color)(float, float, float, float);
typedef void (*Gl_Clear)(unsigned);
typedef void (*Gl_Read_Pixels)(int, int, int, int, unsigned, unsigned, void*);
// The trailing underscore keeps these names apart from the macros that GL headers define.
constexpr unsigned GL_COLOR_BUFFER_BIT_ = 0x4000, GL_RGBA_ = 0x1908, GL_UNSIGNED_BYTE_ = 0x1401;

struct Run_Record {
    int inits = 0, frames = 0, cleanups = 0, quit_events = 0;
    u8 pixel[4] = {};
    i32 width = 0, height = 0;
};
Run_Record rec;

void on_init() { rec.inits++; }
// Clears to a known colour and reads one pixel back in the same callback, because a buffer swap
// would leave the back buffer's contents undefined. The size is recorded here too, while the
// window is still open.
void on_frame() {
    auto clear_color = (Gl_Clear_Color)app_gl_proc("glClearColor");
    auto clear = (Gl_Clear)app_gl_proc("glClear");
    auto read_pixels = (Gl_Read_Pixels)app_gl_proc("glReadPixels");
    ASSERT_TRUE(clear_color && clear && read_pixels);
    clear_color(0.2f, 0.4f, 0.6f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT_);
    read_pixels(1, 1, 1, 1, GL_RGBA_, GL_UNSIGNED_BYTE_, rec.pixel);
    rec.width = app_width();
    rec.height = app_height();
    // The request is made during the third frame, and the test expects exactly three: no further
    // frame may run after it.
    if (++rec.frames == 3) app_request_quit();
}
void on_cleanup() { rec.cleanups++; }
void on_event(const App_Event* ev) {
    if (ev->type != App_Event_Type::Quit_Requested) return;
    rec.quit_events++;
}

App_Desc test_desc() {
    App_Desc d;
    d.init_cb = on_init;
    d.frame_cb = on_frame;
    d.cleanup_cb = on_cleanup;
    d.event_cb = on_event;
    d.width = 160;
    d.height = 100;
    d.window_title = "Brindlemark test";
    d.enable_dragndrop = true;
    return d;
}

TEST(App, OffscreenWindowClearsReadsBackAndCloses) {
    rec = Run_Record{};
    // A 4 x 4 image at 4 bytes a pixel, 64 bytes in all; only the first byte is 255, the rest are
    // zero.
    static const u8 icon_px[4 * 4 * 4] = {255};
    App_Icon_Image icon{4, 4, icon_px};
    App_Desc d = test_desc();
    d.icons = &icon;
    d.icon_count = 1;
    ASSERT_EQ(app_run(&d), 0);
    EXPECT_EQ(rec.inits, 1);
    EXPECT_EQ(rec.frames, 3);
    EXPECT_EQ(rec.cleanups, 1);
    EXPECT_EQ(rec.quit_events, 1);
    EXPECT_EQ(rec.width, 160);
    EXPECT_EQ(rec.height, 100);
    // A channel comes back as its clear value times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives
    // 153. The tolerance of 1 allows for rounding; an alpha of 1.0 is exactly 255.
    EXPECT_NEAR(rec.pixel[0], 51, 1);
    EXPECT_NEAR(rec.pixel[1], 102, 1);
    EXPECT_NEAR(rec.pixel[2], 153, 1);
    EXPECT_EQ(rec.pixel[3], 255);
    // Once the run is over, no window handle may remain.
    EXPECT_EQ(app_native_window(), nullptr);
}

// Drops: only the first file of a drop is kept; a path over the length limit is ignored.
std::vector<std::string> dropped;
// Doubles as the step number of the script in drop_frame, so it has to start from 0 in each run.
int drop_frames = 0;
// Queues a drop as SDL itself reports one: a begin event, one event per file, then a complete
// event.
void push_drop(const std::vector<std::string>& files) {
    SDL_Event e{};
    e.type = SDL_DROPBEGIN;
    SDL_PushEvent(&e);
    for (const std::string& f : files) {
        e = SDL_Event{};
        e.type = SDL_DROPFILE;
        // SDL expects the receiver of a drop event to release the path with SDL_free, so it must
        // come from SDL's own allocator.
        e.drop.file = SDL_strdup(f.c_str());
        SDL_PushEvent(&e);
    }
    e = SDL_Event{};
    e.type = SDL_DROPCOMPLETE;
    SDL_PushEvent(&e);
}
// One step per frame. The paths of frames 2 and 3 straddle the limit: 1 + 4096 = 4097 characters
// is refused, 1 + 4095 = 4096 is accepted. Quitting waits for frame 4, so that the drop pushed in
// frame 3 can still be delivered.
void drop_frame() {
    drop_frames++;
    if (drop_frames == 1) push_drop({"/maps/first.map", "/maps/second.map"});
    if (drop_frames == 2) push_drop({"/" + std::string(4096, 'a')});
    if (drop_frames == 3) push_drop({"/" + std::string(4095, 'b')});
    if (drop_frames == 4) app_quit();
}
void drop_event(const App_Event* ev) {
    if (ev->type == App_Event_Type::Files_Dropped) dropped.push_back(app_dropped_file_path());
}

TEST(App, DropDeliversOneFileWithinPathLimit) {
    dropped.clear();
    drop_frames = 0;
    App_Desc d;
    d.frame_cb = drop_frame;
    d.event_cb = drop_event;
    d.width = 64;
    d.height = 64;
    d.enable_dragndrop = true;
    ASSERT_EQ(app_run(&d), 0);
    // Three drops carrying four files leave two paths: the first of the pair and the one exactly
    // at the limit.
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0], "/maps/first.map");
    EXPECT_EQ(dropped[1], "/" + std::string(4095, 'b'));
}

TEST(App, GlProbeFindsCoreContext) { EXPECT_TRUE(gl_probe()); }

// ---- event translation ----

TEST(App_Events, KeyCodesFollowTheDesktopNumbering) {
    struct Case {
        SDL_Scancode sc;
        i32 code;
    } cases[] = {
        {SDL_SCANCODE_SPACE, 32},        {SDL_SCANCODE_APOSTROPHE, 39}, {SDL_SCANCODE_0, 48},
        {SDL_SCANCODE_9, 57},            {SDL_SCANCODE_A, 65},          {SDL_SCANCODE_Z, 90},
        {SDL_SCANCODE_GRAVE, 96},        {SDL_SCANCODE_ESCAPE, 256},    {SDL_SCANCODE_RETURN, 257},
        {SDL_SCANCODE_TAB, 258},         {SDL_SCANCODE_BACKSPACE, 259}, {SDL_SCANCODE_DELETE, 261},
        {SDL_SCANCODE_RIGHT, 262},       {SDL_SCANCODE_UP, 265},        {SDL_SCANCODE_END, 269},
        {SDL_SCANCODE_PAUSE, 284},       {SDL_SCANCODE_F1, 290},        {SDL_SCANCODE_F12, 301},
        {SDL_SCANCODE_F24, 313},         {SDL_SCANCODE_KP_0, 320},      {SDL_SCANCODE_KP_PERIOD, 330},
        {SDL_SCANCODE_KP_ENTER, 335},    {SDL_SCANCODE_KP_EQUALS, 336}, {SDL_SCANCODE_LSHIFT, 340},
        {SDL_SCANCODE_LCTRL, 341},       {SDL_SCANCODE_LALT, 342},      {SDL_SCANCODE_LGUI, 343},
        {SDL_SCANCODE_RSHIFT, 344},      {SDL_SCANCODE_RGUI, 347},      {SDL_SCANCODE_APPLICATION, 348},
        {SDL_SCANCODE_UNKNOWN, 0},       {SDL_SCANCODE_MUTE, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(app_key_from_scancode(c.sc), c.code) << SDL_GetScancodeName(c.sc);
}

// Left and right variants share a bit: shift 1, control 2, alt 4, super 8, so left alt with right
// super is 12. The three main mouse buttons together fill 0x700; lock keys and extra buttons add
// nothing.
TEST(App_Events, ModifierBits) {
    EXPECT_EQ(app_modifiers_from_sdl(KMOD_LSHIFT, 0), 1u);
    EXPECT_EQ(app_modifiers_from_sdl(KMOD_RCTRL, 0), 2u);
    EXPECT_EQ(app_modifiers_from_sdl(KMOD_LALT | KMOD_RGUI, 0), 12u);
    EXPECT_EQ(app_modifiers_from_sdl(KMOD_NUM | KMOD_CAPS, 0), 0u);
    EXPECT_EQ(app_modifiers_from_sdl(0, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK), 0x700u);
    EXPECT_EQ(app_modifiers_from_sdl(0, SDL_BUTTON_X1MASK), 0u);
}

// For SDL events that must yield exactly one app event. The spare room in the array lets a surplus
// show up in the count, and a count of zero returns a default event instead of an unwritten one.
App_Event translate_one(const SDL_Event& e, const App_Sdl_Input& in) {
    App_Event out[4];
    int n = app_events_from_sdl(e, in, out, 4);
    EXPECT_EQ(n, 1);
    return n ? out[0] : App_Event{};
}

TEST(App_Events, MouseButtonsAndExtraButtons) {
    App_Sdl_Input in;
    in.scale = 2;  // high-DPI: window points are doubled into framebuffer pixels
    // SDL's mouse button events carry no keyboard state, so the held modifiers have to come in
    // through the input struct.
    in.keymod = KMOD_LSHIFT;
    in.fb_width = 640;
    in.fb_height = 400;
    struct Case {
        Uint32 type;
        Uint8 button;
        App_Event_Type want_type;
        // Extra buttons have no button value of their own: they arrive as Invalid with a code in
        // key_code, which stays 0 for the three main buttons.
        App_Mouse_Button want_button;
        i32 want_key;
    } cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, App_Event_Type::Mouse_Down, App_Mouse_Button::Left, 0},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, App_Event_Type::Mouse_Up, App_Mouse_Button::Right, 0},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, App_Event_Type::Mouse_Down, App_Mouse_Button::Middle, 0},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, App_Event_Type::Mouse_Down, App_Mouse_Button::Invalid, 4098},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_X2, App_Event_Type::Mouse_Up, App_Mouse_Button::Invalid, 4099},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        e.button.button = c.button;
        e.button.x = 100;
        e.button.y = 30;
        App_Event ev = translate_one(e, in);
        EXPECT_EQ(ev.type, c.want_type);
        EXPECT_EQ(ev.mouse_button, c.want_button);
        EXPECT_EQ(ev.key_code, c.want_key);
        EXPECT_EQ(ev.modifiers, 1u);  // shift held
        EXPECT_EQ(ev.mouse_x, 200);
        EXPECT_EQ(ev.mouse_y, 60);
        EXPECT_EQ(ev.framebuffer_width, 640);
        EXPECT_FALSE(ev.key_repeat);
        EXPECT_EQ(ev.char_code, 0u);
    }
}

TEST(App_Events, KeysMotionScrollTextAndWindow) {
    App_Sdl_Input in;
    in.mouse_x = 7;
    in.mouse_y = 9;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    // Key events bring their own modifiers; in.keymod is left untouched here, so the expected
    // control bit comes from this field.
    e.key.keysym.mod = KMOD_LCTRL;
    e.key.repeat = 1;
    App_Event ev = translate_one(e, in);
    EXPECT_EQ(ev.type, App_Event_Type::Key_Down);
    EXPECT_EQ(ev.key_code, APP_KEY_F1);
    EXPECT_EQ(ev.modifiers, (u32)APP_MOD_CTRL);
    EXPECT_TRUE(ev.key_repeat);

    // SDL_Event is a union, so it is cleared before each reuse to keep the previous event's bytes
    // out of the next one.
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 20;
    e.motion.xrel = -3;
    e.motion.yrel = 4;
    e.motion.state = SDL_BUTTON_LMASK;
    ev = translate_one(e, in);
    EXPECT_EQ(ev.type, App_Event_Type::Mouse_Move);
    EXPECT_EQ(ev.mouse_x, 10);
    EXPECT_EQ(ev.mouse_dx, -3);
    EXPECT_EQ(ev.mouse_dy, 4);
    EXPECT_EQ(ev.modifiers, (u32)APP_MOD_LMB);

    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    // The integer wheel.y stays 0, so the result can only come from the precise value. The flipped
    // direction negates it: 1.5 becomes -1.5.
    e.wheel.preciseY = 1.5f;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ev = translate_one(e, in);
    EXPECT_EQ(ev.type, App_Event_Type::Mouse_Scroll);
    EXPECT_EQ(ev.scroll_y, -1.5f);
    EXPECT_EQ(ev.mouse_x, 7);  // scroll happens where the pointer last was
    EXPECT_EQ(ev.mouse_y, 9);

    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    strcpy(e.text.text, "a\xC3\xA9\xE2\x82\xAC");  // a, e-acute, euro sign
    App_Event out[8];
    // One text event becomes one Char event per code point, not per byte: 6 bytes of UTF-8 give 3.
    // The bytes E2 82 AC, for example, decode to 0x2000 + 0x80 + 0x2C = 0x20AC.
    ASSERT_EQ(app_events_from_sdl(e, in, out, 8), 3);
    EXPECT_EQ(out[0].char_code, 'a');
    EXPECT_EQ(out[1].char_code, 0xE9u);
    EXPECT_EQ(out[2].char_code, 0x20ACu);
    EXPECT_EQ(out[2].type, App_Event_Type::Char);

    struct Win_Case {
        Uint8 sdl;
        App_Event_Type want;
    } wins[] = {
        {SDL_WINDOWEVENT_SIZE_CHANGED, App_Event_Type::Resized},
        {SDL_WINDOWEVENT_MINIMIZED, App_Event_Type::Iconified},
        {SDL_WINDOWEVENT_RESTORED, App_Event_Type::Restored},
        {SDL_WINDOWEVENT_FOCUS_GAINED, App_Event_Type::Focused},
        {SDL_WINDOWEVENT_FOCUS_LOST, App_Event_Type::Unfocused},
    };
    for (const Win_Case& w : wins) {
        e = SDL_Event{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = w.sdl;
        EXPECT_EQ(translate_one(e, in).type, w.want);
    }
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MOVED;
    // A window event without a counterpart produces nothing, so this calls the translator
    // directly; translate_one would fail on a count of 0.
    EXPECT_EQ(app_events_from_sdl(e, in, out, 8), 0);
}

}  // namespace
