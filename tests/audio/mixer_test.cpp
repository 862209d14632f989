#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "audio_test_util.h"

namespace {

constexpr f32 HALF = 16384.0f / 32768.0f;  // a sample of 16384

TEST(Mixer, OneShotPlaysAtItsLevelThenFreesItsSlot) {
    mixer_up_for_test();
    Sound_Clip clip = clip_const(100, 16384);
    Voice_Handle h = voice_play(clip, 0.5f, 1, 0);
    ASSERT_NE(h.generation, 0);
    EXPECT_TRUE(voice_is_current(h));
    std::vector<f32> out = mix_block(256);
    EXPECT_FLOAT_EQ(out[0], 0.5f * HALF);  // no ramp at the start
    EXPECT_FLOAT_EQ(out[1], 0.5f * HALF);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f * HALF);
    EXPECT_EQ(out[2 * 100], 0.0f);  // ended, and the rest of the buffer was zeroed
    EXPECT_EQ(out[2 * 255 + 1], 0.0f);
    EXPECT_FALSE(voice_is_current(h));

    // Master and effects volumes multiply in; the empty clip and a down output start nothing.
    audio_set_volumes(0.5f, 1, 0.5f);
    h = voice_play(clip, 1, 1, 0);
    EXPECT_FLOAT_EQ(mix_block(4)[0], 0.25f * HALF);
    EXPECT_EQ(voice_play(Sound_Clip{}, 1, 1, 0).generation, 0);
    audio_mixer.audio_up = false;
    EXPECT_EQ(voice_play(clip, 1, 1, 0).generation, 0);
}

TEST(Mixer, ChannelsOfClipAndDevice) {
    Sound_Clip stereo = clip_of({16384, -8192}, 2);
    Sound_Clip mono = clip_const(1, 16384);
    Sound_Clip three = clip_of({16384, -8192, 30000}, 3);  // a third channel is never heard
    struct {
        const Sound_Clip* clip;
        i32 device_channels;
        std::vector<f32> want;
    } cases[] = {
        {&stereo, 2, {0.5f, -0.25f}},
        {&mono, 2, {0.5f, 0.5f}},
        {&stereo, 1, {0.125f}},  // a mono device gets the average of left and right
        {&three, 4, {0.5f, -0.25f, 0, 0}},  // extra device channels stay silent
    };
    for (auto& c : cases) {
        mixer_up_for_test();
        voice_play(*c.clip, 1, 1, 0);
        std::vector<f32> out = mix_block(1, c.device_channels);
        for (size_t i = 0; i < c.want.size(); i++) EXPECT_FLOAT_EQ(out[i], c.want[i]) << i;
    }
    // A clip with fewer samples than channels is dropped on its first mix.
    mixer_up_for_test();
    Sound_Clip short_clip = clip_of({5}, 2);
    Voice_Handle h = voice_play(short_clip, 1, 1, 0);
    ASSERT_NE(h.generation, 0);
    EXPECT_EQ(mix_block(8)[0], 0.0f);
    EXPECT_FALSE(voice_is_current(h));
}

TEST(Mixer, RateIsClampedAndResamplesLinearly) {
    mixer_up_for_test();
    Sound_Clip ramp = clip_of({0, 16384, 0, -16384});
    Voice_Handle fast = voice_play(ramp, 1, 5, 0);
    Voice_Handle slow = voice_play(ramp, 1, 0.1f, 0);
    EXPECT_EQ(audio_mixer.voices[fast.slot].rate, 4.0f);
    EXPECT_EQ(audio_mixer.voices[slow.slot].rate, 0.25f);
    mixer_up_for_test();
    voice_play(ramp, 1, 0.5f, 0);
    std::vector<f32> out = mix_block(9, 1);
    // Past the last frame it holds that frame, then ends.
    std::vector<f32> want = {0, 0.25f, 0.5f, 0.25f, 0, -0.25f, -0.5f, -0.5f, 0};
    for (size_t i = 0; i < want.size(); i++) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
    EXPECT_FALSE(audio_mixer.voices[0].active);
}

