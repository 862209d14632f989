// The real game, run in this process with its own callbacks: a configured
// region loads from the place cache, installs behind the loading screen, and
// once the battle runs the simulation steps, the crowd moves and the city is
// drawn; the run ends on a quit request with the running marker gone.
#include <gtest/gtest.h>

#include "state/confirm_modal.h"

#include <chrono>
#include <cstring>
#include <cmath>
#include <string>

#include "config/config.h"
#include "config/stockfiles.h"
#include "core/game_status.h"
#include "install/install.h"
#include "campaign/planning_reset.h"
#include "campaign/map_load.h"
#include "planning/ready.h"
#include "platform/files.h"
#include "render/gfx.h"
#include "state/camera_view.h"
#include "shell/gpu_lost.h"
#include "state/input_state.h"
#include "shell/scripted_run.h"
#include "shell/startup.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "state/camera_motion.h"
#include "state/dev_state.h"
#include "state/tutorial_state.h"
#include "state/welcome.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "tips/ea_welcome.h"
#include "support/install_reset.h"

namespace {

// A whole run leaves the game's records as its last frame had them; the
// other tests of this program start from fresh ones.
struct PlayRun : ::testing::Test {
    void TearDown() override {
        camera_intro = Camera_Intro{};
        welcome_panel = Welcome_Panel{};
        install_world_reset();  // else a later reload rebuilds the old place's meshes
        stock_files = Stock_Files_State{};
    }
    // The run's config.ini is the test's own (or none): the changed-files
    // prompt it raises would stand over the play screen and hold the battle.
    static void stock_prompt_skip() { stock_files.prompt_pending = false; }
};

std::string game_dir() {
    std::string exe = test_game_exe;
    return exe.substr(0, exe.rfind('/'));
}

struct Watch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool loading_seen = false;   // a frame with the load running and no map yet
    i64 first_frame = -1;        // the first frame the watch saw
    i64 installed_at = -1;       // first frame with the map installed
    i64 civilians = 0;
    i64 tick_at_start = -1, tick_at_end = -1;
    std::vector<i64> ids;        // some civilians, by id (the spatial sort moves rows)
    std::vector<V2> before;      // and their positions when the battle started
    f64 moved = 0;               // the longest way one of them went since
    bool timed_out = false;
    i64 drawn = 0, pixels = 0;   // pixels of the last frame unlike its corner, of all
    f32 tick_clock_max = 0;      // game time since the last captured tick, at its largest
    bool cells_stale_cleared = false;  // the cell views' stale mark was cleared before the install
    bool cells_stale_after = false;    // and raised again by it
};

void watch_frame(i64 frame, void* user) {
    Watch* w = (Watch*)user;
    if (w->first_frame < 0) {
        w->first_frame = frame;
        if (!install_world.installed_map) {
            dev_state.debug_cells_rebuild = false;  // as if a cell view had just built the stand-in city's cells
            w->cells_stale_cleared = true;
        }
    }
    if (osm_load_running() && !install_world.installed_map) w->loading_seen = true;
    if (w->installed_at < 0 && install_world.installed_map && !osm_load_running()) {
        w->installed_at = frame;
        w->civilians = units.n_civilian;
        ready_start();  // the battle start itself: no zone is drawn, so READY would ask first
        w->tick_at_start = units.tick;
        for (i64 i = 0; i < units.count && w->ids.size() < 2000; i += 7) {
            w->ids.push_back(units.ids[(size_t)i]);
            w->before.push_back(units.positions[(size_t)i]);
        }
    }
    if (w->installed_at >= 0) w->tick_clock_max = std::max(w->tick_clock_max, sim_stepper.tick_clock);
    if (w->installed_at >= 0 && frame == w->installed_at + 40) {
        w->cells_stale_after = dev_state.debug_cells_rebuild;
        // The picture: the city drawn over most of the window, not the bare background.
        std::vector<u8> px((size_t)app_width() * app_height() * 4);
        if (gpu_read_pixels(0, 0, 0, app_width(), app_height(), px.data())) {
            u32 first = 0;
            std::memcpy(&first, px.data(), 4);
            for (size_t i = 0; i < px.size(); i += 4) {
                u32 c;
                std::memcpy(&c, &px[i], 4);
                w->drawn += c != first;
            }
            w->pixels = (i64)(px.size() / 4);
        }
        w->tick_at_end = units.tick;
        for (size_t k = 0; k < w->ids.size(); k++) {
            i64 i = unit_index(w->ids[k]);
            if (i < 0) continue;
            V2 p = units.positions[(size_t)i];
            w->moved = std::max(w->moved, (f64)std::hypot(p.x - w->before[k].x, p.y - w->before[k].y));
        }
        app_request_quit();
    }
    // A stuck run ends itself inside the test's 600 s limit; a sanitized build on
    // a loaded machine takes minutes to load the city, so the margin is wide.
    if (std::chrono::steady_clock::now() - w->start > std::chrono::seconds(540)) {
        w->timed_out = true;
        app_request_quit();
    }
}

