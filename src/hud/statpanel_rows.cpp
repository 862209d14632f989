/*
 * Builds the rows of a Stat_Panel from config values and live unit state. The row builders format
 * a value, work out a bar share and end in statp_add_row, which clamps the bar and appends if
 * there is room. Shares for damage, blast, rate and range are measured against cached references
 * that refs_compute renews when config_generation changes. Fire rate and range use a logarithmic
 * scale through statp_log_fill, the others a linear one. Builders that change a row after
 * appending compare row_count before and after, since a full panel gives back no usable index.
 */
#include "hud/statpanel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "state/money_text.h"
#include "lang/lang.h"
#include "planning/special_reach.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "zones/safezone.h"

namespace {

// Shared cache behind statp_bar_refs; generation 0 means it has not been worked out yet.
Bar_Refs refs;

// Square root of 12: a reach multiplied by it covers twelve times the area, the same factor
// refs_compute gives a levelled fire rate.
constexpr f32 SQRT12 = 3.4641016f;

std::string_view fmt1(f32 v) { return frame_text_format("%.1f", (double)v); }

// NaN is caught first because std::clamp would pass it through into the bar.
f32 clamp01(f32 v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f); }

// Halves go away from zero, so 2.5 becomes 3, while "%.0f" alone would print 2.
f32 round_away(f32 v) { return std::round(v); }

bool has_bit(Level_Set s, Level_Stat b) { return (s & level_bit(b)) != 0; }

// The rate the bar of a fire-rate row stands for.
f32 rate_fill(f32 cooldown) {
    // Turns a cooldown into shots per second and places it on the log scale. With references 0.5
    // and 50, a cooldown of 0.2 is 5 per second and fills ln 10 / ln 100 = half the bar. No
    // cooldown, or references without a span, gives an empty bar.
    const Bar_Refs& r = statp_bar_refs();
    if (cooldown <= 0 || r.rate_lo <= 0 || r.rate_lo >= r.rate_hi) return 0;
    return statp_log_fill(1 / cooldown, r.rate_lo, r.rate_hi);
}

// A unit stands outside every safe area, or in a region no zone of which holds a civilian.
bool outside_or_empty(V2 pos) {
    const i32 reg = safezone_region_at(pos);
    if (reg < 0) return true;
    const auto& e = zone_state.region_empty;
    // A region without an entry in the list counts as occupied.
    return (size_t)reg < e.size() && e[(size_t)reg] != 0;
}

