/*
 * Answers the game's Workshop calls from a local store instead of over the network. A call does
 * its work on the store at once, packs the outcome in a result struct and passes it to finish,
 * which queues it under a call handle, so the caller still sees an answer that comes later. A
 * returned 0 means no call started; a call that started but failed carries a result code other
 * than 1. Queries and updates are built up through handles: start, set fields, then send or submit
 * once.
 */
#include "steam/workshop_backend.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/files.h"

#include "steam/workshop.h"

// The reload comes before the query is made, so the query runs over current records. Page 0 counts
// as page 1.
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

// Tags past STEAM_WS_TAGS_MAX are dropped without a sign to the caller, and an empty tag adds no
// filter.
void Steam_Ws_Backend::ugc_query_tag(u64 handle, const char* tag) {
    Steam_Ws_Query* q = store.query(handle);
    if (q && tag && *tag && q->tags.size() < STEAM_WS_TAGS_MAX) q->tags.emplace_back(tag);
}

Steam_Call Steam_Ws_Backend::ugc_query_send(u64 handle) {
    Steam_Ws_Query* q = store.query(handle);
    // A handle can be sent once; a second send, or an unknown handle, starts no call.
    if (!q || q->sent) return 0;
    return finish(STEAM_RESULT_UGC_QUERY, store.query_run(handle));
}