TEST(Mixer, LoopsWrapAndRestartAfterAJumpPastAWholeClip) {
    mixer_up_for_test();
    audio_mixer.listener_height = 0;  // the source sits at the listener: full gain, no filter
    std::vector<i16> s;
    for (int i = 0; i < 10; i++) s.push_back((i16)((i + 1) * 1000));
    Sound_Clip clip = clip_of(s);
    Voice_Handle h = voice_play_at(clip, {0, 0}, 1000, true, 1, 0, 1, 0);
    ASSERT_NE(h.generation, 0);
    Voice& v = audio_mixer.voices[h.slot];
    EXPECT_EQ(v.gain, 0.0f);  // a loop fades in over its first buffer
    std::vector<f32> out = mix_block(4, 1);
    EXPECT_FLOAT_EQ(out[3], 4000.0f / 32768.0f);
    EXPECT_FLOAT_EQ(out[0], 0.25f * 1000.0f / 32768.0f);

    struct {
        f64 pos;
        f32 want;  // first output sample, in sample units
    } cases[] = {{15, 6000}, {25, 1000}, {9.5, 5500}};  // past the end; a whole clip past; between last and first
    for (auto& c : cases) {
        v.pos = c.pos;
        EXPECT_FLOAT_EQ(mix_block(1, 1)[0] * 32768.0f, c.want) << c.pos;
    }
    EXPECT_TRUE(v.active);
}

TEST(Mixer, StopRampsToSilenceOverOneBufferAndStaleHandlesAreIgnored) {
    mixer_up_for_test();
    Sound_Clip clip = clip_const(10000, 16384);
    Voice_Handle h = voice_play(clip, 1, 1, 0);
    mix_block(256);
    voice_stop(h);
    std::vector<f32> out = mix_block(256);
    EXPECT_NEAR(out[0], HALF * (1 - 1.0f / 256), 1e-6);
    EXPECT_NEAR(out[2 * 127], HALF * 0.5f, 1e-6);
    EXPECT_NEAR(out[2 * 255], 0.0f, 1e-6);
    EXPECT_FALSE(voice_is_current(h));

    Voice_Handle again = voice_play(clip, 1, 1, 0);
    EXPECT_EQ(again.slot, h.slot);
    EXPECT_NE(again.generation, h.generation);
    voice_stop(h);  // the old handle must not touch the new sound
    voice_stop(Voice_Handle{});
    voice_stop(Voice_Handle{AUDIO_VOICES, again.generation});
    voice_stop(Voice_Handle{-1, again.generation});
    EXPECT_FALSE(audio_mixer.voices[again.slot].release);
    EXPECT_FLOAT_EQ(mix_block(4)[0], HALF);
}

TEST(Mixer, StealsTheQuietestOneShotButNeverALoop) {
    mixer_up_for_test();
    audio_mixer.listener_height = 0;
    Sound_Clip clip = clip_const(48000, 1000);
    Voice_Handle handles[AUDIO_VOICES];
    for (int i = 0; i < AUDIO_VOICES; i++) {
        f32 volume = (i == 7 || i == 20) ? 0.1f : 1.0f + (f32)i;
        handles[i] = voice_play(clip, volume, 1, 0);
        ASSERT_EQ(handles[i].slot, i);
    }
    Voice_Handle h = voice_play(clip, 1, 1, 0);
    EXPECT_EQ(h.slot, 7);  // the first of the two quietest
    EXPECT_FALSE(voice_is_current(handles[7]));
    voice_stop(handles[7]);  // a handle kept after the steal does not stop the new sound
    EXPECT_FALSE(audio_mixer.voices[7].release);
    EXPECT_TRUE(voice_is_current(h));

    // 47 loops and one one-shot: the one-shot is taken, however loud.
    mixer_up_for_test();
    audio_mixer.listener_height = 0;
    for (int i = 0; i < AUDIO_VOICES; i++) {
        if (i == 30) {
            voice_play(clip, 4, 1, 0);
        } else {
            ASSERT_NE(voice_play_at(clip, {0, 0}, 1000, true, 0.01f, 0, 1, 0).generation, 0);
        }
    }
    EXPECT_EQ(voice_play(clip, 1, 1, 0).slot, 30);
    // Every voice loops: the new sound is dropped.
    EXPECT_NE(voice_play_at(clip, {0, 0}, 1000, true, 1, 0, 1, 0).generation, 0);  // replaces slot 30's one-shot
    EXPECT_EQ(voice_play(clip, 1, 1, 0).generation, 0);
    EXPECT_EQ(voice_play_at(clip, {0, 0}, 1000, true, 1, 0, 1, 0).generation, 0);
}

