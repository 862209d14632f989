/*
 * Builds the card of tips shown in planning after a battle, and keeps it up to date. debrief_build
 * takes the pending mark from battle_hints, gathers Tip_Facts from the battle's records and the
 * present board, lets tips_pick choose by priority, rotates the lead and fills tip_card. Each
 * entry stores the baseline or threshold that entry_dealt later compares with the live board.
 * tips_recheck runs on elapsed time: it hides the card outside planning, repeats those tests and
 * handles the game speed nudge. Show counts are kept in player_settings and saved, so the limits
 * on repeated tips outlast a session.
 */
#include "tips/restart_tips.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "input/world_press.h"
#include "install/install.h"
#include "lang/lang.h"
#include "menus/settings.h"
#include "planning/building_classes.h"
#include "planning/garrison.h"
#include "planning/loadout_levels.h"
#include "planning/loadout_names.h"
#include "planning/roster.h"
#include "planning/special_reach.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "state/admin_args.h"
#include "state/confirm_modal.h"
#include "state/flash.h"
#include "state/menu_status.h"
#include "state/money_text.h"
#include "state/player_settings.h"
#include "tips/ability_texts.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "zones/battle_hints.h"
#include "zones/fortify.h"
#include "zones/safezone.h"
#include "zones/zone_prices.h"

namespace {

// Indexed by Tip_Id, so the order must follow that enum. For Other_Units the key here is not what
// picks the text; other_units_text chooses one by the suggestion.
constexpr const char* TEXT_KEYS[TIP_ID_COUNT] = {
    "tips.no_cover",       "tips.dead_zone",        "tips.gun_lost",         "tips.fortify",
    "tips.zone_big",       "tips.unused_ability",   "tips.unspent_money",    "tips.unspent_sp",
    "tips.units_equip",    "tips.battle_abilities", "tips.save_civilians",   "tips.add_gates",
    "tips.explosives",     "tips.special_buildings", "tips.swimmers",        "tips.breach_won",
};

// Same order as TEXT_KEYS; tips_id_name reads it.
constexpr const char* TIP_NAMES[TIP_ID_COUNT] = {
    "no_cover", "dead_zone", "gun_lost", "fortify", "zone_big", "unused_ability", "unspent_money", "unspent_sp",
    "other_units", "battle_abilities", "save_civilians", "add_gates", "explosives", "special_buildings", "swimmers",
    "breach_won",
};

std::string_view num0(f32 v) { return frame_text_format("%.0f", (double)v); }
std::string_view num(i64 v) { return frame_text_format("%lld", (long long)v); }

// Guns on the board covering p (world metres), and those whose reach gets
// there but whose least reach holds it (the last such gun's kind and least reach).
struct Board_Cover {
    // A gun counts in one of the two at most, and a gun out of reach in neither.
    i64 covering = 0, too_close = 0;
    Kind close_kind{};
    f32 close_min = 0;
};
Board_Cover board_cover(V2 p) {
    Board_Cover c;
    for (i64 r = 0; r < units.count; r++) {
        Placed_Stats g;
        if (!placed_unit_stats(r, radio_range_factor_at(units.positions[(size_t)r]), &g)) continue;
        if (gun_covers(g, p)) {
            c.covering++;
            continue;
        }
        const V2 to = p - g.pos;
        const f32 d = std::sqrt(to.x * to.x + to.y * to.y);
        // With range 100 and least range 30, a gun 20 m away that does not cover p counts as too
        // close; one 120 m away is simply out of reach.
        if (d <= g.range && d < g.min_range) {
            c.too_close++;
            c.close_kind = g.kind;
            c.close_min = g.min_range;
        }
    }
    return c;
}

f32 seg_dist2(V2 p, V2 a, V2 b) {
    const V2 ab = b - a, ap = p - a;
    const f32 l2 = ab.x * ab.x + ab.y * ab.y;
    // Clamping keeps the nearest point on the segment: from (0,0) to (10,0) with p (13,4), t is
    // 1.3, cut to 1, and the result is 9 + 16 = 25. An edge of zero length takes t = 0, which
    // avoids dividing by zero.
    const f32 t = l2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / l2, 0.0f, 1.0f) : 0.0f;
    const V2 q = a + ab * t - p;
    return q.x * q.x + q.y * q.y;
}

