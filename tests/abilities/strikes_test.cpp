// Strike runs: the bomb points of each variant, the launch's timing, stock
// and recording, the runs' flight and the bombs' landings.
#include "strike_fixture.h"

#include <cmath>

#include "abilities/actions.h"
#include "support/near2.h"
#include "support/sesslog_lines.h"

using Strikes_Test = Strike_Battle;

TEST_F(Strikes_Test, AirstrikeLaysEvenPointsAlongTheStrip) {
    std::vector<Strike_Point> pts;
    config.bomber_bomb_count = 6;
    ASSERT_EQ(strike_layout(Bomb_Variant::Blast, {10, 20}, {110, 20}, 99, &pts), 6);
    for (i64 k = 0; k < 6; ++k) {
        EXPECT_NEAR(pts[(size_t)k].pos.x, 10 + 20 * (f32)k, 1e-4f);
        EXPECT_EQ(pts[(size_t)k].pos.y, 20);
        EXPECT_NEAR(pts[(size_t)k].along, 20 * (f32)k, 1e-4f);
    }
    // One bomb falls on the press point; a single-point variant takes the press point too.
    config.bomber_bomb_count = 1;
    ASSERT_EQ(strike_layout(Bomb_Variant::Blast, {10, 20}, {110, 20}, 99, &pts), 1);
    EXPECT_EQ(pts[0].pos.x, 10);
    for (Bomb_Variant v : {Bomb_Variant::Gas, Bomb_Variant::Missile, Bomb_Variant::Cure, Bomb_Variant::Nuke,
                           Bomb_Variant::AC130}) {
        ASSERT_EQ(strike_layout(v, {10, 20}, {110, 20}, 99, &pts), 1);
        EXPECT_EQ(pts[0].pos.x, 10);
        EXPECT_EQ(pts[0].along, 0);
    }
    // A strip of no length lays every bomb on the start.
    config.bomber_bomb_count = 3;
    ASSERT_EQ(strike_layout(Bomb_Variant::Blast, {5, 5}, {5, 5}, 0, &pts), 3);
    for (const Strike_Point& p : pts) EXPECT_EQ(p.pos.x, 5);
}

TEST_F(Strikes_Test, ScatterFollowsTheSeedAndStaysInItsBand) {
    config.firebomb_count = 30;
    config.firebomb_scatter = 21;
    std::vector<Strike_Point> a, b, c;
    strike_layout(Bomb_Variant::Fire, {0, 100}, {290, 100}, 0x1234, &a);
    strike_layout(Bomb_Variant::Fire, {0, 100}, {290, 100}, 0x1234, &b);
    strike_layout(Bomb_Variant::Fire, {0, 100}, {290, 100}, 0x1235, &c);
    ASSERT_EQ(a.size(), 30u);
    bool differs = false;
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].pos.x, b[k].pos.x);
        EXPECT_EQ(a[k].pos.y, b[k].pos.y);
        differs |= a[k].pos.x != c[k].pos.x || a[k].pos.y != c[k].pos.y;
        // Across by at most the scatter, along by at most half a spacing (5 m).
        EXPECT_LE(std::fabs(a[k].pos.y - 100), 21.0f);
        if (k > 0) { EXPECT_LE(a[k - 1].along, a[k].along); }  // released in the order flown over
    }
    EXPECT_TRUE(differs);
    EXPECT_GE(a.front().pos.x, -5.0f);
    EXPECT_LE(a.back().pos.x, 295.0f);
    // The first bomb's offsets are the seed's hash, as a partner computes them.
    u64 z = (0x9E3779B97F4A7C15ull) ^ 0x1234;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    const f32 r1 = (f32)(z >> 40) * (1.0f / 16777216.0f) * 2 - 1;
    bool found = false;
    for (const Strike_Point& p : a) found |= std::fabs(p.pos.y - (100 + r1 * 21)) < 1e-3f && p.pos.x < 6;
    EXPECT_TRUE(found);
}