// Collects the extremes of all weapons into a local record and replaces the cache in one
// assignment at the end.
void refs_compute() {
    const Config& c = config;
    Bar_Refs r;
    r.damage_max = std::max({0.0f, c.police_damage, c.garrison_damage, c.sniper_damage, c.mortar_damage, c.nest_damage,
                             c.mine_damage, c.c4_damage, c.battleship_damage, c.apc_damage});
    r.blast_max = std::max({0.0f, c.mortar_blast_radius, c.gas_mortar_radius, c.fire_mortar_radius,
                            c.battleship_blast_radius, c.mine_blast_radius, c.c4_blast_radius});
    f32 lo = 0, hi = 0;
    bool any = false;
    auto rate = [&](f32 per_second, bool levelled) {
        // Written as a negation so that NaN is refused along with zero and negative rates.
        if (!(per_second > 0)) return;
        lo = any ? std::min(lo, per_second) : per_second;
        // A weapon that can level up stretches the top of the scale to twelve times its base rate,
        // leaving room for its upgraded bar.
        const f32 top = levelled ? per_second * 12 : per_second;
        hi = any ? std::max(hi, top) : top;
        any = true;
    };
    auto cd = [&](f32 cooldown, bool levelled) {
        if (cooldown > 0) rate(1 / cooldown, levelled);
    };
    cd(c.police_fire_cooldown, false);
    cd(c.garrison_fire_cooldown, true);
    cd(c.sniper_fire_cooldown, true);
    cd(c.nest_fire_cooldown, true);
    cd(c.battleship_fire_cooldown, false);
    cd(c.apc_fire_cooldown, false);
    rate(c.heli_fire_rate, false);
    for (Payload pl : {Payload::Blast, Payload::Gas, Payload::Fire}) cd(mortar_stats(pl).fire_cooldown, true);
    // Half the slowest rate, so that weapon still shows a visible bar. With lo 0.5 and hi 12 it
    // fills ln 2 / ln 48, about 18 percent; starting the scale at lo would leave it empty.
    r.rate_lo = 0.5f * lo;
    r.rate_hi = std::max(hi, lo);

    // Only weapons whose level-up set includes range get the larger reach.
    auto scaled = [](f32 v, Level_Set up) { return has_bit(up, Level_Stat::Range) ? v * SQRT12 : v; };
    const f32 sniper_reach = sniper_roof_band(sniper_roof_keys(c), std::max(c.sniper_height_cap, 0.0f), 0).reach;
    const Nest_Gun_Cfg& rg = c.railgun_gun;
    // Keys the railgun does not set itself fall back to the nest's values.
    const f32 rail_range = rg.has(Nest_Gun_Key::Range) ? rg.gun.range : c.nest_range;
    const Level_Set rail_up = rg.has(Nest_Gun_Key::Level_Up) ? rg.gun.level_up : c.nest_level_up;
    f32 rhi = std::max({c.police_range, c.apc_range, c.battleship_range, scaled(c.garrison_range_max, c.garrison_level_up),
                        scaled(sniper_reach, c.sniper_level_up), scaled(c.nest_range, c.nest_level_up),
                        scaled(rail_range, rail_up)});
    f32 rlo = std::min({c.police_range, c.apc_range, c.battleship_range, c.nest_range, rail_range});
    for (Payload pl : {Payload::Blast, Payload::Gas, Payload::Fire, Payload::Howitzer, Payload::MLRS}) {
        const Mortar_Gun g = mortar_stats(pl);
        // The longest mortar reach is taken from a roof at the building height cap, before any
        // level scaling.
        rhi = std::max(rhi, scaled(g.range + c.building_height_cap * g.range_per_roof_m, g.level_up));
        rlo = std::min(rlo, g.range);
    }
    // A third of the shortest range keeps that weapon's bar from being empty, and the floor of 1
    // keeps the logarithm defined. The top is held at twice the bottom or more, so the scale
    // always has a span. With 10 and 90, a range of 30 fills ln 3 / ln 9 = half.
    r.range_lo = std::max(rlo / 3, 1.0f);
    r.range_hi = std::max(rhi, 2 * r.range_lo);
    r.generation = config_generation;
    refs = r;
}

}  // namespace

// Callers get a reference to the shared cache, whose contents change on the first call after a new
// configuration generation.
const Bar_Refs& statp_bar_refs() {
    if (refs.generation == 0 || refs.generation != config_generation) refs_compute();
    return refs;
}

f32 statp_log_fill(f32 v, f32 lo, f32 hi) {
    // Also refuses NaN and a scale without a span, which would divide by ln 1 = 0. A value below
    // lo has a negative logarithm and is clamped to 0.
    if (!(v > 0) || !(lo > 0) || !(hi > lo)) return 0;
    return clamp01(std::log(v / lo) / std::log(hi / lo));
}

std::string_view statp_count(i64 n) { return frame_text_format("%lld", (long long)n); }

std::string_view statp_whole(f32 v) { return frame_text_format("%.0f", (double)v); }

std::string_view statp_meters(f32 metres) { return lang_fill("statpanel.meters", {{"n", statp_whole(metres)}}); }

std::string_view statp_meters_range(f32 lo, f32 hi) {
    return lang_fill("statpanel.meters_range", {{"lo", statp_whole(lo)}, {"hi", statp_whole(hi)}});
}

std::string_view statp_seconds(f32 seconds) { return lang_fill("statpanel.seconds", {{"n", fmt1(seconds)}}); }

