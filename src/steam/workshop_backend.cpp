#include "steam/workshop_backend.h"

#include <algorithm>
#include <cstring>

#include "steam/workshop.h"

u64 Steam_Ws_Backend::ugc_query_all(u32 query_type, u32 page) {
    ws_reload();
    Steam_Ws_Query q;
    q.type = query_type;
    q.page = page == 0 ? 1 : page;
    return store.query_new(q);
}

u64 Steam_Ws_Backend::ugc_query_user(u32 account, u32 list, u32 sort, u32 page) {
    ws_reload();
    Steam_Ws_Query q;
    q.user = true;
    q.account = account;
    q.list = list;
    q.sort = sort;
    q.page = page == 0 ? 1 : page;
    return store.query_new(q);
}

void Steam_Ws_Backend::ugc_query_trend_days(u64 handle, u32 days) {
    if (Steam_Ws_Query* q = store.query(handle)) q->trend_days = days;
}

void Steam_Ws_Backend::ugc_query_search(u64 handle, const char* text) {
    if (Steam_Ws_Query* q = store.query(handle); q && text) q->search = text;
}

void Steam_Ws_Backend::ugc_query_tag(u64 handle, const char* tag) {
    Steam_Ws_Query* q = store.query(handle);
    if (q && tag && *tag && q->tags.size() < STEAM_WS_TAGS_MAX) q->tags.emplace_back(tag);
}

Steam_Call Steam_Ws_Backend::ugc_query_send(u64 handle) {
    Steam_Ws_Query* q = store.query(handle);
    if (!q || q->sent) return 0;
    return finish(STEAM_RESULT_UGC_QUERY, store.query_run(handle));
}

Steam_Call Steam_Ws_Backend::ugc_subscribe(u64 item) {
    if (item == 0 || ws_refused()) return 0;
    if (!store.item(item)) ws_reload();
    const bool had = store.is_subscribed(item);
    Steam_Ugc_Subscribed r{store.subscribe(item), item};
    if (r.result == 1 && !had && !ws_keep()) {
        store.unsubscribe(item);
        r.result = 2;
    }
    const Steam_Call call = finish(STEAM_RESULT_UGC_SUBSCRIBED, r);
    if (call != 0 && r.result == 1) {
        // Installed at once: the download is done and the item is in place.
        Steam_Callback c;
        c.kind = STEAM_CB_ITEM_DOWNLOADED;
        c.app = STEAM_APP_ID;
        c.item = item;
        c.result = 1;
        calls.post(c);
        if (store.state(item) & WS_ITEM_INSTALLED) {
            c.kind = STEAM_CB_ITEM_INSTALLED;
            c.result = 0;
            calls.post(c);
        }
    }
    return call;
}

Steam_Call Steam_Ws_Backend::ugc_unsubscribe(u64 item) {
    if (item == 0 || ws_refused()) return 0;
    const bool had = store.is_subscribed(item);
    Steam_Ugc_Subscribed r{store.unsubscribe(item), item};
    if (had && !ws_keep()) {
        store.subscribe(item);
        r.result = 2;
    }
    return finish(STEAM_RESULT_UGC_UNSUBSCRIBED, r);
}

Steam_Call Steam_Ws_Backend::ugc_vote_set(u64 item, bool up) {
    if (item == 0 || ws_refused()) return 0;
    if (!store.item(item)) ws_reload();
    auto old = store.votes.find(item);
    const bool had = old != store.votes.end(), was_up = had && old->second;
    Steam_Ugc_Vote_Set r = store.vote_set(item, up);
    if (r.result == 1 && !ws_keep()) {
        if (had) store.votes[item] = was_up;
        else store.votes.erase(item);
        r.result = 2;
    }
    return finish(STEAM_RESULT_UGC_VOTE_SET, r);
}

Steam_Call Steam_Ws_Backend::ugc_vote_get(u64 item) {
    if (item == 0 || ws_refused()) return 0;
    if (!store.item(item)) ws_reload();
    return finish(STEAM_RESULT_UGC_VOTE_GET, store.vote_get(item));
}

u32 Steam_Ws_Backend::ugc_subscribed(u64* out, u32 cap) {
    u32 n = 0;
    for (u64 id : store.subscribed) {
        if (n >= cap) break;
        out[n++] = id;
    }
    return n;
}

bool Steam_Ws_Backend::ugc_install_info(u64 item, u64* size, char* folder, u32 cap, u32* stamp) {
    const Steam_Ws_Record* r = store.item(item);
    if (!r || !store.is_subscribed(item) || r->folder.empty() || cap == 0) return false;
    const size_t n = std::min<size_t>(r->folder.size(), cap - 1);
    memcpy(folder, r->folder.data(), n);
    folder[n] = 0;
    *size = r->files_size;
    *stamp = r->time;
    return true;
}

Steam_Call Steam_Ws_Backend::rs_ugc_download(u64 handle, u32) {
    if (handle == 0 || ws_refused()) return 0;
    Steam_Ugc_Download r;
    r.handle = handle;
    r.app = STEAM_APP_ID;
    i64 size = 0;
    if (preview_size(handle, &size) && size > 0) {
        r.result = 1;
        r.size = (i32)std::min<i64>(size, INT32_MAX);
        strcpy(r.name, "preview.png");
        if (const Steam_Ws_Record* item = store.item(handle)) r.owner = item->owner;
    } else {
        r.result = 9;
    }
    return finish(STEAM_RESULT_UGC_DOWNLOAD, r);
}

i32 Steam_Ws_Backend::rs_ugc_read(u64 handle, void* out, i32 size, u32 offset) {
    return size <= 0 ? 0 : preview_read(handle, out, size, offset);
}
