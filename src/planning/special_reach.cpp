/*
 * Finds the special buildings that act from inside the safe zones and turns them into sites,
 * reaches and factors at a point. While planning, the results sit in special_reach, which
 * bldg_glow_list rebuilds after ability_counts_invalidate has marked them stale. For a battle,
 * building_classes_battle_begin lays the sites into units.specials, and the factor functions read
 * those instead. Both paths share the same tests for a usable building and for its footprint lying
 * wholly in the zones.
 */
#include "planning/special_reach.h"

#include "sim/params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "planning/bldg_table.h"
#include "planning/budget_sites.h"
#include "planning/safe_area.h"
#include "state/flash.h"
#include "sim/grids.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "zones/safezone.h"

Special_Reach special_reach;

namespace {

using A = Bldg_Ability;

// Expects b to be 0 or more; a building past the end of the table counts as standing.
bool bldg_destroyed(i64 b) {
    const std::vector<u8>& d = buildings.destroyed;
    return (size_t)b < d.size() && d[(size_t)b];
}

// In the tables (stand point, play flag, box), standing and in play.
bool special_usable(i64 b) {
    const Bldg_Table& t = install_world.table;
    // Each array is checked by its own length, so callers may index stand, in_play and both boxes
    // once this has returned true.
    if (b < 0 || (size_t)b >= t.stand.size() || (size_t)b >= t.in_play.size() || (size_t)b >= t.box_min.size() ||
        (size_t)b >= t.box_max.size())
        return false;
    return !bldg_destroyed(b) && t.in_play[(size_t)b];
}

// Listed, usable, a zone ability in force and wholly inside the view's zones.
bool special_active(const Zone_View& v, i64 b, A* ability) {
    if (!special_usable(b)) return false;
    A a = bldg_ability_of(b);
    if (!ability_needs_zone(a) || !bldg_in_safe_area(v, b)) return false;
    *ability = a;
    // The ability is written only on success; read it only after a true result.
    return true;
}

// Describes one stacking factor: its ability, the member lists that hold its sites while planning
// and in battle, and the percentages for the first site and for each further one.
struct Factor_Keys {
    A ability;
    std::vector<Site> Special_Reach::*planning;
    std::vector<Site> Specials::*battle;
    f32 first, stacked;
};

// Counts the sites in reach of p and turns the count into a factor. With first 20 and stacked 5,
// three sites give 1 + (20 + 2 * 5) / 100 = 1.3. A negative stacked value can wear the bonus down
// to nothing but can't push the factor below 1.
f32 factor_at(const Factor_Keys& k, V2 p) {
    f32 r = class_radius_for_stage(k.ability);
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!(k.first > 0) || !(r > 0)) return 1;
    const std::vector<Site>* sites;
    if (!game_planning()) {
        sites = &(units.specials.*k.battle);
    } else {
        std::vector<Site>& list = special_reach.*k.planning;
        // Changed zones count at once, without waiting for the zone refresh.
        if (zone_state.dirty) ability_sites_list(zone_state.zones, k.ability, &list);
        else bldg_glow_list();
        sites = &list;
    }
    i64 n = 0;
    for (const Site& s : *sites) {
        V2 d = p - s.pos;
        f32 reach = s.size + r;
        // The reach is measured from the building's extent, not its centre: size 10 and radius 50
        // cover 60 from the centre, edge included. Comparing squares avoids a square root.
        if (d.x * d.x + d.y * d.y <= reach * reach) ++n;
    }
    if (n == 0) return 1;
    return 1 + std::max(0.0f, k.first + (f32)(n - 1) * k.stacked) / 100;
}

}  // namespace

// The battle's own rule, so that a ring drawn while planning is the reach
// the simulation gives the building.
f32 reach_on_stage(f32 r0, f32 r1, f32 land) {
    return params_stage_reach(r0, r1, config.class_radius_small_km2, config.class_radius_large_km2, land);
}

