// Sound effect playback, the listener and the audio subsystem's start and end.
#include "audio/sfx.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "audio/wav.h"
#include "config/config.h"
#include "platform/audio_device.h"
#include "platform/clock.h"

// Turns effect requests into mixer voices: each play looks up a group's volume and range in the
// config, draws jitter and a take from the bank, and hands the clip to voice_play or
// voice_play_at. Two pieces of state are shared with other threads: the mixer record, written here
// under its lock, and the bank's groups, which a loader thread fills and sfx_ready gates.
// audio_init must come before any play, and sfx_shutdown undoes it in a fixed order because voices
// borrow the samples of the bank's clips. Loops and the listener are refreshed by repeated calls,
// not by the mixer.
Sfx_Play_State sfx_play_state;

static std::thread sfx_loader;

constexpr i64 DENY_REPEAT_NS = 100'000'000;  // a deny within 0.1 s of the last is dropped
constexpr i64 CLICK_CUT_NS = 50'000'000;     // a deny this soon after a click cuts the click

bool audio_init(const std::string& sounds_dir) {
    // Allows a second start: assigning to a std::thread that is still joinable ends the program,
    // and an earlier loader could otherwise set `loaded` after it is cleared below.
    if (sfx_loader.joinable()) sfx_loader.join();
    // The record is reset before the device opens, since the stream callback reads it from then
    // on.
    audio_mixer_reset(audio_mixer);
    Audio_Device_Desc desc;
    desc.sample_rate = 48000;
    desc.channels = 2;
    desc.buffer_frames = 1024;
    desc.stream_cb = audio_mix;
    desc.user_data = &audio_mixer;
    bool up = audio_device_open(desc);
    i32 rate = audio_device_sample_rate();
    i64 out_rate;
    {
        std::lock_guard<std::mutex> g(audio_mixer.lock);
        audio_mixer.audio_up = up;
        // The device may run at another rate than the 48,000 Hz asked for. The clips below are
        // decoded at the rate kept here; without a device it stays 48,000 so they can still be
        // decoded.
        audio_mixer.out_rate = up && rate >= 1 ? rate : 48000;
        out_rate = audio_mixer.out_rate;
    }
    sfx_play_state = Sfx_Play_State{};
    sfx_bank.loaded.store(false);
    wav_load(sounds_dir + "/ui_click.wav", out_rate, &sfx_bank.click);
    wav_load(sounds_dir + "/ui_deny.wav", out_rate, &sfx_bank.deny);
    // Each run jitters its sounds differently; xorshift must not start at 0.
    sfx_bank.random_state = (u32)clock_steady_ns() | 1u;
    // The thread gets its own copy of sounds_dir, so the caller's string may go away. Group plays
    // stay silent until the worker sets `loaded`.
    sfx_loader = std::thread(sfx_load_worker, &sfx_bank, sounds_dir, out_rate);
    return up;
}

void sfx_shutdown() {
    // The output stops first, so no voice is mixed from a clip being freed.
    audio_device_close();
    {
        std::lock_guard<std::mutex> g(audio_mixer.lock);
        audio_mixer.audio_up = false;
        // Voices hold bare pointers into the clips, so each is dropped before sfx_bank_free
        // releases the samples.
        for (Voice& v : audio_mixer.voices) v.active = false;
    }
    // The worker writes into the bank's groups, so it has to finish before they are freed.
    if (sfx_loader.joinable()) sfx_loader.join();
    sfx_bank_free(&sfx_bank);
    sfx_play_state = Sfx_Play_State{};
}

