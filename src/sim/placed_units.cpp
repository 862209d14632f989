// Placed-unit side records and the stats derived from them.
#include "sim/placed_units.h"
#include <algorithm>
#include <cmath>
#include "sim/params.h"
#include "world/buildings.h"
#include "world/walls.h"

// ---------------------------------------------------------------------------
// Building facts where there is no building index

Bldg_Site bldg_site_plain(i64 b) {
    // An index outside the rectangles gives a default site: stand at the origin, area 0, both
    // boost factors 1. The boost is never filled in here, so the result carries no pick factors.
    if (b < 0 || (size_t)b >= buildings.rects.size()) return {};
    const Rect& r = buildings.rects[(size_t)b];
    Bldg_Site site;
    site.stand = {(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
    std::span<const V2> ring = bldg_footprint_ring(&buildings, b);
    // Without an outline the bounding rectangle stands in for the footprint, so a 10 by 6 m box
    // gives 60 m².
    if (ring.empty()) {
        site.area = (r.max.x - r.min.x) * (r.max.y - r.min.y);
        return site;
    }
    f64 twice = 0;  // shoelace, in doubles so long rings keep their digits
    for (size_t i = 0; i < ring.size(); i++) {
        // The modulo closes the ring by pairing the last vertex with the first. Casting the first
        // factor makes each product a double; the absolute value below makes the winding direction
        // irrelevant. A 4 by 3 rectangle sums to 24 either way round, so its area is 12.
        V2 a = ring[i], c = ring[(i + 1) % ring.size()];
        twice += (f64)a.x * c.y - (f64)c.x * a.y;
    }
    site.area = (f32)(std::abs(twice) * 0.5);
    return site;
}

// The largest distance from c to a vertex of the building's outline (0 without one).
static f32 ring_reach(i64 b, V2 c) {
    // Squared distances are compared and one root is taken at the end. With an empty ring the loop
    // does not run and the result is 0, which unit_roof_sync reads as no pad.
    f32 far2 = 0;
    for (V2 q : bldg_footprint_ring(&buildings, b)) far2 = std::max(far2, v2_len2(q - c));
    return std::sqrt(far2);
}

// ---------------------------------------------------------------------------
// Tables

static constexpr Upgrade GARRISON_SLOTS[] = {Upgrade::Garrison_Rate, Upgrade::Garrison_Magazine,
                                              Upgrade::Garrison_Reload, Upgrade::Garrison_Reach};
static constexpr Upgrade SNIPER_SLOTS[] = {Upgrade::Sniper_Rate, Upgrade::Sniper_Magazine, Upgrade::Sniper_Reload,
                                            Upgrade::Sniper_Range};
static constexpr Upgrade MORTAR_SLOTS[] = {Upgrade::Mortar_Rate, Upgrade::Mortar_Blast};
static constexpr Upgrade NEST_SLOTS[] = {Upgrade::Turret_Rate, Upgrade::Turret_Magazine, Upgrade::Turret_Reload,
                                          Upgrade::Turret_Range};
static constexpr Upgrade SHIP_SLOTS[] = {Upgrade::Ship_Reload, Upgrade::Ship_Blast};

// The position in the returned table is the slot number under which a unit's upgrade levels are
// stored in units.tower_ups. Reordering a table would therefore hand stored levels to another
// upgrade. Records hold four levels, so a table must not grow past four entries.
std::span<const Upgrade> tower_upgrade_slots(Kind kind) {
    switch (kind) {
        case Kind::Garrison: return GARRISON_SLOTS;
        case Kind::Sniper: return SNIPER_SLOTS;
        case Kind::Mortar: return MORTAR_SLOTS;
        case Kind::Nest: return NEST_SLOTS;
        case Kind::Battleship: return SHIP_SLOTS;
        default: return {};
    }
}

// Maps each kind-specific upgrade to the stat it changes, so unit_boost_refresh can apply one rule
// for every tower kind. The return after the switch is reached only by a value none of the cases
// name.
Upgrade_Stat upgrade_stat(Upgrade u) {
    switch (u) {
        case Upgrade::Garrison_Rate: case Upgrade::Sniper_Rate: case Upgrade::Mortar_Rate: case Upgrade::Turret_Rate:
            return Upgrade_Stat::Rate;
        case Upgrade::Garrison_Magazine: case Upgrade::Sniper_Magazine: case Upgrade::Turret_Magazine:
            return Upgrade_Stat::Magazine;
        case Upgrade::Garrison_Reload: case Upgrade::Sniper_Reload: case Upgrade::Turret_Reload:
        case Upgrade::Ship_Reload:
            return Upgrade_Stat::Reload;
        case Upgrade::Garrison_Reach: case Upgrade::Sniper_Range: case Upgrade::Turret_Range:
            return Upgrade_Stat::Range;
        case Upgrade::Mortar_Blast: case Upgrade::Ship_Blast: return Upgrade_Stat::Blast;
    }
    return Upgrade_Stat::Rate;
}

f32 level_mult(i64 level) {
    if (level < 1) return 1;
    // Levels count from 1 and the table from 0: level 3 reads index 2, which is 6, and level 9 is
    // held to index 6, which is 96.
    return LEVEL_MULT[(size_t)std::min<i64>(level, 7) - 1];
}

static bool row_ok(i64 row) { return row >= 0 && row < units.count; }

// Battleships are left out, so set_unit_level ignores them; set_tower_ups names them separately
// because they do have upgrades and a fire timer.
static bool is_tower(Kind k) {
    return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest;
}

// ---------------------------------------------------------------------------
// Variant, level and far-first

Payload unit_payload(i64 row) {
    // The map holds only variants that differ from the default, so a missing entry means Blast.
    // The kind is checked first, so an entry under any other kind's id is never reported.
    if (!row_ok(row)) return Payload::Blast;
    Kind k = units.kinds[(size_t)row];
    if (k != Kind::Mortar && k != Kind::Nest) return Payload::Blast;
    auto it = units.payloads.find(units.ids[(size_t)row]);
    return it == units.payloads.end() ? Payload::Blast : it->second;
}

Charge unit_charge(i64 row) {
    if (!row_ok(row)) return Charge::Plain;
    Kind k = units.kinds[(size_t)row];
    if (k != Kind::Mine && k != Kind::C4) return Charge::Plain;
    auto it = units.charges.find(units.ids[(size_t)row]);
    return it == units.charges.end() ? Charge::Plain : it->second;
}

// Joins kind and variant back into the stock item the unit corresponds to. A variant without its
// own item falls back to the plain one: a Nest with any payload but Railgun is a Nest. Kinds that
// match no item give nullopt.
std::optional<Stock_Item> placed_unit_code(i64 row) {
    if (!row_ok(row)) return std::nullopt;
    switch (units.kinds[(size_t)row]) {
        case Kind::Sniper: return Stock_Item::Sniper;
        case Kind::Mortar:
            switch (unit_payload(row)) {
                case Payload::Gas: return Stock_Item::GasMortar;
                case Payload::Fire: return Stock_Item::FireMortar;
                case Payload::Howitzer: return Stock_Item::Howitzer;
                case Payload::MLRS: return Stock_Item::MLRS;
                default: return Stock_Item::Mortar;
            }
        case Kind::Garrison: return Stock_Item::Garrison;
        case Kind::Nest: return unit_payload(row) == Payload::Railgun ? Stock_Item::Railgun : Stock_Item::Nest;
        case Kind::Mine: return unit_charge(row) == Charge::Chemical ? Stock_Item::ChemMine : Stock_Item::Mine;
        case Kind::C4: return unit_charge(row) == Charge::Napalm ? Stock_Item::Napalm : Stock_Item::C4;
        case Kind::Battleship: return Stock_Item::Battleship;
        default: return std::nullopt;
    }
}

i64 unit_level(i64 row) {
    if (!row_ok(row)) return 1;
    auto it = units.levels.find(units.ids[(size_t)row]);
    return it == units.levels.end() ? 1 : it->second;
}

void set_unit_level(i64 row, i64 level, f32 timer) {
    if (!row_ok(row) || !is_tower(units.kinds[(size_t)row])) return;
    i64 id = units.ids[(size_t)row];
    // Level 1 is stored as no entry, which unit_level reads back as 1. The timer is written in
    // either case, so lowering a tower to level 1 also restarts its wait.
    i64 l = std::clamp<i64>(level, 1, 4);
    if (l == 1) units.levels.erase(id);
    else units.levels[id] = l;
    units.timers[(size_t)row] = timer;
}

void set_unit_payload(i64 row, Payload payload) {
    if (!row_ok(row)) return;
    Kind k = units.kinds[(size_t)row];
    if (k != Kind::Mortar && k != Kind::Nest) return;
    i64 id = units.ids[(size_t)row];
    if (payload == Payload::Blast) units.payloads.erase(id);
    else units.payloads[id] = payload;
}

void set_unit_charge(i64 row, Charge charge) {
    if (!row_ok(row)) return;
    Kind k = units.kinds[(size_t)row];
    if (k != Kind::Mine && k != Kind::C4) return;
    i64 id = units.ids[(size_t)row];
    if (charge == Charge::Plain) units.charges.erase(id);
    else units.charges[id] = charge;
}

void set_unit_targets_far(i64 row, bool on) {
    if (!row_ok(row)) return;
    Kind k = units.kinds[(size_t)row];
    if (k != Kind::Sniper && k != Kind::Garrison && k != Kind::Nest) return;
    i64 id = units.ids[(size_t)row];
    // Presence of the id is what marks a unit as far-first, so switching it off removes the entry
    // instead of storing false.
    if (on) units.far_first[id] = true;
    else units.far_first.erase(id);
}

// ---------------------------------------------------------------------------
// Upgrades and boosts

u8 unit_tower_up(i64 row, i64 slot) {
    if (!row_ok(row) || slot < 0 || slot > 3) return 0;
    auto it = units.tower_ups.find(units.ids[(size_t)row]);
    return it == units.tower_ups.end() ? 0 : it->second[(size_t)slot];
}

void set_tower_ups(i64 row, std::array<u8, 4> levels, Bldg_Boost site) {
    if (!row_ok(row)) return;
    Kind k = units.kinds[(size_t)row];
    std::span<const Upgrade> slots = tower_upgrade_slots(k);
    // A negative configured maximum counts as 0, which clears every slot. The stored value is the
    // smaller of a u8 level and this cap, so the cast back to u8 loses nothing.
    i64 cap = std::max<i64>(config.upgrade_max_level, 0);
    std::array<u8, 4> v = {0, 0, 0, 0};
    bool any = false;
    for (size_t i = 0; i < slots.size() && i < 4; i++) {
        i64 c = cap;
        // Only a railgun has a reload to speed up.
        if (slots[i] == Upgrade::Turret_Reload && unit_payload(row) != Payload::Railgun) c = 0;
        v[i] = (u8)std::min<i64>(levels[i], c);
        any = any || v[i] != 0;
    }
    i64 id = units.ids[(size_t)row];
    if (any) units.tower_ups[id] = v;
    else units.tower_ups.erase(id);
    // Order matters: the refresh reads the levels just stored, and unit_fire_cooldown below reads
    // the boost the refresh stores. Taking the timer earlier would start it from the old cooldown.
    unit_boost_refresh(row, site);
    if (is_tower(k) || k == Kind::Battleship) units.timers[(size_t)row] = unit_fire_cooldown(row);
}

void unit_boost_set(i64 id, Unit_Boost b) {
    if (unit_index(id) < 0) return;
    // Exact comparison is enough because boost_of answers 1 for a missing entry: leaving out an
    // all-ones record changes no result.
    bool ones = b.range_mult == 1 && b.cooldown_mult == 1 && b.reload_mult == 1 && b.mag_mult == 1 && b.blast_mult == 1;
    // A factor at or below 0 (or NaN) would stall or reverse the gun: no entry.
    bool bad = !(b.range_mult > 0) || !(b.cooldown_mult > 0) || !(b.reload_mult > 0) || !(b.mag_mult > 0) ||
               !(b.blast_mult > 0);
    // Erasing also removes an earlier valid boost, so a rejected record leaves the unit at factor
    // 1 throughout and not on its old values.
    if (ones || bad) units.boosts.erase(id);
    else units.boosts[id] = b;
}

void unit_boost_refresh(i64 row, Bldg_Boost site) {
    if (!row_ok(row)) return;
    // The boost is rebuilt from ones, the building's factors and the stored levels, never from the
    // previous boost, so repeated calls do not compound. The caller must pass the building's
    // current factors each time.
    Unit_Boost b;
    b.range_mult = site.range_mult;
    b.cooldown_mult = site.cooldown_mult;
    i64 id = units.ids[(size_t)row];
    auto it = units.tower_ups.find(id);
    std::span<const Upgrade> slots = tower_upgrade_slots(units.kinds[(size_t)row]);
    // With hide_unit_upgrades set the stored levels stay in the map but have no effect; only the
    // building's two factors reach the boost.
    if (it != units.tower_ups.end() && !config.hide_unit_upgrades && !slots.empty()) {
        for (size_t i = 0; i < slots.size() && i < 4; i++) {
            u8 v = it->second[i];
            if (v == 0) continue;
            Upgrade u = slots[i];
            // Each level adds its percentage linearly, and a negative percentage counts as 0.
            // Level 3 at 10 percent gives B = 1.3.
            f32 B = 1.0f + (f32)v * std::max(config.upgrade_percent[(size_t)u], 0.0f) / 100.0f;
            switch (upgrade_stat(u)) {
                // Times are divided and amounts multiplied, so a higher level helps in both cases.
                // With B = 1.3 the cooldown factor falls to about 0.77, while a magazine or range
                // factor would rise to 1.3.
                case Upgrade_Stat::Rate: b.cooldown_mult /= B; break;
                case Upgrade_Stat::Magazine: b.mag_mult *= B; break;
                case Upgrade_Stat::Reload: b.reload_mult /= B; break;
                case Upgrade_Stat::Range: b.range_mult *= B; break;
                case Upgrade_Stat::Blast: b.blast_mult *= B; break;
            }
        }
    }
    unit_boost_set(id, b);
}

// ---------------------------------------------------------------------------
// Cooldowns and ranges

Mortar_Gun mortar_stats(Payload payload) {
    const Config& c = config;
    switch (payload) {
        case Payload::Gas: return params_mortar_gun(c.gas_mortar_gun, c);
        case Payload::Fire: return params_mortar_gun(c.fire_mortar_gun, c);
        case Payload::Howitzer: return params_mortar_gun(c.howitzer_gun, c);
        case Payload::MLRS: return params_mortar_gun(c.mlrs_gun, c);
        default: {
            // An empty key set makes params_mortar_gun fall back to the plain mortar for every
            // stat. Blast, and any payload not named above, ends up here.
            Mortar_Gun_Cfg plain{};
            return params_mortar_gun(plain, c);
        }
    }
}

f32 tower_cooldown(Kind kind, i64 level, Payload payload) {
    const Config& c = config;
    f32 cd = 0;
    Level_Set up = 0;
    switch (kind) {
        case Kind::Sniper: cd = c.sniper_fire_cooldown; up = c.sniper_level_up; break;
        case Kind::Mortar: {
            Mortar_Gun g = mortar_stats(payload);
            cd = g.fire_cooldown;
            up = g.level_up;
            break;
        }
        case Kind::Garrison: cd = c.garrison_fire_cooldown; up = c.garrison_level_up; break;
        case Kind::Nest: {
            bool rail = payload == Payload::Railgun;
            const Nest_Gun_Cfg& r = c.railgun_gun;
            // The fallback works key by key: a railgun block that sets only its cooldown still
            // takes its level_up set from the nest.
            cd = rail && r.has(Nest_Gun_Key::Fire_Cooldown) ? r.gun.fire_cooldown : c.nest_fire_cooldown;
            up = rail && r.has(Nest_Gun_Key::Level_Up) ? r.gun.level_up : c.nest_level_up;
            break;
        }
        // A battleship has no level table and gets 0 here; unit_fire_cooldown reads its cooldown
        // from the configuration before it would call this.
        default: return 0;
    }
    // Levels quicken the gun only when its set includes Fire_Rate, and count up to 4 even if more
    // is passed. A 1.2 s cooldown at level 3 becomes 1.2 / 6 = 0.2 s.
    if ((up & level_bit(Level_Stat::Fire_Rate)) && level >= 2) cd /= level_mult(std::min<i64>(level, 4));
    return cd;
}

// The member pointer picks which factor to read, so one lookup serves them all. A unit without an
// entry gets 1, which leaves the product unchanged.
static f32 boost_of(i64 row, f32 Unit_Boost::*field) {
    auto it = units.boosts.find(units.ids[(size_t)row]);
    return it == units.boosts.end() ? 1.0f : it->second.*field;
}

f32 unit_fire_cooldown(i64 row) {
    if (!row_ok(row)) return 0;
    Kind k = units.kinds[(size_t)row];
    f32 base = k == Kind::Battleship ? config.battleship_fire_cooldown
                                     : tower_cooldown(k, unit_level(row), unit_payload(row));
    return boost_of(row, &Unit_Boost::cooldown_mult) * base;
}

// Leaves h untouched when there is no entry. Callers set it to 0 beforehand, and sniper_ranges
// depends on that because it ignores the returned flag.
static bool roof_of(i64 row, f32* h) {
    auto it = units.roof_h.find(units.ids[(size_t)row]);
    if (it == units.roof_h.end()) return false;
    *h = it->second;
    return true;
}

static f32 pad_of(i64 row) {
    auto it = units.roof_pad.find(units.ids[(size_t)row]);
    return it == units.roof_pad.end() ? 0.0f : it->second;
}

// × √LEVEL_MULT when the set raises the range at this level.
static f32 range_level_factor(Level_Set up, i64 level) {
    if (!(up & level_bit(Level_Stat::Range)) || level < 2) return 1;
    // The root makes the covered area, not the radius, grow by the level factor: level 2 gives
    // about 1.73 times the range and so 3 times the area.
    return std::sqrt(level_mult(level));
}

f32 gun_range(i64 row, f32 radio) {
    if (!row_ok(row)) return 0;
    const Config& c = config;
    Kind k = units.kinds[(size_t)row];
    f32 h = 0;
    bool roof = roof_of(row, &h);
    f32 v = 0;
    Level_Set up = 0;
    if (k == Kind::Sniper) {
        return sniper_ranges(row, radio).range;
    } else if (k == Kind::Mortar) {
        Mortar_Gun g = mortar_stats(unit_payload(row));
        v = g.range;
        // The roof bonus is added before level and boost, so both scale it too. A range of 200
        // with 2 per roof metre on a 50 m roof capped at 30 starts from 260.
        if (g.range_per_roof_m > 0 && roof)
            v += g.range_per_roof_m * std::min(std::max(h, 0.0f), std::max(c.building_height_cap, 0.0f));
        up = g.level_up;
    } else if (k == Kind::Nest) {
        bool rail = unit_payload(row) == Payload::Railgun;
        const Nest_Gun_Cfg& r = c.railgun_gun;
        v = rail && r.has(Nest_Gun_Key::Range) ? r.gun.range : c.nest_range;
        up = rail && r.has(Nest_Gun_Key::Level_Up) ? r.gun.level_up : c.nest_level_up;
    } else {
        return 0;
    }
    v *= range_level_factor(up, unit_level(row));
    v *= boost_of(row, &Unit_Boost::range_mult) * radio;
    // The pad is added after all factors because it is a plain distance, from the stand point to
    // the building's farthest vertex, and must not grow with level, boost or radio.
    return v + pad_of(row);
}

// Both overloads fill the struct by position, so the five values must keep the order of the fields
// in Sniper_Roof_Keys. The planning side can start from Config and a Params holder from its
// record, and both reach the same sniper_roof_band.
Sniper_Roof_Keys sniper_roof_keys(const Config& c) {
    return {c.sniper_range, c.sniper_range_per_roof_m, c.sniper_height_cap, c.sniper_min_range, c.sniper_min_range_per_roof_m};
}

Sniper_Roof_Keys sniper_roof_keys(const Params& p) {
    return {p.sniper_range, p.sniper_range_per_roof_m, p.sniper_height_cap, p.sniper_min_range, p.sniper_min_range_per_roof_m};
}

Sniper_Roof_Band sniper_roof_band(const Sniper_Roof_Keys& k, f32 roof_h, f32 pad) {
    const f32 h = std::min(std::max(roof_h, 0.0f), std::max(k.height_cap, 0.0f));
    Sniper_Roof_Band b;
    // A rate of 0 or less leaves the length flat, but the dead zone below still follows the roof.
    // With range 100, 1 per metre and a cap of 30, a 50 m roof gives 130.
    b.reach = k.range_per_roof_m > 0 ? k.range + k.range_per_roof_m * h : k.range;
    const f32 dead = k.min_range + k.min_range_per_roof_m * h;
    // The dead zone is capped before the pad is added. With a reach of 130 the cap is 117: a dead
    // zone of 80 stays 80, one of 140 becomes 117, and a pad of 5 then gives 85 or 122.
    b.inner = std::min(0.9f * std::max(b.reach, 0.0f), std::max(dead, 0.0f)) + std::max(pad, 0.0f);
    return b;
}

Sniper_Ranges sniper_ranges(i64 row, f32 radio) {
    if (!row_ok(row)) return {0, 0};
    const Config& c = config;
    f32 h = 0;
    roof_of(row, &h);
    const f32 pad = pad_of(row);
    const Sniper_Roof_Band band = sniper_roof_band(sniper_roof_keys(c), h, pad);
    // Level, boost and radio lengthen only the outer edge; the inner one is passed on as the band
    // gave it. The pad joins both edges unscaled.
    const f32 range = band.reach * range_level_factor(c.sniper_level_up, unit_level(row)) *
                          boost_of(row, &Unit_Boost::range_mult) * radio;
    return {band.inner, pad > 0 ? range + pad : range};
}

bool placed_unit_stats(i64 row, f32 radio, Placed_Stats* out) {
    *out = Placed_Stats{};
    if (!row_ok(row)) return false;
    size_t r = (size_t)row;
    Kind k = units.kinds[r];
    // This test relies on the order of the Kind enumerators: guns lie between Sniper and
    // Battleship, with Mine and C4 excluded by name. A kind added inside that span would pass and
    // take the default branch below.
    if (k < Kind::Sniper || k > Kind::Battleship || k == Kind::Mine || k == Kind::C4) return false;
    Placed_Stats s;
    s.kind = k;
    s.id = units.ids[r];
    s.pos = units.positions[r];
    s.dir = units.dirs[r];
    switch (k) {
        case Kind::Sniper: {
            Sniper_Ranges sr = sniper_ranges(row, radio);
            s.min_range = sr.min_range;
            s.range = sr.range;
            break;
        }
        case Kind::Mortar: {
            f32 m = mortar_stats(unit_payload(row)).min_range;
            // The pad widens a dead zone only where one exists; a mortar without a minimum range
            // keeps 0 even on a roof.
            s.min_range = m > 0 ? m + pad_of(row) : 0;
            s.range = gun_range(row, radio);
            break;
        }
        case Kind::Garrison: {
            auto it = units.garrison_posts.find(s.id);
            // The post's reach was worked out once at spawn and already includes the building's
            // radius, so no pad is added here. Without a post the bare base range is used.
            s.range = it == units.garrison_posts.end() ? config.garrison_range_base : it->second.reach;
            s.range *= range_level_factor(config.garrison_level_up, unit_level(row)) *
                       boost_of(row, &Unit_Boost::range_mult) * radio;
            break;
        }
        case Kind::Nest: s.range = gun_range(row, radio); break;
        default:
            // No level or boost is applied to the battleship's range; radio alone scales it, and
            // the minimum stays as configured.
            s.min_range = config.battleship_min_range;
            s.range = config.battleship_range * radio;
            break;
    }
    *out = s;
    return true;
}

// ---------------------------------------------------------------------------
// Roofs, ammunition, held buildings, officers

void unit_roof_sync(i64 id, Roof_Spot spot) {
    i64 row = unit_index(id);
    if (row < 0) return;
    Units& u = units;
    f32 h = spot.height;
    // Written as a negated test so that NaN also counts as no roof. The maximum below only ever
    // rises here, so after a removal it is an upper bound and not necessarily a current height.
    if (!(h > 0)) {
        u.roof_h.erase(id);
    } else {
        u.roof_h[id] = h;
        u.roof_h_max = std::max(u.roof_h_max, h);
    }
    i64 b = spot.bldg;
    if (b < 0) {
        u.roof_bldg.erase(id);
        u.roof_pad.erase(id);
        return;
    }
    u.roof_bldg[id] = b;
    if (bldg_footprint_ring(&buildings, b).empty()) return;
    f32 pad = ring_reach(b, spot.stand);
    if (pad > 0) u.roof_pad[id] = pad;
    else u.roof_pad.erase(id);
}

void gun_reloads_refill(i64 row, const Params* p) {
    if (!row_ok(row)) return;
    i64 m;
    switch (units.kinds[(size_t)row]) {
        case Kind::Sniper: m = p->sniper_max_reloads; break;
        case Kind::Mortar:
            switch (unit_payload(row)) {
                case Payload::Gas: m = p->gas_mortar_gun.max_reloads; break;
                case Payload::Fire: m = p->fire_mortar_gun.max_reloads; break;
                case Payload::Howitzer: m = p->howitzer_gun.max_reloads; break;
                case Payload::MLRS: m = p->mlrs_gun.max_reloads; break;
                default: m = p->mortar_max_reloads; break;
            }
            break;
        case Kind::Garrison: m = p->garrison_max_reloads; break;
        case Kind::Nest:
            m = unit_payload(row) == Payload::Railgun ? p->railgun_gun.max_reloads : p->nest_max_reloads;
            break;
        case Kind::Battleship: m = p->battleship_max_reloads; break;
        default: return;
    }
    // For guns the hp column counts magazines, the loaded one included. A limit of 2 reloads
    // stores 3, a limit of 0 stores 1, and a negative limit stores 0, which gun_run_dry takes as
    // unlimited.
    units.hp[(size_t)row] = m >= 0 ? (f32)(m + 1) : 0.0f;
}

bool gun_run_dry(i64 row, i64 magazine, f32 cooldown, f32 reload) {
    if (magazine <= 0 || !row_ok(row)) return false;
    Units& u = units;
    size_t r = (size_t)row;
    u.contact[r] += 1;
    // The contact column counts shots from the current magazine. Until the count reaches the
    // magazine size, the shot is booked and nothing else changes.
    if (u.contact[r] < (f32)magazine) return false;
    if (u.hp[r] > 0) {
        u.hp[r] -= 1;
        // The last magazine is spent, so no reload starts. With hp at 3, the first two empty
        // magazines leave 2 and then 1 and reload; the third reaches 0 and is stored as -1, since
        // 0 would mean no limit. The id is queued in dry_ids.
        if (!(u.hp[r] > 0)) {
            u.hp[r] = -1;
            u.contact[r] = 0;
            u.dry_ids.push_back(u.ids[r]);
            return false;
        }
    }
    u.contact[r] = -1;
    // Only the part of the reload beyond the cooldown is added: 3 s with a 0.5 s cooldown adds 2.5
    // s. A reload shorter than the cooldown adds nothing, and a negative cooldown counts as 0.
    u.timers[r] += std::max(reload - std::max(cooldown, 0.0f), 0.0f);
    return true;
}

const std::vector<i64>& held_bldgs_collect(i64 building_count) {
    Units& u = units;
    // The result lives in units and is overwritten by the next call, so a caller must not keep the
    // reference across calls. Garrison buildings come first, then roof units' buildings, each
    // group sorted by unit id. Corpses and out-of-range indices are left out.
    u.held_bldgs.clear();
    auto live = [&](i64 id) {
        i64 row = unit_index(id);
        return row >= 0 && u.kinds[(size_t)row] != Kind::Corpse;
    };
    // Map order is not stable between builds; the list goes out sorted by unit id.
    std::vector<std::pair<i64, i64>> tmp;
    for (const auto& [id, post] : u.garrison_posts)
        if (post.bldg >= 0 && post.bldg < building_count && live(id)) tmp.push_back({id, post.bldg});
    std::sort(tmp.begin(), tmp.end());
    for (auto& e : tmp) u.held_bldgs.push_back(e.second);
    tmp.clear();
    for (const auto& [id, b] : u.roof_bldg)
        if (b >= 0 && b < building_count && live(id)) tmp.push_back({id, b});
    std::sort(tmp.begin(), tmp.end());
    for (auto& e : tmp) u.held_bldgs.push_back(e.second);
    return u.held_bldgs;
}

void set_officer_mode(std::span<const i64> ids, Squad_Mode mode) {
    for (i64 id : ids) {
        i64 row = unit_index(id);
        if (row < 0 || units.kinds[(size_t)row] != Kind::Police) continue;
        // Hold is the absence of an entry, and the path is cleared so the officer does not go on
        // walking it. Any other mode starts from a fresh Officer_AI, dropping whatever the old
        // record held.
        if (mode == Squad_Mode::Hold) {
            units.ai.erase(id);
            clear_path(id);
        } else {
            Officer_AI ai{};
            ai.mode = mode;
            units.ai[id] = ai;
        }
    }
}

// ---------------------------------------------------------------------------
// Garrisons

f32 garrison_reach_for(f32 radius, f32 area) {
    const Config& c = config;
    f32 r = c.garrison_range_base + c.garrison_range_per_meter * std::sqrt(std::max(area, 0.0f));
    // The explicit NaN test is needed because std::min would return a NaN first argument. A cap of
    // 0 or less means no cap.
    if (c.garrison_range_max > 0) r = std::isnan(r) ? c.garrison_range_max : std::min(r, c.garrison_range_max);
    // The floor is applied after the cap and can exceed it. With base 20, 1 per metre, area 400
    // and cap 35, the reach is 40 cut to 35; a radius of 18 raises it to 38.
    return std::max(c.garrison_range_base + radius, std::max(r, 0.0f));
}

bool spawn_garrison(i64 b, i64 level, Bldg_Site site) {
    if (b < 0 || (size_t)b >= buildings.rects.size()) return false;
    V2 centre = site.stand;
    f32 reach = garrison_reach_for(ring_reach(b, centre), site.area);

    append_unit(centre, Kind::Garrison, 0);
    // append_unit puts the new unit in the last row, so its id must be read before anything else
    // is appended. The post and boost are keyed by that id, and unit_boost_set ignores ids that
    // are not yet in the table.
    i64 row = units.count - 1;
    i64 id = units.ids[(size_t)row];
    units.garrison_posts[id] = Garrison_Post{b, reach};
    Unit_Boost boost;
    boost.range_mult = site.boost.range_mult;
    boost.cooldown_mult = site.boost.cooldown_mult;
    unit_boost_set(id, boost);
    i64 l = std::clamp<i64>(level, 1, 4);
    // A level 1 garrison needs no entry and keeps the timer append_unit gave it; higher levels
    // store the level and start from that level's cooldown.
    if (l > 1) set_unit_level(row, l, tower_cooldown(Kind::Garrison, l, Payload::Blast));
    return true;
}
