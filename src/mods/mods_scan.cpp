// The mod list: scanning the three places mods come from (the enabled list,
// the built-in mutators, the player's own mods, the installed Workshop
// items), reading each file, settling which lines win, and the once-per-
// version warning about a downloaded mod's ignored lines.
#include <algorithm>
#include <map>

#include "core/str_cat.h"
#include "config/stockfiles.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "mods/mods.h"
#include "state/confirm_modal.h"
#include "state/screen_requests.h"
#include "mods/workshop_items.h"
#include "platform/files.h"

namespace {

// Builds the mod list from the enabled list, two folders and the installed Workshop items, and
// decides which line wins each key. In mods_scan the enabled mods come first, in the order the
// player's list gives, and the others follow sorted; mod_read fills each entry from its file, then
// mods_settle marks the overridden lines. The key documentation is loaded before files are read.
// mutators_builtin keeps a list of its own, apart from the one in mods_state.
const char OWN_FOLDER[] = "steam_cloud/mods";
const char MUTATOR_FOLDER[] = "mutators";

// mod_read sets this name before it opens the file, so a mod that can't be read still has one to
// show.
std::string default_name(const Mod& m) {
    if (m.source == Mod_Source::Workshop) {
        std::string id = std::to_string(m.workshop_id);
        return std::string(lang_fill("mods.workshop_item", {{"id", id}}));
    }
    return m.stem;
}

// Compares a stock file on disk with its built-in copy of the same file name;
// a missing copy or a different text marks the kind changed.
void stock_compare(Stock_File kind, std::span<const Stock_Text> copies, std::string_view path, std::string_view text) {
    // "mutators/fast.ini" becomes "fast.ini". Without a separator find_last_of gives npos, and
    // npos + 1 wraps to 0, which keeps the whole path.
    std::string_view name = path.empty() ? std::string_view(".") : path.substr(path.find_last_of("/\\") + 1);
    for (const Stock_Text& t : copies)
        if (name == t.name && parts_equal(text, t.text, false)) return;
    stock_mark_changed(kind, name);
}

// The ".ini" files of a folder with valid stems, regular files only.
std::vector<std::string> folder_stems(const char* folder) {
    std::vector<Dir_Entry> entries;
    std::vector<std::string> stems;
    if (!dir_list(folder, &entries)) return stems;
    for (const Dir_Entry& e : entries) {
        // A file named just ".ini" passes here with an empty stem, which mod_stem_valid then
        // refuses.
        if (!e.is_file || e.is_link || e.name.size() < 4 || !e.name.ends_with(".ini")) continue;
        std::string stem = e.name.substr(0, e.name.size() - 4);
        if (mod_stem_valid(stem)) stems.push_back(std::move(stem));
    }
    return stems;
}

// Workshop mods are compared by id alone and the others by stem alone, so callers pass 0 or an
// empty stem for the part that doesn't count.
bool same_ref(const Mod_Ref& r, Mod_Source source, std::string_view stem, u64 id) {
    if (r.source != source) return false;
    return source == Mod_Source::Workshop ? r.workshop_id == id : r.stem == stem;
}

bool ignored(const Mod_Line& l) { return (u8)l.status >= (u8)Mod_Line_Status::Not_Moddable; }

}  // namespace

bool mod_stem_valid(std::string_view stem) {
    // The stem is joined to a folder name to form a path, so separators, colons and ".." are
    // refused. This also turns away a harmless name such as "a..b".
    return !stem.empty() && stem.size() <= 120 && stem.find("..") == std::string_view::npos &&
           stem.find_first_of("/\\:") == std::string_view::npos;
}

// 0 means no usable file: an empty path or a link. mod_read treats it as missing.
i64 mod_file_time(const std::string& path) { return path.empty() || path_is_link(path) ? 0 : file_mtime_ns(path); }

std::string mod_file_path(std::string_view stem) { return str_cat({OWN_FOLDER, "/", stem, ".ini"}); }
// "My  Mod! 2" becomes "My_Mod_2": the two blanks give one underscore and the "!" is dropped. If
// that file exists, the result is "My_Mod_2_2".
std::string mod_stem_from_name(std::string_view name) {
    // Only letters, digits, "-" and "_" reach the stem: no separator, no
    // "..", nothing a file system reads specially, whatever the name holds.
    std::string base;
    for (char ch : name) {
        // 40 bytes leave ample room for a number suffix within the 120 that mod_stem_valid allows.
        if (base.size() >= 40) break;
        const unsigned char c = (unsigned char)ch;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') base += ch;
        else if ((c == ' ' || c == '_') && !base.empty() && base.back() != '_') base += '_';
    }
    while (!base.empty() && base.back() == '_') base.pop_back();
    if (base.empty()) base = "mod";
    std::string stem = base;
    // Nothing is created here, so a second call before the file is written returns the same stem.
    for (i64 n = 2; path_exists(mod_file_path(stem)); n++) stem = base + "_" + std::to_string(n);
    return stem;
}

