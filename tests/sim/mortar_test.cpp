// Mortar and battleship fire: the aim search, gun states, shells in flight,
// landings, blasts on units and buildings, and mines in the gun step.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "config/config.h"
#include "core/hash.h"
#include "core/sin_cos.h"
#include "sim/grids.h"
#include "sim/params.h"
#include "sim/spawn.h"
#include "sim/state_hash.h"
#include "sim/mortar.h"
#include "sim/units.h"
#include "sim_fixture.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "world/walls.h"

namespace {

// Fixture for the gun tests: a range ring from 20 to 100 m and zombies that stand still, so a pack
// is still where it was laid when a shell lands. Tests that need moving targets or another gun
// override these values.
struct MortarTest : TickFixture {
    void SetUp() override {
        TickFixture::SetUp();
        p.corpse_fade_seconds = 5;
        p.mortar_range = 100;
        p.mortar_min_range = 20;
        p.mortar_blast_radius = 10;
        // Three ticks at 30 ticks a second, so a shell fired in the first tick is down by the end
        // of the third.
        p.mortar_flight_seconds = 0.1f;
        p.mortar_fire_cooldown = 5;
        p.mortar_damage = 50;
        p.zombie_speed = 0;
    }
    // Lays n zombies 1 m apart in rows of three and returns the id of the first, or -1 when n is
    // 0. Nine at (150, 100) fill x 150 to 152 and y 100 to 102, so their middle is (151, 101).
    i64 pack(V2 at, i64 n, f32 hp = 10) {
        i64 first = -1;
        for (i64 i = 0; i < n; i++) {
            i64 id = add({at.x + (f32)(i % 3), at.y + (f32)(i / 3)}, Kind::Zombie);
            units.hp[row(id)] = hp;
            if (first < 0) first = id;
        }
        return first;
    }
    i64 mortar(V2 at) {
        i64 id = add(at, Kind::Mortar);
        units.hp[row(id)] = 0;  // no reload limit
        // A zero timer lets the gun fire on the very next tick.
        units.timers[row(id)] = 0;
        return id;
    }
    // Tests that call blast_target_pick directly run no tick first, so they must build the zombie
    // grid themselves, after adding the zombies.
    void zombie_grid() {
        grid_rebuild_set(units.zgrid, units, kind_bit((u8)Kind::Zombie), world, 16);
    }
};

TEST_F(MortarTest, AimFindsTheDensestPackInTheRing) {
    pack({150, 100}, 9);
    pack({100, 160}, 3);
    pack({105, 100}, 20);  // inside the minimum range
    zombie_grid();
    // Same ring and blast radius as in SetUp, with a flight of 1 s. The crowd of 20 reaches less
    // than 9 m from the gun, so the nine must win although they are fewer.
    Shell_Aim q{100, 20, 10, 1, Payload::Blast};
    V2 t, v;
    ASSERT_TRUE(blast_target_pick(units.zgrid, {100, 100}, q, &p, &t, &v));
    EXPECT_NEAR(t.x, 151, 0.01);
    EXPECT_NEAR(t.y, 101, 0.01);
    EXPECT_EQ(v, (V2{0, 0}));
    // A shell already falling on the pack makes the next aim go elsewhere.
    units.mortar_shells.push_back({Payload::Blast, {100, 100}, t, {0, 0}, 1, 1, false, 10, 0, 50});
    ASSERT_TRUE(blast_target_pick(units.zgrid, {100, 100}, q, &p, &t, &v));
    // The three stand at x 100 to 102 on y 160, which puts their middle at (101, 160).
    EXPECT_NEAR(t.x, 101, 0.01);
    EXPECT_NEAR(t.y, 160, 0.01);
    // A moving pack is led, and pulled back onto the ring.
    units.mortar_shells.clear();
    // Headings alone do not move anyone, so the grid built above still matches the positions.
    for (i64 i = 0; i < units.count; i++) units.dirs[(size_t)i] = {1, 0};
    p.zombie_speed = 3;
    // Led by 3 m/s for 20 s, the aim at x 151 would go to 211, about 111 m from the gun. It has to
    // come back to exactly 100 m.
    q.flight = 20;  // 60 m ahead: past the range
    ASSERT_TRUE(blast_target_pick(units.zgrid, {100, 100}, q, &p, &t, &v));
    EXPECT_NEAR(v.x, 3, 1e-3);
    EXPECT_NEAR(std::sqrt(v2_len2(t - V2{100, 100})), 100, 1e-3);
    // Nothing in the ring, or no range: nothing found.
    EXPECT_FALSE(blast_target_pick(units.zgrid, {400, 400}, q, &p, &t, &v));
    q.range = 0;
    EXPECT_FALSE(blast_target_pick(units.zgrid, {100, 100}, q, &p, &t, &v));
    // A failed pick leaves a zero target, not the one found earlier.
    EXPECT_EQ(t, (V2{0, 0}));
}

// Civilian and officer stand inside the pack, well within the 10 m blast, so only the friendly
// fire setting decides whether they live.
TEST_F(MortarTest, ShellLandsAndBlastsZombiesNotCivilians) {
    i64 m = mortar({100, 100});
    i64 z = pack({150, 100}, 6);
    i64 civ = add({151, 101}, Kind::Civilian);
    i64 cop = add({150, 102}, Kind::Police);
    ticks(1);
    ASSERT_EQ(units.mortar_shells.size(), 1u);
    // The whole cooldown is still there after the firing tick: nothing is taken off it in that
    // tick.
    EXPECT_EQ(units.timers[row(m)], 5);
    EXPECT_EQ(units.mortar_shells[0].shooter, m);
    ticks(2);  // 0.1 s of flight lands in the third resolve half-step
    EXPECT_TRUE(units.mortar_shells.empty());
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Mortar], 6);
    EXPECT_EQ(units.kinds[row(z)], Kind::Corpse);
    // Kills are credited by unit id, while kinds, hp and timers are reached through row().
    EXPECT_EQ(units.unit_kills[m], 6);
    EXPECT_EQ(units.kinds[row(civ)], Kind::Civilian);
    EXPECT_EQ(units.kinds[row(cop)], Kind::Police);
    EXPECT_EQ(units.landed_shells.size(), 1u);
    EXPECT_EQ(units.mortar_blasts.size(), 1u);
    // With friendly fire on they die too.
    p.autonomous_friendly_fire = true;
    pack({150, 100}, 3);
    // Most of the 5 s cooldown is still left, and without this reset the gun would not fire within
    // the three ticks.
    units.timers[row(m)] = 0;
    units_recount();
    ticks(3);
    EXPECT_EQ(units.kinds[row(civ)], Kind::Corpse);
    EXPECT_EQ(units.kinds[row(cop)], Kind::Corpse);
    // Only the civilian counts here; the dead officer does not.
    EXPECT_EQ(units.player_civ_kills, 1);
}

