// The unlock notice, the stage label and the replay queue's labels.
#include <gtest/gtest.h>

#include "abilities/strikes.h"
#include "campaign/campaign.h"
#include "campaign/replay_queue.h"
#include "draw/replay_ghosts.h"
#include "campaign/stage.h"
#include "campaign/stage_label.h"
#include "menus/unlock_notice.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "core/game_status.h"
#include "draw/overlay.h"
#include "install/install.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "state/menu_status.h"
#include "menus/widgets.h"
#include "state/player_settings.h"
#include "menus/settings_screen.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

// The code under test works on globals, so each test starts from a known set of them and TearDown
// resets those that would disturb later tests.
struct Stage_Hud : testing::Test {
    Temp_Cwd cwd;
    // Runs once, before the first fixture object and its temporary directory exist. The language
    // table is then shared by all the tests here, which compare against its English texts.
    static void SetUpTestSuite() {
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
        lang_select("en");
        lang_load();
    }
    void SetUp() override {
        unlock_state = Unlock_State{};
        // The default roster matters to the notice layout: a unit outside it gets an extra hint.
        player_settings = Player_Settings{};
        confirm_modal = Confirm_Modal{};
        game_status = Game_Status{};
        game_status.app_mode = App_Mode::Play;
        config_defaults(config);
        settings_screen.open = false;
        ingame_menu_open = false;
        campaign_run = Campaign_Run{};
        replay_list_free(&replay_battle);
        replay_cursor = -1;
        // With the battle clock at 0, an action's time is also the time left until it is due.
        stage_globals.battle_time = 0;
        // The label test changes the zoom, and a far zoom hides the countdown line.
        camera.zoom = 1;
    }
    void TearDown() override {
        unlock_state = Unlock_State{};
        confirm_modal = Confirm_Modal{};
        config_defaults(config);
        game_status = Game_Status{};
        campaign_run = Campaign_Run{};
        replay_list_free(&replay_battle);
        replay_cursor = -1;
    }
    static Unlock_Entry entry(const char* text) {
        Unlock_Entry e;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void
        // and this one returns the entry.
        EXPECT_TRUE(unlock_kind_parse(text, &e));
        return e;
    }
};

TEST_F(Stage_Hud, NoticesOpenOneAtATimeWhenPlayIsCalm) {
    // The queue is served from the front, so the order here is the order in which the notices
    // open.
    unlock_state.notices = {entry("perk Extra_Zones"), entry("unit Mortar")};
    // The settings screen holds them back.
    settings_screen.open = true;
    // Each call stands for one frame, and the argument is the time that frame took.
    unlock_notice_pop(0.1f);
    EXPECT_FALSE(confirm_modal.open);
    settings_screen.open = false;
    // So does any mode but play.
    game_status.app_mode = App_Mode::Menu;
    unlock_notice_pop(0.1f);
    EXPECT_FALSE(confirm_modal.open);
    game_status.app_mode = App_Mode::Play;
    unlock_notice_pop(0.1f);
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_TRUE(confirm_modal.notice);
    EXPECT_TRUE(confirm_modal.ok_only);
    EXPECT_EQ(confirm_modal.yes_label, lang_get("unlock.continue"));
    EXPECT_EQ(unlock_state.notice, entry("perk Extra_Zones")) << "the perk first";
    // Opening moves the entry from the queue into the current notice, so one of the two remains
    // waiting.
    ASSERT_EQ(unlock_state.notices.size(), 1u);
    // While open the time counts and nothing else opens.
    unlock_notice_pop(0.25f);
    unlock_notice_pop(0.25f);
    // Two frames of 0.25 make 0.5; the 0.1 of the frame that opened the notice is not counted.
    EXPECT_FLOAT_EQ(unlock_state.notice_time, 0.5f);
    EXPECT_EQ(unlock_state.notices.size(), 1u);
    // Closing it (OK) lets the next one open on the following frame.
    confirm_answer((i32)Menu_Act::Confirm_No);
    EXPECT_FALSE(confirm_modal.open);
    unlock_notice_pop(0.1f);
    ASSERT_TRUE(confirm_modal.notice);
    EXPECT_EQ(unlock_state.notice, entry("unit Mortar"));
    // The timer restarts with each notice instead of carrying on from the 0.5 of the previous one.
    EXPECT_FLOAT_EQ(unlock_state.notice_time, 0);
    EXPECT_TRUE(unlock_state.notices.empty());
    // A map still loading holds a notice back.
    confirm_modal = Confirm_Modal{};
    // The dialog was just reset, so an open notice cannot be what blocks this one; the loading
    // request is the only obstacle.
    unlock_state.notices = {entry("unit Sniper")};
    install_state.loading_request = true;
    unlock_notice_pop(0.1f);
    EXPECT_FALSE(confirm_modal.open);
    // SetUp does not reset this flag, so it has to be cleared here or it would hold back notices
    // in later tests.
    install_state.loading_request = false;
}

