// Downloads against a scripted local server, the geodata store (local folders,
// the cache and its manifest check) and gzip.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "map/geodata.h"
#include "map/http.h"
#include "platform/files.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

std::vector<long> g_waits;
void count_wait(i64 ms) { g_waits.push_back((long)ms); }

// Counts waits instead of sleeping for the test's lifetime.
struct Counted_Waits {
    Http_Sleep_Fn old;
    Counted_Waits() {
        g_waits.clear();
        old = http_set_sleep(count_wait);
    }
    ~Counted_Waits() { http_set_sleep(old); }
};

std::atomic<i64> g_now{0};
i64 fake_now() { return g_now.load(); }

// The store's retry clock stands still unless the test moves it.
struct Fake_Clock {
    Geo_Clock_Fn old;
    Fake_Clock() {
        g_now = (i64)1000 * 1000000000;
        old = geo_set_clock(fake_now);
    }
    ~Fake_Clock() { geo_set_clock(old); }
};

// Names in a folder holding a download's work file.
int work_files_in(const std::string& dir) {
    std::vector<Dir_Entry> list;
    dir_list(dir, &list);
    int n = 0;
    for (const Dir_Entry& e : list)
        if (e.name.find(".part") != std::string::npos) n++;
    return n;
}

TEST(Http, UrlSplit) {
    struct Case {
        const char* url;
        bool ok, secure;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://example.org:8080/a/b", true, false, "example.org", 8080, "/a/b"},
        {"https://example.org", true, true, "example.org", 443, "/"},
        {"http://h/p?q=1", true, false, "h", 80, "/p?q=1"},
        {"http://example.org:80x/a", false, false, "", 0, ""},
        {"http://example.org:99999/a", false, false, "", 0, ""},
        {"http://:8080/a", false, false, "", 0, ""},
        {"ftp://example.org/a", false, false, "", 0, ""},
        {"file:///etc/passwd", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        Url_Parts u = url_split(c.url);
        EXPECT_EQ(u.ok, c.ok) << c.url;
        EXPECT_EQ(u.secure, c.secure) << c.url;
        EXPECT_EQ(u.host, c.host) << c.url;
        EXPECT_EQ(u.port, c.port) << c.url;
        EXPECT_EQ(u.path, c.path) << c.url;
    }
}

TEST(Http, DownloadAnswers) {
    Counted_Waits waits;
    std::atomic<int> busy{0}, limited{0}, slow{0};
    Script_Server server([&](const Http_Request& r) -> std::string {
        if (r.path == "/gone") return Script_Server::answer(404, "no");
        if (r.path == "/busy") return Script_Server::answer(503, "later");
        if (r.path == "/busy-once") return Script_Server::answer(busy++ == 0 ? 503 : 200, "fine");
        // Too many requests and a request time-out are worth another try too.
        if (r.path == "/limited-once") return Script_Server::answer(limited++ == 0 ? 429 : 200, "fine");
        if (r.path == "/slow-once") return Script_Server::answer(slow++ == 0 ? 408 : 200, "fine");
        if (r.path == "/gone-for-good") return Script_Server::answer(410, "no");
        if (r.path == "/empty") return Script_Server::answer(200, "");
        if (r.path == "/moved") return "HTTP/1.1 302 Found\r\nLocation: /empty\r\nContent-Length: 0\r\n\r\n";
        if (r.path == "/cut") return "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nhalf a bo";
        if (r.path == "/big") return Script_Server::answer(200, std::string(5000, 'x'));
        return Script_Server::answer(400, "?");
    });
    Temp_Dir dir;
    const std::string target = dir.path + "/file.bin";
    put_file(target, "old");
    struct Case {
        const char* path;
        Fetch_Status want;
        int hits;
        std::vector<long> waits;
        const char* left;  // the target afterwards
    };
    const Case cases[] = {
        {"/gone", Fetch_Status::Not_Found, 1, {}, "old"},
        {"/busy", Fetch_Status::Failed, 3, {1000, 2000}, "old"},
        {"/busy-once", Fetch_Status::Ok, 2, {1000}, "fine"},
        {"/gone-for-good", Fetch_Status::Not_Found, 1, {}, "fine"},
        {"/limited-once", Fetch_Status::Ok, 2, {1000}, "fine"},
        {"/slow-once", Fetch_Status::Ok, 2, {1000}, "fine"},
        {"/cut", Fetch_Status::Failed, 1, {}, "fine"},
        {"/moved", Fetch_Status::Failed, 1, {}, "fine"},  // a redirect is not followed
        {"/big", Fetch_Status::Failed, 1, {}, "fine"},    // past the cap
        {"/empty", Fetch_Status::Ok, 1, {}, ""},
    };
    for (const Case& c : cases) {
        g_waits.clear();
        EXPECT_EQ(http_get_to_file(server.base() + c.path, target, 5, 4096), c.want) << c.path;
        EXPECT_EQ(server.hits_of(c.path), c.hits) << c.path;
        EXPECT_EQ(g_waits, c.waits) << c.path;
        std::string text;
        EXPECT_TRUE(file_read_all(target, &text)) << c.path;
        EXPECT_EQ(text, c.left) << c.path;
        EXPECT_EQ(work_files_in(dir.path), 0) << c.path;
    }
    // A port that is no number: three failed attempts, no request sent.
    g_waits.clear();
    int before = server.total_hits();
    EXPECT_EQ(http_get_to_file("http://127.0.0.1:80x/a", target, 5), Fetch_Status::Failed);
    EXPECT_EQ(g_waits, (std::vector<long>{1000, 2000}));
    EXPECT_EQ(server.total_hits(), before);
    EXPECT_EQ(work_files_in(dir.path), 0);
}

// A short overall limit in place of the real one for the test's lifetime.
struct Short_Limit {
    Http_Limit_Fn old;
    Short_Limit() {
        old = http_set_time_limit([](i64, i64) -> i64 { return 1500; });
    }
    ~Short_Limit() { http_set_time_limit(old); }
};

TEST(Http, ATrickleIsStoppedAtTheLimit) {
    Counted_Waits waits;
    Short_Limit limit;
    // A thousand bytes at two a second would take over eight minutes.
    const std::string body(1000, 'b');
    Script_Server server([&](const Http_Request&) { return Script_Server::answer(200, body); });
    server.drip_per_s = 2;
    Temp_Dir dir;
    const std::string target = dir.path + "/file.bin";
    struct Case {
        const char* what;
        size_t at_once;  // bytes sent before the trickle
    };
    const size_t head = Script_Server::answer(200, body).size() - body.size();
    const Case cases[] = {
        {"the status line trickles", 0},
        {"the body trickles", head + 10},
    };
    for (const Case& c : cases) {
        server.drip_after = c.at_once;
        g_waits.clear();
        auto t0 = std::chrono::steady_clock::now();
        testing::internal::CaptureStdout();
        EXPECT_EQ(http_get_to_file(server.base() + "/slow", target, 5), Fetch_Status::Failed) << c.what;
        fflush(stdout);
        std::string said = testing::internal::GetCapturedStdout();
        f64 s = std::chrono::duration<f64>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_NE(said.find("/slow stopped after 1 s"), std::string::npos) << c.what << ": " << said;
        // Stopped near its limit, not when the body ends (no speed measured).
        EXPECT_LT(s, 60) << c.what;
        EXPECT_FALSE(path_exists(target)) << c.what;
        EXPECT_EQ(work_files_in(dir.path), 0) << c.what;
    }
}

TEST(Http, TheLimitGivesASlowHonestServerTimeForTheCap) {
    struct Case {
        i64 timeout_s, cap;
    };
    const Case cases[] = {{0, 0}, {30, 4096}, {30, (i64)1 << 20}, {30, (i64)64 << 20}, {120, HTTP_GET_MAX_BYTES}};
    i64 last = 0;
    for (const Case& c : cases) {
        i64 ms = http_time_limit_ms(c.timeout_s, c.cap);
        EXPECT_GE(ms, 2000 * std::max<i64>(c.timeout_s, 5)) << c.cap;
        EXPECT_GE(ms, c.cap * 1000 / HTTP_SLOW_BYTES_PER_S) << c.cap;
        EXPECT_GE(ms, last) << c.cap;
        last = ms;
    }
}

TEST(Http, PostSucceedsOn2xxOnly) {
    std::string seen_head, seen_body;
    Script_Server server([&](const Http_Request& r) -> std::string {
        seen_head = r.head;
        seen_body = r.body;
        int code = atoi(r.path.c_str() + 1);
        return Script_Server::answer(code, "");
    });
    EXPECT_TRUE(http_post(server.base() + "/200", {"X-Key: 7"}, "{\"a\":1}", 5));
    EXPECT_NE(seen_head.find("Content-Type: application/json"), std::string::npos);
    EXPECT_NE(seen_head.find("X-Key: 7"), std::string::npos);
    EXPECT_NE(seen_head.find("User-Agent: brindlemark/1\r\n"), std::string::npos);
    EXPECT_EQ(seen_body, "{\"a\":1}");
    for (const char* p : {"/302", "/400", "/500"}) EXPECT_FALSE(http_post(server.base() + p, {}, "{}", 5)) << p;
    // A header line with a line break in it is refused before anything is sent.
    int before = server.total_hits();
    EXPECT_FALSE(http_post(server.base() + "/200", {"X-A: 1\r\nX-Evil: 2"}, "{}", 5));
    EXPECT_EQ(server.total_hits(), before);
}

TEST(GeoStore, PathsAndNames) {
    Geo_Source s;
    s.data_url = "https://data.example/quillet-maps/v2/";
    s.cache_dir = "cache/geo/";
    std::string p;
    EXPECT_TRUE(geo_cache_path(s, "tiles/13/idx/21_12.bin", &p));
    EXPECT_EQ(p, "cache/geo/v2/tiles/13/idx/21_12.bin");
    s.data_url = "https://data.example/maps/v 2\xC3\xA9";
    EXPECT_TRUE(geo_cache_path(s, "manifest.json", &p));
    EXPECT_EQ(p, "cache/geo/v_2_/manifest.json");
    s.data_url = "https://data.example/..";
    EXPECT_FALSE(geo_cache_path(s, "manifest.json", &p));
    for (const char* local : {"", "some/folder", "file:///tmp/bake"}) {
        s.data_url = local;
        EXPECT_FALSE(geo_cache_path(s, "manifest.json", &p)) << local;
    }
    for (const char* rel : {"postal/DE.tsv.gz", "tiles/13/4400/2700.btl", "manifest.json"})
        EXPECT_TRUE(geo_rel_ok(rel)) << rel;
    for (const char* rel : {"", "/etc/passwd", "../x", "a/../b", "a//b", "a/", "postal/D E.tsv.gz", "a?b", "a%2fb",
                            "x#y", "a\\b"})
        EXPECT_FALSE(geo_rel_ok(rel)) << rel;
}

TEST(GeoStore, LocalFolder) {
    Temp_Dir dir;
    put_file(dir.path + "/bake/postal/DE.tsv.gz", "gz");
    put_file(dir.path + "/outside.txt", "secret");
    ASSERT_EQ(symlink((dir.path + "/outside.txt").c_str(), (dir.path + "/bake/link.txt").c_str()), 0);
    ASSERT_EQ(symlink(dir.path.c_str(), (dir.path + "/bake/up").c_str()), 0);
    for (std::string url : {dir.path + "/bake/", "file://" + dir.path + "/bake"}) {
        Geo_Source s;
        s.data_url = url;
        std::string out;
        EXPECT_EQ(geo_fetch(s, "postal/DE.tsv.gz", &out), Fetch_Status::Ok) << url;
        EXPECT_EQ(out, "gz");
        EXPECT_EQ(geo_fetch(s, "postal/FR.tsv.gz", &out), Fetch_Status::Not_Found);
        EXPECT_EQ(geo_fetch(s, "postal/DE.tsv.gz", &out, 1), Fetch_Status::Failed);  // past the cap
        EXPECT_EQ(geo_fetch(s, "postal", &out), Fetch_Status::Failed);               // a folder
        // Links below the folder are not followed; ".." never leaves it.
        EXPECT_EQ(geo_fetch(s, "link.txt", &out), Fetch_Status::Failed);
        EXPECT_EQ(geo_fetch(s, "up/outside.txt", &out), Fetch_Status::Failed);
        EXPECT_EQ(geo_fetch(s, "../outside.txt", &out), Fetch_Status::Failed);
        EXPECT_TRUE(out.empty());
    }
    Geo_Source none;
    std::string out;
    EXPECT_EQ(geo_fetch(none, "manifest.json", &out), Fetch_Status::Failed);
}

TEST(GeoStore, ServerCacheAndManifest) {
    Counted_Waits waits;
    std::string manifest;  // empty: the server has none
    Script_Server server([&](const Http_Request& r) -> std::string {
        if (r.path == "/maps/v2/manifest.json")
            return manifest.empty() ? Script_Server::answer(404, "") : Script_Server::answer(200, manifest);
        if (r.path == "/maps/v2/tiles/13/idx/1_1.bin") return Script_Server::answer(200, "index");
        if (r.path == "/maps/v2/tiles/13/70/70.btl") return Script_Server::answer(200, "tile");
        return Script_Server::answer(404, "");
    });
    Temp_Dir cache;
    geo_index_check_reset();
    Geo_Source s;
    s.data_url = server.base() + "/maps/v2/";
    s.cache_dir = cache.path + "/geo";
    const std::string base = s.cache_dir + "/v2";
    Fake_Clock clock;
    std::string out;
    // No manifest to be had: files still come, and the manifest is not asked
    // for again within the minute, even once the server has one.
    EXPECT_EQ(geo_fetch(s, "tiles/13/idx/1_1.bin", &out), Fetch_Status::Ok);
    EXPECT_EQ(out, "index");
    manifest = "{\"v\":1}";
    g_now += (i64)59 * 1000000000;
    EXPECT_EQ(geo_fetch(s, "tiles/13/70/70.btl", &out), Fetch_Status::Ok);
    EXPECT_EQ(server.hits_of("/maps/v2/manifest.json"), 1);
    EXPECT_FALSE(path_exists(base + "/manifest.json"));
    // A minute on, a cached file still costs no request; the next fetch that
    // goes to the server asks once more and compares.
    g_now += (i64)1 * 1000000000;
    EXPECT_EQ(geo_fetch(s, "tiles/13/idx/1_1.bin", &out), Fetch_Status::Ok);
    EXPECT_EQ(server.hits_of("/maps/v2/manifest.json"), 1);
    EXPECT_EQ(geo_fetch(s, "towns/XX.tsv.gz", &out), Fetch_Status::Not_Found);
    EXPECT_EQ(server.hits_of("/maps/v2/manifest.json"), 2);
    // The manifest is new: the cached index went, and comes again.
    EXPECT_FALSE(path_exists(base + "/tiles/13/idx/1_1.bin"));
    EXPECT_TRUE(path_is_file(base + "/tiles/13/70/70.btl"));
    EXPECT_EQ(geo_fetch(s, "tiles/13/idx/1_1.bin", &out), Fetch_Status::Ok);
    g_now += (i64)3600 * 1000000000;
    std::string text;
    EXPECT_TRUE(file_read_all(base + "/manifest.json", &text));
    EXPECT_EQ(text, manifest);
    // Checked once per run: cached files cost no request at all now.
    int before = server.total_hits();
    EXPECT_EQ(geo_fetch(s, "tiles/13/idx/1_1.bin", &out), Fetch_Status::Ok);
    EXPECT_EQ(geo_fetch(s, "tiles/13/70/70.btl", &out), Fetch_Status::Ok);
    EXPECT_EQ(server.total_hits(), before);
    EXPECT_EQ(geo_fetch(s, "postal/XX.tsv.gz", &out), Fetch_Status::Not_Found);
    EXPECT_FALSE(path_exists(base + "/postal/XX.tsv.gz"));

    // Same manifest next run: nothing goes. A changed one drops the indexes
    // (and is written), but keeps the tiles.
    put_file(base + "/postal/DE.tsv.gz", "p");
    put_file(base + "/towns-world.tsv.gz", "w");
    geo_index_check_reset();
    EXPECT_EQ(geo_fetch(s, "tiles/13/70/70.btl", &out), Fetch_Status::Ok);
    EXPECT_TRUE(path_exists(base + "/tiles/13/idx/1_1.bin"));
    manifest = "{\"v\":2}";
    geo_index_check_reset();
    EXPECT_EQ(geo_fetch(s, "tiles/13/70/70.btl", &out), Fetch_Status::Ok);
    for (const char* gone : {"/tiles/13/idx", "/postal", "/towns-world.tsv.gz"})
        EXPECT_FALSE(path_exists(base + gone)) << gone;
    EXPECT_TRUE(path_is_file(base + "/tiles/13/70/70.btl"));
    EXPECT_TRUE(file_read_all(base + "/manifest.json", &text));
    EXPECT_EQ(text, manifest);
    EXPECT_FALSE(path_exists(base + "/manifest.json.new"));
    EXPECT_EQ(work_files_in(base), 0);
    // A changed manifest that cannot be written still drops the indexes, so
    // they never stand beside a manifest they do not belong to.
    put_file(base + "/postal/DE.tsv.gz", "p");
    ASSERT_TRUE(file_delete(base + "/manifest.json"));
    put_file(base + "/manifest.json/blocked", "x");
    manifest = "{\"v\":3}";
    geo_index_check_reset();
    EXPECT_EQ(geo_fetch(s, "tiles/13/70/70.btl", &out), Fetch_Status::Ok);
    EXPECT_FALSE(path_exists(base + "/postal"));
    EXPECT_TRUE(path_is_dir(base + "/manifest.json"));
    dir_remove_tree(base + "/manifest.json");
    // A hostile relative path never reaches the server.
    before = server.total_hits();
    EXPECT_EQ(geo_fetch(s, "../../etc/passwd", &out), Fetch_Status::Failed);
    EXPECT_EQ(geo_fetch(s, "a?host=evil", &out), Fetch_Status::Failed);
    EXPECT_EQ(server.total_hits(), before);
    EXPECT_TRUE(g_waits.empty());
    geo_index_check_reset();
}

// Work files a stopped or crashed run left are swept when the cache is first
// used, however recent; a live download's (held open), other names and
// anything behind a link stay.
TEST(GeoStore, LeftWorkFilesSwept) {
    // No manifest: the index check removes nothing itself.
    Script_Server server([&](const Http_Request& r) -> std::string {
        return Script_Server::answer(r.path == "/maps/v2/manifest.json" ? 404 : 200, "x");
    });
    Temp_Dir cache, outside;
    geo_index_check_reset();
    Geo_Source s;
    s.data_url = server.base() + "/maps/v2";
    s.cache_dir = cache.path + "/geo";
    const std::string base = s.cache_dir + "/v2";
    const long old = 1000000000;  // 2001
    put_file(base + "/tiles/13/70/70.btl.part-a1B2c3", "cut", old);
    put_file(base + "/manifest.json.new.part-Q7w8E9", "stopped a moment ago");
    put_file(base + "/notes.part-abc", "other", old);
    put_file(outside.path + "/t.btl.part-a1B2c3", "theirs", old);
    ASSERT_EQ(symlink(outside.path.c_str(), (base + "/linked").c_str()), 0);
    ASSERT_TRUE(dir_make_parent(base + "/postal/x"));
    const std::string live = base + "/postal/DE.tsv.gz.part-Zz9y8X";
    int held = file_create_held(live);
    ASSERT_GE(held, 0);
    std::string out;
    EXPECT_EQ(geo_fetch(s, "tiles/13/1/1.btl", &out), Fetch_Status::Ok);
    for (const char* gone : {"/tiles/13/70/70.btl.part-a1B2c3", "/manifest.json.new.part-Q7w8E9"})
        EXPECT_FALSE(path_exists(base + gone)) << gone;
    for (const std::string& kept : {live, base + "/notes.part-abc", outside.path + "/t.btl.part-a1B2c3"})
        EXPECT_TRUE(path_is_file(kept)) << kept;
    close(held);
    geo_index_check_reset();
}

// A download's work file is held by its process alone: while that runs a
// sweep leaves the file, and once a signal has stopped it the file is a
// leftover that goes.
TEST(GeoStore, WorkFileOfAStoppedProcessIsNoLongerHeld) {
    Temp_Dir dir;
    const std::string work = dir.path + "/manifest.json.new.part-k3J9s0";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char made = file_create_held(work) >= 0 ? 1 : 0;
        (void)!write(ready[1], &made, 1);
        for (;;) pause();
    }
    char made = 0;
    ASSERT_EQ(read(ready[0], &made, 1), 1);
    ASSERT_EQ(made, 1);
    EXPECT_FALSE(file_delete_unheld(work));
    EXPECT_TRUE(path_is_file(work));
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(path_is_file(work));  // the signal left it behind
    EXPECT_TRUE(file_delete_unheld(work));
    EXPECT_FALSE(path_exists(work));
    // A link is never taken for the file it names.
    put_file(dir.path + "/target", "keep");
    ASSERT_EQ(symlink((dir.path + "/target").c_str(), (dir.path + "/x.part-aaaaaa").c_str()), 0);
    EXPECT_FALSE(file_delete_unheld(dir.path + "/x.part-aaaaaa"));
    EXPECT_TRUE(path_is_link(dir.path + "/x.part-aaaaaa"));
    close(ready[0]);
    close(ready[1]);
}

