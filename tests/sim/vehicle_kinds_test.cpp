// The ground vehicles' own work, with the shipped config.ini: the tank's gun
// and its magazine, the bus's boarding and setting down, the bulldozer's
// pushing and crushing, and the APC's four guns with their rearm.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "config/config.h"
#include "sim/apc_guns.h"
#include "sim/bus.h"
#include "sim/dozer.h"
#include "sim/grids.h"
#include "sim/params.h"
#include "sim/tank.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "sim_fixture.h"
#include "world/buildings.h"

namespace {

struct VehicleKindsTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        config_defaults(config);
        config_parse(config_builtin_ini());
        p = params_from_config();
        world = {400, 400};
        vehicles_clear();
    }
    void TearDown() override {
        vehicles_clear();
        config_defaults(config);
        TickFixture::TearDown();
    }
    i64 vehicle(Apc_Kind k, V2 at, V2 dir = {1, 0}) {
        i64 i = apc_spawn(at, dir);
        vehicles.apcs[(size_t)i].kind = k;
        return i;
    }
    Apc& apc(i64 i) { return vehicles.apcs[(size_t)i]; }
    // A 3-wide block of zombies from `at`, standing still; the first row.
    i64 pack(V2 at, i64 n, f32 hp = 100) {
        i64 first = units.count;
        for (i64 i = 0; i < n; i++) {
            i64 id = add({at.x + (f32)(i % 3), at.y + (f32)(i / 3)}, Kind::Zombie);
            units.hp[row(id)] = hp;
            units.timers[row(id)] = 1e9f;
        }
        return first;
    }
    i64 civilian(V2 at) {
        i64 id = add(at, Kind::Civilian);
        units.hp[row(id)] = 0;
        return (i64)row(id);
    }
    void zombie_grid() { grid_rebuild_set(units.zgrid, units, kind_bit((u8)Kind::Zombie), world, 64); }
    void civilian_grid() { grid_rebuild_set(units.hgrid, units, kind_bit((u8)Kind::Civilian), world, 16); }
    // An open 2 m grid over the world, with buildings stamped as rectangles.
    void city(std::vector<Rect> rects = {}) {
        buildings_setup_meta(&buildings, rects);
        buildings_grid_alloc(&buildings, world);
        for (const Rect& r : rects)
            for (i64 y = (i64)(r.min.y / 2); y < (i64)std::ceil(r.max.y / 2); y++)
                for (i64 x = (i64)(r.min.x / 2); x < (i64)std::ceil(r.max.x / 2); x++)
                    buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
        buildings_health_reset(&buildings);
    }
    void cell(V2 at, u8 kind) {
        buildings.cells[(size_t)((i64)(at.y / 2) * buildings.cols + (i64)(at.x / 2))] = kind;
    }
    // A calm safe zone over the cells of the box (x0, y0)..(x1, y1), inclusive.
    void calm_zone(i64 x0, i64 y0, i64 x1, i64 y1) {
        Safe_Cells& s = buildings.safe;
        s.x0 = x0, s.y0 = y0, s.w = x1 - x0 + 1, s.h = y1 - y0 + 1;
        size_t words = (size_t)((s.w * s.h + 63) / 64);
        s.inside.assign(words, ~0ull);
        s.calm.assign(words, ~0ull);
        s.gen++;
    }
};

// ---------------------------------------------------------------------------
// Tank

// Updates of a tank's gun: the update numbers at which a shell left.
std::vector<i64> tank_shots(i64 tank, const Grid& g, const Params& p, i64 updates) {
    std::vector<i64> at;
    for (i64 n = 0; n < updates && vehicles.apcs[(size_t)tank].alive && !vehicles.apcs[(size_t)tank].leaving; n++) {
        size_t before = vehicles.tank_shells.size();
        tank_gun(tank, g, p);
        if (vehicles.tank_shells.size() > before) at.push_back(n);
    }
    return at;
}