TEST_F(Strikes_Test, ArrivalTimingWaitsOffTheMap) {
    config.aircraft_flyin_seconds = 5;
    config.bomber_fall_seconds = 0.75f;
    config.bomber_bomb_count = 6;
    struct Case {
        f32 arrival;
        i64 wait;       // ticks off the map
        i64 first_tick; // tick of the first landing
    };
    for (const Case& c : {Case{15, 278, 450}, Case{2, 0, 60}}) {
        clear_bomber();
        strikes.bombs_landed = 0;
        stage_globals.stock[(size_t)Stock_Item::Bomber] = 1;
        config.bomber_arrival_seconds = c.arrival;
        ASSERT_TRUE(launch_bomber({100, 200}, {300, 200}, Bomb_Variant::Blast, 7));
        ASSERT_EQ(strikes.runs.size(), 1u);
        EXPECT_EQ(strikes.runs[0].wait_ticks, c.wait) << c.arrival;
        i64 t = 0;
        while (strikes.bombs_landed == 0 && t < 2000) {
            tick();
            t++;
        }
        // Within a tick of the arrival time (the flight is counted in whole ticks).
        EXPECT_NEAR((f64)t, (f64)c.first_tick, 1.0) << c.arrival;
    }
    // Every one of the six lands, and the run leaves the map.
    for (int k = 0; k < 600; ++k) tick();
    EXPECT_EQ(strikes.bombs_landed, 6);
    EXPECT_TRUE(strikes.runs.empty());
}

TEST_F(Strikes_Test, LaunchSpendsRecordsAndARefusalRecordsNothing) {
    ASSERT_TRUE(launch_bomber({10, 10}, {50, 10}, Bomb_Variant::Fire, 42));
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Firebomb], 0);
    ASSERT_EQ(replay_battle.size(), 1u);
    EXPECT_EQ((int)replay_battle[0].kind, 2);
    EXPECT_EQ(replay_battle[0].extra, 42u);
    EXPECT_TRUE(battle_extras.battle_ability_used);
    EXPECT_EQ(flash_text(), "hud.fire_bomber_inbound");
    // Out of stock: refused with its reason, nothing launched or recorded.
    EXPECT_FALSE(launch_bomber({10, 10}, {50, 10}, Bomb_Variant::Fire, 43));
    EXPECT_EQ(strikes.runs.size(), 1u);
    EXPECT_EQ(replay_battle.size(), 1u);
    // A recorded strike applied again lays the same bombs and is not recorded twice,
    // whatever strike the player has armed meanwhile.
    tool_state.strike_variant = Bomb_Variant::Nuke;
    stage_globals.stock[(size_t)Stock_Item::Firebomb] = 1;
    replay_action_apply(replay_battle[0]);
    ASSERT_EQ(strikes.runs.size(), 2u);
    EXPECT_EQ(replay_battle.size(), 1u);
    EXPECT_EQ(tool_state.strike_variant, Bomb_Variant::Nuke);
    ASSERT_EQ(strikes.runs[0].points.size(), strikes.runs[1].points.size());
    for (size_t k = 0; k < strikes.runs[0].points.size(); ++k)
        EXPECT_EQ(strikes.runs[0].points[k].pos.y, strikes.runs[1].points[k].pos.y);
}

