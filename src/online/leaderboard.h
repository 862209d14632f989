// Leaderboards: every stage of every campaign, per run mode, and every daily
// challenge has a board of its own, named by lb_board_name (or
// daily_run_name). A won stage uploads the civilians saved (keep-best) and
// fetches the player's rank back for the end screen (leaderboard_lookup,
// run_rank); the leaderboard screen fetches the top ten, the ten around the
// player or the friends, and the player's own place (lb_frame_fetch into
// lb_screen). Steam's finished calls come back through lb_on_call_result.
// The screen's state and the procedures its widgets and keys drive live here
// too (opening, scenario choice, stage wrap, the picker's rows and scroll);
// its layout, drawing and input are menus/leaderboard_screen.h's.
// Entry points: lb_board_name, daily_run_name, lb_day, leaderboard_lookup,
// run_rank, lb_on_call_result, lb_frame_fetch, lb_screen, lb_maps,
// lb_drop_rows, lb_open, lb_open_for_run, campaign_select, lb_stage_step,
// lb_scenario_step, lb_picker_geometry, lb_scroll_clamp, lb_row_at,
// lb_reset_selection, lb_refresh, lb_scenario_shown.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/game_status.h"

constexpr size_t LB_NAME_MAX = 128;    // Steam's longest board name
constexpr size_t LB_KEY_MAX = 160;     // the screen's request key
constexpr size_t LB_SEARCH_MAX = 48;   // the picker's filter text
constexpr i32 LB_ROWS_MAX = 10;        // rows a list download keeps
constexpr i64 LB_REFRESH_NS = 250000000;  // a refresh waits this long for the next change

// The board of a stage: "<base> - Scenario <n>", with " - Hardcore" or
// " - Ultra Hardcore" before " - Scenario" in those modes; cut to 128 bytes
// (never inside a UTF-8 character); empty for an unknown run mode.
std::string lb_board_name(std::string_view base, i64 stage_number, Run_Mode mode);
// The daily challenge's board for a day yyyymmdd: "Daily Challenge yyyy-mm-dd".
std::string daily_run_name(i64 day);
// The UTC calendar day (yyyymmdd) of now, moved by the daily challenge's day
// shift, `days_back` days back.
i64 lb_day(i64 days_back);
// The same for a given time (seconds since 1970, UTC) moved by `days` days.
i64 lb_day_at(i64 unix_seconds, i64 days);

// Where a result stands: the run's rank and the screen's list and own entry.
enum : u8 { RANK_NONE = 0, RANK_FINDING = 1, RANK_FOUND = 2, RANK_NO_ENTRY = 3, RANK_FAILED = 4 };

// The last battle's result on its board, as the end screen reads it (whether
// the run has a board, is modded or unranked, and when it ended, are
// campaign/battle_end.h's Battle_Result, set by the same lookup).
struct Run_Rank {
    u8 state = RANK_NONE;  // RANK_*
    i32 generation = 0;    // raised by every battle end: a late answer to an older one changes nothing
    i32 rank = 0;          // the player's global rank
    i32 entries = 0;       // entries on the board
    i32 score = 0;         // the player's best on the board
    i32 new_rank = 0;      // the rank the upload reported, when it made a new best
    i32 previous_rank = 0; // the rank before that new best; 0: no entry before
    bool improved = false; // the upload made a new best
};
extern Run_Rank run_rank;

// A board call chain started at a battle end.
struct Lb_Pending {
    i32 id = 0;              // the generation it belongs to
    u8 stage = 0;            // 0 finding the board, 1 uploading, 2 downloading the player's entry
    u64 call = 0;            // Steam's call handle
    u64 board = 0;           // once found
    i32 score = 0;           // to upload; negative: the player's entry is only looked up
};
extern std::vector<Lb_Pending> lb_pending;

// The battle end's leaderboard step (after the usage record, won or lost):
// the marks of Battle_Result, then, for a won and ranked run, the upload and
// the rank's lookup.
void leaderboard_lookup(bool won);
// Every finished Steam call is offered here; true when it was one of the
// leaderboards' (the screen's first, then the battle end's).
bool lb_on_call_result(u64 call);
// At start-up: the leaderboards take their finished calls from Steam's
// dispatch (steam_hooks.lb_on_call_result).
void leaderboard_steam_register();

