#include <gtest/gtest.h>

#include "campaign/unlocks.h"
#include "state/sandbox.h"
#include <unistd.h>
#include "core/game_status.h"
#include "abilities/blasts.h"
#include "campaign/plan.h"
#include "install/stage_outline.h"
#include "config/stockfiles.h"
#include "coop/coop_log.h"
#include "state/coop_state.h"
#include "coop/coop_lobby.h"
#include "globe/daily.h"
#include "globe/globe_view.h"
#include "state/menu_status.h"
#include "state/screen_requests.h"
#include "shell/screen_requests.h"
#include "mods/mods.h"
#include "campaign/map_load.h"
#include "campaign/stage_start.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "state/selection.h"
#include "input/tool_state.h"
#include "campaign/planning_reset.h"
#include "install_fixture.h"
#include "menus/confirm.h"
#include "state/flash.h"
#include "lang/lang.h"
#include "platform/threads.h"
#include "campaign/progress.h"
#include "campaign/stage_economy.h"
#include "campaign/undo.h"
#include "support/test_paths.h"
#include "zones/safezone.h"
#include "shell/install_frame.h"
#include "campaign/stage_install.h"

namespace {

struct Stage_Start_Test : Install_Fixture {
    void SetUp() override {
        Install_Fixture::SetUp();
        shipped_english();
        game_status.app_mode = App_Mode::Menu;
        install_state = Install_State{};
        menu_status.clear();
    }
    void TearDown() override {
        install_shutdown();
        coop_state = Coop_State{};
        coop_log_reset();
        scenario_list.clear();
        daily_state = Daily_State{};
        mods_state.suspended = false;
        globe_view = Globe_View{};
        stock_files = Stock_Files_State{};
        Install_Fixture::TearDown();
    }
    Scenario_Entry entry(const std::string& map_path, const std::string& file = "") {
        Scenario_Entry e;
        e.name = "Town";
        e.key = "town";
        e.map = "town";
        e.map_path = map_path;
        e.file_path = file;
        e.map_present = path_is_file(map_path);
        return e;
    }
};

}  // namespace

TEST_F(Stage_Start_Test, Refusals) {
    Scenario_Entry missing = entry("gone.map");
    EXPECT_EQ(play_scenario(missing, false, false, false, false, false), Play_Outcome::Refused);
    EXPECT_EQ(menu_status, "The map file of this entry is missing.");
    missing.custom = true;
    EXPECT_EQ(play_scenario(missing, false, false, false, false, false), Play_Outcome::Rebuild);

    // A header that reads with a size past the rule: the area in km², rounded.
    std::string image = map_file_image(town_map());
    std::string big = image;
    f32 size[2] = {120000, 10};
    std::memcpy(big.data() + 8, size, 8);
    ASSERT_TRUE(file_write_all("big.map", big));
    EXPECT_EQ(play_scenario(entry("big.map"), false, false, false, false, false), Play_Outcome::Refused);
    EXPECT_NE(menu_status.find("town"), std::string::npos);
    EXPECT_NE(menu_status.find(" 1 square kilometres"), std::string::npos) << menu_status;
    EXPECT_NE(menu_status.find("2500"), std::string::npos);

    // A truncated file of normal size.
    ASSERT_TRUE(file_write_all("cut.map", image.substr(0, image.size() / 2)));
    EXPECT_EQ(play_scenario(entry("cut.map"), false, false, false, false, false), Play_Outcome::Refused);
    EXPECT_EQ(menu_status, "Can't open the map town: the file is damaged or not a map.");
    EXPECT_FALSE(campaign_run.active);
    EXPECT_FALSE(install_state.pending_present);
    EXPECT_EQ(game_status.app_mode, App_Mode::Menu);
}

TEST_F(Stage_Start_Test, StartLaysTheStageAndInstallsBehindTheLoadingScreen) {
    ASSERT_TRUE(file_write_all("town.cmp",
                               "name = Town\nmap = town\n[stage]\n[playarea]\n40 40\n260 40\n260 200\n40 200\n"
                               "[spawns]\n100 100 5\n[stage]\n"));
    EXPECT_EQ(play_scenario(entry(path, "town.cmp"), false, false, true, false, false), Play_Outcome::Started);
    EXPECT_TRUE(campaign_run.active);
    EXPECT_EQ(campaign_run.campaign.stages.size(), 2u);
    EXPECT_EQ(campaign_run.stem, "town");
    EXPECT_EQ(stage_start_state.progress_key, "town (hardcore)");
    EXPECT_TRUE(stage_start_state.hardcore);
    EXPECT_EQ(game_status.app_mode, App_Mode::Play);
    EXPECT_TRUE(install_state.pending_present);
    EXPECT_TRUE(install_state.loading_request);
    EXPECT_EQ(install_state.loading_title, "Town");  // the entry's name, not its map file's stem
    EXPECT_EQ(install_world.ring.size(), 4u * SPLINE_SAMPLES_PER_SEGMENT);  // the curve through the four corners
    EXPECT_EQ(install_world.spawns.size(), 1u);

    int frames = 0;
    while (install_frame_drive() != Install_Drive::Installed && frames++ < 100000) usleep(200);
    EXPECT_TRUE(install_world.installed_map);
    EXPECT_GT(units.n_civilian, 0);
    EXPECT_TRUE(world_snapshot.taken);
    EXPECT_TRUE(worldsnap_matches(path, 0, world_snapshot.ring_in_file));

    // Raw play keeps no progress and reads no campaign text.
    EXPECT_EQ(play_scenario(entry(path, "town.cmp"), true, false, true, false, false), Play_Outcome::Started);
    EXPECT_EQ(stage_start_state.progress_key, "town (raw)");
    EXPECT_FALSE(stage_start_state.hardcore);
    EXPECT_EQ(campaign_run.campaign.stages.size(), 1u);
}

