#include "shell/scripted_run.h"
#include "campaign/custom_rebuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/keybinds.h"
#include "coop/coop_mapsend.h"
#include "core/game_status.h"
#include "core/numparse.h"
#include "devtools/perftest.h"
#include "editor/editor_saving.h"
#include "install/install.h"
#include "campaign/map_load.h"
#include "shell/app_shell.h"
#include "shell/camera_motion.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/coop_state.h"
#include "state/startup_state.h"
#include "state/tutorial_state.h"
#include "state/welcome.h"
#include "shell/loading_screen.h"

namespace {

// The longest script a run takes: far more than any picture or test needs.
constexpr i64 SCRIPT_MAX_FRAME = 1000000;
// Frames a wait holds for something that has not begun (a performance test, a
// map install) before the run fails: far more than a console line or a click
// takes to start one.
constexpr i64 START_FRAMES = 600;

bool parse_point(std::string_view text, f32* x, f32* y) {
    size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    i64 a, b;
    if (!parse_i64_whole(text.substr(0, comma), &a) || !parse_i64_whole(text.substr(comma + 1), &b)) return false;
    if (a < 0 || b < 0 || a > 65535 || b > 65535) return false;
    *x = (f32)a;
    *y = (f32)b;
    return true;
}

// "X,Y" in world metres: two finite numbers, decimals allowed.
bool parse_world_point(std::string_view text, f32* x, f32* y) {
    size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    std::string a(text.substr(0, comma)), b(text.substr(comma + 1));
    if (a.empty() || b.empty()) return false;
    char* ea = nullptr;
    char* eb = nullptr;
    f64 va = std::strtod(a.c_str(), &ea), vb = std::strtod(b.c_str(), &eb);
    if (*ea != 0 || *eb != 0 || !std::isfinite(va) || !std::isfinite(vb)) return false;
    if (std::fabs(va) > 1e7 || std::fabs(vb) > 1e7) return false;
    *x = (f32)va;
    *y = (f32)vb;
    return true;
}

// A world word's events; false when it is no world word or does not parse.
bool parse_world_word(std::string_view action, std::string_view arg, Script_Event down, Script_Event up,
                      std::vector<Script_Event>* out) {
    bool look = action == "look", click = action == "wclick", rclick = action == "wrclick";
    bool move = action == "wmove", press = action == "wdown", release = action == "wup";
    if (!(look || click || rclick || move || press || release)) return false;
    if (!parse_world_point(arg, &down.world_x, &down.world_y)) return false;
    down.world = !look;
    down.look = look;
    up.world = true;
    up.world_x = down.world_x;
    up.world_y = down.world_y;
    if (look || move) {
        down.ev.type = App_Event_Type::Mouse_Move;
        out->push_back(down);
        return true;
    }
    App_Mouse_Button b = rclick ? App_Mouse_Button::Right : App_Mouse_Button::Left;
    down.ev.mouse_button = up.ev.mouse_button = b;
    if (press || release) {
        // The mouse moves there first, then the button goes down or up.
        Script_Event m = down;
        m.ev.type = App_Event_Type::Mouse_Move;
        out->push_back(m);
        down.ev.type = press ? App_Event_Type::Mouse_Down : App_Event_Type::Mouse_Up;
        out->push_back(down);
        return true;
    }
    down.ev.type = App_Event_Type::Mouse_Down;
    up.ev.type = App_Event_Type::Mouse_Up;
    out->push_back(down);
    out->push_back(up);
    return true;
}

// One word into its events; false when it does not parse.
bool parse_word(std::string_view word, std::vector<Script_Event>* out) {
    size_t at = word.rfind('@');
    size_t colon = word.find(':');
    if (at == std::string_view::npos || colon == std::string_view::npos || colon > at) return false;
    i64 frame;
    if (!parse_i64_whole(word.substr(at + 1), &frame) || frame < 0 || frame > SCRIPT_MAX_FRAME) return false;
    std::string_view action = word.substr(0, colon), arg = word.substr(colon + 1, at - colon - 1);
    Script_Event down, up;
    down.frame = frame;
    up.frame = frame + 1;
    if (parse_world_word(action, arg, down, up, out)) return true;
    if (action == "wait") {
        if (arg == "end") down.wait_end = true;
        else if (arg == "install") down.wait_install = true;
        else if (arg == "coop") down.wait_coop = true;
        else if (arg == "perftest") down.wait_perftest = true;
        else if (arg == "idle") down.wait_idle = true;
        else return false;
        out->push_back(down);
        return true;
    }
    if (action == "drop") {
        if (arg.empty()) return false;
        for (size_t i = 0; i < arg.size(); i++) {
            if (arg.substr(i, 3) == "%20") {
                down.drop_path += ' ';
                i += 2;
            } else {
                down.drop_path += arg[i];
            }
        }
        out->push_back(down);
        return true;
    }
    if (action == "type") {
        // One character event per character, "%20" a blank; printable ASCII only.
        if (arg.empty()) return false;
        for (size_t i = 0; i < arg.size(); i++) {
            char c = arg[i];
            if (arg.substr(i, 3) == "%20") {
                c = ' ';
                i += 2;
            }
            if (c < 32 || c > 126) return false;
            Script_Event ch = down;
            ch.ev.type = App_Event_Type::Char;
            ch.ev.char_code = (u32)(u8)c;
            out->push_back(ch);
        }
        return true;
    }
    if (action == "key") {
        Key_Bind kb = {};
        // Only keyboard keys: the mouse's buttons are clicks.
        if (!bind_text_parse(arg, &kb) || kb.key <= 0 || kb.key >= 4096) return false;
        down.ev.type = App_Event_Type::Key_Down;
        up.ev.type = App_Event_Type::Key_Up;
        down.ev.key_code = up.ev.key_code = kb.key;
        down.ev.modifiers = up.ev.modifiers = kb.mods;
        out->push_back(down);
        out->push_back(up);
        return true;
    }
    if (action == "down" || action == "up") {
        bool press = action == "down";
        Key_Bind kb = {};
        App_Mouse_Button b = arg == "MOUSE_LEFT"     ? App_Mouse_Button::Left
                             : arg == "MOUSE_RIGHT"  ? App_Mouse_Button::Right
                             : arg == "MOUSE_MIDDLE" ? App_Mouse_Button::Middle
                                                     : App_Mouse_Button::Invalid;
        if (b != App_Mouse_Button::Invalid) {
            down.ev.type = press ? App_Event_Type::Mouse_Down : App_Event_Type::Mouse_Up;
            down.ev.mouse_button = b;
            down.at_cursor = true;
        } else if (bind_text_parse(arg, &kb) && kb.key > 0 && kb.key < 4096 && kb.mods == 0) {
            down.ev.type = press ? App_Event_Type::Key_Down : App_Event_Type::Key_Up;
            down.ev.key_code = kb.key;
        } else {
            return false;
        }
        out->push_back(down);
        return true;
    }
    App_Mouse_Button button = App_Mouse_Button::Invalid;
    if (action == "click") button = App_Mouse_Button::Left;
    else if (action == "rclick") button = App_Mouse_Button::Right;
    else if (action == "mclick") button = App_Mouse_Button::Middle;
    if (button != App_Mouse_Button::Invalid) {
        if (!parse_point(arg, &down.ev.mouse_x, &down.ev.mouse_y)) return false;
        up.ev.mouse_x = down.ev.mouse_x;
        up.ev.mouse_y = down.ev.mouse_y;
        down.ev.type = App_Event_Type::Mouse_Down;
        up.ev.type = App_Event_Type::Mouse_Up;
        down.ev.mouse_button = up.ev.mouse_button = button;
        out->push_back(down);
        out->push_back(up);
        return true;
    }
    if (action == "move") {
        if (!parse_point(arg, &down.ev.mouse_x, &down.ev.mouse_y)) return false;
        down.ev.type = App_Event_Type::Mouse_Move;
        out->push_back(down);
        return true;
    }
    if (action == "wheel") {
        i64 steps;
        if (!parse_i64_whole(arg, &steps) || steps == 0 || steps < -100 || steps > 100) return false;
        down.ev.type = App_Event_Type::Mouse_Scroll;
        down.ev.scroll_y = (f32)steps;
        out->push_back(down);
        return true;
    }
    return false;
}

struct Run_State {
    const Scripted_Run* run = nullptr;
    size_t next = 0;  // next script event
    i64 frame = 0;
    i64 delay = 0;    // frames spent waiting: later words and the run's end come that much later
    size_t wait_word = ~(size_t)0;  // the wait word that holds the script now
    i64 waited = 0;                 // frames it has held so far
    f32 mouse_x = 0, mouse_y = 0;
    u32 held = 0;  // modifier and button bits of what the script holds down
    bool quit_asked = false;
};
Run_State run_state;

// The held bits after the event, as the window reports them with it.
u32 held_after(u32 held, const App_Event& ev) {
    u32 bit = 0;
    if (ev.type == App_Event_Type::Key_Down || ev.type == App_Event_Type::Key_Up) bit = key_modifier_bit(ev.key_code);
    if (ev.type == App_Event_Type::Mouse_Down || ev.type == App_Event_Type::Mouse_Up)
        bit = APP_MOD_LMB << (u32)ev.mouse_button;
    bool press = ev.type == App_Event_Type::Key_Down || ev.type == App_Event_Type::Mouse_Down;
    return press ? held | bit : held & ~bit;
}

// A map being built again before its install counts as the install, and so
// does a co-op map still on its way.
bool install_busy() {
    const Install_State& is = install_state;
    return is.pending_present || is.loading_request || is.job || install_closing != 0 || osm_load_running() ||
           custom_slot.job || coop_map_coming();
}

// The play screen is up or on its way: a map in play or loading, the editor's
// save before its test play, or a co-op partner whose pick will bring one.
bool play_coming() {
    return game_status.app_mode == App_Mode::Play || install_busy() || editor_save_running() ||
           coop_state.phase != Coop_Phase::Off;
}

// Where a wait word stands this frame.
struct Wait {
    bool done = false;
    bool hopeless = false;         // what it waits for is not coming
    i64 grace = 0;                 // frames held while hopeless before the run fails
    const char* hopeless_why = "";
    const char* never_why = "";    // the failure after SCRIPT_MAX_FRAME frames
};

Wait wait_of(const Script_Event& se) {
    Wait w;
    w.grace = START_FRAMES;
    if (se.wait_install) {
        // Done once nothing loads and a map is in play. Off the play screen
        // with nothing loading (a locked campaign refused, a click that
        // missed) none may ever come; a co-op partner's pick comes when it
        // comes.
        w.done = !install_busy() && game_status.app_mode == App_Mode::Play;
        w.hopeless = !play_coming();
        w.hopeless_why = "no map install to wait for (wait:install)";
        w.never_why = "the map install never ended (wait:install)";
    } else if (se.wait_coop) {
        const Coop_State& c = coop_state;
        w.done = c.phase == Coop_Phase::Connected && c.greeted;
        // A session that ended (or never opened) with no link or lobby still
        // to start will not greet: the run fails at once.
        w.hopeless = c.phase == Coop_Phase::Off && startup.pending_lobby_join == 0 && startup.coop_pending.empty();
        w.grace = 0;
        w.hopeless_why = "no co-op session to wait for, or it ended (wait:coop)";
        w.never_why = "the co-op peer never greeted (wait:coop)";
    } else if (se.wait_perftest) {
        // A console line may start the test a few frames after the map
        // install: only a test that never starts fails the run early.
        w.done = perf_test.phase == Perf_Phase::Done;
        w.hopeless = perf_test.phase == Perf_Phase::Off && !confirm_modal.open;
        w.hopeless_why = "no performance test to wait for (wait:perftest)";
        w.never_why = "the performance test never finished (wait:perftest)";
    } else if (se.wait_idle) {
        w.done = script_play_idle();
        w.hopeless = !play_coming();
        w.hopeless_why = "no play screen to wait for (wait:idle)";
        w.never_why = "the play screen never settled (wait:idle)";
    } else {
        w.done = game_status.game_state == Game_State::Won || game_status.game_state == Game_State::Lost;
        w.hopeless = !play_coming();
        w.hopeless_why = "no battle to wait for (wait:end)";
        w.never_why = "the battle never ended (wait:end)";
    }
    return w;
}

// One more frame held by the wait word s.next: the frames it has held now.
i64 hold(Run_State& s) {
    if (s.wait_word != s.next) {
        s.wait_word = s.next;
        s.waited = 0;
    }
    s.delay++;
    return ++s.waited;
}

// The first failure of the run, naming the word's frame.
void fail(const Scripted_Run& r, const Script_Event& se, const char* why) {
    if (r.failure && r.failure->empty()) *r.failure = "frame " + std::to_string(se.frame) + ": " + why;
}

void run_frame() {
    Run_State& s = run_state;
    const Scripted_Run& r = *s.run;
    // The events a frame's input brings arrive before its callback, as the
    // window layer delivers them.
    while (s.next < r.events.size() && r.events[s.next].frame + s.delay <= s.frame) {
        const Script_Event& se = r.events[s.next];
        if (se.wait_install || se.wait_coop || se.wait_perftest || se.wait_idle || se.wait_end) {
            const Wait w = wait_of(se);
            if (w.done) {
                s.next++;
                continue;
            }
            const i64 held = hold(s);
            if (w.hopeless && held >= w.grace) fail(r, se, w.hopeless_why);
            else if (held >= SCRIPT_MAX_FRAME) fail(r, se, w.never_why);
            break;
        }
        s.next++;
        App_Event ev = se.ev;
        if (!se.drop_path.empty()) {
            app_drop_file(se.drop_path.c_str());
            continue;
        }
        if (se.look) {
            camera.centre = {se.world_x, se.world_y};
            camera.glide_on = false;
            continue;
        }
        if (se.world) {
            // Through the live camera: the view as the last frame left it.
            V2 ui = world_to_screen({se.world_x, se.world_y}, 0);
            f32 scale = camera_window.ui_scale;
            f32 px = ui.x * scale, py = ui.y * scale;
            if (!(px >= 0 && py >= 0 && px < (f32)app_width() && py < (f32)app_height())) {
                if (r.failure && r.failure->empty()) {
                    char text[160];
                    snprintf(text, sizeof text, "frame %lld: world point %.2f,%.2f lies off the window (pixel %.0f,%.0f)",
                             (long long)se.frame, se.world_x, se.world_y, px, py);
                    *r.failure = text;
                }
                continue;
            }
            ev.mouse_x = px;
            ev.mouse_y = py;
        }
        if (se.at_cursor) {
            ev.mouse_x = s.mouse_x;
            ev.mouse_y = s.mouse_y;
        }
        ev.frame_count = app_frame_count();
        ev.window_width = ev.framebuffer_width = app_width();
        ev.window_height = ev.framebuffer_height = app_height();
        App_Event move;
        if (script_pointer_move(ev, s.mouse_x, s.mouse_y, &move)) {
            // With the buttons held before this one goes down or up.
            move.modifiers = s.held;
            s.mouse_x = move.mouse_x;
            s.mouse_y = move.mouse_y;
            shell_event(&move);
        }
        s.held = held_after(s.held, ev);
        ev.modifiers |= s.held;
        if (ev.type == App_Event_Type::Mouse_Move || ev.type == App_Event_Type::Mouse_Down ||
            ev.type == App_Event_Type::Mouse_Up) {
            ev.mouse_dx = ev.mouse_x - s.mouse_x;
            ev.mouse_dy = ev.mouse_y - s.mouse_y;
            s.mouse_x = ev.mouse_x;
            s.mouse_y = ev.mouse_y;
        } else {
            ev.mouse_x = s.mouse_x;
            ev.mouse_y = s.mouse_y;
        }
        shell_event(&ev);
    }
    shell_frame();
    if (r.after_frame) r.after_frame(s.frame, r.user);
    s.frame++;
    if ((s.frame >= r.frames + s.delay || (r.failure && !r.failure->empty())) && !s.quit_asked) {
        s.quit_asked = true;
        app_request_quit();
    }
    // A game that answers the request with a question of its own is closed.
    if (s.quit_asked && s.frame >= r.frames + s.delay + 120) app_quit();
}

}  // namespace