namespace {

i64 rounds_left(i32 rounds_used, i64 reloads_used, i64 magazine, i64 reloads) {
    // Negative reloads mean no limit. With a limit, having used more reloads than exist means the
    // last magazine is gone. Otherwise 8 used of 20 leaves 12. Callers handle a negative
    // rounds_used, the mark of a running reload, before they get here.
    if ((reloads >= 0 && reloads < reloads_used) || rounds_used >= magazine) return 0;
    return magazine - rounds_used;
}

bool reloads_low(i64 left, i64 reloads) {
    // Compares the rounded percentage: 3 of 10 is 30 and not low, 2 of 10 is. A weapon with no
    // reloads at all is never low, which also avoids dividing by zero.
    return reloads != 0 && std::round((f64)left * 100 / (f64)reloads) < 30;
}

}  // namespace

bool group_ammo_text(i32 rounds_used, i64 reloads_used, i64 magazine, i64 reloads, std::string_view* out) {
    // A group without a magazine has no ammunition to count, so it gets the hunting text and no
    // warning.
    if (magazine <= 0) {
        *out = lang_get("statpanel.status_hunting");
        return false;
    }
    const std::string_view mag =
        rounds_used < 0 ? lang_get("statpanel.reloading")
                        : frame_text_format("%lld/%lld", (long long)rounds_left(rounds_used, reloads_used, magazine, reloads),
                                            (long long)magazine);
    if (reloads < 0) {
        *out = lang_fill("statpanel.group_mag", {{"mag", mag}});
        return false;
    }
    // Used reloads may exceed the allowance once everything is spent, so the count stops at 0.
    const i64 left = std::max<i64>(reloads - reloads_used, 0);
    const std::string_view rl = frame_text_format("%lld/%lld", (long long)left, (long long)reloads);
    *out = lang_fill("statpanel.group_mag_reloads", {{"mag", mag}, {"reloads", rl}});
    return reloads_low(left, reloads);
}

std::string_view levelup_label(std::span<char> buf, bool can_level_up, f32 price) {
    if (buf.empty()) return {};
    std::string_view t = can_level_up ? lang_fill("statpanel.level_up_price", {{"money", money_text(price)}})
                                      : lang_get("statpanel.max_level");
    int n = snprintf(buf.data(), buf.size(), "%.*s", (int)t.size(), t.data());
    // snprintf answers the length the whole text would have had, or a negative number on failure.
    // Clamping it to size - 1 keeps the view inside buf: a text of 12 in a buffer of 8 gives a
    // view of 7.
    return {buf.data(), (size_t)std::clamp<int>(n, 0, (int)buf.size() - 1)};
}

i64 statp_add_row(Stat_Panel* p, std::string_view label_key, std::string_view value, u8 kind, f32 bar_start,
                  f32 bar_end, bool graded, bool tinted) {
    // The returned row_count is not a written row; using it as an index on a full panel would
    // reach past the rows.
    if (p->row_count >= STATP_ROWS) return p->row_count;
    const size_t i = (size_t)p->row_count;
    p->rows[i] = {lang_get(label_key), value};
    p->row_kind[i] = kind;
    p->bar[i] = {clamp01(bar_start), clamp01(bar_end)};
    p->bar_graded[i] = graded;
    p->bar_tinted[i] = tinted;
    p->row_count++;
    return (i64)i;
}

i64 tooltip_add_line(Stat_Panel* p, std::string_view label_key, std::string_view value) {
    return statp_add_row(p, label_key, value, ROW_TEXT);
}

i64 statp_heading(Stat_Panel* p, std::string_view label_key) { return statp_add_row(p, label_key, {}, ROW_HEADING); }

// Example: "15" in "120 + 15 m" is found at 6; stepping back over the space reaches the plus at 4,
// so the span is {4, 8}. Without a sign the start stays on the part itself and the spaces are left
// out.
Statp_Span statp_find_span(std::string_view text, std::string_view part) {
    if (part.empty()) return {};
    const size_t at = text.find(part);
    if (at == std::string_view::npos) return {};
    size_t s = at;
    size_t k = at;
    while (k > 0 && text[k - 1] == ' ') k--;
    if (k > 0 && (text[k - 1] == '+' || text[k - 1] == '-')) s = k - 1;
    return {(i64)s, (i64)(at + part.size())};
}

