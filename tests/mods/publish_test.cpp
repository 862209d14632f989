// Publishing a player map or an own mod over the tests' fake Steam: what is
// staged, sent and recorded, the record's fate when the item is gone or the
// record cannot be written, the refusals, the staging folder's safety, and
// the description's credit block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "campaign/player_maps.h"
#include "map/geodata.h"
#include "map/osm.h"
#include "mods/mods_test_util.h"
#include "mods/publish.h"
#include "mods/workshop_records.h"
#include "state/confirm_modal.h"
#include "support/steam_fake.h"
#include "steam/workshop.h"

namespace {

// Runs the publish flow from begin to finish against an in-memory Steam. A test writes a map or
// mod to disk, opens it with begin, calls publish_start, which stages the files and sets busy, and
// then steps frames until busy clears. The client, the publish state and the confirm modal are
// globals, so they are reset both before and after a test; otherwise an item id or a status would
// leak into the next one. Results are read from the globals, the fake's store and uploads, and the
// record files on disk.
struct Publish_Fixture : Mods_Fixture {
    Steam_Fake fake;
    void SetUp() override {
        Mods_Fixture::SetUp();
        steam_fake_install(&fake);
        ws_client = Ws_Client{};
        publish_state = Publish_State{};
        confirm_modal = Confirm_Modal{};
    }
    void TearDown() override {
        steam_fake_remove();
        ws_client = Ws_Client{};
        publish_state = Publish_State{};
        confirm_modal = Confirm_Modal{};
        Mods_Fixture::TearDown();
    }
    void dispatch() { steam_dispatch_through(Steam_Routes{ugc_on_call_result, nullptr, ugc_on_callback}); }
    // Frames until the publish settles.
    void run() {
        // A frame delivers Steam's answers first and then lets the publish act on them. The limit
        // of four turns a publish that does not settle into a failed expectation instead of an
        // endless loop.
        for (int i = 0; i < 4 && publish_state.busy; i++) {
            dispatch();
            publish_poll();
        }
    }
    // A player map of `buildings` squares (each drawn twice: duplicates go
    // before counting) and a campaign of `stages` stages.
    static void add_map(const std::string& name, i32 source, int buildings, int stages) {
        Osm_Map m;
        m.size[0] = 300;
        m.size[1] = 200;
        m.mx = m.my = 111320;
        m.source = source;
        for (int i = 0; i < buildings * 2; i++) {
            // Halving i puts two squares on the same spot: i = 0 and 1 start at x = 20, i = 2 and
            // 3 at x = 50. With buildings = 2 the map holds four squares, and the metadata must
            // still say 2.
            const f32 x = 20.0f + 30.0f * (f32)(i / 2);
            Osm_Building b{};
            // Taken before the insert below, so it is the index of this square's first corner in
            // the shared point list.
            b.first = (i64)m.building_points.size();
            b.count = 4;
            m.building_points.insert(m.building_points.end(), {{x, 20}, {x + 10, 20}, {x + 10, 30}, {x, 30}});
            b.bbox_min = {x, 20};
            b.bbox_max = {x + 10, 30};
            b.area = 100;
            m.buildings.push_back(b);
        }
        dir_make_all(MYMAPS_DIR);
        // An ASSERT in a helper returns from the helper alone; the calling test goes on and meets
        // a missing map.
        ASSERT_TRUE(cache_write(mymaps_map_path(name), m));
        std::string cmp = "name = Harbour Town\nmap = " + name + "\n";
        // The stage count decides the tag: one stage is published as a Scenario, two as a
        // Campaign.
        for (int s = 0; s < stages; s++) cmp += "[stage]\n";
        put(mymaps_cmp_path(name), cmp);
    }
    static std::string work() {
        char cwd[4096];
        return getcwd(cwd, sizeof cwd) ? cwd : "";
    }
    static std::vector<std::string> files_in(const std::string& folder) {
        std::vector<Dir_Entry> entries;
        std::vector<std::string> names;
        dir_list(folder, &entries);
        for (const Dir_Entry& e : entries) names.push_back(e.name);
        // Sorted so that the comparisons do not hang on the order in which the folder is listed.
        std::sort(names.begin(), names.end());
        return names;
    }
    static void begin(const std::string& name, std::string title, bool mod = false) {
        pub_begin(name, mod);
        // Set after pub_begin, so the test's title stands whatever opening the map put there.
        publish_state.title = std::move(title);
    }
};

}  // namespace

