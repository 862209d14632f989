// The mosh-pit toast: when a pit brings it up or renews it, the first pit's
// one-time tip in its place, how its time runs (held while hovered or
// paused), its drop-in, and a click closing it with or without a camera
// flight.
#include <gtest/gtest.h>

#include "abilities/mosh_toast.h"
#include "config/config.h"
#include "core/game_status.h"
#include "platform/app.h"
#include "sim/units.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/player_settings.h"
#include "support/temp_dir.h"
#include "tips/mosh_hint.h"

namespace {

struct Toast : ::testing::Test {
    Temp_Cwd cwd;  // the tip saves the settings
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        app_set_headless_size(0, 0);
    }
    static void reset() {
        config_defaults(config);
        game_status = Game_Status{};
        game_status.game_state = Game_State::Playing;
        player_settings = Player_Settings{};
        mosh_toast = Mosh_Toast{};
        confirm_modal = Confirm_Modal{};
        camera = Camera{};
        camera_intro = Camera_Intro{};
        units.pits.clear();
        units.mosh_started = 0;
    }
};

TEST_F(Toast, PitsBringItUpOnceTheTipIsSeen) {
    Mosh_Toast t;
    // The first pit before the tip was seen: counted, no toast.
    mosh_toast_start(&t, 1, true, {5, 5}, false, 6, true, 100);
    EXPECT_FALSE(t.active);
    EXPECT_EQ(t.last_pit_count, 1);
    mosh_toast_start(&t, 2, true, {10, 20}, true, 6, true, 200);
    ASSERT_TRUE(t.active);
    EXPECT_EQ(t.pit_center.x, 10);
    EXPECT_EQ(t.stamp, 200);
    // A later pit renews the target and the clocks but not the drop-in.
    t.age = 1;
    t.shown = t.flash = 3;
    mosh_toast_start(&t, 3, true, {30, 40}, true, 6, true, 300);
    EXPECT_EQ(t.pit_center.y, 40);
    EXPECT_EQ(t.shown, 0);
    EXPECT_EQ(t.flash, 0);
    EXPECT_EQ(t.age, 1);
    EXPECT_EQ(t.stamp, 200);
    // The same count again changes nothing; a lower one is a new battle.
    t.shown = 2;
    mosh_toast_start(&t, 3, true, {0, 0}, true, 6, true, 400);
    EXPECT_EQ(t.shown, 2);
    mosh_toast_start(&t, 0, false, {0, 0}, true, 6, true, 500);
    EXPECT_FALSE(t.active);
    EXPECT_EQ(t.last_pit_count, 0);
    // No toast time, or no battle running: no toast.
    mosh_toast_start(&t, 1, true, {0, 0}, true, 0, true, 600);
    EXPECT_FALSE(t.active);
    mosh_toast_start(&t, 2, true, {0, 0}, true, 6, false, 700);
    EXPECT_FALSE(t.active);
}

TEST_F(Toast, TimeRunsOnlyWhileTheBattleRunsAndTheCursorIsOff) {
    Mosh_Toast t;
    t.active = true;
    struct Step {
        f32 dt;
        bool hovered, runs;
        f32 shown;
        bool up;
    } steps[] = {
        {1, false, true, 1, true},
        {2, true, true, 1, true},   // hovered: held
        {2, false, false, 1, true}, // paused: held
        {4, false, true, 5, true},
        {1, false, true, 6, false}, // six seconds: gone
    };
    for (const Step& s : steps) {
        EXPECT_EQ(mosh_toast_advance(&t, s.dt, s.hovered, s.runs, 6), s.up) << s.shown;
        EXPECT_FLOAT_EQ(t.shown, s.shown);
    }
    EXPECT_FLOAT_EQ(t.age, 10);
    EXPECT_FLOAT_EQ(t.flash, 10);
}

TEST_F(Toast, DropsInWithAnOvershoot) {
    EXPECT_FLOAT_EQ(mosh_hint_top(0), -66);
    EXPECT_FLOAT_EQ(mosh_hint_top(0.25f), 64);
    EXPECT_FLOAT_EQ(mosh_hint_top(3), 64);
    EXPECT_GT(mosh_hint_top(0.2f), 64);
    EXPECT_LT(mosh_hint_top(0.1f), mosh_hint_top(0.2f));
}

