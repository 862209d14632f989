// The gun fire step: one scene per weapon (a gun, a target, a wall or a
// building between; a hit, a miss and a kill), the fire loop's caps, the
// magazine cycle, the sniper's band and swing, the railgun's line, and the
// queued deaths.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include "sim/guns.h"
#include "sim/officers.h"
#include "sim/placed_units.h"
#include "sim/railgun.h"
#include "sim/tick.h"
#include "sim/zombie_targets.h"
#include "sim_fixture.h"
#include "world/walls.h"

namespace {

struct GunsTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        world = {400, 400};
        p.bullet_speed = 0;  // deaths land in the tick they were shot
        p.sniper_bullet_speed = 0;
        p.corpse_fade_seconds = 5;
        p.zombie_speed = 1;
        for (int k = 0; k < 3; k++) {
            p.garrison_level_fire_cooldown[k] = p.nest_level_fire_cooldown[k] = p.sniper_level_fire_cooldown[k] = 1;
            p.garrison_level_reload_seconds[k] = p.nest_level_reload_seconds[k] = p.sniper_level_reload_seconds[k] = 1;
        }
    }
    i64 zombie(V2 at, f32 hp = 10) {
        append_unit(at, Kind::Zombie, hp);
        return units.ids[(size_t)(units.count - 1)];
    }
    i64 gun(V2 at, Kind k, V2 dir = {1, 0}) {
        append_unit(at, k, 0);
        size_t r = (size_t)(units.count - 1);
        units.dirs[r] = dir;
        units.timers[r] = 0;
        return units.ids[r];
    }
    // One resolve's gun step on the current rows: shooter list, zombie grid, guns, deaths.
    void fire_once() {
        units_recount();
        removals_apply();
        units.zgrid_tick = -1;
        ASSERT_TRUE(zombie_grid_update(world, &p));
        guns_fire(world, &p);
        credit_kill(&p);
    }
    // An empty table and, above one thread, a pool of `threads` whose every
    // pick takes the pool's path, however busy the machine.
    void fresh_battle(i64 threads) {
        sim_thread_stop();
        sim_pool_destroy();
        units_reset();
        if (threads > 1) {
            start_pool(threads);
            sim_pool.crowd_watch = false;
        }
    }
    Kind kind_of(i64 id) { return units.kinds[row(id)]; }
    f32 hp_of(i64 id) { return units.hp[row(id)]; }
    // A wall across x = 150 from y 0 to 400 (cells of kind wall over open ground).
    void wall_line() {
        buildings_grid_alloc(&buildings, world);
        for (i64 y = 0; y < buildings.rows; y++) buildings.cells[(size_t)(y * buildings.cols + 75)] = Cell_Wall;
    }
    // A building block of cells (x0..x1, y0..y1 in metres).
    void block(f32 x0, f32 y0, f32 x1, f32 y1) {
        if (buildings.cols == 0) buildings_grid_alloc(&buildings, world);
        for (i64 y = (i64)(y0 / 2); y < (i64)(y1 / 2); y++)
            for (i64 x = (i64)(x0 / 2); x < (i64)(x1 / 2); x++) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Building;
    }
};