struct Lb_Row {
    u64 user = 0;   // Steam ID
    i32 rank = 0;
    i32 score = 0;
};

// The leaderboard screen's state and its fetch state.
struct Lb_State {
    bool open = false;
    u8 tab = 0;                 // 0 campaigns, 1 daily
    i64 scenario = 0;           // index into scenario_list
    i64 stage = 0;              // stage index of that scenario
    i64 day_offset = 0;         // 0 today, 1 yesterday
    Run_Mode mode = Run_Mode::Normal;
    u8 scope = 0;               // 0 top, 1 around, 2 friends
    bool refresh = false;       // the board must be fetched again
    i64 request_ns = 0;         // when the refresh was asked for (steady clock); 0: at once
    bool picker_open = false;
    std::string search;         // the picker's filter, at most LB_SEARCH_MAX characters
    i64 picker_scroll = 0;      // first visible picker row
    i64 picker_sel = -1;        // highlighted picker row, -1 none
    // Fetch state.
    u8 list_state = RANK_NONE;  // RANK_*
    u8 me_state = RANK_NONE;    // RANK_*
    u8 fetch_scope = 0;         // the scope the list was asked for
    u64 find_call = 0, list_call = 0, me_call = 0;
    u64 board = 0;
    std::vector<Lb_Row> rows;   // at most LB_ROWS_MAX
    i32 entry_count = 0;
    bool count_read = false;    // entry_count holds the board's count
    u64 me = 0;                 // the player's Steam ID
    i32 me_rank = 0, me_score = 0;
    std::string last_key;       // board name + "|t", "|a" or "|f"
};
extern Lb_State lb_screen;

// The listed scenarios: indices into scenario_list of the game's own
// campaigns and scenarios with at least one stage (not the "(default)" entry).
std::vector<i64> lb_maps();
// The picker's rows: listed scenarios whose display name holds the search
// text, both folded to lower case in the current code page.
std::vector<i64> lb_drop_rows();
// The scenario the campaigns tab shows: the selected one when it is listed,
// else the first listed one; -1 with none.
i64 lb_scenario_shown();
// Its stage count (0 with none).
i64 lb_stages_shown();
// The board name the screen shows now (empty when no scenario is listed).
std::string lb_screen_board();
// Asks for a refresh at `now_ns` (0: at once).
void lb_refresh(i64 now_ns);
// The screen's fetch step, each frame before it is drawn; the _at form takes the clock.
void lb_frame_fetch();
void lb_frame_fetch_at(i64 now_ns);

// The text key of the message the board's body shows in place of its rows:
// no Steam, loading, empty, failed, or for a loaded list without rows, by
// scope (empty, not ranked on either tab, no friends); "" when rows show.
std::string_view lb_body_key();

// The main menu's button: the screen as it was left, picker closed, fetched at once.
void lb_open();
// The end screen's VIEW LEADERBOARD and the console row: the board of this
// run (the daily tab on a daily run, yesterday when that was its day).
void lb_open_for_run();
// Makes listed scenario index `e` (into scenario_list) the selected one.
void campaign_select(i64 e);
// The stage one step back (dir -1) or on (+1), wrapping over `stages`
// stages; with no stages the stage stays.
i64 lb_stage_step(i64 stage, i64 stages, i64 dir);
// The previous (-1) or next (+1) listed scenario, cyclic, its stage clamped.
void lb_scenario_step(i64 dir);

// The screen's width and the picker's visible rows for a window of W x H UI units.
struct Lb_Geometry {
    f32 x0 = 0, x1 = 0, w = 0;  // content from x0 to x1
    i64 rows = 3;               // picker rows shown (3..14)
};
Lb_Geometry lb_geometry(f32 W, f32 H);
// Keeps the highlighted picker row in view and the scroll in range (r rows shown).
void lb_scroll_clamp(i64 r);
// The picker row (index into lb_drop_rows) under a point, or -1.
i64 lb_row_at(const Lb_Geometry& g, f32 x, f32 y);
// Scroll to the top and highlight the first picker row.
void lb_reset_selection(i64 r);
