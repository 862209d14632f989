// Reading the typed place text into a query, and the qualifier tests.
#include "map/town_query.h"

#include <algorithm>

#include "config/config.h"
#include "map/countries.h"
#include "map/town_keys.h"
#include "map/towns.h"

// Turns typed place text into an order of search: which country's towns table to ask first and
// with what text, and which second country to fall back on. A qualifier after the last comma is
// tried as a region of the loaded table, then as a US state, then as a country, so the answer
// depends on what towns holds when the call is made. The row tests below serve the search, which
// splits its text again and applies the qualifier to the rows.
const std::array<Us_State, 52> us_states{{
    {"AL", "Alabama"},        {"AK", "Alaska"},         {"AZ", "Arizona"},        {"AR", "Arkansas"},
    {"CA", "California"},     {"CO", "Colorado"},       {"CT", "Connecticut"},    {"DE", "Delaware"},
    {"DC", "District of Columbia"},                     {"FL", "Florida"},        {"GA", "Georgia"},
    {"HI", "Hawaii"},         {"ID", "Idaho"},          {"IL", "Illinois"},       {"IN", "Indiana"},
    {"IA", "Iowa"},           {"KS", "Kansas"},         {"KY", "Kentucky"},       {"LA", "Louisiana"},
    {"ME", "Maine"},          {"MD", "Maryland"},       {"MA", "Massachusetts"},  {"MI", "Michigan"},
    {"MN", "Minnesota"},      {"MS", "Mississippi"},    {"MO", "Missouri"},       {"MT", "Montana"},
    {"NE", "Nebraska"},       {"NV", "Nevada"},         {"NH", "New Hampshire"},  {"NJ", "New Jersey"},
    {"NM", "New Mexico"},     {"NY", "New York"},       {"NC", "North Carolina"}, {"ND", "North Dakota"},
    {"OH", "Ohio"},           {"OK", "Oklahoma"},       {"OR", "Oregon"},         {"PA", "Pennsylvania"},
    {"PR", "Puerto Rico"},    {"RI", "Rhode Island"},   {"SC", "South Carolina"}, {"SD", "South Dakota"},
    {"TN", "Tennessee"},      {"TX", "Texas"},          {"UT", "Utah"},           {"VT", "Vermont"},
    {"VA", "Virginia"},       {"WA", "Washington"},     {"WV", "West Virginia"},  {"WI", "Wisconsin"},
    {"WY", "Wyoming"},
}};

namespace {

// An index outside the country table becomes row 0, so -1 and COUNTRY_COUNT both give 0.
i64 country_row(i64 index) { return index >= 0 && index < COUNTRY_COUNT ? index : 0; }

bool table_has_region_code(std::string_view code) {
    for (const Town_Row& r : towns.index.rows)
        if (!r.region_code.empty() && text_equal_fold(r.region_code, code)) return true;
    return false;
}

// Whether Q names a region of the loaded towns table (its code, or whole one
// of its region names).
bool names_loaded_region(std::string_view q) {
    if (towns.state != Towns_State::Ready || q.size() < 2) return false;
    if (table_has_region_code(q)) return true;
    // Names are compared as whole keys here, so a half-typed region does not decide the country;
    // town_in_area is the looser test, by prefix.
    const std::string key = town_key(q);
    if (key.size() < 2) return false;
    for (const Town_Row& r : towns.index.rows)
        if (key_list_has(key, r.region_keys)) return true;
    return false;
}

bool names_us_state(std::string_view q) {
    for (const Us_State& s : us_states)
        if (text_equal_fold(q, s.code) || text_equal_fold(q, s.name)) return true;
    return false;
}

}  // namespace

