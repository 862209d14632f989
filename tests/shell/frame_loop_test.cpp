// The frame loop: stepping from time debt, speed and budget; init's order and
// its going on past failed steps; the job polls' order; cleanup's joins and
// marker; the work after a configuration reload.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/config.h"
#include "config/keybinds.h"
#include "shell/bind_migration.h"
#include "core/game_status.h"
#include "mods/mods.h"
#include "platform/files.h"
#include "menus/after_reload.h"
#include "shell/app_shell.h"
#include "state/flash.h"
#include "state/unit_colors.h"
#include "shell/sim_stepping.h"
#include "shell/job_polls.h"
#include "shell/loading_screen.h"
#include "shell/startup.h"
#include "campaign/campaign.h"
#include "campaign/map_load.h"
#include "map/mesh.h"
#include "map/osm_load.h"
#include "campaign/stage_economy.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "config/stockfiles.h"
#include "state/coop_state.h"
#include "draw/world_fx.h"
#include "globe/globe_view.h"
#include "install/install.h"
#include "state/confirm_modal.h"
#include "online/usage.h"
#include "tips/ea_welcome.h"
#include "world/buildings.h"
#include "sim/worker_pool.h"
#include "support/temp_dir.h"

namespace {

// A fake simulation: each half-step costs `cost_ms` on a fake clock, toggles
// the prepare/resolve half and completes a tick on every resolve half.
struct Fake_Sim {
    f64 clock = 0;
    f64 cost_ms = 1;
    bool half_done = false;
    bool playing = true;
    i64 end_after_ticks = -1;  // the battle ends on this tick
    i64 ticks = 0;
    i64 steps = 0;
};
f64 f_now(void* u) { return ((Fake_Sim*)u)->clock; }
u16 f_step(void* u) {
    Fake_Sim* f = (Fake_Sim*)u;
    f->clock += f->cost_ms;
    f->steps++;
    f->half_done = !f->half_done;
    if (f->half_done) return 0;
    f->ticks++;
    if (f->ticks == f->end_after_ticks) f->playing = false;
    return SIM_TICK_DONE | 1;
}
bool f_half(void* u) { return ((Fake_Sim*)u)->half_done; }
bool f_play(void* u) { return ((Fake_Sim*)u)->playing; }

struct Step_Case {
    const char* name;
    f32 debt, dt;
    i64 speed, speed_steps;
    f32 budget_ms;
    f64 cost_ms, avg_ms;
    bool thread, half_done;
    i64 max_steps, ran, handed;
    f32 debt_after;  // < 0: not checked
};

TEST(Stepping, HalfStepsFromDebtSpeedAndBudget) {
    const f32 H = 1.0f / 60;
    const Step_Case cases[] = {
        // steady 60 fps at real time: one half-step, no debt left
        {"steady", 0, H, 2, 8, 0, 1, 0, false, false, 2, 1, 0, 0},
        // debt just short of a half-step runs none, the next frame two
        {"short", 0, H * 0.99f, 2, 8, 0, 1, 0, false, false, 2, 0, 0, -1},
        {"catch up", H * 0.99f, H, 2, 8, 0, 1, 0, false, false, 2, 1, 0, -1},
        {"two owed", H * 1.5f, H, 2, 8, 0, 1, 0, false, false, 2, 2, 0, -1},
        // a long frame: the maximum of 4, the rest of the debt dropped
        {"long frame", 0, 0.5f, 2, 8, 0, 1, 0, false, false, 4, 4, 0, 0},
        // sim_speed_steps 0 still allows one
        {"speed steps 0", 0, 0.1f, 2, 0, 0, 1, 0, false, false, 1, 1, 0, 0},
        // double speed owes twice as much
        {"speed 4", 0, H, 4, 8, 0, 1, 0, false, false, 3, 2, 0, -1},
        // frame mode: the first two always run even over the budget, the third is cut
        {"budget cut", H * 3, H, 2, 8, 1.0f, 5, 5, false, false, 2, 2, 0, -1},
        {"budget cut at 3", H * 2, 0.05f, 2, 8, 11.0f, 5, 5, false, false, 4, 2, 0, -1},
        // thread mode: one owed goes over; two with no half tick both go over
        {"thread one", 0, H, 2, 8, 0, 1, 0, true, false, 2, 0, 1, -1},
        {"thread two", H, H, 2, 8, 0, 1, 0, true, false, 2, 0, 2, -1},
        // two owed with the prepare half done: resolve here, the next prepare over
        {"thread half done", H, H, 2, 8, 0, 1, 0, true, true, 2, 1, 1, -1},
        // thread mode with a budget smaller than a half-step: nothing here
        {"thread budget", H * 3, H, 2, 8, 1.0f, 5, 5, true, false, 2, 0, 2, -1},
    };
    for (const Step_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim_Stepper st;
        st.debt = c.debt;
        st.half_step_ms = c.avg_ms;
        Fake_Sim f;
        f.cost_ms = c.cost_ms;
        f.half_done = c.half_done;
        Step_Settings s;
        s.dt = c.dt;
        s.speed = c.speed;
        s.speed_steps = c.speed_steps;
        s.budget_ms = c.budget_ms;
        s.thread_mode = c.thread;
        Step_Frame r = sim_stepping_run(&st, s, {f_now, f_step, f_half, f_play, &f});
        EXPECT_EQ(r.max_steps, c.max_steps);
        EXPECT_EQ(r.ran, c.ran);
        EXPECT_EQ(f.steps, c.ran);
        EXPECT_EQ(r.handed, c.handed);
        if (c.debt_after >= 0) {
            EXPECT_NEAR(st.debt, c.debt_after, 1e-6);
        }
    }
}

TEST(Stepping, PausedFreezesDebtAndBattleEndStopsStepping) {
    Sim_Stepper st;
    st.debt = 0.02f;
    Fake_Sim f;
    Step_Settings s;
    s.dt = 0.1f;
    s.running = false;
    Step_Frame r = sim_stepping_run(&st, s, {f_now, f_step, f_half, f_play, &f});
    EXPECT_EQ(r.ran, 0);
    EXPECT_FLOAT_EQ(st.debt, 0.02f);

    // The battle ends on the first tick: nothing more runs or goes over.
    Sim_Stepper st2;
    Fake_Sim g;
    g.end_after_ticks = 1;
    Step_Settings t;
    t.dt = 0.05f;
    t.speed = 4;
    t.thread_mode = true;
    r = sim_stepping_run(&st2, t, {f_now, f_step, f_half, f_play, &g});
    EXPECT_EQ(r.ran, 2);
    EXPECT_EQ(r.handed, 0);
}

TEST(Stepping, CostAverageFoldsAQuarter) {
    Sim_Stepper st;
    Fake_Sim f;
    f.cost_ms = 4;
    Step_Settings s;
    s.dt = 1.0f / 30;
    sim_stepping_run(&st, s, {f_now, f_step, f_half, f_play, &f});
    EXPECT_DOUBLE_EQ(st.half_step_ms, 4.0);
    f.cost_ms = 8;
    sim_stepping_run(&st, s, {f_now, f_step, f_half, f_play, &f});
    EXPECT_DOUBLE_EQ(st.half_step_ms, 5.75);  // 4 -> 5 -> 5.75
}

TEST(Init, StepsRunInOrderAndAFailedStepDoesNotStopInit) {
    std::vector<std::string> names;
    for (const Init_Step& s : init_steps()) names.push_back(s.name);
    const std::vector<std::string> want = {"graphics",      "particle atlas", "audio",
                                           "worker pool and simulation thread", "start values", "languages",
                                           "settings",      "usage id",       "key-binding migration",
                                           "unlocks",       "roster",         "window title",
                                           "usage launch",  "steam",          "mods",
                                           "sandbox rules", "first screen"};
    EXPECT_EQ(names, want);

    // Every step failing in turn: the others all run, in order.
    static std::vector<std::string> ran;
    static size_t failing = 0;
    static size_t index = 0;
    std::vector<Init_Step> fakes;
    for (size_t i = 0; i < want.size(); i++)
        fakes.push_back({init_steps()[i].name, [] {
                             ran.push_back(init_steps()[index].name);
                             return index++ != failing;
                         }});
    for (failing = 0; failing < want.size(); failing++) {
        ran.clear();
        index = 0;
        std::vector<std::string> failed = init_run(fakes);
        EXPECT_EQ(ran, want);
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0], want[failing]);
    }
}

