/*
 * Carries out console rows that act on the building, park or bridge found at the cursor, replying
 * and stopping when there is none. A change of height or type is written to the shared building
 * data first, and what is derived from it is refreshed afterwards: roof guns, geometry and health
 * for a height, classes, tints and money for a type. Ability picks are stored on their own and
 * only while planning. The two rows that can sink a bridge share a default radius and raise the
 * same redraw flags once a span is gone.
 */
#include "devtools/console_rows_buildings.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "abilities/bridge_blast.h"
#include "abilities/tick_extras.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_buildings.h"
#include "devtools/console_reply.h"
#include "draw/bldg3d_frame.h"
#include "draw/bldg_tints.h"
#include "draw/dead_ground.h"
#include "hud/statpanel_fills.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/bldg_table.h"
#include "planning/budget_sites.h"
#include "planning/building_classes.h"
#include "planning/patch_select.h"
#include "planning/sim_lookups.h"
#include "sim/grids.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "state/flash.h"
#include "state/selection.h"
#include "tips/ability_texts.h"
#include "world/fire.h"
#include "world/hazards.h"

namespace {

// The place types cycle building type steps through, in order; after the
// last the building has none.
constexpr std::string_view TYPE_CYCLE[] = {
    "travel_and_transportation/fueling_station/gas_station",
    "shopping/specialty_store/gun_and_ammo_store",
    "community_and_government/public_safety_service/police_station",
    "health_care/hospital",
    "travel_and_transportation/air_transport_facility_or_service/airport",
    "services_and_business/financial_service/bank_or_credit_union",
    "shopping/specialty_store/hardware_home_and_garden_store/hardware_store",
    "shopping/specialty_store/pharmacy_and_drug_store/pharmacy",
    "education/place_of_learning/school",
};
// Signed, so that it compares cleanly with an index that starts at -1.
constexpr i64 TYPE_CYCLE_COUNT = (i64)std::size(TYPE_CYCLE);

// Heights are stored in decimetres in 16 bits.
constexpr f64 HEIGHT_MAX_M = 6553.5;

// Returns an owning string so that callers can hand c_str() to a %s; the temporary lives until the
// reply call has ended.
std::string class_text(i64 b) { return std::string(lang_get(abtip_class_key(bldg_class_of(b)))); }

std::string ability_text(Bldg_Ability a) { return std::string(abtip_ability_name(a)); }

// The next ability in a picked class's cycle: the first when the building has
// no pick of the cycle.
Bldg_Ability next_pick(std::span<const Bldg_Ability> cycle, Bldg_Ability now) {
    // Steps to the entry after now and wraps round: in a cycle of three, index 2 leads to (2 + 1)
    // % 3 = 0. The cycle must not be empty, because of both the remainder and the cycle[0] below.
    for (size_t i = 0; i < cycle.size(); i++)
        if (cycle[i] == now) return cycle[(i + 1) % cycle.size()];
    return cycle[0];
}

}  // namespace

void admin_reprice_classes() {
    // While an install job runs its worker owns the tables and fills the classes itself.
    if (install_state.job) return;
    // The old value has to be taken before the classes are filled again, since the difference
    // between the two is what gets settled.
    const f64 before = board_value();
    building_classes_fill();
    building_classes_finish();
    bldg_tints_rebuild();
    // A rise in value is paid for and a fall is refunded: from 500 to 620 takes 120 off the money,
    // and from 620 to 500 gives 120 back. Outside planning the money stays as it is.
    if (game_planning()) stage_globals.money -= (f32)(board_value() - before);
}

void admin_row_set_building_height(const Admin_Args& a) {
    const i64 b = admin_building_under(a.world, "no building data under the cursor");
    // The lookup was handed the text for a miss, so the row just stops.
    if (b < 0) return;
    // A height of 0 or less stores 0; one taller than the store holds stores its most.
    const f64 m = a.has_number ? std::clamp(a.number, 0.0, HEIGHT_MAX_M) : 30.0;
    // Rounds to the nearest decimetre: 12.34 m is stored as 123. The clamp above keeps the result
    // at 65535 or less, the most 16 bits hold.
    install_world.building_info[(size_t)b].height_dm = (u16)std::lround(m * 10);
    // Rooftop guns re-read their roof's height and footprint, so their reach follows.
    const Units& u = units;
    // Has to follow the store above, because the guns pick up the new height here. Only the three
    // kinds listed are synced, each addressed by its id and not by its row.
    for (i64 i = 0; i < u.count; i++) {
        const Kind k = u.kinds[(size_t)i];
        if (k == Kind::Sniper || k == Kind::Mortar || k == Kind::Nest) unit_roof_sync(u.ids[(size_t)i], roof_spot_at(u.positions[(size_t)i]));
    }
    b3d_geometry_stale();
    buildings_max_hp_refill();
    // Adding 0.5 before the cut rounds the reply to whole metres, so 12.5 reads 13 while the store
    // keeps 12.5.
    admin_flashf("building height %lld m", (long long)(m + 0.5));
}