bool script_pointer_move(const App_Event& ev, f32 at_x, f32 at_y, App_Event* move) {
    const bool button = ev.type == App_Event_Type::Mouse_Down || ev.type == App_Event_Type::Mouse_Up;
    if (!button || (ev.mouse_x == at_x && ev.mouse_y == at_y)) return false;
    *move = ev;
    move->type = App_Event_Type::Mouse_Move;
    move->mouse_button = App_Mouse_Button::Invalid;
    move->mouse_dx = ev.mouse_x - at_x;
    move->mouse_dy = ev.mouse_y - at_y;
    return true;
}

bool script_play_idle() {
    // The map welcome waits for a calm planning phase: once the battle has
    // begun (READY pressed early) it will not come this stage.
    const bool welcome_due = welcome_state.map_welcome_pending && game_status.game_state == Game_State::Planning;
    // The tutorial panel's arrival stands still behind a dialog (the map
    // welcome): the script has to answer the dialog first.
    const bool panel_arriving = tutorial_state.intro_timer >= 0 && !confirm_modal.open;
    return game_status.app_mode == App_Mode::Play && !install_busy() && !camera_intro.running && !panel_arriving &&
           !welcome_due;
}

bool script_parse(std::string_view text, std::vector<Script_Event>* out, std::string* error) {
    std::vector<Script_Event> events;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) i++;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n') j++;
        if (j == i) break;
        std::string_view word = text.substr(i, j - i);
        if (!parse_word(word, &events)) {
            if (error) *error = "cannot read \"" + std::string(word) + "\" (ACTION:ARG@FRAME, e.g. key:SPACE@30)";
            return false;
        }
        i = j;
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Script_Event& a, const Script_Event& b) { return a.frame < b.frame; });
    *out = std::move(events);
    return true;
}

i64 scripted_run_delay() { return run_state.delay; }

void scripted_run_extend(i64 n) {
    if (n > 0) run_state.delay += n;
}

int scripted_run(const Scripted_Run& run) {
    run_state = Run_State{};
    run_state.run = &run;
    App_Desc desc;
    desc.init_cb = shell_init;
    desc.frame_cb = run_frame;
    desc.cleanup_cb = shell_cleanup;
    desc.event_cb = shell_event;
    desc.width = run.width;
    desc.height = run.height;
    desc.window_title = "Brindlemark";
    desc.enable_dragndrop = true;  // as the game's own window
    int rc = app_run(&desc);
    run_state = Run_State{};
    if (rc == 0 && run.failure && !run.failure->empty()) rc = 3;
    return rc;
}
