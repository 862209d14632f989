// Mods: small ini texts that override configuration keys. The player's own
// mods (steam_cloud/mods), Workshop mods and the built-in mutators
// (mutators/) form one mod list; in modded play the applied lines of the
// enabled ones are laid over the configuration by config_load, in the
// enabled list's order, a later mod winning.
//
// Entry points, by feature:
// - key documentation: mods_doc_load (every key of config.ini and
//   performance.ini with its default and comment, and balance.ini's values);
// - which keys a mod may set and how: mod_line_check (one key = value: may it
//   be applied, and if not, why; the co-op host's rules and the sandbox use
//   it too), mod_key_info, mod_key_default, mod_key_fallback, mod_rule_value,
//   mod_key_note, mod_number_text, mod_why_key;
// - mod texts: mod_parse, mod_clear, mod_text_clean;
// - the mod list: mods_scan, mod_read, mods_settle, mutators_builtin,
//   mod_find, mods_enabled_index, mod_index_of, workshop_mod_file,
//   mods_warn_ignored, mods_check_downloads;
// - activation: mods_settings_apply, mods_settings_text, mods_toggle,
//   mods_changed, mods_rescan, mods_state_changed, mods_refresh_changed,
//   mods_changed_clear, mods_after_reload, mods_set_editing, mods_edit_next, mods_editing_index.
//
// The table of limits per key is modkeys.h. This header is also read by the
// configuration loader, so it includes nothing above the config layer.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "mods/modkeys.h"

enum class Mod_Source : u8 { Own = 0, Workshop = 1, Built_In = 2 };
enum class Mod_State : u8 { Ok = 0, Missing = 1, Downloading = 2, Too_Big = 3 };
// The fate of one setting line; 2 and up are the "ignored" lines.
enum class Mod_Line_Status : u8 {
    Applied = 0, Overridden = 1, Not_Moddable = 2, Unknown = 3, Not_Number = 4,
    Not_Whole = 5, Out_Of_Range = 6, Bad_Color = 7, Bad_Bool = 8,
};
// Where a key's current value comes from.
enum class Rule_Source : u8 { Config = 0, Balance = 1, Stage = 2, Mod = 3, Sandbox = 4 };

constexpr size_t MOD_FILE_MAX = 1048576;  // bytes; a larger mod file is Too_Big

struct Mod_Line {
    std::string key;        // full key: section, ".", key
    std::string value;      // trimmed, without its comment
    i64 line = 0;           // 1-based line number in the file
    Mod_Line_Status status = Mod_Line_Status::Applied;
    i64 overrider = -1;     // mod-list index of the mod whose line for the key wins; -1 none
};

struct Mod {
    Mod_Source source = Mod_Source::Own;
    std::string stem;        // file name without ".ini"; empty for a Workshop mod
    u64 workshop_id = 0;     // Workshop item id; 0 for own mods and mutators
    std::string path;        // the file (empty when a Workshop item has no usable one)
    std::string name;        // display name: the stem (or the Workshop label) until the header names it
    std::string description;
    std::vector<Mod_Line> lines; // every setting line, in file order
    std::string applied;     // the applied lines, "key = value\n", in file order
    i64 mtime = 0;           // file time at the last read; 0 when missing
    bool enabled = false;    // in the enabled list
    Mod_State state = Mod_State::Missing;
    bool changed = false;    // re-read by the hot reload since the last configuration reload
};

// An entry of the enabled list.
struct Mod_Ref {
    Mod_Source source = Mod_Source::Own;
    std::string stem;        // empty for Workshop
    u64 workshop_id = 0;     // 0 unless Workshop
};

// A Workshop mod version whose ignored lines were already reported.
struct Mod_Checked {
    u64 id = 0;
    i64 mtime = 0;
};

// One documented configuration key.
struct Key_Doc {
    std::string key;   // "section.key"
    std::string def;   // value in config.ini or performance.ini; empty for a fallback key
    std::string doc;   // the key's comment; empty when none
};

// The settings file's mod lines are outside data: the lists they fill are held
// to these counts (far past any player's), so a file of endless lines costs
// neither memory nor quadratic time.
constexpr size_t MODS_ENABLED_MAX = 512;
constexpr size_t MODS_CHECKED_MAX = 4096;

struct Mods_State {
    bool mods_on = false;          // the enabled list was not empty at the last scan
    std::vector<Mod_Ref> enabled;  // applying order: a later one wins
    std::string editing;           // stem of the own mod the tweak panel edits
    std::vector<Mod> mods;         // the mod list: enabled ones first, in enabled order
    bool active = false;           // at the last scan some enabled mod was Ok
    bool suspended = false;        // held off: daily challenge, mutator challenge, performance test
    bool free_play = false;        // the globe shows its FREE PLAY list
    std::vector<Key_Doc> docs;     // documented keys, in file order
    std::map<std::string, i64, std::less<>> doc_index;          // key -> index in docs
    std::map<std::string, std::string, std::less<>> balance;    // balance.ini's key -> value
    std::vector<i64> moddable;     // indices into docs of the keys mods may set
    char flash[160] = {};          // the configuration reload's mods message
    bool flash_pending = false;    // flash holds a message not yet shown
    std::string warn_body;         // the last ignored-keys notice
    std::vector<Mod_Checked> checked;
};

extern Mods_State mods_state;

// Modded play: only then do the enabled mods reach the configuration.
inline bool mods_modded_play(const Mods_State& m) { return m.active && m.free_play && !m.suspended; }

// ---- Key documentation and key queries (mods_doc.cpp)

