// The tutorial's driver and checklist panel: which frames tick which steps,
// the group the panel shows, the new-tool queue, skip and reset, and the
// panel's size and close button.
#include <gtest/gtest.h>

#include "hud/statpanel.h"

#include <cstring>

#include "../planning/placement_fixture.h"
#include "../support/temp_dir.h"
#include "campaign/campaign.h"
#include "state/dev_state.h"
#include "state/input_state.h"
#include "state/menu_status.h"
#include "state/screens_open.h"
#include "state/window_shell.h"
#include "tips/tutorial.h"
#include "tips/tutorial_panel.h"
#include "state/tip_card.h"
#include "tips/debrief_card.h"

namespace {

struct Tutorial : Placement_Board {
    Temp_Cwd cwd;  // the ticks save the settings file here
    void SetUp() override {
        Placement_Board::SetUp();
        game_status.app_mode = App_Mode::Play;
        tutorial_state = Tutorial_State{};
        tut_actions = 0;
        input = Input_State{};
        dev_state = Dev_State{};
        campaign_run.active = false;
        campaign_run.loadout = {};
        Player_Settings& p = player_settings;
        p.tutorial = true;
        p.tutorial_done = 0;
        p.tutorial_intro = true;  // no intro: the panel rests in its place
        p.tutorial_new_count = 0;
        p.place_paint = false;
        frame();  // the first frame takes the snapshot
    }
    static void frame(u32 events = 0) {
        tut_actions |= events;
        tut_update(1.0f / 60);
    }
    static bool done(Tut_Step s) { return tut_done(player_settings.tutorial_done, s); }
    static void set_done(std::initializer_list<Tut_Step> steps) {
        for (Tut_Step s : steps) player_settings.tutorial_done |= 1ull << (u32)s;
    }
};

TEST_F(Tutorial, CountersTickOnlyOnFramesOfTheirOwn) {
    // A garrison laid with a plan ticks nothing, then or later.
    units.n_garrison = 1;
    tutorial_state.plan_laid = true;
    frame();
    frame();
    EXPECT_FALSE(done(Tut_Step::Garrison));
    // One placed by hand ticks it, and Click_Place too in CLICK mode.
    units.n_garrison = 2;
    frame();
    EXPECT_TRUE(done(Tut_Step::Garrison));
    EXPECT_TRUE(done(Tut_Step::Click_Place));
    // A zone drawn ticks Zone; the battle's start ticks Ready.
    zone(100, 100, 200, 200);
    frame();
    EXPECT_TRUE(done(Tut_Step::Zone));
    game_status.game_state = Game_State::Playing;
    frame();
    EXPECT_TRUE(done(Tut_Step::Ready));
    EXPECT_TRUE(player_settings.readied_once);
}

TEST_F(Tutorial, EventsTickTheirSteps) {
    player_settings.place_paint = true;
    frame(TUT_DRAG_PLACE);  // brush painting teaches clicking at once, even in PAINT mode
    EXPECT_TRUE(done(Tut_Step::Drag_Place));
    EXPECT_TRUE(done(Tut_Step::Click_Place));
    frame(TUT_AIM_DRAG);  // no click aim seen yet
    EXPECT_FALSE(done(Tut_Step::Sniper_Aim));
    frame(TUT_AIM_CLICK);
    EXPECT_FALSE(done(Tut_Step::Sniper_Aim));
    frame(TUT_AIM_DRAG);
    EXPECT_TRUE(done(Tut_Step::Sniper_Aim));
    frame(TUT_ZOOMED | TUT_PANNED | TUT_RETRY | TUT_UNDO);
    for (Tut_Step s : {Tut_Step::Zoom, Tut_Step::Pan, Tut_Step::Retry, Tut_Step::Undo}) EXPECT_TRUE(done(s));
    EXPECT_EQ(tut_actions, 0u);  // read and cleared
    // The look steps wait while a cinematic runs; the tutorial switched off ticks nothing.
    dev_state.cinematic = true;
    frame(TUT_TILTED);
    EXPECT_FALSE(done(Tut_Step::Tilt));
    dev_state.cinematic = false;
    player_settings.tutorial = false;
    frame(TUT_TILTED | TUT_FORTIFIED);
    EXPECT_FALSE(done(Tut_Step::Tilt));
    EXPECT_FALSE(done(Tut_Step::Fortify));
}

TEST_F(Tutorial, GroupChoiceFollowsProgressAndKeepsATickOnShow) {
    ASSERT_TRUE(tut_choose_group());
    EXPECT_EQ((Tut_Group)tutorial_state.group, Tut_Group::Look);
    frame(TUT_PANNED | TUT_ZOOMED | TUT_TILTED);
    // The ticks stay on the panel for 1.05 s, then the next group shows.
    ASSERT_TRUE(tut_choose_group());
    EXPECT_EQ((Tut_Group)tutorial_state.group, Tut_Group::Look);
    for (int i = 0; i < 70; ++i) frame();
    ASSERT_TRUE(tut_choose_group());
    EXPECT_EQ((Tut_Group)tutorial_state.group, Tut_Group::Protect);
    // Blocked screens and a switched-off tutorial hide the panel.
    ingame_menu_open = true;
    EXPECT_FALSE(tut_choose_group());
    ingame_menu_open = false;
    player_settings.tutorial = false;
    EXPECT_FALSE(tut_choose_group());
    EXPECT_FALSE(tutorial_state.active);
}

TEST_F(Tutorial, QueueTeachesEachToolThenMovesOn) {
    Player_Settings& p = player_settings;
    p.tutorial_new[0] = Tool::Nest;
    p.tutorial_new[1] = Tool::APC;
    p.tutorial_new_count = 2;
    frame();
    ASSERT_TRUE(tut_choose_group());
    EXPECT_EQ((Tut_Group)tutorial_state.group, Tut_Group::Look);  // earlier groups first
    set_done({Tut_Step::Pan, Tut_Step::Zoom, Tut_Step::Tilt, Tut_Step::Zone, Tut_Step::Garrison,
              Tut_Step::Select_Garrison, Tut_Step::Ready});
    // Nest is placeable: only New_Place applies to it.
    EXPECT_TRUE(tut_step_ready(Tut_Step::New_Place));
    EXPECT_FALSE(tut_step_ready(Tut_Step::New_Buy));
    tut_mark_done(Tut_Step::New_Place);
    frame();
    EXPECT_EQ(p.tutorial_new_count, 1);
    EXPECT_EQ(p.tutorial_new[0], Tool::APC);
    EXPECT_FALSE(done(Tut_Step::New_Place));
    // APC is bought on the loadout screen.
    campaign_run.loadout[(size_t)Loadout_Item::APC] = 1;
    frame();
    EXPECT_TRUE(done(Tut_Step::New_Buy));
    EXPECT_EQ(p.tutorial_new_count, 1);  // New_Use is still to come
}

TEST_F(Tutorial, SkipAndReset) {
    player_settings.tutorial_new[0] = Tool::APC;
    player_settings.tutorial_new_count = 1;
    tut_skip();
    EXPECT_EQ(player_settings.tutorial_done, 0xF8FFFFFFull);
    EXPECT_EQ(player_settings.tutorial_new_count, 0);
    EXPECT_FALSE(done(Tut_Step::New_Buy));  // a later unlock still teaches its tool
    player_settings.tutorial = false;
    tut_reset();
    EXPECT_EQ(player_settings.tutorial_done, 0u);
    EXPECT_TRUE(player_settings.tutorial);
    EXPECT_FALSE(player_settings.tutorial_intro);
}

TEST_F(Tutorial, PanelSizeAndCloseButton) {
    ASSERT_TRUE(tut_choose_group());
    Tut_Layout l = tut_layout();
    ASSERT_TRUE(l.visible);
    ASSERT_EQ(l.row_count, 3);  // Pan, Zoom, Tilt
    size_t w = l.title.size() + 3;
    for (i64 i = 0; i < l.row_count; ++i)
        for (i64 m = 0; m < l.rows[(size_t)i].line_count; ++m)
            w = std::max(w, l.rows[(size_t)i].lines[(size_t)m].size() + 2);
    f32 h = 44;
    for (i64 i = 0; i < l.row_count; ++i) h += 24 + 20 * (f32)(l.rows[(size_t)i].line_count - 1);
    EXPECT_FLOAT_EQ(l.x1 - l.x0, 16 * (f32)w + 34);
    EXPECT_FLOAT_EQ(l.y1 - l.y0, h);
    EXPECT_FLOAT_EQ(l.x0, 16);
    EXPECT_FLOAT_EQ(l.close_x1, l.x1 - 6);
    // A click on the panel's body is swallowed; the close button ends the group for good.
    const V2 body = {l.x0 + 20, l.y1 - 10};
    EXPECT_TRUE(tut_click(body));
    EXPECT_FALSE(done(Tut_Step::Pan));
    EXPECT_TRUE(tut_click({(l.close_x0 + l.close_x1) / 2, (l.close_y0 + l.close_y1) / 2}));
    EXPECT_TRUE(tut_group_complete(Tut_Group::Look));
    EXPECT_FALSE(tutorial_state.active);
    EXPECT_FALSE(tut_click(body));
}

}  // namespace