TEST_F(VehicleKindsTest, TankShellsTheBiggestPackInItsRingLedOverTheFlight) {
    i64 t = vehicle(Apc_Kind::Tank, {200, 200});
    pack({300, 200}, 9);
    pack({215, 200}, 20);  // inside min_range (30 m): out of the ring
    pack({200, 330}, 4);
    zombie_grid();
    tank_gun(t, units.zgrid, p);
    ASSERT_EQ(vehicles.tank_shells.size(), 1u);
    const Tank_Shell& s = vehicles.tank_shells[0];
    EXPECT_NEAR(s.target.x, 301, 0.01);
    EXPECT_NEAR(s.target.y, 201, 0.01);
    EXPECT_FLOAT_EQ(s.fuse, 0.4f);
    EXPECT_EQ(s.tank, t);
    ASSERT_EQ(units.fires.size(), 1u);
    EXPECT_NEAR(units.fires[0].from.x, 213, 1e-3);  // the muzzle, 13 m along the turret
    EXPECT_EQ(units.fires[0].killer, Kill_Source::Tank);
    EXPECT_NEAR(apc(t).gun_t[0], 2 - 1.0 / 30, 1e-5);  // the update's tick, then the cooldown
    EXPECT_EQ(apc(t).fired, 1);
    EXPECT_EQ(apc(t).mag, 1);

    // Only the pack inside the ring left: no shell, another look in a quarter second.
    vehicles_clear();
    units_reset();
    t = vehicle(Apc_Kind::Tank, {200, 200});
    pack({215, 200}, 20);
    zombie_grid();
    tank_gun(t, units.zgrid, p);
    EXPECT_TRUE(vehicles.tank_shells.empty());
    EXPECT_FALSE(apc(t).aiming);
    EXPECT_FLOAT_EQ(apc(t).gun_t[0], 0.25f);
}

TEST_F(VehicleKindsTest, TankTurretTurnsBeforeItFires) {
    i64 t = vehicle(Apc_Kind::Tank, {200, 200});
    pack({200, 300}, 9);  // 90° off the turret
    zombie_grid();
    // 1.5 rad/s: about 1.05 s to swing a quarter turn.
    std::vector<i64> at = tank_shots(t, units.zgrid, p, 60);
    ASSERT_FALSE(at.empty());
    EXPECT_GE(at[0], 30);
    EXPECT_LE(at[0], 33);
    EXPECT_GT(apc(t).turret.y, 0.9998f);
    // A rate of 0 snaps the turret: the gun fires in its first update.
    vehicles_clear();
    p.tank_turret_turn_rate = 0;
    t = vehicle(Apc_Kind::Tank, {200, 200});
    at = tank_shots(t, units.zgrid, p, 1);
    EXPECT_EQ(at, std::vector<i64>{0});
}

TEST_F(VehicleKindsTest, TankMagazineReloadAndRallies) {
    p.tank_turret_turn_rate = 0;
    pack({300, 200}, 9);
    zombie_grid();
    struct Case {
        f32 rally;         // cooldown_mult of a rally round the tank; 0 none
        i64 max_reloads;
        i64 gap;           // updates between shells
        bool leaves;       // leaves right after the 12th shell
    };
    for (Case c : {Case{0, -1, 60, false}, Case{0.5f, -1, 30, false}, Case{0, 0, 60, true}}) {
        SCOPED_TRACE(c.rally);
        vehicles_clear();
        units.fires.clear();
        units.rallies.clear();
        if (c.rally > 0) units.rallies.push_back(Rally{{200, 200}, 50, c.rally, 0, 1e9f});
        p.tank_max_reloads = c.max_reloads;
        i64 t = vehicle(Apc_Kind::Tank, {200, 200});
        std::vector<i64> at = tank_shots(t, units.zgrid, p, 12 * c.gap + 460);  // up to the 13th shell
        ASSERT_GE(at.size(), 12u);
        for (size_t k = 1; k < 12; k++) EXPECT_NEAR(at[k] - at[k - 1], c.gap, 1) << k;
        if (c.leaves) {
            EXPECT_EQ(at.size(), 12u);
            EXPECT_TRUE(apc(t).leaving);
            EXPECT_EQ(vehicles.apc_dry.size(), 1u);
            continue;
        }
        // The reload takes the place of the gap after the 12th shell: 15 s, not 17 s.
        ASSERT_GE(at.size(), 13u);
        EXPECT_NEAR(at[12] - at[11], 450, 1);
        EXPECT_EQ(apc(t).mags_used, 1);
        EXPECT_FALSE(apc(t).leaving);
        EXPECT_TRUE(units.fires[11].reload);
    }
}

// ---------------------------------------------------------------------------
// Bus

