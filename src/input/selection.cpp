// Sections: the record and its queries; the click selection (candidates,
// vehicles under the cursor, units near the cursor, cycling); the box
// selection; the per-frame checks.
#include "input/selection.h"

#include <algorithm>
#include <cmath>

#include "abilities/strikes.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/bldg_at_point.h"
#include "planning/patch_select.h"
#include "state/tool_state.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/bldg_table.h"
#include "planning/garrison.h"
#include "planning/special_reach.h"
#include "planning/safe_area.h"
#include "planning/unit_price.h"
#include "state/camera_motion.h"
#include "state/flash.h"
#include "devtools/console_commands.h"
#include "planning/place_checks.h"
#include "state/player_settings.h"
#include "planning/building_classes.h"
#include "state/camera_view.h"
#include "state/battle_marks.h"
#include "draw/unit_dot_style.h"
#include "sim/grids.h"
#include "sim/placed_units.h"
#include "sim/traps.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "zones/safezone.h"



// ---- queries ----

// Every valid vehicle reference, in the order Heli, Apc, Medevac, AC130.
template <typename F> static void refs_each(F f) {
    // The index means a list position for the first three kinds, but the run's serial for an
    // AC130, because strikes.runs also holds other variants. Entries are not tested here: each
    // caller asks sel_ref_pos whether the vehicle is out on the map.
    const Vehicles& v = vehicles;
    for (size_t i = 0; i < v.list.size(); ++i) f(Sel_Ref{Deploy_Kind::Heli, (i64)i});
    for (size_t i = 0; i < v.apcs.size(); ++i) f(Sel_Ref{Deploy_Kind::Apc, (i64)i});
    for (size_t i = 0; i < v.medevacs.size(); ++i) f(Sel_Ref{Deploy_Kind::Medevac, (i64)i});
    for (const Bomber_Run& run : strikes.runs)
        if (run.variant == Bomb_Variant::AC130) f(Sel_Ref{Deploy_Kind::AC130, run.serial});
}

// Anything else among units, helicopters or evacuation zones makes the answer {-1, -1}, as does a
// zone index past the list's end.
Sel_Zone_Edge sel_single_zone() {
    const Selection& s = selection;
    if (s.zones.size() != 1 || !s.units.empty() || !s.helis.empty() || !s.evacs.empty()) return {};
    i64 z = s.zones[0];
    if (z < 0 || z >= (i64)zone_state.zones.size()) return {};
    i64 n = (i64)zone_state.zones[(size_t)z].corners.size();
    // Two corners make a standalone wall, whose one edge is 0 whether or not it was clicked.
    if (n == 2) return {z, 0};
    // The stored edge counts only while it belongs to this zone and is still below its corner
    // count. With zone 3 of four corners selected, {3, 2} yields edge 2, while {1, 2} or {3, 4}
    // yields -1.
    if (s.zone_edge[0] == z && s.zone_edge[1] >= 0 && s.zone_edge[1] < n) return {z, s.zone_edge[1]};
    return {z, -1};
}

// The unit's payload; one past the known ones reads as Blast.
static Payload payload_of(i64 unit) {
    Payload p = unit_payload(unit);
    return (u8)p > 5 ? Payload::Blast : p;
}

Tool unit_tool(i64 unit) {
    if (unit < 0 || unit >= units.count) return Tool::None;
    // Indexed by the payload's number, so the entries must keep the order of Payload's values.
    // payload_of holds the index within 0 to 5.
    static constexpr Tool BY_PAYLOAD[6] = {Tool::Mortar,  Tool::GasMortar, Tool::FireMortar,
                                           Tool::Howitzer, Tool::MLRS,     Tool::Railgun};
    switch (units.kinds[(size_t)unit]) {
        case Kind::Sniper: return Tool::Sniper;
        case Kind::Mortar: return BY_PAYLOAD[(size_t)payload_of(unit)];
        case Kind::Nest: {
            // A blast nest is the plain Nest tool; a nest with another payload shares the table
            // with the mortars.
            Payload p = payload_of(unit);
            return p == Payload::Blast ? Tool::Nest : BY_PAYLOAD[(size_t)p];
        }
        case Kind::Garrison: return Tool::Garrison;
        case Kind::Mine:
        case Kind::C4: {
            // The charge decides before the kind does: a chemical Mine and a chemical C4 both give
            // ChemMine.
            Charge c = unit_charge(unit);
            if (c == Charge::Chemical) return Tool::ChemMine;
            if (c == Charge::Napalm) return Tool::Napalm;
            return units.kinds[(size_t)unit] == Kind::Mine ? Tool::Mine : Tool::C4;
        }
        case Kind::Battleship: return Tool::Battleship;
        default: return Tool::None;
    }
}

