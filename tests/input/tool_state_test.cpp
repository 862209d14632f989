// The tool in hand: the priority of tool_armed, arming the Safe Zone tool,
// the order in which Cancel takes things back, and the bindings that act
// once per press.
#include <gtest/gtest.h>

#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/bldg_tints.h"
#include "input/tool_state.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/player_settings.h"
#include "zones/safezone.h"
#include "support/temp_dir.h"

struct Tools : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Planning;
        player_settings = Player_Settings{};  // the default roster: slot 4 holds the nest
        tool_state = Tool_State{};
        zone_state.draft.clear();
        hud_flash = Hud_Flash{};
        dev_state = Dev_State{};
        bldg_view = bldg_view_toggled = Bldg_View::None;
        input = Input_State{};
    }
    void TearDown() override {
        tool_state = Tool_State{};
        zone_state.draft.clear();
        confirm_modal = Confirm_Modal{};
        game_status = Game_Status{};
        player_settings = Player_Settings{};
        hud_flash = Hud_Flash{};
        dev_state = Dev_State{};
        bldg_view = bldg_view_toggled = Bldg_View::None;
        input = Input_State{};
    }
};

TEST_F(Tools, ArmedFollowsTheFieldsInPriorityOrder) {
    Tool_State& s = tool_state;
    EXPECT_EQ(tool_armed(), Tool::None);
    s.evac = s.evac_hold = true;
    EXPECT_EQ(tool_armed(), Tool::Hold);
    s.strike = true;
    s.strike_variant = (Bomb_Variant)200;  // past AC130 reads as the bomber
    EXPECT_EQ(tool_armed(), Tool::Bomber);
    s.strike_variant = Bomb_Variant::Nuke;
    EXPECT_EQ(tool_armed(), Tool::Nuke);
    s.heli = true;
    EXPECT_EQ(tool_armed(), Tool::Heli);
    s.turret = true;
    EXPECT_EQ(tool_armed(), Tool::Nest);
    s.turret_tool = Tool::Railgun;
    EXPECT_EQ(tool_armed(), Tool::Railgun);
    s.sniper = true;
    EXPECT_EQ(tool_armed(), Tool::Sniper);
    s.aiming = s.aim_railgun = true;
    EXPECT_EQ(tool_armed(), Tool::Railgun);
    s.armed = Tool::Mine;
    EXPECT_EQ(tool_armed(), Tool::Mine);
    s.paint = true;
    EXPECT_EQ(tool_armed(), Tool::Paint);
    s.call_arms_drag = true;
    EXPECT_EQ(tool_armed(), Tool::CallArms);
    s.zone_draw = Play_Mode::Build;
    EXPECT_EQ(tool_armed(), Tool::SafeZone);

    // The planning toggles are not reported.
    tool_state = Tool_State{};
    tool_state.wall_tool = true;
    EXPECT_EQ(tool_armed(), Tool::None);
}

TEST_F(Tools, SafeZoneArmsTogglesAndStaysOffWhereZonesAreOff) {
    tool_state.armed = Tool::Mine;
    tool_select(Tool::SafeZone);
    EXPECT_EQ(tool_armed(), Tool::SafeZone);
    EXPECT_EQ(tool_state.armed, Tool::None) << "arming disarms first";
    EXPECT_EQ(flash_text(), lang_get("bar.flash.arm_safe_zone"));
    zone_state.draft = {{1, 1}, {5, 1}};
    tool_select(Tool::SafeZone);
    EXPECT_EQ(tool_armed(), Tool::None);
    EXPECT_TRUE(zone_state.draft.empty());

    config.safezone_free_zones = 0;
    tool_select(Tool::SafeZone);
    EXPECT_EQ(tool_armed(), Tool::None);
    EXPECT_TRUE(confirm_modal.open) << "the player is told zones are off here";
    EXPECT_TRUE(confirm_modal.ok_only);
    confirm_modal = Confirm_Modal{};
    game_status.game_state = Game_State::Won;
    config.safezone_free_zones = 4;
    tool_select(Tool::SafeZone);
    EXPECT_EQ(tool_armed(), Tool::None);
    tool_select((Tool)0);
    tool_select((Tool)200);
    EXPECT_EQ(tool_armed(), Tool::None);
}

