/*
 * Decides which units, battle items, upgrades and perks the player may use, and hands out the next
 * one. unlocks_init has to parse the order file into unlock_state first; unlocks_load then
 * switches the system on, grants the start set and adds what the player's file names. A grant
 * scans the order from the front for the first entry still lacking, sets its bit and saves.
 * tool_unlocked and upgrade_unlocked answer the queries, where a daily challenge, the sandbox or a
 * co-op host can override the player's own bits.
 */
#include "campaign/unlocks.h"

#include <cstdio>

#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "config/stockfiles.h"
#include "core/loadout.h"
#include "core/numparse.h"
#include "core/perks.h"
#include "core/str_cat.h"
#include "state/admin_args.h"
#include "coop/wire.h"
#include "state/daily_state.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "planning/loadout_names.h"
#include "state/player_settings.h"
#include "state/screen_requests.h"
#include "platform/files.h"
#include "planning/roster.h"
#include "state/flash.h"

Unlock_State unlock_state;

// Indexed by Upgrade value, so the order must match the enum. These strings are also the names in
// the order file and the player's save: after a rename, saved lines with the old name fail to
// parse and drop out. The part after the underscore picks the label in unlock_entry_name.
const char* const UPGRADE_NAMES[UPGRADE_COUNT] = {
    "Garrison_Rate", "Garrison_Magazine", "Garrison_Reload", "Garrison_Reach",
    "Sniper_Rate", "Sniper_Magazine", "Sniper_Reload", "Sniper_Range",
    "Mortar_Rate", "Mortar_Blast",
    "Turret_Rate", "Turret_Magazine", "Turret_Reload", "Turret_Range",
    "Ship_Reload", "Ship_Blast",
};

