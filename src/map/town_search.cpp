// The ranked place search over the towns table and the world index, and the
// labels of the places it lists.
//
// Sections: hit lists and ranking; the towns table; the world index; merge
// and country rows; labels.
#include "map/town_search.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "config/config.h"
#include "map/countries.h"
#include "map/town_keys.h"
#include "map/town_query.h"
#include "map/towns.h"

// Finds the places that best fit a typed text and writes them to town_results as source and row
// pairs. Both sources are scanned into short lists by match level, which rank turns into at most 8
// scored hits; towns_search_all then merges the two and, for a text that names a country, mixes in
// that country's places. The results are plain row indexes, so they hold only while the same towns
// table and world index stay loaded. The label functions read those rows again to build the shown
// line.
Town_Results town_results;

namespace {

// ---- Hit lists and ranking ---------------------------------------------------

constexpr int LIST_MAX = 8;

// Up to 8 rows in the order found.
struct Row_List {
    // Entries from n on are unset, and push drops a row without notice once 8 are held.
    i64 rows[LIST_MAX];
    int n = 0;
    bool full() const { return n >= LIST_MAX; }
    void push(i64 row) {
        if (!full()) rows[n++] = row;
    }
    bool has(i64 row) const { return std::find(rows, rows + n, row) != rows + n; }
};

// The index into level is the match level that town_name_find reports, a lower one being tighter.
struct Level_Lists {
    Row_List level[5];  // whole name, start, later word's start, inside, typo
    Row_List region;    // towns only: places of a region typed by its name
    // Typo rows and region rows are left out, so the typo passes can tell how much room the real
    // matches leave.
    int found() const { return level[0].n + level[1].n + level[2].n + level[3].n; }
};

struct Hit {
    i64 row = 0;
    int level = 0;
    f64 score = 0;
};

struct Hits {
    Hit items[LIST_MAX];
    int n = 0;
};

// With a step of 10 the levels 0, 1 and 2 divide by 1, 10 and 100. A step below 1 counts as 1,
// which leaves the importance undivided at every level.
f64 level_divisor(int level) {
    const f64 d = std::max((f64)config.custom_match_step, 1.0);
    f64 v = 1;
    for (int i = 0; i < level; i++) v *= d;
    return v;
}

// The ranked hits of one source's lists; importance(row) weighs a row.
template <class Importance>
Hits rank(const Level_Lists& lists, Importance importance) {
    Hits out;
    // The first entry of a row wins, so callers must add a row's best level first.
    auto add = [&](i64 row, int level) {
        for (int i = 0; i < out.n; i++)
            if (out.items[i].row == row) return;
        if (out.n < LIST_MAX) out.items[out.n++] = {row, level, (f64)importance(row) / level_divisor(level)};
    };
    if (config.custom_match_step > 0) {
        // Five level lists and the region list hold up to 8 rows each, 48 in all.
        Hit all[LIST_MAX * 6];
        int n = 0;
        for (int i = 0; i < lists.region.n; i++) {
            const i64 row = lists.region.rows[i];
            // A place found through its region's name counts as a start match, unless its own name
            // is the typed text too.
            all[n++] = {row, lists.level[0].has(row) ? 0 : 1, 0};
        }
        for (int l = 0; l < 5; l++)
            for (int i = 0; i < lists.level[l].n; i++) {
                const i64 row = lists.level[l].rows[i];
                // This row went in at level 0 with the region list. A region row that also sits at
                // a looser level stays in twice, and add drops the second copy.
                if (l == 0 && lists.region.has(row)) continue;
                all[n++] = {row, l, 0};
            }
        // With a step of 10, a city of 2,800,000 matched at its start scores 280,000 and passes a
        // hamlet of importance 100 whose whole name matches.
        for (int i = 0; i < n; i++) all[i].score = (f64)importance(all[i].row) / level_divisor(all[i].level);
        // Equal scores go to the tighter level and then to the lower row, so the order is the same
        // on each run.
        std::sort(all, all + n, [](const Hit& a, const Hit& b) {
            if (a.score != b.score) return a.score > b.score;
            if (a.level != b.level) return a.level < b.level;
            return a.row < b.row;
        });
        for (int i = 0; i < n; i++) add(all[i].row, all[i].level);
        return out;
    }
    // With the step at 0 or below the order is fixed by level. For a region's name, up to two
    // places of that very name come first, then the region's places, then the rest.
    if (lists.region.n > 0) {
        for (int i = 0; i < std::min(lists.level[0].n, 2); i++) add(lists.level[0].rows[i], 0);
        for (int i = 0; i < lists.region.n; i++)
            add(lists.region.rows[i], lists.level[0].has(lists.region.rows[i]) ? 0 : 1);
    }
    for (int l = 0; l < 5; l++)
        for (int i = 0; i < lists.level[l].n; i++) add(lists.level[l].rows[i], l);
    return out;
}

// The tightest level at which key matches a row's name, alternate name or
// aliases (the alias keys split at sep), or -1.
int best_level(std::string_view key, std::string_view name_key, std::string_view alt_key,
               std::string_view alias_keys, char sep) {
    // Aliases compete on equal terms with the name, so a whole alias beats a name that only starts
    // with the key.
    int best = town_name_find(key, name_key);
    auto take = [&](int level) {
        if (level >= 0 && (best < 0 || level < best)) best = level;
    };
    if (!alt_key.empty()) take(town_name_find(key, alt_key));
    if (!alias_keys.empty()) take(town_alias_find(key, alias_keys, sep));
    return best;
}

// ---- The towns table -----------------------------------------------------------

i64 town_importance(const Town_Row& r) {
    // Indexed by the kind's number, so the entries must keep the order of Place_Kind. A city with
    // 30,000 people counts as 100,000, and a hamlet of unknown population with a bonus of 50 as
    // 150.
    static constexpr i64 FLOOR[] = {100000, 10000, 1000, 100, 5000};  // city, town, village, hamlet, district
    return std::max(r.population, FLOOR[(int)r.kind]) + r.bonus;
}

// Reads the rows once for real matches and, if those leave room, a second time for misspellings.
// Rows are taken in table order until a list is full, so the order of the file decides which of
// many equal matches are kept.
Hits town_search(std::string_view text) {
    const Place_Split split = place_area_split(text);
    const std::string pk = town_key(split.place), qk = town_key(split.qualifier);
    if (pk.size() < 2) return {};
    const std::vector<Town_Row>& rows = towns.index.rows;
    Level_Lists lists;
    // A qualifier narrows the search to named places, and a two-byte key is too short to list a
    // whole region.
    const bool region_mode = pk.size() != 2 && qk.empty();
    for (i64 i = 0; i < (i64)rows.size(); i++) {
        // Enough whole names; the region list may still want rows.
        if (lists.level[0].full() && !(region_mode && !lists.region.full())) break;
        const Town_Row& r = rows[(size_t)i];
        // The place's own name need not match here: typing a region's name lists its places,
        // districts excepted.
        if (region_mode && !lists.region.full() && r.kind != Place_Kind::District && key_list_has(pk, r.region_keys))
            lists.region.push(i);
        const int level = best_level(pk, r.name_key, r.alt_key, r.alias_keys, '|');
        // The area test builds keys from text, so it comes last, after the cheaper reasons to skip
        // a row.
        if (level < 0 || lists.level[level].full() || !town_in_area(r, qk)) continue;
        lists.level[level].push(i);
    }
    // Misspellings are looked for only when the key has 4 bytes or more and the real matches and
    // region rows together number at most 7.
    if (pk.size() >= 4 && lists.found() + lists.region.n <= 7) {
        const Letter_Histogram hist = town_histogram(pk);
        const int room = LIST_MAX - lists.found();
        for (i64 i = 0; i < (i64)rows.size() && lists.level[4].n < room; i++) {
            const Town_Row& r = rows[(size_t)i];
            const bool typo = town_typo_match(pk, r.name_key, hist) ||
                              (!r.alt_key.empty() && town_typo_match(pk, r.alt_key, hist));
            // A row that matches properly is no typo, even if its list was full and it was left
            // out above.
            if (!typo || best_level(pk, r.name_key, r.alt_key, r.alias_keys, '|') >= 0 || !town_in_area(r, qk))
                continue;
            lists.level[4].push(i);
        }
    }
    return rank(lists, [&](i64 row) { return town_importance(rows[(size_t)row]); });
}

// ---- The world index -----------------------------------------------------------

std::string_view world_text(u32 off, size_t len) { return std::string_view(towns.world.text).substr(off, len); }

// The views returned by the world helpers point into towns.world and end when the index is dropped
// or replaced.
std::string_view world_name_key(size_t row) {
    return std::string_view(towns.world.keys).substr(towns.world.key_start[row], towns.world.rows[row].name_key_len);
}

std::string_view world_alt_key(size_t row) {
    const World_Row& r = towns.world.rows[row];
    if (r.alt_key_len == 0) return {};
    // The 1 steps over the line break that ends the name key.
    return std::string_view(towns.world.keys).substr(towns.world.key_start[row] + r.name_key_len + 1, r.alt_key_len);
}

// The row's alias keys, separated by line breaks (no trailing one).
std::string_view world_alias_keys(size_t row) {
    const World_Index& w = towns.world;
    const World_Row& r = w.rows[row];
    // An alternate name has its key line even when that key is empty.
    const size_t start = w.key_start[row] + r.name_key_len + 1 + (r.alt_len > 0 ? r.alt_key_len + 1u : 0u);
    // The next row's start ends this one. For the keys "mumbai" and "bombay" with no alternate
    // name, start is 7 and end is 14, and the last line break is cut off, which leaves the 6 bytes
    // of "bombay".
    const size_t end = row + 1 < w.key_start.size() ? w.key_start[row + 1] : w.keys.size();
    if (start >= end) return {};
    return std::string_view(w.keys).substr(start, end - start - 1);
}

// An empty code matches no row, which is how a caller excludes nothing.
bool world_row_of(size_t row, std::string_view code) {
    const World_Row& r = towns.world.rows[row];
    return code.size() == 2 && r.country[0] == code[0] && r.country[1] == code[1];
}

bool region_starts_with(size_t row, std::string_view qk) {
    if (qk.empty()) return true;
    const World_Row& r = towns.world.rows[row];
    // World rows store no region key, so it is built on each call; callers test the name first.
    return town_key(world_text(r.region_off, r.region_len)).starts_with(qk);
}

// Searches the one key buffer of all rows as plain bytes instead of going row by row, then reads
// the rows for typos if places are left. Rows of the excluded country are skipped, since the
// loaded towns table already covers them.
Hits world_search(std::string_view text, std::string_view excluded) {
    const World_Index& w = towns.world;
    const std::string_view t = ini_trim(text);
    const size_t comma = t.rfind(',');
    const std::string wk = town_key(comma == std::string_view::npos ? t : ini_trim(t.substr(0, comma)));
    const std::string qk = comma == std::string_view::npos ? std::string() : town_key(ini_trim(t.substr(comma + 1)));
    if (wk.size() < 2) return {};
    Level_Lists lists;
    // Files a row once, at the best level its keys reached, after the country and region tests.
    auto settle = [&](size_t row, int level) {
        if (lists.level[level].full() || world_row_of(row, excluded) || !region_starts_with(row, qk)) return;
        lists.level[level].push((i64)row);
    };
    // Scan the key buffer for the typed key's rarest byte only.
    size_t r = 0;
    // Fewer occurrences mean fewer stops for memchr. The counts are those world_parse made over
    // this same buffer.
    for (size_t i = 1; i < wk.size(); i++)
        if (w.byte_count[(u8)wk[i]] < w.byte_count[(u8)wk[r]]) r = i;
    const char* keys = w.keys.data();
    const size_t size = w.keys.size();
    i64 cur_row = -1;
    int cur_level = 0;
    for (size_t p = r; p < size;) {
        const void* hit = std::memchr(keys + p, wk[r], size - p);
        if (!hit) break;
        p = (size_t)((const char*)hit - keys);
        // The hit is the key's byte r, so the key would begin r bytes earlier. If "york" is sought
        // by its "k", r is 3 and a hit at 103 gives 100. The scan starts at r, so this cannot go
        // below 0.
        const size_t s = p - r;
        p++;
        if (s + wk.size() > size || std::memcmp(keys + s, wk.data(), wk.size()) != 0) continue;
        int level;
        // Line breaks end each key, so one on both sides means a whole name and one in front a
        // start. A two-byte key found inside a word is ignored, as it would match far too much.
        if (s == 0 || keys[s - 1] == '\n') level = keys[s + wk.size()] == '\n' ? 0 : 1;
        else if (keys[s - 1] == ' ') level = 2;
        else if (wk.size() == 2) continue;
        else level = 3;
        if (lists.level[level].full()) continue;
        // key_start ascends, so the last start not above s owns the byte: with starts 0, 12 and
        // 20, position 14 belongs to row 1.
        const i64 row = (i64)(std::upper_bound(w.key_start.begin(), w.key_start.end(), (u32)s) - w.key_start.begin()) - 1;
        // A row's keys lie side by side, so its hits come in succession and only the tightest is
        // kept until another row begins.
        if (row == cur_row) {
            cur_level = std::min(cur_level, level);
            continue;
        }
        if (cur_row >= 0) settle((size_t)cur_row, cur_level);
        cur_row = row;
        cur_level = level;
        // Eight whole names are enough; the row just begun is still settled after the loop.
        if (lists.level[0].full()) break;
    }
    // No later hit follows the last row to settle it inside the loop.
    if (cur_row >= 0) settle((size_t)cur_row, cur_level);

    const int found = lists.found();
    if (wk.size() > 3 && found < LIST_MAX) {
        const Letter_Histogram hist = town_histogram(wk);
        const u32 mask = world_letter_mask(wk);
        // One replaced letter can change two mask bits, as "lyon" and "lion" differ in y and i.
        // Longer keys are allowed 4 bits, enough for two such letters.
        const int limit = wk.size() >= 8 ? 4 : 2;
        const i64 len = (i64)wk.size();
        for (size_t i = 0; i < w.rows.size() && lists.level[4].n < LIST_MAX - found; i++) {
            const World_Row& row = w.rows[i];
            // Lengths and masks are compared first because they need no access to the key text,
            // and they rule out rows before the costly typo match.
            const bool name_near = std::abs((i64)row.name_key_len - len) <= 2 && std::popcount(row.name_mask ^ mask) <= limit;
            const bool alt_near = row.alt_key_len > 0 && std::abs((i64)row.alt_key_len - len) <= 2 &&
                                  std::popcount(row.alt_mask ^ mask) <= limit;
            if ((!name_near && !alt_near) || world_row_of(i, excluded)) continue;
            if (best_level(wk, world_name_key(i), world_alt_key(i), world_alias_keys(i), '\n') >= 0) continue;
            const bool typo = town_typo_match(wk, world_name_key(i), hist) ||
                              (row.alt_key_len > 0 && town_typo_match(wk, world_alt_key(i), hist));
            if (typo && region_starts_with(i, qk)) lists.level[4].push((i64)i);
        }
    }
    return rank(lists, [&](i64 row) { return (i64)w.rows[(size_t)row].importance; });
}

// ---- Merge and country rows ------------------------------------------------------

bool listed(Town_Source source, i64 row) {
    // The same place in both sources counts as two, because row numbers of different sources are
    // unrelated.
    for (i64 i = 0; i < town_results.count; i++)
        if (town_results.items[(size_t)i].source == source && town_results.items[(size_t)i].row == row) return true;
    return false;
}

// Appends a result unless it is listed or the list holds limit entries.
void result_add(Town_Source source, i64 row, i64 limit) {
    if (town_results.count >= std::min<i64>(limit, TOWN_RESULTS_MAX) || listed(source, row)) return;
    town_results.items[(size_t)town_results.count++] = {source, row};
}

}  // namespace

