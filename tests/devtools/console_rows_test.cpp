// Console rows: the money and stock rows, the nearest wall part and its HP
// floor, the game speed steps, the stage bounds of "go to level" and the
// forced win, and the bus and vehicle readouts.
#include <gtest/gtest.h>

#include <string>

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "core/game_status.h"
#include "abilities/tick_extras.h"
#include "core/stock.h"
#include "devtools/console_commands.h"
#include "devtools/console_reply.h"
#include "hud/endscreen.h"
#include "install/install.h"
#include "lang/font_files.h"
#include "state/dev_state.h"
#include "online/leaderboard.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "state/camera_view.h"
#include "state/coop_state.h"
#include "state/flash.h"
#include "world/buildings.h"
#include "support/temp_dir.h"
#include "world/hazards.h"
#include "world/kill_source.h"

namespace {

// Feeds typed lines, some with a cursor position, to console_run and checks two results: the
// global state the command changed and the reply left in flash_text. A test first sets the globals
// its command reads, and later lines in it often build on what earlier ones left. The fixture
// clears the config, stage, economy and campaign globals before and after each test, while
// game_status is only put back afterwards, to its value when the fixture was constructed. Units,
// buildings, vehicles and fonts lie outside the fixture, so the tests that change them reset them
// by hand.
struct Console_Rows : ::testing::Test {
    Game_Status saved_status = game_status;
    void SetUp() override {
        config_defaults(config);
        stage_globals = Stage_Globals{};
        stage_economy = Stage_Economy{};
        campaign_run = Campaign_Run{};
    }
    void TearDown() override {
        stage_globals = Stage_Globals{};
        stage_economy = Stage_Economy{};
        campaign_run = Campaign_Run{};
        game_status = saved_status;
        config_defaults(config);
    }
};

TEST_F(Console_Rows, MoneyAndStock) {
    stage_globals.money = 100;
    console_run("give budget");
    // The bare command adds a million to the 100 already there. The sum is below 2^24, so a float
    // holds it exactly and a plain equality check is enough.
    EXPECT_EQ(stage_globals.money, 1000100.0f);
    EXPECT_EQ(flash_text(), "budget now $1000100");
    EXPECT_TRUE(stage_economy.money_console_set);
    // Here the number is the new balance, not an amount to add: 1000100 becomes -50.
    console_run("go into debt -50");
    EXPECT_EQ(stage_globals.money, -50.0f);
    EXPECT_EQ(flash_text(), "budget set to -$50 -- READY is refused until it is paid back");

    // 0 or less gives one of everything, and one squad of officers.
    config.police_squad_size = 25;
    for (const char* line : {"give stock -3", "give stock 0"}) {
        // Emptied on each pass, so that the second line's counts do not pile on top of the
        // first's.
        stage_globals.stock = {};
        console_run(line);
        // Police are stocked by the officer, not by the squad, so one squad of 25 reads 25 where
        // one bomber reads 1.
        EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Police], 25.0f) << line;
        EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Bomber], 1.0f) << line;
        EXPECT_EQ(flash_text(), "+1 of everything in the battle stock") << line;
    }
    // A count too large for an integer is held to a billion, never cast as it stands.
    stage_globals.stock = {};
    // Converting a floating value that is out of range to an integer is undefined in C++, so the
    // limit has to come before the conversion. A float holds 1e9 exactly, which allows the
    // equality check.
    console_run("give stock 1e300");
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Bomber], 1e9f);
    console_run("give sp 1e300");
    EXPECT_EQ(stage_economy.extra_sp, 1000000000);
    stage_economy.extra_sp = 0;
    console_run("give sp -5");
    EXPECT_EQ(stage_economy.extra_sp, 0);
    // Fractions are cut, not rounded: 2.9 gives 2. The negative count before it left the total at
    // 0.
    console_run("give sp 2.9");
    EXPECT_EQ(stage_economy.extra_sp, 2);
}

