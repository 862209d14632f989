// Downloads and POSTs on libcurl.
#include "map/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "map/curl.h"
#include "platform/files.h"

static void sleep_real(i64 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

static std::atomic<Http_Sleep_Fn> g_sleep{sleep_real};

Http_Sleep_Fn http_set_sleep(Http_Sleep_Fn fn) { return g_sleep.exchange(fn ? fn : sleep_real); }

i64 http_time_limit_ms(i64 timeout_s, i64 max_bytes) {
    i64 t = std::max<i64>(timeout_s, 5);
    return (2 * t + std::max<i64>(max_bytes, 0) / HTTP_SLOW_BYTES_PER_S + 1) * 1000;
}

static std::atomic<Http_Limit_Fn> g_limit{http_time_limit_ms};

Http_Limit_Fn http_set_time_limit(Http_Limit_Fn fn) { return g_limit.exchange(fn ? fn : http_time_limit_ms); }

Url_Parts url_split(std::string_view url) {
    Url_Parts u;
    bool secure;
    int port;
    std::string_view rest;
    if (url.substr(0, 8) == "https://") {
        secure = true;
        port = 443;
        rest = url.substr(8);
    } else if (url.substr(0, 7) == "http://") {
        secure = false;
        port = 80;
        rest = url.substr(7);
    } else {
        return u;
    }
    size_t slash = rest.find('/');
    std::string_view auth = slash == std::string_view::npos ? rest : rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    size_t colon = auth.rfind(':');
    if (colon != std::string_view::npos) {
        std::string_view digits = auth.substr(colon + 1);
        if (digits.empty() || digits.size() > 5) return u;
        int p = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return u;
            p = p * 10 + (c - '0');
        }
        if (p < 1 || p > 65535) return u;
        port = p;
        auth = auth.substr(0, colon);
    }
    if (auth.empty()) return u;
    u.ok = true;
    u.secure = secure;
    u.host = std::string(auth);
    u.port = port;
    u.path = std::string(path);
    return u;
}

static void curl_init_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Options every request shares: the URL only over http(s), no redirects, no
// signals (background threads), the proxy from the environment as the system
// would use it.
static bool easy_common(CURL* h, const std::string& url, const char* agent) {
    return curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_USERAGENT, agent) == CURLE_OK;
}

// A URL we request: one url_split takes, with nothing curl would read as
// white space or a control.
static bool url_requestable(const std::string& url) { return url_split(url).ok && curl_url_ok(url); }

namespace {

struct Body_Sink {
    CURL* h = nullptr;
    int fd = -1;
    i64 max_bytes = 0;
    i64 written = 0;
    bool too_big = false;
    bool write_failed = false;
};

enum class Attempt : u8 { Ok, Not_Found, Retry, Fail };

}  // namespace

static size_t body_write(char* data, size_t size, size_t n, void* user) {
    Body_Sink* s = (Body_Sink*)user;
    size_t len = size * n;
    long code = 0;
    curl_easy_getinfo(s->h, CURLINFO_RESPONSE_CODE, &code);
    if (code != 200) return 0;  // only a 200's body is kept
    if ((i64)len > s->max_bytes - s->written) {
        s->too_big = true;
        return 0;
    }
    size_t done = 0;
    while (done < len) {
        ssize_t w = write(s->fd, data + done, len - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            s->write_failed = true;
            return 0;
        }
        done += (size_t)w;
    }
    s->written += (i64)len;
    return len;
}

// One attempt: the body goes into the open work file fd (emptied first); the
// whole attempt ends after limit_ms (*out_of_time then set).
static Attempt http_get_once(const std::string& url, int fd, i64 timeout_s, i64 max_bytes, i64 limit_ms,
                             bool* out_of_time) {
    if (!url_requestable(url)) return Attempt::Retry;
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) return Attempt::Fail;
    CURL* h = curl_easy_init();
    if (!h) return Attempt::Retry;
    Body_Sink sink;
    sink.h = h;
    sink.fd = fd;
    sink.max_bytes = max_bytes;
    bool set = easy_common(h, url, HTTP_AGENT_DOWNLOAD) &&
               curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, (long)timeout_s) == CURLE_OK &&
               // The receive time-out: give up when nothing arrives for that long.
               curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, (long)std::min<i64>(timeout_s, 8)) == CURLE_OK &&
               // A server that keeps a trickle going is stopped all the same.
               curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, (long)std::max<i64>(limit_ms, 1)) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)max_bytes) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, body_write) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    if (!set) {
        curl_easy_cleanup(h);
        return Attempt::Fail;
    }
    CURLcode rc = curl_easy_perform(h);
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    // The same error ends a stall (the receive time-out): only a transfer
    // that ran its whole time is out of time.
    curl_off_t took_us = 0;
    curl_easy_getinfo(h, CURLINFO_TOTAL_TIME_T, &took_us);
    *out_of_time = rc == CURLE_OPERATION_TIMEDOUT && (i64)took_us / 1000 + 5 >= limit_ms;
    curl_easy_cleanup(h);
    if (code == 200) {
        // The body was under way: a cut-off, a write failure or an oversize
        // body ends the download without another attempt.
        return rc == CURLE_OK && !sink.too_big && !sink.write_failed ? Attempt::Ok : Attempt::Fail;
    }
    if (code == 404 || code == 410) return Attempt::Not_Found;
    if (code == 0 || code == 408 || code == 429 || code >= 500) return Attempt::Retry;
    return Attempt::Fail;
}