void country_code_results(std::string_view code, i64 limit) {
    limit = std::min<i64>(limit, TOWN_RESULTS_MAX);
    const World_Index& w = towns.world;
    // The range check must come before has_country is read, as other bytes would index outside the
    // 26 by 26 table.
    const bool letters = code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
    if (towns.world_state == Towns_State::Ready && letters && w.has_country[(code[0] - 'A') * 26 + (code[1] - 'A')]) {
        for (size_t i = 0; i < w.rows.size() && town_results.count < limit; i++)
            if (world_row_of(i, code) && w.rows[i].kind != Place_Kind::District)
                result_add(Town_Source::World, (i64)i, limit);
        // The loaded table is not added once the world index has answered, so the country's places
        // come from one source.
        return;
    }
    if (towns.state != Towns_State::Ready || code != towns.index.country) return;
    const std::vector<Town_Row>& rows = towns.index.rows;
    for (size_t i = 0; i < rows.size() && town_results.count < limit; i++)
        if (rows[i].kind == Place_Kind::City || rows[i].kind == Place_Kind::Town)
            result_add(Town_Source::Towns, (i64)i, limit);
}

// Runs both searches, merges their ranked hits and replaces the former results. A source that is
// not Ready gives no hits, and the world search leaves out the loaded country only while that
// table is Ready.
void towns_search_all(const Town_Query& query, std::string_view text) {
    town_results.count = 0;
    town_results.text = text.substr(0, 64);
    const bool towns_ready = towns.state == Towns_State::Ready;
    const Hits th = towns_ready ? town_search(text) : Hits{};
    const Hits wh = query.world && towns.world_state == Towns_State::Ready && !towns.world.rows.empty()
                        ? world_search(text, towns_ready ? std::string_view(towns.index.country) : std::string_view())
                        : Hits{};
    // Towns and world hits on one scale; an equal score keeps the towns hit first.
    Town_Result merged[TOWN_RESULTS_MAX];
    int n = 0, i = 0, j = 0;
    while (n < TOWN_RESULTS_MAX && (i < th.n || j < wh.n)) {
        // Only the heads of the two lists are compared, which keeps each source's own order.
        const bool world = i >= th.n || (j < wh.n && wh.items[j].score > th.items[i].score);
        merged[n++] = world ? Town_Result{Town_Source::World, wh.items[j++].row}
                            : Town_Result{Town_Source::Towns, th.items[i++].row};
    }
    if (query.named_country < 0) {
        for (int k = 0; k < n; k++) town_results.items[(size_t)k] = merged[k];
        town_results.count = n;
        return;
    }
    const std::string_view code = country_code(query.named_country);
    // Up to two places are kept free for the best hits. With 5 hits the country fills 6, the hits
    // add 2 and the last call finds no room; with none the country may take all 8.
    country_code_results(code, TOWN_RESULTS_MAX - std::min(2, n));
    for (int k = 0; k < n; k++) result_add(merged[k].source, merged[k].row, TOWN_RESULTS_MAX);
    // Hits that were already listed leave room, which more of the country's places now fill.
    country_code_results(code, TOWN_RESULTS_MAX);
}