// The zone edge a broken wall cell at p (world metres) stood on: the nearest
// edge within two cells. False when none is that near.
bool breach_edge(V2 p, i64* zone, size_t* edge) {
    const f32 reach = 2 * buildings.cell_size + 1;
    // Distances are compared squared. With a cell size of 4 the reach is 9 and best starts at 81,
    // so an edge exactly at the reach still counts, and of two equally near edges the later one
    // wins.
    f32 best = reach * reach;
    bool found = false;
    const std::vector<Safe_Zone>& zs = zone_state.zones;
    for (size_t z = 0; z < zs.size(); z++) {
        const std::vector<V2>& c = zs[z].corners;
        // Three or more corners form a closed ring whose last edge returns to the first corner.
        // Two corners make a single edge, which would be counted twice as a ring, and fewer make
        // none.
        const size_t edges = c.size() >= 3 ? c.size() : c.size() == 2 ? 1 : 0;
        for (size_t i = 0; i < edges; i++) {
            const f32 d2 = seg_dist2(p, c[i], c[(i + 1) % c.size()]);
            if (d2 <= best) {
                best = d2;
                *zone = (i64)z;
                *edge = i;
                found = true;
            }
        }
    }
    return found;
}

// The fortify level of the edge the breach was on now: 1 when none is found.
i64 breach_edge_level(V2 p) {
    i64 z = -1;
    size_t e = 0;
    if (!breach_edge(p, &z, &e)) return 1;
    // Read afresh at each recheck, so raising the edge shows up against the level stored in the
    // entry.
    return std::clamp<i64>(zone_edge_level(zone_state.zones[(size_t)z], e), 1, fortify_top_level());
}

bool special_class(i64 b) {
    const Bldg_Class c = bldg_class_of(b);
    return c == Bldg_Class::Armory || c == Bldg_Class::Civic || c == Bldg_Class::Rescue || c == Bldg_Class::Trade;
}
// A standing special building of those classes that a unit can go on.
bool special_counted(i64 b) {
    // The index is checked before the class is looked up. The destroyed list may be shorter than
    // rects; a building past its end counts as standing.
    const bool standing = b >= 0 && (size_t)b < buildings.rects.size() &&
                          !((size_t)b < buildings.destroyed.size() && buildings.destroyed[(size_t)b]);
    return standing && special_class(b) && bldg_unpickable_reason(b).empty();
}
V2 rect_centre(const Rect& r) { return (r.min + r.max) * 0.5f; }

i64 gun_kinds_on_board(Kind* one) {
    // Counts kinds, not guns: three nests and one sniper give 2. The first kind present in this
    // order goes to *one, which is left untouched on an empty board.
    const std::pair<Kind, i64> order[] = {{Kind::Battleship, units.n_battleship}, {Kind::Nest, units.n_nest},
                                          {Kind::Mortar, units.n_mortar},         {Kind::Sniper, units.n_sniper},
                                          {Kind::Garrison, units.n_garrison}};
    i64 n = 0;
    for (const auto& [k, count] : order)
        if (count > 0) {
            if (n == 0) *one = k;
            n++;
        }
    return n;
}

bool any_unlocked(std::initializer_list<Tool> tools) {
    for (Tool t : tools)
        if (tool_unlocked(t)) return true;
    return false;
}

// Taken as the baseline when the card is built and compared again in entry_dealt, so one more
// mortar, mine or C4 settles the tip.
i64 explosives_on_board() { return units.n_mortar + units.n_mine + units.n_c4; }

Tool suggest_tool(Tip_Suggest s) {
    switch (s) {
        case Tip_Suggest::Mortar: return Tool::Mortar;
        case Tip_Suggest::Sniper: return Tool::Sniper;
        case Tip_Suggest::Garrison: return Tool::Garrison;
        case Tip_Suggest::Turret: return Tool::Nest;
        default: return Tool::None;
    }
}

