// Blast flashes and tick sounds, the simulation's blast lists, shell trails,
// bridge blasts and the collapse ripple.
#include <gtest/gtest.h>

#include "abilities/blasts.h"
#include "abilities/bridge_blast.h"
#include "blast_world.h"

namespace {

using BlastLists = Blast_World;

const Sfx_Event_Slot& nearest(Sfx_Event e) { return world_audio.nearest[(int)e]; }

}  // namespace

TEST_F(BlastLists, FortyMortarBlastsFlashFortyTimesAndSoundOnce) {
    city({});
    camera.centre = {100, 100};
    for (int i = 0; i < 40; i++) units.mortar_blasts.push_back({(f32)(10 * i), 0});
    units.mortar_blast_radii.push_back(25);  // only the first has its own radius
    EXPECT_FALSE(blast_lists_step());
    ASSERT_EQ(blast_effects.flashes.size(), 40u);
    EXPECT_EQ(blast_effects.flashes[0].radius, 25);
    EXPECT_EQ(blast_effects.flashes[1].radius, config.mortar_blast_radius);
    EXPECT_EQ(blast_effects.flashes[7].frames_left, 12);
    const Sfx_Event_Slot& s = nearest(Sfx_Event::Blast_Mortar);
    EXPECT_TRUE(s.set);
    EXPECT_EQ(s.pos, (V2{100, 0}));  // the one nearest the camera
    EXPECT_EQ(s.gain, 1);
    EXPECT_TRUE(units.mortar_blasts.empty());
    EXPECT_TRUE(units.mortar_blast_radii.empty());
    EXPECT_TRUE(battle_extras.units_recount_due);
}

TEST_F(BlastLists, FlashesAgeByFramesAndKeepTheirOrder) {
    bomb_flash_add({1, 1}, 5);
    bomb_flash_add({2, 2}, 5, 3);
    for (int f = 0; f < 2; f++) age_bomb_flashes();
    ASSERT_EQ(blast_effects.flashes.size(), 2u);
    EXPECT_EQ(blast_effects.flashes[1].frames_left, 1);
    age_bomb_flashes();  // the short one goes on its last frame
    ASSERT_EQ(blast_effects.flashes.size(), 1u);
    EXPECT_EQ(blast_effects.flashes[0].pos, (V2{1, 1}));
    for (int f = 0; f < 8; f++) age_bomb_flashes();
    EXPECT_EQ(blast_effects.flashes.size(), 1u);
    age_bomb_flashes();  // twelve frames in all
    EXPECT_TRUE(blast_effects.flashes.empty());
}

TEST_F(BlastLists, OfficerZombieAndMineBlastsFlashWithTheirRadii) {
    city({});
    config.perk_officer_blast_radius = -3;  // below 0 flashes nothing wider than 0
    config.explosive_blast_radius = 9;
    config.mine_blast_radius = 65;
    units.officer_blasts.push_back({5, 5});
    units.explosive_blasts.push_back({6, 6});
    units.mine_blasts.push_back({7, 7});
    EXPECT_TRUE(perks_tick());
    EXPECT_FALSE(zombie_blasts_step());
    EXPECT_FALSE(mine_blasts_step());
    ASSERT_EQ(blast_effects.flashes.size(), 3u);
    EXPECT_EQ(blast_effects.flashes[0].radius, 0);
    EXPECT_EQ(blast_effects.flashes[1].radius, 9);
    EXPECT_EQ(blast_effects.flashes[2].radius, 65);
    EXPECT_EQ(nearest(Sfx_Event::Blast_Mine).pos, (V2{5, 5}));
    EXPECT_TRUE(units.officer_blasts.empty() && units.explosive_blasts.empty() && units.mine_blasts.empty());
    EXPECT_FALSE(perks_tick());  // nothing left: no change
}

TEST_F(BlastLists, ShellTrailsNeedTheirSecondsAndStopAtTheCap) {
    config.shell_trail_seconds = 0;
    units.landed_shells.resize(3);
    shell_trail_record();
    EXPECT_TRUE(blast_effects.trails.empty());
    EXPECT_TRUE(units.landed_shells.empty());  // cleared all the same
    config.shell_trail_seconds = 0.6f;
    units.landed_shells.resize(300);
    shell_trail_record();
    EXPECT_EQ(blast_effects.trails.size(), SHELL_TRAILS_MAX);
    EXPECT_TRUE(units.landed_shells.empty());
}

