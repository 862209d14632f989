// The scenario list: its sources and their order, order.txt, the map lookup
// and the stock map set, co-op folders, the custom rebuild path, and the
// name-to-stem rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "map/osm.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

// Builds campaign text in which everything before the first [stage] is stage one, so the loop
// starts at 1: stages = 3 appends two [stage] blocks.
std::string cmp(const std::string& name, const std::string& map, int stages = 1) {
    std::string t = "name = " + name + "\nmap = " + map + "\n[playarea]\n0 0\n";
    for (int i = 1; i < stages; ++i) t += "[stage]\n[playarea]\n0 0\n";
    return t;
}

// Keeps the list's order, so one comparison checks which entries exist and where they stand.
std::vector<std::string> keys(const std::vector<Scenario_Entry>& list) {
    std::vector<std::string> out;
    for (const Scenario_Entry& e : list) out.push_back(e.key);
    return out;
}

// The folders below are relative paths, so they resolve inside the temporary working directory.
// The global config is copied when the fixture is constructed, before SetUp changes it, and
// TearDown puts the whole copy back.
struct Scenario_List_Test : ::testing::Test {
    Temp_Cwd cwd;
    Config keep = config;
    void SetUp() override {
        config.osm_maps_dir = "maps";
        config.osm_campaigns_dir = "campaigns";
        config.osm_scenarios_dir = "scenarios";
        config.custom_maps_dir = "custom";
        config.osm_cache_dir = "cache";
    }
    void TearDown() override { config = keep; }
};

TEST(Scenario_Order, OrderTextPlacesNamedFilesFirst) {
    std::vector<std::string> paths = {"c/Austin_TX.cmp", "c/Boston_MA.cmp", "c/Miami_FL.cmp", "c/Venice_Italy.cmp"};
    // The text mixes a CRLF ending, a blank line, padding, a name without its extension, a
    // comment, an unknown name and a repeat. Boston and Miami move to the front once each; Austin
    // and Venice keep their relative order behind them.
    campaign_order_apply(&paths, "Boston_MA.cmp\r\n\n   Miami_FL  \n# Venice_Italy\nNowhere\nBoston_MA\n", ".cmp");
    EXPECT_EQ(paths, (std::vector<std::string>{"c/Boston_MA.cmp", "c/Miami_FL.cmp", "c/Austin_TX.cmp",
                                               "c/Venice_Italy.cmp"}));
    // Names match exactly (case-sensitive) and hostile text changes nothing.
    std::vector<std::string> same = {"c/a.cmp", "c/b.cmp"};
    // The explicit length keeps the bytes after the embedded NUL, which would otherwise end the
    // string after two. Twelve bytes stop just short of the final newline, so the last line is
    // also unterminated.
    campaign_order_apply(&same, std::string("B\n\0\xff\n../a\n#a\n", 12), ".cmp");
    EXPECT_EQ(same, (std::vector<std::string>{"c/a.cmp", "c/b.cmp"}));
}

TEST_F(Scenario_List_Test, SourcesInOrderWithStockMapsAndPlainMaps) {
    put_file("maps/alpha.map", "not a map");
    put_file("maps/beta.map", "not a map");
    put_file("maps/gamma.map", "not a map");
    put_file("campaigns/b.cmp", cmp("Bee", "beta", 3));
    put_file("campaigns/a.cmp", cmp("", "alpha", 2));
    // Puts b ahead of a, the reverse of alphabetical order, so the result shows that this file was
    // applied.
    put_file("campaigns/order.txt", "b\n");
    put_file("scenarios/z.scn", cmp("Zed", "gone"));
    put_file("scenarios/order.txt", "z\n");
    put_file("steam_cloud/mymaps/mine.cmp", cmp("Mine", "gamma"));
    put_file("steam_cloud/mymaps/clash.cmp", cmp("Clash", "alpha"));  // a game campaign's map: not listed
    // The same stem also exists under maps; the user's entry must resolve to this copy, while the
    // stock one still gets its own default entry.
    put_file("steam_cloud/mymaps/gamma.map", "not a map");
    put_file("steam_cloud/custom/town.cmp", cmp("Town", "town_x"));
    put_file("steam_cloud/custom/odd.cmp", cmp("Odd", "../../etc/x"));

    std::vector<Scenario_Entry> list = list_scenarios();
    // Alpha and beta get no default entry because game campaigns use them. Gamma keeps one, since
    // only a user campaign names it.
    EXPECT_EQ(keys(list), (std::vector<std::string>{"Bee", "a", "Zed", "Odd", "Town", "mymap gamma",
                                                    "gamma (default)"}));
    const Scenario_Entry& bee = list[0];
    EXPECT_EQ(bee.map_path, "maps/beta.map");
    EXPECT_EQ(bee.stages, 3);
    EXPECT_EQ(bee.file_path, "campaigns/b.cmp");
    // The map name is padded to 20 columns: 4 letters and 16 spaces here, 5 and 15 for gamma
    // below. The stage count is appended for this three-stage entry but not for the single-stage
    // default.
    EXPECT_EQ(bee.label, "beta" + std::string(16, ' ') + "Bee [3 stages]");
    EXPECT_FALSE(entry_is_own_map(bee));
    EXPECT_EQ(list[1].name, "a");  // the file's stem when the name is empty
    EXPECT_TRUE(list[2].map_path.empty());
    EXPECT_FALSE(list[2].map_present);

    // A custom campaign's missing map is rebuilt under the custom folder, only from a plain stem.
    EXPECT_TRUE(list[3].custom && list[3].custom_data);
    // The map name contains path separators, so no path is formed from it and the entry stays
    // listed without one.
    EXPECT_TRUE(list[3].map_path.empty());
    EXPECT_EQ(list[4].map_path, "custom/town_x.map");
    EXPECT_TRUE(list[5].user);
    EXPECT_EQ(list[5].map_path, "steam_cloud/mymaps/gamma.map");

    const Scenario_Entry& plain = list[6];
    EXPECT_EQ(plain.name, "(default)");
    EXPECT_EQ(plain.map, "gamma");
    EXPECT_EQ(plain.stages, 1);
    EXPECT_TRUE(plain.file_path.empty());
    EXPECT_EQ(plain.label, "gamma" + std::string(15, ' ') + "(default)");
}

