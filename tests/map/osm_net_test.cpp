// curl requests, Overpass status pages, the mirror rounds (with a fake curl on
// PATH) and whole place loads against a local HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "map/curl.h"
#include "map/osm_load.h"
#include "map_test_util.h"

namespace {

TEST(Curl, StatusMarkerSplitsAtTheLastOne) {
    struct Case {
        std::string out;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"hello\n<<quillet-http 200>>", "hello", 200},
        {"a\n<<quillet-http 404>>b\n<<quillet-http 429>>", "a\n<<quillet-http 404>>b", 429},
        {"no marker here", "no marker here", 0},
        {"x\n<<quillet-http junk>>", "x", 0},
        {"x\n<<quillet-http 504", "x", 504},
    };
    for (const Case& c : cases) {
        Http_Result h = curl_split_status(c.out);
        EXPECT_TRUE(h.ok);
        EXPECT_EQ(h.body, c.body);
        EXPECT_EQ(h.status, c.status);
    }
}

TEST(Curl, StatusPages) {
    const std::string ep = "https://mirror.example.org/api/interpreter";
    struct Case {
        const char* what;
        std::string page;
        f32 wait;
        std::string endpoint;
    };
    const Case cases[] = {
        {"two free now and one later", "Connected as: 1\n2 slots available now.\nSlot available after: 2024-01-01T00:00:12Z, in 12 seconds.\n", 0, ep},
        {"two later lines", "Slot available after: x, in 40 seconds.\r\nSlot available after: y, in 12 seconds.\n", 12, ep},
        {"none free, no after line", "0 slots available now.\n", 5, ep},
        {"nothing recognised", "Hello\n", 0, ep},
        {"announced without a dot", "Announced endpoint: none\n1 slot available now.\n", 0, ep},
        {"announced on the same host", "Announced endpoint: Mirror.example.org/\n", 0, "https://Mirror.example.org/api/interpreter"},
        {"announced elsewhere is refused", "Announced endpoint: evil.example.com/\n", 0, ep},
        {"announced with user part refused", "Announced endpoint: mirror.example.org@evil.com/\n", 0, ep},
        {"a scheme inside the path is no scheme", "Announced endpoint: evil.example/a://mirror.example.org/\n", 0, ep},
        {"a port on the same host", "Announced endpoint: mirror.example.org:8443/\n", 0,
         "https://mirror.example.org:8443/api/interpreter"},
        // A wait that is no finite number, or past a day, is unreadable: the default wait.
        {"wait not a number", "0 slots available now.\nSlot available after: x, in nan seconds.\n", 5, ep},
        {"wait infinite", "Slot available after: x, in inf seconds.\nSlot available after: y, in 1e999 seconds.\n", 5, ep},
        {"wait past a day", "Slot available after: x, in 1e30 seconds.\nSlot available after: y, in 9 seconds.\n", 9, ep},
    };
    for (const Case& c : cases) {
        Overpass_Status st = overpass_status_parse(ep, c.page);
        EXPECT_TRUE(st.ok) << c.what;
        EXPECT_EQ(st.wait_s, c.wait) << c.what;
        EXPECT_EQ(st.endpoint, c.endpoint) << c.what;
    }
    EXPECT_EQ(url_host("http://127.0.0.1:8080/api/interpreter"), "127.0.0.1");
    EXPECT_EQ(url_host("HTTPS://A.B/x"), "a.b");
    EXPECT_EQ(url_host("evil.example/a://real-host/"), "evil.example");
    EXPECT_EQ(url_host("https://user@h.example:1/p?q#f"), "h.example");
    EXPECT_EQ(url_host("http://[::1]:8080/"), "[::1]");
    // An endpoint of another form gets no status request at all.
    Overpass_Status other = overpass_status("https://x.org/other", 30);
    EXPECT_TRUE(other.ok);
    EXPECT_EQ(other.endpoint, "https://x.org/other");
}

