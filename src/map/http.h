// HTTP for the data server and the game's own web service: a download of one
// URL into a file and a POST of a JSON body, both on libcurl, synchronous and
// blocking (callers run them on their own background threads). A small URL
// splitter serves both.
//
// Only http:// and https:// URLs are ever requested, redirects are never
// followed, and a download is capped in size. A download is written to a work
// file of its own beside the target and moved over the target only when
// complete, so the target never holds a partial file and two downloads of one
// file never write into each other's work file.
//
// A download also has an overall limit, so that a server sending a trickle
// cannot hold it for ever: see http_time_limit_ms.
//
// Entry points: url_split, http_get_to_file, http_post, http_set_sleep and
// http_set_time_limit (tests).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

// The answer of a download (shared with geo_fetch).
enum class Fetch_Status : u8 {
    Ok = 0,         // the file is in place
    Not_Found = 1,  // the server has no such file
    Failed = 2,     // anything else
};

struct Url_Parts {
    bool ok = false;
    bool secure = false;  // https
    std::string host;
    int port = 0;
    std::string path;  // always begins with "/" when ok
};

constexpr const char* HTTP_AGENT_DOWNLOAD = "brindlemark/1 (custom maps)";
constexpr const char* HTTP_AGENT_POST = "brindlemark/1";
// The largest file a download accepts unless the caller names its own cap.
constexpr i64 HTTP_GET_MAX_BYTES = (i64)256 << 20;
constexpr int HTTP_GET_ATTEMPTS = 3;
// The slowest honest server a download is given time for (bytes a second):
// a poor line still brings a file of the size cap in that time.
constexpr i64 HTTP_SLOW_BYTES_PER_S = (i64)64 << 10;

// Splits "http[s]://host[:port][/path]". Not ok (every field empty) for any
// other scheme, a port that is not a number from 1 to 65535, or an empty host.
Url_Parts url_split(std::string_view url);

// Downloads url into target: Ok with the file in place, Not_Found on 404 or
// 410, Failed otherwise (the target then untouched). Up to three attempts for
// no answer, 0, 408, 429 and 5xx, waiting 1 s and 2 s between them; a body
// larger than max_bytes, cut off or not writable fails at once. timeout_s is
// raised to at least 5. The whole download, attempts and waits, is stopped
// (Failed) after http_time_limit_ms. Whatever the result, no work file is
// left behind.
Fetch_Status http_get_to_file(const std::string& url, const std::string& target, i64 timeout_s,
                              i64 max_bytes = HTTP_GET_MAX_BYTES);

// One POST of a JSON body with extra header lines (each without its line end).
// True only when the server answered 2xx; a redirect is not followed and
// counts as failure. No retry. *status, when given, gets the HTTP status of
// the answer (0 when none came).
bool http_post(const std::string& url, const std::vector<std::string>& headers, std::string_view body,
               i64 timeout_s, i64* status = nullptr);

// Replaces the wait between download attempts (milliseconds); tests count the
// waits instead of sleeping. nullptr puts the real sleep back. Answers the old one.
typedef void (*Http_Sleep_Fn)(i64 ms);
// A test seam: only tests call it; the game does not.
Http_Sleep_Fn http_set_sleep(Http_Sleep_Fn fn);

// The most a download may take (milliseconds): twice its time-out (at least
// 5 s) for the connection and the first bytes, plus the time its size cap
// takes at HTTP_SLOW_BYTES_PER_S.
i64 http_time_limit_ms(i64 timeout_s, i64 max_bytes);
// Replaces that limit (tests give a short one rather than waiting minutes).
// nullptr puts the real one back. Answers the old one.
typedef i64 (*Http_Limit_Fn)(i64 timeout_s, i64 max_bytes);
// A test seam: only tests call it; the game does not.
Http_Limit_Fn http_set_time_limit(Http_Limit_Fn fn);