TEST(Init, MissingFilesLeaveTheirPartsEmpty) {
    Temp_Cwd t;
    config_defaults(config);
    // No sandbox rules file: default rules; no region and no globe: the menu
    // with the welcome panel. A player who does not share usage records keeps
    // no queue from an earlier run.
    put_file(USAGE_QUEUE_PATH, "{}\n");
    put_file(USAGE_SENDING_PATH, "{}\n");
    usage_state = Usage_State{};
    std::vector<Init_Step> some;
    for (const Init_Step& s : init_steps())
        if (std::string(s.name) == "sandbox rules" || std::string(s.name) == "first screen" ||
            std::string(s.name) == "start values" || std::string(s.name) == "usage id" ||
            std::string(s.name) == "usage launch")
            some.push_back(s);
    game_status.app_mode = App_Mode::Globe;
    game_status.game_speed = 8;
    welcome_panel.show = false;
    std::vector<std::string> failed = init_run(some);
    EXPECT_EQ(failed, std::vector<std::string>{"sandbox rules"});
    EXPECT_EQ(game_status.app_mode, App_Mode::Menu);
    EXPECT_TRUE(welcome_panel.show);
    EXPECT_EQ(game_status.game_speed, 2);
    EXPECT_FALSE(path_exists(USAGE_QUEUE_PATH));
    EXPECT_FALSE(path_exists(USAGE_SENDING_PATH));
    EXPECT_TRUE(usage_state.id.empty());

    // Sharing on without an id: one is made, 32 lower-case hex digits.
    usage_state.sharing = true;
    init_run(some);
    EXPECT_EQ(usage_state.id.size(), 32u);
    EXPECT_EQ(usage_state.id.find_first_not_of("0123456789abcdef"), std::string::npos);
    std::string id = usage_state.id;
    init_run(some);
    EXPECT_EQ(usage_state.id, id);  // an id read from the settings is kept
    usage_state = Usage_State{};
    welcome_panel.show = false;
}

