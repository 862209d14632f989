// Stock files: the editable text files the game ships (config.ini,
// balance.ini, the unlock order, the stock campaigns and mutators) have
// built-in copies in the program. This keeps track of which copies on disk
// differ from them, lists them for the changed-files prompt and the settings
// screen's FILES tab, and writes the built-in texts back.
// Entry points: stock_check_config (from every configuration load),
// stock_mark_changed, stock_changed_list, stock_open_prompt, stock_revert,
// stock_status_key, parts_equal.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"

enum class Stock_File : u8 { Config, Balance, Unlocks, Campaign, Map, Mutator, Dev };
constexpr int STOCK_FILE_COUNT = 7;
typedef u8 Stock_Set;  // one bit (1 << Stock_File) per kind
constexpr Stock_Set stock_bit(Stock_File f) { return (Stock_Set)(1u << (unsigned)f); }

struct Stock_Files_State {
    Stock_Set changed = 0;        // kinds that differ from their built-in text
    char first_name[64] = {};     // first file marked while the set was empty
    char names[STOCK_FILE_COUNT][64] = {}; // the name last marked, per kind
    bool prompt_pending = false;  // a newly changed file should be announced
    Stock_Set after_run = 0;      // written back during a stage; fixed when the run ends
    Stock_Set restart = 0;        // written back, in effect at the next start
    // The prompt, asked of the dialog layer (menus/stock_prompt.h), which
    // opens it at its next step.
    bool prompt_open = false;
    bool prompt_can_revert = false; // two buttons (REVERT, OK) rather than one
    char prompt_files[64] = {};     // the changed-files list shown in its body
    bool prompt_map_line = false;   // the body ends with the changed-map line
    // The result of the last write-back, for its information message.
    bool revert_done = false;
    bool revert_ok = false;
    bool revert_notice = false;  // the write-back's information message is due
    u32 mutators_rewritten = 0;  // counts write-backs of the mutators; the mod list reads them again when it moves
};

extern Stock_Files_State stock_files;

// A built-in text with its file name.
struct Stock_Text {
    const char* name;
    std::string_view text;
};
// The shipped files at the game's top folder: config.ini, balance.ini,
// performance.ini and unlocks.ini with their built-in texts.
std::span<const Stock_Text> stock_builtin_ini_files();
// The stock campaign files (the campaigns folder the game ships) and the
// built-in mutators of the mutators folder (stock_mutators.cpp).
std::span<const Stock_Text> stock_builtin_campaigns();
std::span<const Stock_Text> stock_builtin_mutators();

// True when two texts hold the same lines (split at LF, one CR at each line's
// end dropped, compared byte for byte, same count). With skip_dev, lines whose
// text after leading blanks is "dev", optional blanks and "=" are left out on
// both sides.
bool parts_equal(std::string_view a, std::string_view b, bool skip_dev);
void stock_mark_changed(Stock_File kind, std::string_view name);
// Marks Config, Balance and Dev from the texts of config.ini and balance.ini.
void stock_check_config(std::string_view config_text, std::string_view balance_text, bool balance_read, bool dev);
// The changed files to announce, joined by ", ".
std::string stock_changed_list();
// Asks for the changed-files prompt (sets its state; the dialog layer opens it).
void stock_open_prompt();
// True when the file at path now holds exactly text; writes it (atomically)
// only when it does not.
bool stock_put(const std::string& path, std::string_view text);
// Writes every built-in text back and asks for the notice that tells how it
// went; true when every write succeeded.
bool stock_revert();
// The console's "game files": shows the prompt as if config.ini had been
// edited (the console closes itself).
void stock_game_files_command();
// The language key of the FILES tab's status line.
const char* stock_status_key(bool last_revert_ok);
