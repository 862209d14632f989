#include "devtools/console_workshop.h"

#include <cinttypes>
#include <vector>

#include "devtools/console_reply.h"
#include "mods/workshop_items.h"
#include "steam/workshop.h"

void admin_row_workshop_status(const Admin_Args&) {
    if (!ws_ready()) return admin_flashf("%s", "workshop off: Steam is not running");
    std::vector<u64> ids;
    ws_subscribed(&ids);
    i64 installed = 0;
    for (u64 id : ids)
        if (ws_item_state(id) & WS_ITEM_INSTALLED) installed++;
    workshop_download_count();
    const Ws_Watch& w = ws_watch;
    admin_flashf("workshop up: %zu subscribed, %" PRId64 " on disk, %" PRId64 " downloading (%" PRIu64 " of %" PRIu64
                 " bytes)",
                 ids.size(), installed, w.downloading, w.bytes_done, w.bytes_total);
}
