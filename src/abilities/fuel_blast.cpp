/*
 * Lights fuses on fuel buildings reached by a blast or fire and blows the buildings up when the
 * fuses run out. fuel_touch marks a building and adds its fuse; fuel_update counts the fuses down
 * and passes the due ones to fuel_explode. That calls fuel_touch in turn, so explosions can spread
 * from building to building over several ticks. The marks in gone_up stop fuel_touch from lighting
 * a building twice, and they last until fuel_blasts_clear.
 */
#include "abilities/fuel_blast.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "abilities/blasts.h"
#include "abilities/bridge_blast.h"
#include "sim/vehicles.h"
#include "abilities/tick_extras.h"
#include "abilities/battle_sound.h"
#include "campaign/sesslog_records.h"
#include "config/config.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/building_classes.h"
#include "state/flash.h"
#include "sim/spawn.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "world/rubble.h"
#include "world/wall_wear.h"

Fuel_State fuel_state;

namespace {

constexpr f32 TICK = 1.0f / 30.0f;

// A building's corner list as the tables hold it, however short (a ring of
// one or two corners is still tested by its edges).
std::span<const V2> corners_of(i64 i) {
    const Buildings& b = buildings;
    // A building with no usable outline gives an empty span, which blast_reaches takes as out of
    // reach.
    if (i < 0 || (size_t)i >= b.fp_start.size() || (size_t)i >= b.fp_count.size()) return {};
    const i64 start = b.fp_start[(size_t)i], n = b.fp_count[(size_t)i];
    if (n <= 0 || start < 0 || start + n > (i64)b.fp_verts.size()) return {};
    return b.fp_verts.subspan((size_t)start, (size_t)n);
}

// Even-odd crossing test along x.
bool ring_holds(std::span<const V2> ring, V2 p) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const V2 a = ring[i], c = ring[j];
        // The first test skips level edges, so the division never has a zero divisor.
        if ((a.y > p.y) != (c.y > p.y) && p.x < (c.x - a.x) * (p.y - a.y) / (c.y - a.y) + a.x) in = !in;
    }
    return in;
}

f32 seg_dist2(V2 p, V2 a, V2 c) {
    const V2 d = c - a;
    const f32 l2 = v2_len2(d);
    // An edge of no length, as in a ring of one corner, is measured as a point.
    f32 t = l2 > 0 ? v2_dot(p - a, d) / l2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return v2_len2(p - (a + d * t));
}

bool blast_reaches(i64 b, V2 p, f32 r) {
    const Rect& box = buildings.rects[(size_t)b];
    // q is the point of the bounding box nearest p; a box out of reach rules the building out
    // before its edges are walked.
    const V2 q = {std::clamp(p.x, box.min.x, box.max.x), std::clamp(p.y, box.min.y, box.max.y)};
    if (v2_len2(p - q) > r * r) return false;
    const std::span<const V2> ring = corners_of(b);
    if (ring.empty()) return false;
    // Needed for a blast well inside a large building, where every wall may be further away than
    // r.
    if (ring.size() > 2 && ring_holds(ring, p)) return true;
    for (size_t k = 0; k < ring.size(); k++)
        if (seg_dist2(p, ring[k], ring[(k + 1) % ring.size()]) <= r * r) return true;
    return false;
}

void flags_fit() {
    const size_t n = buildings.rects.size();
    if (fuel_state.gone_up.size() != n) fuel_state.gone_up.resize(n, 0);
}

f32 area_of(i64 b) {
    const std::vector<f32>& area = install_world.table.area;
    return b >= 0 && (size_t)b < area.size() ? area[(size_t)b] : 0.0f;
}

V2 centre_of(i64 b) {
    const Rect& r = buildings.rects[(size_t)b];
    return (r.min + r.max) * 0.5f;
}

// One fuel building going up; true when anyone died or a bridge sank.
bool fuel_explode(const Fuel_Fuse& f) {
    const Config& k = config;
    Units& u = units;
    Buildings* b = &buildings;
    const f32 R = fuel_blast_radius(area_of(f.bldg));
    const V2 c = centre_of(f.bldg);
    fuel_state.explosions++;
    bomb_flash_add(c, R);
    sfx_event_at(Sfx_Event::Blast_Bomb, c, 1.0f);
    Blast_Opts opts;
    opts.lay_gas = true;
    const Blast_Out o = blast_kill(c, R, k.corpse_fade_seconds, k.fuel_blast_damage, opts);
    u.kills[(size_t)f.source] += o.zombies;
    ground_vehicles_blast(c, R, std::max((f32)k.fuel_blast_damage, 0.0f));
    const Fall_Cause cause{f.source, true, false};
    i64 lost = 0;
    // Something else may have levelled the building while its fuse burned; the explosion still
    // happens, but the building is not brought down again.
    if (!((size_t)f.bldg < b->destroyed.size() && b->destroyed[(size_t)f.bldg])) {
        // Blown up from inside: nothing pushes it, so a topple takes any way.
        bomb_clear_cells(b, f.bldg, {0, 0}, false, cause, false);
        battle_extras.buildings_changed = true;
        lost += units_fall_with_buildings(b, k.corpse_fade_seconds);
    }
    battle_extras.units_recount_due = true;
    // The building going up is already marked, so it does not light itself again. New fuses go
    // into fuel_state.fuses, while fuel_update is walking its own list of due ones.
    fuel_touch(c, R, f.source);
    if (buildings_blast(b, c, R, k.fuel_blast_damage, k.building_hp, cause, {}) > 0) {
        battle_extras.buildings_changed = true;
        lost += units_fall_with_buildings(b, k.corpse_fade_seconds);
    }
    barricades_blast(b, c, R, k.fuel_blast_damage, k.barricade_breach_radius, u.tick, 0);
    const bool sank = bridge_blast(c, R, bridge_blast_damage(k.fuel_blast_damage), f.source);
    sesslog_building_blast(c, R, o.civilians, o.others + lost, o.zombies);
    return o.civilians + o.others + o.zombies + lost > 0 || sank;
}

}  // namespace