TEST_F(PlayRun, RegionLoadsInstallsAndTheBattleSteps) {
    Temp_Cwd t;
    ASSERT_TRUE(path_is_file(game_dir() + "/cache/neubrandenburg.map")) << "the build places the bundled city there";
    put_file("config.ini", "[osm]\nregion = neubrandenburg\ncache_dir = " + game_dir() + "/cache\n");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("BRINDLEMARK_NO_DIALOGS", "1", 1);
    gpu_lost = Gpu_Lost_State{};  // other tests of this program play a lost device
    startup_config_load();
    stock_prompt_skip();
    ASSERT_EQ(config.osm_region, "neubrandenburg");
    running_marker_write();

    Watch w;
    Scripted_Run run;
    run.frames = 1000000;  // the watch ends the run
    run.width = 320;
    run.height = 200;
    run.after_frame = watch_frame;
    run.user = &w;
    EXPECT_EQ(scripted_run(run), 0);

    EXPECT_FALSE(w.timed_out);
    // The load runs beside the frames; on a busy machine its thread can finish
    // before the first frame is through, which then installs the map at once.
    EXPECT_TRUE(w.loading_seen || w.installed_at == w.first_frame);
    ASSERT_GE(w.installed_at, 0);
    EXPECT_GT(w.civilians, 1000);
    if (w.cells_stale_cleared) EXPECT_TRUE(w.cells_stale_after) << "the installed map's cells are built anew";
    EXPECT_GT(w.tick_at_end, w.tick_at_start + 5);
    EXPECT_GT(w.moved, 0.5);
    // Every completed tick is captured for drawing, whether the frame or the
    // simulation thread ran it: the clock since the last tick stays within a
    // frame's few half-steps instead of growing with the battle.
    EXPECT_LT(w.tick_clock_max, 0.1f);
    ASSERT_GT(w.pixels, 0);
    EXPECT_GT(w.drawn, w.pixels / 4);
    EXPECT_FALSE(path_exists(RUNNING_MARKER_PATH));
}

TEST_F(PlayRun, ANewGeneratedCityMarksTheCellViewsStale) {
    dev_state.debug_cells_rebuild = false;
    fresh_planning_reset();
    EXPECT_TRUE(dev_state.debug_cells_rebuild);
}

