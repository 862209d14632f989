// The zone tint's build, colouring and upload, the frame's zone drawing and
// the zone lines, on the call-log graphics backend.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "draw/overlay.h"
#include "install/install.h"
#include "render/batches.h"
#include "draw/bldg_tints.h"
#include "support/gfx_log.h"
#include "render/gfx_objects.h"
#include "support/log_gfx.h"
#include "world/buildings.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "draw/zone_draw.h"
#include "zones/zone_fill.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/hover_state.h"
#include "state/input_state.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "draw/zone_lines.h"
#include "zone_tris.h"

namespace {

// A 60 x 40 cell grid (120 x 80 m) with a river over columns 25..34 and a
// bridge deck across it in row 10; zones are laid on it by hand.
struct Zone_Draw : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        config.safezone_stripe_width = 6;
        config.safezone_stripe_gap = 0;
        ASSERT_TRUE(log_gfx_open());
        batches_reset();
        game_status.game_state = Game_State::Planning;
        bldg_view = Bldg_View::None;
        zone_state = Zone_State{};
        zone_fill_release();
        install_world.ring.clear();
        Buildings& b = buildings;
        b.cols = 60, b.rows = 40;
        b.cells.assign(60 * 40, Cell_Open);
        b.bridge.assign((60 * 40 + 63) / 64, 0);
        for (i64 y = 0; y < 40; y++)
            for (i64 x = 25; x < 35; x++) b.cells[(size_t)(y * 60 + x)] = Cell_Water;
        for (i64 x = 25; x < 35; x++) {
            b.cells[(size_t)(10 * 60 + x)] = Cell_Open;
            bit_set(b.bridge, 10 * 60 + x);
        }
        gpu_log_clear();
    }
    void TearDown() override {
        zone_fill_release();
        zone_state = Zone_State{};
        buildings.cols = buildings.rows = 0;
        buildings.cells.clear();
        buildings.bridge.clear();
        bldg_view = Bldg_View::None;
        EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
        log_gfx_close();
    }
    static void add_zone(std::vector<V2> corners) {
        Safe_Zone z;
        z.levels.assign(corners.size(), 1);
        z.corners = std::move(corners);
        zone_state.zones.push_back(std::move(z));
        zone_state.fill_dirty = true;
    }
};

TEST_F(Zone_Draw, AFillLeavesARiverBare) {
    // Across the river from x 20 to 100, y 4 to 40: 40 x 18 cells, of which the
    // river takes 10 columns and the deck is bare too.
    add_zone({{20, 4}, {100, 4}, {100, 40}, {20, 40}});
    zone_fill_build(&buildings, {});
    const std::vector<V2>& v = zone_fill.fill_verts;
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(tris_area(v), (40 - 10) * 18 * 4.0f, 0.5f);
    for (size_t i = 0; i < v.size(); i += 3) {
        V2 c = (v[i] + v[i + 1] + v[i + 2]) * (1.0f / 3);
        i64 cx = (i64)std::floor(c.x / 2), cy = (i64)std::floor(c.y / 2);
        EXPECT_TRUE(cx < 25 || cx >= 35) << "tint on the river at cell " << cx << "," << cy;
        EXPECT_GT(v2_cross(v[i + 1] - v[i], v[i + 2] - v[i]), 0.0f);
    }
    // Every vertex lies in a run.
    ASSERT_FALSE(zone_fill.fill_runs.empty());
    EXPECT_EQ(zone_fill.fill_runs.front().first, 0);
    EXPECT_EQ(zone_fill.fill_runs.back().end, (i64)v.size());
    // A zone wholly on the water: nothing at all.
    zone_fill.fill_verts.clear();
    zone_fill.fill_runs.clear();
    zone_state.zones.clear();
    add_zone({{52, 22}, {66, 22}, {66, 70}, {52, 70}});
    zone_fill_build(&buildings, {});
    EXPECT_TRUE(zone_fill.fill_verts.empty());
    EXPECT_TRUE(zone_fill.fill_runs.empty());
}