TEST_F(Stage_Hud, NoticeLayout) {
    // The panel is the window's width less 32, but at most 760. A width of 800 would allow 768 and
    // is capped; 600 gives 568. Centring the capped panel leaves 20 on each side.
    EXPECT_FLOAT_EQ(unlock_notice_rect({800, 600}).x1 - unlock_notice_rect({800, 600}).x0, 760);
    EXPECT_FLOAT_EQ(unlock_notice_rect({600, 600}).x1 - unlock_notice_rect({600, 600}).x0, 568);
    EXPECT_FLOAT_EQ(unlock_notice_rect({800, 600}).x0, 20);
    std::string_view lines[8];
    // The lines are only views, so text composed for them needs an owner that outlives the call.
    // The percent checks below also search it.
    std::string storage;
    // A new unit off the roster gets the loadout hint's 32 units.
    unlock_state.notice = entry("unit Napalm");
    i64 n = unlock_notice_body({800, 600}, lines, &storage);
    ASSERT_GE(n, 1);
    Notice_Rect r = unlock_notice_layout({800, 600});
    // Height is 18 per body line plus a fixed 262, plus 32 for the hint. Two lines would give 330,
    // and a window 600 high would then start the panel at 135.
    EXPECT_FLOAT_EQ(r.y1 - r.y0, 18 * (f32)n + 262 + 32);
    EXPECT_FLOAT_EQ(r.y0, (600 - (r.y1 - r.y0)) / 2);
    // The confirm dialog lays its OK button on the notice's panel.
    confirm_modal.notice = true;
    // The dialog and the notice must agree on the panel's bottom edge, or the OK button would be
    // drawn away from the panel.
    Modal_Layout l = modal_layout_for({800, 600});
    EXPECT_FLOAT_EQ(l.bottom, r.y1);
    // Mine is on the default roster: no hint.
    unlock_state.notice = entry("unit Mine");
    n = unlock_notice_body({800, 600}, lines, &storage);
    r = unlock_notice_layout({800, 600});
    EXPECT_FLOAT_EQ(r.y1 - r.y0, 18 * (f32)n + 262);
    // An upgrade's description carries its percent, rounded half away from zero.
    config.upgrade_percent[(size_t)Upgrade::Sniper_Rate] = 15;
    unlock_state.notice = entry("upgrade Sniper_Rate");
    n = unlock_notice_body({800, 600}, lines, &storage);
    EXPECT_NE(storage.find("15%"), std::string::npos) << storage;
    // The half case: 12.5 has to become 13, which truncation or rounding to even would turn into
    // 12.
    config.upgrade_percent[(size_t)Upgrade::Sniper_Rate] = 12.5f;
    unlock_notice_body({800, 600}, lines, &storage);
    EXPECT_NE(storage.find("13%"), std::string::npos) << storage;
    config.upgrade_percent[(size_t)Upgrade::Sniper_Rate] = -4;
    unlock_notice_body({800, 600}, lines, &storage);
    // The leading space is part of the check, since "0%" alone would also match 10% or 20%. A
    // negative setting is shown as 0.
    EXPECT_NE(storage.find(" 0%"), std::string::npos) << storage;
    // Pulse: steady 153 with reduced flashing, else between 64 and 153.
    EXPECT_EQ(unlock_notice_pulse_alpha(0, true), 153);
    EXPECT_EQ(unlock_notice_pulse_alpha(1.3f, true), 153);
    // Only the bounds are checked, at steps of a tenth of a second over three seconds, not the
    // shape of the pulse.
    for (f32 t = 0; t < 3; t += 0.1f) {
        EXPECT_GE(unlock_notice_pulse_alpha(t, false), 64);
        EXPECT_LE(unlock_notice_pulse_alpha(t, false), 153);
    }
}

