// Steam: start-up, the calls the online services make (achievements, stats,
// leaderboards, names), and the one dispatcher of callbacks and call results.
// Every call goes through a backend: Local (the default: this machine's own
// achievements and boards in one per-user folder), Off (BRINDLEMARK_STEAM=off:
// Steam never starts, so every caller takes its "Steam down" path) or a fake
// that tests install (tests/support/steam_fake.h). Every call checks that Steam is up
// and, when it is not, refuses (false, 0 or empty).
// Asynchronous calls return a call handle (0: refused); the finished call is
// announced by the next frame's dispatch as a callback of kind
// STEAM_CB_CALL_COMPLETED, offered in order to the Workshop, the co-op lobby
// creation and the leaderboards (steam_hooks below); the owner reads the
// result with steam_call_result.
// Entry points: steam_init, steam_is_up, steam_shutdown, steam_hooks, steam_dispatch,
// steam_lobby_events_drain, steam_open_url, steam_achievement_*, steam_board_*,
// steam_call_result, steam_user_id, steam_persona_name.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"

using Steam_Call = u64;     // an asynchronous call's handle; 0: refused
using Steam_Board = u64;    // a leaderboard's handle; 0: none
using Steam_Entries = u64;  // a download's entries, read with steam_board_entry
using Steam_Id = u64;       // a user's 64-bit Steam ID

// The game's own Steam application id (a build setting).
#ifndef BM_STEAM_APP_ID
#define BM_STEAM_APP_ID 1
#endif
constexpr u32 STEAM_APP_ID = BM_STEAM_APP_ID;

// Callback kinds.
enum : i32 {
    STEAM_CB_JOIN_REQUESTED = 333,   // a friend asks to join a lobby
    STEAM_CB_LOBBY_ENTER = 504,      // a lobby was entered (or not)
    STEAM_CB_LOBBY_CHAT_UPDATE = 506,  // a lobby member came or went
    STEAM_CB_LOBBY_CREATED = 513,    // also the kind of a lobby creation's call result
    STEAM_CB_CALL_COMPLETED = 703,   // an asynchronous call finished
    STEAM_CB_SESSION_REQUEST = 1251,
    STEAM_CB_SESSION_FAILED = 1252,
    STEAM_CB_ITEM_INSTALLED = 3405,
    STEAM_CB_ITEM_DOWNLOADED = 3406,
    STEAM_CB_SUBSCRIPTIONS_CHANGED = 3418,
};
// Call result kinds of the leaderboards.
enum : i32 {
    STEAM_RESULT_BOARD_FOUND = 1104,       // Steam_Board_Found
    STEAM_RESULT_ENTRIES_DOWNLOADED = 1105,  // Steam_Entries_Downloaded
    STEAM_RESULT_SCORE_UPLOADED = 1106,    // Steam_Score_Uploaded
};
// Call result kinds of the Workshop (user-generated content and remote storage).
enum : i32 {
    STEAM_RESULT_UGC_SUBSCRIBED = 1313,    // Steam_Ugc_Subscribed
    STEAM_RESULT_UGC_UNSUBSCRIBED = 1315,  // Steam_Ugc_Subscribed
    STEAM_RESULT_UGC_DOWNLOAD = 1317,      // Steam_Ugc_Download (a preview's content)
    STEAM_RESULT_UGC_QUERY = 3401,         // Steam_Ugc_Query_Done
    STEAM_RESULT_UGC_CREATED = 3403,       // item creation (publishing)
    STEAM_RESULT_UGC_SUBMITTED = 3404,     // item update (publishing)
    STEAM_RESULT_UGC_VOTE_SET = 3408,      // Steam_Ugc_Vote_Set
    STEAM_RESULT_UGC_VOTE_GET = 3409,      // Steam_Ugc_Vote_Get
};
// Board settings.
enum : i32 {
    STEAM_SORT_ASCENDING = 1,
    STEAM_SORT_DESCENDING = 2,  // higher scores rank first
    STEAM_DISPLAY_NUMERIC = 1,
    STEAM_UPLOAD_KEEP_BEST = 1,
    STEAM_UPLOAD_FORCE = 2,
};
enum class Steam_Board_Request : u8 {
    Global = 0,            // ranks start .. end
    Global_Around_User = 1,  // start .. end relative to the user's rank (-4 .. 5; 0 .. 0 for the user alone)
    Friends = 2,           // the user's friends (and the user); the range is ignored
};
// The user state change bits of STEAM_CB_LOBBY_CHAT_UPDATE.
enum : u32 { STEAM_MEMBER_LEFT = 0x02, STEAM_MEMBER_DISCONNECTED = 0x04, STEAM_MEMBER_KICKED = 0x08, STEAM_MEMBER_BANNED = 0x10 };

