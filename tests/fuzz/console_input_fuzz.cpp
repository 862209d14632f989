// Fuzz target: the console's typed text. Any bytes split into a name part of
// at most 128 bytes without doubled, leading or trailing blanks and a finite
// number; the filter lists only rows that match, best first, with the
// highlight inside the list.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "devtools/console.h"
#include "devtools/console_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in((const char*)data, size);
    const Admin_Parse p = admin_parse_args(in);
    if (p.name.size() > ADMIN_INPUT_MAX) abort();
    if (!p.name.empty() && (p.name.front() == ' ' || p.name.back() == ' ')) abort();
    if (p.name.find("  ") != std::string::npos) abort();
    if (!std::isfinite(p.number) || (!p.has_number && p.number != 0)) abort();
    if (p.has_number != !p.number_word.empty()) abort();

    admin_state = Admin_State{};
    admin_state.input.assign(in.substr(0, ADMIN_INPUT_MAX));
    admin_state.selected = (i64)size * 7919 - 50;
    admin_refresh();
    const Admin_State& a = admin_state;
    if (a.selected < 0 || (a.list.empty() ? a.selected != 0 : a.selected >= (i64)a.list.size())) abort();
    const std::string query = admin_parse_args(a.input).name;
    i64 last = 1 << 30;
    for (i64 r : a.list) {
        const i64 s = admin_score(console_commands()[(size_t)r].name, query);
        if (s < 0 || s > last) abort();
        last = s;
    }
    return 0;
}
