// The configuration engine. Sections: the key table; value readers; gun
// setters; the default record; the key dispatcher; the ini grammar; loading
// and the hot-reload poll.
#include "config/config.h"
#include "core/numparse.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/files.h"
#include "config/stockfiles.h"
#include "config/ini_walk.h"

// ---------------------------------------------------------------------------
// The key table

#define CK_INF std::numeric_limits<double>::infinity()
#define CK_UNSET nullptr
#define CK_UNLISTED nullptr
#define CK_BLOCK(name, comment)
// The row holds no pointer to the live record: its small function returns the field's address
// inside whichever Config it is handed, so the same row serves both `config` and the default
// record. The address is untyped and store_value() casts it by kind alone, so the kind given here
// has to match the field's real type. The `mod` argument is dropped.
#define CK_F(kind, block, key, field, def, text, lo, hi, mod, note)                                        \
    {block, key, block "." key, Config_Kind::kind, Config_Key_Mode::Field,                             \
     [](Config& c) -> void* { return &c.field; }, lo, hi, def, text, note},
#define CK_E(kind, block, key, target, def, text, lo, hi, mod, note)                                       \
    {block, key, block "." key, Config_Kind::kind, Config_Key_Mode::Field,                             \
     [](Config& c) -> void* { return &c.target; }, lo, hi, def, text, note},
// The target is the whole gun record, not one field. mortar_gun_set() finds the field by the bare
// key in mortar_gun_keys and uses the kind and limits listed there; the row's own kind, lo and hi
// play no part when a value is stored.
#define CK_M(kind, block, key, gun, def, text, lo, hi, mod, note)                                          \
    {block, key, block "." key, Config_Kind::kind, Config_Key_Mode::Mortar_Gun,                        \
     [](Config& c) -> void* { return &c.gun; }, lo, hi, def, text, note},
// Works as CK_M does, with railgun_gun_keys as the list of fields. A default text given here does
// count: default_record() stores it in the railgun's gun.
#define CK_R(kind, block, key, gun, def, text, lo, hi, mod, note)                                          \
    {block, key, block "." key, Config_Kind::kind, Config_Key_Mode::Railgun_Gun,                       \
     [](Config& c) -> void* { return &c.gun; }, lo, hi, def, text, note},
// These two expand to nothing, so overlay entries in the included key list add no rows to the
// table.
#define CK_OVERLAY_BLOCK(name)
#define CK_OVERLAY(key, value)
// constinit: the table is laid out by the compiler. Without it the sanitizer
// build fills it in a start-up function of some 400 KB that takes a third of
// this file's compile time.
constinit const Config_Key config_keys[] = {
#include "config/config_keys.inc"
};
#include "config/config_keys_undef.inc"
const size_t config_key_count = BM_COUNTOF(config_keys);

// Indexed by Upgrade, so the order is the enum's and not grouped by unit: the turret's range comes
// after the railgun's reload. A name left out would shift those after it and leave a null pointer
// at the end.
const char* const upgrade_key_names[UPGRADE_COUNT] = {
    "garrison.upgrade_rate", "garrison.upgrade_magazine", "garrison.upgrade_reload", "garrison.upgrade_reach",
    "sniper.upgrade_rate",   "sniper.upgrade_magazine",   "sniper.upgrade_reload",   "sniper.upgrade_range",
    "mortar.upgrade_rate",   "mortar.upgrade_blast",      "turret.upgrade_rate",     "turret.upgrade_magazine",
    "railgun.upgrade_reload", "turret.upgrade_range",     "battleship.upgrade_reload", "battleship.upgrade_blast",
};

// Keys are found by binary search over an index sorted once by full key.
static const std::vector<u16>& key_index() {
    // Built on the first lookup, whenever that is. It needs only config_keys, which is ready
    // before any start-up code runs, so a lookup made during start-up works too.
    static const std::vector<u16> index = [] {
        std::vector<u16> v(config_key_count);
        // Indices are 16 bits wide, so the table can hold at most 65536 keys before they wrap.
        for (size_t i = 0; i < v.size(); i++) v[i] = (u16)i;
        // This has to stay the same ordering that config_key_find() searches with; if one changes
        // without the other, the binary search misses keys that exist.
        std::sort(v.begin(), v.end(), [](u16 a, u16 b) { return config_keys[a].full_key < config_keys[b].full_key; });
        return v;
    }();
    return index;
}

