// The world's sounds per frame for a scripted battle: which one-shots start
// for the shots and blasts of a tick, where and how loud, the cooldowns, the
// gun loops, the crowd beds from the units in view, muting, and that the
// mixer's voice cap is never passed.
#include <gtest/gtest.h>

#include <cmath>

#include "abilities/para_drops.h"
#include "abilities/battle_sound.h"
#include "abilities/strikes.h"
#include "abilities/tracers.h"
#include "audio/world_audio.h"
#include "audio_test_util.h"
#include "draw/world_audio_frame.h"
#include "core/game_status.h"
#include "install/install.h"
#include "state/camera_view.h"
#include "sim/units.h"
#include "sim/vehicles.h"

namespace {

struct WorldAudio : ::testing::Test {
    void SetUp() override {
        mixer_up_for_test();
        sfx_bank_free(&sfx_bank);
        sfx_bank.random_state = 0;
        for (int i = 0; i < SFX_COUNT; i++) {
            sfx_bank.groups[i].clear();
            sfx_bank.groups[i].push_back(clip_const(48000, 1000));
            sfx_bank.groups[i].push_back(clip_const(24000, 1000));
        }
        sfx_bank.loaded.store(true);
        world_audio = World_Audio{};
        units_reset();
        camera.centre = {0, 0};
        config.audio_volume_variation = 0;
        config.audio_pitch_variation = 0;
        config.audio_interval_jitter = 0;
    }
    void TearDown() override {
        world_audio = World_Audio{};
        units_reset();
        bullets_clear();
        vehicles_clear();
        clear_bomber();
        clear_para_drops();
        sfx_bank_free(&sfx_bank);
    }
    static World_Audio_Frame frame(Game_State s = Game_State::Playing) {
        World_Audio_Frame f;
        f.dt = 1 / 60.0f;
        f.battle_view = true;
        f.state = s;
        f.centre = {0, 0};
        f.half_view = {320, 200};
        f.box[0] = -400, f.box[1] = -250, f.box[2] = 400, f.box[3] = 250;
        return f;
    }
    // A frame with the aircraft the battle has in flight.
    static World_Audio_Frame flying(Game_State s = Game_State::Playing) {
        World_Audio_Frame f = frame(s);
        world_audio_aircraft(&f);
        return f;
    }
    static const Voice* voice_of(Voice_Handle h) {
        return voice_is_current(h) ? &audio_mixer.voices[h.slot] : nullptr;
    }
    static int active_voices() {
        int n = 0;
        for (const Voice& v : audio_mixer.voices) n += v.active && !v.release;
        return n;
    }
    // The live one-shot voices (not looping), by range.
    static std::vector<const Voice*> one_shots() {
        std::vector<const Voice*> out;
        for (const Voice& v : audio_mixer.voices)
            if (v.active && !v.release && !v.loop) out.push_back(&v);
        return out;
    }
};

TEST_F(WorldAudio, OneShotPerEventAtTheNearestOfferWithItsRangeAndVolume) {
    // A tick of a thousand rifle shots, a sniper round with a reload, and two turret bursts.
    for (int i = 0; i < 1000; i++)
        units.fires.push_back({{(f32)(100 + i), 50}, {0, 0}, Fire_Source::Default, Kill_Source::Paratrooper, false, -1,
                               false});
    units.fires.push_back({{-30, 40}, {0, 0}, Fire_Source::Sniper, Kill_Source::Sniper, false, -1, true});
    units.fires.push_back({{400, 0}, {0, 0}, Fire_Source::Default, Kill_Source::Nest, false, -1, false});
    units.fires.push_back({{200, 0}, {0, 0}, Fire_Source::Default, Kill_Source::Nest, false, -1, false});
    shots_add(1 / 60.0f, 2, 0);
    EXPECT_EQ(world_audio.counts[(int)Sfx_Event::Gunshot], 1000);
    EXPECT_EQ(world_audio.nearest[(int)Sfx_Event::Gunshot].pos.x, 100);
    ASSERT_TRUE(world_audio.random[(int)Sfx_Event::Gunshot].set);
    world_audio_step(frame());
    std::vector<const Voice*> shots = one_shots();
    ASSERT_EQ(shots.size(), 3u);  // gunshot, reload, sniper: one each
    int gun = 0, sniper = 0, reload = 0;
    for (const Voice* v : shots) {
        EXPECT_TRUE(v->world);
        if (v->range == config.audio_range_gunfire) {
            gun++;
            EXPECT_FLOAT_EQ(v->volume, config.audio_vol_soldier_shot);
            EXPECT_EQ(v->world_pos.y, 50);  // the nearest shot, or the sampled one
        } else if (v->range == config.audio_range_sniper) {
            sniper++;
            EXPECT_EQ(v->world_pos.x, -30);
            EXPECT_FLOAT_EQ(v->volume, config.audio_vol_sniper_shot);
            EXPECT_EQ(v->floor, config.audio_floor_sniper);
        } else if (v->range == config.audio_range_reload) {
            reload++;
            EXPECT_FLOAT_EQ(v->volume, config.audio_vol_reload);
        }
    }
    EXPECT_EQ(gun, 1);
    EXPECT_EQ(sniper, 1);
    EXPECT_EQ(reload, 1);
    // The turret's loop at its nearest burst.
    ASSERT_TRUE(voice_is_current(world_audio.mg_loop));
    const Voice& mg = audio_mixer.voices[world_audio.mg_loop.slot];
    EXPECT_TRUE(mg.loop);
    EXPECT_EQ(mg.world_pos.x, 200);
    // The offers are spent; the cooldown holds the next shots back.
    EXPECT_FALSE(world_audio.nearest[(int)Sfx_Event::Gunshot].set);
    EXPECT_EQ(world_audio.counts[(int)Sfx_Event::Gunshot], 0);
    EXPECT_GT(world_audio.cooldowns[(int)Sfx_Event::Sniper_Shot], 0.2f);
    sfx_event_at(Sfx_Event::Sniper_Shot, {0, 0}, 1);
    world_audio_step(frame());
    EXPECT_EQ(one_shots().size(), 3u);
}

TEST_F(WorldAudio, DistanceSetsTheGainAndNothingPassesTheVoiceCap) {
    config.audio_listener_height = 0;
    config.audio_full_volume_distance = 100;
    sfx_event_at(Sfx_Event::Blast_Mortar, {50, 0}, 1);
    sfx_event_at(Sfx_Event::Wall_Breach, {900, 0}, 1);
    world_audio_step(frame());
    std::vector<const Voice*> v = one_shots();
    ASSERT_EQ(v.size(), 2u);
    for (const Voice* p : v) {
        if (p->world_pos.x == 50) {
            EXPECT_FLOAT_EQ(p->dist_gain, 1);
            EXPECT_FLOAT_EQ(p->volume, config.audio_vol_explosion_mortar);
        } else {
            EXPECT_LT(p->dist_gain, 1);
            EXPECT_EQ(p->range, config.audio_range_wall_breach);
        }
    }
    // A long battle of every event every frame keeps within the mixer's voices.
    for (int f = 0; f < 400; f++) {
        for (int e = 0; e < SFX_EVENT_COUNT; e++) sfx_event_at((Sfx_Event)e, {(f32)(e * 10), 0}, 1);
        world_gun_request(f % 2 == 0, {0, 0});
        world_audio_step(frame());
        ASSERT_LE(active_voices(), AUDIO_VOICES);
        mix_block(1024);
    }
}

TEST_F(WorldAudio, AnOfferIsJudgedFromWhereTheCameraWasWhenMade) {
    // The camera moves between two blasts of a frame: the first was the
    // nearer when it went off, though the second is nearer the camera now.
    camera.centre = {1000, 0};
    sfx_event_at(Sfx_Event::Blast_Mortar, {900, 0}, 1);
    camera.centre = {0, 0};
    sfx_event_at(Sfx_Event::Blast_Mortar, {300, 0}, 1);
    world_gun_request(false, {250, 0});
    camera.centre = {1000, 0};
    world_gun_request(false, {950, 0});
    camera.centre = {0, 0};
    world_audio_step(frame());
    std::vector<const Voice*> v = one_shots();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->world_pos.x, 900);
    const Voice* mg = voice_of(world_audio.mg_loop);
    ASSERT_TRUE(mg);
    EXPECT_EQ(mg->world_pos.x, 950);
}