f32 fuel_blast_radius(f32 area) {
    const Config& k = config;
    // Grows with the side of a square of the same area: with 1.5 per metre and a base of 10, an
    // area of 400 gives 20 * 1.5 + 10 = 40.
    f32 R = std::sqrt(std::max(area, 0.0f)) * k.fuel_blast_radius_per_meter + k.fuel_blast_radius_base;
    // A radius that is no number (a broken area or setting) blasts as far as the cap allows, never NaN.
    if (!std::isfinite(R)) R = k.fuel_blast_radius_max > 0 ? k.fuel_blast_radius_max : 0.0f;
    // A maximum of 0 or less means no cap.
    if (k.fuel_blast_radius_max > 0 && R > k.fuel_blast_radius_max) R = k.fuel_blast_radius_max;
    return R > 0 ? R : 0.0f;
}

void fuel_touch(V2 p, f32 r, Kill_Source s) {
    const std::vector<i32>& list = building_classes.fuel_list;
    if (!(r > 0) || list.empty()) return;
    flags_fit();
    for (i32 b : list) {
        if (b < 0 || (size_t)b >= fuel_state.gone_up.size() || fuel_state.gone_up[(size_t)b]) continue;
        if (!blast_reaches(b, p, r)) continue;
        // Marked when the fuse is lit, not when it burns out, so a second blast in between adds no
        // second fuse.
        fuel_state.gone_up[(size_t)b] = 1;
        fuel_state.fuses.push_back({b, std::max((f32)config.fuel_blast_fuse_seconds, 0.0f), s});
    }
}

bool fuel_update() {
    std::vector<Fuel_Fuse>& f = fuel_state.fuses;
    if (f.empty()) return false;
    // Fuses lit during the walk wait for the next tick.
    const size_t n = f.size();
    std::vector<Fuel_Fuse> due;
    size_t keep = 0;
    for (size_t i = 0; i < n; i++) {
        Fuel_Fuse x = f[i];
        // A fuse of 0.05 s has about 0.017 s left after one tick and goes up on the second; a fuse
        // of 0 goes up on the first update.
        x.fuse_left -= TICK;
        if (x.fuse_left > 0) f[keep++] = x;
        else due.push_back(x);
    }
    // The kept ones first, then the ones lit while these go up.
    f.erase(f.begin() + (std::ptrdiff_t)keep, f.begin() + (std::ptrdiff_t)n);
    bool changed = false;
    for (const Fuel_Fuse& x : due)
        if (x.bldg >= 0 && (size_t)x.bldg < buildings.rects.size()) changed |= fuel_explode(x);
    return changed;
}

void napalm_light(i64 row) {
    Units& u = units;
    if (row < 0 || row >= u.count) return;
    // Copied before the drum's row is turned into a corpse, since the fuel check and the sound
    // below still need the place.
    const V2 p = u.positions[(size_t)row];
    const f32 radius = config.napalm_radius;
    hazard_add(&u.hazards, Haz_Kind::Fire, p, radius, config.napalm_burn_seconds, install_world.world_size, -1,
               Kill_Source::Napalm);
    unit_to_corpse(u, row, config.corpse_fade_seconds, kind_colors);
    u.n_c4 = std::max<i64>(u.n_c4, 0);
    fuel_touch(p, radius, Kill_Source::Napalm);
    sfx_event_at(Sfx_Event::Blast_Fire, p, 1.0f);
    battle_extras.units_recount_due = battle_extras.unit_colors_dirty = true;
    battle_extras.battle_ability_used = true;
    flash_raise(lang_get("bar.flash.napalm_lit"), false);
}

// Takes any building in the table, whether or not it is on the fuel list, and credits the blast to
// the bomber.
void fuel_light(i64 bldg) {
    if (bldg < 0 || (size_t)bldg >= buildings.rects.size()) return;
    flags_fit();
    fuel_state.gone_up[(size_t)bldg] = 1;
    fuel_state.fuses.push_back({bldg, std::max((f32)config.fuel_blast_fuse_seconds, 0.0f), Kill_Source::Bomber});
}

// Fuses still burning are dropped without going up. The emptied marks are sized again by flags_fit
// at the next use.
void fuel_blasts_clear() {
    fuel_state.gone_up.clear();
    fuel_state.fuses.clear();
    fuel_state.explosions = 0;
}
