// Range fills and the armed-tool rings on the call-log graphics layer: the
// trap paint merged into runs (and burnt oil dropped in battle), the charges'
// discs at their strengths, the slot drawn with its stencil cap; the tool
// rings at the pointer, the shells' landing rings, fading rallies and the
// oil brush's erase ring.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/game_status.h"
#include "draw/bldg_tints.h"
#include "draw/overlay.h"
#include "draw/placed_ranges.h"
#include "draw/range_fills.h"
#include "draw/tool_previews.h"
#include "draw/unit_rings.h"
#include "input/hover.h"
#include "state/selection.h"
#include "state/hover_state.h"
#include "input/tool_state.h"
#include "render/log_fixture.h"
#include "install/install.h"
#include "planning/garrison.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "support/install_reset.h"

namespace {

u64 trap_key(i32 x, i32 y) { return (u64)(u32)x | ((u64)(u32)y << 32); }

struct Range_Fill : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        units_reset();
        game_status.game_state = Game_State::Planning;
        game_status.app_mode = App_Mode::Play;  // the menus and the editor draw flat
        tool_state = Tool_State{};
        bldg_view = Bldg_View::None;
        input.shift_down = false;
    }
    void TearDown() override {
        units_reset();
        tool_state = Tool_State{};
        game_status.game_state = Game_State::Planning;
        Log_Gfx::TearDown();
    }
    static void paint(i32 x, i32 y, Trap_Area a) {
        units.trap_paint[trap_key(x, y)] = a;
        units.trap_paint_gen++;
    }
};

TEST_F(Range_Fill, TrapPaintRunsAndBurntOil) {
    paint(5, 2, Trap_Area::Oil);
    paint(6, 2, Trap_Area::Oil);
    paint(7, 2, Trap_Area::Oil);
    paint(8, 2, Trap_Area::Spikes);
    range_fill_verts();
    const Overlay_Batch& f = fill_batch;
    ASSERT_EQ(f.positions.size(), 12u) << "the trap paint alone, two runs";
    // Spikes sort first (area 1), then the oil run.
    EXPECT_FLOAT_EQ(f.positions[0].x, 32);
    EXPECT_FLOAT_EQ(f.positions[1].x, 36);
    EXPECT_EQ(f.colors[0] >> 24, 107u);
    EXPECT_FLOAT_EQ(f.positions[6].x, 20);
    EXPECT_FLOAT_EQ(f.positions[7].x, 32);
    EXPECT_FLOAT_EQ(f.positions[6].y, 8);
    EXPECT_FLOAT_EQ(f.positions[8].y, 12);
    EXPECT_EQ(f.colors[6] >> 24, 158u);

    // In battle, oil whose fuel cell burns drops out; planning always shows it.
    Fire_Spread& s = units.hazards.spread;
    s.cols = s.rows = 32;
    s.tcols = s.trows = 1;
    s.tiles.clear();
    s.tiles.push_back(std::make_unique<Fuel_Tile>());
    *s.tiles[0] = Fuel_Tile{};
    s.tiles[0]->state[1 * 32 + 2] = FUEL_OIL | FUEL_LIT;  // fuel cell (2, 1) holds the 4 m cell (5, 2)
    s.oil_cells = 1;
    s.any_lit = true;
    units.hazards.fire_active = 1;
    units.trap_paint_n[(size_t)Trap_Area::Oil] = 3;
    range_fill_verts();
    EXPECT_EQ(fill_batch.positions.size(), 12u);
    game_status.game_state = Game_State::Playing;
    range_fill_verts();
    ASSERT_EQ(fill_batch.positions.size(), 12u);
    EXPECT_FLOAT_EQ(fill_batch.positions[6].x, 24) << "the burning cell's oil is gone";
}