TEST(Init, UsageLaunchTakesBackOnlyABatchWithinTheQueueCap) {
    Temp_Cwd t;
    std::vector<Init_Step> launch;
    for (const Init_Step& s : init_steps())
        if (std::string(s.name) == "usage launch") launch.push_back(s);
    ASSERT_EQ(launch.size(), 1u);
    usage_state = Usage_State{};
    usage_state.sharing = true;
    usage_state.id = std::string(32, 'a');
    // At the cap the batch is taken back (and its file goes); one byte past
    // it the file is no batch the game took: never read, left as it is.
    for (size_t size : {USAGE_QUEUE_MAX_BYTES, USAGE_QUEUE_MAX_BYTES + 1}) {
        const std::string text = std::string(size - 3, 'x') + "{}\n";
        put_file(USAGE_SENDING_PATH, text);
        EXPECT_TRUE(init_run(launch).empty());
        std::string left;
        if (size <= USAGE_QUEUE_MAX_BYTES) {
            EXPECT_FALSE(path_exists(USAGE_SENDING_PATH)) << size;
        } else {
            ASSERT_TRUE(file_read_all(USAGE_SENDING_PATH, &left)) << size;
            EXPECT_EQ(left, text);
        }
    }
    usage_state = Usage_State{};
}

TEST(Frame, JobPollsRunInTheirOrder) {
    std::vector<std::string> names;
    for (const Job_Poll& p : job_polls()) names.push_back(p.name);
    const std::vector<std::string> want = {"bug report",  "progress reset",   "usage upload",     "usage question",
                                           "stock files", "stock prompt",     "towns table",      "world town index",
                                           "custom-map build", "workshop", "publishing", "editor save"};
    EXPECT_EQ(names, want);
}

// config.ini and balance.ini as the last configuration load saw them.
std::string builtin_text(std::string_view name) {
    for (const Stock_Text& t : stock_builtin_ini_files())
        if (t.name == name) return std::string(t.text);
    return {};
}