// Garrison, Turret and sniper rounds fly over walls: a hit, a miss and a kill each.
TEST_F(GunsTest, DirectGunsHitMissAndKillAcrossAWall) {
    struct Case {
        Kind kind;
        Kill_Source src;
        Fire_Source fsrc;
    };
    const Case cases[] = {{Kind::Garrison, Kill_Source::Garrison, Fire_Source::Default},
                          {Kind::Nest, Kill_Source::Nest, Fire_Source::Default},
                          {Kind::Sniper, Kill_Source::Sniper, Fire_Source::Sniper}};
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.kind);
        units_reset();
        wall_line();
        p.garrison_range = 0;
        p.nest_range = p.sniper_range = 100;
        p.sniper_cone_angle = 90;
        p.garrison_fire_cooldown = p.nest_fire_cooldown = p.sniper_fire_cooldown = 1;
        p.garrison_damage = p.nest_damage = p.sniper_damage = 4;
        p.garrison_accuracy = p.nest_accuracy = p.sniper_accuracy = 1;
        i64 g = gun({100, 100}, c.kind);
        if (c.kind == Kind::Garrison) units.garrison_posts[g] = Garrison_Post{0, 100};
        i64 z = zombie({180, 100});
        // A hit.
        fire_once();
        ASSERT_EQ(units.fires.size(), 1u);
        const Fire& f = units.fires[0];
        EXPECT_TRUE(f.homing);
        EXPECT_EQ(f.target, z);
        EXPECT_EQ(f.source, c.fsrc);
        EXPECT_EQ(f.killer, c.src);
        EXPECT_FLOAT_EQ(hp_of(z), 6);
        EXPECT_FLOAT_EQ(units.timers[row(g)], 1);
        // A miss: the draw is spent, nothing else changes, no target is named.
        units.fires.clear();
        units.timers[row(g)] = 0;
        p.garrison_accuracy = p.nest_accuracy = p.sniper_accuracy = 0;
        u32 rng = units.rng;
        fire_once();
        ASSERT_EQ(units.fires.size(), 1u);
        EXPECT_FALSE(units.fires[0].homing);
        EXPECT_EQ(units.fires[0].target, -1);
        EXPECT_NE(units.rng, rng);
        EXPECT_FLOAT_EQ(hp_of(z), 6);
        // A kill, credited to the kind and the gun.
        units.fires.clear();
        units.timers[row(g)] = 0;
        p.garrison_accuracy = p.nest_accuracy = p.sniper_accuracy = 1;
        p.garrison_damage = p.nest_damage = p.sniper_damage = 50;
        fire_once();
        EXPECT_EQ(kind_of(z), Kind::Corpse);
        EXPECT_EQ(units.kills[(size_t)c.src], 1);
        EXPECT_EQ(units.unit_kills[g], 1);
        EXPECT_EQ(units.total_zombie_deaths, 1);
        EXPECT_EQ(units.shots[(size_t)c.src], 3);
        EXPECT_EQ(units.hits[(size_t)c.src], 2);
    }
}

TEST_F(GunsTest, FireLoopHonoursShortCooldownsAndItsCap) {
    p.nest_range = 50;
    p.nest_damage = 0;
    p.nest_accuracy = 1;
    i64 t = gun({100, 100}, Kind::Nest);
    zombie({110, 100}, 1e9f);
    // 0.01 s with 0.0233 s owed: three rounds, then 0.0067 s to wait.
    p.nest_fire_cooldown = 0.01f;
    units.timers[row(t)] = -0.0233f;
    fire_once();
    EXPECT_EQ(units.fires.size(), 3u);
    EXPECT_NEAR(units.timers[row(t)], 0.0067f, 1e-5);
    // 64 rounds at most; the timer then waits one cooldown.
    units.fires.clear();
    p.nest_fire_cooldown = 0.0001f;
    units.timers[row(t)] = -1;
    fire_once();
    EXPECT_EQ(units.fires.size(), 64u);
    EXPECT_FLOAT_EQ(units.timers[row(t)], 0.0001f);
    // Nothing in reach: no time is banked.
    units.fires.clear();
    p.nest_range = 5;
    units.timers[row(t)] = -0.5f;
    fire_once();
    EXPECT_TRUE(units.fires.empty());
    EXPECT_EQ(units.timers[row(t)], 0.0f);
}

TEST_F(GunsTest, MagazinesReloadThenRunDry) {
    p.garrison_fire_cooldown = 0.0001f;  // would fire 64 rounds a tick
    p.garrison_reload_seconds = 2;
    p.garrison_magazine = 3;
    p.garrison_accuracy = 1;
    i64 g = gun({100, 100}, Kind::Garrison);
    units.garrison_posts[g] = Garrison_Post{0, 50};
    zombie({110, 100}, 1e9f);
    units.hp[row(g)] = 2;  // one reload
    units.timers[row(g)] = -1;      // a second owed: many rounds this tick
    fire_once();
    EXPECT_EQ(units.fires.size(), 3u);  // the magazine, then the reload holds it
    EXPECT_TRUE(units.fires.back().reload);
    EXPECT_EQ(units.contact[row(g)], -1.0f);
    EXPECT_NEAR(units.timers[row(g)], -1 + 0.0003f + 1.9999f, 1e-4);
    // The reload has run: the last magazine, and the gun is dry for good; it
    // stops there though its timer would let it fire on.
    units.fires.clear();
    units.timers[row(g)] = -1;
    fire_once();
    EXPECT_EQ(units.fires.size(), 3u);
    EXPECT_EQ(units.hp[row(g)], -1.0f);
    EXPECT_EQ(units.timers[row(g)], 0.0f);
    ASSERT_EQ(units.dry_ids.size(), 1u);
    EXPECT_EQ(units.dry_ids[0], g);
    units.fires.clear();
    units.timers[row(g)] = 0;
    fire_once();
    EXPECT_TRUE(units.fires.empty());
}

