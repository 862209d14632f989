// The plan snapshot: taking the board, laying it, copying and freeing.
#include "campaign/plan.h"

#include "state/tutorial_state.h"
#include <algorithm>
#include <cmath>
#include <tuple>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "state/unit_colors.h"
#include "campaign/undo.h"
#include "install/install.h"
#include "planning/bldg_table.h"
#include "planning/budget_sites.h"
#include "planning/building_classes.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "planning/sim_lookups.h"
#include "planning/unit_price.h"
#include "render/dots.h"
#include "sim/evac.h"
#include "sim/placed_units.h"
#include "sim/traps.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "zones/gate.h"
#include "zones/safezone.h"
#include "zones/zoneland.h"
#include "zones/zonesegs.h"
#include "world/walls.h"

// What the towers that found no place in the last plan_lay are worth. plan_lay sets it to 0 before
// it adds anything, and plan_lay_carried pays it out.
f32 plan_refund = 0;

namespace {
// True while plan_lay runs; other code asks through plan_laying.
bool laying = false;

// The maps hold entries for some units only. This lookup and the two below use find, so asking
// adds nothing: a unit without an entry is at level 1, without far targeting and without upgrades.
i64 level_of(i64 id) {
    auto it = units.levels.find(id);
    return it == units.levels.end() ? 1 : it->second;
}
bool far_of(i64 id) {
    auto it = units.far_first.find(id);
    return it != units.far_first.end() && it->second;
}
std::array<u8, 4> ups_of(i64 id) {
    auto it = units.tower_ups.find(id);
    return it == units.tower_ups.end() ? std::array<u8, 4>{} : it->second;
}
bool any_up(const std::array<u8, 4>& ups) { return ups[0] || ups[1] || ups[2] || ups[3]; }

// The building for a placement at p: the one standing there, else the one
// holding or within 3 m of it; -1 for none.
i64 bldg_for_point(V2 p) {
    i64 b = bldg_at_stand_point(p);
    return b >= 0 ? b : bldg_near_point(p);
}

// A sniper's price ignores the payload. For the others a special payload sets the price whatever
// the kind, and only the rest falls back to the plain mortar or nest price.
f32 tower_cost(Kind kind, Payload payload) {
    const Config& c = config;
    if (kind == Kind::Sniper) return c.cost_sniper;
    switch (payload) {
    case Payload::Gas: return c.cost_gas_mortar;
    case Payload::Fire: return c.cost_fire_mortar;
    case Payload::Howitzer: return c.cost_howitzer;
    case Payload::MLRS: return c.cost_mlrs;
    case Payload::Railgun: return c.cost_railgun;
    default: return kind == Kind::Mortar ? c.cost_mortar : c.cost_nest;
    }
}

// What an unplaced tower gives back: its price at its level on the building
// found near its point (or on none).
void refund_tower(Kind kind, V2 p, i64 level, Payload payload) {
    i64 b = bldg_for_point(p);
    f32 factor = b >= 0 ? bldg_price_factor(b) : 1.0f;
    // A level outside 1 to 4 is priced at the nearer end. A cost of 100 with a level multiplier of
    // 1.5 and a building factor of 1.2 gives back 180.
    plan_refund += tower_cost(kind, payload) * level_mult(std::clamp<i64>(level, 1, 4)) * factor;
}

// Level, targeting and upgrades of the tower just placed (the last row).
void tower_finish(Kind kind, i64 level, bool far, const std::array<u8, 4>& ups) {
    // Works on the newest unit, so it must be called straight after the placement, before another
    // unit is added.
    i64 row = units.count - 1;
    if (row < 0) return;
    // A garrison got its level from garrison_spawn already, and level 1 is what a unit without an
    // entry has.
    if (kind != Kind::Garrison && level >= 2) set_unit_level(row, level, tower_cooldown(kind, level, unit_payload(row)));
    if (far && (kind == Kind::Sniper || kind == Kind::Garrison || kind == Kind::Nest)) set_unit_targets_far(row, true);
    if (any_up(ups)) set_tower_ups(row, ups, unit_bldg_boost(row));
}

void take_trap_runs(Plan_Snapshot* s, V2 offset) {
    // The tuple's order is the sort order, which puts neighbours along x next to each other.
    std::vector<std::tuple<u8, i32, i32>> cells;
    cells.reserve(units.trap_paint.size());
    for (const auto& [key, area] : units.trap_paint) {
        if (area == Trap_Area::None) continue;
        // The key holds y in its upper 32 bits and x in its lower ones. Going through u32 to i32
        // brings negative cells back: lower bits of all ones are x = -1.
        cells.emplace_back((u8)area, (i32)(u32)(key >> 32), (i32)(u32)key);
    }
    std::sort(cells.begin(), cells.end());  // kind, then y, then x
    for (size_t i = 0; i < cells.size();) {
        auto [kind, y, x] = cells[i];
        size_t j = i + 1;
        // Cells 4, 5, 6 and 9 of one row and kind become a run of 3 at 4 and a run of 1 at 9. The
        // sum is made in 64 bits so that the largest x cannot overflow.
        while (j < cells.size() && std::get<0>(cells[j]) == kind && std::get<1>(cells[j]) == y &&
               (i64)std::get<2>(cells[j]) == (i64)std::get<2>(cells[j - 1]) + 1)
            j++;
        Plan_Trap_Run r;
        // The run is stored by its first cell's centre, so a small rounding error from the offset
        // still lands in the same cell when plan_lay floors it.
        r.pos = V2{((f32)x + 0.5f) * TRAP_PAINT_CELL, ((f32)y + 0.5f) * TRAP_PAINT_CELL} + offset;
        r.count = (i64)(j - i);
        r.kind = (Trap_Area)kind;
        s->trap_runs.push_back(r);
        i = j;
    }
}

// A trap cell may go where its centre is on open ground (or off the grid).
bool trap_cell_open(i64 cx, i64 cy) {
    V2 c{((f32)cx + 0.5f) * TRAP_PAINT_CELL, ((f32)cy + 0.5f) * TRAP_PAINT_CELL};
    V2 w = install_world.world_size;
    // Outside the world no trap is laid, while inside it a missing grid, or a spot the grid does
    // not reach, counts as open.
    if (c.x < 0 || c.y < 0 || c.x > w.x || c.y > w.y) return false;
    const Buildings& b = buildings;
    if (b.cols <= 0 || b.cells.empty()) return true;
    i64 gx = (i64)std::floor(c.x * b.inv_cell), gy = (i64)std::floor(c.y * b.inv_cell);
    if (gx < 0 || gy < 0 || gx >= b.cols || gy >= b.rows || (size_t)(gy * b.cols + gx) >= b.cells.size()) return true;
    u8 k = b.cells[(size_t)(gy * b.cols + gx)];
    return !(k == Cell_Building || k == Cell_Wall || k == Cell_Water || k == Cell_Sealed);
}

}  // namespace