TEST_F(Console_Rows, DamageWallTakesTheNearestBuiltPartWithinThirtyMetres) {
    // In a grid 100 columns wide with 2 m cells, cell n of the first row has its centre at (2n +
    // 1, 1), so cells 0, 1 and 2 lie at x = 1, 3 and 5.
    buildings.cols = 100;
    buildings.rows = 100;
    Barricade unbuilt;
    unbuilt.cells = {1};  // centre (3, 1): nearer, but still being built
    unbuilt.cell_hp = {400};
    unbuilt.build_left = 5;
    Barricade wall;
    wall.cells = {0, 2};  // centres (1, 1) and (5, 1)
    wall.cell_hp = {400, 400};
    wall.full_hp = 400;
    buildings.barricades = {unbuilt, wall};

    // The hit of 1000 is far more than the 400 HP left, yet the part stops at 1: this command
    // wears a wall down but leaves the breaking to "breach wall".
    console_run("damage wall 1000", {3, 1});  // (1, 1) and (5, 1) are equally near: the first wins
    EXPECT_EQ(buildings.barricades[1].cell_hp[0], 1.0f);
    EXPECT_EQ(buildings.barricades[1].cell_hp[1], 400.0f);
    EXPECT_EQ(flash_text(), "wall part at 1 / 400 HP");
    // A negative amount must not heal. Plain subtraction would take the part from 1 to 21.
    console_run("damage wall -20", {1, 1});
    EXPECT_EQ(buildings.barricades[1].cell_hp[0], 1.0f);
    // Exactly 30 m from the nearest centre is too far.
    console_run("damage wall", {35, 1});
    EXPECT_EQ(flash_text(), "no wall within 30 m of the cursor");
    EXPECT_EQ(buildings.barricades[1].cell_hp[1], 400.0f);
    // The nearest centre is (5, 1), now 29.9 m away, so the part is hit. Without a number the
    // damage is 100: 400 becomes 300.
    console_run("damage wall", {34.9f, 1});
    EXPECT_EQ(buildings.barricades[1].cell_hp[1], 300.0f);

    game_status.game_state = Game_State::Planning;
    console_run("breach wall", {1, 1});
    EXPECT_EQ(flash_text(), "walls can only be breached during the battle");
    game_status.game_state = Game_State::Playing;
    // A paused battle still counts as a battle, so the breach is accepted. The part drops to -400
    // at once but stays in the list, as the wall only breaks when the simulation runs on.
    game_status.paused = true;
    console_run("breach wall", {1, 1});
    EXPECT_EQ(buildings.barricades[1].cell_hp[0], -400.0f);
    EXPECT_EQ(flash_text(), "wall worn through: it breaks when the battle runs again");
    buildings = Buildings{};
}

// Panic takes the civilians within the radius (0: only those on the
// cursor); the shelter count reads the zones' inside and calm bits; the
// shake starts only with a strength and a length; the co-op line prints
// outside a session too.
TEST_F(Console_Rows, PanicShelterShakeAndCoopLine) {
    units_reset();
    buildings = Buildings{};
    // The inverse of a 2 m cell: x = 10 falls in cell 5 and x = 13 in cell 6, the two cells that
    // the shelter count looks up further down.
    buildings.inv_cell = 0.5f;
    append_unit({10, 10}, Kind::Civilian, 1);
    append_unit({13, 10}, Kind::Civilian, 1);
    append_unit({10, 10}, Kind::Zombie, 1);
    for (i64 i = 0; i < units.count; i++) units.contact[(size_t)i] = 0;
    console_run("panic civilians here 0", {10, 10});
    EXPECT_EQ(flash_text(), "1 civilian(s) panicked");
    EXPECT_EQ(units.contact[0], 1.0f);
    EXPECT_EQ(units.contact[1], 0.0f);
    EXPECT_EQ(units.contact[2], 0.0f);  // zombies are not civilians
    // The second civilian stands exactly 3 m away, so the radius includes its edge. The first is
    // already panicked and is counted again, which makes 2.
    console_run("panic civilians here 3", {10, 10});
    EXPECT_EQ(flash_text(), "2 civilian(s) panicked");

    console_run("count sheltered", {0, 0});
    EXPECT_EQ(flash_text(), "0 of 2 civilians inside safe zones, 0 sheltered from panic");
    // Cells (5, 5) and (6, 5) inside a zone from cell (4, 4); only the first calm.
    Safe_Cells& sc = buildings.safe;
    sc.x0 = sc.y0 = 4;
    sc.w = sc.h = 4;
    // A cell's bit is its column within the zone plus its row times the width of 4. Cell (5, 5) is
    // (1, 1) from the corner, bit 5, and cell (6, 5) is (2, 1), bit 6. All 16 cells fit in one
    // word.
    sc.inside = {(1ull << (1 + 4)) | (1ull << (2 + 4))};
    sc.calm = {1ull << (1 + 4)};
    console_run("count sheltered", {0, 0});
    EXPECT_EQ(flash_text(), "2 of 2 civilians inside safe zones, 1 sheltered from panic");

    screen_shake = Screen_Shake{};
    // Cleared so that the text checked after the next command cannot be the shelter count's old
    // reply.
    hud_flash = Hud_Flash{};
    config.nuke_shake_px = 0;
    console_run("shake screen", {0, 0});
    EXPECT_EQ(screen_shake.time_left, 0.0f);
    EXPECT_EQ(flash_text(), "");
    config.nuke_shake_px = 12;
    config.nuke_shake_seconds = 2;
    console_run("shake screen", {0, 0});
    EXPECT_EQ(screen_shake.amplitude, 12.0f);
    EXPECT_EQ(screen_shake.time_left, 2.0f);
    screen_shake = Screen_Shake{};

    coop_state = Coop_State{};
    console_run("coop status", {0, 0});
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. What follows "link " is left open.
    EXPECT_EQ(flash_text().rfind("coop Off host steam false link ", 0), 0u) << flash_text();
    units_reset();
    buildings = Buildings{};
}

