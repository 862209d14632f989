// Usage records, shared only with the player's consent: one JSON line per
// finished battle (usage_record) and a smaller one per change of the
// difficulty mode, queued in cache/usage/queue.jsonl and posted in batches to
// the configured web service ([online] service_url) by a short-lived thread.
// Without a configured address no thread ever starts: records wait in the
// queue, which never grows past USAGE_QUEUE_MAX_BYTES.
// The consent itself (the question, the settings toggle, the privacy policy)
// is online/usage_consent.h's.
// Entry points: usage_state, usage_kv, usage_levels, usage_record,
// usage_battle_end, usage_difficulty_event, usage_queue_append, usage_queued,
// usage_body_build, usage_flush, usage_poll, usage_launch, usage_id_make,
// usage_files_delete, online_service_url, usage_console_send,
// usage_console_dump.
#pragma once
#include <atomic>
#include <string>
#include <string_view>

#include "core/base.h"

// The queue of records waiting to be sent, the batch being sent and its body.
constexpr const char* USAGE_QUEUE_PATH = "cache/usage/queue.jsonl";
constexpr const char* USAGE_SENDING_PATH = "cache/usage/sending.jsonl";
constexpr const char* USAGE_BODY_PATH = "cache/usage/body.json";
// The queue never grows past this (a record that would take it further is
// dropped), so neither queue file is read when it is larger.
constexpr size_t USAGE_QUEUE_MAX_BYTES = 262144;
// A battle that leaves this many records queued starts an upload.
constexpr i64 USAGE_FLUSH_RECORDS = 5;

// The outcome of a background upload (the usage batch or a bug report),
// written once by its thread and read by the frame.
enum class Bug_Status : u32 {
    Sending = 0,
    Ok = 1,       // the service took it (a status from 200 to 399)
    Failed = 2,   // no answer, a time-out or a status outside 200-399: the batch goes out again
};

struct Usage_State {
    bool sharing = false;   // the player shares usage records (settings: usage_sharing)
    std::string id;         // 32 lower-case hex digits, or empty
    std::atomic<u32>* cell = nullptr;  // the batch in flight's Bug_Status; none while idle
    i64 batches_sent = 0;   // batches the service took since the program started
    u64 ask_at_ns = 0;      // when the first sharing question is due; 0: none scheduled
};
extern Usage_State usage_state;

// Object members: ,"key":value (no comma after the first flag, which it
// clears); nothing for a value of 0.
void usage_kv(std::string* o, bool* first, std::string_view key, i64 value);
// The same with ":[a,b,c,d]"; nothing when total is 0.
void usage_levels(std::string* o, bool* first, std::string_view key, const i64 counts[4], i64 total);
// One battle record of the battle just ended (without the line feed).
void usage_record(std::string* o, bool won);
// The battle end's record: queued while sharing is on, outside the sandbox
// and the performance test; five queued records start an upload.
void usage_battle_end(bool won);
// A change of the difficulty mode (previous 0: none given) is queued and sent.
void usage_difficulty_event(u8 previous);

// Appends lines (one or more records, each ended by "\n") to the queue; the
// number of records queued afterwards. A queue that would pass the cap, or
// that is there but cannot be read, takes nothing.
i64 usage_queue_append(std::string_view lines);
// Records in the queue (its line feeds); 0 when it cannot be read.
i64 usage_queued();
// The upload body of a batch: name, install id, version, os and every line of
// the batch that is a JSON object, in order. *dropped counts the lines left
// out (not JSON objects).
void usage_body_build(std::string* out, std::string_view id, std::string_view version, std::string_view batch,
                      i64* dropped);
// Starts an upload of the queue when none is in flight, sharing is on, there
// is an id and a service address.
void usage_flush();
// Each frame: the finished upload's outcome.
void usage_poll();
// Start-up: a batch cut off by the last exit goes back into the queue and the
// queue is sent; without sharing the queue files are deleted.
void usage_launch();
// A new usage id from the system's random bytes; empty when none could be had.
std::string usage_id_make();
// Deletes the queue, the batch being sent and its body.
void usage_files_delete();

// The web service's address for a path ("/bug-report"), or empty when no
// address is configured or it is not an http(s) address (said once on the
// console).
std::string online_service_url(std::string_view path);

// The console's "sharing send" and "sharing dump".
void usage_console_send();
void usage_console_dump();