TEST_F(Tools, CancelTakesBackOneThingAtATime) {
    // The zone draft first empties, then the tool goes down.
    tool_select(Tool::SafeZone);
    zone_state.draft = {{1, 1}, {5, 1}, {5, 5}};
    EXPECT_TRUE(cancel_pressed());
    EXPECT_TRUE(zone_state.draft.empty());
    EXPECT_EQ(tool_armed(), Tool::SafeZone);
    EXPECT_EQ(flash_text(), lang_get("hud.safezone.canceled"));
    EXPECT_TRUE(cancel_pressed());
    EXPECT_EQ(tool_armed(), Tool::None);
    EXPECT_EQ(flash_text(), lang_get("bar.flash.canceled"));

    // An edge drag ends before the draft is touched.
    tool_state.zone_draw = Play_Mode::Build;
    zone_state.draft = {{1, 1}};
    tool_state.zone_edge_drag = true;
    EXPECT_TRUE(cancel_pressed());
    EXPECT_FALSE(tool_state.zone_edge_drag);
    EXPECT_EQ(zone_state.draft.size(), 1u);
    tool_state = Tool_State{};

    // The wall tool: the line first, then the tool, though tool_armed says None.
    tool_state.wall_tool = tool_state.wall_line = true;
    EXPECT_TRUE(cancel_pressed());
    EXPECT_TRUE(tool_state.wall_tool);
    EXPECT_FALSE(tool_state.wall_line);
    EXPECT_TRUE(cancel_pressed());
    EXPECT_FALSE(tool_state.wall_tool);

    // A demolition pick goes, the tool stays.
    tool_state.armed = Tool::Demolition;
    tool_state.demolish_pick = true;
    EXPECT_TRUE(cancel_pressed());
    EXPECT_EQ(tool_armed(), Tool::Demolition);
    EXPECT_TRUE(cancel_pressed());
    EXPECT_EQ(tool_armed(), Tool::None);
    // Nothing left: the caller opens the menu.
    EXPECT_FALSE(cancel_pressed());

    // The Cancel binding drops one corner a press while drawing.
    tool_state.zone_draw = Play_Mode::Build;
    zone_state.draft = {{1, 1}, {5, 1}};
    bind_act(Bind::Cancel, false);
    EXPECT_EQ(zone_state.draft.size(), 1u);
    bind_act(Bind::Cancel, false);
    bind_act(Bind::Cancel, false);
    EXPECT_EQ(tool_armed(), Tool::None);
    // Undo takes a corner back too.
    tool_state.zone_draw = Play_Mode::Build;
    zone_state.draft = {{1, 1}, {5, 1}};
    bind_act(Bind::Undo, false);
    EXPECT_EQ(zone_state.draft.size(), 1u);
}

TEST_F(Tools, OnceRowsSkipRepeatsOthersRepeat) {
    bind_act(Bind::ViewClasses, false);
    EXPECT_EQ(bldg_view_toggled, Bldg_View::Classes);
    bind_act(Bind::ViewClasses, true);
    EXPECT_EQ(bldg_view_toggled, Bldg_View::Classes) << "a held key does not flip it back";
    bind_act(Bind::CellView, false);
    EXPECT_TRUE(dev_state.grid_view);
    EXPECT_EQ(flash_text(), "CELL VIEW ON");
    bind_act(Bind::CellView, true);
    EXPECT_TRUE(dev_state.grid_view);
    bind_act(Bind::WalkView, false);
    EXPECT_TRUE(dev_state.walkable_view);
    EXPECT_FALSE(dev_state.grid_view);
    for (int i = 0; i < 3; ++i) bind_act(Bind::FieldView, false);
    EXPECT_EQ(dev_state.hunt_field_mode, 0);
    EXPECT_EQ(flash_text(), "FIELD VIEW OFF");
    // The readout switch flips only with dev.
    const bool dev = config.dev, diag = player_settings.diagnostics;
    config.dev = false;
    bind_act(Bind::DebugView, false);
    EXPECT_EQ(player_settings.diagnostics, diag);
    config.dev = true;
    bind_act(Bind::DebugView, false);
    EXPECT_EQ(player_settings.diagnostics, !diag);
    config.dev = dev;
    player_settings.diagnostics = diag;

    // Speeds repeat and unpause; the pan keys raise their flags.
    game_status.paused = true;
    bind_act(Bind::Speed3, true);
    EXPECT_EQ(game_status.game_speed, 4);
    EXPECT_FALSE(game_status.paused);
    bind_act(Bind::PanUp, true);
    EXPECT_TRUE(input.cam_keys_down[Cam_Pan_Up]);

    // Ready pauses in battle; the owner view needs a co-op session.
    game_status.game_state = Game_State::Playing;
    bind_act(Bind::Ready, false);
    EXPECT_TRUE(game_status.paused);
    bind_act(Bind::ViewOwner, false);
    EXPECT_EQ(bldg_view_toggled, Bldg_View::Classes);

    // Slots repeat: a held slot key arms its tool again.
    game_status.game_state = Game_State::Planning;
    bind_act(Bind::Slot4, true);
    EXPECT_EQ(tool_armed(), Tool::Nest);
}

// Each one-time tip is a notice with one OK button, shown once per player and
// not while the camera glide, the cinematic view or a menu holds the screen.
TEST_F(Tools, OneTimeTipsAreNoticesShownOnce) {
    Temp_Cwd cwd;
    struct Case {
        const char* name;
        Tool tool;
        bool Player_Settings::*seen;
    };
    const Case cases[] = {
        {"paratroopers", Tool::Police, &Player_Settings::para_tip_seen},
        {"mine", Tool::Mine, &Player_Settings::mine_tip_seen},
        {"chemical mine", Tool::ChemMine, &Player_Settings::mine_tip_seen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player_settings = Player_Settings{};
        confirm_modal = Confirm_Modal{};
        dev_state.cinematic = true;
        tool_tip_once(c.tool);
        EXPECT_FALSE(confirm_modal.open);
        EXPECT_FALSE(player_settings.*c.seen);
        dev_state.cinematic = false;
        tool_tip_once(c.tool);
        ASSERT_TRUE(confirm_modal.open);
        EXPECT_TRUE(confirm_modal.ok_only);
        EXPECT_TRUE(player_settings.*c.seen);
        confirm_modal = Confirm_Modal{};
        tool_tip_once(c.tool);
        EXPECT_FALSE(confirm_modal.open);
    }
}
