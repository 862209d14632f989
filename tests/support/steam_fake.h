// The tests' Steam: a backend whose answers a test scripts. Install it with
// steam_fake_install (Steam is then up); every call it takes is written to
// `log` ("get ACH_GOLDEN", "set ...", "store", "find <name>",
// "find_or_create <name>", "upload <board> <method> <score>",
// "download <board> <request> <start> <end>", "user_info <id>").
// Boards rank as the local backend's do; `refuse` makes every asynchronous
// call refused (0), `io_failure` makes them complete failed; `callbacks` and
// finish() script callbacks and results for the next dispatch.
// Its Workshop is `store` (items, subscriptions, votes; an item is installed
// when its record names a folder), with the previews' bytes in `previews`
// (by content handle = item id), item states and download figures scripted
// in `states` and `download_info`, and "download <id>" in the log for each
// download asked for. Publishing: each update put in place is logged
// "upload <id>" and kept in `uploads` (the content folder's file names,
// sorted, and the preview path); `legal` answers that the player must accept
// the legal agreement, `upload_result` scripts a failed upload.
// Entry points: Steam_Fake, steam_fake_install, steam_fake_remove.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "steam/steam_backend.h"
#include "steam/steam_local.h"
#include "steam/workshop_backend.h"

struct Steam_Fake final : Steam_Ws_Backend {
    bool init_ok = true;
    bool refuse = false;            // asynchronous calls are refused
    bool io_failure = false;        // asynchronous calls complete failed
    bool get_fails = false, set_fails = false, store_fails = false;
    std::vector<std::string> unlocked;  // achievements Steam holds
    std::vector<std::string> log;       // every call, in order
    std::vector<Steam_Callback> callbacks;  // announced at the next dispatch, before the finished calls
    std::vector<Steam_Local_Board> boards;  // handle - 1
    std::map<Steam_Entries, std::vector<Steam_Entry>> downloads;
    Steam_Id user = 76561197960265729ull;
    std::string user_name = "tester";
    std::map<u64, std::vector<u8>> previews;
    std::map<u64, u32> states;  // in place of the store's state
    struct Download { u64 done = 0, total = 0; };
    std::map<u64, Download> download_info;  // items Steam is fetching
    struct Upload {
        std::vector<std::string> files;  // sorted
        std::string preview;
        std::string content;
    };
    std::map<u64, Upload> uploads;  // by item, the last update of each
    bool legal = false;
    i32 upload_result = 1;

    // A finished call with the result given, announced at the next dispatch.
    template <typename T>
    Steam_Call finish(i32 kind, const T& result, bool failed = false) {
        return calls.push(kind, result, failed);
    }
    Steam_Local_Board* board(std::string_view board_name);  // nullptr when none

    const char* name() const override { return "fake"; }
    bool init(i32* code, std::string* error) override;
    void shutdown() override {}
    void run_frame() override;
    bool next_callback(Steam_Callback* out) override;
    void free_last_callback() override {}
    bool call_result(Steam_Call call, i32 kind, void* out, size_t size, bool* failed) override {
        return calls.result(call, kind, out, size, failed);
    }
    bool achievement_get(std::string_view api_name, bool* is_unlocked) override;
    bool achievement_set(std::string_view api_name) override;
    bool stats_store() override;
    bool stats_reset_all(bool achievements_too) override;
    Steam_Call board_find(std::string_view board_name, bool create, i32 sort, i32 display) override;
    Steam_Call board_upload(Steam_Board handle, i32 method, i32 score) override;
    Steam_Call board_download(Steam_Board handle, Steam_Board_Request request, i32 start, i32 end) override;
    bool board_entry(Steam_Entries entries, i32 index, Steam_Entry* out) override;
    i32 board_entry_count(Steam_Board handle) override;
    Steam_Id user_id() override { return user; }
    bool user_info_request(Steam_Id who, bool name_only) override;
    std::string persona_name(Steam_Id who) override { return who == user ? user_name : "[unknown]"; }
    bool open_url(const std::string& url) override;

    u32 item_state(u64 item) override;
    bool ugc_download_info(u64 item, u64* done, u64* total) override;
    bool ugc_download(u64 item, bool high_priority) override;
    bool preview_size(u64 handle, i64* size) override;
    i32 preview_read(u64 handle, void* out, i32 size, u32 offset) override;
    i32 ws_upload(const Steam_Ws_Record& r, const std::string& content, const std::string& preview) override;
    bool ws_needs_legal() override { return legal; }
    bool ws_refused() override { return refuse; }
    bool ws_io_failure() override { return io_failure; }

private:
    std::vector<Steam_Callback> announcing;
    size_t announced = 0;
    Steam_Entries last_download = 0;
};

// Puts the fake in place and starts Steam on it; remove goes back to the
// environment's backend with Steam down.
void steam_fake_install(Steam_Fake* fake);
void steam_fake_remove();
