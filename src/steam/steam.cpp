/*
 * Puts one set of Steam calls over an exchangeable backend. The call wrappers forward to it only
 * while steam_state.up is set, so steam_init must succeed first; otherwise they answer 0, false or
 * an empty string. steam_dispatch pumps the backend and routes what arrives: workshop callbacks to
 * the ugc functions, finished calls to the owner that claims them, and lobby callbacks into a
 * queue in steam_state. steam_lobby_events_drain hands that queue to the lobby hook separately, so
 * lobby handlers do not run in the middle of the pump.
 */
#include "steam/steam.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "steam/steam_backend.h"
#include "steam/workshop.h"

Steam_State steam_state;

static Steam_Backend* backend_chosen = nullptr;
static bool steam_failure_told = false;

// Chosen on first use and then kept. Only the exact text off selects the backend that never
// starts; with the variable unset, or spelled OFF, the local one is taken. Later changes to the
// variable go unnoticed while a backend is set.
static Steam_Backend* backend() {
    if (!backend_chosen) {
        const char* pick = getenv("BRINDLEMARK_STEAM");
        backend_chosen = pick && strcmp(pick, "off") == 0 ? steam_backend_off() : steam_backend_local();
    }
    return backend_chosen;
}

// The shutdown comes first because it goes through backend(), which must still return the backend
// that was started. A null b makes the next backend() choose from the environment again. Clearing
// the told flag lets the new backend report its own failure.
void steam_backend_set(Steam_Backend* b) {
    steam_shutdown();
    backend_chosen = b;
    steam_failure_told = false;
}

const char* steam_backend_name() { return backend()->name(); }
Steam_Backend* steam_backend() { return backend(); }

// Once up, further calls return at once. A failure is not final: the next call tries the backend
// again, and only the message is held back.
bool steam_init() {
    if (steam_state.up) return true;
    i32 code = 0;
    std::string error;
    if (!backend()->init(&code, &error)) {
        // Both the command line's start-up and the window's init ask; the
        // console hears the failure once.
        if (!steam_failure_told) printf("Steam: init failed (%d): %s\n", code, error.c_str());
        steam_failure_told = true;
        return false;
    }
    steam_state.up = true;
    return true;
}

bool steam_is_up() { return steam_state.up; }

// ugc_shutdown runs while up is still set and the backend still open, so the wrappers work during
// it. Replacing the whole state clears up and also drops lobby events that were not yet drained.
// The chosen backend stays, so a later steam_init starts the same one.
void steam_shutdown() {
    if (!steam_state.up) return;
    ugc_shutdown();
    backend()->shutdown();
    steam_state = Steam_State{};
}

// ---------------------------------------------------------------------------
// Dispatch

static void lobby_event_push(Lobby_Event_Kind kind, u64 lobby, Steam_Id user) {
    steam_state.lobby_events.push_back(Lobby_Event{kind, lobby, user});
}

// A finished call, offered to its owners in order; the first claim wins.
static void call_route(const Steam_Routes& r, Steam_Call call) {
    if (r.ugc_on_call_result && r.ugc_on_call_result(call)) return;
    // The zero test matters: with no creation pending lobby_create is 0, and a call of 0 would
    // otherwise match it.
    if (call != 0 && call == steam_state.lobby_create) {
        // Cleared here so that a lobby-created callback arriving afterwards finds 0 and queues no
        // second event.
        steam_state.lobby_create = 0;
        Steam_Lobby_Created r;
        bool failed = false;
        const bool read = steam_call_result(call, &r, &failed);
        // Success needs all three: the result was read, the call did not fail, and its result is
        // 1. If the read itself fails, the failure event carries lobby 0.
        if (read && !failed && r.result == 1) lobby_event_push(Lobby_Event_Kind::Created, r.lobby, 0);
        else lobby_event_push(Lobby_Event_Kind::Create_Failed, read ? r.lobby : 0, 0);
        return;
    }
    if (r.lb_on_call_result && r.lb_on_call_result(call)) return;
}

static void callback_route(const Steam_Routes& r, const Steam_Callback& c) {
    switch (c.kind) {
        case STEAM_CB_JOIN_REQUESTED: lobby_event_push(Lobby_Event_Kind::Join_Requested, c.lobby, c.user); break;
        case STEAM_CB_LOBBY_ENTER:
            lobby_event_push(c.result == 1 ? Lobby_Event_Kind::Entered : Lobby_Event_Kind::Enter_Failed, c.lobby, 0);
            break;
        case STEAM_CB_LOBBY_CHAT_UPDATE:
            // state_change is a set of bits, so one of the four ways out is enough. A change with
            // none of them queues nothing.
            if (c.state_change & (STEAM_MEMBER_LEFT | STEAM_MEMBER_DISCONNECTED | STEAM_MEMBER_KICKED | STEAM_MEMBER_BANNED))
                lobby_event_push(Lobby_Event_Kind::Member_Left, c.lobby, c.user);
            break;
        case STEAM_CB_LOBBY_CREATED:
            // Whichever comes first, this callback or the call's result, settles it.
            if (steam_state.lobby_create == 0) break;
            steam_state.lobby_create = 0;
            lobby_event_push(c.result == 1 ? Lobby_Event_Kind::Created : Lobby_Event_Kind::Create_Failed, c.lobby, 0);
            break;
        case STEAM_CB_CALL_COMPLETED: call_route(r, c.call); break;
        case STEAM_CB_SESSION_REQUEST: lobby_event_push(Lobby_Event_Kind::Session_Request, 0, c.user); break;
        case STEAM_CB_SESSION_FAILED: lobby_event_push(Lobby_Event_Kind::Session_Failed, 0, c.user); break;
        // These three share one handler, which is given the kind to tell them apart; routes
        // without that handler drop them.
        case STEAM_CB_ITEM_INSTALLED:
        case STEAM_CB_ITEM_DOWNLOADED:
        case STEAM_CB_SUBSCRIPTIONS_CHANGED:
            if (r.ugc_on_callback) r.ugc_on_callback(c.kind, c);
            break;
        default: break;
    }
}

