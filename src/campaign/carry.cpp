// Carried placements: what a won stage handed to this one, matched against
// the board so that an ultra-hardcore run keeps it locked.
#include <cmath>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "core/game_status.h"
#include "state/selection.h"
#include "install/install.h"
#include "sim/traps.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "zones/safezone.h"

// Tells what on the planning board came from the previous stage by comparing positions with the
// snapshot in campaign_run.carried; board objects need no mark of their own. Each public function
// asks carry_locks_in_force first, and while the locks are off it answers as if nothing were
// carried. carry_find judges one unit row and stage_carry_active one trap cell. carry_unselect and
// carry_board_only apply these, with the zone, gate and evacuation helpers, to the selection and
// to the whole board.
bool ultra_locks = false;

namespace {

// Carried positions are in the map file's coordinates, board positions relative to the crop, so
// the offset is added before comparing. The limit is a squared distance: 0.01 means 0.1 m.
bool near(V2 carried, V2 board) {
    V2 d = carried - (board + install_world.crop_offset);
    return v2_len2(d) <= 0.01f;
}

template <class T>
const T* find_in(const std::vector<T>& list, V2 p) {
    for (const T& e : list)
        if (near(e.pos, p)) return &e;
    return nullptr;
}

// A board zone record equals a carried one: the same corners in the same
// order from the same first corner, each within 0.1 m.
bool zone_carried(const Safe_Zone& z) {
    const Plan_Snapshot& c = campaign_run.carried;
    size_t start = 0;
    for (i64 n : c.zone_sizes) {
        // start never passes the end of zone_corners, so the subtraction cannot wrap. A bad size
        // ends the search, since the next zone's first corner could no longer be located.
        if (n < 0 || (u64)n > c.zone_corners.size() - start) break;
        if ((size_t)n == z.corners.size()) {
            bool same = true;
            for (size_t k = 0; k < (size_t)n && same; k++) same = near(c.zone_corners[start + k], z.corners[k]);
            if (same) return true;
        }
        start += (size_t)n;
    }
    return false;
}

bool evac_carried(const Evac_Zone& z) {
    for (const Evac_Zone& e : campaign_run.carried.evacs) {
        if (e.kind != z.kind || !near(e.a, z.a)) continue;
        // A Hold zone matches on point a alone; other kinds need b to match too.
        if (z.kind == Evac_Kind::Hold || near(e.b, z.b)) return true;
    }
    return false;
}

bool gate_carried(V2 g) {
    for (V2 c : campaign_run.carried.gates)
        if (near(c, g)) return true;
    return false;
}

}  // namespace

bool carry_locks_in_force() {
    return ultra_locks && campaign_run.active && campaign_run.stage > 0 &&
           game_status.game_state == Game_State::Planning;
}

Carry_Find carry_find(i64 row) {
    Carry_Find out;
    if (!carry_locks_in_force() || row < 0 || row >= units.count) return out;
    const Plan_Snapshot& c = campaign_run.carried;
    const V2 p = units.positions[(size_t)row];
    auto tower = [&](const auto* e) {
        if (!e) return;
        out.carried = true;
        out.level = std::max<i64>(e->level, 1);
        out.ups = e->ups;
    };
    // The kind picks the list, so a mortar standing where a sniper was carried does not match.
    switch (units.kinds[(size_t)row]) {
    case Kind::Sniper: tower(find_in(c.snipers, p)); break;
    case Kind::Mortar: tower(find_in(c.mortars, p)); break;
    case Kind::Garrison: tower(find_in(c.garrisons, p)); break;
    case Kind::Nest: tower(find_in(c.nests, p)); break;
    case Kind::Mine: out.carried = find_in(c.mines, p) != nullptr; break;
    case Kind::C4: out.carried = find_in(c.c4s, p) != nullptr; break;
    case Kind::Battleship:
        if (const Plan_Ship* s = find_in(c.ships, p)) {
            out.carried = true;
            out.ups = s->ups;
        }
        break;
    default: break;
    }
    // Mines, C4 and ships set no level above, so a carried one reports at least 1.
    if (out.carried && out.level == 0) out.level = 1;
    if (!out.carried) out = Carry_Find{};
    return out;
}