// The text of the "try other units" tip.
std::string_view other_units_text(const Tip_Facts& f) {
    const std::string_view have = tips_units_key(f.gun_in_use);
    std::string_view t;
    switch (f.suggestion) {
        case Tip_Suggest::Mortar:
            t = lang_fill("tips.units_mortar", {{"have", have}, {"n", num(f.crowd_near_breach)}});
            break;
        case Tip_Suggest::Sniper:
            t = lang_fill("tips.units_sniper", {{"have", have}, {"h", num0(f.suggest_size)}, {"r", num0(f.suggest_reach)}});
            break;
        case Tip_Suggest::Garrison:
            t = lang_fill("tips.units_garrison", {{"have", have}, {"w", num0(f.suggest_size)}, {"r", num0(f.suggest_reach)}});
            break;
        case Tip_Suggest::Turret: t = lang_fill("tips.units_turret", {{"have", have}}); break;
        default: return {};
    }
    // A suggested tool that the roster does not hold gets its tip wrapped in a second text, with
    // the first one filled in as a part.
    if (!roster_holds(suggest_tool(f.suggestion))) t = lang_fill("tips.units_equip", {{"tip", t}});
    return t;
}

std::string_view explosives_text() {
    std::array<std::string_view, 3> names;
    // Names are packed from the front, so n both counts them and selects the list text. These
    // groups must match those behind explosive_families in tips_restart_collect: tips_pick offers
    // this tip only when that count is above 0, which keeps the list from being empty.
    size_t n = 0;
    if (any_unlocked({Tool::Mortar, Tool::GasMortar, Tool::FireMortar, Tool::Howitzer, Tool::MLRS}))
        names[n++] = lang_get("tips.explosives.mortar");
    if (any_unlocked({Tool::Mine, Tool::ChemMine})) names[n++] = lang_get("tips.explosives.mine");
    if (any_unlocked({Tool::C4, Tool::Napalm})) names[n++] = lang_get("tips.explosives.c4");
    std::string_view list;
    if (n == 1) list = lang_fill("tips.explosives.list1", {{"a", names[0]}});
    if (n == 2) list = lang_fill("tips.explosives.list2", {{"a", names[0]}, {"b", names[1]}});
    if (n == 3) list = lang_fill("tips.explosives.list3", {{"a", names[0]}, {"b", names[1]}, {"c", names[2]}});
    return lang_fill("tips.explosives", {{"list", list}});
}

std::string_view item_name(u8 item) { return frame_text_push(loadout_item_name(item)); }
std::string_view item_key(u8 item) { return frame_text_push(battle_slot_marker(item)); }

f32 unspent_threshold(f32 stage_money) {
    // The larger of a fixed floor and a share of the stage's money: with a floor of 100 and 20
    // percent, 1000 gives 200 and 300 gives 100. tips_pick and fill_entry both use it, so the tip
    // starts and ends at the same amount.
    return std::max(config.tips_unspent_money_min, stage_money * config.tips_unspent_money_percent / 100);
}

// The corner average of the zone of the largest area (map coordinates).
bool biggest_zone_centre(V2* out) {
    f32 best = 0;
    bool found = false;
    for (const Safe_Zone& z : zone_state.zones) {
        const std::vector<V2>& c = z.corners;
        if (c.size() < 3) continue;
        f32 a = 0;
        V2 sum = {0, 0};
        // Shoelace sum over the ring; its sign depends on the winding, hence the fabs below. A 10
        // by 20 rectangle sums to 400 either way round, which is halved to 200.
        for (size_t i = 0; i < c.size(); i++) {
            const V2 p = c[i], q = c[(i + 1) % c.size()];
            a += p.x * q.y - q.x * p.y;
            sum = sum + p;
        }
        a = std::fabs(a) * 0.5f;
        // Strictly greater, so a zone without area is never chosen and the first of two equal
        // zones stays.
        if (a > best) {
            best = a;
            *out = sum * (1.0f / (f32)c.size()) + install_world.crop_offset;
            found = true;
        }
    }
    return found;
}

// The centre of the counted special building nearest to any zone corner.
bool nearest_special(V2* out) {
    // Infinity doubles as the mark for nothing found: without a counted building or a zone corner
    // it is never replaced, and the function returns false.
    f32 best = INFINITY;
    for (i32 b : building_classes.special_list) {
        if (!special_counted(b)) continue;
        const V2 c = rect_centre(buildings.rects[(size_t)b]);
        for (const Safe_Zone& z : zone_state.zones)
            for (V2 k : z.corners) {
                const V2 d = k - c;
                const f32 d2 = d.x * d.x + d.y * d.y;
                if (d2 < best) {
                    best = d2;
                    *out = c + install_world.crop_offset;
                }
            }
    }
    return best < INFINITY;
}

