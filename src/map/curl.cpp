// curl as a child process, its status marker, and the Overpass status page.
#include "map/curl.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/process.h"

Curl_Result curl_run(const std::vector<std::string>& args) {
    Curl_Result r;
    Process_Result pr;
    if (!process_run(args, true, &pr)) return r;
    if (!pr.exited || pr.exit_code != 0 || pr.out.empty()) return r;
    r.ok = true;
    r.out = std::move(pr.out);
    return r;
}

Http_Result curl_split_status(std::string out) {
    static const std::string mark = "\n<<quillet-http ";
    Http_Result h;
    h.ok = true;
    size_t at = out.rfind(mark);
    if (at == std::string::npos) {
        h.body = std::move(out);
        return h;
    }
    std::string rest = out.substr(at + mark.size());
    if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, ">>") == 0) rest.resize(rest.size() - 2);
    out.resize(at);
    h.body = std::move(out);
    char* end = nullptr;
    long v = std::strtol(rest.c_str(), &end, 10);
    h.status = (end != rest.c_str() && v > 0 && v < 1000) ? (int)v : 0;
    return h;
}

Http_Result curl_http(std::vector<std::string> args) {
    args.push_back("-w");
    args.push_back(CURL_STATUS_MARKER);
    Curl_Result r = curl_run(args);
    if (!r.ok) return {};
    return curl_split_status(std::move(r.out));
}

static std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace((unsigned char)s.front())) s.remove_prefix(1);
    while (!s.empty() && std::isspace((unsigned char)s.back())) s.remove_suffix(1);
    return s;
}

static bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
static bool ends_with(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

std::string url_host(std::string_view url) {
    size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    size_t end = url.find_first_of("/?#");
    if (end != std::string_view::npos) url = url.substr(0, end);
    size_t at = url.rfind('@');
    if (at != std::string_view::npos) url.remove_prefix(at + 1);
    if (!url.empty() && url.front() == '[') {
        size_t close = url.find(']');
        url = close == std::string_view::npos ? url : url.substr(0, close + 1);
    } else {
        size_t colon = url.find(':');
        if (colon != std::string_view::npos) url = url.substr(0, colon);
    }
    std::string host(url);
    for (char& c : host) c = (char)std::tolower((unsigned char)c);
    return host;
}

// A status page may point at another endpoint; only one on the mirror's own
// host is taken, so a page cannot send our queries somewhere else.
static bool announced_ok(const std::string& mirror, std::string_view text) {
    if (text.empty() || text.find('.') == std::string_view::npos || text.find(' ') != std::string_view::npos)
        return false;
    if (text.find_first_of("@?#\\\t") != std::string_view::npos) return false;
    std::string host = url_host(text);
    return !host.empty() && host == url_host(mirror);
}

Overpass_Status overpass_status_parse(const std::string& endpoint, std::string_view page) {
    Overpass_Status st;
    st.ok = true;
    st.endpoint = endpoint;
    bool free_now = false, seen = false, have_wait = false;
    f64 wait = 0;
    size_t pos = 0;
    while (pos <= page.size()) {
        size_t nl = page.find('\n', pos);
        std::string_view line = page.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? page.size() + 1 : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line);
        if (line.size() >= 19 && starts_with(line, "Announced endpoint:")) {
            std::string_view rest = trim(line.substr(19));
            if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
            if (announced_ok(endpoint, rest)) st.endpoint = "https://" + std::string(rest) + "/api/interpreter";
        } else if (ends_with(line, "slots available now.") || ends_with(line, "slot available now.")) {
            seen = true;
            if (std::atoi(std::string(line.substr(0, line.find_first_of(" \t"))).c_str()) >= 1) free_now = true;
        } else if (line.size() >= 21 && starts_with(line, "Slot available after:")) {
            seen = true;
            size_t in = line.rfind(", in ");
            if (in != std::string_view::npos) {
                std::string field(trim(line.substr(in + 5)));
                field = field.substr(0, field.find_first_of(" \t"));
                char* end = nullptr;
                f64 v = std::strtod(field.c_str(), &end);
                if (end != field.c_str() && (!have_wait || v < wait)) {
                    wait = v;
                    have_wait = true;
                }
            }
        }
    }
    if (free_now) st.wait_s = 0;
    else if (seen) st.wait_s = (have_wait && wait > 0) ? (f32)wait : 5.0f;
    else st.wait_s = 0;
    return st;
}

Overpass_Status overpass_status(const std::string& endpoint, i64 timeout_s) {
    static const std::string tail = "/api/interpreter";
    if (!ends_with(endpoint, tail)) return {true, endpoint, 0};
    std::string url = endpoint.substr(0, endpoint.size() - tail.size()) + "/api/status";
    i64 limit = std::clamp<i64>(timeout_s, 5, 15);
    Http_Result h = curl_http({CURL_PROGRAM, "-s", "--max-time", std::to_string(limit), "--connect-timeout", "10",
                               "--retry", "0", "-A", OSM_USER_AGENT, url});
    if (!h.ok || h.status != 200) return {};
    return overpass_status_parse(endpoint, h.body);
}
