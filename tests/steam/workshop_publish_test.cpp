// Publishing an item: creation then update over the tests' fake, updates of
// an existing item, refusals and failures at each step, the legal flag; and
// the local Workshop putting a published item in its folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/steam_fake.h"
#include "steam/workshop.h"
#include "support/temp_dir.h"

namespace {

// A fixture with a fake Steam and a content folder of two files. ws_client is global, so it is
// reset before and after each test; a publish left in progress would make the next ws_publish
// refuse.
struct Publish_Test : ::testing::Test {
    Steam_Fake fake;
    Temp_Dir dir;
    std::string content;
    void SetUp() override {
        steam_fake_install(&fake);
        ws_client = Ws_Client{};
        content = dir.path + "/content";
        put_file(content + "/a.map", "map");
        put_file(content + "/a.cmp", "cmp");
        put_file(dir.path + "/preview.png", "png");
    }
    void TearDown() override {
        steam_fake_remove();
        ws_client = Ws_Client{};
    }
    // Hands finished calls and callbacks to the Workshop code alone; no boards route is needed
    // here.
    void dispatch() { steam_dispatch_through(Steam_Routes{ugc_on_call_result, nullptr, ugc_on_callback}); }
    // An id of 0 asks for a new item, any other id for an update of that item. Tests change single
    // fields of this complete request.
    Ugc_Publish request(u64 id) const {
        Ugc_Publish r;
        r.id = id;
        r.title = "Harbour";
        r.description = "A town by the sea.";
        r.note = "first";
        r.metadata = "stages=1\nformat=1\n";
        r.content = content;
        r.preview = dir.path + "/preview.png";
        r.tags = {"Map", "Scenario"};
        return r;
    }
    bool logged(const std::string& line) const { return std::count(fake.log.begin(), fake.log.end(), line) > 0; }
};

}  // namespace

TEST_F(Publish_Test, NewItemIsCreatedThenUpdatedWithItsFieldsAndFiles) {
    ASSERT_TRUE(ws_publish(request(0)));
    // A reference, not a copy: the checks below follow the state as each dispatch moves it on.
    const Ugc_Pub& p = ws_client.pub;
    EXPECT_EQ(p.state, Ugc_Pub_State::Creating);
    EXPECT_FALSE(ws_publish(request(0)));  // one at a time; the first goes on untouched
    EXPECT_EQ(p.state, Ugc_Pub_State::Creating);
    // The first dispatch delivers the creation and starts the update with the new item's id; the
    // second delivers the update's result. Publishing a new item therefore takes two dispatches,
    // an existing one just one.
    dispatch();
    EXPECT_TRUE(p.created);
    ASSERT_NE(p.item, 0u);
    EXPECT_EQ(p.state, Ugc_Pub_State::Updating);
    ws_publish_progress();
    EXPECT_EQ(p.update_status, 5);
    dispatch();
    EXPECT_EQ(p.state, Ugc_Pub_State::Done);
    EXPECT_FALSE(p.legal);
    // The update handle is given up when the publish ends, so no later progress query can use a
    // finished one.
    EXPECT_EQ(p.update, STEAM_UGC_UPDATE_INVALID);
    const Steam_Ws_Record* item = fake.store.item(p.item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title, "Harbour");
    EXPECT_EQ(item->description, "A town by the sea.");
    EXPECT_EQ(item->metadata, "stages=1\nformat=1\n");
    EXPECT_EQ(item->tags, (std::vector<std::string>{"Map", "Scenario"}));
    EXPECT_EQ(item->owner, fake.user);
    EXPECT_EQ(fake.uploads[p.item].files, (std::vector<std::string>{"a.cmp", "a.map"}));
    EXPECT_EQ(fake.uploads[p.item].preview, dir.path + "/preview.png");
}

TEST_F(Publish_Test, UpdateOfAnExistingItemKeepsWhatWasNotSent) {
    Steam_Ws_Record old;
    old.id = 42;
    old.title = "Old";
    old.owner = fake.user;
    old.tags = {"Kept"};
    old.votes_up = 7;
    fake.store.items.push_back(old);
    Ugc_Publish r = request(42);
    // Empty tags and an empty preview path mean "not sent", not "remove": the item keeps its old
    // tag.
    r.tags.clear();
    r.preview.clear();
    // The legal flag is passed on to the player but does not hold up the publish, which still ends
    // as Done.
    fake.legal = true;
    ASSERT_TRUE(ws_publish(r));
    EXPECT_EQ(ws_client.pub.state, Ugc_Pub_State::Updating);
    dispatch();
    EXPECT_EQ(ws_client.pub.state, Ugc_Pub_State::Done);
    EXPECT_TRUE(ws_client.pub.legal);
    EXPECT_FALSE(ws_client.pub.created);
    const Steam_Ws_Record* item = fake.store.item(42);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title, "Harbour");
    EXPECT_EQ(item->tags, std::vector<std::string>{"Kept"});  // no tags sent: none set
    EXPECT_EQ(item->votes_up, 7u);
    EXPECT_EQ(fake.uploads[42].preview, "");
    EXPECT_EQ(fake.store.items.size(), 1u);  // never created anew
}

