// Roof posts: placed units on roofs, roof marks, and stats on buildings.
#include "planning/roofpost.h"

#include <algorithm>
#include <cmath>

#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "planning/garrison.h"
#include "planning/garrison_reach.h"
#include "planning/sim_lookups.h"
#include "planning/special_reach.h"
#include "planning/unit_price.h"
#include "sim/params.h"
#include "sim/placed_units.h"
#include "world/buildings.h"
#include "world/walls.h"

// roof_marks holds one entry per building for direct lookup, while roof_list holds just the marked
// buildings, so a rebuild can compare and clear without walking the whole table.
Roof_State roof_state;

namespace {

// Scales the aim to length 1, so (3, 4) becomes (0.6, 0.8). The negated test sends a NaN length,
// as well as a near-zero one, to the default direction (1, 0) instead of dividing by it.
V2 aim_dir(V2 aim) {
    f32 len = std::sqrt(v2_len2(aim));
    if (!(len > 1e-6f)) return {1, 0};
    return {aim.x / len, aim.y / len};
}

// Marks one building without a full rebuild. An unchanged mark, or an index beyond the current
// table, returns before anything is flagged for redraw. The list is sorted again because
// roof_set_flags compares it with a sorted one.
void roof_mark_set(i64 b, Roof_Mark m) {
    Roof_State& r = roof_state;
    if (b < 0 || (size_t)b >= r.roof_marks.size() || r.roof_marks[(size_t)b] == m) return;
    r.roof_marks[(size_t)b] = m;
    r.roof_list.emplace_back(b, m);
    std::sort(r.roof_list.begin(), r.roof_list.end());
    buildings.colors_dirty = true;
    garrison_labels_stale();
    bldg_marks_publish();
}

}  // namespace

// A railgun Nest uses its own set only when the configuration supplies that key; otherwise it
// shares the plain Nest's. Kinds not listed get an empty set, so no stat is raised.
Level_Set level_up_of(Kind kind, Payload payload) {
    const Config& c = config;
    switch (kind) {
        case Kind::Sniper: return c.sniper_level_up;
        case Kind::Mortar: return mortar_stats(payload).level_up;
        case Kind::Garrison: return c.garrison_level_up;
        case Kind::Nest:
            if (payload == Payload::Railgun && c.railgun_gun.has(Nest_Gun_Key::Level_Up)) return c.railgun_gun.gun.level_up;
            return c.nest_level_up;
        default: return 0;
    }
}

// Snipers ignore the payload. For the other two kinds a payload without its own case falls back to
// the plain mark, 2 for a Mortar and 7 for a Nest.
Roof_Mark roof_mark_of(Kind kind, Payload payload) {
    if (kind == Kind::Sniper) return 1;
    if (kind != Kind::Mortar && kind != Kind::Nest) return 0;
    switch (payload) {
        case Payload::Gas: return 3;
        case Payload::Fire: return 4;
        case Payload::Howitzer: return 5;
        case Payload::MLRS: return 6;
        case Payload::Railgun: return 8;
        default: return kind == Kind::Mortar ? 2 : 7;
    }
}

// Appends the unit first, then fills in its side records through the new last row, and marks the
// roof at the end.
i64 placed_unit_spawn(Kind kind, i64 bldg, V2 aim, Payload payload) {
    // A building outside the table would stand the unit on whatever point the
    // index reads: refused instead, so the caller neither places nor charges.
    if (bldg < 0 || bldg >= bldg_count()) return -1;
    Units& u = units;
    // The alias supplies both the standing point and the marked building, so the two agree.
    i64 b = bldg_alias(bldg);
    V2 p = bldg_stand(b);
    if (kind == Kind::Sniper || kind == Kind::Nest) {
        append_unit(p, kind, 0);
        u.dirs[(size_t)(u.count - 1)] = aim_dir(aim);
    } else {
        // Any kind other than Sniper or Nest is placed as a Mortar, and its aim is not used.
        kind = Kind::Mortar;
        append_unit(p, kind, 0);
    }
    i64 row = u.count - 1;
    if (kind != Kind::Sniper) set_unit_payload(row, payload);
    Roof_Mark mark = roof_mark_of(kind, kind == Kind::Sniper ? Payload::Blast : payload);
    // Every placed gun waits one cooldown of its kind before its first shot.
    u.timers[(size_t)row] = tower_cooldown(kind, 1, payload);
    unit_roof_sync(u.ids[(size_t)row], roof_spot_at(p));
    unit_boost_refresh(row, unit_bldg_boost(row));
    roof_mark_set(b, mark);
    return row;
}

// Only collects a pair in roof_scratch; the visible marks change when roof_set_flags applies them.
// Units of other kinds, or standing at no building's point, add nothing.
void roof_marks_add(i64 unit) {
    const Units& u = units;
    if (unit < 0 || unit >= u.count) return;
    Kind k = u.kinds[(size_t)unit];
    if (k != Kind::Sniper && k != Kind::Mortar && k != Kind::Nest) return;
    i64 b = bldg_at_stand_point(u.positions[(size_t)unit]);
    if (b >= 0) roof_state.roof_scratch.emplace_back(b, roof_mark_of(k, unit_payload(unit)));
}

