// Fuel buildings' radii, touches and chains; toppling buildings' rolls,
// shapes, landings, the falling-gas perk's clouds and the console's topple.
#include <gtest/gtest.h>

#include <cmath>

#include "abilities/fuel_blast.h"
#include "abilities/topple.h"
#include "blast_world.h"
#include "campaign/progress.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/flash.h"
#include "support/sesslog_lines.h"
#include "world/rubble.h"

namespace {

using FuelBlasts = Blast_World;
using Toppling = Blast_World;

void ticks(int n) {
    for (int i = 0; i < n; i++) fuel_update();
}

// Fuel updates until the n-th building has gone up.
int ticks_to_blast(i64 n) {
    int t = 0;
    while (fuel_state.explosions < n && t < 100) {
        fuel_update();
        t++;
    }
    return t;
}

}  // namespace

TEST_F(FuelBlasts, RadiusGrowsWithWidthUpToTheCap) {
    EXPECT_FLOAT_EQ(fuel_blast_radius(144), 103);  // a 12 m square: 55 + 4 x 12
    EXPECT_FLOAT_EQ(fuel_blast_radius(100 * 100), 350);
    EXPECT_FLOAT_EQ(fuel_blast_radius(std::nanf("")), 350);  // a broken area: the cap, not NaN
    config.fuel_blast_radius_max = 0;              // no cap
    EXPECT_FLOAT_EQ(fuel_blast_radius(100 * 100), 455);
    config.fuel_blast_radius_base = -1000;         // never below 0
    EXPECT_FLOAT_EQ(fuel_blast_radius(144), 0);
}

TEST_F(FuelBlasts, ATouchNeedsTheFootprintNotJustItsBox) {
    // A triangle filling the lower-left half of its 20 m box.
    city({{{{100, 100}, {120, 100}, {100, 120}}, 5, true}});
    fuel_touch({119, 119}, 3, Kill_Source::Mine);  // inside the box, 3 m from no edge
    EXPECT_TRUE(fuel_state.fuses.empty());
    fuel_touch({105, 105}, 0.01f, Kill_Source::Mine);  // inside the footprint, however small
    ASSERT_EQ(fuel_state.fuses.size(), 1u);
    EXPECT_EQ(fuel_state.fuses[0].source, Kill_Source::Mine);
    EXPECT_FLOAT_EQ(fuel_state.fuses[0].fuse_left, 0.5f);
    fuel_touch({105, 105}, 50, Kill_Source::Mortar);  // lit once
    EXPECT_EQ(fuel_state.fuses.size(), 1u);
    fuel_touch({105, 105}, 0, Kill_Source::Mortar);   // a blast of no size touches nothing
}

TEST_F(FuelBlasts, AChainGoesUpOneAfterAnotherCreditedToItsSpark) {
    // Two 12 m stations 80 m apart (within each other's 103 m) and a zombie by each.
    city({{box(100, 100, 112, 112), 5, true}, {box(180, 100, 192, 112), 5, true}});
    const i64 z1 = add({106, 120}, Kind::Zombie, 50), z2 = add({186, 120}, Kind::Zombie, 50);
    const i64 civ = add({300, 106}, Kind::Civilian);  // beyond both radii
    units.mortar_blasts.push_back({106, 90});
    units.mortar_blast_radii.push_back(15);
    blast_lists_step();
    ASSERT_EQ(fuel_state.fuses.size(), 1u);
    // 0.5 s is 15 ticks of 1/30 s, give or take the last bit of the sum.
    EXPECT_NEAR(ticks_to_blast(1), 15, 1);
    EXPECT_TRUE(buildings.destroyed[0]);
    EXPECT_EQ(units.kinds[(size_t)z1], Kind::Corpse);
    EXPECT_EQ(units.kinds[(size_t)z2], Kind::Corpse);  // the first blast reaches it too
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Mortar], 2);
    // The second station's fuse started on that tick and runs its full length.
    ASSERT_EQ(fuel_state.fuses.size(), 1u);
    EXPECT_EQ(fuel_state.fuses[0].source, Kill_Source::Mortar);
    EXPECT_FLOAT_EQ(fuel_state.fuses[0].fuse_left, 0.5f);
    EXPECT_NEAR(ticks_to_blast(2), 15, 1);
    EXPECT_TRUE(buildings.destroyed[1]);
    EXPECT_EQ(units.kinds[(size_t)civ], Kind::Civilian);
    EXPECT_GE(blast_effects.flashes.size(), 3u);  // the shell's and both stations'
    EXPECT_FLOAT_EQ(blast_effects.flashes.back().radius, 103);
    EXPECT_TRUE(world_audio.nearest[(int)Sfx_Event::Blast_Bomb].set);
    ticks(30);  // each goes up once a battle
    EXPECT_EQ(fuel_state.explosions, 2);
}

