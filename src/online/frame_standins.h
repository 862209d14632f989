// The bug report dialog's drawing, until the online services land: called
// in its place in the play frame and draws nothing yet. And the online
// services the frame and init call before they are built here: usage
// records and the bug report's job. Until they land usage sharing stays off,
// no upload or report job ever runs, the bug-report dialog never opens, and
// each procedure does nothing.
// Entry points: bugreport_draw, usage_state, usage_queue_append, usage_flush,
// bugreport_state, bugreport_poll, usage_poll, usage_question_poll.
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

void usage_queue_append(std::string_view lines);
void usage_flush();
void bugreport_poll();
void usage_poll();
// The first usage-sharing question, once its due time has come.
void usage_question_poll();