// One callback message; which fields mean something depends on the kind.
struct Steam_Callback {
    i32 kind = 0;          // STEAM_CB_*
    Steam_Call call = 0;   // 703: the finished call
    i32 call_kind = 0;     // 703: its result kind
    bool io_failure = false;  // 703: the call failed
    u64 lobby = 0;         // 333, 504, 506, 513
    Steam_Id user = 0;     // 333: the friend; 506: the member who changed; 1251, 1252: the remote user
    i32 result = 0;        // 504: the enter response (1 success); 513, 3406: the result (1 OK)
    u32 state_change = 0;  // 506: STEAM_MEMBER_* bits
    u32 app = 0;           // 3405, 3406: the application the item belongs to
    u64 item = 0;          // 3405, 3406: the Workshop item
};

// Call results.
struct Steam_Board_Found {  // STEAM_RESULT_BOARD_FOUND
    Steam_Board board = 0;
    bool found = false;  // false: no board of that name (or it could not be made)
};
struct Steam_Score_Uploaded {  // STEAM_RESULT_SCORE_UPLOADED
    bool success = false;
    Steam_Board board = 0;
    i32 score = 0;          // the score sent
    bool changed = false;   // the board's score for the user changed (a new best)
    i32 new_rank = 0;       // the user's global rank now
    i32 previous_rank = 0;  // the rank before, 0 when the user had no entry
};
struct Steam_Entries_Downloaded {  // STEAM_RESULT_ENTRIES_DOWNLOADED
    Steam_Board board = 0;
    Steam_Entries entries = 0;  // read with steam_board_entry
    i32 count = 0;              // entries downloaded
};
struct Steam_Lobby_Created {  // STEAM_CB_LOBBY_CREATED, as a call result
    i32 result = 0;  // 1 OK
    u64 lobby = 0;
};
struct Steam_Ugc_Query_Done {  // STEAM_RESULT_UGC_QUERY
    u64 query = 0;     // the query's handle
    i32 result = 0;    // 1 OK
    u32 returned = 0;  // results on this page
    u32 total = 0;     // matching items in all
    bool cached = false;
};
struct Steam_Ugc_Subscribed {  // STEAM_RESULT_UGC_SUBSCRIBED and _UNSUBSCRIBED
    i32 result = 0;
    u64 item = 0;
};
struct Steam_Ugc_Vote_Set {  // STEAM_RESULT_UGC_VOTE_SET
    u64 item = 0;
    i32 result = 0;
    bool up = false;
};
struct Steam_Ugc_Vote_Get {  // STEAM_RESULT_UGC_VOTE_GET
    u64 item = 0;
    i32 result = 0;
    bool up = false, down = false, skipped = false;
};
struct Steam_Ugc_Download {  // STEAM_RESULT_UGC_DOWNLOAD
    i32 result = 0;
    u64 handle = 0;  // the content handle
    u32 app = 0;
    i32 size = 0;    // bytes of the content
    char name[260] = {};
    Steam_Id owner = 0;
};
// One item of a query's answer (the published item's details).
struct Steam_Ugc_Details {
    u64 id = 0;
    i32 result = 0;
    u32 creator_app = 0, consumer_app = 0;
    char title[129] = {};
    char description[8000] = {};
    Steam_Id owner = 0;
    u32 created = 0, updated = 0;  // Unix seconds
    bool banned = false;
    char tags[1025] = {};  // comma-separated
    u64 file = 0;          // content handles
    u64 preview = 0;
    i32 file_size = 0;     // bytes
    i32 preview_size = 0;
    u32 votes_up = 0, votes_down = 0;
};
constexpr u64 STEAM_UGC_QUERY_INVALID = ~(u64)0;
// Publishing's answers: an item made, an item update submitted.
struct Steam_Ugc_Created {  // STEAM_RESULT_UGC_CREATED
    i32 result = 0;   // 1 OK
    u64 item = 0;     // the new item
    bool legal = false;  // the player must accept the Workshop legal agreement first
};
struct Steam_Ugc_Submitted {  // STEAM_RESULT_UGC_SUBMITTED
    i32 result = 0;   // 1 OK; 9 no such item
    bool legal = false;
    u64 item = 0;
};
constexpr u64 STEAM_UGC_UPDATE_INVALID = ~(u64)0;  // no item update

struct Steam_Entry {
    Steam_Id user = 0;
    i32 rank = 0;   // global rank, from 1
    i32 score = 0;
};

// The co-op lobby's events, queued by the dispatcher and handled a frame later.
enum class Lobby_Event_Kind : u8 {
    Created = 0, Create_Failed = 1, Entered = 2, Enter_Failed = 3,
    Join_Requested = 4, Member_Left = 5, Session_Request = 6, Session_Failed = 7,
};
struct Lobby_Event {
    Lobby_Event_Kind kind = Lobby_Event_Kind::Created;
    u64 lobby = 0;      // Steam id of the lobby
    Steam_Id user = 0;  // Steam id of the user concerned
};

struct Steam_State {
    bool up = false;           // started, the interfaces open
    Steam_Call lobby_create = 0;  // the co-op lobby creation in progress (set by co-op), 0: none
    std::vector<Lobby_Event> lobby_events;  // first in, first out
};
extern Steam_State steam_state;