// A work file of this download alone beside the target ("<target>.part-" and
// six letters or digits), created fresh and never through a link, and held
// while the download runs: a later sweep tells a live one from a leftover.
static int work_file_create(const std::string& target, std::string* work) {
    static std::atomic<u64> counter{0};
    static const char ALNUM[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 16; attempt++) {
        u64 n = (u64)std::chrono::steady_clock::now().time_since_epoch().count() * 0x9E3779B97F4A7C15ull ^
                ((u64)getpid() << 20) ^ counter.fetch_add(1);
        std::string tail;
        for (int i = 0; i < 6; i++, n /= 62) tail += ALNUM[n % 62];
        *work = target + ".part-" + tail;
        int fd = file_create_held(*work);
        if (fd >= 0 || (errno != EEXIST && errno != EWOULDBLOCK)) return fd;
    }
    return -1;
}

Fetch_Status http_get_to_file(const std::string& url, const std::string& target, i64 timeout_s, i64 max_bytes) {
    if (target.empty() || max_bytes < 0) return Fetch_Status::Failed;
    curl_init_once();
    i64 t = std::max<i64>(timeout_s, 5);
    // One limit for the whole download, every attempt and wait within it.
    using Clock = std::chrono::steady_clock;
    const i64 limit_ms = g_limit.load()(t, max_bytes);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
    auto left_ms = [&] {
        return (i64)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    };
    std::string work;
    int fd = work_file_create(target, &work);
    if (fd < 0) return Fetch_Status::Failed;
    Attempt a = Attempt::Retry;
    bool out_of_time = false;
    for (int attempt = 0; attempt < HTTP_GET_ATTEMPTS && !out_of_time; attempt++) {
        if (attempt > 0) g_sleep.load()(std::min<i64>((i64)500 << attempt, left_ms()));
        out_of_time = left_ms() <= 0;
        if (out_of_time) break;
        a = http_get_once(url, fd, t, max_bytes, left_ms(), &out_of_time);
        if (a != Attempt::Retry) break;
    }
    if (a != Attempt::Ok && out_of_time)
        printf("download: %s stopped after %lld s, the most a file of up to %lld bytes is given\n", url.c_str(),
               (long long)(limit_ms / 1000), (long long)max_bytes);
    bool flushed = a == Attempt::Ok && fsync(fd) == 0;
    close(fd);
    if (flushed && file_rename(work, target)) return Fetch_Status::Ok;
    file_delete(work);
    return a == Attempt::Not_Found ? Fetch_Status::Not_Found : Fetch_Status::Failed;
}

static size_t body_discard(char*, size_t size, size_t n, void*) { return size * n; }

bool http_post(const std::string& url, const std::vector<std::string>& headers, std::string_view body,
               i64 timeout_s, i64* status) {
    if (status) *status = 0;
    if (!url_requestable(url)) return false;
    // A header line holding a line break would smuggle in further headers.
    for (const std::string& line : headers)
        if (line.find_first_of("\r\n", 0, 3) != std::string::npos) return false;
    curl_init_once();
    CURL* h = curl_easy_init();
    if (!h) return false;
    curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
    for (const std::string& line : headers)
        if (list) list = curl_slist_append(list, line.c_str());
    bool ok = list && easy_common(h, url, HTTP_AGENT_POST) &&
              curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 10L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_TIMEOUT, (long)std::max<i64>(timeout_s, 1)) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)body.size()) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_HTTPHEADER, list) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, body_discard) == CURLE_OK;
    long code = 0;
    if (ok) {
        ok = curl_easy_perform(h) == CURLE_OK;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    }
    curl_easy_cleanup(h);
    curl_slist_free_all(list);
    if (status) *status = code;
    return ok && code >= 200 && code < 300;
}
