/*
 * Builds one pass of filled shapes in fill_batch, then hands the whole batch to poly_draw.
 * glow_overlays_build empties the batch first and draws it last, so a shape has to be added
 * between those two steps. The helpers read simulation, selection and tool state and append
 * triangles, and their call order is the order of the shapes in the batch. Sizes given in pixels
 * are divided by the zoom to get world lengths, so they stay constant on screen.
 */
#include "draw/glow_overlays.h"

#include <algorithm>
#include <cmath>

#include "abilities/blasts.h"
#include "abilities/nuke.h"
#include "abilities/para_drops.h"
#include "draw/para_rings.h"
#include "config/config.h"
#include "core/game_status.h"
#include "draw/battle_markers.h"
#include "draw/bldg_view.h"
#include "draw/brush_overlay.h"
#include "draw/overlay.h"
#include "draw/tool_previews.h"
#include "draw/shelltrail.h"
#include "draw/smooth.h"
#include "state/dev_state.h"
#include "planning/patch_select.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "state/camera_motion.h"
#include "world/buildings.h"
#include "install/install.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "draw/garrison_fill.h"
#include "render/batches.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/view_tilted.h"
#include "sim/units.h"
#include "world/evac_zones.h"

namespace {

constexpr i64 EXPLOSIVE_GLOWS_MAX = 8192;  // a huge horde cannot grow the batch without bound

// The RGB of a colour with an alpha of its own.
u32 rgb_alpha(const f32 c[4], f32 alpha) {
    const f32 rgba[4] = {c[0], c[1], c[2], alpha};
    return pack_color(rgba);
}

// grow widens the box by a shape's radius, so a shape centred just outside the view still counts
// while its edge can reach in.
bool inside(Rect box, V2 p, f32 grow) {
    return p.x >= box.min.x - grow && p.x <= box.max.x + grow && p.y >= box.min.y - grow && p.y <= box.max.y + grow;
}

// The alpha goes in the top byte, rounded to the nearest step: 0.5 gives 127.5 + 0.5, so 128.
u32 white(f32 alpha) { return (u32)(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f) << 24 | 0xFFFFFFu; }

// A band of n quads between radii ri and ro, a full turn from (1, 0).
void add_ring(V2 c, f32 ri, f32 ro, u32 color, i64 n) {
    add_wedge(c, {-1, 0}, 3.14159265358979f, ri, ro, color, n);
}

// Every blast's white flash, widening by 15 % as it fades; with reduced
// flashing a faint disc with a brighter rim.
void blast_flashes(f32 zoom) {
    for (const Bomb_Flash& f : blast_effects.flashes) {
        // F falls from 1 to 0 over the flash, and the divisor is at least 1 so a frames_total of 0
        // cannot divide by zero. A flash of radius 100 is drawn at 100, then 107.5 at half life
        // and 115 at the end.
        const f32 F = std::clamp((f32)f.frames_left / (f32)std::max<i64>(f.frames_total, 1), 0.0f, 1.0f);
        const f32 r = f.radius * (1.15f - 0.15f * F);
        if (!player_settings.reduce_flashing) {
            add_disc(f.pos, r, white(F), 24);
            continue;
        }
        add_disc(f.pos, r, white(0.12f * F), 24);
        // The rim is 4 % of the radius but at least 2 pixels: at zoom 0.1 a radius of 100 gets
        // max(20, 4) = 20. Where the band would swallow the centre, a plain disc replaces the
        // ring.
        const f32 band = std::max(2.0f / zoom, 0.04f * r), inner = std::max(r - band, 0.0f);
        if (inner <= 0) add_disc(f.pos, r, white(0.55f * F), 48);
        else add_ring(f.pos, inner, r, white(0.55f * F), 48);
    }
}

// The haze of gas and cure clouds, fading out over the last fifth of their life.
void gas_haze() {
    const Hazards& h = units.hazards;
    const f32 alpha = std::clamp(config.stungas_haze_alpha, 0.0f, 1.0f);
    for (const Haz_Patch& p : h.patches) {
        if (p.kind == Haz_Kind::Fire) continue;
        // For a patch living from 0 to 30 the fade lasts 6, so at 27 it is 3 / 6 = 0.5. The 0.001
        // floor keeps a patch of no duration from dividing by zero.
        const f32 fade = std::clamp((p.until - h.time) / (std::max(p.until - p.start, 0.001f) * 0.2f), 0.0f, 1.0f);
        const f32* c = p.kind == Haz_Kind::Gas ? config.col_gas : config.col_cure_gas;
        add_disc(p.center, p.radius, rgb_alpha(c, alpha * fade), 40);
    }
}

void explosive_glows(const Camera_View& view, f32 zoom) {
    const Config& k = config;
    // The negated comparisons also turn away NaN settings, which a plain <= 0 test would let
    // through.
    if (game_planning() || !(k.explosive_glow_alpha > 0) || !(k.explosive_glow_radius_px > 0)) return;
    const f32 r = k.explosive_glow_radius_px / zoom;
    const Rect box = view_world_bounds(view, install_world.world_size);
    const u32 centre = rgb_alpha(k.col_explosive_glow, std::clamp(k.explosive_glow_alpha, 0.0f, 1.0f));
    // Same RGB as the centre with alpha 0, so only the opacity changes across the fan.
    const u32 rim = rgb_alpha(k.col_explosive_glow, 0);
    const std::vector<V2>& pos = display_positions();
    i64 glows = 0;
    // The cap counts glows added, not units visited, so units outside the view use none of it. At
    // 24 vertices a glow, the batch grows by at most 196,608 here; past the cap, higher unit
    // indices go without.
    for (i64 i = 0; i < units.count && glows < EXPLOSIVE_GLOWS_MAX; i++) {
        if (units.ztypes[(size_t)i] != Zombie_Type::Explosive || units.kinds[(size_t)i] != Kind::Zombie) continue;
        const V2 p = pos[(size_t)i];
        if (!inside(box, p, r)) continue;
        add_explosive_glow(p, r, centre, rim);
        glows++;
    }
}

void giant_discs(const Camera_View& view, f32 zoom) {
    const Config& k = config;
    if (game_planning() || !(k.giant_size > 0)) return;
    // The disc's width in pixels, held between the two limits; if the maximum is set below the
    // minimum, the minimum wins. A size of 4 at zoom 1 with a minimum of 6 gives 6 pixels, so a
    // world radius of 3.
    const f32 px = std::min(std::max(k.giant_size * zoom, k.giant_min_px), std::max(k.giant_min_px, k.giant_max_px));
    const f32 r = px * 0.5f / zoom;
    const Rect box = view_world_bounds(view, install_world.world_size);
    const u32 color = pack_color(k.col_giant_zombie);
    const std::vector<V2>& pos = display_positions();
    for (i64 i = 0; i < units.count; i++) {
        if (units.ztypes[(size_t)i] != Zombie_Type::Giant || units.kinds[(size_t)i] != Kind::Zombie) continue;
        const V2 p = pos[(size_t)i];
        if (inside(box, p, r)) add_disc(p, r, color, 12);
    }
}

// The shockwave of every rolling nuke: a band at the radius it has reached,
// fading to 30 % as it nears its full reach and never thinner than 6 pixels.
void nuke_wave_rings(f32 zoom) {
    const f32 R = std::max(config.nuke_radius, 1.0f);
    const f32 speed = std::max(config.nuke_wave_speed, 1.0f);
    const f32* c = config.col_nuke_wave;
    for (const Nuke_Wave& w : nuke.waves) {
        f32 r = speed * w.seconds;
        // std::min(r, R) would pass a NaN radius on, so that case is sent to the full reach
        // explicitly.
        r = std::isnan(r) ? R : std::min(r, R);
        // Halfway out the factor is 1 - 0.35 = 0.65, and at full reach 0.3, times the configured
        // alpha.
        const u32 color = rgb_alpha(c, std::clamp((1 - 0.7f * r / R) * c[3], 0.0f, 1.0f));
        const f32 band = std::max(0.03f * r, 6 / zoom), inner = std::max(r - band, 0.0f);
        if (inner <= 0) add_disc(w.center, r, color, 96);
        else add_ring(w.center, inner, r, color, 96);
    }
}

// A white disc over every parachute; in a 3D view only in the top pass.
void parachute_discs(const Camera_View& view, int slot) {
    if (view.deep && slot != 8) return;
    for (const Parachute& p : para_drops.chutes) {
        const Para_Pose pose = para_drop_pose(view, p);
        add_disc(pose.point, pose.radius, 0xFFFFFFFFu, 20);
    }
}

// The evacuation zone under the pointer: only while planning with nothing
// in hand, no menu and the view not tilting.
i64 evac_hovered() {
    if (tool_armed() != Tool::None || !tool_modes_idle() || ingame_menu_open || view_tilted() ||
        game_status.game_state == Game_State::Playing)
        return -1;
    return evac_at_point(screen_pick_point(input.mouse_pos));
}

// The hovered and selected evacuation zones, and the one being painted.
void evac_fills() {
    const f32* c = config.col_evac;
    const u32 faint = rgb_alpha(c, 0x0F / 255.0f), fill = rgb_alpha(c, 0x33 / 255.0f);
    const std::vector<Evac_Zone>& ez = buildings.evac_zones;
    const i64 hover = evac_hovered();
    for (i64 k = 0; k < (i64)ez.size(); k++) {
        const std::vector<i64>& sel = selection.evacs;
        // A zone both hovered and selected gets one fill, not two stacked ones; a hover of -1
        // matches no index.
        if (k != hover && std::find(sel.begin(), sel.end(), k) == sel.end()) continue;
        const Evac_Zone& z = ez[(size_t)k];
        if (z.kind == Evac_Kind::Hold) {
            add_disc(z.a, z.attract_r, faint, 32);
            add_disc(z.a, z.radius, fill, 32);
        } else {
            // The direction turned by 90 degrees and scaled to half the width: dir (1, 0) with
            // half_width 10 gives (0, 10), so the quad is 20 wide.
            const V2 o = {-z.dir.y * z.half_width, z.dir.x * z.half_width};
            add_quad(z.a + o, z.b + o, z.b - o, z.a - o, fill);
        }
    }
    const Tool_State& ts = tool_state;
    if (!ts.evac_drag) return;
    const V2 q = screen_to_ground(input.mouse_pos);
    const f32 d = std::sqrt(v2_len2(q - ts.evac_start));
    if (ts.evac_hold) {
        // The hold radius follows the drag up to the configured maximum; a NaN distance also
        // yields the maximum.
        const f32 r = std::isnan(d) ? config.evac_hold_radius_max : std::min(config.evac_hold_radius_max, d);
        add_disc(ts.evac_start, r * config.evac_hold_attract_factor, faint, 32);
        add_disc(ts.evac_start, r, fill, 32);
    } else if (d > 0.001f) {
        // Reached only when d is above 0.001, so the division that normalises the drag direction
        // is never by zero.
        const V2 u = (q - ts.evac_start) * (1 / d);
        const V2 o = V2{-u.y, u.x} * (config.evac_corridor_width * 0.5f);
        add_quad(ts.evac_start + o, q + o, q - o, ts.evac_start - o, fill);
    }
}

// The selected bridge span (its cells and a glow fading out from its edges)
// and the selected oil slick's cells, as faint white fills.
void selected_patch_fills(f32 zoom) {
    if (dev_state.cinematic || camera_intro.running) return;
    constexpr u32 FILL = 0x38FFFFFFu;
    auto cells = [](const std::vector<Cell_Run>& runs, f32 s) {
        for (const Cell_Run& r : runs) {
            // c1 is inclusive, hence the + 1: columns 3 to 5 with a cell size of 4 span 12 to 24.
            const f32 x0 = (f32)r.c0 * s, x1 = (f32)(r.c1 + 1) * s, y0 = (f32)r.row * s, y1 = y0 + s;
            add_quad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, FILL);
        }
    };
    const i64 bridge = bridge_sel_cell();
    if (bridge >= 0) {
        // Brings the outline up to date for this bridge cell before its runs and edges are read
        // below.
        bridge_outline_for(&bridge_sel_outline, bridge);
        cells(bridge_sel_outline.runs, buildings.cell_size);
        for (const Bridge_Edge& e : bridge_sel_outline.edges) add_bridge_glow(e.a, e.b, e.normal, 9 / zoom);
    }
    if (const Oil_Site* oil = oil_sel_current()) cells(oil->runs, 4.0f);
}

}  // namespace