bool stage_carry_active(i32 cx, i32 cy, Trap_Area kind) {
    if (!carry_locks_in_force() || kind == Trap_Area::None) return false;
    const V2 off = install_world.crop_offset;
    for (const Plan_Trap_Run& r : campaign_run.carried.trap_runs) {
        if (r.kind != kind) continue;
        f64 fx = std::floor(((f64)r.pos.x - off.x) / TRAP_PAINT_CELL), fy = std::floor(((f64)r.pos.y - off.y) / TRAP_PAINT_CELL);
        if (!std::isfinite(fx) || !std::isfinite(fy) || fy != (f64)cy) continue;
        // A run covers count cells rightwards from its first: fx = 10 with count 3 holds cells 10,
        // 11 and 12, not 13.
        if (fx <= (f64)cx && (f64)cx < fx + (f64)r.count) return true;
    }
    return false;
}

i64 carry_unselect() {
    if (!carry_locks_in_force()) return 0;
    Selection& s = selection;
    i64 dropped = 0;
    // Walking backwards lets erase shift only entries already checked.
    for (size_t i = s.units.size(); i-- > 0;) {
        i64 row = unit_index(s.units[i]);
        if (row >= 0 && carry_find(row).carried) {
            s.units.erase(s.units.begin() + (i64)i);
            dropped++;
        }
    }
    const std::vector<V2>& gates = gate_plan.gate_spots;
    // s.gate is one-based, with 0 for no gate selected.
    if (s.gate > 0 && (size_t)(s.gate - 1) < gates.size() && gate_carried(gates[(size_t)(s.gate - 1)])) {
        s.gate = 0;
        dropped++;
    }
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t i = s.zones.size(); i-- > 0;) {
        i64 z = s.zones[i];
        if (z >= 0 && (size_t)z < zones.size() && zone_carried(zones[(size_t)z])) {
            s.zones.erase(s.zones.begin() + (i64)i);
            dropped++;
        }
    }
    const std::vector<Evac_Zone>& evacs = buildings.evac_zones;
    for (size_t i = s.evacs.size(); i-- > 0;) {
        i64 e = s.evacs[i];
        if (e >= 0 && (size_t)e < evacs.size() && evac_carried(evacs[(size_t)e])) {
            s.evacs.erase(s.evacs.begin() + (i64)i);
            dropped++;
        }
    }
    if (dropped > 0 && s.zones.empty()) s.zone_edge[0] = s.zone_edge[1] = -1;
    return dropped;
}

bool carry_board_only() {
    if (!carry_locks_in_force()) return false;
    for (i64 r = 0; r < units.count; r++) {
        Kind k = units.kinds[(size_t)r];
        // This relies on the order of Kind, and a kind in this range without a case in carry_find
        // makes the answer false.
        if (k >= Kind::Sniper && k <= Kind::Battleship && !carry_find(r).carried) return false;
    }
    for (const Safe_Zone& z : zone_state.zones)
        if (!zone_carried(z)) return false;
    for (V2 g : gate_plan.gate_spots)
        if (!gate_carried(g)) return false;
    for (const Evac_Zone& e : buildings.evac_zones)
        if (!evac_carried(e)) return false;
    // The key packs cy in the high 32 bits and cx in the low; the casts restore negative cells, so
    // 0xFFFFFFFF00000003 is cx 3, cy -1.
    for (const auto& [key, area] : units.trap_paint)
        if (area != Trap_Area::None && !stage_carry_active((i32)(u32)key, (i32)(u32)(key >> 32), area)) return false;
    return true;
}
