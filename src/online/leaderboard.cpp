/*
 * Names the Steam boards and runs two separate sets of asynchronous calls on them: the chain a
 * battle end starts and the fetches of the leaderboard screen. leaderboard_lookup fills the marks
 * in battle_result and queues a chain in lb_pending; lb_frame_fetch_at turns the choices in
 * lb_screen into a board search. Both continue in lb_on_call_result, which matches a finished call
 * by its handle, reads the result and starts the next call. A handle of 0 means no call is
 * running. Late answers are told apart by run_rank.generation for battles and by zeroed handles
 * for the screen.
 */
#include "online/leaderboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_start.h"
#include "config/stockfiles.h"
#include "lang/glyphs.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "sim/units.h"
#include "state/daily_state.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "steam/steam.h"

Run_Rank run_rank;
std::vector<Lb_Pending> lb_pending;
Lb_State lb_screen;

// ---- names and days ----

std::string lb_board_name(std::string_view base, i64 stage_number, Run_Mode mode) {
    // Stays null for a mode outside the three cases, which gives the empty name callers take as
    // "no board".
    const char* fmt = nullptr;
    switch (mode) {
        case Run_Mode::Normal: fmt = "%.*s - Scenario %lld"; break;
        case Run_Mode::Hardcore: fmt = "%.*s - Hardcore - Scenario %lld"; break;
        case Run_Mode::Ultra: fmt = "%.*s - Ultra Hardcore - Scenario %lld"; break;
    }
    if (!fmt) return {};
    // Only the first 128 bytes can survive the cut, so a longer base is never needed whole.
    int n = (int)std::min(base.size(), LB_NAME_MAX + 1);
    // The base may bring 129 bytes, one more than can be kept, so that buf[128] holds its own next
    // byte and the test below can tell whether a character was split. The 64 spare bytes hold the
    // longest suffix (29 characters) and a 20-digit number.
    char buf[LB_NAME_MAX + 64];
    int len = snprintf(buf, sizeof buf, fmt, n, base.data(), (long long)stage_number);
    // snprintf returns the length the whole text would have had, so len above cut means the name
    // was shortened. With 127 ASCII bytes followed by a two-byte character, cut starts at 128 on
    // the continuation byte, steps back to 127 on the lead byte, and the name ends up 127 bytes
    // long.
    size_t cut = std::min((size_t)std::max(len, 0), std::min(sizeof buf - 1, LB_NAME_MAX));
    // A cut inside a UTF-8 character would leave a broken one at the end: drop it whole.
    if ((size_t)len > cut)
        while (cut > 0 && ((u8)buf[cut] & 0xC0) == 0x80) cut--;
    return std::string(buf, cut);
}

std::string daily_run_name(i64 day) { return "Daily Challenge " + date_ymd_text(day); }

// Integer arithmetic only, with years counted from 1 March so that a leap day falls at the end of
// its year. Second 0 with days 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10,
// which is 1 January; the year 1969 is then raised to 1970, for 19700101.
i64 lb_day_at(i64 unix_seconds, i64 days) {
    // Days since 1970-01-01 to a proleptic Gregorian civil date.
    i64 z = (unix_seconds >= 0 ? unix_seconds / 86400 : (unix_seconds - 86399) / 86400) + days + 719468;
    // Division truncates toward zero, so negative values are shifted first to round down, as with
    // the seconds above: second -1 belongs to day -1, 31 December 1969, and not to day 0.
    i64 era = (z >= 0 ? z : z - 146096) / 146097;
    i64 doe = z - era * 146097;
    i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    i64 y = yoe + era * 400;
    i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    i64 mp = (5 * doy + 2) / 153;
    i64 d = doy - (153 * mp + 2) / 5 + 1;
    i64 m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    if (m <= 2) y++;
    return y * 10000 + m * 100 + d;
}

i64 lb_day(i64 days_back) {
    // The daily challenge's day shift (the console's "daily challenge N")
    // moves today's board with it.
    return lb_day_at((i64)time(nullptr), daily_state.day_offset - days_back);
}

// ---- the run's board ----

