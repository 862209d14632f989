// The restart tips: which tips a run calls for and in what order, the lead
// rotation, the card built after a breached run with its spots and texts, the
// re-test that marks a tip dealt with, the tips switched off, and the speed
// nudge's clock.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "../zones/zone_fixture.h"
#include "lang/lang.h"
#include "sim/placed_units.h"
#include "state/admin_args.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/player_settings.h"
#include "state/tip_card.h"
#include "tips/restart_tips.h"
#include "world/safezone_records.h"
#include "zones/ammo.h"
#include "zones/battle_hints.h"

namespace {

using T = Tip_Id;

// A breached, lost run with every other fact quiet: a gun covers the spot,
// the zones held half the people, nothing else is left over.
Tip_Facts quiet_breach() {
    Tip_Facts f;
    f.breached = f.lost = true;
    f.covering_now = 1;
    f.stage_money = 1000;
    f.sheltered_at_ready = 50;
    f.bronze = 10;
    f.gates = 1;
    return f;
}

std::vector<Tip_Id> ids(const Tip_Pick& p) { return {p.ids.begin(), p.ids.begin() + p.count}; }

TEST(Tips_Pick, Cases) {
    config_defaults(config);
    struct Case {
        const char* name;
        std::function<void(Tip_Facts&)> set;
        std::vector<Tip_Id> want;
    };
    const std::vector<Case> cases = {
        {"a covered spot and nothing left over", [](Tip_Facts&) {}, {}},
        {"the covering gun was lost", [](Tip_Facts& f) { f.guns_covering = 2, f.guns_covering_alive = 0, f.covering_now = 0; }, {T::Gun_Lost}},
        {"no gun ever covered it", [](Tip_Facts& f) { f.covering_now = 0; }, {T::No_Cover}},
        {"a gun held it inside its least reach", [](Tip_Facts& f) { f.covering_now = 0, f.too_close_now = 1; }, {T::Dead_Zone}},
        {"a big zone leads", [](Tip_Facts& f) { f.wall_share = 50, f.sheltered_at_ready = 60, f.covering_now = 0; },
         {T::Zone_Too_Big, T::No_Cover}},
        {"a big zone shown enough follows the cover tip",
         [](Tip_Facts& f) { f.wall_share = 50, f.sheltered_at_ready = 60, f.covering_now = 0, f.zone_shows = 3; },
         {T::No_Cover, T::Zone_Too_Big}},
        {"money left after a loss", [](Tip_Facts& f) { f.money = 500; }, {T::Unspent_Money}},
        {"fortifying fits: no unspent money",
         [](Tip_Facts& f) { f.money = 500, f.edge_found = true, f.edge_level = 1, f.fortify_cost = 100; }, {T::Fortify}},
        {"a fortify dearer than the money", [](Tip_Facts& f) { f.money = 500, f.edge_found = true, f.edge_level = 1, f.fortify_cost = 600; },
         {T::Unspent_Money}},
        {"money left after a win is no tip", [](Tip_Facts& f) { f.money = 500, f.lost = false; }, {}},
        {"a breach in a won run", [](Tip_Facts& f) { f.won = true, f.lost = false; }, {T::Breach_Won}},
        {"few sheltered and no gate", [](Tip_Facts& f) { f.sheltered_at_ready = 5, f.gates = 0; },
         {T::Save_Civilians, T::Add_Gates}},
        {"three at most",
         [](Tip_Facts& f) {
             f.covering_now = 0, f.horde_pct = 80, f.explosive_families = 2, f.edge_found = true, f.edge_level = 1,
             f.fortify_cost = 10, f.money = 100, f.ability_ready = true, f.sp_left = 3;
         },
         {T::No_Cover, T::Explosives, T::Fortify}},
        {"no breach: swimmers, specials and one general tip",
         [](Tip_Facts& f) {
             f.breached = false, f.swimmer_seen = true, f.specials = 2, f.ability_left = true, f.sp_left = 4, f.money = 900;
         },
         {T::Swimmers, T::Special_Buildings, T::Battle_Abilities}},
        {"the units tip wins over the abilities tip",
         [](Tip_Facts& f) { f.breached = false, f.ability_left = true, f.gun_types = 1, f.suggestion = Tip_Suggest::Mortar; },
         {T::Other_Units}},
        {"general tips shown enough stay away",
         [](Tip_Facts& f) { f.breached = false, f.ability_left = true, f.ability_shows = 3, f.specials = 1, f.special_shows = 3; },
         {}},
    };
    for (const Case& c : cases) {
        Tip_Facts f = quiet_breach();
        c.set(f);
        EXPECT_EQ(ids(tips_pick(f)), c.want) << c.name;
    }
}

TEST(Tips_Pick, TheSameLeadThreeCardsRunningGivesWay) {
    config_defaults(config);
    tip_card = Tip_Card{};
    auto card = [](std::vector<Tip_Id> in, i64 zone_shows = 0) {
        Tip_Pick p;
        for (Tip_Id id : in) p.ids[(size_t)p.count++] = id;
        tips_lead_rotate(&p, zone_shows);
        return ids(p);
    };
    EXPECT_EQ(card({T::No_Cover, T::Fortify}), (std::vector<Tip_Id>{T::No_Cover, T::Fortify}));
    EXPECT_EQ(card({T::No_Cover, T::Fortify}), (std::vector<Tip_Id>{T::No_Cover, T::Fortify}));
    EXPECT_EQ(card({T::No_Cover, T::Fortify}), (std::vector<Tip_Id>{T::Fortify, T::No_Cover}));
    EXPECT_EQ(tip_card.lead_tip, T::Fortify);
    EXPECT_EQ(tip_card.lead_repeats, 1);
    // A zone-too-big tip still allowed to lead keeps its place; one shown enough does not.
    tip_card = Tip_Card{};
    for (int i = 0; i < 3; i++) card({T::Zone_Too_Big, T::No_Cover});
    EXPECT_EQ(tip_card.lead_tip, T::Zone_Too_Big);
    EXPECT_EQ(card({T::Zone_Too_Big, T::No_Cover}, 3), (std::vector<Tip_Id>{T::No_Cover, T::Zone_Too_Big}));
}

struct Tips_Board : Zone_Board {
    Temp_Cwd cwd;  // the card saves the settings file here
    void SetUp() override {
        Zone_Board::SetUp();
        install_world.crop_offset = {0, 0};
        lang_table.texts.clear();
        lang_table.codepage = Codepage::Unicode;
        put("tips.dead_zone", "Your {unit} held it inside {m} m.");
        put("tips.fortify", "Level {lv} to {next} costs {cost} of {money}.");
        put("tips.unit.mortar", "mortar");
        battle_hints = Battle_Hints{};
        tip_card = Tip_Card{};
        confirm_modal = Confirm_Modal{};
        Player_Settings& p = player_settings;
        p.restart_tips = true;
        p.tips_speed_used = false;
        p.tips_speed_shows = p.tips_units_shows = p.tips_ability_shows = p.tips_special_shows = p.tips_zone_shows = 0;
        stage_globals.money = 10000;
        add(square(40, 40, 120, 120), {}, true);
        safezone_refresh();
        append_unit({80, 80}, Kind::Civilian, 1);
        units_recount();
    }
    void TearDown() override {
        battle_hints = Battle_Hints{};
        tip_card = Tip_Card{};
        lang_table.texts.clear();
        lang_table.codepage = Codepage::Latin;
        Zone_Board::TearDown();
    }
    static void put(const char* key, std::string text) { lang_table.texts[key] = std::make_unique<std::string>(text); }
    // A battle whose west wall breaks at (39, 61), then RETRY.
    static void breached_run() {
        game_status.game_state = Game_State::Playing;
        safezone_battle_begin();
        tips_battle_begin();
        buildings.broken_cells.push_back({30 * buildings.cols + 19, 5});
        battle_hints_step();
        ASSERT_TRUE(battle_hints.first_breach.seen);
        tips_debrief_mark(true, false);
        game_status.game_state = Game_State::Planning;
    }
    // A gun of kind k whose stats put p inside its least reach, or in reach.
    static void gun_at(Kind k, V2 breach, bool too_close) {
        append_unit(breach, k, 0);
        const i64 row = units.count - 1;
        Placed_Stats s;
        ASSERT_TRUE(placed_unit_stats(row, 1, &s));
        const f32 d = too_close ? s.min_range * 0.5f : (s.min_range + s.range) * 0.5f;
        ASSERT_TRUE(too_close ? s.min_range > 1 : s.range > 1);
        units.positions[(size_t)row] = breach + V2{d, 0};
        units_recount();
    }
};

TEST_F(Tips_Board, ABreachedRunPointsAtTheBreachAndTheRetestMarksWhatWasDone) {
    const V2 breach = {39, 61};
    gun_at(Kind::Mortar, breach, true);
    breached_run();
    tips_debrief_build();
    const Tip_Card& c = tip_card;
    ASSERT_TRUE(c.shown);
    ASSERT_GE(c.count, 2);
    EXPECT_EQ(c.entries[0].tip, T::Dead_Zone);
    EXPECT_EQ(c.entries[1].tip, T::Fortify);
    EXPECT_TRUE(c.entries[0].has_spot);
    EXPECT_FLOAT_EQ(c.entries[0].spot.x, 39);
    EXPECT_FLOAT_EQ(c.entries[0].spot.y, 61);
    EXPECT_NE(std::string(c.entries[0].text.data()).find("Your mortar held it inside"), std::string::npos);
    EXPECT_EQ(std::string(c.entries[1].text.data()).rfind("Level 1 to 2 costs $", 0), 0u);
    EXPECT_FALSE(battle_hints.debrief_pending);

    // Nothing done yet: the first re-test marks nothing.
    tips_recheck(0.01f);
    EXPECT_FALSE(c.entries[0].dealt);
    EXPECT_FALSE(c.entries[1].dealt);
    // The zone's walls go up a level: Fortify is dealt with by the next re-test, not before.
    for (u8& lv : zone_state.zones[0].levels) lv = 2;
    tips_recheck(0.2f);
    EXPECT_FALSE(c.entries[1].dealt);
    tips_recheck(0.3f);
    EXPECT_TRUE(c.entries[1].dealt);
    EXPECT_FALSE(c.entries[0].dealt);
    // A gun that reaches the spot deals with the dead zone.
    gun_at(Kind::Mortar, breach, false);
    tips_recheck(0.5f);
    EXPECT_TRUE(c.entries[0].dealt);
    // READY closes the card.
    game_status.game_state = Game_State::Playing;
    tips_recheck(0.01f);
    EXPECT_FALSE(c.shown);
}

TEST_F(Tips_Board, TipsOffUseUpTheDebriefAndTheConsoleStillOpensIt) {
    breached_run();
    player_settings.restart_tips = false;
    tips_debrief_build();
    EXPECT_FALSE(tip_card.shown);
    EXPECT_FALSE(battle_hints.debrief_pending);
    tips_debrief_build();  // nothing pending: nothing again
    EXPECT_FALSE(tip_card.shown);
    cmd_restart_tips(Admin_Args{});
    EXPECT_TRUE(tip_card.shown);
    EXPECT_EQ(tip_card.entries[0].tip, T::No_Cover);
    // No battle since the last debrief: a RETRY asks for nothing.
    tip_card = Tip_Card{};
    tips_debrief_mark(true, false);
    EXPECT_FALSE(battle_hints.debrief_pending);
}

TEST_F(Tips_Board, ATextTooLongForItsBufferIsCutOnAWholeCharacter) {
    std::string longest;
    for (int i = 0; i < 400; i++) longest += "\xC3\xA9";  // 800 bytes of two-byte letters
    put("tips.no_cover", longest);
    breached_run();
    tips_debrief_build();
    ASSERT_TRUE(tip_card.shown);
    const Tip_Entry& e = tip_card.entries[0];
    ASSERT_EQ(e.tip, T::No_Cover);
    const size_t n = strnlen(e.text.data(), e.text.size());
    EXPECT_LT(n, TIP_TEXT_BYTES);
    EXPECT_EQ(n % 2, 0u);
    EXPECT_EQ(n, TIP_TEXT_BYTES - 2);
}

TEST_F(Tips_Board, TheSpeedNudgeShowsAfterAMinuteSlowAndNeverOnceFasterWasUsed) {
    game_status.game_state = Game_State::Playing;
    tips_battle_begin();
    game_status.game_speed = 2;
    // The performance test's summary on screen: no slow battle time counts.
    dev_state.perftest_finished = true;
    for (int i = 0; i < 100; i++) tips_recheck(1);
    EXPECT_EQ(tip_card.slow_seconds, 0);
    dev_state.perftest_finished = false;
    for (int i = 0; i < 59; i++) tips_recheck(1);
    EXPECT_EQ(tip_card.nudge_timer, 0);
    tips_recheck(1);
    EXPECT_FLOAT_EQ(tip_card.nudge_timer, config.tips_speed_nudge_show_seconds);
    EXPECT_EQ(player_settings.tips_speed_shows, 1);
    for (int i = 0; i < 100; i++) tips_recheck(1);  // once a battle
    EXPECT_EQ(player_settings.tips_speed_shows, 1);
    EXPECT_EQ(tip_card.nudge_timer, 0);
    // 2x once: never again, in this battle or the next.
    game_status.game_speed = 4;
    tips_recheck(0.1f);
    EXPECT_TRUE(player_settings.tips_speed_used);
    tips_battle_begin();
    game_status.game_speed = 2;
    for (int i = 0; i < 100; i++) tips_recheck(1);
    EXPECT_EQ(tip_card.nudge_timer, 0);
    EXPECT_EQ(player_settings.tips_speed_shows, 1);
}

}  // namespace

