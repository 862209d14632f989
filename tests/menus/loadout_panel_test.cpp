// The loadout's hover stat panel: which card or picker entry shows one, the
// rows of a planning unit's card and of a battle ability's tooltip, and where
// the panel goes beside its card.
#include <gtest/gtest.h>

#include <string>

#include "campaign/campaign.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "hud/statpanel_layout.h"
#include "hud/statpanel_rows.h"
#include "input/toolbar_labels.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "menus/loadout_geom.h"
#include "menus/loadout_input.h"
#include "menus/loadout_picker.h"
#include "menus/loadout_picks.h"
#include "menus/loadout_text.h"
#include "menus/loadout_tooltip.h"
#include "state/player_settings.h"
#include "planning/stock.h"
#include "platform/app.h"
#include "support/test_paths.h"
#include "support/install_reset.h"

namespace {

const V2 REF{1280, 800};
std::string s(std::string_view v) { return std::string(v); }

struct Loadout_Panel : ::testing::Test {
    static void SetUpTestSuite() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
    }
    static void TearDownTestSuite() { lang_table = Lang_Table{}; }  // the other suites read keys
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        app_set_headless_size(1280, 800);
        campaign_run = Campaign_Run{};
        install_world_reset();
        game_status = Game_Status{};
        game_status.game_state = Game_State::Planning;
        game_status.app_mode = App_Mode::Loadout;
        player_settings.roster_battle = {};
        player_settings.roster_plan = {};
        player_settings.roster_set = true;
        loadout_ui = Loadout_Ui{};
        confirm_modal = Confirm_Modal{};
        lo_panel = Lo_Panel{};
        frame_text_reset();
    }
    void TearDown() override {
        confirm_modal = Confirm_Modal{};
        player_settings.roster_plan = {};
        player_settings.roster_battle = {};
    }
    static Stat_Panel blank() {
        Stat_Panel p;
        p.unit_index = p.zone_index = p.edge_index = p.gate_index = p.building_index = -1;
        return p;
    }
    static i64 find(const Stat_Panel& p, std::string_view key) {
        for (i64 i = 0; i < p.row_count; i++)
            if (p.rows[(size_t)i].label == lang_get(key)) return i;
        return -1;
    }
    static std::string row(const Stat_Panel& p, std::string_view key) {
        const i64 i = find(p, key);
        return i < 0 ? "(none)" : s(p.rows[(size_t)i].value);
    }
    static Stat_Panel unit(Tool t) {
        Stat_Panel p = blank();
        EXPECT_TRUE(loadout_unit_panel(&p, t)) << (int)t;
        return p;
    }
    static Stat_Panel ability(Tool t) {
        Stat_Panel p = blank();
        EXPECT_TRUE(loadout_item_tooltip(&p, t)) << (int)t;
        return p;
    }
    static V2 centre(const Lo_Rect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
};