// Reads the config afresh on each call, so a changed key reaches the next play, and a kept loop at
// its next sfx_loop_keep. The small explosion group uses the mine's key and the large one the
// bomb's.
f32 sfx_volume(Sfx s) {
    const Config& c = config;
    switch (s) {
    case Sfx::Tool_Armed: return c.audio_vol_tool_armed;
    case Sfx::Tool_Cancel: return c.audio_vol_tool_cancel;
    case Sfx::Unit_Place: return c.audio_vol_unit_place;
    case Sfx::Unit_Refund: return c.audio_vol_unit_refund;
    case Sfx::Wall_Placing: return c.audio_vol_wall_placing;
    case Sfx::Game_Start: return c.audio_vol_game_start;
    case Sfx::Game_Victory: return c.audio_vol_game_victory;
    case Sfx::Game_Loss: return c.audio_vol_game_loss;
    case Sfx::Soldier_Shot: return c.audio_vol_soldier_shot;
    case Sfx::Soldier_Reload: return c.audio_vol_reload;
    case Sfx::Soldier_Sniper: return c.audio_vol_sniper_shot;
    case Sfx::Heli_Gatling: return c.audio_vol_heli_gatling;
    case Sfx::Machine_Gun: return c.audio_vol_machine_gun;
    case Sfx::Bomb_Drop: return c.audio_vol_bomb_drop;
    case Sfx::Bomb_Explosion: return c.audio_vol_explosion_mine;
    case Sfx::Bomb_Explosion_Large: return c.audio_vol_explosion_bomb;
    case Sfx::Wall_Pound: return c.audio_vol_wall_pound;
    case Sfx::Wall_Breach: return c.audio_vol_wall_breach;
    case Sfx::Parachute_Open: return c.audio_vol_parachute;
    case Sfx::Heli_Loop: return c.audio_vol_heli_loop;
    case Sfx::Plane_Loop: return c.audio_vol_plane_loop;
    case Sfx::Crowd_Human: return c.audio_vol_crowd_human;
    case Sfx::Crowd_Human_Panic: return c.audio_vol_crowd_panic;
    case Sfx::Crowd_Zombie_A: return c.audio_vol_crowd_zombie_a;
    case Sfx::Crowd_Zombie_B: return c.audio_vol_crowd_zombie_b;
    case Sfx::Worldmap_Select: return c.audio_vol_worldmap_select;
    case Sfx::Worldmap_Whoosh: return c.audio_vol_worldmap_whoosh;
    case Sfx::Ability_Unlock: return c.audio_vol_ability_unlock;
    case Sfx::Nuke_Explosion: return c.audio_vol_explosion_nuke;
    case Sfx::Zombie_Mutation: return c.audio_vol_zombie_mutation;
    case Sfx::City_Intro: return c.audio_vol_city_intro;
    default: return 1.0f;
    }
}

// Both outputs are written on every path, so callers may pass uninitialised variables. A range of
// 0 is also the mark by which sfx_play_at falls back to an unplaced play.
void sfx_world_range(Sfx s, f32* range, f32* floor) {
    const Config& c = config;
    switch (s) {
    case Sfx::Heli_Gatling:
    case Sfx::Bomb_Drop:
    case Sfx::Parachute_Open:
    case Sfx::Heli_Loop: *range = c.audio_range_aircraft, *floor = c.audio_floor_aircraft; return;
    case Sfx::Soldier_Shot:
    case Sfx::Machine_Gun: *range = c.audio_range_gunfire, *floor = c.audio_floor_gunfire; return;
    case Sfx::Soldier_Reload: *range = c.audio_range_reload, *floor = c.audio_floor_reload; return;
    case Sfx::Soldier_Sniper: *range = c.audio_range_sniper, *floor = c.audio_floor_sniper; return;
    case Sfx::Bomb_Explosion:
    case Sfx::Bomb_Explosion_Large:
    case Sfx::Nuke_Explosion: *range = c.audio_range_explosion, *floor = c.audio_floor_explosion; return;
    case Sfx::Crowd_Human:
    case Sfx::Crowd_Human_Panic:
    case Sfx::Crowd_Zombie_A:
    case Sfx::Crowd_Zombie_B: *range = c.audio_range_crowd, *floor = c.audio_floor_crowd; return;
    case Sfx::Zombie_Mutation: *range = c.audio_range_mutation, *floor = c.audio_floor_mutation; return;
    case Sfx::Wall_Pound: *range = c.audio_range_wall_pound, *floor = c.audio_floor_wall_pound; return;
    case Sfx::Wall_Breach: *range = c.audio_range_wall_breach, *floor = c.audio_floor_wall_breach; return;
    case Sfx::Plane_Loop: *range = c.audio_range_plane, *floor = c.audio_floor_plane; return;
    default: *range = 0, *floor = 0; return;
    }
}