// The "try other units" suggestion searches the zones for a free roof or a
// wide building and says what the suggested unit would reach there.
#include "../planning/placement_fixture.h"
#include "input/world_press.h"

namespace {

struct Suggest_Board : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        battle_hints = Battle_Hints{};
        config.tips_crowd_min = 1000000;  // no crowd at a breach calls for a mortar here
        config.tips_sniper_roof_min = 10;
        config.tips_garrison_width_min = 15;
        // In the zone: 0 (20 m wide, 12 m tall), 1 (10 m wide, 30 m tall); outside it: 2 (40 m tall).
        lay({{{20, 20}, {40, 40}, 120}, {{60, 20}, {70, 30}, 300}, {{200, 200}, {220, 220}, 400}});
        zone(10, 10, 100, 60);
        append_unit({50, 50}, Kind::Civilian, 1);  // a zone with nobody in it is no shelter
        units_recount();
        safezone_refresh();
    }
};

}  // namespace

TEST_F(Suggest_Board, TheTallestFreeRoofThenTheWidestFreeBuildingInsideTheZones) {
    ASSERT_EQ(garrison_place(0), 0);  // a garrison alone fought: building 0 is taken
    units_recount();
    Tip_Facts f = tips_restart_collect();
    ASSERT_EQ(f.gun_types, 1);
    EXPECT_EQ(f.suggestion, Tip_Suggest::Sniper);
    EXPECT_FLOAT_EQ(f.suggest_size, 30);  // building 1; the taller roof outside the zones is not offered
    EXPECT_FLOAT_EQ(f.suggest_reach, sniper_roof_band(sniper_roof_keys(config), 30, 0).reach);

    // No roof tall enough: the garrison is not suggested to a garrison, so the turret is.
    config.tips_sniper_roof_min = 100;
    EXPECT_EQ(tips_restart_collect().suggestion, Tip_Suggest::Turret);

    // A sniper alone fought: the widest free building (0, once its garrison is gone) for a garrison.
    for (i64 r = units.count - 1; r >= 0; --r)
        if (units.kinds[(size_t)r] == Kind::Garrison) unit_remove(r);
    units_recount();
    garrison_sync();
    append_unit({65, 25}, Kind::Sniper, 0);
    units_recount();
    f = tips_restart_collect();
    EXPECT_EQ(f.suggestion, Tip_Suggest::Garrison);
    EXPECT_FLOAT_EQ(f.suggest_size, 20);
    EXPECT_FLOAT_EQ(f.suggest_reach, garrison_reach_for(0, 400));
    config.tips_garrison_width_min = 25;
    EXPECT_EQ(tips_restart_collect().suggestion, Tip_Suggest::Turret);
}