TEST_F(FuelBlasts, ZeroFuseGoesOffAtTheNextUpdate) {
    config.fuel_blast_fuse_seconds = 0;
    city({{box(100, 100, 112, 112), 5, true}});
    fuel_touch({106, 106}, 1, Kill_Source::Mine);
    fuel_update();
    EXPECT_EQ(fuel_state.explosions, 1);
}

TEST_F(FuelBlasts, ABlastWritesItsLogLineWithTheKills) {
    config.fuel_blast_fuse_seconds = 0;
    city({{box(100, 100, 112, 112), 5, true}});
    add({106, 120}, Kind::Zombie, 50);
    add({110, 118}, Kind::Civilian);
    fuel_touch({106, 106}, 1, Kill_Source::Mine);
    sesslog_open_in_memory();
    fuel_update();
    const std::vector<nlohmann::json> lines = sesslog_pending("building_explosion");
    sesslog_close_in_memory();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]["radius"].get<double>(), fuel_blast_radius(144), 0.05);
    EXPECT_EQ(lines[0]["at"]["world"][0], 106.0);
    EXPECT_EQ(lines[0]["killed"]["zombies"], 1);
    EXPECT_EQ(lines[0]["killed"]["civilians"], 1);
}

// ---------------------------------------------------------------------------
// Toppling

TEST_F(Toppling, HeightAndShapeDecide) {
    // A 10 x 10 m tower of each height, and a 30 m block 60 m deep along x.
    struct Case {
        f32 height;
        std::vector<V2> ring;
        V2 push_from;  // falls away from it
        bool topples;
    } cases[] = {
        {11, box(100, 100, 110, 110), {0, 105}, false},
        {0, box(100, 100, 110, 110), {0, 105}, false},    // unknown: 9 m
        {40, box(100, 100, 110, 110), {0, 105}, true},
        {30, box(100, 100, 160, 110), {0, 105}, false},   // 30 <= 0.6 x 60
        {30, box(100, 100, 160, 110), {130, 0}, true},    // across its 10 m
    };
    for (const Case& c : cases) {
        reset_lists();
        city({{c.ring, c.height}});
        EXPECT_EQ(topple_try({0, c.push_from, true, false, {Kill_Source::Bomber, true, false}}, false, true), c.topples)
            << c.height;
    }
    // The horde's blast never topples; the console forces it.
    reset_lists();
    city({{box(100, 100, 110, 110), 40}});
    const Fallen horde{0, {0, 105}, true, false, {Kill_Source::Bomber, false, true}};
    EXPECT_FALSE(topple_try(horde, false, false));
    EXPECT_TRUE(topple_try(horde, true, false));
}

TEST_F(Toppling, FallsAwayAlongTheStripItsShapeGives) {
    city({{box(100, 100, 110, 120), 40}});  // 10 wide (x), 20 deep (y)
    ASSERT_TRUE(topple_try({0, {0, 110}, true, false, {Kill_Source::Mine, true, false}}, false, true));
    const Topple_Fall& f = topple_state.falls.back();
    EXPECT_NEAR(f.fall_dir.x, 1, 1e-5);
    EXPECT_NEAR(f.fall_dir.y, 0, 1e-5);
    EXPECT_NEAR(f.hinge.x, 100, 1e-4);  // centre + direction x the least projection
    EXPECT_NEAR(f.hinge.y, 110, 1e-4);
    EXPECT_FLOAT_EQ(f.fall_length, 40);
    EXPECT_NEAR(f.half_width, 10, 1e-4);
    EXPECT_FLOAT_EQ(f.time_left, 1.6f);
    EXPECT_EQ(f.cause.src, Kill_Source::Mine);
}

