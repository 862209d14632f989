/*
 * Rolls a board from a day number and starts it as a daily run. daily_roll gathers candidate
 * stages and mutators, daily_roll_from draws from them, and daily_start finds the campaign in the
 * scenario list, makes the roll current, clears an older day's save, puts the rolled perks into
 * the progress and launches the stage. The draws share one generator, so their order and number
 * are part of the result: an added or moved draw changes the ones after it.
 */
#include "globe/daily.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_start.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "globe/globe_screen.h"
#include "core/loadout.h"
#include "lang/lang.h"
#include "menus/menu_actions.h"
#include "mods/mods.h"
#include "planning/roster.h"
#include "platform/files.h"
#include "state/admin_args.h"
#include "state/flash.h"
#include "state/menu_status.h"
#include "state/sandbox.h"

namespace {

// The day whose earlier save this process already forgot: a day file that
// could not be written must not make the next start that day forget again.
i64 forgotten_day = 0;

// The roll's one generator: SplitMix64.
struct Split_Mix {
    u64 state = 0;
    // Gives a number from 0 to n - 1. n is a divisor and must not be 0, so callers check for empty
    // pools first.
    u64 draw(u64 n) {
        state += 0x9E3779B97F4A7C15ull;
        u64 z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return z % n;
    }
};

constexpr Tool GUNS[8] = {Tool::Sniper, Tool::Mortar,   Tool::Garrison, Tool::Nest,
                          Tool::FireMortar, Tool::Howitzer, Tool::MLRS, Tool::Railgun};

bool is_gun(Tool t) { return std::find(std::begin(GUNS), std::end(GUNS), t) != std::end(GUNS); }

// The first n of a pool after a partial Fisher-Yates shuffle.
template <typename T>
std::vector<T> deal(Split_Mix& g, std::vector<T>& pool, i64 n) {
    std::vector<T> hand;
    const u64 size = pool.size();
    for (u64 i = 0; i < (u64)n && i < size; ++i) {
        const u64 r = g.draw(size - i);
        // The swap happens in the caller's pool: afterwards its first n places hold the hand and
        // the rest is what was not dealt, which daily_roll_from relies on. A pool smaller than n
        // is dealt whole.
        std::swap(pool[i], pool[i + r]);
        hand.push_back(pool[i]);
    }
    return hand;
}

std::string file_stem_of(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    std::string name = path.substr(cut == std::string::npos ? 0 : cut + 1);
    // Only the last dot ends the stem, so "maps/town.v2.ini" gives "town.v2".
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// "<prefix><digits><suffix>" with a base-10 number between.
bool day_file_name(std::string_view name, std::string_view prefix, std::string_view suffix) {
    // The strict length test leaves at least one character between prefix and suffix, so mid[0]
    // below exists. "-3" passes as a number, a lone "+" does not.
    if (name.size() <= prefix.size() + suffix.size()) return false;
    if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - suffix.size()) != suffix) return false;
    const std::string_view mid = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    size_t i = mid[0] == '-' || mid[0] == '+' ? 1 : 0;
    if (i == mid.size()) return false;
    for (; i < mid.size(); ++i)
        if (mid[i] < '0' || mid[i] > '9') return false;
    return true;
}

void forget_in(const std::string& folder, std::string_view prefix, std::string_view suffix) {
    std::vector<Dir_Entry> list;
    if (!dir_list(folder, &list)) return;
    for (const Dir_Entry& d : list)
        if (day_file_name(d.name, prefix, suffix)) file_delete(folder + "/" + d.name);
}

// The day's roll becomes the current one and the run a daily run.
void daily_begin(const Daily_Roll& roll) {
    daily_state.current = roll;
    // Cleared first, so a hand shorter than the roster leaves no units of an earlier roll behind.
    daily_state.roster = {};
    for (size_t i = 0; i < roll.hand.units.size() && i < daily_state.roster.size(); ++i)
        daily_state.roster[i] = roll.hand.units[i];
    daily_state.active = true;
    sandbox_state.sandbox_on = false;
    // suspended_mods is set only when this call did the suspending, so a suspension already in
    // force is not marked as the daily's.
    if (!mods_state.suspended) {
        mods_state.suspended = true;
        daily_state.suspended_mods = true;
    }
}

void write_day_file(i64 day) {
    char text[128];
    std::snprintf(text, sizeof text, "# The day the daily challenge's save is for (daily).\ndate = %lld\n",
                  (long long)day);
    // A failure is said as every failed save is (save_write).
    save_write(DAILY_DAY_FILE, DAILY_FILE, text);
}

}  // namespace