// Works in two passes over the id: the first makes the text and the value to compare with later,
// the second finds the place on the map the tip points at. A new tip with a baseline needs its
// matching case in entry_dealt.
void fill_entry(Tip_Entry* e, Tip_Id id, const Tip_Facts& f) {
    const Battle_Hints& h = battle_hints;
    *e = Tip_Entry{};
    e->tip = id;
    std::string_view text;
    const std::string_view key = TEXT_KEYS[(size_t)id];
    switch (id) {
        case Tip_Id::Dead_Zone:
            text = lang_fill(key, {{"unit", tips_unit_key(f.too_close_kind)}, {"m", num0(f.too_close_min)}});
            break;
        case Tip_Id::Gun_Lost:
            text = lang_fill(key, {{"unit", tips_unit_key(f.covering_kind)}});
            // The guns covering the breach now, not during the battle, so only one added after
            // this point settles the tip.
            e->baseline = f.covering_now;
            break;
        case Tip_Id::Fortify:
            text = lang_fill(key, {{"lv", num(f.edge_level)}, {"next", num(f.next_level)},
                                   {"money", money_text(f.money)}, {"cost", money_text(f.fortify_cost)}});
            e->baseline = f.edge_level;
            break;
        case Tip_Id::Zone_Too_Big: text = lang_fill(key, {{"p", num0(f.wall_share)}}); break;
        case Tip_Id::Unused_Ability:
            text = lang_fill(key, {{"item", item_name(f.ability_ready_item)}, {"key", item_key(f.ability_ready_item)}});
            break;
        case Tip_Id::Unspent_Money:
            text = lang_fill(key, {{"money", money_text(f.money)}});
            e->threshold = unspent_threshold(f.stage_money);
            break;
        case Tip_Id::Unspent_SP:
            text = lang_fill(key, {{"n", num(f.sp_left)}});
            e->baseline = f.sp_left;
            break;
        case Tip_Id::Other_Units: text = other_units_text(f); break;
        case Tip_Id::Battle_Abilities:
            text = lang_fill(key, {{"item", item_name(f.ability_left_item)}, {"key", item_key(f.ability_left_item)}});
            break;
        case Tip_Id::Explosives:
            text = explosives_text();
            e->baseline = explosives_on_board();
            break;
        case Tip_Id::Swimmers:
            text = lang_get(key);
            e->baseline = board_cover(h.swim_hint_point - install_world.crop_offset).covering;
            break;
        default: text = lang_get(key); break;
    }
    // The span stops one byte short of TIP_TEXT_BYTES, so the text cannot reach the last byte.
    tip_text_put(std::span<char>(e->text.data(), TIP_TEXT_BYTES - 1), text);
    switch (id) {
        case Tip_Id::No_Cover: case Tip_Id::Dead_Zone: case Tip_Id::Gun_Lost: case Tip_Id::Fortify:
        case Tip_Id::Unspent_Money:
            e->has_spot = true;
            // The recorded breach and swim points are map coordinates, as are the results of the
            // two helpers below, so spots are stored without conversion.
            e->spot = h.first_breach.point;
            break;
        // When no zone has an area the helper returns false and the entry simply has no spot.
        case Tip_Id::Zone_Too_Big: e->has_spot = biggest_zone_centre(&e->spot); break;
        case Tip_Id::Special_Buildings: e->has_spot = nearest_special(&e->spot); break;
        case Tip_Id::Swimmers:
            e->has_spot = true;
            e->spot = h.swim_hint_point;
            break;
        default: break;
    }
}

