// Placements through the tools: roof units on buildings with their price
// (x1.2 outside the zones), the refusals and what they leave unchanged, and
// the placed units' first-shot timers.
#include "input/world_press.h"
#include "input/tool_state.h"
#include "placement_fixture.h"

#include "abilities/para_drops.h"
#include "input/drag_paint.h"
#include "state/input_state.h"
#include "state/tutorial_state.h"
#include "support/sesslog_lines.h"
#include "planning/placed_units.h"
#include "planning/unit_price.h"
#include "planning/garrison_reach.h"

namespace {

struct Placements : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        config.cost_sniper = 50;
        config.cost_mortar = 75;
        config.cost_nest = 90;
        config.cost_mine = 15;
        config.safezone_outside_price_mult = 1.2f;
        // In the zone: 0 (20 m, 12 m tall) and 1; outside it: 2.
        lay({{{20, 20}, {40, 40}, 120}, {{60, 20}, {80, 40}}, {{200, 200}, {220, 220}}});
        zone(10, 10, 100, 60);
    }
    std::string last_label() const {
        return world_labels.empty() ? "" : std::string(world_labels.back().text, (size_t)world_labels.back().len);
    }
};

}  // namespace

TEST_F(Placements, RoofUnitsPayTheirBuildingsPrice) {
    EXPECT_TRUE(sniper_place(0, {0, 1}));
    EXPECT_FLOAT_EQ(stage_globals.money, 10000 - 50);
    EXPECT_TRUE(sniper_place(2, {1, 0}));
    EXPECT_FLOAT_EQ(stage_globals.money, 10000 - 50 - 60);  // one price for check and charge
    EXPECT_TRUE(mortar_place(1, Tool::Mortar));
    EXPECT_FLOAT_EQ(stage_globals.money, 10000 - 110 - 75);
    ASSERT_EQ(units.count, 3);
    EXPECT_EQ(units.n_sniper, 2);
    // On its roof: its building, pad and height, facing its aim, its first shot one cooldown away.
    i64 id = units.ids[0];
    EXPECT_EQ(units.roof_bldg.at(id), 0);
    EXPECT_FLOAT_EQ(units.roof_h.at(id), 12);
    EXPECT_FLOAT_EQ(units.dirs[0].y, 1);
    EXPECT_FLOAT_EQ(units.timers[0], config.sniper_fire_cooldown);
    EXPECT_FLOAT_EQ(units.timers[2], mortar_stats(Payload::Blast).fire_cooldown);
    EXPECT_FLOAT_EQ(unit_value(1), 60);
    garrison_refresh_flags();
    EXPECT_EQ(roof_state.roof_marks, (std::vector<u8>{1, 2, 1}));
    // A taken roof refuses with its reason before any price is looked at.
    stage_globals.money = 0;
    EXPECT_EQ(tower_site_check(centre({{60, 20}, {80, 40}})), -1);
    EXPECT_EQ(last_label(), "bar.err.holds_mortar");
    EXPECT_EQ(garrison_place(0), -1);
    EXPECT_EQ(last_label(), "bar.err.holds_sniper");
}

// A sniper or a turret put on a roof is written to the session log with its
// aim, as every other placement is; a refused one is not.
TEST_F(Placements, RoofPlacementsAreLoggedWithTheirAim) {
    sesslog_open_in_memory();
    EXPECT_TRUE(sniper_place(0, {0, 1}));
    EXPECT_TRUE(turret_place(1, Tool::Nest, {1, 0}));
    stage_globals.money = 0;
    EXPECT_FALSE(sniper_place(2, {1, 0}));
    const std::vector<nlohmann::json> placed = sesslog_pending("place");
    sesslog_close_in_memory();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NEAR(placed[0]["aim_deg"].get<double>(), 90, 0.1);
    EXPECT_NEAR(placed[1]["aim_deg"].get<double>(), 0, 0.1);
    EXPECT_NE(placed[0]["what"], placed[1]["what"]);
}

TEST_F(Placements, GarrisonsStackAndMark) {
    i64 b = garrison_place(0);
    ASSERT_EQ(b, 0);
    ASSERT_EQ(units.count, 1);
    EXPECT_FLOAT_EQ(units.timers[0], config.garrison_fire_cooldown);
    EXPECT_EQ(garrison_state.bldg_levels[0], 1);
    EXPECT_EQ(bldg_held_by(0), 0);
    EXPECT_FALSE(bldg_takes_unit(0));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(tower_level_up(0));
    EXPECT_FALSE(tower_level_up(0));  // level 4 is the top
    EXPECT_EQ(units.levels.at(units.ids[0]), 4);
    EXPECT_EQ(garrison_state.bldg_levels[0], 4);
    // Removed, its mark goes on the next sync.
    unit_remove(0);
    units_recount();
    garrison_sync();
    EXPECT_EQ(garrison_state.bldg_levels[0], 0);
}

