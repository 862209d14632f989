// The small live signals between the two players: the own cursor goes out at
// most cursor_send_hz times a second and only when it moved or crossed the
// map's edge; an own map mark is placed and sent only in a shared game on the
// map; a refusal plays the deny sound.
#include "audio/mixer.h"
#include "audio/sfx.h"
#include "coop_fixture.h"
#include "state/camera_view.h"

namespace {

struct Coop_Signals : Coop_Test {
    void SetUp() override {
        Coop_Test::SetUp();
        coop_state.greeted = true;
        game_status.app_mode = App_Mode::Play;
    }
    // The kinds of the messages sent since the last call.
    std::vector<Msg_Kind> kinds() {
        std::vector<Msg_Kind> out;
        for (const std::vector<u8>& m : sent()) out.push_back((Msg_Kind)m[0]);
        return out;
    }
};

TEST_F(Coop_Signals, CursorGoesOutWhenItMovesAtMostAtItsRate) {
    config.coop_cursor_send_hz = 10;  // every 0.1 s at most
    const f32 dt = 0.04f;
    coop_cursor_frame(dt, true, {10, 10});
    coop_cursor_frame(dt, true, {10, 10});
    EXPECT_TRUE(sent().empty());  // 0.08 s: not yet
    coop_cursor_frame(dt, true, {10, 10});
    std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u);
    Msg_Reader r = msg_reader(out[0]);
    EXPECT_EQ(out[0][0], (u8)Msg_Kind::Cursor);
    EXPECT_EQ(get_u8(&r), 1);
    V2 p = get_point(&r);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
    // Still, or moved less than 0.1 m: nothing, however long.
    for (int i = 0; i < 10; i++) coop_cursor_frame(dt, true, {10.05f, 10});
    EXPECT_TRUE(sent().empty());
    // The timer kept running: the next real move leaves at once.
    coop_cursor_frame(dt, true, {10.2f, 10});
    EXPECT_EQ(kinds(), std::vector<Msg_Kind>{Msg_Kind::Cursor});
    // Leaving the map is news too, with the last point.
    for (int i = 0; i < 3; i++) coop_cursor_frame(dt, false, {});
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    r = msg_reader(out[0]);
    EXPECT_EQ(get_u8(&r), 0);
    EXPECT_EQ(get_point(&r).x, 10.2f);
    // A rate of 0 sends at most once a second.
    config.coop_cursor_send_hz = 0;
    for (int i = 0; i < 24; i++) coop_cursor_frame(dt, true, {(f32)i, 0});
    EXPECT_TRUE(sent().empty());
    coop_cursor_frame(dt, true, {50, 0});
    EXPECT_EQ(kinds(), std::vector<Msg_Kind>{Msg_Kind::Cursor});
    // Without a greeted peer nothing goes out.
    coop_state.greeted = false;
    for (int i = 0; i < 30; i++) coop_cursor_frame(dt, true, {(f32)i, 5});
    EXPECT_TRUE(sent().empty());
}

TEST_F(Coop_Signals, MarkIsPlacedAndSentOnlyInASharedGameOnTheMap) {
    coop_state.side = Side::Guest;
    V2 screen = {300, 200};
    ASSERT_TRUE(coop_mark_send(screen));
    ASSERT_EQ(coop_state.mark_count, 1);
    V2 ground = screen_to_ground(screen);
    EXPECT_EQ(coop_state.marks[0].point.x, ground.x);
    EXPECT_EQ(coop_state.marks[0].point.y, ground.y);
    EXPECT_FALSE(coop_state.marks[0].by_host);
    std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], (u8)Msg_Kind::Mark);
    Msg_Reader r = msg_reader(out[0]);
    EXPECT_EQ(get_point(&r).x, ground.x);
    EXPECT_NE(log_text().find("send Mark"), std::string::npos);
    // Refused: another stage on the peer's board, the menu screen, no greeted peer.
    coop_state.peer_other_stage = true;
    EXPECT_FALSE(coop_mark_send(screen));
    coop_state.peer_other_stage = false;
    game_status.app_mode = App_Mode::Menu;
    EXPECT_FALSE(coop_mark_send(screen));
    game_status.app_mode = App_Mode::Play;
    coop_state.greeted = false;
    EXPECT_FALSE(coop_mark_send(screen));
    EXPECT_EQ(coop_state.mark_count, 1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Coop_Signals, RefusalPlaysTheDenySound) {
    audio_mixer_reset(audio_mixer);
    audio_mixer.audio_up = true;
    sfx_play_state = Sfx_Play_State{};
    coop_say_deny("no");
    EXPECT_TRUE(sfx_play_state.deny_played);
    audio_mixer_reset(audio_mixer);
    sfx_play_state = Sfx_Play_State{};
}

}  // namespace
