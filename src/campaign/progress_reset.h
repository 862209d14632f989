// Progress reset and badge clearing: the settings screen's two destructive
// actions. Both touch every file of the three save trees, so they run as one
// background job on a thread of their own while the settings screen shows a
// busy box; the frame polls the job and finishes on the frame thread (the
// unlocks, the scenario list, the closing message).
//
// Entry points:
//   reset_progress_start, reset_progress_poll, reset_progress_abandon   the job's life
//   reset_progress_running, progress_reset_state                         what the settings screen shows
//   save_folders_delete, progress_clear_badges_all                       the file work (also usable at once)
//   progress_clear_badges_files, progress_clear_badges_text              one tree, one file's text
#pragma once
#include <atomic>
#include <string>
#include <string_view>

#include "core/base.h"
#include "text/ui_layers.h"

struct Progress_Reset_Job {
    std::atomic<u8> done{0};   // set once by the worker (exchange) after all file work
    bool badges_only = false;
    bool ok = true;            // written by the worker before done: every file was handled
};

struct Progress_Reset_State {
    Progress_Reset_Job* job = nullptr;  // the running job; none when idle
    f32 box_age = 0;                    // seconds since the job started (the busy box fades in with it)
    Rect_Batch box_batch;               // the busy box's rectangles, kept for the life of the program
};
extern Progress_Reset_State progress_reset_state;

// Starts a reset (badges_only false) or a badge clearing. Nothing happens
// while a job runs or outside the menu and the globe. When no thread can be
// made the work runs at once on the calling thread; the next poll finishes it.
void reset_progress_start(bool badges_only);
// The thread body.
void reset_progress_worker(Progress_Reset_Job* job);
// Every frame: the box's age grows; a finished job is freed and its closing
// work done (unlocks reset, list refreshed, a notice saying whether it worked).
void reset_progress_poll(f32 dt);
// At close: waits for a running job and frees it.
void reset_progress_abandon();
bool reset_progress_running();

// The three save trees, in the order they are handled.
constexpr const char* SAVE_TREES[3] = {"steam_cloud", "steam_cloud/modded", "steam_cloud/sandbox"};
// The folders of a tree that a full reset deletes, in order.
constexpr const char* SAVE_TREE_FOLDERS[4] = {"progress", "plans", "flags", "outbreaks"};
// Progress files one badge clearing takes from one tree.
constexpr size_t PROGRESS_CLEAR_FILES_MAX = 100000;

// Deletes the twelve save folders with everything inside them. Links are
// removed, never followed; a tree ("modded", "sandbox") that is itself a
// link is left alone. False when a folder that is there could not be
// wholly removed (a missing folder is fine).
bool save_folders_delete();
// Clears the badges in every progress file of the three trees; false when a
// file could not be read or rewritten.
bool progress_clear_badges_all();
// One tree's "<tree>/progress" folder: regular files named "*.progress".
bool progress_clear_badges_files(const std::string& tree);
// Each stage line loses its badge and best percentage and keeps its played
// state and win (a badge was a win); every other byte is copied, line ends
// included. Returns whether anything of worth changed (a file without badges
// or percentages is not rewritten).
bool progress_clear_badges_text(std::string_view text, std::string* out);
