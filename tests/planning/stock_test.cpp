// Stock checks and spending: the funds rounding, the statuses and the reasons
// flashed for them, and the rising prices.
#include "placement_fixture.h"

#include "audio/mixer.h"
#include "audio/sfx.h"
#include "lang/lang.h"
#include "planning/unit_price.h"
#include "abilities/tick_extras.h"
#include "campaign/campaign.h"
#include "planning/ready.h"

using Stock_Checks = Placement_Board;

// Cost and money are both rounded to whole money (halves away from zero)
// before they are compared; a spend that would leave money in (-1, 0) from
// money not below 0 leaves exactly 0.
TEST_F(Stock_Checks, FundsCheckRoundsCostAndMoney) {
    struct Case {
        f32 cost, money;
        bool refused;
        f32 money_after;  // after stock_spend of the same cost, when allowed
    };
    const Case cases[] = {
        {10.4f, 10.49f, false, 0.09f}, {10.5f, 10.49f, true, 0}, {74.6f, 75, false, 0.4f},
        {74.6f, 74.4f, true, 0},       {74.4f, 73.6f, false, 0}, {60, 59.6f, false, 0},
    };
    config.cost_mine = 0;
    for (const Case& c : cases) {
        stage_globals.money = c.money;
        EXPECT_EQ(funds_check(c.cost, {5, 5}), c.refused) << c.cost << " with " << c.money;
        if (c.refused) continue;
        config.cost_mine = c.cost;
        ASSERT_TRUE(stock_spend(Stock_Item::Mine, 1, 0, 0));
        EXPECT_NEAR(stage_globals.money, c.money_after, 1e-4f) << c.cost << " with " << c.money;
        config.cost_mine = 0;
    }
    // The refusal is told at the spot and on the warning line, with the deny sound once.
    audio_mixer_reset(audio_mixer);
    audio_mixer.audio_up = true;
    sfx_play_state = Sfx_Play_State{};
    sfx_bank.deny.samples.assign(480, 1000);
    sfx_bank.deny.sample_count = 480;
    placement_errors_clear();
    stage_globals.money = 0;
    EXPECT_TRUE(funds_check(5, {7, 8}));
    ASSERT_EQ(world_labels.size(), 1u);
    EXPECT_EQ(std::string(world_labels.back().text, (size_t)world_labels.back().len), "bar.err.insufficient_funds");
    EXPECT_EQ(flash_text(), "bar.err.insufficient_funds");
    i64 voices = 0;
    for (const Voice& v : audio_mixer.voices) voices += v.active;
    EXPECT_EQ(voices, 1);
    audio_mixer_reset(audio_mixer);
    sfx_play_state = Sfx_Play_State{};
    sfx_bank.deny = Sound_Clip{};
    // In battle money decides nothing: the stock does.
    game_status.game_state = Game_State::Playing;
    EXPECT_FALSE(funds_check(1e6f, {0, 0}));
}

TEST_F(Stock_Checks, StatusesAndTheirReasons) {
    struct Case {
        Game_State state;
        Tool tool;
        Stock_Status status;
        const char* flashed;  // null: the status text of the item
    };
    stage_globals.stock[(size_t)Stock_Item::Bomber] = 1;
    stage_globals.battle_time = 0;
    config.bomber_unlock_seconds = 45;
    const Case cases[] = {
        {Game_State::Planning, Tool::Bomber, Stock_Status::Battle_Only, "stock.start_outbreak_first"},
        {Game_State::Planning, Tool::Detonate, Stock_Status::Battle_Only, "stock.start_outbreak_first"},
        {Game_State::Planning, Tool::Mortar, Stock_Status::Usable, nullptr},
        {Game_State::Playing, Tool::Mortar, Stock_Status::Planning_Only, "stock.only_during_planning"},
        {Game_State::Won, Tool::Sniper, Stock_Status::Battle_Ended, "stock.start_session_first"},
        {Game_State::Lost, Tool::Bomber, Stock_Status::Battle_Ended, "stock.start_session_first"},
        {Game_State::Playing, Tool::Detonate, Stock_Status::Out_Of_Stock, "stock.out_of_stock"},
        {Game_State::Playing, Tool::Heli, Stock_Status::Out_Of_Stock, "stock.out_of_stock"},
        {Game_State::Playing, Tool::Bomber, Stock_Status::Locked, "stock.unlocks_in"},
        {Game_State::Playing, Tool::Paint, Stock_Status::Usable, nullptr},
    };
    for (const Case& c : cases) {
        game_status.game_state = c.state;
        hud_flash = Hud_Flash{};
        Stock_Status s = tool_stock_status(c.tool);
        EXPECT_EQ(s, c.status) << TOOL_NAMES[(int)c.tool];
        stock_use_check(c.tool, s);
        if (c.flashed) {
            EXPECT_EQ(flash_text(), c.flashed) << TOOL_NAMES[(int)c.tool];
        } else {
            EXPECT_EQ(flash_text(), "");
        }
    }
    // The lock names the tool as the toolbar does.
    lang_table.texts["stock.unlocks_in"] = std::make_unique<std::string>("{tool} in {time}");
    lang_table.texts["bar.tool.bomber"] = std::make_unique<std::string>("Airstrike");
    stock_use_check(Tool::Bomber, Stock_Status::Locked);
    EXPECT_EQ(flash_text(), "Airstrike in 0:45");
    lang_table.texts.erase("stock.unlocks_in");
    lang_table.texts.erase("bar.tool.bomber");
    // One charge held by an unfired lockstep command: queued, and spending says so.
    game_status.game_state = Game_State::Playing;
    config.heli_unlock_seconds = 0;
    stage_globals.stock[(size_t)Stock_Item::Heli] = 1;
    stage_globals.held[(size_t)Stock_Item::Heli] = 1;
    EXPECT_EQ(tool_stock_status(Tool::Heli), Stock_Status::Queued);
    EXPECT_FALSE(stock_spend(Stock_Item::Heli, 1, 0, 0));
    EXPECT_EQ(flash_text(), "stock.queued");
    stage_globals.held[(size_t)Stock_Item::Heli] = 0;
    EXPECT_EQ(tool_stock_status(Tool::Heli), Stock_Status::Usable);
    EXPECT_TRUE(stock_spend(Stock_Item::Heli, 1, 0, 0));
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Heli], 0);
    EXPECT_EQ(stock_state.used[(size_t)Loadout_Item::Heli], 1);
}