namespace {

// The campaign's name when it has one, else the map's progress key.
std::string run_board_base() {
    if (campaign_run.active && !campaign_run.campaign.name.empty()) return campaign_run.campaign.name;
    return progress_current.key;
}

// Ultra is tested first, so it wins when both flags are set.
Run_Mode run_mode_now() {
    if (stage_start_state.ultra_hardcore) return Run_Mode::Ultra;
    if (stage_start_state.hardcore) return Run_Mode::Hardcore;
    return Run_Mode::Normal;
}

bool call_failed(bool got, bool io_failure) { return !got || io_failure; }

// The range 0 to 0 around the user asks for the player's own entry alone. If the call can't be
// started, p->call is 0, and the callers use that to end the chain.
void download_own(Lb_Pending* p, bool current) {
    p->stage = 2;
    p->call = steam_board_download(p->board, Steam_Board_Request::Global_Around_User, 0, 0);
    if (!p->call && current) run_rank.state = RANK_FAILED;
}

// One step of a battle end's call chain; false when the chain is over.
bool run_call_step(Lb_Pending* p) {
    // Only the newest battle may write run_rank; a chain from an older one still runs its upload
    // but leaves the end screen's values alone.
    bool current = p->id == run_rank.generation;
    bool io = false;
    switch (p->stage) {
        case 0: {
            Steam_Board_Found f;
            bool failed = call_failed(steam_call_result(p->call, &f, &io), io);
            if (failed || !f.found || !f.board) {
                if (current) run_rank.state = failed ? RANK_FAILED : RANK_NO_ENTRY;
                return false;
            }
            p->board = f.board;
            if (p->score >= 0) {
                // An older battle's upload still goes in: the score was earned.
                p->stage = 1;
                p->call = steam_board_upload(p->board, STEAM_UPLOAD_KEEP_BEST, p->score);
                if (!p->call && current) run_rank.state = RANK_FAILED;
                return p->call != 0;
            }
            // With no score to upload, an outdated chain has nothing left to do.
            if (!current) return false;
            download_own(p, current);
            return p->call != 0;
        }
        case 1: {
            Steam_Score_Uploaded u;
            bool failed = call_failed(steam_call_result(p->call, &u, &io), io);
            // The upload of an older battle is finished by now, and its rank would not be shown,
            // so the chain ends without a download.
            if (!current) return false;
            // A failed upload doesn't stop the chain: the download still shows the entry already
            // on the board. The two ranks are taken only for a new best, otherwise they keep their
            // 0.
            if (!failed && u.success) {
                run_rank.improved = u.changed;
                if (u.changed) {
                    run_rank.new_rank = u.new_rank;
                    run_rank.previous_rank = u.previous_rank;
                }
            }
            download_own(p, current);
            return p->call != 0;
        }
        default: {
            Steam_Entries_Downloaded d;
            bool failed = call_failed(steam_call_result(p->call, &d, &io), io);
            if (!current) return false;
            Steam_Entry e;
            if (failed) {
                run_rank.state = RANK_FAILED;
            } else if (d.count > 0 && steam_board_entry(d.entries, 0, &e)) {
                run_rank.state = RANK_FOUND;
                run_rank.rank = e.rank;
                run_rank.score = e.score;
            } else {
                run_rank.state = RANK_NO_ENTRY;
            }
            // The board's size is read even when the player has no entry on it.
            if (!failed) run_rank.entries = steam_board_entry_count(p->board);
            return false;
        }
    }
}

}  // namespace

