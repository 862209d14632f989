// The campaign file: reader and writer of the .cmp / .scn text format.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "campaign/campaign.h"
#include "core/str_cat.h"
#include "core/numparse.h"
#include "mods/modkeys.h"

namespace {

// Indexed by the Map_Ground value, as building_words is by Map_Buildings. Reader and writer share
// both tables, so their order must follow the enums.
const char* const ground_words[MAP_GROUND_COUNT] = {"asphalt", "sand", "dirt", "clay", "concrete", "snow", "night"};
const char* const building_words[MAP_BUILDINGS_COUNT] = {"tan", "white", "adobe", "brick", "grey", "slate", "night"};

// Bytes of the white space at the front of s (ASCII and the common Unicode spaces).
size_t space_at(std::string_view s, size_t i) {
    // Needs i inside s. Returns the length of the space starting there, or 0 for none; the longer
    // sequences are compared only when enough bytes remain.
    unsigned char c = (unsigned char)s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    auto is = [&](const char* seq, size_t n) { return s.size() - i >= n && std::memcmp(s.data() + i, seq, n) == 0; };
    if (is("\xC2\xA0", 2) || is("\xC2\x85", 2)) return 2;
    if (s.size() - i >= 3 && c == 0xE2 && (unsigned char)s[i + 1] == 0x80) {
        unsigned char d = (unsigned char)s[i + 2];
        // After E2 80 these last bytes are the spaces U+2000 to U+200A, the line and paragraph
        // separators and the narrow no-break space.
        if (d <= 0x8A || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;
    }
    if (is("\xE2\x81\x9F", 3) || is("\xE3\x80\x80", 3) || is("\xE1\x9A\x80", 3)) return 3;
    return 0;
}

// The result points into the caller's text and lives no longer than it does.
std::string_view trim(std::string_view s) {
    size_t a = 0;
    while (a < s.size()) {
        size_t n = space_at(s, a);
        if (!n) break;
        a += n;
    }
    s.remove_prefix(a);
    // From the back: step over ASCII, and over multi-byte spaces that end the text.
    for (;;) {
        if (s.empty()) break;
        bool cut = false;
        // Tries the last one, two and three bytes. A space must fill the piece exactly, so the
        // closing byte of some other character is not cut off.
        for (size_t n = 1; n <= 3 && n <= s.size(); ++n)
            if (space_at(s, s.size() - n) == n) {
                s.remove_suffix(n);
                cut = true;
                break;
            }
        if (!cut) break;
    }
    return s;
}

// Splits at spaces and tabs only; a run of them counts as one gap, so no field is empty. The
// fields are views into s.
std::vector<std::string_view> fields(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t a = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > a) out.push_back(s.substr(a, i - a));
    }
    return out;
}

// A standard decimal reading; *clean when the whole text was the number.
f64 read_f64(std::string_view t, bool* clean) {
    // strtod needs a terminating zero, which a view does not promise, hence the copy.
    std::string s(t.substr(0, 128));
    char* end = nullptr;
    f64 v = std::strtod(s.c_str(), &end);
    // "12.5abc" reads as 12.5 but is not clean; text without a number gives 0 and is not clean
    // either.
    if (clean) *clean = end && end != s.c_str() && *end == 0;
    if (end == s.c_str()) return 0;
    return v;
}

// One limit for spawn and outline points, spawn radii and the map origin; NaN and infinity fail
// it.
bool coord_ok(f64 v) { return std::isfinite(v) && std::fabs(v) <= 1000000.0; }

// The fields of a point line; false unless x and y are there and in range.
bool read_xy(std::string_view line, std::vector<std::string_view>* f, f64* x, f64* y) {
    *f = fields(line);
    // Fields past the second stay in f for the caller: spawn_line takes its count and radius from
    // there.
    if (f->size() < 2) return false;
    *x = read_f64((*f)[0], nullptr);
    *y = read_f64((*f)[1], nullptr);
    return coord_ok(*x) && coord_ok(*y);
}

bool read_i64(std::string_view t, i64* out) { return parse_i64_whole(t, out); }

void add_welcome_text(std::string* w, std::string_view line) {
    for (char ch : line) {
        unsigned char c = (unsigned char)ch;
        if (c < 0x20 || c == 0x7F) continue;
        // Holds the text to 2000 bytes: at 1999 one more fits, at 2000 the rest of the line is
        // dropped and its newline with it.
        if (w->size() > CAMPAIGN_WELCOME_MAX - 1) break;
        w->push_back(ch);
    }
    if (w->size() <= CAMPAIGN_WELCOME_MAX - 1) w->push_back('\n');
}