TEST_F(Stage_Start_Test, GuestAndLockRefusals) {
    // A greeted co-op guest leaves the pick to the host, and is told so.
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_state.greeted = true;
    coop_state.peer_name = "Ada";
    EXPECT_EQ(play_scenario(entry(path), false, false, false, false, false), Play_Outcome::Refused);
    EXPECT_EQ(menu_status, "Ada is hosting: the host picks the map and the stage.");
    EXPECT_FALSE(install_state.pending_present);

    // Three campaigns, none beaten: the first two are open, the third locked,
    // except for a guest carrying out the host's pick.
    for (int i = 0; i < 3; ++i) {
        Scenario_Entry c = entry(path, "c" + std::to_string(i) + ".cmp");
        c.stages = 2;
        scenario_list.push_back(c);
    }
    coop_state.following = true;
    EXPECT_EQ(play_scenario(scenario_list[2], false, false, false, false, false), Play_Outcome::Started);
    std::string log;
    ASSERT_TRUE(file_read_all(coop_log_path(), &log, 1 << 20));
    EXPECT_NE(log.find("play_scenario started \"town\" raw false (side Guest"),
              std::string::npos)
        << log;
    coop_state = Coop_State{};
    menu_status.clear();
    EXPECT_EQ(play_scenario(scenario_list[1], false, false, false, false, false), Play_Outcome::Started);
    EXPECT_EQ(play_scenario(scenario_list[2], false, false, false, false, false), Play_Outcome::Refused);
    EXPECT_EQ(menu_status, "That campaign is still locked. Clear the one before it first.");
    // The daily challenge and a raw play pass the lock.
    EXPECT_EQ(play_scenario(scenario_list[2], true, false, false, false, false), Play_Outcome::Started);
    EXPECT_EQ(play_scenario(scenario_list[2], false, false, false, false, true), Play_Outcome::Started);
}

TEST_F(Stage_Start_Test, DailyKeepsStagesUpToItsOwnAndHoldsModsOff) {
    ASSERT_TRUE(file_write_all("town.cmp", "name = Town\nmap = town\n[stage]\n[stage]\n[stage]\n"));
    daily_state.current.ok = true;
    daily_state.current.stage = 1;
    EXPECT_EQ(play_scenario(entry(path, "town.cmp"), false, false, true, false, true), Play_Outcome::Started);
    EXPECT_EQ(campaign_run.campaign.stages.size(), 2u);
    EXPECT_EQ(stage_start_state.progress_key, "Daily Challenge");
    EXPECT_FALSE(stage_start_state.hardcore);
    EXPECT_TRUE(daily_state.active);
    EXPECT_TRUE(mods_state.suspended);
    // Ending the run gives the mods back.
    campaign_clear();
    EXPECT_FALSE(daily_state.active);
    EXPECT_FALSE(mods_state.suspended);
}

TEST_F(Stage_Start_Test, StockCheckGlobeDiveNoCoopLogAndThePlanLaidAfterTheInstall) {
    game_status.app_mode = App_Mode::Globe;
    scenario_list.push_back(entry(path));
    menu_selected = 0;
    globe_view.pins.assign(1, Globe_Pin{});
    globe_view.pins[0].entry = 0;
    globe_view.pins[0].lon = 13.25;
    globe_view.pins[0].lat = 53.55;
    globe_view.turn_active = true;
    // A resume with nothing saved starts at stage 0 with the fresh-load key.
    EXPECT_EQ(play_scenario(entry(path), false, true, false, false, false), Play_Outcome::Started);
    EXPECT_EQ(campaign_run.stage, 0);
    EXPECT_EQ(fresh_load_key(), "town");
    // The globe's dive is asked for and starts at the shell's next step.
    EXPECT_TRUE(screen_requests.globe_dive);
    EXPECT_FALSE(globe_view.dive);
    screen_requests_run();
    EXPECT_FALSE(screen_requests.globe_dive);
    EXPECT_TRUE(globe_view.dive);
    EXPECT_FALSE(globe_view.turn_active);
    EXPECT_EQ(globe_view.dive_to[2], 0.0012);
    EXPECT_EQ(globe_view.dive_pin, 0);
    // town.map is no stock map: it is marked changed.
    EXPECT_TRUE(stock_files.changed & stock_bit(Stock_File::Map));
    EXPECT_STREQ(stock_files.names[(int)Stock_File::Map], "town");
    // A solo start keeps no co-op log.
    EXPECT_TRUE(coop_log_path().empty()) << coop_log_path();

    int frames = 0;
    while (install_frame_drive() != Install_Drive::Installed && frames++ < 100000) usleep(200);
    EXPECT_STREQ(game_status.map_key, "town");
    EXPECT_TRUE(fresh_load_key().empty());

    // A player's own map is not checked against the stock maps.
    stock_files = Stock_Files_State{};
    Scenario_Entry own = entry(path);
    own.user = true;
    EXPECT_EQ(play_scenario(own, false, false, false, false, false), Play_Outcome::Started);
    EXPECT_FALSE(stock_files.changed & stock_bit(Stock_File::Map));
}

