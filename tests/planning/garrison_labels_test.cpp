// Garrison price tags: which buildings get one and at what size, how clashing
// tags are thinned (hovered, affordable, large, bigger building, earlier),
// and the hovered building's fill.
#include "placement_fixture.h"

#include <string>

#include "draw/overlay.h"
#include "hud/hud_labels.h"
#include "draw/garrison_fill.h"
#include "hud/garrison_labels.h"
#include "state/input_state.h"

namespace {

struct Garrison_Tags : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        hud_labels.clear();
        // 0 in the middle of the view, 1 far off to the side, 2 outside the zone.
        lay({{{180, 180}, {220, 220}}, {{300, 190}, {320, 210}}, {{20, 20}, {40, 40}}});
        zone(100, 100, 350, 350);
        camera.centre = {200, 200};
        camera.zoom = camera.zoom_target = 1;
        camera_window = {800, 600, 1};
        input.mouse_pos = {400, 300};
        config.garrison_label_radius = 0;
        config.safezone_building_units_inside_only = true;
    }
    void TearDown() override {
        hud_labels.clear();
        Placement_Board::TearDown();
    }
    static std::string text(const Hud_Label& l) { return std::string(l.text, (size_t)l.text_len); }
};

Hud_Label tag(f32 x, f32 y, f32 size, i64 len, bool ok, bool hovered, f32 area) {
    Hud_Label l;
    l.x = x;
    l.y = y;
    l.size = size;
    l.text_len = len;
    for (i64 i = 0; i < len; ++i) l.text[i] = (char)('a' + (char)i);
    l.ok = ok;
    l.highlight = hovered;
    l.weight = area;
    return l;
}

}  // namespace

TEST_F(Garrison_Tags, SizeFollowsTheBuildingsWidthOnScreen) {
    ASSERT_TRUE(garrison_label_add(0, {1, 1}, true, Bar_Rect{}));
    const Hud_Label hovered = hud_labels.back();
    EXPECT_EQ(text(hovered), "$" + std::to_string((long long)std::llround(garrison_bldg_price(0))));
    EXPECT_EQ(hovered.size, 16);  // hovered: full size however small
    EXPECT_TRUE(hovered.highlight);
    // Too short for its tag: it sits above the building.
    EXPECT_FLOAT_EQ(hovered.y, 300 - 0.5f - 16 - 4);
    const f32 n = (f32)hovered.text_len;
    struct Case {
        V2 size;
        f32 expect;  // 0: no tag
    } cases[] = {
        {{16 * n + 4, 20}, 16}, {{16 * n + 3, 20}, 8}, {{16 * n + 4, 19}, 8},
        {{8 * n + 4, 12}, 8},   {{8 * n + 3, 40}, 0},  {{200, 11}, 0},
    };
    for (const Case& c : cases) {
        hud_labels.clear();
        const bool added = garrison_label_add(0, c.size, false, Bar_Rect{});
        EXPECT_EQ(added, c.expect > 0) << c.size.x << "x" << c.size.y;
        if (!added) continue;
        const Hud_Label& l = hud_labels.back();
        EXPECT_EQ(l.size, c.expect);
        EXPECT_FLOAT_EQ(l.x, 400 - n * c.expect / 2);  // centred on the stand point
        EXPECT_FLOAT_EQ(l.y, 300 - c.expect / 2);
        EXPECT_FLOAT_EQ(l.weight, c.size.x * c.size.y);
        EXPECT_FALSE(l.highlight);
    }
}