TEST_F(VehicleKindsTest, BusBoardsOnlyWhoItCanReachAndSee) {
    city();
    calm_zone(40, 30, 60, 40);  // y 60..82
    i64 b = vehicle(Apc_Kind::Bus, {100, 92});
    i64 seen = civilian({110, 92});
    civilian({100, 104});  // behind a wall
    for (f32 x = 90; x <= 110; x += 2) cell({x, 100}, Cell_Wall);
    i64 bitten = civilian({95, 92});
    units.converting[(size_t)bitten] = 1;
    civilian({100, 80});   // 12 m off, in the calm zone already
    civilian({116, 92});   // 16 m: out of reach
    units.n_converting = 1;
    civilian_grid();
    units.specials.bused = 0;
    EXPECT_FALSE(bus_tick(b, p, world));
    EXPECT_EQ(vehicles.bus_gone, std::vector<i64>{seen});
    EXPECT_EQ(apc(b).carried, 1);

    // A bus standing on a wall cell sees nobody.
    vehicles.bus_gone.clear();
    cell({100, 92}, Cell_Wall);
    EXPECT_FALSE(bus_tick(b, p, world));
    EXPECT_TRUE(vehicles.bus_gone.empty());
}

TEST_F(VehicleKindsTest, TwoBusesOneCivilianAndAFullBusTurnsAtOnce) {
    city();
    i64 a = vehicle(Apc_Kind::Bus, {100, 100});
    i64 b = vehicle(Apc_Kind::Bus, {104, 100});
    i64 c = civilian({102, 100});
    civilian_grid();
    bus_tick(a, p, world);
    bus_tick(b, p, world);
    EXPECT_EQ(vehicles.bus_gone, std::vector<i64>{c});
    EXPECT_EQ(apc(a).carried, 1);
    EXPECT_EQ(apc(b).carried, 0);

    // Full in the update of its last boarding, with no zone anywhere: it leaves.
    unit_remove(c);  // as the vehicles tick does with the boarders
    vehicles.bus_gone.clear();
    p.bus_capacity = 2;
    civilian({96, 100});
    civilian_grid();
    bus_tick(a, p, world);
    EXPECT_EQ(apc(a).carried, 2);
    EXPECT_TRUE(apc(a).leaving);
    EXPECT_FALSE(apc(a).returning);
}

TEST_F(VehicleKindsTest, ReturningBusSetsItsRidersDownOrGivesUp) {
    city();
    calm_zone(40, 40, 60, 60);  // x, y 80..122
    i64 b = vehicle(Apc_Kind::Bus, {100, 100});
    apc(b).returning = true;
    apc(b).carried = 5;
    apc(b).return_t = 30;
    units.specials.bused = 5;
    i64 before = units.n_civilian;
    EXPECT_TRUE(bus_tick(b, p, world));
    EXPECT_EQ(units.n_civilian, before + 5);
    EXPECT_EQ(apc(b).carried, 0);
    EXPECT_EQ(apc(b).landed, 5);
    EXPECT_EQ(units.specials.bused, 0);
    EXPECT_EQ(units.specials.bus_landed, 5);
    EXPECT_FALSE(apc(b).returning);

    // Outside the zone with its time run out: it leaves, the riders still counted aboard.
    i64 far = vehicle(Apc_Kind::Bus, {300, 300});
    apc(far).returning = true;
    apc(far).carried = 3;
    apc(far).return_t = 1.0f / 60;
    units.specials.bused = 3;
    EXPECT_FALSE(bus_tick(far, p, world));
    EXPECT_TRUE(apc(far).leaving);
    EXPECT_EQ(units.specials.bused, 3);
}

// ---------------------------------------------------------------------------
// Bulldozer

TEST_F(VehicleKindsTest, DozerPushesSmallBuildingsAndGoesRoundBigOnes) {
    for (f32 depth : {20.0f, 20.1f}) {
        SCOPED_TRACE(depth);
        vehicles_clear();
        city({{{60, 100}, {80, 100 + depth}}});
        i64 d = vehicle(Apc_Kind::Dozer, {30, 110});
        Apc& z = apc(d);
        z.route = {200, 110};
        z.routing = z.plowing = true;
        z.plan_t = 1e9f;
        for (i64 n = 0; n < 300 && z.plowing && z.pushing < 0; n++) dozer_plow_drive(d, p, world);
        if (depth == 20.0f) {
            EXPECT_TRUE(z.plowing);
            EXPECT_EQ(z.pushing, 0);
            EXPECT_EQ(z.speed, 0);
            EXPECT_GT(buildings.bldg_dmg[0], 0);
        } else {
            EXPECT_FALSE(z.plowing);
            EXPECT_TRUE(z.routing);
            EXPECT_EQ(z.hops, std::vector<V2>{z.route});
            EXPECT_EQ(buildings.bldg_dmg[0], 0);
        }
    }
}

