// Sections: shared pieces; the line and circle builders; the fill builders.
#include "draw/drop_overlays.h"

#include <algorithm>
#include <cmath>

#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "config/config.h"
#include "config/tool_lookups.h"
#include "draw/bldg_view.h"
#include "draw/brush_overlay.h"
#include "draw/overlay.h"
#include "draw/tool_previews.h"
#include "state/bldg_at_point.h"
#include "abilities/spray.h"
#include "planning/paint_spread.h"
#include "planning/placed_units.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "planning/bldg_table.h"
#include "draw/garrison_fill.h"
#include "planning/garrison_reach.h"
#include "planning/sim_lookups.h"
#include "planning/special_reach.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "sim/vehicles.h"

namespace {

constexpr f32 PI = 3.14159265358979f;

// Alpha sits in the top byte; a must stay within 0..255, as higher bits are shifted out.
u32 with_alpha(u32 c, u32 a) { return (c & 0x00FFFFFFu) | (a << 24); }

u32 packed(const Tool_Color& c) {
    const f32 v[4] = {c.r, c.g, c.b, c.a};
    return pack_color(v);
}

// A 12-segment ring of a person's dot size round q.
void dot_ring(V2 q, u32 color) {
    // The floor keeps the ring from shrinking to a point when unit_size is tiny.
    const f32 r = std::max(config.unit_size, 2.0f);
    for (int k = 1; k <= 12; k++) {
        const f32 a0 = 2 * PI * (f32)(k - 1) / 12, a1 = 2 * PI * (f32)k / 12;
        add_line(q + V2{std::cos(a0), std::sin(a0)} * r, q + V2{std::cos(a1), std::sin(a1)} * r, color);
    }
}

// The live unit of a selected id, or -1.
i64 live_row(i64 id) {
    // The selection holds ids, while the unit arrays go by row. Callers index those arrays
    // straight away, so a row outside the live count must come back as -1.
    const i64 i = unit_index(id);
    return i >= 0 && i < units.count ? i : -1;
}

}  // namespace

void screen_axes(const Camera_View& view, V2* right, V2* up) {
    // The ground's up direction is foreshortened by the tilt, so it is lengthened by 1 /
    // cos(tilt): at 60 degrees it doubles. The 0.05 floor limits that stretch to 20 times near the
    // horizon, and the zoom floor avoids a division by zero.
    const f32 zoom = std::max(view.zoom, 0.0001f);
    *right = view.ground_right * (1 / zoom);
    *up = view.ground_up * (1 / (zoom * std::max(std::cos(view.tilt), 0.05f)));
}

bool roof_height_at(V2 p, f32* height) {
    const i64 b = bldg_near_point(p);
    // On false the height is left as the caller set it.
    if (b < 0) return false;
    *height = bldg_height(b);
    return true;
}

// ---- the line and circle builders ----

void drop_preview_overlay() {
    const Tool t = tool_armed();
    if (t != Tool::Police && t != Tool::Decoy) return;
    const u32 c = packed(tool_color(t));
    const V2 p = screen_to_ground(input.mouse_pos);
    const f32 R = t == Tool::Decoy ? config.decoy_spray_radius : config.police_spray_radius;
    add_tool_circle(p, std::max(R, 1.0f), c, 40, true);
    // The landing circle follows the mouse as soon as the tool is armed; the queued points get
    // rings only during a spray.
    if (!tool_state.spray_active) return;
    for (V2 q : spray_state.queue) dot_ring(q, c);
}

void drag_path_overlay() {
    const Tool_State& m = tool_state;
    if (!m.paint_stroke && !m.drag_path_recording) return;
    const u32 c = pack_color(config.col_police);
    const std::vector<V2>& path = m.drag_path;
    for (size_t i = 1; i < path.size(); i++) add_line(path[i - 1], path[i], c);
    i64 n = 0;
    for (i64 id : selection.units) {
        const i64 i = live_row(id);
        if (i >= 0 && units.kinds[(size_t)i] == Kind::Police) n++;
    }
    // n counts the selected officers still alive, since other selected kinds take no place along
    // the path. With none, the path line stays but no rings are added.
    if (n == 0) return;
    // The spread the release would order (the release lays its own again).
    drag_spread_points(path, n);
    for (V2 q : drag_targets) dot_ring(q, c);
}

void officer_marks_overlay() {
    // Their frames are the selection brackets; here the ring where each
    // walks to, as the drag path showed it, until it gets there.
    const u32 c = pack_color(config.col_police);
    for (i64 id : selection.units) {
        const i64 i = live_row(id);
        if (i < 0 || units.kinds[(size_t)i] != Kind::Police) continue;
        auto it = units.paths.find(id);
        // A cursor at or past the last point means the walk is over, and an empty path counts as
        // over too.
        if (it == units.paths.end() || it->second.cursor >= (i64)it->second.points.size()) continue;
        dot_ring(it->second.goal, c);
    }
}

