/*
 * Fires planted charges, in two stages. A command checks that firing is allowed and queues an
 * action holding positions; the firing functions then find the charges at those positions and set
 * them off, singly or as a volley. Napalm charges are lit, while the others blast units first and
 * then the world around them. The losses are summed for the message to the player, and running
 * totals are kept in the shared state.
 */
#include "abilities/c4_detonate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "abilities/blasts.h"
#include "abilities/bridge_blast.h"
#include "abilities/fuel_blast.h"
#include "abilities/tick_extras.h"
#include "audio/sfx.h"
#include "abilities/battle_sound.h"
#include "campaign/replay.h"
#include "campaign/scenario_list.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/sandbox.h"
#include "planning/place_checks.h"
#include "lang/lang.h"
#include "planning/stock.h"
#include "state/flash.h"
#include "sim/placed_units.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"
#include "world/rubble.h"
#include "world/wall_wear.h"

C4_State c4_state;

namespace {

f32 blast_radius() { return std::max(config.c4_blast_radius, 0.0f); }

// The phase, planted-charge and unlock refusals shared by the click and a
// replayed detonation; true when the charge may be fired.
bool detonate_allowed() {
    const Game_State g = game_status.game_state;
    if (g == Game_State::Won || g == Game_State::Lost) {
        stock_use_check(Tool::Detonate, Stock_Status::Battle_Ended);
        return false;
    }
    if (g == Game_State::Planning) {
        stock_use_check(Tool::Detonate, Stock_Status::Battle_Only);
        return false;
    }
    if (units.n_c4 < 1) {
        flash_raise(lang_get("bar.flash.no_c4_planted"), true);
        sfx_deny();
        return false;
    }
    // The lock lasts while time remains: an unlock at 60 seconds still refuses at 45 and lets go
    // at 60. The sandbox and lifted campaign locks skip the wait.
    if (!sandbox_state.sandbox_on && !campaign_locks_off &&
        stock_unlock_seconds(Stock_Item::C4) - stage_globals.battle_time > 0) {
        stock_use_check(Tool::Detonate, Stock_Status::Locked);
        return false;
    }
    return true;
}

// The planted charge nearest p within the radius; the later row on a tie.
i64 nearest_charge(V2 p, f32 r) {
    // Written as not greater than zero so that a radius that is not a number is refused too. A
    // radius of 0 finds nothing, even right on a charge.
    if (!(r > 0) || !v2_finite(p)) return -1;
    const f32 r2 = r * r;
    i64 best = -1;
    f32 best_d2 = 0;
    for (i64 i = 0; i < units.count; i++) {
        if (units.kinds[(size_t)i] != Kind::C4) continue;
        const f32 d2 = v2_len2(units.positions[(size_t)i] - p);
        // The edge counts as inside: with radius 5, a charge 3 across and 4 up has 25 against 25
        // and is kept.
        if (d2 > r2) continue;
        if (best < 0 || d2 <= best_d2) best = i, best_d2 = d2;
    }
    return best;
}

struct Charge_Out {
    i64 zombies = 0, civilians = 0, police = 0;
};

// One C4 charge goes off: its blast on units, the world effect and its log line.
Charge_Out charge_fire(i64 row, f32 r) {
    // Copied before the detonation, which may end the row; the wreck and the log still need the
    // place.
    const V2 c = units.positions[(size_t)row];
    const C4_Out o = c4_detonate_unit(row, r, config.corpse_fade_seconds, config.c4_damage);
    Charge_Out out{o.zombies, o.civilians, o.others};
    // Units lost in falling buildings join the police figure before the log line is written, so
    // the log and the message agree.
    out.police += c4_wreck(c, r);
    sesslog_c4(c, r, out.civilians, out.police, out.zombies);
    c4_state.detonations++;
    c4_state.zombies += o.zombies;
    return out;
}

void detonated_flash(const Charge_Out& t) {
    const std::string z = std::to_string(t.zombies), c = std::to_string(t.civilians), p = std::to_string(t.police);
    flash_raise(lang_fill("bar.flash.c4_detonated", {{"zomb", z}, {"civ", c}, {"pol", p}}), false);
}

void no_charge_at(V2 p) { place_error(p, lang_get("bar.err.no_charge")); }

}  // namespace

void c4_detonate_cmd(V2 p) {
    if (!detonate_allowed()) return;
    // Looked up here only to refuse a miss at once. What gets queued is the clicked point, not the
    // charge's own position or row.
    if (nearest_charge(p, blast_radius()) < 0) {
        no_charge_at(p);
        return;
    }
    const u64 a = replay_pack(p);
    replay_enqueue_pending(Replay_Kind::Detonate, a, a, {}, 0, 0);
}