TEST_F(Publish_Fixture, DrawnMapIsStagedPublishedAndRecorded) {
    add_map("harbour", MAP_SOURCE_NONE, 2, 1);
    begin("harbour", "  Harbour  ");
    publish_state.description = "Docks and a ferry.";
    publish_start();
    ASSERT_TRUE(publish_state.busy) << publish_state.status;
    const std::string staged = work() + "/cache/workshop_upload/harbour";
    // Nothing has been dispatched yet, so staging is done inside publish_start. The preview lies
    // beside the staged folder, not in it, and so stays out of the uploaded content.
    EXPECT_EQ(files_in(staged), (std::vector<std::string>{"harbour.cmp", "harbour.map"}));
    EXPECT_TRUE(path_is_file(staged + "-preview.png"));
    // The record is written once the item exists, before the upload ends.
    dispatch();
    publish_poll();
    const u64 id = ws_client.pub.item;
    ASSERT_NE(id, 0u);
    EXPECT_EQ(workshop_record_read("harbour"), id);
    run();
    EXPECT_FALSE(publish_state.busy);
    EXPECT_EQ(publish_state.done_id, id);
    EXPECT_EQ(publish_state.status, lang_get("publish.done"));
    EXPECT_FALSE(publish_state.status_error);
    const Steam_Ws_Record* item = fake.store.item(id);
    ASSERT_NE(item, nullptr);
    // The title was typed with blanks on both sides; they are trimmed before it is sent.
    EXPECT_EQ(item->title, "Harbour");
    EXPECT_EQ(item->description, "Docks and a ferry.");
    EXPECT_EQ(item->tags, (std::vector<std::string>{"Map", "Scenario"}));
    EXPECT_EQ(item->metadata, "stages=1\nbuildings=2\nsize=300x200\nformat=1\n");
    EXPECT_EQ(fake.uploads[id].files, (std::vector<std::string>{"harbour.cmp", "harbour.map"}));
    EXPECT_EQ(fake.uploads[id].preview, staged + "-preview.png");
    std::string record;
    ASSERT_TRUE(file_read_all(std::string(MYMAPS_DIR) + "/harbour.workshop", &record));
    EXPECT_EQ(record, "# The Steam Workshop item this map is published as (the map editor's PUBLISH updates it).\nid = " +
                          std::to_string(id) + "\n");

    // The next publish updates the same item.
    begin("harbour", "Harbour 2");
    // The id comes back from the record through pub_begin. Without it the publish would make a
    // second item, which the store's size of 1 below rules out.
    EXPECT_EQ(publish_state.prior_id, id);
    publish_start();
    run();
    EXPECT_EQ(fake.store.item(id)->title, "Harbour 2");
    EXPECT_EQ(fake.store.items.size(), 1u);
}

