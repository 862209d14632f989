// The ability tooltip's builder parts: rows split at their tab and capped,
// the stacking row, the safe-zone tile's numbers, word wrap, the box's size,
// no tip after the battle, and how a zone region reads to the empty-region
// tip.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "install/install.h"
#include "lang/lang.h"
#include "tips/ability_tip.h"
#include "zones/safezone.h"

namespace {

struct Ability_Tip_Test : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        lang_table.texts.clear();
        put("abtip.row.stack", "Each further one\t{pct}%");
        put("zcost.row.outline", "Outline\t{money}");
        put("zcost.row.fee", "Fee\t{money}");
        put("zcost.row.zones", "Zones\t{n}");
        put("zcost.row.land_cap", "Land\t{max}%");
        put("zcost.note", "gap {gap} m");
        install_world.stage_land_km2 = 0;
        game_status = {};
    }
    void TearDown() override {
        frame_text_reset();
        lang_table.texts.clear();
        game_status = {};
    }
    static void put(const char* key, const char* text) {
        lang_table.texts[key] = std::make_unique<std::string>(text);
    }
};

TEST_F(Ability_Tip_Test, RowsSplitAtTheTabAndStopAtSeven) {
    Ability_Tip t;
    abtip_row(&t, "Reach\t120 m", 0);
    abtip_row(&t, "All label", 1);
    abtip_row(&t, "Two\ttabs\there", 0);
    EXPECT_EQ(t.row_labels[0], "Reach");
    EXPECT_EQ(t.row_values[0], "120 m");
    EXPECT_EQ(t.row_labels[1], "All label");
    EXPECT_EQ(t.row_values[1], "");
    EXPECT_EQ(t.row_flags[1], 1);
    EXPECT_EQ(t.row_values[2], "tabs\there");
    for (int i = 0; i < 6; i++) abtip_row(&t, "more\tx", 0);
    EXPECT_EQ(t.row_count, ABTIP_ROWS);

    Ability_Tip s;
    abtip_stack_row(&s, 0);
    EXPECT_EQ(s.row_count, 0);
    abtip_stack_row(&s, 14.6f);
    ASSERT_EQ(s.row_count, 1);
    EXPECT_EQ(s.row_values[0], "15%");
}

TEST_F(Ability_Tip_Test, SafeZoneNumbers) {
    struct Case {
        f32 cost;
        i64 free_zones;
        const char* outline;
        const char* zones;
    };
    for (const Case& c : {Case{2.5f, 4, "2.50", "4"}, Case{2, 3, "2", "3"}, Case{0.75f, 0, "0.75", "0"}}) {
        config.barricade_cost = c.cost;
        config.safezone_free_zones = c.free_zones;
        config.safezone_free_zones_per_level = 2;
        game_status.stage_index = 0;
        config.safezone_start_fee = -5;
        config.safezone_max_land_percent = 30;
        config.safezone_land_merge_gap = 10;
        Ability_Tip t;
        abtip_zone_rows(&t);
        ASSERT_EQ(t.row_count, 7);
        EXPECT_EQ(t.row_values[0], c.outline);
        EXPECT_EQ(t.row_values[1], "0");  // a negative fee shows as none
        EXPECT_EQ(t.row_values[5], c.zones);
        EXPECT_EQ(t.row_values[6], "30%");
        EXPECT_EQ(t.note, "gap 10 m");
    }
    // Zones grow by level only when free zones are on.
    config.safezone_free_zones = 4;
    game_status.stage_index = 2;
    Ability_Tip t;
    abtip_zone_rows(&t);
    EXPECT_EQ(t.row_values[5], "8");
}

TEST_F(Ability_Tip_Test, WrapAndBoxSize) {
    std::array<std::string_view, 3> lines{};
    // One cell a character with no font file loaded.
    ASSERT_EQ(abtip_wrap("  aaaa bbbb cccc  ", 9, lines), 2);
    EXPECT_EQ(lines[0], "aaaa bbbb");
    EXPECT_EQ(lines[1], "cccc");
    EXPECT_EQ(abtip_wrap("xxxxxxxxxxxx", 5, lines), 3);  // no space: cut at the width, the rest dropped
    EXPECT_EQ(lines[0], "xxxxx");
    EXPECT_EQ(abtip_wrap("", 5, lines), 0);

    Ability_Tip t;
    t.title = "Title";
    t.effect = "short effect";
    abtip_row(&t, "Label\tValue", 0);
    abtip_row(&t, "Longer label\tV", 0);
    abtip_layout(&t);
    EXPECT_EQ(t.x1 - t.x0, 32 * 16 + 28);  // never under 32 cells
    EXPECT_EQ(t.y1 - t.y0, 10 + 32 + (22 + 10) + (2 * 22 + 10) + 10);  // no note, no footer
    EXPECT_EQ(t.value_x, 14 + (12 + 2) * 16);
    t.note = "a note";
    t.footer = "footer";
    t.min_width = 40;
    abtip_layout(&t);
    EXPECT_EQ(t.x1 - t.x0, 40 * 16 + 28);
    EXPECT_EQ(t.y1 - t.y0, 10 + 32 + (22 + 10) + (2 * 22 + 10) + (22 + 10) + 32 + 10);
}

TEST_F(Ability_Tip_Test, NoTipAfterTheBattleAndNoBuildingTipInIt) {
    for (Game_State s : {Game_State::Playing, Game_State::Won, Game_State::Lost}) {
        game_status.game_state = s;
        Ability_Tip t;
        t.row_count = 3;
        EXPECT_FALSE(abtip_fill({}, &t));  // no zones: no empty region either
        EXPECT_EQ(t.row_count, 0);
        EXPECT_EQ(abtip_hover_row().building, -1);
    }
}

TEST_F(Ability_Tip_Test, RegionStates) {
    Zone_State& z = zone_state;
    z.region_empty = {1, 0, 1};
    z.region_breached = {0, 0, 1};
    z.dirty = true;  // planning with zones waiting for a rebuild: no land-cap test
    game_status.game_state = Game_State::Planning;
    const std::vector<std::pair<i64, i64>> planning = {{0, 1}, {1, 0}, {2, 1}, {-1, 0}, {3, 0}};
    for (auto [region, want] : planning) EXPECT_EQ(zone_region_state(region), want) << "planning " << region;
    game_status.game_state = Game_State::Playing;
    const std::vector<std::pair<i64, i64>> battle = {{0, 1}, {1, 0}, {2, 2}, {-1, 0}, {7, 0}};
    for (auto [region, want] : battle) EXPECT_EQ(zone_region_state(region), want) << "battle " << region;
    z = Zone_State{};
}

}  // namespace