struct Stock_Fixture {
    Temp_Cwd t;
    Stock_Fixture() {
        config_defaults(config);
        put_file("config.ini", builtin_text("config.ini"), 1000);
        put_file("balance.ini", builtin_text("balance.ini"), 1000);
        config_files.config_path = "config.ini";
        config_files.balance_path = "balance.ini";
        config_files.config_mtime = file_mtime_ns("config.ini");
        config_files.balance_mtime = file_mtime_ns("balance.ini");
        stock_files = Stock_Files_State{};
        stock_poll = Stock_Poll{};
        game_status.app_mode = App_Mode::Menu;
    }
    ~Stock_Fixture() {
        config_files = Config_Files{};
        stock_files = Stock_Files_State{};
        stock_poll = Stock_Poll{};
    }
    // Runs the poll for `seconds` of 60 fps frames.
    void run(f32 seconds) {
        for (f32 t = 0; t < seconds; t += 1.0f / 60) stock_poll_files(1.0f / 60);
    }
};

TEST(Frame, StockCheckComparesEachNewPairOfFileTimesOnceOutsidePlay) {
    Stock_Fixture f;
    // Unchanged since the load: nothing is compared.
    f.run(1);
    EXPECT_EQ(stock_files.changed, 0);

    // An edit during play waits for the play screen to end.
    put_file("config.ini", builtin_text("config.ini") + "# edited\n", 2000);
    game_status.app_mode = App_Mode::Play;
    f.run(2);
    EXPECT_EQ(stock_files.changed, 0);
    game_status.app_mode = App_Mode::Menu;
    f.run(0.6f);
    EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Config));

    // The same pair is compared only once.
    stock_files.changed = 0;
    f.run(2);
    EXPECT_EQ(stock_files.changed, 0);
    // A new time is compared again.
    put_file("balance.ini", builtin_text("balance.ini"), 3000);
    f.run(0.6f);
    EXPECT_EQ(stock_files.changed, stock_bit(Stock_File::Config));
}

TEST(Frame, StockPromptWaitsForTheScreenAndIgnoresTheDeveloperSwitch) {
    Stock_Fixture f;
    // Only the developer switch changed: the flag is spent, no prompt.
    stock_mark_changed(Stock_File::Dev, "config.ini");
    stock_files.prompt_pending = true;
    stock_prompt_poll(0);
    EXPECT_FALSE(stock_files.prompt_pending);
    EXPECT_FALSE(stock_files.prompt_open);

    // A changed file waits while the confirm dialog or the welcome panel on
    // the menu is up, then the prompt opens.
    stock_mark_changed(Stock_File::Config, "config.ini");
    ASSERT_TRUE(stock_files.prompt_pending);
    confirm_modal.open = true;
    stock_prompt_poll(0);
    EXPECT_TRUE(stock_files.prompt_pending);
    confirm_modal.open = false;
    welcome_panel.show = true;
    stock_prompt_poll(0);
    EXPECT_TRUE(stock_files.prompt_pending);
    welcome_panel.show = false;
    stock_prompt_poll(0);
    EXPECT_FALSE(stock_files.prompt_pending);
    EXPECT_TRUE(stock_files.prompt_open);
}

TEST(Frame, MoneyShareFollowsTheCoopSession) {
    money_share = Money_Share{};
    coop_state.phase = Coop_Phase::Off;
    money_share_step();
    EXPECT_FLOAT_EQ(money_share.share, 1.0f);
    EXPECT_FLOAT_EQ(money_share.scale, 1.0f);
    // A connected host halves both while its carry is not split.
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Host;
    money_share_step();
    EXPECT_FLOAT_EQ(money_share.share, 0.5f);
    EXPECT_FLOAT_EQ(money_share.scale, 0.5f);
    stage_economy.carried_in_coop = true;
    money_share_step();
    EXPECT_FLOAT_EQ(money_share.scale, 1.0f);
    coop_state.side = Side::Guest;
    stage_economy.carried_in_coop = false;
    money_share_step();
    EXPECT_FLOAT_EQ(money_share.scale, 1.0f);
    // Leaving: the whole share again, and the flags cleared.
    stage_economy.carried_in_coop = stage_economy.guest_carry_set = true;
    coop_state.phase = Coop_Phase::Off;
    money_share_step();
    EXPECT_FLOAT_EQ(money_share.share, 1.0f);
    EXPECT_FALSE(stage_economy.carried_in_coop);
    EXPECT_FALSE(stage_economy.guest_carry_set);
    coop_state = Coop_State{};
    money_share = Money_Share{};
}

