// The Workshop client over the tests' fake: queries and their paging, votes,
// previews, subscriptions, callbacks and the event queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/steam_fake.h"
#include "steam/workshop.h"

namespace {

// Each test starts from a fresh fake and a default ws_client, the global that the ws_ calls and
// the ugc_ handlers both work on. A test fills the fake's store, makes requests, then calls
// dispatch to have them answered. What it checks between request and dispatch is therefore the
// waiting state: Loading, pending entries, refused second votes.
struct Workshop_Test : ::testing::Test {
    Steam_Fake fake;
    void SetUp() override {
        steam_fake_install(&fake);
        ws_client = Ws_Client{};
    }
    // The client is reset here as well as in SetUp, so that no results, events or pending calls
    // outlive the fake that produced them.
    void TearDown() override {
        steam_fake_remove();
        ws_client = Ws_Client{};
    }
    // Nothing is answered until this runs. One call delivers every answer and callback that is
    // waiting, including the download and install events that follow a subscription.
    void dispatch() { steam_dispatch_through(Steam_Routes{ugc_on_call_result, nullptr, ugc_on_callback}); }
    // The reference points into the fake's store, so finish changing the item before the next add,
    // which may move it. Without tags given, the item counts as "Mod".
    Steam_Ws_Record& add(u64 id, u32 time, u32 up = 0, u32 down = 0, std::vector<std::string> tags = {"Mod"}) {
        Steam_Ws_Record r;
        r.id = id;
        r.title = "item " + std::to_string(id);
        r.time = time;
        r.votes_up = up;
        r.votes_down = down;
        r.tags = std::move(tags);
        fake.store.items.push_back(r);
        return fake.store.items.back();
    }
    std::vector<u64> result_ids() const {
        std::vector<u64> ids;
        for (const Ws_Item& it : ws_client.results) ids.push_back(it.id);
        return ids;
    }
    // Copies the events of one item in queue order and leaves the queue as it was, so a test must
    // clear ws_client.events itself before checking a second round.
    std::vector<std::pair<Ws_Event_Kind, i32>> events_of(u64 item) const {
        std::vector<std::pair<Ws_Event_Kind, i32>> out;
        for (const Ws_Event& e : ws_client.events)
            if (e.item == item) out.push_back({e.kind, e.result});
        return out;
    }
};

TEST_F(Workshop_Test, OnlyTheLastQueryFillsTheResultsAPageAtATime) {
    // Times rise with the id, so newest first means ids 120 down to 1. Odd ids are "Map" and even
    // ones "Mod", 60 of each.
    for (u64 id = 1; id <= 120; id++) add(id, (u32)(1000 + id), 0, 0, id % 2 ? std::vector<std::string>{"Map"} : std::vector<std::string>{"Mod"});
    ASSERT_TRUE(ws_query(Ws_Tab::Top, "Mod", "", 1));
    // Sent while the first query is still unanswered. Both answers arrive in one dispatch, and
    // only this one may reach the results.
    ASSERT_TRUE(ws_query(Ws_Tab::Newest, "", "", 2));
    EXPECT_EQ(ws_client.query_state, Ws_Query_State::Loading);
    dispatch();
    EXPECT_EQ(ws_client.query_state, Ws_Query_State::Done);
    EXPECT_EQ(ws_client.query_kind, Ws_Tab::Newest);
    EXPECT_EQ(ws_client.total, 120u);
    ASSERT_EQ(ws_client.results.size(), 50u);
    EXPECT_EQ(ws_client.results.front().id, 70u);  // newest first: page 2 starts at the 51st
    EXPECT_EQ(ws_client.results.back().id, 21u);
    EXPECT_TRUE(fake.store.queries.empty());  // both released, the first unread
    EXPECT_TRUE(ws_client.pending.empty());

    // A tag and the last, short page.
    ASSERT_TRUE(ws_query(Ws_Tab::Newest, "mod", "", 2));
    dispatch();
    EXPECT_EQ(ws_client.total, 60u);
    EXPECT_EQ(ws_client.results.size(), 10u);
}

TEST_F(Workshop_Test, QueriesThatFailSayWhy) {
    add(1, 10);
    fake.io_failure = true;  // completes unread
    ASSERT_TRUE(ws_query(Ws_Tab::Top, "", "", 0));
    // Page 0 was asked for; pages count from 1, so it is raised to 1.
    EXPECT_EQ(ws_client.query_page, 1u);
    dispatch();
    EXPECT_EQ(ws_client.query_state, Ws_Query_State::Failed);
    EXPECT_EQ(ws_client.error, 2);
    fake.io_failure = false;
    fake.refuse = true;  // never goes out
    const size_t open = fake.store.queries.size();  // the unread answer's query cannot be released
    EXPECT_FALSE(ws_query(Ws_Tab::Top, "", "", 1));
    EXPECT_EQ(ws_client.query_state, Ws_Query_State::Failed);
    EXPECT_EQ(fake.store.queries.size(), open);  // released at once
    // From here on there is no Steam at all. TearDown removes the fake a second time, so removal
    // has to bear being repeated.
    steam_fake_remove();
    EXPECT_FALSE(ws_query(Ws_Tab::Top, "", "", 1));
    EXPECT_EQ(ws_client.query_state, Ws_Query_State::Failed);
    EXPECT_EQ(ws_subscribe(1), 0u);
    // Starts with an id in it to show that the list is emptied even when there is nothing to ask.
    std::vector<u64> ids{9};
    EXPECT_EQ(ws_subscribed(&ids), 0u);
    EXPECT_TRUE(ids.empty());
}

TEST_F(Workshop_Test, TextsAreCutOnACharacterBoundary) {
    std::string euro, e_acute, long_meta;
    for (int i = 0; i < 100; i++) euro += "\xE2\x82\xAC";       // 300 bytes of 3-byte characters
    for (int i = 0; i < 200; i++) e_acute += "\xC3\xA9";        // 400 bytes of 2-byte characters
    for (int i = 0; i < 1000; i++) long_meta += "k=\xE2\x82\xAC\n";  // longer than the scratch
    Steam_Ws_Record& r = add(1, 10);
    r.title = euro;
    r.description = e_acute;
    r.metadata = "name=" + e_acute;
    add(2, 5).metadata = long_meta;
    ASSERT_TRUE(ws_query(Ws_Tab::Newest, "", "", 1));
    dispatch();
    ASSERT_EQ(ws_client.results.size(), 2u);
    const Ws_Item& a = ws_client.results[0];
    // 126 bytes are 42 whole characters; a 43rd would end at 129. In the same way the
    // description's 398 bytes are 199 characters of two bytes.
    EXPECT_EQ(std::string(a.title), euro.substr(0, 126));
    EXPECT_EQ(std::string(a.description), e_acute.substr(0, 398));
    EXPECT_EQ(std::string(a.metadata), ("name=" + e_acute).substr(0, 255));  // "name=" is odd: 255 ends a character
    const std::string b = ws_client.results[1].metadata;
    EXPECT_LE(b.size(), 255u);
    EXPECT_EQ(b, long_meta.substr(0, b.size()));
    EXPECT_NE(((unsigned char)long_meta[b.size()] & 0xC0), 0x80);  // the next byte starts a character
}

TEST_F(Workshop_Test, VotesAreReadOnceAndAChangeMovesTheCountsOfEveryRow) {
    add(7, 10, 5, 3);
    fake.store.votes[7] = false;  // the player voted it down
    ws_vote_fetch(7);
    EXPECT_FALSE(ws_vote(7, true));  // not known yet
    dispatch();
    ASSERT_TRUE(ws_client.votes.count(7));
    EXPECT_EQ(ws_client.votes[7].vote, Ws_Vote::Down);
    EXPECT_TRUE(ws_client.votes[7].known);
    ASSERT_TRUE(ws_query(Ws_Tab::Top, "", "", 1));
    dispatch();
    ASSERT_EQ(ws_client.results.size(), 1u);
    EXPECT_EQ(ws_client.results[0].votes_up, 5u);
    // The store holds 3 votes down and the fake adds the player's own, giving 4. Moving that vote
    // to up must then give 6 and 3.
    EXPECT_EQ(ws_client.results[0].votes_down, 4u);  // the player's vote counts
    // A second row for the same item, as a change has to reach every row with that id and not just
    // the first. Its count of 0 would wrap round if one were taken off unchecked.
    Ws_Item twin = ws_client.results[0];
    twin.votes_down = 0;  // never goes below 0
    ws_client.results.push_back(twin);

    ASSERT_TRUE(ws_vote(7, true));
    EXPECT_FALSE(ws_vote(7, false));  // one change at a time
    dispatch();
    EXPECT_EQ(ws_client.votes[7].vote, Ws_Vote::Up);
    EXPECT_FALSE(ws_client.votes[7].pending);
    EXPECT_EQ(ws_client.results[0].votes_up, 6u);
    EXPECT_EQ(ws_client.results[0].votes_down, 3u);
    EXPECT_EQ(ws_client.results[1].votes_up, 6u);
    EXPECT_EQ(ws_client.results[1].votes_down, 0u);
    // One event for the whole change: neither the vote read, the refused second vote nor the extra
    // row adds another.
    EXPECT_EQ(events_of(7), (std::vector<std::pair<Ws_Event_Kind, i32>>{{Ws_Event_Kind::Voted, 1}}));

    // The same vote again moves nothing; a failed one keeps the vote and says so.
    ASSERT_TRUE(ws_vote(7, true));
    dispatch();
    EXPECT_EQ(ws_client.results[0].votes_up, 6u);
    fake.io_failure = true;
    ASSERT_TRUE(ws_vote(7, false));
    dispatch();
    EXPECT_EQ(ws_client.votes[7].vote, Ws_Vote::Up);
    // 2 is the code of a call that failed in transit, the same one a failed query leaves in
    // ws_client.error.
    EXPECT_EQ(ws_client.events.back().result, 2);
}

TEST_F(Workshop_Test, AFailedVoteReadIsAskedForAgain) {
    add(8, 10);
    fake.io_failure = true;
    ws_vote_fetch(8);
    dispatch();
    // A failed read leaves no entry, which is what lets the next fetch ask again. Looking with
    // count matters, since indexing a map would create the entry.
    EXPECT_FALSE(ws_client.votes.count(8));
    fake.io_failure = false;
    ws_vote_fetch(8);
    ws_vote_fetch(8);  // asked once only
    EXPECT_EQ(ws_client.pending.size(), 1u);
    dispatch();
    EXPECT_TRUE(ws_client.votes[8].known);
    EXPECT_EQ(ws_client.votes[8].vote, Ws_Vote::None);
}

TEST_F(Workshop_Test, PreviewsUpToOneMebibyteAreRead) {
    const size_t mib = 1 << 20;
    // Handle 1 is exactly at the limit of 1048576 bytes, 2 is one byte over, 3 is empty and 4 is
    // unknown to the fake. Only the first may become Ready.
    fake.previews[1] = std::vector<u8>(mib, 7);
    fake.previews[2] = std::vector<u8>(mib + 1, 7);
    fake.previews[3] = {};
    for (u64 h : {1, 2, 3, 4}) ws_preview_fetch(h);
    ws_preview_release(1);  // still downloading: kept for its answer
    dispatch();
    ASSERT_EQ(ws_client.previews.size(), 4u);
    EXPECT_EQ(ws_client.previews[1].state, Ws_Preview_State::Ready);
    EXPECT_EQ(ws_client.previews[1].data.size(), mib);
    for (u64 h : {2, 3, 4}) {
        EXPECT_EQ(ws_client.previews[h].state, Ws_Preview_State::Failed) << h;
        EXPECT_TRUE(ws_client.previews[h].data.empty()) << h;
    }
    ws_preview_fetch(2);  // failed for good until released
    EXPECT_TRUE(ws_client.pending.empty());
    ws_preview_release(1);
    ws_preview_release(2);
    // Handles 3 and 4 remain: a failed preview keeps its entry until it is released.
    EXPECT_EQ(ws_client.previews.size(), 2u);
}

TEST_F(Workshop_Test, SubscribingInstallsAtOnceAndUnsubscribingDropsTheItem) {
    add(5, 10).folder = "/ws/5";
    const Steam_Call call = ws_subscribe(5);
    ASSERT_NE(call, 0u);
    dispatch();
    using K = Ws_Event_Kind;
    // The order is part of the check. Subscribed and Downloaded carry 1 for success, while
    // Installed carries 0.
    EXPECT_EQ(events_of(5), (std::vector<std::pair<K, i32>>{{K::Subscribed, 1}, {K::Downloaded, 1}, {K::Installed, 0}}));
    std::vector<u64> ids;
    EXPECT_EQ(ws_subscribed(&ids), 1u);
    EXPECT_EQ(ids, std::vector<u64>{5});
    EXPECT_EQ(ws_item_state(5), (u32)(WS_ITEM_SUBSCRIBED | WS_ITEM_INSTALLED));
    std::string folder;
    u64 size = 0;
    u32 stamp = 0;
    EXPECT_TRUE(ws_item_install_info(5, &folder, &size, &stamp));
    EXPECT_EQ(folder, "/ws/5");

    ws_client.events.clear();
    ASSERT_NE(ws_unsubscribe(5), 0u);
    // Both requests are open together, so each answer has to be matched to its own item.
    ASSERT_NE(ws_subscribe(404), 0u);  // no such item
    dispatch();
    EXPECT_EQ(events_of(5), (std::vector<std::pair<K, i32>>{{K::Unsubscribed, 1}}));
    EXPECT_EQ(events_of(404), (std::vector<std::pair<K, i32>>{{K::Subscribed, 9}}));
    EXPECT_EQ(ws_subscribed(&ids), 0u);
    EXPECT_FALSE(ws_item_install_info(5, &folder, &size, &stamp));
    fake.refuse = true;
    EXPECT_EQ(ws_subscribe(5), 0u);
    EXPECT_TRUE(ws_client.pending.empty());
}

TEST_F(Workshop_Test, CallbacksOfOtherApplicationsPushNothing) {
    auto cb = [](i32 kind, u32 app, u64 item, i32 result) {
        Steam_Callback c;
        c.kind = kind, c.app = app, c.item = item, c.result = result;
        return c;
    };
    // The two callbacks with another application's id must vanish. The subscription change carries
    // application 0 and item 0 and still has to come through, so it cannot be filtered by
    // application. The result 16 is passed on unchanged.
    fake.callbacks = {cb(STEAM_CB_ITEM_INSTALLED, STEAM_APP_ID + 1, 1, 0), cb(STEAM_CB_ITEM_DOWNLOADED, STEAM_APP_ID + 1, 2, 1),
                      cb(STEAM_CB_ITEM_INSTALLED, STEAM_APP_ID, 3, 0), cb(STEAM_CB_ITEM_DOWNLOADED, STEAM_APP_ID, 4, 16),
                      cb(STEAM_CB_SUBSCRIPTIONS_CHANGED, 0, 0, 0)};
    dispatch();
    std::vector<std::tuple<Ws_Event_Kind, u64, i32>> got;
    for (const Ws_Event& e : ws_client.events) got.push_back({e.kind, e.item, e.result});
    using K = Ws_Event_Kind;
    EXPECT_EQ(got, (std::vector<std::tuple<K, u64, i32>>{{K::Installed, 3, 0}, {K::Downloaded, 4, 16}, {K::List_Changed, 0, 0}}));
}

TEST_F(Workshop_Test, TheQueueKeepsTheNewest256Events) {
    // One more than the queue holds: item 1 is dropped to make room, so the first event taken is
    // item 2 and item 257 is still last.
    for (u64 i = 1; i <= 257; i++) ws_push_event(Ws_Event{Ws_Event_Kind::Installed, i, 0});
    ASSERT_EQ(ws_client.events.size(), 256u);
    Ws_Event e;
    ASSERT_TRUE(ws_event_take(&e));
    EXPECT_EQ(e.item, 2u);
    EXPECT_EQ(ws_client.events.size(), 255u);
    EXPECT_EQ(ws_client.events.back().item, 257u);
}

TEST(Workshop_Result_Key, CodesShareTextsWhereSteamDoes) {
    const std::vector<std::pair<i32, std::string>> cases = {
        {2, "workshop.err.fail"},     {17, "workshop.err.banned"}, {24, "workshop.err.banned"},
        {84, "workshop.err.limit"},   {1, "workshop.err.other"},   {-5, "workshop.err.other"},
    };
    // Codes without a text of their own, negative ones included, fall back to
    // "workshop.err.other"; 17 and 24 share one text.
    for (const auto& [code, key] : cases) EXPECT_EQ(ugc_result_key(code), key) << code;
}

}  // namespace