TEST_F(Console_Rows, GameSpeedStepsAndUnpauses) {
    // The typed number picks a step rather than a factor: step n runs at 2^(n-1), so 3 gives 4 and
    // 4 gives 8. 0.5 ends on the lowest step and 100 on the highest, 16. The bare line starts from
    // the speed of 1 left by the row before it.
    const struct {
        const char* line;
        i32 speed;
    } cases[] = {{"game speed 0.5", 1}, {"game speed", 2}, {"game speed 3", 4}, {"game speed 4", 8},
                 {"game speed 100", 16}};
    for (const auto& c : cases) {
        // Paused again for every row, so each line has to lift the pause itself.
        game_status.paused = true;
        console_run(c.line);
        EXPECT_EQ(game_status.game_speed, c.speed) << c.line;
        EXPECT_FALSE(game_status.paused) << c.line;
    }
}

TEST_F(Console_Rows, GoToLevelOnlyReportsTheRangeOutsideIt) {
    console_run("go to level 1");
    EXPECT_EQ(flash_text(), "go to level needs a campaign in play");
    campaign_run.active = true;
    campaign_run.campaign.stages.resize(3);
    // Stages are stored from 0 but typed and printed from 1, so index 1 reads "now on 2" and three
    // stages give the range 1-3.
    campaign_run.stage = 1;
    // A bare line asks for the range, and 0.5 counts as below 1 instead of being rounded up. None
    // of the four may move the stage.
    for (const char* line : {"go to level", "go to level 0", "go to level 4", "go to level 0.5"}) {
        console_run(line);
        EXPECT_EQ(flash_text(), "go to level 1-3 (now on 2)") << line;
        EXPECT_EQ(campaign_run.stage, 1) << line;
    }
    game_status.game_state = Game_State::Planning;
    // Index 2 is the last of the three stages, so there is nothing to move on to.
    campaign_run.stage = 2;
    console_run("instant win");
    EXPECT_EQ(flash_text(), "no next scenario -- this is the final/only stage");
}

TEST_F(Console_Rows, ForcedWinNeedsTheBronzeLineAndCountsAnEmptyBaseAsAll) {
    // The bronze line is read from the built-in config.ini here, because the fixture's
    // config_defaults only sets the code's own values.
    config_parse(config_builtin_ini(), {}, "badges");
    units_reset();
    progress_current = Progress{};
    battle_result = Battle_Result{};
    run_rank = Run_Rank{};
    stage_start_state = Stage_Start_State{};
    game_status.game_state = Game_State::Playing;

    install_world.start_civilians[0] = 1000;
    // The counter is set directly, without placing any units: 10 alive of 1000 at the start is the
    // 1.0% in the reply.
    units.n_civilian = 10;  // 1 %: below bronze
    console_run("win now");
    EXPECT_EQ(flash_text(), "too few civilians alive to win (1.0%, below the bronze line)");
    EXPECT_EQ(game_status.game_state, Game_State::Playing);

    // With no civilians at the start the share would be a division by zero, so it is taken as
    // 100%, which clears the bronze line.
    install_world.start_civilians[0] = 0;
    console_run("win now");
    EXPECT_EQ(flash_text(), "victory forced with 100.0% saved");
    EXPECT_EQ(game_status.game_state, Game_State::Won);
    // The forced win has already moved the state from Playing to Won, so a second one finds no
    // battle and is refused.
    console_run("win now");
    EXPECT_EQ(flash_text(), "no battle to win -- press READY first");

    install_world.start_civilians[0] = install_world.start_civilians[1] = 0;
    endscreen_state = Endscreen_State{};
    battle_result = Battle_Result{};
    run_rank = Run_Rank{};
    progress_current = Progress{};
    units_reset();
}

