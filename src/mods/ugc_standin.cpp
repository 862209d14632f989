#include "mods/ugc_standin.h"

#include "coop/coop_mapsend.h"
#include "steam/steam.h"

bool ugc_on_call_result(u64) { return false; }
// A failed download of the item a co-op guest waits for sends it to the host.
void ws_push_event(u8 kind, u64 item, i32 result) {
    if (kind == STEAM_WS_DOWNLOADED) coop_ws_event(item, result, true);
}