TEST(Frame, InstallClosingFramesWaitForTheGlobesDive) {
    config_defaults(config);
    globe_view = Globe_View{};
    globe_view.dive = true;
    globe_view.dive_timer = 0;
    reveal_fade = 0;
    // Without the dive an ended install closes at once.
    install_closing = 0;
    globe_view.dive = false;
    EXPECT_FALSE(install_closing_begin());
    EXPECT_FALSE(install_closing_frame());
    // During the dive: three loading frames (1 -> 2 -> 3), then held until
    // the dive is complete; then the planning view fades in.
    globe_view.dive = true;
    EXPECT_TRUE(install_closing_begin());
    EXPECT_EQ(install_closing, 1);
    EXPECT_TRUE(install_closing_frame());
    EXPECT_EQ(install_closing, 2);
    EXPECT_TRUE(install_closing_frame());
    EXPECT_EQ(install_closing, 3);
    EXPECT_TRUE(install_closing_frame());
    EXPECT_EQ(install_closing, 3);
    globe_view.dive_timer = config.globe_dive_seconds;
    EXPECT_FALSE(install_closing_frame());
    EXPECT_EQ(install_closing, 0);
    EXPECT_FALSE(globe_view.dive);
    EXPECT_FLOAT_EQ(reveal_fade, 1.0f);  // reveal_seconds > 0
    globe_view = Globe_View{};
    reveal_fade = 0;
}

// A stage started from the globe installs its map during the dive: the
// frame goes on to the play frame, whose drive starts the install, for as
// long as a map is still to install; only then is the frame held for the dive.
TEST(Frame, TheGlobesDiveDoesNotHoldBackAMapStillToInstall) {
    config_defaults(config);
    globe_view = Globe_View{};
    globe_view.dive = true;
    globe_view.dive_timer = 0;
    install_closing = 0;
    const struct {
        const char* name;
        bool pending, loading_request, restore_request;
    } CASES[] = {
        {"the loading screen asked for", true, true, false},
        {"staged, its job not yet started", true, false, false},
        {"a snapshot to restore", false, false, true},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        install_state.pending_present = c.pending;
        install_state.loading_request = c.loading_request;
        install_state.restore_request = c.restore_request;
        EXPECT_FALSE(install_closing_frame());
        EXPECT_TRUE(globe_view.dive);
        EXPECT_EQ(install_closing, 0);
    }
    install_state.pending_present = install_state.loading_request = install_state.restore_request = false;
    EXPECT_TRUE(install_closing_frame());  // nothing to install: the dive holds the frame
    globe_view = Globe_View{};
}

TEST(Cleanup, StopsThreadsBeforeFreeingTheirDataAndCheckpointsOnlyWhilePlanning) {
    std::vector<std::string> names;
    for (const Cleanup_Step& s : cleanup_steps()) names.push_back(s.name);
    const std::vector<std::string> want = {
        "simulation thread", "stage checkpoint", "pending saves", "input queue and session log", "co-op log", "running marker", "steam",
        "gpu objects", "world data", "background jobs", "game data", "configuration strings",
        "vehicles and buildings", "worker pool", "console", "audio", "graphics"};
    EXPECT_EQ(names, want);

    // From a stage start's PLAY the map key is the new map's while the board
    // is not yet its plan: a quit in the load's first frames (map pending,
    // loading screen asked for, before the job starts) saves nothing.
    // A retry's snapshot restore still to come leaves the battle's board.
    enum Install { None, Pending, Loading_Asked, Job, Restore };
    struct Case {
        App_Mode mode;
        Game_State state;
        Install installing;
        bool due;
    };
    const Case cases[] = {
        {App_Mode::Play, Game_State::Planning, None, true},
        {App_Mode::Play, Game_State::Playing, None, false},
        {App_Mode::Menu, Game_State::Planning, None, false},
        {App_Mode::Play, Game_State::Planning, Pending, false},
        {App_Mode::Play, Game_State::Planning, Loading_Asked, false},
        {App_Mode::Play, Game_State::Planning, Job, false},
        {App_Mode::Play, Game_State::Planning, Restore, false},
    };
    Install_Job job;
    for (const Case& c : cases) {
        game_status.app_mode = c.mode;
        game_status.game_state = c.state;
        install_state.pending_present = c.installing == Pending;
        install_state.loading_request = c.installing == Loading_Asked;
        install_state.job = c.installing == Job ? &job : nullptr;
        install_state.restore_request = c.installing == Restore;
        EXPECT_EQ(plan_checkpoint_due(), c.due) << (int)c.mode << " " << (int)c.state << " " << c.installing;
    }
    install_state.pending_present = install_state.loading_request = install_state.restore_request = false;
    install_state.job = nullptr;
    game_status = Game_Status{};
}