i64 ship_at_point(V2 w) {
    // Half sizes, since offsets are measured from the ship's centre. The floor of 2 keeps a ship
    // at least 2 world units long and wide for picking.
    const f32 hl = std::max(config.battleship_length, 2.0f) / 2, hb = std::max(config.battleship_beam, 2.0f) / 2;
    i64 best = -1;
    f32 best_d = 0;
    for (const Ship& ship : units.ships) {
        i64 i = unit_index(ship.id);
        if (i < 0 || i >= units.count || units.kinds[(size_t)i] != Kind::Battleship) continue;
        V2 d = units.dirs[(size_t)i], v = w - units.positions[(size_t)i];
        // The dot product is the offset along the hull and the cross product the offset across it,
        // which needs dirs to have length 1. Heading (1, 0) with length 20 and beam 4, an offset
        // of (8, 1) hits and (8, 3) misses.
        if (std::abs(v2_dot(v, d)) > hl || std::abs(v.x * d.y - v.y * d.x) > hb) continue;
        f32 dd = v2_len2(v);
        // Where hulls overlap, the ship with the nearest centre wins; on a tie the earlier one in
        // units.ships stays.
        if (best < 0 || dd < best_d) {
            best = i;
            best_d = dd;
        }
    }
    return best;
}

// ---- projection ----

// How high a flying vehicle is drawn: 0 in the flat view, its altitude in a
// tilted one, held under 0.6 of the eye's height with a perspective camera.
static f32 flying_altitude(const Camera_View& v, f32 h) {
    if (!v.deep || !(h > 0)) return 0;
    // The eye's height is distance times the cosine of the tilt. At distance 1000 and a tilt of 60
    // degrees it is 500, so a vehicle is drawn no higher than 300.
    if (v.perspective) return std::min(h, 0.6f * v.distance * std::cos(v.tilt));
    return h;
}

// i must be a valid row. out is written even when the result is false, so callers have to test the
// result before using the point. A unit with no building under it is projected at ground height.
bool unit_screen_point(const Camera_View& v, i64 i, V2* out) {
    const Kind k = units.kinds[(size_t)i];
    const V2 p = units.positions[(size_t)i];
    f32 h = 0;
    if (v.deep && (k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::C4)) {
        i64 b = bldg_at_point(p);
        if (b >= 0) h = bldg_height(b);
    }
    Screen_Point sp = view_screen_project(v, p, h);
    *out = sp.point;
    return sp.visible;
}

f32 unit_pick_radius2(f32 inv_ui_scale) {
    f32 dot = 0;
    unit_dot_style(camera_view_build(), camera.zoom, player_settings.unit_size, &dot);
    // The dot's size is scaled by the zoom and then into UI units, with 12 as the least radius. A
    // dot of 4 at zoom 2 and UI scale 1 gives 20, returned as 400; a dot of 1 at zoom 1 gives 2.5,
    // raised to 12 and returned as 144.
    f32 r = std::max(12.0f, 2.5f * dot * std::max(camera.zoom, 0.0001f) * inv_ui_scale);
    return r * r;
}

static f32 inv_ui_scale() { return 1.0f / std::max(camera_window.ui_scale, 0.0001f); }

// ---- the click selection ----

bool sel_cand_equal(const Sel_Cand& a, const Sel_Cand& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Sel_Cand_Kind::Vehicle: return a.ref == b.ref;
        // One oil slick or bridge span may be picked at any of its cells.
        case Sel_Cand_Kind::Oil: return oil_site_same((i32)a.index, (i32)a.sub, (i32)b.index, (i32)b.sub);
        case Sel_Cand_Kind::Bridge: return bridge_span_key(a.index) == bridge_span_key(b.index);
        // The remaining kinds compare the index alone. A zone's clicked edge in sub is left out,
        // so zone 2 by edge 1 and zone 2 by edge 3 are the same candidate.
        default: return a.index == b.index;
    }
}