std::string mutator_path(std::string_view stem) { return str_cat({MUTATOR_FOLDER, "/", stem, ".ini"}); }

void stock_check_campaign(std::string_view path, std::string_view text) {
    stock_compare(Stock_File::Campaign, stock_builtin_campaigns(), path, text);
}

// The caller sets source, path and the stem or Workshop id first. On failure the state is
// something other than Ok, which keeps the mod out of mods_settle.
void mod_read(Mod& m) {
    mod_clear(m);
    m.name = default_name(m);
    m.mtime = 0;
    if (m.path.empty()) {
        m.state = Mod_State::Missing;
        return;
    }
    // A mod file is read where it lies: a link counts as no file.
    m.mtime = mod_file_time(m.path);
    // The time stays 0, so mods_refresh_changed notices when the file of an enabled own mod
    // appears.
    if (m.mtime == 0) {
        m.state = Mod_State::Missing;
        return;
    }
    // The time is already stored, so a file later cut to size shows a new time and is read again.
    if (file_size(m.path) > (i64)MOD_FILE_MAX) {
        m.state = Mod_State::Too_Big;
        return;
    }
    std::string text;
    if (!file_read_all(m.path, &text, MOD_FILE_MAX)) {
        // The file may have grown since the check above; asking for its size again tells that case
        // from a failed read.
        m.state = file_size(m.path) > (i64)MOD_FILE_MAX ? Mod_State::Too_Big : Mod_State::Missing;
        return;
    }
    if (m.source == Mod_Source::Built_In) stock_compare(Stock_File::Mutator, stock_builtin_mutators(), m.path, text);
    // Ok says only that the file was read; single lines of it may still be ignored.
    m.state = Mod_State::Ok;
    mod_parse(m, text);
}

// For each key the last applied line among the enabled, readable mods wins, also within one file.
// It must run again whenever lines or the list change.
void mods_settle(Mods_State& s) {
    for (Mod& m : s.mods)
        for (Mod_Line& l : m.lines) {
            // Undoes the previous pass. Otherwise a line would stay overridden after the mod that
            // beat it was switched off or lost the key.
            if (l.status == Mod_Line_Status::Overridden) l.status = Mod_Line_Status::Applied;
            l.overrider = -1;
        }
    struct Where {
        i64 mod, line;
    };
    // Where holds positions in s.mods and in its lines, so neither may be reordered or resized
    // during the pass.
    std::map<std::string_view, Where> last;
    for (size_t i = 0; i < s.mods.size(); i++) {
        Mod& m = s.mods[i];
        if (!m.enabled || m.state != Mod_State::Ok) continue;
        for (size_t j = 0; j < m.lines.size(); j++) {
            Mod_Line& l = m.lines[j];
            if (l.status != Mod_Line_Status::Applied) continue;
            auto it = last.find(l.key);
            if (it != last.end()) {
                Mod_Line& before = s.mods[(size_t)it->second.mod].lines[(size_t)it->second.line];
                before.status = Mod_Line_Status::Overridden;
                // Only provisional: if mods 0, 1 and 2 set the same key, mod 0 is given 1 here,
                // and the last loop corrects it to 2.
                before.overrider = (i64)i;
                it->second = {(i64)i, (i64)j};
            } else {
                last.emplace(l.key, Where{(i64)i, (i64)j});
            }
        }
    }
    // Every overridden line names the mod whose line wins in the end.
    for (Mod& m : s.mods)
        for (Mod_Line& l : m.lines)
            if (l.status == Mod_Line_Status::Overridden) l.overrider = last.at(l.key).mod;
}

bool mod_name_less(const Mod& a, const Mod& b) {
    size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; i++) {
        u8 x = (u8)a.name[i], y = (u8)b.name[i];
        // Folds ASCII letters only, 'B' (66) to 'b' (98); other bytes compare by value. Names that
        // differ only in case count as equal, and the stable sort keeps their order.
        if (x >= 'A' && x <= 'Z') x = (u8)(x + 32);
        if (y >= 'A' && y <= 'Z') y = (u8)(y + 32);
        if (x != y) return x < y;
    }
    // When one name begins the other, the shorter comes first: "Fast" before "Faster".
    return a.name.size() < b.name.size();
}

