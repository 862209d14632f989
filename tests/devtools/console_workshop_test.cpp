// The console's "workshop status" row.
#include <gtest/gtest.h>

#include <string>

#include "devtools/console_workshop.h"
#include "mods/workshop_items.h"
#include "state/flash.h"
#include "support/steam_fake.h"
#include "steam/workshop.h"

// Installs a fake Steam with two subscribed items, one with a folder and one mid-download, runs
// the status row and reads its result from the shared flash text. It then removes the fake and
// runs the row again.
TEST(Console_Workshop, StatusCountsSubscribedInstalledAndDownloading) {
    Steam_Fake fake;
    steam_fake_install(&fake);
    for (u64 id : {1, 2}) {
        Steam_Ws_Record r;
        r.id = id;
        r.title = "t";
        r.folder = id == 1 ? "/ws/1" : "";
        fake.store.items.push_back(r);
        fake.store.subscribed.push_back(id);
    }
    fake.states[2] = WS_ITEM_SUBSCRIBED | WS_ITEM_DOWNLOADING;
    fake.download_info[2] = {40, 100};
    admin_row_workshop_status(Admin_Args{});
    EXPECT_EQ(flash_text(), "Workshop up: 2 subscribed, 1 on disk, 1 downloading");
    steam_fake_remove();
    admin_row_workshop_status(Admin_Args{});
    EXPECT_EQ(flash_text(), "Workshop off (no STEAM=1 build, or Steam isn't running)");
    // Puts the global watch record back to its defaults for the next test.
    ws_watch = Ws_Watch{};
}