// The suggestion names a unit the roster does not hold: the text says to
// equip it first.
TEST_F(Suggest_Board, AUnitOffTheRosterIsToBeEquippedFirst) {
    Temp_Cwd cwd;  // the card saves the settings file here
    lang_table.texts["tips.units_turret"] = std::make_unique<std::string>("Try turrets.");
    lang_table.texts["tips.units_equip"] = std::make_unique<std::string>("Equip: {tip}");
    config.tips_sniper_roof_min = 100;
    config.tips_garrison_width_min = 100;
    ASSERT_EQ(garrison_place(0), 0);
    units_recount();
    player_settings.restart_tips = true;
    player_settings.tips_units_shows = 0;
    struct Case {
        bool nest_on_roster;
        const char* text;
    } cases[] = {{true, "Try turrets."}, {false, "Equip: Try turrets."}};
    for (const Case& c : cases) {
        player_settings.roster_plan = roster_plan_default();
        if (!c.nest_on_roster) player_settings.roster_plan[3] = Tool::None;
        player_settings.roster_set = true;
        tip_card = Tip_Card{};
        battle_hints.debrief_pending = true;
        tips_debrief_build();
        ASSERT_TRUE(tip_card.shown);
        ASSERT_EQ(tip_card.entries[0].tip, Tip_Id::Other_Units);
        EXPECT_STREQ(tip_card.entries[0].text.data(), c.text);
    }
    tip_card = Tip_Card{};
    battle_hints = Battle_Hints{};
    lang_table.texts.erase("tips.units_turret");
    lang_table.texts.erase("tips.units_equip");
}