// Whether the player has dealt with the tip, by the board as it stands now;
// false in *tested for the tips no change of the board answers.
bool entry_dealt(const Tip_Entry& e, bool* tested) {
    // Board and zone tests work in world metres, so the crop offset is taken off the recorded map
    // point first.
    const V2 breach = battle_hints.first_breach.point - install_world.crop_offset;
    *tested = true;
    switch (e.tip) {
        case Tip_Id::No_Cover: case Tip_Id::Dead_Zone: return board_cover(breach).covering > 0;
        // Compared with the baseline and not with 0, since other guns may already cover the place:
        // with 2 at build time it takes a third.
        case Tip_Id::Gun_Lost: return board_cover(breach).covering > e.baseline;
        case Tip_Id::Fortify: return breach_edge_level(breach) > e.baseline;
        case Tip_Id::Zone_Too_Big: return zone_wall_share_pct() < config.tips_wall_share_percent;
        case Tip_Id::Unspent_Money: return stage_globals.money < e.threshold;
        case Tip_Id::Unspent_SP: return loadout_sp_left() < e.baseline;
        case Tip_Id::Other_Units: {
            Kind one{};
            return gun_kinds_on_board(&one) > 1;
        }
        case Tip_Id::Add_Gates: return !gate_plan.gate_spots.empty();
        case Tip_Id::Explosives: return explosives_on_board() > e.baseline;
        case Tip_Id::Special_Buildings: return tips_specials_used();
        case Tip_Id::Swimmers:
            return board_cover(battle_hints.swim_hint_point - install_world.crop_offset).covering > e.baseline;
        // With *tested false the caller leaves the entry's dealt flag as it was.
        default: *tested = false; return false;
    }
}

// Builds the pending card; forced builds it with the tips switched off.
void debrief_build(bool forced) {
    Battle_Hints& h = battle_hints;
    if (!h.debrief_pending) return;
    // Cleared before the checks below, so one finished battle gives one attempt, even when tips
    // are off or none fits.
    h.debrief_pending = false;
    if (!player_settings.restart_tips && !forced) return;
    const Tip_Facts f = tips_restart_collect();
    Tip_Pick pick = tips_pick(f);
    if (pick.count == 0) return;
    // Has to come before the entries are filled, because they copy the order of the pick. It gets
    // the zone tip's show count from before this card adds to it.
    tips_lead_rotate(&pick, f.zone_shows);
    Tip_Card& c = tip_card;
    Player_Settings& p = player_settings;
    c.count = pick.count;
    c.index = 0;
    for (i64 i = 0; i < pick.count; i++) {
        const Tip_Id id = pick.ids[(size_t)i];
        fill_entry(&c.entries[(size_t)i], id, f);
        // Only tips that made it onto the card are counted; tips_pick compares these counts with
        // its limits on later runs.
        if (id == Tip_Id::Zone_Too_Big) p.tips_zone_shows++;
        if (id == Tip_Id::Other_Units) p.tips_units_shows++;
        if (id == Tip_Id::Battle_Abilities) p.tips_ability_shows++;
        if (id == Tip_Id::Special_Buildings) p.tips_special_shows++;
    }
    // Zero makes the next tips_recheck test the entries at once instead of after half a second.
    c.recheck_timer = 0;
    c.shown = true;
    settings_save();
}

}  // namespace

// An id outside the table gives an empty string, not a read past its end.
const char* tips_id_name(Tip_Id id) { return (size_t)id < TIP_ID_COUNT ? TIP_NAMES[(size_t)id] : ""; }

// Returns the translated text, not the key; a kind without a case gives an empty view.
// tips_units_key works the same way with its own set of texts.
std::string_view tips_unit_key(Kind k) {
    switch (k) {
        case Kind::Sniper: return lang_get("tips.unit.sniper");
        case Kind::Mortar: return lang_get("tips.unit.mortar");
        case Kind::Garrison: return lang_get("tips.unit.garrison");
        case Kind::Nest: return lang_get("tips.unit.turret");
        case Kind::Battleship: return lang_get("tips.unit.battleship");
        default: return {};
    }
}

std::string_view tips_units_key(Kind k) {
    switch (k) {
        case Kind::Sniper: return lang_get("tips.units.sniper");
        case Kind::Mortar: return lang_get("tips.units.mortar");
        case Kind::Garrison: return lang_get("tips.units.garrison");
        case Kind::Nest: return lang_get("tips.units.turret");
        case Kind::Battleship: return lang_get("tips.units.battleship");
        default: return {};
    }
}

bool tips_specials_used() {
    const Ability_Counts a = bldg_glow_list();
    // One positive count in the glow list is enough. The loop after it looks for what else counts
    // as use: an armory set to Speed or Range that is held by a unit.
    for (i64 n : a.n)
        if (n > 0) return true;
    for (i32 b : building_classes.special_list) {
        if (!special_counted(b) || bldg_class_of(b) != Bldg_Class::Armory) continue;
        const Bldg_Ability pick = bldg_ability_of(b);
        if ((pick == Bldg_Ability::Speed || pick == Bldg_Ability::Range) && bldg_held_by(b) >= 0) return true;
    }
    return false;
}

