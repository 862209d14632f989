// The drop, drag, strike, bracket and C4 overlays on a small board, and the
// play frame's slots: the C4 marks, the brackets and the art each upload
// their own buffers once a frame.
#include <algorithm>
#include <cmath>

#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "state/dev_state.h"
#include "draw/art_placed.h"
#include "draw/battle_markers.h"
#include "draw/drop_overlays.h"
#include "draw/overlay.h"
#include "draw/tool_previews.h"
#include "planning/trap_cells.h"
#include "input/drag_paint.h"
#include "state/selection.h"
#include "planning/placement_fixture.h"
#include "render/log_fixture.h"
#include "state/input_state.h"
#include "state/battle_marks.h"
#include "shell/play_frame.h"

namespace {

const Bldg_Spec ROOF = {{100, 100}, {140, 140}, 200};  // 20 m high

struct Drop_Overlays : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        config_parse(config_builtin_ini());
        selection = Selection{};
        spray_state = Spray_State{};
        strikes = Strikes{};
        clear_para_drops();
        camera.zoom = 2;
        overlay_batch_clear(&fill_batch);
        overlay_lines_reset();
    }
    void TearDown() override {
        selection = Selection{};
        spray_state = Spray_State{};
        strikes = Strikes{};
        clear_para_drops();
        tool_state = Tool_State{};
        Placement_Board::TearDown();
    }
    static i64 add(V2 p, Kind k) {
        append_unit(p, k, 1);
        units_recount();
        return units.ids[(size_t)(units.count - 1)];
    }
    static V2 centre_of(const std::vector<V2>& v) {
        V2 lo = v[0], hi = v[0];
        for (V2 p : v) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        return (lo + hi) * 0.5f;
    }
};

TEST_F(Drop_Overlays, C4MarksOnlyOnBuildingsAndRaisedToTheRoofIn3D) {
    lay({ROOF});
    add({120, 120}, Kind::C4);
    add({300, 300}, Kind::C4);  // on open ground: no mark
    Camera_View flat;
    c4_marks_overlay(flat, 4);
    ASSERT_EQ(fill_batch.positions.size(), 6u);
    V2 c = centre_of(fill_batch.positions);
    EXPECT_FLOAT_EQ(c.x, 120);
    EXPECT_FLOAT_EQ(c.y, 120);
    EXPECT_FLOAT_EQ(fill_batch.positions[1].x - fill_batch.positions[0].x, 4);
    EXPECT_EQ(fill_batch.colors[0], pack_color(config.col_c4));
    Camera_View tilted;
    tilted.deep = tilted.tilted = true;
    tilted.tilt = 0.5f;
    c4_marks_overlay(tilted, 4);  // emptied first: still one mark
    ASSERT_EQ(fill_batch.positions.size(), 6u);
    c = centre_of(fill_batch.positions);
    EXPECT_NEAR(c.y, 120 + 20 * std::tan(0.5f), 1e-3f);
}

TEST_F(Drop_Overlays, BracketsFrameOfficersMinesChargesAndShipsOnly) {
    lay({ROOF});
    for (Kind k : {Kind::Police, Kind::Sniper, Kind::Civilian, Kind::Mine, Kind::Zombie})
        selection.units.push_back(add({50, 50}, k));
    selection.units.push_back(999);  // gone
    sel_brackets_overlay();
    ASSERT_EQ(fill_batch.positions.size(), 2u * 4 * 6);  // four bars for each of two units
    // 13 pixels across at 2 pixels a metre, whatever the zoom.
    f32 lo = 1e9f, hi = -1e9f;
    for (V2 p : fill_batch.positions) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    EXPECT_FLOAT_EQ(hi - lo, 6.5f);
}