TEST_F(Strikes_Test, AirstrikeKillsLevelsAndCredits) {
    lay({{{100, 100}, {120, 120}}, {{300, 300}, {320, 320}}});
    buildings_health_reset(&buildings);
    append_unit({110, 90}, Kind::Zombie, 50);
    append_unit({112, 92}, Kind::Civilian, 1);
    append_unit({200, 200}, Kind::Zombie, 50);
    units_recount();
    config.bomber_blast_radius = 30;
    config.bomber_damage = 100;
    config.bomber_building_destroy_fraction = 0.3f;
    const i64 before = units.kills[(size_t)Kill_Source::Bomber];
    sesslog_open_in_memory();
    EXPECT_TRUE(strike_blast(Bomb_Variant::Blast, {110, 100}, 30, 100, 0.3f));
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Bomber] - before, 1);
    EXPECT_EQ(units.kinds[0], Kind::Corpse);
    EXPECT_EQ(units.kinds[1], Kind::Corpse);
    EXPECT_EQ(units.kinds[2], Kind::Zombie);
    EXPECT_TRUE(buildings.destroyed[0]);
    EXPECT_FALSE(buildings.destroyed[1]);
    EXPECT_TRUE(battle_extras.buildings_changed);
    // A cluster bomblet levels nothing.
    EXPECT_FALSE(strike_blast(Bomb_Variant::Cluster, {310, 310}, 30, 40, 0));
    EXPECT_FALSE(buildings.destroyed[1]);
    const std::vector<nlohmann::json> bombs = sesslog_pending("bomb");
    sesslog_close_in_memory();
    ASSERT_EQ(bombs.size(), 2u);
    EXPECT_EQ(bombs[0]["what"], "airstrike");
    EXPECT_EQ(bombs[0]["radius"], 30.0);
    EXPECT_EQ(bombs[0]["at"]["world"][0], 110.0);
    EXPECT_EQ(bombs[0]["killed"]["civilians"], 1);
    EXPECT_EQ(bombs[0]["killed"]["zombies"], 1);
    EXPECT_EQ(bombs[0]["buildings_levelled"], true);
    EXPECT_EQ(bombs[0]["bridge_sunk"], false);
    EXPECT_EQ(bombs[1]["what"], "cluster_bomb");
    EXPECT_EQ(bombs[1]["killed"]["zombies"], 0);
    EXPECT_EQ(bombs[1]["buildings_levelled"], false);
}