// Picks the small-stage and large-stage radii of an ability and has reach_on_stage settle the
// value for this stage's land. Abilities without a reach give 0, which factor_at answers with a
// factor of 1.
f32 class_radius_for_stage(A a) {
    const Config& c = config;
    f32 r0 = 0, r1 = 0;
    switch (a) {
        case A::Supply: r0 = c.supply_radius, r1 = c.supply_radius_large; break;
        case A::Militia: r0 = c.militia_radius, r1 = c.militia_radius_large; break;
        case A::Broadcast: r0 = c.broadcast_radius, r1 = c.broadcast_radius_large; break;
        case A::Medic: r0 = c.medic_radius, r1 = c.medic_radius_large; break;
        case A::Airlift:
        case A::Evacuate: r0 = c.evacuate_radius, r1 = c.evacuate_radius_large; break;
        case A::Money: r0 = c.class_money_radius, r1 = c.class_money_radius_large; break;
        case A::Repair: r0 = c.repair_radius, r1 = c.repair_radius_large; break;
        case A::Radio_Tower: r0 = c.radio_radius, r1 = c.radio_radius_large; break;
        case A::Command_Post: r0 = c.command_radius, r1 = c.command_radius_large; break;
        default: return 0;
    }
    return reach_on_stage(r0, r1, install_world.stage_land_km2);
}

// The site is the centre of the building's box with the building's reach from there. A building
// without a box gives a zero-sized site at the origin.
Site bldg_site_of(i64 b) {
    const Bldg_Table& t = install_world.table;
    if (b < 0 || (size_t)b >= t.box_min.size() || (size_t)b >= t.box_max.size()) return {{0, 0}, 0};
    V2 lo = t.box_min[(size_t)b], hi = t.box_max[(size_t)b];
    V2 c = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    return {c, bldg_reach_from(b, c)};
}

// This one flag also covers the glow list and the three site lists, as bldg_glow_list rebuilds
// them together. Call it when something they depend on changes, such as a pick.
void ability_counts_invalidate() { special_reach.counts.valid = false; }

void ability_sites_list(std::span<const Safe_Zone> zones, A want, std::vector<Site>* out) {
    if (!out) return;
    // The list is emptied first, so it holds only this call's sites and calling again adds no
    // duplicates.
    out->clear();
    Zone_View v;
    v.zones = zones;
    for (i32 b : building_classes.special_list) {
        A a;
        if (special_active(v, b, &a) && a == want) out->push_back(bldg_site_of(b));
    }
}

// Returns the number of active buildings per ability and, as a side effect, brings the glow and
// site lists up to date. With valid counts it costs no more than a copy.
Ability_Counts bldg_glow_list() {
    Special_Reach& sr = special_reach;
    // The refresh comes first because the view and the lists below are taken from the zone list.
    if (zone_state.dirty) safezone_refresh();
    if (!sr.counts.valid) {
        const Building_Classes& bc = building_classes;
        Zone_View v = zone_view_of_list();
        Ability_Counts c;
        for (i32 b : bc.special_list) {
            A a;
            if (special_active(v, b, &a)) c.n[(size_t)a] += 1;
        }
        c.valid = true;
        sr.counts = c;
        sr.glow_list.clear();
        for (i32 b : bc.special_list) {
            // The glow list takes the opposite case from the counts: Armory, Civic and Trade
            // buildings inside the zones that have no ability picked yet.
            if (!special_usable(b) || (size_t)b >= bc.bldg_class.size()) continue;
            Class_List k = bc.bldg_class[(size_t)b];
            if (k != Class_List::Armory && k != Class_List::Civic && k != Class_List::Trade) continue;
            if (bldg_ability_of(b) != A::None) continue;  // a valid pick
            if (bldg_in_safe_area(v, b)) sr.glow_list.push_back(b);
        }
        // The site lists are filled in the same pass as the counts, so that factor_at can use them
        // right after calling this function.
        ability_sites_list(zone_state.zones, A::Radio_Tower, &sr.radio_sites);
        ability_sites_list(zone_state.zones, A::Command_Post, &sr.command_sites);
        ability_sites_list(zone_state.zones, A::Supply, &sr.supply_sites);
    }
    return sr.counts;
}

