// The Workshop client. Sections: readiness and small helpers; queries;
// subscriptions, votes and previews; events; finished calls; item calls.
#include "steam/workshop.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "steam/steam_backend.h"

// Runs Workshop requests as asynchronous calls and keeps their outcome in this one shared
// ws_client. A request asks the backend for a call handle and, when that is not zero, records it
// in the pending list with what the answer will need. When the call finishes, ugc_on_call_result
// finds that record, removes it and hands it to the handler for its kind, which updates the
// results, votes or previews, or queues an event. Callers read the state from ws_client and drain
// the queue with ws_event_take. The item calls at the end skip the pending list and return the
// backend's reply at once.
Ws_Client ws_client;

namespace {

Steam_Backend* ugc() { return steam_backend(); }

// Copies s (NUL-terminated within max_in bytes) into a fixed buffer of cap bytes.
void copy_utf8(const char* s, size_t max_in, char* out, size_t cap) {
    ws_utf8_copy(std::string_view(s, strnlen(s, max_in)), out, cap);
}

// What item holds depends on the kind: an item id for subscriptions and votes, the query's serial
// for Query, the file handle for Preview_Download. arg is used by Set_Vote, where 1 means up and 0
// down.
void pending_add(Steam_Call call, Ugc_Call_Kind kind, u64 item, u64 arg = 0) {
    ws_client.pending.push_back(Ugc_Call{call, kind, item, arg});
}

}  // namespace

// Returns how many bytes of s fit in max without cutting a character in two. For the three bytes
// 61 C3 A9 and max 2, the cut falls after C3, a lead byte that wants 2 bytes and has 1, so the
// answer is 1. With max 3 the character is whole and the answer is 3.
size_t ws_utf8_fit(std::string_view s, size_t max) {
    size_t n = std::min(s.size(), max);
    // The last character's lead byte, at most three continuation bytes back.
    size_t start = n;
    while (start > 0 && n - start < 4 && ((unsigned char)s[start - 1] & 0xC0) == 0x80) start--;
    if (start == 0 || n - start >= 4) return n;  // no lead byte near: not ours to judge
    const unsigned char lead = (unsigned char)s[start - 1];
    // The lead byte tells the character's full length. If fewer bytes than that lie before the
    // cut, the cut moves back to just before the lead byte.
    const size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return n - (start - 1) < want ? start - 1 : n;
}

// cap must be at least 1: the terminator takes one byte, and cap - 1 would wrap around for 0.
void ws_utf8_copy(std::string_view s, char* out, size_t cap) {
    const size_t n = ws_utf8_fit(s, cap - 1);
    memcpy(out, s.data(), n);
    out[n] = 0;
}

// The order matters: the backend is asked about its Workshop support only once Steam is known to
// be up.
bool ws_ready() { return steam_is_up() && ugc()->has_ugc(); }

// ---------------------------------------------------------------------------
// Queries

