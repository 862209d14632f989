// What the tools and orders show before and after the click: the bulldozer's
// landing and route, the strike run's bomb rings, the rings of abilities
// queued to fire, the building a tower tool points at, the weakest wall
// ring, the reach of a selected medevac and the tower the upgrade tool
// points at.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "input/hover.h"
#include "input/world_press.h"
#include "../planning/placement_fixture.h"
#include "abilities/strikes.h"
#include "campaign/replay.h"
#include "draw/overlay.h"
#include "draw/placed_ranges.h"
#include "draw/tool_previews.h"
#include "draw/vehicle_marks.h"
#include "draw/wall_mesh.h"
#include "input/brushes.h"
#include "input/hover.h"
#include "state/selection.h"
#include "state/input_state.h"
#include "sim/vehicles.h"

namespace {

struct Previews : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        input = Input_State{};
        input.mouse_pos = {640, 300};  // on the map, clear of the bar
        overlay_lines_reset();
        overlay_batch_clear(&fill_batch);
        replay_battle.clear();
    }
    void TearDown() override {
        replay_battle.clear();
        vehicles = Vehicles{};
        selection = Selection{};
        hover_state = Hover_State{};
        screen_hover = Screen_Hover{};
        tool_state = Tool_State{};
        input = Input_State{};
        Placement_Board::TearDown();
    }
    static size_t lines() { return line_batch.positions.size() / 2; }
    // A filled tool ring's vertices: its inside and its band per segment.
    static constexpr size_t FILLED_RING = 48 * 9;
    // Radius of the filled ring starting at vertex v (the middle of its band).
    static f32 ring_radius(size_t v, V2 c) {
        const std::vector<V2>& p = tool_circle_batch.positions;
        return (std::sqrt(v2_len2(p[v + 3] - c)) + std::sqrt(v2_len2(p[v + 4] - c))) / 2;
    }
};

TEST_F(Previews, DozerLandingThenRouteWithItsSwath) {
    tool_state.armed = Tool::Dozer;
    const V2 q = pointer_ground();
    tool_preview_overlay();
    EXPECT_EQ(lines(), 16u) << "before the landing: one small ring at the pointer";

    overlay_lines_reset();
    tool_state.dozer_route = true;
    tool_state.dozer_point = q - V2{100, 0};
    tool_preview_overlay();
    ASSERT_EQ(lines(), 16u + 1 + 12 + 2u) << "landing ring, route, end ring, swath";
    // The swath runs beside the route at the crush radius, at alpha 0x73.
    const size_t s = 2 * (16 + 1 + 12);
    EXPECT_EQ(line_batch.colors[s] >> 24, 0x73u);
    EXPECT_NEAR(std::fabs(line_batch.positions[s].y - q.y), std::max(config.dozer_crush_radius, 1 / camera.zoom), 1e-3f);

    overlay_lines_reset();
    tool_state.dozer_point = q;
    tool_preview_overlay();
    EXPECT_EQ(lines(), 16u + 1 + 12) << "no swath for a route of no length";

    overlay_lines_reset();
    input.tilt_drag = true;
    tool_preview_overlay();
    EXPECT_EQ(lines(), 0u) << "hidden while the camera is being tilted";
}

TEST_F(Previews, StrikeRunShowsOneRingPerBombOfItsLayout) {
    struct Case {
        Bomb_Variant v;
        f32 radius;
    };
    for (const Case& c : {Case{Bomb_Variant::Blast, config.bomber_blast_radius},
                          Case{Bomb_Variant::Fire, config.firebomb_radius},
                          Case{Bomb_Variant::Missile, config.missile_blast_radius}}) {
        overlay_lines_reset();
        tool_state = Tool_State{};
        tool_state.strike = true;
        tool_state.strike_variant = c.v;
        tool_state.strike_drag = true;
        const V2 q = pointer_ground();
        tool_state.strike_start = q - V2{150, 40};
        tool_state.strike_seed = 77;
        bomb_aim_preview();
        std::vector<Strike_Point> pts;
        const size_t n = c.v == Bomb_Variant::Missile
                             ? 1
                             : (size_t)strike_layout(c.v, tool_state.strike_start, q, 77, &pts);
        ASSERT_GT(n, 0u);
        ASSERT_EQ(tool_circle_batch.positions.size(), n * FILLED_RING) << (int)c.v;
        const V2 first = c.v == Bomb_Variant::Missile ? tool_state.strike_start : pts[0].pos;
        EXPECT_NEAR(ring_radius(0, first), std::max(c.radius, 1.0f), 1e-2f) << (int)c.v;
    }
}

