// The mixer: voice slots, starting and stopping voices, and the mix of one
// output buffer (voices, then the peak limiter, then the final clamp).
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "audio/sfx.h"

Audio_Mixer audio_mixer;

// Voices released or faded below this gain are silent.
constexpr f32 SILENT_GAIN = 1e-4f;
// A one-shot quieter than this at its place is not worth a voice.
constexpr f32 AUDIBLE_GAIN = 0.002f;
// Coefficients at or above this pass the signal through unfiltered.
constexpr f32 LP_OFF = 0.999f;
// The limiter's attack reaches its target within this many frames.
constexpr i32 LIMITER_ATTACK_FRAMES = 48;
constexpr f64 LIMITER_RELEASE_SECONDS = 0.3;
constexpr f32 LIMITER_CEILING = 0.9f;

void audio_mixer_reset(Audio_Mixer& m) {
    std::lock_guard<std::mutex> g(m.lock);
    m.master = 0.8f;
    m.music = 0.6f;
    m.sfx = 0.9f;
    for (Voice& v : m.voices) v = Voice{};
    for (i32& g2 : m.generations) g2 = 0;
    m.audio_up = false;
    m.out_rate = 48000;
    m.listener_pos = {0, 0};
    m.listener_height = 100;
    m.floor_reach = 0;
    m.full_distance = 150;
    m.falloff_exp = 2;
    m.muffle_distance = 1400;
    m.muffle_hz = 700;
    m.limiter_gain = 1;
    m.paused = false;
}

void audio_set_volumes(f32 master, f32 music, f32 sfx) {
    std::lock_guard<std::mutex> g(audio_mixer.lock);
    audio_mixer.master = master;
    audio_mixer.music = music;
    audio_mixer.sfx = sfx;
}

Audio_Volumes audio_volumes() {
    std::lock_guard<std::mutex> g(audio_mixer.lock);
    return {audio_mixer.master, audio_mixer.music, audio_mixer.sfx};
}

bool audio_volume_setting(std::string_view key, f32 value) {
    int which = key == "master_volume" ? 0 : key == "music_volume" ? 1 : key == "sfx_volume" ? 2 : -1;
    if (which < 0 || std::isnan(value)) return false;
    Audio_Volumes a = audio_volumes();
    f32* slot[3] = {&a.master, &a.music, &a.sfx};
    *slot[which] = std::clamp(value, 0.0f, 1.0f);
    audio_set_volumes(a.master, a.music, a.sfx);
    return true;
}

void audio_set_paused(bool paused) {
    std::lock_guard<std::mutex> g(audio_mixer.lock);
    audio_mixer.paused = paused;
}

static i64 clip_frames(i64 sample_count, i64 channels) { return sample_count / std::max<i64>(channels, 1); }

// Mixes one active voice into out; frees its slot when it ends or has faded.
static void mix_voice(Audio_Mixer& m, Voice& v, f32* out, i32 n, i32 c) {
    i64 frames = clip_frames(v.sample_count, v.channels);
    if (frames <= 0) {
        v.active = false;
        return;
    }
    f32 g0 = v.gain;
    f32 target = (v.music ? m.music : m.sfx) * m.master * v.volume;
    if (m.paused && v.world) {
        // A paused world sound fades out and then holds its place, silent.
        if (g0 <= SILENT_GAIN) {
            v.gain = 0;
            if (v.release) v.active = false;
            return;
        }
        target = 0;
    } else if (v.world) {
        target *= v.dist_gain;
    }
    const i16* s = v.samples;
    i64 ch = std::max<i64>(v.channels, 1);
    i64 right_ch = ch >= 2 ? 1 : 0;
    bool filtered = v.lp_coef < LP_OFF;
    f64 step = v.rate > 0 ? (f64)v.rate : 1.0;
    constexpr f32 TO_FLOAT = 1.0f / 32768.0f;
    for (i32 j = 1; j <= n; j++) {
        if (v.pos >= (f64)frames) {
            if (!v.loop) {
                v.active = false;
                break;
            }
            v.pos -= (f64)frames;
            if (v.pos >= (f64)frames) v.pos = 0;
        }
        i64 i0 = (i64)v.pos;
        i64 i1 = i0 + 1;
        if (i1 >= frames) i1 = v.loop ? 0 : frames - 1;
        f32 t = (f32)(v.pos - (f64)i0);
        f32 l0 = s[i0 * ch], l1 = s[i1 * ch];
        f32 r0 = s[i0 * ch + right_ch], r1 = s[i1 * ch + right_ch];
        f32 left = (l0 + (l1 - l0) * t) * TO_FLOAT;
        f32 right = (r0 + (r1 - r0) * t) * TO_FLOAT;
        if (filtered) {
            v.lp_state[0] += (left - v.lp_state[0]) * v.lp_coef;
            v.lp_state[1] += (right - v.lp_state[1]) * v.lp_coef;
            left = v.lp_state[0];
            right = v.lp_state[1];
        } else {
            v.lp_state[0] = left;
            v.lp_state[1] = right;
        }
        f32 g = g0 + (target - g0) * (f32)j / (f32)n;
        f32* o = out + (i64)(j - 1) * c;
        if (c == 1) {
            o[0] += g * (left + right) * 0.5f;
        } else {
            o[0] += g * left;
            o[1] += g * right;
        }
        v.pos += step;
    }
    v.gain = target;
    if (v.release && target <= SILENT_GAIN) v.active = false;
}

