// Activation: the enabled list and its lines in the settings file, switching
// a mod on and off, modded play, the edited mod, and the configuration
// reloads that follow every change.
#include <cstdio>
#include <cstring>

#include "campaign/scenario_list.h"
#include "campaign/stage_economy.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/numparse.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/screen_requests.h"
#include "mods/mods.h"
#include "platform/files.h"

// Holds the shared mods state and carries each change of it through to the configuration. Settings
// lines fill the enabled, checked and editing fields; a toggle edits the enabled list, and
// mods_changed then scans, reloads and refreshes the scenario list, in that order. Files edited on
// disk take another path: mods_refresh_changed rereads them and marks them changed, and
// mods_after_reload turns the first mark into a flash text and clears them all.
Mods_State mods_state;

namespace {

bool editable(const Mod& m) { return m.enabled && m.source == Mod_Source::Own && m.state == Mod_State::Ok; }

// Reloads the configuration after a change of the mods; the live game follows
// at the shell's next step. These reloads show no per-mod message, so the
// changed flags are cleared first.
void reload() {
    // Read before config_load, so screen_config_follow gets the grant as it stood under the old
    // configuration.
    const f32 money = player_money_grant();
    mods_changed_clear();
    config_load();
    screen_config_follow(money);
}

// The menu's and the globe's lists show the progress of the save tree, which
// changes with modded play.
void lists_follow(bool was_active) {
    // Callers must save s.active before mods_scan, which overwrites it; comparing afterwards would
    // find no difference.
    const App_Mode mode = game_status.app_mode;
    if (mods_state.active != was_active && (mode == App_Mode::Menu || mode == App_Mode::Globe)) refresh_scenario_list();
}

}  // namespace

void mods_settings_apply(std::string_view key, std::string_view value) {
    Mods_State& s = mods_state;
    // A line over the limit is dropped before it is parsed. The key mod_editing holds one value
    // and needs no limit.
    bool full = (key == "mod" && s.enabled.size() >= MODS_ENABLED_MAX) ||
                (key == "mod_checked" && s.checked.size() >= MODS_CHECKED_MAX);
    if (full) {
        static bool said = false;  // once a run, not once a line
        if (!said) std::fprintf(stderr, "settings: too many %.*s lines; the rest are ignored\n", (int)key.size(), key.data());
        said = true;
        return;
    }
    if (key == "mod") {
        // Only the first blank splits the value, so "own my mod" gives the kind "own" and the stem
        // "my mod". A value without a blank is dropped.
        size_t blank = value.find(' ');
        if (blank == std::string_view::npos) return;
        std::string_view kind = ini_trim(value.substr(0, blank)), name = ini_trim(value.substr(blank + 1));
        if (kind == "own" || kind == "builtin") {
            Mod_Source src = kind == "own" ? Mod_Source::Own : Mod_Source::Built_In;
            // A repeated mod is dropped and the first line keeps its place. The place matters:
            // mods_settle lets later enabled mods win.
            if (!mod_stem_valid(name) || mods_enabled_index(src, name, 0) >= 0) return;
            s.enabled.push_back(Mod_Ref{src, std::string(name), 0});
        } else if (kind == "workshop") {
            u64 id;
            if (!parse_u64_whole(name, &id) || id == 0 || mods_enabled_index(Mod_Source::Workshop, {}, id) >= 0) return;
            s.enabled.push_back(Mod_Ref{Mod_Source::Workshop, {}, id});
        }
    } else if (key == "mod_checked") {
        std::string_view f[3];
        int n = 0;
        size_t i = 0;
        while (i < value.size()) {
            while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) i++;
            if (i >= value.size()) break;
            size_t j = i;
            while (j < value.size() && value[j] != ' ' && value[j] != '\t') j++;
            // Leaves before a fourth word could be written past f. Three words get through the
            // loop but fail the n == 2 test below; "42 1000" gives id 42 and time 1000.
            if (n == 3) return;
            f[n++] = value.substr(i, j - i);
            i = j;
        }
        u64 id;
        i64 t;
        if (n == 2 && parse_u64_whole(f[0], &id) && parse_i64_whole(f[1], &t)) s.checked.push_back({id, t});
    } else if (key == "mod_editing") {
        if (mod_stem_valid(value)) s.editing = std::string(value);
    }
}

bool mods_settings_key(std::string_view key) { return key == "mod" || key == "mod_checked" || key == "mod_editing"; }

// Writes the lines mods_settings_apply reads back, with enabled mods in list order, because that
// order decides which mod wins a key.
std::string mods_settings_text() {
    const Mods_State& s = mods_state;
    std::string out;
    for (const Mod_Ref& r : s.enabled) {
        switch (r.source) {
        case Mod_Source::Own: out += "mod = own " + r.stem + "\n"; break;
        case Mod_Source::Workshop: out += "mod = workshop " + std::to_string(r.workshop_id) + "\n"; break;
        case Mod_Source::Built_In: out += "mod = builtin " + r.stem + "\n"; break;
        }
    }
    if (!s.editing.empty()) out += "mod_editing = " + s.editing + "\n";
    for (const Mod_Checked& c : s.checked) out += "mod_checked = " + std::to_string(c.id) + " " + std::to_string(c.mtime) + "\n";
    return out;
}

