#include "coop/coop_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "audio/sfx.h"
#include "state/coop_state.h"
#include "coop/link.h"
#include "coop/wire.h"
#include "platform/files.h"
#include "state/flash.h"
#include "platform/logs_folder.h"

namespace {

struct Coop_Log {
    FILE* file = nullptr;
    bool failed = false;
    std::string path;
    std::chrono::steady_clock::time_point start;
    i64 written = 0;          // bytes in the file
    bool full = false;        // the size cap was reached: later lines are dropped
    std::string last;         // the last message written
    i64 repeats = 0;          // times it came again since, not yet written
    i64 max_bytes = COOP_LOG_MAX_BYTES;
    bool holding = false;     // lines are kept back (coop_log_hold)
    std::vector<std::string> held;
};
Coop_Log coop_log_state;

bool coop_log_name(const std::string& name) {
    // coop-YYYYMMDD-HHMMSS.txt, or with a -N suffix when two runs started in
    // the same second.
    if (name.size() < 24 || !name.starts_with("coop-") || !name.ends_with(".txt")) return false;
    for (size_t i = 5; i < 20; i++) {
        char c = name[i];
        if (i == 13 ? c != '-' : (c < '0' || c > '9')) return false;
    }
    return true;
}

// Keeps the newest few co-op logs (the names sort by time), through the logs
// housekeeping's own listing: never through a linked logs/, never a link or a
// file that is not one of ours.
void coop_logs_prune(const char* folder, const std::string& keep) {
    std::vector<Dir_Entry> entries;
    if (!logs_own_files(&entries, folder)) return;
    std::vector<std::string> logs;
    for (const Dir_Entry& e : entries)
        if (coop_log_name(e.name)) logs.push_back(e.name);
    std::sort(logs.begin(), logs.end());
    i64 extra = (i64)logs.size() - COOP_LOGS_KEPT;
    for (i64 i = 0; i < extra; i++) {
        std::string path = std::string(folder) + "/" + logs[(size_t)i];
        if (path != keep) file_delete(path);
    }
}

bool coop_log_open() {
    Coop_Log& L = coop_log_state;
    if (L.file) return true;
    if (L.failed) return false;
    time_t now = time(nullptr);
    struct tm t;
    gmtime_r(&now, &t);
    char base[64];
    snprintf(base, sizeof base, "coop-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
             t.tm_hour, t.tm_min, t.tm_sec);
    // A second game started in the same second must not truncate the first's
    // log, and a linked logs/ is never written through (logs_file_create).
    std::string path;
    int fd = logs_file_create(base, ".txt", &path);
    int err = errno;
    bool moved = logs_path_is_fallback(path);
    const char* folder = moved ? LOGS_FALLBACK_DIR : LOGS_DIR;
    if (moved) printf("co-op log: " LOGS_DIR "/ is a link and is not written through; the log goes to %s/\n", folder);
    FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!f) {
        if (fd >= 0) close(fd);
        printf("co-op log: could not open %s: %s\n", path.c_str(), strerror(err ? err : EIO));
        L.failed = true;
        return false;
    }
    L.file = f;
    L.path = path;
    L.start = std::chrono::steady_clock::now();
    printf("co-op log: %s\n", path.c_str());
    std::string_view v = coop_version_text();
    fprintf(f, "co-op log, build %.*s, protocol %u, started %04d-%02d-%02d %02d:%02d:%02d (UTC)\n", (int)v.size(),
            v.data(), COOP_PROTOCOL, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    if (moved) fprintf(f, LOGS_DIR "/ is a link and is not written through: this log is in %s/ instead\n", folder);
    L.written = ftell(f);
    fflush(f);
    coop_logs_prune(folder, path);
    return true;
}

f64 coop_log_seconds() {
    return std::chrono::duration<f64>(std::chrono::steady_clock::now() - coop_log_state.start).count();
}

// Writes one line unless the cap is reached; the line that reaches it is a
// note saying so.
void coop_log_write(const char* message) {
    Coop_Log& L = coop_log_state;
    if (L.full) return;
    char line[2200];
    int n = snprintf(line, sizeof line, "%9.3f  %s\n", coop_log_seconds(), message);
    if (n < 0) return;
    if (L.written + n > L.max_bytes - 128) {
        n = snprintf(line, sizeof line, "%9.3f  the co-op log is full (%lld bytes): later lines are dropped\n",
                     coop_log_seconds(), (long long)L.max_bytes);
        L.full = true;
    }
    fputs(line, L.file);
    fflush(L.file);
    L.written += n;
}

void coop_log_repeats_write() {
    Coop_Log& L = coop_log_state;
    if (L.repeats == 0) return;
    char note[96];
    snprintf(note, sizeof note, "(the line above came %lld more times)", (long long)L.repeats);
    L.repeats = 0;
    coop_log_write(note);
}

}  // namespace

// One formatted line to the file, a repeat of the line before counted.
static void coop_log_line(const char* line) {
    if (!coop_log_open()) return;
    Coop_Log& L = coop_log_state;
    // A line that comes again and again (a peer repeating itself) is counted,
    // not written again.
    if (!L.last.empty() && L.last == line) {
        L.repeats++;
        return;
    }
    coop_log_repeats_write();
    L.last = line;
    coop_log_write(line);
}

void coop_log(const char* fmt, ...) {
    Coop_Log& L = coop_log_state;
    char line[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (L.holding) {
        if (L.held.size() < COOP_LOG_HELD_MAX) L.held.emplace_back(line);
        return;
    }
    coop_log_line(line);
}

void coop_log_hold() { coop_log_state.holding = true; }

void coop_log_release(bool write) {
    Coop_Log& L = coop_log_state;
    L.holding = false;
    std::vector<std::string> held = std::move(L.held);
    L.held.clear();
    if (write)
        for (const std::string& line : held) coop_log_line(line.c_str());
}

const std::string& coop_log_path() { return coop_log_state.path; }

void coop_log_reset(i64 max_bytes) {
    Coop_Log& L = coop_log_state;
    if (L.file) {
        coop_log_repeats_write();
        fclose(L.file);
    }
    L = Coop_Log{};
    L.max_bytes = max_bytes;
}

std::string coop_peer_hidden(std::string_view text) {
    std::string logged(text);
    const std::string& name = coop_state.peer_name;
    if (!name.empty())
        for (size_t at = logged.find(name); at != std::string::npos; at = logged.find(name, at + 6))
            logged.replace(at, name.size(), "<peer>");
    return logged;
}

void coop_say(std::string_view text) {
    // The log keeps what was said but not who the partner is.
    coop_log("told the player: %s", coop_peer_hidden(text).c_str());
    tell_player(text);
}

void coop_say_deny(std::string_view text) {
    coop_say(text);
    sfx_deny();
}

void coop_send() {
    const std::vector<u8>& m = coop_state.send;
    u8 kind = m.empty() ? 0 : m[0];
    if (!msg_kind_quiet(kind))
        coop_log("send %s (%zu bytes), link %s", msg_kind_name(kind), m.size(), link_state_name(coop_state.link.state));
    link_send(m);
}
