#include "draw/placed_ranges.h"

#include <algorithm>
#include <cmath>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/overlay.h"
#include "draw/bldg_tints.h"
#include "draw/tool_previews.h"
#include "state/hover_state.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "planning/building_classes.h"
#include "abilities/fuel_blast.h"
#include "world/safezone_records.h"
#include "install/install.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "planning/sim_lookups.h"
#include "planning/special_reach.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "draw/abtip_hover.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/gate.h"
#include "zones/safezone.h"
#include "zones/wallline.h"

namespace {

// The building's outline with every edge moved `shift` metres out along its
// normal (in on a negative shift; the side depends on the footprint's winding,
// which the pair of edges either side does not mind).
void outline_lines(i64 b, u32 colour, f32 shift) {
    const Bldg_Table& t = install_world.table;
    if (b < 0 || b >= (i64)t.fp_start.size() || b >= (i64)t.fp_count.size()) return;
    const i64 start = t.fp_start[(size_t)b], n = t.fp_count[(size_t)b];
    if (n < 2 || start < 0 || start + n > (i64)t.fp_verts.size()) return;
    const Camera_View v = camera_view_build();
    f32 h = 0;
    if (v.deep) {
        const std::vector<Building_Info>& info = install_world.building_info;
        const u16 dm = b < (i64)info.size() ? info[(size_t)b].height_dm : 0;
        h = dm > 0 ? (f32)dm * 0.1f : config.view3d_unknown_height;
        h = std::min(std::max(h, 0.5f), 1000.0f);
        lines_to_alt = true;
    }
    // Where the point h metres above a ground point shows on the ground.
    auto lift = [&](V2 p) {
        if (!v.deep) return p;
        if (v.perspective) {
            const V2 E = {v.eye.x, v.eye.y};
            const f32 H = v.eye.z;
            return E + (p - E) * (H / (H - std::min(H - 1, h)));
        }
        return p + v.ground_up * (std::tan(v.tilt) * h);
    };
    auto edge = [&](V2 p, V2 q) {
        if (shift != 0) {
            const V2 d = q - p;
            const f32 len = std::sqrt(d.x * d.x + d.y * d.y);
            if (len > 0) {
                const V2 off = V2{-d.y, d.x} * (shift / len);
                p = p + off;
                q = q + off;
            }
        }
        add_line(p, q, colour);
    };
    V2 first = lift(t.fp_verts[(size_t)start]), prev = first;
    for (i64 i = 1; i < n; ++i) {
        const V2 p = lift(t.fp_verts[(size_t)(start + i)]);
        edge(prev, p);
        prev = p;
    }
    edge(prev, first);
    lines_to_alt = false;
}

// A garrison's highlight lies on the same cyan as a safe zone's glowing edge;
// a dark pixel either side of its thin line keeps it apart from the soft glow,
// and its reach ring is dashed, so that inside a small zone it never reads as
// a second zone edge.
constexpr u32 GARRISON_EDGE = 24u | 16u << 8 | 8u << 16 | 230u << 24;

f32 pixel_m() { return 1 / std::max(camera.zoom, 0.0001f); }

void garrison_outline(i64 b, u32 colour) {
    const f32 px = pixel_m();
    outline_lines(b, GARRISON_EDGE, px);
    outline_lines(b, GARRISON_EDGE, -px);
    outline_lines(b, colour, 0);
}

void garrison_ring(V2 c, f32 r, u32 colour) {
    const f32 px = pixel_m();
    add_dashed_circle(c, r + px, GARRISON_EDGE, 48);
    if (r > px) add_dashed_circle(c, r - px, GARRISON_EDGE, 48);
    add_dashed_circle(c, r, colour, 48);
}

}  // namespace

void bldg_outline_add(i64 b, u32 colour) { outline_lines(b, colour, 0); }

