// A map's progress: the best result and badge of every stage, the resume
// point CONTINUE picks up (money, loadout, the carried plan and its replays,
// the board saved during planning), the history of every stage reached, the
// home perk slots, the run flags, the co-op guest block and the run's
// achievement tallies. One text file per progress key under the save tree.
// The system holds the record of the map being played and three menu lists
// (Normal, Hardcore, Ultra), index-aligned with scenario_list.
//
// Entry points:
//   save_tree, plans_folder, progress_path     where the files lie
//   progress_save, progress_load               the file (writer and reader)
//   progress_text, progress_parse              the same on text (tests, fuzzing)
//   progress_badge_read                        a stage line's badge word
//   replay_lines_write, replay_progress_parse, progress_perks_parse
//   progress_reset, progress_free, progress_lists_free, progress_clear_resume, progress_clear_board
//   progress_stage, progress_history_at, progress_history_record, progress_history_clear
//   progress_forget, hardcore_forget, hardcore_on_loss, history_next_stage_fill
//   progress_any_played, progress_count_won_stages
//   progress_history_play, menu_start_fresh_selected, menu_no_maps_status,
//   sandbox_level_ask, sandbox_level_confirmed (stage_jumps.cpp)
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/plan.h"
#include "campaign/replay.h"
#include "core/base.h"
#include "core/loadout.h"
#include "core/perks.h"
#include "campaign/save_files.h"

struct Stage_Result {
    u8 badge = 0;          // Badge; 0 = none
    f32 percent = 0;       // the best share of civilians saved, 0..100
    bool played = false;
    bool won = false;
};


// Tallies of the run being played that the achievements read (restored from
// the record's achievement tallies when a tracked run is continued).
struct Run_Tallies {
    i64 run_starts = 0;
    bool clean[2] = {true, true};  // no friendly fire, no battle ability
    i64 friendly_fire = 0;         // friendly fire of earlier stages
    bool abilities_earlier = false;
    bool abilities_now = false;
    // A won stage waiting for the next checkpoint to fold it into the run.
    bool stage_pending = false;
    i64 stage_friendly_fire = 0;       // its civilians killed by the player's weapons
    bool stage_abilities_used = false; // it used a battle ability or deployable
};

// The state in which a reached stage began.
struct History_Entry {
    bool present = false;  // the stage was reached
    f32 money = 0;
    bool reprice = false;  // money saved under older prices
    Loadout_Counts loadout{};
    Plan_Snapshot plan;
    Replay_List replays;   // map frame
};

// The co-op side of a record the host of a co-op session saved: its progress
// notes (co-op/coop_progress.h) fill it, the resume of the stage reads it back.
struct Coop_Guest_Block {
    bool on = false;           // the co-op mark: saved by the host of a session
    bool carry_split = false;  // the carried money is already each player's own
    f32 guest_carry = 0;       // the guest's carry for the stage
    Plan_Snapshot plan;        // the guest's placements
    f32 guest_money = 0;       // the guest's money at the checkpoint
    f32 host_money = 0;        // the host's money at the checkpoint
};
void coop_guest_block_clear(Coop_Guest_Block* b);
// Every array of the snapshot emptied, its storage kept.
void plan_snapshot_clear(Plan_Snapshot* s);

// The run's tallies for achievements; the "achievements" line holds the
// seven fields after tracking, in order.
struct Achievement_Tallies {
    bool tracking = false;
    i64 run_friendly_fire = 0;
    bool flawless = false;
    bool abilities_used = false;
    bool stage_pending = false;       // the finished stage is not yet folded into the run
    i64 stage_friendly_fire = 0;
    bool stage_abilities_used = false;
    bool battle_begun = false;        // a battle started after the checkpoint while flawless
};

struct Progress {
    std::string key;                   // empty: never saved
    std::vector<Stage_Result> stages;  // index = stage index
    i64 resume_stage = -1;             // where CONTINUE resumes; -1 = no resume point
    f32 resume_money = 0;
    bool resume_reprice = false;       // resume_money saved under older prices
    Loadout_Counts resume_loadout{};
    Plan_Snapshot carry;               // the plan carried into the resume stage
    bool resume_board = false;         // a board was saved during the resume stage's planning
    Plan_Snapshot board;
    f32 board_money = 0;
    bool board_reprice = false;
    Replay_List replay_carry;          // map frame
    Replay_List replay_board;
    std::vector<History_Entry> history;  // index = stage index
    bool hardcore_battle = false;      // a hardcore battle is in progress
    Perk_Slot perks[3] = {};
    bool edited = false;               // saved while a stock file differed from its built-in copy
    Coop_Guest_Block coop_guest;
    Achievement_Tallies achievements;
};