const Config_Key* config_key_find(std::string_view full_key) {
    const std::vector<u16>& index = key_index();
    auto it = std::lower_bound(index.begin(), index.end(), full_key,
                               [](u16 a, std::string_view k) { return config_keys[a].full_key < k; });
    // lower_bound stops at the first key not less than the one asked for, which may be a
    // different, longer key, so equality is tested as well. The match is exact, including upper
    // and lower case.
    if (it == index.end() || config_keys[*it].full_key != full_key) return nullptr;
    return &config_keys[*it];
}

// ---------------------------------------------------------------------------
// Value readers

// Length of the decimal number at the start of s (sign, digits, fraction,
// exponent), 0 when there is none.
static size_t number_prefix(std::string_view s) {
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) i++;
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers while
    // ".", "-" and "+." are not.
    size_t mant = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') i++, mant++;
    if (i < n && s[i] == '.') {
        i++;
        while (i < n && s[i] >= '0' && s[i] <= '9') i++, mant++;
    }
    if (mant == 0) return 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is looked at through a second index and joined only when a digit follows:
        // "2e3" has length 3, but "2e" and "2e+x" end after the "2".
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) j++;
        if (j < n && s[j] >= '0' && s[j] <= '9') {
            while (j < n && s[j] >= '0' && s[j] <= '9') j++;
            i = j;
        }
    }
    return i;
}

// Reads the number at the start of the text and ignores what follows; `whole` tells the caller
// whether anything did. "12px" gives 12 with whole false, "abc" gives 0 with whole false. Words
// such as "inf" and "nan" are not numbers here, so the result is never NaN and the clamps in
// store_value() can rely on ordinary comparisons.
f64 parse_number(std::string_view text, bool* whole) {
    size_t len = number_prefix(text);
    if (whole) *whole = len > 0 && len == text.size();
    if (len == 0) return 0;
    std::string_view num = text.substr(0, len);
    bool neg = false;
    // from_chars refuses a leading "+", so the sign is taken off here and put back at the end.
    if (num[0] == '+' || num[0] == '-') {
        neg = num[0] == '-';
        num.remove_prefix(1);
    }
    f64 v = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    // from_chars leaves v untouched when the value does not fit, so a result has to be chosen:
    // "1e-400" becomes 0 and "1e400" infinity.
    if (r.ec == std::errc::result_out_of_range) {
        // Too small underflows to 0, too large is infinite.
        bool tiny = false;
        size_t e = num.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < num.size() && num[e + 1] == '-') tiny = true;
        v = tiny ? 0.0 : std::numeric_limits<f64>::infinity();
    }
    return neg ? -v : v;
}

// Converting a double beyond the range of a float is undefined in C++, so such values are turned
// into infinity before the cast.
static f32 to_f32(f64 v) {
    if (v > FLT_MAX) return std::numeric_limits<f32>::infinity();
    if (v < -FLT_MAX) return -std::numeric_limits<f32>::infinity();
    return (f32)v;
}

// Whole integers are read as integers first, because a double is exact only up to 2^53. Other text
// goes through parse_number(): "2.9" gives 2, "-2.9" gives -2, "7 men" gives 7, and text without a
// number gives 0.
i64 parse_int(std::string_view text) {
    i64 v;
    if (parse_i64_whole(text, &v)) return v;
    f64 d = parse_number(text);
    // The limit keeps the cast within what an i64 can hold; infinity and anything of 1e15 or more
    // in size give 0.
    if (std::fabs(d) < 1e15) return (i64)d;  // truncates toward zero
    return 0;
}

// Exact lower-case words only. Everything else is false, including "True", "2" and an empty value.
bool parse_bool(std::string_view t) { return t == "1" || t == "on" || t == "yes" || t == "true"; }

static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads up to four blank-separated channels on a 0-255 scale and stores them divided by 255.
// Missing colour channels are 0 and a missing alpha is 255: "255 51 0" gives 1, 0.2, 0, 1. Values
// are not clamped, so 510 is stored as 2. Words after the fourth are ignored.
void parse_color(std::string_view text, Rgba out) {
    f64 v[4] = {0, 0, 0, 255};
    int n = 0;
    size_t i = 0;
    while (n < 4) {
        while (i < text.size() && is_blank(text[i])) i++;
        if (i >= text.size()) break;
        size_t j = i;
        while (j < text.size() && !is_blank(text[j])) j++;
        bool whole;
        f64 x = parse_number(text.substr(i, j - i), &whole);
        // A word that is not entirely a number counts as a missing channel, so "255,0,0" is one
        // bad word and gives opaque black.
        v[n] = whole ? x : (n == 3 ? 255.0 : 0.0);
        n++;
        i = j;
    }
    for (int k = 0; k < 4; k++) out[k] = to_f32(v[k] / 255.0);
}