TEST(Cleanup, JoinsEveryThreadAndDeletesTheMarker) {
    Temp_Cwd t;
    config_defaults(config);
    put_file(RUNNING_MARKER_PATH, "running");
    sim_pool_init_with(4, false);
    ASSERT_TRUE(sim_request.exists);
    ASSERT_EQ(sim_pool.threads, 4);
    shell_cleanup();
    EXPECT_FALSE(sim_request.exists);
    EXPECT_EQ(sim_pool.threads, 0);
    EXPECT_FALSE(sim_pool.ready);
    EXPECT_FALSE(path_exists(RUNNING_MARKER_PATH));
}

TEST(Cleanup, QuittingDuringAPlaceLoadEndsItsThreadFirst) {
    Temp_Cwd t;
    config_defaults(config);
    // A cached place map written before finishing: the load finishes it on
    // its thread, which is still at work when the game quits.
    Osm_Assemble_Input in;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 11; ++i) {
            const f32 x = 14 + 34.0f * i, y = 14 + 34.0f * j;
            in.building_rings.push_back({{x, y}, {x + 18, y}, {x + 18, y + 16}, {x, y + 16}});
        }
    for (int j = 0; j <= 8; ++j) in.roads.push_back({{4, 8 + 34.0f * j}, {396, 8 + 34.0f * j}});
    in.road_widths.assign(in.roads.size(), 6);
    in.road_bridges.assign(in.roads.size(), 0);
    in.base_lon = 13.25;
    in.base_lat = 53.55;
    in.mx = 66240.0;
    in.my = 111320.0;
    in.has_frame = true;
    in.frame = {{0, 0}, {400, 300}};
    Osm_Map m = osm_assemble(in);
    ASSERT_TRUE(dir_make(config.osm_cache_dir));
    ASSERT_TRUE(place_cache_write(config.osm_cache_dir + "/quit_town.map", m, ""));
    osm_map_destroy(&m);
    start_osm_load("Quit Town");
    ASSERT_TRUE(osm_load_running());
    shell_cleanup();
    EXPECT_FALSE(osm_load_running());
    EXPECT_EQ(osm_load_name(), "");
}

TEST(Cleanup, FreesTheGameData) {
    Temp_Cwd t;
    config_defaults(config);
    scenario_list.push_back(Scenario_Entry{});
    menu_progress.push_back(Progress{});
    campaign_run.active = true;
    buildings.rects.push_back(Rect{{0, 0}, {10, 10}});
    install_world.water_depth.depth.assign(16, 1);
    shell_cleanup();
    EXPECT_TRUE(install_world.water_depth.depth.empty());
    EXPECT_TRUE(scenario_list.empty());
    EXPECT_TRUE(menu_progress.empty());
    EXPECT_FALSE(campaign_run.active);
    EXPECT_TRUE(buildings.rects.empty());
}

TEST(AfterReload, ReportsTheChangedModOrTheDeveloperNotice) {
    config_defaults(config);
    hud_flash = Hud_Flash{};
    config.dev = true;
    config_after_reload(0, true);
    EXPECT_EQ(flash_text(), "CONFIG RELOADED (config.ini + balance.ini)");
    EXPECT_FLOAT_EQ(hud_flash.time_left, config.warning_line_seconds);

    // Without the flash argument a developer sees nothing.
    hud_flash = Hud_Flash{};
    config_after_reload(0, false);
    EXPECT_EQ(flash_text(), "");

    // A cooldown below the fire cap is warned about on the HUD.
    config.sniper_fire_cooldown = 0.0001f;
    config_after_reload(0, false);
    EXPECT_NE(flash_text().find("TOO SHORT"), std::string::npos);
    EXPECT_FLOAT_EQ(hud_flash.time_left, 5.0f);
    EXPECT_FALSE(config_cooldown_warning_pending);
    config_defaults(config);
}