// The manifest's retry waits on the server outside the store's lock: a
// fetch of a cached file meanwhile is answered at once.
TEST(GeoStore, ManifestRetryDoesNotHoldUpCachedReads) {
    std::atomic<bool> hold{false}, release{false}, gave_up{false};
    std::atomic<int> asked{0};
    Script_Server server([&](const Http_Request& r) -> std::string {
        if (r.path != "/maps/v2/manifest.json") return Script_Server::answer(200, "tile");
        if (!hold) return Script_Server::answer(404, "");
        // The retry: held until the test has read its cached file (or gives up).
        asked++;
        for (int i = 0; i < 1000 && !release; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gave_up = !release;
        return Script_Server::answer(404, "");
    });
    Fake_Clock clock;
    Temp_Dir cache;
    geo_index_check_reset();
    Geo_Source s;
    s.data_url = server.base() + "/maps/v2";
    s.cache_dir = cache.path + "/geo";
    std::string out;
    EXPECT_EQ(geo_fetch(s, "tiles/13/70/70.btl", &out), Fetch_Status::Ok);
    hold = true;
    g_now += (i64)61 * 1000000000;
    std::thread retry([&] {
        std::string mine;
        geo_fetch(s, "tiles/13/71/71.btl", &mine);  // not cached: it goes to the server
    });
    while (asked.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(geo_fetch(s, "tiles/13/70/70.btl", &out), Fetch_Status::Ok);
    EXPECT_EQ(out, "tile");
    release = true;
    retry.join();
    EXPECT_FALSE(gave_up);
    geo_index_check_reset();
}

TEST(GeoStore, Gunzip) {
    std::string data;
    for (int i = 0; i < 20000; i++) data += (char)(i * 7 % 251);
    std::string gz = geo_gzip(data);
    std::string out;
    ASSERT_TRUE(geo_gunzip(gz, &out));
    EXPECT_EQ(out, data);
    EXPECT_FALSE(geo_gunzip(gz, &out, data.size() - 1));  // past the cap
    EXPECT_TRUE(out.empty());
    // A name field and a header CRC are skipped.
    std::string named = gz.substr(0, 10) + "name.tsv" + std::string(1, '\0') + "hc" + gz.substr(10);
    named[3] = 8 | 2;
    EXPECT_TRUE(geo_gunzip(named, &out));
    EXPECT_EQ(out, data);
    struct Bad {
        const char* what;
        std::string gz;
    };
    std::string bad_crc = gz, bad_len = gz, reserved = gz, long_name = gz.substr(0, 10);
    bad_crc[gz.size() - 8] ^= 1;
    bad_len[gz.size() - 1] ^= 1;
    reserved[3] = 0x20;
    long_name[3] = 8;
    long_name += std::string(1100, 'n') + '\0' + gz.substr(10);
    const Bad bad[] = {
        {"crc", bad_crc},
        {"length", bad_len},
        {"short trailer", gz.substr(0, gz.size() - 3)},
        {"bytes after the member", gz + "x"},
        {"two members", gz + gz},
        {"reserved flag", reserved},
        {"name past 1024 bytes", long_name},
        {"cut deflate stream", gz.substr(0, gz.size() / 2)},
        {"not gzip", "hello world, no gzip here"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(geo_gunzip(b.gz, &out)) << b.what;
        EXPECT_TRUE(out.empty()) << b.what;
    }
    ASSERT_TRUE(geo_gunzip(geo_gzip(""), &out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