// Every strike writes its launch line and one landing line a bomb, with the
// members its kind has; no log open, nothing is kept.
TEST_F(Strikes_Test, LaunchAndLandingsWriteTheirLogLines) {
    config.aircraft_flyin_seconds = 0;
    config.bomber_fall_seconds = 0;
    config.bomber_arrival_seconds = config.firebomb_arrival_seconds = config.stungas_arrival_seconds = 0;
    config.cure_arrival_seconds = config.cluster_arrival_seconds = 0;
    config.missile_flight_seconds = 0;
    const struct Case {
        Bomb_Variant v;
        Stock_Item item;
        const char* what;
        const char* member;  // one the landing line holds
    } cases[] = {
        {Bomb_Variant::Blast, Stock_Item::Bomber, "airstrike", "killed"},
        {Bomb_Variant::Fire, Stock_Item::Firebomb, "fire_bomb", "at"},
        {Bomb_Variant::Gas, Stock_Item::Stungas, "stun_gas", "at"},
        {Bomb_Variant::Missile, Stock_Item::Missile, "cruise_missile", "killed"},
        {Bomb_Variant::Cure, Stock_Item::Cure, "cure", "cured"},
        {Bomb_Variant::Cluster, Stock_Item::Cluster, "cluster_bomb", "bridge_sunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_bomber();
        stage_globals.stock[(size_t)c.item] = 1;
        sesslog_open_in_memory();
        ASSERT_TRUE(launch_bomber({100, 200}, {300, 200}, c.v, 7));
        const i64 bombs = (i64)strikes.runs.back().points.size();
        const V2 centre = strikes.runs.back().center;
        for (int k = 0; k < 3000 && !(strikes.runs.empty() && strikes.falls.empty()); ++k) tick();
        const std::vector<nlohmann::json> deploys = sesslog_pending("deploy"), landed = sesslog_pending("bomb");
        sesslog_close_in_memory();
        ASSERT_EQ(deploys.size(), 1u);
        EXPECT_EQ(deploys[0]["what"], c.what);
        EXPECT_EQ(deploys[0]["bombs"], bombs);
        EXPECT_EQ(deploys[0]["from"]["world"][0], 100.0);
        EXPECT_EQ(deploys[0]["to"]["world"][0], 300.0);
        EXPECT_NEAR(deploys[0]["center"]["world"][0].get<double>(), centre.x, 0.05);
        ASSERT_EQ((i64)landed.size(), bombs);
        for (const nlohmann::json& l : landed) {
            EXPECT_EQ(l["what"], c.what);
            EXPECT_TRUE(l.contains(c.member));
            EXPECT_EQ(l.contains("killed"), std::string(c.member) == "killed" || c.v == Bomb_Variant::Cluster);
        }
    }
    // With no log open the writers keep nothing.
    stage_globals.stock[(size_t)Stock_Item::Bomber] = 1;
    ASSERT_TRUE(launch_bomber({100, 200}, {300, 200}, Bomb_Variant::Blast, 7));
    for (int k = 0; k < 3000 && !(strikes.runs.empty() && strikes.falls.empty()); ++k) tick();
    EXPECT_TRUE(session_log.pending.empty());
}

TEST_F(Strikes_Test, StunGasIsCreditedToGas) {
    config.stungas_arrival_seconds = 0;
    config.aircraft_flyin_seconds = 0;
    config.bomber_fall_seconds = 0;
    ASSERT_TRUE(launch_bomber({200, 200}, {200, 200}, Bomb_Variant::Gas, 1));
    for (int k = 0; k < 3; ++k) tick();
    ASSERT_FALSE(units.hazards.patches.empty());
    EXPECT_EQ(units.hazards.patches.back().kind, Haz_Kind::Gas);
    EXPECT_EQ(units.hazards.patches.back().source, Kill_Source::Gas);
}

// The canister's landing cures the zombies it lands among at once, as many
// as it reports; one outside the cloud is left as it was.
TEST_F(Strikes_Test, TheCureCuresTheZombiesItLandsAmong) {
    append_unit({200, 200}, Kind::Zombie, 50);
    append_unit({204, 200}, Kind::Zombie, 50);
    append_unit({260, 200}, Kind::Zombie, 50);
    units_recount();
    EXPECT_EQ(cure_cast_at({200, 200}, 10), 2);
    EXPECT_EQ(units.ztypes[0], Zombie_Type::Cured);
    EXPECT_EQ(units.ztypes[1], Zombie_Type::Cured);
    EXPECT_EQ(units.ztypes[2], Zombie_Type::Normal);
    EXPECT_EQ(units.cured.size(), 2u);
}

// The X of the call stands at the end of a bombed strip, on the target for
// the single-point strikes, for 20 frames.
TEST_F(Strikes_Test, CallMarkerStandsAtTheStripEndOrTheTarget) {
    const struct {
        Bomb_Variant v;
        bool at_end;
    } cases[] = {{Bomb_Variant::Blast, true},   {Bomb_Variant::Cluster, true}, {Bomb_Variant::Fire, true},
                 {Bomb_Variant::Gas, false},    {Bomb_Variant::Missile, false}, {Bomb_Variant::Nuke, false}};
    for (const auto& c : cases) {
        tool_state.order_marker_frames = 0;
        ASSERT_TRUE(launch_bomber({10, 10}, {50, 30}, c.v, 1)) << (int)c.v;
        EXPECT_EQ(tool_state.order_marker_frames, 20) << (int)c.v;
        EXPECT_EQ(tool_state.order_marker.x, c.at_end ? 50 : 10) << (int)c.v;
    }
}

// A roof unit that comes down with its levelled building counts among the
// police of the bomb's log line.
TEST_F(Strikes_Test, UnitsFallingWithTheirBuildingCountInTheBombsLine) {
    lay({{{100, 100}, {200, 120}}});
    buildings_health_reset(&buildings);
    placed_unit_spawn(Kind::Sniper, 0, {0, 0}, Payload::Blast);
    units_recount();
    ASSERT_GT(v2_len2(units.positions[0] - V2{110, 100}), 30.0f * 30.0f);  // out of the blast itself
    sesslog_open_in_memory();
    EXPECT_TRUE(strike_blast(Bomb_Variant::Blast, {110, 100}, 30, 100, 0.2f));
    const std::vector<nlohmann::json> bombs = sesslog_pending("bomb");
    sesslog_close_in_memory();
    EXPECT_TRUE(buildings.destroyed[0]);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]["killed"]["police"], 1);
}