TEST(Script, WordsBecomeEventsInFrameOrder) {
    std::vector<Script_Event> ev;
    std::string err;
    ASSERT_TRUE(script_parse("wheel:+2@50  key:SHIFT+W@30 click:10,20@40 move:5,6@40", &ev, &err)) << err;
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].ev.type, App_Event_Type::Key_Down);
    EXPECT_EQ(ev[0].frame, 30);
    EXPECT_EQ(ev[0].ev.key_code, APP_KEY_W);
    EXPECT_EQ(ev[0].ev.modifiers, (u32)APP_MOD_SHIFT);
    EXPECT_EQ(ev[1].ev.type, App_Event_Type::Key_Up);
    EXPECT_EQ(ev[1].frame, 31);
    EXPECT_EQ(ev[2].ev.type, App_Event_Type::Mouse_Down);
    EXPECT_EQ(ev[2].ev.mouse_button, App_Mouse_Button::Left);
    EXPECT_FLOAT_EQ(ev[2].ev.mouse_y, 20);
    EXPECT_EQ(ev[3].ev.type, App_Event_Type::Mouse_Move);  // same frame: script order
    EXPECT_EQ(ev[4].ev.type, App_Event_Type::Mouse_Up);
    EXPECT_EQ(ev[5].ev.type, App_Event_Type::Mouse_Scroll);
    EXPECT_FLOAT_EQ(ev[5].ev.scroll_y, 2);

    // Held keys and buttons: one event each, a button where the mouse is.
    ASSERT_TRUE(script_parse("up:MOUSE_MIDDLE@9 down:LEFT_ALT@7 down:MOUSE_MIDDLE@8", &ev, &err)) << err;
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].ev.type, App_Event_Type::Key_Down);
    EXPECT_EQ(ev[0].ev.key_code, APP_KEY_LEFT_ALT);
    EXPECT_EQ(ev[1].ev.type, App_Event_Type::Mouse_Down);
    EXPECT_EQ(ev[1].ev.mouse_button, App_Mouse_Button::Middle);
    EXPECT_TRUE(ev[1].at_cursor);
    EXPECT_EQ(ev[2].ev.type, App_Event_Type::Mouse_Up);

    for (const char* bad : {"key:NOPE@1", "key:SPACE", "click:1@2", "wheel:0@3", "jump:1,1@2", "key:SPACE@-1",
                            "move:-1,4@2", "key:MOUSE_RIGHT@3", "down:SHIFT+W@1", "up:MOUSE_4@2", "down:@3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(script_parse(bad, &ev, &err));
        EXPECT_NE(err.find(bad), std::string::npos);
    }

    // World words keep metres (decimals, negatives) for the camera at delivery.
    ASSERT_TRUE(script_parse("wclick:2185.5,-3@4 look:10,20@1 wdown:7,8@6 wrclick:1,2@9", &ev, &err)) << err;
    ASSERT_EQ(ev.size(), 7u);
    EXPECT_TRUE(ev[0].look);
    EXPECT_FALSE(ev[0].world);
    EXPECT_FLOAT_EQ(ev[0].world_y, 20);
    EXPECT_EQ(ev[1].ev.type, App_Event_Type::Mouse_Down);
    EXPECT_TRUE(ev[1].world);
    EXPECT_FLOAT_EQ(ev[1].world_x, 2185.5f);
    EXPECT_FLOAT_EQ(ev[1].world_y, -3);
    EXPECT_EQ(ev[2].ev.type, App_Event_Type::Mouse_Up);
    EXPECT_TRUE(ev[2].world);
    EXPECT_EQ(ev[3].ev.type, App_Event_Type::Mouse_Move);  // a drag's press moves there first
    EXPECT_EQ(ev[4].ev.type, App_Event_Type::Mouse_Down);
    EXPECT_EQ(ev[5].ev.mouse_button, App_Mouse_Button::Right);
    for (const char* bad : {"wclick:nan,3@1", "wmove:1@2", "look:1,inf@3", "wup:1,2,3@4", "wclick:1e9,0@1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(script_parse(bad, &ev, &err));
    }

    // The wait for the battle's end is a word of its own, in frame order.
    ASSERT_TRUE(script_parse("key:H@9 wait:end@3", &ev, &err)) << err;
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_TRUE(ev[0].wait_end);
    EXPECT_EQ(ev[0].frame, 3);
    EXPECT_FALSE(ev[1].wait_end);
    ASSERT_TRUE(script_parse("wait:install@4 key:H@5", &ev, &err)) << err;
    EXPECT_TRUE(ev[0].wait_install);
    EXPECT_FALSE(ev[0].wait_end);
    ASSERT_TRUE(script_parse("wait:perftest@6", &ev, &err)) << err;
    EXPECT_TRUE(ev[0].wait_perftest);
    EXPECT_FALSE(ev[0].wait_install);
    ASSERT_TRUE(script_parse("wait:idle@2 click:5,5@3", &ev, &err)) << err;
    EXPECT_TRUE(ev[0].wait_idle);
    EXPECT_FALSE(ev[1].wait_idle);
    for (const char* bad : {"wait:start@1", "wait:@2", "wait:end", "wait:install", "wait:idle"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(script_parse(bad, &ev, &err));
    }
}

// A click away from the pointer brings the pointer there first, as a real
// one does: the game sees the move, then the button, at the same point.
TEST(Script, AClickElsewhereMovesThePointerFirst) {
    struct Case {
        const char* name;
        App_Event_Type type;
        f32 x, y;
        bool moves;
    };
    const Case cases[] = {
        {"press elsewhere", App_Event_Type::Mouse_Down, 40, 50, true},
        {"release elsewhere", App_Event_Type::Mouse_Up, 41, 50, true},
        {"press in place", App_Event_Type::Mouse_Down, 300, 200, false},
        {"a move", App_Event_Type::Mouse_Move, 40, 50, false},
        {"a key", App_Event_Type::Key_Down, 40, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App_Event ev;
        ev.type = c.type;
        ev.mouse_x = c.x;
        ev.mouse_y = c.y;
        ev.mouse_button = App_Mouse_Button::Left;
        App_Event move;
        ASSERT_EQ(script_pointer_move(ev, 300, 200, &move), c.moves);
        if (!c.moves) continue;
        EXPECT_EQ(move.type, App_Event_Type::Mouse_Move);
        EXPECT_EQ(move.mouse_button, App_Mouse_Button::Invalid);
        EXPECT_FLOAT_EQ(move.mouse_x, c.x);
        EXPECT_FLOAT_EQ(move.mouse_y, c.y);
        EXPECT_FLOAT_EQ(move.mouse_dx, c.x - 300);
        EXPECT_FLOAT_EQ(move.mouse_dy, c.y - 200);
    }
}

// The play screen's openings run on the clock and swallow clicks (the
// tutorial panel's first appearance covers the map's middle): a script on a
// slow game waits them out instead of counting frames.
TEST(Script, IdleWaitsForTheOpeningsOfPlay) {
    struct Case {
        const char* name;
        App_Mode mode;
        bool intro;
        f32 tutorial_intro;
        bool welcome_pending;
        bool idle;
        Game_State state = Game_State::Planning;
        bool dialog = false;
    };
    const Case cases[] = {
        {"settled", App_Mode::Play, false, -1, false, true},
        {"menu", App_Mode::Menu, false, -1, false, false},
        {"camera intro", App_Mode::Play, true, -1, false, false},
        {"tutorial panel arriving", App_Mode::Play, false, 0.5f, false, false},
        {"tutorial panel at its start", App_Mode::Play, false, 0, false, false},
        {"welcome still to come", App_Mode::Play, false, -1, true, false},
        // READY pressed before the welcome showed: it never will this stage.
        {"battle begun before the welcome", App_Mode::Play, false, -1, true, true, Game_State::Playing},
        // The panel's arrival waits behind the welcome, which the script must close.
        {"tutorial panel behind the welcome", App_Mode::Play, false, 0.01f, false, true, Game_State::Planning, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_status.app_mode = c.mode;
        game_status.game_state = c.state;
        confirm_modal.open = c.dialog;
        camera_intro.running = c.intro;
        tutorial_state.intro_timer = c.tutorial_intro;
        welcome_state.map_welcome_pending = c.welcome_pending;
        EXPECT_EQ(script_play_idle(), c.idle);
    }
    game_status = Game_Status{};
    camera_intro = Camera_Intro{};
    tutorial_state = Tutorial_State{};
    welcome_state = Welcome_State{};
    confirm_modal = Confirm_Modal{};
}

// A tilt as the player makes it: LEFT_ALT held, the middle button (the pan
// drag's) pressed and dragged up and a little right, then let go. The window
// reports the held bits with every event, so the drag tilts and turns the
// camera and the picture changes; the generated city keeps the run short.
struct Tilt_Watch {
    u64 hash_before = 0, hash_after = 0;
    f32 tilt_before = -1, tilt_after = -1, turn_after = 0;
    bool drag_after = true;
};

u64 frame_hash() {
    std::vector<u8> px((size_t)app_width() * app_height() * 4);
    if (!gpu_read_pixels(0, 0, 0, app_width(), app_height(), px.data())) return 0;
    u64 h = 1469598103934665603ull;
    for (u8 b : px) h = (h ^ b) * 1099511628211ull;
    return h;
}

void tilt_frame(i64 frame, void* user) {
    Tilt_Watch* w = (Tilt_Watch*)user;
    if (frame == 0) fresh_planning_reset();
    if (frame == 4) {
        w->hash_before = frame_hash();
        w->tilt_before = camera.tilt;
    }
    if (frame == 13) {
        w->hash_after = frame_hash();
        w->tilt_after = camera.tilt;
        w->turn_after = camera.turn;
        w->drag_after = input.tilt_drag || input.tilt_hold_down;
    }
}

TEST_F(PlayRun, ScriptedTiltTiltsTheCameraAndThePicture) {
    Temp_Cwd t;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("BRINDLEMARK_NO_DIALOGS", "1", 1);
    gpu_lost = Gpu_Lost_State{};
    startup_config_load();
    stock_prompt_skip();
    config.initial_civilians = 2000;
    config.camera_fov = 35;
    config.camera_tilt_drag_speed = 0.25f;
    config.camera_turn_drag_speed = 0.3f;
    // The tutorial's first checklist arrives big in the middle of the window
    // and would take the press.
    put_file("steam_cloud/settings.ini", "tutorial = false\n");

    Tilt_Watch w;
    Scripted_Run run;
    run.frames = 14;
    // Wide enough that the planning band leaves most of the map in view.
    run.width = 640;
    run.height = 400;
    std::string err;
    ASSERT_TRUE(script_parse("move:160,150@5 down:LEFT_ALT@6 down:MOUSE_MIDDLE@7 move:160,100@8 move:170,50@9 "
                             "up:MOUSE_MIDDLE@10 up:LEFT_ALT@11",
                             &run.events, &err))
        << err;
    run.after_frame = tilt_frame;
    run.user = &w;
    EXPECT_EQ(scripted_run(run), 0);

    EXPECT_EQ(w.tilt_before, 0);
    EXPECT_NEAR(w.tilt_after, 100 * 0.25f * DEG, 1e-4f);  // 100 pixels up
    EXPECT_NEAR(w.turn_after, -10 * 0.3f * DEG, 1e-4f);   // 10 pixels right
    EXPECT_FALSE(w.drag_after);                           // the release ended it
    EXPECT_NE(w.hash_before, 0u);
    EXPECT_NE(w.hash_before, w.hash_after);
}

}  // namespace

// A wait for what never comes off the play screen (the menu with nothing
// loading, as after a refused start of a locked campaign) fails the run with
// its reason after a bound, instead of holding the script for ever.
TEST_F(PlayRun, WaitsForWhatNeverComesFailTheRun) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("BRINDLEMARK_NO_DIALOGS", "1", 1);
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"wait:install@1", "frame 1: no map install to wait for (wait:install)"},
        {"wait:idle@2", "frame 2: no play screen to wait for (wait:idle)"},
        {"wait:end@3", "frame 3: no battle to wait for (wait:end)"},
    };
    for (const auto& c : cases) {
        Temp_Cwd t;
        gpu_lost = Gpu_Lost_State{};
        startup_config_load();
        Scripted_Run run;
        run.frames = 20;
        run.width = 320;
        run.height = 200;
        std::string err, failure;
        ASSERT_TRUE(script_parse(c.script, &run.events, &err)) << err;
        run.failure = &failure;
        EXPECT_NE(scripted_run(run), 0) << c.script;
        EXPECT_EQ(failure, c.failure);
    }
}