bool mod_less(const Mod& a, const Mod& b) {
    // Built-in mutators, then own mods, then Workshop mods.
    auto rank = [](Mod_Source s) { return s == Mod_Source::Built_In ? 0 : s == Mod_Source::Own ? 1 : 2; };
    if (rank(a.source) != rank(b.source)) return rank(a.source) < rank(b.source);
    return mod_name_less(a, b);
}

std::string workshop_mod_file(const std::string& folder) {
    std::vector<Dir_Entry> entries;
    if (!dir_list(folder, &entries)) return {};
    std::string best;
    for (const Dir_Entry& e : entries) {
        if (!e.is_file || e.is_link || e.name.size() < 4) continue;
        // Applies even if an .ini file was found earlier in the loop: one .map file rules out the
        // whole item.
        if (e.name.ends_with(".map")) return {};  // the item is a map
        if (!e.name.ends_with(".ini")) continue;
        std::string path = folder + "/" + e.name;
        // Takes the smallest path, so the choice doesn't depend on the order in which dir_list
        // returns the files.
        if (best.empty() || path < best) best = std::move(path);
    }
    return best;
}

void mods_scan() {
    Mods_State& s = mods_state;
    // Follows from the list alone, while active below also needs a mod that could be read. With
    // one enabled mod whose file is gone, mods_on is true and active is false.
    s.mods_on = !s.enabled.empty();
    // Pointers and indices into s.mods end here. To find a mod again after a scan, use
    // mod_index_of.
    s.mods.clear();
    mods_doc_load();
    std::vector<Ws_Installed> installed = workshop_installed();

    for (const Mod_Ref& r : s.enabled) {
        Mod m;
        m.source = r.source;
        m.enabled = true;
        switch (r.source) {
        case Mod_Source::Own:
            m.stem = r.stem;
            m.path = mod_file_path(r.stem);
            break;
        case Mod_Source::Workshop:
            m.workshop_id = r.workshop_id;
            // If the item isn't installed the path stays empty and mod_read reports it missing.
            // The entry is kept, so s.mods[i] matches s.enabled[i] for every enabled mod.
            for (const Ws_Installed& w : installed)
                if (w.id == r.workshop_id && !w.folder.empty()) m.path = workshop_mod_file(w.folder);
            break;
        case Mod_Source::Built_In:
            m.stem = r.stem;
            m.path = mutator_path(r.stem);
            break;
        }
        mod_read(m);
        if (m.state == Mod_State::Missing && m.source == Mod_Source::Workshop && workshop_item_downloading(m.workshop_id))
            m.state = Mod_State::Downloading;
        s.mods.push_back(std::move(m));
    }
    // The sort below starts here. Sorting the enabled part too would change which mod wins a key.
    size_t first_other = s.mods.size();

    for (Mod_Source source : {Mod_Source::Built_In, Mod_Source::Own}) {
        for (std::string& stem : folder_stems(source == Mod_Source::Built_In ? MUTATOR_FOLDER : OWN_FOLDER)) {
            if (mods_enabled_index(source, stem, 0) >= 0) continue;
            Mod m;
            m.source = source;
            // The path is built before the stem is moved out in the next statement.
            m.path = source == Mod_Source::Built_In ? mutator_path(stem) : mod_file_path(stem);
            m.stem = std::move(stem);
            mod_read(m);
            s.mods.push_back(std::move(m));
        }
    }
    for (const Ws_Installed& w : installed) {
        if (mods_enabled_index(Mod_Source::Workshop, {}, w.id) >= 0) continue;
        std::string path = workshop_mod_file(w.folder);
        // An item that isn't enabled is listed only if it holds a mod file; maps drop out here.
        if (path.empty()) continue;
        Mod m;
        m.source = Mod_Source::Workshop;
        m.workshop_id = w.id;
        m.path = std::move(path);
        mod_read(m);
        s.mods.push_back(std::move(m));
    }
    std::stable_sort(s.mods.begin() + (std::ptrdiff_t)first_other, s.mods.end(), mod_less);
    mods_settle(s);
    // In other modes or behind an open dialog nothing is recorded as checked, so the warning waits
    // for a later scan in the menu. It needs the settled line statuses.
    if (game_status.app_mode == App_Mode::Menu && !confirm_modal.open) mods_check_downloads();
    s.active = false;
    if (s.mods_on)
        for (const Mod& m : s.mods)
            if (m.enabled && m.state == Mod_State::Ok) s.active = true;
}

