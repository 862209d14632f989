// The zone list, its walls, the picks and gate checks, and the ring queries.
//
// Sections: ring queries / adding and stripping / deleting, reset and clear /
// picks / gates.
#include "zones/safezone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "campaign/marker_flags.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/selection.h"
#include "planning/budget_sites.h"
#include "planning/building_classes.h"
#include "planning/special_reach.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/tool_state.h"
#include "state/input_state.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "world/wall_wear.h"
#include "world/walls.h"
#include "zones/fortify.h"
#include "zones/zone_fill.h"
#include "zones/zone_shape.h"
#include "zones/zoneland.h"
#include "zones/zonesegs.h"

// Owns the list of zone records, keeps the walls on their edges in step with it and answers
// geometric questions about both. Walls carry no link to a record: they are matched by position
// through wall_on_edge, so stripping has to happen while the records still have the edges the
// walls were laid on. Adding with walls and deleting therefore both strip, then lay the whole list
// again, and set zone_state.dirty for the lazy rebuild. The picks try the wall under the point
// first and fall back to distances, with reach given in screen pixels. Gates are judged against
// the standing walls, so they are pruned after the walls are back.
Zone_State zone_state;

// ---- ring queries ----

V2 world_clamp(V2 p) {
    const Buildings* b = &buildings;
    if (b->cols <= 0) return p;
    // Stops 1 cm short of the far border so that dividing by the cell size still gives a valid
    // index: 100 columns of 2 m clamp to 199.99, which is column 99.
    f32 w = (f32)b->cols * b->cell_size - 0.01f, h = (f32)b->rows * b->cell_size - 0.01f;
    return {std::clamp(p.x, 0.0f, w), std::clamp(p.y, 0.0f, h)};
}

void zone_row_xs(std::span<const V2> ring, f32 y, std::vector<f32>* out) {
    out->clear();
    size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        V2 p = ring[i], q = ring[(i + 1) % n];
        // A corner exactly on the line counts as not below it. A ring passing through such a
        // corner is thus counted once, and level edges are skipped, which also keeps the division
        // below from meeting zero.
        if ((p.y < y) == (q.y < y)) continue;
        out->push_back(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y));
    }
    std::sort(out->begin(), out->end());
}

// Column c has its centre at (c + 0.5) * cell. With 2 m cells and the range 3 to 7, the first
// column is 1 (centre 3) and the last is 2 (centre 5); centre 7 falls outside. A result below *c0
// means the range holds no column.
i64 zone_row_cols(f32 x0, f32 x1, f32 cell, i64 cols, i64* c0) {
    *c0 = std::max<i64>(0, (i64)std::ceil(x0 / cell - 0.5f));
    return std::min<i64>(cols - 1, (i64)std::ceil(x1 / cell - 0.5f) - 1);
}

f64 ring_area(std::span<const V2> ring) {
    size_t n = ring.size();
    if (n < 3) return 0;
    f64 s = 0;
    for (size_t i = 0; i < n; ++i) {
        V2 p = ring[i], q = ring[(i + 1) % n];
        s += (f64)p.x * (f64)q.y - (f64)q.x * (f64)p.y;
    }
    // The sign of the sum depends on the drawing direction, so it is dropped.
    return std::fabs(s) * 0.5;
}

// Twice the signed area of the triangle o, a, b: the sign tells on which side of the line o-a the
// point b lies, and 0 means it is on the line.
static f64 cross3(V2 o, V2 a, V2 b) {
    return ((f64)a.x - o.x) * ((f64)b.y - o.y) - ((f64)a.y - o.y) * ((f64)b.x - o.x);
}