TEST(AfterReload, GlowSwitchFollowsOnlyAChangedFileValueAndRecolours) {
    config_defaults(config);
    const f32 glow_dot[4] = {1, 0, 0, 1}, zombie[4] = {0, 1, 0, 1};
    std::copy(glow_dot, glow_dot + 4, config.glow_dot_color);
    std::copy(zombie, zombie + 4, config.col_zombie);
    const u32 lit = kind_colors_build(true)[(int)Kind::Zombie], dark = kind_colors_build(false)[(int)Kind::Zombie];
    ASSERT_NE(lit, dark);
    config.glow_enabled = true;
    glow_switch_init(true);
    glow_on = false;  // switched off at the console
    config_after_reload(0, false);
    EXPECT_FALSE(glow_on) << "an unchanged file value leaves the console's switch";
    config.glow_enabled = false;
    config_after_reload(0, false);
    EXPECT_FALSE(glow_on);
    EXPECT_FALSE(glow_enabled_seen);
    config.glow_enabled = true;  // the file now says on: it wins
    config_after_reload(0, false);
    EXPECT_TRUE(glow_on);
    EXPECT_TRUE(glow_enabled_seen);
    EXPECT_EQ(kind_colors[(int)Kind::Zombie], lit);
    config.glow_enabled = false;
    config_after_reload(0, false);
    EXPECT_FALSE(glow_on);
    EXPECT_EQ(kind_colors[(int)Kind::Zombie], dark);
    config_defaults(config);
    glow_switch_init(config.glow_enabled);
    kind_colors = kind_colors_build(glow_on);
}

Key_Bind kb(const char* text) {
    Key_Bind k = {};
    EXPECT_TRUE(bind_text_parse(text, &k)) << text;
    return k;
}

TEST(BindMigration, OldDefaultsMoveUnlessTheNewKeyIsTaken) {
    struct Case {
        const char* name;
        i64 version;
        std::vector<std::pair<Bind, const char*>> set;     // bindings before
        std::vector<std::pair<Bind, const char*>> expect;  // bindings after
    };
    const Case cases[] = {
        {"slot7 moves to T", 2, {{Bind::Slot7, "_7"}}, {{Bind::Slot7, "T"}}},
        {"T already taken", 2, {{Bind::Slot7, "_7"}, {Bind::Wall, "T"}}, {{Bind::Slot7, "_7"}}},
        {"turn left gives up Q", 5, {{Bind::TurnLeft, "Q"}, {Bind::Corridor, "Q"}},
         {{Bind::TurnLeft, "NONE"}, {Bind::Corridor, "Q"}}},
        {"current file keeps its choice", 8, {{Bind::Slot7, "_7"}}, {{Bind::Slot7, "_7"}}},
        {"view owner shared", 7, {{Bind::ViewOwner, "C"}}, {{Bind::ViewOwner, "NONE"}, {Bind::ViewClasses, "C"}}},
        {"view owner alone", 7, {{Bind::ViewOwner, "SHIFT+O"}}, {{Bind::ViewOwner, "SHIFT+O"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        binds_reset_defaults();
        binds_state.binds_version = c.version;
        for (auto& [b, text] : c.set) binds_state.binds[(int)b] = kb(text);
        binds_migrate(&binds_state);
        for (auto& [b, text] : c.expect) EXPECT_TRUE(binds_state.binds[(int)b] == kb(text)) << text;
        EXPECT_EQ(binds_state.binds_version, 0);
    }
    // An unversioned file with the defaults: nothing changes.
    binds_reset_defaults();
    binds_state.binds_version = 0;
    binds_migrate(&binds_state);
    EXPECT_EQ(binds_state.binds, bind_defaults());
}

}  // namespace