TEST_F(Previews, QueuedAbilitiesRingedUntilTheyFire) {
    stage_globals.battle_time = 10;
    auto queue = [](Replay_Kind k, f32 due, V2 a, V2 b, bool done = false) {
        Replay_Action x;
        x.kind = k;
        x.time = due;
        x.point_a = replay_pack(a);
        x.point_b = replay_pack(b);
        x.pending = true;
        x.done = done;
        replay_battle.push_back(x);
    };
    queue(Replay_Kind::Heli, 10.04f, {0, 0}, {0, 0});                 // due too soon: none
    queue(Replay_Kind::Heli, 12, {100, 100}, {0, 0});                 // reticle ring
    queue(Replay_Kind::Callarms, 12, {200, 100}, {230, 140});         // radius to the second point
    queue(Replay_Kind::Rally, 12, {300, 100}, {0, 0}, true);          // fired already: none
    queue(Replay_Kind::Medevac, 12, {400, 100}, {0, 0});              // pickup ring
    queue(Replay_Kind::Airstrike, 12, {500, 100}, {0, 0});            // no preview of its own
    queued_ability_previews();
    ASSERT_EQ(tool_circle_batch.positions.size(), 3 * FILLED_RING);
    const u32 heli = pack_color(config.col_heli);
    EXPECT_EQ(tool_circle_batch.colors[3], (heli & 0xFFFFFFu) | 0x80u << 24);
    EXPECT_NEAR(ring_radius(0, {100, 100}), std::max(config.heli_reticle_radius, 1.0f), 1e-2f);
    EXPECT_NEAR(ring_radius(FILLED_RING, {200, 100}), std::min(50.0f, config.callarms_radius_max), 1e-2f);
    EXPECT_NEAR(ring_radius(2 * FILLED_RING, {400, 100}), config.medevac_pickup_radius, 1e-2f);
}

TEST_F(Previews, TowerToolFillsTheBuildingItPointsAt) {
    lay({{{20, 20}, {40, 40}}, {{60, 20}, {80, 40}}});
    zone(0, 0, 50, 50);  // the second building lies outside every zone
    install_world.table.in_play = {1, 0};
    ASSERT_TRUE(paint_bldg_ok(0));
    ASSERT_FALSE(paint_bldg_ok(1));
    const u32 red = 0x59404DE6u;
    struct Case {
        Tool tool;
        i64 bldg;
        bool paint;
        u32 expect;  // 0: nothing drawn
    };
    const u32 sniper = (pack_color(config.col_sniper) & 0xFFFFFFu) | 0x73u << 24;
    const u32 mortar = (pack_color(config.col_mortar) & 0xFFFFFFu) | 0x73u << 24;
    for (const Case& c : {Case{Tool::Sniper, 0, false, sniper}, Case{Tool::Mortar, 0, true, mortar},
                          Case{Tool::Mortar, 1, false, red}, Case{Tool::Mortar, 1, true, 0},
                          Case{Tool::Sniper, 1, true, red}, Case{Tool::Garrison, 0, false, 0}}) {
        overlay_batch_clear(&fill_batch);
        tool_state = Tool_State{};
        tool_state.armed = c.tool;
        tool_state.place_paint = c.paint;
        garrison_state.tower_hover_bldg = c.bldg;
        armed_tool_preview();
        const std::string what = std::string(TOOL_NAMES[(int)c.tool]) + " on " + std::to_string(c.bldg);
        if (c.expect == 0) {
            EXPECT_TRUE(fill_batch.positions.empty()) << what;
            continue;
        }
        ASSERT_EQ(fill_batch.positions.size(), 6u) << what;
        EXPECT_EQ(fill_batch.colors[0], c.expect) << what;
    }
    // Just placed there, or in battle: nothing.
    tool_state = Tool_State{};
    tool_state.armed = Tool::Sniper;
    garrison_state.tower_hover_bldg = garrison_state.last_placed_bldg = 0;
    overlay_batch_clear(&fill_batch);
    armed_tool_preview();
    EXPECT_TRUE(fill_batch.positions.empty());
    garrison_state.last_placed_bldg = -1;
    game_status.game_state = Game_State::Playing;
    armed_tool_preview();
    EXPECT_TRUE(fill_batch.positions.empty());
}

