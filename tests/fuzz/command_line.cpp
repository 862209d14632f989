// Fuzz target: the command line. The input is the arguments after the
// program name, cut at NUL bytes. Every co-op start comes from its own flag,
// in order, with the port or address that follows it.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all((const char*)data, size);
    std::vector<std::string_view> args;
    for (size_t pos = 0; pos <= all.size();) {
        size_t cut = all.find('\0', pos);
        if (cut == std::string_view::npos) cut = all.size();
        args.push_back(all.substr(pos, cut - pos));
        pos = cut + 1;
    }
    Command_Line cl = command_line_parse(args);
    size_t flags = 0, hosts = 0;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--coop-host") {
            flags++;
            hosts++;
        } else if (args[i] == "--coop-join" && i + 1 < args.size()) {
            flags++;
        }
    }
    if (cl.coop.size() != flags) abort();
    size_t seen_hosts = 0;
    for (const Coop_Launch& l : cl.coop) {
        if (l.host) {
            seen_hosts++;
            if (!l.address.empty()) abort();
        } else if (all.find(l.address) == std::string_view::npos) {
            abort();
        }
    }
    if (seen_hosts != hosts) abort();
    if (cl.coop_code.size() > size) abort();
    if (cl.lobby != 0 && all.find("+connect_lobby") == std::string_view::npos) abort();
    return 0;
}