TEST_F(Loadout_Panel, WhichCardsShowAPanel) {
    player_settings.roster_plan[0] = Tool::Sniper;
    campaign_run.loadout[(size_t)Loadout_Item::Heli] = 1;
    battle_bar_sync();
    // A filled planning card: the unit's panel beside it, on the right.
    loadout_ui.pointer = centre(lo_slot_rect(0, 0, REF));
    loadout_hover_panel(REF);
    ASSERT_TRUE(lo_panel.shown);
    const Stat_Panel& p = lo_panel.panel;
    EXPECT_EQ(p.level, 1);
    EXPECT_FALSE(p.next_level_text.empty());
    EXPECT_GT(p.note_count, 0);
    EXPECT_EQ(row(p, "lotip.price"), s(frame_text_push(tool_price_text(Tool::Sniper))));
    EXPECT_NEAR(p.x0, lo_slot_rect(0, 0, REF).x1 + 8, 0.01f);
    // A battle card: the ability's tooltip.
    loadout_ui.pointer = centre(lo_slot_rect(1, 0, REF));
    loadout_hover_panel(REF);
    ASSERT_TRUE(lo_panel.shown);
    EXPECT_EQ(lo_panel.panel.title, lang_get("statpanel.title_heli"));
    // Empty slots, perk cards and the space between cards show nothing.
    for (V2 at : {centre(lo_slot_rect(0, 3, REF)), centre(lo_slot_rect(2, 0, REF)), V2{2, 2}}) {
        loadout_ui.pointer = at;
        loadout_hover_panel(REF);
        EXPECT_FALSE(lo_panel.shown) << at.x << "," << at.y;
    }
    // Nothing while a card is dragged or the confirm dialog is up.
    loadout_ui.pointer = centre(lo_slot_rect(0, 0, REF));
    loadout_ui.drag.dragging = true;
    loadout_ui.drag.tool = Tool::Sniper;
    loadout_hover_panel(REF);
    EXPECT_FALSE(lo_panel.shown);
    loadout_ui.drag = Loadout_Drag{};
    confirm_modal.open = true;
    loadout_hover_panel(REF);
    EXPECT_FALSE(lo_panel.shown);
    confirm_modal.open = false;
    // The keyboard's card counts instead of the pointer's.
    loadout_ui.keyboard = true;
    loadout_ui.focus_row = 1;
    loadout_ui.focus_col = 0;
    loadout_hover_panel(REF);
    ASSERT_TRUE(lo_panel.shown);
    EXPECT_EQ(lo_panel.panel.title, lang_get("statpanel.title_heli"));
}

TEST_F(Loadout_Panel, PickerEntriesButNotTheClearingEntryOrPerks) {
    player_settings.roster_plan[0] = Tool::Sniper;
    loadout_ui.picker.open = true;
    loadout_ui.picker.row = 0;
    loadout_ui.picker.slot = 0;
    const Picker_List l = loadout_picker_build(REF);
    ASSERT_GT(l.count, 2);
    ASSERT_EQ(pick_tool(l.entries[0]), Tool::None);  // the filled slot's clearing entry
    auto at = [&](i64 i) { return V2{(l.panel.x0 + l.panel.x1) / 2, l.entry_top[(size_t)i] + l.entry_height / 2}; };
    loadout_ui.pointer = at(0);
    loadout_hover_panel(REF);
    EXPECT_FALSE(lo_panel.shown);
    loadout_ui.pointer = at(1);
    loadout_hover_panel(REF);
    ASSERT_TRUE(lo_panel.shown);
    EXPECT_EQ(lo_panel.panel.title, tool_btn_label(pick_tool(l.entries[1])));
    // Beside the picker, or above or below the entry: never over the entry.
    const Stat_Panel& q = lo_panel.panel;
    const f32 top = l.entry_top[1], bottom = top + l.entry_height;
    EXPECT_TRUE(q.x0 >= l.panel.x1 + 8 || q.x1 <= l.panel.x0 - 8 || q.y0 >= bottom + 8 || q.y1 <= top - 8);
    // Within 10 units of the picker's sides the entry is not hit.
    loadout_ui.pointer.x = l.panel.x0 + 9;
    loadout_hover_panel(REF);
    EXPECT_FALSE(lo_panel.shown);
    // The perk picker shows no panel.
    loadout_ui.picker.row = 2;
    loadout_ui.pointer = at(1);
    loadout_hover_panel(REF);
    EXPECT_FALSE(lo_panel.shown);
}