TEST_F(Range_Fill, ChargesByStrengthAndTheStencilCappedSlot) {
    append_unit({100, 100}, Kind::Mine, 1);
    append_unit({300, 100}, Kind::C4, 1);
    units.charges[units.ids[1]] = Charge::Napalm;
    units_recount();
    range_fill_verts();
    ASSERT_EQ(fill_batch.positions.size(), 2u * 40 * 3);
    EXPECT_EQ(fill_batch.colors[0] >> 24, (u32)(0.6f * 0.16f * 255 + 0.5f));
    const f32 r_mine = std::sqrt(v2_len2(fill_batch.positions[1] - V2{100, 100}));
    EXPECT_NEAR(r_mine, config.mine_blast_radius, 1e-3f);
    const f32 r_drum = std::sqrt(v2_len2(fill_batch.positions[121] - V2{300, 100}));
    EXPECT_NEAR(r_drum, config.napalm_radius, 1e-3f);
    EXPECT_EQ(fill_batch.colors[120] & 0xFFFFFFu, pack_color(config.col_napalm) & 0xFFFFFFu);

    // Detonate in hand: the charges stand out, the mines do not.
    tool_state.armed = Tool::Detonate;
    range_fill_verts();
    EXPECT_EQ(fill_batch.colors[0] >> 24, (u32)(0.6f * 0.16f * 255 + 0.5f));
    EXPECT_EQ(fill_batch.colors[120] >> 24, (u32)(1.6f * 0.16f * 255 + 0.5f));
    tool_state.armed = Tool::None;

    begin();
    build_range_fill_verts(Mat4{});
    end();
    const std::vector<const Gpu_Call*> draws = gpu_log_draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->args[1], 240);
    EXPECT_EQ(draws[0]->pipeline, gfx_objects.poly_pips[3]) << "capped at three layers";
}

// The selected and hovered units come first at full strength and only once;
// a unit a toolbar button picks out stands out; the sniper being aimed shows
// its cone toward the cursor.
TEST_F(Range_Fill, SelectedFirstToolbarPicksAndTheAimPreview) {
    selection = Selection{};
    hover_state = Hover_State{};
    screen_hover = Screen_Hover{};
    append_unit({100, 100}, Kind::Mine, 1);
    append_unit({300, 100}, Kind::Mine, 1);
    append_unit({500, 100}, Kind::Mine, 1);
    units_recount();
    auto alpha = [](f32 s) { return (u32)(s * 0.16f * 255 + 0.5f); };
    auto centre_of = [](size_t disc) { return fill_batch.positions[disc * 120]; };
    selection.units = {units.ids[1]};
    screen_hover.range_alt[(size_t)Kind::Mine] = {2};
    range_fill_verts();
    ASSERT_EQ(fill_batch.positions.size(), 3u * 120);
    EXPECT_EQ(centre_of(0).x, 300);  // the selected mine first
    EXPECT_EQ(fill_batch.colors[0] >> 24, alpha(2.0f));
    EXPECT_EQ(centre_of(1).x, 100);
    EXPECT_EQ(fill_batch.colors[120] >> 24, alpha(0.6f));
    EXPECT_EQ(centre_of(2).x, 500);
    EXPECT_EQ(fill_batch.colors[240] >> 24, alpha(1.6f)) << "picked out by the toolbar";
    selection = Selection{};
    screen_hover = Screen_Hover{};

    // A sniper pressed onto a roof (here a point with no building) and aimed.
    units_reset();
    tool_state.aiming = true;
    tool_state.aim_building = -1;
    tool_state.aim_building_pos = {200, 200};
    tool_state.aim_point = {200, 200};
    range_fill_verts();
    ASSERT_EQ(fill_batch.positions.size(), 20u * 6) << "a ring sector of 20 quads";
    EXPECT_EQ(fill_batch.colors[0] >> 24, 0x80u);
    EXPECT_EQ(fill_batch.colors[0] & 0xFFFFFFu, pack_color(config.col_sniper) & 0xFFFFFFu);
    const f32 inner = std::min(config.sniper_range * 0.9f, config.sniper_min_range);
    EXPECT_NEAR(std::sqrt(v2_len2(fill_batch.positions[0] - V2{200, 200})), inner, 1e-3f);
    tool_state.aim_railgun = true;
    range_fill_verts();
    EXPECT_EQ(fill_batch.colors[0] >> 24, 0x99u);
    tool_state = Tool_State{};
}

