// The planning roster: the slot rule (swap, move aside, full roster), and
// taking a unit with placements off the roster (asked, then refunded).
#include "placement_fixture.h"

#include "planning/unit_price.h"

using Roster_Slots = Placement_Board;

TEST_F(Roster_Slots, SlotRule) {
    Roster& r = player_settings.roster_plan;
    EXPECT_EQ(roster_slot_tool(0), Tool::Garrison);  // set up with the defaults on first use
    // Equipping a unit into slot 3 when it sits in slot 6 swaps the two.
    EXPECT_EQ(roster_slot_check(false, Tool::Battleship, 2), Tool::None);
    EXPECT_EQ(r[2], Tool::Battleship);
    EXPECT_EQ(r[6], Tool::Mortar);
    // A new unit into an occupied slot of a full roster changes nothing.
    Roster before = r;
    EXPECT_EQ(roster_slot_check(false, Tool::Railgun, 1), Tool::Sniper);
    EXPECT_EQ(r, before);
    // With a free slot the one displaced moves there.
    r[5] = Tool::None;
    EXPECT_EQ(roster_slot_check(false, Tool::Railgun, 1), Tool::None);
    EXPECT_EQ(r[1], Tool::Railgun);
    EXPECT_EQ(r[5], Tool::Sniper);
    EXPECT_EQ(roster_slot_check(false, Tool::Railgun, 1), Tool::None);  // already there: nothing
    EXPECT_EQ(roster_slot_check(false, Tool::Railgun, 7), Tool::None);  // no such slot
    EXPECT_EQ(r[1], Tool::Railgun);
}

TEST_F(Roster_Slots, UnequipAsksThenRefunds) {
    config.cost_mortar = 75;
    config.cost_increase[(size_t)Stock_Item::Mortar] = 1;
    lay({{{10, 10}, {30, 30}}, {{50, 10}, {70, 30}}, {{90, 10}, {110, 30}}, {{130, 10}, {150, 30}},
         {{170, 10}, {190, 30}}});
    for (i64 b = 0; b < 4; ++b) placed_unit_spawn(Kind::Mortar, b, {0, 0}, Payload::Blast);
    placed_unit_spawn(Kind::Mortar, 4, {0, 0}, Payload::Gas);  // a gas mortar is not a Mortar
    units_recount();
    stock_counts_drop();
    stage_globals.money = 0;
    roster_slot_click(Tool::Mortar, Tool::None, 2);
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, "confirm.unequip.title");
    EXPECT_EQ(units.count, 5);  // nothing yet
    confirm_modal.yes();
    EXPECT_EQ(units.count, 1);
    EXPECT_EQ(units.payloads.at(units.ids[0]), Payload::Gas);
    // Four at 75 (outside every zone at the default multiplier) plus the
    // surcharges they paid: 0 + 1 + 2 + 3 (the gas mortar's own count is apart).
    EXPECT_FLOAT_EQ(stage_globals.money, 4 * unit_price(Kind::Mortar, 1, 0, Payload::Blast) + 6);
    EXPECT_EQ(player_settings.roster_plan[2], Tool::None);
    EXPECT_EQ(roster_state.last_slot[(size_t)Tool::Mortar], 3);
    // Without placements it happens at once, without a dialog.
    confirm_modal = Confirm_Modal{};
    roster_slot_click(Tool::Sniper, Tool::Railgun, 1);
    EXPECT_FALSE(confirm_modal.open);
    EXPECT_EQ(player_settings.roster_plan[1], Tool::Railgun);
    // A unit not on the roster is refused.
    roster_slot_click(Tool::Howitzer, Tool::None, 0);
    EXPECT_EQ(flash_text(), "loadout.flash.not_equipped");
}