i64 statp_damage_rows(Stat_Panel* p, f32 damage, f32 mult) {
    // Whole damage is printed without a decimal, other values with one.
    std::string_view v = damage == std::floor(damage) ? statp_whole(damage) : fmt1(damage);
    if (mult > 1) v = lang_fill("statpanel.rate_mult", {{"rate", v}, {"mult", statp_whole(mult)}});
    const f32 dmax = statp_bar_refs().damage_max;
    return statp_add_row(p, "statpanel.damage", v, ROW_BAR, 0, dmax > 0 ? damage / dmax : 0);
}

i64 statp_fire_rate_row(Stat_Panel* p, std::string_view value, f32 cooldown) {
    return statp_add_row(p, "statpanel.fire_rate", value, ROW_BAR, 0, rate_fill(cooldown));
}

i64 statp_range_rows(Stat_Panel* p, f32 min_range, f32 max_range, f32 reach_factor, f32 fixed) {
    std::string_view v = min_range <= 0 ? statp_meters(max_range) : statp_meters_range(min_range, max_range);
    std::string_view bonus;
    if (max_range > 0 && reach_factor > 1) {
        // Takes the reach bonus back out of the final range; fixed is the part the factor does not
        // multiply. With max 110, fixed 10 and factor 1.25 the base is 100 / 1.25 + 10 = 90 and
        // the bonus 20. Rounding total and base before subtracting makes the two printed numbers
        // add up to the rounded total.
        const f32 base = round_away((max_range - fixed) / reach_factor + fixed);
        const f32 extra = round_away(max_range) - base;
        bonus = statp_whole(extra);
        v = min_range <= 0
                ? lang_fill("statpanel.meters_plus", {{"n", statp_whole(base)}, {"bonus", bonus}})
                : lang_fill("statpanel.meters_range_plus", {{"lo", statp_whole(min_range)}, {"hi", statp_whole(base)}, {"bonus", bonus}});
    }
    f32 s = 0, e = 0;
    if (max_range > 0) {
        const Bar_Refs& r = statp_bar_refs();
        e = statp_log_fill(max_range, r.range_lo, r.range_hi);
        // The minimum range is a plain share of the filled part, not a point on the log scale: 20
        // of 80 on a bar filled to 0.8 starts at 0.2.
        s = e * clamp01(min_range / max_range);
    }
    const i64 before = p->row_count;
    const i64 i = statp_add_row(p, "statpanel.range", v, ROW_BAR, s, e);
    // The span is set only when a row was really added, because i is no valid row on a full panel.
    if (p->row_count > before && !bonus.empty()) p->value_spans[(size_t)i] = statp_find_span(v, bonus);
    return i;
}

i64 statp_radius_row(Stat_Panel* p, std::string_view label_key, f32 metres) {
    const f32 bmax = statp_bar_refs().blast_max;
    return statp_add_row(p, label_key, statp_meters(metres), ROW_BAR, 0, bmax > 0 ? metres / bmax : 0);
}

i64 statp_health_row(Stat_Panel* p, f32 health, f32 max_health) {
    // Passes graded as true, the only builder here that does.
    return statp_add_row(p, "statpanel.health", frame_text_format("%.0f/%.0f", (double)health, (double)max_health),
                         ROW_BAR, 0, max_health > 0 ? health / max_health : 0, true);
}