// ---- map-load job ----

TEST_F(Stage_Start_Test, PlaceLoadFromTheCacheInstallsWithoutAPath) {
    dir_make("cache");
    ASSERT_TRUE(cache_write("cache/old_town.map", town_map()));
    campaign_run.active = true;
    start_osm_load("Old Town");
    EXPECT_FALSE(campaign_run.active);  // cleared before the fetch starts
    EXPECT_EQ(osm_load_message(), "Loading \"Old Town\"...");
    start_osm_load("Elsewhere");        // ignored while one runs
    EXPECT_EQ(osm_load_message(), "Loading \"Old Town\"...");
    int frames = 0;
    while (!osm_job_finish() && frames++ < 100000) usleep(200);
    EXPECT_FALSE(osm_load_running());
    EXPECT_EQ(osm_load_message(), "Loaded from cache");
    EXPECT_TRUE(install_world.installed_map);
    EXPECT_GT(units.n_civilian, 0);
    EXPECT_FALSE(world_snapshot.taken);
    EXPECT_TRUE(install_state.pending_path.empty());
    EXPECT_TRUE(path_exists("cache/grid"));  // the finished grid baked for the next load
    EXPECT_STREQ(game_status.map_key, "Old Town");  // its saved plan is laid under the place's name
}

TEST_F(Stage_Start_Test, PlaceLoadThatCannotStartItsThreadEnds) {
    thread_start_refusals = 1;
    start_osm_load("Old Town");
    EXPECT_TRUE(osm_load_running());
    EXPECT_FALSE(osm_job_finish());  // an error installs nothing
    EXPECT_FALSE(osm_load_running());
    EXPECT_EQ(osm_load_message(), "Could not start the loading thread");
    thread_start_refusals = 0;
}

// ---- RETRY ----

namespace {

struct Retry_Test : Stage_Start_Test {
    void TearDown() override {
        stage_flow = Stage_Flow{};
        stage_globals = Stage_Globals{};
        game_status = Game_Status{};
        confirm_modal = Confirm_Modal{};
        hud_flash = Hud_Flash{};
        Stage_Start_Test::TearDown();
    }
    void drive_install() {
        int frames = 0;
        while (install_frame_drive() != Install_Drive::Installed && frames++ < 100000) usleep(200);
    }
    void start(const char* campaign_text) {
        ASSERT_TRUE(file_write_all("town.cmp", campaign_text));
        ASSERT_EQ(play_scenario(entry(path, "town.cmp"), false, false, false, false, false), Play_Outcome::Started);
        drive_install();
        ASSERT_TRUE(world_snapshot.taken);
    }
    // A battle that wrecked the world and spent the money.
    void battle() {
        game_status.game_state = Game_State::Won;
        stage_globals.money = 3;
        stage_globals.battle_time = 80;
        buildings.cells[100] = Cell_Water;
        for (i64 i = 0; i < 3; ++i) append_unit({200, 9}, Kind::Zombie, 10.0f);
        units_recount();
        // A shell landed just before the end: its trail must not outlive the battle.
        blast_effects.trails.push_back({Mortar_Shell{}, 0.1f});
    }
};

constexpr const char* ONE_STAGE = "name = Town\nmap = town\n[stage]\n[playarea]\n40 40\n260 40\n260 200\n40 200\n";

}  // namespace

TEST_F(Retry_Test, CampaignRetryRestoresTheSnapshotTwiceThenInstallsAfterACrowdChange) {
    start(ONE_STAGE);
    u64 fresh = world_hash();
    i64 crowd = units.count;
    stage_flow.ready_money = 700;
    V2 crop = install_world.crop_offset;
    // A tracked flawless run: giving a battle up ends that, in the run and in its save.
    campaign_run.tallies.clean[0] = true;
    progress_current.achievements.tracking = progress_current.achievements.flawless = true;
    for (int k = 0; k < 2; ++k) {
        battle();
        replay_battle.resize(1);
        replay_battle[0].points = {{10, 20}};
        stage_retry();
        EXPECT_FALSE(campaign_run.tallies.clean[0]);
        EXPECT_FALSE(progress_current.achievements.flawless);
        // The battle's actions are kept for the next battle in the map file's frame.
        ASSERT_EQ(replay_stage.size(), 1u);
        EXPECT_EQ(replay_stage[0].points[0], (V2{10 + crop.x, 20 + crop.y}));
        // No map is read again and no loading screen comes up: the snapshot is put back.
        EXPECT_TRUE(install_state.restore_request);
        EXPECT_FALSE(install_state.pending_present);
        EXPECT_FALSE(install_state.loading_request);
        EXPECT_EQ(game_status.game_state, Game_State::Planning);
        EXPECT_EQ(install_frame_drive(), Install_Drive::Installed);
        EXPECT_FALSE(install_state.restore_request);
        EXPECT_EQ(world_hash(), fresh);
        EXPECT_EQ(units.count, crowd);
        EXPECT_EQ(stage_globals.battle_time, 0);
        EXPECT_TRUE(blast_effects.trails.empty());
        // Once the world stands the READY money comes back.
        EXPECT_TRUE(plan_restore_after_install());
        EXPECT_EQ(stage_globals.money, 700);
        EXPECT_FALSE(plan_restore_after_install());
    }
    // A crowd setting the snapshot was not taken with: the map is read and installed again.
    campaign_run.campaign.people_per_building_area = config.people_per_building_area * 2;
    battle();
    stage_retry();
    EXPECT_FALSE(install_state.restore_request);
    EXPECT_TRUE(install_state.pending_present);
    EXPECT_EQ(install_state.loading_title, "Laying out your plan again...");
    drive_install();
    EXPECT_FALSE(install_state.pending_present);
    EXPECT_TRUE(blast_effects.trails.empty());
    EXPECT_EQ(world_snapshot.settings[0], (f32)campaign_run.campaign.people_per_building_area);
    EXPECT_TRUE(plan_restore_after_install());
}

