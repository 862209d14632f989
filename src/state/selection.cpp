/*
 * Keeps the selection record, empties it and answers simple questions about it. Placed units are
 * held by id and have to be turned into an index before the unit tables are read, as
 * sel_single_unit does. Evacuation zones and safe zones are held by list index.
 */
#include "state/selection.h"

#include <cmath>

#include "sim/units.h"
#include "world/buildings.h"

Selection selection;

bool placed_kind(Kind k) {
    return k == Kind::Police || (k >= Kind::Sniper && k <= Kind::Battleship);
}

void sel_clear() {
    Selection& s = selection;
    s.units.clear();
    s.helis.clear();
    s.zones.clear();
    s.evacs.clear();
    s.refs.clear();
    s.zone_edge[0] = s.zone_edge[1] = -1;
    s.gate = s.building = s.bridge_cell = 0;
    s.bridge_key = 0;
    s.bridge_size[0] = s.bridge_size[1] = 0;
    s.oil_cell[0] = s.oil_cell[1] = 0;
    s.oil_on = false;
    s.focus = Sel_Ref{};
}

i64 evac_at_point(V2 w) {
    const std::vector<Evac_Zone>& ez = buildings.evac_zones;
    for (size_t i = 0; i < ez.size(); ++i) {
        const Evac_Zone& z = ez[i];
        V2 d = w - z.a;
        if (z.kind == Evac_Kind::Hold) {
            if (v2_len2(d) <= z.radius * z.radius) return (i64)i;
        } else {
            // Distance along the corridor from its tail; the cross product below is the sideways
            // distance, true to scale only while dir has length 1. With tail (0,0), dir (1,0),
            // length 100 and half_width 20, point (50,15) is inside and (50,25) is not.
            f32 along = v2_dot(d, z.dir);
            if (along >= 0 && along <= z.length && std::abs(d.x * z.dir.y - d.y * z.dir.x) <= z.half_width)
                return (i64)i;
        }
    }
    return -1;
}

i64 sel_single_unit() {
    const Selection& s = selection;
    if (s.units.size() != 1 || !s.helis.empty() || !s.zones.empty() || !s.evacs.empty()) return -1;
    i64 i = unit_index(s.units[0]);
    // The id may not resolve to a unit, so the index is checked before kinds is read.
    if (i < 0 || i >= units.count || !placed_kind(units.kinds[(size_t)i])) return -1;
    return i;
}

i64 zones_selected_count() { return (i64)selection.zones.size(); }
void zone_selection_clear() {
    selection.zones.clear();
    selection.zone_edge[0] = selection.zone_edge[1] = -1;
}
