// The building hover card's rows by class, pick, zones and armed tool, its
// size and side of the cursor; the class panel's strip; the two console
// commands on what is charged and told outside the zones.
#include "placement_fixture.h"

#include <string>

#include "devtools/console_commands.h"
#include "input/hover.h"
#include "hud/bldg_card.h"
#include "state/input_state.h"

namespace {

struct Bldg_Card : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        // 0 plain (12 m), 1 civic, 2 fuel, 3 civic half outside the zone.
        lay({{{20, 20}, {40, 40}, 120}, {{60, 20}, {80, 40}}, {{100, 20}, {120, 40}}, {{140, 20}, {180, 40}}});
        zone(10, 10, 160, 60);
        building_classes.bldg_class = {Class_List::None, Class_List::Civic, Class_List::Fuel, Class_List::Civic};
        hover_state = Hover_State{};
        camera_window = {1600, 900, 1};
        input.mouse_pos = {100, 100};
    }
    static std::vector<std::string> rows(const Hover_Card& c) {
        std::vector<std::string> out;
        for (i64 i = 0; i < c.count; i++) out.push_back(c.rows[(size_t)i].label + "=" + c.rows[(size_t)i].value);
        return out;
    }
    static Hover_Card card(i64 b, Tool t) {
        hover_state.tool_hovered = b;
        tool_state.armed = t;
        Hover_Card c;
        bldg_hover_card(Bar_Rect{}, &c);
        return c;
    }
};

}  // namespace

TEST_F(Bldg_Card, RowsByClassPickAndTool) {
    using V = std::vector<std::string>;
    config.sniper_range = 200;
    config.sniper_range_per_roof_m = 12;
    config.sniper_min_range = 25;
    config.sniper_min_range_per_roof_m = 4;
    config.nest_range = 40;
    // A plain 12 m roof, 20 m square (14.14 m to a corner): 73 .. 344 m plus that corner.
    EXPECT_EQ(rows(card(0, Tool::Sniper)), (V{"building.range=87-358 M"}));
    EXPECT_EQ(rows(card(0, Tool::Nest)), (V{"building.range=54 M"}));
    EXPECT_EQ(card(0, Tool::Garrison).count, 0);  // no reach row, no class: no card
    EXPECT_EQ(card(0, Tool::None).count, 0);
    // Civic without a pick: what it can become, no active row.
    const V civic = rows(card(1, Tool::None));
    ASSERT_EQ(civic.size(), 2u);
    EXPECT_EQ(civic[0], "building.special=building.class.civic");
    EXPECT_EQ(civic[1].rfind("building.upgrades_to=", 0), 0u);
    // Picked Radio Tower: active inside the zones, needs a zone half outside.
    building_classes.bldg_pick[1] = building_classes.bldg_pick[3] = (u8)Bldg_Ability::Radio_Tower;
    EXPECT_EQ(rows(card(1, Tool::None)), (V{"building.special=building.class.civic",
                                            "building.ability=building.ability.radio_tower",
                                            "building.active=building.active_yes"}));
    EXPECT_EQ(rows(card(3, Tool::None))[2], "building.active=building.active_needs_zone");
    // Fuel: explosive, never an active row.
    EXPECT_EQ(rows(card(2, Tool::None)), (V{"building.special=building.class.fuel",
                                            "building.ability=building.ability.explosive"}));
    // No card for no building, over the toolbar, or with the game menu open.
    EXPECT_EQ(card(-1, Tool::Sniper).count, 0);
    EXPECT_EQ(card(99, Tool::Sniper).count, 0);
    hover_state.tool_hovered = 2;
    Hover_Card c;
    EXPECT_FALSE(bldg_hover_card(Bar_Rect{0, 90, 800, 600}, &c));
}

TEST_F(Bldg_Card, SizedByItsTextsBesideTheCursor) {
    const Hover_Card c = card(2, Tool::None);
    ASSERT_EQ(c.count, 2);
    // Labels "building.ability" (16 + 1 cells), values "building.ability.explosive" (26 cells).
    const f32 w = 17 * 16 + 26 * 16 + 16;
    EXPECT_FLOAT_EQ(c.x0, 118);
    EXPECT_FLOAT_EQ(c.y0, 116);
    EXPECT_FLOAT_EQ(c.x1 - c.x0, w);
    EXPECT_FLOAT_EQ(c.y1 - c.y0, 2 * 16 + 4 + 8);
    EXPECT_FLOAT_EQ(c.value_x, 118 + 17 * 16 + 8);
    // Past the right edge it opens to the left; near the bottom bar it goes above.
    input.mouse_pos = {1400, 860};
    hover_state.tool_hovered = 2;
    Hover_Card d;
    ASSERT_TRUE(bldg_hover_card(Bar_Rect{0, 880, 300, 900}, &d));
    EXPECT_FLOAT_EQ(d.x0, 1400 - 18 - w);
    EXPECT_FLOAT_EQ(d.y1, 860 - 16);
}

TEST_F(Bldg_Card, ClassPanelNamesTheInspectedBuilding) {
    Class_Panel p;
    hover_state.building_hovered = 0;
    EXPECT_FALSE(bldg_class_panel(Bar_Rect{}, &p));  // plain
    hover_state.building_hovered = 2;
    ASSERT_TRUE(bldg_class_panel(Bar_Rect{}, &p));
    EXPECT_EQ(p.cls, Bldg_Class::Fuel);
    EXPECT_EQ(p.title, "building.class.fuel");
    EXPECT_EQ(p.blurb, "building.class_blurb.fuel");
    EXPECT_FLOAT_EQ(p.x0, 118);
    EXPECT_FLOAT_EQ(p.y0, 116);
    EXPECT_FLOAT_EQ(p.y1 - p.y0, 24);
    EXPECT_FLOAT_EQ(p.title_x, 118 + 28);
    EXPECT_GT(p.blurb_x, p.title_x);
    EXPECT_FALSE(bldg_class_panel(Bar_Rect{0, 0, 800, 600}, &p));  // the cursor on the toolbar
}

TEST_F(Bldg_Card, OutsideZonePriceConsole) {
    console_run("outside zone price 2.5");
    EXPECT_FLOAT_EQ(config.safezone_outside_price_mult, 2.5f);
    console_run("outside zone price -1");
    EXPECT_FLOAT_EQ(config.safezone_outside_price_mult, 0);
    console_run("outside zone price");
    EXPECT_FLOAT_EQ(config.safezone_outside_price_mult, 1);
    EXPECT_TRUE(garrison_state.prices_dirty);
}
