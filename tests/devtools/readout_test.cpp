// The diagnostics readout's layout rules (start row, the SPEED warning, the
// backdrop, the saved bar), its two forms as printed, the font banner's
// numbering and the hunt-field legend; and the horde rows' mosh roll,
// infection and spawn cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "campaign/map_load.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_commands.h"
#include "devtools/console_horde.h"
#include "devtools/console_reply.h"
#include "devtools/readout.h"
#include "lang/font_files.h"
#include "mods/mods.h"
#include "sim/params.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "state/coop_state.h"
#include "state/dev_state.h"
#include "state/flash.h"
#include "state/frame_figures.h"
#include "state/input_state.h"
#include "state/player_settings.h"

namespace {

// Copies exactly len characters, so bytes left in the buffer by an earlier, longer message can't
// leak into a comparison.
std::string flash_text() { return std::string(hud_flash.buffer, hud_flash.len); }

// The expected rows take the lower edge of the two things above, add 8 pixels of gap and round up
// to whole 16-pixel rows. With 34 and 200 the larger wins: ceil(208 / 16) = 13. With 56 the sum is
// exactly 64, which must stay row 4 and not round on to 5.
TEST(Readout, StartRowLeavesRoomForWhatTheHudDrawsAbove) {
    const struct {
        f32 top, sandbox;
        f32 row;
    } cases[] = {
        {0, 0, 1},              // nothing above
        {34, 0, 3},             // planning, no zone: ceil(42 / 16)
        {56, 0, 4},             // planning with the zone readout: ceil(64 / 16)
        {400.0f / 7, 0, 5},     // the stalled-horde countdown: ceil(65.14 / 16)
        {0, 36, 3},             // the sandbox panel's closed header: ceil(44 / 16)
        {56, 36, 4},            // the lower of the two wins
        {34, 200, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.sandbox);
        EXPECT_EQ(readout_start_row(c.top, c.sandbox), c.row);
    }
}

// At a set speed of 2.0 the limit is 1.9, so 1.80 warns and 1.95 does not. A set speed of zero has
// no meaningful ratio and must not count as slow.
TEST(Readout, SpeedWarnsBelowNinetyFivePercentOfTheSetSpeed) {
    EXPECT_TRUE(readout_speed_slow(1.80, 2.0));
    EXPECT_FALSE(readout_speed_slow(1.95, 2.0));
    EXPECT_FALSE(readout_speed_slow(0.0, 0.0));  // no speed set: never red
}

// Arguments are start row, widest line in cells, number of rows, dev and canvas width. Cells are
// 16 pixels and the text starts at x 16. Ten cells from row 3 over two rows end at x 176 and y (3
// + 2) * 16 = 80; the backdrop adds 4 pixels on every side, giving 12, 44, 180 and 84.
TEST(Readout, BoxFollowsTheTextAndItsBackdropNeedsDev) {
    const Readout_Box b = readout_box_for(3, 10, 2, true, 1280);
    EXPECT_EQ(b.text_bottom, 80.0f);
    EXPECT_EQ(b.x0, 12.0f);
    EXPECT_EQ(b.y0, 44.0f);
    EXPECT_EQ(b.x1, 180.0f);
    EXPECT_EQ(b.y1, 84.0f);
    const Readout_Box compact = readout_box_for(3, 10, 2, false, 1280);
    EXPECT_EQ(compact.text_bottom, 80.0f);  // the tutorial still keeps below it
    EXPECT_EQ(compact.x1, compact.x0);      // but no backdrop
    // Unclamped, 200 cells would reach 16 + 3200 + 4 = 3220.
    EXPECT_EQ(readout_box_for(3, 200, 1, true, 640).x1, 640.0f);  // held to the canvas
    // With no rows the start row must not leak through: a bottom of 48 would make other drawing
    // keep clear of text that isn't there.
    const Readout_Box none = readout_box_for(3, 0, 0, true, 1280);
    EXPECT_EQ(none.text_bottom, 0.0f);
    EXPECT_EQ(none.x1, 0.0f);
}

TEST(Readout, SavedBarRoundsTheShareToTwentieths) {
    const struct {
        f32 share;
        i64 filled;
    } cases[] = {{0.974f, 19}, {1.0f, 20}, {1.3f, 20}, {0.0f, 0}, {0.024f, 0}, {0.026f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        const std::string bar = readout_share_bar(c.share);
        EXPECT_EQ(bar.size(), 20u);
        EXPECT_EQ(std::count(bar.begin(), bar.end(), '#'), c.filled);
        // Together with the count above, a first dot at index `filled` proves that the hashes form
        // one run from the left. A full bar has no dot, hence npos.
        EXPECT_EQ(bar.find('.'), c.filled == 20 ? std::string::npos : (size_t)c.filled);
    }
}

// Indexes 0 to 5 are the built-in fonts and font files follow from 6, while the printed number
// counts from 1. Index 6 with two files is therefore 7 of 8 and reads files[0].
TEST(Readout, BannerNumbersBuiltInsThenFontFiles) {
    const Font_Files_State saved = font_files;
    font_files.files.resize(2);
    font_files.files[0].display = "First";
    EXPECT_EQ(font_banner_text(6, 2), "FONT 7/8: First");
    EXPECT_EQ(font_banner_text(0, 2), "FONT 1/8: alt-8x8");  // named after its console font
    // The total follows the count passed in, not the list: two files are still loaded here, yet a
    // count of 0 gives 6/6.
    EXPECT_EQ(font_banner_text(5, 0), "FONT 6/6: gr8x8");
    font_files = saved;
}

// The banner keeps off the readout: under its text where that text reaches
// the banner's columns on the banner's row, else on row 2.
TEST(Readout, BannerKeepsOffTheReadout) {
    // Its text ends at y (1 + 12) * 16 = 208, so a banner pushed below it lands on row 13.
    const Readout_Box full = readout_box_for(1, 60, 12, true, 1280);  // rows 1..12, to x 976
    // Its text ends at x 176, which is column 11. A banner at column 30 is clear of it and stays
    // on row 2; one at column 5 overlaps and drops to row 4, the first row under the text.
    const Readout_Box short_lines = readout_box_for(1, 10, 3, true, 1280);
    const struct {
        const char* name;
        Readout_Box box;
        f32 col, cells, row;
    } cases[] = {
        {"no readout", Readout_Box{}, 30, 20, 2},
        {"a wide readout under the banner", full, 30, 20, 13},
        {"a narrow readout left of it", short_lines, 30, 20, 2},
        {"a narrow readout reaching it", short_lines, 5, 20, 4},
        {"a readout starting below row 2", readout_box_for(4, 60, 5, true, 1280), 30, 20, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(font_banner_row(c.col, c.cells, c.box), c.row) << c.name;
}

// Drawing reads and writes globals, so each test starts from defaults and puts them back. Only the
// globals named here are covered: a test that changes co-op, mod, prompt or map message state has
// to restore it itself.
struct Readout_Draw : ::testing::Test {
    // Copied when the fixture object is built, before SetUp and before a test body overwrites
    // game_status.
    Game_Status saved_status = game_status;
    void SetUp() override {
        config_defaults(config);
        units_reset();
        dev_state = Dev_State{};
        player_settings = Player_Settings{};
        frame_figures = Frame_Figures{};
    }
    void TearDown() override {
        config_defaults(config);
        units_reset();
        dev_state = Dev_State{};
        player_settings = Player_Settings{};
        game_status = saved_status;
        readout_box = Readout_Box{};
    }
};

// One run of steps on shared state: each draw keeps the run mode, dev flag and rates set before
// it, so reordering the steps changes the expected rows.
TEST_F(Readout_Draw, FormsFollowDevAndTheSwitch) {
    game_status = Game_Status{};
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;
    // Without dev and with nothing to say, nothing prints and no box is kept.
    config.dev = false;
    player_settings.diagnostics = true;  // changes nothing without dev
    diag_panel_draw();
    EXPECT_EQ(readout_last.form, "compact");
    EXPECT_EQ(readout_last.text, "");
    EXPECT_EQ(readout_box.text_bottom, 0.0f);
    EXPECT_EQ(readout_box.x1, 0.0f);
    // A hardcore run prints its line for every player, with no backdrop.
    game_status.run_mode = Run_Mode::Hardcore;
    diag_panel_draw();
    // The expected text is the string key itself rather than translated wording, as in the other
    // checks on this readout.
    EXPECT_NE(readout_last.text.find("hud.hardcore"), std::string::npos);
    EXPECT_EQ(readout_box.text_bottom, 32.0f);  // one row from row 1
    EXPECT_EQ(readout_box.x1, 0.0f);
    // Dev and the switch: the full readout with its backdrop.
    config.dev = true;
    // The first figure prints as the reached speed and the second as the set speed; the third is
    // not checked here.
    frame_figures.rates = {1.80, 2.0, 1.5};
    diag_panel_draw();
    EXPECT_EQ(readout_last.form, "full");
    // rfind with position 0 can only match at the very start, so this is a "begins with" test.
    EXPECT_EQ(readout_last.text.rfind("FPS        ", 0), 0u);
    EXPECT_NE(readout_last.text.find("SPEED       1.80x  (set 2x)"), std::string::npos);
    EXPECT_NE(readout_last.text.find("-- SCENE --\n"), std::string::npos);
    EXPECT_NE(readout_last.text.find("hud.esc_menu"), std::string::npos);
    // The backdrop's width is held to the window, which the tests lack.
    EXPECT_EQ(readout_box.x0, 12.0f);
    EXPECT_EQ(readout_box.y0, 12.0f);
    // The bottom edge is (1 + rows) * 16 + 4, so passing 320 takes at least 19 rows, far more than
    // the compact form prints.
    EXPECT_GT(readout_box.y1, 16.0f * 20);
    // The switch off: the compact lines again, still with the backdrop.
    player_settings.diagnostics = false;
    diag_panel_draw();
    EXPECT_EQ(readout_last.form, "compact");
    EXPECT_EQ(readout_last.text.rfind("FPS ", 0), 0u);  // the slim FPS line with dev
    EXPECT_EQ(readout_box.x0, 12.0f);
    // The run is still hardcore, so its line and the FPS line make the two rows: (1 + 2) * 16 + 4
    // = 52.
    EXPECT_EQ(readout_box.y1, 16.0f * 3 + 4);  // two rows from row 1
}

// The cases pin an order of precedence. A link that is down or not greeted says waiting, whatever
// else is set. Outside a battle, a partner elsewhere comes next. In a battle the menu holds and
// the stall count instead, and a stall is not reported while the game is paused. Connected is what
// remains.
TEST_F(Readout_Draw, CoopLineSaysWhereThePartnerIs) {
    game_status = Game_Status{};
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    config.dev = false;
    struct Case {
        const char* name;
        Side side;
        // where_have tells "no word yet" from "on the menu": both leave the key empty, but only
        // the second may print elsewhere.
        bool up, greeted, battle, other_stage, where_have;
        const char* where_key;
        bool partner_hold, own_hold, stalled, paused;
        const char* line;
    };
    const Case cases[] = {
        {"link coming up", Side::Host, false, true, false, true, false, "", false, false, false, false,
         "coop.status.waiting\n"},
        {"not greeted", Side::Host, true, false, false, true, false, "", false, false, false, false,
         "coop.status.waiting\n"},
        {"board for another stage", Side::Host, true, true, false, true, false, "", false, false, false, false,
         "coop.status.elsewhere\n"},
        {"host on the menu", Side::Guest, true, true, false, false, true, "", false, false, false, false,
         "coop.status.elsewhere\n"},
        {"host in a run", Side::Guest, true, true, false, false, true, "m#0", false, false, false, false,
         "coop.status.connected\n"},
        {"no Where yet", Side::Guest, true, true, false, false, false, "", false, false, false, false,
         "coop.status.connected\n"},
        {"battle outranks elsewhere", Side::Host, true, true, true, true, false, "", true, false, false, false,
         "coop.status.partner_menu\n"},
        {"own hold", Side::Guest, true, true, true, false, false, "", false, true, false, false,
         "coop.status.my_menu\n"},
        {"stalled", Side::Host, true, true, true, false, false, "", false, false, true, false,
         "coop.status.stalled\n"},
        {"stalled but paused", Side::Host, true, true, true, false, false, "", false, false, true, true,
         "coop.status.connected\n"},
    };
    for (const Case& c : cases) {
        // Rebuilt for every case, so a hold or stall from one case can't decide the next.
        coop_state = Coop_State{};
        coop_state.phase = Coop_Phase::Connected;
        coop_state.side = c.side;
        coop_state.link.state = c.up ? Link_State::Up : Link_State::Waiting;
        coop_state.greeted = c.greeted;
        coop_state.battle_live = c.battle;
        coop_state.peer_other_stage = c.other_stage;
        coop_state.where_have = c.where_have;
        coop_state.where_got.key = c.where_key;
        // held is indexed by side, host 0 and guest 1, so 1 - me is the partner's slot from either
        // end.
        const size_t me = c.side == Side::Host ? 0 : 1;
        coop_state.held[1 - me] = c.partner_hold;
        coop_state.held[me] = c.own_hold;
        coop_state.stalled = c.stalled;
        game_status.paused = c.paused;
        diag_panel_draw();
        // Compares the whole text, which also proves that no other line prints in this state
        // without dev.
        EXPECT_EQ(readout_last.text, c.line) << c.name;
    }
    // The fixture's TearDown does not reset the co-op state, so a live link would carry over into
    // later tests.
    coop_state = Coop_State{};
}

// The tweak hint needs an own mod that was read properly. A Workshop mod, or an own mod that is
// too big, gives the plain modded line, and suspended mods give no line at all.
TEST_F(Readout_Draw, ModdedLineNamesTheTweakWhileAnOwnModCanBeEdited) {
    game_status = Game_Status{};
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;
    config.dev = false;
    const Mods_State saved = mods_state;
    // Each mod is enabled, so only its source and state can make the difference between cases.
    auto mod = [](Mod_Source src, Mod_State st) {
        Mod m;
        m.source = src;
        m.stem = "m";
        m.enabled = true;
        m.state = st;
        return m;
    };
    struct Case {
        const char* name;
        bool suspended;
        std::vector<Mod> mods;
        const char* line;
    };
    const Case cases[] = {
        {"an own mod, none named for editing", false, {mod(Mod_Source::Own, Mod_State::Ok)}, "hud.modded_tweak\n"},
        {"only a Workshop mod", false, {mod(Mod_Source::Workshop, Mod_State::Ok)}, "hud.modded\n"},
        {"an own mod too big to read", false, {mod(Mod_Source::Own, Mod_State::Too_Big)}, "hud.modded\n"},
        {"suspended", true, {mod(Mod_Source::Own, Mod_State::Ok)}, ""},
    };
    for (const Case& c : cases) {
        mods_state = Mods_State{};
        mods_state.active = mods_state.mods_on = true;
        mods_state.suspended = c.suspended;
        mods_state.mods = c.mods;
        diag_panel_draw();
        EXPECT_EQ(readout_last.text, c.line) << c.name;
    }
    mods_state = saved;
}

TEST_F(Readout_Draw, MapLoadLineShowsTheLastLoadsMessage) {
    game_status = Game_Status{};
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Playing;
    config.dev = true;
    player_settings.diagnostics = true;
    // The message outlives a test and the fixture does not clear it, so it is emptied both here
    // and at the end.
    set_osm_message("");
    diag_panel_draw();
    EXPECT_EQ(readout_last.text.find("hud.osm_label"), std::string::npos);
    set_osm_message("Could not reach the map server");
    diag_panel_draw();
    const std::string line = "hud.osm_label        Could not reach the map server\n";
    const size_t at = readout_last.text.find(line);
    // Has to stop the test: with npos the sum in the next check would wrap round and compare an
    // unrelated tail.
    ASSERT_NE(at, std::string::npos);
    // It stands just before the menu hint that ends the readout.
    EXPECT_EQ(readout_last.text.substr(at + line.size()), "\nhud.esc_menu\n");
    // The place prompt takes its rows while it is open.
    input.place_prompt.open = true;
    diag_panel_draw();
    EXPECT_EQ(readout_last.text.find("hud.osm_label"), std::string::npos);
    input.place_prompt = Place_Prompt{};
    set_osm_message("");
}

TEST_F(Readout_Draw, FieldViewRowAndLegend) {
    // The typed 5 ends up as mode 2, not as 5.
    console_run("field view 5");
    EXPECT_EQ(dev_state.hunt_field_mode, 2);
    EXPECT_EQ(flash_text(), "FIELD VIEW: FLOW DISTANCE");
    units.flow.building = true;
    const std::string legend = field_view_legend_text(2);
    EXPECT_EQ(legend.rfind("FIELD VIEW  FLOW DISTANCE (", 0), 0u);
    // The suffix ", rebuilding" and its newline are 13 characters, so this compares exactly the
    // end of the legend.
    EXPECT_EQ(legend.substr(legend.size() - 13), ", rebuilding\n");
    units.flow.building = false;
    // Without a number the command moves on from the current mode, here from 2 back to 0, which is
    // off and has no legend.
    console_run("field view");
    EXPECT_EQ(dev_state.hunt_field_mode, 0);
    EXPECT_EQ(field_view_legend_text(0), "");
}

// The weights are laid end to end in the order explosive, shielded, giant, swimmer, and a roll r
// from 0 up to but not including 1 picks the slot at r times their sum. With four weights of 1, r
// = 0.618 gives 2.47, the third slot: giant.
TEST_F(Readout_Draw, MoshRollAndTheTypedOverride) {
    Params p = params_from_config();
    p.mosh_weight_explosive = p.mosh_weight_shielded = p.mosh_weight_giant = p.mosh_weight_swimmer = 0;
    EXPECT_EQ(admin_mosh_type(p), Zombie_Type::Explosive);  // no weights: explosive
    p.mosh_weight_explosive = p.mosh_weight_shielded = p.mosh_weight_giant = p.mosh_weight_swimmer = 1;
    // With mosh_started at 0 the seed is XORed with 0x9E3779B1 and the top 24 bits make r. A seed
    // equal to that constant cancels to 0; its complement leaves all bits set, the highest roll
    // there is.
    const struct {
        i64 started;
        u32 seed;
        Zombie_Type type;
    } rolls[] = {
        {0, 0, Zombie_Type::Giant},                 // r = 0x9E3779 / 2^24 = 0.618 of 4
        {0, 0x9E3779B1u, Zombie_Type::Explosive},   // r = 0
        {0, 0x9E3779B1u ^ 0xFFFFFFFFu, Zombie_Type::Swimmer},  // r just below 1
    };
    for (const auto& r : rolls) {
        units.mosh_started = r.started;
        units.roll_seed = r.seed;
        EXPECT_EQ(admin_mosh_type(p), r.type);
    }
    // The last roll, just below 1, is still in place. With the swimmer weight ignored the sum is
    // 3, so the top of the range now falls to the giant. A NaN let into the sum would make every
    // comparison with it false.
    p.mosh_weight_swimmer = std::numeric_limits<f32>::quiet_NaN();  // NaN weighs nothing
    EXPECT_EQ(admin_mosh_type(p), Zombie_Type::Giant);

    // A typed 1-4 picks the type whatever the weights; another number rolls.
    config.mosh_weight_swimmer = 0;
    units_spawn_scatter(Kind::Zombie, {100, 100}, 20, 5, 4, {400, 400});
    admin_spawn_tail();
    console_run("start mosh pit 4", {100, 100});
    EXPECT_EQ(flash_text().rfind("Swimmer mosh pit of ", 0), 0u) << flash_text();
}

TEST_F(Readout_Draw, InfectEveryoneTurnsEachCivilianOnceAndSpawnsAreCapped) {
    units_spawn_scatter(Kind::Civilian, {50, 50}, 3, 0, 4, {200, 200});
    // The civilian already turning must be counted once in the 3 and must lose its converting
    // mark, or it would be both a zombie and still due to become one.
    units.converting[1] = true;  // bitten, turning
    admin_spawn_tail();
    console_run("infect everyone");
    EXPECT_EQ(flash_text(), "infected 3 civilian(s)");
    EXPECT_EQ(units.n_zombie, 3);
    EXPECT_EQ(units.n_converting, 0);
    EXPECT_FALSE(units.converting[1]);

    // Tests both limits at once: a count far above the cap, and a spawn point far off the map with
    // a negative y.
    console_run("spawn zombie 1e9", {1e9f, -1e9f});
    // The message repeats the number asked for, while the count below grows by only 100,000.
    EXPECT_EQ(flash_text(), "spawned 1000000000 zombie(s)");
    EXPECT_EQ(units.count, 3 + 100000);
    // Starts after the three infected civilians and samples about a hundred of the new units; the
    // stride keeps the number of checks small.
    for (i64 i = 3; i < units.count; i += 997) {
        EXPECT_GE(units.positions[(size_t)i].x, 0.0f);
        EXPECT_GE(units.positions[(size_t)i].y, 0.0f);
    }
}

}  // namespace
