// The seam under the Steam calls: one backend answers them all. steam.cpp
// checks that Steam is up before it asks; a backend only does the work.
// Backends: Local (steam_local.cpp), Off (no Steam at all) and the tests' fake
// (tests/support/steam_fake.h). Entry points: Steam_Backend, steam_backend_set,
// steam_backend_local, steam_backend_off.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "steam/steam.h"

struct Steam_Backend {
    virtual ~Steam_Backend() = default;
    virtual const char* name() const = 0;  // "local", "off", "fake"
    // Starts; on failure the code and the reason for the console.
    virtual bool init(i32* code, std::string* error) = 0;
    virtual void shutdown() = 0;
    // The manual dispatch: run a frame, then take callbacks until none is left.
    virtual void run_frame() = 0;
    virtual bool next_callback(Steam_Callback* out) = 0;
    virtual void free_last_callback() = 0;
    // A finished call's result of the given kind, copied into out (size bytes).
    virtual bool call_result(Steam_Call call, i32 kind, void* out, size_t size, bool* io_failure) = 0;
    // Lobbies (the matchmaking calls); a backend without them refuses all.
    // Creation's result is a Steam_Lobby_Created call result; a join's answer
    // is a STEAM_CB_LOBBY_ENTER callback. A lobby's data are its owner's
    // key-value pairs. lobby_self is this game's id among lobby members.
    virtual Steam_Call lobby_create(i32) { return 0; }
    virtual Steam_Call lobby_join(u64) { return 0; }
    virtual void lobby_leave(u64) {}
    virtual Steam_Id lobby_owner(u64) { return 0; }
    virtual i32 lobby_member_count(u64) { return 0; }
    virtual Steam_Id lobby_member(u64, i32) { return 0; }
    virtual bool lobby_data_set(u64, std::string_view, std::string_view) { return false; }
    virtual std::string lobby_data(u64, std::string_view) { return {}; }
    virtual Steam_Id lobby_self() { return user_id(); }
    // The overlay's invite dialog for a lobby (false: none opened), whether
    // the overlay is on, and a networking session accepted from a user.
    virtual bool invite_dialog(u64) { return false; }
    virtual bool overlay_enabled() { return false; }
    virtual bool session_accept(Steam_Id) { return false; }
    virtual bool achievement_get(std::string_view api_name, bool* unlocked) = 0;
    virtual bool achievement_set(std::string_view api_name) = 0;
    virtual bool stats_store() = 0;
    virtual bool stats_reset_all(bool achievements_too) = 0;
    // create: find-or-create with the sort and display given; else find only.
    virtual Steam_Call board_find(std::string_view name, bool create, i32 sort, i32 display) = 0;
    virtual Steam_Call board_upload(Steam_Board board, i32 method, i32 score) = 0;
    virtual Steam_Call board_download(Steam_Board board, Steam_Board_Request request, i32 start, i32 end) = 0;
    virtual bool board_entry(Steam_Entries entries, i32 index, Steam_Entry* out) = 0;
    virtual i32 board_entry_count(Steam_Board board) = 0;
    virtual Steam_Id user_id() = 0;
    virtual bool user_info_request(Steam_Id user, bool name_only) = 0;
    virtual std::string persona_name(Steam_Id user) = 0;
    virtual bool open_url(const std::string& url) = 0;