Level_Set parse_level_up(std::string_view text) {
    Level_Set set = 0;
    // Tells an explicit "none", which gives an empty set, from text that names nothing known,
    // which falls back to Magazine. "none, damage" gives just Damage, and a misspelt "dmg" on its
    // own gives Magazine.
    bool named = false;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' ' || text[i] == '\t')) i++;
        size_t j = i;
        while (j < text.size() && text[j] != ',' && text[j] != ' ' && text[j] != '\t') j++;
        // Words are split at commas, spaces and tabs only, so another blank such as a carriage
        // return can still cling to one and is stripped before the comparison.
        std::string_view tok = text.substr(i, j - i);
        while (!tok.empty() && is_blank(tok.front())) tok.remove_prefix(1);
        while (!tok.empty() && is_blank(tok.back())) tok.remove_suffix(1);
        i = j;
        if (tok.empty()) continue;
        if (tok == "fire_rate") set |= level_bit(Level_Stat::Fire_Rate), named = true;
        else if (tok == "reload") set |= level_bit(Level_Stat::Reload), named = true;
        else if (tok == "magazine") set |= level_bit(Level_Stat::Magazine), named = true;
        else if (tok == "damage") set |= level_bit(Level_Stat::Damage), named = true;
        else if (tok == "range") set |= level_bit(Level_Stat::Range), named = true;
        else if (tok == "none") named = true;
    }
    return named ? set : level_bit(Level_Stat::Magazine);
}

// Swapping with a temporary frees the old buffer, which a plain assign would keep at its old
// capacity. For that reason `text` must not point into `field`: its bytes would be gone before the
// copy.
void set_str(std::string& field, std::string_view text) {
    std::string().swap(field);
    field.assign(text.data(), text.size());
}

// ---------------------------------------------------------------------------
// Storing one value by kind, with the clamp of its key

static void store_value(void* p, Config_Kind kind, std::string_view v, f64 lo, f64 hi) {
    switch (kind) {
    case Config_Kind::F32:
    case Config_Kind::F32S: {
        bool whole;
        f64 d = parse_number(v, &whole);
        // The two S kinds keep the value already stored when the text is not entirely a number, so
        // a bad line in a later layer leaves the earlier layer's value standing. Plain F32 takes
        // the leading number, or 0.
        if (kind == Config_Kind::F32S && !whole) return;
        // An out-of-range value is pulled to the nearest limit rather than refused: a railgun
        // cone_angle of 400 is stored as 360. Infinite limits change nothing.
        d = std::min(std::max(d, lo), hi);
        *(f32*)p = to_f32(d);
        return;
    }
    case Config_Kind::I64:
    case Config_Kind::I64S: {
        i64 x;
        if (kind == Config_Kind::I64S) {
            if (!parse_i64_whole(v, &x)) return;
        } else {
            x = parse_int(v);
        }
        // The comparison is made in f64 so that infinite limits work: neither test can then be
        // true, and an infinity is never cast to i64. A railgun pierce of -3 becomes 0.
        if ((f64)x < lo) x = (i64)lo;
        if ((f64)x > hi) x = (i64)hi;
        *(i64*)p = x;
        return;
    }
    case Config_Kind::BOOL: *(bool*)p = parse_bool(v); return;
    case Config_Kind::COLOR: parse_color(v, (f32*)p); return;
    case Config_Kind::STR: set_str(*(std::string*)p, v); return;
    case Config_Kind::LEVELS: *(Level_Set*)p = parse_level_up(v); return;
    }
}

// ---------------------------------------------------------------------------
// Gun setters. Each gun family's keys are declared once here.

constexpr f64 NO_LO = -std::numeric_limits<f64>::infinity();
constexpr f64 NO_HI = std::numeric_limits<f64>::infinity();

// Describes one field of a gun by its byte offset, so that both gun families can share
// store_value() and value_text() although their structs differ. The offset counts from the gun
// itself, not from the Cfg record around it that holds `set`.
struct Gun_Key {
    const char* key;
    Config_Kind kind;
    size_t offset;  // of the field in the gun
    int bit;        // bit of `set`, -1 for none
    f64 lo, hi;
};