// A fake curl: logs its arguments and answers from files the test writes,
// chosen by request kind (status page, geocoder, post) and call number.
struct Fake_Curl {
    Temp_Dir dir;
    std::string old_path;
    Fake_Curl() {
        const char* script =
            "#!/bin/sh\n"
            "d=\"$(dirname \"$0\")\"\n"
            "for a in \"$@\"; do printf '%s\\036' \"$a\" >> \"$d/log\"; done\n"
            "printf '\\037' >> \"$d/log\"\n"
            "[ -f \"$d/endless\" ] && exec cat /dev/zero\n"
            "kind=post\n"
            "for a in \"$@\"; do case \"$a\" in */api/status) kind=status;; *'/search?'*) kind=geo;; esac; done\n"
            "n=$(cat \"$d/n.$kind\" 2>/dev/null || echo 0); n=$((n+1)); echo $n > \"$d/n.$kind\"\n"
            "f=\"$d/$kind.$n\"; [ -f \"$f\" ] || f=\"$d/$kind\"\n"
            "[ -f \"$f\" ] || exit 7\n"
            "cat \"$f\"\n";
        file_write_all(dir.path + "/curl", script);
        chmod((dir.path + "/curl").c_str(), 0755);
        old_path = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (dir.path + ":" + old_path).c_str(), 1);
    }
    ~Fake_Curl() { setenv("PATH", old_path.c_str(), 1); }
    void answer(const std::string& name, const std::string& text) { file_write_all(dir.path + "/" + name, text); }
    std::vector<std::vector<std::string>> calls() {
        std::string log;
        file_read_all(dir.path + "/log", &log);
        // Arguments end in \036, calls in \037.
        std::vector<std::vector<std::string>> out(1);
        std::string arg;
        for (char c : log) {
            if (c == '\036') out.back().push_back(arg), arg.clear();
            else if (c == '\037') out.emplace_back();
            else arg += c;
        }
        out.pop_back();
        return out;
    }
};