TEST_F(Toppling, SameSeedSameFall) {
    auto fall = [&](u32 seed) {
        reset_lists();
        city({{box(100, 100, 110, 110), 60}});
        units.roll_seed = seed;
        topple_try({0, {0, 105}, true, true, {Kill_Source::Bomber, true, false}}, false, false);
        return topple_state.falls.back();
    };
    const Topple_Fall a = fall(77), b = fall(77);
    EXPECT_EQ(a.fall_dir, b.fall_dir);
    EXPECT_EQ(a.hinge, b.hinge);
    EXPECT_EQ(a.on_fire, b.on_fire);
    // Toward the blast, strayed by at most 25 degrees.
    EXPECT_LT(a.fall_dir.x, -std::cos(25.0f * 3.14159265f / 180) + 1e-5f);
    bool differs = false;
    for (u32 s = 1; s < 8 && !differs; s++) differs = !(fall(s).fall_dir == a.fall_dir);
    EXPECT_TRUE(differs);
    // Not aimed: any way at all, still by the seed.
    reset_lists();
    city({{box(100, 100, 110, 110), 60}});
    units.roll_seed = 77;
    topple_try({0, {}, false, false, {}}, false, false);
    const V2 d = topple_state.falls.back().fall_dir;
    EXPECT_NEAR(v2_len2(d), 1, 1e-5);
}

TEST_F(Toppling, LevelledBuildingsToppleOrSinkAndTheListEmpties) {
    city({{box(100, 100, 110, 110), 40}, {box(200, 100, 210, 110), 11}});
    buildings.fallen.push_back({0, {0, 105}, true, false, {Kill_Source::Bomber, true, false}});
    buildings.fallen.push_back({1, {0, 105}, true, false, {Kill_Source::Bomber, true, false}});
    fallen_topple_try();
    EXPECT_TRUE(buildings.fallen.empty());
    ASSERT_EQ(topple_state.falls.size(), 1u);
    EXPECT_EQ(topple_state.falls[0].bldg, 0);
}

TEST_F(Toppling, TheLandingCrushesWhatStandsInTheOpenUnderTheStrip) {
    // A 40 m tower falls east from its west wall: a strip 10 m wide over
    // x 100 .. 140, across a shed of the tower's health and a stronger block.
    city({{box(100, 100, 110, 110), 40}, {box(120, 95, 124, 115), 4}, {box(127, 95, 131, 115), 4}});
    buildings.max_hp = {0, 0, 1000};
    config.topple_fire_chance = 0;
    const i64 civ = add({115, 105}, Kind::Civilian);
    const i64 inside = add({129, 105}, Kind::Civilian);  // on the block's cells
    const i64 z = add({134, 105}, Kind::Zombie, 150);
    const i64 shielded = add({135, 105}, Kind::Zombie, 150);
    units.ztypes[(size_t)shielded] = Zombie_Type::Shielded;
    units.zombie_shield = 100;
    const i64 beside = add({115, 120}, Kind::Civilian);
    buildings.destroyed[0] = 1;  // already levelled
    ASSERT_TRUE(topple_try({0, {0, 105}, true, false, {Kill_Source::Bomber, true, false}}, false, true));
    EXPECT_EQ(topple_state.falls[0].hinge, (V2{100, 105}));  // centre + direction x the least projection
    int t = 0;
    bool changed = false;
    while (!topple_state.falls.empty() && t < 100) {
        changed = topple_update();
        t++;
    }
    EXPECT_NEAR(t, 48, 1);  // 1.6 s
    EXPECT_TRUE(changed);
    EXPECT_EQ(units.kinds[(size_t)civ], Kind::Corpse);
    EXPECT_EQ(units.kinds[(size_t)beside], Kind::Civilian);
    EXPECT_EQ(units.kinds[(size_t)inside], Kind::Civilian);
    EXPECT_EQ(units.kinds[(size_t)z], Kind::Zombie);  // 150 - 100 leaves 50
    EXPECT_FLOAT_EQ(units.hp[(size_t)z], 50);
    EXPECT_FLOAT_EQ(units.hp[(size_t)shielded], 150);  // the shield takes it all
    EXPECT_TRUE(buildings.destroyed[1]);               // the shed takes the tower's whole health
    EXPECT_FALSE(buildings.destroyed[2]);
    ASSERT_EQ(buildings.fallen.size(), 1u);            // and falls away from the hinge next tick
    EXPECT_EQ(buildings.fallen[0].from, (V2{100, 105}));
    EXPECT_TRUE(rubble_at(&buildings, 57, 52));        // the open ground at (115, 105)
    EXPECT_TRUE(world_audio.nearest[(int)Sfx_Event::Blast_Bomb].set);
    EXPECT_FLOAT_EQ(world_audio.nearest[(int)Sfx_Event::Blast_Bomb].gain, 0.4f);  // 40 m of 100
}