// Rebuilds docs, doc_index, balance and moddable from config.ini,
// performance.ini and balance.ini on disk (the loader's paths).
void mods_doc_load();
// The same from texts in memory (a missing file is an empty text).
void mods_doc_load_texts(std::string_view config_text, std::string_view performance_text, std::string_view balance_text);
// Whether a mod may set the key; *out gets its limits and flags (its key
// text is a view into the documentation). False for an undocumented key,
// a refused section or key, or a key whose default is no number, colour or
// true/false word (then out->key is the documentation's key when documented).
bool mod_key_info(std::string_view key, Mod_Key* out);
// The key's base value text; *from_balance tells whether balance.ini gave it.
std::string_view mod_key_default(std::string_view key, bool* from_balance = nullptr);
// The key whose value stands in for this one while it is unset, or empty.
std::string_view mod_key_fallback(std::string_view key);
// The key's current value as the layers give it, where it came from, and the
// mod-list index of the mod that gave it (-1 otherwise).
std::string_view mod_rule_value(std::string_view key, Rule_Source* source, i64* mod_index);
// The key's documentation note, without the balance.ini remark.
std::string_view mod_key_note(std::string_view key);
// A number as a settings value: whole numbers plainly, others with "%.6f"
// and the trailing zeros cut. Writes into buf (32 bytes is enough).
std::string_view mod_number_text(char (&buf)[64], f64 x);

// ---- Lines and texts (mod_parse.cpp)

// The fate of one "key = value" line of a mod from the given source: Applied
// when it may take effect, else the reason (Not_Moddable, Unknown, or what
// is wrong with the value). Built-in mutators may set any documented key and
// leave the ranges. Reads the key documentation.
Mod_Line_Status mod_line_check(std::string_view full_key, std::string_view value, Mod_Source source);
// The text key of a status's reason ("mods.why.*"); empty for Applied and Overridden.
std::string_view mod_why_key(Mod_Line_Status s);
// Parses a mod text into m: name and description from its [mod] or
// [mutator] header, every setting line with its fate, and the applied text.
void mod_parse(Mod& m, std::string_view text);
void mod_clear(Mod& m);
// Bytes 32..126 of the text only, at most max_bytes of them, trimmed.
std::string mod_text_clean(std::string_view text, size_t max_bytes);
// The ini text with one key's line rewritten in place ("section.name"): the
// last line of the key under its section gets the value, else a commented
// one is taken back, else the line goes after the section's last line, else
// a new section is added at the end. An empty value comments the key's lines
// out. Comments, blank lines, order and CR-LF line ends survive; a key without
// a section gives the text back unchanged.
std::string mod_text_set(std::string_view text, std::string_view full_key, std::string_view value);

// ---- The mod list (mods_scan.cpp)

// A stem as a file name part: 1..120 bytes, no "..", none of "/", "\", ":".
bool mod_stem_valid(std::string_view stem);
std::string mod_file_path(std::string_view stem);  // steam_cloud/mods/<stem>.ini
// A stem for a display name that no own mod file uses yet: its letters,
// digits and "-" with "_" for blanks, at most 40 bytes, "mod" when none,
// then "_2", "_3" ... until the file is free.
std::string mod_stem_from_name(std::string_view name);
std::string mutator_path(std::string_view stem);   // mutators/<stem>.ini
void mods_scan();
void mod_read(Mod& m);
// A mod file's time; 0 when it is missing or a symbolic link.
i64 mod_file_time(const std::string& path);
void mods_settle(Mods_State& s);
// The built-in mutators, sorted by name; read once, and again after a
// write-back of the stock files.
const std::vector<Mod>& mutators_builtin();
const Mod* mod_find(std::string_view stem);
i64 mods_enabled_index(Mod_Source source, std::string_view stem, u64 workshop_id);
i64 mod_index_of(Mod_Source source, std::string_view stem, u64 workshop_id);
// The mod file of an installed Workshop item's folder, or empty.
std::string workshop_mod_file(const std::string& folder);
// Compares a campaign file read for a stage with its built-in copy (the
// changed-stock-files prompt).
void stock_check_campaign(std::string_view path, std::string_view text);
// Appends one mod's ignored-lines warning.
void mods_warn_ignored(std::string& out, const Mod& m);
// Reports once per version the ignored lines of Workshop mods.
void mods_check_downloads();
bool mod_less(const Mod& a, const Mod& b);
bool mod_name_less(const Mod& a, const Mod& b);

// ---- Activation (mods_activate.cpp)

// One key of the settings file: "mod", "mod_checked" or "mod_editing".
void mods_settings_apply(std::string_view key, std::string_view value);
// The key is one of those three.
bool mods_settings_key(std::string_view key);
// The mods' lines of the settings file, in enabled order.
std::string mods_settings_text();
void mods_toggle(i64 index);
// After a change of the enabled list: saves the settings, rescans, reloads the
// configuration, refreshes the menu lists when modded play flipped, and opens
// the mods-on notice when mods have just come on.
void mods_changed();
// The scan and reload of mods_changed, without the save and the notice.
void mods_rescan();
// Follows the globe: free_play_now is whether it shows the FREE PLAY list.
void mods_state_changed(bool free_play_now);
// Re-reads the enabled own mods whose files changed; true when any was. The
// frames' hot reload asks it before each configuration poll and hands the
// answer to config_poll_reload.
bool mods_refresh_changed();
// Clears every mod's changed flag: a reload that reports no mod.
void mods_changed_clear();
// The mods' part of the work after a configuration reload: the message for
// the first changed mod (into flash), then every changed flag cleared.
void mods_after_reload();
void mods_set_editing(std::string_view stem);
// The next enabled, readable own mod after mod-list index current, going
// round; it becomes the edited mod. Returns its index (current when none).
i64 mods_edit_next(i64 current);
i64 mods_editing_index();