// Start and stop. steam_init starts Steam once (true at once when up); a
// failed start prints "Steam: init failed (%d): %s" and returns false.
bool steam_init();
bool steam_is_up();
void steam_shutdown();
// "local", "off" or "fake": the backend in use (frame_shot's report).
const char* steam_backend_name();

// Where the dispatch hands what it routes to owners above the Steam layer:
// they must act inside the dispatch, which cannot know them. Each defaults
// to doing nothing and is registered at start-up by its owner; tests put
// their own in and restore the entry afterwards.
struct Steam_Hooks {
    // A finished call nobody below claimed; true when claimed. Owner: the
    // leaderboards (online/leaderboard.h leaderboard_steam_register).
    bool (*lb_on_call_result)(Steam_Call call);
    // A queued lobby event, a frame after it came. Owner: the co-op lobby
    // (coop/coop_lobby.h coop_lobby_steam_register).
    void (*lobby_on_callback)(const Lobby_Event& e);
};
extern Steam_Hooks steam_hooks;

// Once a frame: every callback since the last frame, routed by kind; a
// finished call is offered to the Workshop, the lobby creation and the
// leaderboards, first claim wins, and a call nobody claims is ignored.
void steam_dispatch();
// The same with the owners given (steam_dispatch gives the Workshop's and steam_hooks').
struct Steam_Routes {
    bool (*ugc_on_call_result)(Steam_Call call);  // the Workshop's pending calls
    bool (*lb_on_call_result)(Steam_Call call);   // the leaderboards' calls
    void (*ugc_on_callback)(i32 id, const Steam_Callback& data);  // Workshop callbacks 3405, 3406, 3418
};
void steam_dispatch_through(const Steam_Routes& routes);
// Once a frame, before the co-op frame: the queued lobby events, each handed
// to the co-op lobby's handler.
void steam_lobby_events_drain();

// Lobbies. A creation (at most max_members) answers with a Steam_Lobby_Created
// call result (set steam_state.lobby_create to its handle); a join with a
// STEAM_CB_LOBBY_ENTER callback. 0, false or empty while Steam is down.
Steam_Call steam_lobby_create(i32 max_members);
Steam_Call steam_lobby_join(u64 lobby);
void steam_lobby_leave(u64 lobby);
Steam_Id steam_lobby_owner(u64 lobby);
i32 steam_lobby_member_count(u64 lobby);
Steam_Id steam_lobby_member(u64 lobby, i32 index);
// The owner's key-value data of its lobby (the local backend's lobbies carry
// their direct link this way).
bool steam_lobby_data_set(u64 lobby, std::string_view key, std::string_view value);
std::string steam_lobby_data(u64 lobby, std::string_view key);
// This game among lobby members: the user's Steam ID; the local backend tells
// two running games of one login apart.
Steam_Id steam_lobby_self();
// The overlay's invite dialog for a lobby (false: none opened) and whether the
// overlay is on (the local backend has none).
bool steam_invite_dialog(u64 lobby);
bool steam_overlay_enabled();
// Accepts a networking session a user asked for; false when not accepted.
bool steam_session_accept(Steam_Id user);

// The overlay's web page; false (nothing opened) when Steam is down, the URL
// is empty or the backend has no overlay (the local one has none).
bool steam_open_url(std::string_view url);

// Achievements and stats. get: false when the call failed, else *unlocked.
bool steam_achievement_get(std::string_view api_name, bool* unlocked);
bool steam_achievement_set(std::string_view api_name);
bool steam_stats_store();
bool steam_stats_reset_all(bool achievements_too);

// Leaderboards (asynchronous; 0 when refused).
Steam_Call steam_board_find_or_create(std::string_view name, i32 sort, i32 display);
Steam_Call steam_board_find(std::string_view name);
Steam_Call steam_board_upload(Steam_Board board, i32 method, i32 score);
Steam_Call steam_board_download(Steam_Board board, Steam_Board_Request request, i32 start, i32 end);
// Entry `index` of a finished download; false when there is none.
bool steam_board_entry(Steam_Entries entries, i32 index, Steam_Entry* out);
i32 steam_board_entry_count(Steam_Board board);

// A finished call's result, read while its STEAM_CB_CALL_COMPLETED is being
// dispatched. False when there is no such result of that kind; *io_failure
// tells a call that completed but failed. Either way the call failed.
bool steam_call_result(Steam_Call call, Steam_Board_Found* out, bool* io_failure);
bool steam_call_result(Steam_Call call, Steam_Entries_Downloaded* out, bool* io_failure);
bool steam_call_result(Steam_Call call, Steam_Score_Uploaded* out, bool* io_failure);
bool steam_call_result(Steam_Call call, Steam_Lobby_Created* out, bool* io_failure);
// The same for any result record: the kind (STEAM_RESULT_*) and its size.
bool steam_call_result_read(Steam_Call call, i32 kind, void* out, size_t size, bool* io_failure);

// Users. The request asks for a user's name (true while it is on its way);
// the name is empty or "[unknown]" until known.
Steam_Id steam_user_id();
bool steam_user_info_request(Steam_Id user, bool name_only);
std::string steam_persona_name(Steam_Id user);

