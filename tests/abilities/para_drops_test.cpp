// Transport drops and the edge entry direction: where a transport comes from,
// its line over the spots, its timing, the parachutes' descent, what lands
// (and what the water swallows), the rings, and the roads that call drops in
// (the world click, the recorded actions).
#include "input/world_press.h"
#include "strike_fixture.h"

#include <cmath>
#include <limits>

#include "abilities/actions.h"
#include "abilities/entry_dir.h"
#include "abilities/para_drops.h"
#include "draw/para_rings.h"
#include "sim/specials.h"
#include "sim/vehicles.h"
#include "support/near2.h"

namespace {

constexpr f32 PI = 3.14159265f;

struct Para_Drops_Test : Strike_Battle {
    void SetUp() override {
        Strike_Battle::SetUp();
        lay({});
        clear_para_drops();
        vehicles_clear();
        game_status.app_mode = App_Mode::Menu;  // the flat, unturned view
        camera = Camera{};
        camera.centre = {200, 200};
        camera_window = Camera_Window{1280, 800, 1};
        config.aircraft_flyin_seconds = 5;
        config.bomber_plane_speed = 300;
        for (f32* a : {&config.police_arrival_seconds, &config.decoy_arrival_seconds, &config.apc_arrival_seconds,
                       &config.bus_arrival_seconds, &config.dozer_arrival_seconds, &config.tank_arrival_seconds})
            *a = 0;
    }
    void TearDown() override {
        clear_para_drops();
        vehicles_clear();
        Strike_Battle::TearDown();
    }
    // Ticks of drops until nothing is in the air (at most n); the tick of the first landing.
    static i64 fly(i64 n) {
        i64 first = -1;
        for (i64 t = 1; t <= n; t++) {
            if (update_parachutes() && first < 0) first = t;
            if (para_drops.planes.empty() && para_drops.chutes.empty()) break;
        }
        return first;
    }
    // Releases every parachute of the one plane in flight, landing none.
    static void release_all() {
        while (!para_drops.planes.empty()) {
            Para_Drop& d = para_drops.planes[0];
            if (d.next_point >= (i64)d.points.size()) break;
            update_parachutes();
        }
    }
    static void water(V2 p) {
        buildings.cells[(size_t)((i64)(p.y / 2) * buildings.cols + (i64)(p.x / 2))] = Cell_Water;
    }
};

TEST_F(Para_Drops_Test, EntryComesFromTheNearestEdgeAcrossTheScreen) {
    const V2 world = {400, 400};
    // A wide screen: the centre is nearer the top and bottom, and the bottom wins the tie.
    Camera_View flat = view_make({200, 200}, 1, 0, 0, 1280, 800, 0, world);
    EXPECT_TRUE(near2(edge_entry_dir_in(flat, {200, 200}), V2{0, 1}, 1e-6f));
    EXPECT_TRUE(near2(edge_entry_dir_in(flat, {200, 560}), V2{0, -1}, 1e-6f));  // near the top: flies down
    EXPECT_TRUE(near2(edge_entry_dir_in(flat, {-400, 200}), V2{1, 0}, 1e-6f));  // near the left
    EXPECT_TRUE(near2(edge_entry_dir_in(flat, {800, 200}), V2{-1, 0}, 1e-6f));  // near the right
    // Turned a quarter round: entering from the left edge follows the screen's right, not the map's x.
    Camera_View turned = view_make({200, 200}, 1, 0, PI / 2, 1280, 800, 0, world);
    EXPECT_TRUE(near2(edge_entry_dir_in(turned, {200, -400}), V2{0, 1}, 1e-5f));

    // The lead-in runs 220 m past the visible ground, never under 200 m nor over 14 km.
    Camera_View close = view_make({200, 200}, 100, 0, 0, 1280, 800, 0, world);
    EXPECT_NEAR(airdrop_entry_clamp_in(close, {200, 200}, {0, 1}), 224, 1e-3f);
    EXPECT_NEAR(airdrop_entry_clamp_in(flat, {200, 200}, {0, 1}), 620, 1e-3f);
    Camera_View far = view_make({20000, 20000}, 0.01f, 0, 0, 1280, 800, 0, {40000, 40000});
    install_world.world_size = {40000, 40000};
    EXPECT_EQ(airdrop_entry_clamp_in(far, {20000, 20000}, {0, 1}), 14000);
    install_world.world_size = world;
    // A target already beyond the ground on the way in: the shortest lead-in.
    EXPECT_EQ(airdrop_entry_clamp_in(flat, {200, 5000}, {0, -1}), 200);

    // Near the border the start is held on the map.
    const V2 start = edge_entry_point({10, 200});
    EXPECT_TRUE(near2(start, V2{10, 0}, 1e-4f));
}

TEST_F(Para_Drops_Test, FlightLineFollowsTheSprayAndTiesKeepTheirOrder) {
    // Sprayed along a street from right to left: the plane flies that way.
    std::vector<V2> street;
    for (f32 x = 240; x >= 50; x -= 10) street.push_back({x, 100});
    launch_airdrop(Drop_Officers, street, street.front(), street.back(), {0, 0}, 1);
    ASSERT_EQ(para_drops.planes.size(), 1u);
    EXPECT_TRUE(near2(para_drops.planes[0].dir, V2{-1, 0}, 1e-6f));
    EXPECT_EQ(para_drops.planes[0].points[0].pos.x, 240);

    // One spot: from the entry edge (the camera's centre: up from the bottom).
    clear_para_drops();
    airdrop_at(Drop_Sniper, {200, 200}, {0, 0});
    EXPECT_TRUE(near2(para_drops.planes[0].dir, V2{0, 1}, 1e-6f));

    // Two spots abeam each other tie on the line and go in the order sprayed.
    clear_para_drops();
    const std::vector<V2> spots = {{0, 250}, {100, 260}, {100, 240}, {200, 250}};
    launch_airdrop(Drop_Officers, spots, {0, 250}, {0, 250}, {0, 0}, 1);
    EXPECT_TRUE(near2(para_drops.planes[0].dir, V2{1, 0}, 1e-6f));
    release_all();
    ASSERT_EQ(para_drops.chutes.size(), 4u);
    for (size_t i = 0; i < 4; i++) EXPECT_TRUE(near2(para_drops.chutes[i].target, spots[i], 1e-6f));
}

TEST_F(Para_Drops_Test, ArrivalTiming) {
    // Arrival 8 s with a 5 s fly-in: 24 ticks off the map, the first jumper down about 8 s after the launch.
    config.police_arrival_seconds = 8;
    const i64 before = units.count;
    launch_airdrop(Drop_Officers, std::vector<V2>{{200, 200}}, {200, 200}, {200, 200}, {0, 0}, 1);
    EXPECT_EQ(para_drops.planes[0].wait_ticks, 24);
    const i64 landed = fly(400);
    EXPECT_NEAR((f64)landed, 240, 2);
    EXPECT_EQ(units.count, before + 1);
    EXPECT_EQ(units.kinds.back(), Kind::Police);
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::Police], 1);

    // Arrival 3 s: no wait, the plane starts 0.8 s of flight before the spot.
    config.police_arrival_seconds = 3;
    launch_airdrop(Drop_Officers, std::vector<V2>{{200, 200}}, {200, 200}, {200, 200}, {0, 0}, 1);
    EXPECT_EQ(para_drops.planes[0].wait_ticks, 0);
    EXPECT_NEAR(para_drops.planes[0].dist, -0.8f * 300, 1e-2f);
    // Towers take no arrival time: the full fly-in.
    clear_para_drops();
    airdrop_at(Drop_Mortar, {200, 200}, {0, 0});
    EXPECT_NEAR(para_drops.planes[0].dist, -5.0f * 300, 1e-2f);
}