void admin_row_cycle_building_type(const Admin_Args& a) {
    const i64 b = admin_building_under(a.world, "no building data under the cursor");
    if (b < 0) return;
    const std::string_view first = bldg_first_type(b);
    // Stays -1 when the building has no type or one outside the cycle, so the step to k + 1 below
    // starts at the first entry.
    i64 k = -1;
    for (i64 i = 0; i < TYPE_CYCLE_COUNT; i++)
        if (TYPE_CYCLE[i] == first) k = i;
    // After the school, the last entry, the type is cleared, and the next use starts again at the
    // gas station.
    if (k == TYPE_CYCLE_COUNT - 1) {
        bldg_type_set(b, {});
        admin_reprice_classes();
        flash_raise("type: none", false);
        return;
    }
    const std::string_view t = TYPE_CYCLE[k + 1];
    bldg_type_set(b, t);
    // Must come before the reply, because class_text reads the class that is assigned here.
    admin_reprice_classes();
    char name[128];
    admin_flashf("type: %s (%s)", std::string(lang_place_name(name, t, false)).c_str(), class_text(b).c_str());
}

void admin_row_building_ability(const Admin_Args& a) {
    const i64 b = admin_building_under(a.world, "no building data under the cursor");
    if (b < 0) return;
    if (!game_planning()) {
        flash_raise("abilities can only be picked during planning", false);
        return;
    }
    const Class_List c = bldg_class_list_of(b);
    // For the four fixed classes only the first entry is reported; for Armory, Civic and Trade the
    // entries are what the row steps through.
    const std::span<const Bldg_Ability> cycle = class_choices(c);
    switch (c) {
        case Class_List::Fuel:
        case Class_List::Airlift:
        case Class_List::Evacuate:
        case Class_List::Medic:
            admin_flashf("%s: %s, fixed", class_text(b).c_str(), ability_text(cycle[0]).c_str());
            return;
        case Class_List::Armory:
        case Class_List::Civic:
        case Class_List::Trade: {
            const std::vector<u8>& picks = building_classes.bldg_pick;
            // The pick table may be shorter than the building's index. Such a building counts as
            // None, and next_pick then starts it at the first ability unless None is itself in the
            // cycle.
            const Bldg_Ability now = (size_t)b < picks.size() ? (Bldg_Ability)picks[(size_t)b] : Bldg_Ability::None;
            bldg_pick_set(b, next_pick(cycle, now));
            // Reads the ability back through bldg_ability_of, so the reply names what the building
            // now has and not merely what was asked for.
            admin_flashf("%s: %s", class_text(b).c_str(), ability_text(bldg_ability_of(b)).c_str());
            return;
        }
        case Class_List::None: break;
    }
    flash_raise("no special building under the cursor", false);
}

void admin_row_burn_greenspace_here(const Admin_Args& a) {
    const Fire_Spread& spread = units.hazards.spread;
    // Cells times the area of one cell gives square metres; dividing by 1e6 turns them into square
    // kilometres. The figure is shown on a miss as well.
    const f64 km2 = (f64)spread.cells * (FUEL_CELL * FUEL_CELL) / 1e6;
    if (!fire_green_at(&spread, a.world)) {
        admin_flashf("no greenspace here (%.2f km2 of it on this map)", km2);
        return;
    }
    hazard_add(&units.hazards, Haz_Kind::Fire, a.world, admin_radius_or(a, 6), 1, install_world.world_size, -1,
               Kill_Source::Fire);
    // The number of burning patches is read after the new fire has been added.
    admin_flashf("greenspace lit (%.2f km2 of it on this map, %lld patch(es) burning)", km2,
                 (long long)units.hazards.fire_active);
}

void admin_row_sink_bridge_here(const Admin_Args& a) {
    // Without a typed radius the bomber's blast radius is used, held to at least 1 so that a
    // setting of 0 still covers some ground.
    const f32 radius = admin_radius_or(a, std::max(config.bomber_blast_radius, 1.0f));
    if (!bridge_sink_at(a.world, radius, Kill_Source::Bomber)) {
        flash_raise("no bridge under the cursor", false);
        return;
    }
    battle_extras.unit_colors_dirty = true;  // the drowned
    dead_ground.rebuild_all = true;          // the deck's ground is water now
    admin_flashf("bridge sunk, radius %.0f", (double)radius);
}

void admin_row_hit_bridge_here(const Admin_Args& a) {
    const f32 radius = admin_radius_or(a, std::max(config.bomber_blast_radius, 1.0f));
    // The damage is derived from the bomber's own setting. The result separates three cases:
    // nothing touched, a span sunk, or a span hit that still stands.
    const Bridge_Hit h = bridge_hit(a.world, radius, bridge_blast_damage(config.bomber_damage), Kill_Source::Bomber);
    if (!h.touched) {
        flash_raise("no bridge under the cursor", false);
        return;
    }
    if (h.sunk) {
        // The same two flags the sinking row raises, needed only here because a span that still
        // stands leaves the ground under it unchanged.
        battle_extras.unit_colors_dirty = true;
        dead_ground.rebuild_all = true;
        flash_raise("bridge hit and sunk", false);
        return;
    }
    admin_flashf("bridge hit, %lld health left", (long long)h.hp_left);
}

void admin_row_select_bridge_here(const Admin_Args& a) {
    const i64 cell = bridge_cell_near(a.world, admin_radius_or(a, 20));
    if (cell < 0) {
        flash_raise("no bridge under the cursor", false);
        return;
    }
    // Clears the old selection first, so that nothing chosen earlier stays selected along with the
    // bridge.
    sel_clear();
    bridge_select(cell);
    // The health calls take no cell, and the size comes from the selection, so this reply must
    // come after bridge_select.
    admin_flashf("bridge selected: %lld / %lld health (%.0f x %.0f m)", (long long)bridge_span_hp(),
                 (long long)bridge_span_max_hp(), (double)selection.bridge_size[0], (double)selection.bridge_size[1]);
}
