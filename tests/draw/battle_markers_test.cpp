// Top-layer battle markers: mosh-pit rings and their countdown arc, kill
// markers, reload bars over vehicles, and the pending drops of a replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "campaign/replay.h"
#include "config/config.h"
#include "core/game_status.h"
#include "draw/battle_markers.h"
#include "draw/overlay.h"
#include "state/player_settings.h"
#include "state/camera_view.h"
#include "state/battle_marks.h"
#include "sim/units.h"
#include "sim/vehicles.h"

namespace {

struct Battle_Markers : ::testing::Test {
    Camera_View view;  // flat, one pixel a metre
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        units_reset();
        vehicles_clear();
        kill_marks = Kill_Marks{};
        replay_battle.clear();
        game_status = Game_Status{};
        game_status.game_state = Game_State::Playing;
        player_settings.reduce_flashing = false;
        overlay_batch_clear(&fill_batch);
    }
    void TearDown() override {
        units_reset();
        vehicles_clear();
        kill_marks = Kill_Marks{};
        replay_battle.clear();
        game_status = Game_Status{};
    }
    static size_t quads() { return fill_batch.positions.size() / 6; }
    static f32 reach(V2 c) {
        f32 r = 0;
        for (V2 p : fill_batch.positions) r = std::max(r, std::sqrt(v2_len2(p - c)));
        return r;
    }
};

TEST_F(Battle_Markers, MoshPitRingAndItsShrinkingArc) {
    units.pits.push_back({{100, 100}, 5, 0, 10, 0, Zombie_Type{}});
    units.mosh_clock = 5;  // half its time left
    view.zoom = 0.15f;     // under marker_min_zoom 0.30: half the pixel radius
    battle_markers_first(view);
    EXPECT_EQ(quads(), 48u + 24u);
    // 15 px marker plus two 3 px bands, at 0.15 pixels a metre.
    EXPECT_NEAR(reach({100, 100}), (15 + 6) / 0.15f, 0.5f);
    // The arc runs clockwise from the top to the bottom: nothing left of centre.
    for (size_t i = 48 * 6; i < fill_batch.positions.size(); i++) EXPECT_GE(fill_batch.positions[i].x, 100 - 1e-3f);
    overlay_batch_clear(&fill_batch);
    game_status.game_state = Game_State::Planning;
    battle_markers_first(view);
    EXPECT_EQ(quads(), 0u);
}

TEST_F(Battle_Markers, KillMarkersPopInUnlessFlashingIsReduced) {
    kill_marks_push({50, 50});
    battle_markers_first(view);
    ASSERT_EQ(quads(), 4u);
    EXPECT_NEAR(reach({50, 50}), std::hypot(1.35f * 12 * 0.7071f + 1.5f * 0.7071f, 1.35f * 12 * 0.7071f - 1.5f * 0.7071f),
                1e-3f);
    const u32 bright = fill_batch.colors[0] >> 24;
    overlay_batch_clear(&fill_batch);
    player_settings.reduce_flashing = true;
    battle_markers_first(view);
    EXPECT_NEAR(reach({50, 50}), std::hypot(12 * 0.7071f + 1.5f * 0.7071f, 12 * 0.7071f - 1.5f * 0.7071f), 1e-3f);
    EXPECT_NEAR((f32)(fill_batch.colors[0] >> 24), bright / 2.0f, 1.0f);
    player_settings.reduce_flashing = false;
}

TEST_F(Battle_Markers, ReloadBarsOnlyForReloadingGuns) {
    struct Case {
        Apc_Kind kind;
        i32 mag;
        size_t quads;
    };
    for (Case k : {Case{Apc_Kind::APC, -1, 2}, Case{Apc_Kind::APC, 3, 0}, Case{Apc_Kind::Bus, -1, 0},
                   Case{Apc_Kind::Dozer, -1, 0}, Case{Apc_Kind::Tank, -1, 1}}) {
        vehicles.apcs.clear();
        Apc a;
        a.alive = true;
        a.kind = k.kind;
        a.mag = k.mag;
        a.reload_t = 2.5f;        // half the APC's 5 s
        a.gun_t[0] = 15;          // the tank's whole 15 s: background only
        vehicles.apcs.push_back(a);
        overlay_batch_clear(&fill_batch);
        battle_markers_last(view);
        EXPECT_EQ(quads(), k.quads) << (int)k.kind << " " << k.mag;
    }
    // The APC's bar: 16 x 3 pixels, 16 up, half filled.
    vehicles.apcs[0].kind = Apc_Kind::APC;
    overlay_batch_clear(&fill_batch);
    battle_markers_last(view);
    ASSERT_EQ(quads(), 2u);
    EXPECT_FLOAT_EQ(fill_batch.positions[0].x, -8);
    EXPECT_FLOAT_EQ(fill_batch.positions[0].y, 16);
    EXPECT_FLOAT_EQ(fill_batch.positions[7].x, 0);  // the fill's right end
    EXPECT_EQ(fill_batch.colors[0], 0xDC2D2D2Du);
}

TEST_F(Battle_Markers, PendingReplayDropsWhilePlaying) {
    Replay_Action a;
    a.kind = Replay_Kind::Decoys;
    a.pending = true;
    a.points = {{10, 10}, {20, 20}};
    replay_battle.push_back(a);
    a.kind = Replay_Kind::Airstrike;  // not a drop
    replay_battle.push_back(a);
    battle_markers_last(view);
    EXPECT_EQ(fill_batch.positions.size(), 2u * 12 * 3);
    overlay_batch_clear(&fill_batch);
    replay_battle[0].done = true;
    battle_markers_last(view);
    EXPECT_TRUE(fill_batch.positions.empty());
}

}  // namespace
