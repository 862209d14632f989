// The DEBRIEF card: its buttons by the number of tips and the one shown, its
// place and height, what a click on each button does and the card hiding
// under a dialog without closing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/tip_card.h"
#include "state/tutorial_state.h"
#include "state/window_shell.h"
#include "text/ui_layers.h"
#include "tips/debrief_card.h"
#include "support/install_reset.h"

namespace {

struct Card : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        game_status = Game_Status{};
        game_status.game_state = Game_State::Planning;
        confirm_modal = Confirm_Modal{};
        camera = Camera{};
        install_world_reset();
        install_world.crop_offset = {100, 200};
        lang_table.texts.clear();
        for (const char* k : {"tips.show", "tips.next", "tips.close"}) put(k, "ABCD");
        put("tips.finish", "ABCDEF");
        tip_card = Tip_Card{};
        tutorial_state = Tutorial_State{};  // no checklist for the card to start below
    }
    void TearDown() override {
        tip_card = Tip_Card{};
        tutorial_state = Tutorial_State{};
        lang_table.texts.clear();
        confirm_modal = Confirm_Modal{};
        install_world_reset();
        frame_text_reset();
    }
    static void put(const char* key, const char* text) { lang_table.texts[key] = std::make_unique<std::string>(text); }
    // A card of n tips; the first has a spot.
    static void open(i64 n, const char* text = "one two") {
        Tip_Card& c = tip_card;
        c.shown = true;
        c.count = n;
        for (i64 i = 0; i < n; i++) {
            Tip_Entry& e = c.entries[(size_t)i];
            e.tip = Tip_Id::No_Cover;
            std::strncpy(e.text.data(), text, TIP_TEXT_BYTES - 1);
            e.has_spot = i == 0;
            e.spot = {150, 260};
        }
    }
    static std::vector<Tip_Button> kinds(const Tip_Card_Layout& l) {
        std::vector<Tip_Button> k;
        for (i64 i = 0; i < l.button_count; i++) k.push_back(l.buttons[(size_t)i].kind);
        return k;
    }
    static V2 mid(const Tip_Card_Button& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }
};

using B = Tip_Button;

TEST_F(Card, ButtonsFollowTheTipsAndTheOneShown) {
    open(1);
    EXPECT_EQ(kinds(tips_card_layout(1280)), (std::vector<B>{B::Show, B::Close}));
    tip_card.entries[0].has_spot = false;
    EXPECT_EQ(kinds(tips_card_layout(1280)), (std::vector<B>{B::Close}));
    open(3);
    EXPECT_EQ(kinds(tips_card_layout(1280)), (std::vector<B>{B::Show, B::Next, B::Close}));
    tip_card.index = 1;
    EXPECT_EQ(kinds(tips_card_layout(1280)), (std::vector<B>{B::Next, B::Close}));
    tip_card.index = 2;
    EXPECT_EQ(kinds(tips_card_layout(1280)), (std::vector<B>{B::Finish, B::Close}));
}

TEST_F(Card, PlaceAndSize) {
    open(2);
    Tip_Card_Layout l = tips_card_layout(1280);
    EXPECT_FLOAT_EQ(l.x0, (1280 - 824) / 2.0f);
    EXPECT_FLOAT_EQ(l.x1 - l.x0, 824);
    EXPECT_FLOAT_EQ(l.y0, 92);
    EXPECT_EQ(l.line_count, 1);
    EXPECT_FLOAT_EQ(l.buttons[0].y0, 22 + 132.6f + 8);
    EXPECT_FLOAT_EQ(l.y1, 22 + 132.6f + 8 + 30 + 12);
    EXPECT_FLOAT_EQ(l.buttons[0].x0, l.x0 + 12);
    EXPECT_FLOAT_EQ(l.buttons[0].x1 - l.buttons[0].x0, (4 + 2) * 16);
    EXPECT_FLOAT_EQ(l.buttons[1].x0, l.buttons[0].x1 + 8);
    EXPECT_FLOAT_EQ(l.buttons[2].x1, l.x1 - 12);
    // A narrow window keeps the left margin and lets the card run off the right.
    EXPECT_FLOAT_EQ(tips_card_layout(800).x0, 16);
    // A long text wraps at 50 cells into at most five lines; the headline tip starts lower.
    std::string words;
    for (int i = 0; i < 100; i++) words += "word ";
    open(1, words.c_str());
    tip_card.entries[0].tip = Tip_Id::Zone_Too_Big;
    l = tips_card_layout(1280);
    EXPECT_EQ(l.line_count, 5);
    EXPECT_TRUE(l.headline);
    EXPECT_FLOAT_EQ(l.text_top, 159);
    for (i64 m = 0; m < l.line_count; m++) EXPECT_LE(l.lines[(size_t)m].size(), 50u);
}

