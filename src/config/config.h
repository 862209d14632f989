// The configuration: every tunable of the game in one record, `config`, that
// the whole program reads and only this subsystem writes. It is rebuilt whole
// by config_load from the built-in defaults and a stack of ini texts:
// config.ini, balance.ini, performance.ini's [performance] block, the chosen
// colour-vision and low-graphics overlay blocks of config.ini, the stage's own
// settings, the map's colour presets, then the enabled mods (or, for a co-op
// guest, the host's settings) and the sandbox rules.
//
// Entry points: config_defaults, config_load, config_poll_reload (every 0.5 s
// from the frame), config_parse, config_apply_key, config_free_strings, and the
// value readers parse_int, parse_bool, parse_color, parse_level_up, set_str.
//
// Every key is declared once in config_keys.inc (block, key, field, kind, code
// default, built-in config.ini value, clamp, comment); that table gives the
// record's fields, the defaults, the key dispatcher and the built-in config.ini
// text (config_builtin_ini).
#pragma once
#include <cmath>
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/loadout.h"
#include "core/map_presets.h"
#include <string_view>
#include <vector>

#include "core/perks.h"
#include "core/stock.h"
#include "core/upgrades.h"

// Hook: the layers above the stage text belong to floors above the
// configuration, asked at each load. Owner: the co-op session
// (coop/coop_where.h coop_config_layers_register). Unset, there are no such
// layers. Whether one changed on disk is its owner's to find and hand to
// config_poll_reload.
struct Config_Top_Layers {
    // Appends the texts to lay over, in order: the co-op guest's host rules,
    // else the applied lines of the enabled mods, then the sandbox rules.
    void (*texts)(std::vector<std::string_view>* out) = nullptr;
};
extern Config_Top_Layers config_top_layers;

// A colour: red, green, blue, alpha, each 0..1 (the ini writes 0-255).
typedef f32 Rgba[4];
// A configuration colour packed as RGBA8, red in the low byte: each channel
// held to 0..1 (a NaN counts as 0), times 255, plus 0.5, truncated.
inline u32 rgba8_pack(const f32 c[4]) {
    u32 out = 0;
    for (int i = 0; i < 4; ++i) {
        f32 v = c[i] > 0 ? (c[i] > 1 ? 1.0f : c[i]) : 0.0f;
        out |= (u32)(v * 255.0f + 0.5f) << (8 * i);
    }
    return out;
}

// Stats a stack level raises; a level set holds one bit per stat (1 << stat).
enum class Level_Stat : u8 { Fire_Rate, Reload, Magazine, Damage, Range };
typedef u8 Level_Set;
constexpr Level_Set level_bit(Level_Stat s) { return (Level_Set)(1u << (unsigned)s); }

// Gun keys of the mortar family; a bit per key given in a variant's block.
enum class Mortar_Gun_Key : u8 {
    Range, Min_Range, Range_Per_Roof, Fire_Cooldown, Reload_Seconds, Flight_Seconds, Magazine,
    Max_Reloads, Level_Up,
};
struct Mortar_Gun {
    f32 range, min_range, range_per_roof_m, fire_cooldown, reload_seconds, flight_seconds;
    i64 magazine, max_reloads;
    Level_Set level_up;
    f32 level_fire_cooldown[3], level_reload_seconds[3]; // set by the placement code, no key
};
// A mortar variant's gun: a stat whose bit of `set` is clear is the base
// mortar's ([mortar]) wherever the stats are read.
struct Mortar_Gun_Cfg {
    u16 set;  // bit (1 << Mortar_Gun_Key) per gun key given
    bool has(Mortar_Gun_Key k) const { return set & (1u << (unsigned)k); }
    Mortar_Gun gun;
};

// Gun keys of the railgun (a Turret aimed along a cone).
enum class Nest_Gun_Key : u8 {
    Range, Fire_Cooldown, Damage, Accuracy, Magazine, Reload_Seconds, Max_Reloads, Level_Up,
};
struct Nest_Gun {
    f32 range, fire_cooldown, reload_seconds, damage, accuracy;
    i64 magazine, max_reloads, pierce;
    f32 line_width, round_speed, retarget_seconds, cone_angle;
    Level_Set level_up;
    f32 level_fire_cooldown[3], level_reload_seconds[3]; // no key sets them
};
// The railgun's gun: a stat whose bit of `set` is clear is the Turret's ([turret]).
struct Nest_Gun_Cfg {
    u8 set;  // bit (1 << Nest_Gun_Key) per gun key given
    bool has(Nest_Gun_Key k) const { return set & (1u << (unsigned)k); }
    Nest_Gun gun;
};

