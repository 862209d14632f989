// The bug report dialog's drawing, until the online services land: called
// in its place in the play frame and draws nothing yet. And the online
// services the frame and init call before they are built here: usage
// records, the bug report's job and the leaderboard screen. Until they land
// usage sharing stays off, no upload or report job ever runs, the bug-report
// dialog and the leaderboard screen never open, and each procedure does
// nothing.
// Entry points: bugreport_draw, usage_state, usage_queue_append, usage_flush,
// bugreport_state, bugreport_poll, usage_poll, usage_question_poll, lb_screen,
// leaderboard_open, lb_view_act, lb_stage_step (the
// leaderboard screen's stand-in frame is menus/screen_standins.h's).
#pragma once
#include <string>
#include <string_view>

#include "core/base.h"

void bugreport_draw();

// The queue of records waiting to be sent, and the batch being sent.
constexpr const char* USAGE_QUEUE_PATH = "cache/usage/queue.jsonl";
constexpr const char* USAGE_SENDING_PATH = "cache/usage/sending.jsonl";
// The queue never grows past this (a record that would take it further is
// dropped), so neither file is read when it is larger.
constexpr size_t USAGE_QUEUE_MAX_BYTES = 262144;

struct Usage_State {
    bool sharing = false;  // the player shares usage records (settings: usage_sharing)
    std::string id;        // 32 lower-case hex digits, or empty
};
extern Usage_State usage_state;

struct Bugreport_State {
    bool open = false;  // the bug-report dialog is shown
};
extern Bugreport_State bugreport_state;

struct Lb_Screen {
    bool open = false;  // the leaderboard screen is shown
    i64 stage = 0;      // the board's stage index
    i64 stages = 0;     // stages of the board's map entry (0 until a map is picked)
};
extern Lb_Screen lb_screen;

void usage_queue_append(std::string_view lines);
void usage_flush();
void bugreport_poll();
void usage_poll();
// The first usage-sharing question, once its due time has come.
void usage_question_poll();
// The menu's LEADERBOARD button (act 51): the screen does not open until it
// is built.
void leaderboard_open();
// The leaderboard screen's own acts (52 back .. 65 friends, as u8): 52 closes
// the screen; 57/58 step the board's stage; the others wait for the screen.
void lb_view_act(u8 act);
// The stage one step back (dir -1) or on (+1), wrapping over a map entry of
// `stages` stages; an entry without stages keeps the stage as it is.
i64 lb_stage_step(i64 stage, i64 stages, i64 dir);
