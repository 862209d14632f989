// The Workshop browser's screen: the grid (columns, rows, the half-shown
// row), what a card says and offers for each item state and vote, the
// bottom bar's pages, the look without Steam, and the preview thumbnails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/scenario_list.h"
#include "lang/font_files.h"
#include "menus/workshop_browser.h"
#include "mods/mods_test_util.h"
#include "mods/pngwrite.h"
#include "mods/publish.h"
#include "support/steam_fake.h"
#include "steam/workshop.h"
#include "platform/app.h"
#include "render/batches.h"
#include "support/gfx_log.h"
#include "render/scene.h"
#include "render/sprites.h"
#include "support/log_gfx.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_gpu.h"
#include "text/ui_layers.h"

namespace {

struct Workshop_Browser : Mods_Fixture {
    Steam_Fake fake;
    bool steam = false, gfx = false;
    void SetUp() override {
        Mods_Fixture::SetUp();
        // English and the built-in font, whatever an earlier test left: the
        // layout measures the texts.
        lang_table = Lang_Table{};
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
        font_files.index = FONT_INDEX_DEFAULT;
        font_slots_reset();
        ws_client = Ws_Client{};
        ws_screen = Ws_Screen{};
        ws_screen.open = true;
        ws_screen.page = 1;
    }
    void TearDown() override {
        ws_thumbs_clear();
        if (gfx) {
            // What the log backend made goes with it.
            ui_layers.workshop = Rect_Batch{};
            batches_reset();
            sprites_reset();
            scene_target_reset();
            text_gpu_release();
            log_gfx_close();
        }
        if (steam) steam_fake_remove();
        ws_client = Ws_Client{};
        ws_screen = Ws_Screen{};
        scenario_entries_free(&scenario_list);
        lang_table = Lang_Table{};
        font_slots_reset();
        Mods_Fixture::TearDown();
    }
    void steam_up() {
        steam_fake_install(&fake);
        steam = true;
    }
    void gfx_up() {
        ASSERT_TRUE(log_gfx_open());
        gfx = true;
        sprites_reset();
        scene_target_reset();
        ui_batches_make();
        ui_layers.workshop = Rect_Batch{};
        gpu_log_clear();
    }
    static Ws_Item& item(u64 id, std::string_view title = "A map", std::string_view metadata = "stages=3",
                         std::string_view description = "") {
        Ws_Item it;
        it.id = id;
        it.owner = 1;
        std::memcpy(it.title, title.data(), std::min(title.size(), sizeof it.title - 1));
        std::memcpy(it.metadata, metadata.data(), std::min(metadata.size(), sizeof it.metadata - 1));
        std::memcpy(it.description, description.data(), std::min(description.size(), sizeof it.description - 1));
        ws_client.results.push_back(it);
        ws_client.query_state = Ws_Query_State::Done;
        ws_client.total = (u32)ws_client.results.size();
        return ws_client.results.back();
    }
    static void layout(f32 w = 1280, f32 h = 800) { ws_layout(w, h); }
    static const Ed_Widget* button(Ws_Act act, u8 arg = 0) {
        for (const Ed_Widget& w : ws_screen.buttons)
            if (w.payload == ws_payload(act, arg)) return &w;
        return nullptr;
    }
    static const Ed_Text* label(std::string_view text) {
        for (const Ed_Text& t : ws_screen.labels)
            if (t.text == text) return &t;
        return nullptr;
    }
    static std::string words(std::string_view key) { return std::string(lang_get(key)); }
    static std::vector<u8> png(i64 w, i64 h) {
        std::vector<u8> px((size_t)(w * h * 3), 200);
        return png_encode_rgb(px, w, h);
    }
};

constexpr std::array<f32, 4> GREEN_TINT{0.22f, 0.60f, 0.34f, 1}, RED_TINT{0.56f, 0.24f, 0.22f, 1};

}  // namespace