// Mortar keys have no limits, and each one has a bit in `set`.
#define MG(key, field, kind, bit) {key, Config_Kind::kind, offsetof(Mortar_Gun, field), (int)Mortar_Gun_Key::bit, NO_LO, NO_HI}
static const Gun_Key mortar_gun_keys[] = {
    MG("range", range, F32, Range),
    MG("min_range", min_range, F32, Min_Range),
    MG("range_per_roof_meter", range_per_roof_m, F32, Range_Per_Roof),
    MG("fire_cooldown", fire_cooldown, F32, Fire_Cooldown),
    MG("reload_seconds", reload_seconds, F32, Reload_Seconds),
    MG("flight_seconds", flight_seconds, F32, Flight_Seconds),
    MG("magazine", magazine, I64, Magazine),
    MG("max_reloads", max_reloads, I64, Max_Reloads),
    MG("level_up", level_up, LEVELS, Level_Up),
};
#undef MG

// Unlike MG, the bit and the limits are given row by row. A bit of -1 marks a key whose value is
// stored without being recorded in `set`.
#define NG(key, field, kind, bit, lo, hi) {key, Config_Kind::kind, offsetof(Nest_Gun, field), bit, lo, hi}
#define NB(b) (int)Nest_Gun_Key::b
static const Gun_Key railgun_gun_keys[] = {
    NG("range", range, F32, NB(Range), NO_LO, NO_HI),
    NG("fire_cooldown", fire_cooldown, F32, NB(Fire_Cooldown), NO_LO, NO_HI),
    NG("damage", damage, F32, NB(Damage), NO_LO, NO_HI),
    NG("accuracy", accuracy, F32, NB(Accuracy), NO_LO, NO_HI),
    NG("magazine", magazine, I64, NB(Magazine), NO_LO, NO_HI),
    NG("reload_seconds", reload_seconds, F32, NB(Reload_Seconds), NO_LO, NO_HI),
    NG("max_reloads", max_reloads, I64, NB(Max_Reloads), NO_LO, NO_HI),
    NG("level_up", level_up, LEVELS, NB(Level_Up), NO_LO, NO_HI),
    NG("pierce", pierce, I64, -1, 0, NO_HI),
    NG("line_width", line_width, F32, -1, 0, NO_HI),
    NG("round_speed", round_speed, F32, -1, 0, NO_HI),
    NG("retarget_seconds", retarget_seconds, F32, -1, 0, NO_HI),
    NG("cone_angle", cone_angle, F32, -1, 0, 360),
};
#undef NG
#undef NB

// A plain scan by bare key ("range", not "mortar.range"); null when the gun has no such key.
template <size_t N>
static const Gun_Key* gun_key_find(const Gun_Key (&keys)[N], std::string_view key) {
    for (const Gun_Key& k : keys)
        if (key == k.key) return &k;
    return nullptr;
}

// Stores the value and marks the key in `set`, so that a gun value given by configuration can be
// told from one left alone. The bit is set for a known key whatever the text was; a word that is
// no number still stores 0 and counts as given. False, with nothing changed, for an unknown key.
bool mortar_gun_set(Mortar_Gun_Cfg& g, std::string_view key, std::string_view value) {
    const Gun_Key* k = gun_key_find(mortar_gun_keys, key);
    if (!k) return false;
    store_value((char*)&g.gun + k->offset, k->kind, value, k->lo, k->hi);
    g.set |= (u16)(1u << k->bit);
    return true;
}

bool railgun_gun_set(Nest_Gun_Cfg& g, std::string_view key, std::string_view value) {
    const Gun_Key* k = gun_key_find(railgun_gun_keys, key);
    if (!k) return false;
    store_value((char*)&g.gun + k->offset, k->kind, value, k->lo, k->hi);
    // The cast keeps bits 0 to 7 only, and eight railgun keys already carry a bit. One more such
    // key needs a wider `set`, or its mark is lost without a warning.
    if (k->bit >= 0) g.set |= (u8)(1u << k->bit);
    return true;
}

