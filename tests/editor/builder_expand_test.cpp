// EXPAND MAP's step: the retry back-off and the merge of a fetched square,
// which adds nothing twice and lets a fragment element adopt a drawn one.
#include <gtest/gtest.h>

#include "config/config.h"
#include "editor/builder_expand.h"
#include "editor/editor_doc.h"
#include "editor/editor_state.h"
#include "install/builder.h"

namespace {

// The ring is closed: its fifth point repeats the first. Only x, the id and the height vary, so
// two squares overlap unless their x differ by more than 10.
Frag_Building square_building(u64 id, f32 x, u16 height) {
    return Frag_Building{id, height, 0, 0, {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, 0}}};
}

// Four elements with distinct ids. Building 12 carries height 0, which leaves room for a later
// fetch to supply one.
Osm_Fragment fragment() {
    Osm_Fragment f;
    f.buildings = {square_building(11, 0, 120), square_building(12, 50, 0)};
    f.roads = {Frag_Road{21, 6, 0, {{0, 20}, {100, 20}}}};
    f.water_lines = {Frag_Water_Line{31, 4, 0, {{0, 40}, {100, 40}}}};
    return f;
}

TEST(BuilderExpand, BackoffDoublesUpToTheCeiling) {
    config.fetch_retry_base_seconds = 5;
    config.fetch_retry_max_seconds = 120;
    const f32 want[] = {5, 10, 20, 40, 80, 120, 120};
    // Attempts count from 1, hence a - 1. The sixth would wait 5 x 2^5 = 160, so it is held to
    // 120.
    for (i64 a = 1; a <= 7; ++a) EXPECT_FLOAT_EQ(expand_backoff(a), want[a - 1]) << a;
    // Doubling 5000 times would overflow an f32; the ceiling must hold there too.
    EXPECT_FLOAT_EQ(expand_backoff(5000), 120);
}

TEST(BuilderExpand, FailedFetchRetriesThenGivesUp) {
    builder_reset();
    config.fetch_retry_base_seconds = 5;
    config.fetch_retry_max_seconds = 120;
    for (i64 most : {6, 1, 0}) {
        config.fetch_max_attempts = most;
        // A fresh entry for each limit restarts the count, so attempts equals k below.
        builder.expand_queue = {Expand_Entry{2, 3, 0, 0, 1}};
        // A limit of 1 or 0 still allows one attempt: with 6, failures 1 to 5 leave state 0 and
        // the sixth sets 2; with 1 or 0 the first failure sets 2.
        const i64 shown = most >= 2 ? most : 1;
        for (i64 k = 1; k <= shown; ++k) {
            Frag_Job job;
            job.col = 2;
            job.row = 3;
            q_on_failure(&job);
            const Expand_Entry& e = builder.expand_queue[0];
            EXPECT_EQ(e.attempts, k);
            EXPECT_EQ(e.state, k < shown ? 0 : 2) << most << " " << k;
            EXPECT_EQ(builder.expand_state[Tile(2, 3)], e.state);
        }
    }
}

TEST(BuilderExpand, MergeAddsOnceAndAdoptsDrawnElements) {
    builder_reset();
    builder.tile_size = 1000;
    Ed_Building drawn;
    // Four corners without the closing point, up to 0.3 off the fetched ones, must still match.
    drawn.points = {{50.2f, 0}, {60, 0.3f}, {60, 10}, {50, 10}};  // fragment building 12, drawn by hand
    builder.buildings.push_back(drawn);
    Ed_Road bridge_road{{{0, 20}, {100, 20}}, 6, 0, 0};
    builder.roads.push_back(bridge_road);

    EXPECT_EQ(builder_merge(fragment(), {0, 0}), 2);  // building 11 and the water line
    ASSERT_EQ(builder.buildings.size(), 2u);
    // Adoption keeps the drawn element at its index and gives it the fetched id; building 11 is
    // appended after it.
    EXPECT_EQ(builder.buildings[0].source_id, 12u);
    EXPECT_EQ(builder.buildings[1].height_dm, 120);
    EXPECT_EQ(builder.roads[0].source_id, 21u);
    EXPECT_TRUE(builder.expand_fetched.count({0, 0}));

    Osm_Fragment again = fragment();
    again.roads[0].bridge = 1;             // the road known by id becomes a bridge
    again.buildings[1].height_dm = 90;     // and the bare building takes its height
    // The return value counts additions only, so it is 0 although two known elements change.
    EXPECT_EQ(builder_merge(again, {0, 0}), 0);
    EXPECT_EQ(builder.roads[0].bridge, 1);
    EXPECT_EQ(builder.buildings[0].height_dm, 90);
    EXPECT_EQ(builder.buildings.size(), 2u);
}

TEST(BuilderExpand, DuplicateTestIsOrderSensitive) {
    builder_reset();
    Ed_Green g;
    g.points = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    builder.greens.push_back(g);
    const Adopt_Index index = adopt_index_build();
    // Each point is within 0.4 of its counterpart, and the stored ring's closing point is ignored.
    // The result is the index of the match, -1 for none.
    EXPECT_EQ(adopt_find_duplicate(index, 4, {{0.4f, 0}, {10, 0.4f}, {10, 10}}), 0);
    // The same triangle begun at another corner does not match, nor does the reversed one below.
    EXPECT_EQ(adopt_find_duplicate(index, 4, {{10, 0}, {10, 10}, {0, 0}}), -1);
    EXPECT_EQ(adopt_find_duplicate(index, 4, {{0, 0}, {10, 10}, {10, 0}}), -1);
    EXPECT_EQ(adopt_find_duplicate(index, 4, {}), -1);
}

}  // namespace

TEST(BuilderExpand, MergeIsOneUndoableChangeAndUndoMarksSquaresAgain) {
    builder_reset();
    editor = Editor_State{};
    editor_doc_reset();
    builder.source = MAP_SOURCE_GEODATA;
    builder.tile_size = 1000;
    // No element lies in this square, so its mark cannot be derived from the document.
    builder.expand_fetched = {{5, 5}};  // the loaded map's, before the merge
    EXPECT_EQ(builder_merge(fragment(), {0, 0}), 4);
    EXPECT_TRUE(builder.expand_fetched.count({0, 0}));
    // One undo must take back all four additions.
    editor_undo();
    EXPECT_TRUE(builder.buildings.empty());
    // The squares are marked again from the document, which now touches none.
    EXPECT_TRUE(builder.expand_fetched.empty());
    EXPECT_TRUE(builder.expand_touched.empty());
    editor_redo();
    EXPECT_EQ(builder.buildings.size(), 2u);
    EXPECT_TRUE(builder.expand_touched.count({0, 0}));
    // The document and builder are globals; clearing them keeps this test's history from reaching
    // later tests.
    editor_doc_reset();
    builder_reset();
}