TEST_F(WorldAudio, CrowdBedsFollowTheUnitsInView) {
    config.audio_crowd_human_full = 100;
    config.audio_zombie_fade_below = 10;
    for (int i = 0; i < 9; i++) append_unit({(f32)i, 0}, Kind::Civilian, 1);
    append_unit({1000, 1000}, Kind::Zombie, 1);  // out of view
    units.n_zombie = 5;
    world_audio_step(frame());  // the first pass counts
    world_audio_step(frame());  // the second publishes
    EXPECT_EQ(world_audio.scan.last_calm, 9);
    EXPECT_EQ(world_audio.scan.last_zombies, 0);
    const f32 target = (f32)(std::log(10.0) / std::log(101.0));
    const f32 k = 1 - std::exp(-2 / 60.0f);
    EXPECT_NEAR(world_audio.bed_levels[0], target * k, 1e-5);
    EXPECT_EQ(world_audio.bed_levels[2], 0);  // no zombies in view: silent, whatever the fade
    EXPECT_EQ(world_audio.bed_levels[3], 0);
    // The human bed starts once it is loud enough, looping at the camera.
    for (int i = 0; i < 30; i++) world_audio_step(frame());
    ASSERT_TRUE(voice_is_current(world_audio.beds[0]));
    const Voice& bed = audio_mixer.voices[world_audio.beds[0].slot];
    EXPECT_TRUE(bed.loop);
    EXPECT_NEAR(bed.volume, world_audio.bed_levels[0] * config.audio_vol_crowd_human, 1e-6);
    EXPECT_EQ(bed.range, config.audio_range_crowd);
    // Crowd noise off: the bed fades and stops.
    World_Audio_Frame f = frame();
    f.crowd_noise = false;
    for (int i = 0; i < 600; i++) world_audio_step(f);
    EXPECT_EQ(world_audio.beds[0].generation, 0);
    EXPECT_TRUE(bed.release || !bed.active);
}