TEST_F(VehicleKindsTest, DozerLevelsAHouseAndWhatStandsOnIt) {
    city({{{60, 104}, {69, 113}}});  // a 9 m house
    buildings.max_hp.assign(1, 960);
    i64 sniper = add({64, 108}, Kind::Sniper);
    units.roof_bldg[sniper] = 0;
    i64 d = vehicle(Apc_Kind::Dozer, {50, 108});
    Apc& z = apc(d);
    z.route = {200, 108};
    z.routing = z.plowing = true;
    i64 pushes = 0;
    bool fell = false;
    for (i64 n = 0; n < 400 && !buildings.destroyed[0]; n++) {
        fell = dozer_plow_drive(d, p, world);
        if (z.pushing == 0) pushes++;
    }
    EXPECT_EQ(pushes, 116);  // 960 / (250 / 30): about 3.9 s
    EXPECT_TRUE(fell);
    EXPECT_EQ(z.levelled, 1);
    EXPECT_EQ(units.kinds[row(sniper)], Kind::Corpse);
    ASSERT_EQ(buildings.fallen.size(), 1u);
    EXPECT_EQ(buildings.fallen[0].cause.src, Kill_Source::Dozer);
    // It drives on over the opened ground, and stops plowing near the end.
    for (i64 n = 0; n < 600 && z.plowing; n++) dozer_plow_drive(d, p, world);
    EXPECT_FALSE(z.plowing);
    EXPECT_FALSE(z.routing);
    EXPECT_LE(std::hypot(z.pos.x - 200, z.pos.y - 108), 4.0f);
}

TEST_F(VehicleKindsTest, DozerCrushesZombiesInReachOnly) {
    i64 d = vehicle(Apc_Kind::Dozer, {100, 100});
    i64 edge = add({105, 100}, Kind::Zombie);  // exactly crush_radius
    i64 out = add({105.1f, 100}, Kind::Zombie);
    i64 civ = add({101, 100}, Kind::Civilian);
    i64 mosh = add({100, 103}, Kind::Zombie);
    units.ztypes[row(mosh)] = Zombie_Type::Moshing;
    units.pits.push_back(Mosh_Pit{{100, 110}, 10, 0, 100, 5, Zombie_Type::Moshing});
    units_recount();
    zombie_grid();
    EXPECT_TRUE(dozer_step(d, units.zgrid, p));
    EXPECT_EQ(units.kinds[row(edge)], Kind::Corpse);
    EXPECT_EQ(units.kinds[row(mosh)], Kind::Corpse);
    EXPECT_EQ(units.kinds[row(out)], Kind::Zombie);
    EXPECT_EQ(units.kinds[row(civ)], Kind::Civilian);
    EXPECT_EQ(units.pits[0].members, 4);
    EXPECT_EQ(apc(d).kills, 2);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Dozer], 2);
    EXPECT_EQ(units.total_zombie_deaths, 2);
    EXPECT_FLOAT_EQ(units.hp[row(edge)], p.corpse_fade_seconds);
}

// ---------------------------------------------------------------------------
// APC

TEST_F(VehicleKindsTest, FourGunsPickFourZombiesAndTwoApcsPickIndependently) {
    i64 a = vehicle(Apc_Kind::APC, {200, 200});
    i64 b = vehicle(Apc_Kind::APC, {200, 220});
    for (i64 k = 0; k < 4; k++) pack({210 + 10 * (f32)k, 210}, 1, 1000);
    zombie_grid();
    apc_guns(a, units.zgrid, p);
    apc_guns(b, units.zgrid, p);
    ASSERT_EQ(units.fires.size(), 8u);
    for (size_t v = 0; v < 2; v++) {
        std::vector<V2> to;
        for (size_t k = 0; k < 4; k++) to.push_back(units.fires[v * 4 + k].to);
        for (size_t i = 0; i < 4; i++)
            for (size_t j = i + 1; j < 4; j++) EXPECT_FALSE(to[i] == to[j]) << v << ' ' << i << ' ' << j;
    }
    // Each gun's first round from its own corner mount.
    EXPECT_NEAR(units.fires[0].from.x, 202.5f, 1e-4);
    EXPECT_NEAR(units.fires[0].from.y, 201.2f, 1e-4);
    EXPECT_NEAR(units.fires[3].from.x, 197.5f, 1e-4);
    EXPECT_NEAR(units.fires[3].from.y, 198.8f, 1e-4);
    EXPECT_EQ(apc(a).fired, 4);
    EXPECT_EQ(apc(a).mag, 4);
    // With fewer zombies than guns the spare guns share the nearest.
    vehicles_clear();
    units_reset();
    units.fires.clear();
    a = vehicle(Apc_Kind::APC, {200, 200});
    pack({210, 200}, 1, 1000);
    zombie_grid();
    apc_guns(a, units.zgrid, p);
    EXPECT_EQ(units.fires.size(), 4u);
}

