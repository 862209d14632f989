// The local Workshop: its files (item records, subscriptions, votes) and the
// local backend serving them from the per-user folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "steam/steam_backend.h"
#include "steam/workshop.h"
#include "steam/workshop_store.h"
#include "support/temp_dir.h"

namespace {

// The shared sample of a valid record. The four backslashes of the title are two in the file and
// one after reading; likewise \\n is a backslash and an n in the file and a line break once read.
const std::string RECORD =
    "brindlemark workshop item 1\ntitle Glass \\\\ Cannon\ndescription two\\nlines\ntags Mod,Hard\n"
    "owner 76561197960265729\ntime 1700000000\nup 4\ndown 1\nmetadata kind=mod\\nformat=1\n";

TEST(Workshop_Files, RecordsReadBackAsWrittenAndBrokenOnesAreRefused) {
    Steam_Ws_Record r;
    std::string why;
    ASSERT_TRUE(steam_ws_record_parse(RECORD, 9, &r, &why)) << why;
    EXPECT_EQ(r.id, 9u);
    EXPECT_EQ(r.title, "Glass \\ Cannon");
    EXPECT_EQ(r.description, "two\nlines");
    EXPECT_EQ(r.tags, (std::vector<std::string>{"Mod", "Hard"}));
    EXPECT_EQ(r.metadata, "kind=mod\nformat=1");
    EXPECT_EQ(r.votes_up, 4u);
    // Writing gives back the very same text, so field order and escaping are fixed and not merely
    // accepted on reading.
    EXPECT_EQ(steam_ws_record_text(r), RECORD);

    // Returns the record with the first occurrence of from replaced. from must occur in RECORD,
    // otherwise find gives npos and replace throws.
    auto with = [](const std::string& from, const std::string& to) {
        std::string t = RECORD;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Each text differs from the valid record in one place. 4294967296 is 2^32, one more than a
    // 32-bit time can hold, and the lone escape is a backslash with nothing after it on the line.
    const std::vector<std::string> bad = {
        RECORD.substr(0, RECORD.size() - 1),                      // last line not ended
        with("title Glass \\\\ Cannon", "title "),               // no title
        with("title Glass \\\\ Cannon", "title " + std::string(129, 't')),
        with("two\\nlines", "two\\tlines"),                       // unknown escape
        with("two\\nlines", "two\\"),                             // lone escape
        with("two\\nlines", "two\x01"),                            // bare control byte
        with("tags Mod,Hard", "tags Mod,,Hard"),
        with("tags Mod,Hard", "tags Mod,"),
        with("up 4", "up -4"),
        with("time 1700000000", "time 4294967296"),
        with("metadata kind=mod", "metadata " + std::string(5001, 'm')),
        with("owner 76561197960265729\n", ""),                    // a line missing
        RECORD + "extra 1\n",
    };
    for (const std::string& t : bad) EXPECT_FALSE(steam_ws_record_parse(t, 9, &r, &why)) << t;
}

TEST(Workshop_Files, SubscriptionAndVoteListsRoundTripAndRefuseRepeats) {
    std::vector<u64> ids;
    std::map<u64, bool> votes;
    std::string why;
    ASSERT_TRUE(steam_ws_ids_parse(steam_ws_ids_text({5, 3, 9}), &ids, &why));
    // The ids come back in the order written, not sorted.
    EXPECT_EQ(ids, (std::vector<u64>{5, 3, 9}));
    ASSERT_TRUE(steam_ws_votes_parse(steam_ws_votes_text({{5, true}, {7, false}}), &votes, &why));
    EXPECT_EQ(votes, (std::map<u64, bool>{{5, true}, {7, false}}));
    const std::string ids_head = "brindlemark workshop subscriptions 1\n", votes_head = "brindlemark workshop votes 1\n";
    for (const std::string& t : {ids_head + "count 2\n5\n5\n", ids_head + "count 1\n0\n", ids_head + "count 2\n5\n",
                                 ids_head + "count 1\nx\n"})
        EXPECT_FALSE(steam_ws_ids_parse(t, &ids, &why)) << t;
    // An id may appear once even when its two votes disagree; the reader does not pick one of
    // them.
    for (const std::string& t : {votes_head + "count 2\n5 up\n5 down\n", votes_head + "count 1\n5 sideways\n",
                                 votes_head + "count 1\n5\n"})
        EXPECT_FALSE(steam_ws_votes_parse(t, &votes, &why)) << t;
}

// The local backend over a folder: records read afresh, links and broken
// records passed over, subscriptions and votes kept, previews read.
struct Local_Workshop : ::testing::Test {
    Temp_Dir tmp;
    std::string dir;
    // Steam is not started here, so that a test can fill the folder first and then call steam_init
    // itself.
    void SetUp() override {
        dir = tmp.path + "/steam";
        setenv("BRINDLEMARK_STEAM_DIR", dir.c_str(), 1);
        steam_backend_set(steam_backend_local());
        ws_client = Ws_Client{};
    }
    void TearDown() override {
        steam_backend_set(nullptr);
        unsetenv("BRINDLEMARK_STEAM_DIR");
    }
    // Writes an item as the backend expects it, a folder named by the id with item.txt and a
    // content folder, and returns its path. The text may be a broken record on purpose.
    std::string item(u64 id, const std::string& record = RECORD) {
        const std::string d = dir + "/workshop/items/" + std::to_string(id);
        EXPECT_TRUE(dir_make_all(d + "/content"));
        EXPECT_TRUE(file_write_all(d + "/item.txt", record));
        return d;
    }
    void dispatch() { steam_dispatch_through(Steam_Routes{ugc_on_call_result, nullptr, ugc_on_callback}); }
};

TEST_F(Local_Workshop, ServesTheFolderAndKeepsThePlayersChoices) {
    const std::string a = item(11);
    ASSERT_TRUE(file_write_all(a + "/content/glass.ini", "[x]\n"));
    ASSERT_TRUE(file_write_all(a + "/preview.png", std::string(300, 'p')));
    item(12, "brindlemark workshop item 1\n");  // broken: left out
    item(13);
    // 14 leads to the valid item 13, so it can be left out only for being a link.
    ASSERT_EQ(symlink((dir + "/workshop/items/13").c_str(), (dir + "/workshop/items/14").c_str()), 0);
    ASSERT_TRUE(steam_init());
    ASSERT_TRUE(ws_ready());

    // The query, the subscription, the vote and the preview are all under way together, and the
    // one dispatch below settles them.
    ASSERT_TRUE(ws_query(Ws_Tab::Search, "mod", "glass", 1));
    ASSERT_NE(ws_subscribe(11), 0u);
    ws_vote_fetch(11);
    ws_preview_fetch(11);
    dispatch();
    EXPECT_EQ(ws_client.total, 2u);  // 11 and 13; 12 is broken, 14 a link
    ASSERT_EQ(ws_client.results.size(), 2u);
    EXPECT_STREQ(ws_client.results[0].title, "Glass \\ Cannon");
    // The local backend uses the item's id as its preview handle, and the fetched bytes are kept
    // under the same number.
    EXPECT_EQ(ws_client.results[0].preview, 11u);
    EXPECT_EQ(ws_client.previews[11].data.size(), 300u);
    EXPECT_TRUE(ws_client.votes[11].known);
    ASSERT_TRUE(ws_vote(11, false));
    dispatch();
    std::string folder;
    u64 size = 0;
    u32 stamp = 0;
    ASSERT_TRUE(ws_item_install_info(11, &folder, &size, &stamp));
    EXPECT_EQ(folder, a + "/content");
    // The 4 bytes of glass.ini; the 300 bytes of the preview lie outside the content folder and do
    // not count.
    EXPECT_EQ(size, 4u);
    EXPECT_FALSE(ws_item_install_info(13, &folder, &size, &stamp));  // not subscribed

    // Another start reads the same choices back.
    steam_shutdown();
    ASSERT_TRUE(steam_init());
    std::vector<u64> ids;
    // After the restart the subscription to 11 comes from the folder's files, and the Subscribed
    // tab lists just that item, without 13.
    EXPECT_EQ(ws_subscribed(&ids), 1u);
    ws_vote_fetch(11);
    ASSERT_TRUE(ws_query(Ws_Tab::Subscribed, "", "", 1));
    dispatch();
    EXPECT_EQ(ws_client.votes[11].vote, Ws_Vote::Down);
    ASSERT_EQ(ws_client.results.size(), 1u);
    // The player's vote is added when the item is served: 1 in the record and 1 of the player's
    // make 2.
    EXPECT_EQ(ws_client.results[0].votes_down, 2u);  // the record's one and the player's
    EXPECT_EQ(ws_client.results[0].subscriptions, 1u);
}

}  // namespace