TEST_F(Toppling, TwoStripsHurtAZombieTwice) {
    city({{box(100, 100, 110, 110), 40}, {box(100, 140, 110, 150), 40}});
    buildings.destroyed[0] = buildings.destroyed[1] = 1;
    const i64 z = add({125, 125}, Kind::Zombie, 150);
    // One falls north-east, one south-east, crossing at (125, 125).
    topple_try({0, {65, 65}, true, false, {Kill_Source::Mine, true, false}}, false, true);
    topple_try({1, {65, 185}, true, false, {Kill_Source::Mine, true, false}}, false, true);
    ASSERT_EQ(topple_state.falls.size(), 2u);
    for (int t = 0; t < 50; t++) topple_update();
    EXPECT_EQ(units.kinds[(size_t)z], Kind::Corpse);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::Mine], 1);
}

TEST_F(Toppling, TheConsoleToppleRefusesWhatCannotFall) {
    city({{box(100, 100, 110, 110), 40}, {{{200, 200}, {210, 200}}, 40}});
    game_status.game_state = Game_State::Planning;
    admin_topple({105, 105});
    EXPECT_EQ(flash_text(), "battle only: start the outbreak first");
    game_status.game_state = Game_State::Playing;
    admin_topple({300, 300});
    EXPECT_EQ(flash_text(), "topple: no standing building under the cursor");
    // Two corners: nothing to fall with, so it is left standing.
    admin_topple_bldg(1, {205, 205});
    EXPECT_FALSE(buildings.destroyed[1]);
    EXPECT_TRUE(topple_state.falls.empty());
    EXPECT_EQ(flash_text(), lang_get("bar.err.cannot_topple"));
    admin_topple({105, 105});
    EXPECT_TRUE(buildings.destroyed[0]);
    EXPECT_TRUE(buildings.fallen.empty());
    ASSERT_EQ(topple_state.falls.size(), 1u);
    EXPECT_EQ(flash_text().substr(0, 39), "toppling: 40 m tall, lands across 40 x ");
    game_status.game_state = Game_State::Planning;
}

TEST_F(Toppling, FallingGasPerkLeavesCloudsAlongTheFallOrWhereItSank) {
    auto gas_clouds = [] {
        std::vector<Haz_Patch> out;
        for (const Haz_Patch& p : units.hazards.patches)
            if (p.kind == Haz_Kind::Gas) out.push_back(p);
        return out;
    };
    config.topple_fire_chance = 0;
    config.perk_fall_gas_radius = 12;
    config.perk_fall_gas_seconds = 10;
    progress_current.perks[0] = Perk_Slot{Perk::Fall_Gas, true, false};
    // A 100 m tower falls 100 m: floor(100 / 24) + 1 = 5 clouds, spaced along the strip.
    // A 11 m block sinks: one cloud at its centre, as wide as half its shorter side or the radius.
    city({{box(100, 100, 110, 110), 100}, {box(300, 300, 340, 330), 11}}, 1024);
    ASSERT_TRUE(topple_try({0, {0, 105}, true, false, {Kill_Source::Bomber, true, false}}, false, true));
    const Topple_Fall f = topple_state.falls.back();
    for (int i = 0; i < 60 && !topple_state.falls.empty(); i++) topple_update();
    std::vector<Haz_Patch> g = gas_clouds();
    ASSERT_EQ(g.size(), 5u);
    for (size_t k = 0; k < g.size(); k++) {
        const V2 want = f.hinge + f.fall_dir * ((f32)(k + 0.5) * 20);
        EXPECT_NEAR(g[k].center.x, want.x, 1e-3);
        EXPECT_NEAR(g[k].center.y, want.y, 1e-3);
        EXPECT_FLOAT_EQ(g[k].radius, 12);
        EXPECT_NEAR(g[k].until - g[k].start, 10, 1e-4);
    }
    buildings.fallen.push_back({1, {0, 0}, true, false, {Kill_Source::Bomber, true, false}});
    fallen_topple_try();
    g = gas_clouds();
    ASSERT_EQ(g.size(), 6u);
    EXPECT_FLOAT_EQ(g.back().radius, 15);
    EXPECT_FLOAT_EQ(g.back().center.x, 320);
    EXPECT_FLOAT_EQ(g.back().center.y, 315);
    // Without the perk, or with no seconds, nothing.
    config.perk_fall_gas_seconds = 0;
    buildings.fallen.push_back({1, {0, 0}, true, false, {Kill_Source::Bomber, true, false}});
    fallen_topple_try();
    EXPECT_EQ(gas_clouds().size(), 6u);
    progress_current.perks[0] = Perk_Slot{};
}
