/*
 * Reads and writes save files so that one which cannot be read or makes no sense is renamed aside
 * rather than overwritten, and tells the player about it. save_take reads and judges a file and
 * passes a bad one to set_aside; save_write runs the same check on the old file before it replaces
 * it. Renames and failed writes collect in save_notices, together with news from the Steam and
 * file layers. save_notices_frame turns what has not been told yet into one message.
 */
#include "campaign/save_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/game_status.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "state/flash.h"
#include "steam/steam_local.h"
#include "state/menu_status.h"

// The told and group counters are positions in its two lists, which this code only appends to.
// Removing an entry would shift what counts as already told.
Save_Notices save_notices;

namespace {

// What became of the file at a path when a reader or a save looked at it.
enum class Took : u8 { Read, Missing, Moved, Stuck };

// Meant for failed reads only: Ok and Missing would come out as Read_Error, so callers sort those
// out first.
Save_Fault fault_of(File_Read r) {
    switch (r) {
        case File_Read::Too_Big: return Save_Fault::Too_Big;
        case File_Read::Not_File: return Save_Fault::Not_File;
        case File_Read::No_Access: return Save_Fault::No_Access;
        default: return Save_Fault::Read_Error;
    }
}

std::string size_text(size_t bytes) {
    char buf[32];
    // A larger unit is used only when it divides evenly: 2097152 is "2 MiB" and 3072 is "3 KiB",
    // but 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) snprintf(buf, sizeof buf, "%zu MiB", bytes >> 20);
    else if (bytes >= 1024 && bytes % 1024 == 0) snprintf(buf, sizeof buf, "%zu KiB", bytes >> 10);
    else snprintf(buf, sizeof buf, "%zu bytes", bytes);
    return buf;
}

// The reason in the console's words.
std::string why_console(Save_Fault f, size_t max_bytes) {
    switch (f) {
        case Save_Fault::Too_Big: return "larger than " + size_text(max_bytes);
        case Save_Fault::Not_File: return "not a plain file";
        case Save_Fault::No_Access: return "no permission to read it";
        case Save_Fault::Newer: return "written by a newer version of the game";
        case Save_Fault::Damaged: return "damaged";
        case Save_Fault::Link: return "a link to another folder";
        default: return "a read error";
    }
}

// The reason in the player's language.
std::string why_player(Save_Fault f, size_t max_bytes) {
    switch (f) {
        // Link has no case here and would get the read error text; save_notices_text lists links
        // without a reason.
        case Save_Fault::Too_Big: return std::string(lang_fill("save.why.too_big", {{"size", size_text(max_bytes)}}));
        case Save_Fault::Not_File: return std::string(lang_get("save.why.not_file"));
        case Save_Fault::No_Access: return std::string(lang_get("save.why.no_access"));
        case Save_Fault::Newer: return std::string(lang_get("save.why.newer"));
        case Save_Fault::Damaged: return std::string(lang_get("save.why.damaged"));
        default: return std::string(lang_get("save.why.read_error"));
    }
}

Took set_aside(const Save_Kind& kind, const std::string& path, Save_Fault why) {
    Save_Set_Aside e{path, {}, why, kind.max_bytes};
    std::string err;
    std::string reason = why_console(why, kind.max_bytes);
    // aside must stay empty when the rename fails, because save_notices_text tells stuck files
    // from moved ones by that alone.
    bool moved = file_set_aside(path, (i64)time(nullptr), &e.aside, &err);
    if (moved)
        printf("save: %s could not be read (%s); it is kept as %s\n", path.c_str(), reason.c_str(), e.aside.c_str());
    else
        printf("save: %s could not be read (%s) nor renamed (%s); it is left as it is and not saved over\n",
               path.c_str(), reason.c_str(), err.c_str());
    save_notices.set_aside.push_back(std::move(e));
    // Tries to tell the player at once; if the language is not loaded yet, the entry waits in the
    // list for a later call.
    save_notices_frame();
    return moved ? Took::Moved : Took::Stuck;
}

Took save_take(const Save_Kind& kind, const std::string& path, std::string* out) {
    File_Read r = file_read_why(path, out, kind.max_bytes);
    // A missing file is no fault: nothing is renamed and no notice is raised.
    if (r == File_Read::Missing) return Took::Missing;
    // The judge sees only fully read contents, and a kind without a judge accepts whatever could
    // be read.
    Save_Fault f = r != File_Read::Ok ? fault_of(r) : kind.judge ? kind.judge(*out) : Save_Fault::None;
    if (f == Save_Fault::None) return Took::Read;
    // Keeps rejected contents from reaching the caller.
    out->clear();
    return set_aside(kind, path, f);
}

// Adds "name (why)" to a list unless the name is on it already.
void list_add(std::string* list, std::vector<std::string_view>* seen, std::string_view path, std::string_view why) {
    for (std::string_view s : *seen)
        if (s == path) return;
    // Compared by full path although only the base name is shown, so files of the same name in two
    // folders are both listed. The views point into the notices' own strings, so those must
    // outlive the list being built.
    seen->push_back(path);
    if (!list->empty()) *list += ", ";
    *list += path_base_name(path);
    if (!why.empty()) {
        *list += " (";
        *list += why;
        *list += ")";
    }
}

}  // namespace

