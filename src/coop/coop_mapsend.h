// Map transfer. A guest that lacks the host's map (a player map, named by the
// fingerprint of its bytes) first tries the Workshop, when the map has an
// item there, and otherwise asks the host, who streams the campaign or
// scenario file and the map as one stream of acknowledged pieces, never more
// than MAP_WINDOW bytes unacknowledged. The guest takes the pieces strictly in
// order, checks the fingerprint of the whole, and saves it under
// <cache>/coop/<fingerprint>/ (written in a temporary folder, renamed into
// place when whole), keeping the four newest received maps.
// Entry points: coop_map_ask, coop_on_map_want, coop_on_map_head,
// coop_on_map_part, coop_on_map_ack, coop_map_want_frame, coop_map_send_frame, coop_map_recv_fail,
// coop_map_recv_clear, coop_map_send_clear, coop_on_note, coop_ws_follow,
// coop_ws_watch, coop_ws_event, coop_map_prune, coop_map_folder,
// coop_map_transfer_state.
#pragma once
#include <span>
#include <string>

#include "core/base.h"

constexpr u64 MAP_PIECE_MAX = 0x20000;          // bytes in one Map_Part
constexpr u64 MAP_WINDOW = 0x5ffff;             // unacknowledged bytes after which the host waits
constexpr u64 MAP_FILE_MAX = 0x10000000;        // the largest map sent or taken
constexpr u64 MAP_CAMPAIGN_MAX = 1u << 20;      // the largest campaign or scenario file
constexpr f32 MAP_WS_STALL_SECONDS = 30;        // a Workshop download without progress this long goes to the host
constexpr i64 MAP_RECEIVED_KEPT = 4;            // received maps kept after a save
constexpr f32 MAP_WANT_GAP_S = 1;               // the least time between two answered Map_Wants

// Guest: asks the host for the map of the Where's print. True while a
// request for it is under way (sent now or before); false with print 0.
bool coop_map_ask();
// Host: answers a Map_Want (the whole message): a Map_Head, and the sending
// when the fingerprint is the play's. A request within MAP_WANT_GAP_S of the
// last answer is held for coop_map_want_frame: each answer reads and hashes
// the whole map, and a partner repeating itself must not fill the log.
void coop_on_map_want(std::span<const u8> m);
// Host, once a frame outside a battle: counts down the gap and answers the
// held request when it is over, logging how many came meanwhile.
void coop_map_want_frame(f32 dt);
// Guest: takes a Map_Head, a Map_Part (acknowledged), whole messages.
void coop_on_map_head(std::span<const u8> m);
void coop_on_map_part(std::span<const u8> m);
// Host: takes a Map_Ack.
void coop_on_map_ack(std::span<const u8> m);
// Host, once a frame outside a battle: sends pieces while the window allows;
// stops when the play's map changed.
void coop_map_send_frame();
// Guest: the receive failed: dropped, the player told, the host sent Map_Failed.
void coop_map_recv_fail();
void coop_map_recv_clear();
void coop_map_send_clear();
// Host: a Note from the guest (codes 1..3).
void coop_on_note(u64 code);

// Guest, from the following: the Workshop path for a map the host has on the
// Workshop. True while a download is being waited for (the step ends);
// false when the Workshop was given up on for this print (ask the host).
bool coop_ws_follow(u64 print, u64 item);
// Guest, once a frame before the following: watches the download.
void coop_ws_watch(f32 dt);
// A Workshop subscribe or download result for an item (result 1: OK).
void coop_ws_event(u64 item, i32 result, bool downloaded);

// Deletes all but the newest MAP_RECEIVED_KEPT received-map folders (only
// folders named by 16 hex digits, never following a link), never `keep`'s.
void coop_map_prune(u64 keep);
// "<cache_dir>/coop/<16 hex digits>".
std::string coop_map_folder(u64 print);
// "idle", "asked", "receiving", "sending" or "workshop", for reports.
const char* coop_map_transfer_state();
// The guest waits for the host's map: from the host or the Workshop, or a
// player map of the host's is still to be looked for or started.
bool coop_map_coming();
// The transfer under way for reports: its fingerprint (the watched one on the
// Workshop), the stream bytes received or acknowledged, and the total (0
// before the header).
void coop_map_transfer_bytes(u64* print, u64* bytes, u64* total);
