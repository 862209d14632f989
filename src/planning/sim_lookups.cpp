#include "planning/sim_lookups.h"
#include <algorithm>
#include <span>
#include "install/install.h"
#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "planning/perks.h"
#include "planning/special_reach.h"
#include "sim/params.h"
#include "world/buildings.h"

static V2 stand_of(i64 b) {
    const std::vector<V2>& stand = install_world.table.stand;
    if (b >= 0 && (size_t)b < stand.size()) return stand[(size_t)b];
    if (b < 0 || (size_t)b >= buildings.rects.size()) return {0, 0};
    const Rect& r = buildings.rects[(size_t)b];
    return {(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
}

Bldg_Site bldg_site(i64 b) {
    const std::vector<f32>& area = install_world.table.area;
    return {stand_of(b), b >= 0 && (size_t)b < area.size() ? area[(size_t)b] : 0.0f};
}

Roof_Spot roof_spot_at(V2 p) {
    const i64 b = bldg_at_stand_point(p);
    return {b, b >= 0 ? stand_of(b) : V2{0, 0}, bldg_height_at(p)};
}

static i64 parts_of(i64 b, i64 out[16]) {
    return bldg_parts(b, std::span<i64>(out, 16));
}

static Armory_Pick armory_pick_of(i64 b) {
    if (bldg_class_of(b) != Bldg_Class::Armory) return Armory_Pick::None;
    Bldg_Ability a = bldg_ability_of(b);
    return a == Bldg_Ability::Range ? Armory_Pick::Range : a == Bldg_Ability::Speed ? Armory_Pick::Speed
                                                                                 : Armory_Pick::None;
}

// The perk slots as the simulation parameters carry them.
static void perks_fill(Params_Inputs* in) {
    const Perk_Slots s = perk_slots();
    std::copy(s.begin(), s.end(), std::begin(in->perks));
}

void sim_lookups_install() {
    Placed_Lookups& l = placed_lookups;
    l.bldg_at_stand_point = bldg_at_stand_point;
    l.bldg_parts = parts_of;
    l.armory_pick = armory_pick_of;
    params_perks_fill = perks_fill;
}