// Takes no lock itself: sfx_listener_update and sfx_loop_keep reach it with the mixer's lock held,
// and a std::mutex cannot be locked twice by one thread.
Sfx_Falloff sfx_falloff(V2 pos, f32 range, i64 out_rate, f32 floor) {
    const Audio_Mixer& m = audio_mixer;
    V2 d = pos - m.listener_pos;
    f32 h = std::sqrt(v2_len2(d));
    // The camera's height counts, so a sound under the camera fades as the view zooms out.
    f32 dist = std::sqrt(h * h + m.listener_height * m.listener_height);
    if (dist <= m.full_distance) return {1.0f, 1.0f};
    // With a full distance of 150 and a range of 1150, a sound 650 away gives x = 0.5, and an
    // exponent of 2 makes the gain 0.25. The least divisor of 1 covers a range at or below the
    // full distance.
    f32 x = std::clamp((dist - m.full_distance) / std::max(range - m.full_distance, 1.0f), 0.0f, 1.0f);
    // The exponent stays above 0 because pow(0, 0) is 1, which would leave a sound beyond its
    // range at full gain.
    f32 gain = std::pow(1.0f - x, std::max(m.falloff_exp, 0.01f));
    if (floor > gain && m.floor_reach > 0) {
        // The floor holds while on screen and fades out between the screen's
        // corner and half as far again.
        f32 v = std::clamp(floor, 0.0f, 1.0f);
        if (h > m.floor_reach) {
            // With a reach of 400, a floor of 0.2 and a sound 500 from the centre, the factor is
            // (600 - 500) / 200 = 0.5 and the floor drops to 0.1; from 600 on it is 0. Only ground
            // distance h counts here, not the camera's height.
            v *= std::clamp((1.5f * m.floor_reach - h) / (0.5f * m.floor_reach), 0.0f, 1.0f);
        }
        gain = std::max(gain, v);
    }
    f32 coef = 1.0f;
    // A muffle distance at or below the full distance turns muffling off and also keeps the
    // division below from reaching zero.
    if (m.muffle_distance > m.full_distance) {
        // A logarithmic slide of the cutoff from 20 kHz down to the muffle cutoff.
        f32 y = std::clamp((dist - m.full_distance) / (m.muffle_distance - m.full_distance), 0.0f, 1.0f);
        // Equal steps in distance divide the cutoff by equal factors: with a muffle cutoff of 700
        // Hz, halfway (y = 0.5) gives about 3,742 Hz, not the midpoint of 10,350.
        f32 cutoff = 20000.0f * std::pow(std::clamp(m.muffle_hz, 20.0f, 20000.0f) / 20000.0f, y);
        coef = audio_lowpass_coef(std::clamp(cutoff, 20.0f, 20000.0f), out_rate);
    }
    return {gain, coef};
}

// The bank's xorshift generator.
u32 sfx_random() {
    u32 x = sfx_bank.random_state;
    // Xorshift maps 0 to 0 for ever, so a zero state is replaced before use.
    if (x == 0) x = 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    sfx_bank.random_state = x;
    return x;
}

// A draw as a number in [0, 1).
f32 sfx_unit(u32 d) { return (f32)((f64)(d >> 8) * (1.0 / 16777216.0)); }

i64 sfx_take_pick(Sfx s) {
    if ((unsigned)s >= (unsigned)SFX_COUNT) return -1;
    i64 n = (i64)sfx_bank.groups[(int)s].size();
    if (n == 0) return -1;
    i64 i = (i64)(sfx_random() % (u64)n);
    i64& last = sfx_bank.last_variant[(int)s];
    // Never the same take twice running: pick uniformly among the others.
    if (n > 1 && i == last) i = (i + 1 + (i64)(sfx_random() % (u64)(n - 1))) % n;
    last = i;
    return i;
}

