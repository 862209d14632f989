/*
 * Finds the lowest-health cell of the wall the player points at, reading the hover state, the
 * barricades and the zone records and writing nothing but *out. During play a valid hovered zone
 * settles the answer alone, even when that answer is false; otherwise the hovered wall part is
 * used. *out is reset first, so a false return leaves the struct's defaults.
 */
#include "zones/wall_weakest.h"

#include <algorithm>
#include <vector>

#include "core/game_status.h"
#include "state/hover_state.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/safezone.h"

// The edge of a zone the wall lies on (edge k from corner k to k + 1; one edge for a two-corner wall).
static bool wall_on_zone(const Barricade& w, const Safe_Zone& z) {
    const size_t n = z.corners.size();
    if (n < 2) return false;
    for (size_t e = 0; e < (n == 2 ? 1 : n); ++e)
        if (wall_on_edge(w.a, w.b, z.corners[e], z.corners[(e + 1) % n])) return true;
    return false;
}

bool hover_zone_weakest(Wall_Weakest* out) {
    *out = Wall_Weakest{};
    const Hover_State& h = hover_state;
    const std::vector<Barricade>& bars = buildings.barricades;
    const i64 z = h.zone_hovered;
    if (game_status.game_state == Game_State::Playing && z >= 0 && z < (i64)zone_state.zones.size()) {
        const Safe_Zone& zone = zone_state.zones[(size_t)z];
        i64 wall = -1, cell = -1;
        f32 low = 0;
        for (size_t i = 0; i < bars.size(); ++i) {
            const Barricade& w = bars[i];
            if (w.build_left > 0 || !wall_on_zone(w, zone)) continue;
            // cells and cell_hp are paired by index and read only as far as the shorter of the
            // two.
            for (size_t k = 0; k < w.cells.size() && k < w.cell_hp.size(); ++k)
                if (wall < 0 || w.cell_hp[k] < low) {
                    wall = (i64)i;
                    cell = w.cells[k];
                    low = w.cell_hp[k];
                }
        }
        if (wall < 0) return false;
        const Zone_State& zs = zone_state;
        // Zones from 63 up share the top bit, so a breached region with bit 63 set reads as fallen
        // for zones 63, 64 and beyond alike.
        const u64 bit = 1ull << std::min<i64>(z, 63);
        for (size_t r = 0; r < zs.region_breached.size() && r < zs.region_zones.size(); ++r)
            if (zs.region_breached[r] && (zs.region_zones[r] & bit)) {
                *out = {wall, bars[(size_t)wall].full_hp, 0, -1, false};
                return true;
            }
        const f32 full = bars[(size_t)wall].full_hp;
        *out = {wall, full, low, cell, full > low};
        return true;
    }
    const i64 w = h.wall_hovered;
    if (w < 0 || w >= (i64)bars.size()) return false;
    const Barricade& bar = bars[(size_t)w];
    // The first paired cell seeds both bounds, so these zeros never compete: health 80, 60, 70
    // ends with low 60, high 80 and the second cell.
    f32 low = 0, high = 0;
    i64 cell = -1;
    for (size_t k = 0; k < bar.cells.size() && k < bar.cell_hp.size(); ++k) {
        if (cell < 0 || bar.cell_hp[k] < low) {
            low = bar.cell_hp[k];
            if (cell < 0) high = low;
            cell = bar.cells[k];
        }
        high = std::max(high, bar.cell_hp[k]);
    }
    *out = {w, bar.full_hp, low, cell, cell >= 0 && low < high};
    return true;
}
