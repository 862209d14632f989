// Fuzz target: an Overpass mirror's status page (downloaded text) and curl's
// output around it. The wait read must be a finite, non-negative number of
// seconds, and the endpoint to post to either the mirror itself or an
// announced one on the mirror's own host, as a URL curl takes as a URL.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/curl.h"

static void check(const std::string& mirror, std::string_view page) {
    Overpass_Status st = overpass_status_parse(mirror, page);
    if (!st.ok || !std::isfinite(st.wait_s) || st.wait_s < 0) abort();
    if (st.endpoint == mirror) return;
    static const std::string head = "https://", tail = "/api/interpreter";
    if (st.endpoint.compare(0, head.size(), head) != 0 || st.endpoint.size() < head.size() + tail.size() ||
        st.endpoint.compare(st.endpoint.size() - tail.size(), tail.size(), tail) != 0)
        abort();
    if (!curl_url_ok(st.endpoint) || url_host(st.endpoint) != url_host(mirror)) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view page((const char*)data, size);
    check("https://overpass-api.de/api/interpreter", page);
    check("http://LZ4.Overpass-API.de:8080/api/interpreter", page);
    // The same bytes as curl's whole output: a body and the status marker.
    Http_Result h = curl_split_status(std::string(page));
    if (!h.ok || h.status < 0 || h.status > 999 || h.body.size() > size) abort();
    if (page.substr(0, h.body.size()) != h.body) abort();
    return 0;
}