namespace {

u32 packed_rgba(f32 r, f32 g, f32 b, f32 a) {
    const f32 c[4] = {r, g, b, a};
    return pack_color(c);
}

bool standing(i64 b) {
    return bldg_index_ok(b) && !(b < (i64)buildings.destroyed.size() && buildings.destroyed[(size_t)b]);
}

V2 stand_of(i64 b) {
    const Bldg_Table& t = install_world.table;
    return b >= 0 && b < (i64)t.stand.size() ? t.stand[(size_t)b] : V2{0, 0};
}

// The tower tools: the unit kind they preview, its payload and colour.
struct Tower_Tool {
    Kind kind;
    Payload payload;
    const f32* colour;
};
bool tower_tool(Tool t, Tower_Tool* out) {
    const Config& k = config;
    switch (t) {
        case Tool::Sniper: *out = {Kind::Sniper, Payload::Blast, k.col_sniper}; return true;
        case Tool::Mortar: *out = {Kind::Mortar, Payload::Blast, k.col_mortar}; return true;
        case Tool::GasMortar: *out = {Kind::Mortar, Payload::Gas, k.col_gas_mortar}; return true;
        case Tool::FireMortar: *out = {Kind::Mortar, Payload::Fire, k.col_fire_mortar}; return true;
        case Tool::Howitzer: *out = {Kind::Mortar, Payload::Howitzer, k.col_howitzer}; return true;
        case Tool::MLRS: *out = {Kind::Mortar, Payload::MLRS, k.col_mlrs}; return true;
        case Tool::Nest: *out = {Kind::Nest, Payload::Blast, k.col_nest}; return true;
        case Tool::Railgun: *out = {Kind::Nest, Payload::Railgun, k.col_railgun}; return true;
        default: return false;
    }
}

// The gate's box round the gate point: across the wall it stands on, a gate
// wide along it.
void gate_box_lines(V2 g, const f32 rgb[3]) {
    const i64 wall = barricade_id_near(&buildings, g);
    if (wall < 0) return;
    V2 o, d;
    f32 lo, hi;
    if (!barricade_extent(wall, &o, &d, &lo, &hi)) return;
    const f32 t = v2_dot(g - o, d);
    if (t < lo - 0.5f || t > hi + 0.5f) return;
    const f32 w = std::max(config.gate_width, 0.5f);
    const f32 a = std::max(lo, t - w / 2), b = std::min(hi, t + w / 2);
    if (!(b > a)) return;
    const f32 half = 3 / std::max(camera.zoom, 0.0001f) + 0.5f * std::max(config.barricade_width_level5, 0.05f) +
                     std::max(config.gate_band_extra, 0.0f);
    const f32 c[4] = {std::clamp(rgb[0], 0.0f, 1.0f), std::clamp(rgb[1], 0.0f, 1.0f), std::clamp(rgb[2], 0.0f, 1.0f), 1};
    const u32 col = pack_color(c);
    const V2 n = {-d.y, d.x};
    const V2 p0 = o + d * a - n * half, p1 = o + d * b - n * half, p2 = o + d * b + n * half, p3 = o + d * a + n * half;
    add_line(p0, p1, col);
    add_line(p1, p2, col);
    add_line(p2, p3, col);
    add_line(p3, p0, col);
}

}  // namespace

// The post building of a garrison, when standing.
static i64 post_building(i64 unit) {
    std::optional<Garrison_Post> post = garrison_of_unit(unit);
    return post && standing(post->bldg) ? post->bldg : -1;
}

// The building a lone selected unit stands on or holds, or -1.
static i64 unit_building(i64 unit) {
    switch (units.kinds[(size_t)unit]) {
        case Kind::Sniper: case Kind::Mortar: case Kind::Nest: return bldg_at_stand_point(units.positions[(size_t)unit]);
        case Kind::Garrison: return post_building(unit);
        default: return -1;
    }
}

