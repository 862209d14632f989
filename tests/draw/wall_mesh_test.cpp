// The wall mesh on the call-log graphics layer: a breached wall's bands
// (gap left open, an end reaching into a building, width and colour by
// level, alpha and 3D height by health), the hovered zone's outline, the
// drawn slot, and the breach rings and weak-wall glows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/game_status.h"
#include "draw/wall_mesh.h"
#include "input/hover.h"
#include "install/install.h"
#include "render/log_fixture.h"
#include "state/selection.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/ammo.h"
#include "zones/safezone.h"
#include "zones/zone_fixture.h"

namespace {

// An 80 x 40 m grid (40 x 20 cells) with one wall along row 5.
struct Wall_Mesh : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        buildings_free(&buildings);
        buildings_setup_meta(&buildings, {});
        buildings_grid_alloc(&buildings, {80, 40});
        install_world.ring.clear();
        zone_state = Zone_State{};
        hover_state = Hover_State{};
        game_status.game_state = Game_State::Planning;
        camera.zoom = 1;
    }
    void TearDown() override {
        buildings_free(&buildings);
        zone_state = Zone_State{};
        hover_state = Hover_State{};
        selection = Selection{};
        Log_Gfx::TearDown();
    }
    // A wall from (10, 11) to (50, 11) of the given level, every cell at
    // full health, with the cells [hole_from, hole_to) of its walk left open.
    Barricade wall(i64 level, size_t hole_from, size_t hole_to) {
        Barricade w;
        w.a = {10, 11};
        w.b = {50, 11};
        std::vector<i64> walk;
        barricade_line_cells(&buildings, w.a, w.b, &walk, true);
        for (size_t i = 0; i < walk.size(); ++i) {
            if (i >= hole_from && i < hole_to) continue;
            w.cells.push_back(walk[i]);
            buildings.cells[(size_t)walk[i]] = Cell_Wall;
        }
        w.cell_hp.assign(w.cells.size(), 100);
        w.full_hp = 100;
        w.level = level;
        return w;
    }
    static f32 cx(i64 cell) { return ((f32)(cell % buildings.cols) + 0.5f) * buildings.cell_size; }
};

TEST_F(Wall_Mesh, BreachedWallBandsByLevelAndHealth) {
    Barricade w = wall(4, 8, 11);  // three cells of the walk open: a breach hole
    const i64 last = w.cells.back();
    // Two building cells past the far end: the band reaches into them.
    buildings.cells[(size_t)last + 1] = Cell_Building;
    buildings.cells[(size_t)last + 2] = Cell_Building;
    w.cell_hp[0] = 40;  // 40 % health
    buildings.barricades = {w};

    wall_verts_build(0);
    const Overlay_Batch& f = fill_batch;
    ASSERT_EQ(f.positions.size(), 6 * (w.cells.size() + 2)) << "one quad a cell and two into the building";
    // Level 4 of 4: width_level5 wide, in the full-level colour.
    f32 lo = 1e9f, hi = -1e9f;
    for (V2 p : f.positions) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    EXPECT_NEAR(hi - lo, config.barricade_width_level5, 1e-4f);
    EXPECT_EQ(f.colors.back() & 0xFFFFFFu, pack_color(config.col_barricade_full) & 0xFFFFFFu);
    EXPECT_EQ(f.colors[0] >> 24, 133u) << "alpha 0.2 + 0.8 x 0.4";
    EXPECT_EQ(f.colors[6] >> 24, 255u);
    // The hole stays open: no piece covers the centres of its cells.
    const f32 gap_lo = cx(w.cells[7]) + 1, gap_hi = cx(w.cells[8]) - 1;
    for (size_t q = 0; q < f.positions.size(); q += 6) {
        f32 x0 = 1e9f, x1 = -1e9f;
        for (size_t k = q; k < q + 6; ++k) x0 = std::min(x0, f.positions[k].x), x1 = std::max(x1, f.positions[k].x);
        EXPECT_FALSE(x0 < gap_hi && x1 > gap_lo) << "a piece from " << x0 << " to " << x1;
    }
    f32 reach = 0;
    for (V2 p : f.positions) reach = std::max(reach, p.x);
    EXPECT_FLOAT_EQ(reach, cx(last) + 2 * buildings.cell_size + buildings.cell_size / 2);

    // A level-2 wall with four levels is 1 + 4/3 m wide, in between the colours.
    buildings.barricades = {wall(2, 0, 0)};
    wall_verts_build(0);
    lo = 1e9f, hi = -1e9f;
    for (V2 p : fill_batch.positions) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    EXPECT_NEAR(hi - lo, 1 + 4.0f / 3.0f, 1e-4f);

    // Not yet built: not drawn.
    buildings.barricades[0].build_left = 2;
    wall_verts_build(0);
    EXPECT_TRUE(fill_batch.positions.empty());
}