namespace {


// The unit each upgrade belongs to, by Upgrade value.
constexpr Tool UPGRADE_UNITS[UPGRADE_COUNT] = {
    Tool::Garrison, Tool::Garrison, Tool::Garrison, Tool::Garrison,
    Tool::Sniper, Tool::Sniper, Tool::Sniper, Tool::Sniper,
    Tool::Mortar, Tool::Mortar,
    Tool::Nest, Tool::Nest, Tool::Railgun, Tool::Nest,
    Tool::Battleship, Tool::Battleship,
};

// The placements a player earns, in Tool value order.
constexpr Tool UNLOCKABLE_UNITS[] = {
    Tool::Sniper, Tool::Mortar, Tool::Garrison, Tool::Nest, Tool::Mine, Tool::C4, Tool::Battleship,
    Tool::GasMortar, Tool::FireMortar, Tool::Howitzer, Tool::MLRS, Tool::Railgun, Tool::ChemMine,
    Tool::Spikes, Tool::Oil, Tool::Napalm,
};

// Tools the tutorial never introduces as new.
constexpr Tool TUTORIAL_KNOWN[] = {Tool::Police, Tool::Sniper, Tool::Mortar, Tool::Garrison, Tool::Bomber};

// Also draws the line between units and abilities: unlocks_save writes a set tool bit as a unit
// when this holds, and otherwise looks for a battle item.
bool unit_unlockable(u8 t) {
    for (Tool u : UNLOCKABLE_UNITS)
        if ((u8)u == t) return true;
    return false;
}

// The Loadout_Item whose tool t is, or -1.
i64 item_of_tool(u8 t) {
    if (t == (u8)Tool::None) return -1;
    for (i64 a = 0; a < LOADOUT_ITEM_COUNT; a++)
        if ((u8)loadout_item_tool((Loadout_Item)a) == t) return a;
    return -1;
}

// Exact, case-sensitive match. The position found is used as the enum value, so each name table
// has to follow its enum.
template <size_t N>
i64 name_index(const char* const (&names)[N], std::string_view name) {
    for (size_t i = 0; i < N; i++)
        if (name == names[i]) return (i64)i;
    return -1;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The next word of s (blank separated), s moved past it.
std::string_view next_word(std::string_view* s) {
    while (!s->empty() && blank(s->front())) s->remove_prefix(1);
    size_t n = 0;
    while (n < s->size() && !blank((*s)[n])) n++;
    std::string_view w = s->substr(0, n);
    s->remove_prefix(n);
    return w;
}

// Calls fn for every line, LF separated, a CR before the LF dropped.
template <typename Fn>
void each_line(std::string_view text, Fn&& fn) {
    // Text that ends in LF gives no extra empty line, and a last line without LF is still passed
    // on: "a\nb" and "a\nb\n" both call fn twice.
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        fn(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

bool sandbox() { return sandbox_state.sandbox_on; }

// The tools and upgrades bits of an entry's kind, for the unlockable sets.
bool entry_seen(const Unlock_Entry& e, u64 tools, u16 ups) {
    if (e.kind == (u8)Unlock_Kind::Upgrade) return e.upgrade < 16 && (ups >> e.upgrade & 1);
    return e.tool < 64 && (tools >> e.tool & 1);
}

// The player lacks the entry (the unit rule for upgrades aside).
template <typename T>
bool listed(const std::vector<T>& list, T v) {
    for (T x : list)
        if (x == v) return true;
    return false;
}

// Asks what the player can use now, not just what has been earned, so units, items and upgrades
// follow the challenge, sandbox and host rules of the two queries below. With the sandbox on and
// no challenge armed nothing is lacking, and so nothing is granted.
bool entry_lacking(const Unlock_Entry& e) {
    switch ((Unlock_Kind)e.kind) {
        case Unlock_Kind::Unit:
        case Unlock_Kind::Ability: return !tool_unlocked((Tool)e.tool);
        case Unlock_Kind::Upgrade: return e.upgrade < UPGRADE_COUNT && !upgrade_unlocked((Upgrade)e.upgrade);
        case Unlock_Kind::Perk:
            if (const Challenge_Lists* c = challenge_lists()) return !listed(c->perks, (Perk)e.perk);
            return unlock_state.active && !sandbox() && !unlock_held(e);
    }
    return false;
}

// The planning roster takes a newly unlocked unit into its first free slot.
void roster_take(Tool t) {
    Player_Settings& p = player_settings;
    // A roster that was never set starts from the default plan before the new unit joins it. If
    // the unit already has a slot nothing moves, and with no free slot it is left out of the
    // roster though it stays unlocked.
    if (!p.roster_set) {
        p.roster_plan = roster_plan_default();
        p.roster_set = true;
    }
    for (Tool s : p.roster_plan)
        if (s == t) {
            screen_requests.settings_save = true;
            return;
        }
    for (Tool& s : p.roster_plan)
        if (s == Tool::None) {
            s = t;
            screen_requests.settings_save = true;
            return;
        }
}

// A newly announced tool joins the tutorial's queue of tools it introduces.
// An unlock without a tool (an upgrade, a perk) has nothing to teach: its
// checklist group could never be finished.
void tutorial_queue(Tool t) {
    Player_Settings& p = player_settings;
    if (!p.tutorial || t == Tool::None) return;
    for (Tool k : TUTORIAL_KNOWN)
        if (k == t) return;
    for (i64 i = 0; i < p.tutorial_new_count; i++)
        if (p.tutorial_new[(size_t)i] == t) return;
    if (p.tutorial_new_count >= TUTORIAL_NEW_MAX) return;
    p.tutorial_new[(size_t)p.tutorial_new_count++] = t;
    screen_requests.settings_save = true;
}

// Stages won in the plain save tree's progress files: "stage ..." lines
// with an "=" whose value's first word is there and is not "none".
i64 won_stages() {
    std::vector<Dir_Entry> entries;
    if (!dir_list(PROGRESS_DIR, &entries)) return 0;
    i64 won = 0;
    for (const Dir_Entry& d : entries) {
        if (!d.is_file || d.is_link || d.name.size() < 9 || !d.name.ends_with(".progress")) continue;
        std::string text;
        if (!save_read(PROGRESS_FILE, str_cat({PROGRESS_DIR, "/", d.name}), &text)) continue;
        each_line(text, [&](std::string_view line) {
            if (!line.starts_with("stage ")) return;
            size_t eq = line.find('=');
            if (eq == std::string_view::npos) return;
            // For a line such as "stage 3 = gold 120" the first word is "gold" and the stage
            // counts; "stage 3 = none" and "stage 3 =" don't.
            std::string_view value = line.substr(eq + 1);
            std::string_view best = next_word(&value);
            if (!best.empty() && best != "none") won++;
        });
    }
    return won;
}

void reply(const char* text) { flash_raise(text, false); }

}  // namespace

// Reads two blank-separated words, kind and name, and ignores what follows them: "upgrade
// Mortar_Blast x" gives upgrade 9, its place in UPGRADE_NAMES. On failure *out is a default entry,
// never a half-filled one, because the result is copied only at the end.
bool unlock_kind_parse(std::string_view text, Unlock_Entry* out) {
    *out = Unlock_Entry{};
    std::string_view kind = next_word(&text), name = next_word(&text);
    if (kind.empty() || name.empty()) return false;
    Unlock_Entry e;
    if (kind == "unit") {
        i64 t = name_index(TOOL_NAMES, name);
        if (t < 0 || !unit_unlockable((u8)t)) return false;
        e.kind = (u8)Unlock_Kind::Unit;
        e.tool = (u8)t;
    } else if (kind == "ability") {
        i64 a = name_index(LOADOUT_NAMES, name);
        if (a < 0) return false;
        e.kind = (u8)Unlock_Kind::Ability;
        e.tool = (u8)loadout_item_tool((Loadout_Item)a);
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
        case Unlock_Kind::Unit: return std::string("unit ") + TOOL_NAMES[e.tool % TOOL_COUNT];
        case Unlock_Kind::Ability: {
            i64 a = item_of_tool(e.tool);
            return a < 0 ? "ability ?" : std::string("ability ") + LOADOUT_NAMES[a];
        }
        case Unlock_Kind::Upgrade: return std::string("upgrade ") + UPGRADE_NAMES[e.upgrade % UPGRADE_COUNT];
        case Unlock_Kind::Perk: return std::string("perk ") + PERK_NAMES[e.perk % PERK_COUNT];
    }
    return "";
}

Tool upgrade_unit(Upgrade u) { return (u8)u < UPGRADE_COUNT ? UPGRADE_UNITS[(u8)u] : Tool::None; }

// Looks at the player's own bits alone, without the challenge, sandbox or host rules. The bounds
// 64, 16 and 8 are the numbers of bits the three sets use, and they keep the shifts in range.
bool unlock_held(const Unlock_Entry& e) {
    const Unlock_State& s = unlock_state;
    switch ((Unlock_Kind)e.kind) {
        case Unlock_Kind::Unit:
        case Unlock_Kind::Ability: return e.tool < 64 && (s.unlocked_tools >> e.tool & 1);
        case Unlock_Kind::Upgrade: return e.upgrade < 16 && (s.unlocked_upgrades >> e.upgrade & 1);
        case Unlock_Kind::Perk: return e.perk < 8 && (s.unlocked_perks >> e.perk & 1);
    }
    return false;
}

// Applied when the order is walked, not when it is parsed: hiding unit upgrades in the config
// makes them neither granted nor counted as left, while their places in the order stay.
bool unlock_entry_valid(const Unlock_Entry& e) {
    switch ((Unlock_Kind)e.kind) {
        case Unlock_Kind::Unit: return unit_unlockable(e.tool);
        case Unlock_Kind::Ability: return item_of_tool(e.tool) >= 0;
        case Unlock_Kind::Upgrade:
            return !config.hide_unit_upgrades && e.upgrade < UPGRADE_COUNT &&
                   unit_unlockable((u8)upgrade_unit((Upgrade)e.upgrade));
        case Unlock_Kind::Perk: return true;
    }
    return true;
}

// The checks run from strongest to weakest: an armed challenge decides alone, even in the sandbox;
// then come the cases where the tool is simply open; then the host's set, and last the player's
// own. A tool that unlocks_parse never marked as unlockable counts as open.
bool tool_unlocked(Tool t) {
    const u8 b = (u8)t;
    // An armed daily challenge allows exactly its own units and battle items.
    if (const Challenge_Lists* c = challenge_lists()) {
        if (t == Tool::None) return true;
        if (unit_unlockable(b)) return listed(c->units, t);
        if (std::optional<Loadout_Item> item = loadout_item_of(t)) return listed(c->items, *item);
        return true;
    }
    const Unlock_State& s = unlock_state;
    if (!s.active || sandbox() || b >= 64 || !(s.unlockable_tools >> b & 1)) return true;
    // A co-op guest plays with what its host has unlocked.
    u64 host_tools = 0;
    u16 host_upgrades = 0;
    if (coop_host_unlocks(&host_tools, &host_upgrades)) return host_tools >> b & 1;
    return s.unlocked_tools >> b & 1;
}

bool upgrade_unlocked(Upgrade u) {
    const u8 b = (u8)u;
    // A challenge lists units, not upgrades, so an upgrade is open exactly when its unit is
    // listed.
    if (const Challenge_Lists* c = challenge_lists()) return b < UPGRADE_COUNT && listed(c->units, upgrade_unit(u));
    const Unlock_State& s = unlock_state;
    if (!s.active || sandbox() || b >= 16 || !(s.unlockable_upgrades >> b & 1)) return true;
    u64 host_tools = 0;
    u16 host_upgrades = 0;
    if (coop_host_unlocks(&host_tools, &host_upgrades)) return host_upgrades >> b & 1;
    return s.unlocked_upgrades >> b & 1;
}

// Sets the bit but doesn't save, which is left to the callers. A unit also goes to the roster,
// while an ability, upgrade or perk doesn't.
void unlock_bit_set(const Unlock_Entry& e) {
    Unlock_State& s = unlock_state;
    switch ((Unlock_Kind)e.kind) {
        case Unlock_Kind::Unit:
        case Unlock_Kind::Ability:
            if (e.tool < 64) s.unlocked_tools |= 1ull << e.tool;
            if (e.kind == (u8)Unlock_Kind::Unit && unit_unlockable(e.tool)) roster_take((Tool)e.tool);
            break;
        case Unlock_Kind::Upgrade:
            if (e.upgrade < 16) s.unlocked_upgrades |= (u16)(1u << e.upgrade);
            break;
        case Unlock_Kind::Perk:
            if (e.perk < 8) s.unlocked_perks |= (u8)(1u << e.perk);
            break;
    }
}

// Keeps no position: each call scans from the front, so a skipped entry gets its turn later. If
// the order is Mortar_Blast and then the Mortar unit, the first grant passes over the upgrade and
// gives the Mortar, and the next one gives Mortar_Blast.
bool unlock_next_pending(Unlock_Entry* out) {
    for (const Unlock_Entry& e : unlock_state.order) {
        if (!entry_lacking(e) || !unlock_entry_valid(e)) continue;
        // A tower's upgrade waits for its tower.
        if (e.kind == (u8)Unlock_Kind::Upgrade && !tool_unlocked(upgrade_unit((Upgrade)e.upgrade))) continue;
        *out = e;
        return true;
    }
    return false;
}

// Leaves out the tower rule of unlock_next_pending, so upgrades still waiting for their unit are
// counted. The total can therefore be above zero while nothing is pending.
i64 unlocks_left() {
    i64 n = 0;
    for (const Unlock_Entry& e : unlock_state.order) n += entry_lacking(e) && unlock_entry_valid(e);
    return n;
}

bool unlocks_grant(bool announce) {
    Unlock_Entry e;
    if (!unlock_next_pending(&e)) return false;
    unlock_bit_set(e);
    if (announce) {
        unlock_state.notices.push_back(e);
        if (e.kind == (u8)Unlock_Kind::Unit || e.kind == (u8)Unlock_Kind::Ability) tutorial_queue((Tool)e.tool);
    }
    unlocks_save();
    return true;
}

void unlocks_breach_restart() {
    Unlock_State& s = unlock_state;
    // With a threshold of 2 the first restart stores 1, and the second resets the counter to 0 and
    // grants an entry. The reset comes before the grant, so the save made there already holds the
    // 0. With nothing left to grant, the save below writes it.
    if (++s.breach_restarts >= s.breach_restarts_per_unlock) {
        s.breach_restarts = 0;
        if (unlocks_grant(true)) return;
    }
    unlocks_save();
}

std::string unlock_entry_name(const Unlock_Entry& e) {
    switch ((Unlock_Kind)e.kind) {
        case Unlock_Kind::Unit: return unit_name_key((Tool)e.tool);
        case Unlock_Kind::Ability: {
            i64 a = item_of_tool(e.tool);
            return loadout_item_name((u8)(a < 0 ? LOADOUT_ITEM_COUNT : a));
        }
        case Unlock_Kind::Upgrade: {
            if (e.upgrade >= UPGRADE_COUNT) return {};
            std::string_view n = UPGRADE_NAMES[e.upgrade];
            // "Sniper_Range" gives "Range". Without an underscore find returns npos, and npos + 1
            // wraps to 0, so the whole name would be compared with the words below.
            std::string_view stat = n.substr(n.find('_') + 1);
            std::string stat_name = "?";
            if (stat == "Rate") stat_name = lang_get("upgrade.rate");
            else if (stat == "Magazine") stat_name = lang_get("upgrade.magazine");
            else if (stat == "Reload") stat_name = lang_get("upgrade.reload");
            else if (stat == "Range") stat_name = lang_get("upgrade.range");
            else if (stat == "Reach") stat_name = lang_get("upgrade.reach");
            else if (stat == "Blast") stat_name = lang_get("upgrade.blast");
            std::string unit = unit_name_key(upgrade_unit((Upgrade)e.upgrade));
            return std::string(lang_fill("unlock.upgrade_name", {{"unit", unit}, {"upgrade", stat_name}}));
        }
        case Unlock_Kind::Perk: return e.perk < PERK_COUNT ? perk_name_key((Perk)e.perk) : std::string();
    }
    return {};
}

// Stores names instead of bit numbers, so the lines don't depend on enum values. The counter line
// is written even when nothing is unlocked, and unlocks_load takes it as proof of an existing
// save.
bool unlocks_save() {
    const Unlock_State& s = unlock_state;
    std::string text = "# Brindlemark unlocks -- written by the game. Delete it to start over with only the first units.\n";
    text += "breach_restarts = " + std::to_string(s.breach_restarts) + "\n";
    // Shifts by t without a bound check, which is defined only while TOOL_COUNT is at most 64.
    for (u8 t = 0; t < TOOL_COUNT; t++) {
        if (!(s.unlocked_tools >> t & 1)) continue;
        if (unit_unlockable(t)) text += std::string("unlock = unit ") + TOOL_NAMES[t] + "\n";
        else if (i64 a = item_of_tool(t); a >= 0) text += std::string("unlock = ability ") + LOADOUT_NAMES[a] + "\n";
    }
    for (i64 u = 0; u < UPGRADE_COUNT; u++)
        if (s.unlocked_upgrades >> u & 1) text += std::string("unlock = upgrade ") + UPGRADE_NAMES[u] + "\n";
    for (i64 p = 0; p < PERK_COUNT; p++)
        if (s.unlocked_perks >> p & 1) text += std::string("unlock = perk ") + PERK_NAMES[p] + "\n";
    // Written whole beside the old file and then swapped in: a failed write keeps the old one.
    return save_write(UNLOCKS_PLAYER_FILE, UNLOCKS_PLAYER_PATH, text);
}

// Rebuilds the start set, the order and the unlockable masks from scratch, but leaves the player's
// own bits alone. The masks serve two ends: they catch repeats while reading, so the first mention
// of an entry wins, and they later tell tool_unlocked and upgrade_unlocked which bits are governed
// at all.
void unlocks_parse(std::string_view text) {
    Unlock_State& s = unlock_state;
    s.start.clear();
    s.order.clear();
    s.unlockable_tools = 0;
    s.unlockable_upgrades = 0;
    s.breach_restarts_per_unlock = 2;
    std::string section;
    each_line(text, [&](std::string_view raw) {
        std::string_view line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) return;
        // "[ order ]" becomes "order". Headings are compared exactly, so "[Order]" would be a
        // different section.
        if (line[0] == '[') {
            while (!line.empty() && (line.front() == '[' || line.front() == ']' || blank(line.front()))) line.remove_prefix(1);
            while (!line.empty() && (line.back() == '[' || line.back() == ']' || blank(line.back()))) line.remove_suffix(1);
            section.assign(line);
            return;
        }
        if (section == "rules") {
            size_t eq = line.find('=');
            if (eq == std::string_view::npos || eq < 1) return;
            i64 v;
            if (!parse_i64_whole(trim(line.substr(eq + 1)), &v)) return;
            // Values below 2 become 1, a grant on every restart: 0 and -3 both give 1. A number
            // that doesn't parse leaves the default of 2.
            if (trim(line.substr(0, eq)) == "breach_restarts_per_unlock") s.breach_restarts_per_unlock = v < 2 ? 1 : v;
            return;
        }
        Unlock_Entry e;
        if (!unlock_kind_parse(line, &e)) {
            printf("unlocks.ini: unknown entry \"%.*s\"\n", (int)line.size(), line.data());
            return;
        }
        if (e.kind == (u8)Unlock_Kind::Perk) return;  // perks come from campaigns, never from the order
        if (entry_seen(e, s.unlockable_tools, s.unlockable_upgrades)) return;
        if (e.kind == (u8)Unlock_Kind::Upgrade) s.unlockable_upgrades |= (u16)(1u << e.upgrade);
        else s.unlockable_tools |= 1ull << e.tool;
        // Under any other heading the entry is only marked: no grant reaches it.
        if (section == "start") s.start.push_back(e);
        else if (section == "order") s.order.push_back(e);
    });
    // What the file did not name still unlocks, after everything it named.
    for (Tool t : UNLOCKABLE_UNITS)
        if (!(s.unlockable_tools >> (u8)t & 1)) {
            s.order.push_back({(u8)Unlock_Kind::Unit, (u8)t, 0, 0});
            s.unlockable_tools |= 1ull << (u8)t;
        }
    for (i64 a = 0; a < LOADOUT_ITEM_COUNT; a++) {
        u8 t = (u8)loadout_item_tool((Loadout_Item)a);
        if (!(s.unlockable_tools >> t & 1)) {
            s.order.push_back({(u8)Unlock_Kind::Ability, t, 0, 0});
            s.unlockable_tools |= 1ull << t;
        }
    }
    for (i64 u = 0; u < UPGRADE_COUNT; u++)
        if (!(s.unlockable_upgrades >> u & 1)) {
            s.order.push_back({(u8)Unlock_Kind::Upgrade, 0, (u8)u, 0});
            s.unlockable_upgrades |= (u16)(1u << u);
        }
}

void unlocks_reset_to_start() {
    Unlock_State& s = unlock_state;
    s.unlocked_tools = 0;
    s.unlocked_upgrades = 0;
    s.unlocked_perks = 0;
    s.breach_restarts = 0;
    for (const Unlock_Entry& e : s.start) unlock_bit_set(e);
}

void unlocks_reset() {
    unlocks_reset_to_start();
    unlocks_save();
    // Comes after the start grants, which go through unlock_bit_set and may have put units into
    // the roster, so that the default plan is what remains.
    player_settings.roster_plan = roster_plan_default();
    player_settings.roster_set = true;
    roster_default_slots();
    screen_requests.settings_save = true;
}

void unlocks_init() {
    std::string text;
    // A file that differs from the built-in text is still used; the difference is only marked. One
    // that can't be read is replaced by the built-in text, without a mark.
    if (file_read_all(UNLOCKS_ORDER_PATH, &text, UNLOCKS_FILE_MAX)) {
        if (!parts_equal(text, unlocks_builtin_ini(), false)) stock_mark_changed(Stock_File::Unlocks, "unlocks.ini");
    } else {
        text.assign(unlocks_builtin_ini());
    }
    unlocks_parse(text);
}

// Accepts a line by its key alone and doesn't look at the value. The keys must match those
// unlocks_save writes, so a new key there has to be added here as well.
Save_Fault unlocks_player_judge(std::string_view bytes) {
    return save_judge_lines(bytes, [](std::string_view line) {
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return false;
        std::string_view key = trim(line.substr(0, eq));
        return key == "unlock" || key == "breach_restarts";
    });
}

// The start set goes in first, so its entries are held even when the save doesn't list them. When
// no line is taken, the wins in the progress files stand in for the save. A breach_restarts key
// counts as taken even with a bad number, which reads as 0.
bool unlocks_load() {
    Unlock_State& s = unlock_state;
    s.active = true;
    unlocks_reset_to_start();
    std::string text;
    bool taken = false;
    if (save_read(UNLOCKS_PLAYER_FILE, UNLOCKS_PLAYER_PATH, &text)) {
        each_line(text, [&](std::string_view raw) {
            std::string_view line = trim(raw);
            if (line.empty() || line[0] == '#') return;
            size_t eq = line.find('=');
            if (eq == std::string_view::npos || eq < 1) return;
            std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
            if (key == "unlock") {
                Unlock_Entry e;
                if (!unlock_kind_parse(value, &e)) return;
                // Straight into the sets: loading never rearranges the roster.
                if (e.kind == (u8)Unlock_Kind::Upgrade) s.unlocked_upgrades |= (u16)(1u << e.upgrade);
                else if (e.kind == (u8)Unlock_Kind::Perk) s.unlocked_perks |= (u8)(1u << e.perk);
                else if (e.tool < 64) s.unlocked_tools |= 1ull << e.tool;
                taken = true;
            } else if (key == "breach_restarts") {
                i64 v;
                s.breach_restarts = parse_i64_whole(value, &v) && v >= 1 ? v : 0;
                taken = true;
            }
        });
    }
    if (!taken) unlocks_count_won_scenarios();
    return taken;
}

// One grant per won stage, ending early when nothing is pending: 5 wins with 3 entries to give
// grant 3. It bypasses unlocks_grant, so no notices or tutorial tools pile up. The closing save
// runs even for 0 wins; its counter line makes later loads take the file instead of counting
// again.
void unlocks_count_won_scenarios() {
    i64 won = won_stages();
    for (i64 granted = 0; granted < won; granted++) {
        Unlock_Entry e;
        if (!unlock_next_pending(&e)) break;
        unlock_bit_set(e);
        unlocks_save();
    }
    unlocks_save();
}

// ---- console ----

void cmd_unlock_next(const Admin_Args& a) {
    // The cap comes before the cast, as converting a double beyond the i64 range is undefined. 2.7
    // becomes 2, and a number below 1 or none at all means 1.
    i64 n = a.has_number && a.number >= 1 ? (i64)std::min(a.number, 1e6) : 1;
    i64 granted = 0;
    while (granted < n && unlocks_grant(true)) granted++;
    char line[96];
    snprintf(line, sizeof line, "unlocked %lld; %lld left to unlock", (long long)granted, (long long)unlocks_left());
    reply(line);
}

void cmd_unlock_all(const Admin_Args&) {
    Unlock_Entry e;
    while (unlock_next_pending(&e)) {
        unlock_bit_set(e);
        unlocks_save();
    }
    // unlocks_parse keeps perks out of the order, so the loop above doesn't reach them; 0xff sets
    // all eight bits at once.
    unlock_state.unlocked_perks = 0xff;
    unlocks_save();
    campaign_locks_off = true;
    reply("everything unlocked");
}

void cmd_reset_unlocks(const Admin_Args&) {
    unlocks_reset();
    reply("unlocks reset");
}

void cmd_unlock_status(const Admin_Args&) {
    const Unlock_State& s = unlock_state;
    Unlock_Entry e;
    std::string next = unlock_next_pending(&e) ? unlock_entry_name(e) : "-";
    char line[256];
    snprintf(line, sizeof line, "%lld left; next: %s; breach restarts %lld / %lld", (long long)unlocks_left(), next.c_str(),
             (long long)s.breach_restarts, (long long)s.breach_restarts_per_unlock);
    reply(line);
}

void cmd_unlock_campaign_maps(const Admin_Args&) {
    // A toggle, unlike cmd_unlock_all, which sets the flag: running this command after that one
    // locks the campaigns again.
    campaign_locks_off = !campaign_locks_off;
    reply(campaign_locks_off ? "every campaign open" : "campaigns lock again");
}
