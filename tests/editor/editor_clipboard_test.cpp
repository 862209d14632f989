// What acts on the selection as a whole: delete, cut and paste, duplicate,
// nudge, turn, and the delete key by tool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/editor_clipboard.h"
#include "editor/editor_doc.h"
#include "editor/editor_edit.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "state/camera_view.h"

namespace {

// Drives the editor's whole-selection acts against the global document in `builder` and checks the
// geometry, the selection, the status line and the undo history they leave. A test draws a few
// elements with the helpers, writes `ed_sel.sel` by hand as kind and index pairs, calls one act
// and reads the globals back. Because the document, history, clipboard and camera are shared by
// the whole program, they are reset both before and after each test. Snapping is off unless a test
// sets `snap_index`, so expected positions are exact offsets.
struct Editor_Clipboard : ::testing::Test {
    void SetUp() override {
        builder_reset();
        editor = Editor_State{};
        editor.snap_index = 0;
        editor_doc_reset();
        // The clipboard has a full flag and a document of its own, and both are cleared here. A
        // flag left set by an earlier test would let the empty-clipboard paste below go ahead.
        ed_history.clipboard_full = false;
        ed_doc_free(&ed_history.clipboard);
        camera = Camera{};
        camera.zoom = camera.zoom_target = 4;
    }
    void TearDown() override {
        editor_doc_reset();
        ed_history.clipboard_full = false;
        ed_doc_free(&ed_history.clipboard);
        builder_reset();
        editor = Editor_State{};
        camera = Camera{};
    }
    // A building of the box (x0, y0)..(x1, y1) with a source id; returns its index.
    static i64 building(f32 x0, f32 y0, f32 x1, f32 y1, u64 id = 0) {
        Ed_Building b;
        b.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        b.source_id = id;
        builder.buildings.push_back(b);
        const i64 i = (i64)builder.buildings.size() - 1;
        // The box isn't filled in above, so it is worked out from the points here. It has to
        // follow the push, since the reference names the building by its index in
        // `builder.buildings`.
        ed_elem_bounds_update({Ed_Kind::Building, i});
        return i;
    }
    static void road(f32 x, u64 id) {
        Ed_Road r;
        r.points = {{x, 0}, {x, 10}};
        r.width = 4;
        r.source_id = id;
        builder.roads.push_back(r);
    }
    static void place(V2 at, const char* type) {
        Ed_Place p;
        p.pos = at;
        // A place stores an index into `builder.place_types`, not the name. The tests that care
        // about the type look the name up again through that index.
        p.type = builder_place_cat(type);
        builder.places.push_back(p);
    }
};

// Compares with a small tolerance, because turned points come out of floating-point arithmetic and
// needn't land exactly on whole metres.
void expect_near(V2 got, V2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

}  // namespace

TEST_F(Editor_Clipboard, DeleteKeepsTheRestInOrderAndOneUndoBringsItBack) {
    for (u64 id = 1; id <= 4; ++id) road((f32)id * 20, id);
    building(0, 0, 10, 10, 7);
    place({5, 5}, "inside");
    place({50, 50}, "first outside");
    place({60, 60}, "second outside");
    // The selection is out of order and holds road 9, which doesn't exist. Removing by index in
    // this order would go wrong: with road 0 gone, index 2 holds id 4 instead of id 3. Ids 2 and 4
    // must be what is left.
    ed_sel.sel = {{Ed_Kind::Road, 0}, {Ed_Kind::Road, 9}, {Ed_Kind::Building, 0}, {Ed_Kind::Road, 2}};
    editor_delete_selection();
    ASSERT_EQ(builder.roads.size(), 2u);
    EXPECT_EQ(builder.roads[0].source_id, 2u);
    EXPECT_EQ(builder.roads[1].source_id, 4u);
    EXPECT_TRUE(builder.buildings.empty());
    ASSERT_EQ(builder.places.size(), 2u);
    EXPECT_EQ(builder.places[0].pos.x, 50);
    EXPECT_EQ(builder.places[1].pos.x, 60);
    EXPECT_TRUE(ed_sel.sel.empty());
    // Three counts roads 0 and 2 and the building. Neither the missing road 9 nor the place that
    // went with its building is counted.
    EXPECT_EQ(editor.status, lang_fill("editor.status.deleted", {{"n", "3"}}));

    editor_undo();
    ASSERT_EQ(builder.roads.size(), 4u);
    for (u64 i = 0; i < 4; ++i) EXPECT_EQ(builder.roads[i].source_id, i + 1);
    EXPECT_EQ(builder.buildings.size(), 1u);
    EXPECT_EQ(builder.places.size(), 3u);
    // Roads, building and place came back with a single undo, so nothing may be left to undo. A
    // delete that recorded a step for each element would fail here.
    EXPECT_FALSE(editor_can_undo());
}

TEST_F(Editor_Clipboard, NothingValidSelectedChangesNothing) {
    road(0, 1);
    building(0, 0, 10, 10);
    place({5, 5}, "shop");
    struct Case {
        const char* what;
        void (*act)();
    } cases[] = {
        {"delete", [] { editor_delete_selection(); }},
        {"copy", [] { editor_copy(); }},
        {"duplicate", [] { editor_duplicate(); }},
        {"nudge", [] { editor_nudge({5, 5}); }},
        {"rotate", [] { editor_rotate_selection(90); }},
        {"paste with an empty clipboard", [] { editor_paste({0, 0}); }},
    };
    for (const Case& c : cases) {
        // Three ways to be invalid: an index past the one road, a kind with no elements at all,
        // and a negative index. It is set again for each case so that one act can't affect the
        // next.
        ed_sel.sel = {{Ed_Kind::Road, 3}, {Ed_Kind::No_Civ, 0}, {Ed_Kind::Building, -1}};
        c.act();
        EXPECT_FALSE(editor_can_undo()) << c.what;
        EXPECT_FALSE(ed_history.clipboard_full) << c.what;
        EXPECT_EQ(builder.roads.size(), 1u) << c.what;
        EXPECT_EQ(builder.buildings[0].points[0].x, 0) << c.what;
        EXPECT_EQ(builder.places.size(), 1u) << c.what;
        // The stale references stay in the selection: an act that finds nothing valid leaves that
        // alone too.
        EXPECT_EQ(ed_sel.sel.size(), 3u) << c.what;
    }
}

TEST_F(Editor_Clipboard, CutThenPasteGivesTheElementsBackAtThePoint) {
    building(0, 0, 10, 10, 42);
    place({2, 3}, "shop");
    ed_sel.sel = {{Ed_Kind::Building, 0}};
    editor_cut();
    EXPECT_TRUE(builder.buildings.empty());
    EXPECT_TRUE(builder.places.empty());

    // Twice: the clipboard stays, and each paste is a copy of its own.
    for (i64 n = 1; n <= 2; ++n) {
        editor_paste({100 * (f32)n, 50});
        ASSERT_EQ((i64)builder.buildings.size(), n);
        const Ed_Building& b = builder.buildings.back();
        // The box (0, 0)..(10, 10) has its middle at (5, 5), and that middle lands on the paste
        // point. For n = 1 the offset is (95, 45), so the corner goes to (95, 45) and the place
        // from (2, 3) to (97, 48).
        expect_near(b.points[0], {100 * (f32)n - 5, 45}, "first corner");
        expect_near(b.bbox_max, {100 * (f32)n + 5, 55}, "box");
        // The copy gives up the source id 42; that id comes back with the original when the cut is
        // undone.
        EXPECT_EQ(b.source_id, 0u);
        ASSERT_EQ(ed_sel.sel.size(), 1u);
        // The paste selects what it added, which is the last building, so a following act works on
        // the new copy.
        EXPECT_TRUE(ed_sel.sel[0] == (Ed_Ref{Ed_Kind::Building, n - 1}));
        ASSERT_EQ((i64)builder.places.size(), n);
        expect_near(builder.places.back().pos, {100 * (f32)n - 3, 48}, "place moved with its building");
        EXPECT_EQ(builder.place_types[(size_t)builder.places.back().type], "shop");
    }
    EXPECT_TRUE(ed_history.clipboard_full);
    // Cut, then two pastes: three steps back to the start.
    editor_undo();
    editor_undo();
    editor_undo();
    EXPECT_EQ(builder.buildings.size(), 1u);
    EXPECT_EQ(builder.buildings[0].source_id, 42u);
}

TEST_F(Editor_Clipboard, PasteRoundsTheOffsetToTheSnapStepAndDropsUnnamedPlaces) {
    // A clipboard centred at (2, 2) holding one place without a type name.
    building(0, 0, 4, 4);
    place({1, 1}, "kept");
    place({3, 3}, "dropped");
    ed_sel.sel = {{Ed_Kind::Building, 0}};
    editor_copy();
    // One building is counted; the two places inside it are copied along without adding to the
    // number.
    EXPECT_EQ(editor.status, lang_fill("editor.status.copied", {{"n", "1"}}));
    ASSERT_EQ(ed_history.clipboard.place_type_names.size(), 2u);
    ed_history.clipboard.place_type_names[1].clear();
    editor.snap_index = 3;  // 5 m
    // The pointer snaps to the grid at (30, -15); the offset (28, -17) rounds to (30, -15).
    editor_paste({30.5f, -13});
    ASSERT_EQ(builder.buildings.size(), 2u);
    expect_near(builder.buildings[1].points[0], {30, -15}, "snapped corner");
    // The two original places plus the one copy that still has a type name. Clearing the other
    // name drops that place alone, and the paste goes on.
    ASSERT_EQ(builder.places.size(), 3u);
    expect_near(builder.places[2].pos, {31, -14}, "named place");
}

TEST_F(Editor_Clipboard, DuplicateLandsToTheRightByWidthAndGap) {
    struct Case {
        // The building is 10 wide, so the copy starts 2, 5 and 10 metres beyond its right edge.
        // With no snapping the shift is 12; with the 5 m step of index 3 it is 15, a multiple of
        // the step.
        i64 snap_index;
        f32 dx;
    } cases[] = {{0, 12}, {3, 15}, {4, 20}};
    for (const Case& c : cases) {
        // Each case starts from an empty document, so that the original is building 0 and its copy
        // building 1 every time.
        builder_reset();
        editor_doc_reset();
        editor.snap_index = c.snap_index;
        building(0, 0, 10, 6, 5);
        ed_sel.sel = {{Ed_Kind::Building, 0}};
        editor_duplicate();
        ASSERT_EQ(builder.buildings.size(), 2u) << c.snap_index;
        expect_near(builder.buildings[1].bbox_min, {c.dx, 0}, "copy's box");
        EXPECT_EQ(builder.buildings[1].source_id, 0u);
        EXPECT_TRUE(ed_sel.sel == (std::vector<Ed_Ref>{{Ed_Kind::Building, 1}})) << c.snap_index;
        EXPECT_EQ(editor.status, lang_fill("editor.status.duplicated", {{"n", "1"}}));
        EXPECT_TRUE(ed_history.clipboard_full == false) << "duplicate leaves the clipboard alone";
    }
}

TEST_F(Editor_Clipboard, RotateTurnsAboutTheBoxMiddleCounterClockwise) {
    building(0, 0, 4, 2);  // middle (2, 1)
    place({3, 1}, "shop");
    place({40, 40}, "elsewhere");
    builder.no_civ.push_back({{2, -3}, 7});
    ed_sel.sel = {{Ed_Kind::Building, 0}};
    editor_rotate_selection(90);
    const std::vector<V2>& p = builder.buildings[0].points;
    // A quarter turn sends an offset (dx, dy) from the middle to (-dy, dx). Corner (0, 0) is (-2,
    // -1) from (2, 1), which becomes (1, -2) and lands on (3, -1). The place at (3, 1) goes to (2,
    // 2) the same way.
    expect_near(p[0], {3, -1}, "(0, 0)");
    expect_near(p[1], {3, 3}, "(4, 0)");
    expect_near(builder.buildings[0].bbox_min, {1, -1}, "box min");
    expect_near(builder.buildings[0].bbox_max, {3, 3}, "box max");
    expect_near(builder.places[0].pos, {2, 2}, "place inside");
    expect_near(builder.places[1].pos, {40, 40}, "place outside");
    expect_near(builder.no_civ[0].centre, {2, -3}, "unselected circle");
    // The building and the place inside it were turned in one undo step.
    EXPECT_EQ(ed_history.undo.size(), 1u);

    // A circle alone turns about its own middle: it stays; with a building it
    // swings round their common box and keeps its radius.
    ed_sel.sel = {{Ed_Kind::No_Civ, 0}, {Ed_Kind::Building, 0}};
    editor_rotate_selection(-90);  // box (-5, -10)..(9, 4), middle (2, -3)
    expect_near(builder.no_civ[0].centre, {2, -3}, "circle at the middle");
    EXPECT_EQ(builder.no_civ[0].radius, 7);
    // The circle's box already holds the building, so the common middle is the circle's own. A
    // clockwise quarter turn sends (dx, dy) to (dy, -dx): corner (3, -1) is (1, 2) from (2, -3),
    // becomes (2, -1) and lands on (4, -4).
    expect_near(builder.buildings[0].points[0], {4, -4}, "(3, -1) swung round");
}

TEST_F(Editor_Clipboard, NudgeMovesThePlacesInsideSelectedBuildings) {
    building(0, 0, 10, 10);
    building(20, 0, 30, 10);
    place({5, 5}, "inside the selected");
    place({25, 5}, "inside the other");
    ed_sel.sel = {{Ed_Kind::Building, 0}};
    editor_nudge({3, -1});
    expect_near(builder.buildings[0].points[0], {3, -1}, "building");
    expect_near(builder.buildings[0].bbox_max, {13, 9}, "box");
    expect_near(builder.places[0].pos, {8, 4}, "place inside");
    expect_near(builder.places[1].pos, {25, 5}, "other place");
    expect_near(builder.buildings[1].points[0], {20, 0}, "other building");
    // One undo has to bring back both the building and the place that moved with it; otherwise the
    // place would be left 3 m off from where it was drawn.
    editor_undo();
    expect_near(builder.buildings[0].points[0], {0, 0}, "undone");
    expect_near(builder.places[0].pos, {5, 5}, "place undone");
}

TEST_F(Editor_Clipboard, DeleteKeyGoesByTool) {
    road(0, 1);
    // The stages tool removes the picked outline vertex and only that.
    editor.tool = Ed_Tool::Stages;
    builder_cur_stage()->outline = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // A road stays selected while the stages tool is active, to show that the key leaves the map's
    // selection alone there. The same selection is then deleted once the tool changes.
    ed_sel.sel = {{Ed_Kind::Road, 0}};
    editor_delete_pressed();
    EXPECT_EQ(builder_cur_stage()->outline.size(), 4u) << "no vertex picked";
    builder.stage_sel_kind = 1;
    builder.stage_sel_index = 2;
    editor_delete_pressed();
    EXPECT_EQ(builder_cur_stage()->outline.size(), 3u);
    // The pick is dropped with its vertex. Were index 2 kept, it would now name (0, 100), the
    // vertex that moved down into the gap, and a second press would remove that as well.
    EXPECT_EQ(builder.stage_sel_kind, 0);
    EXPECT_EQ(builder.stage_sel_index, -1);
    EXPECT_EQ(builder.roads.size(), 1u);
    // Any drawing tool deletes the selection.
    editor.tool = Ed_Tool::Road;
    editor_delete_pressed();
    EXPECT_TRUE(builder.roads.empty());
}