TEST_F(Publish_Test, FailuresSayWhichStepAndWhy) {
    // Step 1 is the creation and step 2 the update. after_call is the state before any dispatch:
    // Failed where the step is refused on the spot, Creating or Updating where the failure arrives
    // only with the result.
    struct Case {
        const char* what;
        u64 id;
        bool refuse, io_failure, bad_folder, others_item;
        u8 step;
        i32 result;
        Ugc_Pub_State after_call;
    };
    // The store holds just item 42. Id 99 is therefore missing and gives 9, while 42 owned by user
    // 1 gives 15.
    const Case cases[] = {
        {"creation refused", 0, true, false, false, false, 1, 2, Ugc_Pub_State::Failed},
        {"creation lost", 0, false, true, false, false, 1, 2, Ugc_Pub_State::Creating},
        {"folder refused", 42, false, false, true, false, 2, 2, Ugc_Pub_State::Failed},
        {"item gone", 99, false, false, false, false, 2, 9, Ugc_Pub_State::Updating},
        {"someone else's item", 42, false, false, false, true, 2, 15, Ugc_Pub_State::Updating},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fake, so the store, log and switches are set afresh each time.
        fake.store = Steam_Ws_Store{};
        fake.log.clear();
        Steam_Ws_Record old;
        old.id = 42;
        old.title = "Old";
        old.owner = c.others_item ? 1 : fake.user;
        fake.store.items.push_back(old);
        fake.refuse = c.refuse;
        fake.io_failure = c.io_failure;
        Ugc_Publish r = request(c.id);
        if (c.bad_folder) r.content = dir.path + "/none";
        // True even where the step is refused at once: the return value says the request was taken
        // on, and the failure is read from the state.
        ASSERT_TRUE(ws_publish(r));
        EXPECT_EQ(ws_client.pub.state, c.after_call);
        dispatch();
        const Ugc_Pub& p = ws_client.pub;
        EXPECT_EQ(p.state, Ugc_Pub_State::Failed);
        EXPECT_EQ(p.failed_step, c.step);
        EXPECT_EQ(p.result, c.result);
        EXPECT_FALSE(logged("upload 42"));
        EXPECT_EQ(fake.store.item(42)->title, "Old");
        // A failed publish must free the slot, or ws_publish would refuse the next case.
        EXPECT_FALSE(ws_publish_busy());
    }
}

// TearDown removes the fake again, so steam_fake_remove has to bear a second call.
TEST_F(Publish_Test, NothingStartsWhileSteamIsDown) {
    steam_fake_remove();
    EXPECT_FALSE(ws_publish(request(0)));
    EXPECT_EQ(ws_client.pub.state, Ugc_Pub_State::Idle);
    EXPECT_TRUE(ws_client.pub.request.title.empty());
}

TEST(Workshop_Item_Put, ContentPreviewAndRecordLandInTheItemFolder) {
    Temp_Dir steam, src;
    put_file(src.path + "/town.map", "MAP");
    put_file(src.path + "/town.cmp", "CMP");
    put_file(src.path + "/sub/deep.txt", "not taken");
    put_file(steam.path + "/outside.txt", "outside");
    // A link to a file outside the source folder. Neither it nor the subfolder may appear in the
    // item's content.
    ASSERT_EQ(symlink((steam.path + "/outside.txt").c_str(), (src.path + "/link.txt").c_str()), 0);
    put_file(src.path + "/p.png", "PNG");
    // A leftover of an earlier version: the content is replaced as a whole, so this file has to be
    // gone afterwards.
    put_file(steam.path + "/workshop/items/5/content/stale.map", "old");
    Steam_Ws_Record r;
    r.id = 5;
    // The line break checks the escaping, since a record keeps each field on one line.
    r.title = "Town\nby the sea";
    r.tags = {"Map", "Scenario"};
    r.metadata = "stages=1\nformat=1\n";
    ASSERT_EQ(steam_ws_item_put(steam.path, r, src.path, src.path + "/p.png"), 1);
    std::vector<Dir_Entry> entries;
    ASSERT_TRUE(dir_list(steam.path + "/workshop/items/5/content", &entries));
    std::vector<std::string> names;
    for (const Dir_Entry& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"p.png", "town.cmp", "town.map"}));
    std::string png;
    ASSERT_TRUE(file_read_all(steam_ws_preview_path(steam.path, 5), &png));
    EXPECT_EQ(png, "PNG");
    Steam_Ws_Store store;
    steam_ws_load(steam.path, &store);
    ASSERT_NE(store.item(5), nullptr);
    EXPECT_EQ(store.item(5)->title, "Town\nby the sea");
    EXPECT_EQ(store.item(5)->metadata, "stages=1\nformat=1\n");

    // Over the caps: nothing of the item changes.
    for (int i = 0; i < (int)STEAM_WS_CONTENT_FILES_MAX; i++) put_file(src.path + "/f" + std::to_string(i), "x");
    // The files already there and the added ones together exceed the limit. The call answers 8
    // instead of 1, and the content put before is still in place.
    EXPECT_EQ(steam_ws_item_put(steam.path, r, src.path, ""), 8);
    EXPECT_TRUE(path_exists(steam.path + "/workshop/items/5/content/town.map"));
}
