#include "draw/glow_overlays.h"

#include <algorithm>
#include <cmath>

#include "abilities/blasts.h"
#include "abilities/nuke.h"
#include "config/config.h"
#include "core/game_status.h"
#include "draw/battle_markers.h"
#include "draw/bldg_view.h"
#include "draw/brush_overlay.h"
#include "draw/overlay.h"
#include "draw/shelltrail.h"
#include "devtools/dev_state.h"
#include "input/patch_select.h"
#include "shell/camera_motion.h"
#include "world/buildings.h"
#include "install/install.h"
#include "menus/player_settings.h"
#include "planning/garrison_labels.h"
#include "render/batches.h"
#include "shell/camera_view.h"
#include "sim/units.h"

namespace {

constexpr i64 EXPLOSIVE_GLOWS_MAX = 8192;  // a huge horde cannot grow the batch without bound

// The RGB of a colour with an alpha of its own.
u32 rgb_alpha(const f32 c[4], f32 alpha) {
    const f32 rgba[4] = {c[0], c[1], c[2], alpha};
    return pack_color(rgba);
}

bool inside(Rect box, V2 p, f32 grow) {
    return p.x >= box.min.x - grow && p.x <= box.max.x + grow && p.y >= box.min.y - grow && p.y <= box.max.y + grow;
}

u32 white(f32 alpha) { return (u32)(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f) << 24 | 0xFFFFFFu; }

// Every blast's white flash, widening by 15 % as it fades; with reduced
// flashing a faint disc with a brighter rim.
void blast_flashes(f32 zoom) {
    for (const Bomb_Flash& f : blast_effects.flashes) {
        const f32 F = std::clamp((f32)f.frames_left / (f32)std::max<i64>(f.frames_total, 1), 0.0f, 1.0f);
        const f32 r = f.radius * (1.15f - 0.15f * F);
        if (!player_settings.reduce_flashing) {
            add_disc(f.pos, r, white(F), 24);
            continue;
        }
        add_disc(f.pos, r, white(0.12f * F), 24);
        const f32 band = std::max(2.0f / zoom, 0.04f * r), inner = std::max(r - band, 0.0f);
        if (inner <= 0) add_disc(f.pos, r, white(0.55f * F), 48);
        // A full turn from (1, 0): the band as 48 quads.
        else add_wedge(f.pos, {-1, 0}, 3.14159265358979f, inner, r, white(0.55f * F), 48);
    }
}

// The haze of gas and cure clouds, fading out over the last fifth of their life.
void gas_haze() {
    const Hazards& h = units.hazards;
    const f32 alpha = std::clamp(config.stungas_haze_alpha, 0.0f, 1.0f);
    for (const Haz_Patch& p : h.patches) {
        if (p.kind == Haz_Kind::Fire) continue;
        const f32 fade = std::clamp((p.until - h.time) / (std::max(p.until - p.start, 0.001f) * 0.2f), 0.0f, 1.0f);
        const f32* c = p.kind == Haz_Kind::Gas ? config.col_gas : config.col_cure_gas;
        add_disc(p.center, p.radius, rgb_alpha(c, alpha * fade), 40);
    }
}

void explosive_glows(const Camera_View& view, f32 zoom) {
    const Config& k = config;
    if (game_planning() || !(k.explosive_glow_alpha > 0) || !(k.explosive_glow_radius_px > 0)) return;
    const f32 r = k.explosive_glow_radius_px / zoom;
    const Rect box = view_world_bounds(view, install_world.world_size);
    const u32 centre = rgb_alpha(k.col_explosive_glow, std::clamp(k.explosive_glow_alpha, 0.0f, 1.0f));
    const u32 rim = rgb_alpha(k.col_explosive_glow, 0);
    i64 glows = 0;
    for (i64 i = 0; i < units.count && glows < EXPLOSIVE_GLOWS_MAX; i++) {
        if (units.ztypes[(size_t)i] != Zombie_Type::Explosive || units.kinds[(size_t)i] != Kind::Zombie) continue;
        const V2 p = units.positions[(size_t)i];
        if (!inside(box, p, r)) continue;
        add_explosive_glow(p, r, centre, rim);
        glows++;
    }
}

void giant_discs(const Camera_View& view, f32 zoom) {
    const Config& k = config;
    if (game_planning() || !(k.giant_size > 0)) return;
    const f32 px = std::min(std::max(k.giant_size * zoom, k.giant_min_px), std::max(k.giant_min_px, k.giant_max_px));
    const f32 r = px * 0.5f / zoom;
    const Rect box = view_world_bounds(view, install_world.world_size);
    const u32 color = pack_color(k.col_giant_zombie);
    for (i64 i = 0; i < units.count; i++) {
        if (units.ztypes[(size_t)i] != Zombie_Type::Giant || units.kinds[(size_t)i] != Kind::Zombie) continue;
        const V2 p = units.positions[(size_t)i];
        if (inside(box, p, r)) add_disc(p, r, color, 12);
    }
}

// The shockwave of every rolling nuke: a band at the radius it has reached.
void nuke_wave_rings(f32 zoom) {
    if (nuke.waves.empty()) return;
    const f32 R = std::max(config.nuke_radius, 1.0f);
    const f32 speed = std::max(config.nuke_wave_speed, 1.0f);
    const f32 band = 10.0f / zoom;
    const u32 color = pack_color(config.col_nuke_wave);
    for (const Nuke_Wave& w : nuke.waves) {
        const f32 r = std::min(R, speed * w.seconds);
        if (r > 0) add_wedge(w.center, {1, 0}, 3.14159265f, std::max(r - band, 0.0f), r, color, 96);
    }
}

// The selected bridge span (its cells and a glow fading out from its edges)
// and the selected oil slick's cells, as faint white fills.
void selected_patch_fills(f32 zoom) {
    if (dev_state.cinematic || camera_intro.running) return;
    constexpr u32 FILL = 0x38FFFFFFu, GLOW = 0x73FFFFFFu, CLEAR = 0x00FFFFFFu;
    auto cells = [](const std::vector<Cell_Run>& runs, f32 s) {
        for (const Cell_Run& r : runs) {
            const f32 x0 = (f32)r.c0 * s, x1 = (f32)(r.c1 + 1) * s, y0 = (f32)r.row * s, y1 = y0 + s;
            add_quad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, FILL);
        }
    };
    const i64 bridge = bridge_sel_cell();
    if (bridge >= 0) {
        bridge_outline_for(&bridge_sel_outline, bridge);
        cells(bridge_sel_outline.runs, buildings.cell_size);
        Overlay_Batch& b = fill_batch;
        for (const Bridge_Edge& e : bridge_sel_outline.edges) {
            const V2 o = e.normal * (9 / zoom);
            b.positions.insert(b.positions.end(), {e.a, e.b, e.b + o, e.a, e.b + o, e.a + o});
            b.colors.insert(b.colors.end(), {GLOW, GLOW, CLEAR, GLOW, CLEAR, CLEAR});
        }
    }
    if (const Oil_Site* oil = oil_sel_current()) cells(oil->runs, 4.0f);
}

}  // namespace