// The kinds of value a key holds, and how its text is read.
enum class Config_Kind : u8 {
    F32,    // decimal number; text that is no number stores its leading number, or 0
    F32S,   // decimal number, stored only when the whole value reads
    I64,    // parse_int
    I64S,   // whole number, stored only when the whole value reads as one
    BOOL,   // parse_bool
    COLOR,  // parse_color
    STR,    // the text as written
    LEVELS, // parse_level_up
};

// Field types by kind, for the declarations expanded from config_keys.inc.
typedef f32 Config_F32;
typedef f32 Config_F32S;
typedef i64 Config_I64;
typedef i64 Config_I64S;
typedef bool Config_BOOL;
typedef Rgba Config_COLOR;
typedef std::string Config_STR;
typedef Level_Set Config_LEVELS;

struct Config {
    // Fields of the keys, in the order of the built-in config.ini.
#define CK_BLOCK(name, comment)
#define CK_F(kind, block, key, field, def, text, lo, hi, mod, note) Config_##kind field{};
#define CK_E(kind, block, key, target, def, text, lo, hi, mod, note)
#define CK_M(kind, block, key, gun, def, text, lo, hi, mod, note)
#define CK_R(kind, block, key, gun, def, text, lo, hi, mod, note)
#define CK_OVERLAY_BLOCK(name)
#define CK_OVERLAY(key, value)
#include "config/config_keys.inc"
#include "config/config_keys_undef.inc"

    // Tables indexed by an enum; their elements are keys of the table too.
    f32 upgrade_percent[UPGRADE_COUNT]{};    // "<tower>.upgrade_<stat>_percent"
    i64 upgrade_cost[UPGRADE_COUNT]{};       // "<tower>.upgrade_<stat>_cost"
    f32 cost_increase[STOCK_ITEM_COUNT]{};   // "<unit>.cost_increase": added per one on the board
    f32 ability_cooldown[LOADOUT_ITEM_COUNT]{};
    i64 ability_charges[LOADOUT_ITEM_COUNT]{};
    i64 ability_charges_per_level[LOADOUT_ITEM_COUNT]{};
    std::string perk_campaign[PERK_COUNT];   // campaign each perk comes with
    Rgba map_ground_col[MAP_GROUND_COUNT]{}; // ground (and street) colour by ground preset
    Rgba map_road_col[MAP_GROUND_COUNT]{};   // block colour by ground preset
    Rgba map_building_col[MAP_BUILDINGS_COUNT]{};
    Rgba col_height_ramp[5]{};
    f32 adaptive_outbreak_percent[4]{100, 0, 0, 0}; // by assist level 0, -1, -2, -3

    // Gun records of the variants; unset stats follow [mortar] or [turret].
    Mortar_Gun_Cfg gas_mortar_gun{};
    Mortar_Gun_Cfg fire_mortar_gun{};
    Mortar_Gun_Cfg howitzer_gun{};
    Mortar_Gun_Cfg mlrs_gun{};
    Nest_Gun_Cfg railgun_gun{};
};

// The live record.
extern Config config;

// Where the layers come from, and what the last load saw.
struct Config_Files {
    std::string config_path = "config.ini";
    i64 config_mtime = 0;          // config.ini's time at the last load, also when unreadable; 0 = missing
    std::string balance_path = "balance.ini"; // empty turns the layer off
    i64 balance_mtime = 0;
    std::string performance_path = "performance.ini"; // empty turns the layer off
    i64 performance_mtime = 0;
    std::string vision_block;      // "color_vision_protanopia" … or empty
    std::string graphics_block;    // "graphics_low" or empty
    std::string stage_text;        // the current stage's own settings (ini text), or empty
    u8 ground_style = 0;           // Map_Ground of the current map; 0 keeps [colors]
    u8 building_style = 0;         // Map_Buildings of the current map; 0 keeps [colors]
    f32 people_per_area_base = 0;  // people_per_building_area before the stage text
    f32 people_per_area_stage = 0; // and after it
};

extern Config_Files config_files;

// Raised by one at the start of every config_load; caches derived from the
// record keep the generation they were computed for.
extern i64 config_generation;