TEST_F(Wall_Mesh, PrismsSinkWithHealthAndTheHoveredOutlineLiftsIntoItsOwnBatch) {
    Barricade w = wall(1, 0, 0);
    w.cell_hp[0] = 40;
    buildings.barricades = {w};
    zone_state.zones.push_back({{{10, 11}, {50, 11}, {30, 30}}, {1, 1, 1}});
    hover_state.zone_hovered = 0;

    wall_verts_build(3);
    const Overlay_Solid_Batch& s = wall_solid_batch;
    ASSERT_EQ(s.positions.size(), w.cells.size() * 30) << "a top and four sides per piece";
    EXPECT_NEAR(s.positions[0].z, 3 * 0.55f, 0.01f) << "a cell at 40 % stands 0.55 of the height";
    EXPECT_FLOAT_EQ(s.positions[30].z, 3);
    EXPECT_TRUE(fill_batch.positions.empty());
    ASSERT_FALSE(wall_outline_batch.positions.empty());
    for (u32 c : wall_outline_batch.colors) EXPECT_EQ(c, 0xF2D1F5FFu);
    // Hovered walls are drawn lighter: 30 % toward white.
    const u32 top = s.colors[0];
    EXPECT_GT(top & 0xFF, pack_color(config.col_barricade) & 0xFF);

    // Flat: the outline stays in the fill batch, drawn in slot 3 with the bands.
    begin();
    build_wall_verts(Mat4{}, 0);
    end();
    const std::vector<const Gpu_Call*> draws = gpu_log_draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->args[1], (i32)fill_batch.positions.size());
    EXPECT_GT(fill_batch.positions.size(), 6 * w.cells.size());
    EXPECT_TRUE(wall_outline_batch.positions.empty());
}

// A selected zone's walls are drawn whole in the selection colour, worn
// cells too; the hovered lightening gives way to it.
TEST_F(Wall_Mesh, SelectedZonesWallsTakeTheSelectionColour) {
    Barricade w = wall(3, 0, 0);
    w.cell_hp[0] = 40;
    buildings.barricades = {w};
    zone_state.zones.push_back({{{10, 11}, {50, 11}, {30, 30}}, {1, 1, 1}});
    selection.zones = {0};
    const u32 sel = (pack_color(config.col_selection) & 0xFFFFFFu) | 0xFF000000u;
    for (i64 hovered : {-1, 0}) {
        hover_state.zone_hovered = hovered;
        wall_verts_build(0);
        ASSERT_GE(fill_batch.positions.size(), 6 * w.cells.size());  // the bands, then the hovered outline
        for (size_t v = 0; v < 6 * w.cells.size(); ++v) EXPECT_EQ(fill_batch.colors[v], sel) << v;
    }
    // Another zone selected: the wall keeps its own colours.
    hover_state.zone_hovered = -1;
    selection.zones = {1};
    wall_verts_build(0);
    EXPECT_EQ(fill_batch.colors[0] >> 24, 133u);
    EXPECT_NE(fill_batch.colors[6], sel);
}