TEST_F(MortarTest, GasAndFireShellsLayPatches) {
    p.gas_mortar_gun = Mortar_Gun{100, 20, 0, 5, 0, 0.1f, 0, 0, 0, {5, 5, 5}, {0, 0, 0}};
    p.fire_mortar_gun = p.gas_mortar_gun;
    p.gas_mortar_radius = 8;
    p.gas_mortar_duration = 10;
    p.fire_mortar_radius = 8;
    p.fire_mortar_burn_seconds = 10;
    // Each gun has its own pack 50 m away. The other pack is about 112 m off, beyond the range of
    // 100, so neither gun can take the other's target.
    i64 g = mortar({50, 50});
    i64 f = mortar({50, 150});
    units.payloads[g] = Payload::Gas;
    units.payloads[f] = Payload::Fire;
    pack({100, 50}, 3);
    pack({100, 150}, 3);
    ticks(3);
    // Gas and fire shells do no blast damage on landing, so no source has a kill yet.
    EXPECT_EQ(units.kills, (std::array<i64, KILL_SOURCE_COUNT>{}));
    ASSERT_EQ(units.payload_landings.size(), 2u);
    EXPECT_TRUE(hazard_gas_at(&units.hazards, {101, 51}));
    EXPECT_TRUE(hazard_fire_at(&units.hazards, {101, 151}, false));
    // The fire gun was added second and its patch is the last one laid. The patch carries the
    // shooter's id and the weapon.
    EXPECT_EQ(units.hazards.patches.back().shooter, f);
    EXPECT_EQ(units.hazards.patches.back().source, Kill_Source::Fire_Mortar);
    EXPECT_TRUE(units.mortar_blasts.empty());
}

