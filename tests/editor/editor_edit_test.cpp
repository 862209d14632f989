// Shape editing: the self-crossing test, deleting a vertex (the minimum
// corner counts, folds and slivers refused, places kept inside), the box
// tool's size check and the right button's cascade.
#include <gtest/gtest.h>

#include "editor_doc_fixture.h"

#include <string>

#include "editor/editor_buildings.h"
#include "editor/editor_doc.h"
#include "editor/editor_edit.h"
#include "editor/editor_group.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "state/camera_view.h"

namespace {

struct Editor_Edit : Editor_Doc_Board {
    void SetUp() override {
        Editor_Doc_Board::SetUp();
        camera.zoom = camera.zoom_target = 4;
    }
    // Selects a building of these corners and returns its index.
    i64 building(std::vector<V2> pts) {
        Ed_Building b;
        b.points = std::move(pts);
        builder.buildings.push_back(b);
        const i64 i = (i64)builder.buildings.size() - 1;
        ed_elem_bounds_update({Ed_Kind::Building, i});
        ed_sel.sel = {{Ed_Kind::Building, i}};
        return i;
    }
};

}  // namespace

TEST_F(Editor_Edit, RingCrossings) {
    struct Case {
        std::vector<V2> ring;
        bool crosses;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
        {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true},           // a bow tie
        {{{0, 0}, {10, 0}, {5, 5}}, false},                     // three points never cross
        {{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, false},  // an L
        {{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}, {0, 20}}, false},   // touching only: ignored
    };
    for (const Case& c : cases) EXPECT_EQ(ed_ring_crosses(c.ring), c.crosses) << c.ring.size();
}

TEST_F(Editor_Edit, VertexDeletion) {
    struct Case {
        const char* what;
        std::vector<V2> ring;
        size_t vertex;
        const char* key;
        bool error;
    } cases[] = {
        {"a triangle's corner", {{0, 0}, {10, 0}, {0, 10}}, 1, "editor.status.min_corners", true},
        // Without its outer corner the U's new edge runs across an arm.
        {"a U folded", {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, 1,
         "editor.status.cross", true},
        {"a sliver left", {{0, 0}, {10, 0}, {10, 0.04f}, {0, 0.04f}, {-5, 5}}, 4, "editor.status.cross", true},
        {"a square's corner", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, "editor.status.corner_deleted", false},
    };
    for (const Case& c : cases) {
        builder_reset();
        editor_doc_reset();
        const i64 b = building(c.ring);
        EXPECT_TRUE(editor_delete_vertex(ground_to_screen(c.ring[c.vertex]))) << c.what;
        EXPECT_EQ(editor.status, lang_get(c.key)) << c.what;
        EXPECT_EQ(editor.status_error, c.error) << c.what;
        EXPECT_EQ(builder.buildings[(size_t)b].points.size(), c.ring.size() - (c.error ? 0 : 1)) << c.what;
        EXPECT_EQ(editor_can_undo(), !c.error) << c.what;
    }
    // Away from every vertex nothing happens.
    EXPECT_FALSE(editor_delete_vertex(ground_to_screen({50, 50})));
}

TEST_F(Editor_Edit, InsideARingOnlyAHandleTakesACorner) {
    // At 4 units a metre: a 5 m square is 20 units across, a 10 m one 40.
    const std::vector<V2> small = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    const std::vector<V2> large = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        const char* what;
        const std::vector<V2>* ring;
        V2 at;  // the pointer, in metres
        bool on_corner;
    } cases[] = {
        {"small, the middle", &small, {2.5f, 2.5f}, false},
        {"small, inside on a handle", &small, {0.5f, 0.5f}, false},
        {"small, outside within reach", &small, {-1.5f, -1.5f}, true},
        {"large, inside on a handle", &large, {1, 1}, true},
        {"large, inside within reach, off the handle", &large, {1.75f, 0.5f}, false},
        {"large, outside within reach", &large, {-1.5f, -1.5f}, true},
    };
    for (const Case& c : cases) {
        builder_reset();
        editor_doc_reset();
        building(*c.ring);
        EXPECT_EQ(editor_sel_element(ground_to_screen(c.at), nullptr), c.on_corner) << c.what;
        EXPECT_EQ(editor_delete_vertex(ground_to_screen(c.at)), c.on_corner) << c.what;
        EXPECT_EQ(builder.buildings[0].points.size(), c.on_corner ? 3u : 4u) << c.what;
    }
    // A line has no inside: the whole reach counts.
    builder.roads.push_back({{{0, 0}, {10, 0}, {20, 0}}, 6, 0, 0});
    ed_sel.sel = {{Ed_Kind::Road, 0}};
    EXPECT_TRUE(editor_sel_element(ground_to_screen({10, 2}), nullptr));
}

