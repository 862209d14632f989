// Sections: colours; the pass.
#include "draw/art_placed.h"

#include <algorithm>
#include <cmath>

#include "abilities/para_drops.h"
#include "config/config.h"
#include "draw/overlay.h"
#include "draw/ship_overlays.h"
#include "state/tool_state.h"
#include "render/machine_art.h"
#include "render/sprites.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "sim/units.h"
#include "sim/vehicles.h"

Art_Fill art_fill;

namespace {

constexpr u32 WHITE = 0xFFFFFFFFu;

// Alpha sits in the top byte, so with_alpha(WHITE, 128) gives 0x80FFFFFF, about half opaque. The
// old alpha is dropped, not multiplied, and a has to stay within 0 to 255.
u32 with_alpha(u32 c, u32 a) { return (c & 0x00FFFFFFu) | (a << 24); }

// Red, green and blue times the out-of-ammo dimming, rounded; alpha kept.
u32 dimmed(u32 c) {
    f32 d = std::clamp(config.out_of_ammo_dim, 0.0f, 1.0f);
    // std::clamp hands a NaN straight through, so it is caught here and dims to black; lround on a
    // NaN would have no defined result. Infinities have already been clamped to 0 or 1.
    if (!std::isfinite(d)) d = 0;
    u32 out = c & 0xFF000000u;
    // With d at most 1 each channel stays within its own byte and cannot spill into the next: a
    // channel of 200 at d = 0.5 becomes 100.
    for (int k = 0; k < 3; k++) out |= (u32)std::lround((f32)((c >> (8 * k)) & 0xFF) * d) << (8 * k);
    return out;
}

// Every ground vehicle on the map; one driving home or off the map is dimmed
// (a bus never is).
void vehicles_draw() {
    const Config& k = config;
    for (const Apc& a : vehicles.apcs) {
        if (!a.alive) continue;
        const bool full = a.kind == Apc_Kind::Bus || !(a.returning || a.leaving);
        switch (a.kind) {
            case Apc_Kind::Tank: {
                const u32 c = pack_color(k.col_tank);
                if (full) {
                    tank_art_draw(a.pos, a.dir, a.turret, WHITE, c);
                } else {
                    const u32 g = dimmed(WHITE);
                    tank_art_draw(a.pos, a.dir, a.turret, g, dimmed(c));
                }
                break;
            }
            case Apc_Kind::APC: {
                const u32 c = pack_color(k.col_apc);
                art_shape_draw(Art_Kind::Apc, a.pos, a.dir, full ? c : dimmed(c), 1, 0, WHITE);
                break;
            }
            case Apc_Kind::Bus:
            case Apc_Kind::Dozer: {
                u32 c = pack_color(a.kind == Apc_Kind::Bus ? k.col_bus : k.col_dozer);
                if (!full) c = dimmed(c);
                // Bus and bulldozer use the APC's shape with their own colour in both colour
                // arguments, where the APC passes white as the second.
                art_shape_draw(Art_Kind::Apc, a.pos, a.dir, c, 1, 0, c);
                break;
            }
        }
    }
}

// Walks the ship records but takes position, heading and hp from the unit arrays, so each ship's
// id is first turned into its unit row.
void battleships_draw() {
    const Units& u = units;
    if (u.n_battleship <= 0) return;
    const u32 base = with_alpha(pack_color(config.col_battleship), 230);
    for (const Ship& s : u.ships) {
        const i64 row = unit_index(s.id);
        // A ship is skipped when its id gives no valid row or the row holds another kind of unit;
        // the arrays must not be read before this check.
        if (row < 0 || row >= u.count || u.kinds[(size_t)row] != Kind::Battleship) continue;
        // Only a negative hp picks the dimmed colour, zero does not. dimmed keeps the alpha of
        // 230, so both states are equally opaque.
        const u32 c = u.hp[(size_t)row] < 0 ? dimmed(base) : base;
        art_shape_draw(Art_Kind::Battleship, u.positions[(size_t)row], u.dirs[(size_t)row], c, 1, 0, WHITE);
    }
}

// Vehicles still coming down from a transport, as ghosts over their spots.
void airdrops_draw() {
    const Config& k = config;
    const u32 ghost_white = with_alpha(WHITE, 128);
    for (const Para_Drop& d : para_drops.planes) {
        if (d.kind < Drop_Apc || d.kind > Drop_Tank) continue;
        // Points before next_point are already dealt with and get no ghost. A negative next_point
        // is raised to 0 first, because cast to size_t it would become huge and the loop would
        // draw nothing.
        for (size_t i = (size_t)std::max<i64>(d.next_point, 0); i < d.points.size(); i++) {
            const Drop_Point& pt = d.points[i];
            // The ghost faces from the flight line towards its spot: origin + dir * along is the
            // place on the line belonging to this point. With origin (0, 0), dir (1, 0), along 50
            // and a spot at (50, 8) the heading is (0, 8).
            const V2 dir = pt.pos - (d.origin + d.dir * pt.along);
            if (d.kind == Drop_Tank) {
                tank_art_draw(pt.pos, dir, dir, ghost_white, with_alpha(pack_color(k.col_tank), 128));
                continue;
            }
            // Tanks have been handled and other kinds filtered out above, so what is neither APC
            // nor bus here takes the bulldozer's colour.
            const f32* c = d.kind == Drop_Apc ? k.col_apc : d.kind == Drop_Bus ? k.col_bus : k.col_dozer;
            const u32 col = with_alpha(pack_color(c), 128);
            art_shape_draw(Art_Kind::Apc, pt.pos, dir, col, 1, 0, d.kind == Drop_Apc ? ghost_white : col);
        }
    }
}

// The armed vehicle tool's ghost under the cursor.
void tool_ghost_draw() {
    const Tool t = tool_armed();
    // Leaves before the cursor is mapped to the ground when the armed tool places no vehicle.
    if (t != Tool::APC && t != Tool::Bus && t != Tool::Dozer && t != Tool::Tank) return;
    const V2 at = screen_to_ground(input.mouse_pos);
    const u32 ghost_white = with_alpha(WHITE, 128);
    switch (t) {
        case Tool::APC:
            art_shape_draw(Art_Kind::Apc, at, {0, 0}, with_alpha(pack_color(config.col_apc), 128), 1, 0, ghost_white);
            break;
        case Tool::Bus: {
            const u32 c = with_alpha(pack_color(config.col_bus), 128);
            art_shape_draw(Art_Kind::Apc, at, {0, 0}, c, 1, 0, c);
            break;
        }
        case Tool::Dozer: {
            // Once the route's start is set the ghost waits there, facing the cursor.
            const u32 c = with_alpha(pack_color(config.col_dozer), 128);
            // The heading is the vector from the route's start to the cursor, so it turns as the
            // mouse moves; before a start is set the ghost sits at the cursor facing +x.
            const Tool_State& m = tool_state;
            if (m.dozer_route) art_shape_draw(Art_Kind::Apc, m.dozer_point, at - m.dozer_point, c, 1, 0, c);
            else art_shape_draw(Art_Kind::Apc, at, {1, 0}, c, 1, 0, c);
            break;
        }
        case Tool::Tank:
            tank_art_draw(at, {0, 0}, {0, 0}, ghost_white, with_alpha(pack_color(config.col_tank), 128));
            break;
        default: break;
    }
}

}  // namespace

