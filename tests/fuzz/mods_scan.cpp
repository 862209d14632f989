// Fuzz target: the mod folder scan over folders made from the input. The
// input is up to eight pieces cut at NUL bytes; the first byte of each says
// what it becomes: 0 an own mod (steam_cloud/mods), 1 a built-in mutator
// (mutators/), 2 an own mod that is a link to a file outside, 3 settings
// lines (the enabled list), 4 a folder with a mod's name. A mod is read only
// from a regular file where it lies, never through a link; every overridden
// line names a mod of the list.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config.h"
#include "fuzz_dir.h"
#include "menus/settings.h"
#include "mods/mods.h"
#include "platform/files.h"

static void empty_folder(const std::string& folder) {
    std::vector<Dir_Entry> old;
    dir_list(folder, &old);
    for (const Dir_Entry& e : old) {
        std::string p = folder + "/" + e.name;
        if (unlink(p.c_str()) != 0) rmdir(p.c_str());
    }
}

static void enable_line(std::string_view key, std::string_view value, void*) { mods_settings_apply(key, value); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        // The key documentation comes from the files beside the game: the
        // shipped ones, config.ini cut to its first blocks (the scan reads
        // the documentation again each time, and all of it made a few runs a second).
        std::string_view config_doc = config_builtin_ini();
        config_doc = config_doc.substr(0, config_doc.find("\n\n[", 6000) + 1);
        return freopen("/dev/null", "w", stdout) && chdir(fuzz_dir().c_str()) == 0 &&
               dir_make_all("steam_cloud/mods") && dir_make_all("mutators") && dir_make_all("outside") &&
               file_write_all("config.ini", config_doc) &&
               file_write_all("performance.ini", performance_builtin_ini()) &&
               file_write_all("balance.ini", balance_builtin_ini());
    }();
    if (!ready) abort();
    empty_folder("steam_cloud/mods");
    empty_folder("mutators");
    empty_folder("outside");
    mods_state.enabled.clear();
    mods_state.checked.clear();

    std::string_view all((const char*)data, size);
    size_t files = 0;
    for (size_t pos = 0, n = 0; pos < all.size() && n < 8; n++) {
        size_t cut = all.find('\0', pos);
        if (cut == std::string_view::npos) cut = all.size();
        std::string_view chunk = all.substr(pos, cut - pos);
        pos = cut + 1;
        int kind = chunk.empty() ? 0 : (u8)chunk[0] % 5;
        if (!chunk.empty()) chunk.remove_prefix(1);
        std::string stem = "m" + std::to_string(n);
        switch (kind) {
        case 0: if (!file_write_all(mod_file_path(stem), chunk)) abort(); files++; break;
        case 1: if (!file_write_all(mutator_path(stem), chunk)) abort(); files++; break;
        case 2:
            if (!file_write_all("outside/" + stem + ".ini", chunk) ||
                symlink(("../../outside/" + stem + ".ini").c_str(), mod_file_path(stem).c_str()) != 0)
                abort();
            break;
        case 3: settings_parse_text(chunk, enable_line, nullptr); break;
        default: if (!dir_make(mutator_path(stem))) abort(); break;
        }
    }
    mods_scan();
    const Mods_State& s = mods_state;
    if (s.mods.size() > s.enabled.size() + files) abort();
    bool any_ok = false;
    for (const Mod& m : s.mods) {
        if (m.state == Mod_State::Ok) {
            if (m.path.empty() || path_is_link(m.path) || !path_is_file(m.path)) abort();
            if (m.enabled) any_ok = true;
        } else if (!m.lines.empty() || !m.applied.empty()) {
            abort();
        }
        for (const Mod_Line& l : m.lines)
            if (l.status == Mod_Line_Status::Overridden && (l.overrider < 0 || l.overrider >= (i64)s.mods.size())) abort();
    }
    if (s.active != (s.mods_on && any_ok)) abort();
    return 0;
}
