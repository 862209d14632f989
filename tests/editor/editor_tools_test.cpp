// Drawing and dragging on the map: drafts closed by a click on their end or
// a double click, refused points and rings, the cursor's snap and the square
// lock, the drags each tool starts and what their release does, and the
// selection fill's cap.
#include <gtest/gtest.h>

#include "editor_doc_fixture.h"

#include <string>
#include <vector>

#include "config/config.h"
#include "editor/builder_overlays.h"
#include "editor/builder_tools.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_tools.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "state/camera_view.h"
#include "state/input_state.h"

namespace {

struct Editor_Tools : ::testing::Test {
    Camera saved_camera = camera;
    Camera_Window saved_window = camera_window;
    Input_State saved_input = input;
    void SetUp() override {
        editor = Editor_State{};
        editor.snap_index = 0;
        builder_reset();
        ed_sel = Ed_Selection{};
        camera_window = {1280, 800, 1};
        camera = Camera{};
        camera.zoom = camera.zoom_target = 1;  // a unit a metre
        input.mouse_pos = {0, 0};              // on the top bar: no hover
    }
    void TearDown() override {
        editor = Editor_State{};
        builder_reset();
        ed_sel = Ed_Selection{};
        camera = saved_camera;
        camera_window = saved_window;
        input = saved_input;
    }
};

V2 scr(V2 w) { return ground_to_screen(w); }

// A press and release at one world point, `dt` seconds after the last.
void click(V2 w, f64 dt = 1) {
    editor.clock += dt;
    editor_left_down(scr(w));
    editor_left_up(scr(w));
}

// A press at a, the pointer moved to b, the release there.
void drag(V2 a, V2 b) {
    editor_left_down(scr(a));
    builder_drag_update(scr(b));
    editor_left_up(scr(b));
}

}  // namespace

TEST_F(Editor_Tools, DraftClosingAndDoubleClick) {
    // A road's quick third click on its last point finishes it with two points.
    editor.tool = Ed_Tool::Road;
    click({0, 0});
    EXPECT_EQ(editor.status, lang_get("editor.status.started_line"));
    click({50, 0});
    click({53, 0}, 0.2);
    ASSERT_EQ(builder.roads.size(), 1u);
    EXPECT_EQ(builder.roads[0].points.size(), 2u);
    EXPECT_TRUE(editor.draft.empty());
    EXPECT_EQ(editor.status, lang_get("editor.status.made"));

    // A building of two points takes the double click's point, or drops it
    // when it repeats the last one.
    editor.tool = Ed_Tool::Building;
    click({0, 0});
    click({50, 0});
    click({50.2f, 0}, 0.1);
    EXPECT_EQ(editor.draft.size(), 2u);
    EXPECT_FALSE(editor.status_error);
    click({50, 40}, 0.1);
    EXPECT_EQ(editor.draft.size(), 3u);
    // A click on the first corner closes it and adds nothing.
    click({2, 1});
    ASSERT_EQ(builder.buildings.size(), 1u);
    EXPECT_EQ(builder.buildings[0].points.size(), 3u);
    EXPECT_EQ(builder.buildings[0].height_dm, 120);
    ASSERT_EQ(ed_sel.sel.size(), 1u);
    EXPECT_EQ(ed_sel.sel[0].kind, Ed_Kind::Building);
    EXPECT_TRUE(editor.dirty);
}