// Gathers the wanted marks into roof_scratch, sorts them and applies them only if they differ from
// roof_list, so an unchanged set costs no redraw.
void roof_set_flags(const std::vector<i64>& list, bool all) {
    Roof_State& r = roof_state;
    r.roof_scratch.clear();
    if (all) {
        for (i64 i = 0; i < units.count; ++i) roof_marks_add(i);
    } else {
        for (i64 i : list) roof_marks_add(i);
    }
    std::sort(r.roof_scratch.begin(), r.roof_scratch.end());
    size_t n = (size_t)std::max<i64>(bldg_count(), 0);
    // A changed building count makes the old indices meaningless, so the marks restart at zero and
    // the list is emptied. Publishing here matters when no unit holds a roof, since the comparison
    // below then returns early.
    if (r.roof_marks.size() != n) {
        r.roof_marks.assign(n, 0);
        r.roof_list.clear();
        buildings.colors_dirty = true;
        bldg_marks_publish();
    }
    if (r.roof_scratch == r.roof_list) return;
    // Old marks are cleared before new ones are written, so a building in both lists keeps its new
    // mark. With two units on building 4, the sorted pairs (4, 1) and (4, 7) leave mark 7.
    for (const auto& [b, m] : r.roof_list)
        if ((size_t)b < n) r.roof_marks[(size_t)b] = 0;
    for (const auto& [b, m] : r.roof_scratch)
        if ((size_t)b < n) r.roof_marks[(size_t)b] = m;
    r.roof_list = r.roof_scratch;
    buildings.colors_dirty = true;
    garrison_labels_stale();
    bldg_marks_publish();
}

// The roof pad widens the dead zone only for a gun that has one: a minimum of 20 with a pad of 5
// gives 25, while a minimum of 0 stays 0.
f32 mortar_min_range(i64 unit) {
    Mortar_Gun g = mortar_stats(unit_payload(unit));
    if (!(g.min_range > 0)) return 0;
    f32 pad = 0;
    if (unit >= 0 && unit < units.count) {
        auto it = units.roof_pad.find(units.ids[(size_t)unit]);
        if (it != units.roof_pad.end()) pad = it->second;
    }
    return g.min_range + pad;
}

// Adds a height bonus to the base range, with the roof height held between 0 and the cap. With
// base 100, 0.5 per metre and cap 20, a 30 m roof gives 110. A Nest keeps per_m at 0, so height
// adds nothing to its reach here.
f32 unit_reach_on_bldg(Kind kind, i64 bldg, Payload payload) {
    const Config& c = config;
    f32 base = 0, per_m = 0, cap = c.building_height_cap;
    switch (kind) {
        case Kind::Mortar: {
            Mortar_Gun g = mortar_stats(payload);
            base = g.range;
            per_m = g.range_per_roof_m;
            break;
        }
        case Kind::Garrison: base = 0; break;
        case Kind::Nest:
            base = payload == Payload::Railgun && c.railgun_gun.has(Nest_Gun_Key::Range) ? c.railgun_gun.gun.range
                                                                                         : c.nest_range;
            break;
        default:
            base = c.sniper_range;
            per_m = c.sniper_range_per_roof_m;
            cap = c.sniper_height_cap;
            break;
    }
    f32 h = bldg_roof_height(bldg);
    return base + std::min(std::max(h, 0.0f), std::max(cap, 0.0f)) * per_m;
}

// Applies level, boost and supply in turn to the kind's base time. For example, 6 s with a level
// factor of 1.5, a boost of 0.5 and a supply factor of 2 becomes 4, then 2, then 1 s.
f32 unit_reload_seconds(i64 unit) {
    const Units& u = units;
    if (unit < 0 || unit >= u.count) return 0;
    const Config& c = config;
    Kind k = u.kinds[(size_t)unit];
    Payload payload = unit_payload(unit);
    f32 s = 0;
    switch (k) {
        case Kind::Sniper: s = c.sniper_reload_seconds; break;
        case Kind::Mortar: s = mortar_stats(payload).reload_seconds; break;
        case Kind::Garrison: s = c.garrison_reload_seconds; break;
        case Kind::Nest:
            s = payload == Payload::Railgun && c.railgun_gun.has(Nest_Gun_Key::Reload_Seconds)
                    ? c.railgun_gun.gun.reload_seconds
                    : c.nest_reload_seconds;
            break;
        case Kind::Battleship: s = c.battleship_reload_seconds; break;
        default: return 0;
    }
    i64 id = u.ids[(size_t)unit];
    auto lv = u.levels.find(id);
    // A unit without a level record counts as level 1, which earns no level bonus.
    i64 level = lv == u.levels.end() ? 1 : lv->second;
    // The level shortens the reload only if the kind's set includes Reload. The index stops at 6,
    // so level 9 uses the same factor as level 7.
    if (k != Kind::Battleship && level >= 2 && (level_up_of(k, payload) & level_bit(Level_Stat::Reload)))
        s /= LEVEL_MULT[std::min<i64>(level, 7) - 1];
    auto bo = u.boosts.find(id);
    if (bo != u.boosts.end()) s *= bo->second.reload_mult;
    return s / supply_reload_factor_at(u.positions[(size_t)unit]);
}
