/*
 * Applies the damage of new mine, mortar and ship blasts and of railgun strikes to buildings, then
 * drops units whose buildings fell. Blast lists are read from the lengths passed in and left in
 * place, while the rail strikes are used up and cleared. The totals go into the unit tally.
 */
#include "sim/bldg_blasts.h"
#include "sim/params.h"
#include "sim/placed_units.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/rubble.h"

// The entry of a per-blast list that belongs to new blast k of n, when the
// list covers every new blast; the lists are aligned at their ends.
static f32 aligned_or(const std::vector<f32>& list, size_t total, size_t k, f32 fallback, size_t n_new) {
    // Counting from the end allows lists of different lengths: with total 10, k = 7 and 4 entries,
    // the index is 4 - 3 = 1. A list shorter than n_new would underflow here, so it gives the
    // fallback.
    if (list.size() < n_new) return fallback;
    return list[list.size() - (total - k)];
}

bool bldg_blasts_update(V2, const Params* p, i64 mine0, i64 mortar0, i64 ship0) {
    Units& u = units;
    Buildings* b = &buildings;
    size_t m0 = (size_t)std::max<i64>(mine0, 0), r0 = (size_t)std::max<i64>(mortar0, 0);
    size_t s0 = (size_t)std::max<i64>(ship0, 0);
    bool grew = u.mine_blasts.size() > m0 || u.mortar_blasts.size() > r0 || u.ship_blasts.size() > s0;
    std::span<const i64> held;
    // The list stays empty when friendly fire is allowed or no blast list grew; rail strikes alone
    // do not need it.
    if (!p->autonomous_friendly_fire && grew) held = held_bldgs_collect((i64)b->rects.size());
    i64 levelled = 0, laid = 0;
    const Fall_Cause mine{Kill_Source::Mine, true, false}, mortar{Kill_Source::Mortar, true, false};
    const Fall_Cause ship{Kill_Source::Battleship, true, false}, rail{Kill_Source::Railgun, true, false};
    for (size_t k = m0; k < u.mine_blasts.size(); k++, laid++)
        levelled += buildings_blast(b, u.mine_blasts[k], p->mine_blast_radius, p->mine_damage, p->building_hp, mine, held);
    size_t total = u.mortar_blasts.size();
    size_t n_new = total > r0 ? total - r0 : 0;
    for (size_t k = r0; k < total; k++, laid++) {
        f32 radius = aligned_or(u.mortar_blast_radii, total, k, p->mortar_blast_radius, n_new);
        f32 damage = aligned_or(u.mortar_blast_damages, total, k, p->mortar_damage, n_new);
        levelled += buildings_blast(b, u.mortar_blasts[k], radius, damage, p->building_hp, mortar, held);
    }
    total = u.ship_blasts.size();
    n_new = total > s0 ? total - s0 : 0;
    for (size_t k = s0; k < total; k++, laid++) {
        f32 radius = aligned_or(u.ship_blast_radii, total, k, p->battleship_blast_radius, n_new);
        levelled += buildings_blast(b, u.ship_blasts[k], radius, p->battleship_damage, p->building_hp, ship, held);
    }
    // Railgun rounds wear the building they struck, held or not.
    for (const Rail_Strike& s : u.rail_strikes) {
        // Counted before the checks, so a strike that hits no standing building still adds to the
        // blast tally.
        laid++;
        i64 i = bldg_rect_at(b, s.at);
        i64 n = (i64)b->rects.size();
        if (i < 0 || i >= n || !(s.damage > 0) || !(p->building_hp > 0)) continue;
        if ((size_t)i < b->destroyed.size() && b->destroyed[(size_t)i]) continue;
        buildings_health_reset(b);
        b->bldg_dmg[(size_t)i] += s.damage;
        // A building's own positive max_hp overrides the common value. With a limit of 100,
        // strikes of 60 leave it standing at 60 and level it at 120.
        f32 limit = (size_t)i < b->max_hp.size() && b->max_hp[(size_t)i] > 0 ? b->max_hp[(size_t)i] : p->building_hp;
        if (b->bldg_dmg[(size_t)i] >= limit) {
            bomb_clear_cells(b, i, s.from, true, rail, false);
            levelled++;
        }
    }
    // Strikes carry no start index, so leaving them would apply their damage again on the next
    // call.
    u.rail_strikes.clear();
    u.tally.bldg_blasts += laid;
    u.tally.bldgs_levelled += levelled;
    // With nothing levelled the fall pass is skipped; otherwise the result tells whether its count
    // was above zero.
    if (levelled == 0) return false;
    return units_fall_with_buildings(b, p->corpse_fade_seconds) > 0;
}