// Scales the buffer so that its peak stays under the ceiling: a fast attack
// over the first frames, a slow recovery toward unity.
static void mix_limit(Audio_Mixer& m, f32* out, i32 n, i32 c) {
    f32 peak = 0;
    for (i64 i = 0; i < (i64)n * c; i++) peak = std::max(peak, std::fabs(out[i]));
    f32 target = peak > LIMITER_CEILING ? LIMITER_CEILING / peak : 1.0f;
    f32 e = m.limiter_gain;
    if (e > target) {
        i32 ramp = std::min(n, LIMITER_ATTACK_FRAMES);
        for (i32 j = 0; j < n; j++) {
            f32 k = j < LIMITER_ATTACK_FRAMES ? e + (target - e) * (f32)(j + 1) / (f32)ramp : target;
            for (i32 ch = 0; ch < c; ch++) out[(i64)j * c + ch] *= k;
        }
    } else {
        f32 recover = (f32)(1.0 - (1.0 - e) * std::exp(-(f64)n / (LIMITER_RELEASE_SECONDS *
                                                                     (f64)std::max<i64>(m.out_rate, 1))));
        target = std::min(target, recover);
        if (!(e >= 0.9999f && target >= 0.9999f)) {
            for (i32 j = 1; j <= n; j++) {
                f32 k = e + (target - e) * (f32)j / (f32)n;
                for (i32 ch = 0; ch < c; ch++) out[(i64)(j - 1) * c + ch] *= k;
            }
        }
    }
    m.limiter_gain = target;
}

