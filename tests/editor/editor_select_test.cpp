// The selection: pick priority, the press of the select tool, box selection,
// the set operations and mirroring.
#include <gtest/gtest.h>

#include "editor_doc_fixture.h"

#include <string>

#include "editor/editor_doc.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "state/camera_view.h"

namespace {

std::vector<V2> rect(f32 x0, f32 y0, f32 x1, f32 y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

Ed_Building building(f32 x0, f32 y0, f32 x1, f32 y1) {
    Ed_Building b;
    b.points = rect(x0, y0, x1, y1);
    b.bbox_min = {x0, y0};
    b.bbox_max = {x1, y1};
    return b;
}

Ed_Water_Area water(f32 x0, f32 y0, f32 x1, f32 y1, u8 island) {
    Ed_Water_Area w;
    w.points = rect(x0, y0, x1, y1);
    w.bbox_min = {x0, y0};
    w.bbox_max = {x1, y1};
    w.hole = island;
    return w;
}

struct Editor_Select : Editor_Doc_Board {
    void SetUp() override {
        Editor_Doc_Board::SetUp();
        camera.zoom = camera.zoom_target = 1;  // 7 px = 7 m
    }
    std::string selected(i64 n) { return std::string(lang_fill("editor.status.selected", {{"n", std::to_string(n)}})); }
};

}  // namespace

TEST_F(Editor_Select, PickPriority) {
    // A lake with an island, a river across, a road and a bridge over it, a
    // park under everything, a building and a no-civilian circle.
    Builder_State& b = builder;
    b.greens.push_back({rect(-500, -500, 500, 500), 0, 0, 0});
    b.water_areas = {water(-200, -200, 200, 200, 0), water(-50, -50, 50, 50, 1)};
    b.water_lines.push_back({{{-300, 0}, {300, 0}}, 20, 0, 0});
    b.water_lines.push_back({{{-300, 300}, {300, 300}}, 40, 1, 0});  // a coastline: no width
    b.roads.push_back({{{0, -300}, {0, 300}}, 8, 0, 0});
    b.roads.push_back({{{-10, -20}, {-10, 20}}, 8, 1, 0});  // the bridge, drawn first
    b.buildings.push_back(building(100, 100, 120, 120));
    b.no_civ.push_back({{-100, 100}, 40});
    struct Case {
        V2 at;
        bool hit;
        Ed_Kind kind;
        i64 index;
    } cases[] = {
        {{-10, 0}, true, Ed_Kind::Road, 1},        // the bridge before the road, the river and the island
        {{1, 5}, true, Ed_Kind::Road, 0},          // the road before the river
        {{100, 8}, true, Ed_Kind::Water_Line, 0},  // within half the river's width
        {{100, 312}, true, Ed_Kind::Green, 0},     // a coastline reaches 7 px, not its width
        {{100, 306}, true, Ed_Kind::Water_Line, 1},
        {{30, 30}, true, Ed_Kind::Water_Area, 1},  // the island before the lake
        {{150, 150}, true, Ed_Kind::Water_Area, 0},
        {{110, 110}, true, Ed_Kind::Building, 0},
        {{-100, 100}, true, Ed_Kind::No_Civ, 0},   // the centre
        {{-100, 141}, true, Ed_Kind::No_Civ, 0},   // the rim
        {{-120, 100}, true, Ed_Kind::Water_Area, 0},  // the circle's inside is not a hit
        {{400, 400}, true, Ed_Kind::Green, 0},
    };
    for (const Case& c : cases) {
        Ed_Ref r;
        const bool hit = editor_pick_element(c.at, &r);
        ASSERT_EQ(hit, c.hit) << c.at.x << "," << c.at.y;
        EXPECT_EQ((int)r.kind, (int)c.kind) << c.at.x << "," << c.at.y;
        EXPECT_EQ(r.index, c.index) << c.at.x << "," << c.at.y;
    }
    b.greens.clear();
    Ed_Ref r;
    EXPECT_FALSE(editor_pick_element({450, 450}, &r));
}

TEST_F(Editor_Select, PressTogglesGrabsOrStartsABox) {
    builder.buildings = {building(0, 0, 10, 10), building(20, 0, 30, 10)};
    editor_grab_down({50, 50});
    EXPECT_EQ(editor.drag, Ed_Drag::Box_Select);
    editor.drag = Ed_Drag::None;
    editor_grab_down({5, 5});
    EXPECT_EQ(editor.drag, Ed_Drag::Grab);
    EXPECT_FALSE(ed_sel.grab_was_selected);
    editor.drag = Ed_Drag::None;
    editor.shift_held = true;
    editor_grab_down({25, 5});  // Shift adds, no drag
    EXPECT_EQ(editor.drag, Ed_Drag::None);
    EXPECT_EQ(ed_sel.sel.size(), 2u);
    editor_grab_down({5, 5});  // and removes
    ASSERT_EQ(ed_sel.sel.size(), 1u);
    EXPECT_EQ(ed_sel.sel[0].index, 1);
    editor.shift_held = false;
    ed_sel.sel.push_back({Ed_Kind::Building, 0});
    editor_grab_down({5, 5});  // pressing a member keeps the whole selection
    EXPECT_TRUE(ed_sel.grab_was_selected);
    EXPECT_EQ(ed_sel.sel.size(), 2u);
}

TEST_F(Editor_Select, BoxSelectionModes) {
    builder.buildings = {building(0, 0, 10, 10), building(20, 0, 30, 10)};
    builder.roads.push_back({{{-50, 5}, {50, 5}}, 6, 0, 0});  // crosses the box, no vertex inside
    builder.no_civ.push_back({{25, 5}, 50});
    editor_box_select({-1, -1}, {11, 11}, Ed_Box_Mode::Replace);
    ASSERT_EQ(ed_sel.sel.size(), 1u);
    editor_box_select({19, -1}, {31, 11}, Ed_Box_Mode::Add);
    EXPECT_EQ(ed_sel.sel.size(), 3u);  // both buildings and the circle, kind order
    EXPECT_EQ(ed_sel.sel[2].kind, Ed_Kind::No_Civ);
    editor_box_select({19, -1}, {31, 11}, Ed_Box_Mode::Remove);
    ASSERT_EQ(ed_sel.sel.size(), 1u);
    EXPECT_EQ(ed_sel.sel[0].index, 0);
}

TEST_F(Editor_Select, SetOperations) {
    Builder_State& b = builder;
    b.buildings = {building(0, 0, 10, 10), building(20, 0, 30, 10), building(40, 0, 50, 10), building(60, 0, 70, 10)};
    const i32 hospital = builder_place_cat("hospital"), school = builder_place_cat("school");
    b.places = {{{5, 5}, hospital, 0}, {{25, 5}, school, 0}, {{45, 5}, hospital, 0}};
    b.roads = {{{{0, 50}, {10, 50}}, 8, 1, 0}, {{{0, 60}, {10, 60}}, 8, 0, 0}, {{{0, 70}, {10, 70}}, 8, 1, 0}};
    // Invert with nothing selected selects all; with all selected, nothing.
    editor_select_invert();
    EXPECT_EQ(ed_sel.sel.size(), 7u);
    EXPECT_EQ(editor.status, selected(7));
    editor_select_invert();
    EXPECT_TRUE(ed_sel.sel.empty());
    // Similar: a bridge selects every bridge; a hospital every hospital;
    // a building without a place every building without one.
    struct Case {
        Ed_Ref from;
        std::vector<i64> indices;
    } cases[] = {{{Ed_Kind::Road, 0}, {0, 2}}, {{Ed_Kind::Building, 2}, {0, 2}}, {{Ed_Kind::Building, 3}, {3}}};
    for (const Case& c : cases) {
        ed_sel.sel = {c.from, {Ed_Kind::Green, 9}};  // a stale reference is skipped
        editor_select_similar();
        ASSERT_EQ(ed_sel.sel.size(), c.indices.size());
        for (size_t i = 0; i < c.indices.size(); ++i) {
            EXPECT_EQ(ed_sel.sel[i].kind, c.from.kind);
            EXPECT_EQ(ed_sel.sel[i].index, c.indices[i]);
        }
    }
    // Keep kind: a kind not in the selection leaves nothing.
    EXPECT_EQ(editor_select_all(), 7);
    editor_keep_kind((i64)Ed_Kind::Road);
    EXPECT_EQ(ed_sel.sel.size(), 3u);
    editor_keep_kind((i64)Ed_Kind::Green);
    EXPECT_TRUE(ed_sel.sel.empty());
    EXPECT_EQ(editor.status, selected(0));
}

TEST_F(Editor_Select, FlipTwiceRestoresEverything) {
    Builder_State& b = builder;
    b.buildings = {building(0, 0, 10, 4)};
    b.buildings[0].points.push_back({0, 2});  // an odd corner to see the order
    b.roads.push_back({{{20, 0}, {30, 10}}, 6, 0, 0});
    b.places.push_back({{1, 1}, 0, 0});
    ed_sel.sel = {{Ed_Kind::Building, 0}, {Ed_Kind::Road, 0}};
    const std::vector<V2> ring = b.buildings[0].points, line = b.roads[0].points;
    editor_flip_selection(0);
    EXPECT_EQ(editor.status, lang_fill("editor.status.flipped_h", {{"n", "2"}}));
    // The box runs from 0 to 33 (the road widens it by half its width): x becomes 33 - x.
    EXPECT_EQ(b.roads[0].points[0].x, 13);
    EXPECT_EQ(b.roads[0].points[1].x, 3);       // a road keeps its order
    EXPECT_EQ(b.buildings[0].points[0].x, 33);  // a ring is reversed: the odd corner first
    EXPECT_EQ(b.buildings[0].points[0].y, 2);
    EXPECT_EQ(b.places[0].pos.x, 32);
    EXPECT_EQ(b.buildings[0].bbox_min.x, 23);
    editor_flip_selection(0);
    for (size_t i = 0; i < ring.size(); ++i) EXPECT_TRUE(b.buildings[0].points[i] == ring[i]);
    for (size_t i = 0; i < line.size(); ++i) EXPECT_TRUE(b.roads[0].points[i] == line[i]);
    EXPECT_EQ(b.places[0].pos.x, 1);
    EXPECT_EQ(ed_history.undo.size(), 2u);
    // One building mirrors within its own box.
    ed_sel.sel = {{Ed_Kind::Building, 0}};
    editor_flip_selection(1);
    EXPECT_EQ(b.buildings[0].bbox_min.y, 0);
    EXPECT_EQ(b.buildings[0].bbox_max.y, 4);
}