i64 statp_rate_row(Stat_Panel* p, i64 unit, bool per_minute) {
    if (unit < 0 || unit >= units.count) return p->row_count;
    const size_t r = (size_t)unit;
    const i64 level = unit_level(unit);
    const Kind kind = units.kinds[r];
    const Payload pay = unit_payload(unit);
    const f32 cd = unit_fire_cooldown(unit);
    f32 c = cd > 0 ? 1 / cd : 0;
    if (per_minute) c *= 60;
    const std::string_view key = per_minute ? "statpanel.per_minute" : "statpanel.per_second";
    const f32 cmd = command_rate_factor_at(units.positions[r]);
    // What the command factor at the unit's position adds to its own rate. A cooldown of 0.5 is 2
    // per second; a factor of 1.25 adds 0.5, shown as a separate bonus.
    const f32 d = (cmd - 1) * c;
    std::string_view v, bonus;
    if (d > 0) {
        bonus = fmt1(d);
        v = lang_fill(per_minute ? "statpanel.per_minute_plus" : "statpanel.per_second_plus",
                      {{"n", fmt1(c)}, {"bonus", bonus}});
    } else {
        v = lang_fill(key, {{"n", fmt1(c)}});
    }
    const f32 at_level = tower_cooldown(kind, level, pay);
    // How much faster the unit fires than at level 1: 3 seconds then and 1 second now gives a
    // multiplier of 3. Level 1 units never show it.
    const f32 ratio = at_level > 0 ? tower_cooldown(kind, 1, pay) / at_level : 0;
    if (ratio > 1 && level > 1) v = lang_fill("statpanel.rate_mult", {{"rate", v}, {"mult", statp_whole(ratio)}});
    const i64 before = p->row_count;
    // The bar includes the command factor that the text lists apart: 0.5 / 1.25 = 0.4 seconds, or
    // 2.5 shots per second.
    const i64 i = statp_fire_rate_row(p, v, cmd > 0 ? cd / cmd : cd);
    if (p->row_count > before && !bonus.empty()) p->value_spans[(size_t)i] = statp_find_span(v, bonus);
    return i;
}

// Works from a bare cooldown, without a placed unit, so the first shot is simply cooldown plus the
// outside delay, with no check of position.
void statp_rate_and_first_shot(Stat_Panel* p, f32 cooldown, bool per_minute) {
    const f32 per = cooldown > 0 ? (per_minute ? 60 / cooldown : 1 / cooldown) : 0;
    statp_fire_rate_row(p, lang_fill(per_minute ? "statpanel.per_minute" : "statpanel.per_second", {{"n", fmt1(per)}}),
                        cooldown);
    const f32 delay = config.safezone_outside_first_shot_seconds;
    if (delay > 0)
        tooltip_add_line(p, "statpanel.first_shot",
                         lang_fill("statpanel.first_shot_outside", {{"s", statp_seconds(cooldown + delay)}}));
}

// Adds at most one row. In planning it is the expected first shot of a unit outside or in an empty
// region, as plain text; in play it is a countdown with a bar; in other states there is none.
void statp_shot_rows(Stat_Panel* p, i64 unit, f32 cooldown, f32 reload) {
    if (unit < 0 || unit >= units.count) return;
    const size_t r = (size_t)unit;
    const f32 delay = config.safezone_outside_first_shot_seconds;
    const Game_State gs = game_status.game_state;
    if (gs == Game_State::Planning) {
        if (delay > 0 && outside_or_empty(units.positions[r]))
            tooltip_add_line(p, "statpanel.first_shot",
                             lang_fill("statpanel.first_shot_outside", {{"s", statp_seconds(delay + units.timers[r])}}));
        return;
    }
    if (gs != Game_State::Playing) return;
    f32 a = cooldown;
    bool reloading = false;
    if (reload > 0) {
        if (units.hp[r] < 0) return;  // out of ammunition
        // For units that reload, a negative contact entry marks a running reload, so the bar is
        // measured against the reload time instead of the cooldown.
        if (units.contact[r] < 0) {
            reloading = true;
            a = reload;
        }
    }
    const f32 t = std::max(units.timers[r], 0.0f);
    const i64 before = p->row_count;
    i64 i = 0;
    // A timer longer than the cooldown can only be explained here by the outside delay, so the bar
    // spans both. With cooldown 2, delay 6 and 4 seconds left it shows 1 - 4 / 8 = half.
    if (!reloading && delay > 0 && a < t && outside_or_empty(units.positions[r])) {
        i = statp_add_row(p, "statpanel.first_shot",
                          lang_fill("statpanel.first_shot_outside", {{"s", statp_seconds(t)}}), ROW_BAR, 0,
                          1 - t / (a + delay));
    } else {
        std::string_view v = lang_get("statpanel.ready");
        f32 end = 1;
        // When both the wait and the cooldown are under 0.2 seconds the row stays on the ready
        // text with a full bar, so a fast gun shows no countdown.
        if (t > 0 && (t >= 0.2f || a >= 0.2f || reloading)) {
            // Dividing by the larger of the two keeps the share from going below 0 when the timer
            // exceeds the cooldown. With 0.5 left of 2 it is 0.75.
            const f32 g = 1 - t / std::max(t, a);
            if (g < 1) {
                v = statp_seconds(t);
                end = g;
            }
        }
        i = statp_add_row(p, "statpanel.next_shot", v, ROW_BAR, 0, end);
    }
    if (p->row_count > before) p->bar_tinted[(size_t)i] = true;
}

