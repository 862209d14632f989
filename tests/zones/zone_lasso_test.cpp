// The lasso: closing by the first corner, by a double click and by Enter;
// its refusals (three corners, crossing edges, 20 m2, a zone's double, the
// zone limit, 200 corners); what a closed zone costs; segment meeting rules.
#include <cmath>

#include "lang/lang.h"
#include "platform/app.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "zone_fixture.h"

struct Zone_Lasso : Zone_Board {
    void SetUp() override {
        Zone_Board::SetUp();
        camera.zoom = 1;  // a pixel is a metre
        hud_flash = Hud_Flash{};
        config.safezone_start_fee = 100;
        config.barricade_cost = 1;
        config.safezone_land_cost = 0.5f;
        config.safezone_free_zones = 4;
    }
    static void clicks(std::initializer_list<V2> pts) {
        for (V2 p : pts) safezone_draft_click(p);
    }
    static std::string_view flashed() { return flash_text(); }
};

TEST_F(Zone_Lasso, ClickingTheFirstCornerClosesAndCharges) {
    clicks({{20, 20}, {120, 20}, {120, 120}});
    ASSERT_EQ(zone_state.draft.size(), 3u);
    f64 added = safezone_outline_added_by(zone_state.draft);
    safezone_draft_click({30, 25});  // within 20 px of the first corner
    ASSERT_EQ(zone_state.zones.size(), 1u);
    EXPECT_EQ(zone_state.zones[0].corners.size(), 3u);
    EXPECT_TRUE(zone_state.draft.empty());
    zone_land_refresh();
    EXPECT_GT(zone_state.land.price, 0);
    EXPECT_EQ(zone_state.land_paid, zone_state.land.price);
    EXPECT_NEAR(stage_globals.money, -(100 + added + zone_state.land.price), 1e-3);
    EXPECT_FALSE(buildings.barricades.empty()) << "the edges became walls";

    // The second click of the closing double click starts no new lasso ...
    safezone_draft_click({30, 25});
    EXPECT_TRUE(zone_state.draft.empty());
    // ... but the same click half a second later does.
    zone_state.last_close_time = app_time_s() - 0.6;
    safezone_draft_click({30, 25});
    EXPECT_EQ(zone_state.draft.size(), 1u);
}

TEST_F(Zone_Lasso, DoubleClickOnTheThirdCornerClosesOnTheSecondDoesNot) {
    clicks({{20, 20}, {120, 20}, {120, 22}});  // on the second corner's spot: ignored
    EXPECT_EQ(zone_state.draft.size(), 2u);
    clicks({{120, 120}, {121, 121}});
    EXPECT_EQ(zone_state.zones.size(), 1u);
}

TEST_F(Zone_Lasso, Refusals) {
    // Enter with two corners.
    clicks({{20, 20}, {120, 20}});
    EXPECT_FALSE(safezone_draft_finish());
    EXPECT_EQ(flashed(), lang_get("hud.safezone.need_three"));
    EXPECT_EQ(zone_state.draft.size(), 2u);

    // A thin triangle of 19.9 m2 is too small; 20 m2 is not.
    f32 money = stage_globals.money;
    zone_state.draft = {{50, 50}, {60, 50}, {50, 53.98f}};
    EXPECT_FALSE(safezone_draft_finish());
    EXPECT_EQ(flashed(), lang_get("hud.safezone.too_small"));
    EXPECT_EQ(stage_globals.money, money);
    zone_state.draft = {{50, 50}, {60, 50}, {50, 54}};
    EXPECT_TRUE(safezone_draft_finish());

    // A closing edge that crosses an edge.
    zone_state.draft = {{100, 100}, {140, 140}, {140, 100}, {100, 140}};
    EXPECT_FALSE(safezone_draft_finish());
    EXPECT_EQ(zone_state.draft.size(), 4u);

    // A new edge ending on an earlier edge's middle is refused; a corner
    // exactly on an earlier corner is accepted.
    safezone_free();
    zone_state.draft = {{100, 100}, {180, 100}, {180, 180}};
    safezone_draft_click({140, 100});
    EXPECT_EQ(zone_state.draft.size(), 3u);
    zone_state.draft = {{100, 100}, {180, 100}, {180, 180}, {100, 180}};
    safezone_draft_click({180, 100});
    EXPECT_EQ(zone_state.draft.size(), 5u);

    // 200 corners refuse the 201st but can still be closed.
    zone_state.draft.clear();
    for (int i = 0; i < 200; ++i) {
        f32 a = 6.2831853f * (f32)i / 200;
        zone_state.draft.push_back({100 + 80 * std::cos(a), 100 + 80 * std::sin(a)});
    }
    safezone_draft_click({100, 100});
    EXPECT_EQ(flashed(), lang_get("hud.safezone.too_many_points"));
    EXPECT_EQ(zone_state.draft.size(), 200u);
    EXPECT_TRUE(safezone_draft_finish());
}