TEST_F(Workshop_Browser, GridFitsColumnsRowsAndTheHalfShownRow) {
    struct Case {
        f32 w, h;
        i64 n;
        f32 G;
        i64 C;
        f32 CW;
        i64 V;
        f32 P;
    };
    const Case cases[] = {
        {1280, 800, 0, 1192, 2, 590, 3, 0},
        {1100, 800, 0, 1012, 1, 1012, 3, 0},
        {1280, 300, 10, 1192, 2, 590, 1, 0},    // too short for a row: one row still shows
        {1280, 736, 10, 1192, 2, 590, 2, 84},   // three rows would leave 20: two rows and a peek of 84
        {1280, 736, 6, 1192, 2, 590, 3, 0},     // everything fits: no peek
        {1280, 760, 10, 1192, 2, 590, 3, 44},   // a plain peek of the rest
    };
    for (const Case& c : cases) {
        const Ws_Grid g = ws_grid(c.w, c.h, c.n);
        EXPECT_EQ(g.G, c.G) << c.w << "x" << c.h;
        EXPECT_EQ(g.C, c.C) << c.w << "x" << c.h;
        EXPECT_EQ(g.CW, c.CW) << c.w << "x" << c.h;
        EXPECT_EQ(g.V, c.V) << c.w << "x" << c.h << " n " << c.n;
        EXPECT_EQ(g.P, c.P) << c.w << "x" << c.h << " n " << c.n;
    }
}

TEST_F(Workshop_Browser, CardsAndPeekCardsFollowTheGridAndScroll) {
    for (u64 id = 1; id <= 10; id++) item(id);
    layout(1280, 736);
    ASSERT_EQ(ws_screen.cards.size(), 4u);
    ASSERT_EQ(ws_screen.peek.size(), 2u);
    const Ws_Card& c3 = ws_screen.cards[3];
    EXPECT_EQ(c3.index, 3);
    EXPECT_EQ(c3.x0, 44 + 590 + 12);
    EXPECT_EQ(c3.y0, 166 + 152);
    EXPECT_EQ(c3.y1, 166 + 152 + 140);
    EXPECT_EQ(c3.tx0, c3.x0 + 8);
    EXPECT_EQ(c3.ty1, c3.y0 + 132);
    const Ws_Card& p = ws_screen.peek[0];
    EXPECT_EQ(p.index, 4);
    EXPECT_EQ(p.y0, 166 + 2 * 152);
    EXPECT_EQ(p.y1, p.y0 + 84);
    EXPECT_EQ(p.ty1, p.y0 + 84);
    // Peek cards carry nothing but their frame: every card button belongs to a whole card.
    for (const Ed_Widget& w : ws_screen.buttons)
        if (w.small) {
            EXPECT_LT(ws_payload_arg(w.payload), 4) << w.text;
        }
    const std::string rows(lang_fill("workshop.rows_shown", {{"from", "1"}, {"to", "4"}, {"n", "10"}}));
    ASSERT_NE(label(rows), nullptr);
    EXPECT_EQ(label(rows)->y, 736 - 92);
    // A status line shown with it follows it on its line instead of printing over it.
    ws_status_set("Subscribing...", false);
    layout(1280, 736);
    ASSERT_NE(label("Subscribing..."), nullptr);
    EXPECT_EQ(label("Subscribing...")->y, 736 - 92);
    EXPECT_GE(label("Subscribing...")->x, 44 + (f32)rows.size() * 8);
    layout(1280, 2000);
    EXPECT_EQ(label("Subscribing...")->x, 44);
    EXPECT_EQ(label("Subscribing...")->y, 2000 - 76 - 22);
    layout(1280, 736);

    // Scrolling past the end is brought back: the last two rows, no peek.
    ws_screen.scroll = 99;
    layout(1280, 736);
    EXPECT_EQ(ws_screen.scroll, 3);
    ASSERT_EQ(ws_screen.cards.size(), 4u);
    EXPECT_EQ(ws_screen.cards[0].index, 6);
    EXPECT_TRUE(ws_screen.peek.empty());
    EXPECT_NE(label(lang_fill("workshop.rows_shown", {{"from", "7"}, {"to", "10"}, {"n", "10"}})), nullptr);

    // A peek row 4 units high keeps its picture box the right way up (empty).
    ws_screen.scroll = 0;
    layout(1280, 416);
    ASSERT_FALSE(ws_screen.peek.empty());
    EXPECT_EQ(ws_screen.peek[0].y1 - ws_screen.peek[0].y0, 4);
    EXPECT_GE(ws_screen.peek[0].ty1, ws_screen.peek[0].ty0);
}