TEST_F(Wall_Mesh, WeakGlowsPerWindowAndBreachRings) {
    Barricade w = wall(1, 0, 0);
    ASSERT_GE(w.cells.size(), 20u);
    w.cells.resize(20);
    w.cell_hp.assign(20, 20);  // every cell below the 40 % line
    w.cell_hp[13] = 10;        // the second window's weakest
    buildings.barricades = {w};
    breach_marks_verts(0);
    ASSERT_EQ(fill_batch.positions.size(), 2u * 40 * 9) << "cells 1-10 and 11-20: two glows";
    EXPECT_FLOAT_EQ(fill_batch.positions[0].x, cx(w.cells[0]));
    EXPECT_FLOAT_EQ(fill_batch.positions[360].x, cx(w.cells[13]));
    EXPECT_EQ(fill_batch.colors[0] & 0xFFFFFFu, pack_color(config.col_wall_weak_glow) & 0xFFFFFFu);

    // Breach rings show in battle while the zones track breaches.
    buildings.barricades.clear();
    zone_state.breach_marks = {{{20, 20}, 1}};
    zone_state.breach_tracking = true;
    breach_marks_verts(0);
    EXPECT_TRUE(fill_batch.positions.empty()) << "none while planning";
    game_status.game_state = Game_State::Playing;
    breach_marks_verts(0);
    ASSERT_EQ(fill_batch.positions.size(), 48u * 6);
    // Zoomed in past the minimum zoom the ring keeps its 30 px radius.
    const f32 r = std::sqrt(v2_len2(fill_batch.positions[1] - V2{20, 20}));
    EXPECT_NEAR(r, 30.0f + 1.0f, 1e-3f);
    game_status.game_state = Game_State::Planning;
}

// A worn wall of a breached region gets no glow; the regions looked at are
// those of the open areas round its first worn cell, so a wall backed on the
// inside by a building (no open ground of the region beside it) still glows.
struct Wall_Glow_Board : Zone_Board {};

TEST_F(Wall_Glow_Board, BreachedRegionsWallsGlowOnlyWhereTheRegionIsOpenBesideThem) {
    add(square(40, 40, 120, 120), {}, true);
    safezone_refresh();
    ASSERT_EQ(zone_state.region_count, 1);
    game_status.game_state = Game_State::Playing;
    zone_state.breach_tracking = true;
    zone_state.region_breached.assign(1, 0);
    // The north wall (y = 40 m) worn below the glow line.
    Barricade* north = nullptr;
    for (Barricade& w : buildings.barricades)
        if (std::fabs(w.a.y - 40) < 0.1f && std::fabs(w.b.y - 40) < 0.1f) north = &w;
    ASSERT_NE(north, nullptr);
    ASSERT_FALSE(north->cells.empty());
    // Its second half worn below the glow line, away from the corners.
    const size_t mid = north->cells.size() / 2;
    for (size_t i = mid; i < north->cell_hp.size(); ++i) north->cell_hp[i] = north->full_hp * 0.2f;
    breach_marks_verts(0);
    EXPECT_FALSE(fill_batch.positions.empty()) << "a worn wall of a holding region glows";

    zone_state.region_breached[0] = 1;
    breach_marks_verts(0);
    EXPECT_TRUE(fill_batch.positions.empty()) << "its region breached: no glow";

    // Buildings fill the inside beside the first worn cell.
    const i64 first = north->cells[mid];
    for (i64 dx = -1; dx <= 1; ++dx) buildings.cells[(size_t)(first + buildings.cols + dx)] = Cell_Building;
    i32 labels[8];
    const i64 n = cell_open_regions(first, labels);
    for (i64 i = 0; i < n; ++i) ASSERT_NE(labels[i], 0) << "the region is not open beside the cell";
    breach_marks_verts(0);
    EXPECT_FALSE(fill_batch.positions.empty());
}

}  // namespace
