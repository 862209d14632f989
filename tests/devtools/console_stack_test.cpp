// The console's "stack up here": which tower it finds (the drawn price tags
// first, the last drawn winning and a stale one skipped, then the tower on
// the building under the cursor, a garrison included), the free steps that
// stop at level 4, the refusal, and the summary it flashes.
#include <gtest/gtest.h>

#include <string>

#include "../planning/placement_fixture.h"
#include "core/frame_text.h"
#include "devtools/console_commands.h"
#include "hud/hud_labels.h"
#include "lang/lang.h"
#include "planning/roofpost.h"
#include "sim/placed_units.h"
#include "state/input_state.h"
#include "support/test_paths.h"

namespace {

constexpr const char* NONE = "no garrison, sniper, mortar or Turret under the cursor";

struct Stack_Up : Placement_Board {
    const Bldg_Spec left{{20, 20}, {40, 40}, 120}, right{{100, 20}, {120, 40}, 120}, empty{{200, 200}, {220, 220}};
    void SetUp() override {
        Placement_Board::SetUp();
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
        lang_select("en");
        lang_load();
        frame_text_reset();
        input = Input_State{};
        upgrade_label_spots.clear();
        config.cost_sniper = 50;
        config.cost_nest = 90;
        config.safezone_outside_price_mult = 1;
        config.sniper_level_up = level_bit(Level_Stat::Fire_Rate) | level_bit(Level_Stat::Range);
        config.nest_level_up = config.garrison_level_up = level_bit(Level_Stat::Magazine);
        lay({left, right, empty});
    }
    void TearDown() override {
        upgrade_label_spots.clear();
        input = Input_State{};
        lang_table = Lang_Table{};
        Placement_Board::TearDown();
    }
    static i64 level(i64 row) { return unit_level(row); }
    // A price tag drawn over the unit in row `row` (its id as recorded).
    static void tag(f32 x0, f32 y0, f32 x1, f32 y1, i64 row, u64 id) { upgrade_label_spots.push_back({x0, y0, x1, y1, row, id}); }
};

}  // namespace

TEST_F(Stack_Up, StepsFreeAndStopsAtLevelFour) {
    const i64 sniper = placed_unit_spawn(Kind::Sniper, 0, {0, 1}, Payload::Blast);
    ASSERT_GE(sniper, 0);
    units_recount();
    const V2 on = centre(left);
    stage_globals.money = 70;
    struct Case {
        const char* line;
        i64 level;
        const char* flash;
    };
    // Level 1 to 3, then a count past the top stops at 4; at the top, and
    // for a count of 0 or less, the summary comes back unchanged.
    const Case cases[] = {
        {"stack up here 2", 3, "Sniper at level 3: x6 fire rate, x2.4 range, worth $300"},
        {"stack up here 5", 4, "Sniper at level 4: x12 fire rate, x3.5 range, worth $600"},
        {"stack up here", 4, "Sniper at level 4: x12 fire rate, x3.5 range, worth $600"},
        {"stack up here -3", 4, "Sniper at level 4: x12 fire rate, x3.5 range, worth $600"},
    };
    for (const Case& c : cases) {
        console_run(c.line, on);
        EXPECT_EQ(level(sniper), c.level) << c.line;
        EXPECT_EQ(flash_text(), c.flash) << c.line;
    }
    EXPECT_EQ(stage_globals.money, 70.0f);  // never charged
}

TEST_F(Stack_Up, GarrisonUnderTheCursorIsFoundByItsBuilding) {
    ASSERT_TRUE(garrison_spawn(2, 1));
    const i64 row = units.count - 1;
    units_recount();
    // Off its centre, still on its roof.
    console_run("stack up here", {205, 218});
    EXPECT_EQ(level(row), 2);
    EXPECT_EQ(garrison_state.bldg_levels[2], 2);
    EXPECT_EQ(flash_text().rfind("Garrison at level 2: x3 magazine, worth $", 0), 0u) << flash_text();
}

TEST_F(Stack_Up, RefusesWhereNoTowerStands) {
    const i64 sniper = placed_unit_spawn(Kind::Sniper, 0, {0, 1}, Payload::Blast);
    append_unit({300, 300}, Kind::Mine, 0);  // a placed unit, but not a tower
    const i64 mine = units.count - 1;
    units_recount();
    input.mouse_pos = {50, 50};
    struct Case {
        const char* what;
        V2 cursor;
        bool stale_tag;  // a tag under the mouse whose unit's row now holds another id
        bool mine_tag;   // a tag under the mouse over the mine
    };
    const Case cases[] = {
        {"open ground", {300, 300}, false, false},
        {"an empty building", centre(empty), false, false},
        {"a stale tag", {300, 300}, true, false},
        {"a tag over a mine", {300, 300}, false, true},
    };
    for (const Case& c : cases) {
        upgrade_label_spots.clear();
        if (c.stale_tag) tag(0, 0, 100, 100, sniper, (u64)units.ids[(size_t)sniper] + 1000);
        if (c.mine_tag) tag(0, 0, 100, 100, mine, (u64)units.ids[(size_t)mine]);
        hud_flash = Hud_Flash{};
        console_run("stack up here 3", c.cursor);
        EXPECT_EQ(flash_text(), NONE) << c.what;
        EXPECT_EQ(level(sniper), 1) << c.what;
    }
}

TEST_F(Stack_Up, DrawnTagsComeFirstTheLastDrawnWinning) {
    const i64 sniper = placed_unit_spawn(Kind::Sniper, 0, {0, 1}, Payload::Blast);
    const i64 nest = placed_unit_spawn(Kind::Nest, 1, {0, 1}, Payload::Blast);
    ASSERT_GE(nest, 0);
    units_recount();
    const u64 sniper_id = (u64)units.ids[(size_t)sniper], nest_id = (u64)units.ids[(size_t)nest];
    input.mouse_pos = {50, 50};
    // Both tags hold the mouse (edges count); the nest's was drawn last. The
    // cursor's building holds the sniper, which the tags outrank.
    tag(40, 40, 60, 60, sniper, sniper_id);
    tag(50, 50, 70, 70, nest, nest_id);
    console_run("stack up here", centre(left));
    EXPECT_EQ(level(nest), 2);
    EXPECT_EQ(level(sniper), 1);
    EXPECT_EQ(flash_text(), "Nest at level 2: x3 magazine, worth $270");
    // A later tag whose unit is gone is passed over for the one drawn before.
    tag(0, 0, 100, 100, units.count + 3, nest_id);
    console_run("stack up here", centre(empty));
    EXPECT_EQ(level(nest), 3);
}