// This factor and the two below differ only in the keys they hand to factor_at; each key set must
// pair the planning and battle lists of the same ability.
f32 radio_range_factor_at(V2 p) {
    return factor_at({A::Radio_Tower, &Special_Reach::radio_sites, &Specials::radio, config.radio_range_percent,
                      config.radio_stack_percent},
                     p);
}

f32 command_rate_factor_at(V2 p) {
    return factor_at({A::Command_Post, &Special_Reach::command_sites, &Specials::command,
                      config.command_speed_percent, config.command_stack_percent},
                     p);
}

f32 supply_reload_factor_at(V2 p) {
    return factor_at({A::Supply, &Special_Reach::supply_sites, &Specials::supply, config.supply_reload_percent,
                      config.supply_stack_percent},
                     p);
}

// Clears what the last battle left in units.specials, then lays one site per special building that
// qualifies. Must run before the battle reads its sites. Zones and picks are read here only, so
// later changes to them don't alter the sites already laid.
void building_classes_battle_begin() {
    Specials& s = units.specials;
    s.supply.clear();
    s.repair.clear();
    s.medic.clear();
    s.broadcast.clear();
    s.airlift.clear();
    s.police.clear();
    s.militia.clear();
    s.radio.clear();
    s.command.clear();
    s.medic_spent.clear();
    s.officers.clear();
    s.lift.clear();
    s.gone.clear();
    s.bcast_cover.clear();
    s.militia_armed = 0;
    s.evacuated = 0;
    // The riders' tallies start from nothing in every battle.
    s.bused = s.bus_landed = 0;
    s.medevac_aboard = s.medevac_landed = s.medevac_flown = 0;
    s.bcast_r = -1;
    for (Home_Field* h : {&s.home, &s.refuge}) {
        h->sig = 0;
        h->built = false;
        h->phase = 0;
    }
    const Building_Classes& bc = building_classes;
    const Bldg_Table& t = install_world.table;
    Zone_View v = zone_view_of_list();
    for (i32 b : bc.special_list) {
        // Buildings that are destroyed, out of play or without a class are passed over before
        // their ability is looked at.
        if (!special_usable(b) || (size_t)b >= bc.bldg_class.size() || bc.bldg_class[(size_t)b] == Class_List::None)
            continue;
        A a = bldg_ability_of(b);
        switch (a) {
            case A::Airlift: case A::Evacuate: case A::Medic: case A::Supply: case A::Police: case A::Militia:
            case A::Broadcast: case A::Repair: case A::Radio_Tower: case A::Command_Post: break;
            default: continue;  // fuel, no pick, the unit abilities and Money lay no site
        }
        // Comes after the ability filter, so the footprint is measured only for buildings that
        // could lay a site.
        if (!bldg_in_safe_area(v, b)) continue;
        Site site = bldg_site_of(b);
        switch (a) {
            case A::Supply: s.supply.push_back(site); break;
            case A::Repair: s.repair.push_back(site); break;
            case A::Medic: s.medic.push_back(site); break;
            case A::Broadcast: s.broadcast.push_back(site); break;
            case A::Radio_Tower: s.radio.push_back(site); break;
            case A::Command_Post: s.command.push_back(site); break;
            case A::Airlift:
            case A::Evacuate:
                // Both abilities share one list, told apart by the flag that is true for Evacuate.
                // The building's index goes along with the site.
                s.airlift.push_back({site.pos, site.size, config.evacuate_seconds, a == A::Evacuate, (i64)b, 0});
                break;
            case A::Police:
            case A::Militia: {
                V2 cell;
                // Squads need a grid cell near the stand point. If none is found, the building
                // lays no site even though it lies in a zone.
                if (!grid_cells_near(&buildings, t.stand[(size_t)b], 64, 0, &cell)) break;
                if (a == A::Police) {
                    // A building without an entry in the pursue table gets the Guard mode.
                    bool pursue = (size_t)b < bc.bldg_police_pursue.size() && bc.bldg_police_pursue[(size_t)b];
                    s.police.push_back({cell, config.police_seconds, 0, false, pursue ? Squad_Mode::Seek : Squad_Mode::Guard});
                } else {
                    s.militia.push_back({cell, site, false});
                }
                break;
            }
            default: break;
        }
    }
}