TEST_F(VehicleKindsTest, ApcKillsAreQueuedAndTheGunPicksAfresh) {
    p.apc_accuracy = 2;  // every round hits
    p.apc_fire_cooldown = 0.01f;  // several rounds a gun in one update
    i64 a = vehicle(Apc_Kind::APC, {200, 200});
    pack({210, 200}, 6, 10);  // one round each
    zombie_grid();
    apc_guns(a, units.zgrid, p);
    EXPECT_EQ(apc(a).kills, 6);
    EXPECT_EQ(units.pending_deaths.size(), 6u);
    // No zombie is shot twice.
    std::vector<i64> hit;
    for (const Fire& f : units.fires) hit.push_back(f.target);
    std::sort(hit.begin(), hit.end());
    EXPECT_EQ(std::unique(hit.begin(), hit.end()), hit.end());
}

TEST_F(VehicleKindsTest, ApcMagazinesAndRunningDry) {
    pack({250, 200}, 9, 1e9f);
    zombie_grid();
    // The shipped values: 600 rounds, a 5 s pause, and after the 4th magazine off to rearm.
    i64 a = vehicle(Apc_Kind::APC, {200, 200});
    i64 first_pause = -1, dry_at = -1;
    for (i64 n = 0; n < 4000 && dry_at < 0; n++) {
        apc_guns(a, units.zgrid, p);
        if (first_pause < 0 && apc(a).mag < 0) first_pause = n;
        if (apc(a).leaving || apc(a).returning) dry_at = n;
    }
    EXPECT_EQ(apc(a).fired, 2400);
    EXPECT_EQ(apc(a).mags_used, 4);
    EXPECT_TRUE(apc(a).leaving);  // no safe zone anywhere
    EXPECT_EQ(vehicles.apc_dry.size(), 1u);
    // 600 rounds of four guns: 150 a gun, one every 0.15 s (4.5 updates), the
    // last at update 149 × 4.5; then 5 s (150 updates) of reloading, four times.
    EXPECT_NEAR(first_pause, 670, 1);
    EXPECT_NEAR(dry_at, 4 * 670 + 3 * 151, 3);

    // No magazine: never reloads nor runs dry; no reload limit: reloads for ever; no range: never fires.
    struct Case {
        i64 magazine, max_reloads;
        f32 range;
    };
    for (Case c : {Case{0, 3, 160}, Case{600, -1, 160}, Case{600, 3, 0}}) {
        SCOPED_TRACE(c.magazine);
        vehicles_clear();
        p.apc_magazine = c.magazine;
        p.apc_max_reloads = c.max_reloads;
        p.apc_range = c.range;
        a = vehicle(Apc_Kind::APC, {200, 200});
        for (i64 n = 0; n < 4000; n++) apc_guns(a, units.zgrid, p);
        EXPECT_FALSE(apc(a).leaving);
        if (c.range == 0) {
            EXPECT_EQ(apc(a).fired, 0);
        } else {
            EXPECT_GT(apc(a).fired, 2400);
        }
    }
}

// ---------------------------------------------------------------------------
// All four in one update of apcs_update

TEST_F(VehicleKindsTest, EachKindDoesItsWorkInTheVehiclesUpdate) {
    city();
    i64 tank = vehicle(Apc_Kind::Tank, {100, 100});
    i64 apc_i = vehicle(Apc_Kind::APC, {300, 300});
    i64 dozer = vehicle(Apc_Kind::Dozer, {100, 300});
    i64 bus = vehicle(Apc_Kind::Bus, {300, 100});
    pack({200, 100}, 9);         // the tank's pack, 100 m east
    pack({310, 300}, 4);         // in the APC's range
    i64 crushed = add({102, 300}, Kind::Zombie);
    i64 rider = civilian({305, 100});
    units_recount();
    zombie_grid();
    civilian_grid();
    EXPECT_TRUE(apcs_update(units.zgrid, p, world));  // the crushed zombie changed the table
    EXPECT_EQ(vehicles.tank_shells.size(), 1u);
    EXPECT_EQ(apc(apc_i).fired, 4);
    EXPECT_EQ(units.kinds[row(crushed)], Kind::Corpse);
    EXPECT_EQ(apc(dozer).kills, 1);
    EXPECT_EQ(vehicles.bus_gone, std::vector<i64>{rider});
    EXPECT_EQ(apc(bus).carried, 1);
    EXPECT_EQ(apc(tank).fired, 1);
}

}  // namespace