// The marks in battle_result are set for a lost battle too; only a won one goes on to Steam. The
// order of the tests matters: each early return leaves run_rank at RANK_NONE, and the refusals
// come before any call is made, so a refused run neither uploads nor looks up a rank.
void leaderboard_lookup(bool won) {
    Battle_Result& br = battle_result;
    // Raising the generation here, before any return, cuts off the chains of earlier battles even
    // when this one starts none.
    run_rank = Run_Rank{.generation = run_rank.generation + 1};
    br.end_ns = (u64)clock_steady_ns();
    br.board_known = br.modded = br.refused = 0;
    if (!steam_is_up()) return;
    const bool own_map = stage_start_state.custom_map;
    const bool modded = run_is_modded();
    const std::string base = run_board_base();
    // A modded run on the game's own maps is marked as having a board but being kept off it. This
    // comes before the daily test, so it covers a modded daily run as well.
    if (modded && !own_map && !base.empty()) {
        br.board_known = 1;
        br.modded = 1;
        return;
    }
    const bool daily = daily_state.active;
    std::string name;
    // A daily run uses its own day's board whatever the map. Otherwise sandbox play, own maps and
    // modded runs get no name and so no board. The stage index counts from 0 and the board's
    // number from 1: stage 0 is "Scenario 1".
    if (daily) name = daily_run_name(daily_state.current.day);
    else if (!modded && !sandbox_state.sandbox_on && !own_map)
        name = lb_board_name(base, campaign_run.active ? campaign_run.stage + 1 : 1, run_mode_now());
    if (name.empty()) return;
    br.board_known = 1;
    const bool stock_changed = stock_files.changed != 0;
    if (stock_changed && progress_current.key.empty()) {
        br.refused = 1;
        return;
    }
    if (stock_changed || progress_current.edited) {
        br.refused = daily ? 3 : 2;
        return;
    }
    if (!won) return;
    // Scores on a board are 32-bit, so the count is clamped rather than wrapped. A negative score
    // is not uploaded: the board is then only searched for, not created, and the chain goes
    // straight to the player's entry.
    i32 score = (i32)std::clamp<i64>(civilians_saved(units), INT32_MIN, INT32_MAX);
    run_rank = Run_Rank{.generation = run_rank.generation + 1};
    u64 call = score >= 0 ? steam_board_find_or_create(name, STEAM_SORT_DESCENDING, STEAM_DISPLAY_NUMERIC)
                          : steam_board_find(name);
    if (!call) {
        run_rank.state = RANK_FAILED;
        return;
    }
    lb_pending.push_back({.id = run_rank.generation, .stage = 0, .call = call, .board = 0, .score = score});
    run_rank.state = RANK_FINDING;
}

// ---- the screen's fetches ----

namespace {

// Zeroing the handles is what drops a fetch still under way: its late answer matches none of them.
// The choices, the pending refresh and last_key are kept.
void fetch_clear(Lb_State* s) {
    s->list_state = s->me_state = RANK_NONE;
    s->find_call = s->list_call = s->me_call = 0;
    s->board = 0;
    s->rows.clear();
    s->entry_count = 0;
    s->count_read = false;
    s->me_rank = s->me_score = 0;
}

void read_count(Lb_State* s) {
    s->entry_count = steam_board_entry_count(s->board);
    s->count_read = true;
}

// Handles one finished call of the screen and returns false when it isn't one of them. The search
// comes first and starts two downloads that run side by side, so the list and the player's own
// place can arrive in either order and fail separately. Each handle is zeroed before its result is
// read.
bool screen_call(u64 call) {
    Lb_State& s = lb_screen;
    bool io = false;
    if (call == s.find_call) {
        s.find_call = 0;
        Steam_Board_Found f;
        if (call_failed(steam_call_result(call, &f, &io), io)) {
            s.list_state = s.me_state = RANK_FAILED;
        } else if (!f.found || !f.board) {
            s.list_state = s.me_state = RANK_NO_ENTRY;
        } else {
            s.board = f.board;
            // fetch_scope is the scope at the time of the request; s.scope may have changed since.
            // Around the player, -4 to 5 means four entries above, the player's own and five
            // below, ten in all.
            if (s.fetch_scope == 0) s.list_call = steam_board_download(s.board, Steam_Board_Request::Global, 1, 10);
            else if (s.fetch_scope == 1)
                s.list_call = steam_board_download(s.board, Steam_Board_Request::Global_Around_User, -4, 5);
            else s.list_call = steam_board_download(s.board, Steam_Board_Request::Friends, 0, 0);
            if (!s.list_call) s.list_state = RANK_FAILED;
            s.me_call = steam_board_download(s.board, Steam_Board_Request::Global_Around_User, 0, 0);
            if (!s.me_call) s.me_state = RANK_FAILED;
        }
        return true;
    }
    if (call == s.list_call) {
        s.list_call = 0;
        Steam_Entries_Downloaded d;
        if (call_failed(steam_call_result(call, &d, &io), io)) {
            s.list_state = RANK_FAILED;
            return true;
        }
        s.rows.clear();
        // The friends request isn't limited by its range, so the cap on rows is applied here.
        for (i32 i = 0; i < std::min(d.count, LB_ROWS_MAX); i++) {
            Steam_Entry e;
            if (!steam_board_entry(d.entries, i, &e)) break;
            s.rows.push_back({e.user, e.rank, e.score});
            steam_user_info_request(e.user, true);
        }
        read_count(&s);
        // A list without rows still counts as found; lb_body_key then picks the message by scope.
        s.list_state = RANK_FOUND;
        return true;
    }
    if (call == s.me_call) {
        s.me_call = 0;
        Steam_Entries_Downloaded d;
        Steam_Entry e;
        if (call_failed(steam_call_result(call, &d, &io), io)) {
            s.me_state = RANK_FAILED;
        } else if (d.count > 0 && steam_board_entry(d.entries, 0, &e)) {
            s.me_state = RANK_FOUND;
            s.me_rank = e.rank;
            s.me_score = e.score;
            // Whichever download arrives first reads the count, and the list reads it again.
            if (!s.count_read) read_count(&s);
        } else {
            s.me_state = RANK_NO_ENTRY;
        }
        return true;
    }
    return false;
}

}  // namespace

