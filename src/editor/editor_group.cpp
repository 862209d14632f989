/*
 * Changes the builder's element lists for drawing, dragging and retyping, and raises the flags
 * that tell the rest of the editor what changed. Elements are addressed by kind and index, and
 * their points are reached through editor_element_ref, which hands out a pointer into the document
 * itself. After points change, the element's bounds are updated and its layer marked. Place
 * indices are less durable than element indices here, because retyping compacts the place list.
 */
#include "editor/editor_group.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_buildings.h"
#include "editor/editor_doc.h"
#include "editor/editor_edit.h"
#include "editor/editor_select.h"
#include "editor/editor_state.h"

// The position in this table is the type number that new_bldg_type and ed_buildings_retype use: 0
// is the gas station, 33 the hardware store. Reordering changes what a held number means, and a
// list shorter than EDITOR_TYPE_COUNT would end in null pointers.
const char* const EDITOR_TYPES[EDITOR_TYPE_COUNT] = {
    "travel_and_transportation/fueling_station/gas_station",
    "services_and_business/b2b_service/b2b_industrial_and_machine_service/chemical_plant",
    "services_and_business/b2b_service/b2b_energy_and_utility_service/b2b_power_plants_and_power_plant_service",
    "shopping/specialty_store/gun_and_ammo_store",
    "sports_and_recreation/sport_or_fitness_facility/shooting_range",
    "community_and_government/military_site",
    "community_and_government/public_safety_service/police_station",
    "community_and_government/public_safety_service/jail_or_prison",
    "community_and_government/public_safety_service/fire_station",
    "education/library",
    "services_and_business/media_service/media_news_company/radio_station",
    "services_and_business/media_service/media_news_company/television_station",
    "health_care/hospital",
    "health_care/outpatient_care_facility/primary_care_or_general_clinic",
    "travel_and_transportation/air_transport_facility_or_service/airport",
    "travel_and_transportation/air_transport_facility_or_service/airport/heliport",
    "shopping/specialty_store/hardware_home_and_garden_store/building_supply_store",
    "shopping/department_store",
    "shopping/superstore",
    "shopping/specialty_store/pharmacy_and_drug_store/pharmacy",
    "travel_and_transportation/ground_transport_facility_or_service/rail_facility_or_service/train_station",
    "education/place_of_learning/school",
    "education/place_of_learning/college_university",
    "arts_and_entertainment/stadium_arena",
    "shopping/shopping_mall",
    "cultural_and_historic/place_of_worship",
    "lodging/hotel",
    "services_and_business/financial_service/bank_or_credit_union",
    "community_and_government/government_office/town_hall",
    "sports_and_recreation/sport_or_fitness_facility/gym",
    "shopping/food_and_beverage_store/grocery_store",
    "food_and_drink/restaurant",
    "food_and_drink/alcoholic_beverage_venue/bar",
    "shopping/specialty_store/hardware_home_and_garden_store/hardware_store",
};

void editor_add_building(std::span<const V2> ring) {
    Builder_State& b = builder;
    Editor_State& e = editor;
    Ed_Building bl;
    bl.points.assign(ring.begin(), ring.end());
    const f32 h = e.new_bldg_height;
    // Stored in whole tenths: 12.34 becomes 123. The cap comes before the cast because a float
    // beyond the u16 range has no defined conversion; zero or less stores 0.
    bl.height_dm = h > 0 ? (u16)std::min(std::round(h * 10), 65535.0f) : 0;
    bl.roof = 1;
    bl.kind = e.new_bldg_kind;
    b.buildings.push_back(std::move(bl));
    const i64 index = (i64)b.buildings.size() - 1;
    ed_elem_bounds_update({Ed_Kind::Building, index});
    // With a negative type the call is skipped, so places already inside the ring stay; calling it
    // with -1 would remove them.
    if (e.new_bldg_type >= 0) ed_buildings_retype(std::span<const i64>(&index, 1), e.new_bldg_type);
    e.buildings_changed = true;
    b.buildings_dirty = true;
    e.dirty = true;
    e.bounds_dirty = true;
    ed_sel.sel.assign(1, Ed_Ref{Ed_Kind::Building, index});
}