Town_Query town_query_key(std::string_view text, i64 saved) {
    const i64 s = country_row(saved), c = country_row(country_search);
    Town_Query q;
    q.world = true;
    const size_t comma = text.rfind(',');
    // Without a comma the whole text may itself be a country. The saved country keeps the search
    // if the world index has places for the named one; otherwise the named country's own table
    // goes first and the saved one second.
    if (comma == std::string_view::npos) {
        const i64 n = country_find(text, false);
        q.place = text;
        q.country = s;
        q.named_country = n;
        if (n < 0 || n == s) return q;
        const std::string_view code = country_code(n);
        if (towns.world_state == Towns_State::Ready && towns.world.has_country[(code[0] - 'A') * 26 + (code[1] - 'A')])
            return q;
        q.country = n;
        q.other_country = s;
        q.other_place = text;
        return q;
    }
    const std::string_view p = ini_trim(text.substr(0, comma)), qual = ini_trim(text.substr(comma + 1));
    const i64 m = country_find(qual, true);
    i64 region_country = -1;
    // The loaded table is asked before the state list, so a code that both know belongs to the
    // loaded table's country.
    if (names_loaded_region(qual))
        region_country = std::max<i64>(country_index(towns.index.country), 0);
    else if (names_us_state(qual))
        region_country = country_index("US");
    // A region wins over a country of the same name. With no loaded region called Georgia,
    // "Tbilisi, Georgia" searches the US first, and the country, if country_find knows it, becomes
    // the second choice with "Tbilisi" alone as its text.
    if (region_country >= 0) {
        q.country = region_country;
        q.place = drop_middle_parts(text);
        q.world = false;
        if (m >= 0 && m != region_country) {
            q.other_country = m;
            q.other_place = drop_middle_parts(p);
        }
        return q;
    }
    if (m >= 0) {
        q.country = m;
        // The country is already settled, so its name is cut off: "Lyon, France" searches for
        // "Lyon". A region qualifier stays in the text instead, because the row filter needs it.
        q.place = drop_middle_parts(p);
        q.world = false;
        return q;
    }
    // An unknown qualifier stays in the text for the row tests, and the world index may still
    // answer.
    q.country = c;
    q.place = drop_middle_parts(text);
    if (s != c) {
        q.other_country = s;
        q.other_place = q.place;
    }
    return q;
}

std::string drop_middle_parts(std::string_view text) {
    const size_t first = text.find(','), last = text.rfind(',');
    // Equal positions mean no comma or just one; the text then comes back untrimmed.
    if (first == last) return std::string(text);
    std::string out(ini_trim(text.substr(0, first)));
    out += ", ";
    out += ini_trim(text.substr(last + 1));
    return out;
}

Place_Split place_area_split(std::string_view text) {
    const std::string_view t = ini_trim(text);
    const size_t comma = t.rfind(',');
    if (comma != std::string_view::npos) return {ini_trim(t.substr(0, comma)), ini_trim(t.substr(comma + 1))};
    const size_t space = t.rfind(' ');
    if (space != std::string_view::npos && space >= 1) {
        const std::string_view word = t.substr(space + 1);
        // The word splits off only if a loaded row has it as a code, so a short last word of a
        // place name otherwise stays in the name.
        if ((word.size() == 2 || word.size() == 3) && table_has_region_code(word)) return {ini_trim(t.substr(0, space)), word};
    }
    return {t, {}};
}

bool town_in_area(const Town_Row& row, std::string_view qualifier_key) {
    const std::string_view k = qualifier_key;
    if (k.empty()) return true;
    if (town_key(row.region_code) == k) return true;
    size_t start = 0;
    for (;;) {
        const size_t end = row.region_keys.find('|', start);
        // Each region name is tested from its own start: "ill" finds "illinois", but "york" does
        // not find "new york".
        if (row.region_keys.substr(start, end == std::string_view::npos ? end : end - start).starts_with(k)) return true;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (town_key(row.subregion).starts_with(k)) return true;
    // parent indexes towns.index.rows, so row must come from the table now loaded.
    return row.parent >= 0 && row.parent < (i64)towns.index.rows.size() &&
           towns.index.rows[(size_t)row.parent].name_key.starts_with(k);
}
