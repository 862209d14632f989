// Console rows on the building under the cursor (height, place type, special
// ability), the greenspace fire and the bridge spans.
#include <gtest/gtest.h>

#include <string>

#include "abilities/fuel_blast.h"
#include "abilities/tick_extras.h"
#include "devtools/console_commands.h"
#include "draw/dead_ground.h"
#include "planning/budget_sites.h"
#include "planning/placement_fixture.h"
#include "planning/roofpost.h"
#include "planning/unit_price.h"
#include "state/selection.h"
#include "world/fire.h"
#include "world/hazards.h"

namespace {

// Every test here works on building 0: lay() puts down a single building and the tests hand its
// centre, ON, to console_run as the cursor. Points such as (300, 300) lie well clear of it and
// exercise the refusals.
struct Console_Buildings : Placement_Board {
    // One 20 m building at (100, 100) .. (120, 120), 12 m tall.
    static constexpr V2 ON = {110, 110};
    void SetUp() override {
        Placement_Board::SetUp();
        // The last number is the height in decimetres, so 120 means 12 m.
        lay({{{100, 100}, {120, 120}, 120}});
        // Gives building 0 a range of length zero, so it starts without a type and ranges[0]
        // exists for the tests that read it.
        install_world.building_types.ranges.assign(1, Type_Range{0, 0});
    }
    // The selection is global and the bridge tests leave a span in it, so it is cleared before the
    // board is taken down.
    void TearDown() override {
        sel_clear();
        Placement_Board::TearDown();
    }
};

// The cases run in order on one building with a sniper on its roof. Metres are typed and
// decimetres are stored in 16 bits: 12.34 becomes 123, a negative height becomes 0 and 1e12 is
// held at 65535, which the reply rounds from 6553.5 to 6554 m.
TEST_F(Console_Buildings, SetBuildingHeightStoresWhatFitsAndRooftopsFollow) {
    const i64 sniper = placed_unit_spawn(Kind::Sniper, 0, {1, 0}, Payload::Blast);
    ASSERT_GE(sniper, 0);
    // roof_h is keyed by the unit's id, not by its index in the unit arrays.
    const i64 id = units.ids[(size_t)sniper];
    const struct {
        const char* line;
        u16 dm;
        const char* flash;
    } cases[] = {
        {"set building height", 300, "building height 30 m"},
        {"set building height 12.34", 123, "building height 12 m"},
        {"set building height -5", 0, "building height 0 m"},
        {"set building height 1e12", 65535, "building height 6554 m"},
        {"set building height 45", 450, "building height 45 m"},
    };
    for (const auto& c : cases) {
        console_run(c.line, ON);
        EXPECT_EQ(install_world.building_info[0].height_dm, c.dm) << c.line;
        EXPECT_EQ(flash_text(), c.flash) << c.line;
        // The roof gun's height and the building's full health follow the new height.
        if (c.dm > 0) {
            EXPECT_FLOAT_EQ(units.roof_h.at(id), c.dm * 0.1f) << c.line;
        } else {
            // Height 0 means no known height, so the gun's entry has to be gone rather than hold
            // 0.
            EXPECT_EQ(units.roof_h.count(id), 0u) << c.line;
        }
        // Full health takes the configured unknown height in place of 0 and clamps the rest to 0.5
        // .. 1000 m, so the 6553.5 m case counts as 1000 m.
        const f32 h = std::clamp(c.dm > 0 ? c.dm * 0.1f : config.view3d_unknown_height, 0.5f, 1000.0f);
        EXPECT_FLOAT_EQ(buildings.max_hp[0], h * config.building_hp_per_m + config.building_hp) << c.line;
    }
    // A miss must leave the building alone: 450 is what the last case stored.
    console_run("set building height 50", {300, 300});
    EXPECT_EQ(flash_text(), "no building data under the cursor");
    EXPECT_EQ(install_world.building_info[0].height_dm, 450);
}

// Each run of the command moves one type on. The tenth run leaves the building without a type and
// the eleventh starts again at the first.
TEST_F(Console_Buildings, CycleBuildingTypeWalksNineTypesThenNone) {
    const Class_List classes[] = {Class_List::Fuel,   Class_List::Armory, Class_List::Civic,
                                  Class_List::Medic,  Class_List::Airlift, Class_List::Trade,
                                  Class_List::Trade,  Class_List::None,   Class_List::None};
    const char* last_words[] = {"gas_station", "gun_and_ammo_store", "police_station", "hospital", "airport",
                                "bank_or_credit_union", "hardware_store", "pharmacy", "school"};
    for (size_t i = 0; i < std::size(classes); i++) {
        console_run("cycle building type", ON);
        const std::string_view t = bldg_first_type(0);
        // Type names are paths with the specific type last, so only the ending is compared.
        EXPECT_TRUE(t.ends_with(last_words[i])) << i << " " << t;
        EXPECT_EQ(bldg_class_list_of(0), classes[i]) << i;
        // The pharmacy and the school have no class either, so the count is what tells them apart
        // from the untyped step.
        EXPECT_EQ(install_world.building_types.ranges[0].count, 1u) << i;
        EXPECT_TRUE(flash_text().starts_with("type: ")) << flash_text();
    }
    console_run("cycle building type", ON);
    EXPECT_EQ(flash_text(), "type: none");
    EXPECT_EQ(install_world.building_types.ranges[0].count, 0u);
    EXPECT_EQ(bldg_class_list_of(0), Class_List::None);
    console_run("cycle building type", ON);
    EXPECT_EQ(bldg_class_list_of(0), Class_List::Fuel);
    // The pool of type names holds each type once however often it is stepped through.
    EXPECT_EQ(install_world.type_names.size(), std::size(classes));
}

// The board's price change is settled while planning only: a sniper on a
// reduced-cost trade building costs full price once the building is no
// longer a trade building.
TEST_F(Console_Buildings, CycleBuildingTypeSettlesThePriceChangeWhilePlanning) {
    config.class_reduced_cost_percent = 50;
    zone(90, 90, 130, 130);
    for (const Game_State state : {Game_State::Planning, Game_State::Playing}) {
        // Removes the sniper of the pass before, so board_value() covers just one unit.
        units_reset();
        bldg_type_set(0, "services_and_business/financial_service/bank_or_credit_union");
        building_classes_fill();
        building_classes.bldg_pick[0] = (u8)Bldg_Ability::Reduced_Cost;
        ASSERT_GE(placed_unit_spawn(Kind::Sniper, 0, {1, 0}, Payload::Blast), 0);
        // At 50 percent this is half the full price, so losing the class doubles the board's value
        // and the amount to settle is again cheap.
        const f64 cheap = board_value();
        // The phase changes only after the sniper is placed and priced, so both passes start from
        // the same board.
        game_status.game_state = state;
        stage_globals.money = 1000;
        console_run("cycle building type", ON);  // a hardware store: trade still
        EXPECT_EQ(stage_globals.money, 1000.0f);
        console_run("cycle building type", ON);  // a pharmacy: no class
        EXPECT_NEAR(board_value(), 2 * cheap, 0.01);
        // In both phases the board is worth more afterwards, but money pays the difference in
        // planning alone.
        EXPECT_NEAR(stage_globals.money, state == Game_State::Planning ? 1000 - cheap : 1000, 0.01);
    }
}

// Covers a first pick, a step from one pick to another and the wrap back to the start of a class's
// list. Fuel and airlift name their one ability in the reply while the stored pick stays None.
TEST_F(Console_Buildings, BuildingAbilityStepsAPickedClassAndLeavesAFixedOne) {
    zone(90, 90, 130, 130);
    const struct {
        Class_List cls;
        Bldg_Ability before, after;
        const char* flash;
    } cases[] = {
        {Class_List::Armory, Bldg_Ability::None, Bldg_Ability::Supply,
         "building.class.armory: building.ability.supply"},
        {Class_List::Armory, Bldg_Ability::Command_Post, Bldg_Ability::Supply,
         "building.class.armory: building.ability.supply"},
        {Class_List::Civic, Bldg_Ability::Militia, Bldg_Ability::Broadcast,
         "building.class.civic: building.ability.broadcast"},
        {Class_List::Trade, Bldg_Ability::Police, Bldg_Ability::Money, "building.class.trade: building.ability.money"},
        {Class_List::Trade, Bldg_Ability::Repair, Bldg_Ability::Money, "building.class.trade: building.ability.money"},
        {Class_List::Fuel, Bldg_Ability::None, Bldg_Ability::None,
         "building.class.fuel: building.ability.explosive, fixed"},
        {Class_List::Airlift, Bldg_Ability::None, Bldg_Ability::None,
         "building.class.rescue: building.ability.airlift, fixed"},
        {Class_List::None, Bldg_Ability::None, Bldg_Ability::None, "no special building under the cursor"},
    };
    for (const auto& c : cases) {
        // Class and pick are written directly, so the cases do not depend on the building's type
        // or on each other.
        building_classes.bldg_class[0] = c.cls;
        building_classes.bldg_pick[0] = (u8)c.before;
        console_run("building ability", ON);
        EXPECT_EQ(building_classes.bldg_pick[0], (u8)c.after) << c.flash;
        EXPECT_EQ(flash_text(), c.flash);
    }
    // The last case left the pick at None, and an armory would step from there to Supply, so None
    // below shows that the refusal changed nothing.
    building_classes.bldg_class[0] = Class_List::Armory;
    game_status.game_state = Game_State::Playing;
    console_run("building ability", ON);
    EXPECT_EQ(flash_text(), "abilities can only be picked during planning");
    EXPECT_EQ(building_classes.bldg_pick[0], (u8)Bldg_Ability::None);
}

TEST_F(Console_Buildings, IgniteRefusesPlanningAndABuildingLitOnce) {
    auto flash = [] { return std::string(hud_flash.buffer, hud_flash.len); };
    game_status.game_state = Game_State::Planning;
    console_run("ignite building", ON);
    // The list may still be empty before anything has burnt, so its size is tested before entry 0
    // is read.
    EXPECT_TRUE(fuel_state.gone_up.empty() || !fuel_state.gone_up[0]);
    game_status.game_state = Game_State::Playing;
    console_run("ignite building", ON);
    // rfind with position 0 matches only at the start, which makes this a prefix test.
    EXPECT_EQ(flash().rfind("lit: a ", 0), 0u) << flash();
    console_run("ignite building", ON);
    EXPECT_EQ(flash(), "that building has already gone up");
    console_run("ignite building", {500, 500});
    EXPECT_EQ(flash(), "no building under the cursor");
    // Drops the mark that building 0 has gone up, which would otherwise outlast this test.
    fuel_state = Fuel_State{};
}

TEST_F(Console_Buildings, BurnGreenspaceLightsOnlyGreenFuelCells) {
    Fire_Spread& s = units.hazards.spread;
    fire_fuel_size(&s, install_world.world_size);
    s.tiles[0] = std::make_unique<Fuel_Tile>(Fuel_Tile{});
    s.tiles[0]->state[2 * 32 + 1] = FUEL_GREEN;  // the cell (8 .. 16, 16 .. 24)
    // Cells are 8 m square, so 1000 of them make 64000 m2, the 0.06 km2 in the replies. The figure
    // comes from this counter, not from the single green cell set above.
    s.cells = 1000;
    const struct {
        V2 at;
        bool lit;
    } cases[] = {{{12, 20}, true}, {{4, 20}, false}, {{-4, 20}, false}, {{12, -1e30f}, false}, {{1e30f, 20}, false}};
    // The first point lies in the green cell and the second in its neighbour. The others are off
    // the map, two of them far beyond any integer cell index, and must get the ordinary refusal.
    for (const auto& c : cases) {
        units.hazards.patches.clear();
        console_run("burn greenspace here", c.at);
        EXPECT_EQ(units.hazards.patches.size(), c.lit ? 1u : 0u) << c.at.x << "," << c.at.y;
        EXPECT_EQ(flash_text().starts_with(c.lit ? "greenspace lit (0.06 km2 of it on this map, "
                                                 : "no greenspace here (0.06 km2 of it on this map)"),
                  true)
            << flash_text();
    }
    // 1e300 does not fit a 32-bit float, so the radius has to be capped at 100000 instead of
    // becoming infinite.
    console_run("burn greenspace here 1e300", {12, 20});
    ASSERT_EQ(units.hazards.patches.size(), 1u);
    EXPECT_EQ(units.hazards.patches[0].radius, 100000.0f);
}

// A span of 10 x 1 deck cells (20 x 2 m) from (20, 20): 70 health with the
// bridge keys below.
struct Console_Bridges : Console_Buildings {
    // Health is length times 2 plus width times 15: 20 * 2 + 2 * 15 = 70, inside the limits 1 and
    // 2500. With 30 damage a hit the span goes 70, 40, 10 and then sinks.
    void SetUp() override {
        Console_Buildings::SetUp();
        config.bridge_hp_min = 1;
        config.bridge_hp_max = 2500;
        config.bridge_hp_per_length = 2;
        config.bridge_hp_per_width = 15;
        config.bomber_damage = 30;
        config.bomber_bridge_collapse_seconds = 0;
        for (i64 x = 10; x < 20; x++) {
            // Cells are 2 m wide and stored row by row, so row 10 with columns 10 .. 19 covers x
            // 20 .. 40 and y 20 .. 22.
            const i64 c = 10 * buildings.cols + x;
            buildings.cells[(size_t)c] = Cell_Open;
            // An open cell alone is plain ground; the bit in the bridge set is what marks it as
            // deck.
            bit_set(buildings.bridge, c);
        }
    }
};

TEST_F(Console_Bridges, HitWearsTheSpanDownAndSelectReadsIt) {
    const V2 deck = {30, 21};
    // Cleared first, so that finding it set after the hits proves that they raised it.
    dead_ground.rebuild_all = false;
    console_run("select bridge here", deck);
    EXPECT_EQ(flash_text(), "bridge selected: 70 / 70 health (20 x 2 m)");
    // The span's key is the index of its first cell, although the cursor was over column 15.
    EXPECT_EQ(selection.bridge_key, 10 * buildings.cols + 10);
    const char* hits[] = {"bridge hit, 40 health left", "bridge hit, 10 health left", "bridge hit and sunk"};
    for (const char* want : hits) {
        console_run("hit bridge here 1", deck);
        EXPECT_EQ(flash_text(), want);
        // Checked after the first hit, while the span still stands: selecting must show the worn
        // health, and a typed 30 must widen the reach enough to find the deck.
        if (std::string(want) == "bridge hit, 40 health left") {
            console_run("select bridge here", {40, 45});  // 24 m from the nearest deck cell
            EXPECT_EQ(flash_text(), "no bridge under the cursor");
            console_run("select bridge here 30", {40, 45});
            EXPECT_EQ(flash_text(), "bridge selected: 40 / 70 health (20 x 2 m)");
        }
    }
    // The blast's own patch sank (no ripple with collapse_seconds 0).
    EXPECT_EQ(buildings.cells[(size_t)(10 * buildings.cols + 15)], Cell_Water);
    // Wearing the span out sinks the deck around the cursor only; the far end at x 20 .. 22 stays.
    EXPECT_EQ(buildings.cells[(size_t)(10 * buildings.cols + 10)], Cell_Open);
    EXPECT_TRUE(dead_ground.rebuild_all) << "the sunk deck's dead ground is rebuilt";
    dead_ground.rebuild_all = false;
    console_run("hit bridge here 1", {200, 200});
    EXPECT_EQ(flash_text(), "no bridge under the cursor");
}

// One command sinks deck that still has its full 70 health.
TEST_F(Console_Bridges, SinkDropsTheDeckInsideTheRadiusWhateverItsHealth) {
    dead_ground.rebuild_all = false;
    console_run("sink bridge here 5", {30, 21});
    EXPECT_EQ(flash_text(), "bridge sunk, radius 5");
    EXPECT_EQ(units.bridge_killer, Kill_Source::Bomber);
    i64 water = 0;
    for (i64 x = 10; x < 20; x++) water += buildings.cells[(size_t)(10 * buildings.cols + x)] == Cell_Water;
    EXPECT_EQ(water, 6);  // the cell centres 25 .. 35 lie within 5 m
    EXPECT_TRUE(battle_extras.unit_colors_dirty);
    EXPECT_TRUE(dead_ground.rebuild_all) << "the sunk deck's dead ground is rebuilt";
    dead_ground.rebuild_all = false;
    // The nearest deck left has its centres at x 23 and 37, 7 m from the cursor, so a radius of 5
    // finds nothing.
    console_run("sink bridge here 5", {30, 21});
    EXPECT_EQ(flash_text(), "no bridge under the cursor");
    // The four end cells are still standing, so there is deck to sink, and the huge radius is
    // capped at 100000.
    console_run("sink bridge here 1e300", {30, 21});
    EXPECT_EQ(flash_text(), "bridge sunk, radius 100000");
}

}  // namespace