TEST_F(Console_Rows, HordeLeversHealthAndRefusals) {
    // A bare toggle switches a lever off and back to what it had; a typed 0
    // switches it off without remembering.
    config.zombie_spacing = 2;
    console_run("zombie spacing");
    EXPECT_EQ(config.zombie_spacing, 0.0f);
    EXPECT_EQ(flash_text(), "zombie spacing off: zombies stack freely");
    console_run("zombie spacing");
    EXPECT_EQ(config.zombie_spacing, 2.0f);
    console_run("zombie spacing 0");
    // The 2 that comes back was remembered by the first bare toggle. The typed 0 just before did
    // not replace it.
    console_run("zombie spacing");
    EXPECT_EQ(config.zombie_spacing, 2.0f);
    config.zombie_lod_meters = 0;
    console_run("far zombies");  // nothing remembered: the fallback
    EXPECT_EQ(config.zombie_lod_meters, 250.0f);

    units_reset();
    units_spawn_scatter(Kind::Zombie, {50, 50}, 3, 7, 1, {100, 100});
    units.hp[0] = 0;  // a zombie already at 0 stays there
    // The health is raised from 0 to 0.01 so that living zombies are not killed by it, while the
    // one already at 0 is not brought back.
    console_run("zombie health 0");
    EXPECT_EQ(units.zombie_hp_now, 0.01f);
    EXPECT_EQ(units.hp[0], 0.0f);
    EXPECT_EQ(units.hp[1], 0.01f);
    // A negative count places nothing, so the three zombies remain, but the reply repeats the
    // number as typed.
    console_run("spawn zombie -2");
    EXPECT_EQ(units.count, 3);
    EXPECT_EQ(flash_text(), "spawned -2 zombie(s)");
    console_run("kill zombies near cursor 5", {50, 50});
    EXPECT_EQ(units.n_zombie, 0);
    EXPECT_EQ(flash_text(), "killed 3 nearby zombie(s)");
    units_reset();

    game_status.game_state = Game_State::Planning;
    console_run("arm cleanup timer");
    EXPECT_EQ(flash_text(), "start the outbreak first");
    // The campaign was reset to its first stage, and a buffer of one stage holds the chance there
    // at 0. With the buffer at 0, the typed 12 shows through.
    config.mosh_buffer_stages = 1;
    console_run("mosh pit chance");
    // Only the first 21 characters are compared, up to the space after the percent sign, so the
    // rest of the reply may change freely.
    EXPECT_EQ(flash_text().substr(0, 21), "mosh pit chance 0.0% ");
    config.mosh_buffer_stages = 0;
    console_run("mosh pit chance 12");
    EXPECT_EQ(flash_text().substr(0, 22), "mosh pit chance 12.0% ");
}

