// The Workshop client: the thin layer between the game and the Workshop's
// user-generated content (queries, subscriptions, votes, item states) and its
// remote storage (preview images). Nothing here waits: every call that answers
// later is kept in `ws_client.pending` and matched when the dispatcher hands
// its completion to ugc_on_call_result; the Workshop callbacks (item
// installed, download result, subscriptions changed) become Ws_Events in a
// queue of at most 256 that workshop_poll (mods/workshop_items.h) drains once
// a frame.
// Entry points: ws_query, ws_subscribed, ws_subscribe, ws_unsubscribe,
// ws_vote_fetch, ws_vote, ws_preview_fetch, ws_preview_release, ws_push_event,
// ws_event_take, ugc_on_call_result, ugc_on_callback, ugc_result_key,
// ugc_shutdown; the item calls ws_item_state, ws_item_install_info,
// ws_item_download_info, ws_item_download; and publishing (one item at a
// time: created when new, then updated with its fields and files):
// ws_publish, ugc_publish_submit, ugc_publish_free, ws_publish_progress.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "steam/steam.h"

constexpr size_t WS_EVENTS_MAX = 256;
constexpr u32 WS_PAGE_SIZE = 50;                // items a query answers per page
constexpr u64 WS_PREVIEW_MAX = (u64)1 << 20;    // bytes of a preview image, at most
constexpr size_t WS_METADATA_SCRATCH = 5001;    // the metadata read buffer
constexpr size_t WS_INSTALL_FOLDER_MAX = 1024;  // the install folder buffer, NUL included

enum class Ugc_Call_Kind : u8 {
    Query = 0, Create_Item = 1, Submit_Update = 2, Subscribe = 3, Unsubscribe = 4,
    Set_Vote = 5, Get_Vote = 6, Preview_Download = 7,
};
struct Ugc_Call {
    Steam_Call call = 0;
    Ugc_Call_Kind kind = Ugc_Call_Kind::Query;
    u64 item = 0;  // the item id; the query serial for queries; the content handle for previews
    u64 arg = 0;   // votes: 1 up, 0 down
};

enum class Ws_Event_Kind : u8 { Installed = 0, Downloaded = 1, Subscribed = 2, Unsubscribed = 3, List_Changed = 4, Voted = 5 };
struct Ws_Event {
    Ws_Event_Kind kind = Ws_Event_Kind::Installed;
    u64 item = 0;    // 0 where none
    i32 result = 0;  // the Steam result code (1 success); 0 where none
};

enum class Ws_Query_State : u8 { Idle = 0, Loading = 1, Done = 2, Failed = 3 };
enum class Ws_Tab : u8 { Top = 0, Trending = 1, Newest = 2, Subscribed = 3, Mine = 4, Search = 5 };

// One query result: flat, fixed buffers, each text NUL-terminated and cut on
// a character boundary.
struct Ws_Item {
    u64 id = 0;
    u64 owner = 0;          // the owner's Steam ID
    u32 updated = 0;        // last update, Unix seconds
    u32 votes_up = 0;
    u32 votes_down = 0;
    u64 subscriptions = 0;  // 0 when Steam gives none
    u64 files_size = 0;     // bytes of the item's files
    u64 preview = 0;        // the preview image's content handle, 0 when none
    bool banned = false;
    char title[129] = {};
    char description[400] = {};  // the short description
    char metadata[256] = {};     // publishing's key=value lines
};

enum class Ws_Vote : u8 { None = 0, Up = 1, Down = 2 };
struct Ws_Vote_State {
    Ws_Vote vote = Ws_Vote::None;
    bool known = false;    // read from Steam
    bool pending = false;  // a read or a change is in flight
};

enum class Ws_Preview_State : u8 { Downloading = 1, Ready = 2, Failed = 3 };
struct Ws_Preview {
    Ws_Preview_State state = Ws_Preview_State::Downloading;
    std::vector<u8> data;  // the image file's bytes, when Ready
};

// Steam's item state bits, one to one.
enum Ws_Item_Flag : u32 {
    WS_ITEM_SUBSCRIBED = 1u << 0,
    WS_ITEM_LEGACY = 1u << 1,
    WS_ITEM_INSTALLED = 1u << 2,
    WS_ITEM_NEEDS_UPDATE = 1u << 3,
    WS_ITEM_DOWNLOADING = 1u << 4,
    WS_ITEM_DOWNLOAD_PENDING = 1u << 5,
    WS_ITEM_DISABLED_LOCALLY = 1u << 6,
};

// One publish request; ws_publish copies it.
struct Ugc_Publish {
    u64 id = 0;                // the item to update; 0: make a new one
    std::string title;         // UTF-8, at most 128 bytes
    std::string description;   // UTF-8, at most 7,999 bytes
    std::string note;          // the change note, UTF-8, at most 7,999 bytes
    std::string metadata;      // key=value lines
    std::string content;       // absolute path of the folder to upload
    std::string preview;       // the preview image file; empty: none
    std::vector<std::string> tags;
};

