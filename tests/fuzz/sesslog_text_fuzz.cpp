// Fuzz target: the session log's texts. Any bytes written by sl_str come out
// as one JSON string that parses back to the input with its invalid UTF-8
// replaced, and the short name of any campaign or map name is 1..16
// upper-case letters and digits.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "state/sesslog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in((const char*)data, size);
    std::string o;
    sl_str(&o, in);
    nlohmann::json j = nlohmann::json::parse(o, nullptr, false);
    if (j.is_discarded() || !j.is_string()) abort();
    std::string back = j.get<std::string>();
    // Valid UTF-8 comes back byte for byte.
    if (nlohmann::json(std::string(in)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) ==
            nlohmann::json(std::string(in)).dump(-1, ' ', false, nlohmann::json::error_handler_t::ignore) &&
        back != in)
        abort();
    size_t cut = in.find('\0');
    std::string_view name = in.substr(0, cut);
    std::string_view path = cut == std::string_view::npos ? std::string_view{} : in.substr(cut + 1);
    for (bool camp : {false, true}) {
        std::string s = sesslog_short_name_of(name, path, camp);
        if (s.empty() || s.size() > 16) abort();
        for (char c : s)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) abort();
    }
    return 0;
}