bool plan_snapshot_empty(const Plan_Snapshot& s) {
    return s.snipers.empty() && s.mortars.empty() && s.garrisons.empty() && s.nests.empty() && s.mines.empty() &&
           s.c4s.empty() && s.ships.empty() && s.trap_runs.empty() && s.zone_sizes.empty() && s.zone_corners.empty() &&
           s.zone_levels.empty() && s.gates.empty() && s.evacs.empty() && s.picks.empty();
}

// Replaces all of s with what stands on the board. Positions get the offset added here and
// plan_lay subtracts the one it is given, so the plan does not depend on where the world was
// cropped.
void snapshot_placements(Plan_Snapshot* s, V2 offset) {
    s->snipers.clear();
    s->mortars.clear();
    s->garrisons.clear();
    s->nests.clear();
    s->mines.clear();
    s->c4s.clear();
    s->ships.clear();
    s->trap_runs.clear();
    s->zone_sizes.clear();
    s->zone_corners.clear();
    s->zone_levels.clear();
    s->gates.clear();
    s->evacs.clear();
    s->picks.clear();

    const Units& u = units;
    for (i64 r = 0; r < u.count; r++) {
        const Kind k = u.kinds[(size_t)r];
        const i64 id = u.ids[(size_t)r];
        const V2 p = u.positions[(size_t)r] + offset;
        const V2 d = u.dirs[(size_t)r];
        switch (k) {
        case Kind::Sniper: s->snipers.push_back({p, d, level_of(id), far_of(id), ups_of(id)}); break;
        case Kind::Mortar: s->mortars.push_back({p, level_of(id), ups_of(id), unit_payload(r)}); break;
        case Kind::Garrison: s->garrisons.push_back({p, level_of(id), far_of(id), ups_of(id)}); break;
        case Kind::Nest: s->nests.push_back({p, d, level_of(id), far_of(id), ups_of(id), unit_payload(r)}); break;
        case Kind::Mine: s->mines.push_back({p, unit_charge(r)}); break;
        case Kind::C4: s->c4s.push_back({p, unit_charge(r)}); break;
        case Kind::Battleship: s->ships.push_back({p, d, ups_of(id)}); break;
        // Units of other kinds are not part of a plan.
        default: break;
        }
    }

    // The highest wall level stored, held within 1 to 7: a setting of 0 gives 1 and one of 12
    // gives 7.
    const i64 top = std::min<i64>(std::max<i64>(1, config.wall_max_level), 7);
    for (const Safe_Zone& z : zone_state.zones) {
        // Zones are stored flat. Zones of 4 and 3 corners give the sizes 4 and 3 and seven corners
        // in a row, which plan_lay splits again by the sizes.
        s->zone_sizes.push_back((i64)z.corners.size());
        for (size_t j = 0; j < z.corners.size(); j++) {
            s->zone_corners.push_back(z.corners[j] + offset);
            u8 l = 1;
            // A corner with no level of its own, or level 0, is stored as 1, so zone_levels stays
            // in step with zone_corners.
            if (j < z.levels.size()) l = (u8)std::min<i64>(z.levels[j] == 0 ? 1 : z.levels[j], top);
            s->zone_levels.push_back(l);
        }
    }
    for (V2 g : gate_plan.gate_spots) s->gates.push_back(g + offset);
    take_trap_runs(s, offset);
    for (const Evac_Zone& e : buildings.evac_zones) {
        Evac_Zone c = e;
        c.a = c.a + offset;
        c.b = c.b + offset;
        s->evacs.push_back(c);
    }
    const Building_Classes& bc = building_classes;
    for (i32 b : bc.special_list) {
        if (b < 0 || (size_t)b >= bc.bldg_pick.size() || b >= bldg_count()) continue;
        const u8 pick = bc.bldg_pick[(size_t)b];
        if (pick == 0) continue;
        if ((size_t)b < buildings.destroyed.size() && buildings.destroyed[(size_t)b]) continue;
        Plan_Pick pk;
        // The pick is kept by its place, not by the building's index, and plan_lay looks the
        // building up again from that point.
        pk.pos = bldg_stand(b) + offset;
        pk.ability = pick;
        pk.behaviour = pick == (u8)Bldg_Ability::Police && (size_t)b < bc.bldg_police_pursue.size()
                           ? (u8)(bc.bldg_police_pursue[(size_t)b] != 0)
                           : 0;
        s->picks.push_back(pk);
    }
}

