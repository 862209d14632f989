/*
 * Builds triangles for trap paint and unit reach in fill_batch, which build_range_fill_verts
 * submits. On each call range_fill_verts clears the batch, lets trap_fill_rebuild refresh its
 * cached triangles if they are stale, copies them in, and then appends unit shapes through
 * range_fill_one. That function picks shape and colour by kind and takes a strength that becomes
 * opacity. The cached paint in trap_fill is what carries over between calls; unit shapes are
 * worked out again from the simulation and configuration.
 */
#include "draw/range_fills.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/bldg_tints.h"
#include "draw/overlay.h"
#include "draw/unit_rings.h"
#include "state/tool_state.h"
#include "state/hover_state.h"
#include "state/input_state.h"
#include "state/selection.h"
#include "state/camera_view.h"
#include "planning/bldg_table.h"
#include "planning/sim_lookups.h"
#include "planning/unit_price.h"
#include "planning/trap_cells.h"
#include "planning/special_reach.h"
#include "render/batches.h"
#include "state/camera_motion.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "world/hazards.h"

namespace {

// The trap paint merged into row runs, and what it was built from.
struct Trap_Fill {
    // Parallel to colors, with one colour for each vertex; the two must grow together.
    std::vector<V2> positions;
    std::vector<u32> colors;
    // The paint generation this build reflects. built is kept apart from it so the first call
    // builds even when the simulation's counter is also 0.
    u32 gen = 0;
    bool built = false;
    // The phase is part of the cache key because burning oil is left out in battle alone.
    bool battle = false;
};
Trap_Fill trap_fill;


constexpr f32 TRAP_CELL = 4.0f;

// The configured alpha is replaced by a fixed one, higher for oil. An area that is neither spikes
// nor oil takes the mine colour.
u32 trap_colour(u8 area) {
    const Config& k = config;
    const f32* c = area == (u8)Trap_Area::Spikes ? k.col_spike : area == (u8)Trap_Area::Oil ? k.col_oil : k.col_mine;
    const u32 alpha = area == (u8)Trap_Area::Oil ? 158u : 107u;
    return (pack_color(c) & 0xFFFFFFu) | (alpha << 24);
}

// A painted oil cell whose fuel cell has caught fire (battle only).
bool oil_burning(i32 x, i32 y) {
    const Fire_Spread& s = units.hazards.spread;
    if (!(s.oil_cells > 0 && s.any_lit) || s.cols <= 0) return false;
    // Samples the fuel grid at the centre of the paint cell, so one fuel cell decides for the
    // whole 4 m square: x = 3 is looked up at 14 m.
    const i64 fx = (i64)(((f32)x + 0.5f) * TRAP_CELL * (1.0f / FUEL_CELL));
    const i64 fy = (i64)(((f32)y + 0.5f) * TRAP_CELL * (1.0f / FUEL_CELL));
    if (fx < 0 || fy < 0 || fx >= s.cols || fy >= s.rows) return false;
    // The grid is stored in tiles of 32 by 32 cells, and an absent tile counts as not burning.
    // With 4 tile columns, cell (70, 5) is in tile 2 at index 5 * 32 + 6 = 166.
    const i64 t = (fy / 32) * s.tcols + fx / 32;
    if (t < 0 || t >= (i64)s.tiles.size() || !s.tiles[(size_t)t]) return false;
    const u8 st = s.tiles[(size_t)t]->state[(fy % 32) * 32 + fx % 32];
    return (st & FUEL_OIL) && (st & FUEL_LIT);
}

// The strength times a factor chosen by the caller becomes the alpha, capped at opaque, and the
// colour's own alpha is dropped: strength 2 with factor 0.25 gives 128.
u32 with_strength(const f32 c[4], f32 s, f32 factor) {
    const f32 a = std::clamp(s * factor, 0.0f, 1.0f);
    return (pack_color(c) & 0xFFFFFFu) | ((u32)(a * 255 + 0.5f) << 24);
}

// A ring of n quads between radii ri and ro.
void fill_ring(V2 c, f32 ri, f32 ro, u32 colour, i64 n) {
    V2 p = {1, 0};
    for (i64 i = 1; i <= n; ++i) {
        const f32 a = ((f32)i / (f32)n) * 2 * 3.14159265f;
        const V2 q = {std::cos(a), std::sin(a)};
        add_quad(c + p * ri, c + p * ro, c + q * ro, c + q * ri, colour);
        p = q;
    }
}

}  // namespace

