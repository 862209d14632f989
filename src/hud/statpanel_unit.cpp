/*
 * Fills the stat panel for one placed unit, appending rows from top to bottom: title, combat,
 * ammunition, building and info, then the flags and prices behind the buttons. Police units branch
 * off early to a shorter fill of their own. The helpers translate kind, payload and charge into
 * config values, and use negative results to tell the main fill that a section does not apply.
 * Per-unit arrays are read by index, while the lookup maps for boosts, kills and roof pads are
 * keyed by the unit's id, so both are needed throughout.
 */
#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "hud/statpanel_bldg.h"
#include "hud/statpanel_fills.h"
#include "hud/statpanel_rows.h"
#include "state/selection.h"
#include "input/toolbar_labels.h"
#include "lang/lang.h"
#include "planning/bldg_table.h"
#include "planning/building_classes.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "planning/special_reach.h"
#include "planning/tower_ups.h"
#include "planning/unit_price.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/kill_source.h"
#include "world/walls.h"
#include "zones/safezone.h"

namespace {

// Kinds whose level is shown, scales their stats and can be bought or refunded. A battleship is
// not among them, although it does get the upgrades button further down.
bool levelled(Kind k) { return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest; }

bool rail(Payload p) { return p == Payload::Railgun; }

const Nest_Gun_Cfg& rg() { return config.railgun_gun; }

// Takes the base radius from config, then applies the unit's own blast boost: a radius of 10 with
// a blast_mult of 1.2 gives 12. Kinds other than battleship and mortar yield 0, which a multiplier
// leaves at 0.
f32 blast_radius(i64 unit, Kind k, Payload p) {
    const Config& c = config;
    f32 r = 0;
    if (k == Kind::Battleship) r = c.battleship_blast_radius;
    else if (k == Kind::Mortar) {
        switch (p) {
            case Payload::Gas: r = c.gas_mortar_radius; break;
            case Payload::Fire: r = c.fire_mortar_radius; break;
            case Payload::Howitzer: r = c.howitzer_blast_radius; break;
            case Payload::MLRS: r = c.mlrs_blast_radius; break;
            default: r = c.mortar_blast_radius; break;
        }
    }
    // Boosts are stored by unit id, and a unit without an entry keeps its base radius.
    auto b = units.boosts.find(units.ids[(size_t)unit]);
    if (b != units.boosts.end()) r *= b->second.blast_mult;
    return r;
}

// The charge is tested before the payload, so a chemical or napalm charge gets its tool's name and
// does not fall into the Blast case, which would name the plain kind.
std::string_view title_of(i64 unit, Kind k, Payload p, Charge ch) {
    if (ch == Charge::Chemical) return tool_btn_label(Tool::ChemMine);
    if (ch == Charge::Napalm) return tool_btn_label(Tool::Napalm);
    switch (p) {
        case Payload::Blast: return kind_btn_label(k);
        case Payload::Gas: return tool_btn_label(Tool::GasMortar);
        case Payload::Fire: return tool_btn_label(Tool::FireMortar);
        case Payload::Howitzer: return tool_btn_label(Tool::Howitzer);
        case Payload::MLRS: return tool_btn_label(Tool::MLRS);
        case Payload::Railgun: return tool_btn_label(Tool::Railgun);
    }
    (void)unit;
    // Reached only for a payload value that none of the cases names.
    return tool_btn_label(k == Kind::Nest ? Tool::Nest : Tool::Mortar);
}

void officer_fill(Stat_Panel* p, i64 unit) {
    const Config& c = config;
    const i64 id = units.ids[(size_t)unit];
    // The stored value is a kill source that tells where the officer came from. An officer without
    // an entry keeps the paratrooper title set below, and a source not listed in the switch gets
    // the general officer title.
    auto o = units.specials.officers.find(id);
    std::string_view title = "statpanel.title_paratrooper";
    if (o != units.specials.officers.end()) {
        switch ((Kill_Source)o->second) {
            case Kill_Source::Paratrooper: title = "statpanel.title_paratrooper"; break;
            case Kill_Source::Station: title = "statpanel.title_station_officer"; break;
            case Kill_Source::Militia: title = "statpanel.title_militia"; break;
            case Kill_Source::Seek_Destroy: title = "statpanel.title_seek_destroy"; break;
            case Kill_Source::Call_To_Arms: title = "statpanel.title_call_to_arms"; break;
            default: title = "selpanel.officer"; break;
        }
    }
    p->title = lang_get(title);
    statp_heading(p, "statpanel.sect_combat");
    statp_damage_rows(p, c.police_damage, 1);
    // Turns seconds per shot into shots per second: a cooldown of 0.5 shows 2.0. A cooldown of
    // zero or less shows 0 and avoids the division.
    const f32 per = c.police_fire_cooldown > 0 ? 1 / c.police_fire_cooldown : 0;
    statp_fire_rate_row(p, lang_fill("statpanel.per_second", {{"n", frame_text_format("%.1f", (double)per)}}),
                        c.police_fire_cooldown);
    // Reload time and roof pad are passed as 0 and the radio factor as 1, so officers are listed
    // with their plain configured values.
    statp_shot_rows(p, unit, c.police_fire_cooldown, 0);
    statp_range_rows(p, 0, c.police_range, 1, 0);
    if (game_status.game_state != Game_State::Planning) {
        statp_heading(p, "statpanel.sect_info");
        // A unit gets no map entry until something is counted for it, so a missing one is shown as
        // 0 kills.
        auto k = units.unit_kills.find(id);
        tooltip_add_line(p, "statpanel.kills", statp_count(k == units.unit_kills.end() ? 0 : k->second));
    }
}

// Base damage before the level multiplier. The result -1 means the unit has no direct damage to
// list, as with gas and fire mortars or charges that are not plain; a configured damage of 0 is
// still shown, because the caller tests for >= 0.
f32 damage_of(Kind k, Payload p, Charge ch) {
    const Config& c = config;
    switch (k) {
        case Kind::Sniper: return c.sniper_damage;
        case Kind::Mortar:
            if (p == Payload::Gas || p == Payload::Fire) return -1;
            if (p == Payload::Howitzer) return c.howitzer_damage;
            if (p == Payload::MLRS) return c.mlrs_damage;
            return c.mortar_damage;
        case Kind::Garrison: return c.garrison_damage;
        // A railgun nest uses its own damage only if that key was given in its config; otherwise
        // it falls back to the ordinary nest value.
        case Kind::Nest: return rail(p) && rg().has(Nest_Gun_Key::Damage) ? rg().gun.damage : c.nest_damage;
        case Kind::Mine: return ch == Charge::Plain ? c.mine_damage : -1;
        case Kind::C4: return ch == Charge::Plain ? c.c4_damage : -1;
        case Kind::Battleship: return c.battleship_damage;
        default: return -1;
    }
}

// A max_reloads of -1 differs from the default -2: it keeps the section, but there is no count to
// print and an icon takes its place.
struct Ammo_Keys {
    i64 magazine = 0, max_reloads = -2;  // -2: the kind has no ammunition section
};

Ammo_Keys ammo_of(Kind k, Payload p) {
    const Config& c = config;
    switch (k) {
        case Kind::Sniper: return {c.sniper_magazine, c.sniper_max_reloads};
        case Kind::Mortar: {
            const Mortar_Gun g = mortar_stats(p);
            return {g.magazine, g.max_reloads};
        }
        case Kind::Garrison: return {c.garrison_magazine, c.garrison_max_reloads};
        case Kind::Nest:
            // The two railgun keys fall back separately, so a config that gives only a magazine
            // size still takes its reload count from the nest.
            return {rail(p) && rg().has(Nest_Gun_Key::Magazine) ? rg().gun.magazine : c.nest_magazine,
                    rail(p) && rg().has(Nest_Gun_Key::Max_Reloads) ? rg().gun.max_reloads : c.nest_max_reloads};
        case Kind::Battleship: return {c.battleship_magazine, c.battleship_max_reloads};
        default: return {};
    }
}

// A region of the safe areas that holds civilians.
bool in_held_region(V2 pos) {
    const i32 reg = safezone_region_at(pos);
    if (reg < 0) return false;
    const auto& e = zone_state.region_empty;
    // The list of empty regions may be shorter than the region index; a region without an entry
    // counts as held.
    return !((size_t)reg < e.size() && e[(size_t)reg] != 0);
}

// Builds one row of three cells: rounds in the magazine, reloads left and reload time. In planning
// it shows the full supply, and in battle it reads the live counters of the unit.
void ammo_section(Stat_Panel* p, i64 unit, Kind k, Payload pl, i64 level) {
    const Ammo_Keys a = ammo_of(k, pl);
    const i64 g = a.max_reloads;
    if (g < -1) return;
    statp_heading(p, "statpanel.sect_ammo");
    // The heading may have taken the last free row. Leaving here avoids filling the cells when
    // there is no row left to show them.
    if (p->row_count >= STATP_ROWS) return;
    const size_t r = (size_t)unit;
    i64 e = a.magazine;
    // Level growth applies only where this kind and payload gain magazine size by level, and the
    // multiplier stops growing at level 7. The cast drops the fraction: 5 rounds at a factor of
    // 1.5 become 7.
    if (level >= 2 && (level_up_of(k, pl) & level_bit(Level_Stat::Magazine))) e = (i64)((f32)e * level_mult(std::min<i64>(level, 7)));
    auto b = units.boosts.find(units.ids[r]);
    // Unlike level growth, the boost rounds to the nearest round and never takes a real magazine
    // below 1: 3 rounds at 0.1 give 0.3, which rounds to 0 and is raised to 1. It must follow the
    // level step, since it multiplies that result.
    if (b != units.boosts.end() && b->second.mag_mult != 1 && e > 0)
        e = std::max<i64>((i64)std::round((f32)e * b->second.mag_mult), 1);
    const bool planning = game_status.game_state == Game_State::Planning;
    p->ammo_icon_cell = -1;
    std::string_view mag = statp_count(e);
    if (!planning && e > 0) {
        // In battle, hp holds the magazines left and contact the rounds used from the current one.
        // Negative hp means everything is spent. With 10 rounds and a contact of 4 the cell reads
        // 6/10, and a negative contact means the unit is reloading.
        if (units.hp[r] < 0) mag = frame_text_format("0/%lld", (long long)e);
        else if (units.contact[r] >= 0)
            mag = frame_text_format("%lld/%lld", (long long)std::max<i64>(e - (i64)units.contact[r], 0), (long long)e);
        else mag = lang_get("statpanel.reloading");
    }
    p->ammo_cells[0] = {lang_get("statpanel.magazine"), mag};
    std::string_view rl;
    // Replaces the reload count with a blank text and an icon in the second cell, adding the zone
    // note only if asked.
    auto in_zone_form = [&](bool note) {
        rl = " ";
        p->ammo_icon_cell = 1;
        if (note) p->ammo_note = lang_get("statpanel.inside_zone");
    };
    if (!planning) {
        const i64 c = (i64)units.hp[r];
        if (c != 0) {
            // The loaded magazine is part of the counter but is not a reload, so a counter of 3
            // shows 2 left. A negative counter shows 0, and exactly 0 takes the branch below,
            // where nothing is counted.
            const i64 left = c < 0 ? 0 : std::max<i64>(c - 1, 0);
            rl = frame_text_format("%lld/%lld", (long long)left, (long long)g);
            // Warns below 30 percent after rounding: 2 of 7 is 28.6, rounded to 29, and warns,
            // while 3 of 7 does not. The test for g >= 1 comes first to prevent a division by
            // zero.
            p->ammo_warn[1] = g >= 1 && std::round((f64)left * 100 / (f64)g) < 30;
        } else {
            // The note is added only for a kind with a configured limit; one without a limit shows
            // the icon alone.
            in_zone_form(g >= 0);
        }
    } else if (k != Kind::Nest && in_held_region(units.positions[r])) {
        // Planning has no live counter to read, so the position decides. Nests are excluded by the
        // condition and show their count even inside a held region.
        in_zone_form(true);
    } else if (g >= 0) {
        // Nothing has been fired yet, so the full count stands on both sides.
        rl = frame_text_format("%lld/%lld", (long long)g, (long long)g);
    } else {
        in_zone_form(false);
    }
    p->ammo_cells[1] = {lang_get("statpanel.reloads_left"), rl};
    const f32 t = unit_reload_seconds(unit);
    const f32 s = supply_reload_factor_at(units.positions[r]);
    std::string_view rv = statp_seconds(t);
    // The time t is treated as already shortened by nearby supply, so multiplying by s recovers
    // the time without it. With t = 4 and s = 1.5 the text gets 6.0 as the base and 2.0 as the
    // cut.
    if (s > 1) {
        const std::string_view cut = frame_text_format("%.1f", (double)(s * t - t));
        rv = lang_fill("statpanel.seconds_minus", {{"n", frame_text_format("%.1f", (double)(s * t))}, {"cut", cut}});
        // The place of the cut within the sentence depends on the language, so its span is
        // searched for in the finished text.
        p->ammo_spans[2] = statp_find_span(rv, cut);
    }
    p->ammo_cells[2] = {lang_get("statpanel.reload"), rv};
    statp_add_row(p, {}, {}, ROW_AMMO);
}

// Accepts -1 as "no building". The destroyed list may be shorter than the list of rectangles, and
// a building without an entry there counts as standing.
bool bldg_standing(i64 b) {
    return b >= 0 && (size_t)b < buildings.rects.size() &&
           !((size_t)b < buildings.destroyed.size() && buildings.destroyed[(size_t)b]);
}

}  // namespace