// A repeat is dropped and the first entry keeps its place and its sub, so the order of the calls
// sets the priority.
bool sel_cand_add(std::vector<Sel_Cand>* list, const Sel_Cand& c) {
    for (const Sel_Cand& e : *list)
        if (sel_cand_equal(e, c)) return false;
    list->push_back(c);
    return true;
}

// The called-in vehicle under the cursor, by the lowest score below 1.
static bool vehicle_under(V2 w, V2 s, f32 r, Sel_Ref* out) {
    const Camera_View v = camera_view_build();
    // r is 10 world units at zoom 1 and shrinks when zoomed in; the floor of 9 keeps vehicles easy
    // to hit there.
    const f32 g = std::max(r, 9.0f);
    const f32 px = inv_ui_scale();
    // A score is the squared distance over the squared reach, so kinds of different size compare
    // fairly and 1 is the rim. With a reach of 10, a vehicle 5 away scores 0.25.
    f32 best = 1;
    bool found = false;
    refs_each([&](const Sel_Ref& ref) {
        V2 pos;
        if (!sel_ref_pos(ref, &pos)) return;
        f32 score;
        if (ref.kind == Deploy_Kind::Apc) {
            // An APC stands on the ground and is measured in world units; flying vehicles are
            // measured on the screen, where they are drawn raised.
            score = v2_len2(pos - w) / (g * g);
        } else {
            const bool gunship = ref.kind == Deploy_Kind::AC130;
            f32 R = gunship ? std::max(13.6f * std::max(config.art_ac130_scale, 0.05f), g)
                            : std::max(11 * std::max(config.art_heli_scale, 0.05f), g);
            f32 h = flying_altitude(v, gunship ? config.view3d_plane_altitude : config.view3d_heli_altitude);
            Screen_Point c = view_screen_project(v, pos, h);
            if (!c.visible) return;
            // Projects a second point, R to the camera's right at the same height, to learn how
            // long the reach is on the screen. If that point is not visible the reach falls back
            // to px, which also keeps the division below from being by zero.
            Screen_Point e = view_screen_project(v, pos + V2{v.right.x, v.right.y} * R, h);
            f32 pr = std::max(e.visible ? std::sqrt(v2_len2(e.point - c.point)) : 0.0f, px);
            score = v2_len2(s - c.point) / (pr * pr);
        }
        // The strict test leaves out a vehicle exactly on the rim and lets the earlier ref win a
        // tie.
        if (score < best) {
            best = score;
            *out = ref;
            found = true;
        }
    });
    return found;
}

void sel_near_add(std::vector<Sel_Cand>* list, V2 s, bool battle) {
    const f32 p2 = unit_pick_radius2(inv_ui_scale());
    struct Near {
        Sel_Cand_Kind kind;
        i64 index;
        f32 d2;
    };
    // Room for the nearest unit of each kind and one helicopter. Keeping one per kind stops a
    // crowd of one kind from burying the others when clicks cycle.
    Near kept[KIND_COUNT + 1];
    bool have[KIND_COUNT] = {};
    f32 dist[KIND_COUNT] = {};
    i64 who[KIND_COUNT] = {};
    const Camera_View v = camera_view_build();
    for (i64 i = 0; i < units.count; ++i) {
        Kind k = units.kinds[(size_t)i];
        if (!placed_kind(k)) continue;
        V2 at;
        if (!unit_screen_point(v, i, &at)) continue;
        f32 d2 = v2_len2(at - s);
        if (d2 >= p2) continue;
        size_t ki = (size_t)k;
        if (!have[ki] || d2 < dist[ki]) {
            have[ki] = true;
            dist[ki] = d2;
            who[ki] = i;
        }
    }
    i64 n = 0;
    for (size_t k = 0; k < (size_t)KIND_COUNT; ++k)
        if (have[k]) kept[n++] = {Sel_Cand_Kind::Unit, who[k], dist[k]};
    if (!battle) {
        // Helicopters are drawn on the ground while planning.
        i64 hb = -1;
        f32 hd = p2;
        for (size_t i = 0; i < vehicles.list.size(); ++i) {
            const Vehicle& h = vehicles.list[i];
            // Lost and rearming helicopters cannot be picked; select_box applies the same test.
            if (!h.alive || h.rearm_t > 0) continue;
            Screen_Point sp = view_screen_project(v, h.pos, 0);
            if (!sp.visible) continue;
            f32 d2 = v2_len2(sp.point - s);
            if (d2 < hd) {
                hd = d2;
                hb = (i64)i;
            }
        }
        if (hb >= 0) kept[n++] = {Sel_Cand_Kind::Heli, hb, hd};
    }
    // Stable: the kind order holds among equal distances.
    for (i64 i = 1; i < n; ++i) {
        Near e = kept[i];
        i64 j = i - 1;
        // The strict comparison leaves equal distances in place: 9, 4, 9 becomes 4, 9, 9 with the
        // first 9 still ahead of the second.
        while (j >= 0 && kept[j].d2 > e.d2) {
            kept[j + 1] = kept[j];
            --j;
        }
        kept[j + 1] = e;
    }
    for (i64 i = 0; i < n; ++i) sel_cand_add(list, Sel_Cand{kept[i].kind, kept[i].index, 0, {}});
}