TEST_F(Workshop_Browser, TitleIsCutOnACharacterAndToItsRoom) {
    // 127 bytes and the lead byte of a character that does not fit: the lead byte goes.
    std::string straddling(127, 'a');
    straddling += '\xC3';
    item(1, straddling);
    item(2, "");
    item(3, std::string(60, 'b'));
    // A narrow window leaves under 4 cells of room: the title shows whole.
    layout(300, 800);
    EXPECT_NE(label(std::string(127, 'a')), nullptr);
    layout(1280, 2000);
    EXPECT_NE(label(words("workshop.untitled")), nullptr);
    // (590 - 10 - 144) / 16 = 27 cells of room.
    EXPECT_NE(label(std::string(27, 'b')), nullptr);
}

TEST_F(Workshop_Browser, DescriptionSkipsTheCreditLines) {
    const std::string credit(lang_get("credit.osm"));
    struct Case {
        std::string description, line;
    };
    const Case cases[] = {
        {publish_description("Hold the bridges.", "credit.osm"), "Hold the bridges."},
        {credit + "\n" + PUB_CREDIT_LINKS + "\nNext line\nlast", "Next line"},
        {"\r\n  \n  First words  \r\nmore", "First words"},
        {"Built in (c) 2024, nothing else", "Built in (c) 2024, nothing else"},
        {std::string("  ") + PUB_CREDIT_LINKS + "  \n" + credit, ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ws_card_line(c.description), c.line) << c.description;

    item(1, "Map", "stages=3", credit + "\n" + PUB_CREDIT_LINKS + "\nSeen text");
    layout();
    EXPECT_NE(label("Seen text"), nullptr);
    EXPECT_EQ(label(credit), nullptr);
}

TEST_F(Workshop_Browser, DescriptionWrapsIntoTwoLines) {
    struct Case {
        std::string line;
        i64 k;
        std::string first, second;
    };
    const Case cases[] = {
        {"abcdefghij", 10, "abcdefghij", ""},                 // exactly K: one line
        {"abcdefghijk", 10, "abcdefghij", "k"},               // K + 1 without a space: wraps at K
        {"one two three four five six", 12, "one two", "three..."},  // words, the second line cut
        {"ab cdefghijklmnop", 10, "ab cdefghi", "jklmnop"},   // a space too early: cut at K
        {"abcdefgh", 3, "abc", "defgh"},                      // under 4 cells the rest shows whole
        {"anything", 0, "", ""},
    };
    for (const Case& c : cases) {
        const Ws_Lines l = ws_card_wrap(c.line, c.k);
        EXPECT_EQ(l.first, c.first) << c.line << " / " << c.k;
        EXPECT_EQ(l.second, c.second) << c.line << " / " << c.k;
    }
}

TEST_F(Workshop_Browser, MetadataValues) {
    struct Case {
        std::string text, key;
        bool found;
        std::string value;
    };
    const Case cases[] = {
        {"stages=5", "stages", true, "5"},
        {"kind=mod\r\nsettings = 14 \n", "settings", true, "14"},
        {"  kind  =  mod  ", "kind", true, "mod"},
        {"a=1\nstages=2\nstages=3", "stages", true, "2"},   // the first line wins
        {"stages\nstages=4", "stages", true, "4"},          // a line without "=" never matches
        {"=stages\n", "", false, ""},                       // nor one starting with "="
        {"stage=1", "stages", false, ""},
        {"", "stages", false, ""},
        {"x=", "x", true, ""},
    };
    for (const Case& c : cases) {
        std::string_view v;
        EXPECT_EQ(ws_meta_value(c.text, c.key, &v), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(Workshop_Browser, CardStatsReadTheMetadata) {
    item(1, "Map", "");
    item(2, "Mod", "kind=mod");
    item(3, "Mod", "kind=mod\nsettings=14").subscriptions = 640;
    item(4, "Moddish", "kind=mods\nstages=2");
    layout(1280, 1200);
    EXPECT_NE(label(lang_fill("workshop.card_stats", {{"subs", "0"}, {"stages", "1"}})), nullptr);
    EXPECT_NE(label(lang_fill("workshop.card_stats_mod", {{"subs", "0"}, {"settings", "?"}})), nullptr);
    EXPECT_NE(label(lang_fill("workshop.card_stats_mod", {{"subs", "640"}, {"settings", "14"}})), nullptr);
    EXPECT_NE(label(lang_fill("workshop.card_stats", {{"subs", "0"}, {"stages", "2"}})), nullptr);
}

TEST_F(Workshop_Browser, RatingRoundsThePercentage) {
    Ws_Item& a = item(1);
    a.votes_up = 2, a.votes_down = 1;  // 66.7 rounds up
    Ws_Item& b = item(2);
    b.votes_up = 412, b.votes_down = 18;
    item(3);
    layout();
    EXPECT_NE(label(lang_fill("workshop.card_rating", {{"votes", "67%"}, {"n", "3"}})), nullptr);
    EXPECT_NE(label(lang_fill("workshop.card_rating", {{"votes", "96%"}, {"n", "430"}})), nullptr);
    EXPECT_NE(label(words("workshop.card_unrated")), nullptr);
}

TEST_F(Workshop_Browser, VoteButtonsFollowTheStoredVote) {
    steam_up();
    struct Case {
        Ws_Vote_State v;
        bool up_on, down_on;
        std::array<f32, 4> up_tint, down_tint;
    };
    const Case cases[] = {
        {{Ws_Vote::Up, true, true}, true, false, GREEN_TINT, {}},  // kept while the read is in flight
        {{Ws_Vote::None, true, false}, true, true, {}, {}},
        {{Ws_Vote::Down, true, false}, true, true, {}, RED_TINT},
        {{Ws_Vote::None, false, true}, false, false, {}, {}},
    };
    item(1);
    for (const Case& c : cases) {
        ws_client.votes[1] = c.v;
        layout();
        const Ed_Widget* up = button(Ws_Act::Vote_Up, 0);
        const Ed_Widget* down = button(Ws_Act::Vote_Down, 0);
        ASSERT_TRUE(up && down);
        EXPECT_EQ(up->enabled, c.up_on) << (int)c.v.vote;
        EXPECT_EQ(down->enabled, c.down_on) << (int)c.v.vote;
        EXPECT_EQ(up->tint, c.up_tint) << (int)c.v.vote;
        EXPECT_EQ(down->tint, c.down_tint) << (int)c.v.vote;
    }
    // An item never asked about has its vote read now.
    item(2);
    layout();
    ASSERT_TRUE(ws_client.votes.count(2));
    EXPECT_TRUE(ws_client.votes[2].pending);
    // The player's own item has no vote buttons.
    item(3).owner = fake.user;
    layout();
    EXPECT_EQ(button(Ws_Act::Vote_Up, 2), nullptr);
    EXPECT_EQ(button(Ws_Act::Vote_Down, 2), nullptr);
    EXPECT_NE(button(Ws_Act::View, 2), nullptr);
}

TEST_F(Workshop_Browser, ItemStatesGiveTheirLabelAndButtons) {
    steam_up();
    const u32 SUB = WS_ITEM_SUBSCRIBED, INST = WS_ITEM_INSTALLED;
    struct Case {
        u32 state;
        std::string label;  // "" none
        bool play, unsubscribe;
    };
    fake.download_info[4] = {50, 200};
    const std::string pct(lang_fill("workshop.state_downloading_pct", {{"pct", "25"}}));
    const Case cases[] = {
        {0, "", false, false},
        {SUB | INST, words("workshop.state_installed"), true, true},
        {SUB, words("workshop.state_downloading"), false, true},
        {SUB | INST | WS_ITEM_NEEDS_UPDATE, words("workshop.state_subscribed"), false, true},
        {SUB | INST | WS_ITEM_DOWNLOADING, pct, false, true},
        {WS_ITEM_DOWNLOAD_PENDING, words("workshop.state_downloading"), false, false},
    };
    Scenario_Entry e;
    for (u64 id = 0; id < std::size(cases); id++) {
        item(id);
        fake.states[id] = cases[id].state;
        e.workshop_id = id;
        scenario_list.push_back(e);
    }
    layout(1280, 1400);
    for (u64 id = 0; id < std::size(cases); id++) {
        const Case& c = cases[id];
        const u8 arg = (u8)id;
        if (!c.label.empty()) {
            const Ed_Text* t = label(c.label);
            ASSERT_NE(t, nullptr) << c.label;
            EXPECT_EQ(t->g, c.play ? 230 : 224) << c.label;  // green when ready to use
        }
        EXPECT_EQ(button(Ws_Act::Play, arg) != nullptr, c.play) << id;
        EXPECT_EQ(button(Ws_Act::Unsubscribe, arg) != nullptr, c.unsubscribe) << id;
        EXPECT_EQ(button(Ws_Act::Subscribe, arg) != nullptr, !c.unsubscribe) << id;
    }
    // The subscription button keeps its size whichever it says.
    const Ed_Widget* s = button(Ws_Act::Subscribe, 0);
    const Ed_Widget* u = button(Ws_Act::Unsubscribe, 1);
    EXPECT_EQ(s->x1 - s->x0, u->x1 - u->x0);
    EXPECT_EQ(button(Ws_Act::View, 0)->x1, ws_screen.cards[0].x1 - 10);
    EXPECT_EQ(s->x1, button(Ws_Act::View, 0)->x0 - 6);
}

TEST_F(Workshop_Browser, InstalledWorkshopModOffersItsSwitch) {
    steam_up();
    item(9, "Glass Cannon", "kind=mod\nsettings=14");
    fake.states[9] = WS_ITEM_SUBSCRIBED | WS_ITEM_INSTALLED;
    layout();
    EXPECT_EQ(button(Ws_Act::Mod_Toggle, 0), nullptr);  // not in the mod list yet
    Mod m;
    m.source = Mod_Source::Workshop;
    m.workshop_id = 9;
    m.enabled = true;
    mods_state.mods.push_back(m);
    layout();
    const Ed_Widget* t = button(Ws_Act::Mod_Toggle, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->active);
    EXPECT_EQ(t->text, words("workshop.mod_on"));
    mods_state.mods[0].enabled = false;
    layout();
    EXPECT_EQ(button(Ws_Act::Mod_Toggle, 0)->text, words("workshop.mod_off"));
}

TEST_F(Workshop_Browser, PagesCountFiftyItemsEach) {
    struct Case {
        u32 total, page;
        std::string of;
        bool prev, next;
    };
    const Case cases[] = {
        {0, 1, "1", false, false}, {50, 1, "1", false, false}, {51, 1, "2", false, true}, {51, 2, "2", true, false},
        {500, 3, "10", true, true},
    };
    for (const Case& c : cases) {
        ws_client.total = c.total;
        ws_screen.page = c.page;
        layout();
        EXPECT_NE(label(lang_fill("workshop.page", {{"n", std::to_string(c.page)}, {"of", c.of}})), nullptr) << c.total;
        EXPECT_EQ(button(Ws_Act::Prev)->enabled, c.prev) << c.total;
        EXPECT_EQ(button(Ws_Act::Next)->enabled, c.next) << c.total;
    }
}

TEST_F(Workshop_Browser, WithoutSteamCardsOfferSubscribeAndTheStoreLinkIsOff) {
    Ws_Item& it = item(1);
    it.owner = 0;  // nobody is the player without Steam
    ws_client.votes[1] = {Ws_Vote::None, true, false};
    layout();
    EXPECT_NE(button(Ws_Act::Subscribe, 0), nullptr);
    EXPECT_NE(button(Ws_Act::Vote_Up, 0), nullptr);
    EXPECT_FALSE(button(Ws_Act::Open_Steam)->enabled);
    EXPECT_TRUE(button(Ws_Act::Back)->enabled);
    // A failed query says nothing on the query line: the status says why.
    ws_client = Ws_Client{};
    ws_client.query_state = Ws_Query_State::Failed;
    ws_client.error = 3;
    layout();
    EXPECT_EQ(label(lang_fill("workshop.failed", {{"code", "3"}})), nullptr);
    steam_up();
    layout();
    EXPECT_NE(label(lang_fill("workshop.failed", {{"code", "3"}})), nullptr);
    EXPECT_TRUE(button(Ws_Act::Open_Steam)->enabled);
}

TEST_F(Workshop_Browser, HeaderShowsFilterTabAndModsLine) {
    ws_screen.filter = Ws_Filter::Mods;
    ws_screen.tab = Ws_Tab::Search;
    ws_client.query_state = Ws_Query_State::Done;
    layout();
    EXPECT_TRUE(button(Ws_Act::Filter, 2)->active);
    EXPECT_FALSE(button(Ws_Act::Filter, 0)->active);
    EXPECT_TRUE(button(Ws_Act::Search)->active);
    EXPECT_FALSE(button(Ws_Act::Tab, 0)->active);
    EXPECT_NE(label(words("workshop.subtitle_mods")), nullptr);
    EXPECT_NE(label(words("workshop.mods_off_line")), nullptr);
    EXPECT_NE(label(words("workshop.none")), nullptr);
    // The filter row ends at the right edge; the search button closes the tab row there too.
    EXPECT_EQ(button(Ws_Act::Filter, 2)->x1, 1280 - 44);
    EXPECT_EQ(button(Ws_Act::Search)->x1, 1280 - 44);
    EXPECT_EQ(ws_screen.search_rect[0], button(Ws_Act::Tab, 4)->x1 + 20);

    mods_state.mods_on = true;
    mods_state.enabled.resize(1);
    ws_screen.tab = Ws_Tab::Mine;
    layout();
    EXPECT_NE(label(words("workshop.mods_on_line_one")), nullptr);
    EXPECT_NE(label(words("workshop.none_mine")), nullptr);
    mods_state.enabled.resize(3);
    layout();
    EXPECT_NE(label(lang_fill("workshop.mods_on_line", {{"n", "3"}})), nullptr);
}

TEST_F(Workshop_Browser, ThumbnailPixelsAreBoundedAndHalved) {
    struct Case {
        std::string name;
        std::vector<u8> bytes;
        bool ok;
        i64 w, h;
    };
    std::vector<u8> zero = png(4, 4);
    std::memset(zero.data() + 16, 0, 4);  // width 0 in the header
    std::vector<u8> giant = png(4, 4);
    giant[18] = 0x7F;  // width far beyond 1024: refused before decoding
    std::vector<u8> truncated = png(40, 40);
    truncated.resize(truncated.size() / 2);
    std::vector<u8> header = png(4, 4);
    header.resize(24);
    const Case cases[] = {
        {"1x1", png(1, 1), true, 1, 1},
        {"600x300", png(600, 300), true, 150, 75},
        {"512x512", png(512, 512), true, 256, 256},
        {"1024x8", png(1024, 8), true, 256, 2},
        {"1025x1", png(1025, 1), false, 0, 0},
        {"zero side", zero, false, 0, 0},
        {"giant side", giant, false, 0, 0},
        {"truncated", truncated, false, 0, 0},
        {"header only", header, false, 0, 0},
        {"not a png", std::vector<u8>(100, 'x'), false, 0, 0},
        {"empty", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<u8> px;
        i64 w = 0, h = 0;
        const bool ok = ws_thumb_pixels(std::string_view((const char*)c.bytes.data(), c.bytes.size()), &px, &w, &h);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (!ok) continue;
        EXPECT_EQ(w, c.w) << c.name;
        EXPECT_EQ(h, c.h) << c.name;
        EXPECT_EQ(px.size(), (size_t)(w * h * 4)) << c.name;
    }
}

TEST_F(Workshop_Browser, ThumbnailsAreMadeOneAFrameFromTheirSources) {
    gfx_up();
    steam_up();
    const std::vector<u8> good = png(600, 300);
    struct Row {
        u64 id, handle;
        Ws_Preview_State preview;
        std::vector<u8> bytes;
    };
    const Row rows[] = {
        {1, 101, Ws_Preview_State::Ready, good},
        {2, 102, Ws_Preview_State::Failed, {}},
        {3, 103, Ws_Preview_State::Downloading, {}},
        {4, 104, Ws_Preview_State::Ready, png(2000, 10)},           // too large a side
        {5, 105, Ws_Preview_State::Ready, std::vector<u8>(64, 1)},  // broken
        {6, 0, Ws_Preview_State::Ready, {}},                        // no preview at all
    };
    for (const Row& r : rows) {
        item(r.id).preview = r.handle;
        if (r.handle) ws_client.previews[r.handle] = Ws_Preview{r.preview, r.bytes};
    }
    layout(1280, 1200);
    ws_thumbs_record();
    EXPECT_EQ(ws_screen.thumbs.size(), 5u);  // the row without a preview gets none
    EXPECT_FALSE(ws_screen.thumbs.count(6));

    // The first frame makes the first picture only; the failed download fails on the way.
    EXPECT_TRUE(ws_thumb_make());
    EXPECT_EQ(ws_screen.thumbs[1].state, Ws_Thumb_State::Ready);
    EXPECT_EQ(ws_screen.thumbs[1].sprite.width, 150);
    EXPECT_EQ(ws_screen.thumbs[1].sprite.height, 75);
    EXPECT_FALSE(ws_client.previews.count(101));  // its source is freed
    EXPECT_EQ(ws_screen.thumbs[4].state, Ws_Thumb_State::Waiting);
    EXPECT_TRUE(ws_thumb_make());
    EXPECT_EQ(ws_screen.thumbs[2].state, Ws_Thumb_State::Failed);
    EXPECT_EQ(ws_screen.thumbs[4].state, Ws_Thumb_State::Failed);
    EXPECT_EQ(ws_screen.thumbs[5].state, Ws_Thumb_State::Waiting);
    EXPECT_TRUE(ws_thumb_make());
    EXPECT_EQ(ws_screen.thumbs[5].state, Ws_Thumb_State::Failed);
    EXPECT_FALSE(ws_thumb_make());  // only the download is left, and it waits
    EXPECT_EQ(ws_screen.thumbs[3].state, Ws_Thumb_State::Waiting);

    // A picture that came with its bytes (the sample rows) is made from them.
    Ws_Thumb sample;
    sample.png = png(64, 32);
    ws_screen.thumbs.erase(3);
    ws_screen.thumbs.emplace(3, std::move(sample));
    EXPECT_TRUE(ws_thumb_make());
    EXPECT_EQ(ws_screen.thumbs[3].state, Ws_Thumb_State::Ready);
    EXPECT_TRUE(ws_screen.thumbs[3].png.empty());

    // Clearing frees every picture and lets go of the client's previews, but a
    // download in flight keeps its entry for its answer.
    ws_thumbs_clear();
    EXPECT_TRUE(ws_screen.thumbs.empty());
    EXPECT_FALSE(ws_client.previews.count(102));
    EXPECT_FALSE(ws_client.previews.count(104));
    EXPECT_TRUE(ws_client.previews.count(103));
}

TEST_F(Workshop_Browser, FrameDrawsItsBatchThumbnailsAndTexts) {
    gfx_up();
    const i32 was_w = app_width(), was_h = app_height();
    app_set_headless_size(1280, 800);
    text_setup();
    item(1).preview = 101;
    ws_client.previews[101] = Ws_Preview{Ws_Preview_State::Ready, png(64, 32)};
    item(2);
    ws_frame();
    ASSERT_EQ(ws_screen.thumbs[1].state, Ws_Thumb_State::Ready);
    gpu_log_clear();
    ws_frame();
    EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Commit), 1);
    // The screen's rectangles went through its own batch, all of them in one draw.
    const Rect_Batch& b = ui_layers.workshop;
    ASSERT_GT(b.count, 0);
    bool batch_drawn = false, thumb_drawn = false;
    for (const Gpu_Call& c : gpu_log.calls) {
        if (c.kind != Gpu_Call_Kind::Draw) continue;
        if (c.bindings.vertex_buffers[1] == b.rect_buffer && c.args[2] == (i32)b.count) batch_drawn = true;
        if (c.bindings.views[0] == ws_screen.thumbs[1].sprite.view) thumb_drawn = true;
    }
    EXPECT_TRUE(batch_drawn);
    EXPECT_TRUE(thumb_drawn);
    // Its rectangles: the canvas, the panel and its inside, the search box and
    // its inside, three for each of the two cards, then the buttons.
    EXPECT_EQ(b.count, 5 + 2 * 3 + 2 * (i64)ws_screen.buttons.size());
    app_set_headless_size(was_w, was_h);
}
