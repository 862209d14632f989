/*
 * Reads the tool state, the pointer and the simulation, and turns them into lines, circles and
 * building fills for the current frame. The drawing functions check for themselves whether their
 * preview applies, then append to the shared overlay batches, so the caller does not have to test
 * the armed tool first. What follows the pointer starts from pointer_ground, which keeps the
 * previews on the same ground point. Marks meant to keep their size on screen divide a pixel count
 * by zoom_now, while reaches come from the config in world units. The order marker's frame counter
 * is shared between tool_preview_overlay, which tests it, and tool_preview_countdown, which lowers
 * it.
 */
#include "draw/tool_previews.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "abilities/strikes.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "config/tool_lookups.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/overlay.h"
#include "draw/range_fills.h"
#include "abilities/demolition.h"
#include "draw/demolition_preview.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "state/menu_status.h"
#include "planning/garrison.h"
#include "draw/garrison_fill.h"
#include "planning/unit_price.h"
#include "planning/place_checks.h"
#include "planning/trap_cells.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "state/hover_state.h"

namespace {

// Alpha sits in the top byte: the mask drops the colour's own alpha and the shift puts the given
// one there, so alpha must stay within 0..255.
u32 rgb_alpha(const f32 c[4], u32 alpha) { return (pack_color(c) & 0xFFFFFFu) | (alpha << 24); }

u32 tool_packed(Tool t) {
    const Tool_Color c = tool_color(t);
    const f32 v[4] = {c.r, c.g, c.b, c.a};
    return pack_color(v);
}

// The floor keeps the divisions by zoom finite. Dividing pixels by this value gives world units: 8
// pixels at zoom 4 are 2 units.
f32 zoom_now() { return std::max(camera.zoom, 0.0001f); }

// Draws the box round the line from a along dir, then an arrow from 20% to 80% of its length. The
// caller passes dir with length 1, otherwise both length and width would scale with it.
void corridor(V2 a, V2 dir, f32 length, f32 half_width, u32 c) {
    const V2 perp = {-dir.y, dir.x};
    const V2 o = perp * half_width, b = a + dir * length;
    add_line(a + o, b + o, c);
    add_line(b + o, b - o, c);
    add_line(b - o, a - o, c);
    add_line(a - o, a + o, c);
    const V2 m = a + dir * (0.8f * length);
    add_line(a + dir * (0.2f * length), m, c);
    // The arrowhead follows the width but shrinks in a short corridor: length 100 and half width
    // 10 give min(14, 18) * 0.7 = 9.8.
    f32 hs = std::min(1.4f * half_width, 0.18f * length) * 0.7f;
    if (std::isnan(hs)) hs = 1.4f * half_width;
    add_line(m, m + (perp - dir) * hs, c);
    add_line(m, m + (perp * -1.0f - dir) * hs, c);
}

// The bulldozer: a ring where it would land; once the landing is chosen, the
// route to the pointer with the swath it crushes.
void dozer_route_preview(V2 q) {
    const bool tilt_key = input.tilt_hold_down && max_tilt() > 0;
    if (ingame_menu_open || input.tilt_drag || camera_intro.running || tilt_key || screen_hover.over_hud)
        return;
    const u32 D = pack_color(config.col_dozer);
    // One screen pixel in world units, so the rings look equally large at every zoom above the
    // floor.
    const f32 u = 1 / zoom_now();
    const Tool_State& ts = tool_state;
    if (!ts.dozer_route) {
        add_circle(q, 6 * u, D, 16);
        return;
    }
    const V2 L = ts.dozer_point;
    add_circle(L, 6 * u, D, 16);
    add_line(L, q, D);
    add_circle(q, 4 * u, D, 12);
    const V2 d = q - L;
    const f32 len = std::sqrt(v2_len2(d));
    // Stops before the division below when the pointer is on the landing point; written as a
    // negation, it also catches a length that is not a number.
    if (!(len > 0)) return;
    const V2 n = V2{-d.y, d.x} * (1 / len);
    // At least a pixel to each side, so the swath's edges stay apart from the route line when
    // zoomed far out.
    const f32 w = std::max(u, config.dozer_crush_radius);
    const u32 swath = (D & 0xFFFFFFu) | 0x73u << 24;
    add_line(L + n * w, q + n * w, swath);
    add_line(L - n * w, q - n * w, swath);
}

}  // namespace