void mods_toggle(i64 index) {
    Mods_State& s = mods_state;
    if (index < 0 || index >= (i64)s.mods.size()) return;
    const Mod& m = s.mods[(size_t)index];
    i64 at = mods_enabled_index(m.source, m.stem, m.workshop_id);
    // Erasing keeps the order of the rest. A mod switched on goes to the end, so it wins the keys
    // it shares with those before it.
    if (at >= 0) s.enabled.erase(s.enabled.begin() + at);
    else s.enabled.push_back(Mod_Ref{m.source, m.stem, m.workshop_id});
    // The scan inside empties s.mods, so m must not be used after this call.
    mods_changed();
}

// Does the work of mods_changed for an unchanged enabled list: no settings save is requested and
// no notice is shown.
void mods_rescan() {
    const bool was_active = mods_state.active;
    mods_scan();
    reload();
    lists_follow(was_active);
}

void mods_changed() {
    Mods_State& s = mods_state;
    screen_requests.settings_save = true;
    const bool was_active = s.active, was_on = s.mods_on;
    mods_scan();
    reload();
    lists_follow(was_active);
    // The notice appears only when the enabled list goes from empty to filled, and gives way to a
    // dialog that is already open.
    if (s.mods_on && !was_on && !confirm_modal.open) {
        confirm_open(lang_get("mods.notice_on.title"), lang_get("mods.notice_on.body"), nullptr, Bind::None);
        confirm_modal.ok_only = true;
    }
}

void mods_state_changed(bool free_play_now) {
    Mods_State& s = mods_state;
    if (free_play_now == s.free_play) return;
    s.free_play = free_play_now;
    if (!s.active) return;
    // Picks up files edited since the last read. The result isn't needed, as the reload below runs
    // either way and clears the changed flags.
    if (free_play_now) mods_refresh_changed();
    // The globe's caller rebuilds its pins.
    menu_progress_reload();
    reload();
}

bool mods_refresh_changed() {
    Mods_State& s = mods_state;
    if (!mods_modded_play(s)) return false;
    bool any = false;
    for (Mod& m : s.mods) {
        if (!m.enabled || m.source != Mod_Source::Own) continue;
        // A missing file has time 0: a deleted one differs from its stored time and is reread as
        // missing, while one still missing stays equal and costs no read.
        if (mod_file_time(m.path) == m.mtime) continue;
        mod_read(m);
        m.changed = true;
        any = true;
    }
    // Rereading replaces a mod's lines, which can change the winner of a key in other mods too, so
    // all are settled again.
    if (any) mods_settle(s);
    return any;
}

void mods_changed_clear() {
    for (Mod& m : mods_state.mods) m.changed = false;
}

void mods_after_reload() {
    Mods_State& s = mods_state;
    const Mod* first = nullptr;
    for (const Mod& m : s.mods)
        if (m.changed && !first) first = &m;
    if (first) {
        std::string name = first->name.substr(0, 28);
        std::string_view text;
        const Mod_Line* bad = nullptr;
        i64 n = 0;
        for (const Mod_Line& l : first->lines) {
            // Relies on the order of the enum: statuses from Not_Moddable on count as ignored, and
            // a new status must be placed accordingly.
            if ((u8)l.status >= (u8)Mod_Line_Status::Not_Moddable) {
                if (!bad) bad = &l;
            } else {
                n++;
            }
        }
        if (first->state != Mod_State::Ok) {
            text = lang_fill("mods.flash.gone", {{"name", name}});
        } else if (bad) {
            std::string value = bad->value.substr(0, 16);
            text = lang_fill("mods.flash.ignored",
                             {{"name", name}, {"key", bad->key}, {"value", value}, {"why", lang_get(mod_why_key(bad->status))}});
        } else {
            std::string count = std::to_string(n);
            text = lang_fill("mods.flash.reloaded", {{"name", name}, {"n", count}});
        }
        // A text longer than s.flash is cut, and the buffer still ends in a zero.
        std::snprintf(s.flash, sizeof s.flash, "%.*s", (int)text.size(), text.data());
        s.flash_pending = true;
    }
    mods_changed_clear();
}

void mods_set_editing(std::string_view stem) {
    mods_state.editing = std::string(stem);
    screen_requests.settings_save = true;
}

i64 mods_edit_next(i64 current) {
    Mods_State& s = mods_state;
    i64 n = (i64)s.mods.size();
    if (n == 0) return current;
    for (i64 k = 1; k <= n; k++) {
        // Starts after current and ends on current itself, so a lone editable mod finds itself
        // again. With n = 3, current 2 tries 0, 1, 2; the second % n brings a negative sum back
        // into range.
        i64 i = ((current + k) % n + n) % n;
        if (editable(s.mods[(size_t)i])) {
            mods_set_editing(s.mods[(size_t)i].stem);
            return i;
        }
    }
    return current;
}

i64 mods_editing_index() {
    const Mods_State& s = mods_state;
    i64 last = -1;
    for (size_t i = 0; i < s.mods.size(); i++) {
        if (!editable(s.mods[i])) continue;
        if (s.mods[i].stem == s.editing) return (i64)i;
        last = (i64)i;
    }
    // No editable mod has the stored stem: the last editable one stands in, or -1 if there is
    // none. The stored stem stays as it was.
    return last;
}