// Marks the places to drop, closes the gaps in order, then appends the new ones, which therefore
// cannot be caught by the removal. With five places and 1 and 3 inside, 0, 2 and 4 move to slots 0
// to 2 and the list shrinks to three. Place indices a caller held before the call are stale
// afterwards.
void ed_buildings_retype(std::span<const i64> buildings, i64 type) {
    Builder_State& b = builder;
    std::vector<i64> inside;
    editor_places_in(buildings, &inside);
    std::vector<u8> drop(b.places.size(), 0);
    for (i64 p : inside) drop[(size_t)p] = 1;
    size_t kept = 0;
    for (size_t p = 0; p < b.places.size(); ++p)
        if (!drop[p]) b.places[kept++] = b.places[p];
    b.places.resize(kept);
    if (type < 0 || type >= EDITOR_TYPE_COUNT) return;
    for (i64 i : buildings) {
        if (i < 0 || i >= (i64)b.buildings.size()) continue;
        Ed_Place p;
        p.pos = ed_interior_point(b.buildings[(size_t)i].points);
        p.type = builder_place_cat(EDITOR_TYPES[type]);
        p.flagged = 1;
        b.places.push_back(p);
    }
}

void editor_offset_selected(V2 d, std::span<const i64> places) {
    if (d.x == 0 && d.y == 0) return;
    Builder_State& b = builder;
    Editor_State& e = editor;
    for (const Ed_Ref& r : ed_sel.sel) {
        if (r.index < 0) continue;
        // A circle has a centre and no point list, so it is moved here and skips the bounds and
        // layer updates below.
        if (r.kind == Ed_Kind::No_Civ) {
            if (r.index < (i64)b.no_civ.size()) b.no_civ[(size_t)r.index].centre = b.no_civ[(size_t)r.index].centre + d;
            continue;
        }
        std::vector<V2>* pts = editor_element_ref(r.kind, r.index);
        if (!pts) continue;
        for (V2& p : *pts) p = p + d;
        ed_elem_bounds_update(r);
        ed_mark_layer(r.kind);
        e.bounds_dirty = true;
    }
    // Indices out of range are ignored, but an index listed twice would move its place twice.
    for (i64 i : places)
        if (i >= 0 && i < (i64)b.places.size()) b.places[(size_t)i].pos = b.places[(size_t)i].pos + d;
    e.buildings_changed = true;
    e.dirty = true;
}

// The pointer leads into the builder's lists, so use it before elements are added or removed.
std::vector<V2>* editor_element_ref(Ed_Kind kind, i64 index) {
    // The builder is a mutable global: its const view may be written through.
    return const_cast<std::vector<V2>*>(builder_points_of(kind, index));
}

bool editor_vertex_set(Ed_Ref r, i64 v, V2 p) {
    std::vector<V2>* pts = editor_element_ref(r.kind, r.index);
    if (!pts || v < 0 || v >= (i64)pts->size()) return false;
    V2& at = (*pts)[(size_t)v];
    const V2 old = at;
    at = p;
    // Only closed shapes are tested; a road, for example, may cross itself.
    const bool ring = r.kind == Ed_Kind::Building || r.kind == Ed_Kind::Water_Area || r.kind == Ed_Kind::Green;
    // The new point is tried in place because both tests need the whole ring, and put back on
    // failure before any flag is raised. The limit itself passes: corners (0,0), (1,0), (0,1) give
    // exactly 0.5 and are kept, while lowering the last to (0,0.8) gives 0.4 and is undone.
    if (ring && (ed_ring_crosses(*pts) || ed_ring_area(*pts) < 0.5)) {
        at = old;
        return false;
    }
    ed_elem_bounds_update(r);
    ed_mark_layer(r.kind);
    Editor_State& e = editor;
    e.dirty = true;
    e.bounds_dirty = true;
    if (r.kind == Ed_Kind::Building) e.buildings_changed = true;
    return true;
}