TEST_F(MortarTest, IdleGunsLookAgainOnRescanTicks) {
    i64 m = mortar({100, 100});
    ticks(1);  // nothing in the ring
    // A contact of 0.5 marks a gun that looked and found nothing.
    EXPECT_EQ(units.contact[row(m)], 0.5f);
    pack({150, 100}, 3);
    i64 fired_at = -1;
    // Ten ticks are sure to include a multiple of seven, the ticks on which an idle gun looks
    // again.
    for (int t = 0; t < 10 && fired_at < 0; t++) {
        ticks(1);
        if (!units.mortar_shells.empty()) fired_at = units.tick;
    }
    // If the gun never fired, fired_at is still -1, and -1 % 7 is -1, so this check fails then
    // too.
    EXPECT_EQ(fired_at % 7, 0);
    EXPECT_EQ(units.contact[row(m)], 0);
    // Standing in stun gas it neither fires nor turns idle.
    units.mortar_shells.clear();
    // The shell was removed in flight, so the pack is still alive, and with the timer at zero only
    // the gas can hold the gun back.
    units.timers[row(m)] = 0;
    hazard_add(&units.hazards, Haz_Kind::Gas, {100, 100}, 5, 100, world, -1, Kill_Source::Fire);
    units_recount();
    ticks(1);
    EXPECT_TRUE(units.mortar_shells.empty());
    EXPECT_EQ(units.contact[row(m)], 0);
}

TEST_F(MortarTest, MagazineReloadAndLevels) {
    p.mortar_fire_cooldown = 0;  // the whole magazine in one tick
    p.mortar_magazine = 4;
    p.mortar_reload_seconds = 2;
    p.mortar_level_up = level_bit(Level_Stat::Damage);
    // Cooldown and reload stay at their base values on each level, so damage is the only thing
    // level 3 changes.
    p.mortar_level_fire_cooldown = {0, 0, 0};
    p.mortar_level_reload_seconds = {2, 2, 2};
    i64 m = mortar({100, 100});
    units.levels[m] = 3;
    // Eight lone zombies round the gun, each a pack of its own.
    for (int i = 0; i < 8; i++) {
        // Steps of 45 degrees on a 60 m circle put neighbours about 46 m apart, so no 10 m blast
        // covers two of them.
        V2 sc = sin_cos(0.7853982f * (f32)i);
        pack({100 + 60 * sc.y, 100 + 60 * sc.x}, 1, 1000);
    }
    ticks(1);
    // Eight targets but four shells: the magazine, not the lack of targets, ends the salvo.
    ASSERT_EQ(units.mortar_shells.size(), 4u);
    EXPECT_EQ(units.mortar_shells[0].damage, 300);  // level 3: 6 x
    EXPECT_EQ(units.contact[row(m)], -1);           // reloading
    EXPECT_NEAR(units.timers[row(m)], 2, 1e-5);
}