// False when no building is at or near the point, when the building cannot be picked, or when the
// spawn gives no row. Callers then refund the tower.
bool tower_place_at(Kind kind, V2 point, V2 facing, Payload payload) {
    i64 b = bldg_for_point(point);
    if (b < 0 || b >= bldg_count()) return false;
    if (!bldg_unpickable_reason(b).empty()) return false;
    return placed_unit_spawn(kind, b, facing, payload) >= 0;
}

void plan_lay(const Plan_Snapshot& s, V2 offset) {
    tutorial_state.plan_laid = true;
    // The old value is put back at the end, so a call made while another is laying does not end
    // the outer one's state.
    const bool was_laying = laying;
    laying = true;
    plan_refund = 0;

    // Picks.
    Building_Classes& bc = building_classes;
    for (const Plan_Pick& pk : s.picks) {
        if (pk.ability >= BLDG_ABILITY_COUNT) continue;
        i64 b = bldg_for_point(pk.pos - offset);
        if (b < 0) continue;
        const bool kite = pk.behaviour == 1;
        if (bldg_pick_lay_on(b, pk.ability, kite)) continue;
        // Another building of its stand group without a pick may offer it.
        i64 parts[BLDG_PARTS_MAX];
        i64 n = bldg_parts(b, parts);
        for (i64 i = 0; i < n; i++) {
            i64 m = parts[i];
            // Buildings that have a pick are passed over, so this fallback does not replace one
            // laid earlier.
            if (m == b || m < 0 || (size_t)m >= bc.bldg_pick.size() || bc.bldg_pick[(size_t)m] != 0) continue;
            if (bldg_pick_lay_on(m, pk.ability, kite)) break;
        }
    }
    if (!s.picks.empty()) buildings.colors_dirty = true;

    // Towers.
    if (!s.snipers.empty() || !s.mortars.empty() || !s.garrisons.empty() || !s.nests.empty()) garrison_refresh_flags();
    for (const Plan_Sniper& t : s.snipers) {
        V2 p = t.pos - offset;
        // On success the new tower is the last row, which is what tower_finish relies on.
        if (tower_place_at(Kind::Sniper, p, t.dir, Payload::Blast)) tower_finish(Kind::Sniper, t.level, t.far, t.ups);
        else refund_tower(Kind::Sniper, p, t.level, Payload::Blast);
    }
    for (const Plan_Mortar& t : s.mortars) {
        V2 p = t.pos - offset;
        if (tower_place_at(Kind::Mortar, p, {0, 0}, t.payload)) tower_finish(Kind::Mortar, t.level, false, t.ups);
        else refund_tower(Kind::Mortar, p, t.level, t.payload);
    }
    for (const Plan_Garrison& t : s.garrisons) {
        V2 p = t.pos - offset;
        i64 b = bldg_for_point(p);
        if (b >= 0 && b < bldg_count() && bldg_unpickable_reason(b).empty() && garrison_spawn(b, t.level)) {
            tower_finish(Kind::Garrison, t.level, t.far, t.ups);
        } else {
            // b may be -1 here, when no building was found.
            plan_refund += unit_price(Kind::Garrison, std::clamp<i64>(t.level, 1, 4), b, Payload::Blast);
        }
    }
    for (const Plan_Nest& t : s.nests) {
        V2 p = t.pos - offset;
        if (tower_place_at(Kind::Nest, p, t.dir, t.payload)) tower_finish(Kind::Nest, t.level, t.far, t.ups);
        else refund_tower(Kind::Nest, p, t.level, t.payload);
    }

    // Charges: always laid.
    auto lay_charge = [&](const Plan_Charge& c, Kind kind) {
        // A charge needs no building, so there is no test and no refund. The unit is appended, and
        // its row is therefore the last one.
        append_unit(c.pos - offset, kind, 0);
        const size_t row = (size_t)(units.count - 1);
        if (kind == Kind::Mine) {
            units.timers[row] = 0;
            units.contact[row] = 0;
        }
        if (c.charge == Charge::Chemical) set_charge(units.ids[row], Tool::ChemMine);
        else if (c.charge == Charge::Napalm) set_charge(units.ids[row], Tool::Napalm);
    };
    for (const Plan_Charge& c : s.c4s) lay_charge(c, Kind::C4);
    for (const Plan_Charge& c : s.mines) lay_charge(c, Kind::Mine);

    // Trap runs.
    for (const Plan_Trap_Run& r : s.trap_runs) {
        if (r.kind == Trap_Area::None || r.count < 1 || (u8)r.kind > (u8)Trap_Area::Oil) continue;
        V2 p = r.pos - offset;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // The division is done in 64 bits, and floor puts a position just below 0 in cell -1
        // rather than 0.
        f64 fx = std::floor((f64)p.x / TRAP_PAINT_CELL), fy = std::floor((f64)p.y / TRAP_PAINT_CELL);
        // Keeps the casts below within range, as a far-off position would not fit a cell number.
        if (std::fabs(fx) > 1e9 || std::fabs(fy) > 1e9) continue;
        const i64 x0 = (i64)fx, y = (i64)fy;
        // Bounds the work one run can ask for, however large its count is.
        const i64 n = std::min<i64>(r.count, 1048576);
        for (i64 i = 0; i < n; i++) {
            i64 x = x0 + i;
            // A blocked cell is left out alone, and the rest of the run is still laid.
            if (x > INT32_MAX || !trap_cell_open(x, y)) continue;
            trap_paint_set((i32)x, (i32)y, r.kind);
        }
    }

    for (const Plan_Ship& sh : s.ships) {
        spawn_battleship(sh.pos - offset, sh.dir);
        // Upgrades go to the last row, so it must be a ship. No building boosts it, hence the
        // empty boost.
        if (any_up(sh.ups) && units.count > 0 && units.kinds[(size_t)(units.count - 1)] == Kind::Battleship)
            set_tower_ups(units.count - 1, sh.ups, Bldg_Boost{});
    }

    // Zones: the sizes come from outside, so each record is checked against
    // the corners there are.
    size_t start = 0;
    std::vector<V2> corners;
    std::vector<u8> levels;
    for (i64 n : s.zone_sizes) {
        // start never passes the corner count, so the subtraction cannot wrap. With sizes {4, 9}
        // and 7 corners, the first zone is laid and the second, wanting 9 of the 3 left, ends the
        // loop: past a bad size, the later zones' corners cannot be told apart.
        if (n < 0 || (u64)n > s.zone_corners.size() - start) break;
        corners.clear();
        levels.clear();
        for (i64 k = 0; k < n; k++) corners.push_back(s.zone_corners[start + (size_t)k] - offset);
        // If the level list is too short for this zone, levels stays empty and the zone is added
        // without them.
        if (start + (size_t)n <= s.zone_levels.size())
            levels.assign(s.zone_levels.begin() + (i64)start, s.zone_levels.begin() + (i64)start + n);
        // Fewer than 2 corners make no edge. start still moves on, so the next zone reads its own
        // corners.
        if (n >= 2) safezone_add(corners, levels, false);
        start += (size_t)n;
    }
    safezone_strip_walls();
    std::vector<Wall_Seg> segs;
    // Walls are made once, from all zones on the board together, after the last zone of the plan
    // is added.
    zone_wall_segments(&segs, zone_state.zones, {}, {});
    barricade_add(&buildings, segs, config.barricade_hp);

    for (V2 g : s.gates) gate_add(g - offset);
    safezone_refresh();

    for (const Evac_Zone& e : s.evacs) {
        Evac_Zone z = e;
        // A kind past the last known one is laid as a corridor.
        if ((u8)z.kind > (u8)Evac_Kind::Hold) z.kind = Evac_Kind::Corridor;
        z.a = z.a - offset;
        z.b = z.b - offset;
        buildings.evac_zones.push_back(z);
    }
    evac_cover_build(&buildings);
    units_recount();
    // The steps since the last refresh may have marked the zones dirty again.
    if (zone_state.dirty) safezone_refresh();

    // The land the plan holds is taken as paid.
    zone_land_refresh();
    zone_state.land_paid = zone_state.land.price;
    garrison_labels_stale();

    laying = was_laying;
}

// Lays the plan with the current crop offset, then brings what depends on the units up to date:
// their colours and buffers for the new count. The undo boards are reset last, once the whole plan
// stands.
void plan_lay_with_refresh(const Plan_Snapshot& s) {
    plan_lay(s, install_world.crop_offset);
    unit_colors_refresh();
    unit_colors_dirty = true;
    unit_buffers_reserve(units.count);
    undo_reset_boards();
}

// Unlike plan_lay_carried, this does not add plan_refund to the money.
void plan_lay_again() { plan_lay_with_refresh(stage_flow.ready_plan); }

void plan_lay_carried() {
    plan_lay_with_refresh(campaign_run.carried);
    // The refund is paid before budget_carry_settle runs, and set to 0 so that it is not paid
    // twice.
    stage_globals.money += plan_refund;
    plan_refund = 0;
    budget_carry_settle();
}

bool plan_laying() { return laying; }

void plan_snapshot_copy(Plan_Snapshot* dst, const Plan_Snapshot& src) {
    if (dst != &src) *dst = src;
}

// Assigning a fresh snapshot gives up the lists' memory too, where clearing each list would keep
// it.
void plan_snapshot_free(Plan_Snapshot* s) { *s = Plan_Snapshot{}; }