bool ws_query(Ws_Tab kind, std::string_view tag, std::string_view search, u32 page) {
    Ws_Client& c = ws_client;
    // Raised before anything can fail, so an answer still on its way to an earlier query no longer
    // matches and cannot fill the list of this one.
    c.serial++;
    c.results.clear();
    c.query_kind = kind;
    // Pages count from 1; a page of 0 is taken as the first.
    c.query_page = page == 0 ? 1 : page;
    c.total = 0;
    c.error = 0;
    if (!ws_ready()) return c.query_state = Ws_Query_State::Failed, false;
    Steam_Backend* b = ugc();
    u64 q = STEAM_UGC_QUERY_INVALID;
    // The player's lists ask by account id: the low half of the Steam ID.
    const u32 account = (u32)steam_user_id();
    switch (kind) {
        case Ws_Tab::Top: q = b->ugc_query_all(0, c.query_page); break;
        case Ws_Tab::Trending:
            q = b->ugc_query_all(3, c.query_page);
            // Options can be set only on a valid query handle, hence the check here and in the
            // search case, ahead of the common one after the switch.
            if (q != STEAM_UGC_QUERY_INVALID) b->ugc_query_trend_days(q, 7);
            break;
        case Ws_Tab::Newest: q = b->ugc_query_all(1, c.query_page); break;
        case Ws_Tab::Subscribed: q = b->ugc_query_user(account, 6, 4, c.query_page); break;
        case Ws_Tab::Mine: q = b->ugc_query_user(account, 0, 3, c.query_page); break;
        case Ws_Tab::Search:
            q = b->ugc_query_all(11, c.query_page);
            if (q != STEAM_UGC_QUERY_INVALID) b->ugc_query_search(q, std::string(search).c_str());
            break;
    }
    if (q == STEAM_UGC_QUERY_INVALID) return c.query_state = Ws_Query_State::Failed, false;
    if (!tag.empty()) b->ugc_query_tag(q, std::string(tag).c_str());
    b->ugc_query_metadata_on(q, true);
    b->ugc_query_long_description(q, false);
    b->ugc_query_cache(q, 30);
    const Steam_Call call = b->ugc_query_send(q);
    if (call == 0) {
        // Nothing will answer a query that was not sent, so its handle is released here. Once it
        // is sent, query_answer releases it.
        b->ugc_query_release(q);
        return c.query_state = Ws_Query_State::Failed, false;
    }
    // The serial travels in the item field, and query_answer compares it with the current one.
    pending_add(call, Ugc_Call_Kind::Query, c.serial);
    c.query_state = Ws_Query_State::Loading;
    return true;
}

// A query's answer: the rows when it is the current query and it went well.
static void query_answer(const Ugc_Call& p) {
    Ws_Client& c = ws_client;
    Steam_Backend* b = ugc();
    Steam_Ugc_Query_Done done;
    bool io_failure = false;
    const bool read = steam_call_result_read(p.call, STEAM_RESULT_UGC_QUERY, &done, sizeof done, &io_failure) && !io_failure;
    const bool current = p.item == c.serial;
    if (!read) {
        // An unreadable answer is reported as code 2, the general failure in ugc_result_key. A
        // stale one leaves the newer query's state alone.
        if (current) c.query_state = Ws_Query_State::Failed, c.error = 2;
        return;
    }
    // A stale answer still owns a query handle, which has to be given back even though its rows
    // are not wanted.
    if (!current) return b->ugc_query_release(done.query);
    if (done.result != 1) {
        c.query_state = Ws_Query_State::Failed;
        c.error = done.result;
        return b->ugc_query_release(done.query);
    }
    c.results.clear();
    c.total = done.total;
    // One scratch for the details and one for the metadata per answer.
    auto details = std::make_unique<Steam_Ugc_Details>();
    // The metadata is read into this larger scratch first, then cut to the row's own buffer at a
    // character boundary by copy_utf8.
    auto meta = std::make_unique<char[]>(WS_METADATA_SCRATCH);
    for (u32 i = 0; i < done.returned; i++) {
        *details = Steam_Ugc_Details{};
        // A row that cannot be read is left out, so results may hold fewer rows than the answer
        // announced.
        if (!b->ugc_query_result(done.query, i, details.get())) continue;
        Ws_Item it;
        it.id = details->id;
        it.owner = details->owner;
        it.updated = details->updated;
        it.votes_up = details->votes_up;
        it.votes_down = details->votes_down;
        // The size is signed: a negative one becomes 0 here, where a plain cast to u64 would make
        // it huge.
        it.files_size = (u64)std::max(details->file_size, 0);
        it.preview = details->preview;
        it.banned = details->banned;
        copy_utf8(details->title, sizeof details->title, it.title, sizeof it.title);
        copy_utf8(details->description, sizeof details->description, it.description, sizeof it.description);
        u64 subs = 0;
        if (b->ugc_query_statistic(done.query, i, 0, &subs)) it.subscriptions = subs;
        meta[0] = 0;
        if (b->ugc_query_metadata(done.query, i, meta.get(), (u32)WS_METADATA_SCRATCH)) {
            // Terminated by hand, so the text ends inside the scratch whatever the backend wrote.
            meta[WS_METADATA_SCRATCH - 1] = 0;
            copy_utf8(meta.get(), WS_METADATA_SCRATCH, it.metadata, sizeof it.metadata);
        }
        c.results.push_back(it);
    }
    c.query_state = Ws_Query_State::Done;
    // Released last, since the detail, statistic and metadata reads above all need the handle.
    b->ugc_query_release(done.query);
}