constexpr i64 PROGRESS_VERSION = 5;
constexpr i64 PROGRESS_MAX_STAGE = 256;  // stage lines 1..256, history 0..256
// A progress file is a few kilobytes to a few megabytes with replays.
constexpr size_t PROGRESS_FILE_MAX = (size_t)64 << 20;
// Newer when a "version" line says more than PROGRESS_VERSION: a later game's
// file is not read as this one's (older versions are read and migrated).
// Damaged when no line is one the reader has a rule for (random bytes,
// another file's text); an old file without its version line still reads.
Save_Fault progress_judge(std::string_view text);
// The reader's and the save's kind: one cap, and the version judged.
constexpr Save_Kind PROGRESS_FILE{PROGRESS_FILE_MAX, progress_judge};

extern Progress progress_current;
// The menu lists by run mode (0 Normal, 1 Hardcore, 2 Ultra), index-aligned
// with scenario_list; past the end of a list every entry has the empty record.
extern std::vector<Progress> menu_progress;
extern std::vector<Progress> menu_progress_hardcore;
extern std::vector<Progress> menu_progress_ultra;

// The save tree fixed for the current play (co-op): unset, or modded or not.
struct Save_Tree_Fix {
    bool fixed = false;
    bool modded = false;
};
extern Save_Tree_Fix save_tree_fix;
// The run plays with mods (a co-op guest: the host does): its saves go to the
// modded tree, and it posts no scores.
bool run_is_modded();
// "steam_cloud/sandbox", "steam_cloud/modded" or "steam_cloud".
const char* save_tree();
const char* plans_folder();
std::string progress_path(std::string_view key);

// Writes the record's file (nothing for an empty key) through save_write: a
// failed write keeps the old file and tells the player.
void progress_save(Progress* p);
// Resets the record, keeps the key and fills it from the key's file (a file
// that cannot be read, or a newer game's, is moved aside: save_read).
void progress_load(Progress* p, std::string_view key);
// The file's text for a record, and a record filled from text (after reset).
std::string progress_text(Progress* p);
void progress_parse(Progress* p, std::string_view text);
// The badge a stage line's word names in a file of the given version; 0 for
// "none" and for any word no version wrote.
u8 progress_badge_read(std::string_view word, i64 version);

void replay_lines_write(std::string* out, std::string_view key, std::span<const Replay_Action> list);
void replay_progress_parse(Replay_List* list, std::span<const std::string_view> values);
void progress_perks_parse(Progress* p, std::span<const std::string_view> values);

void progress_reset(Progress* p);
void progress_free(Progress* p);
void progress_lists_free();
void progress_clear_resume(Progress* p);
// The board saved during the resume stage emptied (with the co-op guest block).
void progress_clear_board(Progress* p);
// The result of a stage, zeroed results appended up to it.
Stage_Result& progress_stage(Progress* p, i64 index);
History_Entry& progress_history_at(Progress* p, i64 index);
// The resume data recorded as the present history entry at the index.
void progress_history_record(Progress* p, i64 index);
void progress_history_clear(Progress* p);
void progress_forget(std::string_view key);
// The key's progress file and plan file deleted.
void hardcore_forget(std::string_view key);

// Battle end, won in a campaign with a progress key: the next stage's history entry.
void history_next_stage_fill();
// Battle end, a hardcore run lost: its progress, plan and flags forgotten.
void hardcore_on_loss();

// The main menu's jump to a stage reached before (history_jump_stage, kept
// by the stage list's pick): stage 0 starts afresh; another stage's history
// entry becomes the resume point and the entry is continued there.
extern i64 history_jump_stage;
void progress_history_play();
// The menu's selected entry started afresh: its saved resume point dropped
// (a co-op guest is refused; no entry says so on the status line).
void menu_start_fresh_selected();
// The status line's word that there is nothing to play.
void menu_no_maps_status();
// The sandbox panel's level choice: asks, then (yes) saves the stage being
// played and starts the campaign again at that level.
extern i64 sandbox_level_pick;
void sandbox_level_ask(i64 level);
void sandbox_level_confirmed();

bool progress_any_played(i64 entry);
i64 progress_count_won_stages();