TEST_F(Retry_Test, StageRetryLoadRestoresOrReadsTheMapWithItsCaption) {
    start("name = Town\nmap = town\n[stage]\n[stage]\n");
    EXPECT_TRUE(stage_retry_load());
    EXPECT_TRUE(install_state.restore_request);
    EXPECT_FALSE(install_state.loading_request);
    EXPECT_EQ(install_frame_drive(), Install_Drive::Installed);
    // After a crowd change the second stage of two reads its map again.
    campaign_run.campaign.people_per_building_area = 0.5f;
    EXPECT_TRUE(stage_retry_load());
    EXPECT_FALSE(install_state.restore_request);
    EXPECT_TRUE(install_state.pending_present);
    EXPECT_EQ(install_state.loading_title, "Restarting stage 1 of 2...");
    drive_install();
    // A one-stage scenario says so without numbers; a map gone missing fails.
    campaign_run.campaign.stages.resize(1);
    campaign_run.campaign.people_per_building_area = 0.25f;
    EXPECT_TRUE(stage_retry_load());
    EXPECT_EQ(install_state.loading_title, "Restarting the stage...");
    drive_install();
    campaign_run.campaign.people_per_building_area = 0.125f;
    ASSERT_TRUE(file_delete(path));
    EXPECT_FALSE(stage_retry_load());
    EXPECT_FALSE(install_state.pending_present);
}

TEST_F(Retry_Test, MapOutsideACampaignIsRefusedAndTheKeyAsksFirstInABattle) {
    start(ONE_STAGE);
    // Ending the run drops the plan READY took and the battles' actions.
    stage_flow.ready_plan.gates = {{10, 20}};
    replay_battle.resize(2);
    replay_stage.resize(1);
    campaign_clear();
    EXPECT_TRUE(plan_snapshot_empty(stage_flow.ready_plan));
    EXPECT_TRUE(replay_battle.empty());
    EXPECT_TRUE(replay_stage.empty());
    game_status.game_state = Game_State::Won;
    bind_act(Bind::Retry, false);
    EXPECT_EQ(flash_text(), lang_get("loadout.flash.retry_needs_map"));
    EXPECT_EQ(game_status.game_state, Game_State::Won);
    EXPECT_FALSE(install_state.restore_request);
    EXPECT_FALSE(install_state.pending_present);
    EXPECT_FALSE(stage_flow.retry_running);

    // While playing the key opens the question, which the same key answers.
    game_status.game_state = Game_State::Playing;
    hud_flash = Hud_Flash{};
    bind_act(Bind::Retry, false);
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, "Restart this stage?");
    EXPECT_EQ(confirm_modal.yes_bind, Bind::Retry);
    binds_reset_defaults();
    App_Event key{};
    key.type = App_Event_Type::Key_Down;
    key.key_code = binds_state.binds[(int)Bind::Retry].key;
    modal_key(&key);
    EXPECT_FALSE(confirm_modal.open);
    EXPECT_EQ(flash_text(), lang_get("loadout.flash.retry_needs_map"));
    // Planning: nothing; a hardcore battle: nothing from the key.
    game_status.game_state = Game_State::Planning;
    bind_act(Bind::Retry, false);
    EXPECT_FALSE(confirm_modal.open);
    stage_start_state.hardcore = true;
    game_status.game_state = Game_State::Playing;
    bind_act(Bind::Retry, false);
    EXPECT_FALSE(confirm_modal.open);
    retry_confirm_open();
    EXPECT_EQ(confirm_modal.yes_bind, Bind::None);
    EXPECT_EQ(confirm_modal.title, "Give up this battle?");
    stage_start_state.hardcore = false;
}

TEST_F(Retry_Test, HardcoreRetryLosesTheBattleOrStartsTheRunOver) {
    scenario_list.push_back(entry(path, "town.cmp"));
    ASSERT_TRUE(file_write_all("town.cmp", ONE_STAGE));
    ASSERT_EQ(play_scenario(scenario_list[0], false, false, false, true, false), Play_Outcome::Started);
    drive_install();
    EXPECT_EQ(stage_start_state.progress_key, "town (ultra hardcore)");
    EXPECT_EQ(game_status.run_mode, Run_Mode::Ultra);
    // In the battle RETRY ends it as lost instead of going back to planning.
    game_status.game_state = Game_State::Playing;
    stage_retry();
    EXPECT_EQ(game_status.game_state, Game_State::Lost);
    EXPECT_FALSE(install_state.restore_request);
    EXPECT_FALSE(install_state.pending_present);
    // Lost: the run starts over from the entry its key names, in ultra again.
    game_status.game_state = Game_State::Lost;
    campaign_run.stage = 0;
    stage_retry();
    EXPECT_TRUE(install_state.pending_present);
    EXPECT_TRUE(install_state.loading_request);
    EXPECT_EQ(stage_start_state.progress_key, "town (ultra hardcore)");
    EXPECT_TRUE(stage_start_state.ultra_hardcore);
    EXPECT_FALSE(stage_flow.retry_running);
    stage_start_state = Stage_Start_State{};
    game_status.run_mode = Run_Mode::Normal;
}