// Collects the campaign while campaign_parse feeds it the file line by line. The current block
// decides what a line means, and a line that cannot be used is skipped instead of ending the
// reading.
struct Reader {
    Campaign c;
    // Runs parallel to c.stages: wherever a stage is added an entry is added here too, because
    // campaign_parse pairs them by index at the end.
    std::vector<std::string> overrides;
    std::string block;
    // Set when there is one stage too many; campaign_parse then reads no further.
    bool stopped = false;
    bool lon_clean = false, lat_clean = false;

    // Returns the last stage's index. A file may hold stage sections without any [stage] line, as
    // a scenario does, so the first one needed is made here.
    i64 ensure_stage() {
        if (c.stages.empty()) {
            c.stages.emplace_back();
            overrides.emplace_back();
        }
        return (i64)c.stages.size() - 1;
    }

    void top_level(std::string_view line) {
        // Splits at the first equals sign, so a name or subtitle may contain more of them.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        std::string_view k = trim(line.substr(0, eq)), v = trim(line.substr(eq + 1));
        if (k == "name") c.name = v;
        else if (k == "map") c.map = v;
        else if (k == "subtitle") c.subtitle = campaign_subtitle_clean(v);
        else if (k == "people_per_building_area") {
            // Checked under the full name of the settings key, so the file accepts the same values
            // as a stage's own settings do.
            if (override_allowed("civilian.people_per_building_area", v)) c.people_per_building_area = (f32)read_f64(v, nullptr);
        } else if (k == "difficulty") {
            i64 d;
            if (read_i64(v, &d) && d >= 1 && d <= 5) c.difficulty = d;
        } else if (k == "ground") {
            // Reset first, so an unknown word means asphalt even after an earlier valid line.
            c.ground = Map_Ground::Asphalt;
            for (int i = 0; i < MAP_GROUND_COUNT; ++i)
                if (v == ground_words[i]) c.ground = (Map_Ground)i;
        } else if (k == "buildings") {
            c.buildings = Map_Buildings::Tan;
            for (int i = 0; i < MAP_BUILDINGS_COUNT; ++i)
                if (v == building_words[i]) c.buildings = (Map_Buildings)i;
        } else if (k == "civilians") {
            c.civilians.clear();
            for (std::string_view f : fields(v)) {
                i64 n;
                // All or nothing, because the values belong to stages by position and leaving one
                // out would shift the rest: "120 x 90" leaves the list empty, and so does a 65th
                // value.
                if (c.civilians.size() >= 64 || !read_i64(f, &n) || n < 0 || n > 100000000) {
                    c.civilians.clear();
                    return;
                }
                c.civilians.push_back(n);
            }
        } else if (k == "land_km2") {
            f64 x = read_f64(v, nullptr);
            if (std::isfinite(x) && x > 0 && x <= 100000) c.land_km2 = (f32)x;
        } else if (k == "origin_lon") geo_value(v, &c.origin_lon, &lon_clean, 1000000.0);
        else if (k == "origin_lat") geo_value(v, &c.origin_lat, &lat_clean, 1000000.0);
        else if (k == "map_mx") geo_value(v, &c.map_mx, nullptr, 1e7);
        else if (k == "map_my") geo_value(v, &c.map_my, nullptr, 1e7);
    }

    // A map frame value outside what a map frame can be leaves the field as it
    // was: kept, it would be written back with hundreds of digits that no
    // reader takes whole.
    static void geo_value(std::string_view v, f64* field, bool* clean, f64 limit) {
        bool whole = false;
        f64 x = read_f64(v, &whole);
        if (!std::isfinite(x) || std::fabs(x) > limit) return;
        *field = x;
        // Reached only when the field was stored, so an origin that is absent or was refused
        // leaves its flag false and geo_valid with it.
        if (clean) *clean = whole;
    }

    void spawn_line(std::string_view line) {
        Campaign_Stage& st = c.stages[(size_t)ensure_stage()];
        if ((i64)st.spawns.size() >= STAGE_MAX_SPAWNS) return;
        std::vector<std::string_view> f;
        f64 x, y;
        if (!read_xy(line, &f, &x, &y)) return;
        i64 count = 0;
        // An unreadable count becomes 0 and the point is still kept.
        if (f.size() > 2 && !read_i64(f[2], &count)) count = 0;
        count = count < 0 ? 0 : (count > 5000 ? 5000 : count);
        f64 r = 0;
        if (f.size() > 3) {
            r = read_f64(f[3], nullptr);
            if (!coord_ok(r)) r = 0;
            r = r < 0 ? 0 : (r > 5000 ? 5000 : r);
        }
        // "10 20 9000 -3" ends here as a point at (10, 20) with count 5000 and radius 0.
        st.spawns.push_back({{(f32)x, (f32)y}, count, (f32)r});
    }

