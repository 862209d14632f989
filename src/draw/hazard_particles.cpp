// The hazard particles of hazard_fx.h: flames, smoke puffs and gas wisps
// derived each frame from the patches, the effects clock and hashes.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include "config/config.h"
#include "draw/hazard_fx.h"
#include "install/install.h"
#include "render/gfx_objects.h"
#include "render/particles.h"
#include "sim/units.h"
#include "world/buildings.h"

std::vector<Particle_Instance> hfx_flames, hfx_smoke, hfx_wisps;
f32 hfx_flame_share = 1, hfx_smoke_share = 1;

namespace {

constexpr f32 PI = 3.14159265f;
constexpr u32 GOLDEN = 0x61C88647u;

u32 bits(f32 v) { return std::bit_cast<u32>(v); }
// Order matters: chain(chain(0, x), y) differs from the swapped pair. Adding GOLDEN first keeps
// chain(0, 0) from staying 0, since lowbias32 maps 0 to 0.
u32 chain(u32 h, u32 v) { return lowbias32(h ^ (v + GOLDEN)); }
f32 byte_of(u32 h, int i) { return (f32)((h >> (8 * i)) & 255u) / 256.0f; }
// The top 24 bits fit an f32 exactly, so the result can't round up to 1.
f32 unit_of(u32 h) { return (f32)(h >> 8) * (1.0f / 16777216.0f); }
// u counts whole turns: 0.25 gives entry 256, a quarter turn. Values above 1 wrap through the
// table's mod 1024.
V2 dir_of(f32 u) { return hfx_dir((u32)(i64)std::trunc(u * 1024.0f)); }

u32 pack_rgba(f32 r, f32 g, f32 b, f32 a) {
    auto ch = [](f32 v) { return (u32)(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ch(r) | ch(g) << 8 | ch(b) << 16 | ch(a) << 24;
}

// axis is the half-width vector of the sprite, so its length carries the size and its direction
// the rotation. height is in sixteenths of a world unit; smoke_sort divides by 16 again.
Particle_Instance instance(V2 pos, V2 axis, const Particle_Place& pl, u32 color, u8 add, f32 aspect_scale, u16 height,
                           bool mirror) {
    Particle_Instance p{};
    p.pos[0] = pos.x, p.pos[1] = pos.y;
    p.axis[0] = axis.x, p.axis[1] = axis.y;
    p.uv[0] = mirror ? pl.rect[2] : pl.rect[0];
    p.uv[1] = pl.rect[1];
    p.uv[2] = mirror ? pl.rect[0] : pl.rect[2];
    p.uv[3] = pl.rect[3];
    p.color = color;
    p.add = add;
    // Aspect in 64ths, capped at 255 so the cast can't wrap: an aspect of 1 scaled by 1.3 stores
    // 83.
    p.width = (u8)std::min(pl.aspect * aspect_scale * 64.0f, 255.0f);
    p.height = height;
    return p;
}

// Per-frame values that hfx_build works out once and may pass to emit_fires twice. A layer that is
// off keeps rate 0, which alone yields no particles because the offsets mix and hi stay below 1.
struct Fire_Frame {
    Rect view{};
    f32 flame_rate = 0, smoke_rate = 0;
    f32 flame_margin = -1e9f, smoke_margin = -1e9f;
    V2 drift{}, lean{}, smoke_offset{}, wind{};
    // The smoke's culling projection.
    bool perspective = false, tilted = false;
    V2 eye{};
    f32 eye_h = 0;
    f32 tan_tilt = 0;
    V2 up{};
};

// flames and smoke sum r² of the patches in reach without π, which the rates carry, and don't
// depend on the shares. cover sums the area of the smoke puffs really emitted, so it does.
struct Fire_Sums {
    f64 flames = 0, smoke = 0, cover = 0;
};

// Appends to hfx_flames and hfx_smoke without clearing them; the caller clears before a second
// pass. Particles depend only on the patch, their index and the clock, so a smaller share drops
// the highest indices and leaves the rest exactly where they were.
Fire_Sums emit_fires(const Fire_Frame& ff, f32 flame_share, f32 smoke_share) {
    const Config& c = config;
    const Hazards& hz = units.hazards;
    const f32 now = hz.time;
    const Particle_Place& fp = particle_place(Particle_Image::Flame);
    const Particle_Place& sp = particle_place(Particle_Image::Smoke);
    const u8 flame_add = (u8)(std::clamp(c.fire_flame_additive, 0.0f, 1.0f) * 255.0f);
    Fire_Sums sums;
    size_t cursor = 0;
    for (const Haz_Patch& p : hz.patches) {
        if (p.kind != Haz_Kind::Fire) continue;
        const V2 ctr = p.center;
        const f32 r = p.radius;
        const bool fin = rect_meets_square(ff.view, ctr, r + ff.flame_margin);
        const bool sin_ = rect_meets_square(ff.view, ctr, r + ff.smoke_margin);
        if (!fin && !sin_) continue;
        if (fin) sums.flames += (f64)r * r;
        if (sin_) sums.smoke += (f64)r * r;
        // P hashes the position only and steers the rounding of the counts; D below adds the start
        // time, so a new fire on the same spot gets other particles.
        const u32 P = chain(chain(0, bits(ctr.x)), bits(ctr.y));
        const f32 hi = (f32)(P >> 16) / 65536.0f, mix = (f32)((P >> 16) ^ (P & 0xFFFFu)) / 65536.0f;
        // The per-patch mix turns truncation into a steady dither: for 2.3 wanted flames, patches
        // with mix of 0.7 or more draw 3 and the others 2, so many small fires still average out.
        const i64 nf = fin ? (i64)std::trunc(r * r * ff.flame_rate * flame_share + mix) : 0;
        const f32 g = sin_ ? r * r * ff.smoke_rate * smoke_share : 0;
        // Counts the indices j for which g - 1 + hi - j is above 0, the same term that fades the
        // last puffs below. With g = 2.3 and hi = 0.5 that is ceil(1.8) = 2 puffs.
        const i64 ns = sin_ ? (i64)std::ceil(g - 1 + hi) : 0;
        if (nf < 1 && ns < 1) continue;
        const f32 a = hfx_age(p.start, &cursor);
        const u32 D = chain(P, bits(p.start));
        // Stays 1 until the last fifth of the patch's life, then falls to 0: a fire from 10 to 20
        // has E = 0.5 at 19. The 0.001 floor prevents a division by zero.
        const f32 E = std::clamp((p.until - now) / (std::max(p.until - p.start, 0.001f) * 0.2f), 0.0f, 1.0f);
        // Flames.
        const f32 fsize = (0.7f * E + 0.3f) * c.fire_flame_size;
        const f32 fa = std::min(3 * E, 1.0f);
        for (i64 j = 0; j < nf; ++j) {
            // H belongs to the slot for the fire's whole life. The offsets 512, 256 and 768 give
            // flames, smoke and wisps different hash series.
            const u32 H = lowbias32(D + 512u - (u32)j * GOLDEN);
            const f32 L = c.fire_flame_life * (1 + (byte_of(H, 0) - 0.5f) * 0.8f);
            // The whole part counts the slot's rebirths and the fraction is progress through the
            // current life: a = 1.2, L = 0.5 and offset 0.3 give 2.7, so life 2 is 70% done.
            const f32 ph = a / std::max(L, 0.0001f) + byte_of(H, 1);
            const f32 k = std::floor(ph);
            if (k <= 0) continue;  // a flame first shows after its own delay
            const f32 f = ph - k;
            // Mixing in k gives each rebirth a new place, size and colour; within one life J is
            // constant, so the flame doesn't jump.
            const u32 J = lowbias32(H ^ ((u32)(i64)k * 0x85EBCA6Bu));
            // The square root spreads the births evenly over the disc; without it they would crowd
            // at the centre.
            V2 pos = ctr + dir_of(byte_of(J, 0)) * (std::sqrt(byte_of(J, 1)) * 0.85f * r);
            // Tested at the birth point, before the drift is added, so a flame doesn't vanish when
            // it drifts out over water.
            if (!p.cell && point_over_water(buildings, pos)) continue;
            const f32 size = (1 - 0.65f * f) * (0.4f + 0.6f * std::min(4 * f, 1.0f)) *
                             (0.6f + 0.8f * byte_of(J, 2)) * fsize;
            pos = pos + ff.drift * (L * f);
            if (!rect_meets_square(ff.view, pos, size)) continue;
            const f32 q = std::clamp(byte_of(J, 3) * 0.4f + 1.1f * f - 0.2f, 0.0f, 1.0f);
            const f32* hot = c.col_flame_hot;
            const f32* cool = c.col_flame_cool;
            // Opacity is 0 at both ends of a life, which hides the jump to the next birth place.
            const f32 al = (1 - f * f) * std::min(12 * f, 1.0f) * fa;
            const u32 col = pack_rgba(q * cool[0] + (1 - q) * hot[0], q * cool[1] + (1 - q) * hot[1],
                                      q * cool[2] + (1 - q) * hot[2], al);
            const u32 K = lowbias32(J + GOLDEN);
            // Gives -0.2 to just under 0.2, a sideways tilt of up to about 11 degrees from the
            // lean.
            const f32 t = byte_of(K, 0) * 256.0f / 640.0f - 0.2f;
            const V2 up = ff.lean + V2{-ff.lean.y, ff.lean.x} * t;
            const V2 axis = V2{up.y, -up.x} * (0.5f * size);
            hfx_flames.push_back(instance(pos, axis, fp, col, flame_add, 1.3f, 0, (K & 0x100u) != 0));
        }
        // Smoke.
        if (ns < 1) continue;
        const f32 sa = E * std::clamp(c.fire_smoke_alpha, 0.0f, 1.0f);
        // Sets how many trailing puffs are partly faded. At share 1 the ramp is a quarter puff
        // wide; with g = 10 at share 0.5 it is 2.25 puffs wide, so thinned smoke loses puffs
        // gradually instead of popping.
        const f32 tf = 1.0f / (g * 0.4f * (1 - smoke_share) + 0.25f);
        const V2 src = ctr + ff.smoke_offset;
        for (i64 j = 0; j < ns; ++j) {
            const u32 H = lowbias32(D + 256u - (u32)j * GOLDEN);
            const f32 L = c.fire_smoke_life * (1 + (byte_of(H, 0) - 0.5f) * 0.6f);
            const f32 ph = a / std::max(L, 0.0001f) + byte_of(H, 1);
            const f32 k = std::floor(ph);
            if (k <= 0) continue;
            const f32 f = ph - k;
            const u32 K = lowbias32(H ^ ((u32)(i64)k * 0x85EBCA6Bu));
            const V2 o = dir_of(byte_of(K, 0)) * (std::sqrt(byte_of(K, 1)) * 0.7f * r);
            if (!p.cell && point_over_water(buildings, src + o)) continue;
            // Byte b lands on entry b × 436 mod 1024. As 109 is odd, this reaches the same 256
            // directions as b × 4, in another order.
            const V2 wdir = dir_of(byte_of(K, 2) * 109.0f);
            const f32 wspeed = byte_of(K, 3) * c.fire_smoke_spread;
            const V2 pos = src + o + (ff.wind + wdir * wspeed) * (L * f);
            const u32 K2 = lowbias32(K + GOLDEN);
            const f32 N = (0.8f + 0.4f * byte_of(K2, 0)) *
                          (c.fire_smoke_size + std::sqrt(f) * (c.fire_smoke_size_end - c.fire_smoke_size));
            const f32 h = L * f * c.fire_smoke_rise + 0.5f * c.fire_smoke_size;
            // cp and cs serve the culling only; the instance keeps the true ground position and
            // height.
            V2 cp = pos;
            f32 cs = N;
            if (ff.perspective) {
                // Projects the puff from the eye onto the ground: with the eye at 100 and the puff
                // at 20, s is 1.25, so both its distance from the point below the eye and its size
                // grow by a quarter.
                const f32 s = ff.eye_h / std::max(ff.eye_h - h, 0.001f);
                cp = ff.eye + (pos - ff.eye) * s;
                cs = N * s;
            } else if (ff.tilted) {
                cp = pos + ff.up * (h * ff.tan_tilt);
            }
            if (!rect_meets_square(ff.view, cp, cs)) continue;
            const f32 rot = 2 * PI * byte_of(K2, 1) + (byte_of(K2, 2) - 0.5f) * f;
            const V2 axis = V2{std::cos(rot), std::sin(rot)} * (0.5f * N);
            const f32* dk = c.col_smoke_dark;
            const f32* lt = c.col_smoke_light;
            const f32 al = std::clamp((g - 1 + hi - (f32)j) * tf, 0.0f, 1.0f) * (1 - f * f) * std::min(10 * f, 1.0f) * sa;
            const u32 col = pack_rgba(f * dk[0] + (1 - f) * lt[0], f * dk[1] + (1 - f) * lt[1], f * dk[2] + (1 - f) * lt[2], al);
            hfx_smoke.push_back(instance(pos, axis, sp, col, 0, 1.0f, (u16)std::min(h * 16.0f, 65535.0f), false));
            sums.cover += (f64)N * N * sp.aspect;
        }
    }
    return sums;
}

// Blended smoke must be drawn back to front. The key is depth along the view direction: farther up
// the screen raises it by sin(tilt), height lowers it by cos(tilt). With no tilt only height
// counts, and higher puffs draw last.
void smoke_sort(const Camera_View& view) {
    if (hfx_smoke.size() < 2) return;
    const f32 st = std::sin(view.tilt), ct = std::cos(view.tilt);
    const V2 tv = view.ground_up * st;
    static std::vector<std::pair<f32, u32>> keys;
    keys.resize(hfx_smoke.size());
    for (size_t i = 0; i < hfx_smoke.size(); ++i) {
        const Particle_Instance& p = hfx_smoke[i];
        keys[i] = {p.pos[0] * tv.x + p.pos[1] * tv.y - (f32)p.height / 16.0f * ct, (u32)i};
    }
    // Far first; equal keys keep their order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    static std::vector<Particle_Instance> tmp;
    tmp.resize(hfx_smoke.size());
    for (size_t i = 0; i < keys.size(); ++i) tmp[i] = hfx_smoke[keys[i].second];
    hfx_smoke.swap(tmp);
}

// Runs over the patches twice: first to total the wisps wanted, then to emit them scaled down to
// the cap.
void emit_wisps(Rect view, f32 zoom) {
    const Config& c = config;
    const Hazards& hz = units.hazards;
    const Particle_Place& wp = particle_place(Particle_Image::Wisp);
    const bool on = particle_atlas.made && wp.present && zoom * c.stungas_wisp_size >= 1.5f;
    const f32 L = std::max(c.stungas_particle_life, 0.05f);
    // The widest wisp has a half-width of 2.5 × 1.33 × 0.5 = 1.66 sizes, which 1.7 covers.
    const f32 margin = 1.7f * c.stungas_wisp_size;
    f64 S = 0;
    for (const Haz_Patch& p : hz.patches) {
        if (p.kind == Haz_Kind::Fire || !rect_meets_square(view, p.center, 1.25f * p.radius + margin)) continue;
        if (on) S += std::ceil(PI * p.radius * p.radius * c.stungas_spawn_density * L);
    }
    if (S < 1 || c.stungas_max_particles < 1) return;
    // With 3000 wanted and a cap of 2000 the share is 2/3, and a patch wanting 10 gets 6.
    // Truncating each count keeps the total within the cap.
    const f64 share = S > (f64)c.stungas_max_particles ? (f64)c.stungas_max_particles / S : 1.0;
    const f32 now = hz.time;
    const f32 walpha = std::clamp(c.stungas_wisp_alpha, 0.0f, 1.0f);
    size_t cursor = 0;
    for (const Haz_Patch& p : hz.patches) {
        // Must stay the same test as in the first pass, or the total and the emitted patches
        // disagree.
        if (p.kind == Haz_Kind::Fire || !rect_meets_square(view, p.center, 1.25f * p.radius + margin)) continue;
        // Births per area and second times the lifetime give the number alive at once: radius 2,
        // density 0.5 and L = 3 give 19.
        const f64 n = std::ceil(PI * p.radius * p.radius * c.stungas_spawn_density * L);
        const i64 count = (i64)std::trunc(n * share);
        const f32 a = hfx_age(p.start, &cursor);
        const f32 fi = std::clamp(a / 0.8f, 0.0f, 1.0f);
        // The cloud spreads from its centre over the first 0.8 seconds, fast at first: at 0.4
        // seconds e is already 0.875.
        const f32 e = 1 - (1 - fi) * (1 - fi) * (1 - fi);
        const f32 fo = std::clamp((p.until - now) / (std::max(p.until - p.start, 0.001f) * 0.2f), 0.0f, 1.0f);
        const f32* col = p.kind == Haz_Kind::Gas ? c.col_gas : c.col_cure_gas;
        const u32 D = chain(chain(chain(0, bits(p.center.x)), bits(p.center.y)), bits(p.start));
        for (i64 j = 0; j < count; ++j) {
            const u32 W = lowbias32(D + 768u - (u32)j * GOLDEN);
            const f32 Lj = L * (0.7f + 0.6f * unit_of(W));
            const f32 ph = unit_of(lowbias32(W + 1)) + a / Lj;
            const f32 k = std::floor(ph);
            const f32 f = ph - k;
            const u32 C = lowbias32(W ^ ((u32)(i64)k * 0x85EBCA6Bu));
            f32 u[8];
            for (u32 i = 0; i < 8; ++i) u[i] = unit_of(lowbias32(C + i * GOLDEN));
            const V2 birth = p.center + (dir_of(u[1]) * (std::sqrt(u[0]) * p.radius) +
                                         V2{2 * u[2] - 1, 2 * u[3] - 1} * (f * Lj * 0.04f * p.radius)) * e;
            const f32 size = c.stungas_wisp_size * (0.67f + 0.66f * u[6]);
            const f32 hw = (1 + 1.5f * f) * size * 0.5f;
            const f32 rot = 2 * PI * u[4] + (u[5] - 0.5f) * f;
            const f32 al = std::sin(f * PI) * walpha * fo * fi;
            hfx_wisps.push_back(instance(birth, V2{std::cos(rot), std::sin(rot)} * hw, wp,
                                         pack_rgba(col[0], col[1], col[2], al), 0, 1.0f, 0, false));
        }
    }
}

}  // namespace

// Emits the fires with last frame's shares, measures them, and emits again only if a share must
// jump. The lists are cleared before the early return, so nothing lingers once the last patch is
// gone.
void hfx_build(const Camera_View& view) {
    hfx_flames.clear();
    hfx_smoke.clear();
    hfx_wisps.clear();
    const Hazards& hz = units.hazards;
    if (hz.patches.empty()) return;
    const Config& c = config;
    const Rect vr = view_world_bounds(view, install_world.world_size);
    const f32 zoom = std::max(view.zoom, 0.0001f);
    if (hz.fire_active >= 1) {
        Fire_Frame ff;
        ff.view = vr;
        const bool made = particle_atlas.made;
        const bool flames = made && particle_place(Particle_Image::Flame).present &&
                            zoom * c.fire_flame_size >= 1.5f && c.fire_max_flames > 0;
        const bool smoke = made && particle_place(Particle_Image::Smoke).present && zoom * c.fire_smoke_size >= 1.5f &&
                           c.fire_max_smoke > 0 && c.fire_smoke_max_cover > 0;
        if (flames) ff.flame_rate = c.fire_flame_density * PI;
        if (smoke) ff.smoke_rate = c.fire_smoke_density * PI;
        if (flames || smoke) {
            const f32 wa = c.fire_wind_angle * PI / 180.0f;
            const V2 w = {std::cos(wa), std::sin(wa)};
            const V2 s = view.ground_up;
            const V2 lean = s + w * 0.35f;
            const f32 ll = std::max(std::sqrt(v2_len2(lean)), 0.000001f);
            ff.drift = lean * c.fire_flame_rise;
            ff.lean = lean * (1 / ll);
            ff.smoke_offset = ff.lean * c.fire_flame_size;
            ff.wind = w * c.fire_wind_speed;
            // The longest life factor 1.4 times the longest lean 1.35 (for a ground_up of length
            // 1) gives 1.89. Too small a margin would drop fires whose flames still reach into
            // view.
            if (flames) ff.flame_margin = 1.89f * c.fire_flame_life * c.fire_flame_rise + 1.3f * c.fire_flame_size;
            if (smoke) {
                ff.smoke_margin = 0.6f * std::max(c.fire_smoke_size, c.fire_smoke_size_end) + 1.3f * c.fire_flame_size +
                                  1.3f * c.fire_smoke_life * (c.fire_wind_speed + c.fire_smoke_spread);
                const f32 T = 0.5f * c.fire_smoke_size + 1.3f * c.fire_smoke_life * c.fire_smoke_rise;
                if (view.perspective) {
                    const V2 E = {view.eye.x, view.eye.y};
                    const f32 H = view.eye.z;
                    // Capping the height at 0.9 of the eye's keeps Tp / (H - Tp) at 9 or less.
                    const f32 Tp = std::min(T, 0.9f * H);
                    const f32 dx = std::max(std::abs(vr.min.x - E.x), std::abs(vr.max.x - E.x));
                    const f32 dy = std::max(std::abs(vr.min.y - E.y), std::abs(vr.max.y - E.y));
                    // Tp / (H - Tp) is s - 1 of emit_fires at the greatest smoke height, and dx +
                    // dy is at least the distance from the eye to the farthest view corner.
                    ff.smoke_margin += (dx + dy) * Tp / std::max(H - Tp, 0.001f);
                    ff.perspective = true;
                    ff.eye = E;
                    ff.eye_h = H;
                } else if (view.tilted) {
                    ff.smoke_margin += std::sqrt(v2_len2(s)) * std::tan(view.tilt) * T;
                    ff.tilted = true;
                    ff.tan_tilt = std::tan(view.tilt);
                    ff.up = s;
                }
            }
            Fire_Sums sums = emit_fires(ff, hfx_flame_share, hfx_smoke_share);
            const f64 fw = sums.flames * ff.flame_rate;
            // The share that just meets the cap: 4000 flames wanted with a cap of 1000 gives 0.25.
            const f32 m = (fw <= 0 || c.fire_max_flames < 1) ? 0.0f : (f32)std::min(1.0, c.fire_max_flames / fw);
            const f64 sw = sums.smoke * ff.smoke_rate;
            f32 t = 1;
            if (sw > 0) {
                t = c.fire_max_smoke < 1 ? 0.0f : (f32)std::min(1.0, c.fire_max_smoke / sw);
                if (sums.cover > 0) {
                    const f64 area = std::max((f64)(vr.max.x - vr.min.x) * (vr.max.y - vr.min.y), 1.0);
                    // Cover was measured at the current share, so multiplying by that share refers
                    // the limit to full smoke. Area 1000, limit 2 and cover 2000 at share 0.5 give
                    // t = 0.5, and the share holds still.
                    t = std::min(t, (f32)(area * std::max(c.fire_smoke_max_cover, 0.0f) * hfx_smoke_share / sums.cover));
                }
            }
            f32 nfs = hfx_flame_share, nss = hfx_smoke_share;
            // Gaps of up to 10% are ignored, so the flame count doesn't flicker as fires enter and
            // leave the view.
            if (std::abs(m - hfx_flame_share) > 0.1f * std::max(m, hfx_flame_share)) nfs = m;
            // Smoke drops at once only when far over its limit; smaller gaps are closed by the
            // easing below.
            if (t < 0.7f * hfx_smoke_share) nss = t;
            if (nfs != hfx_flame_share || nss != hfx_smoke_share) {
                hfx_flames.clear();
                hfx_smoke.clear();
                emit_fires(ff, nfs, nss);
            } else {
                // Closes 5% of the gap per frame, for use from the next frame on: from 0.5 towards
                // 1 it goes to 0.525.
                nss += (t - nss) * 0.05f;
            }
            hfx_flame_share = nfs;
            hfx_smoke_share = nss;
            // Must follow the last emit_fires, which appends in patch order.
            smoke_sort(view);
        }
    }
    emit_wisps(vr, zoom);
}

void hfx_flames_draw(const Mat4& mvp) {
    // World x and y as the sprite's axes lay the quads flat on the ground.
    static const f32 right[3] = {1, 0, 0}, up[3] = {0, 1, 0};
    particles_draw(mvp, hfx_flames, 0, right, up, gfx_objects.particle_pip);
}

void hazard_particles_draw(const Mat4& mvp, const Camera_View& view) {
    static const f32 right[3] = {1, 0, 0}, up[3] = {0, 1, 0};
    const f32 vr[3] = {view.right.x, view.right.y, view.right.z}, vu[3] = {view.up.x, view.up.y, view.up.z};
    particles_draw(mvp, hfx_smoke, 1, vr, vu, view.deep ? gfx_objects.particle_depth_pip : gfx_objects.particle_pip);
    particles_draw(mvp, hfx_wisps, 2, right, up, gfx_objects.particle_pip);
}
