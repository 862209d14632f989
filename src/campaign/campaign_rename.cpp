// The developer's campaign rename: the target of a save under a new name and
// the rewrites of order.txt and the [perks] block that follow the move.
#include "campaign/campaign_rename.h"

#include <vector>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "platform/files.h"

namespace {

size_t last_separator(std::string_view path) { return path.find_last_of("/\\"); }

// The line names the stem as order.txt names a campaign.
bool names_stem(std::string_view line, std::string_view stem) {
    std::string_view named;
    return campaign_order_line(line, ".cmp", &named) && named == stem;
}

}  // namespace

std::string_view path_stem(std::string_view path) {
    size_t cut = last_separator(path);
    std::string_view base = cut == std::string_view::npos ? path : path.substr(cut + 1);
    size_t dot = base.rfind('.');
    return dot == std::string_view::npos ? base : base.substr(0, dot);
}

Rename_Target dev_cmp_rename_target(std::string_view path, std::string_view name) {
    std::string stem = scenario_sanitize(name);
    if (stem == path_stem(path)) return {std::string(path), false};
    size_t cut = last_separator(path);
    std::string_view folder = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
    std::string_view base = cut == std::string_view::npos ? path : path.substr(cut + 1);
    size_t dot = base.rfind('.');
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : base.substr(dot);
    return {std::string(folder) + stem + std::string(ext), true};
}

bool dev_cmp_rename_clash(std::string_view path, std::string_view name) {
    Rename_Target t = dev_cmp_rename_target(path, name);
    // This file system tells names apart by case: only a file of exactly the
    // target's name is in the way (a dangling link counts, it would be replaced).
    return t.rename && (path_exists(t.path) || path_is_link(t.path));
}

void campaign_files_renamed(std::string_view old_path, std::string_view new_path) {
    std::string_view old_stem = path_stem(old_path), new_stem = path_stem(new_path);
    size_t cut = last_separator(new_path);
    std::string folder = cut == std::string_view::npos ? std::string(".") : std::string(new_path.substr(0, cut));
    // Only a move inside one of the game's configured campaign folders renames
    // anything: order.txt and [perks] name the files of those folders alone.
    size_t old_cut = last_separator(old_path);
    std::string old_folder = old_cut == std::string_view::npos ? std::string(".") : std::string(old_path.substr(0, old_cut));
    auto trimmed = [](std::string_view d) {
        while (d.size() > 1 && (d.back() == '/' || d.back() == '\\')) d.remove_suffix(1);
        return d;
    };
    const bool configured = folder == trimmed(config.osm_campaigns_dir) || folder == trimmed(config.osm_scenarios_dir);
    if (old_folder != folder || !configured || folder.empty()) return;
    std::string error;
    // A missing order.txt or configuration file is left alone: nothing names the stem there.
    text_file_rewrite(folder + "/order.txt", old_stem, new_stem, order_line_rename, &error);
    std::string_view base = cut == std::string_view::npos ? new_path : new_path.substr(cut + 1);
    if (base.size() >= 4 && base.substr(base.size() - 4) == ".cmp") {
        const std::string& cfg = config_files.config_path.empty() ? std::string("config.ini") : config_files.config_path;
        text_file_rewrite(cfg, old_stem, new_stem, perks_line_rename, &error);
    }
}

bool text_file_rewrite(const std::string& path, std::string_view old_stem, std::string_view new_stem, Line_Rename proc,
                       std::string* error) {
    std::string text;
    if (!file_read_all(path, &text, CONFIG_FILE_MAX_BYTES)) {
        if (error) *error = "could not read " + path;
        return false;
    }
    const char* newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t e = rest.find('\n');
        std::string_view line = rest.substr(0, e);
        rest = e == std::string_view::npos ? std::string_view() : rest.substr(e + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    bool new_present = false;
    for (std::string_view l : lines)
        if (names_stem(l, new_stem)) new_present = true;
    // The key lines as the configuration reads them, by line number (the
    // walk cuts the text into the same lines).
    std::vector<Ini_Line> keys(lines.size());
    ini_walk(text, [&](const Ini_Line& l) { keys[(size_t)l.line - 1] = l; });
    std::string out;
    out.reserve(text.size() + 64);
    bool changed = false;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string_view l = lines[i];
        Line_Rewrite r = proc(l, keys[i].line != 0 ? &keys[i] : nullptr, old_stem, new_stem, new_present);
        if (!r.keep) {
            changed = true;
            continue;
        }
        if (r.line != l) changed = true;
        out += r.line;
        out += newline;
    }
    if (!changed) return true;
    if (!write_file_atomic(path, out)) {
        if (error) *error = "could not write " + path;
        return false;
    }
    return true;
}

Line_Rewrite order_line_rename(std::string_view line, const Ini_Line*, std::string_view old_stem,
                               std::string_view new_stem, bool new_present) {
    if (!names_stem(line, old_stem)) return {true, std::string(line)};
    // The file names the new stem once.
    if (new_present) return {false, {}};
    return {true, std::string(new_stem)};
}

Line_Rewrite perks_line_rename(std::string_view line, const Ini_Line* key, std::string_view old_stem,
                               std::string_view new_stem, bool) {
    Line_Rewrite r{true, std::string(line)};
    if (!key || key->value != old_stem) return r;
    const bool perk = key->section.empty() ? key->key.starts_with("perks.campaign_")
                                           : key->section == "perks" && key->key.starts_with("campaign_");
    if (perk) r.line.replace((size_t)(key->value.data() - line.data()), key->value.size(), new_stem);
    return r;
}