// ---- Labels ------------------------------------------------------------------------

std::string_view town_alias_hit(std::string_view typed_key, std::string_view name_key, std::string_view alt_key,
                                std::string_view aliases, std::string_view alias_keys, char sep) {
    // own is the level the name or alternate name reaches by itself; an alias has to beat it to be
    // shown.
    int own = town_name_find(typed_key, name_key);
    if (!alt_key.empty()) {
        const int alt = town_name_find(typed_key, alt_key);
        if (alt >= 0 && (own < 0 || alt < own)) own = alt;
    }
    // The aliases and their keys, element by element together.
    std::string_view best;
    int best_level = -1;
    bool keys_left = true;
    for (bool more = true; more;) {
        const size_t a_end = aliases.find('|');
        const std::string_view alias = aliases.substr(0, a_end);
        more = a_end != std::string_view::npos;
        if (more) aliases.remove_prefix(a_end + 1);
        // Fewer keys than aliases ends the walk, since an alias without a key cannot be matched.
        if (!keys_left) break;
        const size_t k_end = alias_keys.find(sep);
        const std::string_view key = alias_keys.substr(0, k_end);
        keys_left = k_end != std::string_view::npos;
        if (keys_left) alias_keys.remove_prefix(k_end + 1);
        const int level = town_name_find(typed_key, key);
        if (level >= 0 && (best_level < 0 || level < best_level)) {
            best_level = level;
            best = alias;
        }
    }
    // A tie goes to the name: "bombay" brings up the alias of Mumbai, but text that fits both
    // equally leaves the label as it is.
    if (best_level < 0 || (own >= 0 && own <= best_level)) return {};
    return best;
}