TEST_F(Range_Fill, ToolRingsShellsRalliesAndTheOilBrush) {
    overlay_lines_reset();
    tool_state.armed = Tool::Tank;
    tool_preview_overlay();
    // Two rings of 48 segments: the filled one (fill and band) and the bare one.
    EXPECT_EQ(tool_circle_batch.positions.size(), 48u * 9 + 48u * 6);
    tool_state.armed = Tool::None;

    overlay_lines_reset();
    Mortar_Shell sh{};
    sh.payload = Payload::Fire;
    sh.target = {50, 50};
    sh.total = 3;
    sh.fuse = 2;  // a third into its flight
    sh.blast = 10;
    units.mortar_shells.push_back(sh);
    shell_landing_rings();
    ASSERT_EQ(line_batch.positions.size(), 40u);
    EXPECT_NEAR(line_batch.positions[0].x - 50, 10 * (1.8f - 0.8f / 3), 1e-3f);
    EXPECT_EQ(line_batch.colors[0], pack_color(config.col_fire_mortar));

    overlay_lines_reset();
    units.rallies.push_back({{0, 0}, 50, 1, 0, 10.5f});
    units.rally_time = 10;
    rally_rings_overlay();
    ASSERT_FALSE(tool_circle_batch.colors.empty());
    EXPECT_EQ(tool_circle_batch.colors[3] >> 24, (u32)std::lround(0.425f * 255));

    overlay_lines_reset();
    tool_state.armed = Tool::Oil;
    trap_brush_ring();
    const V2 q = pointer_ground();
    ASSERT_EQ(line_batch.positions.size(), 96u);
    EXPECT_NEAR(std::sqrt(v2_len2(line_batch.positions[0] - q)), config.oil_brush_radius, 1e-3f);
    overlay_lines_reset();
    input.shift_down = true;
    trap_brush_ring();
    EXPECT_NEAR(std::sqrt(v2_len2(line_batch.positions[0] - q)), config.oil_erase_radius, 1e-3f);
    // A stroke under way keeps the ring of its press, whatever Shift does now.
    tool_state.trap_drag = true;
    trap_brush = Trap_Brush{};
    overlay_lines_reset();
    trap_brush_ring();
    EXPECT_NEAR(std::sqrt(v2_len2(line_batch.positions[0] - q)), config.oil_brush_radius, 1e-3f) << "painting stroke";
    input.shift_down = false;
    trap_brush.erase = true;
    overlay_lines_reset();
    trap_brush_ring();
    EXPECT_NEAR(std::sqrt(v2_len2(line_batch.positions[0] - q)), config.oil_erase_radius, 1e-3f) << "erasing stroke";
    trap_brush = Trap_Brush{};
    tool_state.trap_drag = false;
}

TEST_F(Range_Fill, LastZombiesAndTheDetonatePick) {
    overlay_lines_reset();
    for (int i = 0; i < 9; ++i) append_unit({10.0f * (f32)i, 0}, Kind::Zombie, 1);
    units_recount();
    last_zombies_rings();
    EXPECT_TRUE(line_batch_alt.positions.empty()) << "none while planning";
    game_status.game_state = Game_State::Playing;
    last_zombies_rings();
    EXPECT_EQ(line_batch_alt.positions.size(), 9u * 24 * 2);
    EXPECT_FALSE(lines_to_alt);
    append_unit({0, 5}, Kind::Zombie, 1);
    units_recount();
    overlay_lines_reset();
    last_zombies_rings();
    EXPECT_TRUE(line_batch_alt.positions.empty()) << "ten left: no rings";

    // Two charges the same distance from the pointer: the later one is picked.
    units_reset();
    input.mouse_pos = {200, 200};  // below the battle bar's grid, which the planted charges bring
    const V2 q = pointer_ground();
    append_unit(q + V2{20, 0}, Kind::C4, 1);
    append_unit(q - V2{20, 0}, Kind::C4, 1);
    units_recount();
    overlay_lines_reset();
    tool_state.armed = Tool::Detonate;
    screen_hover_take();  // the frame's record of the pointer and the alternate ranges
    c4_rings_overlay();
    // Every charge shows its blast ring while Detonate is in hand; the pick's
    // line comes last.
    ASSERT_EQ(line_batch.positions.size(), 2u * 40 * 2 + 2);
    EXPECT_FLOAT_EQ(line_batch.positions.back().x, q.x - 20);
    screen_hover = Screen_Hover{};
}

}  // namespace