void statp_combat_rows(Stat_Panel* p) {
    const Config& c = config;
    statp_heading(p, "statpanel.sect_combat");
    statp_damage_rows(p, c.police_damage, 1);
    const f32 per = c.police_fire_cooldown > 0 ? 1 / c.police_fire_cooldown : 0;
    statp_fire_rate_row(p, lang_fill("statpanel.per_second", {{"n", fmt1(per)}}), c.police_fire_cooldown);
    statp_range_rows(p, 0, c.police_range, 1, 0);
}

void statp_ammo_rows(Stat_Panel* p, i64 magazine, i64 reloads, f32 reload_seconds) {
    if (p->row_count < STATP_ROWS) statp_heading(p, "statpanel.sect_ammo");
    // Checked again because the heading may have taken the last free row; the cells are then left
    // untouched.
    if (p->row_count >= STATP_ROWS) return;
    p->ammo_icon_cell = -1;
    p->ammo_cells[0] = {lang_get("statpanel.magazine"), frame_text_format("%lld", (long long)magazine)};
    // Unlimited reloads have no number: the cell holds a space and ammo_icon_cell names it as the
    // one for the icon.
    if (reloads < 0) {
        p->ammo_cells[1] = {lang_get("statpanel.reloads_left"), " "};
        p->ammo_icon_cell = 1;
        p->ammo_note = {};
    } else {
        p->ammo_cells[1] = {lang_get("statpanel.reloads_left"), frame_text_format("%lld", (long long)reloads)};
    }
    p->ammo_cells[2] = {lang_get("statpanel.reload"), statp_seconds(reload_seconds)};
    statp_add_row(p, {}, {}, ROW_AMMO);
}

void statp_ammo_cells(Stat_Panel* p, i32 rounds_used, i64 reloads_used, i64 magazine, i64 reloads,
                      f32 reload_seconds) {
    // Leaves before any cell is written when no row could follow. The panel has one set of cells,
    // shared with statp_ammo_rows, so a second ammo row would show the same values.
    if (p->row_count >= STATP_ROWS || magazine <= 0) return;
    p->ammo_icon_cell = -1;
    p->ammo_warn = {};
    p->ammo_note = {};
    const std::string_view mag =
        rounds_used < 0 ? lang_get("statpanel.reloading")
                        : frame_text_format("%lld/%lld", (long long)rounds_left(rounds_used, reloads_used, magazine, reloads),
                                            (long long)magazine);
    p->ammo_cells[0] = {lang_get("statpanel.magazine"), mag};
    if (reloads < 0) {
        p->ammo_cells[1] = {lang_get("statpanel.reloads_left"), " "};
        p->ammo_icon_cell = 1;
    } else {
        const i64 left = std::max<i64>(reloads - reloads_used, 0);
        p->ammo_cells[1] = {lang_get("statpanel.reloads_left"),
                            frame_text_format("%lld/%lld", (long long)left, (long long)reloads)};
        // Only the reloads cell can carry a warning, and only with a limited supply.
        p->ammo_warn[1] = reloads_low(left, reloads);
    }
    p->ammo_cells[2] = {lang_get("statpanel.reload"), statp_seconds(reload_seconds)};
    statp_add_row(p, {}, {}, ROW_AMMO);
}
