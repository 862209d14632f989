// Fuzz target: a queue file as the upload reads it. The bytes are laid as
// cache/usage/queue.jsonl, one record is appended to it (a queue that would
// pass the cap takes nothing), and the upload body is built from what the
// queue then holds. The body must always be one JSON object whose records are
// objects, and the appended record must be among them, whatever the queue's
// last line held.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_dir.h"
#include "online/usage.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] { return chdir(fuzz_dir().c_str()) == 0 && dir_make_all("cache/usage"); }();
    if (!ready) abort();
    const std::string queue((const char*)data, size);
    if (!file_write_all(USAGE_QUEUE_PATH, queue)) abort();
    const std::string line = "{\"schema\":1}\n";
    const i64 n = usage_queue_append(line);
    std::string now;
    if (!file_read_all(USAGE_QUEUE_PATH, &now, USAGE_QUEUE_MAX_BYTES * 2)) abort();
    // An unterminated last line is ended before the record goes on.
    const std::string end = queue.empty() || queue.back() == '\n' ? "" : "\n";
    const bool fits = queue.size() + end.size() + line.size() <= USAGE_QUEUE_MAX_BYTES;
    if (now != (fits ? queue + end + line : queue)) abort();
    i64 feeds = 0;
    for (char c : now) feeds += c == '\n';
    if (n != feeds) abort();

    std::string body;
    i64 dropped = 0;
    usage_body_build(&body, std::string(32, 'a'), "v1", now, &dropped);
    if (!nlohmann::json::accept(body)) abort();
    const nlohmann::json j = nlohmann::json::parse(body);
    i64 kept = 0;
    for (const nlohmann::json& r : j["records"]) {
        if (!r.is_object()) abort();
        kept++;
    }
    // The appended record, a JSON object on the last line, always joins.
    i64 pieces = 1;
    for (char c : now) pieces += c == '\n';
    if (kept + dropped > pieces || (fits && kept < 1)) abort();
    file_delete(USAGE_QUEUE_PATH);
    return 0;
}