TEST(Mixer, GenerationsSkipZeroWhenTheyWrap) {
    mixer_up_for_test();
    Sound_Clip clip = clip_const(10, 1);
    audio_mixer.generations[0] = -1;
    EXPECT_EQ(voice_play(clip, 1, 1, 0).generation, 1);
    audio_mixer.generations[1] = INT_MAX;
    EXPECT_EQ(voice_play(clip, 1, 1, 0).generation, INT_MIN);
}

TEST(Mixer, LowPassFollowsTheOnePoleFormula) {
    mixer_up_for_test();
    Sound_Clip clip = clip_const(100, 16384);
    Voice_Handle h = voice_play(clip, 1, 1, 1000);
    f32 k = (f32)(1 - std::exp(-2 * std::numbers::pi * 1000 / 48000));
    EXPECT_FLOAT_EQ(audio_mixer.voices[h.slot].lp_coef, k);
    EXPECT_FLOAT_EQ(audio_lowpass_coef(5, 48000), audio_lowpass_coef(20, 48000));  // cutoff clamped to 20..20000
    EXPECT_FLOAT_EQ(audio_lowpass_coef(90000, 48000), audio_lowpass_coef(20000, 48000));
    std::vector<f32> out = mix_block(2, 1);
    f32 y1 = HALF * k;
    EXPECT_FLOAT_EQ(out[0], y1);
    EXPECT_FLOAT_EQ(out[1], y1 + (HALF - y1) * k);
}

TEST(Mixer, WorldVoicesTakeTheirDistanceGainAndMuffling) {
    mixer_up_for_test();
    audio_mixer.listener_height = 0;
    audio_mixer.falloff_exp = 1;
    Sound_Clip clip = clip_const(4800, 16384);
    // 650 m away, range 1150, full volume within 150: halfway down a straight fade.
    Voice_Handle h = voice_play_at(clip, {650, 0}, 1150, false, 1, 0, 1, 0);
    ASSERT_NE(h.generation, 0);
    const Voice& v = audio_mixer.voices[h.slot];
    EXPECT_FLOAT_EQ(v.dist_gain, 0.5f);
    EXPECT_FLOAT_EQ(v.gain, 0.5f);  // a one-shot starts at its level
    f32 cutoff = 20000.0f * std::pow(700.0f / 20000.0f, 500.0f / 1250.0f);
    EXPECT_FLOAT_EQ(v.lp_coef, audio_lowpass_coef(cutoff, 48000));
    EXPECT_LT(v.lp_coef, 0.999f);
    std::vector<f32> out = mix_block(1024);
    EXPECT_NEAR(out[2 * 1023], 0.5f * HALF, 1e-4);  // the filter has settled on the held level
    EXPECT_LT(out[0], 0.5f * HALF);                 // and rises into it

    // A one-shot too quiet to hear is not started; a loop is, silent until it comes closer.
    EXPECT_EQ(voice_play_at(clip, {5000, 0}, 1150, false, 1, 0, 1, 0).generation, 0);
    EXPECT_EQ(voice_play_at(clip, {0, 0}, 1150, false, 0.001f, 0, 1, 0).generation, 0);
    Voice_Handle loop = voice_play_at(clip, {5000, 0}, 1150, true, 1, 0.5f, 1, 0);
    ASSERT_NE(loop.generation, 0);
    EXPECT_EQ(audio_mixer.voices[loop.slot].pos, 2400);  // the start point is a fraction of the clip
    Voice_Handle end = voice_play_at(clip, {0, 0}, 1150, true, 1, 7, 1, 0);
    EXPECT_EQ(audio_mixer.voices[end.slot].pos, 4799);  // clamped to the last frame
}

TEST(Mixer, LimiterCatchesAPeakFastAndRecoversSlowly) {
    mixer_up_for_test();
    Sound_Clip loud = clip_const(48000, 16384);
    Voice_Handle h = voice_play(loud, 3.6f, 1, 0);  // peaks at 1.8
    std::vector<f32> out = mix_block(1024);
    EXPECT_FLOAT_EQ(out[2 * 44], 1.8f * (1 - 0.5f * 45 / 48));  // on its way down over 48 frames
    EXPECT_FLOAT_EQ(out[2 * 47], 0.9f);
    EXPECT_FLOAT_EQ(out[2 * 1023 + 1], 0.9f);
    EXPECT_EQ(out[0], 1.0f);  // what is still above full scale is clamped
    EXPECT_FLOAT_EQ(audio_mixer.limiter_gain, 0.5f);

    // Quiet again: back toward 1 with a 0.3 s time constant.
    audio_mixer.voices[h.slot].active = false;
    Sound_Clip quiet = clip_const(48000, 3277);
    voice_play(quiet, 1, 1, 0);
    for (int k = 1; k <= 6; k++) {
        mix_block(1024);
        f64 want = 1 - 0.5 * std::exp(-(f64)k * 1024 / (0.3 * 48000));
        EXPECT_NEAR(audio_mixer.limiter_gain, want, 1e-5) << k;
    }
}