TEST_F(Para_Drops_Test, ArrivalSecondsOfEachKind) {
    config.bomber_fall_seconds = 0.75f;
    struct Case {
        i64 kind;
        f32 own;       // the kind's arrival_seconds
        f32 expected;
    };
    for (const Case& c : {Case{0, 0, 7.2f}, Case{0, 1, 2.2f}, Case{14, 8, 8}, Case{1, 0, 5.75f}, Case{1, 0.5f, 0.75f},
                          Case{16, 9, 0}, Case{40, 9, 0}}) {
        config.police_arrival_seconds = config.tank_arrival_seconds = config.bomber_arrival_seconds = c.own;
        EXPECT_NEAR(ability_arrival_seconds(c.kind), c.expected, 1e-5f) << c.kind << " " << c.own;
    }
}

TEST_F(Para_Drops_Test, DescentLastsTheDriftOffTheLineWithAFloor) {
    // Spots 90 m and 180 m off a west-east line over the map's middle.
    for (f32 off : {90.0f, 180.0f}) {
        clear_para_drops();
        const std::vector<V2> spots = {{0, 200}, {400, 200}, {200, 200 + off}, {200, 200 - off}};
        launch_airdrop(Drop_Decoy, spots, spots[0], spots[0], {0, 0}, 1);
        release_all();
        ASSERT_EQ(para_drops.chutes.size(), 4u);
        for (const Parachute& c : para_drops.chutes) {
            if (c.target.x != 200) continue;
            EXPECT_TRUE(near2(c.release, V2{200, 200}, 1e-3f));
            EXPECT_NEAR(c.time_total, off == 90 ? 2.2f : 4.0f, 1e-5f);
        }
    }
}

