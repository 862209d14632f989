// The Workshop that stands in for Steam's servers: its items, the player's
// subscriptions and votes, and its queries (50 items a page). The local
// backend keeps it in the per-user folder; the tests' fake keeps it in memory.
//   workshop/items/<id>/item.txt     the item's record (below)
//   workshop/items/<id>/content/     its files: the install folder itself
//   workshop/items/<id>/preview.png  its preview image (optional)
//   workshop/subscriptions.txt       "brindlemark workshop subscriptions 1",
//                                    "count N", N ids, oldest first
//   workshop/votes.txt               "brindlemark workshop votes 1",
//                                    "count N", N lines "<id> up|down"
// An item record: "brindlemark workshop item 1", then one line each, in this
// order: "title T", "description D", "tags A,B", "owner O", "time T",
// "up U", "down D", "metadata M"; texts escape "\" as "\\" and a line end as
// "\n". The counts of votes leave out the player's own vote, which the
// votes file holds and every answer adds.
// Everything in the folder is outside input: read with size caps, folders
// and files that are links are passed over, a broken record is reported and
// its item left out.
// Entry points: Steam_Ws_Store, steam_ws_record_parse / _text,
// steam_ws_ids_parse / _text, steam_ws_votes_parse / _text, steam_ws_load,
// steam_ws_save_player.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "steam/steam.h"

constexpr size_t STEAM_WS_RECORD_MAX_BYTES = 64 * 1024;
constexpr size_t STEAM_WS_TITLE_MAX = 128;
constexpr size_t STEAM_WS_DESCRIPTION_MAX = 7999;
constexpr size_t STEAM_WS_METADATA_MAX = 5000;
constexpr size_t STEAM_WS_TAGS_MAX = 32;        // tags of one item
constexpr size_t STEAM_WS_TAG_MAX = 255;        // bytes of one tag
constexpr size_t STEAM_WS_ITEMS_MAX = 10000;    // items the folder may hold
constexpr size_t STEAM_WS_LIST_MAX_BYTES = 1 << 20;  // the subscriptions and votes files
constexpr size_t STEAM_WS_LIST_MAX = 10000;     // ids in either
constexpr size_t STEAM_WS_QUERIES_MAX = 64;     // queries made and not yet released
constexpr u32 STEAM_WS_PAGE = 50;
constexpr size_t STEAM_WS_CONTENT_FILES_MAX = 64;             // files an uploaded content folder may hold
constexpr size_t STEAM_WS_CONTENT_FILE_MAX_BYTES = (size_t)256 << 20;  // bytes of one of them
constexpr size_t STEAM_WS_PREVIEW_MAX_BYTES = (size_t)1 << 20;  // a preview image

struct Steam_Ws_Record {
    u64 id = 0;
    std::string title, description, metadata;
    std::vector<std::string> tags;
    Steam_Id owner = 0;
    u32 time = 0;  // last update, Unix seconds
    u32 votes_up = 0, votes_down = 0;  // without the player's vote
    bool banned = false;
    // Where it is installed (empty: nowhere), its bytes, its preview's bytes
    // (0: none); the backend fills these.
    std::string folder;
    u64 files_size = 0;
    u64 preview_size = 0;
};

struct Steam_Ws_Query {
    bool user = false;     // a user's list, else all items
    u32 type = 0;          // all items: the query type
    u32 account = 0;       // a user's list: the account, the list type and the sort order
    u32 list = 0, sort = 0;
    u32 page = 1;
    u32 trend_days = 0;
    std::vector<std::string> tags;  // required, all of them
    std::string search;
    bool sent = false;
    std::vector<size_t> rows;  // indices into the items, once sent
};

struct Steam_Ws_Store {
    std::vector<Steam_Ws_Record> items;
    std::vector<u64> subscribed;  // oldest first
    std::map<u64, bool> votes;    // the player's: true up
    std::map<u64, Steam_Ws_Query> queries;
    u64 last_query = 0;

    const Steam_Ws_Record* item(u64 id) const;
    bool is_subscribed(u64 id) const;
    // A new query's handle; STEAM_UGC_QUERY_INVALID when too many are open.
    u64 query_new(const Steam_Ws_Query& q);
    Steam_Ws_Query* query(u64 handle);
    // Runs the query: its rows and the answer record.
    Steam_Ugc_Query_Done query_run(u64 handle);
    bool details(u64 handle, u32 index, Steam_Ugc_Details* out) const;
    bool statistic(u64 handle, u32 index, u32 stat, u64* out) const;
    bool metadata(u64 handle, u32 index, char* out, u32 size) const;
    // Result codes: 1 done, 9 no such item.
    i32 subscribe(u64 id);
    i32 unsubscribe(u64 id);
    Steam_Ugc_Vote_Set vote_set(u64 id, bool up);
    Steam_Ugc_Vote_Get vote_get(u64 id) const;
    // Ws_Item_Flag bits: subscribed, and installed when it has a folder.
    u32 state(u64 id) const;
};

bool steam_ws_record_parse(std::string_view text, u64 id, Steam_Ws_Record* out, std::string* why);
std::string steam_ws_record_text(const Steam_Ws_Record& r);
bool steam_ws_ids_parse(std::string_view text, std::vector<u64>* ids, std::string* why);
std::string steam_ws_ids_text(const std::vector<u64>& ids);
bool steam_ws_votes_parse(std::string_view text, std::map<u64, bool>* votes, std::string* why);
std::string steam_ws_votes_text(const std::map<u64, bool>& votes);

// The Workshop under a per-user folder: the items, the subscriptions and the
// votes read afresh (each problem said on the console).
void steam_ws_load(const std::string& dir, Steam_Ws_Store* out);
// The item's preview image path, its content folder.
std::string steam_ws_preview_path(const std::string& dir, u64 id);
// Puts an item in place under a per-user folder: its content folder made
// afresh from the regular files directly in `content` (links and folders
// passed over; none when empty), its preview from the file `preview` (none:
// kept as it was), then its record. A result code: 1 done, 8 a file over
// the caps, 2 any other failure.
i32 steam_ws_item_put(const std::string& dir, const Steam_Ws_Record& r, const std::string& content,
                      const std::string& preview);
// The item ids the folder has a folder for, readable or not.
bool steam_ws_item_folder_exists(const std::string& dir, u64 id);
// Writes the subscriptions and the votes; false when either failed.
bool steam_ws_save_player(const std::string& dir, const Steam_Ws_Store& s);