TEST_F(Editor_Tools, RefusedPointsAndRings) {
    // The draft check of a ring (0,0), (10,0), (10,10).
    editor.tool = Ed_Tool::Building;
    editor.draft = {{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        V2 p;
        bool refused;
    };
    const Case cases[] = {{{-1, 5}, false}, {{5, -5}, true}, {{0.3f, 0.2f}, false}, {{10.2f, 10.1f}, true}};
    for (const Case& c : cases) EXPECT_EQ(draft_point_rejected(c.p), c.refused) << c.p.x << "," << c.p.y;
    editor.tool = Ed_Tool::Road;  // a line may cross itself
    EXPECT_FALSE(draft_point_rejected({5, -5}));

    struct Ring {
        std::vector<V2> clicks;
        const char* status;
        size_t left;  // draft points after Enter
    };
    const Ring rings[] = {
        // Bowtie: the crossing point is refused when placed.
        {{{0, 0}, {40, 40}, {40, 0}, {0, 40}}, "editor.status.cross", 3},
        // The closing edge crosses: refused at the finish.
        {{{0, 0}, {40, 0}, {40, 40}, {60, 20}}, "editor.status.cross", 4},
        // On one line: no area.
        {{{0, 0}, {20, 0}, {40, 0}}, "editor.status.cross", 3},
        {{{0, 0}, {20, 0}}, "editor.status.need_three", 2},
    };
    editor.tool = Ed_Tool::Green;
    for (const Ring& r : rings) {
        editor.draft.clear();
        editor.status.clear();
        for (V2 p : r.clicks) click(p);
        if (editor.draft.size() == r.clicks.size()) editor_finish_draft();
        EXPECT_EQ(editor.status, lang_get(r.status)) << r.clicks.size();
        EXPECT_TRUE(editor.status_error);
        EXPECT_EQ(editor.draft.size(), r.left);
    }
    EXPECT_TRUE(builder.greens.empty());

    editor.tool = Ed_Tool::Road;
    editor.draft = {{0, 0}};
    editor_finish_draft();
    EXPECT_EQ(editor.status, lang_get("editor.status.need_two"));

    // A bridge is never narrower than 6 m.
    editor.tool = Ed_Tool::Bridge;
    editor.new_bridge_width = 3;
    editor.draft = {{0, 0}, {30, 0}};
    editor_finish_draft();
    ASSERT_EQ(builder.roads.size(), 1u);
    EXPECT_EQ(builder.roads[0].width, 6);
    EXPECT_EQ(builder.roads[0].bridge, 1);
}

TEST_F(Editor_Tools, SnapAndSquareLock) {
    V2 out;
    editor.snap_index = 3;  // 5 m
    EXPECT_FALSE(builder_snap_cursor({7.5f, -2.5f}, &out));
    EXPECT_EQ(out.x, 10);
    EXPECT_EQ(out.y, -5);
    editor.alt_held = true;
    EXPECT_FALSE(builder_snap_cursor({7.5f, -2.5f}, &out));
    EXPECT_EQ(out.x, 7.5f);
    editor.alt_held = false;

    // Two corners equally near: the building's comes first.
    builder.buildings = {ed_square(100, 100, 20)};
    builder.roads.push_back({{{100, 104}, {200, 104}}, 10, 0, 0});
    EXPECT_TRUE(builder_snap_cursor({100, 102}, &out));
    EXPECT_EQ(out.y, 100);
    EXPECT_TRUE(builder_snap_cursor({100, 103.5f}, &out));
    EXPECT_EQ(out.y, 104);

    struct Lock {
        V2 end, want;
    };
    const Lock locks[] = {{{3, -8}, {8, -8}}, {{0, 5}, {0, 5}}, {{10, -3}, {10, -10}}};
    editor.shift_held = true;
    for (const Lock& l : locks) {
        V2 a, b;
        builder_axis_snap({0, 0}, l.end, &a, &b);
        EXPECT_EQ(b.x, l.want.x);
        EXPECT_EQ(b.y, l.want.y);
    }
    editor.shift_held = false;
    V2 a, b;
    builder_axis_snap({0, 0}, {3, -8}, &a, &b);
    EXPECT_EQ(b.x, 3);
}

TEST_F(Editor_Tools, DragKinds) {
    // A box drag under 5 units arms the second corner; the next click makes the building.
    editor.tool = Ed_Tool::Box;
    drag({0, 0}, {3, 3});
    EXPECT_TRUE(editor.draft_pending);
    EXPECT_EQ(editor.status, lang_get("editor.status.box_second"));
    EXPECT_TRUE(builder.buildings.empty());
    click({20, 10});
    EXPECT_FALSE(editor.draft_pending);
    EXPECT_EQ(builder.buildings.size(), 1u);

    // No-civilian circles: a click and a short drag take the set radius, a long drag its length.
    editor.tool = Ed_Tool::No_Civ;
    struct Circle {
        V2 to;
        f32 radius;
    };
    const Circle circles[] = {{{200, 0}, 60}, {{200, 4}, 60}, {{200, 20}, 20}};
    for (const Circle& c : circles) {
        drag({200, 0}, c.to);
        ASSERT_FALSE(builder.no_civ.empty());
        EXPECT_NEAR(builder.no_civ.back().radius, c.radius, 1e-3) << c.to.y;
        EXPECT_EQ(ed_sel.sel.back().kind, Ed_Kind::No_Civ);
    }
    EXPECT_EQ(editor.drag, Ed_Drag::None);

    // The rim of the one selected circle resizes it, never below 5 m.
    builder.no_civ = {{{0, 0}, 60}};
    ed_sel.sel = {{Ed_Kind::No_Civ, 0}};
    editor.tool = Ed_Tool::Select;
    editor_left_down(scr({60, 0}));
    EXPECT_EQ(editor.drag, Ed_Drag::No_Civ_Radius);
    builder_drag_update(scr({2, 0}));
    editor_left_up(scr({2, 0}));
    EXPECT_EQ(builder.no_civ[0].radius, 5);

    // A corner of the one selected building follows the pointer and never
    // snaps to its own old place.
    builder.buildings = {ed_square(0, 0, 40)};
    ed_sel.sel = {{Ed_Kind::Building, 0}};
    editor_left_down(scr({0, 0}));
    EXPECT_EQ(editor.drag, Ed_Drag::Vertex);
    builder_drag_update(scr({3, 2}));
    editor_left_up(scr({3, 2}));
    EXPECT_NEAR(builder.buildings[0].points[0].x, 3, 1e-3);
    EXPECT_NEAR(builder.buildings[0].points[0].y, 2, 1e-3);

    // A midpoint handle inserts a corner there and drags it.
    editor_left_down(scr({21.5f, 1}));
    EXPECT_EQ(editor.drag, Ed_Drag::Vertex);
    EXPECT_EQ(editor.drag_vertex, 1);
    EXPECT_EQ(builder.buildings[0].points.size(), 5u);
    editor_left_up(scr({21.5f, 1}));

    // A grab moves nothing before 5 units, then in steps of the grid.
    editor.tool = Ed_Tool::Move;
    editor.snap_index = 2;  // 2 m
    builder.buildings = {ed_square(0, 0, 40)};
    ed_sel.sel.clear();
    const V2 before = builder.buildings[0].points[0];
    editor_left_down(scr({20, 20}));
    ASSERT_EQ(editor.drag, Ed_Drag::Grab);
    builder_drag_update(scr({23, 20}));
    EXPECT_EQ(builder.buildings[0].points[0].x, before.x);
    builder_drag_update(scr({25.6f, 20}));
    EXPECT_EQ(builder.buildings[0].points[0].x, before.x + 6);  // 5.6 m rounds to 3 steps of 2
    editor_left_up(scr({25.6f, 20}));
    EXPECT_EQ(editor.status, lang_fill("editor.status.moved", {{"n", "1"}, {"d", std::string(editor_len_text(6))}}));
}

TEST_F(Editor_Tools, OverlayFillsCapTheSelection) {
    for (int i = 0; i < 401; ++i) {
        builder.buildings.push_back(ed_square(30 * (f32)i, 0, 10));
        ed_sel.sel.push_back({Ed_Kind::Building, i});
    }
    ed_sel.sel.push_back({Ed_Kind::Building, 9999});  // stale: skipped
    editor_build_fills(nullptr);
    EXPECT_EQ(ed_fills.pos.size(), 400u * 6);
    EXPECT_EQ(ed_fills.col.size(), ed_fills.pos.size());

    // A road draft of one point shows its band to the cursor.
    ed_sel.sel.clear();
    editor.tool = Ed_Tool::Road;
    editor.draft = {{0, 0}};
    input.mouse_pos = scr({50, 0});
    editor_build_fills(nullptr);
    EXPECT_FALSE(editor.draft_verts.empty());
    EXPECT_EQ(editor.draft_cols.size(), editor.draft_verts.size());
    // Over the interface, no cursor point: a one-point draft fills nothing.
    input.mouse_pos = {0, 0};
    editor_build_fills(nullptr);
    EXPECT_TRUE(editor.draft_verts.empty());
}

TEST_F(Editor_Tools, HoverFillShowsWhatAClickWouldPick) {
    // The pointer inside a building, 6 m from a road's end (inside the 10 px
    // snap, the building's corners far beyond it): the hover is the building
    // a click there selects, not the road the snapped cursor sits on.
    builder.buildings = {ed_square(0, 0, 40)};
    Ed_Road road;
    road.points = {{45, 20}, {90, 20}};
    road.width = 4;
    builder.roads = {road};
    editor.tool = Ed_Tool::Select;
    input.mouse_pos = scr({39, 20});
    editor_build_fills(nullptr);
    EXPECT_EQ(ed_fills.pos.size(), 6u);
    click({39, 20});
    ASSERT_EQ(ed_sel.sel.size(), 1u);
    EXPECT_EQ(ed_sel.sel[0].kind, Ed_Kind::Building);
}

TEST_F(Editor_Tools, StageOutlineClicksAndBoxSelection) {
    // A stage of two points: a click away from both and from their edge
    // appends the third point and closes the outline.
    builder_stage_add();
    builder_cur_stage()->outline = {{0, 0}, {100, 0}};
    editor.tool = Ed_Tool::Stages;
    click({50, 80});
    EXPECT_EQ(builder_cur_stage()->outline.size(), 3u);
    EXPECT_EQ(builder.stage_sel_index, 2);
    EXPECT_EQ(editor.status, lang_get("editor.status.stage_closed"));
    // A press on a vertex picks it without adding one; a press on an edge inserts there.
    click({100, 0});
    EXPECT_EQ(builder_cur_stage()->outline.size(), 3u);
    EXPECT_EQ(builder.stage_sel_index, 1);
    click({50, 1});
    ASSERT_EQ(builder_cur_stage()->outline.size(), 4u);
    EXPECT_EQ(builder.stage_sel_index, 1);

    // Box selection: Shift keeps the selection on a click on empty ground,
    // Ctrl takes the boxed elements out of it.
    builder.buildings = {ed_square(0, 0, 10), ed_square(40, 0, 10)};
    editor.tool = Ed_Tool::Select;
    ed_sel.sel = {{Ed_Kind::Building, 0}, {Ed_Kind::Building, 1}};
    editor.shift_held = true;
    click({200, 200});
    EXPECT_EQ(ed_sel.sel.size(), 2u);
    editor.shift_held = false;
    editor.ctrl_held = true;
    drag({-5, -5}, {20, 20});
    ASSERT_EQ(ed_sel.sel.size(), 1u);
    EXPECT_EQ(ed_sel.sel[0].index, 1);
    editor.ctrl_held = false;
    click({200, 200});
    EXPECT_TRUE(ed_sel.sel.empty());
}