void save_notices_gather() {
    Steam_Local_News& s = steam_local_news;
    for (Steam_Local_Aside& a : s.set_aside) {
        // A file that was read without error and still set aside was rejected for its contents,
        // hence Damaged.
        Save_Fault why = a.read == File_Read::Ok ? Save_Fault::Damaged : fault_of(a.read);
        save_notices.set_aside.push_back({std::move(a.path), std::move(a.aside), why, a.max_bytes});
    }
    for (std::string& f : s.failed) save_notices.failed.push_back(std::move(f));
    // The strings were moved out above, so the emptied entries must go or the next gathering would
    // report them again.
    s.set_aside.clear();
    s.failed.clear();
    // Linked save folders the files layer set aside (on any thread).
    for (Link_Aside& l : links_set_aside_take())
        save_notices.set_aside.push_back({std::move(l.path), std::move(l.aside), Save_Fault::Link, 0});
}

// One known line is enough to accept the file. A file that is empty or holds only blanks and
// comments passes too; Damaged needs at least one other line and none that is known. With "# v1",
// an empty line and "foo=1", the verdict rests on whether foo=1 is known.
Save_Fault save_judge_lines(std::string_view bytes, bool (*known)(std::string_view line)) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    bool written = false;
    while (!bytes.empty()) {
        size_t cut = bytes.find('\n');
        // For a last line without a line end, cut is npos and substr takes all that remains.
        std::string_view line = bytes.substr(0, cut);
        bytes = cut == std::string_view::npos ? std::string_view{} : bytes.substr(cut + 1);
        while (!line.empty() && blank(line.front())) line.remove_prefix(1);
        while (!line.empty() && blank(line.back())) line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (known(line)) return Save_Fault::None;
        written = true;
    }
    return written ? Save_Fault::Damaged : Save_Fault::None;
}

bool save_read(const Save_Kind& kind, const std::string& path, std::string* out) {
    // False covers missing, moved and stuck alike; the caller does not learn which.
    return save_take(kind, path, out) == Took::Read;
}

bool save_clear_way(const Save_Kind& kind, const std::string& path) {
    std::string old;
    // Reads and judges the old file before it is replaced. Only a bad file that could not be
    // renamed blocks the save; a good, missing or moved one leaves the path free to write.
    return save_take(kind, path, &old) != Took::Stuck;
}

bool save_write(const Save_Kind& kind, const std::string& path, std::string_view data) {
    // No save_failed here, since set_aside has already recorded the stuck file.
    if (!save_clear_way(kind, path)) return false;
    if (dir_make_parent(path) && write_file_atomic(path, data)) return true;
    // Must follow the failed call directly, because save_failed takes its reason from errno.
    save_failed(path);
    return false;
}

void save_failed(std::string_view path) {
    // Taken first, as printf and the calls after it may change errno. A value of 0 is reported as
    // EIO rather than as success.
    int err = errno;
    printf("save: could not write %.*s: %s\n", (int)path.size(), path.data(), strerror(err ? err : EIO));
    save_notices.failed.emplace_back(path);
    save_notices_frame();
}

std::string save_notices_text(const Save_Notices& n) {
    std::string moved, stuck, failed, linked;
    std::vector<std::string_view> seen_moved, seen_stuck, seen_failed, seen_linked;
    // Entries before the group mark belonged to an earlier text and are not repeated.
    for (size_t i = n.group_aside; i < n.set_aside.size(); i++) {
        const Save_Set_Aside& e = n.set_aside[i];
        std::string why = why_player(e.why, e.max_bytes);
        if (e.why == Save_Fault::Link) list_add(&linked, &seen_linked, e.path, {});
        else if (e.aside.empty()) list_add(&stuck, &seen_stuck, e.path, why);
        else list_add(&moved, &seen_moved, e.path, why);
    }
    for (size_t i = n.group_failed; i < n.failed.size(); i++) list_add(&failed, &seen_failed, n.failed[i], {});
    std::string text;
    auto sentence = [&](std::string_view key, std::string_view files) {
        // A list without files adds no sentence, so with no news in the group the result is empty.
        if (files.empty()) return;
        if (!text.empty()) text += ' ';
        text += lang_fill(key, {{"file", files}});
    };
    sentence("save.set_aside", moved);
    sentence("save.set_aside_stuck", stuck);
    sentence("save.link_set_aside", linked);
    sentence("save.failed", failed);
    return text;
}

void save_notices_frame() {
    save_notices_gather();
    Save_Notices& n = save_notices;
    // The counters move only further down, so news that arrives before the language is loaded
    // stays untold and is picked up by a later call.
    if (n.told_aside == n.set_aside.size() && n.told_failed == n.failed.size()) return;
    // Before the language is loaded the texts would show as their keys.
    if (lang_table.current < 0) return;
    // News joins the text still on show where tell_player puts it; once
    // something else took its place (or the flash ran out, or the screen
    // changed) the news starts a text of its own.
    App_Mode mode = game_status.app_mode;
    bool on_menu = mode == App_Mode::Menu || mode == App_Mode::Globe;
    bool showing = !n.shown.empty() &&
                   (on_menu ? menu_status == n.shown : hud_flash.time_left > 0 && flash_text() == n.shown);
    if (!showing) {
        // Suppose two files were told and a third arrives. If the old text is gone, the group
        // starts at 2 and only the third is named; if it is still on show, the group mark stays
        // and the new text names all three.
        n.group_aside = n.told_aside;
        n.group_failed = n.told_failed;
    }
    n.told_aside = n.set_aside.size();
    n.told_failed = n.failed.size();
    std::string text = save_notices_text(n);
    tell_player(text);
    // Read back from where the text is shown instead of copied from text, so the next comparison
    // still matches if the display holds it in a changed form.
    n.shown = on_menu ? menu_status : std::string(flash_text());
}
