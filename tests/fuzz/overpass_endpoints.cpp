// Fuzz target: the [osm] overpass_endpoints setting. Every endpoint kept is
// an http:// or https:// URL with a host and no blank or control byte, so it
// reaches curl as a URL and never as one of its options.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "map/curl.h"
#include "map/osm_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { return freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)quiet;
    std::string_view all((const char*)data, size);
    std::vector<std::string> eps = overpass_endpoints_split(all);
    size_t commas = 0;
    for (char c : all) commas += c == ',';
    if (eps.size() > commas + 1) abort();
    for (const std::string& ep : eps) {
        if (ep.empty() || ep[0] == '-' || !curl_url_ok(ep) || url_host(ep).empty()) abort();
        for (char c : ep)
            if ((unsigned char)c <= ' ' || c == 0x7f || c == ',') abort();
        if (all.find(ep) == std::string_view::npos) abort();
    }
    return 0;
}
