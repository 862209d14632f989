// Garrisons: placing, stacking, marks, the bar price and the hovered buildings.
#include "planning/garrison.h"
#include "state/hover_state.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "state/bldg_view_state.h"
#include "core/game_status.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "state/bldg_at_point.h"
#include "planning/place_checks.h"
#include "state/screens_open.h"
#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "planning/garrison_reach.h"
#include "planning/sim_lookups.h"
#include "planning/special_reach.h"
#include "planning/roofpost.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "state/camera_view.h"
#include "sim/placed_units.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/battle_marks.h"
#include "state/view_tilted.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/safezone.h"

// Levels are held twice: bldg_levels by building number for quick lookup, and marks as a sorted
// list of building and level. Both must change together, because garrison_set_flags uses the list
// to know which entries to reset.
Garrison_State garrison_state;

namespace {

// Only the cell at the stand point is tested, not the whole footprint.
bool stand_cell_in_mask(i64 b) { return safezone_cell_in(bldg_stand(b)); }

// Free of garrisons and roof units, through its stand group.
bool bldg_free(i64 b) {
    // The marks sit under the stand group's number, so a unit on one building of the group blocks
    // the others too. A number beyond a table reads as unmarked.
    i64 a = bldg_alias(b);
    const Garrison_State& g = garrison_state;
    const Roof_State& r = roof_state;
    bool garrisoned = a >= 0 && (size_t)a < g.bldg_levels.size() && g.bldg_levels[(size_t)a] != 0;
    bool roofed = a >= 0 && (size_t)a < r.roof_marks.size() && r.roof_marks[(size_t)a] != 0;
    return !garrisoned && !roofed;
}

bool roof_tool(Tool t) {
    switch (t) {
        case Tool::Sniper: case Tool::Mortar: case Tool::Nest: case Tool::GasMortar: case Tool::FireMortar:
        case Tool::Howitzer: case Tool::MLRS: case Tool::Railgun: return true;
        default: return false;
    }
}

// The building under the mouse for the hover, or -1 while something blocks it.
i64 hovered_bldg() {
    if (menu_captures_input() || view_tilted()) return -1;
    V2 m = input.mouse_pos;
    if (screen_hover.over_hud) return -1;
    i64 b = bldg_at_point(screen_to_ground(m));
    // Returned as the stand group's number so that it can be compared with the marks and with the
    // building last placed on.
    return b < 0 ? -1 : bldg_alias(b);
}

}  // namespace

f32 garrison_bldg_price(i64 bldg) {
    f32 step = 0;
    f32 inc = config.cost_increase[(size_t)Stock_Item::Garrison];
    // The surcharge grows with the garrisons already standing: an increase of 25 with 4 of them
    // adds 100 before rounding. It relies on units_recount having run since the last change.
    if (inc > 0) step = (f32)money_round((f64)units.n_garrison * inc);
    return unit_price(Kind::Garrison, 1, bldg, Payload::Blast) + step;
}

bool bldg_takes_unit(i64 bldg) {
    if (bldg < 0 || bldg >= bldg_count() || bldg_destroyed(bldg) || !bldg_in_play(bldg)) return false;
    if (config.safezone_building_units_inside_only && !stand_cell_in_mask(bldg)) return false;
    return bldg_free(bldg);
}

// Only sets a flag, so several changes in a row cost a single scan of the buildings at the next
// garrison_labels_refresh.
void garrison_labels_stale() { garrison_state.prices_dirty = true; }