namespace {

TEST_F(Range_Fill, PlacedGunsShapesFromTheirStats) {
    append_unit({0, 0}, Kind::Sniper, 1);
    units.dirs[0] = {1, 0};
    append_unit({500, 0}, Kind::Nest, 1);
    set_unit_payload(1, Payload::Railgun);
    units_recount();
    config.railgun_gun.gun.cone_angle = 0;  // all round: a disc, not a cone
    range_fill_verts();
    const Sniper_Ranges sr = sniper_ranges(0, 1);
    ASSERT_GT(sr.min_range, 0);
    // The Turret first (kind order), a 24-segment disc; then the sniper's 20-quad band.
    ASSERT_EQ(fill_batch.positions.size(), 24u * 3 + 20u * 6);
    EXPECT_EQ(fill_batch.colors[0] & 0xFFFFFFu, pack_color(config.col_railgun) & 0xFFFFFFu);
    EXPECT_EQ(fill_batch.colors[0] >> 24, (u32)(0.6f * 0.3f * 255 + 0.5f));
    f32 lo = 1e9f, hi = 0;
    for (size_t v = 72; v < fill_batch.positions.size(); ++v) {
        const f32 d = std::sqrt(v2_len2(fill_batch.positions[v]));
        lo = std::min(lo, d), hi = std::max(hi, d);
    }
    EXPECT_NEAR(lo, sr.min_range, 1e-2f);
    EXPECT_NEAR(hi, sr.range, 1e-2f);
    EXPECT_EQ(fill_batch.colors[72] >> 24, (u32)(0.6f * 0.25f * 255 + 0.5f));

    // A sniper being re-aimed keeps no fill, and its outline turns to the new aim.
    units.reaims[units.ids[0]] = {{0, 1}, 1};
    range_fill_verts();
    EXPECT_EQ(fill_batch.positions.size(), 24u * 3);
    overlay_lines_reset();
    sniper_sectors_overlay();
    ASSERT_EQ(line_batch.positions.size(), 2u * (1 + 20 + 20 + 1));
    EXPECT_NEAR(line_batch.positions[1].y, sr.range * std::sin(3.14159265f / 2 - config.sniper_cone_angle * 0.5f * 0.017453292f), 1e-2f);
}

TEST_F(Range_Fill, BuildingOutlineOnTheGroundOrAtItsRoof) {
    Install_World& w = install_world;
    install_world_reset();
    w.table.fp_start = {0};
    w.table.fp_count = {4};
    w.table.fp_verts = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    overlay_lines_reset();
    camera = Camera{};
    camera.zoom = camera.zoom_target = 0.05f;  // far out: the flat view
    ASSERT_FALSE(camera_view_build().deep);
    bldg_outline_add(0, 0xFFFFFFFFu);
    ASSERT_EQ(line_batch.positions.size(), 8u);
    EXPECT_FLOAT_EQ(line_batch.positions[0].x, 10);
    bldg_outline_add(1, 0xFFFFFFFFu);  // no such building
    EXPECT_EQ(line_batch.positions.size(), 8u);

    // Tilted: lifted to a roof of the unknown height, into the alternate batch.
    overlay_lines_reset();
    camera.tilt = 0.5f;
    const Camera_View v = camera_view_build();
    ASSERT_TRUE(v.deep);
    bldg_outline_add(0, 0xFFFFFFFFu);
    EXPECT_TRUE(line_batch.positions.empty());
    ASSERT_EQ(line_batch_alt.positions.size(), 8u);
    const V2 lifted = line_batch_alt.positions[0] - V2{10, 10};
    const f32 h = config.view3d_unknown_height;
    if (!v.perspective) {
        EXPECT_NEAR(std::sqrt(v2_len2(lifted)), std::tan(v.tilt) * h, 1e-3f);
    } else {
        EXPECT_GT(std::sqrt(v2_len2(lifted)), 0);
    }
    EXPECT_FALSE(lines_to_alt);
    camera = Camera{};
    install_world_reset();
}

}  // namespace