TEST_F(Scenario_List_Test, RegularFilesOnly) {
    put_file("maps/alpha.map", "x");
    put_file("elsewhere/secret.cmp", cmp("Secret", "alpha"));
    put_file("campaigns/real.cmp", cmp("Real", "alpha"));
    dir_make_all("campaigns/dir.cmp");
    // The target is resolved from the link's own folder, hence the leading "..". Without the
    // assertion, a failed link would let the test pass with nothing to reject.
    ASSERT_EQ(symlink("../elsewhere/secret.cmp", "campaigns/link.cmp"), 0);
    std::vector<Scenario_Entry> list = list_scenarios();
    EXPECT_EQ(keys(list), (std::vector<std::string>{"Real"}));
}

TEST(Coop_Folder, HexNamesOnly) {
    // An id of 0 means the name was refused, which is why "0" itself cannot be a folder. One
    // leading plus, underscores and either letter case are accepted; sixteen digits fill 64 bits
    // and a seventeenth overflows.
    struct Case {
        const char* name;
        u64 id;
    } cases[] = {
        {"1a2b", 0x1a2b}, {"+1A_2b", 0x1a2b}, {"1a2z", 0}, {"0", 0}, {"", 0}, {"++1", 0},
        {"ffffffffffffffff", ~0ull}, {"10000000000000000", 0}, {"..", 0}, {"1-2", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(coop_folder_id(c.name), c.id) << c.name;
}

TEST_F(Scenario_List_Test, CoopFoldersGiveCoopEntries) {
    put_file("cache/coop/1a2b/town.map", "x");
    put_file("cache/coop/1a2b/town.cmp", cmp("Shared", "town"));
    put_file("cache/coop/1a2z/other.map", "x");
    put_file("cache/coop/0/zero.map", "x");
    std::vector<Scenario_Entry> list = list_scenarios();
    // The map and its campaign file merge into one entry, and the two folders whose names give id
    // 0 add nothing.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].coop_id, 0x1a2bu);
    EXPECT_EQ(list[0].workshop_id, 0u);
    EXPECT_EQ(list[0].key, "coop " + std::string(12, ' ') + "1a2b town");
    EXPECT_EQ(list[0].map_path, "cache/coop/1a2b/town.map");
    EXPECT_TRUE(entry_is_own_map(list[0]));
}

TEST(Scenario_Sanitize, StemRule) {
    // Each run of disallowed bytes becomes one underscore, so the two bytes of the accented letter
    // give K_ln. Leading underscores go, hyphens stay, and a name with nothing left falls back to
    // "scenario".
    struct Case {
        const char* name;
        const char* stem;
    } cases[] = {
        {"New York: Stage 2", "New_York_Stage_2"}, {"!!!", "scenario"}, {"", "scenario"}, {"K\xc3\xb6ln", "K_ln"},
        {"--a--", "--a--"}, {"__a__b", "a_b"}, {"\xe6\x9d\xb1\xe4\xba\xac", "scenario"}, {"a/../b", "a_b"},
    };
    for (const Case& c : cases) EXPECT_EQ(scenario_sanitize(c.name), c.stem) << c.name;
}

}  // namespace
