// Fuzz target: the same bytes as a towns table and as the world index
// (inflated TSV text). Every kept number must be finite and in its range,
// every view and offset must lie inside its index's buffers, a parent row
// must name another kept row, and a key must hold only key bytes. Both
// indexes are then searched and every listed place labelled, with texts
// taken from the input's first line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/town_query.h"
#include "map/town_search.h"
#include "map/towns.h"

static bool inside(std::string_view part, const std::string& buf) {
    return part.empty() || (part.data() >= buf.data() && part.data() + part.size() <= buf.data() + buf.size());
}

static bool key_bytes(std::string_view key, char sep) {
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == sep)) return false;
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes((const char*)data, size);
    Towns_Index t = town_parse("DE", std::string(bytes));
    const i64 n = (i64)t.rows.size();
    for (const Town_Row& r : t.rows) {
        for (f64 v : {r.lat, r.lon, r.south, r.west, r.north, r.east, (f64)r.area_km2, (f64)r.radius})
            if (!std::isfinite(v)) abort();
        if (std::fabs(r.lat) > 90 || std::fabs(r.lon) > 180 || r.area_km2 < 0 || r.radius < 0 || r.radius > 2e6) abort();
        if (r.population < 0 || r.population > ((i64)1 << 40) || r.bonus < -((i64)1 << 40) || r.bonus > ((i64)1 << 40))
            abort();
        if (r.name.empty() || r.parent < -1 || r.parent >= n || r.parent == &r - t.rows.data()) abort();
        for (std::string_view v : {r.name, r.alt_name, r.region_code, r.region_names, r.subregion, r.aliases})
            if (!inside(v, *t.text)) abort();
        for (std::string_view k : {r.name_key, r.alt_key, r.alias_keys, r.region_keys})
            if (!inside(k, *t.keys) || !key_bytes(k, '|')) abort();
    }
    World_Index w = world_parse(bytes);
    const size_t rows = w.rows.size();
    if (w.key_start.size() != rows || w.population.size() != rows || w.alias_len.size() != rows) abort();
    u64 counted = 0;
    for (u32 c : w.byte_count) counted += c;
    if (counted != w.keys.size() || !key_bytes(w.keys, '\n')) abort();
    for (size_t i = 0; i < rows; i++) {
        const World_Row& r = w.rows[i];
        if ((u64)r.text_off + r.name_len + r.alt_len + w.alias_len[i] > w.text.size()) abort();
        if ((u64)r.region_off + r.region_len > w.text.size() || r.name_len == 0 || r.name_key_len == 0) abort();
        if ((u64)w.key_start[i] + r.name_key_len >= w.keys.size() || w.keys[w.key_start[i] + r.name_key_len] != '\n')
            abort();
        if (i > 0 && w.key_start[i] <= w.key_start[i - 1]) abort();
        if (r.row > (1u << 30) || r.importance > (1u << 30) || w.population[i] > (1u << 30)) abort();
        if (!w.has_country[(r.country[0] - 'A') * 26 + (r.country[1] - 'A')]) abort();
    }
    // Search both with texts of the input and label what is listed.
    towns.index = std::move(t);
    towns.state = Towns_State::Ready;
    towns.world = std::move(w);
    towns.world_state = Towns_State::Ready;
    const std::string_view first = bytes.substr(0, std::min<size_t>(bytes.find('\n'), 80));
    for (std::string_view typed : {first, first.substr(0, first.size() / 2), first.substr(first.size() / 3)}) {
        towns_search_all(town_query_key(typed, 0), typed);
        if (town_results.count < 0 || town_results.count > TOWN_RESULTS_MAX) abort();
        for (i64 i = 0; i < town_results.count; i++) {
            const Town_Result& r = town_results.items[(size_t)i];
            const size_t n = r.source == Town_Source::World ? towns.world.rows.size() : towns.index.rows.size();
            if (r.row < 0 || (size_t)r.row >= n) abort();
            const std::string label = r.source == Town_Source::World ? world_label(r.row, typed) : town_label(r.row, typed);
            if (label.empty()) abort();
        }
    }
    town_index_free(&towns.index);
    world_index_free(&towns.world);
    return 0;
}