TEST_F(WorldAudio, MutingPlanningAndLeavingThePlayView) {
    sfx_event_at(Sfx_Event::Gunshot, {0, 0}, 1);
    World_Audio_Frame f = frame();
    f.muted = true;
    world_audio_step(f);
    EXPECT_TRUE(audio_mixer.paused);
    EXPECT_TRUE(one_shots().empty());
    EXPECT_FALSE(world_audio.nearest[(int)Sfx_Event::Gunshot].set);  // dropped, not saved up
    world_audio_step(frame());
    EXPECT_FALSE(audio_mixer.paused);
    // A gatling that fires once keeps its loop for 0.25 s.
    world_gun_request(true, {10, 0});
    world_audio_step(frame());
    ASSERT_TRUE(voice_is_current(world_audio.gatling_loop));
    for (int i = 0; i < 13; i++) world_audio_step(frame());
    EXPECT_TRUE(voice_is_current(world_audio.gatling_loop));
    world_audio_step(frame());
    world_audio_step(frame());
    EXPECT_EQ(world_audio.gatling_loop.generation, 0);
    // Back to planning, everything positional goes.
    sfx_event_at(Sfx_Event::Blast_Mine, {0, 0}, 1);
    world_audio_step(frame());
    ASSERT_FALSE(one_shots().empty());
    world_audio_step(frame(Game_State::Planning));
    EXPECT_TRUE(one_shots().empty());
    // Leaving the play view unmutes the mixer.
    f.state = Game_State::Lost;
    world_audio_step(f);
    EXPECT_TRUE(audio_mixer.paused);
    f.battle_view = false;
    world_audio_step(f);
    EXPECT_FALSE(audio_mixer.paused);
    EXPECT_FALSE(world_audio.muted);
}

// The world sounds only in the battle view: not while a map installs (from
// the stage start's loading on) nor on an install's closing frames, which
// show the loading screen or the globe's dive over a planning world.
TEST(WorldAudioView, OnlyPlayWithTheWorldInstalledSounds) {
    struct Case {
        const char* name;
        App_Mode mode;
        bool pending, loading, closing;
        bool heard;
    };
    const Case cases[] = {
        {"play", App_Mode::Play, false, false, false, true},
        {"menu", App_Mode::Menu, false, false, false, false},
        {"map pending", App_Mode::Play, true, false, false, false},
        {"loading screen asked", App_Mode::Play, false, true, false, false},
        {"closing frames", App_Mode::Play, false, false, true, false},
    };
    for (const Case& c : cases) {
        game_status.app_mode = c.mode;
        install_state.pending_present = c.pending;
        install_state.loading_request = c.loading;
        EXPECT_EQ(world_audio_battle_view(c.closing), c.heard) << c.name;
    }
    install_state.pending_present = install_state.loading_request = false;
    game_status = Game_Status{};
}