// The folder is read on the first call and again only when the rewrite counter moves. Such a
// reread clears the list, so pointers from mod_find don't outlast it.
const std::vector<Mod>& mutators_builtin() {
    static std::vector<Mod> list;
    static bool made = false;
    static u32 rewritten = 0;
    // A write-back of the stock files put the built-in texts in place of
    // edited ones: the list is read again.
    if (made && rewritten == stock_files.mutators_rewritten) return list;
    made = true;
    rewritten = stock_files.mutators_rewritten;
    list.clear();
    if (mods_state.doc_index.empty()) mods_doc_load();
    for (std::string& stem : folder_stems(MUTATOR_FOLDER)) {
        Mod m;
        m.source = Mod_Source::Built_In;
        m.path = mutator_path(stem);
        m.stem = std::move(stem);
        mod_read(m);
        if (m.state == Mod_State::Ok) list.push_back(std::move(m));
    }
    std::stable_sort(list.begin(), list.end(), mod_name_less);
    return list;
}

const Mod* mod_find(std::string_view stem) {
    if (stem.empty()) return nullptr;
    for (const Mod& m : mutators_builtin())
        if (m.stem == stem) return &m;
    return nullptr;
}

// Gives a position in the enabled list, while mod_index_of gives one in s.mods, which also holds
// mods that are switched off.
i64 mods_enabled_index(Mod_Source source, std::string_view stem, u64 workshop_id) {
    const std::vector<Mod_Ref>& e = mods_state.enabled;
    for (size_t i = 0; i < e.size(); i++)
        if (same_ref(e[i], source, stem, workshop_id)) return (i64)i;
    return -1;
}

i64 mod_index_of(Mod_Source source, std::string_view stem, u64 workshop_id) {
    const std::vector<Mod>& mods = mods_state.mods;
    for (size_t i = 0; i < mods.size(); i++) {
        Mod_Ref r{mods[i].source, mods[i].stem, mods[i].workshop_id};
        if (same_ref(r, source, stem, workshop_id)) return (i64)i;
    }
    return -1;
}

// Appends to out and lists at most 12 lines: with 20 ignored lines, 12 are shown and the last line
// counts 8 more.
void mods_warn_ignored(std::string& out, const Mod& m) {
    i64 n = 0;
    for (const Mod_Line& l : m.lines) n += ignored(l);
    std::string count = std::to_string(n);
    out.append(lang_fill("mods.ignored_head", {{"name", m.name}, {"n", count}})).append(1, '\n');
    i64 shown = 0;
    for (const Mod_Line& l : m.lines) {
        if (!ignored(l) || shown == 12) continue;
        shown++;
        std::string_view why = lang_get(mod_why_key(l.status));
        out.append("  ").append(lang_fill("mods.ignored_line", {{"key", l.key}, {"value", l.value}, {"why", why}})).append(1, '\n');
    }
    if (n > 12) {
        std::string more = std::to_string(n - 12);
        out.append("  ").append(lang_fill("mods.ignored_more", {{"n", more}})).append(1, '\n');
    }
}

void mods_check_downloads() {
    Mods_State& s = mods_state;
    std::string text;
    int warned = 0;
    bool recorded = false;
    for (const Mod& m : s.mods) {
        if (m.source != Mod_Source::Workshop || m.state != Mod_State::Ok || m.mtime == 0) continue;
        auto it = std::find_if(s.checked.begin(), s.checked.end(), [&](const Mod_Checked& c) { return c.id == m.workshop_id; });
        // The file time stands for the version: a new id or another time is recorded and examined,
        // an equal time is skipped.
        if (it == s.checked.end()) s.checked.push_back({m.workshop_id, m.mtime});
        else if (it->mtime != m.mtime) it->mtime = m.mtime;
        else continue;
        recorded = true;
        // The time was recorded above even for a mod with no ignored lines, so it isn't examined
        // again until its file changes.
        if (std::none_of(m.lines.begin(), m.lines.end(), ignored)) continue;
        if (warned > 0) text += '\n';
        mods_warn_ignored(text, m);
        warned++;
    }
    if (recorded) screen_requests.settings_save = true;
    if (warned > 0) {
        // The dialog's body is kept in the shared state, since the local text ends with this call.
        s.warn_body = std::move(text);
        confirm_open(lang_get("mods.download_ignored_title"), s.warn_body, nullptr, Bind::None);
        confirm_modal.ok_only = true;
    }
}