// Defaults until other code puts its own functions here: the first claims no call, and the second
// discards each lobby event it is given.
Steam_Hooks steam_hooks = {
    .lb_on_call_result = [](Steam_Call) { return false; },
    .lobby_on_callback = [](const Lobby_Event&) {},
};

// The hook is read on each call, so a replaced lb_on_call_result takes effect at the next
// dispatch.
void steam_dispatch() {
    steam_dispatch_through(Steam_Routes{ugc_on_call_result, steam_hooks.lb_on_call_result, ugc_on_callback});
}

// Takes the receivers as a parameter, so a caller can dispatch to others than the usual ones; a
// null receiver is skipped.
void steam_dispatch_through(const Steam_Routes& routes) {
    if (!steam_state.up) return;
    Steam_Backend* b = backend();
    b->run_frame();
    Steam_Callback c;
    // Each callback is routed before it is freed, so a finished call's result is read while its
    // completion callback is still held. The free must come before the next fetch.
    while (b->next_callback(&c)) {
        callback_route(routes, c);
        b->free_last_callback();
    }
}

void steam_lobby_events_drain() {
    // The handler may queue more (it may leave a lobby): take the queue first.
    std::vector<Lobby_Event> events;
    // Events the handler pushes land in the emptied queue and wait for the next drain. Looping
    // over the live vector instead could invalidate its iterators when it grows.
    events.swap(steam_state.lobby_events);
    for (const Lobby_Event& e : events)
        steam_hooks.lobby_on_callback(e);
}

// 0 stands for no call made, and steam_call_result_read refuses it. A caller that stores the
// returned call should expect 0 while Steam is down.
Steam_Call steam_lobby_create(i32 max_members) { return steam_state.up ? backend()->lobby_create(max_members) : 0; }
Steam_Call steam_lobby_join(u64 lobby) { return steam_state.up && lobby != 0 ? backend()->lobby_join(lobby) : 0; }
void steam_lobby_leave(u64 lobby) {
    if (steam_state.up && lobby != 0) backend()->lobby_leave(lobby);
}
Steam_Id steam_lobby_owner(u64 lobby) { return steam_state.up ? backend()->lobby_owner(lobby) : 0; }
i32 steam_lobby_member_count(u64 lobby) { return steam_state.up ? backend()->lobby_member_count(lobby) : 0; }
Steam_Id steam_lobby_member(u64 lobby, i32 index) { return steam_state.up ? backend()->lobby_member(lobby, index) : 0; }
bool steam_lobby_data_set(u64 lobby, std::string_view key, std::string_view value) {
    return steam_state.up && backend()->lobby_data_set(lobby, key, value);
}
std::string steam_lobby_data(u64 lobby, std::string_view key) {
    return steam_state.up ? backend()->lobby_data(lobby, key) : std::string();
}
Steam_Id steam_lobby_self() { return steam_state.up ? backend()->lobby_self() : 0; }
bool steam_invite_dialog(u64 lobby) { return steam_state.up && backend()->invite_dialog(lobby); }
bool steam_overlay_enabled() { return steam_state.up && backend()->overlay_enabled(); }
bool steam_session_accept(Steam_Id user) { return steam_state.up && backend()->session_accept(user); }

// ---------------------------------------------------------------------------
// Calls: each refuses while Steam is down.

bool steam_open_url(std::string_view url) {
    if (!steam_state.up || url.empty()) return false;
    // A string_view need not end in a zero byte, so the backend gets an owned string.
    return backend()->open_url(std::string(url));
}

bool steam_achievement_get(std::string_view api_name, bool* unlocked) {
    *unlocked = false;
    return steam_state.up && backend()->achievement_get(api_name, unlocked);
}
bool steam_achievement_set(std::string_view api_name) { return steam_state.up && backend()->achievement_set(api_name); }
bool steam_stats_store() { return steam_state.up && backend()->stats_store(); }
bool steam_stats_reset_all(bool achievements_too) {
    return steam_state.up && backend()->stats_reset_all(achievements_too);
}