TEST_F(Console_Rows, GunsMagazinesAndFriendlyFire) {
    units_reset();
    const V2 world{200, 200};
    units_spawn_scatter(Kind::Sniper, {20, 20}, 1, 0, 0, world);
    units_spawn_scatter(Kind::Mortar, {40, 20}, 1, 0, 0, world);
    units_spawn_scatter(Kind::Garrison, {60, 20}, 1, 0, 0, world);
    // For guns, hp holds the magazine: -1 is dry, 0 is unlimited and a positive number is the
    // rounds left. The values follow the order in which the guns were spawned.
    units.hp = {-1, -1, 5};  // a dry sniper, a dry mortar, a garrison on limited ammo
    units_recount();
    console_run("reload guns");
    EXPECT_EQ(flash_text(), "2 gun(s) reloading");  // the dry mortar is skipped, the dry sniper is not
    // A contact of -1 marks a gun as reloading. Its magazine is not refilled by the command, so
    // the sniper's hp stays at -1.
    EXPECT_EQ(units.contact[0], -1.0f);
    EXPECT_NE(units.contact[1], -1.0f);
    EXPECT_EQ(units.hp[0], -1.0f);
    units.hp = {0, 0, 5};  // unlimited, unlimited, limited
    console_run("guns run dry");
    EXPECT_EQ(flash_text(), "1 gun(s) out of ammo");
    EXPECT_EQ(units.hp[0], 0.0f);
    // The bare line only emptied the garrison, the one gun with limited ammo. The 1 extends it to
    // unlimited guns, so the sniper and mortar go dry now, and the garrison, already dry, is not
    // counted again.
    console_run("guns run dry 1");
    EXPECT_EQ(flash_text(), "2 gun(s) out of ammo");
    console_run("trip mines");
    EXPECT_EQ(flash_text(), "tripped 0 mine(s)");
    units_reset();

    game_status.run_mode = Run_Mode::Hardcore;
    // Both switches are noted first because a Hardcore run has its own: the command must flip that
    // one and leave the normal one alone. The reply names the new value, hence OFF when it was on.
    const bool normal = config.autonomous_friendly_fire, hard = config.hardcore_autonomous_friendly_fire;
    console_run("friendly fire");
    EXPECT_EQ(config.hardcore_autonomous_friendly_fire, !hard);
    EXPECT_EQ(config.autonomous_friendly_fire, normal);
    EXPECT_EQ(flash_text(), std::string("autonomous friendly fire ") + (hard ? "OFF" : "ON") + " (Hardcore run)");
}

TEST_F(Console_Rows, CrowdStatsWindowAndPacking) {
    units_reset();
    config.mortar_range = 10;  // the window still spans 100 m
    config.mortar_blast_radius = 40;
    config.zombie_spacing = 0;  // close-packed below 1.5 m
    console_run("crowd stats", {500, 500});
    EXPECT_EQ(flash_text(), "crowd stats: no zombie within mortar range of the cursor");
    const V2 world{2000, 2000};
    // The window is a square reaching 50 m to each side, from 450 up to but not including 550.
    // This corner counts although it is about 71 m from the cursor.
    units_spawn_scatter(Kind::Zombie, {450, 450}, 1, 5, 0, world);  // the near edge: inside
    units_spawn_scatter(Kind::Zombie, {550, 500}, 1, 5, 0, world);  // the far edge: outside
    console_run("crowd stats", {500, 500});
    EXPECT_EQ(flash_text(), "1 zombies in 50 m: one 40 m blast catches 1, 0% within 1.5 m of another");
    // One metre from the first zombie and so under the 1.5 m limit. Each has the other as a close
    // neighbour, which makes 100%.
    units_spawn_scatter(Kind::Zombie, {451, 450}, 1, 5, 0, world);
    console_run("crowd stats", {500, 500});
    EXPECT_EQ(flash_text(), "2 zombies in 50 m: one 40 m blast catches 2, 100% within 1.5 m of another");
    // Ranges no grid could hold (a config.ini value of a billion metres):
    // the same counts, at the crowd's cost.
    config.mortar_range = 1e9f;
    config.mortar_blast_radius = 1e9f;
    // The window now takes in the zombie at (550, 500) too. It has no close neighbour, so 2 of 3
    // are packed: 67%.
    console_run("crowd stats", {500, 500});
    EXPECT_EQ(flash_text(),
              "3 zombies in 1000000000 m: one 1000000000 m blast catches 3, 67% within 1.5 m of another");
    // The third zombie is over 110 m from the pair, so a 40 m blast reaches two at most, however
    // wide the window is.
    config.mortar_blast_radius = 40;
    console_run("crowd stats", {500, 500});
    EXPECT_EQ(flash_text(), "3 zombies in 1000000000 m: one 40 m blast catches 2, 67% within 1.5 m of another");
    units_reset();
}

