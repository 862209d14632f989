// The Workshop half of a Steam backend, over a Steam_Ws_Store: queries page by
// 50, subscribing installs at once (the download-result and item-installed
// callbacks follow at the next dispatch), votes, and previews read through
// the remote storage. The local backend and the tests' fake both build on it;
// each says where the store comes from and how it is kept (ws_reload,
// ws_keep) and where the previews are (preview_size, preview_read).
// Publishing makes items here too: a created item waits in `created` until
// its first update, which the backend puts in place (ws_upload) and answers
// the next frame; an update of an item that is not there answers 9, of
// another user's item 15, and texts over Steam's limits 8.
// Entry points: Steam_Ws_Backend, Steam_Ws_Update.
#pragma once
#include <optional>

#include "steam/steam_backend.h"
#include "steam/workshop_store.h"

// One item update being put together: each field only when it was set.
struct Steam_Ws_Update {
    u64 item = 0;
    std::optional<std::string> title, description, metadata, content, preview;
    std::optional<std::vector<std::string>> tags;
    bool submitted = false;
    i32 status = 0;             // the update status progress reports (5: committing, once submitted)
    u64 bytes_done = 0, bytes_total = 0;
};
constexpr size_t STEAM_WS_UPDATES_MAX = 16;  // updates started and not yet submitted

struct Steam_Ws_Backend : Steam_Backend {
    Steam_Ws_Store store;
    Steam_Call_Queue calls;

    // The store afresh (before a query or a call on an item it does not know).
    virtual void ws_reload() {}
    // The player's subscriptions and votes kept; false when they could not be.
    virtual bool ws_keep() { return true; }
    // A preview's bytes; false when there is none.
    virtual bool preview_size(u64 handle, i64* size) = 0;
    virtual i32 preview_read(u64 handle, void* out, i32 size, u32 offset) = 0;
    // Scripting for tests: calls refused (0), calls that complete failed.
    virtual bool ws_refused() { return false; }
    virtual bool ws_io_failure() { return false; }
    // Publishing: a fresh item id (not 0, used by nothing); puts an item's
    // record, its content folder's files and its preview (empty: keep the
    // one it has) in place, answering a result code (1 done).
    virtual u64 ws_new_id();
    virtual i32 ws_upload(const Steam_Ws_Record& r, const std::string& content, const std::string& preview) = 0;
    // The Workshop legal agreement the player has not accepted yet.
    virtual bool ws_needs_legal() { return false; }

    std::vector<u64> created;                  // items made, not yet updated
    std::map<u64, Steam_Ws_Update> updates;    // by update handle
    u64 last_update = 0;

    bool has_ugc() override { return true; }
    bool has_remote_storage() override { return true; }
    u64 ugc_query_all(u32 query_type, u32 page) override;
    u64 ugc_query_user(u32 account, u32 list, u32 sort, u32 page) override;
    void ugc_query_trend_days(u64 q, u32 days) override;
    void ugc_query_search(u64 q, const char* text) override;
    void ugc_query_tag(u64 q, const char* tag) override;
    Steam_Call ugc_query_send(u64 q) override;
    void ugc_query_release(u64 q) override { store.queries.erase(q); }
    bool ugc_query_result(u64 q, u32 index, Steam_Ugc_Details* out) override { return store.details(q, index, out); }
    bool ugc_query_statistic(u64 q, u32 index, u32 stat, u64* out) override { return store.statistic(q, index, stat, out); }
    bool ugc_query_metadata(u64 q, u32 index, char* out, u32 size) override { return store.metadata(q, index, out, size); }
    Steam_Call ugc_subscribe(u64 item) override;
    Steam_Call ugc_unsubscribe(u64 item) override;
    Steam_Call ugc_vote_set(u64 item, bool up) override;
    Steam_Call ugc_vote_get(u64 item) override;
    u32 ugc_subscribed_count() override { return (u32)store.subscribed.size(); }
    u32 ugc_subscribed(u64* out, u32 cap) override;
    u32 item_state(u64 item) override { return store.state(item); }
    bool ugc_install_info(u64 item, u64* size, char* folder, u32 cap, u32* stamp) override;
    bool ugc_download(u64 item, bool) override { return store.is_subscribed(item); }
    Steam_Call rs_ugc_download(u64 handle, u32 priority) override;
    Steam_Call ugc_create_item(u32 app, i32 file_type) override;
    u64 ugc_start_update(u32 app, u64 item) override;
    bool ugc_set_title(u64 h, const char* s) override { return set(h, &Steam_Ws_Update::title, s); }
    bool ugc_set_description(u64 h, const char* s) override { return set(h, &Steam_Ws_Update::description, s); }
    bool ugc_set_metadata(u64 h, const char* s) override { return set(h, &Steam_Ws_Update::metadata, s); }
    bool ugc_set_visibility(u64 h, i32 visibility) override { return update(h) && visibility >= 0 && visibility <= 3; }
    bool ugc_set_tags(u64 h, const char* const* tags, u32 count, bool admin) override;
    bool ugc_set_content(u64 h, const char* folder) override;
    bool ugc_set_preview(u64 h, const char* file) override { return set(h, &Steam_Ws_Update::preview, file); }
    Steam_Call ugc_submit_update(u64 h, const char* note) override;
    i32 ugc_update_progress(u64 h, u64* done, u64* total) override;
    i32 rs_ugc_read(u64 handle, void* out, i32 size, u32 offset) override;

private:
    Steam_Ws_Update* update(u64 handle) {
        auto it = updates.find(handle);
        return it == updates.end() || it->second.submitted ? nullptr : &it->second;
    }
    bool set(u64 handle, std::optional<std::string> Steam_Ws_Update::*field, const char* s) {
        Steam_Ws_Update* u = update(handle);
        if (!u || !s) return false;
        (u->*field).emplace(s);
        return true;
    }
    template <typename T>
    Steam_Call finish(i32 kind, const T& r) {
        return ws_refused() ? 0 : calls.push(kind, r, ws_io_failure());
    }
};