// The result points into config or is the caller's own pointer, so nothing is allocated and the
// caller must not free it.
const f32* payload_colour(Payload p, const f32* plain) {
    const Config& k = config;
    switch (p) {
        case Payload::Gas: return k.col_gas_mortar;
        case Payload::Fire: return k.col_fire_mortar;
        case Payload::Howitzer: return k.col_howitzer;
        case Payload::MLRS: return k.col_mlrs;
        case Payload::Railgun: return k.col_railgun;
        default: return plain;
    }
}


void trap_fill_rebuild() {
    Trap_Fill& f = trap_fill;
    const bool battle = !game_planning();
    // Lit oil is read from the hazard grid, which the generation test does not look at, so the
    // paint is rebuilt on each call while oil is painted and a fire is active.
    const bool burning = battle && units.trap_paint_n[(size_t)Trap_Area::Oil] > 0 && units.hazards.fire_active > 0;
    if (f.built && f.gen == units.trap_paint_gen && f.battle == battle && !burning) return;
    f.positions.clear();
    f.colors.clear();
    std::vector<Trap_Cell> cells;
    cells.reserve(units.trap_paint.size());
    for (const auto& [key, area] : units.trap_paint) {
        // The key holds x in the low 32 bits and y in the high 32. Going through u32 to i32
        // restores negative cells: 0xFFFFFFFF becomes -1.
        const i32 x = (i32)(u32)(key & 0xFFFFFFFFu), y = (i32)(u32)(key >> 32);
        if (battle && area == Trap_Area::Oil && oil_burning(x, y)) continue;
        cells.push_back({area, x, y});
    }
    // The merge below compares neighbours alone, so it needs the cells of one area and row
    // together with x ascending.
    std::sort(cells.begin(), cells.end(), trap_cell_less);
    for (size_t i = 0; i < cells.size();) {
        size_t j = i + 1;
        while (j < cells.size() && cells[j].area == cells[i].area && cells[j].y == cells[i].y &&
               cells[j].x == cells[j - 1].x + 1)
            ++j;
        // A run becomes one rectangle of six vertices. Cells 3, 4, 5 and 9 of a row give 12 to 24
        // m and 36 to 40 m, which cuts the vertex count and leaves no seams inside a run.
        const f32 X0 = TRAP_CELL * (f32)cells[i].x, X1 = TRAP_CELL * (f32)(cells[j - 1].x + 1);
        const f32 Y0 = TRAP_CELL * (f32)cells[i].y, Y1 = Y0 + TRAP_CELL;
        const u32 c = trap_colour((u8)cells[i].area);
        for (V2 v : {V2{X0, Y0}, V2{X1, Y0}, V2{X1, Y1}, V2{X0, Y0}, V2{X1, Y1}, V2{X0, Y1}}) {
            f.positions.push_back(v);
            f.colors.push_back(c);
        }
        i = j;
    }
    f.gen = units.trap_paint_gen;
    f.battle = battle;
    f.built = true;
}

// Copies instead of moving, because the cache must outlive the batch, which is cleared on the next
// call.
void add_trap_paint_fill() {
    fill_batch.positions.insert(fill_batch.positions.end(), trap_fill.positions.begin(), trap_fill.positions.end());
    fill_batch.colors.insert(fill_batch.colors.end(), trap_fill.colors.begin(), trap_fill.colors.end());
}