// Times before the epoch round down to the earlier day: -1 second is day -1 and gives 19691231.
i64 daily_day_of(i64 unix_seconds) {
    // Days since 1970-01-01 to the proleptic Gregorian civil date.
    i64 z = unix_seconds >= 0 ? unix_seconds / 86400 : (unix_seconds - 86399) / 86400;
    // Moves day 0 to 1 March of year 0. Years then start in March and the leap day comes last,
    // which keeps the month formula regular; January and February get their year back at the end.
    z += 719468;
    const i64 era = (z >= 0 ? z : z - 146096) / 146097;
    const i64 doe = z - era * 146097;
    const i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Traced for time 0: z = 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, so d = 1, m = 1,
    // y = 1970 and the result is 19700101.
    const i64 mp = (5 * doy + 2) / 153;
    const i64 d = doy - (153 * mp + 2) / 5 + 1;
    const i64 m = mp < 10 ? mp + 3 : mp - 9;
    const i64 y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return y * 10000 + m * 100 + d;
}

i64 daily_today() { return daily_day_of((i64)std::time(nullptr) + daily_state.day_offset * 86400); }

Daily_Roll daily_roll_from(i64 day, std::vector<Daily_Candidate> candidates, std::vector<std::string> mutators,
                           i64 plan_units, i64 battle_abilities) {
    Daily_Roll roll;
    roll.day = day;
    // The roll goes back with ok still unset, which daily_start takes as no board.
    if (candidates.empty()) return roll;
    // Sorting by stem, then stage, makes the pick independent of the order in which the caller
    // collected the candidates. The mutators are sorted below for the same reason.
    std::sort(candidates.begin(), candidates.end(), [](const Daily_Candidate& a, const Daily_Candidate& b) {
        return a.stem != b.stem ? a.stem < b.stem : a.stage < b.stage;
    });
    Split_Mix g;
    g.state = ((u64)day * 0xD1B54A32D192ED03ull) ^ 0x5DA1C4A11E46E000ull;
    g.state += 0x9E3779B97F4A7C15ull;
    const Daily_Candidate& pick = candidates[(size_t)g.draw(candidates.size())];
    roll.ok = true;
    roll.campaign = pick.stem;
    roll.stage = pick.stage;

    const i64 n = std::clamp<i64>(plan_units, 1, 7);
    std::vector<Tool> units(std::begin(PLANNING_UNITS), std::end(PLANNING_UNITS));
    roll.hand.units = deal(g, units, n);
    // A hand without a gun gets one of its units replaced by a gun that was not dealt. The units
    // from index n on are exactly those left over by deal.
    if (std::none_of(roll.hand.units.begin(), roll.hand.units.end(), is_gun)) {
        std::vector<Tool> rest;
        for (size_t i = (size_t)n; i < units.size(); ++i)
            if (is_gun(units[i])) rest.push_back(units[i]);
        if (!rest.empty()) {
            // A separate generator seeded from the current state makes the replacement draws, so g
            // does not advance and the abilities, perks and mutator come out the same with or
            // without a replacement.
            Split_Mix side{g.state ^ 0x6A09E667F3BCC908ull};
            const u64 at = side.draw((u64)n);
            roll.hand.units[(size_t)at] = rest[(size_t)side.draw(rest.size())];
        }
    }
    std::vector<Loadout_Item> items;
    for (int i = 0; i < LOADOUT_ITEM_COUNT; ++i) items.push_back((Loadout_Item)i);
    roll.hand.items = deal(g, items, std::clamp<i64>(battle_abilities, 1, 7));
    std::vector<Perk> perks;
    for (int i = 0; i < PERK_COUNT; ++i) perks.push_back((Perk)i);
    roll.hand.perks = deal(g, perks, 3);

    std::sort(mutators.begin(), mutators.end());
    // Drawn last, so a change in the number of mutators leaves the rest of the board as it was.
    if (!mutators.empty()) roll.mutator = mutators[(size_t)g.draw(mutators.size())];
    return roll;
}

