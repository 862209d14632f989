// The ranked place search of the custom-map screen: as the player types, at
// most 8 places are listed from the loaded towns table and the world index,
// ranked by importance (population, or the kind's floor) divided by
// match_step to the power of the match level, so a few letters list the place
// most likely meant ("Rom" lists Rome above a hamlet named Rom). Labels give
// each listed place its one line ("Brooklyn, New York, NY").
// Entry points: towns_search_all, country_code_results, town_alias_hit,
// town_label, world_label; the town_results list.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/base.h"

struct Town_Query;

constexpr i64 TOWN_RESULTS_MAX = 8;

enum class Town_Source : u8 { Towns, World };

struct Town_Result {
    Town_Source source = Town_Source::Towns;
    i64 row = 0;  // into towns.index.rows or towns.world.rows
};

struct Town_Results {
    std::array<Town_Result, TOWN_RESULTS_MAX> items{};
    i64 count = 0;
    std::string text;  // the searched text, its first 64 bytes
};
extern Town_Results town_results;

// Fills town_results from the loaded towns table (when Ready) and the world
// index (when the query allows it and it is Ready). text is the query's place
// or its other place, whichever belongs to the loaded table.
void towns_search_all(const Town_Query& query, std::string_view text);
// Appends a country's main places (its world rows that are not districts, or
// else the loaded table's cities and towns when it is that country's) until
// the list holds limit entries (at most 8); rows already listed are skipped.
void country_code_results(std::string_view code, i64 limit);

// The alias through which the typed key matches more tightly than the name
// and alternate name do, as written in the aliases text; empty when none.
// alias_keys holds the aliases' keys in the same order, split at sep.
std::string_view town_alias_hit(std::string_view typed_key, std::string_view name_key, std::string_view alt_key,
                                std::string_view aliases, std::string_view alias_keys, char sep);
// A listed place's line: "Lyon, Auvergne-Rhône-Alpes", "Mumbai (Bombay)".
std::string town_label(i64 row, std::string_view typed);
std::string world_label(i64 row, std::string_view typed);