// Ignores an index outside the unit arrays, and kinds without a case add nothing. s scales a base
// opacity set for each kind, so large mortar discs stay fainter than sniper cones at the same
// strength.
void range_fill_one(i64 i, f32 s) {
    if (i < 0 || i >= units.count) return;
    const Config& k = config;
    const Kind kind = units.kinds[(size_t)i];
    const V2 p = units.positions[(size_t)i];
    const i64 id = units.ids[(size_t)i];
    const f32 radio = radio_range_factor_at(p);
    Placed_Stats st;
    switch (kind) {
        case Kind::Sniper: {
            // A sniper whose id is in units.reaims gets no cone, nor does one for which no stats
            // are returned.
            if (units.reaims.count(id) || !placed_unit_stats(i, radio, &st)) break;
            // Turns the full cone angle in degrees into the half angle in radians: 60 degrees
            // becomes about 0.524.
            const f32 half = k.sniper_cone_angle * 0.5f * 0.017453292f;
            add_wedge(p, units.dirs[(size_t)i], half, st.min_range, st.range, with_strength(k.col_sniper, s, 0.25f), 20);
            break;
        }
        case Kind::Mortar: {
            if (!placed_unit_stats(i, radio, &st)) break;
            const u32 c = with_strength(payload_colour(unit_payload(i), k.col_mortar), s, 0.1f);
            // A minimum range leaves a hole around the mortar. Capping the inner radius at the
            // range makes the ring vanish, not turn inside out, when the minimum is the larger.
            if (st.min_range <= 0) add_disc(p, st.range, c, 48);
            else fill_ring(p, std::min(st.range, st.min_range), st.range, c, 48);
            break;
        }
        case Kind::Garrison:
            if (placed_unit_stats(i, radio, &st)) add_disc(p, st.range, with_strength(k.col_garrison, s, 0.2f), 48);
            break;
        case Kind::Nest: {
            if (!placed_unit_stats(i, radio, &st)) break;
            const Payload pl = unit_payload(i);
            const u32 c = with_strength(payload_colour(pl, k.col_nest), s, 0.3f);
            const f32 half = k.railgun_gun.gun.cone_angle * 0.5f * 0.017453292f;
            // A wedge needs a half angle between zero and half a turn; outside that the railgun
            // gets a disc like the other payloads.
            if (pl == Payload::Railgun && half > 0 && half < 3.14159265f)
                add_wedge(p, units.dirs[(size_t)i], half, 0, st.range, c, 8);
            else
                add_disc(p, st.range, c, 24);
            break;
        }
        case Kind::Mine:
        case Kind::C4: {
            const Charge ch = unit_charge(i);
            // The charge takes precedence over the kind, so a napalm C4 shows the napalm colour;
            // the plain colours are the fallback.
            const f32* c = ch == Charge::Chemical ? k.col_chem_mine
                           : ch == Charge::Napalm ? k.col_napalm
                           : kind == Kind::C4     ? k.col_c4
                                                  : k.col_mine;
            add_disc(p, charge_ring(ch, kind == Kind::C4).radius, with_strength(c, s, 0.16f), 40);
            break;
        }
        case Kind::Battleship: {
            const f32 R = radio_range_factor_at(p) * k.battleship_range, D = k.battleship_min_range;
            const u32 c = with_strength(k.col_battleship, s, 0.1f);
            if (D <= 0) add_disc(p, R, c, 64);
            else fill_ring(p, std::min(R, D), R, c, 64);
            break;
        }
        default: break;
    }
}

namespace {

// The sniper or railgun being aimed onto a roof: its cone from the building
// toward the cursor, as it will stand once the button is let go.
void aim_preview_fill() {
    const Tool_State& t = tool_state;
    const Config& k = config;
    const i64 b = t.aim_building;
    const V2 O = t.aim_building_pos;
    const V2 G = screen_pick_point(input.mouse_pos);
    // The aim follows the drag from aim_point once the cursor is at least 1 m from it. Before that
    // the drag is too short to give a steady direction, so the line from the building to the
    // cursor is used.
    const V2 d = v2_len2(G - t.aim_point) >= 1 ? G - t.aim_point : G - O;
    const f32 rb = bldg_reach_from(b, O);
    constexpr f32 DEG = 0.017453292f;
    if (t.aim_railgun) {
        const f32 half = k.railgun_gun.gun.cone_angle * 0.5f * DEG;
        const f32 range = k.railgun_gun.has(Nest_Gun_Key::Range) ? k.railgun_gun.gun.range : k.nest_range;
        // The radio and building factors scale the gun's range, while the building's own extent is
        // added afterwards unscaled. The floor of 1 keeps the shape from collapsing.
        const f32 radius = std::max(radio_range_factor_at(O) * bldg_range_mult(b) * range + rb, 1.0f);
        const u32 c = (pack_color(k.col_railgun) & 0xFFFFFFu) | (0x99u << 24);
        if (half > 0 && half < 3.14159265f) add_wedge(O, d, half, 0, radius, c, 8);
        else add_disc(O, radius, c, 24);
        return;
    }
    const f32 half = k.sniper_cone_angle * 0.5f * DEG;
    // Roof height counts up to the cap, so a taller building gains nothing more. The cap is raised
    // to zero if negative, because clamp needs its upper bound at or above its lower one.
    const f32 roof = std::clamp(bldg_roof_height(b), 0.0f, std::max(k.sniper_height_cap, 0.0f));
    const f32 F = k.sniper_range_per_roof_m > 0 ? k.sniper_range + k.sniper_range_per_roof_m * roof : k.sniper_range;
    const f32 H = std::max(k.sniper_min_range + k.sniper_min_range_per_roof_m * roof, 0.0f);
    // The dead zone is held to 90 percent of the range so a band of cone remains: F = 200 and H =
    // 190 with rb = 10 give radii of 190 and 210.
    const f32 inner = std::min(std::max(F, 0.0f) * 0.9f, H) + rb;
    add_wedge(O, d, half, inner, F + rb, (pack_color(k.col_sniper) & 0xFFFFFFu) | (0x80u << 24), 20);
}

}  // namespace