namespace {

TEST_F(Range_Fill, GroundOverlaysDrawnFlatOrWithTheirHiddenPartFaint) {
    overlay_lines_reset();
    add_line({0, 0}, {10, 0}, 0xFFFFFFFFu);
    add_tool_circle({0, 0}, 20, 0xFF0000FFu, 48, false);
    begin();
    draw_ground_overlays(Mat4{}, false);
    end();
    ASSERT_EQ(gpu_log_draws().size(), 2u) << "the lines, then the circles";
    gpu_log_clear();
    begin();
    draw_ground_overlays(Mat4{}, true);
    end();
    const std::vector<const Gpu_Call*> draws = gpu_log_draws();
    ASSERT_EQ(draws.size(), 4u) << "lines, their hidden part, circles in front, circles behind";
    EXPECT_EQ(draws[3]->pipeline, gfx_objects.poly_hidden_pip);
}

}  // namespace

namespace {

TEST_F(Range_Fill, TowerToolOverABuildingThatCannotTakeItShowsARedOutlineOnly) {
    Install_World& w = install_world;
    install_world_reset();
    w.table.fp_start = {0};
    w.table.fp_count = {4};
    w.table.fp_verts = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    w.table.area = {100};
    w.table.stand = {{15, 15}};
    camera = Camera{};
    camera.zoom = camera.zoom_target = 0.05f;
    garrison_state = Garrison_State{};
    garrison_state.tower_hover_bldg = 0;  // outside the play area: no unit goes there
    tool_state.armed = Tool::Mortar;
    overlay_lines_reset();
    tower_marks_overlay();
    ASSERT_EQ(line_batch.positions.size(), 8u);
    const f32 red[4] = {0.9f, 0.3f, 0.25f, 1.0f};
    EXPECT_EQ(line_batch.colors[0], pack_color(red));
    EXPECT_TRUE(tool_circle_batch.positions.empty());
    game_status.game_state = Game_State::Playing;  // planning only
    overlay_lines_reset();
    tower_marks_overlay();
    EXPECT_TRUE(line_batch.positions.empty());
    garrison_state = Garrison_State{};
    install_world_reset();
    camera = Camera{};
}

}  // namespace

namespace {

// The rings of the selected and hovered units: each builder draws its kind
// only, a unit both selected and hovered twice over, and nothing for the rest.
TEST_F(Range_Fill, SelectedAndHoveredUnitsRingThemselves) {
    selection = Selection{};
    hover_state = Hover_State{};
    append_unit({0, 0}, Kind::Nest, 1);
    append_unit({300, 0}, Kind::Mine, 1);
    append_unit({600, 0}, Kind::C4, 1);
    append_unit({900, 0}, Kind::Mine, 1);  // neither selected nor hovered
    units_recount();
    selection.units = {units.ids[0], units.ids[1]};
    hover_state.unit_hovered = 0;
    struct Case {
        const char* name;
        void (*build)();
        size_t lines;
    };
    const Case cases[] = {
        {"turret selected and hovered", nest_ranges_overlay, 2 * 24},
        {"mine selected", mine_rings_overlay, 40},
        {"charge: none", c4_rings_overlay, 0},
    };
    for (const Case& c : cases) {
        overlay_lines_reset();
        c.build();
        EXPECT_EQ(line_batch.positions.size(), 2 * c.lines) << c.name;
    }
    overlay_lines_reset();
    hover_state.unit_hovered = 2;
    c4_rings_overlay();
    ASSERT_EQ(line_batch.positions.size(), 2u * 40);
    EXPECT_NEAR(line_batch.positions[0].x, 600 + std::max(config.c4_blast_radius, 0.0f), 1e-3);
    selection = Selection{};
    hover_state = Hover_State{};
}

}  // namespace
