/*
 * Gathers building facts for the simulation: stand point, area, roof height and the factors from
 * Armory picks. Factors are worked out per stand group, so bldg_boost asks about all parts of a
 * building and unit_bldg_boost first finds the building a unit belongs to. Nothing is cached here.
 */
#include "planning/sim_lookups.h"
#include <algorithm>
#include <span>
#include "campaign/campaign.h"
#include "install/install.h"
#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "planning/perks.h"
#include "planning/special_reach.h"
#include "sim/params.h"
#include "world/buildings.h"

// Falls back from the index to the rectangle's centre, then to the origin for an unknown building.
static V2 stand_of(i64 b) {
    const std::vector<V2>& stand = install_world.table.stand;
    if (b >= 0 && (size_t)b < stand.size()) return stand[(size_t)b];
    if (b < 0 || (size_t)b >= buildings.rects.size()) return {0, 0};
    const Rect& r = buildings.rects[(size_t)b];
    return {(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
}

Bldg_Site bldg_site(i64 b) {
    const std::vector<f32>& area = install_world.table.area;
    return {stand_of(b), b >= 0 && (size_t)b < area.size() ? area[(size_t)b] : 0.0f, bldg_boost(b)};
}

Roof_Spot roof_spot_at(V2 p) {
    const i64 b = bldg_at_stand_point(p);
    return {b, b >= 0 ? stand_of(b) : V2{0, 0}, bldg_height_at(p)};
}

static bool group_has_pick(i64 b, Bldg_Ability want) {
    i64 parts[BLDG_PARTS_MAX];
    const i64 n = bldg_parts(b, parts);
    // One matching Armory is enough; further ones don't add up.
    for (i64 i = 0; i < n; i++)
        if (bldg_class_of(parts[i]) == Bldg_Class::Armory && bldg_ability_of(parts[i]) == want) return true;
    return false;
}

f32 bldg_range_mult(i64 b) {
    if (!group_has_pick(b, Bldg_Ability::Range)) return 1;
    // A setting of 25 gives 1.25; a negative one counts as 0.
    return 1.0f + std::max(config.class_range_percent, 0.0f) / 100.0f;
}

f32 bldg_cooldown_mult(i64 b) {
    if (!group_has_pick(b, Bldg_Ability::Speed)) return 1;
    // A speed gain shortens the wait: 25 gives 100 / 125 = 0.8. The clamp keeps the divisor at 100
    // or more.
    return 100.0f / (std::max(config.class_speed_percent, 0.0f) + 100.0f);
}

Bldg_Boost bldg_boost(i64 b) { return {bldg_range_mult(b), bldg_cooldown_mult(b)}; }

Bldg_Boost unit_bldg_boost(i64 row) {
    if (row < 0 || row >= units.count) return {};
    const Kind k = units.kinds[(size_t)row];
    i64 b = -1;
    if (k == Kind::Sniper || k == Kind::Mortar || k == Kind::Nest) {
        b = bldg_at_stand_point(units.positions[(size_t)row]);
    } else if (k == Kind::Garrison) {
        // Garrison posts are keyed by unit id, not by row.
        auto it = units.garrison_posts.find(units.ids[(size_t)row]);
        if (it != units.garrison_posts.end()) b = it->second.bldg;
    }
    return b >= 0 ? bldg_boost(b) : Bldg_Boost{};
}

// The campaign stage, the stage's measured land and the perk slots as the
// simulation parameters carry them.
static void inputs_fill(Params_Inputs* in) {
    const Campaign_Run& run = campaign_run;
    // Without an active run the campaign fields keep what the caller put there.
    if (run.active) {
        in->campaign = true;
        in->stage_index = run.stage;
        in->stage_count = (i64)run.campaign.stages.size();
    }
    in->land_km2 = install_world.stage_land_km2;
    const Perk_Slots s = perk_slots();
    std::copy(s.begin(), s.end(), std::begin(in->perks));
}

void sim_lookups_install() {
    params_inputs_fill = inputs_fill;
}
