// The planning roster: the slot rule (swap, move aside, full roster), and
// taking a unit with placements off the roster (asked, then refunded).
#include "placement_fixture.h"

#include "config/keybinds.h"
#include "core/loadout.h"
#include "lang/lang.h"
#include "menus/loadout_text.h"
#include "planning/roster.h"
#include "state/screen_requests.h"
#include "planning/unit_price.h"
#include "state/daily_state.h"
#include "tips/tutorial_panel.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/stage_flow.h"
#include "campaign/unlocks.h"
#include "state/loadout_flash.h"
#include "state/tutorial_state.h"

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
    // A unit not on the roster is refused on the loadout screen's own line.
    roster_slot_click(Tool::Howitzer, Tool::None, 0);
    EXPECT_EQ(loadout_flash_view(), "loadout.flash.not_equipped");
}

// Money back from an unequip says so on the loadout's line and the board
// as it now stands becomes the READY plan.
TEST_F(Roster_Slots, RefundTellsAndKeepsThePlan) {
    lay({{{10, 10}, {30, 30}}, {{50, 10}, {70, 30}}});
    placed_unit_spawn(Kind::Mortar, 0, {0, 0}, Payload::Blast);
    placed_unit_spawn(Kind::Sniper, 1, {0, 0}, Payload::Blast);
    units_recount();
    stage_flow.ready_plan = Plan_Snapshot{};
    loadout_flash = Loadout_Flash{};
    roster_slot_click(Tool::Mortar, Tool::None, 2);
    ASSERT_TRUE(confirm_modal.open);
    confirm_modal.yes();
    EXPECT_EQ(loadout_flash_view(), "loadout.flash.refunded");
    EXPECT_TRUE(stage_flow.ready_plan.mortars.empty());
    EXPECT_EQ(stage_flow.ready_plan.snipers.size(), 1u);
    EXPECT_EQ(stage_flow.ready_money, stage_globals.money);
}

// On a later stage of an Ultra run a unit with carried placements stays on.
TEST_F(Roster_Slots, UltraCarryKeepsItsUnitEquipped) {
    lay({{{10, 10}, {30, 30}}});
    placed_unit_spawn(Kind::Mortar, 0, {0, 0}, Payload::Blast);
    units_recount();
    const Campaign_Run saved = campaign_run;
    campaign_run.active = true;
    campaign_run.stage = 1;
    campaign_run.carried.mortars.push_back({units.positions[0], 1, {}, Payload::Blast});
    campaign_run.carried.trap_runs.push_back({{101, 101}, 3, Trap_Area::Spikes});
    ultra_locks = true;
    player_settings.roster_plan = roster_plan_default();
    player_settings.roster_plan[6] = Tool::Spikes;
    player_settings.roster_set = true;
    for (Tool t : {Tool::Mortar, Tool::Spikes}) {
        loadout_flash = Loadout_Flash{};
        roster_slot_click(t, Tool::None, -1);
        EXPECT_EQ(loadout_flash_view(), "loadout.flash.ultra_locked") << TOOL_NAMES[(size_t)t];
        EXPECT_FALSE(confirm_modal.open);
    }
    EXPECT_EQ(units.count, 1);
    EXPECT_EQ(player_settings.roster_plan[2], Tool::Mortar);
    EXPECT_EQ(player_settings.roster_plan[6], Tool::Spikes);
    ultra_locks = false;  // the locks off, the unit may go
    roster_slot_click(Tool::Mortar, Tool::None, -1);
    EXPECT_TRUE(confirm_modal.open);
    campaign_run = saved;
}