TEST_F(Publish_Fixture, OpenDataMapCarriesItsLicencesAndCredit) {
    add_map("city", MAP_SOURCE_OSM, 1, 2);
    std::vector<std::string> want{"city.cmp", "city.map"};
    for (const char* n : publish_licence_names()) {
        put(config.osm_maps_dir + "/" + n, std::string("licence ") + n);
        want.emplace_back(n);
    }
    // Plain byte order, capitals before small letters, so the licences come ahead of city.cmp.
    std::sort(want.begin(), want.end());
    // Spells the licence names out, so a change to publish_licence_names() has to be made here as
    // well.
    EXPECT_EQ(want, (std::vector<std::string>{"Apache-2.0.txt", "CDLA-Permissive-2.0.txt", "FOURSQUARE-NOTICE.txt",
                                              "LICENSE.txt", "ODbL-1.0.txt", "city.cmp", "city.map"}));
    begin("city", "City");
    publish_start();
    ASSERT_TRUE(publish_state.busy) << publish_state.status;
    run();
    const u64 id = publish_state.done_id;
    ASSERT_NE(id, 0u);
    EXPECT_EQ(fake.uploads[id].files, want);
    EXPECT_EQ(fake.store.item(id)->tags, (std::vector<std::string>{"Map", "Campaign"}));
    EXPECT_EQ(publish_state.credit_key, "credit.osm");
    // With no text from the player the description is the credit block by itself.
    EXPECT_EQ(fake.store.item(id)->description, publish_description("", "credit.osm"));

    // Licences missing from the game's maps folder stop the publish, and the
    // status names them.
    file_delete(config.osm_maps_dir + "/LICENSE.txt");
    file_delete(config.osm_maps_dir + "/Apache-2.0.txt");
    begin("city", "City");
    publish_start();
    EXPECT_FALSE(publish_state.busy);
    EXPECT_TRUE(publish_state.status_error);
    // Both missing files are named in one status, LICENSE.txt first, so the list is not in
    // alphabetical order.
    EXPECT_EQ(publish_state.status,
              lang_fill("publish.no_licences", {{"files", "LICENSE.txt, Apache-2.0.txt"}}));
    // A map drawn by hand needs none of them.
    add_map("drawn", MAP_SOURCE_NONE, 1, 1);
    // The two licences are still missing here, which shows that the map's source decides whether
    // they are looked for.
    begin("drawn", "Drawn");
    publish_start();
    EXPECT_TRUE(publish_state.busy) << publish_state.status;
    run();
    EXPECT_EQ(fake.uploads[publish_state.done_id].files, (std::vector<std::string>{"drawn.cmp", "drawn.map"}));
}

TEST_F(Publish_Fixture, GoneItemDropsTheRecordAndTheNextPublishCreates) {
    add_map("harbour", MAP_SOURCE_NONE, 1, 1);
    // The fake's store starts empty, so this record points at an item that Steam does not know.
    ASSERT_TRUE(workshop_record_write("harbour", 777));
    begin("harbour", "Harbour");
    EXPECT_EQ(publish_state.prior_id, 777u);
    publish_start();
    run();
    EXPECT_EQ(publish_state.status, lang_get("publish.item_gone"));
    EXPECT_TRUE(publish_state.status_error);
    // The id is dropped in memory and on disk alike. If either stayed, the next try would aim at
    // item 777 again.
    EXPECT_EQ(publish_state.prior_id, 0u);
    EXPECT_FALSE(path_exists(std::string(MYMAPS_DIR) + "/harbour.workshop"));
    // Started again without begin: the failed publish leaves the title and the map in place, and
    // with prior_id at 0 it creates a new item.
    publish_start();
    run();
    EXPECT_NE(publish_state.done_id, 0u);
    EXPECT_NE(publish_state.done_id, 777u);
}

TEST_F(Publish_Fixture, UnwritableRecordIsSaidAndTheIdKeptForTheRun) {
    add_map("harbour", MAP_SOURCE_NONE, 1, 1);
    dir_make_all(std::string(MYMAPS_DIR) + "/harbour.workshop");  // a folder where the record goes
    begin("harbour", "Harbour");
    publish_start();
    dispatch();
    publish_poll();
    // The failure shows as soon as the item exists, and the checks after run() make sure that the
    // later success does not cover it up.
    EXPECT_TRUE(publish_state.status_error);
    EXPECT_NE(publish_state.status.find("harbour.workshop"), std::string::npos);
    run();
    const u64 id = publish_state.done_id;
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(publish_state.status_error);  // published, but not recorded
    EXPECT_NE(publish_state.status.find("harbour.workshop"), std::string::npos);
    // Opened again this run, it still updates that item.
    begin("harbour", "Again");
    // There is no record file to read, so this id can only come from memory. It keeps a second
    // publish in the same run from creating a duplicate.
    EXPECT_EQ(publish_state.prior_id, id);
    fake.log.clear();
    publish_start();
    run();
    EXPECT_EQ(fake.store.item(id)->title, "Again");
    EXPECT_EQ(fake.store.items.size(), 1u);
    // Once the record can be written, the file holds the id again.
    dir_remove(std::string(MYMAPS_DIR) + "/harbour.workshop");
    // Takes just the id; which map it belongs to comes from the publish state, where harbour is
    // still open.
    EXPECT_TRUE(pub_record_write(id));
    EXPECT_EQ(workshop_record_read("harbour"), id);
}

