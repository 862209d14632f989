// The builder's own overlays: EXPAND MAP's squares by state, the stage
// tool's previous boundary (red when it pokes out of the current one) and
// the radius a spawn shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/config.h"
#include "core/mat4.h"
#include "draw/overlay.h"
#include "editor/builder_overlays.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "editor_doc_fixture.h"

namespace {

using Builder_Overlays = Editor_Doc_Board;

size_t grid_vertices() {
    line_batch.positions.clear();
    line_batch.colors.clear();
    builder_append_grid_lines();
    return line_batch.positions.size();
}

std::vector<V2> hexagon(V2 c, f32 r) {
    std::vector<V2> out;
    for (int i = 0; i < 6; ++i) out.push_back({c.x + r * std::cos(i * 1.0471976f), c.y + r * std::sin(i * 1.0471976f)});
    return out;
}

size_t stage_lines_of(u32 colour) {
    line_batch.positions.clear();
    line_batch.colors.clear();
    builder_append_scenario_overlay();
    return (size_t)std::count(line_batch.colors.begin(), line_batch.colors.end(), colour);
}

}  // namespace

TEST_F(Builder_Overlays, SquaresShowTheirState) {
    Builder_State& b = builder;
    b.tile_size = 1000;
    b.expand_fetched = {{0, 0}};
    b.expand_state = {{{1, 0}, 0}};
    b.expand_queue = {Expand_Entry{1, 0, 0, 0, 0}};
    // No geographic reference: nothing, even in EXPAND MAP mode.
    editor.expand_on = true;
    b.geo_known = false;
    EXPECT_EQ(grid_vertices(), 0u);
    b.geo_known = true;
    const size_t queued = grid_vertices();
    EXPECT_GT(queued, 0u);
    // Being fetched adds a turning cross, failed an X (two segments each);
    // fetched with nothing new, a diamond (four).
    for (u8 st : {1, 2}) {
        b.expand_state[{1, 0}] = st;
        EXPECT_EQ(grid_vertices(), queued + 4) << (int)st;
    }
    b.expand_state[{1, 0}] = 0;
    b.expand_empty = {{0, 0}};
    EXPECT_EQ(grid_vertices(), queued + 8);
    // Mode off and nothing queued: no squares.
    editor.expand_on = false;
    b.expand_queue.clear();
    EXPECT_EQ(grid_vertices(), 0u);
}

TEST_F(Builder_Overlays, PreviousStageRedWhenItPokesOut) {
    Builder_State& b = builder;
    constexpr u32 RED = 0xff3340f2u, PLAIN = 0xff337a8cu;
    builder_cur_stage();
    builder_stage_add();
    ASSERT_EQ(b.stages.size(), 2u);
    b.stages[0].outline = hexagon({0, 0}, 800);
    b.stages[1].outline = hexagon({0, 0}, 1300);
    b.cur_stage = 1;
    EXPECT_EQ(stage_lines_of(PLAIN), 12u);  // six segments, two ends each
    EXPECT_EQ(stage_lines_of(RED), 0u);
    b.stages[1].outline[0] = {300, 0};  // dragged inside the first stage
    EXPECT_EQ(stage_lines_of(RED), 12u);
    // Two control points: no boundary of its own, so nothing to poke out of.
    b.stages[1].outline.resize(2);
    EXPECT_EQ(stage_lines_of(RED), 0u);
    EXPECT_EQ(stage_lines_of(0xff4dd9f2u), 2u);  // one segment between its points
}

TEST_F(Builder_Overlays, SpawnRadiusRule) {
    const f32 saved_r = config.spawn_radius, saved_at = config.spawn_radius_at_1km2;
    const struct {
        f32 own, configured, at_1km2, land, want;
    } cases[] = {
        {0, 0, 105, 16, 210},  // 105 x 16^(1/4)
        {50, 80, 105, 16, 50},  // its own radius first
        {0, 80, 105, 16, 80},   // then the configured one
        {0, 0, 105, 0, 33},     // land held to 0.01 km^2: 105 x 0.316, rounded
        {0, 0, -5, 16, 0},
    };
    for (const auto& c : cases) {
        config.spawn_radius = c.configured;
        config.spawn_radius_at_1km2 = c.at_1km2;
        EXPECT_FLOAT_EQ(ed_spawn_radius(c.own, c.land), c.want) << c.own << " " << c.configured << " " << c.land;
    }
    config.spawn_radius = saved_r;
    config.spawn_radius_at_1km2 = saved_at;
}

TEST_F(Builder_Overlays, VeilWaitsOnlyForAStagePointDrag) {
    Builder_State& b = builder;
    editor.tool = Ed_Tool::Stages;
    builder_cur_stage();
    b.stages[0].outline = hexagon({0, 0}, 800);
    b.bounds = {{-1000, -1000}, {1000, 1000}};
    for (Ed_Drag d : {Ed_Drag::Stage_Vertex, Ed_Drag::Box_Select, Ed_Drag::None}) {
        b.stage_sampled.clear();
        b.stage_view_dirty = true;
        editor.drag = d;
        editor_draw_veil(mat4_identity());
        // Rebuilt (the outline sampled afresh) unless a stage point is being dragged.
        const bool held = d == Ed_Drag::Stage_Vertex;
        EXPECT_EQ(b.stage_view_dirty, held) << (int)d;
        EXPECT_EQ(b.stage_sampled.empty(), held) << (int)d;
    }
    editor.drag = Ed_Drag::None;
    editor.tool = Ed_Tool::Select;
}
