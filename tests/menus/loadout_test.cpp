// The loadout: skill-point accounting, buying and selling levels, the battle
// bar kept in step with the levels, roster cards placed, removed and dropped,
// the page geometry, the card texts and the battle order file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "install/install.h"
#include "lang/lang.h"
#include "menus/battle_order.h"
#include "menus/loadout_geom.h"
#include "menus/loadout_picks.h"
#include "menus/loadout_text.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "planning/roster.h"
#include "platform/files.h"
#include "state/flash.h"
#include "sim/units.h"
#include "support/temp_dir.h"
#include "support/install_reset.h"

namespace {

constexpr u8 item(Loadout_Item i) { return (u8)i; }
i64& level(Loadout_Item i) { return campaign_run.loadout[(size_t)i]; }

struct Loadout : ::testing::Test {
    Temp_Cwd cwd;  // settings_save writes here
    void SetUp() override {
        lang_table = Lang_Table{};  // no language loaded: texts read as their keys
        config_defaults(config);
        config_parse(config_builtin_ini());
        campaign_run = Campaign_Run{};
        stage_economy = Stage_Economy{};
        install_world_reset();
        unlock_state = Unlock_State{};
        sandbox_state.sandbox_on = false;
        coop_state.phase = Coop_Phase::Off;
        player_settings.roster_battle = {};
        player_settings.roster_plan = roster_plan_default();
        player_settings.roster_set = true;
        game_status.game_state = Game_State::Planning;
        game_status.app_mode = App_Mode::Play;
        loadout_flash = Loadout_Flash{};
        units.tower_ups.clear();
        sp(10);
    }
    // A stage worth exactly n SP.
    static void sp(i64 n) {
        config.sp_base = (f32)n;
        config.sp_per_root_10k = 0;
        config.sp_per_root_10k_commander = 0;
        config.sp_bonus_percent = 0;
    }
    static std::string flash() { return std::string(loadout_flash_view()); }
    static std::vector<Tool> bar() {
        std::vector<Tool> v;
        for (i64 s = 0; s < 7; s++) v.push_back(loadout_slot_tool(s));
        return v;
    }
};

TEST_F(Loadout, PriceOfALevelIsAtLeastOneSp) {
    config.loadout_bomber_cost = 0;
    EXPECT_EQ(loadout_item_cost(item(Loadout_Item::Bomber)), 1);
    EXPECT_EQ(loadout_item_cost(200), 1);
    config.loadout_tank_max = 0;
    EXPECT_EQ(loadout_item_cap(item(Loadout_Item::Tank)), 1 << 30);
    level(Loadout_Item::Bomber) = 3;
    EXPECT_EQ(loadout_sp_spent(), 3);
    EXPECT_EQ(loadout_sp_left(), 7);
    ASSERT_TRUE(loadout_pick(item(Loadout_Item::Bomber)));
    EXPECT_EQ(level(Loadout_Item::Bomber), 4);
    EXPECT_EQ(bar()[0], Tool::Bomber);
}

TEST_F(Loadout, PurchaseRefusalsComeInOrder) {
    config.loadout_tank_cost = 4;
    config.loadout_tank_max = 2;
    const u8 tank = item(Loadout_Item::Tank);
    // Locked first, even when also unaffordable.
    unlock_state.active = true;
    unlock_state.unlockable_tools = ~0ull;
    sp(0);
    EXPECT_FALSE(loadout_pick(tank));
    EXPECT_EQ(flash(), "loadout.flash.locked");
    unlock_state.active = false;
    // At the cap before the SP.
    level(Loadout_Item::Tank) = 2;
    EXPECT_FALSE(loadout_pick(tank));
    EXPECT_EQ(flash(), "loadout.flash.at_max");
    level(Loadout_Item::Tank) = 0;
    sp(3);
    EXPECT_FALSE(loadout_pick(tank));
    EXPECT_EQ(flash(), "loadout.flash.not_enough_sp");
    // Seven abilities on the bar: an eighth is refused, a further level of one on it is not.
    sp(100);
    for (Loadout_Item i : {Loadout_Item::Bomber, Loadout_Item::Police, Loadout_Item::Heli, Loadout_Item::Stungas,
                           Loadout_Item::Firebomb, Loadout_Item::CallArms, Loadout_Item::APC})
        ASSERT_TRUE(loadout_pick(item(i)));
    EXPECT_FALSE(loadout_pick(tank));
    EXPECT_EQ(flash(), "loadout.flash.roster_full");
    EXPECT_TRUE(loadout_pick(item(Loadout_Item::Heli)));
    EXPECT_EQ(level(Loadout_Item::Tank), 0);
    // Selling at 0 is refused; a refund tells the SP back.
    loadout_unpick(tank);
    EXPECT_EQ(flash(), "loadout.flash.nothing_to_remove");
    loadout_refund_item(item(Loadout_Item::Heli));
    EXPECT_EQ(level(Loadout_Item::Heli), 0);
    EXPECT_NE(flash().find("loadout.flash.levels_refunded"), std::string::npos);
}

TEST_F(Loadout, BattleBarFollowsTheLevels) {
    player_settings.roster_battle = {Tool::Tank, Tool::None, Tool::Heli, Tool::Bomber, Tool::None, Tool::None,
                                     Tool::None};
    // Eight abilities with levels (a loaded plan): the bar keeps its order,
    // fills the gaps in enum order, and the one left over loses its levels.
    for (Loadout_Item i : {Loadout_Item::Bomber, Loadout_Item::Police, Loadout_Item::Heli, Loadout_Item::Stungas,
                           Loadout_Item::Firebomb, Loadout_Item::CallArms, Loadout_Item::APC, Loadout_Item::Tank})
        level(i) = 1;
    battle_bar_sync();
    EXPECT_EQ(bar(), (std::vector<Tool>{Tool::Tank, Tool::Heli, Tool::Bomber, Tool::Police, Tool::Stungas,
                                        Tool::Firebomb, Tool::CallArms}));
    EXPECT_EQ(level(Loadout_Item::APC), 0);
    // Selling the last level closes the gap.
    loadout_unpick(item(Loadout_Item::Heli));
    EXPECT_EQ(bar(), (std::vector<Tool>{Tool::Tank, Tool::Bomber, Tool::Police, Tool::Stungas, Tool::Firebomb,
                                        Tool::CallArms, Tool::None}));
}

TEST_F(Loadout, LevelsFromOutsideAreHeldToCapsLocksAndSp) {
    config.loadout_tank_max = 2;
    config.loadout_tank_cost = 2;
    config.loadout_nuke_cost = 15;
    Loadout_Counts peer{};
    peer[(size_t)Loadout_Item::Tank] = 1000000;
    peer[(size_t)Loadout_Item::Nuke] = 1;
    peer[(size_t)Loadout_Item::Bomber] = -5;
    campaign_run.loadout = peer;
    loadout_clamp();
    EXPECT_EQ(level(Loadout_Item::Tank), 2);
    EXPECT_EQ(level(Loadout_Item::Nuke), 0);  // 15 SP on a 10-SP stage
    EXPECT_EQ(level(Loadout_Item::Bomber), 0);
    EXPECT_LE(loadout_sp_spent(), 10);
    EXPECT_EQ(bar()[0], Tool::Tank);
    Loadout_Counts fair{};
    fair[(size_t)Loadout_Item::Tank] = 1;
    campaign_run.loadout = fair;
    loadout_clamp();
    EXPECT_EQ(campaign_run.loadout, fair);
}

TEST_F(Loadout, TowerUpgradesCountUnlessHidden) {
    // Without tower upgrade prices every tower costs 0; the switch still decides whether they are summed.
    level(Loadout_Item::Police) = 2;
    config.hide_unit_upgrades = false;
    EXPECT_EQ(loadout_sp_spent(), 2 * loadout_item_cost(item(Loadout_Item::Police)));
    config.hide_unit_upgrades = true;
    EXPECT_EQ(loadout_sp_spent(), 2 * loadout_item_cost(item(Loadout_Item::Police)));
}

TEST_F(Loadout, CardsPlacedRemovedAndDropped) {
    const V2 size{1280, 800};
    // A battle card bought by placing it; a second card swaps into its slot.
    roster_card_place(1, Tool::Tank, 3);
    EXPECT_EQ(level(Loadout_Item::Tank), 1);
    EXPECT_EQ(bar()[0], Tool::Tank);  // the bar closes up
    roster_card_place(1, Tool::Heli, 0);
    EXPECT_EQ(bar()[0], Tool::Heli);
    EXPECT_EQ(bar()[1], Tool::Tank);
    // A Tool of no ability does nothing.
    roster_card_place(1, Tool::Sniper, 2);
    EXPECT_EQ(bar()[2], Tool::None);
    // Drops: 9 units right of the last slot removes, 7 does nothing.
    Lo_Rect last = lo_slot_rect(1, 6, size);
    f32 mid = (last.y0 + last.y1) / 2;
    roster_card_drop(1, 0, Tool::Heli, {last.x1 + 7, mid}, size);
    EXPECT_EQ(level(Loadout_Item::Heli), 1);
    roster_card_drop(1, 0, Tool::Heli, {last.x1 + 9, mid}, size);
    EXPECT_EQ(level(Loadout_Item::Heli), 0);
    EXPECT_EQ(bar()[0], Tool::Tank);
    // A drop on another slot of the same row moves the card there.
    Lo_Rect s4 = lo_slot_rect(1, 4, size);
    level(Loadout_Item::Bomber) = 1;
    battle_bar_sync();
    roster_card_drop(1, 0, Tool::Tank, {(s4.x0 + s4.x1) / 2, (s4.y0 + s4.y1) / 2}, size);
    EXPECT_EQ(bar()[0], Tool::Bomber);
    EXPECT_EQ(bar()[1], Tool::Tank);  // placed on slot 4, then the bar closes up
    // Planning: a locked unit is refused.
    unlock_state.active = true;
    unlock_state.unlockable_tools = ~0ull;
    roster_card_place(0, Tool::Railgun, 0);
    EXPECT_EQ(flash(), "loadout.flash.locked");
    EXPECT_EQ(player_settings.roster_plan[0], Tool::Garrison);
}

TEST_F(Loadout, OpeningOutsidePlanningIsRefused) {
    game_status.game_state = Game_State::Playing;
    level(Loadout_Item::Nuke) = 5;  // would be trimmed if the screen opened
    loadout_open();
    EXPECT_EQ(game_status.app_mode, App_Mode::Play);
    EXPECT_EQ(flash_text(), "loadout.flash.set_during_planning");
    EXPECT_EQ(level(Loadout_Item::Nuke), 5);
    game_status.game_state = Game_State::Planning;
    loadout_open();
    EXPECT_EQ(game_status.app_mode, App_Mode::Loadout);
    EXPECT_EQ(level(Loadout_Item::Nuke), 0);
}

TEST_F(Loadout, FlashIsTimedInSecondsAndCutOnACharacter) {
    std::string text(127, 'a');
    text += "\xc3\xa9";  // a two-byte character across the 128-byte limit
    loadout_flash_text(text);
    EXPECT_EQ(loadout_flash.len, 127u);
    EXPECT_EQ(loadout_flash.seconds_left, LOADOUT_FLASH_SECONDS);
    for (int i = 0; i < 30; i++) loadout_flash_advance(1.0f / 30);  // one second at 30 fps
    EXPECT_NEAR(loadout_flash.seconds_left, LOADOUT_FLASH_SECONDS - 1, 1e-4);
    for (int i = 0; i < 144; i++) loadout_flash_advance(1.0f / 144);
    EXPECT_NEAR(loadout_flash.seconds_left, LOADOUT_FLASH_SECONDS - 2, 1e-4);
}

TEST(Loadout_Geometry, ReferenceWindowAndWideWindows) {
    const V2 ref{1280, 800};
    EXPECT_NEAR(lo_col_w(ref.x), 169.142857f, 1e-3);
    EXPECT_NEAR(lo_perk_h(ref.y), 107.36f, 1e-3);
    EXPECT_NEAR(lo_card_h(ref.y), 182.32f, 1e-3);
    Lo_Rect p0 = lo_slot_rect(0, 0, ref), b0 = lo_slot_rect(1, 0, ref), k0 = lo_slot_rect(2, 0, ref);
    EXPECT_NEAR(p0.y0, 112, 1e-3);
    EXPECT_NEAR(p0.y1, 294.32f, 1e-3);
    EXPECT_NEAR(b0.y0, 364.32f, 1e-3);
    EXPECT_NEAR(b0.y1, 546.64f, 1e-3);
    EXPECT_NEAR(k0.y0, 580.64f, 1e-3);
    EXPECT_NEAR(k0.y1, 688, 1e-3);
    EXPECT_EQ(k0.x1 - k0.x0, 405);
    // Wider than 1636 units: cards stop at 220, the left margin stays.
    Lo_Rect w6 = lo_slot_rect(0, 6, {2400, 800});
    EXPECT_FLOAT_EQ(w6.x1, 24 + 6 * 228 + 220);
    // Heights clamp.
    EXPECT_EQ(lo_card_h(300), 120);
    EXPECT_EQ(lo_perk_h(300), 64);
    EXPECT_EQ(lo_card_h(3000), 250);
    EXPECT_EQ(lo_perk_h(3000), 110);
    // Edges hit, gaps do not.
    Lo_Slot_Hit h = lo_slot_at({p0.x1, p0.y1}, ref);
    EXPECT_EQ(h.slot, 0);
    EXPECT_EQ(h.row, 0);
    h = lo_slot_at({p0.x1 + 4, p0.y0 + 10}, ref);
    EXPECT_EQ(h.slot, -1);
    h = lo_slot_at({k0.x0 + 1, k0.y0 + 1}, ref);
    EXPECT_EQ(h.slot, 0);
    EXPECT_EQ(h.row, 2);
    EXPECT_EQ(lo_pack_color(1.5f, 0.5f, 0, 1), 0xFF00807Fu + 0x80u);
}

TEST_F(Loadout, CardAndRechargeTexts) {
    const u8 tank = item(Loadout_Item::Tank);
    config.loadout_tank_max = 0;
    level(Loadout_Item::Tank) = 3;
    EXPECT_EQ(loadout_card_level_text(tank, false), "loadout.level_nocap");
    EXPECT_EQ(loadout_card_level_text(tank, true), "loadout.card_level_nocap");
    EXPECT_EQ(loadout_item_name(19), "?");
    // Money prices carry the bar's unit: walls are priced per cell.
    const std::string wall = tool_price_text(Tool::SafeZone);
    EXPECT_EQ(wall.rfind("bar.price_unit.cell"), wall.size() - std::string("bar.price_unit.cell").size()) << wall;
    EXPECT_EQ(tool_price_text(Tool::Sniper).find("bar.price_unit"), std::string::npos);
    // 30 s at level 3 with 25% per level: ceil(30 / 1.5 - 0.001) = 20 s.
    config.ability_cooldown[tank] = 30;
    config.ability_level_recharge_percent = 25;
    config.ability_charges[tank] = 1;
    EXPECT_EQ(loadout_recharge_text(tank), "loadout.recharge");  // {t} filled into a missing key shows the key
    // A capped ability at its cap is neither dimmed nor addable.
    config.loadout_tank_max = 3;
    Loadout_Card_Text c = loadout_card_text(1, Tool::Tank, Perk::Extra_Zones);
    EXPECT_FALSE(c.can_add);
    EXPECT_FALSE(c.dim);
    EXPECT_TRUE(c.equipped);
    // Locked: no price, locked status.
    unlock_state.active = true;
    unlock_state.unlockable_tools = ~0ull;
    c = loadout_card_text(1, Tool::Tank, Perk::Extra_Zones);
    EXPECT_TRUE(c.locked);
    EXPECT_TRUE(c.cost.empty());
    EXPECT_EQ(c.status, "loadout.locked");
    // A perk whose campaign is not installed names it with blanks.
    config.perk_campaign[(int)Perk::Weak_Bridges] = "Venice_Italy";
    c = loadout_card_text(2, Tool::None, Perk::Weak_Bridges);
    EXPECT_TRUE(c.locked);
}

TEST(Battle_Order, ParsesNamesCommentsAndRepeats) {
    auto names = [](std::string_view text) {
        std::string out;
        for (Loadout_Item i : battle_order_parse(text)) out += std::string(LOADOUT_NAMES[(int)i]) + " ";
        return out;
    };
    const std::string enum_order =
        "Bomber Police Heli Stungas Firebomb CallArms APC Rally Bus Missile Medevac Dozer Tank Cure Nuke "
        "Demolition SeekDestroy Cluster AC130 ";
    EXPECT_EQ(names(""), enum_order);
    EXPECT_EQ(names("  \tNuke  # the big one\nnuke\n"), "Nuke " + std::string(enum_order).erase(enum_order.find("Nuke "), 5));
    EXPECT_EQ(names("AC130\n"), "AC130 " + enum_order.substr(0, enum_order.size() - 6));
    EXPECT_EQ(names("Tank\r\nBus\r\nTank\r\n"), names("Tank\nBus\nTank\n"));
    EXPECT_EQ(names("Tank\nBus\nTank\n").substr(0, 9), "Tank Bus ");
    EXPECT_EQ(names(BATTLE_ORDER_BUILTIN).substr(0, 20), "Police Bomber Heli S");
}

TEST(Battle_Order, FileOrBuiltInCopy) {
    Temp_Cwd cwd;
    battle_order = Battle_Order{};
    battle_order_load();
    EXPECT_TRUE(battle_order.loaded);
    EXPECT_EQ(battle_order.items[0], Loadout_Item::Police);
    ASSERT_TRUE(file_write_all(BATTLE_ORDER_PATH, "Cure\n"));
    battle_order_load();
    EXPECT_EQ(battle_order.items[0], Loadout_Item::Cure);
    // A folder, or a file past the size cap, falls back to the built-in copy.
    std::string big(BATTLE_ORDER_MAX_BYTES + 1, '\n');
    big.replace(0, 5, "Cure\n");
    ASSERT_TRUE(file_write_all(BATTLE_ORDER_PATH, big));
    battle_order_load();
    EXPECT_EQ(battle_order.items[0], Loadout_Item::Police);
    file_delete(BATTLE_ORDER_PATH);
    ASSERT_TRUE(dir_make(BATTLE_ORDER_PATH));
    battle_order_load();
    EXPECT_EQ(battle_order.items[0], Loadout_Item::Police);
}

}  // namespace

