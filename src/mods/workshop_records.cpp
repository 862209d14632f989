// Reading and writing Workshop record files.
#include "mods/workshop_records.h"

#include "campaign/player_maps.h"
#include "config/config.h"
#include "core/numparse.h"
#include "platform/files.h"

std::string workshop_record_path(std::string_view name) {
    if (!editor_map_name_ok(name)) return {};
    return std::string(MYMAPS_DIR) + "/" + std::string(name) + ".workshop";
}

std::string workshop_record_text(bool mod, u64 id) {
    std::string out = mod ? "# The Steam Workshop item this mod is published as (the MODS screen's PUBLISH updates it).\n"
                          : "# The Steam Workshop item this map is published as (the map editor's PUBLISH updates it).\n";
    out += "id = " + std::to_string(id) + "\n";
    return out;
}

Ws_Record workshop_record_parse(std::string_view text) {
    Ws_Record r;
    bool parsed = false;
    std::string_view rest = text;
    while (!rest.empty()) {
        // Without a newline the line runs to the end of the text, so a last line that is not
        // terminated is still read.
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t eq = line.find('=');
        // This also passes over the comment line that workshop_record_text writes, as it holds no
        // "=".
        if (eq == std::string_view::npos) continue;
        if (ini_trim(line.substr(0, eq)) != "id") continue;
        u64 v = 0;
        // Each id line replaces the result of the one before, even when it fails to parse: "id =
        // 5" followed by "id = x" leaves id 0 and not ok.
        parsed = parse_u64_whole(ini_trim(line.substr(eq + 1)), &v);
        r.id = parsed ? v : 0;
    }
    r.ok = parsed && r.id != 0;
    return r;
}

Ws_Record workshop_record_read_path(const std::string& path) {
    Ws_Record r;
    if (path.empty()) return r;
    // The record's own folder is trusted; the file itself is read without
    // following a link.
    const size_t slash = path.rfind('/');
    // Splits the path for file_read_under: "steam_cloud/mymaps/town.workshop" becomes the folder
    // "steam_cloud/mymaps" and the name "town.workshop". A bare file name is read from the current
    // folder.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string_view base = slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    std::string text;
    if (file_read_under(dir, base, &text, WORKSHOP_RECORD_MAX) != File_Read::Ok) return r;
    return workshop_record_parse(text);
}

u64 workshop_record_read(std::string_view name) {
    const Ws_Record r = workshop_record_read_path(workshop_record_path(name));
    return r.ok ? r.id : 0;
}

bool workshop_record_write(std::string_view name, u64 id) {
    const std::string path = workshop_record_path(name);
    if (path.empty()) return false;
    // The folder may not exist before the first record. Its result is not looked at; the write
    // alone decides what is returned.
    dir_make_all(MYMAPS_DIR);
    return write_file_atomic(path, workshop_record_text(false, id));
}