TEST_F(Loadout_Panel, PlacementRightLeftBelowAboveAndTheMargin) {
    Stat_Panel p = unit(Tool::Sniper);
    statp_place_split(&p, 1268, 0, -1);
    const f32 w = p.x1 - p.x0, h = p.y1 - p.y0;
    struct Case {
        Lo_Anchor a;
        f32 W, H;
        f32 right, top;
    };
    const Case cases[] = {
        {{100, 200, 200, 300}, 1280, 800, 208 + w, 200},           // right of it
        {{1100, 200, 1200, 300}, 1280, 800, 1092, 200},            // near the right edge: left
        {{40, 100, 1240, 200}, 1280, 800, 1232, 208},              // too wide: below
        {{40, 500, 1240, 780}, 1280, 800, 1232, 492 - h},          // below would leave: above
        {{40, 10, 1240, 790}, 1280, 800, 1232, 12},                // neither: held in the margin
    };
    for (const Case& c : cases) {
        Stat_Panel q = unit(Tool::Sniper);
        loadout_panel_place(&q, c.a, c.W, c.H);
        EXPECT_NEAR(q.x1, c.right, 0.01f) << c.a.x0 << "," << c.a.y0;
        EXPECT_NEAR(q.y0, std::max(std::min(c.top, c.H - 12 - h), 12.0f), 0.01f) << c.a.x0 << "," << c.a.y0;
        EXPECT_NEAR(q.x1 - q.x0, w, 0.01f);
    }
    // In the picker the side tests use the picker panel's edges.
    Lo_Anchor a{500, 200, 700, 240, true, 300, 900};
    Stat_Panel q = unit(Tool::Sniper);
    loadout_panel_place(&q, a, 1280, 800);
    EXPECT_NEAR(q.x1, 908 + w <= 1268 ? 908 + w : 292 - w >= 12 ? 292 : 692, 0.01f);
}

TEST_F(Loadout_Panel, UnitCardRows) {
    // Gas and fire mortars have no damage row; a howitzer's comes from its own key.
    EXPECT_EQ(row(unit(Tool::GasMortar), "statpanel.damage"), "(none)");
    EXPECT_EQ(row(unit(Tool::FireMortar), "statpanel.damage"), "(none)");
    config.howitzer_damage = 321;
    EXPECT_EQ(row(unit(Tool::Howitzer), "statpanel.damage"), "321");
    // A railgun takes each value of its own gun only where its key is set.
    config.nest_damage = 10;
    config.nest_range = 100;
    config.railgun_gun.set = 1u << (unsigned)Nest_Gun_Key::Damage;
    config.railgun_gun.gun.damage = 90;
    config.railgun_gun.gun.range = 999;
    config.railgun_gun.gun.pierce = 0;
    const Stat_Panel rail = unit(Tool::Railgun);
    EXPECT_EQ(row(rail, "statpanel.damage"), "90");
    EXPECT_EQ(row(rail, "statpanel.range"), s(statp_meters(100)));
    EXPECT_EQ(row(rail, "statpanel.pierce"), s(lang_get("statpanel.pierce_all")));
    config.railgun_gun.gun.pierce = 3;
    EXPECT_EQ(row(unit(Tool::Railgun), "statpanel.pierce"), s(lang_fill("statpanel.pierce_n", {{"n", "3"}})));
    EXPECT_EQ(row(unit(Tool::Nest), "statpanel.pierce"), "(none)");
    // A garrison's range is the base-to-maximum span.
    config.garrison_range_base = 40;
    config.garrison_range_max = 90;
    EXPECT_EQ(row(unit(Tool::Garrison), "statpanel.range"), s(statp_meters_range(40, 90)));
    config.garrison_range_max = 0;
    EXPECT_EQ(row(unit(Tool::Garrison), "statpanel.range"), s(statp_meters(40)));
    // Spikes read the whole percent.
    config.spike_speed_percent = 35.4f;
    EXPECT_EQ(row(unit(Tool::Spikes), "lotip.slows_to"), "35%");
    // Kinds that cannot be levelled show no pips and no next level.
    for (Tool t : {Tool::Mine, Tool::C4, Tool::Battleship, Tool::Spikes, Tool::Oil, Tool::Napalm}) {
        const Stat_Panel p = unit(t);
        EXPECT_EQ(p.level, 0) << (int)t;
        EXPECT_TRUE(p.next_level_text.empty()) << (int)t;
        EXPECT_NE(row(p, "lotip.price"), "(none)") << (int)t;
    }
    // Napalm shows its fire patch instead of a blast.
    const Stat_Panel nap = unit(Tool::Napalm);
    EXPECT_EQ(row(nap, "statpanel.fire_patch"), s(statp_meters(config.napalm_radius)));
    EXPECT_EQ(row(nap, "statpanel.damage"), "(none)");
    // Tools that place no unit have no panel.
    Stat_Panel none = blank();
    EXPECT_FALSE(loadout_unit_panel(&none, Tool::SafeZone));
}