TEST_F(WorldAudio, AircraftLoopsFollowTheNearestHelicopterAndPlane) {
    auto heli = [](V2 p, bool alive, f32 rearm) {
        Vehicle v;
        v.pos = p, v.alive = alive, v.rearm_t = rearm;
        vehicles.list.push_back(v);
    };
    heli({300, 0}, true, 0);
    heli({20, 0}, true, 5);   // rearming off the map: silent
    heli({10, 0}, false, 0);  // shot down
    Medevac m;
    m.pos = {0, 120};
    m.alive = true;
    vehicles.medevacs.push_back(m);
    auto run = [](V2 p, Bomb_Variant v, i64 wait) {
        Bomber_Run r;
        r.pos = p, r.variant = v, r.wait_ticks = wait;
        strikes.runs.push_back(r);
    };
    run({0, 500}, Bomb_Variant::Blast, 0);
    run({5, 0}, Bomb_Variant::Missile, 0);  // no engines heard
    run({0, 6}, Bomb_Variant::Nuke, 0);
    run({0, 7}, Bomb_Variant::Blast, 30);   // not in flight yet
    Para_Drop d;
    d.pos = {-400, 0};
    para_drops.planes.push_back(d);
    world_audio_step(flying());
    const Voice* rotor = voice_of(world_audio.heli_loop);
    const Voice* engines = voice_of(world_audio.plane_loop);
    ASSERT_TRUE(rotor && engines);
    EXPECT_TRUE(rotor->loop && rotor->world && engines->loop);
    EXPECT_EQ(rotor->world_pos.y, 120);  // the medevac is the nearest helicopter
    EXPECT_EQ(rotor->range, config.audio_range_aircraft);
    EXPECT_EQ(engines->world_pos.x, -400);  // the transport is nearer than the bomber
    EXPECT_EQ(engines->range, config.audio_range_plane);
    EXPECT_EQ(engines->floor, config.audio_floor_plane);
    // The loops follow their aircraft; one voice each however many fly.
    vehicles.medevacs[0].alive = false;
    para_drops.planes.clear();
    world_audio_step(flying());
    ASSERT_EQ(voice_of(world_audio.heli_loop), rotor);
    EXPECT_EQ(rotor->world_pos.x, 300);
    EXPECT_EQ(voice_of(world_audio.plane_loop)->world_pos.y, 500);
    int loops = 0;
    for (const Voice& v : audio_mixer.voices) loops += v.active && !v.release && v.loop;
    EXPECT_EQ(loops, 2);
    // Only in battle: a won battle silences them.
    world_audio_step(flying(Game_State::Won));
    EXPECT_EQ(world_audio.heli_loop.generation, 0);
    EXPECT_EQ(world_audio.plane_loop.generation, 0);
    EXPECT_TRUE(rotor->release || !rotor->active);
}

TEST_F(WorldAudio, ANewMoshPitSoundsTheMutationAtThePit) {
    auto pit = [](V2 c) {
        Mosh_Pit p{};
        p.center = c;
        units.pits.push_back(p);
        units.mosh_started++;
    };
    pit({400, 0});
    pit({-90, 30});  // the newest pit is heard
    world_audio_step(frame());
    std::vector<const Voice*> v = one_shots();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->range, config.audio_range_mutation);
    EXPECT_EQ(v[0]->floor, config.audio_floor_mutation);
    EXPECT_EQ(v[0]->world_pos.x, -90);
    EXPECT_FLOAT_EQ(v[0]->volume, config.audio_vol_zombie_mutation);
    EXPECT_EQ(world_audio.mosh_seen, 2);
    // Within its second of cooldown another pit stays quiet; after it, one sounds.
    pit({10, 10});
    world_audio_step(frame());
    EXPECT_EQ(one_shots().size(), 1u);
    for (int i = 0; i < 60; i++) world_audio_step(frame());
    pit({20, 20});
    world_audio_step(frame());
    EXPECT_EQ(one_shots().size(), 2u);
    // A battle reset lowers the counter: nothing sounds, the count starts over.
    units_reset();
    for (int i = 0; i < 60; i++) world_audio_step(frame());
    const size_t before = one_shots().size();
    world_audio_step(frame());
    EXPECT_EQ(world_audio.mosh_seen, 0);
    EXPECT_EQ(one_shots().size(), before);
}

}  // namespace