TEST_F(Previews, WeakPointRingOverTheWeakestCellAboveEverything) {
    lay({});
    Barricade w;
    w.cells = {10 * buildings.cols + 5, 10 * buildings.cols + 6};
    w.cell_hp = {100, 40};
    w.full_hp = 100;
    buildings.barricades.push_back(w);
    hover_state.wall_hovered = 0;
    weak_point_ring();
    EXPECT_EQ(line_batch.positions.size(), 0u);
    ASSERT_EQ(line_batch_alt.positions.size(), 2u * 24);
    EXPECT_FALSE(lines_to_alt);
    const f32 s = buildings.cell_size;
    const V2 centre = {6.5f * s, 10.5f * s};
    const f32 r = std::max(s * 0.75f, 14 / camera.zoom);
    EXPECT_NEAR(std::sqrt(v2_len2(line_batch_alt.positions[0] - centre)), r, 1e-3f);
    EXPECT_EQ(line_batch_alt.colors[0], 255u | 82u << 8 | 66u << 16 | 255u << 24);
    // Unworn walls have no weak point.
    overlay_lines_reset();
    buildings.barricades[0].cell_hp = {100, 100};
    weak_point_ring();
    EXPECT_TRUE(line_batch_alt.positions.empty());
}

TEST_F(Previews, SelectedMedevacRingsItsPickupWhileInboundOrLoading) {
    game_status.game_state = Game_State::Playing;
    Medevac m;
    m.pos = {100, 100};
    m.spot = {200, 150};
    m.alive = true;
    vehicles.medevacs.push_back(m);
    selection.refs = {Sel_Ref{Deploy_Kind::Medevac, 0}};
    for (Medevac_Phase ph : {Medevac_Phase::Inbound, Medevac_Phase::Loading, Medevac_Phase::Carrying}) {
        overlay_lines_reset();
        vehicles.medevacs[0].phase = ph;
        vehicle_marks_overlay();
        const bool ring = ph != Medevac_Phase::Carrying;
        ASSERT_EQ(lines(), 4u + (ring ? 48 : 0)) << "its box, and the ring round its spot";
        if (ring) {
            EXPECT_NEAR(std::sqrt(v2_len2(line_batch.positions[8] - m.spot)), config.medevac_pickup_radius, 1e-3f);
        }
    }
}

TEST_F(Previews, UpgradeToolOutlinesTheTowerItPointsAt) {
    const V2 q = screen_to_ground(input.mouse_pos);
    lay({{q - V2{10, 10}, q + V2{10, 10}}});
    zone(q.x - 50, q.y - 50, q.x + 50, q.y + 50);
    ASSERT_TRUE(mortar_place(0, Tool::Mortar));
    tool_state.upgrade_tool = true;
    ASSERT_EQ(upgrade_hover_tower(), 0);
    screen_hover_take();
    overlay_lines_reset();
    placed_ranges_overlay();
    ASSERT_EQ(lines(), 4u) << "the tower's building outlined";
    screen_hover.upgrade_tower = -1;
    overlay_lines_reset();
    placed_ranges_overlay();
    EXPECT_EQ(lines(), 0u) << "the drawing follows the frame's record";
    EXPECT_EQ(line_batch.colors[0], pack_color(config.col_garrison));
    // Off in battle, and with the upgrade tool put down.
    game_status.game_state = Game_State::Playing;
    EXPECT_EQ(upgrade_hover_tower(), -1);
    game_status.game_state = Game_State::Planning;
    tool_state.upgrade_tool = false;
    EXPECT_EQ(upgrade_hover_tower(), -1);
}