// A stored value as text: numbers in shortest form, booleans "true"/"false",
// colours as four 0-255 channels, level sets as their bits.
static std::string value_text(const void* p, Config_Kind kind) {
    char buf[64];
    switch (kind) {
    case Config_Kind::F32:
    case Config_Kind::F32S: {
        auto r = std::to_chars(buf, buf + sizeof buf, *(const f32*)p);
        // to_chars writes no terminating zero, so the string is built from the end pointer it
        // returns.
        return std::string(buf, r.ptr);
    }
    case Config_Kind::I64:
    case Config_Kind::I64S: return std::to_string(*(const i64*)p);
    case Config_Kind::BOOL: return *(const bool*)p ? "true" : "false";
    case Config_Kind::COLOR: {
        u32 c = rgba8_pack((const f32*)p);
        // The colour goes through its packed 8-bit form, lowest byte first, so fractions finer
        // than 1/255 do not show in the text.
        std::snprintf(buf, sizeof buf, "%u %u %u %u", c & 255, (c >> 8) & 255, (c >> 16) & 255, c >> 24);
        return buf;
    }
    case Config_Kind::STR: return *(const std::string*)p;
    // The bits as one decimal number; parse_level_up() reads stat names, not this form.
    case Config_Kind::LEVELS: return std::to_string((unsigned)*(const Level_Set*)p);
    }
    return {};
}

// A plain key is read straight from its target. For a gun key the target is the whole gun record,
// so the field and its kind come from the same gun tables the setters use. A key that its gun's
// table lacks gives an empty string.
std::string config_value_text(const Config& c, const Config_Key& k) {
    Config& m = const_cast<Config&>(c);  // the key table's targets take a mutable record; nothing is written
    switch (k.mode) {
    case Config_Key_Mode::Field: return value_text(k.target(m), k.kind);
    case Config_Key_Mode::Mortar_Gun: {
        const Gun_Key* g = gun_key_find(mortar_gun_keys, k.key);
        const Mortar_Gun_Cfg& gun = *(const Mortar_Gun_Cfg*)k.target(m);
        return g ? value_text((const char*)&gun.gun + g->offset, g->kind) : std::string();
    }
    case Config_Key_Mode::Railgun_Gun: {
        const Gun_Key* g = gun_key_find(railgun_gun_keys, k.key);
        const Nest_Gun_Cfg& gun = *(const Nest_Gun_Cfg*)k.target(m);
        return g ? value_text((const char*)&gun.gun + g->offset, g->kind) : std::string();
    }
    }
    return {};
}

// ---------------------------------------------------------------------------
// Defaults and the dispatcher

static void key_apply(Config& c, const Config_Key& k, std::string_view value) {
    switch (k.mode) {
    case Config_Key_Mode::Mortar_Gun: mortar_gun_set(*(Mortar_Gun_Cfg*)k.target(c), k.key, value); return;
    case Config_Key_Mode::Railgun_Gun: railgun_gun_set(*(Nest_Gun_Cfg*)k.target(c), k.key, value); return;
    case Config_Key_Mode::Field: store_value(k.target(c), k.kind, value, k.lo, k.hi); return;
    }
}

// The one built-in default record, built from the table's code defaults.
static const Config& default_record() {
    // Built on first use and then kept, because the initialiser of `config` below already needs it
    // during start-up.
    static const Config record = [] {
        Config c;
        for (size_t i = 0; i < config_key_count; i++) {
            const Config_Key& k = config_keys[i];
            // Without a default text the field keeps what constructing the Config gave it.
            if (!k.default_text) continue;
            if (k.mode == Config_Key_Mode::Railgun_Gun) {
                // Plain gun values with a default; the `set` bits stay clear.
                const Gun_Key* g = gun_key_find(railgun_gun_keys, k.key);
                // Defaults are stored without limits, here and for plain keys below, so one
                // outside its key's range stands as written. Going through railgun_gun_set()
                // instead would mark the keys as given by configuration.
                if (g) store_value((char*)&c.railgun_gun.gun + g->offset, g->kind, k.default_text, NO_LO, NO_HI);
                continue;
            }
            // Mortar gun rows match neither test, so a default text on one of them is not stored.
            if (k.mode == Config_Key_Mode::Field) store_value(k.target(c), k.kind, k.default_text, NO_LO, NO_HI);
        }
        return c;
    }();
    return record;
}

// Filled in by start-up code, so an initialiser of a global in another source file may run before
// it and must not read `config`.
Config config = default_record();
Config_Files config_files;
// Goes up by one at each config_load(), so other code can notice that the record was rebuilt.
// config_apply_key() and config_parse() change values without touching it.
i64 config_generation = 0;

void config_defaults(Config& c) { c = default_record(); }

