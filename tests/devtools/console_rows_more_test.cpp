// Console rows of the restart tips and of the co-op session: what each says
// and changes, and the refusals (no run, a bad port, no shared game, dry land).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "abilities/para_drops.h"
#include "devtools/console_commands.h"
#include "campaign/stage.h"
#include "state/confirm_modal.h"
#include "state/coop_state.h"
#include "zones/zone_prices.h"
#include "state/flash.h"
#include "state/player_settings.h"
#include "state/tip_card.h"
#include "support/temp_dir.h"
#include "tips/restart_tips.h"
#include "zones/battle_hints.h"
#include "zones/zone_fixture.h"

namespace {

struct Console_More : Zone_Board {
    Temp_Cwd cwd;  // the tips rows save the settings file here
    void SetUp() override {
        Zone_Board::SetUp();
        battle_hints = Battle_Hints{};
        tip_card = Tip_Card{};
        hud_flash = Hud_Flash{};
    }
    void TearDown() override {
        battle_hints = Battle_Hints{};
        tip_card = Tip_Card{};
        Zone_Board::TearDown();
    }
};

TEST_F(Console_More, RestartTipsRowsListResetAndNudge) {
    // No finished run: nothing to list, in any phase.
    for (Game_State gs : {Game_State::Planning, Game_State::Playing}) {
        game_status.game_state = gs;
        console_run("list restart tips", {});
        EXPECT_EQ(flash_text(), "restart tips: no run to debrief");
    }
    // A run to debrief: the tips the card would hold, by name, in its order.
    battle_hints.run_to_debrief = true;
    battle_hints.lost = true;
    console_run("list restart tips", {});
    const Tip_Pick pick = tips_pick(tips_restart_collect());
    std::string want = "restart tips:";
    for (i64 i = 0; i < pick.count; i++) want += std::string(" ") + tips_id_name(pick.ids[(size_t)i]);
    EXPECT_EQ(flash_text(), pick.count ? want : "restart tips: none");
    EXPECT_FALSE(tip_card.shown);  // listing opens no card

    Player_Settings& p = player_settings;
    p.tips_speed_used = true;
    p.tips_speed_shows = 3, p.tips_units_shows = 4, p.tips_ability_shows = 5;
    p.tips_special_shows = 6, p.tips_zone_shows = 7;
    tip_card.nudge_shown = true;
    console_run("reset restart tips", {});
    EXPECT_EQ(flash_text(), "restart tips reset");
    EXPECT_FALSE(p.tips_speed_used);
    EXPECT_FALSE(tip_card.nudge_shown);
    for (i64 n : {p.tips_speed_shows, p.tips_units_shows, p.tips_ability_shows, p.tips_special_shows,
                  p.tips_zone_shows})
        EXPECT_EQ(n, 0);

    // The nudge shows now for its full time, in any phase, with nothing flashed.
    hud_flash = Hud_Flash{};
    game_status.game_state = Game_State::Planning;
    console_run("speed tip", {});
    EXPECT_FLOAT_EQ(tip_card.nudge_timer, config.tips_speed_nudge_show_seconds);
    EXPECT_TRUE(flash_text().empty());
}

TEST_F(Console_More, CoopRowsRefuseWhatCannotWork) {
    // Ports no socket can use, typed or huge: nothing opens and the session stays off.
    for (const char* line : {"coop host 0", "coop host 70000", "coop host -5", "coop host 1e300", "coop join 0",
                             "coop join 65536", "coop join -1e300"}) {
        console_run(line, {});
        EXPECT_NE(coop_state.link.state, Link_State::Up) << line;
        EXPECT_NE(coop_state.link.state, Link_State::Waiting) << line;
        EXPECT_EQ(coop_state.link.listen_socket, -1) << line;
    }
    console_run("coop ping", {});
    EXPECT_EQ(flash_text(), "no ping: not in a shared game on the map");
    console_run("coop leave", {});
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    console_run("coop share", {});
    EXPECT_EQ(flash_text(), "no share check: not in a co-op planning phase with both balances known, or the guest "
                            "has placements of its own");
}

TEST_F(Console_More, CoopShareShowsWhatTheHostHoldsPastItsHalfAndRaisesTheNotice) {
    confirm_modal = Confirm_Modal{};
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Host;
    coop_state.guest_money = 200;
    coop_state.guest_money_set = true;
    coop_state.share_checked = true;  // the phase's notice was considered already: the row raises it again
    stage_globals.money = 1000 - board_value_total();
    console_run("coop share", {});
    EXPECT_EQ(flash_text(), "the host holds 400 past its half (REFUND ALL hands that to the guest; a notice from 25)");
    EXPECT_TRUE(confirm_modal.open);
    confirm_modal = Confirm_Modal{};
    // The guest's own placements on the board: no figure, no notice.
    coop_state.guest_lines = {"p mine = 1.000 1.000"};
    console_run("coop share", {});
    EXPECT_EQ(flash_text().rfind("no share check", 0), 0u);
    EXPECT_FALSE(confirm_modal.open);
    coop_state = Coop_State{};
}

TEST_F(Console_More, BattleshipNeedsWaterUnderTheMouse) {
    const i64 before = units.count;
    console_run("spawn battleship", {50, 50});
    EXPECT_EQ(flash_text(), "battleship must be placed fully on water");
    EXPECT_EQ(units.count, before);
}

TEST_F(Console_More, DecoysDropOnOpenGroundInBattleOnly) {
    install_world.world_size = {200, 200};
    clear_para_drops();
    console_run("airdrop decoys", {100, 100});
    EXPECT_EQ(flash_text(), "decoys drop during the outbreak only");
    game_status.game_state = Game_State::Playing;
    // All water: nothing flies, even for a count of 0 (one try).
    std::fill(buildings.cells.begin(), buildings.cells.end(), (u8)Cell_Water);
    for (const char* line : {"airdrop decoys", "airdrop decoys 0"}) {
        console_run(line, {100, 100});
        EXPECT_EQ(flash_text(), "no open ground under the cursor") << line;
    }
    EXPECT_TRUE(para_drops.planes.empty());
    // Open ground: one plane carries them all; a huge count is held to the cap.
    std::fill(buildings.cells.begin(), buildings.cells.end(), (u8)Cell_Open);
    console_run("airdrop decoys 7", {100, 100});
    EXPECT_EQ(flash_text(), "7 decoy(s) inbound");
    ASSERT_EQ(para_drops.planes.size(), 1u);
    EXPECT_EQ(para_drops.planes[0].kind, Drop_Decoy);
    EXPECT_EQ(para_drops.planes[0].points.size(), 7u);
    console_run("airdrop decoys 1e18", {100, 100});
    EXPECT_EQ(flash_text(), "100000 decoy(s) inbound");
    clear_para_drops();
}

}  // namespace