TEST_F(Retry_Test, ProceduralCityRetryRegeneratesTheCity) {
    config.city_blocks_x = config.city_blocks_y = 2;
    config.initial_civilians = 50;
    fresh_planning_reset();
    EXPECT_FALSE(install_world.installed_map);
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    i64 crowd = units.n_civilian;
    ASSERT_GT(crowd, 0);
    stage_flow.ready_money = 250;
    // A sniper far off the map cannot stand again: its price comes back.
    stage_flow.ready_plan.snipers.push_back({{-5000, -5000}, {1, 0}, 1, false, {}});
    game_status.game_state = Game_State::Lost;
    stage_globals.battle_time = 40;
    append_unit({10, 10}, Kind::Zombie, 10.0f);
    units_recount();
    blast_effects.trails.push_back({Mortar_Shell{}, 0.1f});
    stage_retry();
    EXPECT_TRUE(blast_effects.trails.empty());
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    EXPECT_EQ(units.n_zombie, 0);
    EXPECT_EQ(units.n_civilian, crowd);
    EXPECT_GT(stage_globals.money, 250);
    EXPECT_EQ(plan_refund, 0);
    EXPECT_EQ(stage_globals.battle_time, 0);
    EXPECT_FALSE(stage_flow.retry_running);
}

TEST_F(Retry_Test, BreachedRetryCountsOnlyUnderTheUnlockOrderOutsideASandbox) {
    config.city_blocks_x = config.city_blocks_y = 2;
    config.initial_civilians = 20;
    fresh_planning_reset();
    struct Case {
        const char* name;
        bool order, sandbox, broke;
        i64 counted;
    };
    for (const Case& c : {Case{"counted", true, false, true, 1}, Case{"no unlock order", false, false, true, 0},
                          Case{"sandbox", true, true, true, 0}, Case{"no wall broke", true, false, false, 0}}) {
        unlock_state = Unlock_State{};
        unlock_state.active = c.order;
        unlock_state.breach_restarts_per_unlock = 5;
        sandbox_state.sandbox_on = c.sandbox;
        buildings.broken_cells.clear();
        if (c.broke) buildings.broken_cells.push_back({7, 1});
        game_status.game_state = Game_State::Lost;
        stage_retry();
        EXPECT_EQ(unlock_state.breach_restarts, c.counted) << c.name;
    }
    unlock_state = Unlock_State{};
    sandbox_state.sandbox_on = false;
    buildings.broken_cells.clear();
}

TEST(MapLoadBundled, NeubrandenburgComesFromThePlaceCache) {
    std::string cache = std::string(test_binary_dir) + "/game/cache";
    if (!path_is_file(cache + "/neubrandenburg.map")) GTEST_SKIP() << "the bundled city is not built";
    Osm_Load_Params p;
    p.place = "neubrandenburg";
    p.cache_dir = cache;
    p.overpass_endpoints = "";
    p.geocoder = "http://127.0.0.1:1";  // never asked: the cache answers
    Osm_Build_Result r = osm_load(p);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_GT(r.map.buildings.size(), 1000u);
}

// ---- the stage road: checkpoints, autosave, continue, resume, stage jump ----

namespace {

constexpr const char* TWO_STAGES = "name = Town\nmap = town\n[stage]\n[stage]\n";

struct Road_Test : Retry_Test {
    void TearDown() override {
        progress_current = Progress{};
        tool_state = Tool_State{};
        zone_state.draft.clear();
        stage_economy = Stage_Economy{};
        board_touched = false;
        Retry_Test::TearDown();
    }
    // One zone in the map file's frame, as READY would have taken it.
    static Plan_Snapshot zone_plan() {
        Plan_Snapshot p;
        V2 o = install_world.crop_offset;
        p.zone_sizes = {4};
        p.zone_corners = {{50 + o.x, 40 + o.y}, {150 + o.x, 40 + o.y}, {150 + o.x, 120 + o.y}, {50 + o.x, 120 + o.y}};
        p.zone_levels = {1, 1, 1, 1};
        return p;
    }
    static Progress saved() {
        Progress p;
        progress_load(&p, "town");
        return p;
    }
    // Stage 2 entered with one zone and that money carried in: its resume
    // point is saved on entering it, and once the world stands the zone is
    // laid free, the money carried being in the stage's money.
    void expect_entered_with_zone(f32 money) {
        Progress p = saved();
        EXPECT_EQ(p.resume_stage, 1);
        EXPECT_EQ(p.resume_money, money);
        EXPECT_EQ(p.carry.zone_sizes.size(), 1u);
        drive_install();
        EXPECT_FALSE(plan_restore_after_install());
        ASSERT_EQ(zone_state.zones.size(), 1u);
        EXPECT_EQ(stage_globals.money, stage_start_money());
    }
    // A won first stage with its READY plan and money.
    void win_first_stage() {
        start(TWO_STAGES);
        stage_flow.ready_plan = zone_plan();
        stage_flow.ready_money = 700;
        game_status.game_state = Game_State::Won;
    }
};

}  // namespace

