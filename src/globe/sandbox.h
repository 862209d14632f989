// The sandbox mode: when it is on (the FREE PLAY list with its SANDBOX MODE
// switch on), its per-frame upkeep, and its rules: a fixed table of 31
// adjustable configuration keys whose values live in
// steam_cloud/sandbox/rules.ini, layered last over the configuration while
// the mode is on. The rules are read as a mod: only moddable keys within
// their ranges reach the configuration, as for every other text from outside
// the game. Also the slider value rule and value text of the panel's rule
// rows, the rules reset and saving them as a mod, and the console's
// "sandbox". The panel itself is globe/sandbox_panel.h's.
// Entry points: sandbox_rules_load, sandbox_rules_take, sandbox_rule_find,
// sandbox_rules_set, sandbox_rule_value, sandbox_slider_value,
// sandbox_value_text, sandbox_rules_reset, sandbox_mod_text,
// sandbox_save_as_mod, sandbox_mode_apply, sandbox_frame, sandbox_flash,
// cmd_sandbox, SANDBOX_RULES.
#pragma once
#include <string>
#include <string_view>

#include "campaign/save_files.h"
#include "core/base.h"
#include "state/sandbox.h"

struct Admin_Args;

constexpr const char* SANDBOX_RULES_FILE = "steam_cloud/sandbox/rules.ini";
constexpr size_t SANDBOX_RULES_MAX = 1048576;  // bytes; a longer rules text is neither read nor written
// Damaged when no line sets a rule of the table, another moddable key, or the
// mod header's name or description.
Save_Fault sandbox_rules_judge(std::string_view bytes);
// The rules file's reader and its save's check.
constexpr Save_Kind SANDBOX_RULES_SAVE{SANDBOX_RULES_MAX, sandbox_rules_judge};
constexpr i64 SANDBOX_RULE_COUNT = 31;

struct Sandbox_Rule {
    const char* key;    // dotted configuration key
    const char* label;  // text key of its row
    f64 min, max;       // the slider's range
    Sandbox_Group group;
};
extern const Sandbox_Rule SANDBOX_RULES[SANDBOX_RULE_COUNT];

// Start-up: reads the rules file (at most 1 MiB) into the rules record;
// false (the rules left empty) when it can't be read.
bool sandbox_rules_load();
// Takes the rules file's text: keeps it and parses it as a mod into the
// rules record and the applied lines that config_load lays over the record.
void sandbox_rules_take(std::string_view text);
// The value of the last rule line in force (applied or overridden) for the
// dotted key; false when none.
bool sandbox_rule_find(std::string_view key, std::string* value);

enum class Sandbox_Set : u8 {
    Done = 0,
    Locked = 1,        // co-op: refused, said on the co-op status line
    Bad_Value = 2,     // the value holds control bytes: refused
    Write_Failed = 3,  // the file could not be written (or would pass 1 MiB)
};
// Sets one rule in the rules file, re-reads the rules and reloads the
// configuration.
Sandbox_Set sandbox_rules_set(std::string_view key, std::string_view value);
// The rule's current value: the drag value while it is dragged, else what the
// configuration layers give its key.
f64 sandbox_rule_value(i64 rule);
// A rule's slider range (narrowed to its key's moddable range) and whether it
// takes whole numbers only.
struct Sandbox_Range {
    f64 min = 0, max = 0;
    bool whole = false;
};
Sandbox_Range sandbox_rule_range(i64 rule);
// The slider value under the pointer's x on a track from x0 to x1: whole
// numbers rounded, others to three significant digits, within the range.
f64 sandbox_slider_value(const Sandbox_Range& r, f32 x0, f32 x1, f32 x);
// A rule value as written: "%d" of a whole number, else "%.4f" without
// trailing zeros and dot.
std::string sandbox_value_text(f64 v, bool whole);
// The panel's RESET: deletes the rules file and reloads (refused in co-op).
void sandbox_rules_reset();

// The rules as a mod's text: a [mutator] header with the name, then one
// block per rule line in force (applied or overridden, the last value its
// key was given). Control bytes are dropped from the name, keys and values,
// so no text can add lines of its own. Empty when no rule is in force.
std::string sandbox_mod_text(std::string_view name, std::string_view rules_text);
// The sandbox panel's save button: writes the rules as a new own mod and
// tells the player how it went.
void sandbox_save_as_mod();

// Brings the mode in line with the switch and the globe (on exactly while the
// switch is on and the globe shows the FREE PLAY list).
void sandbox_mode_apply();
// The play frame's step: the planning money held up, the sandbox tool
// disarmed outside a running battle; mode off, no tool and no drag.
void sandbox_frame();
// The sandbox's own flash: the text (cut to 192 bytes) shown for 3 s.
void sandbox_flash(std::string_view text);

// Console "sandbox": the mode, the switch, live units against the cap and the
// rules set; in sandbox mode it unfolds the panel.
void cmd_sandbox(const Admin_Args& a);
