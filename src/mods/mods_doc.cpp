// The key documentation (every configuration key with its stock value and
// comment, and balance.ini's values) and the queries built on it: which
// keys mods may set, a key's base and current value, its note, and how a
// number is written back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "state/sandbox.h"
#include "config/ini_walk.h"
#include "mods/mods.h"
#include "platform/files.h"

namespace {

// Sections mods may never set; a name ending in "_" matches every section
// that begins with it.
const char* const refused_sections[] = {
    "paths", "osm", "custom", "map_editor", "features", "performance", "perftest", "city",
    "adaptive", "camera", "autosave", "crt", "color_vision_", "graphics_low", "sandbox", "daily", "online",
};

// Keys whose values size the simulation's grids and budgets: a mod could
// only make the game slower or break its timing with them.
const char* const refused_keys[] = {
    "civilian.initial_count", "civilian.max_count", "civilian.max_per_land_km2", "civilian.calm_move_every",
    "zombie.move_every", "zombie.lod_meters", "zombie.lod_every", "zombie.pile_rest_ticks",
    "danger.cell_size", "danger.update_hz", "flock.cell_size", "flock.update_hz",
    "civilian.crowd_cell_size", "civilian.crowd_update_hz", "flock.far_steer_every", "scent.cell_size",
    "scent.update_hz", "scent.blur_passes", "flow.cell_size", "flow.rebuild_seconds",
    "swimmer_zombie.field_cell_size", "particles.fire_max_flames", "particles.fire_max_smoke",
    "particles.gas_max_particles", "collapse.smoke_max", "building_class.density_cell",
    "building_class.density_max", "play_area.crop_margin", "play_area.fit_margin",
};

bool section_refused(std::string_view section) {
    for (const char* r : refused_sections) {
        std::string_view name = r;
        if (name.back() == '_' ? section.starts_with(name) : section == name) return true;
    }
    return false;
}

bool key_refused(std::string_view key) {
    for (const char* r : refused_keys)
        if (key == r) return true;
    return false;
}

const Key_Doc* doc_find(std::string_view key) {
    const Mods_State& s = mods_state;
    auto it = s.doc_index.find(key);
    return it == s.doc_index.end() ? nullptr : &s.docs[(size_t)it->second];
}

// Full key "section.key" of a key line, cut to 128 bytes as the key
// documentation keeps it; a line before any header has none.
bool full_key_of(const Ini_Line& l, std::string& out) {
    if (l.section.empty()) return false;
    out.assign(l.section).append(1, '.').append(l.key);
    if (out.size() > 128) out.resize(128);
    return true;
}

void doc_add(Mods_State& s, std::string_view key, std::string_view def, std::string_view doc) {
    if (s.doc_index.count(key)) return;  // the first line of a key documents it
    s.doc_index.emplace(std::string(key), (i64)s.docs.size());
    s.docs.push_back(Key_Doc{std::string(key), std::string(def), std::string(doc)});
}

// The last value of a key in an ini text: lines under a header count as
// "section.key", lines before one as the key written in full.
bool text_value_of(std::string_view text, std::string_view key, std::string_view* value) {
    bool found = false;
    std::string full;
    ini_walk(text, [&](const Ini_Line& l) {
        if (l.section.empty()) {
            if (l.key != key) return;
        } else {
            full.assign(l.section).append(1, '.').append(l.key);
            if (full != key) return;
        }
        *value = l.value;
        found = true;
    });
    return found;
}

}  // namespace

void mods_doc_load_texts(std::string_view config_text, std::string_view performance_text, std::string_view balance_text) {
    Mods_State& s = mods_state;
    s.docs.clear();
    s.doc_index.clear();
    s.balance.clear();
    s.moddable.clear();
    std::string full;
    // The stock config.ini writes a key's comment on the line above it; an
    // inline comment wins where there is one.
    ini_walk(config_text, [&](const Ini_Line& l) {
        if (full_key_of(l, full)) doc_add(s, full, l.value, l.comment.empty() ? l.above : l.comment);
    });
    bool have_config = !s.docs.empty();
    ini_walk(performance_text, [&](const Ini_Line& l) {
        if (full_key_of(l, full) && full.size() >= 12 && full.starts_with("performance."))
            doc_add(s, full, l.value, l.comment.empty() ? l.above : l.comment);
    });
    // Keys that borrow another key's value follow their own section's keys;
    // without config.ini there is nothing to borrow and no key is known.
    for (const Mod_Key& k : modkeys_table()) {
        if (!have_config || k.fallback.empty() || s.doc_index.count(k.key)) continue;
        std::string_view section = k.key.substr(0, k.key.find('.') + 1);
        size_t at = s.docs.size();
        for (size_t i = s.docs.size(); i-- > 0;) {
            if (std::string_view(s.docs[i].key).starts_with(section)) {
                at = i + 1;
                break;
            }
        }
        s.docs.insert(s.docs.begin() + (std::ptrdiff_t)at, Key_Doc{std::string(k.key), {}, {}});
        s.doc_index.clear();
        for (size_t i = 0; i < s.docs.size(); i++) s.doc_index.emplace(s.docs[i].key, (i64)i);
    }
    ini_walk(balance_text, [&](const Ini_Line& l) {
        if (full_key_of(l, full)) s.balance[full] = std::string(l.value);
    });
    Mod_Key info;
    for (size_t i = 0; i < s.docs.size(); i++)
        if (mod_key_info(s.docs[i].key, &info)) s.moddable.push_back((i64)i);
}