void art_placed_draw(const Camera_View& view) {
    // The batches are emptied before the target is pointed at them, so nothing from the last frame
    // is drawn twice. Art queued earlier in the same frame would be lost here.
    art_fill.positions.clear();
    art_fill.colors.clear();
    art_solid_pos.clear();
    art_solid_col.clear();
    sprite_rows[0].quads.clear();
    sprite3d_quads.quads.clear();
    // art_target is shared state that the draw calls below rely on without being handed it, so the
    // view, height, shadow and output fields are set before the first of them.
    Art_Target& t = art_target;
    t.view = view;
    t.height = 0;
    // Solid shapes and 3D sprites go together: both on in a deep view, both off in the flat one.
    t.solid = t.sprites3d = view.deep;
    t.shadow = false;
    t.shadow_color = 0;
    t.row = 0;
    t.fill_pos = &art_fill.positions;
    t.fill_col = &art_fill.colors;
    vehicles_draw();
    airdrops_draw();
    tool_ghost_draw();
    battleships_draw();
    // The battleship tool's ghost, where a click would moor it.
    const Ship_Preview ghost = ship_preview();
    // No ghost is shown where the ship would not fit. Its alpha of 115 is half the 230 of a
    // battleship in place.
    if (ghost.shown && ghost.fits)
        art_shape_draw(Art_Kind::Battleship, ghost.centre, ghost.heading,
                       with_alpha(pack_color(config.col_battleship), 115), 1, 0, with_alpha(WHITE, 128));
}
