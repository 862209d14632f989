// The towns table and world index: their parsers, the loader threads and the
// frame's want / poll / release.
#include "map/towns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "config/config.h"
#include "map/countries.h"
#include "map/town_keys.h"
#include "map/tsv_lines.h"
#include "platform/threads.h"

// Loads the towns table of one country and the index of the whole world, each on a detached
// thread, and holds the results in towns. A want call makes a job and starts its worker, which
// fetches, inflates and parses into the job; a later poll sees the done flag, moves the result
// into towns and deletes the job. Workers touch only their job, so towns needs no lock as long as
// want, poll and release are called from one thread. The state tells searches whether the rows may
// be read.
Towns towns;

namespace {

// World row numbers, populations and importances are kept at or below this, 1,073,741,824, so
// their casts to u32 lose nothing.
constexpr i64 WORLD_ROW_MAX = (i64)1 << 30;
// Population and importance bonus are held far inside i64, so the search's
// importance (the larger of population and a floor, plus the bonus) cannot
// overflow whatever a file holds.
constexpr i64 TOWN_COUNT_MAX = (i64)1 << 40;

// A finite decimal number of magnitude at most 1e9, the whole field.
bool read_decimal(std::string_view f, f64* out) {
    if (f.empty()) return false;
    f64 v = 0;
    auto r = std::from_chars(f.data(), f.data() + f.size(), v, std::chars_format::general);
    // from_chars accepts "nan", and a comparison with nan is false, so the size check alone would
    // let it through.
    if (r.ec != std::errc() || r.ptr != f.data() + f.size() || !std::isfinite(v) || std::fabs(v) > 1e9) return false;
    *out = v;
    return true;
}

// A whole-field decimal integer.
bool read_integer(std::string_view f, i64* out) {
    if (f.empty()) return false;
    // out may be changed even when the result is false: "12x" stores 12 and then fails. Callers
    // must not use the value after a failure.
    auto r = std::from_chars(f.data(), f.data() + f.size(), *out);
    return r.ec == std::errc() && r.ptr == f.data() + f.size();
}

// An integer field where empty (or anything not an integer) reads as 0.
i64 integer_or_zero(std::string_view f) {
    i64 v = 0;
    // A number too large for i64 also fails to parse and becomes 0, not the upper limit.
    return read_integer(f, &v) ? v : 0;
}

// Appends the key of each "|" element of list, the keys joined by sep.
void keys_of_list(std::string* out, std::string_view list, char sep) {
    size_t start = 0;
    for (bool first = true;; first = false) {
        // Empty elements keep their place: "a||b" gives three keys with an empty one in the
        // middle, so keys and list elements can be walked in step.
        size_t bar = list.find('|', start);
        if (!first) out->push_back(sep);
        town_key_append(out, list.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return;
        start = bar + 1;
    }
}

// A place in a key buffer that is still growing. An offset stays right when the string moves its
// bytes, where a view would not.
struct Key_Span {
    size_t off = 0, len = 0;
};

Key_Span append_key(std::string* keys, std::string_view text) {
    size_t off = keys->size();
    town_key_append(keys, text);
    return {off, keys->size() - off};
}

bool data_url_blank(const std::string& url) {
    return url.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

}  // namespace

// The match is exact and case counts; on false out is left alone.
bool town_place_kind(std::string_view text, Place_Kind* out) {
    static constexpr std::pair<std::string_view, Place_Kind> KINDS[] = {
        {"city", Place_Kind::City},       {"town", Place_Kind::Town},         {"village", Place_Kind::Village},
        {"hamlet", Place_Kind::Hamlet},   {"district", Place_Kind::District},
    };
    for (const auto& [name, kind] : KINDS)
        if (text == name) {
            *out = kind;
            return true;
        }
    return false;
}

// ---- Towns table ----------------------------------------------------------

Towns_Index town_parse(std::string_view country, std::string text_in) {
    Towns_Index idx;
    idx.country = country;
    // The rows hold views into this text. With the string on the heap, moving the index moves only
    // the pointer, so the views stay good even for a text short enough to sit inside the string
    // object.
    idx.text = std::make_unique<std::string>(std::move(text_in));
    idx.keys = std::make_unique<std::string>();
    std::string& keys = *idx.keys;
    struct Spans {
        Key_Span name, alt, aliases, regions;
    };
    std::vector<Spans> spans;
    // Many rows can share one region text, so its keys are written once and the rows refer to the
    // same span.
    std::unordered_map<std::string_view, Key_Span> region_keys;  // raw region-names text to its keys
    std::string_view f[18];
    tsv_each_line(*idx.text, [&](std::string_view line) {
        size_t n = tsv_split(line, f, 18);
        // The first 17 fields are required; the 18th, the aliases, may be absent.
        if (n < 17) return;
        Town_Row r;
        if (!town_place_kind(f[0], &r.kind) || f[1].empty()) return;
        f64 num[8];
        // One unreadable number among the eight drops the whole line, whereas a bad population or
        // bonus only counts as 0.
        for (int i = 0; i < 8; i++)
            if (!read_decimal(f[6 + i], &num[i])) return;
        if (std::fabs(num[0]) > 90 || std::fabs(num[1]) > 180) return;
        r.name = f[1];
        r.alt_name = f[2];
        r.region_code = f[3];
        r.region_names = f[4];
        r.subregion = f[5];
        r.lat = num[0];
        r.lon = num[1];
        r.south = num[2];
        r.west = num[3];
        r.north = num[4];
        r.east = num[5];
        // A negative area or radius becomes 0, and the radius stops at 2,000,000.
        r.area_km2 = (f32)std::max(num[6], 0.0);
        r.radius = (f32)std::clamp(num[7], 0.0, 2000000.0);
        r.population = std::clamp<i64>(integer_or_zero(f[14]), 0, TOWN_COUNT_MAX);
        r.bonus = std::clamp<i64>(integer_or_zero(f[15]), -TOWN_COUNT_MAX, TOWN_COUNT_MAX);
        // The reset matters because a failed read may have left a partial number in parent.
        if (!read_integer(f[16], &r.parent)) r.parent = -1;
        r.aliases = n >= 18 ? f[17] : std::string_view();
        Spans s;
        s.name = append_key(&keys, r.name);
        if (!r.alt_name.empty()) s.alt = append_key(&keys, r.alt_name);
        auto hit = region_keys.find(r.region_names);
        if (hit != region_keys.end()) {
            s.regions = hit->second;
        } else {
            s.regions.off = keys.size();
            if (!r.region_names.empty()) keys_of_list(&keys, r.region_names, '|');
            s.regions.len = keys.size() - s.regions.off;
            region_keys.emplace(r.region_names, s.regions);
        }
        if (!r.aliases.empty()) {
            s.aliases.off = keys.size();
            keys_of_list(&keys, r.aliases, '|');
            s.aliases.len = keys.size() - s.aliases.off;
        }
        idx.rows.push_back(r);
        spans.push_back(s);
    });
    // Views into keys are made only after this, because appending and shrinking can both move the
    // buffer.
    keys.shrink_to_fit();
    idx.rows.shrink_to_fit();
    const std::string_view kb = keys;
    const i64 count = (i64)idx.rows.size();
    for (i64 i = 0; i < count; i++) {
        Town_Row& r = idx.rows[(size_t)i];
        const Spans& s = spans[(size_t)i];
        // A span that was never set has length 0 and gives an empty key.
        r.name_key = kb.substr(s.name.off, s.name.len);
        r.alt_key = kb.substr(s.alt.off, s.alt.len);
        r.alias_keys = kb.substr(s.aliases.off, s.aliases.len);
        r.region_keys = kb.substr(s.regions.off, s.regions.len);
        // A row that is its own parent, or points outside the table, loses the link; -1 stands for
        // none.
        if (r.parent == i || r.parent < -1 || r.parent >= count) r.parent = -1;
    }
    return idx;
}

// The text and key buffers go together with the rows that view them, so no view into them may be
// kept past this call.
void town_index_free(Towns_Index* index) { *index = Towns_Index{}; }

// ---- World index ----------------------------------------------------------

u32 world_letter_mask(std::string_view key) {
    u32 m = 0;
    for (char c : key) {
        if (c >= 'a' && c <= 'z') m |= 1u << (c - 'a');
        else if (c == '0') m |= 1u << 26;
        else if (c != '\n') m |= 1u << 27;
    }
    return m;
}

// Builds the index as a few flat buffers with offsets, unlike the towns table with its views. For
// each row the key buffer holds the name key, the alternate name's key if there is such a name,
// and the alias keys, each ended by a line break. The search relies on this layout, and on
// key_start ascending.
World_Index world_parse(std::string_view text) {
    World_Index w;
    u8 known[26 * 26] = {};
    for (i64 i = 0; i < COUNTRY_COUNT; i++) {
        std::string_view c = country_code(i);
        known[(c[0] - 'A') * 26 + (c[1] - 'A')] = 1;
    }
    std::unordered_map<std::string, u32> region_off;  // region text to its offset in the text buffer
    std::string_view f[9];
    tsv_each_line(text, [&](std::string_view line) {
        size_t n = tsv_split(line, f, 9);
        if (n < 8) return;
        std::string_view cc = f[0];
        if (cc.size() != 2 || cc[0] < 'A' || cc[0] > 'Z' || cc[1] < 'A' || cc[1] > 'Z') return;
        // "FR" lands at 5 * 26 + 17 = 147. The letters were checked just above, so the cell is
        // within the table.
        const size_t ci = (size_t)(cc[0] - 'A') * 26 + (size_t)(cc[1] - 'A');
        if (!known[ci]) return;
        std::string_view aliases = n >= 9 ? f[8] : std::string_view();
        // Lengths are stored in one byte, so a longer field drops the line.
        if (f[3].empty() || f[3].size() > 255 || f[4].size() > 255 || f[5].size() > 255 || aliases.size() > 255) return;
        World_Row r;
        i64 row = 0;
        if (!town_place_kind(f[2], &r.kind) || !read_integer(f[1], &row) || row < 0 || row > WORLD_ROW_MAX) return;
        const size_t key_start = w.keys.size();
        Key_Span name = append_key(&w.keys, f[3]);
        w.keys.push_back('\n');
        Key_Span alt;
        if (!f[4].empty()) {
            alt = append_key(&w.keys, f[4]);
            w.keys.push_back('\n');
        }
        // A key's length is known only after it is written. If it is empty or over 255 bytes, what
        // was appended is cut off again, or the next row's start would follow stray keys.
        if (name.len == 0 || name.len > 255 || alt.len > 255) {
            w.keys.resize(key_start);
            return;
        }
        // No length is stored for the alias keys; they run up to the next row's key_start.
        if (!aliases.empty()) {
            size_t start = 0;
            for (;;) {
                size_t bar = aliases.find('|', start);
                town_key_append(&w.keys, aliases.substr(start, bar == std::string_view::npos ? bar : bar - start));
                w.keys.push_back('\n');
                if (bar == std::string_view::npos) break;
                start = bar + 1;
            }
        }
        const std::string_view kb = w.keys;
        r.name_mask = world_letter_mask(kb.substr(name.off, name.len));
        r.alt_mask = world_letter_mask(kb.substr(alt.off, alt.len));
        r.text_off = (u32)w.text.size();
        w.text.append(f[3]).append(f[4]).append(aliases);
        // The offset is read after the row's own text is appended, so it is exactly where a new
        // region name goes. A region seen before reuses its first copy.
        auto [it, fresh] = region_off.try_emplace(std::string(f[5]), (u32)w.text.size());
        if (fresh) w.text.append(f[5]);
        r.region_off = it->second;
        r.name_len = (u8)f[3].size();
        r.alt_len = (u8)f[4].size();
        r.name_key_len = (u8)name.len;
        r.alt_key_len = (u8)alt.len;
        r.region_len = (u8)f[5].size();
        r.country[0] = cc[0];
        r.country[1] = cc[1];
        r.row = (u32)row;
        r.importance = (u32)std::clamp<i64>(integer_or_zero(f[7]), 0, WORLD_ROW_MAX);
        // Set only once the row is certain to be kept, so a marked country has at least one row.
        w.has_country[ci] = 1;
        w.key_start.push_back((u32)key_start);
        w.rows.push_back(r);
        w.population.push_back((u32)std::clamp<i64>(integer_or_zero(f[6]), 0, WORLD_ROW_MAX));
        w.alias_len.push_back((u8)aliases.size());
    });
    // The search uses these counts to choose the rarest byte of a typed key, so they are taken
    // over the finished buffer.
    for (unsigned char c : w.keys) w.byte_count[c]++;
    w.text.shrink_to_fit();
    w.keys.shrink_to_fit();
    w.key_start.shrink_to_fit();
    w.rows.shrink_to_fit();
    w.population.shrink_to_fit();
    w.alias_len.shrink_to_fit();
    return w;
}

// Assigning a fresh index gives up the buffers too, where clearing them would keep their memory.
void world_index_free(World_Index* index) { *index = World_Index{}; }

namespace {
// A two-letter code's place in a 26 x 26 table.
size_t code_cell(const char* c) { return (size_t)(c[0] - 'A') * 26 + (size_t)(c[1] - 'A'); }
size_t country_cell(i64 country) { return code_cell(country_code(country).data()); }
}  // namespace

bool world_has_country(const World_Index& index, i64 country) {
    return country >= 0 && country < COUNTRY_COUNT && index.has_country[country_cell(country)] != 0;
}

// Gives the country with the most rows. The comparison is strict, so a tie goes to the one earlier
// in the country table, and an index without rows gives -1.
i64 world_main_country(const World_Index& index) {
    std::array<i64, 26 * 26> count{};
    for (const World_Row& r : index.rows) count[code_cell(r.country)]++;
    i64 best = -1, most = 0;
    for (i64 i = 0; i < COUNTRY_COUNT; i++) {
        const i64 c = count[country_cell(i)];
        if (c > most) {
            most = c;
            best = i;
        }
    }
    return best;
}

// ---- Loaders ----------------------------------------------------------------

namespace {

// Fetches and inflates one index file; Ready with the text, or why not.
Towns_State fetch_index(const Geo_Source& src, const std::string& rel, std::string* text) {
    std::string gz;
    Fetch_Status st = geo_fetch(src, rel, &gz);
    if (st == Fetch_Status::Not_Found) return Towns_State::Missing;
    if (st != Fetch_Status::Ok) return Towns_State::Failed;
    bool ok = geo_gunzip(gz, text);
    return ok ? Towns_State::Ready : Towns_State::Failed;
}

void custom_towns_worker(void* arg) {
    Towns_Job* job = (Towns_Job*)arg;
    std::string text;
    job->state = fetch_index(job->source, "towns/" + job->country + ".tsv.gz", &text);
    job->index = job->state == Towns_State::Ready ? town_parse(job->country, std::move(text)) : Towns_Index{};
    // The country is set on failure as well: poll compares it with the wanted one, and want uses
    // it to see that this country's file is Missing.
    job->index.country = job->country;
    // This must be the worker's last use of the job, since poll may delete it as soon as the flag
    // is set.
    job->done.exchange(1);
}

void custom_world_worker(void* arg) {
    World_Job* job = (World_Job*)arg;
    std::string text;
    job->state = fetch_index(job->source, "towns-world.tsv.gz", &text);
    // On failure the index stays empty, and poll puts that empty one in place of the old.
    if (job->state == Towns_State::Ready) job->index = world_parse(text);
    job->done.exchange(1);
}

// Starts a loader on its job; one that gets no thread fails at once (the
// next want tries again) and leaves no job behind.
template <class Job>
void loader_start(Job* job, void (*worker)(void*), Towns_State* state, Job** slot) {
    // Filled in before the thread starts, so the worker reads its job and not config.
    job->source = geo_source_of(config);
    if (!thread_start_detached(worker, job)) {
        // No thread took the job, so it is still owned here; after a successful start it lives
        // until poll deletes it.
        delete job;
        *state = Towns_State::Failed;
        return;
    }
    *state = Towns_State::Loading;
    *slot = job;
}

// The world index is let go: a Missing one stays Missing, so it is never
// fetched again while the program runs.
void world_drop() {
    world_index_free(&towns.world);
    // A Failed index goes back to None, and the next want loads it either way.
    if (towns.world_state != Towns_State::Missing) towns.world_state = Towns_State::None;
}

// The clamp keeps the lookup inside the country table whatever country_search holds.
std::string_view search_code() { return country_code(std::clamp<i64>(country_search, 0, COUNTRY_COUNT - 1)); }

}  // namespace

// Can be called again and again: it does nothing while a load is running or when the wanted
// country is settled. The old rows stay in place during a load, but the state is then Loading,
// which keeps searches off them.
void custom_towns_want() {
    const std::string_view code = search_code();
    if (data_url_blank(config.custom_data_url)) {
        towns.state = Towns_State::Off;
        return;
    }
    // One load runs at a time. If the country has changed meanwhile, poll notices and starts the
    // right one.
    if (towns.job) return;
    if (towns.index.country == code && (towns.state == Towns_State::Ready || towns.state == Towns_State::Missing))
        return;
    Towns_Job* job = new Towns_Job;
    job->country = code;
    loader_start(job, custom_towns_worker, &towns.state, &towns.job);
}

bool custom_towns_poll() {
    Towns_Job* job = towns.job;
    if (!job || !job->done.load()) return false;
    // Cleared first, because the want call below returns at once while a job is set.
    towns.job = nullptr;
    towns.index = std::move(job->index);
    towns.state = job->state;
    delete job;
    // The search country changed during the load, so the result is out of date; a new load starts
    // and the caller is told nothing has arrived.
    if (towns.index.country != search_code()) {
        custom_towns_want();
        return false;
    }
    // True means the load has ended, not that it worked: the state may also be Missing or Failed.
    return true;
}

void custom_world_want() {
    // Set even when a load is already running, so an index that was released and is wanted again
    // is kept when it lands.
    towns.screen_open = true;
    custom_towns_want();
    if (data_url_blank(config.custom_data_url) || towns.world_job || towns.world_state == Towns_State::Ready ||
        towns.world_state == Towns_State::Missing)
        return;
    loader_start(new World_Job, custom_world_worker, &towns.world_state, &towns.world_job);
}

bool custom_world_poll() {
    World_Job* job = towns.world_job;
    if (!job || !job->done.load()) return false;
    towns.world_job = nullptr;
    towns.world = std::move(job->index);
    towns.world_state = job->state;
    delete job;
    // The screen closed during the load, so the index is dropped on arrival.
    if (!towns.screen_open) {
        world_drop();
        return false;
    }
    return towns.world_state == Towns_State::Ready;
}

void world_index_release() {
    towns.screen_open = false;
    // A running worker still writes to its job, which cannot be deleted here; poll lets the index
    // go once it has landed.
    if (!towns.world_job) world_drop();
}