TEST_F(GunsTest, TargetChoiceAndSharedKills) {
    p.nest_range = 75;
    p.nest_fire_cooldown = 1;
    p.nest_damage = 100;
    p.nest_accuracy = 1;
    i64 a = gun({100, 100}, Kind::Nest), b = gun({100, 100}, Kind::Nest);
    units.roof_pad[a] = 12;  // reaches 87 m
    i64 far = zombie({186, 100});
    i64 tie1 = zombie({100, 140}), tie2 = zombie({100, 60});
    // Nearest first; equal distances go to the lower row; one killed zombie is
    // not taken by the next gun.
    fire_once();
    ASSERT_EQ(units.fires.size(), 2u);
    EXPECT_EQ(units.fires[0].target, tie1);
    EXPECT_EQ(units.fires[1].target, tie2);
    // Far first, and the pad reaches the 86 m zombie.
    units.fires.clear();
    set_unit_targets_far((i64)row(a), true);
    units.timers[row(a)] = units.timers[row(b)] = 0;
    fire_once();
    ASSERT_EQ(units.fires.size(), 1u);
    EXPECT_EQ(units.fires[0].target, far);
}

TEST_F(GunsTest, SniperBandConeAndToughestTarget) {
    p.sniper_range = 400;
    p.sniper_min_range = 50;
    p.sniper_cone_angle = 60;
    p.sniper_fire_cooldown = 1;
    p.sniper_damage = 1;
    p.sniper_accuracy = 1;
    i64 s = gun({10, 200}, Kind::Sniper, {1, 0});
    i64 close = zombie({40, 200}, 90);           // in the dead zone
    i64 behind = zombie({5, 200}, 80);           // behind
    i64 side = zombie({10, 300}, 70);            // at right angles
    i64 tough = zombie({300, 200}, 50);          // most health in the band
    i64 plain = zombie({200, 200}, 20);
    fire_once();
    ASSERT_EQ(units.fires.size(), 1u);
    EXPECT_EQ(units.fires[0].target, tough);
    // A priority type beats more health.
    units.ztypes[row(plain)] = Zombie_Type::Explosive;
    units.fires.clear();
    units.timers[row(s)] = 0;
    fire_once();
    EXPECT_EQ(units.fires[0].target, plain);
    (void)close, (void)behind, (void)side;
    // Cone edge: 30 degrees off the facing is in a 60 degree cone.
    EXPECT_NEAR(sniper_cone_cos(60), std::cos(30.0f * 3.14159265f / 180), 1e-5);
    // Wider than 180 degrees is a half-plane, never its opposite cone.
    EXPECT_NEAR(sniper_cone_cos(300), 0.0f, 1e-5);
    EXPECT_NEAR(sniper_cone_cos(-5), 1.0f, 1e-6);
}