    // The Workshop: user-generated content and the remote storage of its
    // previews, shaped as Steam's calls are. A backend without a Workshop
    // keeps these refusals (has_ugc false: no Workshop interface).
    virtual bool has_ugc() { return false; }
    // An item's state bits (Ws_Item_Flag).
    virtual u32 item_state(u64 item) { return (void)item, 0; }
    // A new query (STEAM_UGC_QUERY_INVALID when refused): all items by query
    // type, or a user's list (list type, sort order); page from 1.
    virtual u64 ugc_query_all(u32 query_type, u32 page) { return (void)query_type, (void)page, STEAM_UGC_QUERY_INVALID; }
    virtual u64 ugc_query_user(u32 account, u32 list, u32 sort, u32 page) {
        return (void)account, (void)list, (void)sort, (void)page, STEAM_UGC_QUERY_INVALID;
    }
    virtual void ugc_query_trend_days(u64, u32) {}
    virtual void ugc_query_search(u64, const char*) {}
    virtual void ugc_query_tag(u64, const char*) {}
    virtual void ugc_query_metadata_on(u64, bool) {}
    virtual void ugc_query_long_description(u64, bool) {}
    virtual void ugc_query_cache(u64, u32 seconds) { (void)seconds; }
    virtual Steam_Call ugc_query_send(u64) { return 0; }
    virtual void ugc_query_release(u64) {}
    virtual bool ugc_query_result(u64, u32 index, Steam_Ugc_Details* out) { return (void)index, (void)out, false; }
    virtual bool ugc_query_statistic(u64, u32 index, u32 stat, u64* out) {
        return (void)index, (void)stat, (void)out, false;
    }
    // The metadata, NUL-terminated in size bytes.
    virtual bool ugc_query_metadata(u64, u32 index, char* out, u32 size) { return (void)index, (void)out, (void)size, false; }
    virtual Steam_Call ugc_subscribe(u64) { return 0; }
    virtual Steam_Call ugc_unsubscribe(u64) { return 0; }
    virtual Steam_Call ugc_vote_set(u64, bool up) { return (void)up, 0; }
    virtual Steam_Call ugc_vote_get(u64) { return 0; }
    virtual u32 ugc_subscribed_count() { return 0; }
    virtual u32 ugc_subscribed(u64* out, u32 cap) { return (void)out, (void)cap, 0; }
    // The install folder, NUL-terminated in cap bytes (cut when longer).
    virtual bool ugc_install_info(u64, u64* size, char* folder, u32 cap, u32* stamp) {
        return (void)size, (void)folder, (void)cap, (void)stamp, false;
    }
    virtual bool ugc_download_info(u64, u64* done, u64* total) { return (void)done, (void)total, false; }
    virtual bool ugc_download(u64, bool high_priority) { return (void)high_priority, false; }
    // Publishing: a new community item (its id comes as a Steam_Ugc_Created
    // result), then an update of one item: its fields set one by one,
    // submitted with a change note (a Steam_Ugc_Submitted result), its
    // progress read meanwhile (the update status; bytes done and total).
    virtual Steam_Call ugc_create_item(u32 app, i32 file_type) { return (void)app, (void)file_type, 0; }
    virtual u64 ugc_start_update(u32 app, u64 item) { return (void)app, (void)item, STEAM_UGC_UPDATE_INVALID; }
    virtual bool ugc_set_title(u64, const char*) { return false; }
    virtual bool ugc_set_description(u64, const char*) { return false; }
    virtual bool ugc_set_metadata(u64, const char*) { return false; }
    virtual bool ugc_set_visibility(u64, i32 visibility) { return (void)visibility, false; }
    virtual bool ugc_set_tags(u64, const char* const* tags, u32 count, bool admin) {
        return (void)tags, (void)count, (void)admin, false;
    }
    virtual bool ugc_set_content(u64, const char* folder) { return (void)folder, false; }
    virtual bool ugc_set_preview(u64, const char* file) { return (void)file, false; }
    virtual Steam_Call ugc_submit_update(u64, const char* note) { return (void)note, 0; }
    virtual i32 ugc_update_progress(u64, u64* done, u64* total) { return *done = *total = 0, 0; }
    virtual bool has_remote_storage() { return false; }
    virtual Steam_Call rs_ugc_download(u64 handle, u32 priority) { return (void)handle, (void)priority, 0; }
    virtual i32 rs_ugc_read(u64 handle, void* out, i32 size, u32 offset) {
        return (void)handle, (void)out, (void)size, (void)offset, 0;
    }
};

// Puts a backend in place (Steam goes down first); nullptr: the one the
// environment picks (BRINDLEMARK_STEAM=off: Off; otherwise Local).
// A test seam: only tests call it; the game does not.
void steam_backend_set(Steam_Backend* backend);
// The backend in use (the Workshop client asks it once it knows Steam is up).
Steam_Backend* steam_backend();
Steam_Backend* steam_backend_local();
Steam_Backend* steam_backend_off();

// The finished calls a backend hands to the dispatch: a call made during one
// frame is announced at the next frame's dispatch (run_frame moves it on),
// one STEAM_CB_CALL_COMPLETED each, and its result is read while that
// callback is dispatched. Shared by the local backend and the tests' fake.
struct Steam_Finished {
    Steam_Call call = 0;
    i32 kind = 0;             // STEAM_RESULT_* or STEAM_CB_LOBBY_CREATED
    bool io_failure = false;  // the call completed but failed
    std::vector<u8> bytes;    // the result record
};
struct Steam_Call_Queue {
    Steam_Call last = 0;                // handles count up from 1
    std::vector<Steam_Finished> made;   // made this frame
    std::vector<Steam_Finished> ready;  // announced this frame
    size_t next = 0;                    // the next of ready to announce
    std::vector<Steam_Callback> posted;        // callbacks made this frame
    std::vector<Steam_Callback> posted_ready;  // announced this frame, after the finished calls
    size_t posted_next = 0;

    // A new handle whose result (a Steam_* result record) comes next frame.
    template <typename T>
    Steam_Call push(i32 kind, const T& result, bool io_failure = false) {
        Steam_Finished f{++last, kind, io_failure, std::vector<u8>(sizeof(T))};
        __builtin_memcpy(f.bytes.data(), &result, sizeof(T));
        made.push_back(std::move(f));
        return last;
    }
    // A callback announced at the next frame's dispatch.
    void post(const Steam_Callback& c) { posted.push_back(c); }
    void run_frame();
    bool next_callback(Steam_Callback* out);
    void free_last_callback();
    bool result(Steam_Call call, i32 kind, void* out, size_t size, bool* io_failure) const;
    void clear();
};
