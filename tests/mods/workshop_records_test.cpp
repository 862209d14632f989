// Workshop record files: their paths, exact bytes, the reader's leniency and
// what it refuses, write failures, and the co-op guest finding an own
// published map by its record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "campaign/scenario_list.h"
#include "coop/coop_where.h"
#include "mods/mod_files.h"
#include "mods/workshop_items.h"
#include "mods/workshop_records.h"
#include "config/config.h"
#include "platform/files.h"
#include "support/steam_fake.h"
#include "support/temp_dir.h"

namespace {

// Drives the record functions through real files in a temporary folder, then checks two readers of
// those records: coop_entry_find and list_scenarios. A record ties a map name to a Workshop item
// id, and a read gives id 0 when there is no usable record, so the refusals are compared with 0.
// The path, write and parse tests settle the format first; the Coop_Find tests then write a record
// and watch how the scenario lookup changes. Those last tests share the global scenario_list, and
// one of them also the global config.
const char* const MAP_COMMENT = "# The Steam Workshop item this map is published as (the map editor's PUBLISH updates it).\n";
const char* const MOD_COMMENT = "# The Steam Workshop item this mod is published as (the MODS screen's PUBLISH updates it).\n";

// An empty path is the refusal. A name of 80 bytes passes and one of 81 does not, and a name
// holding a slash is turned down, so it cannot lead out of the mymaps folder.
TEST(Workshop_Records, PathsTakeOnlyPlayerMapNames) {
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {"town", "steam_cloud/mymaps/town.workshop"},
        {"mod_3-b", "steam_cloud/mymaps/mod_3-b.workshop"},
        {std::string(80, 'a'), "steam_cloud/mymaps/" + std::string(80, 'a') + ".workshop"},
        {std::string(81, 'a'), ""},
        {"a b", ""},
        {"", ""},
        {"../town", ""},
        {"x/y", ""},
        {"caf\xc3\xa9", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(workshop_record_path(c.name), c.path) << c.name;
    // Mod records live in a folder of their own, so a map and a mod with the same name do not
    // share a file.
    EXPECT_EQ(mod_workshop_record_path("mod_3"), "steam_cloud/mods/mod_3.workshop");
}

TEST(Workshop_Records, WrittenBytesAreExactAndReadBack) {
    Temp_Cwd tmp;
    // The second id is above 2^31 and the last is the largest u64, so an id squeezed through a
    // signed 32-bit or 64-bit number would come back changed. Each pass also replaces the record
    // of the pass before.
    for (u64 id : {(u64)1, (u64)3141592653ull, ~(u64)0}) {
        ASSERT_TRUE(workshop_record_write("town", id));
        std::string text;
        ASSERT_TRUE(file_read_all("steam_cloud/mymaps/town.workshop", &text));
        EXPECT_EQ(text, std::string(MAP_COMMENT) + "id = " + std::to_string(id) + "\n");
        EXPECT_EQ(workshop_record_read("town"), id);
        const Ws_Record r = workshop_record_read_path("steam_cloud/mymaps/town.workshop");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.id, id);
    }
    EXPECT_EQ(workshop_record_text(true, 42), std::string(MOD_COMMENT) + "id = 42\n");
    EXPECT_EQ(workshop_record_parse(workshop_record_text(true, 42)).id, 42u);
}

// The last id line decides, even when it is bad: 5 then 9 gives 9, but 5 then nine gives no id at
// all. Numbers may carry a plus sign, underscores and a base prefix: 0x1F is 31, and 0z10 is base
// twelve, so 12. 18446744073709551616 is one more than a u64 holds and is refused. A lone carriage
// return does not end a line.
TEST(Workshop_Records, ParseTable) {
    const struct {
        const char* text;
        u64 id;
        bool ok;
    } cases[] = {
        {"# c\r\nid = 7\r\n", 7, true},
        {"  id\t=  7  \n", 7, true},
        {"id = 7\n# a comment after\n", 7, true},
        {"id = 7", 7, true},
        {"id = 5\nid = 9\n", 9, true},
        {"id = 5\nid = nine\n", 0, false},
        {"id = 0\n", 0, false},
        {"id = 5\nid = 0\n", 0, false},
        {"id = 0x1F\n", 31, true},
        {"id = +1_000\n", 1000, true},
        {"id = 0z10\n", 12, true},
        {"id = -1\n", 0, false},
        {"id = 18446744073709551616\n", 0, false},
        {"id = 12 34\n", 0, false},
        {"ID = 5\n", 0, false},
        {"# id = 5\n", 0, false},
        {"id\n5\n", 0, false},
        {"", 0, false},
        {"id = 5\rid = 6\n", 0, false},
    };
    // Each refused row expects id 0 as well as ok false, so a caller that looks at the id alone
    // does not see the 5 from a line before the bad one.
    for (const auto& c : cases) {
        const Ws_Record r = workshop_record_parse(c.text);
        EXPECT_EQ(r.id, c.id) << c.text;
        EXPECT_EQ(r.ok, c.ok) << c.text;
    }
}

TEST(Workshop_Records, HostileFilesReadAsNotPublished) {
    Temp_Cwd tmp;
    // The linked and the overlong file both carry this valid record, so a 0 for them comes from
    // the kind or size of the file and not from its text.
    const std::string good = std::string(MAP_COMMENT) + "id = 77\n";
    put_file("steam_cloud/mymaps/elsewhere.txt", good);
    // The link's target is resolved from the folder the link is in, so it does reach
    // elsewhere.txt.
    ASSERT_EQ(symlink("elsewhere.txt", "steam_cloud/mymaps/linked.workshop"), 0);
    put_file("steam_cloud/mymaps/long.workshop", good + std::string(WORKSHOP_RECORD_MAX, '#'));
    ASSERT_TRUE(dir_make_all("steam_cloud/mymaps/folder.workshop"));
    // Exactly WORKSHOP_RECORD_MAX bytes, which is still accepted. The filler forms a comment line
    // after the id and leaves the value alone.
    put_file("steam_cloud/mymaps/fits.workshop", good + std::string(WORKSHOP_RECORD_MAX - good.size(), '#'));
    EXPECT_EQ(workshop_record_read("linked"), 0u);
    EXPECT_EQ(workshop_record_read("long"), 0u);
    EXPECT_EQ(workshop_record_read("folder"), 0u);
    EXPECT_EQ(workshop_record_read("missing"), 0u);
    // Joined to the folder, this name would reach the readable fits record, so the 0 shows that
    // the name itself is refused.
    EXPECT_EQ(workshop_record_read("../mymaps/fits"), 0u);
    EXPECT_EQ(workshop_record_read("fits"), 77u);
    EXPECT_FALSE(workshop_record_read_path("").ok);
}

TEST(Workshop_Records, AWriteThatFailsIsReported) {
    Temp_Cwd tmp;
    EXPECT_FALSE(workshop_record_write("a b", 5));
    EXPECT_FALSE(path_exists("steam_cloud/mymaps/a b.workshop"));
    // A folder where the record goes: the write fails and the folder stays.
    ASSERT_TRUE(dir_make_all("steam_cloud/mymaps/town.workshop"));
    EXPECT_FALSE(workshop_record_write("town", 5));
    EXPECT_TRUE(path_is_dir("steam_cloud/mymaps/town.workshop"));
    // No folder can be made: the file in its place stays as it was.
    Temp_Cwd other;
    // The second temporary folder is needed because steam_cloud/mymaps is already a folder in the
    // first, and a file could not take its name.
    put_file("steam_cloud/mymaps", "not a folder");
    EXPECT_FALSE(workshop_record_write("town", 5));
    std::string text;
    ASSERT_TRUE(file_read_all("steam_cloud/mymaps", &text));
    EXPECT_EQ(text, "not a folder");
}

struct Coop_Find : ::testing::Test {
    Temp_Cwd tmp;
    void TearDown() override { scenario_list.clear(); }
    // Writes the map and campaign files and returns the matching list entry. A test may put the
    // entry in scenario_list itself, or drop it and let list_scenarios find the files.
    static Scenario_Entry own(const std::string& name, const std::string& map_bytes) {
        put_file("steam_cloud/mymaps/" + name + ".map", map_bytes);
        put_file("steam_cloud/mymaps/" + name + ".cmp", "name = " + name + "\nmap = " + name + "\n[playarea]\n0 0\n");
        Scenario_Entry e;
        e.key = "own " + name;
        e.map = name;
        e.map_path = "steam_cloud/mymaps/" + name + ".map";
        e.file_path = "steam_cloud/mymaps/" + name + ".cmp";
        e.map_present = true;
        e.user = true;
        return e;
    }
};

TEST_F(Coop_Find, AnOwnMapIsFoundByItsRecord) {
    scenario_list = {own("first", "map one"), own("mine", "map two")};
    const u64 print = coop_entry_print(scenario_list[1]);
    // Zero has to be ruled out, because a fingerprint of 0 means that the host sent none.
    ASSERT_NE(print, 0u);
    // The host names a key the guest does not have; the map is found only by
    // its Workshop item, and only once its record names that item.
    EXPECT_EQ(coop_entry_find("workshop 77 mine", print, 77), -1);
    ASSERT_TRUE(workshop_record_write("mine", 77));
    EXPECT_EQ(coop_entry_find("workshop 77 mine", print, 77), 1);
    // Item and fingerprint must both agree: another item id fails with the right fingerprint, and
    // a single flipped bit fails with the right id.
    EXPECT_EQ(coop_entry_find("workshop 77 mine", print, 78), -1);
    EXPECT_EQ(coop_entry_find("workshop 77 mine", print ^ 2, 77), -1);
    // The name-matched entry is not taken again by the Workshop step.
    EXPECT_EQ(coop_entry_find("own mine", print ^ 2, 77), -1);
    // With no fingerprint from the host, the first key match wins whatever its files.
    EXPECT_EQ(coop_entry_find("own first", 0, 77), 0);
    // The record for item 77 is still there, but without a fingerprint it does not help a key that
    // matches nothing.
    EXPECT_EQ(coop_entry_find("own nothing", 0, 77), -1);
}

TEST_F(Coop_Find, AnInstalledItemThePlayerPublishedIsListedOnceAsTheirOwn) {
    Steam_Fake fake;
    steam_fake_install(&fake);
    const Config keep = config;
    config.osm_cache_dir = "cache";
    // Both items hold the same bytes as the player's own map. Just 77 gets a record below, so the
    // record is the one thing that can set the two apart.
    for (u64 id : {77u, 78u}) {
        const std::string folder = tmp.path + "/ws/" + std::to_string(id);
        put_file(folder + "/mine.map", "map two");
        Steam_Ws_Record r;
        r.id = id;
        r.title = "t";
        r.folder = folder;
        fake.store.items.push_back(r);
        fake.store.subscribed.push_back(id);
    }
    own("mine", "map two");
    ASSERT_TRUE(workshop_record_write("mine", 77));
    std::vector<u64> items;
    i64 own_entries = 0;
    for (const Scenario_Entry& e : list_scenarios()) {
        if (e.workshop_id) items.push_back(e.workshop_id);
        own_entries += e.user && e.map == "mine";
    }
    // Item 77 gives way to the player's own entry, while 78 stays listed although its map is
    // identical.
    EXPECT_EQ(items, std::vector<u64>{78});
    EXPECT_EQ(own_entries, 1);
    config = keep;
    steam_fake_remove();
}

}  // namespace
