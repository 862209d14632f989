// Two things a configuration reload brings in line: the stage money follows a
// changed money grant (only on the loadout and play screens, and not while a
// map loads or installs), and the CRT switch follows [crt] enabled only when the file's
// value changed, so the player's own switch survives plain reloads.
#include <gtest/gtest.h>

#include "campaign/stage_economy.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "campaign/undo.h"
#include "install/install.h"
#include "render/scene.h"

namespace {

TEST(StageMoneyResync, AddsTheGrantsChangeWhereItMay) {
    // The grant under the present factors is what stage_money_grant answers
    // now; the old one is what the caller took before the change.
    const f32 now = stage_money_grant(1, 1);
    struct Case {
        App_Mode mode;
        f32 old_grant;
        f32 money, start;  // after
    } cases[] = {
        {App_Mode::Play, now - 40, 140, 90},
        {App_Mode::Loadout, now + 30, 70, 20},
        {App_Mode::Play, now + 80, 20, 0},  // the starting money stays at least 0
        {App_Mode::Play, now, 100, 50},     // no change: nothing moves
        {App_Mode::Menu, now - 40, 100, 50},
        {App_Mode::Globe, now - 40, 100, 50},
    };
    for (const Case& c : cases) {
        game_status = Game_Status{};
        game_status.app_mode = c.mode;
        stage_globals.money = 100;
        stage_globals.start_money = 50;
        stage_money_resync(c.old_grant);
        EXPECT_EQ(stage_globals.money, c.money) << (int)c.mode << " " << c.old_grant;
        EXPECT_EQ(stage_globals.start_money, c.start) << (int)c.mode << " " << c.old_grant;
    }
    game_status = Game_Status{};
    stage_globals = Stage_Globals{};
}

// A co-op partner greeting while this player's stage still loads changes
// the share before the stage has any money: it is granted once the map is in
// with the share then in force. Moved now, it put the host in debt on its
// first planning frame.
TEST(StageMoneyResync, AMapOnItsWayKeepsItsMoney) {
    const f32 now = stage_money_grant(1, 1);
    struct Case {
        const char* name;
        bool pending, loading;
    } cases[] = {
        {"map waiting to be installed", true, false},
        {"loading screen asked for", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Play;
        install_state.pending_present = c.pending;
        install_state.loading_request = c.loading;
        stage_globals.money = 0;
        stage_globals.start_money = 0;
        stage_money_resync(now + 500);
        EXPECT_EQ(stage_globals.money, 0);
        EXPECT_EQ(stage_globals.start_money, 0);
    }
    install_state.pending_present = install_state.loading_request = false;
    game_status = Game_Status{};
    stage_globals = Stage_Globals{};
}

TEST(StageMoneyResync, UndoBoardsAndTheReadyMoneyMoveToo) {
    // An undo after a grant change must lay the board back with the money it
    // had plus the change, or the change would be taken back by the undo.
    const f32 now = stage_money_grant(1, 1);
    game_status = Game_Status{};
    game_status.app_mode = App_Mode::Play;
    undo_stack.boards.resize(2);
    undo_stack.boards[0].money = 10;
    undo_stack.boards[1].money = 20;
    undo_stack.previous.money = 30;
    undo_stack.has_previous = true;
    stage_flow.ready_money = 5;
    stage_money_resync(now - 40);
    EXPECT_EQ(undo_stack.boards[0].money, 50);
    EXPECT_EQ(undo_stack.boards[1].money, 60);
    EXPECT_EQ(undo_stack.previous.money, 70);
    EXPECT_EQ(stage_flow.ready_money, 5);  // planning: no battle has started

    game_status.game_state = Game_State::Playing;
    stage_money_resync(now - 40);
    EXPECT_EQ(stage_flow.ready_money, 45);
    undo_stack = Undo_Stack{};
    stage_flow.ready_money = 0;
    game_status = Game_Status{};
    stage_globals = Stage_Globals{};
}

TEST(StageMoneyResync, CoopFactors) {
    f32 share, scale;
    coop_state = Coop_State{};
    coop_money_factors(&share, &scale);
    EXPECT_EQ(share, 1.0f);
    EXPECT_EQ(scale, 1.0f);
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_money_factors(&share, &scale);
    EXPECT_EQ(share, 0.5f);
    EXPECT_EQ(scale, 1.0f);
    coop_state.side = Side::Host;
    coop_money_factors(&share, &scale);
    EXPECT_EQ(scale, 0.5f);
    stage_economy.carried_in_coop = true;
    coop_money_factors(&share, &scale);
    EXPECT_EQ(scale, 1.0f);
    stage_economy = Stage_Economy{};
    coop_state = Coop_State{};
}

TEST(CrtSwitch, FollowsOnlyAChangedFileValue) {
    crt_switch_init(false);
    crt_on = true;  // the player switched it on
    crt_switch_follow(false);
    EXPECT_TRUE(crt_on);
    crt_switch_follow(true);  // the file now says on
    EXPECT_TRUE(crt_on);
    EXPECT_TRUE(crt_enabled_seen);
    crt_on = false;  // the player switches it off again
    crt_switch_follow(true);
    EXPECT_FALSE(crt_on);
    crt_switch_follow(false);
    EXPECT_FALSE(crt_on);
    EXPECT_FALSE(crt_enabled_seen);
    crt_switch_follow(true);  // a changed value wins over the player's switch
    EXPECT_TRUE(crt_on);
    crt_switch_init(false);
}

}  // namespace