void detonate_group_queue(const std::vector<i64>& ids) {
    std::vector<V2> points;
    points.reserve(ids.size());
    for (i64 id : ids) {
        const i64 row = unit_index(id);
        // Ids whose unit is gone and units of another kind are skipped. Positions are sent rather
        // than ids, and the volley matches charges by position.
        if (row >= 0 && units.kinds[(size_t)row] == Kind::C4) points.push_back(units.positions[(size_t)row]);
    }
    if (points.empty()) return;
    const u64 a = replay_pack(points.front());
    replay_enqueue_pending(Replay_Kind::Detonate, a, a, points, 0, 0);
}

void detonate_pressed(V2 p) {
    if (detonate_allowed()) c4_detonate(p);
}

void detonate_volley_pressed(std::span<const V2> points) {
    if (detonate_allowed()) c4_volley_apply(points);
}

void c4_detonate(V2 p) {
    const f32 r = blast_radius();
    const i64 row = units.n_c4 < 1 ? -1 : nearest_charge(p, r);
    if (row < 0) {
        no_charge_at(p);
        return;
    }
    // Lighting napalm returns before the blast, so it raises none of the flags below and shows no
    // message.
    if (unit_charge(row) == Charge::Napalm) {
        napalm_light(row);
        c4_state.drums_lit++;
        return;
    }
    const Charge_Out t = charge_fire(row, r);
    Battle_Extras& e = battle_extras;
    e.units_recount_due = e.unit_colors_dirty = true;
    e.battle_ability_used = true;
    detonated_flash(t);
}

// Matches each point to its own charge, in two passes: the first gathers charges near any point,
// the second gives each point the nearest one not yet taken. Two points on one spot with two
// charges there take both, one each. The rows come back in the order of the points, and a point
// without a match adds nothing.
std::vector<i64> c4_volley_resolve(std::span<const V2> points) {
    std::vector<i64> cands, taken;
    for (i64 i = 0; i < units.count; i++) {
        if (units.kinds[(size_t)i] != Kind::C4) continue;
        for (V2 q : points)
            if (v2_len2(units.positions[(size_t)i] - q) < 0.25f) {
                cands.push_back(i);
                // One near point is enough; going on could list the same charge twice.
                break;
            }
    }
    for (V2 q : points) {
        i64 best = -1;
        // This is half a metre squared. The comparison is strict, so a charge exactly that far
        // away does not match, and on a tie the earlier row wins.
        f32 best_d2 = 0.25f;
        for (i64 i : cands) {
            if (std::find(taken.begin(), taken.end(), i) != taken.end()) continue;
            const f32 d2 = v2_len2(units.positions[(size_t)i] - q);
            if (d2 < best_d2) best = i, best_d2 = d2;
        }
        if (best >= 0) taken.push_back(best);
    }
    return taken;
}

void c4_volley_apply(std::span<const V2> points) {
    if (points.empty()) return;
    const std::vector<i64> rows = units.n_c4 < 1 ? std::vector<i64>{} : c4_volley_resolve(points);
    if (rows.empty()) {
        // The error is shown at the first point only, and only when no point found a charge.
        no_charge_at(points.front());
        return;
    }
    const f32 r = blast_radius();
    Charge_Out sum;
    bool fired = false;
    for (i64 row : rows) {
        // An earlier blast of the volley may have ended this one's row already.
        if (units.kinds[(size_t)row] != Kind::C4) continue;
        if (unit_charge(row) == Charge::Napalm) {
            napalm_light(row);
            c4_state.drums_lit++;
            continue;
        }
        const Charge_Out t = charge_fire(row, r);
        sum.zombies += t.zombies, sum.civilians += t.civilians, sum.police += t.police;
        fired = true;
    }
    // A volley that lit nothing but napalm stops here, as a single napalm charge does.
    if (!fired) return;
    Battle_Extras& e = battle_extras;
    e.units_recount_due = e.unit_colors_dirty = e.battle_ability_used = true;
    detonated_flash(sum);
}

// Does the damage to everything but the units in the open, and returns how many units were lost
// with the buildings that fell.
i64 c4_wreck(V2 c, f32 r) {
    const f32 damage = config.c4_damage;
    fuel_touch(c, r, Kill_Source::C4);
    bomb_flash_add(c, r, FLASH_FRAMES);
    ground_vehicles_blast(c, r, std::max(damage, 0.0f));
    sfx_event_at(Sfx_Event::Blast_C4, c, 1);
    i64 lost = 0;
    if (bldg_level_covered(&buildings, c, r, config.bomber_building_destroy_fraction,
                           Fall_Cause{Kill_Source::C4, true, false})) {
        battle_extras.buildings_changed = true;
        // Runs only when a building was levelled, and after it, since it looks for units in fallen
        // buildings.
        lost = units_fall_with_buildings(&buildings, config.corpse_fade_seconds);
    }
    barricades_blast(&buildings, c, r, damage, config.barricade_breach_radius, units.tick, 0);
    // Rounded to the nearest whole number: 2.5 wears off 3, and 0.4 wears off nothing.
    bridge_blast(c, r, (i64)std::llround(std::max(damage, 0.0f)), Kill_Source::C4);
    return lost;
}