// The garrison tool's outline of the building under it keeps a dark pixel
// either side of every edge, so it reads apart from a safe zone's cyan glow.
TEST_F(Previews, GarrisonOutlineHasADarkPixelEitherSide) {
    const V2 q = screen_to_ground(input.mouse_pos);
    lay({{q - V2{10, 10}, q + V2{10, 10}}});
    garrison_state.garrison_hover_bldg = 0;
    overlay_lines_reset();
    placed_ranges_overlay();
    garrison_state.garrison_hover_bldg = -1;
    const u32 G = pack_color(config.col_garrison);
    const f32 px = 1 / std::max(camera.zoom, 0.0001f);
    std::vector<std::pair<V2, V2>> cyan, dark;
    for (size_t i = 0; i + 1 < line_batch.positions.size(); i += 2) {
        const std::pair<V2, V2> e = {line_batch.positions[i], line_batch.positions[i + 1]};
        (line_batch.colors[i] == G ? cyan : dark).push_back(e);
    }
    ASSERT_EQ(cyan.size(), 4u);
    ASSERT_EQ(dark.size(), 8u);
    // Each cyan edge's midpoint lies one pixel from the midpoints of two dark edges.
    for (const auto& c : cyan) {
        const V2 m = (c.first + c.second) * 0.5f;
        int near = 0;
        for (const auto& d : dark) {
            const V2 n = (d.first + d.second) * 0.5f - m;
            if (std::fabs(std::sqrt(n.x * n.x + n.y * n.y) - px) < 1e-3f * std::max(px, 1.0f)) ++near;
        }
        EXPECT_EQ(near, 2);
    }
}

}  // namespace

namespace {

// A selected garrison's reach ring is a dash line, cased in dark on both
// sides, so that inside a small safe zone it never reads as the zone's own
// solid cyan edge: every other segment of the 48 is drawn, and no two of its
// dashes meet.
TEST_F(Previews, GarrisonReachRingIsDashed) {
    lay({{{40, 40}, {60, 60}}});
    zone(20, 20, 80, 80);
    const i64 b = garrison_place(0);
    ASSERT_EQ(b, 0);
    ASSERT_EQ(units.count, 1);
    selection.units = {units.ids[0]};
    overlay_lines_reset();
    placed_ranges_overlay();
    const u32 G = pack_color(config.col_garrison);
    const V2 c = units.positions[0];
    const f32 r = garrison_reach(0), px = 1 / std::max(camera.zoom, 0.0001f);
    ASSERT_GT(r, px);
    struct Ring {
        const char* what;
        f32 radius;
        std::vector<std::pair<V2, V2>> dashes;
    } rings[3] = {{"ring", r, {}}, {"outer casing", r + px, {}}, {"inner casing", r - px, {}}};
    for (size_t i = 0; i + 1 < line_batch.positions.size(); i += 2) {
        const V2 p = line_batch.positions[i], q = line_batch.positions[i + 1];
        const f32 d = std::sqrt(v2_len2(p - c));
        for (Ring& k : rings)
            if (std::fabs(d - k.radius) < 1e-3f * std::max(r, 1.0f) && (k.radius != r || line_batch.colors[i] == G))
                k.dashes.push_back({p, q});
    }
    for (const Ring& k : rings) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(k.dashes.size(), 24u);
        // Each dash spans one 48th of the ring, and is followed by a gap of the same.
        const f32 chord = 2 * k.radius * std::sin(3.14159265f / 48);
        for (size_t i = 0; i < k.dashes.size(); ++i) {
            EXPECT_NEAR(std::sqrt(v2_len2(k.dashes[i].second - k.dashes[i].first)), chord, 1e-3f * k.radius);
            const V2 next = k.dashes[(i + 1) % k.dashes.size()].first;
            EXPECT_NEAR(std::sqrt(v2_len2(next - k.dashes[i].second)), chord, 1e-3f * k.radius) << "dash " << i;
        }
    }
}

}  // namespace

namespace {

// A box drag shows its rectangle over the map, in the alternate lines, only
// while it would find something to select.
TEST_F(Previews, SelectionBoxOnlyWhileThereIsSomethingToSelect) {
    tool_state.box_select = true;
    tool_state.box_ground = screen_to_ground({600, 280});
    for (bool candidates : {false, true}) {
        overlay_lines_reset();
        screen_hover.box_candidates = candidates;
        tool_preview_overlay();
        EXPECT_EQ(line_batch_alt.positions.size(), candidates ? 8u : 0u) << candidates;
    }
}

}  // namespace
