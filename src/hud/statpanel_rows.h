// The stat panel's vocabulary: metres, seconds and rates as texts, and the
// row builders that append a label/value row (often with a bar) to a
// Stat_Panel. Every builder refuses a row once 20 are in use and answers
// the row it wrote (or row_count when it wrote none). Texts go to the
// frame's text scratch. Bars are scaled against reference values worked out
// once per configuration load (statp_bar_refs).
// Entry points: statp_count, statp_whole, statp_meters, statp_meters_range, statp_seconds,
// group_ammo_text, levelup_label, statp_bar_refs, statp_add_row and the
// row builders below (tower_cooldown is the placed units').
#pragma once
#include <span>
#include <string_view>

#include "core/base.h"
#include "hud/statpanel.h"

// A count ("%d") and a whole number ("%.0f") as texts.
std::string_view statp_count(i64 n);
std::string_view statp_whole(f32 v);
std::string_view statp_meters(f32 metres);
std::string_view statp_meters_range(f32 lo, f32 hi);
std::string_view statp_seconds(f32 seconds);
// A group's ammunition ("12/20, 3/5 reloads"); true when the reloads left run low.
bool group_ammo_text(i32 rounds_used, i64 reloads_used, i64 magazine, i64 reloads, std::string_view* out);
// "LEVEL UP $120" or the max-level text, written into buf.
std::string_view levelup_label(std::span<char> buf, bool can_level_up, f32 price);

struct Bar_Refs {
    f32 damage_max = 0, blast_max = 0, rate_lo = 0, rate_hi = 0, range_lo = 0, range_hi = 0;
    i64 generation = 0;  // configuration generation they were worked out for
};
const Bar_Refs& statp_bar_refs();
// ln(v / lo) / ln(hi / lo), clamped to 0..1 (0 when v <= 0).
f32 statp_log_fill(f32 v, f32 lo, f32 hi);

// The shared append: label looked up by key.
i64 statp_add_row(Stat_Panel* p, std::string_view label_key, std::string_view value, u8 kind, f32 bar_start = 0,
                  f32 bar_end = 0, bool graded = false, bool tinted = false);
i64 tooltip_add_line(Stat_Panel* p, std::string_view label_key, std::string_view value);
i64 statp_heading(Stat_Panel* p, std::string_view label_key);

i64 statp_damage_rows(Stat_Panel* p, f32 damage, f32 mult);
i64 statp_fire_rate_row(Stat_Panel* p, std::string_view value, f32 cooldown);
i64 statp_range_rows(Stat_Panel* p, f32 min_range, f32 max_range, f32 reach_factor, f32 fixed);
i64 statp_radius_row(Stat_Panel* p, std::string_view label_key, f32 metres);
i64 statp_health_row(Stat_Panel* p, f32 health, f32 max_health);
i64 statp_rate_row(Stat_Panel* p, i64 unit, bool per_minute);
void statp_rate_and_first_shot(Stat_Panel* p, f32 cooldown, bool per_minute);
void statp_shot_rows(Stat_Panel* p, i64 unit, f32 cooldown, f32 reload);
void statp_combat_rows(Stat_Panel* p);
void statp_ammo_rows(Stat_Panel* p, i64 magazine, i64 reloads, f32 reload_seconds);
void statp_ammo_cells(Stat_Panel* p, i32 rounds_used, i64 reloads_used, i64 magazine, i64 reloads, f32 reload_seconds);
// The span of `part` in `text` (first occurrence), its start moved left over
// spaces onto a sign directly before; {0, 0} when absent or empty.
Statp_Span statp_find_span(std::string_view text, std::string_view part);