void leaderboard_steam_register() { steam_hooks.lb_on_call_result = lb_on_call_result; }

// Handle 0 must be turned away first: idle handles are 0 too, so it would match one in
// screen_call.
bool lb_on_call_result(u64 call) {
    if (call == 0) return false;
    if (screen_call(call)) return true;
    for (size_t i = 0; i < lb_pending.size(); i++) {
        if (lb_pending[i].call != call) continue;
        if (!run_call_step(&lb_pending[i])) {
            // The last chain takes the place of the finished one. Order doesn't matter, since
            // chains are found by handle, and the loop returns right after, so the moved chain
            // isn't skipped.
            lb_pending[i] = lb_pending.back();
            lb_pending.pop_back();
        }
        return true;
    }
    return false;
}

// ---- the screen's scenarios ----

std::vector<i64> lb_maps() {
    std::vector<i64> out;
    for (size_t i = 0; i < scenario_list.size(); i++) {
        const Scenario_Entry& e = scenario_list[i];
        if (e.file_path.empty() || e.stages < 1 || e.name == "(default)" || entry_is_own_map(e)) continue;
        out.push_back((i64)i);
    }
    return out;
}

// The result holds indices into scenario_list, while picker_sel and picker_scroll count positions
// within this result. It is rebuilt on each call, so positions are good only as long as the search
// text and the scenario list stay the same.
std::vector<i64> lb_drop_rows() {
    const Codepage_Table& cp = cp_table(lang_table.codepage);
    auto fold = [&](std::string_view s) {
        std::string out(s);
        // The cast to u8 keeps bytes from 128 up from becoming negative indices where char is
        // signed.
        for (char& c : out) c = (char)cp.lower[(u8)c];
        return out;
    };
    std::string want = fold(lb_screen.search);
    std::vector<i64> out;
    for (i64 i : lb_maps())
        if (want.empty() || fold(entry_display_name(scenario_list[(size_t)i])).find(want) != std::string::npos)
            out.push_back(i);
    return out;
}

namespace {

// The selected scenario when it is listed, else the first listed one; -1 with none.
i64 effective_scenario(const std::vector<i64>& maps) {
    if (maps.empty()) return -1;
    return std::find(maps.begin(), maps.end(), lb_screen.scenario) != maps.end() ? lb_screen.scenario : maps[0];
}

// The inner max keeps the upper bound from falling below 0 when there are no stages, which
// std::clamp doesn't allow; the result is then 0.
i64 clamp_stage(i64 stage, i64 stages) { return std::clamp<i64>(stage, 0, std::max<i64>(stages - 1, 0)); }

}  // namespace