// One key of the table. `target` gives the field (for gun keys, the gun record).
enum class Config_Key_Mode : u8 { Field, Mortar_Gun, Railgun_Gun };
struct Config_Key {
    const char* block;
    const char* key;
    std::string_view full_key;  // block "." key
    Config_Kind kind;
    Config_Key_Mode mode;
    void* (*target)(Config&);
    f64 lo, hi;                 // clamp; -inf / +inf when none
    const char* default_text;   // code default as ini text; nullptr: unset gun key
    const char* builtin_text;   // value in the built-in config.ini; nullptr: not written there
    const char* note;           // the key's comment
};
extern const Config_Key config_keys[];
extern const size_t config_key_count;
// The table row of a full key, or nullptr.
const Config_Key* config_key_find(std::string_view full_key);
// The key's value in a record as text (numbers shortest, booleans
// "true"/"false", colours as four 0-255 channels).
std::string config_value_text(const Config& c, const Config_Key& k);
// A key whose value is a secret (the web service's token): never printed,
// logged or dumped.
bool config_key_secret(const Config_Key& k);

// Fills a record with the defaults (strings get fresh copies).
void config_defaults(Config& c);
// Empties every string field of the live record.
void config_free_strings();
// Applies the key lines of an ini text to the live record. With only_block set,
// only lines of that block apply, each with its key as written (overlay
// blocks hold whole dotted keys); else with required_block set, only that
// block's lines, as "block.key"; else every line, as "block.key" after a
// header and as written before the first one.
void config_parse(std::string_view text, std::string_view only_block = {}, std::string_view required_block = {});
// Applies one full key ("block.key") and its value text to the live record;
// false when no key of the table (or gun key) knows it.
// A test seam: only tests call it; the game does not.
bool config_apply_key(std::string_view full_key, std::string_view value);
// Rebuilds the record from every layer and records the files' times.
// When config.ini cannot be read, its built-in text stands in for it (so the
// later layers still apply), the stock-file check marks config.ini changed and
// the console says so in one line; the result is then false. True when
// config.ini was read.
bool config_load();
// The largest ini file the loader reads (the built-in config.ini is a tenth of it).
constexpr size_t CONFIG_FILE_MAX_BYTES = (size_t)4 << 20;
// Compares the files' times with those of the last load and reloads on a
// change, or when top_changed says a top layer changed (the frame asks the
// mods, mods/mods.h mods_refresh_changed); true when it reloaded (the record
// was rebuilt, also from the built-in text when config.ini could not be
// read), false when nothing changed or, with no top layer changed,
// config.ini's time cannot be asked for (it is missing).
bool config_poll_reload(bool top_changed);

// The ini grammar's pieces, shared with the other readers of ini texts:
// trimming (ASCII blanks and the Unicode spaces), and the text after a key's
// "=" cut into its value and its comment (the text after a "#" or ";" that
// starts it or follows a blank or tab), both trimmed.
std::string_view ini_trim(std::string_view s);
std::string_view ini_value_split(std::string_view rest, std::string_view* comment = nullptr);

// Value readers.
i64 parse_int(std::string_view text);
bool parse_bool(std::string_view text);
void parse_color(std::string_view text, Rgba out);
Level_Set parse_level_up(std::string_view text);
void set_str(std::string& field, std::string_view text);
// Decimal number: the number the leading part of the text forms (0 when none);
// *whole (when given) tells whether the whole text was that number.
f64 parse_number(std::string_view text, bool* whole = nullptr);
// Whole numbers: parse_i64_whole in numparse.h.

// Gun setters: the key without its block prefix. True when it is a gun key of
// that family; the value is stored and (for keys with one) its bit set.
bool mortar_gun_set(Mortar_Gun_Cfg& gun, std::string_view key, std::string_view value);
bool railgun_gun_set(Nest_Gun_Cfg& gun, std::string_view key, std::string_view value);

// The built-in texts shipped beside the program (config_text.cpp).
const std::string& config_builtin_ini();
const std::string& balance_builtin_ini();
const std::string& performance_builtin_ini();
std::string_view unlocks_builtin_ini();

// Warns about fire cooldowns shorter than the simulation can fire (one shot
// per 1/1920 s): one console line per key, and the first one's text in
// config_cooldown_warning for a five-second HUD flash (the HUD shows it while
// config_cooldown_warning_pending is set, and clears the flag). Run once at
// start-up and after every reload.
void config_check_cooldowns();
extern char config_cooldown_warning[96];
extern bool config_cooldown_warning_pending;
