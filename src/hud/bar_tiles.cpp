/*
 * Turns each shown button of bar_buttons into flat rectangles and lays a clock-like shade over
 * those still recharging. bar_tiles_push works out whether a tile recharges, asks bar_tile_paint
 * for its colours, and stacks glow, frame and fill. The sweeps go a separate way:
 * cooldown_wedges_push reads the same stock waits and appends triangles to the caller's lists,
 * with cooldown_wedge doing the geometry of one tile. Nothing is kept between calls; the pulses
 * follow the time in Tile_Context.
 */
#include "hud/bar_tiles.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "config/tool_lookups.h"
#include "planning/stock.h"
#include "text/ui_layers.h"

namespace {

struct C4 {
    f32 r, g, b, a;
};

constexpr C4 DARK = {0.09f, 0.10f, 0.13f, 1};

C4 lerp(C4 x, C4 y, f32 t) {
    return {x.r * (1 - t) + y.r * t, x.g * (1 - t) + y.g * t, x.b * (1 - t) + y.b * t, x.a * (1 - t) + y.a * t};
}
u32 pack(C4 c) { return ui_pack_color(c.r, c.g, c.b, c.a); }
constexpr C4 bytes(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

Tile_Paint paint(C4 frame, C4 fill) { return {false, 0, pack(frame), pack(fill)}; }
Tile_Paint paint(C4 glow, C4 frame, C4 fill) { return {true, pack(glow), pack(frame), pack(fill)}; }

bool inside(const Bar_Button& b, V2 p) { return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1; }

}  // namespace

// One sine wave per period, starting half way up: with a period of 2 s it gives 0.5 at t = 0, 1 at
// 0.5 s and 0 at 1.5 s. The period must not be 0.
f32 bar_pulse(f64 t, f64 period) {
    f64 k = std::fmod(t, period) / period;
    return (f32)(0.5 + 0.5 * std::sin(6.283185307179586 * k));
}

// The switch holds the special looks, which return at once. A case that breaks falls to the
// general rule at the end, where lit beats usable and usable beats dim, so READY without a safe
// zone is painted like an ordinary button.
Tile_Paint bar_tile_paint(const Bar_Button& b, const Tile_Context& c, bool recharging) {
    const f32 p90 = bar_pulse(c.seconds, 1.5), p120 = bar_pulse(c.seconds, 2.0);
    const C4 refund_frame = bytes(219, 77, 66), refund_fill = bytes(107, 28, 26);
    switch (b.action) {
    case Bar_Action::Ready:
        if (b.enabled && c.has_zones) {
            C4 base = b.lit ? C4{0.42f, 0.90f, 0.52f, 1} : C4{0.22f, 0.66f, 0.34f, 1};
            C4 fill_to = DARK;
            f32 k = b.lit ? 0.55f : 0.70f;
            if (c.ready_nudge) {
                f32 s = p120;
                base = lerp(base, C4{0.70f, 1.00f, 0.75f, 1}, s);
                return paint(lerp(DARK, base, 0.4f * s), base, lerp(base, fill_to, k));
            }
            return paint(base, lerp(base, fill_to, k));
        }
        break;
    case Bar_Action::Loadout:
        if (b.lit) {
            f32 s = p90;
            C4 col = lerp({0.55f, 0.45f, 0.18f, 1}, {1.00f, 0.92f, 0.55f, 1}, s);
            return paint(lerp(DARK, col, 0.35f * s), col, lerp({0.30f, 0.24f, 0.10f, 1}, {0.42f, 0.34f, 0.14f, 1}, s));
        }
        break;
    case Bar_Action::Retry:
        // Tested before the nudge, so when both hold the tile pulses red, not blue.
        if (c.state == Game_State::Playing && c.share_alive < std::clamp(c.bronze_percent, 0.0f, 100.0f)) {
            f32 s = p120;
            C4 col = lerp({0.62f, 0.16f, 0.14f, 1}, {1.00f, 0.45f, 0.40f, 1}, s);
            return paint(lerp(DARK, col, 0.4f * s), col, lerp({0.32f, 0.07f, 0.06f, 1}, {0.50f, 0.12f, 0.10f, 1}, s));
        }
        if (c.retry_nudge) {
            f32 s = p90;
            C4 col = lerp({0.28f, 0.50f, 0.82f, 1}, {0.60f, 0.82f, 1.00f, 1}, s);
            return paint(lerp(DARK, col, 0.4f * s), col, bytes(28, 54, 102));
        }
        return paint(bytes(71, 128, 209), bytes(28, 54, 102));
    case Bar_Action::Refund_All:
        if (b.enabled && c.world_free && inside(b, c.mouse)) return paint(refund_frame, refund_fill);
        break;
    case Bar_Action::Refund: return paint(refund_frame, refund_fill);
    default: break;
    }
    C4 col;
    if (b.action == Bar_Action::Tool) {
        Tool_Color t = tool_color(b.tool);
        col = {t.r, t.g, t.b, t.a};
    } else {
        const f32* s = config.col_selection;
        col = {s[0], s[1], s[2], s[3]};
    }
    if (b.lit)
        return paint(col, {0.3f * col.r + 0.063f, 0.3f * col.g + 0.07f, 0.3f * col.b + 0.091f, 0.3f * col.a + 0.7f});
    // A disabled tile keeps the usable colours while its recharge runs in battle.
    if (b.enabled || (c.state == Game_State::Playing && recharging))
        return paint({0.34f, 0.36f, 0.42f, 1}, {0.16f, 0.17f, 0.21f, 1});
    return paint({0.20f, 0.21f, 0.24f, 1}, {0.12f, 0.13f, 0.15f, 1});
}

void bar_tiles_push(const Tile_Context& c) {
    for (const Bar_Button& b : bar_buttons) {
        if (b.hidden || b.header) continue;
        bool recharging = false;
        if (b.stock_badge && c.state == Game_State::Playing) {
            const Stock_Wait w = stock_wait_left(b.stock_item);
            recharging = w.left > 0 && w.total > 0;
        }
        Tile_Paint p = bar_tile_paint(b, c, recharging);
        // Back to front: each smaller rectangle leaves a 2 unit border of the one before it
        // showing.
        if (p.glow) push_ui_rect(b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2, p.glow_rgba);
        push_ui_rect(b.x0, b.y0, b.x1, b.y1, p.frame_rgba);
        push_ui_rect(b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2, p.fill_rgba);
    }
}

// With f = 0.25 the hand stands at 9 o'clock (a = 3/2 pi) and the rim runs from the left edge's
// middle over the top left corner to the top's middle: two triangles, 6 vertices. With f = 1 it
// passes all four corners: five triangles, 15 vertices.
i64 cooldown_wedge(const Bar_Rect& t, f32 f, std::array<V2, COOLDOWN_WEDGE_MAX>& out) {
    // The negated test also turns away a NaN share.
    if (!(f > 0)) return 0;
    f = std::min(f, 1.0f);
    const f32 hw = (t.x1 - t.x0) * 0.5f, hh = (t.y1 - t.y0) * 0.5f;
    if (!(hw > 0) || !(hh > 0)) return 0;
    const V2 c = {(t.x0 + t.x1) * 0.5f, (t.y0 + t.y1) * 0.5f};
    constexpr f32 PI = 3.14159265f;
    // Clockwise from 12 o'clock, with y growing down the screen.
    const f32 a = 2 * PI * (1 - f);
    const V2 d = {std::sin(a), -std::cos(a)};
    // The hand is stretched to the first edge it meets; an axis it hardly moves along is skipped,
    // which avoids dividing by zero.
    f32 reach = 1e30f;
    if (std::fabs(d.x) > 1e-6f) reach = hw / std::fabs(d.x);
    if (std::fabs(d.y) > 1e-6f) reach = std::min(reach, hh / std::fabs(d.y));
    std::array<V2, 6> rim;
    i64 n = 0;
    rim[(size_t)n++] = {c.x + d.x * reach, c.y + d.y * reach};
    // The angle from 12 o'clock to the top right corner, 45 degrees on a square tile; the other
    // corners follow by symmetry. Corners still ahead of the hand join the rim in clockwise order.
    const f32 phi = std::atan2(hw, hh);
    if (a < phi) rim[(size_t)n++] = {t.x1, t.y0};
    if (a < PI - phi) rim[(size_t)n++] = {t.x1, t.y1};
    if (a < PI + phi) rim[(size_t)n++] = {t.x0, t.y1};
    if (a < 2 * PI - phi) rim[(size_t)n++] = {t.x0, t.y0};
    rim[(size_t)n++] = {c.x, t.y0};
    i64 k = 0;
    for (i64 i = 0; i + 1 < n; i++) {
        out[(size_t)k++] = c;
        out[(size_t)k++] = rim[(size_t)i];
        out[(size_t)k++] = rim[(size_t)i + 1];
    }
    return k;
}

void cooldown_wedges_push(std::vector<V2>* verts, std::vector<u32>* colors) {
    const f32* s = config.col_cooldown_shade;
    const u32 shade = ui_pack_color(s[0], s[1], s[2], s[3]);
    for (const Bar_Button& b : bar_buttons) {
        if (b.hidden || b.header || !b.stock_badge) continue;
        const Stock_Wait w = stock_wait_left(b.stock_item);
        if (!(w.left > 0) || !(w.total > 0)) continue;
        // Room is asked for the largest sweep, not this tile's own; eight full ones fit (8 x 15 =
        // 120).
        if ((i64)verts->size() + COOLDOWN_WEDGE_MAX > COOLDOWN_WEDGES_MAX) continue;
        std::array<V2, COOLDOWN_WEDGE_MAX> tri;
        const i64 n = cooldown_wedge({b.x0, b.y0, b.x1, b.y1}, std::clamp(w.left / w.total, 0.0f, 1.0f), tri);
        verts->insert(verts->end(), tri.begin(), tri.begin() + n);
        colors->insert(colors->end(), (size_t)n, shade);
    }
}