struct Fake_Clock {
    i64 now = 1'000'000'000'000;
    i64 slept = 0;
    Osm_Clock clock() {
        return {[this] { return now; }, [this](int s) { slept += s, now += s * 1'000'000'000ll; }};
    }
};

const char* ANSWER =
    "{\"elements\":[{\"type\":\"way\",\"tags\":{\"building\":\"yes\"},\"geometry\":"
    "[{\"lat\":0.0001,\"lon\":0.0001},{\"lat\":0.0001,\"lon\":0.0002},{\"lat\":0.0002,\"lon\":0.0002},"
    "{\"lat\":0.0001,\"lon\":0.0001}]},{\"type\":\"way\",\"tags\":{\"highway\":\"service\"},\"geometry\":"
    "[{\"lat\":0,\"lon\":0},{\"lat\":0.0003,\"lon\":0.0003}]}]}";

TEST(Curl, ArgumentVectorsAndExitCodes) {
    Fake_Curl fake;
    fake.answer("geo", "[]");
    Curl_Result r = curl_run({"a b", "$(touch x)"}, "https://h/search?q=1", 1000);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.out, "[]");
    // -q first (no ~/.curlrc), the cap, and the URL only as the value of --url.
    EXPECT_EQ(fake.calls()[0], (std::vector<std::string>{"-q", "a b", "$(touch x)", "--max-filesize", "1000", "--url",
                                                         "https://h/search?q=1"}));
    EXPECT_FALSE(curl_run({}, "https://h/api/status", 1000).ok);  // exit 7, nothing printed
    fake.answer("status", "");
    EXPECT_FALSE(curl_run({}, "https://h/api/status", 1000).ok);  // printed nothing
    // Only http:// and https:// URLs run at all; options can never come in as a URL.
    size_t runs = fake.calls().size();
    for (const char* url : {"-K/tmp/x", "file:///etc/passwd", "ftp://h/x", "https://", "http://h/a b", "h/x"})
        EXPECT_FALSE(curl_run({}, url, 1000).ok) << url;
    EXPECT_EQ(fake.calls().size(), runs);
    EXPECT_TRUE(curl_url_ok("HTTP://h.example/x"));
    // Output past the cap is not taken, and a child that never stops is stopped.
    fake.answer("geo", std::string(2000, 'x'));
    EXPECT_FALSE(curl_run({}, "https://h/search?q=2", 1000).ok);
    EXPECT_TRUE(curl_run({}, "https://h/search?q=2", 2000).ok);
    fake.answer("endless", "");
    EXPECT_FALSE(curl_run({}, "https://h/search?q=3", 1 << 20).ok);
    file_delete(fake.dir.path + "/endless");

    fake.answer("status", "1 slot available now.\n<<quillet-http 200>>");
    Overpass_Status st = overpass_status("https://m.example/api/interpreter", 60);
    EXPECT_TRUE(st.ok);
    std::vector<std::string> want = {"-q",    "-s", "--max-time",     "15",    "--connect-timeout",
                                     "10",    "--retry", "0",         "-A",    OSM_USER_AGENT,
                                     "-w",    CURL_STATUS_MARKER,     "--max-filesize", "65536",
                                     "--url", "https://m.example/api/status"};
    EXPECT_EQ(fake.calls().back(), want);
    overpass_status("https://m.example/api/interpreter", 2);
    EXPECT_EQ(fake.calls().back()[3], "5");
    fake.answer("status", "1 slot available now.\n<<quillet-http 503>>");
    EXPECT_FALSE(overpass_status("https://m.example/api/interpreter", 30).ok);
}

TEST(OsmLoad, MirrorRoundsBackOffAndDownTable) {
    Temp_Dir cache;
    Fake_Curl fake;
    Fake_Clock fc;
    fake.answer("geo", "[{\"lat\":\"0.0001\",\"lon\":0.0001}]");
    // Status: free before each post, "wait 2 s" when asked again after a 429.
    fake.answer("status", "1 slot available now.\n<<quillet-http 200>>");
    for (int n = 2; n <= 40; n += 2)
        fake.answer("status." + std::to_string(n), "Slot available after: t, in 2 seconds.\n<<quillet-http 200>>");
    fake.answer("post", "busy\n<<quillet-http 429>>");
    Osm_Load_Params p;
    p.place = "Test Town";
    p.cache_dir = cache.path + "/cache";
    p.overpass_endpoints = " https://a.example/api/interpreter , ,https://b.example/api/interpreter";
    p.geocoder = "https://geo.example";
    p.timeout_seconds = 0;
    p.clock = fc.clock();
    int finishes = 0;
    p.finish = [&finishes](Osm_Map* m) { finishes++, m->sealed.push_back({{1, 1}, {3, 3}}); };
    p.finish_stamp = "finish 1";
    // Round 1 records max(5, 2) = 5 and sleeps 6 s; the second round's first post succeeds.
    fake.answer("post.3", std::string(ANSWER) + "\n<<quillet-http 200>>");
    Osm_Build_Result r = osm_load(p);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "1 buildings, 1 road segments, 0 water");
    EXPECT_EQ(fc.slept, 6);
    std::vector<std::vector<std::string>> calls = fake.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"-q", "-s", "--max-time", "1", "--connect-timeout", "10", "--retry",
                                                  "1", "-A", OSM_USER_AGENT, "--max-filesize", "1048576", "--url",
                                                  "https://geo.example/search?format=jsonv2&limit=1&q=Test%20Town"}));
    const std::vector<std::string>& post = calls[2];
    ASSERT_EQ(post.size(), 19u);  // with -w and the marker
    EXPECT_EQ(std::vector<std::string>(post.begin(), post.begin() + 5),
              (std::vector<std::string>{"-q", "-s", "--compressed", "--max-time", "6"}));
    EXPECT_EQ(post[11], "--data-urlencode");
    EXPECT_EQ(post[12].rfind("data=[out:json][timeout:1];", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(post.begin() + 15, post.end()),
              (std::vector<std::string>{"--max-filesize", std::to_string(CURL_OVERPASS_MAX_BYTES), "--url",
                                        "https://a.example/api/interpreter"}));
    // The fetched map was finished before the cache took it.
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(r.map.sealed.size(), 1u);
    Osm_Map cached;
    ASSERT_TRUE(cache_read(p.cache_dir + "/test_town.map", false, &cached).ok);
    EXPECT_EQ(cached.sealed.size(), 1u);

    // A second load reads the cache without running curl, and plays it as it is.
    size_t before = fake.calls().size();
    Osm_Build_Result again = osm_load(p);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.message, "Loaded from cache");
    EXPECT_EQ(again.file, p.cache_dir + "/test_town.map");
    EXPECT_EQ(fake.calls().size(), before);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(again.map.sealed.size(), 1u);
}