V2 pointer_ground() { return screen_to_ground(input.mouse_pos); }

void tool_preview_overlay() {
    const Config& k = config;
    const u32 S = pack_color(k.col_selection);
    const Tool_State& ts = tool_state;
    // Sends only the selection box to the second line batch. The flag is global and must be
    // lowered again before the order marker, or all later lines would go there too.
    lines_to_alt = true;
    if (ts.box_select && screen_hover.box_candidates) {
        // The screen rectangle between the anchor and the pointer, on the
        // ground; in a battle with nothing to select there is no box.
        const V2 a = world_to_screen(ts.box_ground, 0), b = input.mouse_pos;
        // The corners are squared up on the screen and then projected one by one, so the box looks
        // rectangular in a tilted view although its outline on the ground is not. The anchor is
        // stored as a ground point and stays put when the camera moves.
        const V2 g[4] = {screen_to_ground(a), screen_to_ground({b.x, a.y}), screen_to_ground(b),
                         screen_to_ground({a.x, b.y})};
        for (int i = 0; i < 4; ++i) add_line(g[i], g[(i + 1) % 4], S);
    }
    lines_to_alt = false;
    if (ts.order_marker_frames > 0) {
        // An X where the last call or move order went.
        const f32 h = 8 / zoom_now();
        const V2 p = ts.order_marker;
        add_line(p - V2{h, h}, p + V2{h, h}, S);
        add_line(p + V2{-h, h}, p + V2{h, -h}, S);
    }
    const V2 q = pointer_ground();
    if (ts.call_arms_drag) {
        // The ring follows the drag up to the configured limit: a drag of 30 with a limit of 20
        // draws 20.
        const f32 r = std::min(std::sqrt(v2_len2(q - ts.call_arms_start)), std::max(k.callarms_radius_max, 1.0f));
        add_tool_circle(ts.call_arms_start, r, pack_color(k.col_police), 48, true);
    }
    // Walls still being built: every cell outlined.
    const Buildings& B = buildings;
    // The column count divides the cell index below, so a grid that is not set up yet has to be
    // skipped.
    if (B.cols > 0) {
        Rgba dim = {k.col_barricade[0] * 0.55f, k.col_barricade[1] * 0.55f, k.col_barricade[2] * 0.55f, 1};
        const u32 c = pack_color(dim);
        const f32 s = B.cell_size;
        for (const Barricade& w : B.barricades) {
            if (!(w.build_left > 0)) continue;
            for (i64 cell : w.cells) {
                // Cells are numbered row by row: with 100 columns, cell 205 is column 5, row 2.
                const f32 x = (f32)(cell % B.cols) * s, y = (f32)(cell / B.cols) * s;
                add_line({x, y}, {x + s, y}, c);
                add_line({x + s, y}, {x + s, y + s}, c);
                add_line({x + s, y + s}, {x, y + s}, c);
                add_line({x, y + s}, {x, y}, c);
            }
        }
    }
    const Tool t = tool_armed();
    switch (t) {
        case Tool::APC: add_tool_circle(q, std::max(k.apc_range, 1.0f), pack_color(k.col_apc), 40, true); break;
        case Tool::Tank:
            add_tool_circle(q, std::max(k.tank_range, 1.0f), pack_color(k.col_tank), 40, true);
            // The inner ring marks the minimum range and takes the config value as it is, without
            // the floor of 1 that the outer ring has.
            add_tool_circle(q, k.tank_min_range, pack_color(k.col_tank), 32, false);
            break;
        case Tool::Medevac:
            add_tool_circle(q, std::max(k.medevac_pickup_radius, 1.0f), pack_color(k.col_medevac), 40, true);
            break;
        case Tool::Dozer: dozer_route_preview(q); break;
        default: break;
    }
    // The range rings above stay visible behind an open menu; these two previews do not. The dozer
    // route makes its own menu check.
    if (!ingame_menu_open) {
        if (ts.demolish_pick) demolition_preview_lines(ts.demolish_point, q, pack_color(k.col_demolition));
        if (t == Tool::SeekDestroy) {
            const Seek_Target st = seek_destroy_target(q);
            // A negative garrison means there is no target under the pointer, and then no building
            // is outlined.
            if (st.garrison >= 0) {
                const std::span<const V2> ring = bldg_footprint_ring(&buildings, st.bldg);
                const u32 c = pack_color(k.col_seek_destroy);
                for (size_t i = 0; i < ring.size(); i++) add_line(ring[i], ring[(i + 1) % ring.size()], c);
            }
        }
    }
    if (ts.heli) {
        add_tool_circle(q, std::max(k.heli_reticle_radius, 1.0f), pack_color(k.col_heli), 20, true);
        add_tool_circle(q, std::max(k.heli_leash_radius, 1.0f), pack_color(k.col_heli), 48, true);
    }
}

