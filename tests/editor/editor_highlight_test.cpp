// The highlight of one element (widths by kind and zoom, the circle's fan)
// and what an undo or redo drops and rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/builder_overlays.h"
#include "editor/editor_doc_fixture.h"
#include "editor/editor_select.h"

namespace {

// Checks the highlight triangles and the history by calling the editor directly on a hand-filled
// builder document. The fill functions append vertices and colours to the global ed_fills, so the
// set-up empties both lists and a test that draws several elements in turn clears them between
// draws. The history tests open a change, alter the document and undo it, then look at the
// selection, the draft and the expansion sets afterwards.
struct Editor_Highlight : Editor_Doc_Board {
    void SetUp() override {
        Editor_Doc_Board::SetUp();
        ed_fills.pos.clear();
        ed_fills.col.clear();
    }
    // The fill's extent across a line drawn along the x axis.
    static f32 half_width() {
        // The lines under test lie on y = 0, so the largest |y| of a vertex is half the drawn
        // width. An empty fill gives 0, which is why the caller first asserts that something was
        // drawn.
        f32 h = 0;
        for (V2 p : ed_fills.pos) h = std::max(h, std::abs(p.y));
        return h;
    }
};

}  // namespace

TEST_F(Editor_Highlight, WidthsFollowKindAndZoom) {
    camera.zoom = 0.01f;  // far out: 4 pixels are 400 m
    Ed_Road road;
    road.points = {{0, 0}, {100, 0}};
    road.width = 1;
    builder.roads.push_back(road);
    Ed_Water_Line river;
    river.points = road.points;
    river.width = 1;
    builder.water_lines.push_back(river);
    // The first push copied the line, so this changes just the second copy.
    river.kind = 1;  // a coast
    builder.water_lines.push_back(river);
    // The road and the coast are widened to the 4 pixel minimum, 400 m across and 200 to each
    // side. The first water line keeps its real width of 1 m, so 0.5 to each side.
    struct Case {
        Ed_Ref ref;
        f32 half;
    } cases[] = {
        {{Ed_Kind::Road, 0}, 200},
        {{Ed_Kind::Water_Line, 0}, 0.5f},
        {{Ed_Kind::Water_Line, 1}, 200},
    };
    for (const Case& c : cases) {
        ed_fills.pos.clear();
        ed_fills.col.clear();
        editor_fill_element(c.ref, 0x4d4dd9ffu);
        ASSERT_FALSE(ed_fills.pos.empty()) << (int)c.ref.kind;
        EXPECT_NEAR(half_width(), c.half, 1e-3f) << (int)c.ref.kind << " " << c.ref.index;
        EXPECT_EQ(ed_fills.col.size(), ed_fills.pos.size());
    }
}

TEST_F(Editor_Highlight, CircleFansFortyTrianglesAndStaleRefsAddNothing) {
    // With radius 0 the rim falls on the centre, so each of the 40 x 3 vertices must be exactly
    // (5, 6).
    builder.no_civ.push_back({{5, 6}, 0});
    editor_fill_element({Ed_Kind::No_Civ, 0}, 0x1fffffffu);
    ASSERT_EQ(ed_fills.pos.size(), 120u);
    for (V2 p : ed_fills.pos) EXPECT_TRUE(p.x == 5 && p.y == 6);
    EXPECT_TRUE(std::all_of(ed_fills.col.begin(), ed_fills.col.end(), [](u32 c) { return c == 0x1fffffffu; }));
    // Index 1 is past the single circle and there are no buildings, so neither call may add to the
    // 120 vertices.
    editor_fill_element({Ed_Kind::No_Civ, 1}, 0x1fffffffu);
    editor_fill_element({Ed_Kind::Building, 0}, 0x1fffffffu);
    EXPECT_EQ(ed_fills.pos.size(), 120u);
}

TEST_F(Editor_Highlight, UndoDropsTheDraftAndSelection) {
    // The change must be opened before the push, as undo returns to the document as it stood here.
    editor_begin_change();
    builder.buildings.push_back(ed_square(0, 0, 10));
    ed_sel.sel = {{Ed_Kind::Building, 0}};
    editor.draft = {{1, 1}, {2, 2}};
    editor.draft_pending = true;
    editor.drag = Ed_Drag::Grab;
    editor_undo();
    EXPECT_TRUE(builder.buildings.empty());
    EXPECT_TRUE(ed_sel.sel.empty());
    EXPECT_TRUE(editor.draft.empty());
    EXPECT_FALSE(editor.draft_pending);
    EXPECT_EQ(editor.drag, Ed_Drag::None);
    EXPECT_TRUE(editor.dirty);
}

TEST_F(Editor_Highlight, HistoryRebuildsTheExpansionBookOfGeodataMapsOnly) {
    for (i32 source : {MAP_SOURCE_NONE, MAP_SOURCE_GEODATA}) {
        builder_reset();
        editor_doc_reset();
        builder.source = source;
        builder.tile_size = 100;
        Ed_Building fetched = ed_square(10, 10, 10);
        fetched.source_id = 42;
        builder.buildings.push_back(fetched);
        builder.buildings.push_back(ed_square(30, 10, 10));  // drawn: id 0
        editor_begin_change();
        builder.buildings.clear();
        // Neither tile {7, 7} nor id 99 comes from a building, so whether they outlive the undo
        // tells if the sets were rebuilt.
        builder.expand_fetched = {{7, 7}};
        builder.source_ids = {99};
        editor_undo();
        if (source == MAP_SOURCE_NONE) {
            EXPECT_EQ(builder.expand_fetched.size(), 1u);
            EXPECT_TRUE(builder.source_ids.count(99));
        } else {
            EXPECT_FALSE(builder.expand_fetched.count({7, 7}));
            // Both squares lie inside the first 100 m tile. Just the fetched one has an id to put
            // back in source_ids.
            EXPECT_TRUE(builder.expand_touched.count({0, 0}));
            EXPECT_EQ(builder.source_ids, (std::unordered_set<u64>{42}));
        }
    }
}

// However large the selection, the frame paints only its first 400.
TEST_F(Editor_Highlight, TheSelectionPaintsItsFirst400) {
    for (i64 i = 0; i < 1000; ++i) {
        // Circle i is centred on x = i with radius 1, so the 400th has its centre at 399 and its
        // rim reaches 400.
        builder.no_civ.push_back({{(f32)i, 0}, 1});
        ed_sel.sel.push_back({Ed_Kind::No_Civ, i});
    }
    editor_fill_selection();
    ASSERT_EQ(ed_fills.pos.size(), ED_SEL_FILL_MAX * 120);
    EXPECT_NEAR(ed_fills.pos.back().x, (f32)ED_SEL_FILL_MAX, 1e-3);  // the 400th circle's last rim point
    EXPECT_TRUE(std::all_of(ed_fills.col.begin(), ed_fills.col.end(), [](u32 c) { return c == 0x4d4dd9ffu; }));
}