TEST_F(Stage_Hud, StageLabel) {
    campaign_run.active = true;
    campaign_run.campaign.stages.resize(5);
    // The index counts from 0 while the label counts from 1, so 1 reads as stage 2.
    campaign_run.stage = 1;
    EXPECT_TRUE(stage_label_shown());
    EXPECT_EQ(stage_label_text(), "Stage 2 of 5");
    // Wide: clear of the zone box at y 12; narrow: below it.
    const Hud_Box zone = hud_box_fit(1280, 30, 0, false);
    Hud_Box box;
    // The result is the text's y. Twelve characters of 16 make 192, so the box runs from 1274 -
    // 192 - 12 = 1070 to 1274, and from 6 above the text's y to 22 below it.
    EXPECT_FLOAT_EQ(stage_label_rect_for("Stage 2 of 5", 1280, zone, &box), 12);
    EXPECT_FLOAT_EQ(box.right, 1274);
    EXPECT_FLOAT_EQ(box.left, 1274 - 16 * 12 - 12);
    EXPECT_FLOAT_EQ(box.top, 6);
    EXPECT_FLOAT_EQ(box.bottom, 34);
    const Hud_Box narrow_zone = hud_box_fit(600, 30, 20, true);
    // On a narrow screen the text starts 12 below the zone box, and the box's bottom keeps the
    // same distance of 22 from the text's y.
    EXPECT_FLOAT_EQ(stage_label_rect_for("Stage 2 of 5", 600, narrow_zone, &box), narrow_zone.bottom + 12);
    EXPECT_FLOAT_EQ(box.bottom, narrow_zone.bottom + 12 + 22);
    // Not shown for one stage, in battle, over the pause menu or in the loadout.
    struct Case {
        const char* what;
        void (*set)();
    } cases[] = {
        {"one stage", [] { campaign_run.campaign.stages.resize(1); }},
        {"no campaign", [] { campaign_run.active = false; }},
        {"battle", [] { game_status.game_state = Game_State::Playing; }},
        {"pause menu", [] { ingame_menu_open = true; }},
        {"loadout", [] { game_status.app_mode = App_Mode::Loadout; }},
    };
    // Each case starts from the state in which the label is shown and changes one thing, so a
    // hidden label can have only that cause. The globals are put back after every case for the
    // same reason.
    for (const Case& c : cases) {
        Campaign_Run keep = campaign_run;
        Game_Status gs = game_status;
        c.set();
        EXPECT_FALSE(stage_label_shown()) << c.what;
        campaign_run = keep;
        game_status = gs;
        ingame_menu_open = false;
    }
}

// Both ends start at the same point; tests that need a run or a route overwrite point_b
// afterwards. The replay flag marks the action as still waiting to be fired.
Replay_Action scheduled(Replay_Kind k, V2 a, f32 time) {
    Replay_Action r;
    r.kind = k;
    r.point_a = replay_pack(a);
    r.point_b = replay_pack(a);
    r.time = time;
    r.replay = true;
    return r;
}