// The garrison tool's building fill joins the brackets in the 3D view (so it
// is drawn with them, over the standing buildings); in the flat view the
// glow overlays' ground pass draws it instead.
TEST_F(Drop_Overlays, GarrisonFillJoinsTheBracketsOnlyIn3D) {
    lay({ROOF});
    tool_state.armed = Tool::Garrison;
    garrison_state.garrison_hover_bldg = 0;
    const u32 fill = (pack_color(config.col_garrison) & 0x00FFFFFFu) | (115u << 24);
    auto fills = [&] {
        sel_brackets_overlay();
        return std::count(fill_batch.colors.begin(), fill_batch.colors.end(), fill);
    };
    camera.centre = {120, 120};
    camera.tilt = 0;
    camera.zoom = camera.zoom_target = 0.05f;  // far out: the flat view
    ASSERT_FALSE(camera_view_build().deep);
    EXPECT_EQ(fills(), 0);
    camera.zoom = camera.zoom_target = 2;
    camera.tilt = 0.6f;
    ASSERT_TRUE(camera_view_build().deep);
    EXPECT_EQ(fills(), 6);  // the square roof: two triangles, lifted off the ground
    for (size_t i = 0; i < fill_batch.positions.size(); i++)
        if (fill_batch.colors[i] == fill) { EXPECT_NE(fill_batch.positions[i].y, 100.0f); }
    garrison_state.garrison_hover_bldg = -1;
    EXPECT_EQ(fills(), 0);
}

TEST_F(Drop_Overlays, SprayPreviewOnlyForTheSprayTools) {
    lay({ROOF});
    tool_state.armed = Tool::Sniper;
    spray_state.queue = {{10, 10}};
    tool_state.spray_active = true;
    drop_preview_overlay();
    EXPECT_TRUE(tool_circle_batch.positions.empty());
    EXPECT_TRUE(line_batch.positions.empty());
    tool_state.armed = Tool::Decoy;
    config.decoy_spray_radius = 0.2f;  // drawn as 1 m
    drop_preview_overlay();
    ASSERT_FALSE(tool_circle_batch.positions.empty());
    f32 far = 0;
    const V2 at = screen_to_ground(input.mouse_pos);
    for (V2 p : tool_circle_batch.positions) far = std::max(far, std::sqrt(v2_len2(p - at)));
    EXPECT_NEAR(far, 1 + config.tool_ring_width_px * 0.5f / camera.zoom, 1e-3f);  // the ring's outer edge
    EXPECT_EQ(line_batch.positions.size(), 24u);  // one dot ring of 12 lines round the queued spot
}

TEST_F(Drop_Overlays, DragPathAndTheOfficersSpreadAlongIt) {
    lay({ROOF});
    tool_state.paint_stroke = true;
    tool_state.drag_path = {{10, 10}};
    drag_path_overlay();
    EXPECT_TRUE(line_batch.positions.empty());  // one point: no line, no officer
    selection.units = {add({0, 0}, Kind::Police), add({0, 0}, Kind::Police)};
    drag_path_overlay();
    EXPECT_EQ(line_batch.positions.size(), 2u * 24);  // both spots on the single point
    overlay_lines_reset();
    tool_state.drag_path = {{10, 10}, {50, 10}};
    drag_path_overlay();
    EXPECT_EQ(line_batch.positions.size(), 2u + 2 * 24);
}

// A ring where each selected officer still walks to; none once it is there,
// none for officers not selected.
TEST_F(Drop_Overlays, RingsWhereSelectedOfficersWalkTo) {
    lay({ROOF});
    const i64 a = add({10, 10}, Kind::Police), b = add({20, 10}, Kind::Police), c = add({30, 10}, Kind::Police);
    units.paths[a] = Path{{{40, 40}, {60, 60}}, 0, {60, 60}, false};
    units.paths[c] = Path{{{70, 10}}, 0, {70, 10}, false};
    selection.units = {a, b};
    officer_marks_overlay();
    ASSERT_EQ(line_batch.positions.size(), 24u);
    EXPECT_NEAR(centre_of(line_batch.positions).x, 60, 1e-3);
    EXPECT_NEAR(centre_of(line_batch.positions).y, 60, 1e-3);
    overlay_lines_reset();
    units.paths[a].cursor = 2;  // arrived
    officer_marks_overlay();
    EXPECT_TRUE(line_batch.positions.empty());
    units.paths.clear();
}