// A settings reload prices the bar afresh: a new base price shows at once.
TEST_F(Placements, AReloadRepricesTheGarrisonBar) {
    garrison_labels_refresh();
    const f32 before = garrison_state.bar_price_min;
    config.cost_garrison_base += 10;
    garrison_reprice_reaches();
    garrison_labels_refresh();
    EXPECT_FLOAT_EQ(garrison_state.bar_price_min, before + 10);
}

// A garrison spawned by placement number holds and marks its stand group's
// building, at the level held to 1-4; the simulation's own spawn marks nothing.
TEST_F(Placements, GarrisonSpawnMarksTheStandGroupsBuilding) {
    install_world.table.stand_alias = {0, 0, 2};  // 1 shares 0's stand point
    garrison_refresh_flags();
    ASSERT_TRUE(garrison_spawn(1, 9));
    EXPECT_EQ(units.garrison_posts.at(units.ids[0]).bldg, 0);
    EXPECT_EQ(garrison_state.bldg_levels, (std::vector<u8>{4, 0, 0}));
    EXPECT_EQ(garrison_state.marks, (std::vector<std::pair<i64, i64>>{{0, 4}}));
    ASSERT_TRUE(spawn_garrison(2, 2, bldg_site(2)));
    EXPECT_EQ(garrison_state.bldg_levels[2], 0);
    EXPECT_FALSE(garrison_spawn(7, 1));
    EXPECT_FALSE(garrison_spawn(-1, 1));
    EXPECT_EQ(garrison_state.marks.size(), 1u);
    EXPECT_EQ(units.count, 2);
}

TEST_F(Placements, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        void (*act)();
        const char* label;
    };
    const Case cases[] = {
        {"an invalid building", [] { EXPECT_EQ(placed_unit_spawn(Kind::Sniper, 99, {0, 0}, Payload::Blast), -1); }, ""},
        {"a sniper on an invalid site", [] { EXPECT_FALSE(sniper_place(-1, {0, 0})); }, ""},
        {"a turret on an invalid site", [] { EXPECT_FALSE(turret_place(7, Tool::Nest, {0, 0})); }, ""},
        {"a mine on a roof", [] { tool_click(Tool::Mine, {30, 30}); }, "bar.err.open_ground"},
        {"a roof tool off every roof", [] { tool_click(Tool::Mortar, {150, 150}); }, "hud.place_on_roof"},
        {"a garrison off every building", [] { tool_click(Tool::Garrison, {150, 150}); }, "bar.err.click_building"},
    };
    for (const Case& c : cases) {
        placement_errors_clear();
        c.act();
        EXPECT_EQ(units.count, 0) << c.what;
        EXPECT_FLOAT_EQ(stage_globals.money, 10000) << c.what;
        EXPECT_EQ(last_label(), c.label) << c.what;
    }
    // Outside the play area, and short of money.
    install_world.ring = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    tool_click(Tool::Mine, {150, 150});
    EXPECT_EQ(last_label(), "hud.outside_play_area");
    stage_globals.money = 10;
    tool_click(Tool::Mine, {50, 50});
    EXPECT_EQ(last_label(), "bar.err.insufficient_funds");
    EXPECT_EQ(units.count, 0);
    stage_globals.money = 15;
    tool_click(Tool::Mine, {50, 50});
    EXPECT_EQ(units.n_mine, 1);
    EXPECT_EQ(stage_globals.money, 0);
}

// A press with the sniper in hand starts the aim on the roof; the release
// places it, aimed from the building towards the release point.
TEST_F(Placements, SniperAimsOnRelease) {
    tool_select(Tool::Sniper);
    ASSERT_TRUE(tool_state.sniper);
    world_press({30, 30}, {30, 30}, {0, 0}, false);
    ASSERT_TRUE(tool_state.aiming);
    EXPECT_EQ(units.count, 0);
    camera.centre = {30, 30};
    camera.zoom = camera.zoom_target = 1;
    camera_window = {200, 200, 1};
    aim_release(world_to_screen({30.2f, 30}, 0));
    EXPECT_FALSE(tool_state.aiming);
    ASSERT_EQ(units.n_sniper, 1);
    EXPECT_NEAR(units.dirs[0].x, 1, 1e-3f);
    EXPECT_FLOAT_EQ(stage_globals.money, 10000 - 50);
}

