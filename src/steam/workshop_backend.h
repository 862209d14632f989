// The Workshop half of a Steam backend, over a Steam_Ws_Store: queries page by
// 50, subscribing installs at once (the download-result and item-installed
// callbacks follow at the next dispatch), votes, and previews read through
// the remote storage. The local backend and the tests' fake both build on it;
// each says where the store comes from and how it is kept (ws_reload,
// ws_keep) and where the previews are (preview_size, preview_read).
// Entry points: Steam_Ws_Backend.
#pragma once
#include "steam/steam_backend.h"
#include "steam/workshop_store.h"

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
    i32 rs_ugc_read(u64 handle, void* out, i32 size, u32 offset) override;

private:
    template <typename T>
    Steam_Call finish(i32 kind, const T& r) {
        return ws_refused() ? 0 : calls.push(kind, r, ws_io_failure());
    }
};