TEST_F(Editor_Edit, LinesKeepTwoPointsCrossingsOrNot) {
    builder.roads.push_back({{{0, 0}, {10, 0}, {5, 5}, {5, -5}}, 6, 0, 0});  // crosses itself
    ed_sel.sel = {{Ed_Kind::Road, 0}};
    EXPECT_TRUE(editor_delete_vertex(ground_to_screen({10, 0})));
    EXPECT_EQ(builder.roads[0].points.size(), 3u);
    EXPECT_TRUE(editor_delete_vertex(ground_to_screen({5, 5})));
    EXPECT_TRUE(editor_delete_vertex(ground_to_screen({5, -5})));
    EXPECT_EQ(editor.status, lang_get("editor.status.min_corners"));
    EXPECT_EQ(builder.roads[0].points.size(), 2u);
}

TEST_F(Editor_Edit, APlaceLeftOutsideMovesInside) {
    const i64 b = building({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {-10, 10}});
    builder.places.push_back({{-5, 10}, 0, 0});
    ASSERT_TRUE(editor_delete_vertex(ground_to_screen({-10, 10})));
    EXPECT_TRUE(ed_inside_ring(builder.buildings[(size_t)b].points, builder.places[0].pos));
    EXPECT_EQ(builder.buildings[(size_t)b].bbox_min.x, 0);
}

TEST_F(Editor_Edit, BoxBuildingNeedsAMetreEachWay) {
    editor_box_building({0, 0}, {0.9f, 20});
    EXPECT_EQ(editor.status, lang_get("editor.status.too_small"));
    EXPECT_FALSE(editor_can_undo());
    editor_box_building({1, 1}, {0, 0});
    EXPECT_FALSE(editor.status_error);
    EXPECT_TRUE(editor_can_undo());
    ASSERT_EQ(builder.buildings.size(), 1u);
    EXPECT_EQ(builder.buildings[0].bbox_max.x, 1);
    ASSERT_EQ(ed_sel.sel.size(), 1u);
}