TEST_F(Stage_Hud, ReplayLabels) {
    Replay_Action a = scheduled(Replay_Kind::Nuke, {100, 100}, 10);
    struct Case {
        i32 speed;
        f32 due;
        const char* countdown;
    } cases[] = {{4, 10, "0:05  [X]"}, {1, 10, "0:20  [X]"}, {2, 9.2f, "0:10  [X]"}, {2, -3, "0:00  [X]"}, {16, 2000, "4:10  [X]"}};
    // The countdown is the time left times 2 over the speed, rounded up: 10 at speed 4 gives 5
    // seconds, 9.2 at speed 2 gives 10, and 2000 at speed 16 gives 250, shown as 4:10. An overdue
    // action stays at 0:00.
    for (const Case& c : cases) {
        game_status.game_speed = c.speed;
        a.time = c.due;
        Replay_Label l = replay_label(a);
        EXPECT_EQ(l.name, lang_get("replay.name.nuke"));
        EXPECT_EQ(l.countdown, c.countdown) << c.speed << " " << c.due;
    }
    // Zoomed far out: the name alone, one line high.
    camera.zoom = 0.1f;
    EXPECT_EQ(replay_label(a).countdown, "");
    Replay_Label_Box b = replay_label_box(a, {500, 400});
    EXPECT_TRUE(b.shown);
    // The box ends just above the anchor at y 400 and is 26 high for one line. With the countdown
    // back, its top rises by 16 to 357.
    EXPECT_FLOAT_EQ(b.y0, 373);
    EXPECT_FLOAT_EQ(b.y1, 399);
    EXPECT_FLOAT_EQ(b.line_y, 378);
    camera.zoom = 1;
    b = replay_label_box(a, {500, 400});
    EXPECT_FLOAT_EQ(b.y0, 357);
    // Fifteen columns of 16 plus 20 of padding. The countdown has only nine characters, so the
    // name sets the width.
    EXPECT_FLOAT_EQ(b.x1 - b.x0, 15 * 16 + 20);
    // A detonation hangs at the mean of its charges; a strike at its run's middle.
    Replay_Action d = scheduled(Replay_Kind::Detonate, {0, 0}, 5);
    d.points = {{0, 0}, {30, 0}, {0, 60}};
    // The means are (0 + 30 + 0) / 3 = 10 and (0 + 0 + 60) / 3 = 20, so the action's own point
    // plays no part when charges are listed.
    EXPECT_FLOAT_EQ(replay_anchor(d).x, 10);
    EXPECT_FLOAT_EQ(replay_anchor(d).y, 20);
    Replay_Action s = scheduled(Replay_Kind::Airstrike, {0, 0}, 5);
    s.point_b = replay_pack({100, 50});
    EXPECT_FLOAT_EQ(replay_anchor(s).x, 50);
    EXPECT_FLOAT_EQ(replay_anchor(s).y, 25);
    // An airstrike still flying in: an arrival label only.
    Replay_Action in = scheduled(Replay_Kind::Airstrike, {0, 0}, 0);
    // Not waiting, already done, and with arrival time left: together these describe a strike on
    // its way. Once the arrival reaches 0 there is no label.
    in.replay = false;
    in.done = true;
    in.arrival = 6;
    b = replay_label_box(in, {500, 400});
    EXPECT_TRUE(b.shown);
    EXPECT_FALSE(b.scheduled);
    EXPECT_FALSE(b.eta.empty());
    in.arrival = 0;
    EXPECT_FALSE(replay_label_box(in, {500, 400}).shown);
}

TEST_F(Stage_Hud, ReplayCancel) {
    game_status.game_state = Game_State::Playing;
    replay_battle.push_back(scheduled(Replay_Kind::Nuke, {100, 100}, 30));
    replay_battle.push_back(scheduled(Replay_Kind::Tank, {100, 100}, 40));
    Replay_Action inbound = scheduled(Replay_Kind::Airstrike, {300, 300}, 0);
    inbound.replay = false;
    inbound.done = true;
    inbound.arrival = 6;
    replay_battle.push_back(inbound);
    const V2 p = world_to_screen({100, 100}, 0);
    // Labels sit above their anchor, so a point 10 higher on screen falls inside them and one 30
    // lower misses.
    const V2 on = {p.x, p.y - 10};
    // Overlapping labels: the later one answers.
    EXPECT_EQ(replay_action_at_cursor(on), 1);
    EXPECT_EQ(replay_action_at_cursor({p.x, p.y + 30}), -1);
    const V2 q = world_to_screen(replay_anchor(inbound), 0);
    EXPECT_EQ(replay_action_at_cursor({q.x, q.y - 10}), -1) << "an arrival label cannot be clicked";
    // The label's position has not changed, so the phase alone makes the lookup and the cancel
    // refuse.
    game_status.game_state = Game_State::Planning;
    EXPECT_EQ(replay_action_at_cursor(on), -1);
    EXPECT_FALSE(replay_cancel_at_cursor(on));
    game_status.game_state = Game_State::Playing;
    // Set to a real index so that the reset to -1 after the cancel can be seen; the erase shifts
    // later entries and would leave a stored index stale.
    replay_cursor = 1;
    ASSERT_TRUE(replay_cancel_at_cursor(on));
    ASSERT_EQ(replay_battle.size(), 2u);
    EXPECT_EQ(replay_battle[0].kind, Replay_Kind::Nuke);
    // The tank at index 1 was removed, so the airstrike moved down from 2 to 1.
    EXPECT_EQ(replay_battle[1].kind, Replay_Kind::Airstrike);
    EXPECT_EQ(replay_cursor, -1);
    EXPECT_EQ(flash_text(), lang_get("replay.canceled"));
    // The same spot now hits the nuke, whose label lay beneath the tank's. After that only the
    // airstrike is left, and it cannot be cancelled.
    ASSERT_TRUE(replay_cancel_at_cursor(on));
    EXPECT_FALSE(replay_cancel_at_cursor(on)) << "nothing left under the cursor";
    EXPECT_EQ(replay_battle.size(), 1u);
}