TEST_F(Garrison_Tags, RefusedOffZoneUnderTheBarAndAwayFromTheCursor) {
    const V2 big = {300, 300};
    EXPECT_FALSE(garrison_label_add(2, big, true, Bar_Rect{}));  // outside every zone
    EXPECT_FALSE(garrison_label_add(0, big, true, Bar_Rect{390, 290, 800, 600}));
    // Affordability follows the money.
    stage_globals.money = 0;
    ASSERT_TRUE(garrison_label_add(0, big, false, Bar_Rect{}));
    EXPECT_FALSE(hud_labels.back().ok);
    // A radius round the cursor: the far building drops out unless hovered.
    config.garrison_label_radius = 50;
    EXPECT_FALSE(garrison_label_add(1, big, false, Bar_Rect{}));
    EXPECT_TRUE(garrison_label_add(1, big, true, Bar_Rect{}));
    config.garrison_label_radius = 0;
    EXPECT_TRUE(garrison_label_add(1, big, false, Bar_Rect{}));
    // Off screen.
    camera.centre = {2000, 2000};
    EXPECT_FALSE(garrison_label_add(1, big, true, Bar_Rect{}));
}

TEST_F(Garrison_Tags, DeclutterKeepsTheBetterTagOfEachClash) {
    struct Case {
        const char* what;
        Hud_Label a, b;
        bool a_stays;
    } cases[] = {
        {"affordable wins", tag(100, 100, 16, 4, false, false, 9000), tag(110, 104, 16, 4, true, false, 10), false},
        {"hovered wins", tag(100, 100, 16, 4, true, false, 9000), tag(110, 104, 8, 4, false, true, 10), false},
        {"large wins", tag(100, 100, 8, 4, true, false, 9000), tag(104, 100, 16, 4, true, false, 10), false},
        {"bigger building", tag(100, 100, 16, 4, true, false, 500), tag(110, 104, 16, 4, true, false, 600), false},
        {"earlier at a tie", tag(100, 100, 16, 4, true, false, 500), tag(110, 104, 16, 4, true, false, 500), true},
    };
    for (const Case& c : cases) {
        hud_labels.clear();
        hud_labels.push_back(tag(0, 0, 16, 2, true, false, 1));  // before the pass: untouched
        hud_labels.push_back(c.a);
        hud_labels.push_back(c.b);
        garrison_labels_declutter(1);
        ASSERT_EQ(hud_labels.size(), 2u) << c.what;
        EXPECT_EQ(hud_labels[0].text_len, 2) << c.what;
        EXPECT_FLOAT_EQ(hud_labels[1].x, c.a_stays ? c.a.x : c.b.x) << c.what;
    }
    // Apart (boxes plus padding just clear) both stay, in rank order; touching padded boxes do not clash.
    hud_labels.clear();
    hud_labels.push_back(tag(100, 100, 16, 4, false, false, 10));
    hud_labels.push_back(tag(100 + 64 + 12, 100, 16, 4, true, false, 10));  // 64 wide, 6 pad on each
    hud_labels.push_back(tag(700, 500, 8, 3, true, false, 10));
    garrison_labels_declutter(0);
    ASSERT_EQ(hud_labels.size(), 3u);
    EXPECT_FLOAT_EQ(hud_labels[0].x, 176);
    EXPECT_FLOAT_EQ(hud_labels[1].x, 700);
    EXPECT_FLOAT_EQ(hud_labels[2].x, 100);
}

TEST_F(Garrison_Tags, HoverFillRedOnlyInClickMode) {
    overlay_batch_clear(&fill_batch);
    garrison_state.garrison_hover_bldg = 0;
    garrison_hover_fill();
    ASSERT_EQ(fill_batch.positions.size(), 6u);  // a square: two triangles
    EXPECT_EQ(fill_batch.colors[0] >> 24, 115u);
    // The building just garrisoned stays unlit.
    overlay_batch_clear(&fill_batch);
    garrison_state.last_placed_bldg = 0;
    garrison_hover_fill();
    EXPECT_TRUE(fill_batch.positions.empty());
    // A building that cannot take one: red in click mode, nothing in paint mode.
    garrison_state.garrison_hover_bldg = 2;
    garrison_hover_fill();
    ASSERT_EQ(fill_batch.colors.size(), 6u);
    EXPECT_EQ(fill_batch.colors[0], 230u | 77u << 8 | 64u << 16 | 89u << 24);
    overlay_batch_clear(&fill_batch);
    tool_state.place_paint = true;
    garrison_hover_fill();
    EXPECT_TRUE(fill_batch.positions.empty());
}