// The dead zone as the firing pass keeps it: on each roof a tough zombie just
// inside it is passed over for a weak one just outside, and the range the
// panels show starts where the firing does.
TEST_F(GunsTest, SniperDeadZoneGrowsWithTheRoofNotTheLevel) {
    world = {600, 400};
    p.sniper_range = config.sniper_range = 300;
    p.sniper_range_per_roof_m = config.sniper_range_per_roof_m = 1;
    p.sniper_min_range = config.sniper_min_range = 50;
    p.sniper_min_range_per_roof_m = config.sniper_min_range_per_roof_m = 1;
    p.sniper_height_cap = config.sniper_height_cap = 100;
    p.sniper_level_up = config.sniper_level_up = level_bit(Level_Stat::Range);
    p.sniper_cone_angle = 60;
    p.sniper_fire_cooldown = 1;
    p.sniper_damage = 1;
    p.sniper_accuracy = 1;
    const struct {
        const char* name;
        f32 roof;  // below 0: no roof entry
        f32 pad;
        i64 level;
        f32 min_range;  // the [sniper] key, when not 50
        f32 inner;      // where the band starts
    } cases[] = {
        {"no roof", -1, 0, 1, 50, 50},
        {"81 m roof", 81, 0, 1, 50, 131},
        {"roof above the height cap", 150, 0, 1, 50, 150},
        {"pad past the stand point", 81, 20, 1, 50, 151},
        {"level 3 lengthens only the cone", 81, 0, 3, 50, 131},
        {"dead zone longer than the cone", 0, 0, 1, 400, 270},
        {"cut on a tall roof too", 100, 10, 1, 400, 370},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units_reset();
        p.sniper_min_range = config.sniper_min_range = c.min_range;
        i64 s = gun({10, 200}, Kind::Sniper, {1, 0});
        if (c.roof >= 0) units.roof_h[s] = c.roof;
        if (c.pad > 0) units.roof_pad[s] = c.pad;
        if (c.level > 1) set_unit_level((i64)row(s), c.level, 0);
        i64 tough = zombie({10 + c.inner - 2, 200}, 90);
        i64 weak = zombie({10 + c.inner + 2, 200}, 10);
        fire_once();
        ASSERT_EQ(units.fires.size(), 1u);
        EXPECT_EQ(units.fires[0].target, weak);
        EXPECT_NEAR(hp_of(tough), 90, 1e-4);
        EXPECT_NEAR(sniper_ranges((i64)row(s), 1).min_range, c.inner, 1e-3);
    }
    config_defaults(config);
}

TEST_F(GunsTest, SniperWithAWideConeNeverShootsBehind) {
    p.sniper_range = 400;
    p.sniper_cone_angle = 300;
    p.sniper_fire_cooldown = 1;
    p.sniper_damage = 1;
    p.sniper_accuracy = 1;
    gun({200, 200}, Kind::Sniper, {1, 0});
    zombie({150, 200});  // straight behind
    zombie({200, 300});  // at right angles
    fire_once();
    EXPECT_TRUE(units.fires.empty());
    i64 ahead = zombie({201, 300});  // just ahead of the half-plane's edge
    fire_once();
    ASSERT_EQ(units.fires.size(), 1u);
    EXPECT_EQ(units.fires[0].target, ahead);
}

TEST_F(GunsTest, SniperSwingHoldsFireUntilItEnds) {
    p.sniper_range = 400;
    p.sniper_cone_angle = 40;
    p.sniper_fire_cooldown = 1;
    p.sniper_damage = 1;
    p.sniper_accuracy = 1;
    i64 s = gun({200, 200}, Kind::Sniper, {1, 0});
    zombie({200, 300});  // north: outside the old facing
    units.reaims[s] = Reaim{{0, 1}, 0.09f};  // three ticks of swing
    for (int t = 0; t < 2; t++) {
        fire_once();
        EXPECT_TRUE(units.fires.empty());
    }
    fire_once();  // the swing ends this tick and the sniper fires at once
    EXPECT_EQ(units.fires.size(), 1u);
    EXPECT_EQ(units.dirs[row(s)].y, 1.0f);
    EXPECT_TRUE(units.reaims.empty());
}