// The selected special building (or the one the lone selected unit holds):
// its outline and its ability's reach.
static void selected_building_rings(u32 S) {
    const Selection& sel = selection;
    i64 t = -1;
    const i64 s = sel.building - 1;
    if (s >= 0 && standing(s)) {
        bldg_outline_add(s, S);
        t = s;
    } else if (sel.units.size() == 1 && sel.helis.empty() && sel.zones.empty() && sel.evacs.empty()) {
        const i64 u = unit_index(sel.units[0]);
        if (u >= 0 && u < units.count) t = unit_building(u);
    }
    if (t < 0 || !standing(t) || bldg_class_of(t) == Bldg_Class::None) return;
    const Bldg_Table& tb = install_world.table;
    if (t >= (i64)tb.box_min.size() || t >= (i64)tb.box_max.size()) return;
    const V2 c = (tb.box_min[(size_t)t] + tb.box_max[(size_t)t]) * 0.5f;
    const f32 rt = bldg_reach_from(t, c);
    const u32 K = bldg_class_colour(bldg_class_of(t));
    if (bldg_ability_of(t) == Bldg_Ability::Explosive) {
        const f32 area = t < (i64)tb.area.size() ? tb.area[(size_t)t] : 0.0f;
        const f32 blast = fuel_blast_radius(area);
        if (blast > 0) add_tool_circle(stand_of(t), blast, K, 64, true);
        return;
    }
    // Abilities with no area (speed, range, police, cheaper units) draw none.
    const Bldg_Ability a = bldg_ability_of(t);
    const f32 R = class_radius_for_stage(a);
    if (R > 0) add_tool_circle(c, rt + R, K, 64, true);
    // The ability row the cursor rests on in the building's tooltip: a paler
    // ring for the pick being considered.
    const Abtip_Hover tip = abtip_hover();
    if (tip.building != t || tip.ability == a) return;
    const f32 Rh = class_radius_for_stage(tip.ability);
    if (!(Rh > 0)) return;
    const Bldg_Class cls = bldg_class_of(t);
    const f32* kc = bldg_class_key(cls);
    const f32 pale[4] = {kc[0] * 0.5f + 0.5f, kc[1] * 0.5f + 0.5f, kc[2] * 0.5f + 0.5f, kc[3] * 0.5f + 0.5f};
    add_tool_circle(c, rt + Rh, pack_color(pale), 64, true);
}

void placed_ranges_overlay() {
    const Config& k = config;
    const u32 G = pack_color(k.col_garrison);
    const u32 S = pack_color(k.col_selection);
    const bool hidden = dev_state.cinematic || camera_intro.running;
    // Garrison reach rings: selected (its building outlined in the selection
    // colour), hovered and listed (outlined in the garrison colour).
    if (!hidden && units.n_garrison > 0) {
        for (i64 id : selection.units) {
            const i64 u = unit_index(id);
            if (u < 0 || u >= units.count || units.kinds[(size_t)u] != Kind::Garrison) continue;
            garrison_ring(units.positions[(size_t)u], garrison_reach(u), G);
            const i64 pb = post_building(u);
            if (pb >= 0) bldg_outline_add(pb, S);
        }
        auto ring_g = [&](i64 u) {
            garrison_ring(units.positions[(size_t)u], garrison_reach(u), G);
            const i64 pb = post_building(u);
            if (pb >= 0) garrison_outline(pb, G);
        };
        const i64 h = hover_state.unit_hovered;
        if (h >= 0 && h < units.count && units.kinds[(size_t)h] == Kind::Garrison) ring_g(h);
        for (i64 u : screen_hover.range_alt[(size_t)Kind::Garrison]) ring_g(u);
    }
    // The garrison tool over a building: its outline and the reach it would get.
    const i64 b = garrison_state.garrison_hover_bldg;
    if (b >= 0 && standing(b)) {
        garrison_outline(b, G);
        if (bldg_takes_unit(b)) {
            const Bldg_Table& t = install_world.table;
            const f32 area = b < (i64)t.area.size() ? t.area[(size_t)b] : 0.0f;
            f32 reach = std::sqrt(std::max(area, 0.0f)) * k.garrison_range_per_meter + k.garrison_range_base;
            if (k.garrison_range_max > 0) reach = std::min(reach, k.garrison_range_max);
            reach = std::max(reach, 0.0f);
            const V2 O = stand_of(b);
            const f32 radius = std::max(bldg_reach_from(b, O) + k.garrison_range_base, reach) * radio_range_factor_at(O);
            add_tool_circle(O, radius, G, 48, true);
        }
    }
    // The tower the upgrade tool points at: its building outlined.
    const i64 up = screen_hover.upgrade_tower;
    if (up >= 0 && up < units.count) {
        const i64 ub = unit_building(up);
        if (ub >= 0) bldg_outline_add(ub, G);
    }
    // Gates: the selected one, and the hovered one when another.
    const std::vector<V2>& gates = gate_plan.gate_spots;
    const i64 g = selection.gate - 1, hg = hover_state.gate_hovered;
    if (g >= 0 && g < (i64)gates.size()) gate_box_lines(gates[(size_t)g], k.col_selection);
    if (hg >= 0 && hg < (i64)gates.size() && hg != g) {
        const f32 pale[3] = {1.0f, 0.96f, 0.82f};
        gate_box_lines(gates[(size_t)hg], pale);
    }
    // The gate tool's gate where a click would put it.
    if (screen_hover.gate_preview) gate_box_lines(screen_hover.gate_preview_at, k.col_gate);
    wall_line_overlay();
    const Game_State gs = game_status.game_state;
    if (hidden || gs == Game_State::Won || gs == Game_State::Lost) return;
    selected_building_rings(S);
}