i64 lb_scenario_shown() { return effective_scenario(lb_maps()); }

i64 lb_stages_shown() {
    i64 e = lb_scenario_shown();
    return e < 0 ? 0 : scenario_list[(size_t)e].stages;
}

std::string lb_screen_board() {
    const Lb_State& s = lb_screen;
    if (s.tab == 1) return daily_run_name(lb_day(s.day_offset));
    i64 e = effective_scenario(lb_maps());
    if (e < 0) return {};
    const Scenario_Entry& entry = scenario_list[(size_t)e];
    // The stage is clamped for the name only, because the scenario shown may be the fallback with
    // fewer stages than the one the stage was chosen for. lb_screen itself isn't changed.
    return lb_board_name(entry.name, clamp_stage(s.stage, entry.stages) + 1, s.mode);
}

// Each call restarts the wait, so quick changes end in one fetch: requests at 1000, 1100 and 1200
// ms lead to a single search at 1450 ms.
void lb_refresh(i64 now_ns) {
    lb_screen.refresh = true;
    lb_screen.request_ns = now_ns;
}

void lb_frame_fetch() { lb_frame_fetch_at(clock_steady_ns()); }

void lb_frame_fetch_at(i64 now_ns) {
    Lb_State& s = lb_screen;
    if (!s.refresh) return;
    if (s.request_ns != 0 && now_ns - s.request_ns < LB_REFRESH_NS) return;
    s.refresh = false;
    std::string name = lb_screen_board();
    std::string key = name + (s.scope == 0 ? "|t" : s.scope == 1 ? "|a" : "|f");
    if (key.size() > LB_KEY_MAX) key.resize(LB_KEY_MAX);
    // Going back to the board already loaded within the wait costs no new fetch. A failed list is
    // the exception, so asking again retries it.
    if (key == s.last_key && s.list_state != RANK_FAILED) return;
    s.last_key = key;
    if (name.empty()) return;
    fetch_clear(&s);
    if (!steam_is_up()) return;
    s.fetch_scope = s.scope;
    s.me = steam_user_id();
    s.find_call = steam_board_find(name);
    s.list_state = s.me_state = s.find_call ? RANK_FINDING : RANK_FAILED;
}

std::string_view lb_body_key() {
    const Lb_State& s = lb_screen;
    if (!steam_is_up()) return "leaderboard.no_steam";
    // The pending refresh is tested before the list's state, so "loading" replaces the old rows
    // during the wait too.
    if (s.refresh || s.list_state == RANK_FINDING) return "leaderboard.loading";
    if (s.list_state == RANK_NO_ENTRY) return "leaderboard.empty";
    if (s.list_state == RANK_FAILED) return "leaderboard.failed";
    if (s.list_state != RANK_FOUND || !s.rows.empty()) return "";
    // Uses the scope the rows were asked for, not the one now selected.
    if (s.fetch_scope == 0) return "leaderboard.empty";
    if (s.fetch_scope == 2) return "leaderboard.no_friends";
    return s.tab == 1 ? "leaderboard.not_ranked_daily" : "leaderboard.not_ranked";
}

// ---- opening and choosing ----

void lb_open() {
    Lb_State& s = lb_screen;
    s.open = true;
    s.picker_open = false;
    // Without this, reopening on the same board would match the old key and keep the old rows.
    s.last_key.clear();
    lb_refresh(0);
    if (player_settings.cursor_hidden) {
        app_show_mouse(true);
        player_settings.cursor_hidden = false;
    }
}