TEST_F(GunsTest, SniperAimSwingsOrTurnsAtOnce) {
    i64 s = gun({100, 100}, Kind::Sniper, {1, 0});
    i64 t = gun({100, 100}, Kind::Nest, {1, 0});
    i64 ids[] = {s, t, 999};
    sniper_aim(ids, {100, 200}, 7);
    ASSERT_EQ(units.reaims.size(), 1u);
    EXPECT_EQ(units.reaims.at(s).target.y, 1.0f);
    EXPECT_EQ(units.reaims.at(s).remaining, 7.0f);
    EXPECT_EQ(units.dirs[row(s)].x, 1.0f);  // still facing the old way
    sniper_aim(ids, {0, 100}, 0);
    EXPECT_TRUE(units.reaims.empty());
    EXPECT_EQ(units.dirs[row(s)].x, -1.0f);
    EXPECT_EQ(units.dirs[row(t)].x, 1.0f);
    sniper_aim(ids, {100.001f, 100}, 0);  // on the spot: no way to face
    EXPECT_EQ(units.dirs[row(s)].x, -1.0f);
    // 7 s of swing end after about 210 ticks.
    p.sniper_range = 10;
    sniper_aim(ids, {100, 200}, 7);
    int held = 0;
    while (!units.reaims.empty() && held < 300) {
        fire_once();
        held++;
    }
    EXPECT_NEAR(held, 210, 1);
}

TEST_F(GunsTest, RailgunLineOfSightMuzzleAndPierce) {
    Nest_Gun& rg = p.railgun_gun;
    rg = Nest_Gun{};
    rg.range = 200;
    rg.fire_cooldown = 1;
    rg.damage = 10;
    rg.accuracy = 1;
    rg.magazine = 0;
    rg.line_width = 2;
    rg.retarget_seconds = 0.5f;
    rg.pierce = 2;
    // The railgun stands in a building (90..110); another building from x 300.
    block(90, 90, 110, 110);
    block(300, 0, 400, 400);
    i64 r = gun({100, 100}, Kind::Nest, {1, 0});
    set_unit_payload((i64)row(r), Payload::Railgun);
    std::vector<i64> line;
    for (int k = 0; k < 5; k++) line.push_back(zombie({130.0f + 20 * (f32)k, 100}, 5));
    fire_once();
    ASSERT_EQ(units.fires.size(), 1u);
    const Fire& f = units.fires[0];
    EXPECT_NEAR(f.from.x, 110, 1e-3);  // the muzzle on the building's outline
    EXPECT_NEAR(f.to.x, 150, 1e-3);    // pierce 2: ends at the second zombie
    EXPECT_EQ(f.killer, Kill_Source::Railgun);
    EXPECT_FALSE(f.homing);
    EXPECT_EQ(f.target, -1);
    EXPECT_EQ(kind_of(line[0]), Kind::Corpse);
    EXPECT_EQ(kind_of(line[1]), Kind::Corpse);
    EXPECT_EQ(kind_of(line[2]), Kind::Zombie);
    EXPECT_TRUE(units.rail_strikes.empty());
    // Pierce 0: every zombie on the line, and the building beyond is struck.
    rg.pierce = 0;
    units.fires.clear();
    units.timers[row(r)] = 0;
    fire_once();
    for (i64 z : line) EXPECT_EQ(kind_of(z), Kind::Corpse);
    ASSERT_EQ(units.rail_strikes.size(), 1u);
    EXPECT_NEAR(units.rail_strikes[0].at.x, 301, 1e-3);
    EXPECT_EQ(units.rail_strikes[0].shooter, r);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Railgun], 5);
    // A zombie behind the far building cannot be seen: wait and look again later.
    units.fires.clear();
    units.timers[row(r)] = 0;
    zombie({350, 100});
    fire_once();
    EXPECT_TRUE(units.fires.empty());
    EXPECT_FLOAT_EQ(units.timers[row(r)], 0.5f);
}

TEST_F(GunsTest, RailgunMissStillFlies) {
    Nest_Gun& rg = p.railgun_gun;
    rg = Nest_Gun{};
    rg.range = 200;
    rg.fire_cooldown = 1;
    rg.damage = 10;
    rg.accuracy = 0;
    rg.magazine = 2;
    rg.line_width = 2;
    block(300, 0, 400, 400);
    i64 r = gun({100, 100}, Kind::Nest, {1, 0});
    set_unit_payload((i64)row(r), Payload::Railgun);
    i64 z = zombie({150, 100}, 5);
    fire_once();
    ASSERT_EQ(units.fires.size(), 1u);
    EXPECT_NEAR(units.fires[0].to.x, 300, 1e-3);  // to the stop point
    EXPECT_FLOAT_EQ(hp_of(z), 5);
    EXPECT_TRUE(units.rail_strikes.empty());
    EXPECT_EQ(units.contact[row(r)], 1.0f);  // counted toward the magazine
}