TEST_F(Loadout_Panel, AbilityTooltipRows) {
    // A planning unit is no ability: false, the panel untouched.
    Stat_Panel p = blank();
    p.title = "kept";
    EXPECT_FALSE(loadout_item_tooltip(&p, Tool::Sniper));
    EXPECT_EQ(p.title, "kept");
    EXPECT_EQ(p.row_count, 0);
    // The gunship: no resupply row without rearming; at least one missile.
    config.ac130_rearm_seconds = 0;
    config.ac130_salvo_count = 0;
    const Stat_Panel g = ability(Tool::AC130);
    EXPECT_EQ(row(g, "lotip.resupply"), "(none)");
    EXPECT_EQ(row(g, "lotip.missiles"), "1");
    config.ac130_rearm_seconds = 30;
    EXPECT_EQ(row(ability(Tool::AC130), "lotip.resupply"), s(statp_seconds(30)));
    // A helicopter with no magazine has no ammunition section.
    config.heli_magazine = 0;
    EXPECT_EQ(find(ability(Tool::Heli), "statpanel.sect_ammo"), -1);
    config.heli_magazine = 50;
    EXPECT_GE(find(ability(Tool::Heli), "statpanel.sect_ammo"), 0);
    // A tank's minimum range gets its own row only when above 0.
    config.tank_range = 200;
    config.tank_min_range = 0;
    Stat_Panel t = ability(Tool::Tank);
    EXPECT_EQ(row(t, "statpanel.range"), s(statp_meters(200)));
    EXPECT_EQ(row(t, "lotip.min_range"), "(none)");
    config.tank_min_range = 30;
    t = ability(Tool::Tank);
    EXPECT_EQ(row(t, "statpanel.range"), s(statp_meters(200)));
    EXPECT_EQ(row(t, "lotip.min_range"), s(statp_meters(30)));
    const i64 r = find(t, "statpanel.range");
    EXPECT_GT(t.bar[(size_t)r].start, 0);
    // The friendly-fire note follows the run's own setting.
    config.autonomous_friendly_fire = false;
    config.ultra_hardcore_autonomous_friendly_fire = true;
    EXPECT_GT(ability(Tool::AC130).note_count, 0);
    game_status.run_mode = Run_Mode::Ultra;
    EXPECT_EQ(ability(Tool::AC130).note_count, 0);
    // With no delay and no unlock time there is no information section.
    EXPECT_EQ(find(ability(Tool::Dozer), "statpanel.sect_info") >= 0,
              ability_delay(Tool::Dozer).has_delay || stock_unlock_seconds(Stock_Item::Dozer) > 0);
}

TEST_F(Loadout_Panel, FullPanelTakesNoMoreRows) {
    Stat_Panel p = blank();
    for (i64 i = 0; i < STATP_ROWS; i++) tooltip_add_line(&p, "lotip.price", "$1");
    EXPECT_EQ(tooltip_add_line(&p, "lotip.bombs", "3"), STATP_ROWS);
    EXPECT_EQ(p.row_count, STATP_ROWS);
    // A full panel's last bar row keeps its own value.
    Stat_Panel q = blank();
    for (i64 i = 0; i < STATP_ROWS - 1; i++) tooltip_add_line(&q, "lotip.price", "$1");
    statp_damage_rows(&q, 5, 1);
    loadout_min_range_row(&q, 50, 80, 10);
    EXPECT_EQ(s(q.rows[STATP_ROWS - 1].value), "5");
}

}  // namespace