TEST(Mixer, PauseFadesWorldVoicesAndHoldsThemWhileInterfaceSoundsPlayOn) {
    mixer_up_for_test();
    audio_mixer.listener_height = 0;
    Sound_Clip left_only = clip_of(std::vector<i16>(2 * 48000, 0), 2);
    for (size_t i = 0; i < left_only.samples.size(); i += 2) left_only.samples[i] = 16384;
    Sound_Clip mono = clip_const(48000, 4096);  // quiet enough that the limiter stays out of it
    Voice_Handle ui = voice_play(left_only, 1, 1, 0);
    Voice_Handle world = voice_play_at(mono, {0, 0}, 1000, false, 1, 0, 1, 0);
    Voice_Handle gone = voice_play_at(mono, {0, 0}, 1000, false, 1, 0, 1, 0);
    voice_stop(gone);
    audio_set_paused(true);
    std::vector<f32> out = mix_block(256);
    EXPECT_NEAR(out[2 * 255 + 1], 0.0f, 1e-6);  // world sound faded out over the buffer
    EXPECT_NEAR(out[2 * 255], HALF, 1e-6);      // the interface sound plays on
    EXPECT_FALSE(voice_is_current(gone));       // a released one-shot is freed
    f64 held = audio_mixer.voices[world.slot].pos;
    out = mix_block(256);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(audio_mixer.voices[world.slot].pos, held);  // silent in place
    EXPECT_TRUE(voice_is_current(world));
    EXPECT_TRUE(voice_is_current(ui));
    audio_set_paused(false);
    out = mix_block(256);
    EXPECT_NEAR(out[2 * 255 + 1], 0.125f, 1e-6);  // back in over one buffer
}

}  // namespace

namespace {

// The player's volume lines reach the mixer: clamped, a value that is no
// number or a line for another key left alone; a voice already playing moves
// to the new level over its next buffer.
TEST(Mixer, PlayersVolumesReachTheMixer) {
    mixer_up_for_test();
    audio_mixer_reset(audio_mixer);
    audio_mixer.audio_up = true;
    struct Case {
        const char* key;
        f32 value;
        bool taken;
        Audio_Volumes after;
    } cases[] = {
        {"master_volume", 0.5f, true, {0.5f, 0.6f, 0.9f}},
        {"music_volume", 2, true, {0.5f, 1.0f, 0.9f}},
        {"sfx_volume", -2, true, {0.5f, 1.0f, 0.0f}},
        {"sfx_volume", NAN, false, {0.5f, 1.0f, 0.0f}},
        {"volume", 0.1f, false, {0.5f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(audio_volume_setting(c.key, c.value), c.taken) << c.key;
        Audio_Volumes v = audio_volumes();
        EXPECT_EQ(v.master, c.after.master) << c.key << " " << c.value;
        EXPECT_EQ(v.music, c.after.music) << c.key << " " << c.value;
        EXPECT_EQ(v.sfx, c.after.sfx) << c.key << " " << c.value;
    }
    audio_set_volumes(1, 1, 1);
    Sound_Clip clip = clip_const(4096, 16384);
    Voice_Handle h = voice_play(clip, 1, 1, 0);
    EXPECT_FLOAT_EQ(mix_block(4)[0], HALF);
    audio_volume_setting("master_volume", 0.5f);
    std::vector<f32> ramp = mix_block(64);
    EXPECT_LT(ramp[2 * 63], HALF);                        // ramping down over the buffer
    EXPECT_FLOAT_EQ(mix_block(4)[0], 0.5f * HALF);       // then at the new level
    voice_stop(h);
    mix_block(64);
    audio_mixer_reset(audio_mixer);
}

}  // namespace