TEST_F(Editor_Edit, RightClickCascade) {
    building({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Select tool: over a vertex deletes it; away from one clears the selection.
    editor_right_click(ground_to_screen({10, 10}));
    EXPECT_EQ(builder.buildings[0].points.size(), 3u);
    editor_right_click(ground_to_screen({50, 50}));
    EXPECT_TRUE(ed_sel.sel.empty());
    // Drawing a road: each click drops a point, then the tool is cancelled.
    editor.tool = Ed_Tool::Road;
    editor.draft = {{0, 0}, {5, 5}};
    editor_right_click({0, 0});
    EXPECT_EQ(editor.draft.size(), 1u);
    editor_right_click({0, 0});
    EXPECT_TRUE(editor.draft.empty());
    EXPECT_EQ(editor.tool, Ed_Tool::Road);
    editor_right_click({0, 0});
    EXPECT_EQ(editor.tool, Ed_Tool::Select);
    // A pending first point is forgot before the tool goes; EXPAND MAP is left first.
    editor.tool = Ed_Tool::Slice;
    editor.draft_pending = true;
    editor.expand_on = true;
    editor_right_click({0, 0});
    EXPECT_FALSE(editor.expand_on);
    EXPECT_TRUE(editor.draft_pending);
    editor_right_click({0, 0});
    EXPECT_FALSE(editor.draft_pending);
    EXPECT_EQ(editor.tool, Ed_Tool::Slice);
    // A drag in progress takes the right button from everything.
    editor.drag = Ed_Drag::Grab;
    editor_right_click({0, 0});
    EXPECT_EQ(editor.tool, Ed_Tool::Slice);
    editor.drag = Ed_Drag::None;
    // The stages tool deletes an outline vertex under the pointer.
    editor.tool = Ed_Tool::Stages;
    builder_cur_stage()->outline = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    editor_right_click(ground_to_screen({100, 100}));
    EXPECT_EQ(builder_cur_stage()->outline.size(), 3u);
    EXPECT_EQ(editor.tool, Ed_Tool::Stages);
    editor_right_click(ground_to_screen({50, 50}));
    EXPECT_EQ(editor.tool, Ed_Tool::Select);
}

TEST_F(Editor_Edit, CutWithNothingSelectedLeavesTheClipboard) {
    ed_history.clipboard_full = false;
    editor_cut();
    EXPECT_FALSE(ed_history.clipboard_full);
    building({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    editor_cut();
    EXPECT_TRUE(ed_history.clipboard_full);
    EXPECT_EQ(editor.status, lang_fill("editor.status.cut", {{"n", "1"}}));
}

TEST_F(Editor_Edit, VertexMoveRefusesCrossingsAndSlivers) {
    const std::vector<V2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, triangle{{0, 0}, {10, 0}, {5, 5}};
    struct Case {
        const char* what;
        std::vector<V2> ring;
        V2 to;
        bool moved;
    } cases[] = {
        {"inside the square", square, {12, 12}, true},
        {"across the opposite edge: a bow tie", square, {-5, 5}, false},
        {"a triangle flattened below half a square metre", triangle, {5, 0.05f}, false},
    };
    for (const Case& c : cases) {
        builder.buildings.clear();
        const i64 b = building(c.ring);
        editor.dirty = false;
        const bool moved = editor_vertex_set({Ed_Kind::Building, b}, 2, c.to);
        EXPECT_EQ(moved, c.moved) << c.what;
        const V2 at = builder.buildings[(size_t)b].points[2];
        EXPECT_TRUE(c.moved ? at == c.to : at == c.ring[2]) << c.what;
        EXPECT_EQ(editor.dirty, c.moved) << c.what;
    }
    // A circle has no vertex to move.
    builder.no_civ.push_back({{0, 0}, 5});
    EXPECT_FALSE(editor_vertex_set({Ed_Kind::No_Civ, 0}, 0, {1, 1}));
}

TEST_F(Editor_Edit, ADrawnBuildingWithTheToolsTypeReplacesThePlacesInside) {
    builder.places.push_back({{5, 5}, builder_place_cat("old"), 0});
    builder.places.push_back({{50, 50}, builder_place_cat("outside"), 0});
    editor.new_bldg_type = 12;
    editor.new_bldg_height = 12.34f;
    const V2 ring[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    editor_add_building(ring);
    ASSERT_EQ(builder.buildings.size(), 1u);
    EXPECT_EQ(builder.buildings[0].height_dm, 123);
    EXPECT_EQ(builder.buildings[0].source_id, 0u);
    ASSERT_EQ(builder.places.size(), 2u);
    EXPECT_EQ(builder.places[0].pos, (V2{50, 50}));
    EXPECT_EQ(builder.place_types[(size_t)builder.places[1].type], EDITOR_TYPES[12]);
    EXPECT_TRUE(ed_inside_ring(builder.buildings[0].points, builder.places[1].pos));
    EXPECT_EQ(builder.places[1].flagged, 1);
    EXPECT_TRUE(ed_sel.sel == (std::vector<Ed_Ref>{{Ed_Kind::Building, 0}}));
}
