#include "core/str_cat.h"
#include "campaign/unlocks.h"

#include <cstdio>

#include "config/config.h"
#include "config/stockfiles.h"
#include "core/numparse.h"
#include "core/tools.h"
#include "core/loadout.h"
#include "core/perks.h"
#include "core/upgrades.h"
#include "platform/files.h"
#include "shell/flash.h"

Unlock_State unlock_state;

namespace {

const char* const UPGRADE_NAMES[UPGRADE_COUNT] = {
    "Garrison_Rate", "Garrison_Magazine", "Garrison_Reload", "Garrison_Reach",
    "Sniper_Rate", "Sniper_Magazine", "Sniper_Reload", "Sniper_Range",
    "Mortar_Rate", "Mortar_Blast",
    "Turret_Rate", "Turret_Magazine", "Turret_Reload", "Turret_Range",
    "Ship_Reload", "Ship_Blast",
};

// The placements a player earns, in Tool value order.
constexpr Tool UNLOCKABLE_UNITS[] = {
    Tool::Sniper, Tool::Mortar, Tool::Garrison, Tool::Nest, Tool::Mine, Tool::C4, Tool::Battleship,
    Tool::GasMortar, Tool::FireMortar, Tool::Howitzer, Tool::MLRS, Tool::Railgun, Tool::ChemMine,
    Tool::Spikes, Tool::Oil, Tool::Napalm,
};

bool unit_unlockable(Tool t) {
    for (Tool u : UNLOCKABLE_UNITS)
        if (u == t) return true;
    return false;
}

// The tower an upgrade belongs to.
Tool upgrade_unit(u8 up) {
    std::string_view n = UPGRADE_NAMES[up];
    if (n.starts_with("Garrison")) return Tool::Garrison;
    if (n.starts_with("Sniper")) return Tool::Sniper;
    if (n.starts_with("Mortar")) return Tool::Mortar;
    if (n.starts_with("Turret")) return Tool::Nest;
    return Tool::Battleship;
}

template <size_t N>
i64 name_index(const char* const (&names)[N], std::string_view name) {
    for (size_t i = 0; i < N; i++)
        if (name == names[i]) return (i64)i;
    return -1;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Calls fn for every line, LF separated, a CR before the LF dropped.
template <typename Fn>
void each_line(std::string_view text, Fn&& fn) {
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        fn(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

bool parse_whole(std::string_view s, i64* out) { return parse_i64_whole(s, out); }

}  // namespace

bool unlock_kind_parse(std::string_view text, Unlock_Entry* out) {
    *out = Unlock_Entry{};
    size_t sp = text.find(' ');
    if (sp == std::string_view::npos) return false;
    std::string_view kind = text.substr(0, sp), name = text.substr(sp + 1);
    Unlock_Entry e;
    if (kind == "unit") {
        i64 t = name_index(TOOL_NAMES, name);
        if (t < 0 || !unit_unlockable((Tool)t)) return false;
        e.kind = (u8)Unlock_Kind::Unit;
        e.item = (u8)t;
    } else if (kind == "ability") {
        i64 a = name_index(LOADOUT_NAMES, name);
        if (a < 0) return false;
        e.kind = (u8)Unlock_Kind::Ability;
        e.item = (u8)loadout_item_tool((Loadout_Item)a);
    } else if (kind == "upgrade") {
        i64 u = name_index(UPGRADE_NAMES, name);
        if (u < 0) return false;
        e.kind = (u8)Unlock_Kind::Upgrade;
        e.upgrade = (u8)u;
    } else if (kind == "perk") {
        i64 p = name_index(PERK_NAMES, name);
        if (p < 0) return false;
        e.kind = (u8)Unlock_Kind::Perk;
        e.perk = (u8)p;
    } else {
        return false;
    }
    *out = e;
    return true;
}

std::string unlock_entry_text(const Unlock_Entry& e) {
    switch ((Unlock_Kind)e.kind) {
        case Unlock_Kind::Unit: return std::string("unit ") + TOOL_NAMES[e.item % TOOL_COUNT];
        case Unlock_Kind::Ability:
            for (i64 a = 0; a < LOADOUT_ITEM_COUNT; a++)
                if ((u8)loadout_item_tool((Loadout_Item)a) == e.item) return std::string("ability ") + LOADOUT_NAMES[a];
            return "ability ?";
        case Unlock_Kind::Upgrade: return std::string("upgrade ") + UPGRADE_NAMES[e.upgrade % UPGRADE_COUNT];
        case Unlock_Kind::Perk: return std::string("perk ") + PERK_NAMES[e.perk % PERK_COUNT];
    }
    return "";
}

bool unlock_held(const Unlock_Entry& e) {
    const Unlock_State& s = unlock_state;
    switch ((Unlock_Kind)e.kind) {
        case Unlock_Kind::Unit:
        case Unlock_Kind::Ability: return e.item < 64 && (s.tools >> e.item & 1);
        case Unlock_Kind::Upgrade: return e.upgrade < 16 && (s.upgrades >> e.upgrade & 1);
        case Unlock_Kind::Perk: return e.perk < 8 && (s.perks >> e.perk & 1);
    }
    return false;
}

void unlock_bit_set(const Unlock_Entry& e) {
    Unlock_State& s = unlock_state;
    switch ((Unlock_Kind)e.kind) {
        case Unlock_Kind::Unit:
        case Unlock_Kind::Ability:
            if (e.item < 64) s.tools |= 1ull << e.item;
            break;
        case Unlock_Kind::Upgrade:
            if (e.upgrade < 16) s.upgrades |= (u16)(1u << e.upgrade);
            break;
        case Unlock_Kind::Perk:
            if (e.perk < 8) s.perks |= (u8)(1u << e.perk);
            break;
    }
}

bool unlock_next_pending(Unlock_Entry* out) {
    for (const Unlock_Entry& e : unlock_state.order) {
        if (unlock_held(e)) continue;
        if (e.kind == (u8)Unlock_Kind::Upgrade) {
            Unlock_Entry unit;
            unit.kind = (u8)Unlock_Kind::Unit;
            unit.item = (u8)upgrade_unit(e.upgrade);
            if (!unlock_held(unit)) continue;  // a tower's upgrade waits for its tower
        }
        *out = e;
        return true;
    }
    return false;
}

bool unlocks_save() {
    const Unlock_State& s = unlock_state;
    std::string text;
    auto put = [&](const Unlock_Entry& e) {
        if (unlock_held(e)) text += "unlock = " + unlock_entry_text(e) + "\n";
    };
    for (Tool t : UNLOCKABLE_UNITS) put({(u8)Unlock_Kind::Unit, (u8)t, 0, 0});
    for (i64 a = 0; a < LOADOUT_ITEM_COUNT; a++) put({(u8)Unlock_Kind::Ability, (u8)loadout_item_tool((Loadout_Item)a), 0, 0});
    for (i64 u = 0; u < UPGRADE_COUNT; u++) put({(u8)Unlock_Kind::Upgrade, 0, (u8)u, 0});
    for (i64 p = 0; p < PERK_COUNT; p++) put({(u8)Unlock_Kind::Perk, 0, 0, (u8)p});
    text += "breach_restarts = " + std::to_string(s.breach_restarts) + "\n";
    dir_make_all("steam_cloud");
    if (write_file_atomic(UNLOCKS_PLAYER_PATH, text)) return true;
    save_failed(UNLOCKS_PLAYER_PATH);
    return false;
}

void unlocks_parse(std::string_view text) {
    Unlock_State& s = unlock_state;
    s.start.clear();
    s.order.clear();
    s.breach_restarts_per_unlock = 2;
    u64 seen_tools = 0;
    u16 seen_upgrades = 0;
    std::string section;
    bool have_section = false;
    each_line(text, [&](std::string_view raw) {
        std::string_view line = raw.substr(0, raw.find('#'));
        line = trim(line);
        if (line.empty()) return;
        if (line[0] == '[') {
            while (!line.empty() && (line.front() == '[' || line.front() == ']' || line.front() == ' ')) line.remove_prefix(1);
            while (!line.empty() && (line.back() == '[' || line.back() == ']' || line.back() == ' ')) line.remove_suffix(1);
            section.assign(line);
            have_section = true;
            return;
        }
        if (have_section && section == "rules") {
            size_t eq = line.find('=');
            if (eq == std::string_view::npos || eq < 1) return;
            i64 v;
            if (!parse_whole(trim(line.substr(eq + 1)), &v)) return;
            if (trim(line.substr(0, eq)) == "breach_restarts_per_unlock") s.breach_restarts_per_unlock = v < 2 ? 1 : v;
            return;
        }
        Unlock_Entry e;
        if (!unlock_kind_parse(line, &e)) {
            printf("unlocks.ini: unknown entry \"%.*s\"\n", (int)line.size(), line.data());
            return;
        }
        if (e.kind == (u8)Unlock_Kind::Unit || e.kind == (u8)Unlock_Kind::Ability) {
            if (seen_tools >> e.item & 1) return;
            seen_tools |= 1ull << e.item;
        } else if (e.kind == (u8)Unlock_Kind::Upgrade) {
            if (seen_upgrades >> e.upgrade & 1) return;
            seen_upgrades |= (u16)(1u << e.upgrade);
        } else {
            return;  // perks come from campaigns, never from the order
        }
        if (!have_section) return;
        if (section == "start") s.start.push_back(e);
        else if (section == "order") s.order.push_back(e);
    });
    // What the file did not name still unlocks, after everything it named.
    for (Tool t : UNLOCKABLE_UNITS)
        if (!(seen_tools >> (u8)t & 1)) {
            s.order.push_back({(u8)Unlock_Kind::Unit, (u8)t, 0, 0});
            seen_tools |= 1ull << (u8)t;
        }
    for (i64 a = 0; a < LOADOUT_ITEM_COUNT; a++) {
        u8 t = (u8)loadout_item_tool((Loadout_Item)a);
        if (!(seen_tools >> t & 1)) {
            s.order.push_back({(u8)Unlock_Kind::Ability, t, 0, 0});
            seen_tools |= 1ull << t;
        }
    }
    for (i64 u = 0; u < UPGRADE_COUNT; u++)
        if (!(seen_upgrades >> u & 1)) {
            s.order.push_back({(u8)Unlock_Kind::Upgrade, 0, (u8)u, 0});
            seen_upgrades |= (u16)(1u << u);
        }
    s.order_loaded = true;
    unlocks_reset_to_start();
}

void unlocks_reset_to_start() {
    Unlock_State& s = unlock_state;
    s.tools = 0;
    s.upgrades = 0;
    s.perks = 0;
    s.breach_restarts = 0;
    for (const Unlock_Entry& e : s.start) unlock_bit_set(e);
}

void unlocks_init() {
    std::string text;
    if (file_read_all(UNLOCKS_ORDER_PATH, &text, 1 << 20)) {
        if (!parts_equal(text, unlocks_builtin_ini(), false)) stock_mark_changed(Stock_File::Unlocks, "unlocks.ini");
    } else {
        text.assign(unlocks_builtin_ini());
    }
    unlocks_parse(text);
}

bool unlocks_load() {
    std::string text;
    if (!file_read_all(UNLOCKS_PLAYER_PATH, &text, 1 << 20)) return false;
    Unlock_State& s = unlock_state;
    bool loaded = false;
    each_line(text, [&](std::string_view raw) {
        std::string_view line = trim(raw);
        if (line.empty() || line[0] == '#') return;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq < 1) return;
        std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "unlock") {
            Unlock_Entry e;
            if (!unlock_kind_parse(value, &e)) return;
            unlock_bit_set(e);
            loaded = true;
        } else if (key == "breach_restarts") {
            i64 v;
            s.breach_restarts = parse_whole(value, &v) && v >= 1 ? v : 0;
            loaded = true;
        }
    });
    return loaded;
}

// Stages won in the progress files: "stage ...= <best>" lines whose best is
// neither empty nor "none".
static i64 won_stages() {
    std::vector<Dir_Entry> entries;
    if (!dir_list(PROGRESS_DIR, &entries)) return 0;
    i64 won = 0;
    for (const Dir_Entry& d : entries) {
        if (!d.is_file || d.is_link || d.name.size() < 9 || !d.name.ends_with(".progress")) continue;
        std::string text;
        if (!file_read_all(str_cat({PROGRESS_DIR, "/", d.name}), &text, 4 << 20)) continue;
        each_line(text, [&](std::string_view line) {
            if (!line.starts_with("stage ")) return;
            size_t eq = line.find('=');
            if (eq == std::string_view::npos) return;
            std::string_view best = trim(line.substr(eq + 1));
            if (!best.empty() && best != "none") won++;
        });
    }
    return won;
}

void unlocks_count_won_scenarios() {
    i64 won = won_stages();
    for (i64 granted = 0; granted < won; granted++) {
        Unlock_Entry e;
        if (!unlock_next_pending(&e)) break;
        unlock_bit_set(e);
    }
    unlocks_save();
}