// The place cache holds the finished map: a cached file is played as it is
// only when its stamp names this finishing and this very file; a cache from
// before stamps, from another finishing, or replaced since is finished again
// and written back (no network: the cache answers every load).
TEST(OsmLoad, CacheKeepsTheFinishedMap) {
    Temp_Dir cache;
    const std::string file = cache.path + "/old_town.map", stamp = place_stamp_path(file);
    int finishes = 0;
    Osm_Load_Params p;
    p.place = "Old Town";
    p.cache_dir = cache.path;
    p.overpass_endpoints = "";
    p.geocoder = "http://127.0.0.1:1";  // never asked
    // The stand-in finishing leaves its mark in the sealed rectangles.
    p.finish = [&finishes](Osm_Map* m) { finishes++, m->sealed.assign(1, Rect{{5, 5}, {7, 7}}); };
    auto finished = [](const Osm_Map& m) { return m.sealed.size() == 1 && m.sealed[0].min.x == 5; };
    auto load = [&](const char* finish_stamp) {
        p.finish_stamp = finish_stamp;
        Osm_Build_Result r = osm_load(p);
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.message, "Loaded from cache");
        EXPECT_EQ(r.file, file);
        EXPECT_TRUE(finished(r.map)) << "every load plays the finished map";
        Osm_Map on_disk;
        EXPECT_TRUE(cache_read(file, false, &on_disk).ok);
        EXPECT_TRUE(finished(on_disk)) << "the file holds the finished map";
    };
    ASSERT_TRUE(cache_write(file, sample_map()));  // as a build without stamps left it
    struct Step {
        const char* what;
        const char* stamp;
        bool replace_file;  // a raw map written over the cached one
        int finishes;       // finishing runs so far
    } steps[] = {
        {"a cache with no stamp is finished", "finish 1", false, 1},
        {"then read as it is", "finish 1", false, 1},
        {"another finishing redoes it", "finish 2", false, 2},
        {"once", "finish 2", false, 2},
        {"a file replaced under its stamp is finished", "finish 2", true, 3},
        {"and read as it is after", "finish 2", false, 3},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        if (st.replace_file) {
            ASSERT_TRUE(cache_write(file, sample_map()));
        }
        load(st.stamp);
        EXPECT_EQ(finishes, st.finishes);
        std::string text;
        EXPECT_TRUE(file_read_all(stamp, &text));
        EXPECT_EQ(text.rfind(std::string(st.stamp) + " ", 0), 0u) << text;
    }
}

TEST(OsmLoad, FailuresEndWithTheirMessages) {
    Temp_Dir cache;
    Fake_Clock fc;
    Osm_Load_Params p;
    p.cache_dir = cache.path;
    p.geocoder = "https://geo.example";
    p.clock = fc.clock();
    struct Case {
        const char* geo;   // nullptr: the geocoder run fails
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "Geocoding failed (no network?)"},
        {"<html>", "Geocoding returned bad data"},
        {"[]", "Place not found"},
        {"{\"lat\":1}", "Place not found"},
        // A point off the globe is no place: its box would be no query.
        {"[{\"lat\":\"1e300\",\"lon\":\"13\"}]", "Geocoding returned bad data"},
        {"[{\"lat\":53,\"lon\":-180.5}]", "Geocoding returned bad data"},
    };
    for (const Case& c : cases) {
        Fake_Curl fake;
        if (c.geo) fake.answer("geo", c.geo);
        p.place = c.message;
        Osm_Build_Result r = osm_load(p);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
    }
    // Runtime-error remarks fail the mirror for the round; a status failure marks it down for 600 s.
    {
        Fake_Curl fake;
        fake.answer("geo", "[{}]");
        fake.answer("status", "1 slot available now.\n<<quillet-http 200>>");
        fake.answer("post", "{\"elements\":[], \"remark\": \"runtime error: out of memory\"}\n<<quillet-http 200>>");
        p.place = "remark";
        p.overpass_endpoints = "https://r.example/api/interpreter";
        Osm_Build_Result r = osm_load(p);
        EXPECT_EQ(r.message, "Overpass unavailable (all mirrors failed)");
        EXPECT_EQ(fc.slept, 6 + 11 + 21 + 41 + 81 + 161);  // six rounds of back-off
    }
    {
        Fake_Curl fake;
        fake.answer("geo", "[{}]");  // no status page: the mirror is down
        p.place = "down";
        p.overpass_endpoints = "https://down.example/api/interpreter";
        fc.slept = 0;
        EXPECT_EQ(osm_load(p).message, "Overpass unavailable (all mirrors failed)");
        EXPECT_EQ(fc.slept, 0);
        size_t calls = fake.calls().size();
        fc.now += 599ll * 1'000'000'000;
        EXPECT_EQ(osm_load(p).message, "Overpass unavailable (all mirrors failed)");
        EXPECT_EQ(fake.calls().size(), calls + 1);  // only the geocoder ran
        fc.now += 2ll * 1'000'000'000;
        osm_load(p);
        EXPECT_EQ(fake.calls().size(), calls + 3);  // geocoder and the status page again
    }
    p.overpass_endpoints = " , ";
    Fake_Curl fake;
    fake.answer("geo", "[{}]");
    EXPECT_EQ(osm_load(p).message, "Overpass unavailable (all mirrors failed)");
    // Endpoints that are no http(s) URL are never handed to curl, nor waited on.
    p.overpass_endpoints = "-K/tmp/evil.cfg,file:///etc/passwd, --output=/tmp/x/api/interpreter";
    fc.slept = 0;
    size_t before = fake.calls().size();
    EXPECT_EQ(osm_load(p).message, "Overpass unavailable (all mirrors failed)");
    EXPECT_EQ(fake.calls().size(), before + 1);  // the geocoder only
    EXPECT_EQ(fc.slept, 0);
}