TEST_F(Para_Drops_Test, WhatLandsAndWhatTheWaterSwallows) {
    water({100, 100});
    water({300, 100});
    const i64 units_before = units.count;
    launch_airdrop(Drop_Officers, std::vector<V2>{{101, 101}}, {101, 101}, {101, 101}, {0, 0}, 1);
    airdrop_at(Drop_Apc, {301, 101}, {0, 0});
    fly(1000);
    EXPECT_EQ(units.count, units_before);
    EXPECT_TRUE(vehicles.apcs.empty());
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::Police], 0);
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::APC], 0);
    EXPECT_FALSE(battle_extras.units_recount_due);

    // On land: each vehicle kind, the bulldozer with its route (one 3 m away is none).
    airdrop_at(Drop_Apc, {50, 300}, {0, 0});
    airdrop_at(Drop_Bus, {100, 300}, {0, 0});
    airdrop_at(Drop_Tank, {150, 300}, {0, 0});
    airdrop_at(Drop_Dozer, {200, 300}, {200, 350});
    airdrop_at(Drop_Dozer, {250, 300}, {253, 300});
    fly(1000);
    ASSERT_EQ(vehicles.apcs.size(), 5u);
    const Apc_Kind kinds[] = {Apc_Kind::APC, Apc_Kind::Bus, Apc_Kind::Tank, Apc_Kind::Dozer, Apc_Kind::Dozer};
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(vehicles.apcs[i].kind, kinds[i]);
        EXPECT_TRUE(vehicles.apcs[i].alive);
    }
    const Apc& plow = vehicles.apcs[3];
    EXPECT_TRUE(plow.routing && plow.plowing);
    EXPECT_TRUE(near2(plow.route, V2{200, 350}, 1e-6f));
    EXPECT_TRUE(near2(plow.dir, V2{0, 1}, 1e-6f));
    EXPECT_EQ(plow.plan_t, 1e9f);
    EXPECT_EQ(plow.pushing, -1);
    EXPECT_FALSE(vehicles.apcs[4].routing);
    EXPECT_EQ(vehicles.apcs[4].pushing, -1);
    for (Stock_Item s : {Stock_Item::APC, Stock_Item::Bus, Stock_Item::Tank})
        EXPECT_EQ(battle_extras.ability_use_counts[(size_t)s], 1);
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::Dozer], 2);
    EXPECT_TRUE(battle_extras.units_recount_due);

    // A decoy adds to the head count; a mortar lands as the variant bought.
    const i64 head = battle_extras.head_count;
    airdrop_at(Drop_Decoy, {60, 60}, {0, 0});
    mortar_airdrop({80, 60}, (u8)Payload::Gas);
    airdrop_at(Drop_Sniper, {100, 60}, {0, -3});
    fly(1000);
    EXPECT_EQ(battle_extras.head_count, head + 1);
    i64 mortar = -1, sniper = -1;
    for (i64 i = 0; i < units.count; i++) {
        if (units.kinds[(size_t)i] == Kind::Mortar) mortar = i;
        if (units.kinds[(size_t)i] == Kind::Sniper) sniper = i;
    }
    ASSERT_GE(mortar, 0);
    ASSERT_GE(sniper, 0);
    EXPECT_EQ(unit_payload(mortar), Payload::Gas);
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::GasMortar], 1);
    EXPECT_TRUE(near2(units.dirs[(size_t)sniper], V2{0, -1}, 1e-6f));
}

TEST_F(Para_Drops_Test, RingShrinksAsItComesDown) {
    const Camera_View flat = view_make({200, 200}, 1, 0, 0, 1280, 800, 0, {400, 400});
    Parachute c{Drop_Officers, {0, 0}, {100, 100}, {140, 100}, 3, 3, 1, 0};
    Para_Pose top = para_drop_pose(flat, c);
    EXPECT_TRUE(near2(top.point, V2{100, 100}, 1e-5f));
    EXPECT_NEAR(top.radius, 14, 1e-5f);
    c.time_left = 1.5f;  // halfway: three quarters of the drift done
    EXPECT_TRUE(near2(para_drop_pose(flat, c).point, V2{130, 100}, 1e-4f));
    c.time_left = 0;
    Para_Pose down = para_drop_pose(flat, c);
    EXPECT_TRUE(near2(down.point, V2{140, 100}, 1e-5f));
    EXPECT_NEAR(down.radius, 4, 1e-5f);
    c.kind = Drop_Tank;
    EXPECT_NEAR(para_drop_pose(flat, c).radius, 8.8f, 1e-5f);
    // Raised in a tilted view, the ring keeps its size on screen.
    const Camera_View tilted = view_make({200, 200}, 1, 0.6f, 0, 1280, 800, 0, {400, 400});
    c.time_left = 3;
    c.kind = Drop_Officers;
    Para_Pose high = para_drop_pose(tilted, c);
    EXPECT_GT(high.point.y, 100.0f);
    EXPECT_NEAR(high.radius, 14, 1e-3f);
}