Tip_Facts tips_restart_collect() {
    const Battle_Hints& h = battle_hints;
    const First_Breach& fb = h.first_breach;
    Tip_Facts f;
    f.breached = fb.seen;
    f.lost = h.lost;
    f.won = h.won;
    // Without a breach these fields keep their defaults, and tips_pick reads them only when
    // breached is set.
    if (f.breached) {
        const V2 p = fb.point - install_world.crop_offset;
        const Board_Cover c = board_cover(p);
        f.covering_now = c.covering;
        f.too_close_now = c.too_close;
        f.too_close_kind = c.close_kind;
        f.too_close_min = c.close_min;
        size_t e = 0;
        f.edge_found = breach_edge(p, &f.edge_zone, &e);
        if (f.edge_found) {
            const Safe_Zone& z = zone_state.zones[(size_t)f.edge_zone];
            f.edge_level = zone_edge_level(z, e);
            // The step is figured from the zone's lowest edge, not the breached one: with the
            // lowest at 2 and the broken edge at 3, next_level is 3.
            f.next_level = zone_low_level(z) + 1;
            // A cost of 0 stands for no step left to buy, and tips_pick then drops the fortify
            // tip.
            f.fortify_cost = zone_low_level(z) >= fortify_top_level() ? 0 : fortify_step_price(f.edge_zone, f.next_level, true);
        }
    }
    // These two come from the moment of the breach, while covering_now above is the present board;
    // Gun_Lost needs the former, No_Cover and Dead_Zone the latter.
    f.guns_covering = fb.guns_lost + fb.guns_standing;
    f.guns_covering_alive = fb.guns_standing;
    f.covering_kind = fb.lost_kind;
    f.money = stage_globals.money;
    f.stage_money = stage_crowd_grant();
    f.wall_share = zone_wall_share_pct();
    f.sheltered_at_ready = h.sheltered_at_ready;
    f.bronze = config.bronze_percent;
    f.crowd_near_breach = fb.zombies_near;
    // Slots are stored one higher than the item, with 0 for none: slot 3 means item 2. Testing for
    // 0 first keeps the subtraction from wrapping round in the u8.
    f.ability_ready = fb.ready_slot > 0;
    f.ability_ready_item = fb.ready_slot > 0 ? (u8)(fb.ready_slot - 1) : 0;
    f.ability_left = h.left_slot > 0;
    f.ability_left_item = h.left_slot > 0 ? (u8)(h.left_slot - 1) : 0;
    f.sp_left = std::max<i64>(0, loadout_sp_left());
    f.gun_types = gun_kinds_on_board(&f.gun_in_use);
    // A suggestion is made only when a single gun kind stands on the board. The first case that
    // fits wins, and the site searches run only after the cheaper tests have passed.
    if (f.gun_types == 1) {
        const Kind g = f.gun_in_use;
        Tip_Site roof, wide;
        if (g != Kind::Mortar && f.crowd_near_breach >= config.tips_crowd_min && tool_unlocked(Tool::Mortar)) {
            f.suggestion = Tip_Suggest::Mortar;
        } else if (g != Kind::Sniper && tool_unlocked(Tool::Sniper) && (roof = tip_site_best(Kind::Sniper)).site >= 0) {
            f.suggestion = Tip_Suggest::Sniper;
            f.suggest_size = roof.value;
            f.suggest_reach = sniper_roof_band(sniper_roof_keys(config), roof.value, 0).reach;
        } else if (g != Kind::Garrison && tool_unlocked(Tool::Garrison) &&
                   (wide = tip_site_best(Kind::Garrison)).site >= 0) {
            f.suggestion = Tip_Suggest::Garrison;
            f.suggest_size = wide.value;
            // The site's value is a side length and the reach function is given its square: 12
            // becomes 144.
            f.suggest_reach = garrison_reach_for(0, wide.value * wide.value);
        } else if (!(g == Kind::Nest && units.n_battleship == 0) && tool_unlocked(Tool::Nest)) {
            // Reached when none of the three above fits; a board of nests alone gets no suggestion
            // from this case.
            f.suggestion = Tip_Suggest::Turret;
        }
    }
    const Player_Settings& p = player_settings;
    f.units_shows = p.tips_units_shows;
    f.ability_shows = p.tips_ability_shows;
    f.special_shows = p.tips_special_shows;
    f.zone_shows = p.tips_zone_shows;
    f.gates = (i64)gate_plan.gate_spots.size();
    // The horde as a share of the people present at the start: 30 against 200 gives 15. With
    // nobody recorded it is 0, which avoids dividing by zero.
    f.horde_pct = h.people_at_ready > 0 ? (f32)fb.horde * 100.0f / (f32)h.people_at_ready : 0.0f;
    for (i32 b : building_classes.special_list)
        if (special_counted(b)) f.specials++;
    f.specials_used = tips_specials_used();
    f.swimmer_seen = h.swim_hint_seen;
    // Each group adds 1 when at least one of its tools is unlocked, so the result runs from 0 to
    // 3.
    f.explosive_families = (i64)any_unlocked({Tool::Mortar, Tool::GasMortar, Tool::FireMortar, Tool::Howitzer, Tool::MLRS}) +
                           (i64)any_unlocked({Tool::Mine, Tool::ChemMine}) + (i64)any_unlocked({Tool::C4, Tool::Napalm});
    return f;
}