Steam_Call steam_board_find_or_create(std::string_view name, i32 sort, i32 display) {
    return steam_state.up ? backend()->board_find(name, true, sort, display) : 0;
}
// Same backend call as steam_board_find_or_create, but with the create flag false; sort and
// display are passed as 0.
Steam_Call steam_board_find(std::string_view name) {
    return steam_state.up ? backend()->board_find(name, false, 0, 0) : 0;
}
Steam_Call steam_board_upload(Steam_Board board, i32 method, i32 score) {
    return steam_state.up ? backend()->board_upload(board, method, score) : 0;
}
Steam_Call steam_board_download(Steam_Board board, Steam_Board_Request request, i32 start, i32 end) {
    return steam_state.up ? backend()->board_download(board, request, start, end) : 0;
}
bool steam_board_entry(Steam_Entries entries, i32 index, Steam_Entry* out) {
    *out = Steam_Entry{};
    return steam_state.up && backend()->board_entry(entries, index, out);
}
i32 steam_board_entry_count(Steam_Board board) { return steam_state.up ? backend()->board_entry_count(board) : 0; }

// The untyped read beneath the typed overloads. The caller must pass the size of the struct that
// belongs to kind. io_failure is cleared first, so it is false after a refusal here, and the
// return value alone tells that nothing was read.
bool steam_call_result_read(Steam_Call call, i32 kind, void* out, size_t size, bool* io_failure) {
    *io_failure = false;
    if (!steam_state.up || call == 0) return false;
    return backend()->call_result(call, kind, out, size, io_failure);
}
template <typename T>
static bool result_read(Steam_Call call, i32 kind, T* out, bool* io_failure) {
    *out = T{};
    return steam_call_result_read(call, kind, out, sizeof(T), io_failure);
}
// Each overload ties one result struct to its kind, so callers cannot mismatch them. result_read
// resets out first, so a refused call leaves default values rather than those of an earlier read.
bool steam_call_result(Steam_Call call, Steam_Board_Found* out, bool* io_failure) {
    return result_read(call, STEAM_RESULT_BOARD_FOUND, out, io_failure);
}
bool steam_call_result(Steam_Call call, Steam_Entries_Downloaded* out, bool* io_failure) {
    return result_read(call, STEAM_RESULT_ENTRIES_DOWNLOADED, out, io_failure);
}
bool steam_call_result(Steam_Call call, Steam_Score_Uploaded* out, bool* io_failure) {
    return result_read(call, STEAM_RESULT_SCORE_UPLOADED, out, io_failure);
}
bool steam_call_result(Steam_Call call, Steam_Lobby_Created* out, bool* io_failure) {
    // The kind here is the callback's constant: a lobby creation can be reported both as a
    // callback and as a call result, and steam_state.lobby_create makes sure one of them counts.
    return result_read(call, STEAM_CB_LOBBY_CREATED, out, io_failure);
}

Steam_Id steam_user_id() { return steam_state.up ? backend()->user_id() : 0; }
bool steam_user_info_request(Steam_Id user, bool name_only) {
    return steam_state.up && backend()->user_info_request(user, name_only);
}
std::string steam_persona_name(Steam_Id user) { return steam_state.up ? backend()->persona_name(user) : std::string(); }

// ---------------------------------------------------------------------------
// Off: Steam never starts.

namespace {
struct Steam_Off final : Steam_Backend {
    const char* name() const override { return "off"; }
    bool init(i32* code, std::string* error) override {
        *code = 1;
        *error = "Steam is switched off (BRINDLEMARK_STEAM=off)";
        // Returning false keeps steam_state.up unset, so the gated wrappers answer for themselves
        // and do not reach the overrides below.
        return false;
    }
    void shutdown() override {}
    void run_frame() override {}
    bool next_callback(Steam_Callback*) override { return false; }
    void free_last_callback() override {}
    // Leaves the output untouched; result_read has already reset it.
    bool call_result(Steam_Call, i32, void*, size_t, bool*) override { return false; }
    bool achievement_get(std::string_view, bool*) override { return false; }
    bool achievement_set(std::string_view) override { return false; }
    bool stats_store() override { return false; }
    bool stats_reset_all(bool) override { return false; }
    Steam_Call board_find(std::string_view, bool, i32, i32) override { return 0; }
    Steam_Call board_upload(Steam_Board, i32, i32) override { return 0; }
    Steam_Call board_download(Steam_Board, Steam_Board_Request, i32, i32) override { return 0; }
    bool board_entry(Steam_Entries, i32, Steam_Entry*) override { return false; }
    i32 board_entry_count(Steam_Board) override { return 0; }
    Steam_Id user_id() override { return 0; }
    bool user_info_request(Steam_Id, bool) override { return false; }
    std::string persona_name(Steam_Id) override { return {}; }
    bool open_url(const std::string&) override { return false; }
};
}  // namespace

// One instance, built on the first call and kept until the program ends. Callers share the pointer
// and must not delete it.
Steam_Backend* steam_backend_off() {
    static Steam_Off off;
    return &off;
}