TEST_F(Console_Rows, BusAndVehicleStatusPrintEachVehicleInListOrder) {
    units_reset();
    const Vehicles saved = vehicles;
    vehicles = Vehicles{};
    config.bus_capacity = 12;
    // GoogleTest allows one stdout capture at a time, so each one has to be read back before the
    // next begins.
    testing::internal::CaptureStdout();
    console_run("bus status", {0, 0});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(flash_text(), "0 bus(es) out, 0 civilians riding or gone with one, 0 set down in a zone");
    auto apc = [](Apc_Kind k, bool alive, V2 p) { return Apc{.pos = p, .alive = alive, .kind = k}; };
    // The number printed for a vehicle is its place in this mixed list, not a count within its
    // kind: the bus is 1 and the tank 2. Medevacs have their own list and start at 0 again.
    vehicles.apcs = {apc(Apc_Kind::Dozer, true, {1, 2}), apc(Apc_Kind::Bus, false, {3, 4}),
                     apc(Apc_Kind::Tank, true, {5, 6}), apc(Apc_Kind::APC, true, {7, 8})};
    vehicles.apcs[1].carried = 3;
    vehicles.apcs[2].fired = 9;
    vehicles.apcs[0].pushing = 2;
    Medevac m;
    m.alive = true;
    m.phase = Medevac_Phase::Carrying;
    m.carried = 4;
    m.pos = {10, 11};
    vehicles.medevacs = {m};
    units.specials.bused = 5;
    testing::internal::CaptureStdout();
    console_run("bus status", {0, 0});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "bus 1: alive false left false carried 3/12 landed 0 returning false leaving false at (3, 4)\n");
    // The bus is not alive, so none is out, though its line is still printed. The 5 comes from
    // units.specials.bused, not from the 3 carried.
    EXPECT_EQ(flash_text(), "0 bus(es) out, 5 civilians riding or gone with one, 0 set down in a zone");
    units.kills[(size_t)Kill_Source::Tank] = 7;
    testing::internal::CaptureStdout();
    console_run("vehicle status", {0, 0});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "bulldozer 0: alive true routing false plowing false pushing 2 at (1, 2)\n"
              "tank 2: alive true leaving false shells fired 9 at (5, 6)\n"
              "medevac 0: alive true phase Carrying carried 4 at (10, 11)\n");
    // The totals come from counters, not from the vehicle list: the medevac carrying 4 above adds
    // nothing to "aboard".
    EXPECT_EQ(flash_text(), "kills: bulldozer 0 tank 7; medevac aboard 0 landed 0 flown off 0");
    vehicles = saved;
    units_reset();
}

TEST_F(Console_Rows, CycleFontClampsWithANumberAndWrapsWithout) {
    const Font_Files_State saved = font_files;
    font_files.files.resize(2);
    font_files.files[1].display = "Second";
    // Index 7 shows files[1], so the font files begin at index 6, after the built-in ones. With
    // two files 7 is the last index: 99 is held to it, and the next bare line wraps to 0.
    console_run("cycle font 99");
    EXPECT_EQ(font_files.index, 7);
    EXPECT_EQ(flash_text(), "font: Second");
    console_run("cycle font");
    EXPECT_EQ(font_files.index, 0);
    EXPECT_EQ(flash_text(), "font: C64");
    console_run("cycle font -1");
    EXPECT_EQ(font_files.index, 0);
    EXPECT_EQ(dev_state.font_banner_frames, 90);
    font_files = saved;
    dev_state = Dev_State{};
}

TEST_F(Console_Rows, HazardRowsLayAndClearAndShutEmptyZonesNeedsABattle) {
    units_reset();
    install_world.world_size = {400, 400};
    hazards_ensure(&units.hazards, install_world.world_size);
    // With no number the fire gets a radius of 48. The gas below takes the typed 20, and one clear
    // removes both patches.
    console_run("fire bomb here");
    EXPECT_EQ(flash_text(), "fire laid, radius 48");
    console_run("stun gas here 20");
    EXPECT_EQ(flash_text(), "gas laid, radius 20");
    EXPECT_EQ(units.hazards.patches.size(), 2u);
    console_run("clear hazards");
    EXPECT_EQ(flash_text(), "hazards cleared");
    EXPECT_TRUE(units.hazards.patches.empty());

    game_status.game_state = Game_State::Planning;
    console_run("shut empty zones");
    EXPECT_EQ(flash_text(), "start the outbreak first");
    console_run("shell hit here");
    EXPECT_EQ(flash_text(), "shell hit: no building under the cursor");
    console_run("collapse building here");
    EXPECT_EQ(flash_text(), "collapse: no standing building under the cursor");
    console_run("cycle building roof");
    EXPECT_EQ(flash_text(), "no building data under the cursor");
    units_reset();
    install_world.world_size = {};
}

