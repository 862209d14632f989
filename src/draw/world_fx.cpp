/*
 * Draws the short-lived things lying over the world and passes the rules' effect requests on to
 * the modules that animate them. Each draw returns early when its source is empty, so calling it
 * on a quiet frame costs little. The rubble and clouds are read from meshes built elsewhere, while
 * the reveal fade keeps its own countdown here and advances it as it draws. Requests wait in a
 * shared queue until battle_fx_requests_take empties it.
 */
#include "draw/world_fx.h"

#include <algorithm>
#include <string_view>

#include "draw/mushroom.h"
#include "abilities/rubble_tiles.h"
#include "config/config.h"
#include "draw/collapse.h"
#include "draw/dried_water.h"
#include "draw/overlay.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "state/window_shell.h"
#include "render/batches.h"
#include "render/gfx_objects.h"
#include "render/sprites.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "world/buildings.h"
#include "state/battle_fx.h"

f32 reveal_fade = 0;

void mushroom_draw(const Mat4& mvp) {
    const Mushroom_Batches& b = mushroom_batches;
    if (b.puffs.pos.empty()) return;
    const Sprite s = art_sprite_get(config.art_mushroom_sprite);
    if (!s.ok) return;
    sprite3d_batch_draw(mvp, b.puffs.pos, b.puffs.uv, b.puffs.col, s, Sprite3d_Slot::Mushroom);
    sprite3d_batch_draw(mvp, b.glow.pos, b.glow.uv, b.glow.col, s, Sprite3d_Slot::Mushroom_Glow);
}

void rubble_draw(const Mat4& mvp, const Camera_View& view) {
    const Rubble_Meshes& rm = rubble_meshes;
    if (rm.groups.empty()) return;
    const Buildings& b = buildings;
    const Rect r = view_world_bounds(view, install_world.world_size);
    const i64 side = dead_ground_group_side(b.cols, b.rows);
    // Groups per row, rounded up so a partly filled last column counts. With 100 columns and a
    // side of 32 this is 4, so key 6 is group column 2, row 1. The divisor must match the one the
    // keys were built with.
    const i64 gpr = std::max<i64>((b.cols + side - 1) / side, 1);
    const f32 S = (f32)side * b.cell_size;
    for (const auto& [k, mesh] : rm.groups) {
        const f32 x0 = (f32)(k % gpr) * S, y0 = (f32)(k / gpr) * S;
        if (x0 > r.max.x || x0 + S < r.min.x || y0 > r.max.y || y0 + S < r.min.y) continue;
        mesh_draw(mvp, mesh, gfx_objects.fill_pip);
    }
}

f32 error_label_alpha(f32 seconds_left) { return std::clamp(seconds_left / 0.8f, 0.0f, 1.0f); }

void error_labels_draw() {
    if (world_labels.empty()) return;
    menu_text_begin();
    for (const World_Label& l : world_labels) {
        const V2 p = l.ground ? world_to_screen(l.position, 0) : ground_to_screen(l.position);
        const std::string_view text(l.text, (size_t)std::clamp<i64>(l.len, 0, (i64)sizeof l.text));
        const f32 w = text_width(font_current_slot(), text);
        // Adding 0.5 rounds to the nearest step: 0.4 s left gives alpha 0.5, stored as 128.
        text_color(255, 70, 70, (u8)(error_label_alpha(l.seconds) * 255.0f + 0.5f));
        // Centres the text: a text unit is 16 canvas units, so half the width is 8 * w. At p.x 400
        // and w 10 it runs from 20 to 30, around 25.
        text_pos((p.x - 8 * w) / 16, (p.y - 20) / 16);
        text_print(text);
    }
}

void reveal_fade_draw(f32 dt, f32 w, f32 h) {
    if (!(reveal_fade > 0)) return;
    const f32* o = config.col_globe_ocean;
    // Squared, so the cover thins quickly at first: at 0.5 its alpha is 0.25.
    const f32 c[4] = {o[0], o[1], o[2], std::min(1.0f, reveal_fade * reveal_fade)};
    const u32 col = pack_color(c);
    const V2 pos[6] = {{0, 0}, {w, 0}, {w, h}, {0, 0}, {w, h}, {0, h}};
    const u32 cols[6] = {col, col, col, col, col, col};
    Mat4 proj;
    const std::array<f32, 16> m = ui_projection(w, h);
    std::copy(m.begin(), m.end(), proj.m);
    poly_draw(proj, pos, cols, 22, false, false, 0);
    // Lowered after drawing, so the first frame shows the full cover. The floor keeps a zero
    // setting from dividing by zero.
    reveal_fade -= dt / std::max(config.globe_reveal_seconds, 0.01f);
}

void battle_fx_clear() {
    dried_water_release();
    collapse_clear();
    mushroom_clear();
}

void battle_fx_requests_take() {
    Battle_Fx_Requests& q = battle_fx_requests;
    // The clear goes first, or it would wipe the clouds and topples requested alongside it.
    if (q.clear) battle_fx_clear();
    q.clear = false;
    for (const Mushroom_Request& m : q.mushrooms) mushroom_spawn(m.at, m.scale);
    q.mushrooms.clear();
    for (const Topple_Request& t : q.topples)
        collapse_topple_start(t.building, t.hinge, t.fall_dir, t.fall_time, t.fall_length, t.half_width);
    q.topples.clear();
}
