// The software mixer: 48 voices mixed into the output device's buffers on the
// audio thread, with gain ramps, linear resampling, loops, a one-pole low-pass
// per voice, click-free stops and a peak limiter. Game threads start and stop
// voices through generation-checked handles; a handle goes stale once its slot
// is reused. Everything in `audio_mixer` below the three volumes is guarded by
// its `lock`, which every reader and writer holds only briefly.
//
// Entry points:
//   audio_mix         the stream callback; a pure function of the mixer record,
//                     so tests and benchmarks call it directly
//   voice_play        start a voice that is not placed in the world
//   voice_play_at     start a world voice (distance gain from sfx_falloff)
//   voice_stop        release a voice: it ramps to silence over one buffer
//   voice_is_current  whether a handle still names its voice
//   audio_mixer_reset the start-up values of the record (volumes, listener)
//   audio_set_volumes the player's master, music and effects volumes (settings)
//   audio_volume_setting one volume line of the player's settings file
//   audio_volumes     the three volumes as the mixer holds them
//   audio_set_paused  the game paused or resumed (the frame)
// The device itself is started and stopped by audio_init / sfx_shutdown (audio/sfx.h).
#pragma once
#include <mutex>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

constexpr int AUDIO_VOICES = 48;

// A decoded sound at the output rate; immutable once made, owns its samples.
struct Sound_Clip {
    std::vector<i16> samples;  // channels interleaved
    i64 sample_count = 0;      // frames × channels (the size of samples)
    i64 channels = 1;          // at least 1
};

struct Voice {
    const i16* samples = nullptr;  // borrowed from a Sound_Clip, never freed by the voice
    i64 sample_count = 0;
    i64 channels = 1;
    f64 pos = 0;        // play position in frames
    f32 rate = 1;       // frames advanced per output frame, 0.25..4
    bool music = false; // the music volume applies instead of the effects volume
    f32 volume = 0;     // the voice's own volume
    bool active = false;
    bool loop = false;
    bool world = false; // a positional world sound
    V2 world_pos = {};  // metres on the map (world voices)
    f32 range = 0;      // metres at which it falls silent (world voices)
    f32 floor = 0;      // least gain while on screen (world voices)
    f32 dist_gain = 1;
    f32 lp_coef = 1;    // one-pole low-pass coefficient; 1 = no filter
    f32 gain = 0;       // gain reached at the end of the last mixed buffer
    f32 lp_state[2] = {0, 0};
    bool release = false;  // free the slot once gain has ramped to silence
    i32 generation = 0;    // the slot's generation when it was started
};

// Slot and generation; generation 0 is the empty handle.
struct Voice_Handle {
    i64 slot = 0;
    i32 generation = 0;
};

struct Audio_Mixer {
    f32 master = 0.8f;
    f32 music = 0.6f;
    f32 sfx = 0.9f;
    std::mutex lock;  // guards the volumes and everything below
    Voice voices[AUDIO_VOICES];
    i32 generations[AUDIO_VOICES] = {};
    bool audio_up = false;    // the output device started
    i64 out_rate = 48000;     // output sample rate, Hz
    V2 listener_pos = {};     // map point at the screen's centre, metres
    f32 listener_height = 100;
    f32 floor_reach = 0;      // metres from the screen centre to its corner
    f32 full_distance = 150;
    f32 falloff_exp = 2;
    f32 muffle_distance = 1400;
    f32 muffle_hz = 700;
    f32 limiter_gain = 1;
    bool paused = false;      // the game is paused: world voices fade and hold
};

extern Audio_Mixer audio_mixer;

// Puts the start-up values into the record: volumes, limiter, listener,
// every voice free and every generation 0. audio_up false, out_rate 48000.
void audio_mixer_reset(Audio_Mixer& m);

// Mixes `frames` frames of `channels` interleaved floats into out (which it
// zeroes first) under the mixer's lock; the stream callback of the device.
void audio_mix(f32* out, i32 frames, i32 channels, void* mixer);

// Starts clip as a voice that is not placed in the world (it keeps playing
// while the game is paused). rate is clamped to 0.25..4; cutoff_hz > 0 adds a
// low-pass at that cutoff. The empty handle when the output is down, the clip
// is empty or all 48 voices loop.
Voice_Handle voice_play(const Sound_Clip& clip, f32 volume, f32 rate, f32 cutoff_hz);

// Starts clip at a map position with the distance gain and muffling of
// sfx_falloff; start is the fraction 0..1 of the clip to begin at. A one-shot
// too quiet to hear (volume × distance gain < 0.002) is not started; a loop
// fades in over its first buffer.
Voice_Handle voice_play_at(const Sound_Clip& clip, V2 pos, f32 range, bool loop, f32 volume, f32 start,
                           f32 rate, f32 floor);

// Releases the voice when the handle is current; a stale handle does nothing.
void voice_stop(Voice_Handle h);

// True when the handle's slot is playing the voice it was given for. The
// caller holds the mixer's lock (the _locked form) or not (the other).
bool voice_is_current_locked(const Audio_Mixer& m, Voice_Handle h);
// A test seam: only tests call it; the game does not.
bool voice_is_current(Voice_Handle h);

// The one-pole low-pass coefficient for a cutoff (clamped to 20..20000 Hz) at
// an output rate: 1 − exp(−2π · cutoff / rate).
f32 audio_lowpass_coef(f32 cutoff_hz, i64 out_rate);

// Sets the three volumes under the lock (the settings screen and file). The
// audio thread reads them under the same lock for every buffer, so a change
// reaches playing voices through their next gain ramp.
void audio_set_volumes(f32 master, f32 music, f32 sfx);
struct Audio_Volumes {
    f32 master, music, sfx;
};
Audio_Volumes audio_volumes();
// One volume of the player's settings file, by its key: "master_volume",
// "music_volume" or "sfx_volume", clamped to 0..1 (the settings file's reader
// has judged the text); false for any other key or a value that is no number.
bool audio_volume_setting(std::string_view key, f32 value);
// Sets or clears `paused` under the lock: while set, world voices fade out
// over one buffer and hold their place; other voices play on.
void audio_set_paused(bool paused);