// An answer that builds a map failing its check is not cached: the next load
// fetches again instead of finding a file every reader refuses.
TEST(OsmLoad, AMapThatFailsItsCheckIsNeverCached) {
    Temp_Dir cache;
    Fake_Clock fc;
    Fake_Curl fake;
    fake.answer("geo", "[{\"lat\":\"0.0001\",\"lon\":0.0001}]");
    fake.answer("status", "1 slot available now.\n<<quillet-http 200>>");
    std::string far = ANSWER;
    size_t at = far.find("\"lat\":0.0003");
    ASSERT_NE(at, std::string::npos);
    far.replace(at, 12, "\"lat\":1e300");
    fake.answer("post", far + "\n<<quillet-http 200>>");
    Osm_Load_Params p;
    p.place = "Far Town";
    p.cache_dir = cache.path;
    p.overpass_endpoints = "https://a.example/api/interpreter";
    p.geocoder = "https://geo.example";
    p.clock = fc.clock();
    Osm_Build_Result r = osm_load(p);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Overpass returned bad data");
    EXPECT_FALSE(path_is_file(cache.path + "/far_town.map"));
}

// A minimal HTTP server on 127.0.0.1 answering the geocoder, the status page
// and the interpreter, for loads through the real curl program.
struct Local_Server {
    int fd = -1;
    int port = 0;
    std::thread th;
    std::atomic<bool> stop{false};
    std::string last_post;
    Local_Server() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr*)&a, sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, (sockaddr*)&a, &len);
        port = ntohs(a.sin_port);
        listen(fd, 8);
        th = std::thread([this] { serve(); });
    }
    ~Local_Server() {
        stop = true;
        shutdown(fd, SHUT_RDWR);
        close(fd);
        th.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
    void serve() {
        while (!stop) {
            int c = accept(fd, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[4096];
            size_t want = std::string::npos;
            while (true) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, (size_t)n);
                size_t head = req.find("\r\n\r\n");
                if (head != std::string::npos) {
                    size_t cl = req.find("Content-Length: ");
                    size_t body_len = cl == std::string::npos ? 0 : (size_t)atol(req.c_str() + cl + 16);
                    want = head + 4 + body_len;
                }
                if (want != std::string::npos && req.size() >= want) break;
            }
            std::string path = req.substr(req.find(' ') + 1);
            path = path.substr(0, path.find(' '));
            std::string body;
            if (path.rfind("/search?", 0) == 0) body = "[{\"lat\":\"0.0002\",\"lon\":\"0.0002\"}]";
            else if (path == "/api/status") body = "Connected as: 1\n3 slots available now.\n";
            else if (path == "/api/interpreter") {
                last_post = req.substr(req.find("\r\n\r\n") + 4);
                body = ANSWER;
            }
            std::string resp = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
            send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
            close(c);
        }
    }
};

TEST(OsmLoad, WholeLoadThroughCurlAgainstALocalServer) {
    if (system("curl --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "curl is not installed";
    Local_Server server;
    Temp_Dir cache;
    Fake_Clock fc;
    Osm_Load_Params p;
    p.place = "Local Place";
    p.cache_dir = cache.path;
    p.geocoder = server.base();
    p.overpass_endpoints = server.base() + "/api/interpreter";
    p.timeout_seconds = 10;
    p.clock = fc.clock();
    Osm_Build_Result r = osm_load(p);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.map.buildings.size(), 1u);
    EXPECT_EQ(r.map.roads.size(), 1u);
    EXPECT_EQ(server.last_post.rfind("data=%5Bout%3Ajson%5D%5Btimeout%3A10%5D", 0), 0u) << server.last_post;
    Osm_Map cached;
    EXPECT_TRUE(cache_read(cache.path + "/local_place.map", false, &cached).ok);
    EXPECT_EQ(fc.slept, 0);
}

}  // namespace