// Rows are appended in call order, so moving a block moves it on the panel. An index out of range
// leaves the panel untouched.
void statp_fill_unit(Stat_Panel* p, i64 unit) {
    if (unit < 0 || unit >= units.count) return;
    const size_t r = (size_t)unit;
    const Kind k = units.kinds[r];
    // Officers return here and so never receive the refund, level, targeting or upgrade settings
    // made at the end.
    if (k == Kind::Police) return officer_fill(p, unit);
    const Config& c = config;
    const i64 id = units.ids[r];
    const Payload pl = unit_payload(unit);
    const Charge ch = unit_charge(unit);
    const i64 level = unit_level(unit);
    const V2 pos = units.positions[r];
    const bool planning = game_status.game_state == Game_State::Planning;
    auto pad_it = units.roof_pad.find(id);
    const f32 pad = pad_it == units.roof_pad.end() ? 0 : pad_it->second;
    const f32 radio = radio_range_factor_at(pos);
    // 1.
    p->title = title_of(unit, k, pl, ch);
    if (levelled(k)) p->level = level;
    // 2-3.
    statp_heading(p, "statpanel.sect_combat");
    const f32 dmg = damage_of(k, pl, ch);
    if (dmg >= 0) {
        f32 m = 1;
        // Level 1 is the base and is never scaled. From level 2 on, damage grows only if the level
        // mask for this kind and payload includes it; 40 damage at a factor of 1.5 is listed as
        // 60, with the factor passed along.
        if (levelled(k) && level >= 2 && (level_up_of(k, pl) & level_bit(Level_Stat::Damage)))
            m = level_mult(std::min<i64>(level, 7));
        statp_damage_rows(p, dmg * m, m);
    }
    // 4.
    const f32 cd = unit_fire_cooldown(unit), rl = unit_reload_seconds(unit);
    switch (k) {
        case Kind::Sniper: {
            statp_rate_row(p, unit, false);
            statp_shot_rows(p, unit, cd, rl);
            const Sniper_Ranges sr = sniper_ranges(unit, radio);
            statp_range_rows(p, sr.min_range, sr.range, radio, pad);
            break;
        }
        case Kind::Mortar: {
            statp_rate_row(p, unit, true);
            statp_shot_rows(p, unit, cd, rl);
            statp_range_rows(p, mortar_min_range(unit), gun_range(unit, radio), radio, pad);
            const f32 br = blast_radius(unit, k, pl);
            if (pl == Payload::Gas) {
                statp_radius_row(p, "statpanel.gas_cloud", br);
                tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.gas_mortar_duration));
            } else if (pl == Payload::Fire) {
                statp_radius_row(p, "statpanel.fire_patch", br);
                tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.fire_mortar_burn_seconds));
            } else if (pl == Payload::MLRS) {
                statp_radius_row(p, "statpanel.blast", br);
                tooltip_add_line(p, "statpanel.scatter", statp_meters(c.mlrs_scatter));
            } else {
                statp_radius_row(p, "statpanel.blast", br);
            }
            break;
        }
        case Kind::Garrison:
            statp_rate_row(p, unit, false);
            statp_shot_rows(p, unit, cd, rl);
            statp_range_rows(p, 0, garrison_reach(unit), radio, 0);
            break;
        case Kind::Nest:
            statp_rate_row(p, unit, false);
            statp_shot_rows(p, unit, cd, rl);
            statp_range_rows(p, 0, gun_range(unit, radio), radio, pad);
            if (rail(pl)) {
                const i64 pierce = rg().gun.pierce;
                // A value below 1 means the shot passes through everything, and exactly 1 has its
                // own wording for the singular.
                const std::string_view v = pierce < 1   ? lang_get("statpanel.pierce_all")
                                           : pierce == 1 ? lang_fill("statpanel.pierce_one", {{"n", statp_count(1)}})
                                                         : lang_fill("statpanel.pierce_n", {{"n", statp_count(pierce)}});
                tooltip_add_line(p, "statpanel.pierce", v);
            }
            break;
        case Kind::Battleship:
            statp_rate_row(p, unit, false);
            statp_shot_rows(p, unit, cd, rl);
            // The radio factor is multiplied in here, since no range helper is called for this
            // kind: 100 at 1.1 gives 110. The minimum range is not scaled.
            statp_range_rows(p, c.battleship_min_range, c.battleship_range * radio, radio, 0);
            statp_radius_row(p, "statpanel.blast", blast_radius(unit, k, pl));
            break;
        case Kind::Mine:
            // Plain mines list blast, trigger and fuse. Other charges have no direct damage, so
            // their hazard rows take the place of these.
            if (ch == Charge::Plain) {
                statp_radius_row(p, "statpanel.blast", std::max(c.mine_blast_radius, 0.0f));
                tooltip_add_line(p, "statpanel.trigger", statp_meters(c.mine_trigger_radius));
                tooltip_add_line(p, "statpanel.fuse", statp_seconds(c.mine_fuse_seconds));
            }
            else statp_hazard_rows(p, ch);
            break;
        case Kind::C4:
            if (ch == Charge::Plain) statp_radius_row(p, "statpanel.blast", std::max(c.c4_blast_radius, 0.0f));
            else statp_hazard_rows(p, ch);
            break;
        default: break;
    }
    // 5.
    if (k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest || k == Kind::Battleship)
        ammo_section(p, unit, k, pl, level);
    // 6.
    i64 b = -1;
    if (k == Kind::Sniper || k == Kind::Mortar || k == Kind::Nest) b = bldg_at_stand_point(pos);
    else if (k == Kind::Garrison) {
        const auto post = garrison_of_unit(unit);
        if (post) b = post->bldg;
    }
    if (bldg_standing(b)) {
        statp_heading(p, "statpanel.sect_building");
        if (c.building_hp > 0) {
            const size_t bb = (size_t)b;
            // A building's own maximum wins if it is recorded and positive; otherwise the
            // configured one applies. Damage is stored as a running total, so health is the
            // difference, held at 0: a maximum of 500 with 620 damage shows 0.
            const f32 mh = bb < buildings.max_hp.size() && buildings.max_hp[bb] > 0 ? buildings.max_hp[bb] : c.building_hp;
            const f32 dm = bb < buildings.bldg_dmg.size() ? buildings.bldg_dmg[bb] : 0;
            statp_health_row(p, std::max(mh - dm, 0.0f), mh);
        }
        const auto& cls = building_classes.bldg_class;
        if ((size_t)b < cls.size() && cls[(size_t)b] != Class_List::None) {
            statp_set_bldg(p, b);
            // The ability row is added only if the step before produced no building lines.
            if (p->bldg_line_count == 0) statp_ability_row(p, b);
        }
    }
    // 7.
    statp_heading(p, "statpanel.sect_info");
    tooltip_add_line(p, "statpanel.value", frame_text_format("$%.0f", (double)unit_value(unit)));
    if (planning && (k == Kind::Sniper || (k == Kind::Nest && rail(pl))))
        tooltip_add_line(p, "statpanel.reaim", lang_get("statpanel.reaim_how"));
    if (!planning && k != Kind::Mine && k != Kind::C4) {
        auto kk = units.unit_kills.find(id);
        tooltip_add_line(p, "statpanel.kills", statp_count(kk == units.unit_kills.end() ? 0 : kk->second));
    }
    // 8.
    if (k == Kind::Sniper || k == Kind::Garrison || k == Kind::Nest) {
        // These kinds can choose their target order. The choice is 1 only if the unit has an entry
        // that is set; no entry means 0.
        p->target_toggle = true;
        auto f = units.far_first.find(id);
        p->target_choice = f != units.far_first.end() && f->second ? 1 : 0;
    }
    if (planning && (levelled(k) || k == Kind::Battleship) && !c.hide_unit_upgrades) p->has_upgrades = true;
    p->can_refund = true;
    p->refund_level = levelled(k) ? level : 1;
    // Refunding one level returns the price difference to the level below: if level 3 costs 900
    // and level 2 costs 600, the refund is 300. The floor at 0 covers tables where the higher
    // level is cheaper.
    if (p->refund_level > 1)
        p->refund_price = std::max(unit_price(k, level, b, pl) - unit_price(k, level - 1, b, pl), 0.0f);
    if (levelled(k)) {
        // Levels can be bought up to 4, although the multipliers above accept values up to 7. A
        // unit already at 4 or higher is marked as being at its maximum.
        if (level < 4) {
            p->can_level_up = true;
            p->level_up_price = std::max(unit_price(k, level + 1, b, pl) - unit_price(k, level, b, pl), 0.0f);
            p->next_level_text = lang_fill("statpanel.next_level",
                                           {{"lv", statp_count(level + 1)}, {"gains", stack_gains_text(k, level + 1, (u8)pl, false)}});
        } else {
            p->at_max_level = true;
        }
    }
}