void tool_preview_countdown() {
    if (tool_state.order_marker_frames > 0) tool_state.order_marker_frames--;
}

// Works in two stages: before the press a single ring follows the pointer, and during the drag the
// preview is anchored at strike_start. Colour and radius come from separate switches, so a new
// variant needs an entry in both.
void bomb_aim_preview() {
    const Tool_State& ts = tool_state;
    if (!ts.strike && !ts.strike_drag) return;
    const Config& k = config;
    const Bomb_Variant v = ts.strike_variant;
    u32 colour;
    switch (v) {
        case Bomb_Variant::Fire: colour = tool_packed(Tool::Firebomb); break;
        case Bomb_Variant::Gas: colour = tool_packed(Tool::Stungas); break;
        case Bomb_Variant::Missile: colour = tool_packed(Tool::Missile); break;
        case Bomb_Variant::Cure: colour = tool_packed(Tool::Cure); break;
        case Bomb_Variant::Nuke: colour = tool_packed(Tool::Nuke); break;
        default: {
            const f32 fixed[4] = {0.95f, 0.3f, 0.25f, 1.0f};
            colour = pack_color(fixed);
        }
    }
    // A variant without an entry below keeps 0, which the floor then raises to a ring of radius 1.
    f32 R = 0;
    i64 n = 20;
    switch (v) {
        case Bomb_Variant::Blast: R = k.bomber_blast_radius; break;
        case Bomb_Variant::Fire: R = k.firebomb_radius; break;
        case Bomb_Variant::Gas: R = k.stungas_radius, n = 40; break;
        case Bomb_Variant::Missile: R = k.missile_blast_radius; break;
        case Bomb_Variant::Cure: R = k.cure_radius, n = 40; break;
        case Bomb_Variant::Nuke: R = k.nuke_radius, n = 96; break;
        case Bomb_Variant::Cluster: R = k.cluster_radius; break;
        case Bomb_Variant::AC130: R = k.ac130_area_radius, n = 64; break;
    }
    const f32 r = std::max(R, 1.0f);
    const V2 q = pointer_ground();
    if (!ts.strike_drag) {
        add_tool_circle(q, r, colour, n, true);
        return;
    }
    const V2 P = ts.strike_start;
    // Gas, Cure and AC130 show their area at the start with a line to the pointer. Missile and
    // Nuke ignore where the drag ends. The rest spread several bombs between start and pointer.
    switch (v) {
        case Bomb_Variant::Gas:
        case Bomb_Variant::Cure:
        case Bomb_Variant::AC130:
            add_line(P, q, colour);
            add_tool_circle(P, r, colour, n, true);
            break;
        case Bomb_Variant::Missile:
        case Bomb_Variant::Nuke: add_tool_circle(P, r, colour, n, true); break;
        default: {
            // Where each bomb of the run would fall.
            static std::vector<Strike_Point> points;
            // The seed comes from the tool state instead of being drawn here, so this function
            // does not reshuffle the points from frame to frame. The vector is static to reuse its
            // storage.
            strike_layout(v, P, q, ts.strike_seed, &points);
            const i64 segs = v == Bomb_Variant::Blast ? 20 : 12;
            for (const Strike_Point& sp : points) add_tool_circle(sp.pos, r, colour, segs, true);
            break;
        }
    }
}