TEST_F(Publish_Fixture, RefusalsSaySo) {
    add_map("harbour", MAP_SOURCE_NONE, 1, 1);
    add_map("empty", MAP_SOURCE_NONE, 0, 1);
    struct Case {
        const char* name;
        const char* title;
        const char* key;
    };
    const Case cases[] = {
        {"harbour", " \t ", "publish.need_title"},
        {"missing", "Missing", "publish.no_map"},
        {"empty", "Empty", "publish.no_buildings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        begin(c.name, c.title);
        // Set anew for each case because the empty title moves the focus. The check after the loop
        // therefore sees the last case, the map without buildings.
        publish_state.field = Publish_Field::Note;
        publish_start();
        EXPECT_FALSE(publish_state.busy);
        EXPECT_EQ(publish_state.status, lang_get(c.key));
        EXPECT_TRUE(publish_state.status_error);
    }
    EXPECT_EQ(publish_state.field, Publish_Field::Note);  // only the empty title moves the focus
    begin("harbour", " ");
    publish_state.field = Publish_Field::Note;
    publish_start();
    EXPECT_EQ(publish_state.field, Publish_Field::Title);

    // A second start while one is in flight, and Steam gone, each say so.
    begin("harbour", "Harbour");
    publish_start();
    ASSERT_TRUE(publish_state.busy);
    // The refusal changes the status text but leaves the first publish in flight, so run() below
    // can still finish it.
    publish_start();
    EXPECT_EQ(publish_state.status, lang_get("publish.busy"));
    EXPECT_FALSE(pub_begin("harbour", false));  // reopening only shows it
    EXPECT_EQ(publish_state.title, "Harbour");
    run();
    steam_fake_remove();
    publish_start();
    EXPECT_EQ(publish_state.status, lang_get("workshop.no_steam"));
}

TEST_F(Publish_Fixture, StagingEmptiesOnlyItsOwnFolderAndFollowsNoLink) {
    add_map("harbour", MAP_SOURCE_NONE, 1, 1);
    const std::string root = work() + "/cache/workshop_upload";
    const std::string map = mymaps_map_path("harbour"), cmp = mymaps_cmp_path("harbour");
    put("keep/precious.txt", "mine");
    // Staging empties its target, so the target has to be a plain folder name directly under the
    // upload root. These three are refused for lying outside it, for climbing out through "..",
    // and for a blank in the name.
    EXPECT_FALSE(publish_stage_map(work() + "/keep", map, cmp, false));
    EXPECT_FALSE(publish_stage_map(root + "/../../keep", map, cmp, false));
    EXPECT_FALSE(publish_stage_map(root + "/a b", map, cmp, false));
    EXPECT_TRUE(path_exists("keep/precious.txt"));
    dir_make_all(root);
    ASSERT_EQ(symlink((work() + "/keep").c_str(), (root + "/harbour").c_str()), 0);
    // The link itself is replaced by a real folder. Emptying through it would have deleted
    // keep/precious.txt.
    EXPECT_TRUE(publish_stage_map(root + "/harbour", map, cmp, false));
    EXPECT_TRUE(path_exists("keep/precious.txt"));
    EXPECT_FALSE(path_is_link(root + "/harbour"));
    EXPECT_EQ(files_in(root + "/harbour"), (std::vector<std::string>{"harbour.cmp", "harbour.map"}));
    // A stray file in the staged folder fails the check.
    put(root + "/harbour/extra", "x");
    const std::string names[] = {"harbour.cmp", "harbour.map"};
    EXPECT_FALSE(folder_holds_only(root + "/harbour", names));
    // A map file that is a link is not taken.
    ASSERT_EQ(rename(map.c_str(), "elsewhere.map"), 0);
    // The link leads to the very map that was staged a moment ago, so its content is good and the
    // link alone is the reason to refuse.
    ASSERT_EQ(symlink((work() + "/elsewhere.map").c_str(), map.c_str()), 0);
    EXPECT_FALSE(publish_stage_map(root + "/harbour", map, cmp, false));
}

TEST_F(Publish_Fixture, DescriptionEndsWithOneCreditBlock) {
    // Cuts off the credit line and the one character after it, then joins them again with a line
    // break. The first check below thus proves that the credit line comes first and that this
    // character is a line break.
    const std::string block = std::string(lang_get("credit.osm")) + "\n" +
                              publish_description("", "credit.osm").substr(lang_get("credit.osm").size() + 1);
    EXPECT_EQ(publish_description("", "credit.osm"), block);
    EXPECT_EQ(publish_description("Docks.  \n", "credit.osm"), "Docks.\n\n" + block);
    // Text that already ends with the block gets no second one, so a description sent once can be
    // sent again unchanged.
    EXPECT_EQ(publish_description("Docks.\n\n" + block, "credit.osm"), "Docks.\n\n" + block);
    EXPECT_EQ(publish_description("Docks. ", ""), "Docks.");
    // The limit counts bytes: two of the three are kept.
    EXPECT_EQ(pub_utf8("abc", 2), "ab");
}

TEST_F(Publish_Fixture, ModWithIgnoredLinesAsksOnceThenListsTheUsableOnes) {
    put("steam_cloud/mods/fast.ini", "[mod]\nname = Fast\n[zombie]\nspeed = 40\nhp = 50\nnot_a_key = 1\n");
    mods_scan();
    begin("fast", "Fast zombies", true);
    publish_state.description = "Run.";
    publish_start();
    // The unknown key holds the publish back: nothing is staged or sent until the player agrees.
    EXPECT_FALSE(publish_state.busy);
    ASSERT_TRUE(confirm_modal.open);
    ASSERT_NE(confirm_modal.yes, nullptr);
    // Stands in for a click on yes: the modal is closed first and its callback then carries on
    // with the publish, without asking again.
    confirm_modal.open = false;
    confirm_modal.yes();
    ASSERT_TRUE(publish_state.busy) << publish_state.status;
    run();
    const u64 id = publish_state.done_id;
    ASSERT_NE(id, 0u);
    const Steam_Ws_Record* item = fake.store.item(id);
    // Two of the three lines name known keys, so settings is 2, and the listing below leaves the
    // third out too.
    EXPECT_EQ(item->metadata, "kind=mod\nsettings=2\nformat=1\n");
    EXPECT_EQ(item->tags, std::vector<std::string>{"Mod"});
    // rfind with position 0 matches at the very start or not at all, so this means "begins with".
    EXPECT_EQ(item->description.rfind("Run.\n\n", 0), 0u);
    EXPECT_NE(item->description.find("zombie.speed = 40 ("), std::string::npos);
    EXPECT_NE(item->description.find("zombie.hp = 50 ("), std::string::npos);
    EXPECT_EQ(item->description.find("not_a_key"), std::string::npos);
    EXPECT_EQ(fake.uploads[id].files, std::vector<std::string>{"fast.ini"});
    EXPECT_EQ(workshop_record_read_path("steam_cloud/mods/fast.workshop").id, id);
}

TEST_F(Publish_Fixture, LongModListingStopsShortOfTheLimit) {
    std::string text = "[zombie]\n";
    // The same key 400 times: repeats count as settings, which makes the listing far longer than
    // an item's text may be.
    for (int i = 0; i < 400; i++) text += "speed = 40\n";
    put("steam_cloud/mods/many.ini", text);
    mods_scan();
    begin("many", "Many", true);
    publish_start();
    ASSERT_TRUE(publish_state.busy) << publish_state.status;
    run();
    const Steam_Ws_Record* item = fake.store.item(publish_state.done_id);
    ASSERT_NE(item, nullptr);
    EXPECT_LE(item->description.size(), PUB_STEAM_TEXT_MAX);
    // The lower bound keeps the listing from being cut much too early: it has to come within 64
    // bytes of the stop mark before the closing dots.
    EXPECT_GT(item->description.size(), PUB_MOD_DESCRIPTION_STOP - 64);
    EXPECT_EQ(item->description.substr(item->description.size() - 4), "...\n");
    EXPECT_EQ(item->metadata, "kind=mod\nsettings=400\nformat=1\n");
}
