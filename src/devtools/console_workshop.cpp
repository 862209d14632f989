/*
 * Asks the Workshop layer for the subscribed ids, counts those installed, and flashes one line of
 * totals, or a refusal when the Workshop isn't ready.
 */
#include "devtools/console_workshop.h"

#include <cinttypes>
#include <vector>

#include "devtools/console_reply.h"
#include "mods/workshop_items.h"
#include "steam/workshop.h"

void admin_row_workshop_status(const Admin_Args&) {
    if (!ws_ready()) return admin_flashf("%s", "Workshop off (no STEAM=1 build, or Steam isn't running)");
    std::vector<u64> ids;
    ws_subscribed(&ids);
    i64 installed = 0;
    for (u64 id : ids)
        if (ws_item_state(id) & WS_ITEM_INSTALLED) installed++;
    // Called for its effect, as the result is dropped, before ws_watch.downloading is read.
    workshop_download_count();
    const Ws_Watch& w = ws_watch;
    admin_flashf("Workshop up: %zu subscribed, %" PRId64 " on disk, %" PRId64 " downloading", ids.size(), installed,
                 w.downloading);
}