    void outline_line(std::string_view line) {
        Campaign_Stage& st = c.stages[(size_t)ensure_stage()];
        if ((i64)st.outline.size() >= STAGE_MAX_OUTLINE) return;
        std::vector<std::string_view> f;
        f64 x, y;
        if (!read_xy(line, &f, &x, &y)) return;
        st.outline.push_back({(f32)x, (f32)y});
    }

    void line(std::string_view raw) {
        // campaign_parse splits at the newline only, so a Windows line ending leaves this byte
        // behind.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view l = trim(raw);
        if (block == "welcome") {
            if (l.empty()) {
                // Blank lines separate paragraphs, but those before the first text are dropped.
                if (!c.welcome.empty() && c.welcome.size() <= CAMPAIGN_WELCOME_MAX - 1) c.welcome.push_back('\n');
                return;
            }
            // An indented line is text whatever it starts with, which is how campaign_write_text
            // keeps a line such as "[note]" from being read as a header. Unindented, such a line
            // falls through to the rules below. raw has a first byte here because l is not empty.
            bool indented = raw[0] == ' ' || raw[0] == '\t';
            if (indented || !(l[0] == '#' || l[0] == ';' || l[0] == '[')) {
                add_welcome_text(&c.welcome, l);
                return;
            }
        }
        if (l.empty() || l[0] == '#' || l[0] == ';') return;
        if (l[0] == '[') {
            size_t close = l.find(']');
            // Refuses "[]" and a header that is never closed; the block before it goes on.
            if (close == std::string_view::npos || close < 2) return;
            std::string_view name = trim(l.substr(1, close - 1));
            if (name == "stage") {
                if ((i64)c.stages.size() >= CAMPAIGN_MAX_STAGES) {
                    // Reading on would put the extra stage's spawns and settings into the last
                    // stage allowed.
                    stopped = true;
                    return;
                }
                c.stages.emplace_back();
                overrides.emplace_back();
                // Back to top level, so a "key = value" line after [stage] still sets a campaign
                // field.
                block.clear();
                return;
            }
            // An unknown name is kept as well, so the lines under it are ignored up to the next
            // header.
            block = name;
            return;
        }
        if (block.empty() || block == "stage") top_level(l);
        else if (block == "override") {
            i64 s = ensure_stage();
            // Stored without asking override_allowed; comment and blank lines were dropped above.
            overrides[(size_t)s] += l;
            overrides[(size_t)s] += '\n';
        } else if (block == "spawns") spawn_line(l);
        else if (block == "playarea") outline_line(l);
    }
};

}  // namespace