TEST_F(Road_Test, CheckpointTable) {
    start(TWO_STAGES);
    ASSERT_EQ(std::string(game_status.map_key), "town");
    // Stage 1 in planning: the plan file holds the board; no progress file.
    stage_flow.ready_plan = zone_plan();
    plan_lay_with_refresh(stage_flow.ready_plan);
    stage_globals.money = 321;
    stage_checkpoint();
    EXPECT_TRUE(path_is_file(prep_path("town")));
    EXPECT_FALSE(path_is_file(progress_path("town")));
    EXPECT_EQ(stage_flow.ready_plan.zone_sizes.size(), 1u);
    EXPECT_EQ(stage_flow.ready_money, 321);

    // Stage 1 won: the next stage's resume point carries the READY plan and money.
    game_status.game_state = Game_State::Won;
    stage_checkpoint();
    Progress p = saved();
    EXPECT_EQ(p.resume_stage, 1);
    EXPECT_EQ(p.resume_money, 321);
    EXPECT_EQ(p.carry.zone_sizes.size(), 1u);
    ASSERT_GE(p.history.size(), 2u);
    EXPECT_TRUE(p.history[1].present);
    EXPECT_FALSE(p.resume_board);

    // Stage 2 in a battle: a board with the READY money, the resume point at its start.
    campaign_run.stage = 1;
    stage_economy.carried = 321;
    game_status.game_state = Game_State::Playing;
    stage_flow.ready_money = 55;
    stage_globals.money = 9;
    stage_checkpoint();
    p = saved();
    EXPECT_EQ(p.resume_stage, 1);
    EXPECT_EQ(p.resume_money, 321);
    EXPECT_TRUE(p.resume_board);
    EXPECT_EQ(p.board_money, 55);

    // The last stage won: nothing is left to continue.
    game_status.game_state = Game_State::Won;
    stage_checkpoint();
    EXPECT_EQ(saved().resume_stage, -1);

    // A lost hardcore battle writes the plan file and nothing else.
    ASSERT_TRUE(file_delete(progress_path("town")));
    ASSERT_TRUE(file_delete(prep_path("town")));
    stage_start_state.hardcore = true;
    game_status.game_state = Game_State::Lost;
    stage_checkpoint();
    stage_start_state.hardcore = false;
    EXPECT_FALSE(path_is_file(progress_path("town")));
    EXPECT_FALSE(path_is_file(prep_path("town")));  // a later stage keeps no plan file
    campaign_run.stage = 0;
    stage_start_state.hardcore = true;
    stage_checkpoint();
    stage_start_state.hardcore = false;
    EXPECT_TRUE(path_is_file(prep_path("town")));
    EXPECT_FALSE(path_is_file(progress_path("town")));
}

TEST_F(Road_Test, AutosaveWaitsForQuietAndForOpenGestures) {
    start(TWO_STAGES);
    config.autosave_planning_seconds = 30;
    board_touched = true;
    autosave_tick(20);
    EXPECT_FALSE(path_is_file(prep_path("town")));
    // Another change starts the wait again.
    board_touched = true;
    autosave_tick(20);
    EXPECT_FALSE(path_is_file(prep_path("town")));
    // A wall line still open after the wait holds the save back ...
    tool_state.wall_line = true;
    autosave_tick(20);
    EXPECT_TRUE(stage_flow.autosave_pending);
    EXPECT_FALSE(path_is_file(prep_path("town")));
    // ... to the first frame after it ends.
    tool_state.wall_line = false;
    autosave_tick(0.016f);
    EXPECT_FALSE(stage_flow.autosave_pending);
    EXPECT_TRUE(path_is_file(prep_path("town")));

    // Off: the change stays pending and nothing is saved.
    ASSERT_TRUE(file_delete(prep_path("town")));
    config.autosave_planning_seconds = 0;
    board_touched = true;
    autosave_tick(1000);
    EXPECT_TRUE(stage_flow.autosave_pending);
    EXPECT_FALSE(path_is_file(prep_path("town")));
    // Leaving planning drops it.
    config.autosave_planning_seconds = 30;
    game_status.game_state = Game_State::Playing;
    autosave_tick(1000);
    EXPECT_FALSE(stage_flow.autosave_pending);
    EXPECT_FALSE(path_is_file(prep_path("town")));
}

TEST_F(Road_Test, ContinueCarriesThePlanAndMoneyIntoTheNextStage) {
    shipped_english();
    win_first_stage();
    campaign_continue();
    EXPECT_EQ(campaign_run.stage, 1);
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    EXPECT_EQ(flash_text(), lang_get("campaign.stage_clear"));
    EXPECT_TRUE(plan_snapshot_empty(stage_flow.ready_plan));
    EXPECT_EQ(stage_economy.carried, 700);
    expect_entered_with_zone(700);
    EXPECT_GE(stage_globals.money, 700);
    EXPECT_FALSE(stage_flow.carry_pending);
}

TEST_F(Road_Test, ContinueWhoseMapCannotBeReadSkipsNoStage) {
    win_first_stage();
    campaign_run.campaign.stages[1].override = "civilian.people_per_building_area = 0.5\n";
    std::string layer = config_files.stage_text;
    ASSERT_TRUE(file_delete(path));
    campaign_continue();
    EXPECT_EQ(campaign_run.stage, 0);
    EXPECT_EQ(game_status.game_state, Game_State::Won);
    EXPECT_EQ(config_files.stage_text, layer);
    EXPECT_FALSE(stage_flow.carry_pending);
    EXPECT_EQ(stage_flow.ready_plan.zone_sizes.size(), 1u);  // still the won stage's, for a later try
    EXPECT_FALSE(path_is_file(progress_path("town")));
}

