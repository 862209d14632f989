// A scripted HTTP server on 127.0.0.1 for download tests: each request's
// method, path and body go to a handler that answers the raw response bytes
// (status line, headers and body, cut short if the test wants). One
// connection at a time; requests are counted per path. A drip rate makes the
// server send its answers a byte at a time, as a server that holds a
// download open with a trickle does.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct Http_Request {
    std::string method, path, head, body;
};

struct Script_Server {
    typedef std::function<std::string(const Http_Request&)> Handler;
    int fd = -1;
    int port = 0;
    Handler handler;
    std::thread th;
    std::mutex lock;
    std::map<std::string, int> hits;  // requests per path
    int total = 0;
    std::atomic<int> drip_per_s{0};     // bytes a second after drip_after (0: all at once)
    std::atomic<size_t> drip_after{0};  // bytes of each answer sent at once before the drip
    std::atomic<bool> stopping{false};

    explicit Script_Server(Handler h) : handler(std::move(h)) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, (sockaddr*)&a, sizeof a) != 0) abort();
        socklen_t len = sizeof a;
        getsockname(fd, (sockaddr*)&a, &len);
        port = ntohs(a.sin_port);
        listen(fd, 16);
        th = std::thread([this] { serve(); });
    }
    ~Script_Server() {
        stopping = true;
        shutdown(fd, SHUT_RDWR);
        close(fd);
        th.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
    int hits_of(const std::string& path) {
        std::lock_guard<std::mutex> g(lock);
        return hits.count(path) ? hits[path] : 0;
    }
    int total_hits() {
        std::lock_guard<std::mutex> g(lock);
        return total;
    }
    // A whole response with a body.
    static std::string answer(int status, const std::string& body, const char* reason = "X") {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    void serve() {
        for (;;) {
            int c = accept(fd, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[4096];
            size_t want = std::string::npos;
            while (want == std::string::npos || req.size() < want) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, (size_t)n);
                size_t head = req.find("\r\n\r\n");
                if (head != std::string::npos && want == std::string::npos) {
                    size_t cl = req.find("Content-Length: ");
                    want = head + 4 + (cl == std::string::npos || cl > head ? 0 : (size_t)atol(req.c_str() + cl + 16));
                }
            }
            Http_Request r;
            r.method = req.substr(0, req.find(' '));
            size_t p0 = req.find(' ') + 1;
            r.path = req.substr(p0, req.find(' ', p0) - p0);
            size_t head = req.find("\r\n\r\n");
            r.head = req.substr(0, head);
            if (head != std::string::npos) r.body = req.substr(head + 4);
            {
                std::lock_guard<std::mutex> g(lock);
                hits[r.path]++;
                total++;
            }
            std::string resp = handler(r);
            size_t fast = drip_per_s > 0 ? std::min(resp.size(), drip_after.load()) : resp.size();
            bool open = send(c, resp.data(), fast, MSG_NOSIGNAL) == (ssize_t)fast;
            // The drip ends when the client hangs up (the send fails) or the server stops.
            for (size_t i = fast; open && i < resp.size() && !stopping; i++) {
                usleep((useconds_t)(1000000 / drip_per_s));
                open = send(c, resp.data() + i, 1, MSG_NOSIGNAL) == 1;
            }
            close(c);
        }
    }
};