// The ghosts of the scheduled re-fires: one aim ring per blast point in the
// kind's colour; fired actions, kinds without a ghost and any phase but the
// battle draw nothing.
TEST_F(Stage_Hud, ReplayGhosts) {
    config.tool_ring_width_px = 2;
    config.tool_ring_fill_alpha = 0.3f;
    // Red is in the lowest byte and alpha in the highest, matching the packed vertex colours
    // compared below.
    auto rgba = [](u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; };
    // Keeps the configured colour's red, green and blue and replaces its alpha with the ghost's
    // own.
    auto col = [](const Rgba c, u32 a) { return (rgba8_pack(c) & 0xFFFFFFu) | a << 24; };
    std::vector<Strike_Point> bombs;
    // The expected ring count comes from the same layout function, with the endpoints and the 7
    // that the airstrike case also uses. More than one bomb is required, or one ring per bomb
    // would look the same as one per strike.
    const i64 strike_bombs = strike_layout(Bomb_Variant::Blast, {100, 100}, {400, 100}, 7, &bombs);
    ASSERT_GT(strike_bombs, 1);
    struct Case {
        const char* name;
        Replay_Action action;
        u32 ring;       // the ring's colour
        i64 rings;      // rings drawn (48 segments or fewer each)
        i64 lines;      // line vertices
    };
    auto act = [](Replay_Kind k, std::vector<V2> points = {}, bool done = false, V2 b = {100, 100}) {
        Replay_Action a = scheduled(k, {100, 100}, 30);
        a.point_b = replay_pack(b);
        a.points = std::move(points);
        a.done = done;
        // Has to equal the 7 given to strike_layout above, so that the ghost and the expected
        // count describe the same strike.
        a.extra = 7;
        return a;
    };
    const u32 orange = rgba(255, 128, 26, 153), red = rgba(242, 77, 64, 128);
    const Case cases[] = {
        {"three charges", act(Replay_Kind::Detonate, {{10, 10}, {50, 10}, {90, 10}}), orange, 3, 0},
        {"one charge at its point", act(Replay_Kind::Detonate), orange, 1, 0},
        {"airstrike", act(Replay_Kind::Airstrike, {}, false, {400, 100}), red, strike_bombs, 0},
        {"rally", act(Replay_Kind::Rally), col(config.col_rally, 128), 1, 0},
        {"call to arms", act(Replay_Kind::Callarms, {}, false, {130, 100}), col(config.col_police, 102), 1, 0},
        {"dozer with its route", act(Replay_Kind::Dozer, {}, false, {160, 100}), col(config.col_dozer, 128), 1, 2},
        {"paratroopers", act(Replay_Kind::Paratroopers, {{10, 10}}), 0, 0, 0},
        {"already fired", act(Replay_Kind::Detonate, {{10, 10}}, true), orange, 0, 0},
    };
    for (const Case& c : cases) {
        for (Game_State gs : {Game_State::Playing, Game_State::Planning}) {
            game_status.game_state = gs;
            replay_battle = {c.action};
            // The batches accumulate, so without this reset the counts would include the previous
            // case's vertices.
            overlay_lines_reset();
            replay_ghosts_draw();
            i64 ring_verts = 0;
            // Only vertices in the exact ring colour are counted, so anything drawn in another
            // colour or alpha does not distort the number.
            for (u32 v : tool_circle_batch.colors) ring_verts += v == c.ring;
            const bool battle = gs == Game_State::Playing;
            // A full ring is 48 segments of 6 vertices, or 288; the three charges therefore need
            // 864.
            EXPECT_EQ(ring_verts, battle ? c.rings * 48 * 6 : 0) << c.name;
            // A colour count of zero would miss shapes drawn in some other colour, so here the
            // batch itself must be empty.
            if (c.rings == 0 || !battle) { EXPECT_TRUE(tool_circle_batch.positions.empty()) << c.name; }
            // Only the dozer expects line vertices: two, which make the single segment of its
            // route.
            EXPECT_EQ((i64)line_batch.positions.size(), battle ? c.lines : 0) << c.name;
        }
    }
}

}  // namespace