// ---------------------------------------------------------------------------
// Subscriptions, votes and previews

size_t ws_subscribed(std::vector<u64>* out) {
    out->clear();
    if (!ws_ready()) return 0;
    const u32 n = ugc()->ugc_subscribed_count();
    if (n == 0) return 0;
    out->resize(n);
    const u32 got = ugc()->ugc_subscribed(out->data(), n);
    // The list can differ from the count asked for a moment earlier. If 5 were counted and 3
    // filled in, the two unused zero entries are cut off here.
    out->resize(std::min(got, n));
    return out->size();
}

Steam_Call ws_subscribe(u64 item) {
    if (!ws_ready()) return 0;
    const Steam_Call call = ugc()->ugc_subscribe(item);
    if (call != 0) pending_add(call, Ugc_Call_Kind::Subscribe, item);
    return call;
}

Steam_Call ws_unsubscribe(u64 item) {
    if (!ws_ready()) return 0;
    const Steam_Call call = ugc()->ugc_unsubscribe(item);
    if (call != 0) pending_add(call, Ugc_Call_Kind::Unsubscribe, item);
    return call;
}

void ws_vote_fetch(u64 item) {
    // An entry means the vote is known or already being asked for, so repeated calls for one item
    // send a single request.
    if (!ws_ready() || ws_client.votes.count(item)) return;
    const Steam_Call call = ugc()->ugc_vote_get(item);
    if (call == 0) return;  // asked again next time
    ws_client.votes[item] = Ws_Vote_State{Ws_Vote::None, false, true};
    pending_add(call, Ugc_Call_Kind::Get_Vote, item);
}

bool ws_vote(u64 item, bool up) {
    if (!ws_ready()) return false;
    auto it = ws_client.votes.find(item);
    // The user's present vote must have been read through ws_vote_fetch first, because vote_answer
    // needs it to correct the counts. One change per item may be in flight at a time.
    if (it == ws_client.votes.end() || !it->second.known || it->second.pending) return false;
    const Steam_Call call = ugc()->ugc_vote_set(item, up);
    if (call == 0) return false;
    it->second.pending = true;
    pending_add(call, Ugc_Call_Kind::Set_Vote, item, up ? 1 : 0);
    return true;
}

void ws_preview_fetch(u64 handle) {
    // Previews need remote storage, not the Workshop interface, so ws_ready is not the test here.
    // An existing entry, even a failed one, blocks a new download until ws_preview_release removes
    // it.
    if (!steam_is_up() || !ugc()->has_remote_storage() || ws_client.previews.count(handle)) return;
    const Steam_Call call = ugc()->rs_ugc_download(handle, 0);
    Ws_Preview& p = ws_client.previews[handle];
    p.state = call != 0 ? Ws_Preview_State::Downloading : Ws_Preview_State::Failed;
    if (call != 0) pending_add(call, Ugc_Call_Kind::Preview_Download, handle);
}

void ws_preview_release(u64 handle) {
    auto it = ws_client.previews.find(handle);
    // A download in flight stays, so that its answer still finds it.
    if (it != ws_client.previews.end() && it->second.state != Ws_Preview_State::Downloading)
        ws_client.previews.erase(it);
}