void add_explosive_glow(V2 c, f32 r, u32 centre_color, u32 rim_color) {
    Overlay_Batch& b = fill_batch;
    constexpr f32 STEP = 0.7853981633974483f;  // 45 degrees
    for (int k = 0; k < 8; k++) {
        const V2 a = {c.x + r * std::cos(STEP * (f32)k), c.y + r * std::sin(STEP * (f32)k)};
        const V2 e = {c.x + r * std::cos(STEP * (f32)(k + 1)), c.y + r * std::sin(STEP * (f32)(k + 1))};
        b.positions.insert(b.positions.end(), {c, a, e});
        b.colors.insert(b.colors.end(), {centre_color, rim_color, rim_color});
    }
}

void glow_overlays_build(const Mat4& mvp, int slot, bool deep) {
    overlay_batch_clear(&fill_batch);
    const Camera_View view = camera_view_build();
    const f32 zoom = std::max(camera.zoom, 0.0001f);
    blast_flashes(zoom);
    if (slot == 5) {
        gas_haze();
        explosive_glows(view, zoom);
        giant_discs(view, zoom);
        nuke_wave_rings(zoom);
        selected_patch_fills(zoom);
        // In a 3D view the selection brackets' builder draws these fills instead.
        if (!view.deep) {
            garrison_hover_fill();
        brush_overlay();
            bldg_overlays_draw(false);
        }
    } else if (slot == 8) {
        battle_markers_first(view);
        shell_top_steps(view);
        battle_markers_last(view);
    }
    poly_draw(mvp, fill_batch.positions, fill_batch.colors, slot, slot == 5 && deep, false, 0);
}