// Releasing a sniper aim tells the tutorial how it was aimed: a release where
// the press was (under 5 units) is a click, farther a drag; a sniper that was
// not placed tells it nothing.
TEST_F(Placements, SniperAimReleaseTellsTheTutorialHowItWasAimed) {
    camera.centre = {30, 30};
    camera.zoom = camera.zoom_target = 1;
    camera_window = {200, 200, 1};
    struct Case {
        const char* name;
        f32 release_dx;
        f32 money;
        u32 heard;
    };
    const Case cases[] = {
        {"a click", 3, 10000, TUT_AIM_CLICK},
        {"a drag", 12, 10000, TUT_AIM_DRAG},
        {"refused", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage_globals.money = c.money;
        tut_actions = 0;
        input.press_pos = {-500, -500};  // a camera drag's press, long ago
        tool_select(Tool::Sniper);
        const V2 press = world_to_screen({30, 30}, 0);
        world_press({30, 30}, {30, 30}, press, false);
        ASSERT_TRUE(tool_state.aiming);
        commit_paint({press.x + c.release_dx, press.y});
        EXPECT_FALSE(tool_state.aiming);
        EXPECT_EQ(tut_actions & (TUT_AIM_CLICK | TUT_AIM_DRAG), c.heard);
        tool_disarm();
        units_reset();
    }
    tut_actions = 0;
}

// Taken from the battle stock during the battle (no money), the Turret and
// the mortar come by parachute as the kind bought, a railgun goes on its
// roof at once; with the stock spent the tool is refused.
TEST_F(Placements, BattlePurchasesComeByAir) {
    game_status.game_state = Game_State::Playing;
    clear_para_drops();
    camera.centre = {120, 120};
    camera_window = {1280, 800, 1};
    struct Case {
        const char* what;
        bool (*buy)();
        Stock_Item item;
        u8 drop;
        u8 payload;
        const char* hint;
    } cases[] = {
        {"a Turret", [] { return turret_place(2, Tool::Nest, {1, 0}); }, Stock_Item::Nest, Drop_Turret, 0,
         "hud.turret_inbound"},
        {"a gas mortar", [] { return mortar_place(1, Tool::GasMortar); }, Stock_Item::GasMortar, Drop_Mortar,
         (u8)Payload::Gas, "bar.flash.mortar_inbound"},
    };
    for (const Case& c : cases) {
        clear_para_drops();
        stage_globals.stock[(size_t)c.item] = 1;
        ASSERT_TRUE(c.buy()) << c.what;
        EXPECT_FLOAT_EQ(stage_globals.money, 10000) << c.what;
        EXPECT_FLOAT_EQ(stage_globals.stock[(size_t)c.item], 0) << c.what;
        EXPECT_EQ(units.count, 0) << c.what;  // not on the roof yet
        ASSERT_EQ(para_drops.planes.size(), 1u) << c.what;
        EXPECT_EQ(para_drops.planes[0].kind, c.drop) << c.what;
        EXPECT_EQ(para_drops.planes[0].payload, c.payload) << c.what;
        EXPECT_EQ(flash_text(), c.hint) << c.what;
        clear_para_drops();
        EXPECT_FALSE(c.buy()) << c.what << ": none left";
        EXPECT_TRUE(para_drops.planes.empty()) << c.what;
    }
    stage_globals.stock[(size_t)Stock_Item::GasMortar] = 1;
    ASSERT_TRUE(mortar_place(1, Tool::GasMortar));
    // The last one bought (the gas mortar) lands on its roof as a gas mortar.
    for (int t = 0; t < 4000 && !(para_drops.planes.empty() && para_drops.chutes.empty()); ++t) update_parachutes();
    ASSERT_EQ(units.count, 1);
    EXPECT_EQ(units.kinds[0], Kind::Mortar);
    EXPECT_EQ(units.payloads.at(units.ids[0]), Payload::Gas);
    EXPECT_LT(v2_len2(units.positions[0] - V2{70, 30}), 12.0f * 12.0f);
    // A railgun is never dropped.
    clear_para_drops();
    stage_globals.stock[(size_t)Stock_Item::Railgun] = 1;
    ASSERT_TRUE(turret_place(0, Tool::Railgun, {0, 1}));
    EXPECT_TRUE(para_drops.planes.empty());
    EXPECT_EQ(units.count, 2);
    clear_para_drops();
}

// The placed-unit list follows the counters: a mine placed or removed is
// seen at the next look, and officers never join it.
TEST_F(Placements, PlacedUnitListFollowsTheCounters) {
    units_recount();
    const i64 before = sync_placed_units();
    append_unit({50, 50}, Kind::Police, 1);
    append_unit({60, 60}, Kind::Mine, 0);
    units_recount();
    EXPECT_EQ(sync_placed_units(), before + 1);
    ASSERT_FALSE(placed_units.empty());
    EXPECT_EQ(units.kinds[(size_t)placed_units.back()], Kind::Mine);
    for (i64 i : placed_units) EXPECT_NE(units.kinds[(size_t)i], Kind::Police);
    unit_remove(units.count - 1);
    units_recount();
    EXPECT_EQ(sync_placed_units(), before);
    EXPECT_EQ((i64)placed_units.size(), before);
}