static void vote_answer(const Ugc_Call& p) {
    Steam_Ugc_Vote_Set r;
    bool io_failure = false;
    const bool read = steam_call_result_read(p.call, STEAM_RESULT_UGC_VOTE_SET, &r, sizeof r, &io_failure) && !io_failure;
    const i32 result = read ? r.result : 2;
    Ws_Vote_State& v = ws_client.votes[p.item];  // absent reads as all zero
    if (result == 1) {
        const Ws_Vote now = p.arg == 1 ? Ws_Vote::Up : Ws_Vote::Down;
        // The rows on show are corrected in place, without a new query. Going from up to down on
        // an item with 10 up and 3 down gives 9 and 4; repeating the same vote changes nothing.
        if (now != v.vote) {
            for (Ws_Item& row : ws_client.results) {
                if (row.id != p.item) continue;
                if (v.vote == Ws_Vote::Up && row.votes_up > 0) row.votes_up--;
                if (v.vote == Ws_Vote::Down && row.votes_down > 0) row.votes_down--;
                (now == Ws_Vote::Up ? row.votes_up : row.votes_down)++;
            }
        }
        v.vote = now;
    }
    // Cleared on failure too, so that the user can vote again; the old vote then stands, and the
    // event carries the error code.
    v.pending = false;
    ws_push_event(Ws_Event{Ws_Event_Kind::Voted, p.item, result});
}

static void vote_read_answer(const Ugc_Call& p) {
    Steam_Ugc_Vote_Get r;
    bool io_failure = false;
    const bool read = steam_call_result_read(p.call, STEAM_RESULT_UGC_VOTE_GET, &r, sizeof r, &io_failure) && !io_failure;
    if (!read || r.result != 1) {
        ws_client.votes.erase(p.item);  // asked for again later
        return;
    }
    ws_client.votes[p.item] = Ws_Vote_State{r.up ? Ws_Vote::Up : r.down ? Ws_Vote::Down : Ws_Vote::None, true, false};
}

static void preview_answer(const Ugc_Call& p) {
    Steam_Ugc_Download r;
    bool io_failure = false;
    const bool read = steam_call_result_read(p.call, STEAM_RESULT_UGC_DOWNLOAD, &r, sizeof r, &io_failure) && !io_failure;
    Ws_Preview& out = ws_client.previews[p.item];
    // Set to failed first, so each early return below leaves the entry in that state instead of
    // downloading.
    out = Ws_Preview{Ws_Preview_State::Failed, {}};
    // The size is checked before it is used to allocate: it must be at least 1 and at most
    // WS_PREVIEW_MAX.
    if (!read || r.result != 1 || r.size < 1 || (u64)r.size > WS_PREVIEW_MAX) return;
    std::vector<u8> data((size_t)r.size);
    const i32 got = ugc()->rs_ugc_read(p.item, data.data(), r.size, 0);
    if (got <= 0) return;
    data.resize((size_t)std::min(got, r.size));
    out = Ws_Preview{Ws_Preview_State::Ready, std::move(data)};
}

// ---------------------------------------------------------------------------
// Events

void ws_push_event(const Ws_Event& e) {
    std::vector<Ws_Event>& q = ws_client.events;
    // When the queue is full the oldest event is dropped to make room for the new one.
    if (q.size() >= WS_EVENTS_MAX) q.erase(q.begin());
    q.push_back(e);
}

bool ws_event_take(Ws_Event* out) {
    std::vector<Ws_Event>& q = ws_client.events;
    if (q.empty()) return false;
    *out = q.front();
    q.erase(q.begin());
    return true;
}