TEST_F(GunsTest, RailPickLineWalksTheGrid) {
    block(100, 0, 120, 400);
    Rail_Line a = rail_pick_line({50, 50}, {1, 0}, FLT_MAX);
    EXPECT_EQ(a.exit, 0.0f);
    EXPECT_NEAR(a.stop, 50, 1e-3);
    Rail_Line b = rail_pick_line({110, 50}, {1, 0}, FLT_MAX);
    EXPECT_NEAR(b.exit, 10, 1e-3);
    EXPECT_NEAR(b.stop, (f32)buildings.cols * 2 - 110, 1e-3);  // out of the grid
    Rail_Line c = rail_pick_line({50, 50}, {1, 0}, 20);
    EXPECT_EQ(c.stop, 20.0f);
    Rail_Line d = rail_pick_line({-5, 50}, {1, 0}, 20);
    EXPECT_EQ(d.stop, 0.0f);
    EXPECT_EQ(rail_cone_cos(0), -2.0f);
    EXPECT_EQ(rail_cone_cos(360), -2.0f);
}

TEST_F(GunsTest, QueuedDeathsLandAfterTheirFlight) {
    p.garrison_fire_cooldown = 1;
    p.garrison_damage = 100;
    p.garrison_accuracy = 1;
    p.bullet_speed = 700;
    i64 g = gun({0.5f, 0.5f}, Kind::Garrison);
    units.garrison_posts[g] = Garrison_Post{0, 1000};
    world = {800, 800};
    i64 z = zombie({700.5f, 0.5f});
    fire_once();
    ASSERT_EQ(units.pending_deaths.size(), 1u);
    EXPECT_EQ(units.pending_deaths[0].ticks, 29);  // 30 counting the tick it was fired in
    for (int t = 0; t < 28; t++) credit_kill(&p);
    EXPECT_EQ(kind_of(z), Kind::Zombie);
    credit_kill(&p);
    EXPECT_EQ(kind_of(z), Kind::Corpse);
    // A victim healed meanwhile is dropped without credit.
    i64 z2 = zombie({10, 0.5f});
    units.hp[row(z2)] = -1;
    queue_shot_death((i64)row(z2), {0, 0}, 0, Kill_Source::Sniper, -1);
    units.hp[row(z2)] = 3;
    credit_kill(&p);
    EXPECT_TRUE(units.pending_deaths.empty());
    EXPECT_EQ(kind_of(z2), Kind::Zombie);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Sniper], 0);
}

TEST_F(GunsTest, ShieldedZombieShrugsOffWeakRounds) {
    p.garrison_fire_cooldown = 1;
    p.garrison_damage = 3;
    p.garrison_accuracy = 1;
    i64 g = gun({100, 100}, Kind::Garrison);
    units.garrison_posts[g] = Garrison_Post{0, 50};
    i64 z = zombie({110, 100});
    units.ztypes[row(z)] = Zombie_Type::Shielded;
    units.zombie_shield = 5;
    units.shielded_count = 1;
    fire_once();
    EXPECT_FLOAT_EQ(hp_of(z), 10);
    EXPECT_TRUE(units.fires[0].homing);
}