TEST_F(Zone_Draw, PlayAreaClipsTheTint) {
    add_zone({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    const std::vector<V2> play{{10, 10}, {120, 10}, {120, 80}, {10, 80}};
    zone_fill_build(&buildings, play);
    EXPECT_NEAR(tris_area(zone_fill.fill_verts), 30.0f * 30, 0.5f);
}

TEST_F(Zone_Draw, UpdateRebuildsRecoloursOrLeavesAlone) {
    add_zone({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    // One region as the mask would give it: the zone's own cells.
    std::vector<Zone_Span> sp;
    std::vector<i32> rs{0};
    for (i32 r = 0; r < 20; r++) {
        sp.push_back({0, 20, 0, 1});
        rs.push_back((i32)sp.size());
    }
    zone_state.spans = sp;
    zone_state.row_start = rs;
    zone_state.first_row = 0;
    zone_state.region_count = 1;
    zone_state.region_empty = {0};
    zone_fill_update();
    EXPECT_FALSE(zone_state.fill_dirty);
    ASSERT_GT(zone_fill.fill_mesh.count, 0);
    ASSERT_GT(zone_fill.glow_mesh.count, 0);
    ASSERT_GT(zone_fill.core_mesh.count, 0);
    const size_t verts = zone_fill.fill_verts.size();
    for (const Fill_Run& r : zone_fill.fill_runs) EXPECT_EQ(r.region, 0);
    const u32 stripe = zone_fill.fill_key.stripe_rgba;
    EXPECT_EQ(zone_fill.fill_colors[0], stripe);
    // A steady frame makes nothing.
    gpu_log_clear();
    zone_fill_update();
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Make_Buffer), 0);
    // The region empties: recoloured with the same geometry and no tint; its
    // edges stop glowing, so only the fill's two buffers are made.
    zone_state.region_empty = {1};
    zone_fill_update();
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Make_Buffer), 2);
    EXPECT_EQ(zone_fill.fill_verts.size(), verts);
    EXPECT_EQ(zone_fill.fill_colors[0], 0u);
    // No civilians: no glow either.
    EXPECT_EQ(zone_fill.glow_mesh.count, 0);
    // A colour setting rebuilds it all.
    zone_state.region_empty = {0};
    config.col_safe_zone_stripe[0] = 0.5f;
    zone_fill_update();
    EXPECT_NE(zone_fill.fill_key.stripe_rgba, stripe);
    EXPECT_EQ(zone_fill.fill_colors[0], zone_fill.fill_key.stripe_rgba);
    // No stripe width: no tint, the glow stays.
    config.safezone_stripe_width = 0;
    zone_fill_update();
    EXPECT_EQ(zone_fill.fill_mesh.count, 0);
    EXPECT_GT(zone_fill.glow_mesh.count, 0);
}

TEST_F(Zone_Draw, ViewModeAlphas) {
    struct Case {
        Bldg_View view;
        f32 stripe_a, breached_a;
    };
    const f32 sa = config.col_safe_zone_stripe[3], ba = config.col_safe_zone_breached[3];
    const f32 alt = config.safezone_alt_stripe_opacity;
    const Case cases[] = {{Bldg_View::None, sa, ba}, {Bldg_View::Ownership, 0, ba}, {Bldg_View::Classes, alt, alt}};
    for (const Case& c : cases) {
        bldg_view = c.view;
        Zone_Fill_Key k = zone_fill_key_now();
        EXPECT_EQ(k.stripe_rgba >> 24, (u32)(c.stripe_a * 255 + 0.5f)) << (int)c.view;
        EXPECT_EQ(k.breached_rgba >> 24, (u32)(c.breached_a * 255 + 0.5f)) << (int)c.view;
    }
}