void ugc_on_callback(i32 id, const Steam_Callback& data) {
    switch (id) {
        case STEAM_CB_ITEM_INSTALLED:
            // Installs and downloads of other apps' items are ignored.
            if (data.app == STEAM_APP_ID) ws_push_event(Ws_Event{Ws_Event_Kind::Installed, data.item, 0});
            break;
        case STEAM_CB_ITEM_DOWNLOADED:
            if (data.app == STEAM_APP_ID) ws_push_event(Ws_Event{Ws_Event_Kind::Downloaded, data.item, data.result});
            break;
        case STEAM_CB_SUBSCRIPTIONS_CHANGED: ws_push_event(Ws_Event{Ws_Event_Kind::List_Changed, 0, 0}); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Finished calls

bool ugc_on_call_result(Steam_Call call) {
    // Returns false for a call that is not in the list, so the caller can tell it was not one of
    // these.
    std::vector<Ugc_Call>& pending = ws_client.pending;
    auto it = std::find_if(pending.begin(), pending.end(), [call](const Ugc_Call& p) { return p.call == call; });
    if (it == pending.end()) return false;
    // Copied out and removed before the handler runs: a handler that adds a pending call could
    // move the vector's storage, and a record must be answered only once. Moving the last record
    // into the gap changes the order, which is harmless as the lookup goes by call handle.
    const Ugc_Call p = *it;
    *it = pending.back();
    pending.pop_back();
    switch (p.kind) {
        case Ugc_Call_Kind::Query: query_answer(p); break;
        case Ugc_Call_Kind::Subscribe:
        case Ugc_Call_Kind::Unsubscribe: {
            const bool sub = p.kind == Ugc_Call_Kind::Subscribe;
            Steam_Ugc_Subscribed r;
            bool io_failure = false;
            const bool read = steam_call_result_read(p.call, sub ? STEAM_RESULT_UGC_SUBSCRIBED : STEAM_RESULT_UGC_UNSUBSCRIBED,
                                                     &r, sizeof r, &io_failure) && !io_failure;
            ws_push_event(Ws_Event{sub ? Ws_Event_Kind::Subscribed : Ws_Event_Kind::Unsubscribed, p.item, read ? r.result : 2});
            break;
        }
        case Ugc_Call_Kind::Set_Vote: vote_answer(p); break;
        case Ugc_Call_Kind::Get_Vote: vote_read_answer(p); break;
        case Ugc_Call_Kind::Preview_Download: preview_answer(p); break;
        case Ugc_Call_Kind::Create_Item:
        case Ugc_Call_Kind::Submit_Update: ugc_publish_answer(p); break;
    }
    return true;
}

// Gives the text key for a result code. Code 1, which the handlers above take as success, has no
// key and would come out as "other", so test for it before asking.
const char* ugc_result_key(i32 code) {
    switch (code) {
        case 2: return "workshop.err.fail";
        case 3: return "workshop.err.no_connection";
        case 8: return "workshop.err.invalid";
        case 9: return "workshop.err.not_found";
        case 15: return "workshop.err.access";
        case 16: return "workshop.err.timeout";
        case 17:
        case 24: return "workshop.err.banned";
        case 20: return "workshop.err.unavailable";
        case 21: return "workshop.err.not_logged_on";
        case 25: return "workshop.err.cloud_full";
        case 33: return "workshop.err.locked";
        case 44: return "workshop.err.read_only";
        case 54: return "workshop.err.disk";
        case 84: return "workshop.err.limit";
        default: return "workshop.err.other";
    }
}

// Forgets the pending calls along with the rest, so a result that arrives later finds no record
// and ugc_on_call_result returns false.
void ugc_shutdown() { ws_client = Ws_Client{}; }

// ---------------------------------------------------------------------------
// Item calls

u32 ws_item_state(u64 item) { return ws_ready() ? ugc()->item_state(item) : 0; }

// The outputs are cleared first, so a caller that finds the Workshop not ready gets an empty
// folder and zeros, not old values.
bool ws_item_install_info(u64 item, std::string* folder, u64* size_on_disk, u32* time_stamp) {
    folder->clear();
    *size_on_disk = 0;
    *time_stamp = 0;
    if (!ws_ready()) return false;
    char buf[WS_INSTALL_FOLDER_MAX] = {};
    if (!ugc()->ugc_install_info(item, size_on_disk, buf, sizeof buf, time_stamp)) return false;
    buf[sizeof buf - 1] = 0;
    folder->assign(buf, strnlen(buf, sizeof buf));
    return true;
}

bool ws_item_download_info(u64 item, u64* done, u64* total) {
    *done = *total = 0;
    // False means there is nothing to report; when the Workshop is not ready both numbers are 0,
    // so do not divide by total unchecked.
    return ws_ready() && ugc()->ugc_download_info(item, done, total);
}

bool ws_item_download(u64 item, bool high_priority) { return ws_ready() && ugc()->ugc_download(item, high_priority); }