// Writes one line of text, cut to size if it is too long. While planning it reports the counts by
// ability, in battle the sites laid and what they have done so far. A null or zero-sized buffer is
// left alone.
void special_report(char* out, size_t size) {
    if (!out || size == 0) return;
    if (game_planning()) {
        Ability_Counts c = bldg_glow_list();
        auto n = [&](A a) { return (int)c.n[(size_t)a]; };
        f32 cut = -budget_gain_with({}, -1);
        std::snprintf(out, size,
                      "in zones: supply %d repair %d medic %d airlift %d evacuate %d police %d militia %d broadcast %d "
                      "radio %d command %d budget %d (in force %d, cutting $%.0f)",
                      n(A::Supply), n(A::Repair), n(A::Medic), n(A::Airlift), n(A::Evacuate), n(A::Police),
                      n(A::Militia), n(A::Broadcast), n(A::Radio_Tower), n(A::Command_Post), n(A::Money),
                      (int)budget_sites.size(), (double)cut);
        return;
    }
    const Specials& s = units.specials;
    std::string text = "battle sites:";
    char part[96];
    // Both numbers are passed even when the format uses one; printf-style calls ignore surplus
    // arguments. A list without sites adds nothing to the line.
    auto add = [&](bool show, const char* fmt, long long a, long long b) {
        if (!show) return;
        std::snprintf(part, sizeof part, fmt, a, b);
        text += part;
    };
    // Police sites carry a running number of squads sent, while a militia site only knows whether
    // it has fired, so the first is summed and the second counted.
    i64 sent = 0, called = 0;
    for (const Police_Site& p : s.police) sent += p.sent;
    for (const Militia_Site& m : s.militia) called += m.fired ? 1 : 0;
    add(!s.supply.empty(), " supply %lld", (long long)s.supply.size(), 0);
    add(!s.repair.empty(), " repair %lld", (long long)s.repair.size(), 0);
    add(!s.medic.empty(), " medic %lld (%lld bites)", (long long)s.medic.size(), (long long)s.medic_spent.size());
    add(!s.airlift.empty(), " airlift / evacuate %lld (%lld out)", (long long)s.airlift.size(), s.evacuated);
    add(!s.police.empty(), " police %lld (%lld sent)", (long long)s.police.size(), sent);
    add(!s.militia.empty(), " militia %lld (%lld called)", (long long)s.militia.size(), called);
    add(!s.broadcast.empty(), " broadcast %lld", (long long)s.broadcast.size(), 0);
    add(!s.radio.empty(), " radio %lld", (long long)s.radio.size(), 0);
    add(!s.command.empty(), " command %lld", (long long)s.command.size(), 0);
    // 13 is the length of "battle sites:", so an unchanged length means that no part was added.
    // Change the two together.
    if (text.size() == 13) text += " none";
    std::snprintf(out, size, "%s", text.c_str());
}

void cmd_special_buildings(const Admin_Args&) {
    // Sized to the flash line's own limit, so the report is cut here at the latest.
    char line[FLASH_BYTES];
    special_report(line, sizeof line);
    flash_raise(line, false);
}
