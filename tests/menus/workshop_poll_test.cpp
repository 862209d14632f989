// The Workshop poll: what each event says on the browser's line, when the
// rescan may run, and an item that comes and goes reaching the mod list and
// the menu's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/scenario_list.h"
#include "menus/main_menu.h"
#include "menus/workshop_poll.h"
#include "menus/workshop_browser.h"
#include "mods/mods_test_util.h"
#include "mods/workshop_items.h"
#include "menus/mods_screen.h"
#include "state/confirm_modal.h"
#include "support/steam_fake.h"
#include "steam/workshop.h"

namespace {

// Runs the poll against a fake Steam and the real global state. SetUp puts the client, watch, both
// screens and the dialog back to their defaults, so that no event, open dialog or pending rescan
// left by an earlier test decides the result.
struct Workshop_Poll : Mods_Fixture {
    Steam_Fake fake;
    void SetUp() override {
        Mods_Fixture::SetUp();
        steam_fake_install(&fake);
        ws_client = Ws_Client{};
        ws_watch = Ws_Watch{};
        ws_screen = Ws_Screen{};
        ms_state = Ms_State{};
        confirm_modal = Confirm_Modal{};
        // A rescan is held back outside the menu, so tests start there and the one about waiting
        // switches to Play itself.
        game_status.app_mode = App_Mode::Menu;
    }
    void TearDown() override {
        steam_fake_remove();
        ws_client = Ws_Client{};
        ws_watch = Ws_Watch{};
        ms_state = Ms_State{};
        // The scenario list is global too; entries left in it would still be found by their
        // workshop id in a later test.
        scenario_entries_free(&scenario_list);
        Mods_Fixture::TearDown();
    }
    // Delivers what the fake has queued. Subscribing and unsubscribing only start a call, so this
    // has to run before the poll can see their outcome.
    void dispatch() { steam_dispatch_through(Steam_Routes{ugc_on_call_result, nullptr, ugc_on_callback}); }
    // Queues the event directly, without a Steam call or dispatch, then polls once so that its
    // effect can be checked at once.
    void poll(Ws_Event_Kind kind, u64 item, i32 result) {
        ws_push_event(Ws_Event{kind, item, result});
        workshop_poll(0);
    }
};

TEST_F(Workshop_Poll, EventsSayTheirOutcomeOnTheBrowserLine) {
    using K = Ws_Event_Kind;
    struct Case {
        Ws_Filter filter;
        K kind;
        i32 result;
        std::string want;
        bool error;
    };
    // Result 1 is success; 15, 2 and 17 are failures. The filter picks the wording of a successful
    // subscription. The first three rows are the ones that start a download, which the count after
    // the loop relies on.
    const std::vector<Case> cases = {
        {Ws_Filter::Maps, K::Subscribed, 1, "workshop.subscribed", false},
        {Ws_Filter::Mods, K::Subscribed, 1, "workshop.subscribed_mod", false},
        {Ws_Filter::All, K::Subscribed, 1, "workshop.subscribed_any", false},
        {Ws_Filter::All, K::Subscribed, 15, std::string(lang_fill("workshop.sub_failed", {{"code", "15"}})), true},
        {Ws_Filter::All, K::Unsubscribed, 2, std::string(lang_fill("workshop.unsub_failed", {{"code", "2"}})), true},
        {Ws_Filter::All, K::Voted, 1, "workshop.voted", false},
        {Ws_Filter::All, K::Voted, 17,
         std::string(lang_fill("workshop.vote_failed", {{"why", std::string(lang_get("workshop.err.banned"))}})), true},
    };
    for (const Case& c : cases) {
        ws_screen = Ws_Screen{};
        ws_screen.filter = c.filter;
        poll(c.kind, 5, c.result);
        // A row holds either a language key or text already filled in; the "workshop." prefix
        // tells them apart, so only keys are looked up here.
        const std::string want = c.want.starts_with("workshop.") ? std::string(lang_get(c.want)) : c.want;
        EXPECT_EQ(ws_screen.status, want) << c.want;
        EXPECT_EQ(ws_screen.status_error, c.error) << c.want;
    }
    // Each confirmed subscription hurried its download.
    EXPECT_EQ(std::count(fake.log.begin(), fake.log.end(), "download 5 high"), 3);
    EXPECT_TRUE(ws_client.events.empty());
}

TEST_F(Workshop_Poll, TheRescanWaitsForTheMenuAndNoDialog) {
    game_status.app_mode = App_Mode::Play;
    poll(Ws_Event_Kind::Installed, 5, 0);
    EXPECT_TRUE(ws_watch.rescan);
    game_status.app_mode = App_Mode::Menu;
    confirm_modal.open = true;
    workshop_poll(0);
    EXPECT_TRUE(ws_watch.rescan);
    confirm_modal.open = false;
    ms_state.open = true;  // the screen rescans its own list
    workshop_poll(0);
    // The request is handed over, not dropped: with the mods screen open, the poll clears its own
    // flag and raises the screen's.
    EXPECT_FALSE(ws_watch.rescan);
    EXPECT_TRUE(ws_watch.screen_rescan);
    // A vote's outcome asks for no rescan.
    poll(Ws_Event_Kind::Voted, 5, 1);
    EXPECT_FALSE(ws_watch.rescan);
}

TEST_F(Workshop_Poll, AnItemThatComesAndGoesReachesTheModsAndTheMenu) {
    put("ws/5/glass.ini", "[mod]\nname = Glass Cannon\n");
    // Item 6 is listed by its workshop id even though its content is no valid map.
    put("ws/6/town.map", "not really a map");
    for (u64 id : {5, 6}) {
        Steam_Ws_Record r;
        r.id = id;
        r.title = "item";
        // Must name the directory the files above were written to, as the rescan finds the items'
        // content there.
        r.folder = tmp.path + "/ws/" + std::to_string(id);
        fake.store.items.push_back(r);
        ASSERT_NE(ws_subscribe(id), 0u);
    }
    dispatch();
    workshop_poll(0.6f);
    auto has_mod = [] {
        for (const Mod& m : mods_state.mods)
            if (m.source == Mod_Source::Workshop && m.workshop_id == 5) return true;
        return false;
    };
    auto has_entry = [] {
        for (const Scenario_Entry& e : scenario_list)
            if (e.workshop_id == 6) return true;
        return false;
    };
    EXPECT_TRUE(has_mod());
    EXPECT_TRUE(has_entry());
    EXPECT_EQ(ws_watch.downloading, 0);

    // The files stay on disk, so the entries have to go because the subscription ended.
    ASSERT_NE(ws_unsubscribe(5), 0u);
    ASSERT_NE(ws_unsubscribe(6), 0u);
    dispatch();
    workshop_poll(0);
    EXPECT_FALSE(has_mod());
    EXPECT_FALSE(has_entry());
    EXPECT_TRUE(workshop_installed().empty());
}

TEST_F(Workshop_Poll, TheMenuLabelShowsDownloadsAndTheirShare) {
    struct Case {
        i64 downloading;
        u64 done, total;
        std::string want;
    };
    // With a total of 0 there is no share to work out, so only the number of downloads is shown.
    // 999 of 1000 is 99.9%, cut down to 99 and not rounded up to 100.
    const std::vector<Case> cases = {
        {0, 0, 0, ""},
        {2, 0, 0, std::string(lang_fill("workshop.menu_downloading", {{"n", "2"}}))},
        {1, 999, 1000, std::string(lang_fill("workshop.menu_downloading_pct", {{"n", "1"}, {"pct", "99"}}))},
    };
    for (const Case& c : cases) {
        ws_watch.downloading = c.downloading;
        ws_watch.bytes_done = c.done;
        ws_watch.bytes_total = c.total;
        EXPECT_EQ(workshop_download_label(), c.want) << c.downloading;
    }
}

}  // namespace