TEST_F(Zone_Draw, FrameDrawsTheTintThenTheGlowInThreePasses) {
    add_zone({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    zone_state.dirty = false;  // the refresh has nothing to rebuild
    Mat4 mvp{};
    gfx_begin_swapchain_pass(Gpu_Pass_Action{});
    draw_zone_fill(mvp);
    gfx_end_pass();
    std::vector<u32> pips;
    for (const Gpu_Call* d : gpu_log_draws()) pips.push_back(d->pipeline);
    const Gfx_Objects& o = gfx_objects;
    const std::vector<u32> want{o.fill_pip,     o.mask_alpha_pip, o.mask_min_pip, o.under_mask_pip,
                                o.mask_alpha_pip, o.mask_min_pip, o.under_mask_pip};
    EXPECT_EQ(pips, want);
}

TEST_F(Zone_Draw, ClassesViewOutlinesEveryRecord) {
    add_zone({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    add_zone({{50, 0}, {80, 0}});  // a standalone wall: its one edge twice
    overlay_lines_reset();
    safezone_loops_draw();
    EXPECT_TRUE(line_batch_alt.positions.empty());
    bldg_view = Bldg_View::Classes;
    safezone_loops_draw();
    EXPECT_EQ(line_batch_alt.positions.size(), (4 + 2) * 2u);
    EXPECT_EQ(line_batch_alt.colors[0] >> 24, 255u);
    EXPECT_TRUE(line_batch.positions.empty());
    EXPECT_FALSE(lines_to_alt);
    overlay_lines_reset();
    bldg_view = Bldg_View::Ownership;
    zone_loops_draw_tinted();
    EXPECT_EQ(line_batch_alt.positions.size(), (4 + 1) * 2u);
}

TEST_F(Zone_Draw, NearestOutlineWithinReachLaterWinsTies) {
    add_zone({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    add_zone({{40, 0}, {80, 0}, {80, 40}, {40, 40}});  // shares the edge x = 40
    add_zone({{0, 60}, {40, 60}});                      // a wall line: never hovered
    struct Case {
        V2 p;
        i64 zone;
        V2 at;
    };
    const Case cases[] = {{{20, 3}, 0, {20, 0}}, {{41, 20}, 1, {40, 20}}, {{40, 20}, 1, {40, 20}},
                          {{20, 20}, -1, {0, 0}}, {{20, 59}, -1, {0, 0}}};
    for (const Case& c : cases) {
        V2 at{0, 0};
        EXPECT_EQ(zone_outline_nearest(c.p, 5, &at), c.zone) << c.p.x << "," << c.p.y;
        if (c.zone >= 0) {
            EXPECT_TRUE(std::fabs(at.x - c.at.x) < 1e-4f && std::fabs(at.y - c.at.y) < 1e-4f);
        }
    }
}

TEST_F(Zone_Draw, LassoPreviewLinesRingsAndFill) {
    zone_state.dirty = false;
    zone_state.draft = {{10, 10}, {70, 10}, {70, 60}};
    overlay_lines_reset();
    stage_globals.money = 1e9f;
    append_safezone_lines();
    const f32 red[4] = {0.95f, 0.30f, 0.25f, 1.0f};
    // The polyline through the draft, in the edge colour unless the lasso
    // says red (this small world has no land to measure a cap against).
    const u32 c = safezone_draft_red() ? rgba8_pack(red) : rgba8_pack(config.col_safe_zone_edge);
    ASSERT_GE(line_batch.positions.size(), 4u);
    EXPECT_EQ(line_batch.colors[0], c);
    EXPECT_EQ(line_batch.colors[2], c);
    // Corner rings: 16 segments on the first point, 12 on the others.
    ASSERT_GE(line_batch_alt.positions.size(), (16u + 12 + 12) * 2);
    EXPECT_FALSE(lines_to_alt);
    // Unaffordable: every line in the over-budget red.
    overlay_lines_reset();
    stage_globals.money = -1e9f;
    append_safezone_lines();
    EXPECT_EQ(line_batch.colors[0], rgba8_pack(red));
    // In battle this draws nothing.
    overlay_lines_reset();
    game_status.game_state = Game_State::Playing;
    append_safezone_lines();
    EXPECT_TRUE(line_batch.positions.empty() && line_batch_alt.positions.empty());
    game_status.game_state = Game_State::Planning;
    // The preview fill: nothing for one corner.
    zone_state.draft = {{10, 10}};
    gfx_begin_swapchain_pass(Gpu_Pass_Action{});
    zone_preview_fill(Mat4{});
    gfx_end_pass();
    EXPECT_TRUE(gpu_log_draws().empty());
    EXPECT_TRUE(fill_batch.positions.empty());
}

// The hover outline: a pick that lands on a selected zone leaves the
// frame's hovered zone drawn; no pick while a dialog owns the input.
TEST_F(Zone_Draw, HoverPicksPassOverSelectedZonesAndDialogs) {
    camera = Camera{};
    camera.zoom = 2;
    input.mouse_pos = {640, 400};
    const V2 g = screen_to_ground(input.mouse_pos);
    add_zone({{g.x - 50, g.y + 1}, {g.x + 50, g.y + 1}, {g.x + 50, g.y + 60}, {g.x - 50, g.y + 60}});
    add_zone({{g.x + 200, g.y + 200}, {g.x + 260, g.y + 200}, {g.x + 260, g.y + 260}, {g.x + 200, g.y + 260}});
    zone_state.dirty = false;
    const u32 hover = (rgba8_pack(config.col_selection) & 0x00FFFFFFu) | 115u << 24;
    auto hover_lines = [&]() {
        overlay_lines_reset();
        append_safezone_lines();
        i64 n = 0;
        for (u32 c : line_batch.colors) n += c == hover;
        return n;
    };
    struct Case {
        const char* name;
        std::vector<i64> selected;
        i64 frame_hovered;
        bool dialog;
        i64 lines;  // vertices drawn in the hover colour
    } cases[] = {
        {"pick on the outline", {}, -1, false, 8},
        {"pick on a selected zone keeps the frame's", {0}, 1, false, 8},
        {"a dialog stops the pick", {}, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection.zones = c.selected;
        hover_state.zone_hovered = c.frame_hovered;
        confirm_modal.open = c.dialog;
        EXPECT_EQ(hover_lines(), c.lines);
    }
    confirm_modal.open = false;
    selection.zones.clear();
    hover_state.zone_hovered = -1;
    camera = Camera{};
    input = Input_State{};
}

TEST_F(Zone_Draw, SelectedCornerRingsGiveWayToAToolDrag) {
    camera = Camera{};
    camera.zoom = 2;
    input.mouse_pos = {0, 0};
    add_zone({{10, 10}, {50, 10}, {50, 50}, {10, 50}});
    zone_state.dirty = false;
    selection.zones = {0};
    auto rings = [] {
        overlay_lines_reset();
        append_safezone_lines();
        return line_batch_alt.positions.size();
    };
    EXPECT_EQ(rings(), 4u * 16 * 2) << "a 16-segment ring on each corner";
    tool_state.box_select = true;
    EXPECT_EQ(rings(), 0u) << "a box selection under way";
    tool_state.box_select = false;
    selection.zones.clear();
}

}  // namespace