TEST_F(MortarTest, BattleshipShellsLeaveAlongTheHull) {
    p.battleship_range = 300;
    p.battleship_blast_radius = 10;
    p.battleship_flight_seconds = 1;
    p.battleship_fire_cooldown = 0;
    p.battleship_magazine = 12;
    p.battleship_reload_seconds = 30;
    p.battleship_length = 100;
    p.battleship_damage = 50;
    units.fire_cooldowns[(size_t)Kind::Battleship] = 0;
    i64 ship = add({100, 100}, Kind::Battleship, {0, 1});
    // The ship needs an entry in units.ships besides its row in the unit table.
    units.ships.push_back({ship});
    for (int i = 0; i < 12; i++) {
        // Steps of 30 degrees at 90 m: twelve targets about 47 m apart, one for each shell in the
        // magazine.
        V2 sc = sin_cos(0.5235988f * (f32)i);
        pack({100 + 90 * sc.y, 100 + 90 * sc.x}, 1);
    }
    ticks(1);
    ASSERT_EQ(units.mortar_shells.size(), 12u);
    // The ship heads along +y from y 100. The first shell leaves 30 m ahead of its centre and the
    // last 30 m behind, within a hull of 100 m.
    EXPECT_NEAR(units.mortar_shells[0].origin.y, 130, 1e-4);
    EXPECT_NEAR(units.mortar_shells[11].origin.y, 70, 1e-4);
    EXPECT_TRUE(units.mortar_shells[0].ship);
    // One second of flight is 30 ticks, so the first salvo has landed by now.
    ticks(30);
    EXPECT_GE(units.ship_blasts.size(), 12u);
    EXPECT_GT(units.kills[(size_t)Kill_Source::Battleship], 0);
    // A dead ship leaves the list.
    units.kinds[row(ship)] = Kind::Corpse;
    units_recount();
    ticks(1);
    EXPECT_TRUE(units.ships.empty());
}

}  // namespace