TEST_F(Para_Drops_Test, NonFiniteSpotsLandNowhere) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const std::vector<V2> spots = {{nan, 10}, {100, 100}, {INFINITY, 5}, {120, 100}};
    launch_airdrop(Drop_Officers, spots, spots[0], spots[3], {0, 0}, 1);
    ASSERT_EQ(para_drops.planes.size(), 1u);
    EXPECT_EQ(para_drops.planes[0].points.size(), 2u);
    EXPECT_TRUE(v2_finite(para_drops.planes[0].pos));
    clear_para_drops();
    launch_airdrop(Drop_Officers, std::vector<V2>{{nan, nan}}, {0, 0}, {0, 0}, {0, 0}, 1);
    EXPECT_TRUE(para_drops.planes.empty());
}

TEST_F(Para_Drops_Test, RecordedDropsAreCutToTheChargesLeft) {
    stage_globals.stock[(size_t)Stock_Item::Police] = 5;
    Replay_Action a;
    a.kind = Replay_Kind::Paratroopers;
    a.extra = 1;
    for (i64 i = 0; i < 12; i++) a.points.push_back({20.0f + 10 * (f32)i, 150});
    replay_action_apply(a);
    ASSERT_EQ(para_drops.planes.size(), 1u);
    const Para_Drop& d = para_drops.planes[0];
    ASSERT_EQ(d.points.size(), 5u);
    EXPECT_EQ(d.points.back().pos.x, 60);
    EXPECT_EQ(d.mode, (i64)Squad_Mode::Guard);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Police], 0);
    replay_action_apply(a);  // none left: nothing
    EXPECT_EQ(para_drops.planes.size(), 1u);

    // A recorded bulldozer takes its charge and its route end.
    stage_globals.stock[(size_t)Stock_Item::Dozer] = 1;
    Replay_Action dz;
    dz.kind = Replay_Kind::Dozer;
    dz.point_a = replay_pack({100, 100});
    dz.point_b = replay_pack({100, 200});
    replay_action_apply(dz);
    ASSERT_EQ(para_drops.planes.size(), 2u);
    EXPECT_EQ(para_drops.planes[1].kind, Drop_Dozer);
    EXPECT_TRUE(near2(para_drops.planes[1].aim, V2{100, 200}, 1e-6f));
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Dozer], 0);
    EXPECT_TRUE(battle_extras.battle_ability_used);
}

TEST_F(Para_Drops_Test, VehicleClicksSpendAndRecord) {
    lay({{{180, 180}, {220, 220}}});
    stage_globals.stock[(size_t)Stock_Item::APC] = 1;
    tool_click(Tool::APC, {200, 200});  // on a building: refused, nothing spent
    EXPECT_TRUE(para_drops.planes.empty());
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::APC], 1);
    tool_click(Tool::APC, {100, 100});
    ASSERT_EQ(para_drops.planes.size(), 1u);
    EXPECT_EQ(para_drops.planes[0].kind, Drop_Apc);
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::APC], 0);
    ASSERT_EQ(replay_battle.size(), 1u);
    EXPECT_EQ(replay_battle[0].kind, Replay_Kind::Apc);

    // The bulldozer: the landing point, then the route's end.
    stage_globals.stock[(size_t)Stock_Item::Dozer] = 1;
    tool_state.armed = Tool::Dozer;
    tool_click(Tool::Dozer, {60, 60});
    EXPECT_TRUE(tool_state.dozer_route);
    EXPECT_EQ(para_drops.planes.size(), 1u);
    tool_click(Tool::Dozer, {60, 160});
    ASSERT_EQ(para_drops.planes.size(), 2u);
    EXPECT_TRUE(near2(para_drops.planes[1].origin, V2{60, 60}, 1e-6f));
    EXPECT_TRUE(near2(para_drops.planes[1].aim, V2{60, 160}, 1e-6f));
    EXPECT_FALSE(tool_state.dozer_route);
    ASSERT_EQ(replay_battle.size(), 2u);
    EXPECT_EQ(replay_battle[1].kind, Replay_Kind::Dozer);
    EXPECT_TRUE(near2(replay_unpack(replay_battle[1].point_b), V2{60, 160}, 1e-6f));
}

}  // namespace