void audio_mix(f32* out, i32 frames, i32 channels, void* mixer) {
    if (frames < 1 || channels < 1) return;
    Audio_Mixer& m = *(Audio_Mixer*)mixer;
    memset(out, 0, sizeof(f32) * (size_t)frames * (size_t)channels);
    {
        std::lock_guard<std::mutex> g(m.lock);
        for (Voice& v : m.voices) {
            if (v.active) mix_voice(m, v, out, frames, channels);
        }
        mix_limit(m, out, frames, channels);
    }
    for (i64 i = 0; i < (i64)frames * channels; i++) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Picks the slot for a new voice: a free one, else the quietest one-shot
// (the first of equals); -1 when every voice loops. Lock held.
static i64 voice_pick_slot(const Audio_Mixer& m) {
    for (i64 i = 0; i < AUDIO_VOICES; i++) {
        if (!m.voices[i].active) return i;
    }
    i64 best = -1;
    for (i64 i = 0; i < AUDIO_VOICES; i++) {
        const Voice& v = m.voices[i];
        if (v.loop) continue;
        if (best < 0 || v.gain < m.voices[best].gain) best = i;
    }
    return best;
}

// The generation after g, never 0 (the empty handle's).
static i32 generation_next(i32 g) {
    i32 n = (i32)((u32)g + 1u);
    return n == 0 ? 1 : n;
}

// Fills a fresh voice from a clip into a picked slot. Lock held.
static Voice_Handle voice_start_locked(Audio_Mixer& m, const Voice& proto) {
    i64 slot = voice_pick_slot(m);
    if (slot < 0) return {};
    i32 gen = generation_next(m.generations[slot]);
    m.generations[slot] = gen;
    Voice& v = m.voices[slot];
    v = proto;
    v.generation = gen;
    return {slot, gen};
}

static Voice voice_from_clip(const Sound_Clip& clip, f32 volume, f32 rate) {
    Voice v;
    v.samples = clip.samples.data();
    v.sample_count = clip.sample_count;
    v.channels = std::max<i64>(clip.channels, 1);
    v.pos = 0;
    v.rate = std::clamp(rate, 0.25f, 4.0f);
    v.volume = volume;
    v.active = true;
    v.dist_gain = 1;
    v.lp_coef = 1;
    return v;
}

f32 audio_lowpass_coef(f32 cutoff_hz, i64 out_rate) {
    return (f32)(1.0 - std::exp(-2.0 * std::numbers::pi * (f64)std::clamp(cutoff_hz, 20.0f, 20000.0f) /
                                (f64)std::max<i64>(out_rate, 1)));
}

Voice_Handle voice_play(const Sound_Clip& clip, f32 volume, f32 rate, f32 cutoff_hz) {
    Audio_Mixer& m = audio_mixer;
    if (!m.audio_up || clip.sample_count <= 0 || clip.samples.empty()) return {};
    Voice v = voice_from_clip(clip, volume, rate);
    std::lock_guard<std::mutex> g(m.lock);
    v.gain = volume * m.master * m.sfx;  // full level at once, no ramp
    if (cutoff_hz > 0) v.lp_coef = audio_lowpass_coef(cutoff_hz, m.out_rate);
    return voice_start_locked(m, v);
}

Voice_Handle voice_play_at(const Sound_Clip& clip, V2 pos, f32 range, bool loop, f32 volume, f32 start,
                           f32 rate, f32 floor) {
    Audio_Mixer& m = audio_mixer;
    if (!m.audio_up || clip.sample_count <= 0 || clip.samples.empty()) return {};
    Sfx_Falloff f = sfx_falloff(pos, range, m.out_rate, floor);
    if (!loop && volume * f.gain < AUDIBLE_GAIN) return {};
    Voice v = voice_from_clip(clip, volume, rate);
    i64 frames = clip_frames(clip.sample_count, v.channels);
    f64 first = std::trunc((f64)start * (f64)frames);
    if (!(first >= 0)) first = 0;  // also catches a start that is not a number
    v.pos = std::min(first, (f64)std::max<i64>(frames - 1, 0));
    v.loop = loop;
    v.world = true;
    v.world_pos = pos;
    v.range = range;
    v.floor = floor;
    v.dist_gain = f.gain;
    v.lp_coef = f.lp_coef;
    std::lock_guard<std::mutex> g(m.lock);
    // A loop fades in over its first buffer; a one-shot starts at its level.
    v.gain = loop ? 0.0f : volume * m.master * m.sfx * f.gain;
    return voice_start_locked(m, v);
}

bool voice_is_current_locked(const Audio_Mixer& m, Voice_Handle h) {
    if (h.generation == 0 || h.slot < 0 || h.slot >= AUDIO_VOICES) return false;
    const Voice& v = m.voices[h.slot];
    return v.active && v.generation == h.generation;
}

bool voice_is_current(Voice_Handle h) {
    Audio_Mixer& m = audio_mixer;
    if (!m.audio_up || h.generation == 0 || h.slot < 0 || h.slot >= AUDIO_VOICES) return false;
    std::lock_guard<std::mutex> g(m.lock);
    return voice_is_current_locked(m, h);
}

void voice_stop(Voice_Handle h) {
    Audio_Mixer& m = audio_mixer;
    if (!m.audio_up || h.generation == 0 || h.slot < 0 || h.slot >= AUDIO_VOICES) return;
    std::lock_guard<std::mutex> g(m.lock);
    if (!voice_is_current_locked(m, h)) return;
    Voice& v = m.voices[h.slot];
    v.volume = 0;
    v.release = true;
}