// CONTINUE on a stage not won: the next stage, reached before, begins as
// its history entry recorded it, and a co-op carry split is undone.
TEST_F(Road_Test, ContinueOnAStageNotWonEntersTheNextAsItFirstBegan) {
    shipped_english();
    start(TWO_STAGES);
    campaign_continue_history();
    EXPECT_EQ(campaign_run.stage, 0) << "no history entry for the next stage";
    EXPECT_FALSE(stage_flow.carry_pending);

    History_Entry& e = progress_history_at(&progress_current, 1);
    e.present = true;
    e.money = 450;
    e.plan = zone_plan();
    e.loadout[(size_t)Loadout_Item::Bomber] = 2;
    Replay_Action a;
    a.kind = Replay_Kind::Paratroopers;
    a.time = 12;
    e.replays = {a};
    stage_economy.carried_in_coop = true;
    stage_economy.guest_carry_set = true;
    stage_economy.guest_carry = 30;
    stage_flow.ready_plan = Plan_Snapshot{};  // this stage never reached READY
    campaign_continue_history();
    EXPECT_EQ(campaign_run.stage, 1);
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    EXPECT_EQ(flash_text(), lang_get("campaign.stage_clear"));
    EXPECT_EQ(stage_economy.carried, 450);
    EXPECT_FALSE(stage_economy.carried_in_coop);
    EXPECT_FALSE(stage_economy.guest_carry_set);
    EXPECT_EQ(stage_economy.guest_carry, 0);
    EXPECT_EQ(campaign_run.loadout[(size_t)Loadout_Item::Bomber], 2);
    ASSERT_EQ(replay_stage.size(), 1u);
    EXPECT_EQ(replay_stage[0].time, 12);
    EXPECT_FALSE(campaign_run.entry_fresh);
    expect_entered_with_zone(450);
    replay_list_clear(&replay_stage);
}

TEST_F(Road_Test, ContinueFromHistoryWhoseMapCannotBeReadLeavesTheStageAsItWas) {
    start(TWO_STAGES);
    History_Entry& e = progress_history_at(&progress_current, 1);
    e.present = true;
    e.money = 450;
    game_status.game_state = Game_State::Playing;
    const std::string layer = config_files.stage_text;
    campaign_run.campaign.stages[1].override = "civilian.people_per_building_area = 0.5\n";
    ASSERT_TRUE(file_delete(path));
    campaign_continue_history();
    EXPECT_EQ(campaign_run.stage, 0);
    EXPECT_EQ(game_status.game_state, Game_State::Playing) << "a battle not won is not marked won";
    EXPECT_EQ(config_files.stage_text, layer);
    EXPECT_FALSE(stage_flow.carry_pending);
    EXPECT_NE(stage_economy.carried, 450);
    EXPECT_FALSE(path_is_file(progress_path("town")));
}

TEST_F(Road_Test, ResumedStageLaysItsBoardOrItsCarriedPlan) {
    win_first_stage();
    campaign_continue();
    drive_install();
    plan_restore_after_install();
    // Planning the second stage: a board with some money left is saved on leaving.
    stage_globals.money = 444;
    stage_checkpoint();
    ASSERT_TRUE(saved().resume_board);

    // Continued from the menu: the board comes back with its money.
    scenario_list.push_back(entry(path, "town.cmp"));
    ASSERT_EQ(play_scenario(scenario_list[0], false, true, false, false, false), Play_Outcome::Started);
    EXPECT_EQ(campaign_run.stage, 1);
    EXPECT_TRUE(campaign_run.resume_pending);
    drive_install();
    EXPECT_FALSE(plan_restore_after_install());
    EXPECT_FALSE(campaign_run.resume_pending);
    EXPECT_EQ(zone_state.zones.size(), 1u);
    EXPECT_EQ(stage_globals.money, 444);
    EXPECT_EQ(std::string(game_status.map_key), "town");

    // Without a board the carried plan is laid and the carried money is the stage's.
    Progress p = saved();
    p.resume_board = false;
    progress_save(&p);
    ASSERT_EQ(play_scenario(scenario_list[0], false, true, false, false, false), Play_Outcome::Started);
    drive_install();
    plan_restore_after_install();
    EXPECT_EQ(zone_state.zones.size(), 1u);
    EXPECT_EQ(stage_economy.carried, 700);
    EXPECT_EQ(stage_globals.money, stage_start_money());
}

TEST_F(Road_Test, RetryLaysTheReadyPlanAgainWithItsMoney) {
    start(TWO_STAGES);
    stage_flow.ready_plan = zone_plan();
    stage_flow.ready_money = 650;
    battle();
    stage_retry();
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    drive_install();
    EXPECT_TRUE(plan_restore_after_install());
    EXPECT_EQ(zone_state.zones.size(), 1u);
    EXPECT_EQ(stage_globals.money, 650);
}

