/*
 * Passes blast damage and outright sinking on to the bridge damage code and tells the rest of the
 * game what changed. The damaging calls first record the killer and the number of gaps, then
 * compare with the gaps afterwards to mark the new ones for redrawing. The achievement is added a
 * level above, so the console's calls can skip it. Cells queued by a collapse sink later, through
 * the per-tick ripple.
 */
#include "abilities/bridge_blast.h"

#include <algorithm>

#include "abilities/tick_extras.h"
#include "config/config.h"
#include "online/achievements.h"
#include "planning/perks.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/world_step.h"
#include "world/buildings.h"

Bridge_Hp_Cfg bridge_hp_cfg() {
    const Config& k = config;
    Bridge_Hp_Cfg c;
    c.hp_min = k.bridge_hp_min;
    c.hp_max = k.bridge_hp_max;
    c.hp_per_length = k.bridge_hp_per_length;
    c.hp_per_width = k.bridge_hp_per_width;
    // The clamp keeps the perk from raising health or taking it to nothing: a setting of 150 acts
    // as 100, and 0 acts as 1.
    c.percent = perk_slotted(Perk::Weak_Bridges) ? std::clamp((f32)k.perk_bridge_hp_percent, 1.0f, 100.0f) : 100.0f;
    return c;
}

namespace {

// What every sinking leaves to the frame: the ground to redraw over the new
// gaps, the buildings and the unit counts to refresh.
void sink_marks(i64 gaps_before) {
    Buildings& b = buildings;
    bridge_gaps_changed = true;
    // The column test also guards the division below. New gaps are expected at the end of the
    // list, after the first gaps_before entries.
    if ((i64)b.bridge_gaps.size() > gaps_before && b.cols > 0) {
        Cell_Box box{};
        for (size_t i = (size_t)std::max<i64>(gaps_before, 0); i < b.bridge_gaps.size(); i++) {
            // A gap is stored as row times columns plus column. With 100 columns, new gaps 205 and
            // 307 are cells 5,2 and 7,3, giving the single box 5,2 to 7,3.
            const i64 x = b.bridge_gaps[i] % b.cols, y = b.bridge_gaps[i] / b.cols;
            box = i == (size_t)gaps_before ? Cell_Box{x, y, x, y}
                                           : Cell_Box{std::min(box.x0, x), std::min(box.y0, y),
                                                      std::max(box.x1, x), std::max(box.y1, y)};
        }
        b.ground_dirty.push_back(box);
    }
    battle_extras.buildings_changed = true;
    battle_extras.units_recount_due = true;
}

}  // namespace

Bridge_Hit bridge_hit(V2 p, f32 radius, i64 damage, Kill_Source source) {
    // Set before the damage call, because units can drown during it and need their killer known.
    units.bridge_killer = source;
    const i64 gaps = (i64)buildings.bridge_gaps.size();
    Blast_Area a;
    a.center = p;
    a.radius = radius;
    Bridge_Hit h;
    h.hp_left = bridge_damage_area(&buildings, a, damage, bridge_hp_cfg(), config.bomber_bridge_collapse_seconds,
                                   world_bridge_drown(), &h.touched, &h.sunk);
    if (h.sunk) sink_marks(gaps);
    return h;
}

bool bridge_blast(V2 p, f32 radius, i64 damage, Kill_Source source) {
    const bool sunk = bridge_hit(p, radius, damage, source).sunk;
    if (sunk) achievement_unlock("ACH_CHOKE_POINT");
    return sunk;
}

bool bridge_sink_at(V2 p, f32 radius, Kill_Source source) {
    units.bridge_killer = source;
    const i64 gaps = (i64)buildings.bridge_gaps.size();
    Blast_Area a;
    a.center = p;
    a.radius = radius;
    if (!bridge_sink_cell(&buildings, a, config.bomber_bridge_collapse_seconds, nullptr, {}, world_bridge_drown()))
        return false;
    sink_marks(gaps);
    return true;
}

void bridges_sunk(i64 gaps_before) {
    sink_marks(gaps_before);
    achievement_unlock("ACH_CHOKE_POINT");
}

bool bridge_ripple_step() {
    if (buildings.bridge_collapse.empty()) return false;
    // Queued cells that are not yet due leave the flags alone.
    if (!world_bridge_collapse_step(config.bomber_bridge_collapse_seconds)) return false;
    battle_extras.buildings_changed = true;
    battle_extras.units_recount_due = true;
    return true;
}