// Taking unlocks back: the slots of locked units empty, the new-units list
// keeps what is unlocked, and a changed head starts the tutorial card over.
TEST_F(Roster_Slots, DefaultSlotsFollowTheUnlocks) {
    const Unlock_State saved = unlock_state;
    unlock_state.active = true;
    unlock_state.unlockable_tools = 1ull << (u8)Tool::Railgun | 1ull << (u8)Tool::Howitzer | 1ull << (u8)Tool::Mine;
    unlock_state.unlocked_tools = 1ull << (u8)Tool::Howitzer;
    Player_Settings& p = player_settings;
    p.roster_plan = roster_plan_default();
    p.roster_set = true;
    p.tutorial_new = {};
    p.tutorial_new[0] = Tool::Railgun;
    p.tutorial_new[1] = Tool::Howitzer;
    p.tutorial_new_count = 2;
    p.tutorial_done = 1ull << (u32)Tut_Step::New_Place | 1ull << (u32)Tut_Step::Pan;
    tutorial_state.done_time[(size_t)Tut_Step::New_Place] = 5;
    // An empty loadout leaves the battle bar as the player arranged it.
    const Roster bar = {Tool::Nuke, Tool::Bomber, Tool::None, Tool::None, Tool::None, Tool::None, Tool::None};
    p.roster_battle = bar;
    campaign_run.loadout = {};
    roster_default_slots();
    EXPECT_EQ(p.roster_battle, bar);
    EXPECT_EQ(p.roster_plan[4], Tool::None);  // Mine is locked
    EXPECT_EQ(p.roster_plan[0], Tool::Garrison);
    ASSERT_EQ(p.tutorial_new_count, 1);
    EXPECT_EQ(p.tutorial_new[0], Tool::Howitzer);
    EXPECT_EQ(p.tutorial_new[1], Tool::None);
    EXPECT_EQ(p.tutorial_done, 1ull << (u32)Tut_Step::Pan);
    EXPECT_EQ(tutorial_state.done_time[(size_t)Tut_Step::New_Place], 0);
    // A loadout level of a unit taken back is trimmed.
    unlock_state.unlockable_tools |= 1ull << (u8)Tool::Nuke;
    campaign_run.loadout[(size_t)Loadout_Item::Nuke] = 1;
    roster_default_slots();
    EXPECT_EQ(campaign_run.loadout[(size_t)Loadout_Item::Nuke], 0);
    campaign_run.loadout = {};
    // Without the unlock order the list is left whole.
    unlock_state.active = false;
    p.tutorial_new[1] = Tool::Railgun;
    p.tutorial_new_count = 2;
    roster_default_slots();
    EXPECT_EQ(p.tutorial_new_count, 2);
    unlock_state = saved;
    p.tutorial_new = {};
    p.tutorial_new_count = 0;
    p.tutorial_done = 0;
    tutorial_state = Tutorial_State{};
}

TEST_F(Roster_Slots, SlotKeysAndTheFeaturedUnit) {
    binds_reset_defaults();
    Player_Settings& p = player_settings;
    p.roster_battle = {Tool::Bomber, Tool::Police, Tool::None, Tool::APC, Tool::None, Tool::None, Tool::None};
    struct Case {
        u8 item;
        const char* marker;
    } cases[] = {
        {(u8)Loadout_Item::Bomber, "1"}, {(u8)Loadout_Item::Police, "2"}, {(u8)Loadout_Item::APC, "4"},
        {(u8)Loadout_Item::Nuke, "?"},  // on no slot
        {19, "?"},                      // no such ability
        {255, "?"},
    };
    for (const Case& c : cases) EXPECT_EQ(battle_slot_marker(c.item), c.marker) << (int)c.item;

    // The head of the new-units list: a planning unit by its name, an ability by the ability's.
    p.tutorial_new_count = 0;
    EXPECT_EQ(scenario_featured_unit(), "");
    EXPECT_EQ(tut_new_args().name, "");
    p.tutorial_new[0] = Tool::Sniper;
    p.tutorial_new_count = 1;
    EXPECT_EQ(scenario_featured_unit(), unit_name_key(Tool::Sniper));
    Tut_New_Args a = tut_new_args();
    EXPECT_EQ(a.place_key, "2");  // the default planning roster holds Sniper in slot 2
    EXPECT_EQ(a.use_key, std::string(lang_get("tutorial.on_loadout")));
    p.tutorial_new[0] = Tool::APC;
    EXPECT_EQ(scenario_featured_unit(), loadout_item_name((u8)Loadout_Item::APC));
    a = tut_new_args();
    EXPECT_EQ(a.name, loadout_item_name((u8)Loadout_Item::APC));
    EXPECT_EQ(a.place_key, std::string(lang_get("tutorial.on_loadout")));
    EXPECT_EQ(a.use_key, "4");
    p.tutorial_new_count = 0;
}