namespace {

// A battle of every placed weapon of these steps on a city of blocks with a
// walled square: mines, the five mortars, a battleship, walls chewed and worn.
struct Battle_End {
    // Totals copied out of the global state, because the next run resets it.
    std::array<i64, KILL_SOURCE_COUNT> kills = {};
    Battle_Tally tally;
    i64 chews = 0;
};

// Folds target and fuse of each shell into one hash in list order, so a different order shows up
// as well. With no shells it returns 0, which leaves the state hash it is XORed with unchanged.
u64 shells_hash() {
    u64 h = units.mortar_shells.size();
    for (const Mortar_Shell& sh : units.mortar_shells) {
        f32 v[3] = {sh.target.x, sh.target.y, sh.fuse};
        h = hash_bytes(v, sizeof v, h);
    }
    return h;
}

// Fights the same battle from a fresh state on the given number of threads and returns one hash
// per tick. The layout comes from fixed seeds and is finished before the pool starts, so runs
// differ only in thread count.
std::vector<u64> weapon_hashes(i64 threads, i64 ticks, Battle_End* end) {
    units_reset();
    buildings_free(&buildings);
    V2 world{480, 480};
    std::vector<Rect> rects;
    for (f32 y = 20; y < 460; y += 80)
        for (f32 x = 20; x < 460; x += 80) rects.push_back({{x, y}, {x + 40, y + 40}});
    buildings_setup_meta(&buildings, rects);
    buildings_grid_alloc(&buildings, world);
    Buildings& b = buildings;
    for (const Rect& r : rects)
        for (i64 y = (i64)(r.min.y / 2); y < (i64)(r.max.y / 2); y++)
            for (i64 x = (i64)(r.min.x / 2); x < (i64)(r.max.x / 2); x++) b.cells[(size_t)(y * b.cols + x)] = Cell_Building;
    buildings_health_reset(&b);
    Wall_Seg segs[] = {{{70, 70}, {150, 70}, 1, 0, 0}, {{150, 70}, {150, 150}, 1, 0, 0}};
    barricade_add(&b, segs, 40);
    config_defaults(config);
    // A local set built from the default config; the values MortarTest puts in its own p play no
    // part here.
    Params p = params_from_config();
    p.autonomous_friendly_fire = true;
    p.zombie_speed = 2;
    p.barricade_decay_per_zombie_second = 20;
    units.roll_seed = 9;
    u32 s = 777;
    auto draw = [&s]() { return test_draw(s); };
    while (units.count < 3000) {
        // Braces evaluate left to right, so x is drawn before y with any compiler and the layout
        // stays the same.
        V2 at{draw() * world.x, draw() * world.y};
        if (spawn_blocked(&b, at)) continue;
        // Every third unit is a civilian: 1000 of them and 2000 zombies. Blocked spots are drawn
        // again and do not count.
        append_unit(at, units.count % 3 == 0 ? Kind::Civilian : Kind::Zombie, 10);
        if (units.kinds.back() == Kind::Zombie) units.dirs.back() = {draw() - 0.5f, draw() - 0.5f};
    }
    const Payload kinds[] = {Payload::Blast, Payload::Gas, Payload::Fire, Payload::Howitzer, Payload::MLRS};
    for (i64 i = 0; i < 10; i++) {
        append_unit({60 + 40.0f * (f32)i, 240}, Kind::Mortar, 0);
        // Payloads and charges are keyed by unit id, timers by row. Ten guns over five payloads
        // give two of each.
        units.payloads[units.ids.back()] = kinds[i % 5];
        units.timers.back() = 0;
        append_unit({70 + 40.0f * (f32)i, 300}, Kind::Mine, 0);
        if (i % 3 == 0) units.charges[units.ids.back()] = Charge::Chemical;
    }
    spawn_battleship({240, 470}, {1, 0});
    units_recount();
    sim_pool_init_with(threads, false);
    std::vector<u64> out;
    // Taken once before the first tick; wear on the walls enters the hash through their cell hp
    // below.
    u64 gh = grid_hash_of(b.cells);
    for (i64 t = 0; t < ticks; t++) {
        // One tick is two half-steps.
        sim_half_step(world, &p);
        sim_half_step(world, &p);
        State_Hash_Inputs in;
        in.clock = (f32)units.tick / 30.0f;
        in.grid_hash = gh;
        in.bldg_dmg = b.bldg_dmg;
        for (const Barricade& w : b.barricades) in.wall_cells.push_back(w.cell_hp);
        out.push_back(coop_state_hash(state_hash_parts(in)) ^ shells_hash());
    }
    end->kills = units.kills;
    end->tally = units.tally;
    end->chews = units.total_wall_chews;
    // Thread and pool are taken down before returning, so the next call can start a pool of
    // another size.
    sim_thread_stop();
    sim_pool_destroy();
    return out;
}

TEST_F(MortarTest, SameWeaponsAtAnyThreadCount) {
    Battle_End one_end, end;
    std::vector<u64> one = weapon_hashes(1, 150, &one_end);
    // These three checks make sure shells killed, buildings were hit and walls were chewed; equal
    // hashes of a battle where nothing happened would prove little.
    EXPECT_GT(one_end.kills[(size_t)Kill_Source::Mortar] + one_end.kills[(size_t)Kill_Source::Howitzer], 0);
    EXPECT_GT(one_end.tally.bldg_blasts, 0);
    EXPECT_GT(one_end.chews, 0);
    for (i64 threads : {3, 8}) {
        std::vector<u64> h = weapon_hashes(threads, 150, &end);
        // Checked first, so that one[t] stays in range in the loop below.
        ASSERT_EQ(h.size(), one.size());
        // Comparing tick by tick names the first tick that differs; index 0 holds the state after
        // tick 1.
        for (size_t t = 0; t < h.size(); t++) ASSERT_EQ(h[t], one[t]) << threads << " threads, tick " << t + 1;
        EXPECT_EQ(end.kills, one_end.kills);
        EXPECT_EQ(end.tally.bldg_blasts, one_end.tally.bldg_blasts);
        EXPECT_EQ(end.tally.wall_cells_broken, one_end.tally.wall_cells_broken);
    }
}

}  // namespace