void shell_landing_rings() {
    const Config& k = config;
    for (const Mortar_Shell& s : units.mortar_shells) {
        // done goes from 0 at firing to 1 at impact and the ring closes from 1.8 to 1 times the
        // blast: a fuse of 1 out of 4 gives 0.75 and a scale of 1.2.
        const f32 done = std::clamp(1 - s.fuse / std::max(s.total, 0.0001f), 0.0f, 1.0f);
        const f32 scale = 1.8f - 0.8f * done;
        const u32 c = s.ship ? pack_color(k.col_battleship) : pack_color(payload_colour(s.payload, k.col_mortar));
        add_circle(s.target, std::max(s.blast, 1.0f) * scale, c, 20);
    }
}

void rally_rings_overlay() {
    const Config& k = config;
    for (const Rally& r : units.rallies) {
        // The ring holds 85% opacity until its last second and then fades out: with 0.4 seconds
        // left, a is 0.34 and the alpha byte 87.
        const f32 a = std::clamp(std::min(std::max(r.until - units.rally_time, 0.0f), 1.0f) * 0.85f, 0.0f, 1.0f);
        add_tool_circle(r.center, r.radius, rgb_alpha(k.col_rally, (u32)std::lround(a * 255)), 48, true);
    }
    if (tool_armed() == Tool::Rally)
        add_tool_circle(pointer_ground(), std::max(k.rally_radius, 1.0f), pack_color(k.col_rally), 48, true);
}

namespace {

// Free to draw a pointer helper: no menu, intro or cinematic in the way, and
// the pointer over the world.
bool pointer_on_world() {
    return !dev_state.cinematic && !camera_intro.running && !ingame_menu_open &&
           !screen_hover.over_hud;
}

// The trap brush in hand while planning over the world: its centre, radius
// and colour.
struct Trap_Brush_Shape {
    V2 centre = {0, 0};
    f32 radius = 0;
    u32 color = 0;
};

// Serves both the brush ring and the cell highlight, so the two agree on centre, radius and
// colour. On false, out is left as it was and must not be read.
bool trap_brush_shape(Trap_Brush_Shape* out) {
    const Tool t = tool_armed();
    if ((t != Tool::Spikes && t != Tool::Oil) || !game_planning() || !pointer_on_world()) return false;
    const Config& k = config;
    f32 r;
    if (t == Tool::Spikes) {
        r = k.spike_brush_radius;
        out->color = pack_color(k.col_spike);
    } else {
        // The eraser's wider ring: Shift at the press while a stroke is under
        // way, else Shift held now.
        const bool erase = tool_state.trap_drag ? trap_brush.erase : input.shift_down;
        r = erase ? k.oil_erase_radius : k.oil_brush_radius;
        out->color = pack_color(k.col_oil);
    }
    out->radius = std::max(r, 2.0f);
    out->centre = pointer_ground();
    return true;
}

// The outline of the square [x, x + s] x [y, y + s].
void cell_outline(f32 x, f32 y, f32 s, u32 c) {
    add_line({x, y}, {x + s, y}, c);
    add_line({x + s, y}, {x + s, y + s}, c);
    add_line({x + s, y + s}, {x, y + s}, c);
    add_line({x, y + s}, {x, y}, c);
}

}  // namespace

void trap_brush_ring() {
    Trap_Brush_Shape b;
    if (trap_brush_shape(&b)) add_circle(b.centre, b.radius, b.color, 48);
}

