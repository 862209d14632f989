// The progress record of the map being played, as stage start reads it: the
// stage to resume at with its money, loadout and board, the co-op budget
// split and the run's achievement tallies; and the per-entry records of the
// menu list for the campaign lock. The progress file itself comes with the
// progress records: until then every key loads an empty record.
// Entry points: progress_current, progress_load, menu_progress,
// progress_any_played, progress_stage.
#pragma once
#include <array>
#include <string>
#include <vector>
#include "core/base.h"
#include "campaign/plan.h"
#include "core/loadout.h"


struct Stage_Result {
    bool played = false;
    bool won = false;
    u8 badge = 0;                  // Badge; 0 = none
    f32 best = 0;                  // best share saved, percent
};

// Tallies of a run that the achievements read.
struct Run_Tallies {
    i64 run_starts = 0;
    bool clean[2] = {true, true};  // no friendly fire, no battle ability
    i64 friendly_fire = 0;         // friendly fire of earlier stages
    bool abilities_earlier = false;
    bool abilities_now = false;
};

struct Progress {
    std::string key;
    std::vector<Stage_Result> stages;
    i64 resume_stage = 0;
    f32 resume_money = 0;
    u8 resume_plan_laid = 0;
    Loadout_Counts resume_loadout{};
    Plan_Snapshot resume_board;
    bool carry_present = false;    // a carried block is held
    u8 carry_plan_laid = 0;
    bool coop_split_present = false;
    bool coop_separate_budget = false;
    f32 coop_share = 0;
    bool tallies_present = false;
    Run_Tallies tallies;
    bool hardcore_battle = false;  // a hardcore battle was begun and not finished
};

extern Progress progress_current;
// Normal-run records of the menu list, index-aligned with scenario_list;
// past its end every entry has the empty record.
extern std::vector<Progress> menu_progress;

// Fills the record from the key's progress file; an empty key or a missing
// file leaves it empty (with the key kept).
void progress_load(Progress* p, const std::string& key);
bool progress_any_played(i64 entry);
// The record's result of a stage, zeroed results appended up to it (a
// negative index is stage 0).
Stage_Result& progress_stage(Progress* p, i64 index);