Daily_Roll daily_roll(i64 day) {
    std::vector<Daily_Candidate> candidates;
    for (const Scenario_Entry& e : scenario_list) {
        if (!daily_game_campaign(e)) continue;
        const std::string stem = file_stem_of(e.file_path);
        // Bounded by both the stage count and the civilian counts, since the two may differ in
        // length.
        for (i64 k = 0; k < e.stages && k < (i64)e.civilians.size(); ++k) {
            const i64 c = e.civilians[(size_t)k];
            if (c >= config.daily_min_civilians && c <= config.daily_max_civilians) candidates.push_back({stem, k});
        }
    }
    std::vector<std::string> mutators;
    for (const Mod& m : mutators_builtin()) mutators.push_back(m.stem);
    // Both counts shape the whole roll: each unit or ability dealt uses up one draw, so another
    // count also shifts what is drawn later.
    return daily_roll_from(day, std::move(candidates), std::move(mutators), config.daily_plan_units,
                           config.daily_battle_abilities);
}

bool daily_unlocked() {
    if (!unlock_state.active) return true;
    for (size_t i = 0; i < scenario_list.size(); ++i)
        if (daily_game_campaign(scenario_list[i]) && mm_entry_finished((i64)i)) return true;
    return false;
}

namespace {

std::string_view trim_spaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

Save_Fault daily_day_judge(std::string_view bytes) {
    return save_judge_lines(bytes, [](std::string_view line) {
        size_t eq = line.find('=');
        // Looks at the key alone. A line such as "date = x" passes here, and daily_day_file_parse
        // then returns 0 for it.
        return eq != std::string_view::npos && trim_spaces(line.substr(0, eq)) == "date";
    });
}

i64 daily_day_file_parse(std::string_view text) {
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t eq = line.find('=');
        // The first "date" line decides: a bad value there returns 0 without trying later lines.
        if (eq == std::string_view::npos || trim_spaces(line.substr(0, eq)) != "date") continue;
        const std::string value(trim_spaces(line.substr(eq + 1)));
        long long v = 0;
        int used = 0;
        // The whole value has to be the number: "12x" reads 2 of 3 characters and gives 0.
        if (std::sscanf(value.c_str(), "%lld%n", &v, &used) != 1 || used != (int)value.size()) return 0;
        return (i64)v;
    }
    return 0;
}

i64 daily_saved_date() {
    std::string text;
    // An unreadable file gives 0, which matches no real day, so daily_start treats the save as an
    // older day's.
    if (!save_read(DAILY_DAY_FILE, DAILY_FILE, &text)) return 0;
    return daily_day_file_parse(text);
}

void daily_forget_day_files() {
    const std::string prefix = sanitize_key(DAILY_KEY) + "-";
    const std::string tree = save_tree();
    forget_in(tree + "/outbreaks", prefix, ".seed");
    forget_in(tree + "/flags", prefix, ".flags");
}

void daily_start() {
    const Daily_Roll roll = daily_roll(daily_today());
    const i64 entry = roll.ok ? daily_campaign_entry(roll) : -1;
    // Checked before any state changes, so a day without a board leaves the current run settings
    // and the save alone.
    if (entry < 0) {
        set_menu_status(lang_get("daily.none"));
        return;
    }
    daily_begin(roll);
    if (daily_saved_date() != roll.day && forgotten_day != roll.day) {
        progress_forget(DAILY_KEY);
        daily_forget_day_files();
        forgotten_day = roll.day;
        // Written after the forgetting: if the process ends in between, the old day file stays and
        // the next start forgets again.
        write_day_file(roll.day);
    }
    Progress p;
    progress_load(&p, DAILY_KEY);
    // The roll's perks overwrite the first slots on every start, including a return to the same
    // day's save.
    for (size_t i = 0; i < 3 && i < roll.hand.perks.size(); ++i) p.perks[i] = Perk_Slot{roll.hand.perks[i], true, true};
    // Stage 0 needs no earlier history, and a save already resuming at the rolled stage keeps what
    // it has.
    if (roll.stage > 0 && roll.stage != p.resume_stage) {
        progress_history_at(&p, roll.stage).present = true;
        replay_history_load(&p, roll.stage);
    }
    progress_save(&p);
    progress_free(&p);
    Scenario_Entry e = scenario_list[(size_t)entry];  // the start may rebuild the list
    play_scenario(e, false, roll.stage > 0, false, false, true);
}


void cmd_daily_challenge(const Admin_Args& a) {
    // Without a number the offset returns to 0, so an earlier one does not linger. Clamping before
    // the cast keeps the conversion in range, and a million days times 86400 fits easily in an
    // i64.
    daily_state.day_offset = a.has_number ? (i64)std::clamp(a.number, -1e6, 1e6) : 0;
    globe_leave_run();
    // A place loaded at start-up never read the game's campaigns: the roll
    // picks among the list as it is on disk now.
    refresh_scenario_list();
    daily_start();
}
