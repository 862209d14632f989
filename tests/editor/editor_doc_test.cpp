// The document history: snapshots round-trip every kind, the stack limits,
// the empty-stack messages, redo cleared by a change, the changed mark left
// alone by undo, and a document without stages.
#include <gtest/gtest.h>

#include "editor_doc_fixture.h"

#include <string>

#include "editor/editor_doc.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "lang/lang.h"

namespace {

Ed_Building square(f32 x0, f32 side) {
    Ed_Building b;
    b.points = {{x0, 0}, {x0 + side, 0}, {x0 + side, side}, {x0, side}};
    b.bbox_min = {x0, 0};
    b.bbox_max = {x0 + side, side};
    b.height_dm = 90;
    return b;
}

struct Editor_Doc : Editor_Doc_Board {};

}  // namespace

TEST_F(Editor_Doc, UndoAndRedoSwapWholeDocuments) {
    // Shapes with different point counts, so the blocks' point offsets matter.
    builder.buildings = {square(0, 10), square(20, 5)};
    builder.buildings[1].points.push_back({22, 7});
    builder.roads.push_back({{{0, 0}, {50, 0}, {50, 50}}, 8, 1, 42});
    builder.greens.push_back({{{0, 0}, {1, 0}, {0, 1}}, 1, 0, 7});
    builder.no_civ.push_back({{5, 5}, 30});
    builder.places.push_back({{5, 5}, builder_place_cat("hospital"), 1});
    editor_begin_change();
    EXPECT_TRUE(editor.dirty);
    builder.buildings.erase(builder.buildings.begin());
    builder.roads[0].points.clear();
    builder.places.clear();
    builder_place_cat("school");  // a type added after the snapshot
    editor.dirty = false;

    editor_undo();
    EXPECT_EQ(editor.status, lang_get("editor.status.undone"));
    EXPECT_TRUE(editor.dirty);  // a document put back counts as changed
    ASSERT_EQ(builder.buildings.size(), 2u);
    EXPECT_EQ(builder.buildings[0].points.size(), 4u);
    EXPECT_EQ(builder.buildings[1].points.size(), 5u);
    EXPECT_EQ(builder.buildings[1].points[4].x, 22);
    EXPECT_EQ(builder.buildings[1].height_dm, 90);
    ASSERT_EQ(builder.roads[0].points.size(), 3u);
    EXPECT_EQ(builder.roads[0].points[2].y, 50);
    EXPECT_EQ(builder.roads[0].source_id, 42u);
    EXPECT_EQ(builder.greens[0].points.size(), 3u);
    EXPECT_EQ(builder.no_civ[0].radius, 30);
    ASSERT_EQ(builder.places.size(), 1u);
    EXPECT_EQ(builder.place_types[(size_t)builder.places[0].type], "hospital");
    EXPECT_TRUE(builder.buildings_dirty && builder.roads_dirty && editor.buildings_changed);

    editor_redo();
    EXPECT_EQ(editor.status, lang_get("editor.status.redone"));
    EXPECT_EQ(builder.buildings.size(), 1u);
    EXPECT_TRUE(builder.roads[0].points.empty());
    EXPECT_TRUE(ed_history.redo.empty());
    EXPECT_EQ(ed_history.undo.size(), 1u);
}

TEST_F(Editor_Doc, EmptyStacksSayNothingAndChangeNothing) {
    builder.buildings = {square(0, 10)};
    const u64 gen = ed_history.doc_gen;
    editor_undo();
    EXPECT_EQ(editor.status, lang_get("editor.status.nothing_to_undo"));
    EXPECT_FALSE(editor.status_error);
    editor_redo();
    EXPECT_EQ(editor.status, lang_get("editor.status.nothing_to_redo"));
    EXPECT_EQ(builder.buildings.size(), 1u);
    EXPECT_EQ(ed_history.doc_gen, gen);
}

TEST_F(Editor_Doc, HundredAndOneChangesKeepAHundred) {
    for (int i = 0; i < 101; ++i) {
        editor_begin_change();
        builder.buildings.push_back(square(20 * (f32)i, 10));
    }
    EXPECT_EQ(ed_history.undo.size(), 100u);
    for (int i = 0; i < 100; ++i) editor_undo();
    EXPECT_EQ(builder.buildings.size(), 1u);  // the first change can no longer be undone
    editor_undo();
    EXPECT_EQ(editor.status, lang_get("editor.status.nothing_to_undo"));
    EXPECT_EQ(ed_history.redo.size(), 100u);
}

TEST_F(Editor_Doc, AChangeAfterUndoClearsRedo) {
    editor_begin_change();
    builder.buildings.push_back(square(0, 10));
    editor_undo();
    ASSERT_TRUE(editor_can_redo());
    editor_begin_change();
    EXPECT_FALSE(editor_can_redo());
    EXPECT_EQ(ed_history.undo.size(), 1u);
}

TEST_F(Editor_Doc, UndoToAStagelessDocumentGetsAFreshStage) {
    builder.stages.clear();
    builder.cur_stage = 0;
    editor_begin_change();
    builder_cur_stage();
    builder_stage_add();
    builder.cur_stage = 1;
    const i64 last_uid = stage_uid_counter;
    editor_undo();
    ASSERT_EQ(builder.stages.size(), 1u);
    EXPECT_GT(builder.stages[0].uid, last_uid);
    EXPECT_EQ(builder.cur_stage, 0);
}

TEST_F(Editor_Doc, SnapshotsCountTheirBytes) {
    builder.buildings = {square(0, 10)};                       // 72 + 4 points
    builder.roads.push_back({{{0, 0}, {1, 1}}, 6, 0, 0});      // 56 + 2 points
    builder.no_civ.push_back({{0, 0}, 10});                    // 12
    builder.places.push_back({{0, 0}, 0, 0});                  // 16
    builder.stages.clear();
    Builder_Stage s;
    s.outline = {{0, 0}, {1, 0}, {0, 1}};
    s.settings = {{"a", "1"}};
    s.uid = 99;
    builder.stages.push_back(s);                               // 3 points + 1 setting
    Ed_Doc d;
    ed_doc_take(&d);
    EXPECT_EQ(d.bytes, 72 + 32 + 56 + 16 + 12 + 16 + 24 + 64);
    ed_doc_free(&d);
}

TEST_F(Editor_Doc, ResetEmptiesTheHistoryAndTheSelection) {
    editor_begin_change();
    ed_sel.sel.push_back({Ed_Kind::Building, 0});
    editor_doc_reset();
    EXPECT_FALSE(editor_can_undo());
    EXPECT_TRUE(ed_sel.sel.empty());
    EXPECT_FALSE(editor.dirty);
}