static void add_index(std::vector<Sel_Cand>* list, Sel_Cand_Kind kind, i64 index, i64 sub = 0) {
    // A negative index means the lookup found nothing, so pick results can be passed in untested.
    if (index >= 0) sel_cand_add(list, Sel_Cand{kind, index, sub, {}});
}


// The order of the calls below is the priority: a fresh click takes the first candidate, and later
// clicks at the spot walk down the list. Moving a line changes what a click selects.
void sel_click(V2 w, V2 s) {
    static thread_local std::vector<Sel_Cand> list;
    list.clear();
    const f32 r = 10 / std::max(camera.zoom, 0.0001f);  // the bridge pick's reach
    if (!game_planning()) {
        Sel_Ref ref;
        if (vehicle_under(w, s, r, &ref)) sel_cand_add(&list, Sel_Cand{Sel_Cand_Kind::Vehicle, 0, 0, ref});
        sel_near_add(&list, s, true);
        add_index(&list, Sel_Cand_Kind::Unit, ship_at_point(w));
        add_index(&list, Sel_Cand_Kind::Unit, unit_on_bldg_at(w));
        // The sub of -1 says that no edge was clicked, so sel_cand_apply stores none.
        add_index(&list, Sel_Cand_Kind::Zone, safezone_at_point(w), -1);
        add_index(&list, Sel_Cand_Kind::Building, bldg_at_point(w));
        add_index(&list, Sel_Cand_Kind::Bridge, bridge_cell_near(w, r));
    } else {
        sel_near_add(&list, s, false);
        add_index(&list, Sel_Cand_Kind::Unit, ship_at_point(w));
        add_index(&list, Sel_Cand_Kind::Gate, gate_nearest(w));
        add_index(&list, Sel_Cand_Kind::Unit, unit_on_bldg_at(w));
        i64 b = bldg_at_point(w);
        // A building with a class ranks above evacuation zones, oil and safe zones; a plain one
        // waits until after them, further down.
        if (b >= 0 && bldg_class_of(b) != Bldg_Class::None) add_index(&list, Sel_Cand_Kind::Building, b);
        add_index(&list, Sel_Cand_Kind::Building, screen_pick_object(s));
        add_index(&list, Sel_Cand_Kind::Evac, evac_at_point(w));
        // Trap paint is keyed by cells 4 world units wide, and floor keeps negative coordinates
        // right: (10, -3) lies in cell (2, -1).
        const f32 ox = std::floor(w.x / 4), oy = std::floor(w.y / 4);
        // Converting a float outside the range of i32 is undefined, so far-off points are skipped;
        // a NaN fails the comparison too.
        if (std::fabs(ox) < 1e9f && std::fabs(oy) < 1e9f) {
            auto it = units.trap_paint.find(trap_paint_key((i32)ox, (i32)oy));
            if (it != units.trap_paint.end() && it->second == Trap_Area::Oil)
                add_index(&list, Sel_Cand_Kind::Oil, (i64)ox, (i64)oy);
        }
        i64 z = safezone_at_point(w);
        if (z >= 0) {
            i64 ez = -1;
            i64 edge = wall_seg_zone_edge(w, &ez);
            // The wall edge found may belong to a neighbouring zone; it is kept only when it is an
            // edge of the zone under the cursor.
            add_index(&list, Sel_Cand_Kind::Zone, z, ez == z ? edge : -1);
        }
        // This adds the plain building; one already listed above is dropped as a repeat.
        add_index(&list, Sel_Cand_Kind::Building, b);
        add_index(&list, Sel_Cand_Kind::Bridge, bridge_cell_near(w, r));
    }
    sel_cand_apply(list, s);
}