// While a daily is played its own slots stand in for the player's roster:
// the slot rule, the loadout's cards and the slot keys all read and move the
// day's units, and the player's roster is left as it was.
TEST_F(Roster_Slots, TheDailysSlotsStandInForTheRoster) {
    const Daily_State saved = daily_state;
    const Roster own = {Tool::Garrison, Tool::Sniper, Tool::Mortar, Tool::Nest, Tool::Mine, Tool::C4, Tool::Battleship};
    player_settings.roster_plan = own;
    player_settings.roster_set = true;
    daily_state.active = true;
    daily_state.current.ok = true;
    daily_state.current.hand.units = {Tool::Railgun, Tool::Spikes, Tool::Howitzer};
    daily_state.roster = {Tool::Railgun, Tool::Spikes, Tool::Howitzer, Tool::None, Tool::None, Tool::None, Tool::None};
    EXPECT_EQ(roster_slot_tool(0), Tool::Railgun);
    EXPECT_EQ(roster_slot_tool(3), Tool::None);
    EXPECT_EQ(loadout_card_text(0, Tool::Howitzer, Perk{}).slot, 2);
    EXPECT_FALSE(loadout_card_text(0, Tool::Garrison, Perk{}).equipped);
    // Moving a day's unit to slot 1 swaps it with the one there.
    EXPECT_EQ(roster_slot_check(false, Tool::Howitzer, 0), Tool::None);
    EXPECT_EQ(daily_state.roster[0], Tool::Howitzer);
    EXPECT_EQ(daily_state.roster[2], Tool::Railgun);
    EXPECT_EQ(player_settings.roster_plan, own);
    // The daily over, the player's own roster is back.
    daily_state.active = false;
    EXPECT_EQ(roster_slot_tool(0), Tool::Garrison);
    daily_state = saved;
}

// A board laid again with units of a tool that no slot holds puts the tool
// back: into the slot it had when free, else the first free one, saving the
// settings; a full roster leaves it off.
TEST_F(Roster_Slots, ToolsWithPiecesOnTheBoardComeBackOnTheRoster) {
    lay({{{10, 10}, {30, 30}}});
    placed_unit_spawn(Kind::Mortar, 0, {0, 0}, Payload::Howitzer);
    units_recount();
    Roster& r = player_settings.roster_plan;
    const Roster full = roster_plan_default();
    struct Case {
        i64 remembered;  // the slot 1..7 last held, 0 none
        i64 freed;       // the slot 0..6 left empty, -1 none
        i64 expect;      // where the howitzer lands, -1 nowhere
    } cases[] = {{5, 4, 4}, {5, 1, 1}, {0, 3, 3}, {2, -1, -1}};
    for (const Case& c : cases) {
        r = full;
        player_settings.roster_set = true;
        if (c.freed >= 0) r[(size_t)c.freed] = Tool::None;
        roster_state.last_slot[(size_t)Tool::Howitzer] = c.remembered;
        screen_requests.settings_save = false;
        roster_slots_sync();
        Roster want = full;
        if (c.freed >= 0) want[(size_t)c.freed] = Tool::None;
        if (c.expect >= 0) want[(size_t)c.expect] = Tool::Howitzer;
        EXPECT_EQ(r, want) << c.remembered << " " << c.freed;
        EXPECT_EQ(screen_requests.settings_save, c.expect >= 0);
    }
    // During a daily the day's slots take it back, and the player's own roster stays as it was.
    const Daily_State saved = daily_state;
    daily_state.active = true;
    daily_state.current.ok = true;
    daily_state.current.hand.units = {Tool::Railgun, Tool::Howitzer};
    daily_state.roster = {Tool::Railgun, Tool::None, Tool::None, Tool::None, Tool::None, Tool::None, Tool::None};
    r = full;
    roster_state.last_slot[(size_t)Tool::Howitzer] = 0;
    roster_slots_sync();
    EXPECT_EQ(daily_state.roster[1], Tool::Howitzer);
    EXPECT_EQ(r, full);
    daily_state = saved;
    // Already on the roster: nothing moves.
    r = full;
    r[6] = Tool::Howitzer;
    screen_requests.settings_save = false;
    roster_slots_sync();
    EXPECT_EQ(r[6], Tool::Howitzer);
    EXPECT_FALSE(screen_requests.settings_save);
}