void mods_doc_load() {
    const Config_Files& f = config_files;
    std::string config_text, performance_text, balance_text;
    file_read_all(f.config_path.empty() ? "config.ini" : f.config_path, &config_text);
    file_read_all(f.performance_path.empty() ? "performance.ini" : f.performance_path, &performance_text);
    file_read_all(f.balance_path.empty() ? "balance.ini" : f.balance_path, &balance_text);
    mods_doc_load_texts(config_text, performance_text, balance_text);
}

bool mod_key_info(std::string_view key, Mod_Key* out) {
    *out = Mod_Key{};
    const Key_Doc* d = doc_find(key);
    if (!d) return false;
    out->key = d->key;
    size_t dot = key.find('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    if (section_refused(key.substr(0, dot)) || key_refused(key)) return false;
    if (modkey_find(key, out)) {
        out->key = d->key;
        return true;
    }
    // No limits of its own: the kind follows the documented default, within
    // loose limits; a word (a name, a file) is never moddable.
    std::string_view def = ini_trim(d->def.empty() ? mod_key_default(key) : std::string_view(d->def));
    Mod_Key loose;
    loose.key = d->key;
    loose.min = -1e9;
    loose.max = 1e9;
    if (def == "on" || def == "no" || def == "off" || def == "yes" || def == "true" || def == "false") {
        loose.kind = Mod_Key_Kind::Bool;
    } else if (def.find_first_of(" \t") == std::string_view::npos) {
        loose.kind = Mod_Key_Kind::Number;
        if (modkey_value_check(loose, def) != Mod_Check::Ok) return false;
        loose.kind = def.find('.') == std::string_view::npos ? Mod_Key_Kind::Whole : Mod_Key_Kind::Number;
    } else {
        loose.kind = Mod_Key_Kind::Color;
        if (modkey_value_check(loose, def) != Mod_Check::Ok) return false;
    }
    *out = loose;
    return true;
}

std::string_view mod_key_default(std::string_view key, bool* from_balance) {
    const Mods_State& s = mods_state;
    if (from_balance) *from_balance = false;
    // A fallback chain is one step long in the table; the bound only guards
    // against a table edit that makes it loop.
    for (int depth = 0; depth < 8; depth++) {
        auto b = s.balance.find(key);
        if (b != s.balance.end()) {
            if (from_balance) *from_balance = true;
            return b->second;
        }
        const Key_Doc* d = doc_find(key);
        if (d && !d->def.empty()) return d->def;
        std::string_view f = mod_key_fallback(key);
        if (f.empty()) return {};
        key = f;
    }
    return {};
}

std::string_view mod_key_fallback(std::string_view key) {
    Mod_Key k;
    if (!modkey_find(key, &k) || k.fallback.empty()) return {};
    if (mods_state.balance.count(key)) return {};
    const Key_Doc* d = doc_find(key);
    if (d && !d->def.empty()) return {};
    return k.fallback;
}

std::string_view mod_rule_value(std::string_view key, Rule_Source* source, i64* mod_index) {
    const Mods_State& s = mods_state;
    *mod_index = -1;
    std::string_view v;
    for (int depth = 0; depth < 8; depth++) {
        if (sandbox_state.sandbox_on && text_value_of(sandbox_state.sandbox_rules_applied, key, &v)) {
            *source = Rule_Source::Sandbox;
            return v;
        }
        if (mods_modded_play(s)) {
            for (size_t i = s.mods.size(); i-- > 0;) {
                const Mod& m = s.mods[i];
                if (!m.enabled || m.state != Mod_State::Ok) continue;
                for (size_t j = m.lines.size(); j-- > 0;) {
                    const Mod_Line& l = m.lines[j];
                    if (l.key == key && (l.status == Mod_Line_Status::Applied || l.status == Mod_Line_Status::Overridden)) {
                        *source = Rule_Source::Mod;
                        *mod_index = (i64)i;
                        return l.value;
                    }
                }
            }
        }
        if (text_value_of(config_files.stage_text, key, &v)) {
            *source = Rule_Source::Stage;
            return v;
        }
        std::string_view f = mod_key_fallback(key);
        if (f.empty()) break;
        key = f;
    }
    bool from_balance;
    v = mod_key_default(key, &from_balance);
    *source = from_balance ? Rule_Source::Balance : Rule_Source::Config;
    return v;
}

std::string_view mod_key_note(std::string_view key) {
    const Key_Doc* d = doc_find(key);
    if (d && !d->doc.empty()) {
        std::string_view n = d->doc;
        for (std::string_view tail : {std::string_view("-- balance.ini overrides this"), std::string_view(" balance.ini overrides this")})
            if (n.ends_with(tail)) n.remove_suffix(tail.size());
        n = ini_trim(n);
        while (!n.empty() && (n.back() == ' ' || n.back() == '-')) n.remove_suffix(1);
        return n;
    }
    Mod_Key k;
    if (modkey_find(key, &k) && !k.fallback.empty() && k.fallback != key) return mod_key_note(k.fallback);
    return {};
}

std::string_view mod_number_text(char (&buf)[64], f64 x) {
    if (std::fabs(x) < 1e15 && x == std::floor(x)) {
        std::snprintf(buf, sizeof buf, "%lld", (long long)x);
        return buf;
    }
    // %.6f of the largest double needs over 300 bytes: format with room, then
    // keep what fits (such a value is out of every key's range anyway).
    char wide[400];
    std::snprintf(wide, sizeof wide, "%.6f", x);
    size_t n = std::strlen(wide);
    if (std::strchr(wide, '.')) {
        while (n > 0 && wide[n - 1] == '0') n--;
        if (n > 0 && wide[n - 1] == '.') n--;
    }
    n = std::min(n, sizeof buf - 1);
    std::memcpy(buf, wide, n);
    buf[n] = 0;
    return buf;
}