// Never returns null, so callers dereference it at once; voice_play starts nothing for an empty
// clip. The pointer stays good until the bank is freed.
const Sound_Clip* sfx_take(Sfx s) {
    static const Sound_Clip empty;
    i64 i = sfx_take_pick(s);
    return i < 0 ? &empty : &sfx_bank.groups[(int)s][(size_t)i];
}

bool sfx_ready() {
    // The acquire load pairs with the worker's release, so after true the groups can be read
    // without a lock.
    return audio_mixer.audio_up && sfx_bank.loaded.load(std::memory_order_acquire);
}

// The volume and pitch jitter of a one-shot, from two draws.
static f32 jitter_volume(u32 d) {
    // With a variation of 0.2, a draw of 0.75 gives 1 + 0.5 × 0.2 = 1.1. The cap of 0.9 keeps the
    // factor positive.
    return 1.0f + (2.0f * sfx_unit(d) - 1.0f) * std::clamp(config.audio_volume_variation, 0.0f, 0.9f);
}
static f32 jitter_rate(u32 d) {
    // The cap of 0.5 keeps the rate within 0.5 to 1.5, inside the mixer's own clamp.
    return 1.0f + (2.0f * sfx_unit(d) - 1.0f) * std::clamp(config.audio_pitch_variation, 0.0f, 0.5f);
}

void sfx_play(Sfx s) {
    if (!sfx_ready() || (unsigned)s >= (unsigned)SFX_COUNT) return;
    if (s == Sfx::Game_Start || s == Sfx::Game_Victory || s == Sfx::Game_Loss) {
        // A stinger cuts the one before it, with the short fade of a release.
        Voice_Handle h = voice_play(*sfx_take(s), sfx_volume(s), 1, 0);
        voice_stop(sfx_play_state.jingle_handle);
        sfx_play_state.jingle_handle = h;
        return;
    }
    if (s == Sfx::Ability_Unlock) {
        voice_play(*sfx_take(s), sfx_volume(s), 1, 0);
        return;
    }
    u32 v = sfx_random();
    u32 p = sfx_random();
    const Sound_Clip* take = sfx_take(s);
    voice_play(*take, jitter_volume(v) * sfx_volume(s), jitter_rate(p), 0);
}

void sfx_play_at(Sfx s, V2 pos) {
    if (!sfx_ready() || (unsigned)s >= (unsigned)SFX_COUNT) return;
    f32 range = 0, floor = 0;
    sfx_world_range(s, &range, &floor);
    // Written as a negation so that a NaN range from the config also takes the unplaced path.
    if (!(range > 0)) {
        sfx_play(s);
        return;
    }
    u32 v = sfx_random();
    u32 p = sfx_random();
    const Sound_Clip* take = sfx_take(s);
    voice_play_at(*take, pos, range, false, jitter_volume(v) * sfx_volume(s), 0, jitter_rate(p), floor);
}

// Needs no sfx_ready check, since audio_init loads this clip before it returns. With the output
// down the stored handle is empty, which sfx_deny_at tests for.
void sfx_click_at(i64 now_ns) {
    sfx_play_state.click_handle = voice_play(sfx_bank.click, 1, 1, 0);
    sfx_play_state.click_time_ns = now_ns;
}

void sfx_click() { sfx_click_at(clock_steady_ns()); }

void sfx_deny_at(i64 now_ns) {
    Sfx_Play_State& st = sfx_play_state;
    if (!audio_mixer.audio_up) return;
    // A dropped deny leaves the time alone, so requests at 0, 60 and 100 ms play the first and the
    // third.
    if (st.deny_played && now_ns - st.deny_time_ns < DENY_REPEAT_NS) return;
    // A click that a refusal follows at once is cut.
    if (st.click_handle.generation != 0 && now_ns - st.click_time_ns < CLICK_CUT_NS) {
        voice_stop(st.click_handle);
    }
    st.deny_played = true;
    st.deny_time_ns = now_ns;
    voice_play(sfx_bank.deny, 1, 1, 0);
}