void add_explosive_glow(V2 c, f32 r, u32 centre_color, u32 rim_color) {
    Overlay_Batch& b = fill_batch;
    constexpr f32 STEP = 0.7853981633974483f;  // 45 degrees
    // Each triangle pushes three positions and three colours, which keeps the two arrays of the
    // batch equal in length.
    for (int k = 0; k < 8; k++) {
        const V2 a = {c.x + r * std::cos(STEP * (f32)k), c.y + r * std::sin(STEP * (f32)k)};
        const V2 e = {c.x + r * std::cos(STEP * (f32)(k + 1)), c.y + r * std::sin(STEP * (f32)(k + 1))};
        b.positions.insert(b.positions.end(), {c, a, e});
        b.colors.insert(b.colors.end(), {centre_color, rim_color, rim_color});
    }
}

// Two triangles share the diagonal from a to b + o. The offset is n * width, so n must have unit
// length for the band to be width wide.
void add_bridge_glow(V2 a, V2 b, V2 n, f32 width) {
    constexpr u32 GLOW = 0x73FFFFFFu, CLEAR = 0x00FFFFFFu;
    const V2 o = n * width;
    Overlay_Batch& f = fill_batch;
    f.positions.insert(f.positions.end(), {a, b, b + o, a, b + o, a + o});
    f.colors.insert(f.colors.end(), {GLOW, GLOW, CLEAR, GLOW, CLEAR, CLEAR});
}

void glow_overlays_build(const Mat4& mvp, int slot, bool deep) {
    overlay_batch_clear(&fill_batch);
    const Camera_View view = camera_view_build();
    // The floor keeps the helpers' divisions by zoom finite.
    const f32 zoom = std::max(camera.zoom, 0.0001f);
    blast_flashes(zoom);
    if (slot == 5) {
        nuke_wave_rings(zoom);
        gas_haze();
        explosive_glows(view, zoom);
        giant_discs(view, zoom);
    } else if (slot == 8) {
        battle_markers_first(view);
        shell_top_steps(view);
    }
    parachute_discs(view, slot);
    if (slot == 5) {
        evac_fills();
        selected_patch_fills(zoom);
        // In a 3D view the selection brackets' builder draws these fills instead.
        if (!view.deep) {
            garrison_hover_fill();
            brush_overlay();
            armed_tool_preview();
            bldg_overlays_draw(false);
        }
    } else if (slot == 8) {
        battle_markers_last(view);
    }
    // deep only feeds this draw's flag, while the shapes above branch on view.deep, so the
    // caller's value should agree with the camera view.
    poly_draw(mvp, fill_batch.positions, fill_batch.colors, slot, slot == 5 && deep, false, 0);
}