TEST_F(Card, ClicksStepShowAndClose) {
    open(2);
    const f32 w = ui_size().x;
    Tip_Card_Layout l = tips_card_layout(w);
    // SHOW: the camera glides to the spot (in world metres) and it glows.
    ASSERT_EQ(l.buttons[0].kind, B::Show);
    EXPECT_TRUE(tips_click(mid(l.buttons[0])));
    EXPECT_TRUE(camera.glide_on);
    EXPECT_FLOAT_EQ(camera.glide_target.x, 50);
    EXPECT_FLOAT_EQ(camera.glide_target.y, 60);
    EXPECT_FLOAT_EQ(tip_card.glow_timer, config.tips_show_glow_seconds);
    // The body takes a click; outside the card nothing does.
    EXPECT_TRUE(tips_click({l.x0 + 400, l.y0 + 5}));
    EXPECT_FALSE(tips_click({l.x0 + 400, l.y1 + 5}));
    // NEXT, then FINISH closes the card and stops the glow.
    EXPECT_TRUE(tips_click(mid(l.buttons[1])));
    EXPECT_EQ(tip_card.index, 1);
    l = tips_card_layout(w);
    ASSERT_EQ(l.buttons[0].kind, B::Finish);
    // A dialog hides the card: clicks go through and it stays open.
    confirm_modal.open = true;
    EXPECT_FALSE(tips_card_up());
    EXPECT_FALSE(tips_click(mid(l.buttons[0])));
    EXPECT_TRUE(tip_card.shown);
    confirm_modal.open = false;
    EXPECT_TRUE(tips_click(mid(l.buttons[0])));
    EXPECT_FALSE(tip_card.shown);
    EXPECT_EQ(tip_card.glow_timer, 0);
    EXPECT_FALSE(tips_panel_hit({l.x0 + 400, l.y0 + 5}));
}

// The card over the middle of the view (a low window here; in the game the
// card starts below the tutorial's checklist): SHOW rests the spot just
// below the card, where its glow can be seen, instead of at the centre.
TEST_F(Card, ShowKeepsTheSpotClearOfTheCard) {
    struct Case {
        f32 window_h;
        bool moved;  // the spot would hide under the card at the centre
    };
    const Camera_Window kept = camera_window;
    for (const Case& k : {Case{800, false}, Case{400, true}}) {
        SCOPED_TRACE(k.window_h);
        camera = Camera{};
        camera.centre = {500, 500};
        camera_window = Camera_Window{1280, k.window_h, 1};
        tip_card = Tip_Card{};
        open(1);
        const Tip_Card_Layout l = tips_card_layout(ui_size().x);
        ASSERT_EQ(l.buttons[0].kind, B::Show);
        EXPECT_TRUE(tips_click(mid(l.buttons[0])));
        const V2 spot = V2{150, 260} - install_world.crop_offset;
        if (!k.moved) {
            EXPECT_FLOAT_EQ(camera.glide_target.x, spot.x);
            EXPECT_FLOAT_EQ(camera.glide_target.y, spot.y);
            continue;
        }
        camera.centre = camera.glide_target;  // where the glide ends
        const V2 p = ground_to_screen(spot);
        EXPECT_NEAR(p.x, 640, 0.5f);
        EXPECT_GE(p.y, l.y1 + 48);
        EXPECT_LT(p.y, k.window_h);
    }
    camera_window = kept;
}

}  // namespace