void sfx_deny() { sfx_deny_at(clock_steady_ns()); }

void sfx_play_nuke() {
    if (sfx_ready() && !sfx_bank.groups[(int)Sfx::Nuke_Explosion].empty()) {
        const Sound_Clip* take = sfx_take(Sfx::Nuke_Explosion);
        u32 v = sfx_random();
        u32 p = sfx_random();
        // A dull, far-off blast: its own volume key and a low cutoff.
        f32 volume = std::max(config.globe_nuke_sound_volume, 0.0f) * jitter_volume(v);
        // The cutoff is held at 20 Hz or more because 0 would switch the low-pass off.
        voice_play(*take, volume, jitter_rate(p), std::max(config.globe_nuke_sound_hz, 20.0f));
        return;
    }
    sfx_click();
}

// Gives a world voice its gain and muffling for the current listener. Lock held.
static void world_voice_refresh(Voice& v, i64 out_rate) {
    Sfx_Falloff f = sfx_falloff(v.world_pos, v.range, out_rate, v.floor);
    v.dist_gain = f.gain;
    v.lp_coef = f.lp_coef;
}

// Meant to be called again and again: a current handle only has its place, volume and gain
// updated, and a stale one leads to a new loop. If none can start, the next call tries again.
void sfx_loop_keep(Voice_Handle* handle, Sfx s, V2 pos, bool on) {
    if (!on) {
        voice_stop(*handle);
        *handle = {};
        return;
    }
    Audio_Mixer& m = audio_mixer;
    if (m.audio_up) {
        // The lock ends with this block, before voice_play_at is called to start a new loop.
        std::lock_guard<std::mutex> g(m.lock);
        if (voice_is_current_locked(m, *handle)) {
            Voice& v = m.voices[handle->slot];
            v.world_pos = pos;
            v.volume = sfx_volume(s);
            if (v.world) world_voice_refresh(v, m.out_rate);
            return;
        }
    }
    if (!sfx_ready() || (unsigned)s >= (unsigned)SFX_COUNT) return;
    const Sound_Clip* take = sfx_take(s);
    f32 start = sfx_unit(sfx_random());
    f32 range, floor;
    sfx_world_range(s, &range, &floor);
    // A loop starts at a random point and fades in, without pitch or volume jitter.
    *handle = voice_play_at(*take, pos, range, true, sfx_volume(s), start, 1, floor);
}

void sfx_listener_update(V2 centre, f32 centre_to_top, f32 centre_to_corner) {
    Audio_Mixer& m = audio_mixer;
    const Config& c = config;
    std::lock_guard<std::mutex> g(m.lock);
    m.listener_pos = centre;
    // The height follows the zoom: a key of 0.5 and 200 metres to the top edge give 100.
    m.listener_height = std::max(c.audio_listener_height, 0.0f) * centre_to_top;
    m.floor_reach = centre_to_corner;
    m.full_distance = std::max(c.audio_full_volume_distance, 0.0f);
    m.falloff_exp = c.audio_falloff_exp;
    m.muffle_distance = c.audio_muffle_distance;
    m.muffle_hz = c.audio_muffle_hz;
    // Refreshing under the same lock means no buffer is mixed with the new listener and old gains.
    for (Voice& v : m.voices) {
        if (v.active && v.world) world_voice_refresh(v, m.out_rate);
    }
}

void sfx_world_release_all() {
    Audio_Mixer& m = audio_mixer;
    std::lock_guard<std::mutex> g(m.lock);
    for (Voice& v : m.voices) {
        if (v.active && v.world) {
            v.volume = 0;
            // Clearing `active` here instead would cut the sound off with a click; `release` lets
            // it ramp down first.
            v.release = true;
        }
    }
}