void airdrop_ranges_overlay() {
    const Config& k = config;
    const u32 apc = with_alpha(pack_color(k.col_apc), 0x66), mortar = with_alpha(pack_color(k.col_mortar), 0x66);
    for (const Para_Drop& d : para_drops.planes) {
        if (d.kind != Drop_Apc && d.kind != Drop_Mortar) continue;
        // Points before next_point are behind the plane and get no circle; the max guards the cast
        // to an unsigned index against a negative value.
        for (size_t i = (size_t)std::max<i64>(d.next_point, 0); i < d.points.size(); i++) {
            const V2 P = d.points[i].pos;
            if (d.kind == Drop_Apc) {
                add_tool_circle(P, std::max(k.apc_range, 1.0f), apc, 40, true);
                continue;
            }
            // The gun's reach from the roof it will land on.
            const f32 H = bldg_height_at(P);
            const i64 b = bldg_at_stand_point(P);
            const f32 x = bldg_radius(b);
            const f32 roof = std::min(std::max(H, 0.0f), std::max(k.building_height_cap, 0.0f));
            // The roof adds range before the two factors scale it, and the building's radius x is
            // added last, unscaled. With range 100, 2 per metre, a 10 m roof, both factors 1 and x
            // = 5, the reach is 120 + 5 = 125.
            const f32 reach =
                radio_range_factor_at(P) * bldg_range_mult(b) * (k.mortar_range + k.mortar_range_per_roof_m * roof) + x;
            add_tool_circle(P, std::max(reach, 1.0f), mortar, 40, true);
            // The inner limit also grows by x, but neither the roof nor the factors change it.
            if (k.mortar_min_range > 0) add_tool_circle(P, k.mortar_min_range + x, mortar, 32, false);
        }
    }
    // Carriers already under a parachute are drawn at their own target, apart from the planes'
    // remaining points.
    for (const Parachute& p : para_drops.chutes)
        if (p.kind == Drop_Apc) add_tool_circle(p.target, std::max(k.apc_range, 1.0f), apc, 40, true);
    for (const Bomber_Run& r : strikes.runs) {
        const Bomb_Variant v = r.variant;
        u32 c;
        if (v == Bomb_Variant::Blast || v == Bomb_Variant::Cluster || v == Bomb_Variant::AC130)
            c = 242u | (77u << 8) | (64u << 16);
        else
            c = packed(tool_color(strike_variant_tool(v))) & 0x00FFFFFFu;
        // Both branches leave the top byte clear, so the rings are about half opaque whatever
        // alpha the tool colour has.
        c = with_alpha(c, 0x80);
        // This variant circles one centre, so it gets a single orbit ring, none in phase 2, and
        // skips the rings per point below.
        if (v == Bomb_Variant::AC130) {
            if (r.phase != 2) add_tool_circle(r.orbit_center, r.orbit_radius, c, 64, true);
            continue;
        }
        const bool fine = v == Bomb_Variant::Fire || v == Bomb_Variant::Cluster;
        const f32 rho = std::max(strike_blast_radius(v), 1.0f);
        for (size_t k = (size_t)std::max<i64>(r.next_point, 0); k < r.points.size(); k++)
            add_tool_circle(r.points[k].pos, rho, c, fine ? 12 : 20, true);
    }
    // Helicopters still flying in: the spot they were called to.
    const u32 heli = with_alpha(pack_color(k.col_heli), 0x80);
    // The ring needs every one of these conditions, so it goes as soon as the helicopter dies,
    // leaves, loses its order or has no fly-in speed left.
    for (const Vehicle& h : vehicles.list)
        if (h.alive && !h.leaving && h.heli_has_order && h.flyin_speed > 0)
            add_tool_circle(h.heli_target, std::max(k.heli_reticle_radius, 1.0f), heli, 20, true);
}

// ---- the fill builders ----

void sel_brackets_overlay() {
    // Cleared even when nothing is selected, or the last frame's brackets would stay in the batch.
    overlay_batch_clear(&fill_batch);
    const u32 c = pack_color(config.col_selection);
    const Camera_View v = camera_view_build();
    V2 R, U;
    screen_axes(v, &R, &U);
    for (i64 id : selection.units) {
        const i64 i = live_row(id);
        if (i < 0) continue;
        const Kind k = units.kinds[(size_t)i];
        if (k != Kind::Police && k != Kind::Mine && k != Kind::C4 && k != Kind::Battleship) continue;
        const V2 p = units.positions[(size_t)i];
        // A square 13 pixels across, 1.5 thick, whatever the zoom and tilt.
        auto at = [&](f32 x, f32 y) { return p + R * x + U * y; };
        // The top and bottom bars take the full width and the side bars only run from -5 to 5, so
        // the corners are covered once and a translucent colour does not darken there.
        add_quad(at(-6.5f, 5), at(6.5f, 5), at(6.5f, 6.5f), at(-6.5f, 6.5f), c);
        add_quad(at(-6.5f, -6.5f), at(6.5f, -6.5f), at(6.5f, -5), at(-6.5f, -5), c);
        add_quad(at(-6.5f, -5), at(-5, -5), at(-5, 5), at(-6.5f, 5), c);
        add_quad(at(5, -5), at(6.5f, -5), at(6.5f, 5), at(5, 5), c);
    }
    // In the 3D view the building fills join the frames here; the flat
    // view's ground pass draws them instead.
    if (v.deep) {
        garrison_hover_fill();
        brush_overlay();
        armed_tool_preview();
        bldg_overlays_draw(false);
    }
}

void c4_marks_overlay(const Camera_View& view, f32 side) {
    overlay_batch_clear(&fill_batch);
    const u32 c = pack_color(config.col_c4);
    const f32 h = side / 2;
    // Must come before the loop, which reads the placed_units list; rows are still checked against
    // the live count before use.
    sync_placed_units();
    for (i64 i : placed_units) {
        if (i < 0 || i >= units.count || units.kinds[(size_t)i] != Kind::C4) continue;
        V2 p = units.positions[(size_t)i];
        if (bldg_at_point(p) < 0) continue;  // a charge on no building gets no mark
        f32 roof = 0;
        // Only the deep view lifts the mark to the roof; in the flat view it stays at the charge's
        // ground position.
        if (view.deep && roof_height_at(p, &roof)) p = roof_lift(view, p, roof);
        // Sized in world units along the world axes, so unlike the selection brackets it grows
        // with the zoom.
        add_quad(p + V2{-h, -h}, p + V2{h, -h}, p + V2{h, h}, p + V2{-h, h}, c);
    }
}