TEST_F(BlastLists, WhichBlastsLightAFuelBuilding) {
    // A 12 m gas station; every blast lands 10 m from its wall.
    struct Case {
        const char* what;
        void (*lay)();
        bool lit;
    } cases[] = {
        {"mortar", [] { units.mortar_blasts.push_back({122, 106}); }, true},
        {"battleship", [] { units.ship_blasts.push_back({122, 106}); }, true},
        {"fire shell", [] { units.payload_landings.push_back({{122, 106}, 20, Payload::Fire, Kill_Source::Fire_Mortar}); }, true},
        {"gas shell", [] { units.payload_landings.push_back({{122, 106}, 20, Payload::Gas, Kill_Source::Fire_Mortar}); }, false},
        {"tank shell", [] { vehicles.tank_blasts.push_back({122, 106}); }, false},
    };
    for (const Case& c : cases) {
        reset_lists();
        city({{box(100, 100, 112, 112), 5, true}});
        c.lay();
        blast_lists_step();
        EXPECT_EQ(fuel_state.fuses.size(), c.lit ? 1u : 0u) << c.what;
        EXPECT_TRUE(units.payload_landings.empty() && vehicles.tank_blasts.empty()) << c.what;
    }
}

TEST_F(BlastLists, HeavyShellsWearBridgesWithTheirOwnDamageAndCredit) {
    // A 4 x 2 cell span of the least health (100).
    struct Case {
        Payload payload;
        f32 own_damage;  // < 0: none given
        bool sinks;
        Kill_Source credit;
    } cases[] = {
        {Payload::Howitzer, -1, true, Kill_Source::Howitzer},  // 120 wears 100 out
        {Payload::MLRS, -1, false, Kill_Source::MLRS},          // 10 does not
        {Payload::Howitzer, 10, false, Kill_Source::Howitzer},  // its own 10 instead
        {Payload::Blast, 400, true, Kill_Source::Mortar},
    };
    config.howitzer_damage = 120;
    config.mlrs_damage = 10;
    for (const Case& c : cases) {
        reset_lists();
        units_reset();  // the tick empties the damages list, not the extras
        city({}, 128);
        water();
        deck(20, 20, 4, 2);
        units.mortar_blasts.push_back({44, 42});
        units.mortar_blast_radii.push_back(3);
        units.mortar_blast_payloads.push_back(c.payload);
        if (c.own_damage >= 0) units.mortar_blast_damages.push_back(c.own_damage);
        EXPECT_EQ(blast_lists_step(), c.sinks) << (int)c.payload;
        EXPECT_EQ(units.bridge_killer, c.credit);
        EXPECT_EQ(!buildings.bridge_gaps.empty(), c.sinks);
        EXPECT_EQ(buildings.ground_dirty.size(), c.sinks ? 1u : 0u);
    }
}

TEST_F(BlastLists, TheRippleWalksRingsAtItsPace) {
    // A span 1 cell wide and 40 long, sunk at its west end: the rest falls
    // cell by cell, several a tick at 0.005 s, one every three ticks at 0.1 s.
    struct Case {
        f32 seconds;
        std::vector<i64> sunk_after;  // cells sunk after each of the first ticks
    } cases[] = {
        {0.005f, {1 + 6, 1 + 13, 1 + 20}},  // six or seven a tick
        {0.1f, {1, 1, 2, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        reset_lists();
        city({}, 128);
        water();
        deck(10, 10, 40, 1);
        config.bomber_bridge_collapse_seconds = c.seconds;
        EXPECT_TRUE(bridge_blast({21, 21}, 0.5f, 10000, Kill_Source::Bomber));
        EXPECT_EQ(buildings.bridge_gaps.size(), 1u);
        for (size_t t = 0; t < c.sunk_after.size(); t++) {
            bridge_ripple_step();
            EXPECT_EQ((i64)buildings.bridge_gaps.size(), c.sunk_after[t]) << c.seconds << " tick " << t;
        }
    }
    // With no ripple only the blast's own patch sinks.
    reset_lists();
    city({}, 128);
    water();
    deck(10, 10, 40, 1);
    config.bomber_bridge_collapse_seconds = 0;
    EXPECT_TRUE(bridge_blast({21, 21}, 0.5f, 10000, Kill_Source::Bomber));
    EXPECT_FALSE(bridge_ripple_step());
    EXPECT_EQ(buildings.bridge_gaps.size(), 1u);
}