TEST_F(Tutorial, TheDebriefCardStartsBelowTheChecklistItWouldMeet) {
    tip_card = Tip_Card{};
    tip_card.shown = true;
    tip_card.count = 1;
    std::strncpy(tip_card.entries[0].text.data(), "one two", TIP_TEXT_BYTES - 1);
    const Tip_Card_Layout alone = tips_card_layout(1280);
    EXPECT_FLOAT_EQ(alone.y0, 92);
    ASSERT_TRUE(tut_choose_group());
    const Tut_Layout tut = tut_layout();
    ASSERT_TRUE(tut.visible);
    const Tip_Card_Layout below = tips_card_layout(1280);
    EXPECT_FLOAT_EQ(below.y0, tut.y1 + 8);
    // Everything on the card moves with it.
    EXPECT_FLOAT_EQ(below.y1 - below.y0, alone.y1 - alone.y0);
    EXPECT_FLOAT_EQ(below.text_top - below.y0, alone.text_top - alone.y0);
    EXPECT_FLOAT_EQ(below.buttons[0].y0 - below.y0, alone.buttons[0].y0 - alone.y0);
    tip_card = Tip_Card{};
}

// A tooltip near the cursor at the upper left (a wall's, a building's, a
// tool's) moves off the checklist, which is drawn over the HUD.
TEST_F(Tutorial, TooltipsStandClearOfTheChecklist) {
    ASSERT_TRUE(tut_choose_group());
    const Tut_Layout tut = tut_layout();
    ASSERT_TRUE(tut.visible);
    const struct {
        f32 cursor_x, cursor_y, w;
    } cases[] = {{40, tut.y0 + 20, 200}, {tut.x1 - 10, (tut.y0 + tut.y1) / 2, 260}, {tut.x1 + 30, tut.y0 + 4, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor_x);
        input.mouse_pos = {c.cursor_x, c.cursor_y};
        f32 x = std::max(c.cursor_x - 18 - c.w, 16.0f), y = c.cursor_y + 16;
        if (!tip_clear_of_panels(&x, &y, c.w, 24)) continue;  // no room: not shown
        EXPECT_FALSE(x < tut.x1 && tut.x0 < x + c.w && y < tut.y1 && tut.y0 < y + 24) << x << "," << y;
    }
}