// The candidate is still exactly what is selected.
static bool cand_selected(const Sel_Cand& c) {
    const Selection& s = selection;
    auto only = [](const std::vector<i64>& v, i64 x) { return v.size() == 1 && v[0] == x; };
    switch (c.kind) {
        case Sel_Cand_Kind::Unit:
            // The candidate holds a row but the selection holds an id. If rows have shifted since
            // the last click, the ids differ and the cycle starts over.
            return c.index >= 0 && c.index < units.count && s.units.size() == 1 &&
                   s.units[0] == units.ids[(size_t)c.index];
        case Sel_Cand_Kind::Heli: return only(s.helis, c.index);
        case Sel_Cand_Kind::Evac: return only(s.evacs, c.index);
        case Sel_Cand_Kind::Zone: return only(s.zones, c.index);
        // Gate and building are stored as index + 1, which leaves 0 for none.
        case Sel_Cand_Kind::Gate: return s.gate == c.index + 1;
        case Sel_Cand_Kind::Building: return s.building == c.index + 1;
        case Sel_Cand_Kind::Bridge: return s.bridge_cell > 0 && s.bridge_key == bridge_span_key(c.index);
        case Sel_Cand_Kind::Vehicle: return s.focus == c.ref;
        case Sel_Cand_Kind::Oil:
            return oil_sel_current() && oil_site_same(s.oil_cell[0], s.oil_cell[1], (i32)c.index, (i32)c.sub);
        case Sel_Cand_Kind::None: return false;
    }
    return false;
}

void sel_cand_apply(const std::vector<Sel_Cand>& list, V2 screen) {
    Selection& s = selection;
    const size_t n = list.size();
    if (n == 0) {
        sel_clear();
        s.last.valid = false;
        return;
    }
    size_t k = 0;
    // Cycling needs the last pick still selected and this click within 12 UI units of the last one
    // (144 is 12 squared). This has to be tested before sel_clear empties the selection.
    if (s.last.valid && cand_selected(s.last.cand) && v2_len2(screen - s.last.point) <= 144) {
        for (size_t i = 0; i < n; ++i)
            if (sel_cand_equal(list[i], s.last.cand)) {
                // Steps to the next candidate and wraps round: after the third of three comes (2 +
                // 1) % 3 = 0. If the last pick is no longer in the list, k stays 0.
                k = (i + 1) % n;
                break;
            }
    }
    sel_clear();
    const Sel_Cand& c = list[k];
    switch (c.kind) {
        case Sel_Cand_Kind::Unit: s.units.push_back(units.ids[(size_t)c.index]); break;
        case Sel_Cand_Kind::Heli: s.helis.push_back(c.index); break;
        case Sel_Cand_Kind::Gate: s.gate = c.index + 1; break;
        case Sel_Cand_Kind::Building: s.building = c.index + 1; break;
        case Sel_Cand_Kind::Evac: s.evacs.push_back(c.index); break;
        case Sel_Cand_Kind::Zone:
            s.zones.push_back(c.index);
            // Edge 0 is a real edge, so the test is >= 0.
            if (c.sub >= 0) s.zone_edge[0] = c.index, s.zone_edge[1] = c.sub;
            break;
        case Sel_Cand_Kind::Bridge: bridge_select(c.index); break;
        case Sel_Cand_Kind::Vehicle: s.focus = c.ref; break;
        case Sel_Cand_Kind::Oil:
            s.oil_cell[0] = (i32)c.index;
            s.oil_cell[1] = (i32)c.sub;
            s.oil_on = true;
            break;
        case Sel_Cand_Kind::None: break;
    }
    // The point kept is this click's, so the next click is measured from here and not from where
    // the cycle began.
    s.last = Sel_Last{screen, c, true};
}

// ---- the box selection ----

bool sel_any_candidates() {
    // When this is false, sel_release skips select_box, and the old selection survives the drag
    // instead of being cleared.
    switch (game_status.game_state) {
        case Game_State::Planning: return true;
        case Game_State::Playing: {
            if (units.n_c4 >= 1) return true;
            bool any = false;
            V2 p;
            refs_each([&](const Sel_Ref& r) { any = any || sel_ref_pos(r, &p); });
            return any;
        }
        default: return false;
    }
}