void range_fill_verts() {
    overlay_batch_clear(&fill_batch);
    trap_fill_rebuild();
    add_trap_paint_fill();
    const Units& u = units;
    // The trap paint is already in the batch, so returning here still leaves it to be drawn.
    // Aiming is tested too because its preview needs no placed unit.
    if (u.n_sniper == 0 && u.n_mortar == 0 && u.n_garrison == 0 && u.n_nest == 0 && u.n_mine == 0 && u.n_c4 == 0 &&
        u.n_battleship == 0 && !tool_state.aiming)
        return;
    // The selected and hovered units first, at full strength: drawn first,
    // they keep their fill where the stencil caps a crowded spot.
    static std::vector<i64> first;
    first.clear();
    // Drops indexes out of range, kinds that are not placed, and repeats, so a unit both selected
    // and hovered is drawn once. The selection holds ids and needs unit_index; the hover state
    // already holds an index.
    auto take = [&](i64 i) {
        if (i < 0 || i >= u.count || !placed_kind(u.kinds[(size_t)i])) return;
        if (std::find(first.begin(), first.end(), i) == first.end()) first.push_back(i);
    };
    for (i64 id : selection.units) take(unit_index(id));
    take(hover_state.unit_hovered);
    for (i64 i : first) range_fill_one(i, 2.0f);
    if (tool_state.aiming) aim_preview_fill();
    const bool shown = !dev_state.cinematic && !camera_intro.running;
    const bool h = bldg_view == Bldg_View::Classes && shown;
    // C4 is also highlighted while the Detonate tool is armed; the other kinds need the Classes
    // view. Cinematic mode and the camera intro turn both off.
    const bool hc = h || (tool_armed() == Tool::Detonate && shown);
    static constexpr Kind ORDER[] = {Kind::Nest, Kind::Sniper, Kind::Mine, Kind::C4, Kind::Garrison, Kind::Mortar,
                                     Kind::Battleship};
    // The unit list is walked once per kind, since kinds are mixed in the arrays and the drawing
    // order has to follow ORDER.
    for (Kind kind : ORDER) {
        // Units a toolbar button under the cursor picks out (and the views above).
        const std::vector<i64>& alt = screen_hover.range_alt[(size_t)kind];
        for (i64 i = 0; i < u.count; ++i) {
            // Units drawn in the first group are passed over; a second translucent shape would
            // darken them and use up another layer.
            if (u.kinds[(size_t)i] != kind || std::find(first.begin(), first.end(), i) != first.end()) continue;
            if ((kind == Kind::C4 ? hc : h) || std::find(alt.begin(), alt.end(), i) != alt.end()) {
                range_fill_one(i, 1.6f);
                continue;
            }
            // Battleships and howitzers get no faint fill: they appear when selected, hovered or
            // highlighted.
            if (kind == Kind::Battleship) continue;
            if (kind == Kind::Mortar && unit_payload(i) == Payload::Howitzer) continue;
            range_fill_one(i, 0.6f);
        }
    }
}

void build_range_fill_verts(const Mat4& mvp) {
    range_fill_verts();
    poly_draw(mvp, fill_batch.positions, fill_batch.colors, 2, false, false, std::max<i64>(config.range_fill_max_layers, 0));
}