// The trap brush marks the 4 m cells a dab would paint: those whose centres
// lie within its radius, on open ground only.
TEST_F(Drop_Overlays, TrapBrushMarksTheCellsADabWouldPaint) {
    lay({ROOF});
    game_status.game_state = Game_State::Planning;
    tool_state.armed = Tool::Spikes;
    config.spike_brush_radius = 12;
    input.mouse_pos = world_to_screen({60, 60}, 0);
    const V2 q = screen_to_ground(input.mouse_pos);
    std::vector<Trap_Cell> cells;
    trap_dab_cells(q, 12, &cells);
    i64 open = 0;
    for (const Trap_Cell& t : cells) open += trap_cell_paintable(t.x, t.y);
    ASSERT_GT(open, 20);
    sel_cells_overlay();
    EXPECT_EQ(line_batch.positions.size(), (size_t)open * 8);
    // Over the building the cells under its roof are left out.
    overlay_lines_reset();
    input.mouse_pos = world_to_screen({104, 120}, 0);
    sel_cells_overlay();
    EXPECT_LT(line_batch.positions.size(), (size_t)open * 8);
    EXPECT_GT(line_batch.positions.size(), 0u);
    // With nothing in hand, the 2 m cell a selected unit stands on.
    tool_state = Tool_State{};
    overlay_lines_reset();
    selection.units = {add({61, 33}, Kind::Mine)};
    sel_cells_overlay();
    ASSERT_EQ(line_batch.positions.size(), 8u);
    EXPECT_NEAR(centre_of(line_batch.positions).x, 61, 1e-4);
    EXPECT_NEAR(centre_of(line_batch.positions).y, 33, 1e-4);
}

TEST_F(Drop_Overlays, StrikeReachUntilTheBombsAreDown) {
    auto circles = [] {
        overlay_lines_reset();
        airdrop_ranges_overlay();
        return tool_circle_batch.positions.size();
    };
    Bomber_Run run;
    run.variant = Bomb_Variant::Blast;
    run.points = {{{10, 10}, 0}, {{20, 10}, 0}, {{30, 10}, 0}};
    strikes.runs = {run};
    const size_t three = circles();
    ASSERT_GT(three, 0u);
    strikes.runs[0].next_point = 1;
    EXPECT_EQ(circles() * 3, three * 2);
    strikes.runs[0].next_point = 3;
    EXPECT_EQ(circles(), 0u);
    Bomber_Run gunship;
    gunship.variant = Bomb_Variant::AC130;
    gunship.orbit_center = {100, 100};
    gunship.orbit_radius = 0.5f;  // as stored, no floor
    gunship.phase = 1;
    strikes.runs = {gunship};
    ASSERT_GT(circles(), 0u);
    for (V2 p : tool_circle_batch.positions) EXPECT_LT(std::sqrt(v2_len2(p - V2{100, 100})), 2.0f);
    strikes.runs[0].phase = 2;  // leaving
    EXPECT_EQ(circles(), 0u);
}

TEST_F(Drop_Overlays, DropsStillOnTheirWayShowTheirReach) {
    lay({ROOF});
    auto plane = [](u8 kind, std::vector<V2> spots, i64 next) {
        Para_Drop d;
        d.kind = kind;
        d.aim = {1, 0};
        for (V2 p : spots) d.points.push_back({p, 0, 0});
        d.next_point = next;
        para_drops.planes = {d};
    };
    // An APC drop: its gun's range round each spot not yet landed.
    plane(Drop_Apc, {{20, 20}, {300, 300}}, 1);
    airdrop_ranges_overlay();
    ASSERT_FALSE(tool_circle_batch.positions.empty());
    for (V2 p : tool_circle_batch.positions) EXPECT_GT(p.x, 100.0f);
    // A Turret on the roof: a dot and its range plus the building's reach in the top pass.
    overlay_lines_reset();
    plane(Drop_Turret, {{120, 120}}, 0);
    airdrop_ranges_overlay();
    EXPECT_TRUE(tool_circle_batch.positions.empty());
    Camera_View flat;
    battle_markers_last(flat);
    f32 far = 0;
    for (V2 p : fill_batch.positions) far = std::max(far, std::sqrt(v2_len2(p - V2{120, 120})));
    EXPECT_NEAR(far, config.nest_range + std::sqrt(2.0f) * 20, 1e-2f);
    // A vehicle drop shows no dot, but its ghost comes down in the art pass.
    overlay_batch_clear(&fill_batch);
    plane(Drop_Bus, {{60, 60}}, 0);
    battle_markers_last(flat);
    EXPECT_TRUE(fill_batch.positions.empty());
    config.art_apc_sprite = "";
    art_placed_draw(flat);
    ASSERT_FALSE(art_fill.colors.empty());
    EXPECT_EQ(art_fill.colors[0] >> 24, 128u);
}