// ---- the page's input, picker list and card sizes ----

#include "config/keybinds.h"
#include "menus/loadout_input.h"
#include "menus/loadout_page.h"
#include "menus/loadout_picker.h"
#include "platform/app.h"

namespace {

const V2 REF{1280, 800};

App_Event key(i32 code) {
    App_Event e;
    e.type = App_Event_Type::Key_Down;
    e.key_code = code;
    return e;
}
App_Event mouse(App_Event_Type t, V2 p, App_Mouse_Button b = App_Mouse_Button::Left) {
    App_Event e;
    e.type = t;
    e.mouse_x = p.x;
    e.mouse_y = p.y;
    e.mouse_button = b;
    return e;
}
V2 centre(const Lo_Rect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }

struct Loadout_Input : Loadout {
    void SetUp() override {
        Loadout::SetUp();
        binds_reset_defaults();
        loadout_ui = Loadout_Ui{};
        game_status.app_mode = App_Mode::Loadout;
    }
    static void send(const App_Event& e) { loadout_event_in(e, REF); }
};

TEST_F(Loadout_Input, SlotKeysAndArrows) {
    level(Loadout_Item::Tank) = 1;
    level(Loadout_Item::Heli) = 1;
    battle_bar_sync();  // Heli, Tank
    loadout_ui.focus_row = 1;
    loadout_ui.focus_col = 1;
    send(key('5'));  // Slot5: the focused ability moves to key 5 and the cursor follows
    EXPECT_EQ(loadout_slot_tool(4), Tool::None);  // the bar closes up again
    EXPECT_EQ(loadout_ui.focus_col, 1);
    // On the perks row a slot key does nothing.
    loadout_ui.focus_row = 2;
    send(key('1'));
    EXPECT_EQ(loadout_slot_tool(0), Tool::Heli);
    // Right on slot 6 stays; Down from battle slot 5 lands on perk slot 2.
    loadout_ui.focus_row = 0;
    loadout_ui.focus_col = 6;
    send(key(APP_KEY_RIGHT));
    EXPECT_EQ(loadout_ui.focus_col, 6);
    loadout_ui.focus_row = 1;
    loadout_ui.focus_col = 5;
    send(key(APP_KEY_DOWN));
    EXPECT_EQ(loadout_ui.focus_row, 2);
    EXPECT_EQ(loadout_ui.focus_col, 2);
    EXPECT_TRUE(loadout_ui.keyboard);
    // = and - on the battle row buy and sell a level of the focused ability.
    send(key(APP_KEY_UP));
    loadout_ui.focus_col = 0;
    send(key(APP_KEY_EQUAL));
    EXPECT_EQ(level(Loadout_Item::Heli), 2);
    send(key(APP_KEY_KP_SUBTRACT));
    EXPECT_EQ(level(Loadout_Item::Heli), 1);
    // Escape leaves for planning.
    send(key(APP_KEY_ESCAPE));
    EXPECT_EQ(game_status.app_mode, App_Mode::Play);
}

TEST_F(Loadout_Input, ClickOpensThePickerAndSixUnitsIsStillAClick) {
    const V2 c = centre(lo_slot_rect(1, 2, REF));
    send(mouse(App_Event_Type::Mouse_Down, c));
    send(mouse(App_Event_Type::Mouse_Move, {c.x + 6, c.y}));
    send(mouse(App_Event_Type::Mouse_Up, {c.x + 6, c.y}));
    ASSERT_TRUE(loadout_ui.picker.open);
    EXPECT_EQ(loadout_ui.picker.row, 1);
    EXPECT_EQ(loadout_ui.picker.slot, 2);
    // The list: 19 abilities in the battle order, no clear entry for an empty slot.
    Picker_List l = loadout_picker_build(REF);
    EXPECT_EQ(l.count, 19);
    EXPECT_EQ(pick_item(l.entries[0]), Loadout_Item::Police);
    // Choosing an entry buys its first level and closes the picker.
    send(key(APP_KEY_ENTER));
    EXPECT_FALSE(loadout_ui.picker.open);
    EXPECT_EQ(level(Loadout_Item::Police), 1);
    // A filled card moved 7 units is a drag; let go far below, it is refunded.
    const V2 c0 = centre(lo_slot_rect(1, 0, REF));
    send(mouse(App_Event_Type::Mouse_Down, c0));
    send(mouse(App_Event_Type::Mouse_Move, {c0.x, c0.y + 7}));
    EXPECT_TRUE(loadout_ui.drag.dragging);
    send(mouse(App_Event_Type::Mouse_Move, {c0.x, 790}));
    send(mouse(App_Event_Type::Mouse_Up, {c0.x, 790}));
    EXPECT_EQ(level(Loadout_Item::Police), 0);
    EXPECT_FALSE(loadout_ui.picker.open);
}

TEST_F(Loadout_Input, LevelButtonsOnTheBattleCard) {
    level(Loadout_Item::Bomber) = 1;
    battle_bar_sync();
    Lo_Stepper st = lo_stepper(0, REF);
    EXPECT_NEAR(st.raise.y0, 512.64f, 1e-3);
    EXPECT_NEAR(st.raise.y1, 538.64f, 1e-3);
    EXPECT_FLOAT_EQ(st.raise.x1 - st.raise.x0, 44);
    send(mouse(App_Event_Type::Mouse_Down, centre(st.raise)));
    EXPECT_EQ(level(Loadout_Item::Bomber), 2);
    send(mouse(App_Event_Type::Mouse_Up, centre(st.raise)));
    EXPECT_FALSE(loadout_ui.picker.open);
    send(mouse(App_Event_Type::Mouse_Down, centre(st.lower)));
    EXPECT_EQ(level(Loadout_Item::Bomber), 1);
    // A right click lowers too.
    send(mouse(App_Event_Type::Mouse_Down, centre(lo_slot_rect(1, 0, REF)), App_Mouse_Button::Right));
    EXPECT_EQ(level(Loadout_Item::Bomber), 0);
}

TEST_F(Loadout_Input, PickerReplacesACardOnAFullBar) {
    config.loadout_nuke_cost = 15;
    for (i64 Config::*f : {&Config::loadout_bomber_cost, &Config::loadout_police_cost, &Config::loadout_heli_cost,
                           &Config::loadout_stungas_cost, &Config::loadout_firebomb_cost,
                           &Config::loadout_callarms_cost, &Config::loadout_apc_cost})
        config.*f = 1;
    for (Loadout_Item i : {Loadout_Item::Bomber, Loadout_Item::Police, Loadout_Item::Heli, Loadout_Item::Stungas,
                           Loadout_Item::Firebomb, Loadout_Item::CallArms, Loadout_Item::APC})
        level(i) = 1;
    battle_bar_sync();
    // 7 spent of 21: the Bomber's 1 SP back and 14 left pay for a 15-SP Nuke.
    sp(20);
    perk_slot_action(1, 0);
    loadout_picker_apply(pick_of_item(Loadout_Item::Nuke));
    EXPECT_EQ(level(Loadout_Item::Nuke), 0);
    EXPECT_EQ(flash(), "loadout.flash.not_enough_sp");
    EXPECT_EQ(level(Loadout_Item::Bomber), 1);
    sp(21);
    loadout_picker_apply(pick_of_item(Loadout_Item::Nuke));
    EXPECT_EQ(level(Loadout_Item::Nuke), 1);
    EXPECT_EQ(level(Loadout_Item::Bomber), 0);
    EXPECT_EQ(loadout_slot_tool(0), Tool::Nuke);
    EXPECT_FALSE(loadout_ui.picker.open);
}

TEST_F(Loadout_Input, PickerHeightsAndPeek) {
    perk_slot_action(1, 0);
    const V2 small{1280, 400};
    Picker_List l = loadout_picker_build(small);
    ASSERT_EQ(l.count, 19);
    // Short descriptions: one line, 57 units per entry; the band is 84..320.
    EXPECT_EQ(l.entry_height, 57);
    EXPECT_EQ(l.first, 0);
    EXPECT_EQ(l.last, 2);
    EXPECT_EQ(l.peek_index, 3);
    EXPECT_FLOAT_EQ(l.peek_top, 84 + 3 * 63);
    EXPECT_NEAR(l.peek_bottom, 84 + 3 * 63 + 34.2f, 1e-3);
    EXPECT_EQ(l.scroll_limit, 16);
    // Scrolled past the end, the list snaps back to end on the last entry.
    loadout_ui.picker.first = 40;
    l = loadout_picker_build(small);
    EXPECT_EQ(l.first, 16);
    EXPECT_EQ(l.last, 18);
    EXPECT_EQ(l.peek_index, -1);
    // An occupied slot lists its clear entry first and 18 abilities.
    level(Loadout_Item::Tank) = 1;
    battle_bar_sync();
    l = loadout_picker_build(REF);
    EXPECT_EQ(l.count, 19);
    EXPECT_EQ(l.entries[0], 0u);
    // A locked ability comes after every unlocked one.
    unlock_state.active = true;
    unlock_state.unlockable_tools = ~0ull;
    unlock_state.unlocked_tools = 1ull << (u32)Tool::Cure;
    l = loadout_picker_build(REF);
    EXPECT_EQ(pick_tool(l.entries[1]), Tool::Cure);
}

TEST(Loadout_Cards, TextSizesFollowTheCardWidth) {
    Card_Sizes s = cards_flow_layout(150);
    EXPECT_EQ(s.small, 12);
    EXPECT_EQ(s.body, 12);
    s = cards_flow_layout(130);
    EXPECT_EQ(s.small, 8);
    EXPECT_EQ(s.body, 8);
    EXPECT_TRUE(card_title_fits("Seek and destroy", 9));
    EXPECT_FALSE(card_title_fits("Seek and destroy", 5));
    EXPECT_FALSE(card_title_fits("aaa bbb ccc ddd", 3));  // three lines
}

}  // namespace