void sel_cells_overlay() {
    // The obstacle-grid cell each selected unit stands on.
    const Buildings& g = buildings;
    if (g.cols > 0 && g.cell_size > 0) {
        const u32 S = pack_color(config.col_selection);
        for (i64 id : selection.units) {
            const i64 i = unit_index(id);
            // The selection holds unit ids, not positions in the array; an id that gives no valid
            // index is passed over.
            if (i < 0 || i >= units.count) continue;
            const V2 p = units.positions[(size_t)i];
            // Rounding down instead of casting matters left of and above the grid: -0.3 becomes -1
            // and is rejected below, where a cast would give cell 0.
            const f32 cx = std::floor(p.x * g.inv_cell), cy = std::floor(p.y * g.inv_cell);
            // Written as a negation so that a position that is not a number fails the test as
            // well.
            if (!(cx >= 0 && cy >= 0 && cx < (f32)g.cols && cy < (f32)g.rows)) continue;
            cell_outline(cx * g.cell_size, cy * g.cell_size, g.cell_size, S);
        }
    }
    // The painted cells the trap brush in hand covers: those a dab here
    // would paint or erase, on open ground.
    Trap_Brush_Shape b;
    // The unit cells are already added at this point, so leaving early only drops the brush cells.
    if (!trap_brush_shape(&b)) return;
    static std::vector<Trap_Cell> cells;
    trap_dab_cells(b.centre, b.radius, &cells);
    const u32 c = (b.color & 0xFFFFFFu) | 0x80u << 24;
    for (const Trap_Cell& cell : cells)
        if (trap_cell_paintable(cell.x, cell.y))
            cell_outline((f32)cell.x * TRAP_CELL_M, (f32)cell.y * TRAP_CELL_M, TRAP_CELL_M, c);
}

void garrison_cursor_draw() {
    // In paint mode the brush ring is the cursor.
    if (tool_armed() != Tool::Garrison || !game_planning() || tool_state.place_paint || !pointer_on_world()) return;
    add_circle(pointer_ground(), 8 / zoom_now(), pack_color(config.col_garrison), 16);
}

void hover_lines_draw() {
    // In battle, a small cross where the pointer meets the ground: what a
    // click or an aimed ability takes, also under a roof in the tilted view.
    if (game_status.game_state != Game_State::Playing || !pointer_on_world()) return;
    const V2 q = pointer_ground();
    const f32 h = 6 / zoom_now();
    const u32 c = (pack_color(config.col_selection) & 0xFFFFFFu) | 0x80u << 24;
    add_line(q - V2{h, 0}, q + V2{h, 0}, c);
    add_line(q - V2{0, h}, q + V2{0, h}, c);
}

// Draws the zones in place first, then the one being dragged, or a small pointer ring when the
// tool is armed without a drag.
void evac_zones_overlay() {
    const Config& k = config;
    const u32 E = pack_color(k.col_evac);
    Rgba dim = {k.col_evac[0] * 0.5f, k.col_evac[1] * 0.5f, k.col_evac[2] * 0.5f, 1};
    const u32 Ed = pack_color(dim);
    for (const Evac_Zone& z : buildings.evac_zones) {
        if (z.kind == Evac_Kind::Hold) {
            add_circle(z.a, z.radius, E, 40);
            // The dimmer attraction ring is left out when it would coincide with the zone's own
            // ring or lie inside it.
            if (z.attract_r > z.radius) add_circle(z.a, z.attract_r, Ed, 40);
        } else {
            corridor(z.a, z.dir, z.length, z.half_width, E);
        }
    }
    const Tool_State& ts = tool_state;
    const V2 q = pointer_ground();
    if (ts.evac_drag) {
        const f32 d = std::sqrt(v2_len2(q - ts.evac_start));
        if (ts.evac_hold) {
            const f32 r = std::isnan(d) ? k.evac_hold_radius_max : std::min(k.evac_hold_radius_max, d);
            add_tool_circle(ts.evac_start, r, E, 40, false);
            if (r * k.evac_hold_attract_factor > r) add_tool_circle(ts.evac_start, r * k.evac_hold_attract_factor, Ed, 40, false);
        } else if (d > 0.001f) {
            // The minimum drag length keeps 1 / d finite. The config gives the full width, while
            // corridor expects half of it.
            corridor(ts.evac_start, (q - ts.evac_start) * (1.0f / d), d, k.evac_corridor_width * 0.5f, E);
        }
    } else if (ts.evac) {
        add_circle(q, 8 / zoom_now(), E, 16);
    }
}