// Decides from the facts and the config alone and changes no state. The order of the add calls is
// the priority, so moving one changes both which tip leads and which are dropped from a full card.
Tip_Pick tips_pick(const Tip_Facts& f) {
    Tip_Pick p;
    auto add = [&](Tip_Id id) {
        // Once the card is full, further tips are dropped silently.
        if (p.count < TIP_CARD_MAX) p.ids[(size_t)p.count++] = id;
    };
    const Config& c = config;
    const i64 general_max = c.tips_general_max_shows;
    if (f.swimmer_seen) add(Tip_Id::Swimmers);
    if (f.breached) {
        if (f.won) add(Tip_Id::Breach_Won);
        const bool zone_big =
            f.wall_share >= c.tips_wall_share_percent && f.sheltered_at_ready >= f.bronze + c.tips_shelter_margin_percent;
        // Up to its lead limit the zone tip goes in ahead of the gun tips; after that it is still
        // added, but below fortify. With a limit of 2, shows 0 and 1 lead and 2 does not.
        const bool zone_leads = zone_big && f.zone_shows < c.tips_zone_big_lead_shows;
        if (zone_leads) add(Tip_Id::Zone_Too_Big);
        // Gun_Lost needs guns that covered the breach and none left standing. Otherwise a place
        // with no cover now gets Dead_Zone if some gun is too close to it, or No_Cover if not.
        if (f.guns_covering >= 1 && f.guns_covering_alive == 0) add(Tip_Id::Gun_Lost);
        else if (f.covering_now == 0) add(f.too_close_now > 0 ? Tip_Id::Dead_Zone : Tip_Id::No_Cover);
        if (f.horde_pct >= c.tips_horde_percent && f.explosive_families > 0) add(Tip_Id::Explosives);
        const i64 top = std::clamp<i64>(c.wall_max_level, 1, 7);
        // Offered only when the step exists and the money at hand pays for it.
        const bool fortify = f.edge_found && f.edge_level < top && f.fortify_cost > 0 && f.fortify_cost <= f.money;
        if (fortify) add(Tip_Id::Fortify);
        if (zone_big) {
            // A zone that is too big never gets the advice to shelter more people; that branch is
            // tried only when zone_big is false.
            if (!zone_leads) add(Tip_Id::Zone_Too_Big);
        } else if (f.sheltered_at_ready < c.tips_small_zone_percent) {
            add(Tip_Id::Save_Civilians);
            if (f.gates == 0) add(Tip_Id::Add_Gates);
        }
        if (f.ability_ready) add(Tip_Id::Unused_Ability);
        // Left out when fortify is offered, so the same money is not advised on twice, and given
        // after a lost battle only.
        if (!fortify && f.lost && f.money >= unspent_threshold(f.stage_money)) add(Tip_Id::Unspent_Money);
        if (f.sp_left > 0) add(Tip_Id::Unspent_SP);
    }
    // From here on the tips do not depend on a breach, so a clean win can still get a card.
    if (f.specials > 0 && !f.specials_used && f.special_shows < general_max) add(Tip_Id::Special_Buildings);
    // At most one of these two is added, and the abilities tip also needs a battle without a
    // breach.
    if (f.gun_types == 1 && f.suggestion != Tip_Suggest::None && f.units_shows < general_max)
        add(Tip_Id::Other_Units);
    else if (!f.breached && f.ability_left && f.ability_shows < general_max)
        add(Tip_Id::Battle_Abilities);
    return p;
}