// p lies within the bounding box of a-b and is neither end.
static bool touches(V2 p, V2 a, V2 b) {
    if (p == a || p == b) return false;
    // The box test is enough only because segments_cross has already found p on the line through a
    // and b.
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool segments_cross(V2 a1, V2 a2, V2 b1, V2 b2) {
    f64 d1 = cross3(a1, a2, b1), d2 = cross3(a1, a2, b2);
    f64 d3 = cross3(b1, b2, a1), d4 = cross3(b1, b2, a2);
    // A true crossing has the ends of each segment strictly on opposite sides of the other; the
    // zero cases below catch an end resting on the other segment.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    if (d1 == 0 && touches(b1, a1, a2)) return true;
    if (d2 == 0 && touches(b2, a1, a2)) return true;
    if (d3 == 0 && touches(a1, b1, b2)) return true;
    if (d4 == 0 && touches(a2, b1, b2)) return true;
    return false;
}

V2 seg_nearest(V2 p, V2 a, V2 b, f32* t_out) {
    V2 d = b - a;
    f32 len2 = v2_len2(d);
    // The guard keeps a zero-length segment from dividing by zero.
    f32 t = len2 > 0 ? std::clamp(v2_dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
    if (t_out) *t_out = t;
    return a + d * t;
}

bool ring_edge_crosses(std::span<const V2> ring, size_t i) {
    const size_t n = ring.size();
    const V2 a = ring[i], b = ring[(i + 1) % n];
    for (size_t j = 0; j < n; ++j) {
        // Skips the edge itself and both neighbours, which share a corner with it. For edge 0 of
        // five corners, edges 2 and 3 are left; a triangle has none left and gives false.
        if (j == i || (i + 1) % n == j || (j + 1) % n == i) continue;
        if (segments_cross(a, b, ring[j], ring[(j + 1) % n])) return true;
    }
    return false;
}

bool ring_inside_ring(std::span<const V2> a, std::span<const V2> b) {
    if (b.size() < 3) return false;
    for (V2 p : a)
        if (!point_in_ring(b, p)) return false;
    size_t na = a.size(), nb = b.size();
    // Corners alone do not prove it: where b has a notch, an edge of a can leave b and come back
    // between two corners that are both inside.
    for (size_t i = 0; i < na; ++i)
        for (size_t j = 0; j < nb; ++j)
            if (segments_cross(a[i], a[(i + 1) % na], b[j], b[(j + 1) % nb])) return false;
    return true;
}

// ---- adding and stripping ----

i64 safezone_add(std::span<const V2> corners, std::span<const u8> levels, bool lay_walls) {
    // Plans arrive from files and co-op partners: refuse what no tool makes,
    // and keep every corner on the board.
    if (corners.size() < 2 || (i64)corners.size() > SAFEZONE_MAX_CORNERS) return SAFEZONE_REFUSED;
    for (V2 c : corners)
        if (!v2_finite(c)) return SAFEZONE_REFUSED;
    Safe_Zone z;
    z.corners.reserve(corners.size());
    for (V2 c : corners) z.corners.push_back(world_clamp(c));
    // Levels start at 1 and are then overwritten as far as the given list reaches; surplus levels
    // are ignored.
    z.levels.resize(corners.size(), 1);
    for (size_t i = 0; i < corners.size() && i < levels.size(); ++i) z.levels[i] = std::clamp<u8>(levels[i], 1, 7);
    zone_state.zones.push_back(std::move(z));
    zone_state.dirty = true;
    if (!lay_walls) return 0;
    // The new record is already in the list, so walls standing on its edges are stripped too and
    // the laying starts from bare edges.
    i64 stripped = safezone_strip_walls();
    std::vector<Wall_Seg> segs;
    zone_wall_segments(&segs, zone_state.zones, {}, {});
    i64 laid = barricade_add(&buildings, segs, config.barricade_hp);
    // The difference counts new cells alone: 40 stripped and 55 laid gives 15.
    return laid - stripped;
}

static f32 point_seg_dist2(V2 p, V2 a, V2 b) {
    V2 d = b - a;
    f32 len2 = v2_len2(d);
    // Below 1 mm the edge is treated as a point, which avoids dividing by almost nothing.
    if (len2 <= 1e-6f) return v2_len2(p - a);
    f32 t = std::clamp(v2_dot(p - a, d) / len2, 0.0f, 1.0f);
    return v2_len2(p - (a + d * t));
}

// Testing the two ends covers the whole wall, since the points within 5 cm of a segment form a
// convex shape. The wall may be shorter than the edge.
bool wall_on_edge(V2 wa, V2 wb, V2 a, V2 b) {
    const f32 r2 = 0.05f * 0.05f;
    return point_seg_dist2(wa, a, b) <= r2 && point_seg_dist2(wb, a, b) <= r2;
}

// The record holds the wall on one of its edges.
static bool zone_holds_wall(const Safe_Zone& z, V2 wa, V2 wb) {
    size_t n = z.corners.size();
    if (n < 2) return false;
    size_t edges = n == 2 ? 1 : n;
    for (size_t e = 0; e < edges; ++e)
        if (wall_on_edge(wa, wb, z.corners[e], z.corners[(e + 1) % n])) return true;
    return false;
}

i64 safezone_of_wall(const Barricade& w) {
    // Where records share an edge, the lowest index wins.
    for (size_t i = 0; i < zone_state.zones.size(); ++i)
        if (zone_holds_wall(zone_state.zones[i], w.a, w.b)) return (i64)i;
    return -1;
}

i64 wall_seg_zone_edge(V2 p, i64* zone) {
    *zone = -1;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    Bar_Lookup at = barricade_id_at(&buildings, p);
    // A wall that lies on no record's edge does not end the search; the distance test below still
    // runs.
    if (at.found && at.id >= 0 && at.id < (i64)buildings.barricades.size()) {
        const Barricade& w = buildings.barricades[(size_t)at.id];
        for (size_t i = 0; i < zones.size(); ++i) {
            const std::vector<V2>& c = zones[i].corners;
            size_t n = c.size();
            if (n < 2) continue;
            for (size_t e = 0; e < (n == 2 ? 1 : n); ++e)
                if (wall_on_edge(w.a, w.b, c[e], c[(e + 1) % n])) {
                    *zone = (i64)i;
                    return (i64)e;
                }
        }
    }
    // Ten screen pixels in metres: 5 m at zoom 2.
    f32 reach = 10 / std::max(camera.zoom, 0.0001f);
    f32 best = reach * reach;
    i64 edge = -1;
    for (size_t i = 0; i < zones.size(); ++i) {
        const std::vector<V2>& c = zones[i].corners;
        size_t n = c.size();
        if (n < 2) continue;
        for (size_t e = 0; e < (n == 2 ? 1 : n); ++e) {
            f32 d = point_seg_dist2(p, c[e], c[(e + 1) % n]);
            if (d <= best) {
                best = d;
                edge = (i64)e;
                *zone = (i64)i;
            }
        }
    }
    return edge;
}

i64 safezone_strip_walls() {
    Buildings* b = &buildings;
    // Cells are gathered first and removed in one call, so the wall list is not changed while it
    // is being walked.
    std::vector<i64> cells;
    for (const Barricade& w : b->barricades) {
        bool on = false;
        for (const Safe_Zone& z : zone_state.zones)
            if (zone_holds_wall(z, w.a, w.b)) {
                on = true;
                break;
            }
        if (on) cells.insert(cells.end(), w.cells.begin(), w.cells.end());
    }
    if (cells.empty()) return 0;
    return barricade_remove_cells(b, cells);
}

// ---- deleting, reset and clear ----

f32 outline_dist2(const Safe_Zone& z, V2 p) {
    size_t n = z.corners.size();
    f32 best = INFINITY;
    // Unlike the edge loops elsewhere, this one visits a two-corner line twice, which does not
    // alter the minimum. A record without corners stays at infinity.
    for (size_t e = 0; e < n; ++e) best = std::min(best, point_seg_dist2(p, z.corners[e], z.corners[(e + 1) % n]));
    return best;
}

void safezone_delete(i64 i) {
    Zone_State& zs = zone_state;
    if (i < 0 || i >= (i64)zs.zones.size()) return;
    std::vector<Outline_Cell> cells;
    safezone_outline_cells(zs.zones, {}, {}, &cells);
    // Outline weight and fortify cost are measured while the record is still listed. The refund is
    // the difference, so cells that another record also covers are not paid back.
    f64 weight_before = outline_weight(cells);
    std::unique_ptr<bool[]> skip(new bool[zs.zones.size()]());
    skip[(size_t)i] = true;
    std::span<const bool> skip_span(skip.get(), zs.zones.size());
    f32 fortify = fortify_zones_cost(zs.zones, {}) - fortify_zones_cost(zs.zones, skip_span);
    const Safe_Zone& z = zs.zones[(size_t)i];
    f32 fee = z.corners.size() == 2 ? config.wall_start_fee : config.safezone_start_fee;
    // Has to come before the erase, because a wall is recognised by the record edge it lies on.
    safezone_strip_walls();

    // Broken-wall flags planted along this record's walls go with it, unless
    // another record's walls stand there too.
    std::vector<V2> flags = stage_flag_points();
    bool flags_changed = false;
    // Runs from the end so that removing flag f does not shift the flags still to be visited.
    for (i64 f = (i64)flags.size() - 1; f >= 0; --f) {
        V2 p = flags[(size_t)f];
        // Squared metres, so a flag counts as belonging to the outline within 3 m.
        if (outline_dist2(z, p) > 9.0f) continue;
        bool other = false;
        for (size_t k = 0; k < zs.zones.size() && !other; ++k)
            if ((i64)k != i && zs.zones[k].corners.size() >= 2 && outline_dist2(zs.zones[k], p) <= 9.0f) other = true;
        if (other) continue;
        stage_flag_remove(f);
        flags_changed = true;
    }
    if (flags_changed) flags_save();

    vertex_drag_end();
    // The reference z is not valid for this record after the erase, so its fee and outline have
    // been used by now.
    zs.zones.erase(zs.zones.begin() + i);
    std::vector<Wall_Seg> segs;
    zone_wall_segments(&segs, zs.zones, {}, {});
    barricade_add(&buildings, segs, config.barricade_hp);
    safezone_outline_cells(zs.zones, {}, {}, &cells);
    f64 weight_after = outline_weight(cells);
    // With a fee of 100, fortify money of 20, a barricade cost of 5 and the weight falling from 50
    // to 30, this pays 100 + 20 + 5 * 20 = 220. A negative fee counts as 0.
    stage_globals.money += std::max(fee, 0.0f) + fortify + (f32)((f64)config.barricade_cost * (weight_before - weight_after));
    // Must follow barricade_add: with the walls still stripped, gates on the remaining zones would
    // find no wall and be removed and refunded.
    gates_prune();
    zs.dirty = true;
}

void safezone_reset() {
    Zone_State& zs = zone_state;
    zs.zones.clear();
    zs.draft.clear();
    zone_selection_clear();
    zs.wall_cells.clear();
    zs.wall_cell_done.clear();
    zs.wall_cell_bits.clear();
    zs.region_breached.clear();
    zs.breach_marks.clear();
    zs.breach_tracking = false;
    vertex_drag_end();
    zs.last_close_time = -1e9;
    // Gates are dropped here without the refund that gates_prune gives.
    gate_plan.gate_spots.clear();
    selection.gate = 0;
    gate_slide = Gate_Slide{};
    gate_plan.gates_dirty = true;
    zs.dirty = true;
    zs.fill_dirty = true;
    zs.owner_fill_dirty = true;
    zs.outline_cache_valid = false;
    zs.land_paid = 0;
    zs.land.valid = false;
    bldg_picks_clear();
    budget_sites_clear();
    // Queues all building rectangles for recolouring, as their colours may still reflect the old
    // zones.
    for (i64 k = 0; k < (i64)buildings.rects.size(); ++k) buildings.recolor.push_back(k);
}

void safezone_free() {
    safezone_reset();
    // Clearing a vector keeps its storage; assigning a fresh state is what releases it.
    zone_state = Zone_State{};
    zone_land_bits_free();
    zone_fill_release();
}

void safezone_clear_all(char* reply, size_t reply_size) {
    if (game_status.game_state != Game_State::Planning) {
        snprintf(reply, reply_size, "safe zones can only be removed during planning");
        return;
    }
    // Counted up front, since the loop empties the list.
    i64 n = (i64)zone_state.zones.size();
    while (!zone_state.zones.empty()) safezone_delete((i64)zone_state.zones.size() - 1);
    if (zone_state.dirty) safezone_refresh();
    // safezone_delete leaves the land to its caller, so it is settled once after the last record
    // has gone.
    zone_land_settle();
    zone_selection_clear();
    snprintf(reply, reply_size, "%d safe zone(s) removed (refunded)", (int)n);
}

void cmd_clear_safe_zones(const Admin_Args&) {
    char reply[FLASH_BYTES];
    safezone_clear_all(reply, sizeof reply);
    flash_raise(reply, false);
}

// ---- picks ----

static f32 pick_zoom() { return std::max(camera.zoom, 1e-4f); }

i64 safezone_at_point(V2 p) {
    Zone_State& zs = zone_state;
    Bar_Lookup w = barricade_id_at(&buildings, p);
    if (w.found && w.id >= 0 && w.id < (i64)buildings.barricades.size()) {
        i64 z = safezone_of_wall(buildings.barricades[(size_t)w.id]);
        if (z >= 0) return z;
    }
    f32 reach = 10.0f / pick_zoom();
    f32 best = reach * reach;
    i64 found = -1;
    for (size_t i = 0; i < zs.zones.size(); ++i) {
        if (zs.zones[i].corners.size() < 2) continue;
        f32 d = outline_dist2(zs.zones[i], p);
        // Reach is inclusive, and of equally near outlines the later record wins.
        if (d <= best) {
            best = d;
            found = (i64)i;
        }
    }
    if (found >= 0) return found;
    // Reached when no outline is near. The smallest ring wins, so a 40 m2 zone inside a 400 m2 one
    // can still be picked; on equal areas the earlier record stays.
    f64 best_area = INFINITY;
    for (size_t i = 0; i < zs.zones.size(); ++i) {
        const std::vector<V2>& c = zs.zones[i].corners;
        if (c.size() < 3 || !point_in_ring(c, p)) continue;
        f64 a = ring_area(c);
        if (a < best_area) {
            best_area = a;
            found = (i64)i;
        }
    }
    return found;
}

i64 safezone_pick_at(V2 p) {
    for (const Evac_Zone& e : buildings.evac_zones) {
        if (e.kind == Evac_Kind::Hold) {
            if (v2_len2(p - e.a) <= e.radius * e.radius) return -1;
        } else {
            V2 d = p - e.a;
            f32 along = v2_dot(d, e.dir);
            // The cross product with the direction gives the sideways distance from the zone's
            // centre line, provided e.dir has unit length.
            f32 across = std::fabs(d.x * e.dir.y - d.y * e.dir.x);
            if (along >= 0 && along <= e.length && across <= e.half_width) return -1;
        }
    }
    return safezone_at_point(p);
}

bool barricade_extent(i64 wall, V2* start, V2* dir, f32* min, f32* max) {
    *start = {0, 0};
    *dir = {0, 0};
    *min = *max = 0;
    const Buildings* b = &buildings;
    if (wall < 0 || wall >= (i64)b->barricades.size()) return false;
    const Barricade& w = b->barricades[(size_t)wall];
    V2 d = w.b - w.a;
    f32 len2 = v2_len2(d);
    if (len2 < 1e-12f || w.cells.empty()) return false;
    f32 len = std::sqrt(len2);
    V2 u = {d.x / len, d.y / len};
    f32 lo = INFINITY, hi = -INFINITY;
    for (i64 c : w.cells) {
        // Offsets are measured from the wall's end a, not from its first cell, so the lower one
        // can be negative.
        f32 o = v2_dot(cell_center(b, c) - w.a, u);
        lo = std::min(lo, o);
        hi = std::max(hi, o);
    }
    // The offsets are of cell centres, so half a cell is added at both ends: centres at 1, 3 and 5
    // m with 2 m cells give 0 to 6.
    f32 half = b->cell_size * 0.5f;
    *start = w.a;
    *dir = u;
    *min = lo - half;
    *max = hi + half;
    return true;
}

// ---- gates ----

Gate_Stretch gate_stretch(V2 g) {
    Gate_Stretch s{false, g, g, -1};
    i64 wall = barricade_id_near(&buildings, g);
    V2 start, dir;
    f32 lo, hi;
    // Set before the checks, so a caller can learn the nearest wall even when the stretch is off.
    s.wall = wall;
    if (wall < 0 || !barricade_extent(wall, &start, &dir, &lo, &hi)) return s;
    f32 o = v2_dot(g - start, dir);
    // The same 0.5 m that gate_fit lets a gate reach past a wall end, so a centre it has placed on
    // this wall passes.
    if (o < lo - 0.5f || o > hi + 0.5f) return s;
    f32 h = std::max(config.gate_width, 0.5f) * 0.5f;
    // Cuts the overhang off: on a wall from 0 to 10 m, a 4 m gate centred at 1.5 m covers 0 to
    // 3.5.
    f32 a = std::max(lo, o - h), b = std::min(hi, o + h);
    // Written as a negation so that a NaN bound is turned away along with an empty stretch.
    if (!(a < b)) return s;
    return {true, start + dir * a, start + dir * b, wall};
}

i64 gate_nearest(V2 p) {
    const std::vector<V2>& gates = gate_plan.gate_spots;
    f32 reach = 20.0f / pick_zoom() + std::max(config.barricade_width_level5, 0.05f) * 0.5f +
                std::max(config.gate_band_extra, 0.0f);
    f32 reach2 = reach * reach;
    i64 found = -1;
    f32 best = reach2;
    for (size_t i = 0; i < gates.size(); ++i) {
        Gate_Stretch s = gate_stretch(gates[i]);
        // A gate that has lost its wall is measured by its bare point and so stays pickable.
        f32 d = s.on ? point_seg_dist2(p, s.from, s.to) : v2_len2(p - gates[i]);
        // The second clause lets in a gate exactly at the limit, which the strict comparison would
        // miss; of equals the first stays.
        if (d < best || (found < 0 && d == reach2)) {
            best = d;
            found = (i64)i;
        }
    }
    return found;
}

void gates_prune() {
    std::vector<V2>& gates = gate_plan.gate_spots;
    // Walks backwards because erasing shifts the later entries down. Walls have to be laid when
    // this runs.
    for (i64 i = (i64)gates.size() - 1; i >= 0; --i) {
        if (gate_stretch(gates[(size_t)i]).on) continue;
        gates.erase(gates.begin() + i);
        selection.gate = 0;  // the selection named a place in the list that moved
        gate_slide = Gate_Slide{};
        // Pays back the price now in the config; what was paid at placing is not recorded with the
        // gate.
        stage_globals.money += config.gate_cost;
        gate_plan.gates_dirty = true;
    }
}
