#include "steam/workshop.h"

// Stubs: the client's bodies follow.
Ws_Client ws_client;

const char* ws_event_kind_name(Ws_Event_Kind) { return ""; }
bool ws_ready() { return false; }
bool ws_query(Ws_Tab, std::string_view, std::string_view, u32) { return false; }
size_t ws_subscribed(std::vector<u64>* out) { return out->clear(), 0; }
Steam_Call ws_subscribe(u64) { return 0; }
Steam_Call ws_unsubscribe(u64) { return 0; }
void ws_vote_fetch(u64) {}
bool ws_vote(u64, bool) { return false; }
void ws_preview_fetch(u64) {}
void ws_preview_release(u64) {}
void ws_push_event(const Ws_Event&) {}
bool ws_event_take(Ws_Event*) { return false; }
bool ugc_on_call_result(Steam_Call) { return false; }
void ugc_on_callback(i32, const Steam_Callback&) {}
const char* ugc_result_key(i32) { return "workshop.err.other"; }
void ugc_shutdown() {}
u32 ws_item_state(u64) { return 0; }
bool ws_item_install_info(u64, std::string*, u64*, u32*) { return false; }
bool ws_item_download_info(u64, u64*, u64*) { return false; }
bool ws_item_download(u64, bool) { return false; }