std::string campaign_number_text(f32 v) {
    // 2.500000 becomes 2.5 and 100.000000 becomes "100." here; the point stops the loop before it
    // reaches the zeros of the whole part.
    std::string t = str_format("%.6f", (double)v);
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

std::string campaign_subtitle_clean(std::string_view text) {
    std::string out;
    for (char ch : text) {
        unsigned char c = (unsigned char)ch;
        if (c < 0x20 || c == 0x7F) continue;
        out.push_back(ch);
        // Counts bytes before the trim, so leading spaces use up room while dropped control
        // characters do not.
        if (out.size() >= 80) break;
    }
    return std::string(trim(out));
}

bool override_allowed(std::string_view key, std::string_view value) {
    Mod_Key k;
    // The order matters: k is filled in by the search and may be read only once the key was found.
    return modkey_find(key, &k) && k.stage && modkey_value_check(k, value) == Mod_Check::Ok;
}

// Works from front to back, so points of the first stage reach the last through the stages already
// done. Entries are replaced by position: after a stage with A B, a stage with X Y C becomes A B
// C, and one with only X becomes A B. No list grows past the longer of the two.
void campaign_normalize_spawns(Campaign* c) {
    for (size_t k = 1; k < c->stages.size(); ++k) {
        const std::vector<Stage_Spawn>& prev = c->stages[k - 1].spawns;
        std::vector<Stage_Spawn>& own = c->stages[k].spawns;
        std::vector<Stage_Spawn> out = prev;
        for (size_t i = prev.size(); i < own.size(); ++i) out.push_back(own[i]);
        own = std::move(out);
    }
}

Campaign campaign_parse(std::string_view text) {
    Reader r;
    size_t at = 0;
    // The end counts as a line start, so a last line without a newline is read too; at then steps
    // past the size and the loop ends.
    while (at <= text.size() && !r.stopped) {
        size_t e = text.find('\n', at);
        if (e == std::string_view::npos) e = text.size();
        r.line(text.substr(at, e - at));
        at = e + 1;
    }
    // Even an empty text yields one stage, which callers can rely on.
    r.ensure_stage();
    for (size_t i = 0; i < r.c.stages.size(); ++i) r.c.stages[i].override = std::move(r.overrides[i]);
    r.c.welcome = std::string(trim(r.c.welcome));  // its lines are trimmed, so only the end moves
    campaign_normalize_spawns(&r.c);
    Campaign& c = r.c;
    // The origin must have been read as whole numbers, while the scales need only be in range: an
    // absent map_mx stays 0 and passes, an absent origin_lon does not.
    c.geo_valid = r.lon_clean && r.lat_clean && coord_ok(c.origin_lon) && coord_ok(c.origin_lat) &&
                  std::isfinite(c.map_mx) && std::isfinite(c.map_my) && c.map_mx >= 0 && c.map_mx <= 1e7 &&
                  c.map_my >= 0 && c.map_my <= 1e7;
    return std::move(r.c);
}

// Writes what campaign_parse reads back. Optional keys at their default are left out, since a
// fresh Campaign already holds those values.
std::string campaign_write_text(const Campaign& c) {
    std::string s;
    size_t n = c.stages.size();
    if (n >= 2) s += str_format("# Brindlemark campaign -- %d stages on %s.map.\n", (int)n, c.map.c_str());
    else s += str_format("# Brindlemark scenario -- plays %s.map under these conditions.\n", c.map.c_str());
    s += "name = " + c.name + "\n";
    s += "map  = " + c.map + "\n";
    std::string_view sub = trim(c.subtitle);
    if (!sub.empty()) s += "subtitle = " + std::string(sub) + "\n";
    if (c.people_per_building_area > 0)
        s += "people_per_building_area = " + campaign_number_text(c.people_per_building_area) + "\n";
    if (c.difficulty >= 1 && c.difficulty <= 5) s += str_format("difficulty = %d\n", (int)c.difficulty);
    // The upper bound keeps a value past the enum from indexing beyond the word table.
    if (c.ground != Map_Ground::Asphalt && (int)c.ground < MAP_GROUND_COUNT)
        s += str_format("ground = %s\n", ground_words[(int)c.ground]);
    if (c.buildings != Map_Buildings::Tan && (int)c.buildings < MAP_BUILDINGS_COUNT)
        s += str_format("buildings = %s\n", building_words[(int)c.buildings]);
    if (!c.civilians.empty()) {
        s += "civilians =";
        for (i64 v : c.civilians) s += str_format(" %lld", (long long)v);
        s += "\n";
    }
    if (c.land_km2 > 0) s += str_format("land_km2 = %.2f\n", (double)c.land_km2);
    s += str_format("origin_lon = %.10f\n", c.origin_lon);
    s += str_format("origin_lat = %.10f\n", c.origin_lat);
    s += str_format("map_mx = %.6f\n", c.map_mx);
    s += str_format("map_my = %.6f\n", c.map_my);
    std::string_view w = trim(c.welcome);
    if (!w.empty()) {
        s += "\n[welcome]\n";
        size_t at = 0;
        while (at <= w.size()) {
            size_t e = w.find('\n', at);
            if (e == std::string_view::npos) e = w.size();
            std::string_view l = w.substr(at, e - at);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            l = trim(l);
            // The added space marks the line as text for the reader, which trims it off again.
            if (!l.empty() && (l[0] == '#' || l[0] == ';' || l[0] == '[')) s += " ";
            s += std::string(l) + "\n";
            at = e + 1;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const Campaign_Stage& st = c.stages[i];
        s += "\n";
        // A single stage gets no header, because the reader makes the first stage by itself.
        if (n >= 2) s += str_format("[stage]\n# -- stage %d --\n", (int)(i + 1));
        std::string_view ov = trim(st.override);
        if (!ov.empty()) s += "[override]\n" + std::string(ov) + "\n";
        if (!st.spawns.empty()) {
            s += "[spawns]\n";
            for (const Stage_Spawn& sp : st.spawns) {
                i64 cnt = sp.count < 0 ? 0 : sp.count;
                // A radius too small for one decimal is written as the smallest one
                // that reads back as a radius: "0.0" would read as no radius at all.
                if (sp.radius > 0)
                    s += str_format("%.2f %.2f %lld %.1f\n", (double)sp.pos.x, (double)sp.pos.y, (long long)cnt,
                             (double)std::fmax(sp.radius, 0.1f));
                else if (sp.count < 1) s += str_format("%.2f %.2f\n", (double)sp.pos.x, (double)sp.pos.y);
                else s += str_format("%.2f %.2f %lld\n", (double)sp.pos.x, (double)sp.pos.y, (long long)cnt);
            }
        }
        // Fewer than three points are no boundary, so they are not written.
        if (st.outline.size() > 2) {
            s += "[playarea]\n";
            for (V2 p : st.outline) s += str_format("%.2f %.2f\n", (double)p.x, (double)p.y);
        }
    }
    return s;
}
