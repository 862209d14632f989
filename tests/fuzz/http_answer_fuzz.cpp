// Fuzz target: the HTTP client on what a server answers (status line,
// headers, a body of any size, cut or not), served raw from 127.0.0.1 to each
// attempt. The first byte picks the request (bit 0: a POST, else a download)
// and the download's size cap (bits 1-2); the rest is the answer. A download
// is in place only when it says Ok, never larger than its cap, and leaves no
// work file behind; it makes at most three attempts, waiting 1 s and then
// 2 s. A POST succeeds only on a 2xx status (a broken answer fails whatever
// its status line says); a failure may come with any status, a status line
// past the client's reading among them (-1).
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/http_server.h"
#include "fuzz_dir.h"
#include "map/http.h"
#include "platform/files.h"

namespace {

std::string answer;
std::vector<i64> waits;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Script_Server* server = [] {
        // Straight to the local server, whatever proxy the environment names.
        setenv("no_proxy", "127.0.0.1", 1);
        setenv("NO_PROXY", "127.0.0.1", 1);
        http_set_sleep([](i64 ms) { waits.push_back(ms); });
        return new Script_Server([](const Http_Request&) { return answer; });
    }();
    static const std::string target = fuzz_dir() + "/got/file.bin";
    static const bool made = dir_make_all(fuzz_dir() + "/got");
    if (!made || size == 0) return 0;
    answer.assign((const char*)data + 1, size - 1);
    waits.clear();
    const std::string url = server->base() + "/file.bin";
    if (data[0] & 1) {
        i64 status = 0;
        const bool ok = http_post(url, {"X-Test: 1"}, "{\"a\":1}", 5, &status);
        if (ok && (status < 200 || status >= 300)) abort();
        return 0;
    }
    static const i64 caps[] = {0, 16, 4096, HTTP_GET_MAX_BYTES};
    const i64 cap = caps[(data[0] >> 1) & 3];
    const Fetch_Status st = http_get_to_file(url, target, 5, cap);
    std::string got;
    const bool there = file_read_all(target, &got, HTTP_GET_MAX_BYTES);
    if (there != (st == Fetch_Status::Ok) || (i64)got.size() > cap) abort();
    if (waits.size() > 2) abort();
    for (size_t i = 0; i < waits.size(); i++)
        if (waits[i] != (i64)1000 << i) abort();
    std::vector<Dir_Entry> left;
    if (!dir_list(fuzz_dir() + "/got", &left) || left.size() != (there ? 1u : 0u)) abort();
    file_delete(target);
    return 0;
}