enum class Ugc_Pub_State : u8 { Idle = 0, Creating = 1, Updating = 2, Done = 3, Failed = 4 };
// The publish in hand (at most one).
struct Ugc_Pub {
    Ugc_Pub_State state = Ugc_Pub_State::Idle;
    u64 item = 0;          // the request's id, or the one creation gave
    bool created = false;  // the item was made by this publish
    bool legal = false;    // the player must accept the Workshop legal agreement
    i32 result = 0;        // the failed step's result code (2 when a call did not start or its answer was lost)
    u8 failed_step = 0;    // 0 none, 1 creation, 2 update
    i32 update_status = 0; // the last update status Steam gave (3: uploading content)
    u64 bytes_done = 0;
    u64 bytes_total = 0;
    Ugc_Publish request;   // the copy being published
    u64 update = STEAM_UGC_UPDATE_INVALID;  // the item update's handle
};

struct Ws_Client {
    std::vector<Ugc_Call> pending;  // calls in flight, any order
    std::vector<Ws_Event> events;   // oldest first, at most WS_EVENTS_MAX
    Ws_Query_State query_state = Ws_Query_State::Idle;
    Ws_Tab query_kind = Ws_Tab::Top;
    u32 query_page = 0;  // 1-based
    u32 total = 0;       // matching items Steam reported
    i32 error = 0;       // result code of the last failed query
    std::vector<Ws_Item> results;  // the current page, in Steam's order
    u64 serial = 0;                // bumped by every ws_query; older answers are only released
    std::map<u64, Ws_Vote_State> votes;
    std::map<u64, Ws_Preview> previews;  // by content handle
    Ugc_Pub pub;                         // publishing
};
extern Ws_Client ws_client;

// The longest start of s of at most max bytes that ends on a whole UTF-8
// character (a character cut short at the end is left out).
size_t ws_utf8_fit(std::string_view s, size_t max);
// Copies s into a buffer of cap bytes (at least 1), NUL-terminated, cut so
// that no character is split.
void ws_utf8_copy(std::string_view s, char* out, size_t cap);

// Steam is up and has a Workshop.
bool ws_ready();

// Sends one item query (kind, a required tag or "", the search text for
// Search, page from 1; 0 counts as 1). False (state Failed) when it did not go out.
bool ws_query(Ws_Tab kind, std::string_view tag, std::string_view search, u32 page);
// The subscribed item ids, refilled; the count.
size_t ws_subscribed(std::vector<u64>* out);
// Subscribe / unsubscribe; the call, 0 when none went out. Each answer comes
// back as a Subscribed / Unsubscribed event.
Steam_Call ws_subscribe(u64 item);
Steam_Call ws_unsubscribe(u64 item);
void ws_vote_fetch(u64 item);
bool ws_vote(u64 item, bool up);
void ws_preview_fetch(u64 handle);
void ws_preview_release(u64 handle);
void ws_push_event(const Ws_Event& e);
// The oldest queued event; false when none.
bool ws_event_take(Ws_Event* out);

// The dispatcher's two doors: a finished call (true when it was the
// Workshop's) and the callbacks 3405, 3406 and 3418.
bool ugc_on_call_result(Steam_Call call);
void ugc_on_callback(i32 id, const Steam_Callback& data);

// The language key for a failure's result code ("workshop.err.*"); callers
// show it through the language table.
const char* ugc_result_key(i32 code);
void ugc_shutdown();

// Starts publishing the request: an update of its item, or a new item first
// when its id is 0. False, changing nothing, while Steam or its Workshop is
// down or another publish is in flight; true otherwise, also when the first
// call failed at once (the state then says Failed).
bool ws_publish(const Ugc_Publish& request);
// Starts the update of ws_client.pub's item from its request.
void ugc_publish_submit();
// Forgets the request copy and the update handle.
void ugc_publish_free();
// A publish is creating or updating its item.
bool ws_publish_busy();
// While updating: Steam's progress into pub's update status and bytes.
void ws_publish_progress();
// The dispatch's share for the Create_Item and Submit_Update calls.
void ugc_publish_answer(const Ugc_Call& call);

// An item's state bits (Ws_Item_Flag); 0 when Steam is not ready.
u32 ws_item_state(u64 item);
// The item's install folder (cut to 1023 bytes); false when Steam has none.
bool ws_item_install_info(u64 item, std::string* folder, u64* size_on_disk, u32* time_stamp);
// Bytes downloaded and total of an item Steam is fetching; false when none.
bool ws_item_download_info(u64 item, u64* done, u64* total);
// Starts or hurries an item's download.
bool ws_item_download(u64 item, bool high_priority);