// A restart of the stage (the console's reset) starts it as it began: the
// READY plan goes, the plan carried into the stage is laid again once the
// world stands, from the snapshot or from the map read again.
TEST_F(Road_Test, StageRestartLaysTheCarriedPlanAgain) {
    start(TWO_STAGES);
    campaign_run.carried = zone_plan();
    stage_flow.ready_plan = zone_plan();
    EXPECT_TRUE(stage_retry_load());
    EXPECT_TRUE(install_state.restore_request);
    EXPECT_TRUE(plan_snapshot_empty(stage_flow.ready_plan));
    EXPECT_EQ(install_frame_drive(), Install_Drive::Installed);
    EXPECT_FALSE(plan_restore_after_install());
    EXPECT_EQ(zone_state.zones.size(), 1u);
    campaign_run.campaign.people_per_building_area = 0.5f;  // the map is read again
    EXPECT_TRUE(stage_retry_load());
    EXPECT_TRUE(install_state.pending_present);
    drive_install();
    EXPECT_FALSE(plan_restore_after_install());
    EXPECT_EQ(zone_state.zones.size(), 1u);
}

TEST_F(Road_Test, StageJumpStartsTheStageWithAFreshBoard) {
    shipped_english();
    win_first_stage();
    campaign_run.carried = zone_plan();
    stage_economy.carried = 50;
    EXPECT_TRUE(campaign_stage_load(1, "go_to_stage"));
    EXPECT_EQ(campaign_run.stage, 1);
    EXPECT_EQ(game_status.game_state, Game_State::Planning);
    EXPECT_TRUE(plan_snapshot_empty(campaign_run.carried));
    EXPECT_TRUE(plan_snapshot_empty(stage_flow.ready_plan));
    EXPECT_EQ(stage_economy.carried, 0);
    EXPECT_TRUE(stage_economy.cumulative_grant);
    EXPECT_EQ(install_state.loading_title, "Stage 2 of 2");
    drive_install();
    EXPECT_FALSE(plan_restore_after_install());
    EXPECT_TRUE(zone_state.zones.empty());
    // A map gone missing fails.
    ASSERT_TRUE(file_delete(path));
    EXPECT_FALSE(campaign_stage_load(0, "previous_stage"));
}

// The assist's new crowd share rebuilds the board being planned: the crowd
// comes back from the install's snapshot under the same plan and money.
TEST_F(Road_Test, RebuildLaysTheInstallsCrowdUnderTheSamePlanAndMoney) {
    start(TWO_STAGES);
    Plan_Snapshot plan = zone_plan();
    plan.mines = {{{100 + install_world.crop_offset.x, 80 + install_world.crop_offset.y}, Charge::Plain}};
    plan_lay_with_refresh(plan);
    stage_globals.money = 432;
    const i64 crowd = units.n_civilian;
    ASSERT_GT(crowd, 2);
    // Since the install two civilians went and a zombie came; the start count is off.
    for (int k = 0; k < 2; ++k)
        for (i64 i = 0; i < units.count; ++i)
            if (units.kinds[(size_t)i] == Kind::Civilian) {
                unit_remove(i);
                break;
            }
    append_unit({200, 9}, Kind::Zombie, 10.0f);
    units_recount();
    install_world.start_civilians[0] = 1;

    // Only a board being planned is rebuilt.
    for (Game_State gs : {Game_State::Playing, Game_State::Won}) {
        game_status.game_state = gs;
        stage_rebuild();
        EXPECT_EQ(units.n_civilian, crowd - 2);
    }
    game_status.game_state = Game_State::Planning;
    stage_rebuild();
    EXPECT_EQ(units.n_civilian, crowd);
    EXPECT_EQ(units.n_zombie, 0);
    EXPECT_EQ(units.n_mine, 1);
    EXPECT_EQ(install_world.start_civilians[0], crowd);
    EXPECT_EQ(zone_state.zones.size(), 1u);
    EXPECT_EQ(stage_globals.money, 432);
    // Undo measures the next change from the rebuilt board: nothing to take back yet.
    EXPECT_EQ(undo_depth(), 0);
}

// Leaving for the main menu saves the stage and ends the campaign: the next
// entry played starts from its own map, not the campaign's stage.
TEST_F(Road_Test, LeavingForTheMenuSavesTheStageAndEndsTheCampaign) {
    start(TWO_STAGES);
    campaign_run.campaign.stages[0].override = "civilian.people_per_building_area = 0.5\n";
    campaign_apply_stage(0);
    ASSERT_FALSE(config_files.stage_text.empty());
    stage_flow.ready_plan = zone_plan();
    plan_lay_with_refresh(stage_flow.ready_plan);
    coop_on_leave_run_impl();
    EXPECT_EQ(game_status.app_mode, App_Mode::Menu);
    EXPECT_TRUE(screen_requests.home_enter);  // the globe's list is the screens' to enter
    screen_requests.home_enter = false;
    EXPECT_TRUE(path_is_file(prep_path("town"))) << "the checkpoint ran before the campaign ended";
    EXPECT_FALSE(campaign_run.active);
    EXPECT_TRUE(campaign_run.campaign.stages.empty());
    EXPECT_TRUE(config_files.stage_text.empty());
    EXPECT_TRUE(plan_snapshot_empty(stage_flow.ready_plan));

    // PLAY on a plain map entry: nothing of the campaign's stage carries over.
    ASSERT_EQ(play_scenario(entry(path), false, false, false, false, false), Play_Outcome::Started);
    drive_install();
    EXPECT_EQ(campaign_run.stage, 0);
    EXPECT_TRUE(campaign_run.stem.empty());
    EXPECT_EQ(config_files.stage_text.find("people_per_building_area = 0.5"), std::string::npos);
}
