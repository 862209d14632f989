/*
 * Lays out mushroom clouds as puffs and turns them into two batches of camera-facing quads, one
 * for the puffs and one for their glow. Between frames only each cloud's place, age, seed and
 * scale matter; the puffs are derived again from hashes of the seed and the puff index.
 * mushroom_spawn adds clouds and mushroom_advance ages and retires them. mushroom_build empties
 * the batches and calls mushroom_fill, which has mushroom_emit lay out each cloud, then culls,
 * sorts and writes the quads. In mushroom_emit one Layout carries the values for the cloud's age
 * to the five functions that place its parts.
 */
#include "draw/mushroom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "draw/collapse.h"
#include "config/config.h"
#include "core/hash.h"
#include "draw/hazard_fx.h"
#include "install/install.h"
#include "render/sprites.h"
#include "state/camera_view.h"
#include "state/flash.h"

Mushroom_State mushroom_state;
Mushroom_Batches mushroom_batches;

namespace {

constexpr f32 TAU = 6.2831853f;

f32 clamp01(f32 v) { return std::clamp(v, 0.0f, 1.0f); }
// Smoothstep, flat at both ends; it holds only for t in 0..1, so callers clamp first.
f32 smooth(f32 t) { return t * t * (3 - 2 * t); }
f32 lerp(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
// The effect hash's value in [0, 1): the top bits of the published hash.
f32 U(u32 x) { return (f32)(lowbias32(x) >> 8) * (1.0f / 16777216.0f); }

struct Colour {
    f32 c[4] = {};
};
// Blends alpha too, so a and b must each point to four floats.
Colour mix_colour(const f32* a, const f32* b, f32 t) {
    Colour o;
    for (int i = 0; i < 4; ++i) o.c[i] = lerp(a[i], b[i], t);
    return o;
}

// What one cloud's layout shares: its age's values and the tunables in use.
struct Layout {
    const Mushroom_Cloud* cloud = nullptr;
    f32 A = 0;       // age
    f32 e = 0;       // fade 0..1
    f32 O = 1;       // opacity factor
    f32 p = 0, q = 1;  // rise and its complement
    f32 s = 1;       // puff scale
    f32 Hc = 0, Rc = 0, Tc = 0, Vc = 0, Pc = 0;
    f32 phi = 0;     // roll angle
    f32 tau = 0;     // glow threshold
    f32 w = 1;       // clump size
    std::vector<Mushroom_Puff>* out = nullptr;
    // Runs from a at the start of the rise to b once it is complete.
    f32 start(f32 a, f32 b) const { return a * q + b * p; }
    // Dividing by s² keeps the covered area about the same: 400 puffs become 100 at scale 2 and
    // 1600 at 0.5. Negative settings count as 0.
    i64 count(i64 key) const { return (i64)((f32)std::max<i64>(key, 0) / (s * s)); }
    V3 jitter(u32 k, f32 size) const {
        const f32 span = 2 * std::max(config.mushroom_jitter, 0.0f) * size;
        return {(U(k ^ 0x91C35F65u) - 0.5f) * span, (U(k ^ 0x17AF29DCu) - 0.5f) * span,
                (U(k ^ 0x9D9AF453u) - 0.5f) * span};
    }
    // base keeps the parts of a cloud on separate hash series, and the seed makes clouds differ
    // from one another.
    u32 key(u32 base, i64 j) const { return (base + (u32)j * 0x9E3779B1u) ^ cloud->seed; }
    // Cool time and smoke colour of a puff resting at rest with cooling factor kappa.
    void glow(V3 rest, f32 kappa, f32* cool, Colour* smoke) const {
        const Config& c = config;
        // Neighbouring resting points read similar noise, so glowing puffs form clumps about w
        // across.
        const f32 N = wave_noise3(cloud->seed, rest, w);
        // A soft step 0.1 wide around tau: 0 at tau - 0.05, 1 at tau + 0.05. Puffs above it take
        // the glow time, those below it the cooling time scaled by kappa.
        const f32 m = smooth(clamp01((N - tau + 0.05f) / 0.1f));
        *cool = m * c.mushroom_glow_seconds + (1 - m) * kappa * c.mushroom_cool_seconds;
        const f32 v = smooth(clamp01((wave_noise3(cloud->seed ^ 0x9E3779B9u, rest, w) + 0.3f) / 0.6f));
        *smoke = mix_colour(c.col_mushroom_smoke, c.col_mushroom_smoke_dark, v);
    }
    void add(V3 offset, f32 size, f32 shade, f32 opacity, f32 cool, const Colour& smoke, u32 id) const;
};

// Colours a puff by age: flash to hot during the flash, then hot to ember to smoke over its cool
// time. id must be unique within the cloud, as it seeds the puff's rotation.
void Layout::add(V3 offset, f32 size, f32 shade, f32 opacity, f32 cool, const Colour& smoke, u32 id) const {
    // The negated test also rejects a NaN size.
    if (opacity <= 0.004f || !(size > 0)) return;
    const Config& c = config;
    const f32 fl = std::max(c.mushroom_flash_seconds, 0.01f);
    Colour col;
    f32 gf = 1;
    if (A < fl) {
        col = mix_colour(c.col_mushroom_flash, c.col_mushroom_hot, smooth(A / fl));
    } else {
        // With a flash of 0.5, a cool time of 10 and an age of 3, h is 0.25, halfway from hot to
        // ember.
        const f32 h = clamp01((A - fl) / std::max(cool, 0.05f));
        if (h < 0.5f) col = mix_colour(c.col_mushroom_hot, c.col_mushroom_ember, smooth(2 * h));
        else col = mix_colour(c.col_mushroom_ember, smoke.c, smooth(2 * h - 1));
        // The glow is gone at h = 0.6, while the colour is still turning from ember to smoke.
        gf = 1 - smooth(clamp01(h / 0.6f));
    }
    const f32 packed[4] = {col.c[0] * shade, col.c[1] * shade, col.c[2] * shade, opacity * col.c[3]};
    Mushroom_Puff pf;
    pf.offset = offset;
    pf.size = size;
    pf.colour = rgba8_pack(packed);
    const u32 k = cloud->seed ^ (id * 0x9E3779B1u);
    // Each puff starts at a random angle and spins either way at up to the configured rate.
    pf.angle = A * (2 * U(k ^ 0xB54A1E2Fu) - 1) * c.mushroom_spin + TAU * U(k ^ 0x2F5E53B8u);
    pf.glow = opacity * gf;
    out->push_back(pf);
}

// Places puffs on a ring-shaped tube: al runs around the ring, th around the tube's section. th
// falls with time, so the puffs rise on the inside, move outward over the top and sink on the
// outside.
void cap_puffs(const Layout& L) {
    const Config& c = config;
    const i64 n = L.count(c.mushroom_cap_puffs);
    for (i64 j = 0; j < n; ++j) {
        const u32 k = L.key(0, j);
        const f32 th0 = TAU * U(k ^ 0x85EBCA77u);
        const f32 th = th0 - (0.8f + 0.4f * U(k ^ 0x0BD794EEu)) * L.phi;
        // Each puff keeps to its own sector of the ring, shifted within 90% of it, so the ring has
        // no large gaps.
        const f32 al = (0.9f * U(k) + (f32)j) / (f32)n * TAU;
        const f32 rho = L.Tc * std::cos(th) + L.Rc;
        const V3 off = V3{rho * std::cos(al), rho * std::sin(al), L.Vc * std::sin(th) + L.Hc} + L.jitter(k, L.Pc);
        const f32 b = 0.5f * std::sin(th) + 0.5f;
        const f32 shade = (1 - b) * c.mushroom_shade_bottom + b;
        // Puffs on the outer side cool faster than those on the inner side: a factor of 0.75
        // against 1.25 before the random part.
        const f32 kappa = (1 - 0.25f * std::cos(th)) * (0.7f + 0.6f * U(k ^ 0x2386BECAu));
        const f32 rr = c.mushroom_cap_thickness * std::cos(th0) + c.mushroom_cap_radius;
        // Uses the unrolled angle th0 and the full-grown sizes, so the point stays fixed for the
        // puff's life and its glow and smoke colour don't flicker as it rolls.
        const V3 rest{std::cos(al) * rr, std::sin(al) * rr, c.mushroom_cap_thickness * std::sin(th0) + c.mushroom_height};
        f32 cool;
        Colour smoke;
        L.glow(rest, kappa, &cool, &smoke);
        L.add(off, (0.8f + 0.4f * U(k ^ 0xA9728941u)) * L.Pc, shade, L.O, cool, smoke, (u32)j);
    }
}

void dome_puffs(const Layout& L) {
    const Config& c = config;
    const i64 n = L.count(c.mushroom_dome_puffs);
    // Tied to the current cap radius, so the dome grows along with the cap.
    const f32 Dh = std::max(c.mushroom_dome_height, 0.0f) * L.Rc / std::max(c.mushroom_cap_radius, 1.0f);
    const f32 Dr = 0.5f * L.Tc + L.Rc;
    for (i64 j = 0; j < n; ++j) {
        const u32 k = L.key(0x9B100000u, j);
        const f32 be = TAU * U(k ^ 0x85EBCA77u);
        const f32 v = std::sqrt(U(k));
        // The half-sphere's height at distance v, lowered by up to 30% to give the shell some
        // thickness.
        const f32 a = (0.7f + 0.3f * U(k ^ 0x91C35F65u)) * std::sqrt(std::max(1 - v * v, 0.0f));
        const f32 bt = be + 0.15f * L.phi;
        const V3 off = V3{std::cos(bt) * v * Dr, std::sin(bt) * v * Dr, Dh * a + 0.3f * L.Vc + L.Hc} + L.jitter(k, L.Pc);
        const V3 rest{std::cos(be) * v * c.mushroom_cap_radius, std::sin(be) * v * c.mushroom_cap_radius,
                      a * c.mushroom_dome_height + c.mushroom_height};
        f32 cool;
        Colour smoke;
        L.glow(rest, 0.8f + 0.4f * U(k ^ 0x2386BECAu), &cool, &smoke);
        // The ids of the parts start 0x100000 apart and stay distinct while a part has no more
        // puffs than that.
        L.add(off, (0.85f + 0.3f * U(k ^ 0xA9728941u)) * L.Pc, 1, L.O, cool, smoke, (u32)j + 0x100000u);
    }
}

// Works as a conveyor: puffs climb at a steady speed and start again at the ground, fading at both
// ends so the wrap isn't seen.
void stem_puffs(const Layout& L) {
    const Config& c = config;
    const i64 n = L.count(c.mushroom_stem_puffs);
    const f32 Hs = std::max(c.mushroom_height, 1.0f);
    const f32 top = std::max(L.Hc - L.Vc, 0.0f);
    // top with a floor of 1, because it divides the climb below; top itself may be 0 and then
    // hides the whole stem.
    const f32 v = std::max(L.Hc - L.Vc, 1.0f);
    const f32 b1 = std::max(0.08f * Hs, 1.0f), b2 = std::max(L.Vc, 1.0f);
    const f32 Ps = c.mushroom_stem_puff_radius * L.s;
    for (i64 j = 0; j < n; ++j) {
        const u32 k = L.key(0x36200000u, j);
        const f32 z0 = U(k) * Hs;
        // With Hs = 100, speed 10 and z0 = 70, a puff at age 5 has reached 120 and wraps to 20.
        const f32 d = std::fmod(std::max(c.mushroom_stem_speed, 0.0f) * L.A + z0, Hs);
        // Hides puffs above the cap's underside, so the stem lengthens as the cap rises. The
        // heights are random, so later puffs may still fit and the loop goes on.
        if (d >= top) continue;
        const f32 op = (1 - smooth(clamp01((d - (top - b2)) / b2))) * smooth(clamp01(d / b1)) * L.O;
        const f32 r = std::sqrt(U(k ^ 0x85EBCA77u)) * lerp(c.mushroom_stem_radius, c.mushroom_stem_top_radius, d / v) * 0.6f;
        const f32 ga = TAU * U(k ^ 0x0BD794EEu) + 0.5f * L.phi;
        const V3 off = V3{std::cos(ga) * r, std::sin(ga) * r, d} + L.jitter(k, Ps);
        f32 cool;
        Colour smoke;
        // Takes the fixed z0 instead of the climbing height, so a puff doesn't sweep through the
        // noise as it rises.
        L.glow({off.x, off.y, z0}, 0.6f + 0.4f * U(k ^ 0x2386BECAu), &cool, &smoke);
        L.add(off, (0.8f + 0.4f * U(k ^ 0xA9728941u)) * Ps, 0.4f * c.mushroom_shade_bottom + 0.6f, op, cool, smoke,
              (u32)j + 0x200000u);
    }
}

// A smaller, flattened version of the rolling ring in cap_puffs; its thickness grows from 0 with
// the rise.
void collar_puffs(const Layout& L) {
    const Config& c = config;
    const i64 n = L.count(c.mushroom_collar_puffs);
    const f32 Hk = L.start(c.mushroom_collar_start_height, c.mushroom_collar_height);
    const f32 Rk = L.start(c.mushroom_collar_start_radius, c.mushroom_collar_radius);
    const f32 Tk = std::max(c.mushroom_collar_thickness, 0.0f) * L.p;
    const f32 Pk = (0.5f * L.p + 0.5f) * c.mushroom_collar_puff_radius * L.s;
    for (i64 j = 0; j < n; ++j) {
        const u32 k = L.key(0x6C400000u, j);
        const f32 ps0 = TAU * U(k ^ 0x85EBCA77u), ps = ps0 - 0.6f * L.phi;
        const f32 mu = (0.9f * U(k) + (f32)j) / (f32)n * TAU;
        const f32 rr = Tk * std::cos(ps) + Rk;
        const V3 off = V3{std::cos(mu) * rr, std::sin(mu) * rr, 0.6f * Tk * std::sin(ps) + Hk} + L.jitter(k, Pk);
        const V3 rest{std::cos(mu) * c.mushroom_collar_radius, std::sin(mu) * c.mushroom_collar_radius,
                      std::sin(ps0) * c.mushroom_collar_thickness + c.mushroom_collar_height};
        const f32 b = 0.5f * std::sin(ps) + 0.5f;
        f32 cool;
        Colour smoke;
        L.glow(rest, 0.8f + 0.4f * U(k ^ 0x2386BECAu), &cool, &smoke);
        L.add(off, (0.8f + 0.4f * U(k ^ 0xA9728941u)) * Pk, (1 - b) * c.mushroom_shade_bottom + b, L.O, cool, smoke,
              (u32)j + 0x400000u);
    }
}

// A dust ring that runs outward along the ground. The sums of waves depend on the seed and bunch
// the puffs into clumps that differ from cloud to cloud.
void skirt_puffs(const Layout& L) {
    const Config& c = config;
    const i64 n = L.count(c.mushroom_skirt_puffs);
    if (n <= 0) return;
    const f32 cp = 1 - std::pow(1 - clamp01(L.A / std::max(c.mushroom_skirt_seconds, 0.05f)), 3.0f);
    const f32 Rs = c.mushroom_skirt_start_radius * (1 - cp) + c.mushroom_skirt_radius * cp;
    // Below 1, the warp of ang keeps the puffs in order around the ring; at 1 or more it could
    // fold back on itself.
    const f32 K0 = std::clamp(c.mushroom_skirt_clump, 0.0f, 0.95f);
    const u32 S = L.cloud->seed;
    auto h = [&](u32 salt) { return TAU * U(S ^ salt); };
    const f32 h1 = h(0xD80AA6DDu), h2 = h(0x7642208Eu), h3 = h(0x14799A3Fu);
    const f32 w1 = h(0x5DE16CAAu), w2 = h(0xF3A9EAF9u), w3 = h(0x91925048u);
    // The first quarter of the puffs starts at once and the rest follow evenly up to the emit
    // time: for 400 puffs over 3 seconds, puff 250 starts at 1.5.
    const f32 emit = std::max(c.mushroom_skirt_emit_seconds, 0.0f) / 0.75f;
    for (i64 i = 0; i < n; ++i) {
        const u32 k = L.key(0xD1300000u, i);
        const f32 ti = std::max((f32)i / (f32)n - 0.25f, 0.0f) * emit;
        // Start times never fall with i, so no later puff is out yet either.
        if (L.A < ti) break;
        const f32 a = L.A - ti;
        const f32 r = 1 - std::pow(1 - clamp01(a / std::max(c.mushroom_skirt_rise_seconds, 0.05f)), 3.0f);
        // Steps of the golden ratio put successive puffs far apart, so the ring looks even however
        // many have started.
        const f32 fr = 0.08f * U(k) + 0.618034f * (f32)i;
        const f32 J = TAU * (fr - std::floor(fr));
        // The slope of ang over J is 1 - K0 × K, so K is high where puffs crowd: with K0 = 0.5 and
        // K = 1 the spacing halves. The same K makes those puffs higher and larger. The
        // whole-number multiples of J close the pattern after a full turn.
        const f32 K = -0.5f * std::cos(h1 + 3 * J) - 0.3f * std::cos(5 * J + h2) - 0.2f * std::cos(8 * J + h3);
        const f32 ang = J + (0.5f * K0 / 3) * std::sin(h1 + 3 * J) + (0.3f * K0 / 5) * std::sin(5 * J + h2) +
                        (0.2f * K0 * 0.125f) * std::sin(8 * J + h3);
        const f32 W =
            std::clamp((0.5f * std::sin(w1 + 2 * J) + 0.5f * std::sin(w2 + 3 * J) + 0.5f * std::sin(w3 + 4 * J)) / 1.5f,
                       -1.0f, 1.0f);
        const f32 sp = std::max(K, 0.0f) * 0.2f * K0 + 0.15f;
        // Puffs lie at or behind the wobbling front, over a deeper band where they crowd.
        const f32 dist = Rs * (1 + 0.12f * K0 * W) * (1 - sp + sp * U(k ^ 0x85EBCA77u));
        const f32 ht = (1 + 0.7f * K0 * K) * (0.6f + 0.4f * U(k ^ 0x9D9AF453u)) * c.mushroom_skirt_rise_height * r +
                       U(k ^ 0x0BD794EEu) * c.mushroom_skirt_height;
        const V3 off{std::cos(ang) * dist, std::sin(ang) * dist, ht};
        const f32 size = (1 + 0.45f * K0 * K) * (0.6f + 0.8f * r) * (0.7f + 0.6f * U(k ^ 0x91C35F65u)) *
                         c.mushroom_skirt_puff_radius * L.s;
        // Puffs that start at time 0 are opaque at once; later ones fade in over 0.15 seconds.
        const f32 op = smooth(clamp01((a + (ti == 0 ? 0.15f : 0.0f)) / 0.15f)) * (0.6f + 0.4f * U(k ^ 0x17AF29DCu)) * L.O;
        const f32 v = smooth(clamp01((wave_noise3(S ^ 0x85EBCA6Bu, {off.x, off.y, 0}, L.w) + 0.3f) / 0.6f));
        const Colour dust = mix_colour(c.col_mushroom_dust, c.col_mushroom_dust_dark, v);
        const f32 cool = (0.8f + 0.4f * U(k ^ 0x2386BECAu)) * std::max(c.mushroom_skirt_cool_seconds, 0.05f);
        L.add(off, size, 0.4f * c.mushroom_shade_bottom + 0.6f, op, cool, dust, (u32)i + 0x300000u);
    }
}

}  // namespace

void mushroom_spawn(V2 p, f32 scale) {
    Mushroom_State& m = mushroom_state;
    // Clouds are stored oldest first, so at the limit the front one makes room.
    if ((i64)m.clouds.size() > MUSHROOM_CLOUDS_MAX - 1) m.clouds.erase(m.clouds.begin());
    // Steps the generator, wrapping in 32 bits, so successive clouds get different seeds.
    m.seed_gen = m.seed_gen * 1664525u + 1013904223u;
    m.clouds.push_back({p, 0, m.seed_gen, scale});
}

// Packs the surviving clouds forward in place, which keeps the oldest-first order mushroom_spawn
// relies on. With dt at 0 or below nothing ages, but a repeat can still spawn.
void mushroom_advance(f32 dt) {
    Mushroom_State& m = mushroom_state;
    if (dt > 0) {
        const f32 D = std::max(config.mushroom_duration, 0.1f);
        size_t n = 0;
        for (size_t i = 0; i < m.clouds.size(); ++i) {
            Mushroom_Cloud c = m.clouds[i];
            if (c.age + dt >= D) continue;
            c.age += dt;
            m.clouds[n++] = c;
        }
        m.clouds.resize(n);
    }
    // Runs after the removal, so the next cloud starts in the same call that retires the last one.
    if (m.repeat && m.clouds.empty()) mushroom_spawn(m.repeat_point, 1);
}

// Appends to out without clearing it. Every Layout value is set before the part functions run,
// since they read them all from there.
void mushroom_emit(const Mushroom_Cloud& cloud, std::vector<Mushroom_Puff>* out) {
    const Config& c = config;
    Layout L;
    L.cloud = &cloud;
    L.out = out;
    L.A = cloud.age;
    const f32 D = std::max(c.mushroom_duration, 0.1f);
    const f32 F = std::clamp(c.mushroom_fade_seconds, 0.0f, D);
    const f32 x = clamp01((L.A - (D - F)) / std::max(F, 0.001f));
    // Fades quickly at first: with duration 60 and fade 10, age 55 gives x = 0.5 and e = 0.75,
    // leaving an opacity of 0.25.
    L.e = 1 - (1 - x) * (1 - x);
    if (1 - L.e <= 0.004f) return;
    L.O = 1 - L.e;
    L.p = 1 - std::pow(1 - clamp01(L.A / std::max(c.mushroom_rise_seconds, 0.05f)), 3.0f);
    L.q = 1 - L.p;
    L.s = std::clamp(c.mushroom_puff_scale, 0.25f, 4.0f);
    L.Hc = L.start(c.mushroom_start_height, c.mushroom_height);
    L.Rc = L.start(c.mushroom_cap_start_radius, c.mushroom_cap_radius);
    L.Tc = L.start(c.mushroom_cap_start_thickness, c.mushroom_cap_thickness);
    L.Vc = c.mushroom_cap_flatten * L.Tc;
    L.Pc = L.start(c.mushroom_puff_start_radius, c.mushroom_puff_radius) * L.s;
    L.phi = c.mushroom_roll_speed * TAU * L.A;
    const f32 g = std::clamp(c.mushroom_glow_share, 0.001f, 0.999f);
    // A share of 0.5 puts the threshold at 0; 0.2 raises it to about 0.26, so fewer puffs glow.
    // The clamp on g keeps the logarithm finite.
    L.tau = std::log((1 - g) / g) * 0.316f / 1.702f;
    L.w = std::max(c.mushroom_glow_clump_size, 1.0f);
    // Marks where this cloud's puffs begin, so the scaling below leaves earlier ones in out alone.
    const size_t first = out->size();
    cap_puffs(L);
    dome_puffs(L);
    stem_puffs(L);
    collar_puffs(L);
    skirt_puffs(L);
    const f32 scale = cloud.scale > 0 ? cloud.scale : 1.0f;
    const f32 swell = 1 + L.e * std::max(c.mushroom_fade_swell, 0.0f);
    if (scale != 1 || swell != 1)
        for (size_t i = first; i < out->size(); ++i) {
            Mushroom_Puff& p = (*out)[i];
            p.offset = {p.offset.x * scale, p.offset.y * scale, p.offset.z * scale};
            // The fade swell widens the puffs only; their offsets take just the cloud's scale.
            p.size *= scale * swell;
        }
}

// Clears the batches before the early return, so old quads don't stay once the clouds are gone;
// mushroom_fill itself only appends.
void mushroom_build(const Camera_View& view) {
    Mushroom_Batches& b = mushroom_batches;
    for (Mushroom_Batch* x : {&b.puffs, &b.glow}) x->pos.clear(), x->uv.clear(), x->col.clear();
    if (mushroom_state.clouds.empty() || !art_sprite_get(config.art_mushroom_sprite).ok) return;
    mushroom_fill(view);
}

void mushroom_fill(const Camera_View& view) {
    const Config& c = config;
    Mushroom_State& m = mushroom_state;
    Mushroom_Batches& b = mushroom_batches;
    const Rect vr = view_world_bounds(view, install_world.world_size);
    std::vector<Mushroom_Puff>& all = m.puffs;
    all.clear();
    std::vector<Mushroom_Puff> one;
    for (const Mushroom_Cloud& cl : m.clouds) {
        one.clear();
        mushroom_emit(cl, &one);
        for (Mushroom_Puff p : one) {
            const V2 g{cl.centre.x + p.offset.x, cl.centre.y + p.offset.y};
            const f32 z = view.deep ? p.offset.z : 0.0f;
            // The margin grows with height because a raised puff can show in view while its ground
            // point lies outside.
            const f32 mg = 3 * z + 1.25f * p.size;
            if (g.x < vr.min.x - mg || g.x > vr.max.x + mg || g.y < vr.min.y - mg || g.y > vr.max.y + mg) continue;
            p.offset = {g.x, g.y, z};  // from here on the world point
            p.depth = view.deep ? g.x * view.forward.x + g.y * view.forward.y + z * view.forward.z : -z;
            all.push_back(p);
        }
    }
    // Far puffs first, for blending. Outside the deep view every z is 0, so all depths tie and the
    // stable sort keeps the order in which the puffs were laid out.
    std::stable_sort(all.begin(), all.end(), [](const Mushroom_Puff& a, const Mushroom_Puff& b) { return a.depth > b.depth; });
    const f32 bloom = clamp01(c.mushroom_bloom_strength);
    const f32 bsize = std::max(c.mushroom_bloom_size, 0.0f);
    const f32* bc = c.col_mushroom_bloom;
    for (const Mushroom_Puff& p : all) {
        facing_quad(&b.puffs.pos, &b.puffs.uv, &b.puffs.col, p.offset, 1.25f * p.size, p.angle, view.right, view.up,
                    p.colour);
        // Skips glow too faint to matter, which saves a quad for each cooled puff.
        if (bloom > 0 && p.glow > 0.02f) {
            const f32 col[4] = {bc[0], bc[1], bc[2], p.glow * bloom * bc[3]};
            facing_quad(&b.glow.pos, &b.glow.uv, &b.glow.col, p.offset, 1.25f * p.size * bsize, p.angle, view.right,
                        view.up, rgba8_pack(col));
        }
    }
}

void mushroom_clear() {
    mushroom_state.clouds.clear();
    // Without this, the next mushroom_advance would spawn a cloud again. The seed generator is
    // left running.
    mushroom_state.repeat = false;
}

void mushroom_free() {
    mushroom_state = Mushroom_State{};
    mushroom_batches = Mushroom_Batches{};
}

void mushroom_console_cloud(V2 cursor) {
    mushroom_spawn(cursor, 1);
    char text[64];
    std::snprintf(text, sizeof text, "mushroom cloud (%d up)", (int)mushroom_state.clouds.size());
    flash_raise(text, false);
}

// Each call moves the repeat point, even when it switches the repeat off. Switching on empties the
// list, so the next mushroom_advance spawns at the new point straight away.
void mushroom_console_repeat(V2 cursor) {
    Mushroom_State& m = mushroom_state;
    m.repeat_point = cursor;
    m.repeat = !m.repeat;
    if (m.repeat) m.clouds.clear();
    flash_raise(m.repeat ? "mushroom cloud repeat on" : "mushroom cloud repeat off", false);
}

void mushroom_console_clear() {
    mushroom_clear();
    flash_raise("mushroom clouds cleared", false);
}
