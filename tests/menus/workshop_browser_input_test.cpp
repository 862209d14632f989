// The Workshop browser's input and actions: typing and searching, closing,
// the filter, tab and page, what Subscribe, votes, Play and the mod switch
// say when they cannot go, the console's sample items and their pictures,
// and the menu's and the globe's ways in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "campaign/scenario_list.h"
#include "globe/globe_screen.h"
#include "globe/globe_view.h"
#include "map/osm.h"
#include "menus/main_menu.h"
#include "menus/mods_screen.h"
#include "menus/widgets.h"
#include "menus/workshop_browser.h"
#include "mods/mods_test_util.h"
#include "mods/publish.h"
#include "mods/workshop_items.h"
#include "state/admin_args.h"
#include "state/menu_status.h"
#include "support/steam_fake.h"
#include "steam/workshop.h"
#include "support/app_events.h"

namespace {

// The browser, the mods screen, the menu and the globe keep their state in globals, so the fixture
// resets these before and after each test; otherwise a query serial, a status line or an open
// screen would leak into the next one. A test starts in the menu without Steam and calls steam_up
// when it needs the store. Queries sent to the fake stay unanswered until dispatch is called.
struct Ws_Input : Mods_Fixture {
    Steam_Fake fake;
    // True only while the fake is installed. TearDown relies on it, so a test that removes the
    // fake itself must clear this too.
    bool steam = false;
    void SetUp() override {
        Mods_Fixture::SetUp();
        ws_client = Ws_Client{};
        ws_watch = Ws_Watch{};
        ws_screen = Ws_Screen{};
        ms_state = Ms_State{};
        globe_view = Globe_View{};
        menu_selected = 0;
        set_menu_status("");
        game_status.app_mode = App_Mode::Menu;
    }
    // The fake comes out first, then the browser's globals are reset, and the base fixture goes
    // last, the reverse of SetUp. Scenario entries are freed here because a test may push its own
    // into the global list.
    void TearDown() override {
        if (steam) steam_fake_remove();
        ws_client = Ws_Client{};
        ws_watch = Ws_Watch{};
        ws_screen = Ws_Screen{};
        ms_state = Ms_State{};
        globe_view = Globe_View{};
        set_menu_status("");
        scenario_entries_free(&scenario_list);
        menu_selected = 0;
        Mods_Fixture::TearDown();
    }
    // The fake works on the member itself: tests change fake.refuse or fake.store after installing
    // and see the effect at once.
    void steam_up() {
        steam_fake_install(&fake);
        steam = true;
    }
    // Delivers the answers still pending, for call results and callbacks alike. Calling it between
    // two actions settles the first, so its answer can't arrive in the middle of the second.
    void dispatch() { steam_dispatch_through(Steam_Routes{ugc_on_call_result, nullptr, ugc_on_callback}); }
    // The query the last refresh sent, as the store holds it until answered.
    const Steam_Ws_Query* last_query() { return fake.store.query(fake.store.last_query); }
    // Takes a copy because ws_event wants a pointer; this way a test can pass the temporary that
    // key_event or char_event returns.
    static void send(App_Event e) { ws_event(&e); }
    // Sends one event per byte. The cast to u8 keeps a char above 127 from turning into a huge
    // code point where char is signed.
    static void type(std::string_view text) {
        for (char c : text) send(char_event((u8)c));
    }
    // Built from the length, not from a terminator: tests empty the box by setting search_len to 0
    // and leave the old bytes behind.
    static std::string typed() { return std::string(ws_screen.search, (size_t)ws_screen.search_len); }
    // Adds a row with nothing but an id and sends no query, so the serial stays put. The row's
    // place in results is the index later passed to ws_act.
    static void result(u64 id) {
        Ws_Item it;
        it.id = id;
        ws_client.results.push_back(it);
    }
    static std::string text(std::string_view key) { return std::string(lang_get(key)); }
};

TEST_F(Ws_Input, TypingFillsTheBoxOnlyWhileFocused) {
    type("abc");
    EXPECT_EQ(typed(), "");  // not focused
    ws_screen.search_focus = true;
    send(key_event(APP_KEY_BACKSPACE));  // on an empty box
    EXPECT_EQ(ws_screen.search_len, 0);
    // 31 and 127 sit just outside printable ASCII, which runs from 32 to 126; the other two lie
    // beyond ASCII. All four are dropped rather than stored in part.
    for (u32 c : {31u, 127u, 0xe9u, 0x4e2du}) send(char_event(c));
    EXPECT_EQ(typed(), "");
    // One more than the box holds: 64 stay and the 65th is dropped without disturbing the rest.
    type(std::string(65, 'z'));
    EXPECT_EQ(typed(), std::string(64, 'z'));
    send(key_event(APP_KEY_BACKSPACE));
    // After the backspace 63 characters are left, so "~", the last printable one at 126, takes the
    // final place.
    type("~ ");
    EXPECT_EQ(typed(), std::string(63, 'z') + "~");  // the box was full again before the blank
}

TEST_F(Ws_Input, ScrollKeysAndWheelStopAtTheTop) {
    App_Event up_wheel, down_wheel;
    up_wheel.type = down_wheel.type = App_Event_Type::Mouse_Scroll;
    up_wheel.scroll_y = 1;
    down_wheel.scroll_y = -1;
    struct Case {
        App_Event ev;
        bool focus;
        i64 from, want;
    };
    // Up stops at 0, while Down moves on even though the list has no rows here, so the event
    // handler sets no lower end. Focus on the box takes the arrow keys away from the list but not
    // the wheel, which still goes from 3 to 4.
    const std::vector<Case> cases = {
        {key_event(APP_KEY_DOWN), false, 0, 1}, {key_event(APP_KEY_UP), false, 2, 1},
        {key_event(APP_KEY_UP), false, 0, 0},   {key_event(APP_KEY_DOWN), true, 0, 0},
        {down_wheel, true, 3, 4},               {up_wheel, false, 0, 0},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        ws_screen.scroll = cases[i].from;
        ws_screen.search_focus = cases[i].focus;
        send(cases[i].ev);
        EXPECT_EQ(ws_screen.scroll, cases[i].want) << i;
    }
}

TEST_F(Ws_Input, EnterSearchesTheTrimmedTextOnlyFromTheBox) {
    steam_up();
    workshop_open();
    // The serial grows by one with each query sent, so comparing it before and after an action
    // shows whether anything went out.
    const u64 opened = ws_client.serial;
    ws_screen.search_len = 0;
    ws_screen.search_focus = false;
    type("rats");
    send(key_event(APP_KEY_ENTER));
    EXPECT_EQ(ws_client.serial, opened);  // unfocused: nothing
    EXPECT_EQ(ws_screen.tab, Ws_Tab::Top);

    ws_screen.search_focus = true;
    // Starts away from page 1 to show that a new search goes back to the first page.
    ws_screen.page = 3;
    // The earlier "rats" never reached the box, so this is its whole content. Outer blanks are
    // trimmed for the query and the inner one is kept. The keypad's Enter must act like the main
    // one.
    type("  city rats  ");
    send(key_event(APP_KEY_KP_ENTER));
    EXPECT_FALSE(ws_screen.search_focus);
    EXPECT_EQ(ws_screen.tab, Ws_Tab::Search);
    EXPECT_EQ(ws_screen.page, 1u);
    ASSERT_NE(last_query(), nullptr);
    EXPECT_EQ(last_query()->search, "city rats");
    EXPECT_EQ(ws_screen.status, "");
    dispatch();

    // Only blanks: the list stays and the line asks for a word.
    result(7);
    // Together with the row above, this stands for a list already loaded, which an empty search
    // must leave alone.
    ws_client.query_state = Ws_Query_State::Done;
    const u64 before = ws_client.serial;
    ws_screen.search_len = 0;
    ws_screen.search_focus = true;
    type("   ");
    send(key_event(APP_KEY_ENTER));
    EXPECT_EQ(ws_client.serial, before);
    EXPECT_EQ(ws_client.results.size(), 1u);
    EXPECT_EQ(ws_screen.status, text("workshop.type_search"));
    EXPECT_FALSE(ws_screen.status_error);
}

TEST_F(Ws_Input, OpeningWithoutSteamSaysSoAndKeepsTheList) {
    // Page 0 is not a valid page; opening has to raise it to 1 even when no query can be sent.
    ws_screen.page = 0;
    result(3);
    workshop_open();
    EXPECT_TRUE(ws_screen.open);
    EXPECT_EQ(ws_screen.page, 1u);
    EXPECT_EQ(ws_screen.status, text("workshop.no_steam"));
    EXPECT_TRUE(ws_screen.status_error);
    EXPECT_EQ(ws_client.results.size(), 1u);
    EXPECT_EQ(ws_client.serial, 0u);  // no query went out
}

TEST_F(Ws_Input, EveryWayOutClosesAndAsksForTheRescan) {
    App_Event right;
    right.type = App_Event_Type::Mouse_Down;
    right.mouse_button = App_Mouse_Button::Right;
    const std::vector<std::pair<const char*, std::vector<App_Event>>> ways = {
        {"escape", {key_event(APP_KEY_ESCAPE)}},
        {"right click", {right}},
    };
    // The rescan flag is cleared after opening, so finding it set later proves that closing set
    // it. The thumbnail gives closing something to drop.
    auto opened = [] {
        workshop_open();
        ws_watch.rescan = false;
        ws_screen.thumbs[4].png = {1, 2, 3};
    };
    auto closed = [](const char* way) {
        EXPECT_FALSE(ws_screen.open) << way;
        EXPECT_TRUE(ws_screen.thumbs.empty()) << way;
        EXPECT_TRUE(ws_watch.rescan) << way;
    };
    for (const auto& [way, events] : ways) {
        opened();
        for (const App_Event& e : events) send(e);
        closed(way);
    }
    opened();
    ws_act(Ws_Act::Back, 0);
    closed("back");

    // With the box focused, Escape only lets go of it.
    opened();
    // Escape works in two steps here: the first press gives up the focus and the second closes the
    // browser.
    ws_screen.search_focus = true;
    send(key_event(APP_KEY_ESCAPE));
    EXPECT_TRUE(ws_screen.open);
    EXPECT_FALSE(ws_screen.search_focus);
    send(key_event(APP_KEY_ESCAPE));
    closed("escape after focus");
}

// The cases run in order on one shared screen, so each expected filter, tab and page also depends
// on the rows before it.
TEST_F(Ws_Input, FilterTabAndPageStayInRange) {
    steam_up();
    workshop_open();
    struct Case {
        Ws_Act act;
        u8 arg;
        Ws_Filter filter;
        Ws_Tab tab;
        u32 page;
        const char* tag;  // of the query sent; nullptr: none sent
    };
    ws_screen.search_len = 0;
    // An argument out of range lands on a valid choice: filter 9 gives Mods and tab 200 gives
    // Search. Next reaches page 2 although the store is empty, while Prev stops at page 1 and then
    // sends nothing. An empty tag means a query was sent without tags, unlike nullptr.
    const std::vector<Case> cases = {
        {Ws_Act::Filter, 9, Ws_Filter::Mods, Ws_Tab::Top, 1, "Mod"},
        {Ws_Act::Filter, 1, Ws_Filter::Maps, Ws_Tab::Top, 1, "Map"},
        {Ws_Act::Next, 0, Ws_Filter::Maps, Ws_Tab::Top, 2, "Map"},
        {Ws_Act::Prev, 0, Ws_Filter::Maps, Ws_Tab::Top, 1, "Map"},
        {Ws_Act::Prev, 0, Ws_Filter::Maps, Ws_Tab::Top, 1, nullptr},  // already on page 1
        {Ws_Act::Filter, 0, Ws_Filter::All, Ws_Tab::Top, 1, ""},
        {Ws_Act::Tab, 3, Ws_Filter::All, Ws_Tab::Subscribed, 1, ""},
        {Ws_Act::Tab, 200, Ws_Filter::All, Ws_Tab::Search, 1, nullptr},  // nothing typed
    };
    for (size_t i = 0; i < cases.size(); i++) {
        const Case& c = cases[i];
        // Settles the previous case's query first, so that last_query below speaks of this case's
        // own.
        dispatch();
        const u64 before = ws_client.serial;
        ws_act(c.act, c.arg);
        EXPECT_EQ(ws_screen.filter, c.filter) << i;
        EXPECT_EQ(ws_screen.tab, c.tab) << i;
        EXPECT_EQ(ws_screen.page, c.page) << i;
        if (!c.tag) {
            EXPECT_EQ(ws_client.serial, before) << i;
            continue;
        }
        // Exactly one query per action; a second one would show as before + 2.
        ASSERT_EQ(ws_client.serial, before + 1) << i;
        ASSERT_NE(last_query(), nullptr) << i;
        const std::vector<std::string> want = *c.tag ? std::vector<std::string>{c.tag} : std::vector<std::string>{};
        EXPECT_EQ(last_query()->tags, want) << i;
    }
    EXPECT_EQ(ws_screen.status, text("workshop.type_search"));
}

TEST_F(Ws_Input, SubscribeAndVotesSayWhyTheyDidNotGo) {
    struct Case {
        const char* name;
        bool steam, refuse;
        Ws_Act act;
        const char* key;
        bool error;
    };
    // Unsubscribing without Steam is still reported as under way and not as an error, unlike
    // subscribing and voting.
    const std::vector<Case> cases = {
        {"no steam subscribe", false, false, Ws_Act::Subscribe, "workshop.no_steam", true},
        {"no steam vote", false, false, Ws_Act::Vote_Down, "workshop.no_steam", true},
        {"no steam unsubscribe", false, false, Ws_Act::Unsubscribe, "workshop.unsubscribing", false},
        {"refused subscribe", true, true, Ws_Act::Subscribe, "workshop.subscribe_refused", true},
        {"refused vote", true, true, Ws_Act::Vote_Down, "workshop.vote_refused", true},
        {"subscribe", true, false, Ws_Act::Subscribe, "workshop.subscribing", false},
        {"vote", true, false, Ws_Act::Vote_Down, "", false},  // the answer says how it went
        {"vote kept", true, false, Ws_Act::Vote_Up, "workshop.vote_kept", false},
    };
    for (const Case& c : cases) {
        if (c.steam && !steam) steam_up();
        // The flag is cleared along with the fake so that TearDown doesn't remove it a second
        // time.
        if (!c.steam && steam) {
            steam_fake_remove();
            steam = false;
        }
        fake.refuse = c.refuse;
        // A fresh client for each case, so that no subscription or vote left from the case before
        // changes the answer.
        ws_client = Ws_Client{};
        ws_screen.status.clear();
        ws_screen.status_error = false;
        result(8);
        // Item 8 already has an up vote. Vote_Down is therefore a change and goes out, while
        // Vote_Up repeats what is there and only says that the vote is kept.
        ws_client.votes[8] = Ws_Vote_State{Ws_Vote::Up, true, false};
        ws_act(c.act, 0);
        EXPECT_EQ(ws_screen.status, *c.key ? text(c.key) : "") << c.name;
        EXPECT_EQ(ws_screen.status_error, c.error) << c.name;
        // A row that is not on the page does nothing.
        ws_screen.status.clear();
        // There is one row, at index 0, so 1 is the first index past the end.
        ws_act(c.act, 1);
        EXPECT_EQ(ws_screen.status, "") << c.name;
    }
}

TEST_F(Ws_Input, PlayAndTheModSwitchNeedTheirItemHere) {
    steam_up();
    put("ws/5/glass.ini", "[mod]\nname = Glass Cannon\n");
    Steam_Ws_Record r;
    r.id = 5;
    r.title = "Glass";
    // Must name the directory the ini was written to, since the rescan finds the mod through the
    // subscribed item's folder.
    r.folder = tmp.path + "/ws/5";
    fake.store.items.push_back(r);
    ASSERT_NE(ws_subscribe(5), 0u);
    // The subscription has to be answered before the rescan, and the rescan done before the
    // browser is asked to switch the mod.
    dispatch();
    mods_rescan();
    workshop_open();
    // Drops whatever opening left, so that row 0 is surely item 6 and row 1 item 5.
    ws_client.results.clear();
    result(6);  // neither installed nor a mod
    result(5);

    // For item 6 both actions do nothing: the browser stays open and the status line stays empty.
    ws_act(Ws_Act::Play, 0);
    ws_act(Ws_Act::Mod_Toggle, 0);
    EXPECT_TRUE(ws_screen.open);
    EXPECT_EQ(ws_screen.status, "");

    // Checks the setup: without a mod from item 5 in the list, the switch below would fail for a
    // different reason.
    ASSERT_TRUE(std::any_of(mods_state.mods.begin(), mods_state.mods.end(),
                            [](const Mod& m) { return m.source == Mod_Source::Workshop && m.workshop_id == 5; }));
    ws_act(Ws_Act::Mod_Toggle, 1);
    EXPECT_EQ(ws_screen.status, text("workshop.mod_now_on"));
    ASSERT_EQ(mods_state.enabled.size(), 1u);
    EXPECT_EQ(mods_state.enabled[0].workshop_id, 5u);
    ws_act(Ws_Act::Mod_Toggle, 1);
    EXPECT_EQ(ws_screen.status, text("workshop.mod_now_off"));
    EXPECT_TRUE(mods_state.enabled.empty());
    EXPECT_FALSE(ws_screen.status_error);
}

TEST_F(Ws_Input, TheStoreAndItemPagesOpenInTheOverlay) {
    result(42);
    ws_act(Ws_Act::View, 0);
    EXPECT_EQ(ws_screen.status, text("workshop.no_overlay"));
    EXPECT_TRUE(ws_screen.status_error);
    steam_up();
    ws_screen.status.clear();
    ws_act(Ws_Act::View, 0);
    ws_act(Ws_Act::Open_Steam, 0);
    EXPECT_EQ(ws_screen.status, "");
    // Reads only the two newest log lines, in the order of the two actions. View takes the id of
    // its row, 42, while Open_Steam goes to the game's own page whatever the row.
    const std::vector<std::string> urls(fake.log.end() - 2, fake.log.end());
    EXPECT_EQ(urls, (std::vector<std::string>{"url steam://url/CommunityFilePage/42",
                                               "url steam://url/SteamWorkshopPage/" + std::to_string(STEAM_APP_ID)}));
}

TEST_F(Ws_Input, TheMenuAndTheGlobeOpenTheBrowserAndTheItemPage) {
    const App_Event w = key_event('W');
    mm_key(&w);
    EXPECT_TRUE(ws_screen.open);
    // Closed again by hand; otherwise the globe's check would pass on what the menu opened.
    ws_screen.open = false;
    game_status.app_mode = App_Mode::Globe;
    globe_event(&w);
    EXPECT_TRUE(ws_screen.open);

    // An installed item's row: its page, or the link on the status line.
    Scenario_Entry e;
    e.workshop_id = 77;
    scenario_list.push_back(e);
    menu_selected = 0;
    activate_widget(Menu_Act::Workshop_View);
    // Without the overlay the link is added to the message after a blank, so the player can still
    // read where the page is.
    EXPECT_EQ(menu_status, text("workshop.no_overlay") + " steam://url/CommunityFilePage/77");
    steam_up();
    set_menu_status("");
    activate_widget(Menu_Act::Workshop_View);
    EXPECT_EQ(menu_status, "");
    EXPECT_EQ(fake.log.back(), "url steam://url/CommunityFilePage/77");
}

TEST_F(Ws_Input, SampleRowsCarryTheirTextsAsPublishedItemsDo) {
    workshop_sample_rows();
    ASSERT_EQ(ws_client.results.size(), 5u);
    // The order matters as well as the ids: the checks below pick rows by index, and the sample
    // pictures are filed under the same ids.
    const std::vector<u64> ids = {9000, 9001, 9002, 9003, 9004};
    for (size_t i = 0; i < ids.size(); i++) {
        EXPECT_EQ(ws_client.results[i].id, ids[i]);
        EXPECT_EQ(ws_client.results[i].owner, 1u);
    }
    const Ws_Item& ny = ws_client.results[0];
    EXPECT_STREQ(ny.title, "Manhattan Siege");
    EXPECT_EQ(ny.votes_up, 412u);
    EXPECT_EQ(ny.subscriptions, 2950u);
    // Compared with publish_description itself, so the samples follow if the layout of published
    // texts changes.
    EXPECT_EQ(std::string(ny.description),
              publish_description("Five stages up the island, from the Battery to Harlem.", "credit.osm"));
    // A map without text carries the credit alone; the mod its text alone.
    EXPECT_EQ(std::string(ws_client.results[1].description), publish_description("", "credit.osm"));
    const Ws_Item& mod = ws_client.results[2];
    EXPECT_STREQ(mod.metadata, "kind=mod\nsettings=14");
    EXPECT_STREQ(mod.description, "Every gun hits twice as hard; every wall is half as strong.");
    EXPECT_STREQ(ws_client.results[3].metadata, "stages=3");
}

TEST_F(Ws_Input, SamplePicturesAreDrawnOnceFromShippedMaps) {
    Osm_Map m;
    // Only this one map is written, so a picture can be drawn for the New York row alone.
    m.size[0] = 400;
    m.size[1] = 300;
    ASSERT_TRUE(dir_make("maps"));
    ASSERT_TRUE(cache_write("maps/ny.map", m));
    // A link where a picture should be is not read through.
    put("outside.png", "\x89PNG secret");
    ASSERT_TRUE(dir_make_all("cache/workshop_sample"));
    ASSERT_EQ(symlink((tmp.path + "/outside.png").c_str(), "cache/workshop_sample/seattle_wa.png"), 0);

    ws_sample_preview();
    std::string made;
    ASSERT_TRUE(file_read_all("cache/workshop_sample/ny.png", &made));
    ASSERT_EQ(ws_screen.thumbs.size(), 1u);  // chicago, venice and seattle are not shipped; the mod has no map
    const Ws_Thumb& t = ws_screen.thumbs.at(9000);
    EXPECT_EQ(t.state, Ws_Thumb_State::Waiting);
    EXPECT_EQ(t.preview, 0u);
    // The bytes held for the row are the very ones written to disk.
    EXPECT_EQ(std::string(t.png.begin(), t.png.end()), made);
    EXPECT_EQ(made.substr(0, 4), "\x89PNG");

    // The picture on disk is taken as it is the next time.
    ws_screen.thumbs.clear();
    // This is no picture at all, so getting it back shows that the file was neither drawn again
    // nor replaced.
    put("cache/workshop_sample/ny.png", "kept");
    ws_sample_preview();
    EXPECT_EQ(std::string(ws_screen.thumbs.at(9000).png.begin(), ws_screen.thumbs.at(9000).png.end()), "kept");
}

TEST_F(Ws_Input, TheSampleCommandShowsFiveRowsWhateverTheOpeningQueryAnswers) {
    // Starting in the middle of a run shows that the command leaves it before opening the browser.
    game_status.app_mode = App_Mode::Play;
    admin_workshop_sample(Admin_Args{});
    EXPECT_NE(game_status.app_mode, App_Mode::Play);  // the run was left
    EXPECT_TRUE(ws_screen.open);
    EXPECT_EQ(ws_screen.status, "");  // no "no Steam" over the samples
    EXPECT_EQ(ws_client.results.size(), 5u);
    EXPECT_EQ(ws_client.total, 5u);
    EXPECT_EQ(ws_client.query_state, Ws_Query_State::Done);

    steam_up();
    // Closes the browser, so the command opens it anew, this time with Steam there to take a
    // query.
    ws_screen = Ws_Screen{};
    admin_workshop_sample(Admin_Args{});
    EXPECT_EQ(ws_client.results.size(), 5u);
    dispatch();  // the opening's query answers (the store is empty), too late
    EXPECT_EQ(ws_client.results.size(), 5u);
    EXPECT_EQ(ws_client.query_state, Ws_Query_State::Done);
    // Shows that the samples outlived the dispatch above because that answer was stale, not
    // because answers no longer get through: this one empties the list.
    ws_act(Ws_Act::Tab, (u8)Ws_Tab::Newest);  // a fresh query shows the store again
    dispatch();
    EXPECT_TRUE(ws_client.results.empty());
}

TEST_F(Ws_Input, TheModsScreenCommandOpensItOverTheBrowser) {
    admin_mods_screen(Admin_Args{});
    EXPECT_TRUE(ws_screen.open);
    EXPECT_TRUE(ms_state.open);
    // Closed so that Create_Mod has to open the mods screen by itself and go straight to naming.
    ms_state.open = false;
    ws_act(Ws_Act::Create_Mod, 0);
    EXPECT_TRUE(ms_state.open);
    EXPECT_TRUE(ms_state.naming);
    EXPECT_TRUE(ws_screen.open);  // beneath the mods screen
}

// Needs the browser's real layout: the "<" button on page 1 and the search box.
TEST_F(Ws_Input, ClickingADisabledButtonOnlyMovesTheFocus) {
    steam_up();
    workshop_open();
    // The first query is answered before the layout, so the buttons are built from a settled list
    // on page 1.
    dispatch();
    const V2 ui = ed_ui_size();
    ws_layout(ui.x, ui.y);
    // Points into ws_screen.buttons, so its corners are read before the click is sent, in case
    // handling it builds the buttons anew.
    const Ed_Widget* prev = nullptr;
    for (const Ed_Widget& w : ws_screen.buttons)
        if (ws_payload_act(w.payload) == Ws_Act::Prev) prev = &w;
    ASSERT_NE(prev, nullptr);
    ASSERT_FALSE(prev->enabled);
    App_Event click;
    click.type = App_Event_Type::Mouse_Down;
    click.mouse_button = App_Mouse_Button::Left;
    // The middle of the button, well clear of its edges: corners at 100 and 140 would give 120.
    click.mouse_x = (prev->x0 + prev->x1) / 2;
    click.mouse_y = (prev->y0 + prev->y1) / 2;
    // Focus is on beforehand, so losing it is proof that the click arrived, although the disabled
    // button sent no query and left the page alone.
    ws_screen.search_focus = true;
    const u64 before = ws_client.serial;
    send(click);
    EXPECT_FALSE(ws_screen.search_focus);
    EXPECT_EQ(ws_screen.page, 1u);
    EXPECT_EQ(ws_client.serial, before);
    const std::array<f32, 4> r = ws_screen.search_rect;
    // A corner lies exactly on two sides of the box, so a hit check with strict comparisons would
    // miss it.
    click.mouse_x = r[0];
    click.mouse_y = r[3];  // the edge counts
    send(click);
    EXPECT_TRUE(ws_screen.search_focus);
}

}  // namespace