void queued_ability_previews() {
    const Config& k = config;
    const f32 now = stage_globals.battle_time;
    for (const Replay_Action& a : replay_battle) {
        // Drops orders that are done or about to fire: at battle time 10, one due at 10.04 gets no
        // ring and one due at 10.2 does.
        if (!a.pending || a.done || !(a.time > now + 0.05f)) continue;
        const V2 p = replay_unpack(a.point_a);
        f32 r;
        const f32* c;
        i64 segs = 48;
        switch (a.kind) {
            case Replay_Kind::Heli: r = std::max(k.heli_reticle_radius, 1.0f), c = k.col_heli, segs = 20; break;
            case Replay_Kind::Callarms:
                // For Call to Arms the second point is where the drag ended, so its distance from
                // the first is the radius, limited as in the live preview.
                r = std::min(std::sqrt(v2_len2(replay_unpack(a.point_b) - p)), std::max(k.callarms_radius_max, 1.0f));
                c = k.col_police;
                break;
            case Replay_Kind::Rally: r = std::max(k.rally_radius, 1.0f), c = k.col_rally; break;
            case Replay_Kind::Medevac: r = std::max(k.medevac_pickup_radius, 1.0f), c = k.col_medevac, segs = 32; break;
            // Skipping other kinds here guarantees that r and c are set once the switch is left.
            default: continue;
        }
        // Replayed points can unpack to values that are not finite, and those must not reach the
        // circle batch.
        if (!v2_finite(p) || !std::isfinite(r)) continue;
        add_tool_circle(p, r, rgb_alpha(c, 0x80), segs, true);
    }
}

// The 0 for other tools doubles as a "not a tower" answer that armed_tool_preview tests; a colour
// with any opacity cannot pack to 0.
u32 tower_tool_colour(Tool t) {
    const Config& k = config;
    const f32* c = nullptr;
    switch (t) {
        case Tool::Sniper: c = k.col_sniper; break;
        case Tool::Nest: c = k.col_nest; break;
        case Tool::Railgun: c = k.col_railgun; break;
        case Tool::Mortar: c = k.col_mortar; break;
        case Tool::GasMortar: c = k.col_gas_mortar; break;
        case Tool::FireMortar: c = k.col_fire_mortar; break;
        case Tool::Howitzer: c = k.col_howitzer; break;
        case Tool::MLRS: c = k.col_mlrs; break;
        default: return 0;
    }
    return pack_color(c);
}

// Dragging a placed tower skips the placement check altogether; otherwise the check is made on the
// building's alias.
bool tower_bldg_allowed(i64 b) { return tool_state.tower_drag || paint_bldg_ok(bldg_alias(b)); }

void armed_tool_preview() {
    if (!game_planning()) return;
    const Garrison_State& g = garrison_state;
    const i64 b = g.tower_hover_bldg;
    // The building that last took a tower stays untinted, so the preview does not cover a
    // placement just made.
    if (b < 0 || b == g.last_placed_bldg) return;
    const Tool t = tool_armed();
    const u32 c = tower_tool_colour(t);
    if (c == 0) return;
    if (tower_bldg_allowed(b)) {
        // Alpha 0x73 is about 45%, which leaves the building visible beneath the tint.
        add_bldg_fill(b, (c & 0xFFFFFFu) | 0x73u << 24);
        return;
    }
    // A building that cannot take the tower: red, except while painting
    // (the brush passes over such buildings), where only the sniper warns.
    if (tool_state.place_paint && t != Tool::Sniper) return;
    add_bldg_fill(b, 0x59404DE6u);
}