// Leaves the strings empty with their memory released; clear() would keep the buffers.
// config_load() follows it with config_defaults(), which fills them again.
void config_free_strings() {
    for (size_t i = 0; i < config_key_count; i++) {
        const Config_Key& k = config_keys[i];
        if (k.kind == Config_Kind::STR && k.mode == Config_Key_Mode::Field) std::string().swap(*(std::string*)k.target(config));
    }
    for (std::string& s : config.perk_campaign) std::string().swap(s);
}

// An unknown key changes nothing and returns false. parse_into() ignores that result, so a
// misspelt key in a file passes silently.
static bool apply_key_to(Config& c, std::string_view full_key, std::string_view value) {
    if (const Config_Key* k = config_key_find(full_key)) {
        key_apply(c, *k, value);
        return true;
    }
    return false;
}

// Changes only the live record. The next config_load() rebuilds it from the defaults and the
// files, and the change is lost unless one of the layers repeats it.
bool config_apply_key(std::string_view full_key, std::string_view value) { return apply_key_to(config, full_key, value); }

// ---------------------------------------------------------------------------
// The ini grammar

// Bytes of white space (ASCII blanks and the Unicode spaces, UTF-8) at the
// start or end of s; 0 when none.
static size_t space_len_front(std::string_view s) {
    // Measures a single space character, so callers loop to remove a run of them. A sequence cut
    // short at the end of s is not taken for a space.
    if (s.empty()) return 0;
    u8 c0 = (u8)s[0];
    if (is_blank((char)c0)) return 1;
    // U+0085 and U+00A0, the two-byte ones.
    if (s.size() >= 2 && c0 == 0xC2 && ((u8)s[1] == 0x85 || (u8)s[1] == 0xA0)) return 2;
    if (s.size() >= 3) {
        u8 c1 = (u8)s[1], c2 = (u8)s[2];
        if (c0 == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;                   // U+1680
        if (c0 == 0xE2 && c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
            return 3;                                                          // U+2000-200A, 2028, 2029, 202F
        if (c0 == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;                   // U+205F
        if (c0 == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;                   // U+3000
    }
    return 0;
}

static size_t space_len_back(std::string_view s) {
    if (s.empty()) return 0;
    if (is_blank(s.back())) return 1;
    // The length must match exactly: for a tail such as " x" the front test answers 1 for the
    // leading blank, which is not at the end of the text.
    if (s.size() >= 2 && space_len_front(s.substr(s.size() - 2)) == 2) return 2;
    if (s.size() >= 3 && space_len_front(s.substr(s.size() - 3)) == 3) return 3;
    return 0;
}

// Removes one space character per step, so ASCII and Unicode spaces may be mixed. The result is a
// view into the same bytes and lives no longer than they do.
static std::string_view trim(std::string_view s) {
    for (size_t n; (n = space_len_front(s)) > 0;) s.remove_prefix(n);
    for (size_t n; (n = space_len_back(s)) > 0;) s.remove_suffix(n);
    return s;
}

std::string_view ini_trim(std::string_view s) { return trim(s); }

std::string_view ini_value_split(std::string_view rest, std::string_view* comment) {
    // A "#" or ";" opens the comment at the start or after a blank or tab;
    // glued to the value it is part of it.
    size_t cut = rest.size();
    // The first marker that qualifies ends the search, so later ones belong to the comment: "5 ; a
    // # b" splits into "5" and "a # b", while "a#b" is all value.
    for (size_t i = 0; i < rest.size(); i++) {
        if ((rest[i] == '#' || rest[i] == ';') && (i == 0 || rest[i - 1] == ' ' || rest[i - 1] == '\t')) {
            cut = i;
            break;
        }
    }
    // Empty both when there is no comment and when the marker has nothing after it.
    if (comment) *comment = cut < rest.size() ? trim(rest.substr(cut + 1)) : std::string_view();
    return trim(rest.substr(0, cut));
}

// Applies a text on top of c in one of three ways. With only_block, just that section counts and
// its keys are already full names ("sniper.fire_cooldown"). With required_block, just that section
// counts and its name is put in front of each key. With neither, every section is read that way,
// and lines before the first section need full names. only_block wins if both are given. Later
// lines overwrite earlier ones.
static void parse_into(Config& c, std::string_view text, std::string_view only_block, std::string_view required_block) {
    // Kept outside the callback so that its buffer is reused from line to line.
    std::string full;
    ini_walk(text, [&](const Ini_Line& l) {
        if (!only_block.empty()) {
            if (l.section == only_block) apply_key_to(c, l.key, l.value);
        } else if (!required_block.empty()) {
            if (l.section == required_block) {
                full.assign(l.section).append(1, '.').append(l.key);
                apply_key_to(c, full, l.value);
            }
        } else if (!l.section.empty()) {
            full.assign(l.section).append(1, '.').append(l.key);
            apply_key_to(c, full, l.value);
        } else {
            apply_key_to(c, l.key, l.value);
        }
    });
}

// Adds to the live record as it stands; nothing is reset to defaults first.
void config_parse(std::string_view text, std::string_view only_block, std::string_view required_block) {
    parse_into(config, text, only_block, required_block);
}

// ---------------------------------------------------------------------------
// Loading and the hot-reload poll

bool config_load() {
    // Each layer below overwrites the ones before it, so their order decides who wins: defaults,
    // config.ini, the balance file, the performance file, the vision and graphics blocks, the
    // stage's text, the map's colour styles, then the top layers. The result says only whether
    // config.ini was read; the record is complete either way.
    config_generation++;
    Config_Files& f = config_files;
    std::string config_text;
    bool config_read = file_read_all(f.config_path, &config_text, CONFIG_FILE_MAX_BYTES);
    if (!config_read) {
        // Stand the built-in text in for the missing file, so that the
        // tuned values and every later layer still apply.
        config_text = config_builtin_ini();
        std::printf("config: %s could not be read; using the built-in config.ini in its place\n", f.config_path.c_str());
        std::fflush(stdout);
    }

    // From here on, pointers and views into the old record's strings are dead, so nothing may keep
    // one across a load.
    config_free_strings();
    config_defaults(config);
    parse_into(config, config_text, {}, {});
    // Recorded also when the file is there but could not be read (a folder,
    // no permission): the poll then waits for it to change again instead of
    // rebuilding from the built-in text every time.
    f.config_mtime = file_mtime_ns(f.config_path);

    // Stays 0 unless the file is read. A file that appears later then differs from it in
    // config_poll_reload() and causes a load.
    f.balance_mtime = 0;
    std::string balance_text;
    bool balance_found = false;
    if (!f.balance_path.empty() && file_read_all(f.balance_path, &balance_text, CONFIG_FILE_MAX_BYTES)) {
        parse_into(config, balance_text, {}, {});
        f.balance_mtime = file_mtime_ns(f.balance_path);
        balance_found = true;
    }

    // config.dev is passed as the defaults, config.ini and the balance file leave it; the layers
    // further down have not been applied yet.
    stock_check_config(config_text, balance_text, balance_found, config.dev);
    if (!config_read) stock_mark_changed(Stock_File::Config, "config.ini");

    f.performance_mtime = 0;
    if (!f.performance_path.empty()) {
        std::string perf_text;
        if (file_read_all(f.performance_path, &perf_text, CONFIG_FILE_MAX_BYTES)) {
            // Only the [performance] section of this file is read, so it cannot change a key of
            // any other block.
            parse_into(config, perf_text, {}, "performance");
            f.performance_mtime = file_mtime_ns(f.performance_path);
        }
    }

    // These blocks are read from the config.ini text already in memory, or from the built-in text
    // standing in for it. Coming after the plain pass, a block's keys replace the general values.
    if (!f.vision_block.empty()) parse_into(config, config_text, f.vision_block, {});
    if (!f.graphics_block.empty()) parse_into(config, config_text, f.graphics_block, {});

    // Taken before and after the stage's text, so both the general value and the stage's own stay
    // known. Without a stage text the two are equal.
    f.people_per_area_base = config.people_per_building_area;
    if (!f.stage_text.empty()) parse_into(config, f.stage_text, {}, {});
    f.people_per_area_stage = config.people_per_building_area;

    // A preset index from a map file is checked before it picks a colour.
    if (f.ground_style != 0 && f.ground_style < MAP_GROUND_COUNT) {
        // Style 0 leaves the colours alone. Any other valid style replaces even colours the
        // stage's text has just set, as it is applied after it.
        std::memcpy(config.col_background, config.map_ground_col[f.ground_style], sizeof(Rgba));
        std::memcpy(config.col_street, config.map_ground_col[f.ground_style], sizeof(Rgba));
        std::memcpy(config.col_block, config.map_road_col[f.ground_style], sizeof(Rgba));
    }
    if (f.building_style != 0 && f.building_style < MAP_BUILDINGS_COUNT)
        std::memcpy(config.col_building, config.map_building_col[f.building_style], sizeof(Rgba));

    // The hook may be unset. It hands over views, not copies, so the texts behind them must stay
    // alive until the loop is done. Being last, they override everything above.
    if (config_top_layers.texts) {
        std::vector<std::string_view> top;
        config_top_layers.texts(&top);
        for (std::string_view t : top) parse_into(config, t, {}, {});
    }
    return config_read;
}

Config_Top_Layers config_top_layers;

bool config_poll_reload(bool top_changed) {
    Config_Files& f = config_files;
    i64 config_t = file_mtime_ns(f.config_path);
    // While config.ini is missing, a changed balance or performance file does not cause a load
    // either; only changed top layers do. A short absence while the file is being replaced
    // therefore does not switch the game to the built-in text.
    if (config_t == 0 && !top_changed) return false;
    i64 balance_t = f.balance_path.empty() ? 0 : file_mtime_ns(f.balance_path);
    i64 perf_t = f.performance_path.empty() ? 0 : file_mtime_ns(f.performance_path);
    // Any difference counts, not only a newer time, so putting back an older copy of a file is
    // noticed too. A path that is not set gives 0 here and in config_load(), and never differs.
    if (config_t != f.config_mtime || balance_t != f.balance_mtime || perf_t != f.performance_mtime || top_changed) {
        // The record is rebuilt either way (from the built-in text when
        // config.ini cannot be read), so the after-reload work must run.
        config_load();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Fire cooldowns under the simulation's cap

char config_cooldown_warning[96];
// config_check_cooldowns() raises this once the text is written and does not lower it, even if a
// later check finds nothing.
bool config_cooldown_warning_pending = false;

// Reads the live record, and config_load() does not call it, so it has to be run after a load to
// judge the new values. The level 4 rows catch what the base rows miss: a garrison cooldown of
// 0.006 s is well above the cap of about 0.00052 s, but divided by 12 it is 0.0005 s, or 2000
// rounds a second against 1920.
void config_check_cooldowns() {
    const f32 cap = 1.0f / 1920.0f;  // 64 shots a tick at 30 ticks a second
    // A level-4 stacked tower fires 12 times as fast.
    const struct {
        const char* label;
        f32 value;
    } rows[] = {
        {"officer.fire_cooldown", config.police_fire_cooldown},
        {"sniper.fire_cooldown", config.sniper_fire_cooldown},
        {"mortar.fire_cooldown", config.mortar_fire_cooldown},
        {"battleship.fire_cooldown", config.battleship_fire_cooldown},
        {"garrison.fire_cooldown", config.garrison_fire_cooldown},
        {"turret.fire_cooldown", config.nest_fire_cooldown},
        {"apc.fire_cooldown", config.apc_fire_cooldown},
        {"garrison.fire_cooldown (level 4)", config.garrison_fire_cooldown / 12},
        {"sniper.fire_cooldown (level 4)", config.sniper_fire_cooldown / 12},
        {"turret.fire_cooldown (level 4)", config.nest_fire_cooldown / 12},
    };
    bool flashed = false;
    for (const auto& r : rows) {
        // A cooldown exactly at the cap passes.
        if (r.value >= cap) continue;
        char rate[48];
        // Zero and negative cooldowns have no meaningful rate, and this test also avoids dividing
        // by zero.
        if (r.value > 0) std::snprintf(rate, sizeof rate, "%.0f", 1.0 / r.value);
        else std::snprintf(rate, sizeof rate, "unlimited");
        char value[48];
        // One byte is held back for the terminating zero, which to_chars does not write and printf
        // needs.
        auto res = std::to_chars(value, value + sizeof value - 1, r.value);
        *res.ptr = 0;
        std::printf("config: %s = %s is below %.5f s: it fires %.0f rounds a second (the %d-a-tick cap), not %s\n",
                    r.label, value, (f64)cap, 1920.0, 64, rate);
        // The console gets a line for each short cooldown, but the on-screen text has room for
        // one, so the first in the order of `rows` is used.
        if (!flashed) {
            std::snprintf(config_cooldown_warning, sizeof config_cooldown_warning, "%s TOO SHORT: CAPPED AT %.0f A SECOND",
                          r.label, 1920.0);
            config_cooldown_warning_pending = true;
            flashed = true;
        }
    }
    std::fflush(stdout);
}

// config_value_text() does not ask this and returns the value of any key, so code that shows
// values has to check here first. The test is by name: if the key is renamed in the table, this
// line must change with it.
bool config_key_secret(const Config_Key& k) { return k.full_key == "online.service_token"; }
