/*
 * Keeps an effects clock that advances by frame time, and relates it to simulation time through a
 * short list of samples (x simulation time, y clock). hfx_clock_tick maintains the list and
 * hfx_age reads it to turn a start time into an age on that clock. The direction table and the
 * wave noise stand apart from this state.
 */
#include "draw/hazard_fx.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sim/units.h"

Hfx_Clock hfx_clock;

V2 hfx_dir(u32 k) {
    static const std::array<V2, 1024> table = [] {
        std::array<V2, 1024> t{};
        for (int i = 0; i < 1024; ++i) {
            const f64 a = (f64)i * 6.283185307179586 / 1024.0;
            t[(size_t)i] = {(f32)std::cos(a), (f32)std::sin(a)};
        }
        return t;
    }();
    return table[k & 1023u];
}

void hfx_clock_tick(f32 dt, bool running, i32 game_speed) {
    Hfx_Clock& c = hfx_clock;
    const Hazards& hz = units.hazards;
    const f32 now = hz.time;
    const f32 prev = c.last_time;
    c.last_time = now;
    // A last sample later than now means simulation time has gone back, so the old mapping no
    // longer holds.
    if (hz.patches.empty() || (!c.samples.empty() && c.samples.back().x > now)) c.samples.clear();
    if (running) {
        const f32 d = std::clamp(dt, 0.0f, 0.25f);
        c.clock += d;
        c.since_sample += d;
    }
    if (hz.patches.empty()) return;
    // Keep the last sample at or before the oldest patch's start and all after it.
    const f32 first = hz.patches.front().start;
    size_t keep = 0;
    while (keep + 1 < c.samples.size() && c.samples[keep + 1].x <= first) ++keep;
    if (keep > 0) c.samples.erase(c.samples.begin(), c.samples.begin() + (std::ptrdiff_t)keep);
    if (c.samples.empty() || game_speed != c.sample_speed) {
        // Assumes game_speed / 2 simulation seconds per clock second until a measurement exists:
        // speed 4 gives a rate of 0.5.
        c.rate = 1.0f / std::max((f32)game_speed * 0.5f, 0.001f);
    } else if (c.since_sample >= 0.25f && now != prev) {
        const V2 last = c.samples.back();
        if (now > last.x) c.rate = (c.clock - last.y) / (now - last.x);
    } else {
        return;
    }
    c.samples.push_back({now, c.clock});
    c.sample_speed = game_speed;
    c.since_sample = 0;
}

f32 hfx_age(f32 start, size_t* cursor) {
    const Hfx_Clock& c = hfx_clock;
    const std::vector<V2>& s = c.samples;
    if (s.empty()) return units.hazards.time - start;
    f32 c0;
    if (start <= s.front().x) {
        c0 = s.front().y;
    } else if (start >= s.back().x) {
        c0 = s.back().y + (start - s.back().x) * c.rate;
    } else {
        // The caller's cursor spares a search when starts come in rising order; a cursor already
        // past start falls back to 0.
        size_t i = std::min(*cursor, s.size() - 1);
        if (i > 0 && s[i].x > start) i = 0;
        while (i + 1 < s.size() && s[i + 1].x < start) ++i;
        *cursor = i;
        const V2 a = s[i], b = s[i + 1];
        // Between samples (10, 4) and (12, 5), a start of 11 maps to clock 4.5.
        const f32 t = b.x > a.x ? (start - a.x) / (b.x - a.x) : 0;
        c0 = a.y + (b.y - a.y) * t;
    }
    return std::max(0.0f, c.clock - c0);
}

// Averages five sine waves with seeded directions, phases and wavelengths, so the result stays
// within -1 to 1 and repeats for equal input.
f32 wave_noise3(u32 seed, V3 p, f32 scale) {
    auto u = [](u32 h) { return (f32)(h >> 8) * (1.0f / 16777216.0f); };
    constexpr f32 TAU = 6.2831853f;
    f32 v = 0;
    for (u32 i = 0; i < 5; ++i) {
        const u32 g = seed ^ (0x9E8A718Eu - i * 0x61C8864Fu);
        const f32 th = TAU * u(lowbias32(g ^ 0x85EBCA77u));
        const f32 z = 2 * u(lowbias32(g)) - 1;
        const f32 t = std::sqrt(std::max(1 - z * z, 0.0f));
        const V3 d = {std::cos(th) * t, std::sin(th) * t, z};
        const f32 freq = TAU / std::max(scale, 1.0f) * (0.7f + 0.6f * u(lowbias32(g ^ 0x0BD7A5EEu)));
        const f32 ph = TAU * u(lowbias32(g ^ 0x91C35F65u));
        v += std::sin((d.x * p.x + d.y * p.y + d.z * p.z) * freq + ph);
    }
    return v / 5;
}