// A box in UI units, edges included. lo must not exceed hi on either axis, or nothing is inside.
struct Box {
    V2 lo, hi;
    bool holds(V2 p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
};

// The segment a-b meets the box (parametric clipping, edges included).
static bool segment_meets_box(V2 a, V2 b, const Box& box) {
    // t runs from 0 at a to 1 at b, and [t0, t1] is the stretch still inside. From (0, 5) to (10,
    // 5) against a box from (4, 0) to (6, 10) it ends as 0.4 to 0.6, so they meet.
    f32 t0 = 0, t1 = 1;
    const V2 d = b - a;
    const f32 p[4] = {-d.x, d.x, -d.y, d.y};
    const f32 q[4] = {a.x - box.lo.x, box.hi.x - a.x, a.y - box.lo.y, box.hi.y - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it is either wholly outside it or not limited
        // by it. With a equal to b, all four sides land here and the test becomes one for a point.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        f32 t = q[i] / p[i];
        // A negative p means the segment enters across this side, which raises t0; a positive one
        // means it leaves, which lowers t1.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

static void select_box_zones(const Box& box) {
    const Camera_View v = camera_view_build();
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t z = 0; z < zones.size(); ++z) {
        const std::vector<V2>& c = zones[z].corners;
        const size_t n = c.size();
        if (n == 0) continue;
        // A wall has one edge. Other outlines close through k % n: with four corners, k = 4 joins
        // corner 3 to corner 0.
        const size_t edges = n == 2 ? 1 : n;
        for (size_t k = 1; k <= edges; ++k) {
            Screen_Point a = view_screen_project(v, c[k - 1], 0), b = view_screen_project(v, c[k % n], 0);
            // An edge with an end that cannot be projected is passed over. Only edges are tested,
            // so a box drawn wholly inside a zone does not pick it.
            if (!a.visible || !b.visible) continue;
            if (segment_meets_box(a.point, b.point, box)) {
                selection.zones.push_back((i64)z);
                break;
            }
        }
    }
}

void select_box(V2 s) {
    Selection& sel = selection;
    // The anchor is the press's ground point seen through today's camera; one
    // that cannot be projected (behind the eye, or no number) leaves the box a point.
    const Screen_Point anchor = point_screen_project(tool_state.box_ground, 0);
    const V2 a = anchor.point;
    sel_clear();
    Box box{s, s};
    // Taking the smaller and larger of each coordinate lets the drag run in any direction: (50,
    // 80) to (20, 90) gives lo (20, 80) and hi (50, 90).
    if (anchor.visible && std::isfinite(a.x) && std::isfinite(a.y)) box = {{std::min(s.x, a.x), std::min(s.y, a.y)}, {std::max(s.x, a.x), std::max(s.y, a.y)}};
    if (!game_planning()) {
        if (units.n_c4 > 0) {
            for (i64 i = 0; i < units.count; ++i)
                if (units.kinds[(size_t)i] == Kind::C4 && box.holds(ground_to_screen(units.positions[(size_t)i])))
                    sel.units.push_back(units.ids[(size_t)i]);
            // Charges win over vehicles.
            if (!sel.units.empty()) return;
        }
        const Camera_View v = camera_view_build();
        refs_each([&](const Sel_Ref& r) {
            V2 pos;
            if (!sel_ref_pos(r, &pos)) return;
            f32 h = r.kind == Deploy_Kind::Apc     ? 0
                    : r.kind == Deploy_Kind::AC130 ? flying_altitude(v, config.view3d_plane_altitude)
                                                   : flying_altitude(v, config.view3d_heli_altitude);
            V2 at;
            if (h > 0) {
                Screen_Point sp = view_screen_project(v, pos, h);
                if (!sp.visible) return;
                at = sp.point;
            } else {
                at = ground_to_screen(pos);
            }
            if (box.holds(at)) sel.refs.push_back(r);
        });
        // A lone vehicle is held in focus and refs is left for groups, so a box round one vehicle
        // ends like a click on it.
        if (sel.refs.size() == 1) {
            sel.focus = sel.refs[0];
            sel.refs.clear();
        }
        return;
    }
    for (i64 i = 0; i < units.count; ++i)
        if (placed_kind(units.kinds[(size_t)i]) && box.holds(ground_to_screen(units.positions[(size_t)i])))
            sel.units.push_back(units.ids[(size_t)i]);
    for (size_t i = 0; i < vehicles.list.size(); ++i) {
        const Vehicle& h = vehicles.list[i];
        if (h.alive && h.rearm_t <= 0 && box.holds(ground_to_screen(h.pos))) sel.helis.push_back((i64)i);
    }
    // Zones are picked only when the box caught no unit or helicopter, so a box round units inside
    // a zone leaves the zone out.
    if (!sel.units.empty() || !sel.helis.empty()) return;
    select_box_zones(box);
}

void sel_release(V2 screen) {
    Tool_State& m = tool_state;
    if (!m.box_select) return;
    // Cleared before either path, so a second release without a new press does nothing.
    m.box_select = false;
    const V2 d = screen - m.box_screen;
    // Each axis is tested by itself: a move of (4, 4) is still a click, while (5, 0) is a box.
    if (std::abs(d.x) >= 5 || std::abs(d.y) >= 5) {
        if (sel_any_candidates()) select_box(screen);
        return;
    }
    sel_click(screen_pick_point(screen), screen);
}

// ---- per frame ----

void kill_watch_sync() {
    Units& u = units;
    i64 one = sel_single_unit();
    bool on = game_status.game_state == Game_State::Playing && config.kill_marks_enabled && one >= 0;
    i64 id = on ? u.ids[(size_t)one] : -1;
    // The count restarts when the watch switches on or off or moves to another unit. Comparing ids
    // rather than rows keeps it running when the unit's row changes.
    if (on != u.watch_on || id != u.watch_id) {
        u.watch_on = on;
        u.watch_id = id;
        u.watch_n = 0;
        u.watch_total = 0;
    }
}

void selection_check() { kill_watch_sync(); }

// ---- shortcuts ----

void cmd_select_next_deployable(const Admin_Args&) {
    if (game_status.game_state != Game_State::Playing) {
        flash_raise("deployables are selected during the outbreak only", false);
        return;
    }
    static std::vector<Sel_Ref> list;
    list.clear();
    V2 p;
    refs_each([&](const Sel_Ref& r) {
        if (sel_ref_pos(r, &p)) list.push_back(r);
    });
    if (list.empty()) {
        flash_raise("no deployable is out on the map", false);
        return;
    }
    // Read before sel_clear, which would lose the place in the cycle.
    const Sel_Ref cur = sel_current_ref();
    size_t c = list.size() - 1;  // absent: the first comes next
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == cur) c = i;
    // With three vehicles out and the last one current, (2 + 1) % 3 returns to the first.
    const Sel_Ref next = list[(c + 1) % list.size()];
    sel_clear();
    selection.focus = next;
    if (sel_ref_pos(next, &p)) {
        camera.centre = p;
        camera.glide_on = false;
    }
}

void admin_row_select_all_deployables(const Admin_Args&) {
    if (game_status.game_state != Game_State::Playing) {
        flash_raise("deployables are selected during the outbreak only", false);
        return;
    }
    Selection& sel = selection;
    // Cleared before the search, so the selection ends empty when nothing is out;
    // cmd_select_next_deployable returns before clearing in that case.
    sel_clear();
    V2 p;
    refs_each([&](const Sel_Ref& r) {
        if (sel_ref_pos(r, &p)) sel.refs.push_back(r);
    });
    if (sel.refs.empty()) {
        flash_raise("no deployable is out on the map", false);
    } else if (sel.refs.size() == 1) {
        sel.focus = sel.refs[0];
        sel.refs.clear();
    }
}

// ---- the zone code's view ----


i64 screen_pick_object(V2 q) {
    Camera_View v = camera_view_build();
    if (!v.deep || buildings.rects.empty() || buildings.safe.w <= 0) return -1;
    // The cursor comes in UI units and the ray is cast from q times the UI scale: (100, 50) at
    // scale 2 becomes (200, 100).
    Camera_Ray ray = camera_ray(v, q * camera_window.ui_scale);
    i64 bi, face;
    V3 hit;
    ray_building_hit(ray.origin, ray.direction, bldg_in_safe_area, &bi, &hit, &face);
    return bi;
}