std::string town_label(i64 row, std::string_view typed) {
    const Town_Row& r = towns.index.rows[(size_t)row];
    std::string label(r.name);
    std::string_view bracket = r.alt_name;
    if (!typed.empty() && !r.aliases.empty()) {
        // The key must be made from the place part alone, as the search did, or a typed qualifier
        // would keep the alias from matching.
        const std::string key = town_key(place_area_split(typed).place);
        const std::string_view hit = town_alias_hit(key, r.name_key, r.alt_key, r.aliases, r.alias_keys, '|');
        if (!hit.empty()) bracket = hit;
    }
    if (!bracket.empty()) label.append(" (").append(bracket).append(")");
    if (r.parent >= 0 && r.parent < (i64)towns.index.rows.size()) {
        const std::string_view parent = towns.index.rows[(size_t)r.parent].name;
        // A parent or region of the same name as the place is left out, so no name is repeated in
        // the line.
        if (parent != r.name) label.append(", ").append(parent);
    }
    std::string_view region = r.region_code;
    // US rows show the short region code; elsewhere the first of the region names is used, and the
    // code only when there are none.
    if (towns.index.country != "US" && !r.region_names.empty()) region = r.region_names.substr(0, r.region_names.find('|'));
    if (!region.empty() && region != r.name) label.append(", ").append(region);
    return label;
}