// A lasso drawn round a zone's whole outline (the clicks snap onto its
// corners and edges) would lay a second zone on the first: it is refused and
// its preview is red, whatever corner it starts on and whichever way it runs.
TEST_F(Zone_Lasso, ALassoRoundAZonesOutlineDoesNotDoubleIt) {
    add(square(40, 40, 140, 140), {}, true);
    stage_globals.money = 1e6f;  // red for the double alone
    struct Case {
        const char* what;
        std::vector<V2> corners;  // clicked in order, then the first again
    } cases[] = {
        {"its corners", {{40, 40}, {140, 40}, {140, 140}, {40, 140}}},
        {"the other way from another corner", {{140, 140}, {140, 40}, {40, 40}, {40, 140}}},
        {"a corner on an edge too", {{40, 40}, {90, 41}, {140, 40}, {140, 140}, {41, 140}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zone_state.draft.clear();
        zone_state.last_close_time = -10;
        const f32 money = stage_globals.money;
        for (V2 p : c.corners) safezone_draft_click(p);
        ASSERT_EQ(zone_state.draft.size(), c.corners.size());
        input.mouse_pos = ground_to_screen(c.corners[0]);
        EXPECT_TRUE(safezone_draft_red());
        safezone_draft_click(c.corners[0]);
        EXPECT_EQ(zone_state.zones.size(), 1u);
        EXPECT_EQ(flashed(), lang_get("hud.safezone.doubles"));
        EXPECT_EQ(stage_globals.money, money);
        EXPECT_EQ(zone_state.draft.size(), c.corners.size()) << "a refused lasso stays open";
    }
    // Three of its corners make half of it: a zone of its own, overlapping.
    zone_state.draft = {{40, 40}, {140, 40}, {140, 140}};
    input.mouse_pos = ground_to_screen({40, 40});
    safezone_draft_cost();
    EXPECT_FALSE(draft_cost_cache.doubles);
    EXPECT_TRUE(safezone_draft_finish());
    EXPECT_EQ(zone_state.zones.size(), 2u);
}

TEST_F(Zone_Lasso, ZoneLimitCountsGroups) {
    for (int i = 0; i < 4; ++i) add(square(10 + 45 * (f32)i, 10, 40 + 45 * (f32)i, 40), {}, true);
    zone_state.draft = square(10, 100, 40, 140);  // touches none
    EXPECT_FALSE(safezone_draft_finish());
    std::string want(lang_fill("hud.safezone.limit", {{"n", "4"}, {"max", "4"}}));
    EXPECT_EQ(flashed(), want);
    EXPECT_EQ(zone_state.zones.size(), 4u);
    zone_state.draft = square(30, 30, 50, 80);  // overlaps the first
    EXPECT_TRUE(safezone_draft_finish());

    config.safezone_free_zones = 0;
    safezone_free();
    zone_state.draft = square(10, 100, 40, 140);
    EXPECT_FALSE(safezone_draft_finish());
}

TEST_F(Zone_Lasso, SegmentsMeet) {
    struct Case {
        V2 a1, a2, b1, b2;
        bool meet;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},   // crossing
        {{0, 0}, {10, 0}, {10, 0}, {20, 5}, false},   // sharing an end only
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, true},     // collinear overlap
        {{0, 0}, {10, 0}, {5, 0}, {5, 5}, true},      // an end on the other's middle
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},    // parallel
    };
    for (const Case& c : cases) EXPECT_EQ(segments_cross(c.a1, c.a2, c.b1, c.b2), c.meet);
}