void garrison_labels_refresh() {
    Garrison_State& g = garrison_state;
    if (!g.prices_dirty) return;
    g.prices_dirty = false;
    // Starting from opposite infinities, lo stays above hi until a price is found, and that is the
    // test for none below.
    f32 lo = INFINITY, hi = -INFINITY;
    i64 n = bldg_count();
    for (i64 b = 0; b < n; ++b) {
        if (!bldg_takes_unit(b)) continue;
        f32 p = garrison_bldg_price(b);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    if (!(lo <= hi) && config.safezone_building_units_inside_only) {
        // No free building inside the zones: the bar still shows a price.
        for (i64 b = 0; b < n; ++b) {
            if (bldg_destroyed(b) || !bldg_in_play(b) || !bldg_free(b)) continue;
            f32 p = garrison_bldg_price(b);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
    }
    // Without any free building both ends become 0, so the infinities never reach the bar.
    g.bar_price_min = lo <= hi ? lo : 0;
    g.bar_price_max = lo <= hi ? hi : 0;
}

// The checks run from the building itself to the place and then the money, and the first that
// fails gives the message. Money is taken only after the spawn succeeded, so a refusal changes
// neither board nor funds.
i64 garrison_place(i64 bldg) {
    if (bldg < 0 || bldg >= bldg_count()) return -1;
    i64 b = bldg_alias(bldg);
    V2 p = bldg_stand(b);
    std::string_view reason = bldg_unpickable_reason(b);
    auto refuse = [&](std::string_view text) {
        place_error(p, text);
        flash_raise(text, true);
        return (i64)-1;
    };
    if (!reason.empty()) return refuse(reason);
    if (!bldg_in_play(b)) return refuse(lang_get("hud.outside_play_area"));
    if (config.safezone_building_units_inside_only && !stand_cell_in_mask(b))
        return refuse(lang_get("hud.outside_safe_zone"));
    // Priced before the spawn, so the new garrison doesn't raise its own surcharge.
    f32 price = garrison_bldg_price(b);
    if (funds_check(price, p)) return -1;
    // garrison_mark_set ignores numbers outside the table, so a table of the wrong size is rebuilt
    // first or the mark would be lost.
    if (garrison_state.bldg_levels.size() != (size_t)bldg_count()) garrison_refresh_flags();
    if (!garrison_spawn(b, 1)) return -1;
    // Every placed gun waits one cooldown of its kind before its first shot.
    units.timers[(size_t)(units.count - 1)] = tower_cooldown(Kind::Garrison, 1, Payload::Blast);
    garrison_mark_set(b, 1);
    money_take(price);
    // The next price reads the garrison count, so it is brought up to date at once.
    units_recount();
    return b;
}

// Puts a garrison on the board without price, zone or occupancy checks of its own; garrison_place
// makes those before calling. The mark is set only when the unit was really made.
bool garrison_spawn(i64 number, i64 level) {
    i64 b = bldg_alias(number);
    if (!spawn_garrison(b, level, bldg_site(b))) return false;
    garrison_mark_set(b, std::clamp<i64>(level, 1, 4));
    return true;
}

bool tower_level_up(i64 unit) {
    if (unit < 0 || unit >= units.count) return false;
    Kind k = units.kinds[(size_t)unit];
    // Other kinds are refused, and level 4 is the highest reached here. No money is taken; that is
    // left to the caller.
    if (k != Kind::Sniper && k != Kind::Mortar && k != Kind::Garrison && k != Kind::Nest) return false;
    i64 level = unit_level(unit);
    if (level >= 4) return false;
    set_unit_level(unit, level + 1, tower_cooldown(k, level + 1, unit_payload(unit)));
    // The garrison's level is also kept by building, so the mark must follow the unit.
    if (k == Kind::Garrison)
        if (std::optional<Garrison_Post> post = garrison_of_unit(unit)) garrison_mark_set(post->bldg, level + 1);
    return true;
}

// The view gets full copies, not references, so this must run again after each change to the
// marks.
void bldg_marks_publish() {
    Bldg_Unit_Marks& m = bldg_unit_marks;
    m.garrison_level = garrison_state.bldg_levels;
    m.tower = roof_state.roof_marks;
    m.garrisoned.clear();
    for (const auto& [b, level] : garrison_state.marks) m.garrisoned.push_back(b);
}

void garrison_mark_set(i64 bldg, i64 level) {
    Garrison_State& g = garrison_state;
    // An unchanged level returns before anything is marked stale, which spares the price scan and
    // the recolouring.
    if (bldg < 0 || (size_t)bldg >= g.bldg_levels.size() || g.bldg_levels[(size_t)bldg] == (u8)level) return;
    g.bldg_levels[(size_t)bldg] = (u8)level;
    auto it = std::find_if(g.marks.begin(), g.marks.end(), [&](const auto& m) { return m.first == bldg; });
    if (it != g.marks.end()) it->second = level;
    else g.marks.emplace_back(bldg, level);
    // Kept in order because garrison_set_flags compares whole lists; the same marks in another
    // order would look like a change.
    std::sort(g.marks.begin(), g.marks.end());
    g.prices_dirty = true;
    buildings.colors_dirty = true;
    bldg_marks_publish();
}

void garrison_set_flags(const std::vector<std::pair<i64, i64>>& list) {
    Garrison_State& g = garrison_state;
    size_t n = (size_t)std::max<i64>(bldg_count(), 0);
    // A different building count means the old numbers no longer fit the table, so levels and
    // marks start again from empty.
    if (g.bldg_levels.size() != n) {
        g.bldg_levels.assign(n, 0);
        g.marks.clear();
        buildings.colors_dirty = true;
        bldg_marks_publish();
    }
    if (list == g.marks) return;
    // Resets just the buildings in the old list, not the whole table, so a level set without an
    // entry in marks would stay behind. This has to come before the new levels, as a building may
    // be in both lists.
    for (const auto& [b, l] : g.marks)
        if ((size_t)b < n) g.bldg_levels[(size_t)b] = 0;
    for (const auto& [b, l] : list)
        if (b >= 0 && (size_t)b < n) g.bldg_levels[(size_t)b] = (u8)l;
    g.marks = list;
    g.prices_dirty = true;
    buildings.colors_dirty = true;
    bldg_marks_publish();
}

namespace {

void garrison_marks_from(const std::vector<i64>& rows) {
    std::vector<std::pair<i64, i64>> list;
    for (i64 i : rows) {
        // Rows that are out of range or not garrisons are passed over, so a mixed list of building
        // units can be handed in.
        if (i < 0 || i >= units.count || units.kinds[(size_t)i] != Kind::Garrison) continue;
        std::optional<Garrison_Post> post = garrison_of_unit(i);
        if (!post || post->bldg < 0 || post->bldg >= bldg_count()) continue;
        list.emplace_back(post->bldg, unit_level(i));
    }
    std::sort(list.begin(), list.end());
    garrison_set_flags(list);
}

}  // namespace

// Goes through all units instead of roof_units, so the marks are rebuilt without relying on that
// list.
void garrison_refresh_flags() {
    std::vector<i64> all((size_t)units.count);
    for (i64 i = 0; i < units.count; ++i) all[(size_t)i] = i;
    garrison_marks_from(all);
    roof_set_flags({}, true);
}

void garrison_sync() {
    // The list of building units is renewed first because both kinds of marks are read from it.
    sync_roof_units();
    garrison_marks_from(roof_units);
    roof_set_flags(roof_units, false);
    Garrison_State& g = garrison_state;
    bool planning = game_status.game_state == Game_State::Planning;
    Tool t = tool_armed();
    g.tower_hover_bldg = -1;
    if (planning && roof_tool(t)) {
        // While aiming, the building chosen for the shot or post stays the hovered one, wherever
        // the mouse goes.
        if (tool_state.aiming) g.tower_hover_bldg = tool_state.aim_building;
        else g.tower_hover_bldg = hovered_bldg();
    }
    g.garrison_hover_bldg = planning && t == Tool::Garrison ? hovered_bldg() : -1;
    i64 hovered = g.garrison_hover_bldg >= 0 ? g.garrison_hover_bldg : g.tower_hover_bldg;
    // The last placed building is remembered only while the mouse stays on it.
    if (hovered != g.last_placed_bldg) g.last_placed_bldg = -1;
}

std::optional<Garrison_Post> garrison_of_unit(i64 unit) {
    if (unit < 0 || unit >= units.count || units.kinds[(size_t)unit] != Kind::Garrison) return std::nullopt;
    // Posts are keyed by the unit's id, not its row in the unit arrays.
    auto it = units.garrison_posts.find(units.ids[(size_t)unit]);
    if (it == units.garrison_posts.end()) return std::nullopt;
    return it->second;
}

i64 bldg_held_by(i64 bldg) {
    if (bldg < 0) return -1;
    i64 a = bldg_alias(bldg);
    // The marks answer for a free building without a walk through the units.
    if (bldg_free(a)) return -1;
    sync_roof_units();
    for (i64 i : roof_units) {
        Kind k = units.kinds[(size_t)i];
        // A garrison is matched by the building in its post, other units by the stand point they
        // are on.
        if (k == Kind::Garrison) {
            std::optional<Garrison_Post> post = garrison_of_unit(i);
            if (post && post->bldg == a) return i;
        } else if (bldg_at_stand_point(units.positions[(size_t)i]) == a) {
            return i;
        }
    }
    return -1;
}

f32 garrison_reach(i64 unit) {
    std::optional<Garrison_Post> post = garrison_of_unit(unit);
    if (!post) return 0;
    f32 r = post->reach;
    i64 level = unit_level(unit);
    // The level factor applies from level 2 and only if the config lets levels raise range. Its
    // square root is taken, so a table entry of 4 doubles the reach. Capping the level at 7 keeps
    // the index at 6 or below.
    if (level >= 2 && (config.garrison_level_up & level_bit(Level_Stat::Range)))
        r *= std::sqrt(LEVEL_MULT[std::min<i64>(level, 7) - 1]);
    // A unit without a boost entry keeps its reach; otherwise the boost multiplies on top of the
    // level, and the radio factor at the unit's position comes last.
    auto bo = units.boosts.find(units.ids[(size_t)unit]);
    if (bo != units.boosts.end()) r *= bo->second.range_mult;
    return r * radio_range_factor_at(units.positions[(size_t)unit]);
}

