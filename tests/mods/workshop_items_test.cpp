// Installed Workshop items as the game's lists see them: the installed list,
// what counts as downloading, the download summary, and an item folder's
// entries with their size caps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "campaign/scenario_list.h"
#include "mods/workshop_items.h"
#include "platform/files.h"
#include "support/steam_fake.h"
#include "steam/workshop.h"
#include "support/temp_dir.h"

namespace {

struct Workshop_Items : ::testing::Test {
    Steam_Fake fake;
    void SetUp() override {
        steam_fake_install(&fake);
        ws_watch = Ws_Watch{};
    }
    void TearDown() override {
        steam_fake_remove();
        ws_watch = Ws_Watch{};
    }
    void item(u64 id, std::string folder, bool subscribed = true) {
        Steam_Ws_Record r;
        r.id = id;
        r.title = "t";
        r.folder = std::move(folder);
        fake.store.items.push_back(r);
        if (subscribed) fake.store.subscribed.push_back(id);
    }
};

TEST_F(Workshop_Items, OnlySubscribedInstalledItemsWithAFolderAreListed) {
    const std::string exact(1023, 'f'), longer(1500, 'g');
    item(1, "/ws/one");
    item(2, "");                // subscribed, not installed
    item(3, "/ws/three", false);  // installed elsewhere, not subscribed
    item(4, exact);
    item(5, longer);
    item(6, "/ws/six");
    fake.states[6] = WS_ITEM_SUBSCRIBED;  // Steam says not installed
    const std::vector<Ws_Installed> got = workshop_installed();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].id, 1u);
    EXPECT_EQ(got[0].folder, "/ws/one");
    EXPECT_EQ(got[1].folder, exact);
    EXPECT_EQ(got[2].folder, longer.substr(0, 1023));
    steam_fake_remove();
    EXPECT_TRUE(workshop_installed().empty());
}

TEST_F(Workshop_Items, DownloadingMeansSubscribedAndNotInstalledAndIdle) {
    const u32 S = WS_ITEM_SUBSCRIBED, I = WS_ITEM_INSTALLED, D = WS_ITEM_DOWNLOADING, P = WS_ITEM_DOWNLOAD_PENDING,
              U = WS_ITEM_NEEDS_UPDATE;
    const std::vector<std::pair<u32, bool>> cases = {
        {0, false}, {S, true}, {S | I, false}, {S | I | U, false}, {S | I | D, true}, {S | P, true}, {I | D, false},
    };
    for (const auto& [state, want] : cases) {
        fake.states[9] = state;
        EXPECT_EQ(workshop_item_downloading(9), want) << state;
    }
}

TEST_F(Workshop_Items, TheSummaryCountsWhatIsStillComing) {
    item(1, "/ws/1");  // installed and current
    item(2, "");
    item(3, "");
    fake.states[2] = WS_ITEM_SUBSCRIBED | WS_ITEM_DOWNLOADING;
    fake.states[3] = WS_ITEM_SUBSCRIBED | WS_ITEM_DOWNLOAD_PENDING;
    fake.download_info[2] = {300, 1000};
    ws_watch.timer = 0.4f;
    workshop_download_count();
    EXPECT_EQ(ws_watch.downloading, 2);
    EXPECT_EQ(ws_watch.bytes_done, 300u);
    EXPECT_EQ(ws_watch.bytes_total, 1000u);
    EXPECT_EQ(ws_watch.timer, 0.f);
    EXPECT_EQ(workshop_page_url(1234567890123ull), "steam://url/CommunityFilePage/1234567890123");
}

// An item folder: maps up to 256 MiB and campaign files up to 1 MiB are read,
// names end in ".map", ".cmp" or ".scn" exactly, and links are passed over.
TEST(Workshop_Scan_Folder, SizeCapsNamesAndLinks) {
    Temp_Dir tmp;
    const std::string f = tmp.path;
    auto sized = [&](const std::string& name, i64 size, const std::string& head = "") {
        ASSERT_TRUE(file_write_all(f + "/" + name, head));
        ASSERT_EQ(truncate((f + "/" + name).c_str(), size), 0);
    };
    sized("big.map", (i64)256 << 20);
    sized("huge.map", ((i64)256 << 20) + 1);
    sized("UPPER.MAP", 10);
    sized("mixed.Map", 10);
    const std::string cmp = "name = Long Road\nmap = big\n";
    sized("road.cmp", 1 << 20, cmp);
    sized("over.scn", (1 << 20) + 1, cmp);
    ASSERT_EQ(symlink((f + "/big.map").c_str(), (f + "/linked.map").c_str()), 0);
    ASSERT_EQ(symlink((f + "/road.cmp").c_str(), (f + "/linked.cmp").c_str()), 0);
    std::vector<Scenario_Entry> out;
    workshop_scan_folder(42, f, &out);
    std::vector<std::string> keys;
    for (const Scenario_Entry& e : out) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"workshop 42 road"}));  // big.map went to the campaign
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].map_path, f + "/big.map");
    EXPECT_EQ(out[0].workshop_id, 42u);
}

}  // namespace