Steam_Call Steam_Ws_Backend::ugc_subscribe(u64 item) {
    if (item == 0 || ws_refused()) return 0;
    if (!store.item(item)) ws_reload();
    // Read before the change, since it decides both whether there is anything new to save and
    // whether a failed save must be undone.
    const bool had = store.is_subscribed(item);
    Steam_Ugc_Subscribed r{store.subscribe(item), item};
    // If the subscription can't be kept, memory is put back to match what was saved and the answer
    // becomes 2. An item already subscribed skips the save.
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
        // The same struct is posted again with its result cleared, because the installed callback
        // carries no result code. An item without the installed bit gets the download callback
        // alone.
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
    // Only a real removal is saved; when saving fails the item is subscribed again and the answer
    // is 2.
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
    // The old vote is copied out before vote_set overwrites it. The && keeps the end iterator from
    // being read when there was no vote.
    const bool had = old != store.votes.end(), was_up = had && old->second;
    Steam_Ugc_Vote_Set r = store.vote_set(item, up);
    if (r.result == 1 && !ws_keep()) {
        // Undoing has two cases: an earlier vote gets its old direction back, while a first vote
        // is erased, since storing false would leave a down vote the player never cast.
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
    // One byte is held back for the NUL: with cap 8, a folder of 20 bytes is cut to 7.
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
    // A missing or empty preview still completes as a call, with result 9. The handle doubles as
    // the item id here, which is how the owner is found.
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

// ---------------------------------------------------------------------------
// Publishing

namespace {

// Allows newline and tab but no other control character below 32, so a carriage return is refused.
// The unsigned cast matters: where char is signed, UTF-8 bytes from 128 up would be negative and
// fail the test.
bool plain_text(std::string_view s) {
    for (char c : s)
        if ((unsigned char)c < 32 && c != '\n' && c != '\t') return false;
    return true;
}

}  // namespace

// One above the highest id in use, counting created items that have no record yet, and at least
// 1000. With records 1000 and 1004 and 1005 waiting in created, the answer is 1006.
u64 Steam_Ws_Backend::ws_new_id() {
    u64 id = 1000;
    for (const Steam_Ws_Record& r : store.items) id = std::max(id, r.id + 1);
    for (u64 c : created) id = std::max(id, c + 1);
    return id;
}

Steam_Call Steam_Ws_Backend::ugc_create_item(u32 app, i32 file_type) {
    if (ws_refused()) return 0;
    ws_reload();
    Steam_Ugc_Created r;
    r.result = app == STEAM_APP_ID && file_type == 0 ? 1 : 8;
    if (r.result == 1) {
        r.item = ws_new_id();
        r.legal = ws_needs_legal();
        // A call set to complete as failed leaves no trace, so its id isn't reserved and no update
        // can use it.
        if (!ws_io_failure()) created.push_back(r.item);
    }
    return finish(STEAM_RESULT_UGC_CREATED, r);
}

u64 Steam_Ws_Backend::ugc_start_update(u32 app, u64 item) {
    if (ws_refused() || app != STEAM_APP_ID || item == 0) return STEAM_UGC_UPDATE_INVALID;
    // Finished updates make room first; too many open ones refuse.
    for (auto it = updates.begin(); it != updates.end() && updates.size() >= STEAM_WS_UPDATES_MAX;)
        it = it->second.submitted ? updates.erase(it) : std::next(it);
    // With 16 held and only handle 3 submitted, the loop erases 3 and stops at 15. With none
    // submitted nothing is erased and the start is refused.
    if (updates.size() >= STEAM_WS_UPDATES_MAX) return STEAM_UGC_UPDATE_INVALID;
    Steam_Ws_Update u;
    u.item = item;
    updates[++last_update] = std::move(u);
    return last_update;
}

// All or nothing: the tags are gathered in a separate list, so one bad tag leaves the earlier ones
// as they were. A count of 0 is valid and sets an empty list, which clears the item's tags on
// submit.
bool Steam_Ws_Backend::ugc_set_tags(u64 handle, const char* const* tags, u32 count, bool) {
    Steam_Ws_Update* u = update(handle);
    if (!u || (count > 0 && !tags) || count > STEAM_WS_TAGS_MAX) return false;
    std::vector<std::string> list;
    for (u32 i = 0; i < count; i++) {
        if (!tags[i]) return false;
        // Looking one byte past the limit is enough to tell a tag that is too long from one that
        // just fits, without reading the rest.
        const std::string_view t(tags[i], strnlen(tags[i], STEAM_WS_TAG_MAX + 1));
        if (t.empty() || t.size() > STEAM_WS_TAG_MAX) return false;
        for (char c : t)
            if ((unsigned char)c < 32 || c == ',' || c == '\\') return false;
        list.emplace_back(t);
    }
    u->tags = std::move(list);
    return true;
}

bool Steam_Ws_Backend::ugc_set_content(u64 handle, const char* folder) {
    Steam_Ws_Update* u = update(handle);
    if (!u || !folder || !*folder || !path_is_dir(folder) || path_is_link(folder)) return false;
    u->content.emplace(folder);
    return true;
}

Steam_Call Steam_Ws_Backend::ugc_submit_update(u64 handle, const char* note) {
    Steam_Ws_Update* u = update(handle);
    if (!u || ws_refused()) return 0;
    (void)note;  // the local Workshop keeps no change notes
    // From here update(handle) finds nothing, so later setters and a second submit are refused;
    // progress can still be read.
    u->submitted = true;
    u->status = 5;  // committing: the files are put in place at once
    ws_reload();
    Steam_Ugc_Submitted r;
    r.item = u->item;
    r.legal = ws_needs_legal();
    // Looked up after the reload, so the pointer and the owner check use the current record.
    const Steam_Ws_Record* old = store.item(u->item);
    const auto fresh = std::find(created.begin(), created.end(), u->item);
    if (!old && fresh == created.end()) {
        r.result = 9;
    } else if (old && old->owner != user_id()) {
        r.result = 15;
    } else {
        // A full copy, so fields the update didn't set keep their old values, and rec stays valid
        // when the store is reloaded below.
        Steam_Ws_Record rec = old ? *old : Steam_Ws_Record{};
        rec.id = u->item;
        rec.owner = user_id();
        if (u->title) rec.title = *u->title;
        if (u->description) rec.description = *u->description;
        if (u->metadata) rec.metadata = *u->metadata;
        if (u->tags) rec.tags = *u->tags;
        rec.time = (u32)time(nullptr);
        // The merged record is checked, not just the new fields. A new item that was never given a
        // title therefore fails with 8, but stays in created and can be updated again.
        const bool fits = !rec.title.empty() && rec.title.size() <= STEAM_WS_TITLE_MAX && plain_text(rec.title) &&
                          rec.description.size() <= STEAM_WS_DESCRIPTION_MAX && plain_text(rec.description) &&
                          rec.metadata.size() <= STEAM_WS_METADATA_MAX && plain_text(rec.metadata);
        r.result = fits ? ws_upload(rec, u->content.value_or(""), u->preview.value_or("")) : 8;
        if (r.result == 1) {
            if (fresh != created.end()) created.erase(fresh);
            // The store as it now is: read again, or (kept in memory only)
            // given the new fields; where the files are is the store's.
            ws_reload();
            auto at = std::find_if(store.items.begin(), store.items.end(),
                                   [&](const Steam_Ws_Record& x) { return x.id == rec.id; });
            if (at == store.items.end()) {
                store.items.push_back(rec);
            } else {
                // These three come from the store, since rec holds the values from before the
                // upload and would overwrite the new ones.
                rec.folder = at->folder;
                rec.files_size = at->files_size;
                rec.preview_size = at->preview_size;
                *at = rec;
            }
        }
    }
    return finish(STEAM_RESULT_UGC_SUBMITTED, r);
}

// Looks in updates directly, not through update(), so a submitted handle still reports its status
// until it is erased to make room. An unknown handle gives 0 for everything.
i32 Steam_Ws_Backend::ugc_update_progress(u64 handle, u64* done, u64* total) {
    *done = *total = 0;
    auto it = updates.find(handle);
    if (it == updates.end()) return 0;
    *done = it->second.bytes_done;
    *total = it->second.bytes_total;
    return it->second.status;
}