// With enough guns the first targets are looked up on the pool ahead of the
// passes; the battle must go exactly as when every lookup runs in order.
TEST_F(GunsTest, LookupsOnThePoolFireAsInOrder) {
    p.garrison_fire_cooldown = p.nest_fire_cooldown = p.sniper_fire_cooldown = 0.02f;
    p.garrison_damage = p.nest_damage = p.sniper_damage = 2;
    p.garrison_accuracy = p.nest_accuracy = p.sniper_accuracy = 0.7f;
    p.nest_range = 25;
    p.sniper_range = 150;
    p.sniper_min_range = 10;
    p.sniper_cone_angle = 50;
    auto play = [&](i64 threads) {
        fresh_battle(threads);
        u32 s = 9;
        auto draw = [&s]() { return test_draw(s); };
        for (int k = 0; k < 3000; k++) zombie({draw() * 400, draw() * 400}, 1 + draw() * 6);
        for (int k = 0; k < 70; k++) {
            i64 g = gun({draw() * 400, draw() * 400}, Kind::Garrison);
            units.garrison_posts[g] = Garrison_Post{0, 20 + draw() * 30};
            if (k % 3 == 0) units.far_first[g] = true;
            gun({draw() * 400, draw() * 400}, Kind::Nest);
            f32 a = draw() * 6.2831855f;
            i64 sn = gun({draw() * 400, draw() * 400}, Kind::Sniper, {std::cos(a), std::sin(a)});
            if (k % 2 == 0) units.far_first[sn] = true;
        }
        std::vector<i64> seen;
        for (int t = 0; t < 8; t++) {
            for (i64 i = 0; i < units.count; i++)
                if (units.kinds[(size_t)i] != Kind::Zombie) units.timers[(size_t)i] = -0.05f;
            fire_once();
            for (const Fire& f : units.fires) seen.push_back(f.homing ? f.target : -1);
            units.fires.clear();
        }
        seen.push_back(units.kills[(size_t)Kill_Source::Sniper]);
        seen.push_back(units.kills[(size_t)Kill_Source::Garrison]);
        return seen;
    };
    std::vector<i64> in_order = play(1);
    EXPECT_GT(in_order.size(), 1000u);
    EXPECT_GT(in_order.back(), 100);
    EXPECT_EQ(play(3), in_order);
}

// Many officers off their cooldown at once look up their targets ahead of
// their loop (on the pool, or in order when the pick says so); an earlier
// officer's round kills many a looked-up target, so those are looked up
// again. Every round goes where it goes with no pool.
TEST_F(GunsTest, OfficersLookingAheadFireAsInOrder) {
    p.police_range = 30;
    p.police_fire_cooldown = 0.02f;
    p.police_damage = 2;
    p.police_accuracy = 0.8f;
    auto play = [&](i64 threads) {
        fresh_battle(threads);
        u32 s = 5;
        auto draw = [&s]() { return test_draw(s); };
        // Few zombies of little health among many officers: targets are shared.
        for (int k = 0; k < 400; k++) zombie({100 + draw() * 200, 100 + draw() * 200}, 1 + draw() * 4);
        for (int k = 0; k < 600; k++) gun({draw() * 400, draw() * 400}, Kind::Police);
        std::vector<i64> seen;
        for (int t = 0; t < 6; t++) {
            for (i64 i = 0; i < units.count; i++)
                if (units.kinds[(size_t)i] == Kind::Police) units.timers[(size_t)i] = t == 3 ? 0.5f : -0.05f;
            units_recount();
            removals_apply();
            units.zgrid_tick = -1;
            officers_update(world, &p);
            for (const Fire& f : units.fires) {
                seen.push_back(f.homing ? f.target : -1);
                seen.push_back((i64)(f.to.x * 1024) << 20 | (i64)(f.to.y * 1024));  // a miss's zombie too
            }
            seen.push_back(-7);
            units.fires.clear();
            credit_kill(&p);
        }
        seen.push_back(units.kills[(size_t)Kill_Source::Paratrooper]);
        return seen;
    };
    std::vector<i64> in_order = play(1);
    EXPECT_GT(in_order.size(), 1500u);
    EXPECT_GT(in_order.back(), 100);
    EXPECT_EQ(play(3), in_order);
}

TEST_F(GunsTest, OfficersCreditTheirOwnSource) {
    p.police_range = 50;
    p.police_fire_cooldown = 1;
    p.police_damage = 100;
    p.police_accuracy = 1;
    i64 cop = gun({100, 100}, Kind::Police);
    units.specials.officers[cop] = (u8)Kill_Source::Militia;
    zombie({110, 100});
    units_recount();
    removals_apply();
    units.zgrid_tick = -1;
    officers_update(world, &p);
    credit_kill(&p);
    ASSERT_EQ(units.fires.size(), 1u);
    EXPECT_EQ(units.fires[0].killer, Kill_Source::Militia);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Militia], 1);
}

}  // namespace