void tips_lead_rotate(Tip_Pick* pick, i64 zone_shows) {
    Tip_Card& c = tip_card;
    if (pick->count < 1) return;
    std::array<Tip_Id, TIP_CARD_MAX>& ids = pick->ids;
    const bool zone_may_lead = ids[0] == Tip_Id::Zone_Too_Big && zone_shows < config.tips_zone_big_lead_shows;
    // A tip may lead two cards running and then swaps with the second: if A and B are picked in
    // that order every time, the leads go A, A, B, A, A, B. A card with one tip has nothing to
    // swap, and the zone tip is exempt below its lead limit.
    if (pick->count >= 2 && c.lead_repeats > 1 && ids[0] == c.lead_tip && !zone_may_lead) std::swap(ids[0], ids[1]);
    if (ids[0] == c.lead_tip) {
        c.lead_repeats++;
    } else {
        c.lead_tip = ids[0];
        c.lead_repeats = 1;
    }
}

void tips_debrief_build() { debrief_build(false); }

void tips_recheck(f32 dt) {
    Tip_Card& c = tip_card;
    Player_Settings& p = player_settings;
    const Game_State gs = game_status.game_state;
    // Leaving planning drops the card for good, since nothing here shows it again; only a new
    // build does.
    if (c.shown && gs != Game_State::Planning) c.shown = false;
    if (c.glow_timer > 0) c.glow_timer = gs == Game_State::Planning ? std::max(0.0f, c.glow_timer - dt) : 0.0f;
    if (c.shown) {
        c.recheck_timer -= dt;
        if (c.recheck_timer <= 0) {
            c.recheck_timer = 0.5f;
            for (i64 i = 0; i < c.count; i++) {
                Tip_Entry& e = c.entries[(size_t)i];
                bool tested = false;
                const bool dealt = entry_dealt(e, &tested);
                // Overwritten in both directions, so a tip settled by placing a gun becomes open
                // again when that gun is removed.
                if (tested) e.dealt = dealt;
            }
        }
    }
    // Both nudge timers run down ahead of the return below, so they also expire during a pause or
    // outside a battle.
    if (c.nudge_timer > 0) c.nudge_timer = std::max(0.0f, c.nudge_timer - dt);
    if (retry_nudge > 0) retry_nudge = std::max(0.0f, retry_nudge - dt);
    // Not while the performance test's summary shows or the co-op battle is held.
    if (!play_running() || game_status.paused || confirm_modal.open) return;
    if (game_status.game_speed < 3) {
        // Adds up time spent below speed 3 while the battle runs. The count goes on with tips
        // switched off; only the nudge is held back.
        c.slow_seconds += dt;
        if (!p.restart_tips || p.tips_speed_used || c.nudge_shown) return;
        // With a limit of 60 seconds, 40 slow ones followed by a moment at speed 3 start again
        // from 0. nudge_shown then blocks a repeat, and nothing in this function clears it.
        if (p.tips_speed_shows < config.tips_general_max_shows && c.slow_seconds >= config.tips_speed_nudge_seconds) {
            c.nudge_shown = true;
            c.nudge_timer = config.tips_speed_nudge_show_seconds;
            p.tips_speed_shows++;
            settings_save();
        }
    } else {
        c.slow_seconds = 0;
        c.nudge_timer = 0;
        // Reaching speed 3 once ends the nudge for later battles too. The test keeps the settings
        // from being written again on every call at that speed.
        if (!p.tips_speed_used) {
            p.tips_speed_used = true;
            settings_save();
        }
    }
}

void cmd_restart_tips(const Admin_Args&) {
    Battle_Hints& h = battle_hints;
    if (game_status.game_state != Game_State::Planning || !h.run_to_debrief) {
        flash_raise("restart tips: no run to debrief (play one, then RETRY)", false);
        return;
    }
    // debrief_build returns at once without this mark, so it is set again to replay a debrief
    // already used up. A forced build still raises the show counts and saves them.
    h.debrief_pending = true;
    debrief_build(true);
    if (!tip_card.shown) flash_raise("restart tips: no tip fits this run", false);
}