std::string world_label(i64 row, std::string_view typed) {
    const World_Index& w = towns.world;
    const World_Row& r = w.rows[(size_t)row];
    const std::string_view name = world_text(r.text_off, r.name_len);
    const std::string_view alt = world_text(r.text_off + r.name_len, r.alt_len);
    // The name, alternate name and aliases were stored one after another, so the lengths before it
    // give each one's offset.
    const std::string_view aliases = world_text(r.text_off + r.name_len + r.alt_len, w.alias_len[(size_t)row]);
    std::string label(name);
    std::string_view bracket = alt;
    if (!typed.empty() && !aliases.empty()) {
        const std::string_view t = ini_trim(typed);
        // Without a comma rfind gives the largest size_t, and min turns that into the whole text.
        const std::string key = town_key(t.substr(0, std::min(t.rfind(','), t.size())));
        const std::string_view hit = town_alias_hit(key, world_name_key((size_t)row), world_alt_key((size_t)row), aliases,
                                                    world_alias_keys((size_t)row), '\n');
        if (!hit.empty()) bracket = hit;
    }
    if (!bracket.empty()) label.append(" (").append(bracket).append(")");
    const std::string_view region = world_text(r.region_off, r.region_len);
    if (!region.empty() && region != name) label.append(", ").append(region);
    return label;
}