// Each mortar on the board adds cost_increase to the next one's price; the
// surcharges paid are the rounded steps.
TEST_F(Stock_Checks, RisingPricesCountTheBoard) {
    lay({{{10, 10}, {30, 30}}, {{50, 10}, {70, 30}}, {{90, 10}, {110, 30}}});
    for (i64 b = 0; b < 3; ++b) placed_unit_spawn(Kind::Mortar, b, {0, 0}, Payload::Blast);
    units_recount();
    config.cost_mortar = 75;
    config.cost_increase[(size_t)Stock_Item::Mortar] = 1;
    stock_counts_drop();
    EXPECT_EQ(stock_counts()[(size_t)Stock_Item::Mortar], 3);
    EXPECT_EQ(stock_price(Stock_Item::Mortar), 78);
    EXPECT_EQ(stock_increase_paid()[(size_t)Stock_Item::Mortar], 3);
    config.cost_increase[(size_t)Stock_Item::Mortar] = 0.5f;
    EXPECT_EQ(stock_increase_paid()[(size_t)Stock_Item::Mortar], 2);  // 0 + 1 + 1
    // With no rising price anywhere nothing but the ships is counted.
    config.cost_increase[(size_t)Stock_Item::Mortar] = 0;
    stock_counts_drop();
    EXPECT_EQ(stock_counts()[(size_t)Stock_Item::Mortar], 0);
    EXPECT_EQ(stock_price(Stock_Item::Mortar), 75);
}

// The first ready slot of the default bar: in its fixed order, stocked and
// unlocked, and with fresh_only not yet used.
TEST_F(Stock_Checks, FirstReadySlotInTheBarsOrder) {
    game_status.game_state = Game_State::Playing;
    stage_globals.battle_time = 10;
    EXPECT_FALSE(stock_first_ready_slot(false).has_value());
    config.heli_unlock_seconds = 0;
    config.police_unlock_seconds = 0;
    config.missile_unlock_seconds = 30;  // still locked at 10 s
    stage_globals.stock[(size_t)Stock_Item::Police] = 2;
    stage_globals.stock[(size_t)Stock_Item::Heli] = 1;
    stage_globals.stock[(size_t)Stock_Item::Missile] = 1;
    EXPECT_EQ(stock_first_ready_slot(false), Loadout_Item::Heli);  // Heli comes before Police
    stock_state.used[(size_t)Loadout_Item::Heli] = 1;
    EXPECT_EQ(stock_first_ready_slot(false), Loadout_Item::Heli);
    EXPECT_EQ(stock_first_ready_slot(true), Loadout_Item::Police);
    stage_globals.battle_time = 30;  // the missile's wait is over
    EXPECT_EQ(stock_first_ready_slot(true), Loadout_Item::Missile);
    stage_globals.stock[(size_t)Stock_Item::Missile] = 0.5f;  // less than a whole charge
    EXPECT_EQ(stock_first_ready_slot(true), Loadout_Item::Police);
}

// A spent ability's wait counts down as the battle ticks recharge it, and the
// next battle starts its recharges and its count of charges spent over.
TEST_F(Stock_Checks, RechargeCountsDownAndEachBattleStartsOver) {
    const size_t h = (size_t)Loadout_Item::Heli;
    const Stock_Item heli = Stock_Item::Heli;
    config.heli_unlock_seconds = 0;
    config.ability_cooldown[h] = 10;
    config.ability_charges[h] = 1;
    const auto kept = campaign_run.loadout;
    campaign_run.loadout = {};
    campaign_run.loadout[h] = 1;
    stock_state.used[h] = 3;
    stock_state.recharge_ticks[h] = 7;
    battle_stock_from_loadout();
    EXPECT_EQ(stock_state.used[h], 0);
    EXPECT_EQ(stock_state.recharge_ticks[h], 0);
    game_status.game_state = Game_State::Playing;
    stage_globals.stock[(size_t)heli] = 0;
    EXPECT_FLOAT_EQ(stock_recharge_left(heli), 10);
    for (int t = 0; t < 60; t++) ability_recharge_tick(false);
    EXPECT_NEAR(stock_recharge_left(heli), 8, 1e-4) << "two seconds of the ten gone";
    EXPECT_NEAR(stock_wait_left(heli).left, 8, 1e-4);
    for (int t = 0; t < 240; t++) ability_recharge_tick(false);
    EXPECT_FLOAT_EQ(stage_globals.stock[(size_t)heli], 1) << "the charge is back";
    EXPECT_EQ(stock_recharge_left(heli), 0);
    campaign_run.loadout = kept;
}