void wall_line_overlay() {
    V2 a, b, q;
    bool shown = false;
    const bool dragging = wall_line_preview(&a, &b, &q, &shown);
    if (!shown) return;
    u32 c = pack_color(config.col_safe_zone_edge);
    if (dragging && (!wall_line_check(a, b, -1).empty() ||
                     !(std::round(wall_line_price(a, b)) <= std::round(stage_globals.money))))
        c = packed_rgba(0.95f, 0.3f, 0.25f, 1.0f);
    const f32 z = std::max(camera.zoom, 0.0001f);
    add_circle(a, 6 / z, c, 16);
    if (!dragging) return;
    add_line(a, b, c);
    add_circle(b, 4 / z, c, 12);
    if (!(q == b)) add_line(b, q, 0xFF404DF2u);
    const f32 len = std::sqrt(v2_len2(b - a));
    if (len > 0) {
        const V2 n = {-(b.y - a.y) / len, (b.x - a.x) / len};
        const u32 band = (c & 0x00FFFFFFu) | 0x73u << 24;
        add_line(a + n * 2.5f, b + n * 2.5f, band);
        add_line(a - n * 2.5f, b - n * 2.5f, band);
    }
}

void tower_marks_overlay() {
    // The buildings holding the selected towers.
    if (!dev_state.cinematic && !camera_intro.running && (units.n_nest > 0 || units.n_mortar > 0 || units.n_sniper > 0))
        for (i64 id : selection.units) {
            const i64 u = unit_index(id);
            if (u < 0 || u >= units.count) continue;
            const Kind kd = units.kinds[(size_t)u];
            if (kd != Kind::Sniper && kd != Kind::Mortar && kd != Kind::Nest) continue;
            const i64 b = bldg_at_stand_point(units.positions[(size_t)u]);
            if (b >= 0) bldg_outline_add(b, pack_color(config.col_selection));
        }
    if (!game_planning()) return;
    const i64 b = garrison_state.tower_hover_bldg;
    Tower_Tool tt;
    if (b < 0 || !tower_tool(tool_armed(), &tt)) return;
    const bool allowed = tower_bldg_allowed(b);
    bldg_outline_add(b, allowed ? pack_color(tt.colour) : packed_rgba(0.9f, 0.3f, 0.25f, 1.0f));
    if (!allowed) return;
    const u32 ring = (pack_color(tt.colour) & 0xFFFFFFu) | (0x66u << 24);
    const V2 O = stand_of(b);
    // The Armory's Range pick on the building's complex lengthens the reach
    // before the roof's extent is added.
    const f32 rb = bldg_reach_from(b, O), f = radio_range_factor_at(O), pick = bldg_range_mult(b);
    if (tt.kind == Kind::Mortar) {
        const f32 reach = unit_reach_on_bldg(Kind::Mortar, b, tt.payload) * pick;
        add_tool_circle(O, std::max(1.0f, reach * f + rb), ring, 40, true);
        const f32 m = mortar_stats(tt.payload).min_range;
        if (m > 0) add_tool_circle(O, rb + m, ring, 32, false);
    } else if (tt.kind == Kind::Nest) {
        const Config& k = config;
        const bool own = tt.payload == Payload::Railgun && k.railgun_gun.has(Nest_Gun_Key::Range);
        const f32 range = (own ? k.railgun_gun.gun.range : k.nest_range) * pick;
        add_tool_circle(O, std::max(1.0f, f * range + rb), ring, 24, true);
    }
}