// An Armory with the Range pick lengthens the reach shown for a mortar or a
// sniper coming down on its roof; the building's own extent is not stretched.
TEST_F(Drop_Overlays, RangePickLengthensTheDropsReach) {
    lay({ROOF});
    config.class_range_percent = 50;
    const V2 spot = {120, 120};
    struct Case {
        u8 kind;
        f32 base;  // the reach before the building's extent is added
    };
    const f32 roof = 20;
    const Case cases[] = {
        {Drop_Mortar, config.mortar_range + config.mortar_range_per_roof_m * roof},
        {Drop_Sniper, config.sniper_range + config.sniper_range_per_roof_m * std::min(roof, config.sniper_height_cap)},
    };
    for (const Case& c : cases) {
        Para_Drop d;
        d.kind = c.kind;
        d.aim = {1, 0};
        d.points.push_back({spot, 0, 0});
        para_drops.planes = {d};
        auto farthest = [&] {
            overlay_lines_reset();
            overlay_batch_clear(&fill_batch);
            airdrop_ranges_overlay();
            battle_markers_last(Camera_View{});
            const std::vector<V2>& v = c.kind == Drop_Mortar ? tool_circle_batch.positions : fill_batch.positions;
            f32 far = 0;
            for (V2 p : v) far = std::max(far, std::sqrt(v2_len2(p - spot)));
            return far;
        };
        building_classes.bldg_class[0] = Class_List::Armory;
        building_classes.bldg_pick[0] = (u8)Bldg_Ability::Speed;  // the other pick: no change
        const f32 plain = farthest();
        building_classes.bldg_pick[0] = (u8)Bldg_Ability::Range;
        EXPECT_NEAR(farthest() - plain, 0.5f * c.base, 0.05f) << (int)c.kind;
        building_classes.bldg_class[0] = Class_List::Civic;  // a Range pick only counts on an Armory
        EXPECT_NEAR(farthest(), plain, 1e-3f) << (int)c.kind;
    }
}

// Whole play frames with a C4 charge, a selected officer, a battleship and
// an armed vehicle tool: every slot's buffers take one update a frame (the
// graphics layer refuses a second).
struct Frame_Slots : Drop_Overlays {
    void SetUp() override {
        Drop_Overlays::SetUp();
        ASSERT_TRUE(log_gfx_open());
        batches_reset();
        dots_reset();
        sprites_reset();
        scene_target_reset();
        ui_batches_make();
        gpu_log_clear();
        dev_state = Dev_State{};
        game_status.app_mode = App_Mode::Play;
    }
    void TearDown() override {
        EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
        log_gfx_close();
        dev_state = Dev_State{};
        game_status = Game_Status{};
        Drop_Overlays::TearDown();
    }
    static i64 updates_of(u32 buffer) {
        i64 n = 0;
        for (const Gpu_Call& c : gpu_log.calls) n += c.kind == Gpu_Call_Kind::Update_Buffer && c.id == buffer;
        return n;
    }
};

TEST_F(Frame_Slots, EachSlotIsUpdatedOnceAFrame) {
    lay({ROOF});
    add({120, 120}, Kind::C4);
    selection.units = {add({60, 60}, Kind::Police)};
    add({200, 200}, Kind::Battleship);
    units.ships.push_back({units.ids[(size_t)(units.count - 1)]});
    tool_state.armed = Tool::APC;
    camera.centre = {120, 120};
    for (f32 tilt : {0.0f, 0.6f}) {
        camera.tilt = tilt;
        for (int frame = 0; frame < 2; frame++) {
            gpu_log_clear();
            play_frame(1.0f / 60);
            ASSERT_EQ(gpu_error_count(), 0) << gpu_last_error();
            EXPECT_EQ(updates_of(batches.poly_slots[C4_MARKS_SLOT].pos_buf), 1);
            EXPECT_EQ(updates_of(batches.poly_slots[SEL_BRACKETS_SLOT].pos_buf), 1);
        }
        EXPECT_FALSE(art_fill.positions.empty() && art_solid_pos.empty() && sprite3d_quads.quads.empty() &&
                     sprite_rows[0].quads.empty());  // the ship and the APC ghost were drawn
    }
}

}  // namespace
