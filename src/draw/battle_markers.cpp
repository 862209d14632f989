// Sections: shared pieces; the first steps; the last steps.
#include "draw/battle_markers.h"

#include <algorithm>
#include <cmath>

#include "abilities/para_drops.h"
#include "campaign/replay.h"
#include "draw/scenario_veil.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/bldg_view.h"
#include "draw/drop_overlays.h"
#include "draw/overlay.h"
#include "draw/playarea_veil.h"
#include "planning/placed_units.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "planning/bldg_table.h"
#include "planning/garrison_reach.h"
#include "planning/sim_lookups.h"
#include "planning/special_reach.h"
#include "planning/roofpost.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/battle_marks.h"
#include "draw/unit_dot_style.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "sim/vehicles.h"

namespace {

constexpr f32 PI = 3.14159265358979f;

// Takes only red, green and blue from c; its own alpha c[3] is ignored. A caller that wants it has
// to multiply it in, as kill_markers does.
u32 rgb_alpha(const f32 c[4], f32 alpha) {
    const f32 rgba[4] = {c[0], c[1], c[2], alpha};
    return pack_color(rgba);
}

// Checked by the mosh-pit, kill, reload and play-area markers; the two drop previews do not ask
// it.
bool ui_hidden() { return dev_state.cinematic || camera_intro.running; }

// A quad of pixel offsets round c, mapped with the screen frame.
struct Pixel_Frame {
    // R and U are the world vectors of one pixel to the right and one pixel up, so shapes laid out
    // in pixels keep their size and stay upright on the screen whatever the camera does.
    V2 c{}, R{}, U{};
    V2 at(V2 px) const { return c + R * px.x + U * px.y; }
    void quad(V2 a, V2 b, V2 d, V2 e, u32 color) const { add_quad(at(a), at(b), at(d), at(e), color); }
};

Pixel_Frame frame_at(const Camera_View& view, V2 c) {
    Pixel_Frame f;
    f.c = c;
    screen_axes(view, &f.R, &f.U);
    return f;
}

// Sine comes first, so angle 0 gives (0, 1), straight up, and a quarter turn gives (1, 0), to the
// right.
V2 dir_at(f32 a) { return {std::sin(a), std::cos(a)}; }  // from the top, clockwise

void mosh_markers(const Camera_View& view) {
    const Units& u = units;
    const Config& k = config;
    // Written as !(width > 0) so that a NaN width is turned away along with zero and negative
    // ones.
    if (u.pits.empty() || game_planning() || !(k.mosh_ring_width_px > 0) || ui_hidden()) return;
    const f32 z = std::max(view.zoom, 0.0001f), w = k.mosh_ring_width_px;
    f32 m = k.mosh_marker_radius_px;
    // Below the minimum zoom the smallest marker radius shrinks in step with the zoom: a radius of
    // 12 px with a minimum zoom of 2 becomes 6 px at zoom 1. This keeps markers from crowding the
    // map when zoomed far out.
    if (k.mosh_marker_min_zoom > 0 && z < k.mosh_marker_min_zoom) m = k.mosh_marker_radius_px * z / k.mosh_marker_min_zoom;
    const u32 ring = rgb_alpha(k.col_mosh_pit, std::clamp(k.mosh_ring_alpha, 0.0f, 1.0f));
    const u32 arc = rgb_alpha(k.col_mosh_pit, 1);
    for (const Mosh_Pit& p : u.pits) {
        const Pixel_Frame f = frame_at(view, p.center);
        // The pit's radius in pixels, but never under m, so a small pit stays visible. The ring's
        // width grows inwards from R, and the inner edge stops at the centre when the ring is
        // wider than the radius.
        const f32 R = std::max(p.radius * z, m), inner = std::max(R - w, 0.0f);
        V2 prev = dir_at(0);
        for (int i = 1; i <= 48; i++) {
            const V2 d = dir_at((f32)i / 48 * 2 * PI);
            f.quad(prev * inner, prev * R, d * R, d * inner, ring);
            prev = d;
        }
        // The share of the pit's time left, clockwise from the top.
        const f32 share = std::clamp((p.until - u.mosh_clock) / std::max(p.until - p.start, 0.0001f), 0.0f, 1.0f);
        // Rounded up so that a part step still gets a quad, which the min below cuts at the exact
        // share. A share of 0.26 gives 13 steps, the last ending at 0.26 instead of 13/48 = 0.271;
        // a share of 0 draws no arc.
        const int n = (int)std::ceil(48 * share);
        prev = dir_at(0);
        for (int i = 1; i <= n; i++) {
            const V2 d = dir_at(std::min(share, (f32)i / 48) * 2 * PI);
            // Runs from one to two ring widths outside R, leaving a gap of one width between ring
            // and arc.
            f.quad(prev * (R + w), prev * (R + 2 * w), d * (R + 2 * w), d * (R + w), arc);
            prev = d;
        }
    }
}

void kill_markers(const Camera_View& view) {
    const Kill_Marks& km = kill_marks;
    if (km.count == 0 || ui_hidden()) return;
    const Config& k = config;
    const V2 dirs[4] = {{0.7071f, 0.7071f}, {0.7071f, -0.7071f}, {-0.7071f, 0.7071f}, {-0.7071f, -0.7071f}};
    // The marks form a ring buffer read from head with wrap-around. The count is capped at
    // KILL_MARKS, since going further would draw the same slots again.
    for (i64 j = 0; j < std::min(km.count, KILL_MARKS); j++) {
        const Kill_Mark& mk = km.marks[(size_t)((km.head + j) % KILL_MARKS)];
        const f32 t = std::clamp(mk.age / std::max(k.kill_marks_seconds, 0.001f), 0.0f, 1.0f);
        // The fade is slow at first: half way through it is still 0.75, and it reaches 0 at the
        // end, so an older mark left in the buffer is invisible. The scale runs from 1.35 to
        // exactly 1 at t = 0.15 and so settles without a jump. Reduced flashing skips that and
        // halves the opacity.
        f32 fade = 1 - t * t, s = 1;
        if (player_settings.reduce_flashing) fade *= 0.5f;
        else if (t < 0.15f) s = 1.35f - 0.35f * t / 0.15f;  // pops in large, settles
        const u32 c = rgb_alpha(k.col_kill_mark, std::clamp(k.col_kill_mark[3] * fade, 0.0f, 1.0f));
        // Each of the four diagonal strokes starts gi from the centre and ends at go, leaving the
        // middle of the cross open over the target.
        const f32 gi = k.kill_marks_gap_px * s, go = (k.kill_marks_size_px + k.kill_marks_gap_px) * s;
        const f32 h = k.kill_marks_thickness_px * 0.5f;
        const Pixel_Frame f = frame_at(view, {mk.x, mk.y});
        for (V2 d : dirs) {
            // At right angles to the stroke and half its thickness long, so adding and subtracting
            // it gives the two long sides.
            const V2 e = V2{-d.y, d.x} * h;
            f.quad(d * gi - e, d * go - e, d * go + e, d * gi + e, c);
        }
    }
}

// The timer counts down: 1 second left of a 4 second reload gives 0.75. A reload time of zero or
// less counts as done, which also avoids dividing by it.
f32 share_done(f32 timer, f32 reload) { return reload <= 0 ? 1.0f : std::clamp(1 - timer / reload, 0.0f, 1.0f); }

void reload_bars(const Camera_View& view) {
    if (ui_hidden() || game_planning()) return;
    const Config& k = config;
    for (const Vehicle& h : vehicles.list)
        if (h.alive && h.rearm_t <= 0 && !h.leaving && h.mag < 0)
            reload_bar(view, h.pos, 16, share_done(h.cooldown, k.heli_reload_seconds));
    // An APC shows its reload_t and a tank the first of its gun timers, both only while mag is
    // negative; buses and bulldozers get no bar.
    for (const Apc& a : vehicles.apcs) {
        if (!a.alive || a.leaving || a.parked || a.mag >= 0) continue;
        if (a.kind == Apc_Kind::APC) reload_bar(view, a.pos, 16, share_done(a.reload_t, k.apc_reload_seconds));
        else if (a.kind == Apc_Kind::Tank) reload_bar(view, a.pos, 16, share_done(a.gun_t[0], k.tank_reload_seconds));
    }
    const Units& u = units;
    // Spares the sync and the walk over the placed units when none of the kinds with a bar exists.
    if (u.n_sniper + u.n_mortar + u.n_garrison + u.n_nest + u.n_battleship <= 0) return;
    // The list has to be brought up to date before it is walked; the loop still checks each index
    // against the unit count.
    sync_placed_units();
    for (i64 i : placed_units) {
        if (i < 0 || i >= u.count) continue;
        const Kind kind = u.kinds[(size_t)i];
        if (kind != Kind::Sniper && kind != Kind::Mortar && kind != Kind::Garrison && kind != Kind::Nest &&
            kind != Kind::Battleship)
            continue;
        // A bar needs a negative contact entry, no conversion under way and a timer still above
        // zero.
        if (!(u.contact[(size_t)i] < 0) || u.converting[(size_t)i] || !(u.timers[(size_t)i] > 0)) continue;
        V2 p = u.positions[(size_t)i];
        f32 roof = 0;
        // In a deep view the bar is lifted to the roof the unit stands on, otherwise it would
        // appear at the building's foot.
        if (kind != Kind::Battleship && view.deep && roof_height_at(p, &roof)) p = roof_lift(view, p, roof);
        reload_bar(view, p, 7, share_done(u.timers[(size_t)i], unit_reload_seconds(i)));
    }
}

// Troops and guns still coming down: a dot on each spot, a sniper's sector
// and a Turret's reach.
void airdrop_previews() {
    const Config& k = config;
    const f32 r = dot_world_size();
    for (const Para_Drop& d : para_drops.planes) {
        // This limit also guards the table below, which is indexed by the kind: it needs one
        // colour for each kind up to Drop_Decoy, in the enum's order.
        if (d.kind > Drop_Decoy) continue;
        const f32* cols[5] = {k.col_police, k.col_sniper, k.col_mortar, k.col_nest, k.col_civilian};
        const u32 dot = rgb_alpha(cols[d.kind], 0x80 / 255.0f);
        for (size_t i = (size_t)std::max<i64>(d.next_point, 0); i < d.points.size(); i++) {
            const V2 p = d.points[i].pos;
            add_disc(p, r, dot, 12);
            if (d.kind != Drop_Sniper && d.kind != Drop_Turret) continue;
            const i64 b = bldg_at_stand_point(p);
            const f32 x = bldg_radius(b);
            if (d.kind == Drop_Turret) {
                add_disc(p, k.nest_range + x, rgb_alpha(k.col_nest, 0x26 / 255.0f), 24);
                continue;
            }
            const Sniper_Roof_Band band = sniper_roof_band(sniper_roof_keys(k), bldg_height_at(p), x);
            // The wedge is given half the cone angle in radians, so a 60 degree cone is passed as
            // about 0.524. The building's range multiplier and the radio factor scale the band's
            // reach only; the building's radius x is added afterwards, unscaled.
            add_wedge(p, d.aim, k.sniper_cone_angle * 0.5f * PI / 180, band.inner,
                      bldg_range_mult(b) * radio_range_factor_at(p) * band.reach + x,
                      rgb_alpha(k.col_sniper, 0x1A / 255.0f), 20);
        }
    }
}

// The officer and decoy drops a replay has queued and not yet fired.
void pending_drops() {
    if (game_status.game_state != Game_State::Playing) return;
    const f32 r = dot_world_size();
    for (const Replay_Action& a : replay_battle) {
        if (!a.pending || a.done) continue;
        if (a.kind != Replay_Kind::Paratroopers && a.kind != Replay_Kind::Decoys) continue;
        const f32* c = a.kind == Replay_Kind::Paratroopers ? config.col_police : config.col_civilian;
        const u32 col = rgb_alpha(c, 0x80 / 255.0f);
        for (V2 p : a.points) add_disc(p, r, col, 12);
    }
}

// Dashes along the play area's edge, fading out with the distance from the pointer.
void play_area_edge() {
    Play_Fade pf;
    // playarea_fade_record must come first, since it fills pf for the outline test after it. Fewer
    // than three points enclose no area.
    if (!playarea_fade_record(&pf) || pf.outline.size() < 3 || ingame_menu_open || ui_hidden()) return;
    const f32 zoom = std::max(camera.zoom, 0.0001f);
    const f32 D = std::max(config.scenario_edge_reveal_px, 1.0f) / zoom;
    const V2 q = screen_to_ground(input.mouse_pos);
    const f32 Ld = 8 / zoom, P = 6 / zoom + 8 / zoom, e = 1 / zoom;
    // The distance walked along the outline so far. The dash pattern is counted from it, so it
    // must grow on edges that are skipped for being too far away too; otherwise dashes would shift
    // as the pointer moves.
    f32 s = 0;
    const size_t n = pf.outline.size();
    for (size_t i = 0; i < n; i++) {
        const V2 a = pf.outline[i], b = pf.outline[(i + 1) % n];
        const V2 ab = b - a;
        const f32 L2 = v2_len2(ab), L = std::sqrt(L2);
        // Edges of almost no length are left out before the division by L below.
        if (L < 0.0001f) continue;
        const f32 t = L2 <= 0.000001f ? 0.0f : std::clamp(v2_dot(q - a, ab) / L2, 0.0f, 1.0f);
        const V2 near = a + ab * t;
        if (std::sqrt(v2_len2(near - q)) > D) {
            s += L;
            continue;
        }
        const V2 u = ab * (1 / L), side = V2{-u.y, u.x} * e;
        // The first dash starting on this edge: with s at 20 px and a period of 14 px, k is 2 and
        // the dash starts 28 - 20 = 8 px along the edge.
        f32 k = std::ceil(s / P);
        f32 t0 = P * k - s;
        while (t0 < L) {
            const f32 t1 = std::min(t0 + Ld, L), ts = std::max(t0, 0.0f);
            k += 1;
            if (ts < t1) {
                const V2 mid = a + u * ((ts + t1) / 2);
                // One opacity for the whole dash, taken at its middle: 1 at the pointer, 0 at
                // distance D. Half of D away gives 0.5, packed as alpha 128.
                const f32 alpha = std::clamp(1 - std::sqrt(v2_len2(mid - q)) / D, 0.0f, 1.0f);
                if (alpha > 0)
                    add_quad(a + u * ts + side, a + u * t1 + side, a + u * t1 - side, a + u * ts - side,
                             ((u32)(alpha * 255 + 0.5f) << 24) | 0xFFFFFFu);
            }
            // Worked out afresh from k instead of adding P each time, so rounding errors do not
            // pile up along a long edge.
            t0 = P * k - s;
        }
        s += L;
    }
}

}  // namespace

f32 dot_world_size() {
    f32 m = 0;
    unit_dot_style(camera_view_build(), camera.zoom, player_settings.unit_size, &m);
    return m;
}

void reload_bar(const Camera_View& view, V2 p, f32 y0, f32 g) {
    const Pixel_Frame f = frame_at(view, p);
    // The bar is centred on p, from -8 to 8 px. The fill's right end is 16 * g - 8, so a quarter
    // done ends at -4. g is not clamped here; a value above 1 would run past the background.
    f.quad({-8, y0}, {8, y0}, {8, y0 + 3}, {-8, y0 + 3}, 0xDC2D2D2Du);
    if (g > 0) f.quad({-8, y0}, {16 * g - 8, y0}, {16 * g - 8, y0 + 3}, {-8, y0 + 3}, 0xFFB9B9B9u);
}

void battle_markers_first(const Camera_View& view) {
    mosh_markers(view);
    kill_markers(view);
}

void battle_markers_last(const Camera_View& view) {
    bldg_overlays_draw(true);
    reload_bars(view);
    airdrop_previews();
    pending_drops();
    play_area_edge();
}
