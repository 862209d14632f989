// Slicing: the pieces of one footprint, the limit of 63 rings in play, and
// the document operation (attributes, places shared out, selection, undo,
// refusals).
#include <gtest/gtest.h>

#include "editor_doc_fixture.h"

#include <string>

#include "editor/editor_buildings.h"
#include "editor/editor_doc.h"
#include "editor/editor_edit.h"
#include "editor/editor_select.h"
#include "editor/editor_slice.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "lang/lang.h"

namespace {

// The corners go round from the low corner along x first, and the last point doesn't repeat the
// first: a ring closes by itself.
std::vector<V2> rect(f32 x0, f32 y0, f32 x1, f32 y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// A comb: a spine 0..2 high along x with `teeth` teeth 1 wide, 10 high, 2 apart.
std::vector<V2> comb(int teeth) {
    // The last tooth starts at 2 * (teeth - 1) and is 1 wide, so the spine ends at 2 * teeth - 1:
    // x 19 for 10 teeth.
    std::vector<V2> r = {{0, 0}, {2.0f * (f32)teeth - 1, 0}};
    // Runs from the right tooth to the left so the ring keeps one direction round and never
    // crosses itself. After the leftmost tooth there is no gap to add; the closing edge drops from
    // (0, 10) to (0, 0).
    for (int i = teeth - 1; i >= 0; --i) {
        const f32 x = 2.0f * (f32)i;
        r.push_back({x + 1, 10});
        r.push_back({x, 10});
        if (i > 0) {
            r.push_back({x, 2});
            r.push_back({x - 1, 2});
        }
    }
    return r;
}

struct Editor_Slice : Editor_Doc_Board {};

}  // namespace

TEST_F(Editor_Slice, PiecesOfOneFootprint) {
    const std::vector<V2> square = rect(0, 0, 10, 10);
    const std::vector<V2> u = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    // A result of 1 means the footprint stayed whole. The U has arms above y 10, so a cut at y 20
    // takes off two tips and leaves the base: 3 pieces. The corner case touches the square only at
    // (0, 0).
    struct Case {
        const char* what;
        const std::vector<V2>* ring;
        V2 a, b;
        i64 pieces;
    } cases[] = {
        {"across the middle", &square, {-5, 5}, {15, 5}, 2},
        {"through both arms of a U", &u, {-5, 20}, {35, 20}, 3},
        {"ending inside", &square, {-5, 5}, {5, 5}, 1},
        {"along an edge", &square, {-5, 0}, {15, 0}, 1},
        {"through one corner", &square, {-5, 5}, {5, -5}, 1},
        {"shaving a sliver", &square, {-5, 0.02f}, {15, 0.02f}, 1},
        {"too short to cut", &square, {5, 5}, {5, 5}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<V2>> out;
        EXPECT_EQ(ed_slice_once(*c.ring, c.a, c.b, &out), c.pieces) << c.what;
        f64 area = 0;
        for (const auto& r : out) area += ed_ring_area(r);
        // Holds for the refused cuts too, so they must hand the whole ring out. The sliver would
        // be 10 x 0.02 = 0.2 in area, far over the tolerance, so losing it would show here.
        EXPECT_NEAR(area, ed_ring_area(*c.ring), 1e-3) << c.what;
    }
}

TEST_F(Editor_Slice, AtMostSixtyThreeRingsInPlay) {
    struct Case {
        int teeth;
        i64 pieces;
    } cases[] = {{10, 11}, {100, 64}};  // the teeth and the spine; then capped
    for (const Case& c : cases) {
        std::vector<std::vector<V2>> out;
        // The cut at y 4 runs above the spine (top at y 2) and past both ends, so it crosses every
        // tooth. 100 teeth would make 101 pieces without the cap.
        EXPECT_EQ(ed_slice_once(comb(c.teeth), {-1, 4}, {2.0f * (f32)c.teeth + 1, 4}, &out), c.pieces) << c.teeth;
    }
}

TEST_F(Editor_Slice, CutBuildingsKeepTheirAttributesAndTypes) {
    Builder_State& b = builder;
    Ed_Building orig;
    orig.points = rect(0, 0, 20, 10);
    orig.bbox_max = {20, 10};
    orig.source_id = 77;
    orig.height_dm = 120;
    orig.kind = 3;
    b.buildings = {orig};
    Ed_Building other = orig;
    // Same attributes, but at x 100 to 110, out of reach of the first cut at x 10.
    other.points = rect(100, 0, 110, 10);
    other.bbox_min = {100, 0};
    other.bbox_max = {110, 10};
    b.buildings.push_back(other);
    const i32 hospital = builder_place_cat("hospital");
    b.places = {{{5, 5}, hospital, 1}};
    editor_slice({10, -5}, {10, 15});
    EXPECT_EQ(editor.status, lang_fill("editor.status.sliced_one", {{"m", "2"}}));
    // Piece 0, the untouched neighbour at 1 and the new piece appended at 2, so the neighbour's
    // index doesn't shift.
    ASSERT_EQ(b.buildings.size(), 3u);
    EXPECT_EQ(b.buildings[0].bbox_max.x, 10);  // the first piece keeps the index
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(b.buildings[i].source_id, 77u);
        EXPECT_EQ(b.buildings[i].height_dm, 120);
        EXPECT_EQ(b.buildings[i].kind, 3);
    }
    ASSERT_EQ(ed_sel.sel.size(), 2u);
    EXPECT_EQ(ed_sel.sel[1].index, 2);
    // The place stays; the other piece gets one of the same type.
    ASSERT_EQ(b.places.size(), 2u);
    EXPECT_EQ(b.places[0].pos.x, 5);
    EXPECT_EQ(b.places[1].type, hospital);
    EXPECT_EQ(b.places[1].flagged, 1);
    EXPECT_TRUE(ed_inside_ring(b.buildings[2].points, b.places[1].pos));
    EXPECT_TRUE(editor.dirty && b.buildings_dirty && editor.buildings_changed);
    // One undo brings the uncut building back.
    editor_undo();
    ASSERT_EQ(b.buildings.size(), 2u);
    EXPECT_EQ(b.buildings[0].points.size(), 4u);
    // The added place goes with the same undo step as the cut.
    EXPECT_EQ(b.places.size(), 1u);
    // Both cut at once.
    editor_slice({-5, 5}, {120, 5});
    // "n" counts the buildings cut and "m" the pieces they became.
    EXPECT_EQ(editor.status, lang_fill("editor.status.sliced_many", {{"n", "2"}, {"m", "4"}}));
}

TEST_F(Editor_Slice, RefusedCutsChangeNothing) {
    builder.buildings.push_back({rect(0, 0, 10, 10), 0, 0, 0, 0, {0, 0}, {10, 10}});
    // The first line is only about 0.42 long, the second misses the building, and the third runs
    // along its bottom edge without dividing it.
    struct Case {
        V2 a, b;
        const char* key;
    } cases[] = {{{1, 1}, {1.3f, 1.3f}, "editor.status.slice_short"}, {{20, 0}, {30, 0}, "editor.status.slice_none"},
                 {{-5, 0}, {15, 0}, "editor.status.slice_none"}};
    for (const Case& c : cases) {
        editor_slice(c.a, c.b);
        EXPECT_EQ(editor.status, lang_get(c.key));
        EXPECT_TRUE(editor.status_error);
        EXPECT_EQ(builder.buildings.size(), 1u);
        // A refusal must leave no snapshot, or the next undo would appear to do nothing.
        EXPECT_FALSE(editor_can_undo());
    }
}