TEST_F(Console_Rows, GroundVehiclesPutDownOnAGridOfFiveAndABulldozerRoute) {
    vehicles_clear();
    // At most 20 vehicles are placed and the reply gives the number placed, not the 25 typed. At
    // the other end, a count of 0 is raised to 1.
    console_run("spawn tank 25");
    EXPECT_EQ(flash_text(), "spawned 20 tank(s)");
    // Stops the test on a wrong size, because the next check reads element 19.
    ASSERT_EQ(vehicles.apcs.size(), 20u);
    EXPECT_EQ(vehicles.apcs[19].kind, Apc_Kind::Tank);
    vehicles_clear();
    console_run("spawn apc 0");
    EXPECT_EQ(flash_text(), "spawned 1 APC(s)");
    EXPECT_EQ(vehicles.apcs.size(), 1u);
    vehicles_clear();
    console_run("spawn bulldozer 2");  // a goal within 4 m is no route
    ASSERT_EQ(vehicles.apcs.size(), 1u);
    EXPECT_EQ(vehicles.apcs[0].kind, Apc_Kind::Dozer);
    EXPECT_FALSE(vehicles.apcs[0].routing);
    // The list was not cleared, so this bulldozer is the second entry. Without a number its goal
    // is 200 m away, far enough for a route.
    console_run("spawn bulldozer");
    EXPECT_EQ(flash_text(), "bulldozer spawned, route 200 m east");
    EXPECT_TRUE(vehicles.apcs[1].routing);
    vehicles_clear();
}

// A stray huge count places the cap's worth of units and counts no more in
// the battle; the reply still names the number typed.
TEST_F(Console_Rows, SpawnCountsStopAtTheCap) {
    units_reset();
    install_world.world_size = {2000, 2000};
    game_status.game_state = Game_State::Playing;
    battle_extras = Battle_Extras{};
    const struct {
        const char* line;
        const char* reply;
        // The item under which the battle counts the use. Paratroopers are counted as Police.
        Stock_Item item;
    } rows[] = {
        {"spawn mine 1e9", "planted 1000000000 mine(s)", Stock_Item::Mine},
        {"spawn paratroopers 1e9", "spawned 1000000000 paratrooper(s)", Stock_Item::Police},
    };
    for (const auto& r : rows) {
        // The check below compares the total number of units with the cap, so nothing may remain
        // from the row before.
        units_reset();
        console_run(r.line, {1000, 1000});
        EXPECT_EQ(flash_text(), r.reply);
        EXPECT_EQ(units.count, ADMIN_SPAWN_MAX) << r.line;
        EXPECT_EQ(battle_extras.ability_use_counts[(size_t)r.item], ADMIN_SPAWN_MAX) << r.line;
    }
    units_reset();
    battle_extras = Battle_Extras{};
    install_world.world_size = {};
}

}  // namespace

// "unlock hardcore" unlocks the normal run of whichever mode is playing: every
// stage played, a bronze badge where there was none, a better badge kept; the
// ultra run's own results stay as they were.
TEST_F(Console_Rows, UnlockHardcoreMarksTheNormalRunOfTheCampaign) {
    Temp_Cwd cwd;
    const Progress saved = progress_current;
    const Stage_Start_State saved_start = stage_start_state;
    progress_current = Progress{};
    console_run("unlock hardcore");
    EXPECT_EQ(flash_text(), "no campaign progress is tracked for this session");

    Progress normal;
    normal.key = "paris";
    normal.stages.resize(1);
    // The saved normal run knows just one of the campaign's three stages. The command has to add
    // the other two with a badge and keep this silver.
    normal.stages[0].badge = (u8)Badge::Silver;
    progress_save(&normal);
    campaign_run.active = true;
    campaign_run.campaign.stages.resize(3);
    // The ultra run is the one in play, yet the reply and the saved result use the plain key
    // "paris".
    progress_current.key = "paris (ultra hardcore)";
    stage_start_state.hardcore = stage_start_state.ultra_hardcore = true;
    console_run("unlock hardcore");
    EXPECT_EQ(flash_text(), "hardcore unlocked for \"paris\"");
    // The normal run is loaded afresh, since progress_current belongs to the ultra run and must
    // still have no stages at the end.
    Progress read;
    progress_load(&read, "paris");
    ASSERT_EQ(read.stages.size(), 3u);
    EXPECT_EQ(read.stages[0].badge, (u8)Badge::Silver);
    for (const Stage_Result& s : read.stages) {
        EXPECT_TRUE(s.played);
        EXPECT_NE(s.badge, (u8)Badge::None);
    }
    EXPECT_TRUE(progress_current.stages.empty());
    progress_current = saved;
    stage_start_state = saved_start;
}