void lb_open_for_run() {
    Lb_State& s = lb_screen;
    if (daily_state.active) {
        s.tab = 1;
        // A run can outlast midnight UTC, which makes its day yesterday's. A day older than that
        // falls back to today's tab.
        s.day_offset = lb_day(1) == daily_state.current.day ? 1 : 0;
    } else {
        s.tab = 0;
        s.mode = run_mode_now();
        const std::string base = run_board_base();
        for (i64 e : lb_maps()) {
            // If no listed scenario has this name, the earlier selection stays.
            if (scenario_list[(size_t)e].name != base) continue;
            s.scenario = e;
            s.stage = campaign_run.active ? campaign_run.stage : 0;
            break;
        }
    }
    lb_open();
}

// An index outside the list counts as having no stages, which puts the stage at 0. Otherwise the
// stage is kept if it fits: stage 4 becomes 2 in a scenario with three stages.
void campaign_select(i64 e) {
    Lb_State& s = lb_screen;
    s.scenario = e;
    i64 stages = e >= 0 && e < (i64)scenario_list.size() ? scenario_list[(size_t)e].stages : 0;
    s.stage = clamp_stage(s.stage, stages);
    lb_refresh(clock_steady_ns());
}

i64 lb_stage_step(i64 stage, i64 stages, i64 dir) {
    // Stepping modulo 0 has no answer: a scenario without stages stays put.
    if (stages <= 0) return stage;
    // The remainder takes the sign of the dividend: from stage 0 of 5, one step back gives -1,
    // which becomes 4.
    i64 s = (stage + dir) % stages;
    return s < 0 ? s + stages : s;
}

void lb_scenario_step(i64 dir) {
    std::vector<i64> maps = lb_maps();
    if (maps.empty()) return;
    i64 n = (i64)maps.size();
    // Steps through positions in maps rather than scenario_list indices, so unlisted entries are
    // passed over. The search succeeds because effective_scenario returns a member of a non-empty
    // maps. No refresh is requested here, unlike in campaign_select.
    i64 at = std::find(maps.begin(), maps.end(), effective_scenario(maps)) - maps.begin();
    Lb_State& s = lb_screen;
    s.scenario = maps[(size_t)lb_stage_step(at, n, dir)];
    s.stage = clamp_stage(s.stage, scenario_list[(size_t)s.scenario].stages);
}

// ---- the picker ----

Lb_Geometry lb_geometry(f32 W, f32 H) {
    Lb_Geometry g;
    g.w = std::min(W - 64, 760.0f);
    g.x0 = std::round((W - g.w) / 2);
    g.x1 = g.x0 + g.w;
    // A height of 720 gives (628 - 254) / 28, so 13 rows; 1080 gives 15, cut to 14; a very low
    // window still gets 3.
    g.rows = std::clamp<i64>((i64)std::trunc((std::min(H - 92, 692.0f) - 254) / 28), 3, 14);
    return g;
}

void lb_scroll_clamp(i64 r) {
    Lb_State& s = lb_screen;
    i64 rows = (i64)lb_drop_rows().size();
    // Moves the scroll just far enough: with 5 rows shown from 0 and row 7 selected, it becomes 3,
    // showing rows 3 to 7. The last clamp covers a list that has become shorter.
    if (s.picker_sel >= 0) {
        if (s.picker_sel < s.picker_scroll) s.picker_scroll = s.picker_sel;
        else if (s.picker_sel >= s.picker_scroll + r) s.picker_scroll = s.picker_sel - r + 1;
    }
    s.picker_scroll = std::clamp<i64>(s.picker_scroll, 0, std::max<i64>(rows - r, 0));
}

i64 lb_row_at(const Lb_Geometry& g, f32 x, f32 y) {
    // The test against 242 is needed because truncation would turn a point just above the list
    // into row 0. With a scroll of 3, y 300 is visible row 2 and so picker row 5.
    if (x < g.x0 || x > g.x1 || y < 242) return -1;
    i64 row = (i64)std::trunc((y - 242) / 28);
    if (row >= g.rows) return -1;
    i64 at = row + lb_screen.picker_scroll;
    return at < (i64)lb_drop_rows().size() ? at : -1;
}

void lb_reset_selection(i64 r) {
    Lb_State& s = lb_screen;
    s.picker_scroll = 0;
    s.picker_sel = lb_drop_rows().empty() ? -1 : 0;
    lb_scroll_clamp(r);
}