TEST_F(Toast, FirstPitShowsTheTipThenLaterPitsTheToast) {
    units.pits.push_back(Mosh_Pit{{50, 60}, 10, 0, 5, 3, Zombie_Type{}});
    units.mosh_started = 1;
    // A dialog in the way holds the tip.
    confirm_modal.open = true;
    mosh_toast_and_tips();
    EXPECT_FALSE(player_settings.tips_mosh_seen);
    confirm_modal.open = false;
    mosh_toast_and_tips();
    EXPECT_TRUE(player_settings.tips_mosh_seen);
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_TRUE(confirm_modal.ok_only);
    EXPECT_TRUE(camera.glide_on);
    EXPECT_EQ(camera.glide_target.x, 50);
    EXPECT_FALSE(mosh_toast.active);

    confirm_modal = Confirm_Modal{};
    camera = Camera{};
    units.pits.push_back(Mosh_Pit{{70, 80}, 10, 0, 5, 3, Zombie_Type{}});
    units.mosh_started = 2;
    mosh_toast_and_tips();
    EXPECT_TRUE(mosh_toast.active);
    EXPECT_FALSE(confirm_modal.open);
    EXPECT_EQ(mosh_toast.pit_center.x, 70);
}

// The first swimmer of a player's career brings its tip up over the battle
// (no veil) and the camera to it, once; a dialog in the way holds it, and
// the mosh tip's dialog of the same tick comes first.
TEST_F(Toast, FirstSwimmerShowsItsTipOnce) {
    units_reset();
    append_unit({30, 40}, Kind::Zombie, 10);
    append_unit({90, 95}, Kind::Zombie, 10);
    units.ztypes[1] = Zombie_Type::Swimmer;
    units.swimmer_count = 1;
    confirm_modal.open = true;
    mosh_toast_and_tips();
    EXPECT_FALSE(player_settings.tips_swim_seen);
    confirm_modal = Confirm_Modal{};
    mosh_toast_and_tips();
    EXPECT_TRUE(player_settings.tips_swim_seen);
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, "tips.swim.title");
    EXPECT_TRUE(confirm_modal.ok_only);
    EXPECT_TRUE(confirm_modal.battle_tip);
    EXPECT_TRUE(camera.glide_on);
    EXPECT_EQ(camera.glide_target.x, 90);
    // Seen: never again.
    confirm_modal = Confirm_Modal{};
    mosh_toast_and_tips();
    EXPECT_FALSE(confirm_modal.open);
    // A first pit and a first swimmer in one tick: the pit's tip now, the swimmer's later.
    player_settings.tips_swim_seen = false;
    units.pits.push_back(Mosh_Pit{{50, 60}, 10, 0, 5, 3, Zombie_Type{}});
    units.mosh_started = 1;
    mosh_toast_and_tips();
    EXPECT_EQ(confirm_modal.title, "tips.mosh.title");
    EXPECT_TRUE(confirm_modal.battle_tip);
    EXPECT_FALSE(player_settings.tips_swim_seen);
    units_reset();
}

TEST_F(Toast, AClickClosesItAndALeftClickFlies) {
    app_set_headless_size(1280, 800);
    mosh_toast.active = true;
    mosh_toast.age = 1;
    mosh_toast.pit_center = {7, 8};
    Mosh_Hint_Rect r;
    ASSERT_TRUE(mosh_hint_layout(&r));
    EXPECT_FLOAT_EQ(r.y0, 64);
    EXPECT_FLOAT_EQ(r.y1 - r.y0, 66);
    EXPECT_FLOAT_EQ(r.x0 + r.x1, 1280);
    const V2 in{(r.x0 + r.x1) / 2, r.y0 + 10};
    EXPECT_FALSE(mosh_hint_click({r.x0 - 1, r.y0}, false, false));
    EXPECT_TRUE(mosh_hint_click(in, false, true));
    EXPECT_TRUE(mosh_toast.active) << "a hover test changes nothing";
    EXPECT_TRUE(mosh_hint_click(in, true, false));
    EXPECT_FALSE(mosh_toast.active);
    EXPECT_FALSE(camera.glide_on) << "a right click does not fly";
    mosh_toast.active = true;
    EXPECT_TRUE(mosh_hint_click({r.x1, r.y1}, false, false));
    EXPECT_TRUE(camera.glide_on);
    EXPECT_EQ(camera.glide_target.x, 7);
    // During the battle-start reveal it is not shown.
    mosh_toast.active = true;
    camera.glide_on = false;
    camera_intro.running = true;
    EXPECT_FALSE(mosh_hint_layout(&r));
}

}  // namespace
