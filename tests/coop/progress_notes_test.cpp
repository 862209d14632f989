// The co-op side of a saved run: the host's progress notes at each kind of
// checkpoint, the record's co-op fields through the progress file (hostile
// amounts dropped), and a resumed stage that gives the guest its placements
// and money back once.
#include <cmath>
#include <limits>

#include "campaign/campaign.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_flow.h"
#include "coop/coop_board.h"
#include "coop/coop_progress.h"
#include "state/dev_state.h"
#include "coop/coop_undo.h"
#include "coop_fixture.h"
#include "sim/units.h"

namespace {

const std::vector<std::string> GUEST_LINES = {"p mine = 50.000 50.000", "p mine = 60.000 60.000"};

struct Progress_Notes : Coop_Test {
    void SetUp() override {
        Coop_Test::SetUp();
        coop_state.side = Side::Host;
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Planning;
        progress_reset(&progress_current);
        stage_economy = Stage_Economy{};
        stage_flow.ready_money = 0;
        units_reset();
    }
    void TearDown() override {
        units_reset();
        progress_reset(&progress_current);
        stage_economy = Stage_Economy{};
        Coop_Test::TearDown();
    }
    // The host's board: its own mine and the guest's two.
    static void lay_board() {
        units_reset();
        for (V2 p : {V2{10, 10}, V2{50, 50}, V2{60, 60}}) append_unit(p, Kind::Mine, 0);
    }
};

TEST_F(Progress_Notes, EachKindWritesWhatTheGuestHas) {
    struct Case {
        const char* name;
        Coop_Note kind;
        Game_State state;
        bool carry_set, start_set, money_set, restored_set;
        bool on, split;
        f32 carry, guest, host;
    };
    // Explicit guest carry 70 (split), start money 120, last edit's money 90,
    // a resumed save's guest money 33;
    // the host holds 300 now and held 250 at READY.
    const Case cases[] = {
        {"stage start with a carry", Coop_Note::Stage_Start, Game_State::Planning, true, true, true, false, true, true, 70, 0, 0},
        {"stage start without one", Coop_Note::Stage_Start, Game_State::Planning, false, true, true, false, false, false, 0, 0, 0},
        {"won: the start money carries", Coop_Note::Stage_Won, Game_State::Won, true, true, true, false, true, true, 120, 0, 0},
        {"won before any start", Coop_Note::Stage_Won, Game_State::Won, true, false, true, false, false, false, 0, 0, 0},
        {"board in planning", Coop_Note::Board, Game_State::Planning, true, false, true, true, true, true, 70, 90, 300},
        {"board before the guest's edit", Coop_Note::Board, Game_State::Planning, true, true, false, false, false, false, 0, 0, 0},
        // A resumed save, checkpointed again before the guest's first edit, keeps the guest's money.
        {"board before the edit, resumed", Coop_Note::Board, Game_State::Planning, true, true, false, true, true, true, 70, 33, 300},
        {"board in a battle", Coop_Note::Board, Game_State::Playing, true, true, false, true, true, true, 70, 120, 250},
        {"board in a battle never started", Coop_Note::Board, Game_State::Playing, true, false, true, true, false, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        coop_guest_block_clear(&progress_current.coop_guest);
        game_status.game_state = k.state;
        campaign_run.active = true;
        stage_economy.carried_in_coop = true;
        stage_economy.guest_carry_set = k.carry_set;
        stage_economy.guest_carry = 70;
        Coop_State& c = coop_state;
        c.guest_start_money = 120;
        c.guest_start_money_set = k.start_set;
        c.guest_money = 90;
        c.guest_money_set = k.money_set;
        c.restored_gmoney = 33;
        c.restored_gmoney_set = k.restored_set;
        c.guest_lines = GUEST_LINES;
        c.guest_lines.push_back("gmoney = 5");  // no plan line: not read
        stage_globals.money = 300;
        stage_flow.ready_money = 250;
        coop_progress_note_impl(k.kind);
        const Coop_Guest_Block& g = progress_current.coop_guest;
        EXPECT_EQ(g.on, k.on);
        EXPECT_EQ(g.carry_split, k.split);
        EXPECT_EQ(g.guest_carry, k.carry);
        EXPECT_EQ(g.guest_money, k.guest);
        EXPECT_EQ(g.host_money, k.host);
        EXPECT_EQ(g.plan.mines.size(), k.on ? 2u : 0u);
    }
    campaign_run = Campaign_Run{};
}

TEST_F(Progress_Notes, RecordFieldsRoundTripAndHostileAmountsAreDropped) {
    Progress p;
    p.key = "Somewhere";
    p.resume_stage = 1;
    p.resume_board = true;
    Coop_Guest_Block& g = p.coop_guest;
    g.on = g.carry_split = true;
    g.guest_carry = 50;
    g.guest_money = 90.5f;
    g.host_money = -0.25f;
    coop_guest_snapshot_read(&g.plan, GUEST_LINES);
    Progress back;
    progress_parse(&back, progress_text(&p));
    const Coop_Guest_Block& b = back.coop_guest;
    EXPECT_TRUE(b.on);
    EXPECT_TRUE(b.carry_split);
    EXPECT_EQ(b.guest_carry, 50);
    EXPECT_EQ(b.guest_money, 90.5f);
    EXPECT_EQ(b.host_money, -0.25f);
    ASSERT_EQ(b.plan.mines.size(), 2u);
    EXPECT_EQ(b.plan.mines[1].pos.x, 60);

    for (const char* line : {"coop_guest = 1 nan 2 3", "coop_guest = 1 1 inf 3", "coop_guest = 1 1 2 -2e12",
                             "coop_guest = 1 1 2 1e12", "coop_guest = 1 1 2 x", "coop_guest = 1 1 2"}) {
        SCOPED_TRACE(line);
        Progress q;
        progress_parse(&q, std::string("version = 5\nresume_stage = 2\n") + line + "\n");
        EXPECT_FALSE(q.coop_guest.on);
    }
    Progress edge;
    progress_parse(&edge, "version = 5\nresume_stage = 2\ncoop_guest = 0 999999000000 -999999000000 0\n");
    EXPECT_TRUE(edge.coop_guest.on) << "just under a trillion either way is still an amount";
}

TEST_F(Progress_Notes, ResumeGivesTheGuestItsThingsAndMoneyOnce) {
    // The host saves mid-planning: the guest owns two mines and holds 90.
    lay_board();
    coop_state.guest_lines = GUEST_LINES;
    coop_state.guest_money = 90;
    coop_state.guest_money_set = true;
    stage_globals.money = 300;
    coop_progress_note_impl(Coop_Note::Board);
    progress_current.key = "Somewhere";
    progress_current.resume_stage = 1;
    progress_current.resume_board = true;
    const std::string saved = progress_text(&progress_current);

    // Both restart: the host lays the saved stage with nothing owned and
    // other money; landing it twice changes nothing more.
    progress_reset(&progress_current);
    progress_parse(&progress_current, saved);
    coop_state = Coop_State{};
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Host;
    lay_board();
    stage_globals.money = 1234;
    for (int i = 0; i < 2; i++) coop_resume_land_impl();
    EXPECT_EQ(coop_state.guest_lines, GUEST_LINES);
    EXPECT_EQ(stage_globals.money, 300);
    ASSERT_TRUE(coop_state.restored_gmoney_set);
    EXPECT_EQ(coop_state.restored_gmoney, 90);
    const std::string board = coop_board_text(coop_plan_blob());
    EXPECT_NE(board.find("g mine = 50.000 50.000\ng mine = 60.000 60.000\n"), std::string::npos) << board;
    EXPECT_NE(board.find("gmoney = " + std::to_string(coop_money_bits(90))), std::string::npos) << board;

    // The guest takes the host's board twice: its money comes back with the
    // first, and the second lays the same board without paying it again.
    coop_state = Coop_State{};
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    units_reset();
    stage_globals.money = 7;
    ASSERT_TRUE(coop_sel_take(board, false));
    coop_state.board_synced = true;
    EXPECT_EQ(stage_globals.money, 90);
    stage_globals.money -= 40;  // spent some
    ASSERT_TRUE(coop_sel_take(board, false));
    EXPECT_EQ(stage_globals.money, 50);
    EXPECT_EQ(units.count, 3);

    // An entry of a next stage (no board) restores ownership alone.
    coop_state = Coop_State{};
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Host;
    lay_board();
    progress_current.resume_board = false;
    stage_globals.money = 1234;
    coop_resume_land_impl();
    EXPECT_EQ(coop_state.guest_lines.size(), 2u);
    EXPECT_EQ(stage_globals.money, 1234);
    EXPECT_FALSE(coop_state.restored_gmoney_set);
    EXPECT_NE(log_text().find("picked up a co-op save: 2 of the guest's placements, guest carry 0, board false"),
              std::string::npos)
        << log_text();
}

// The battle line goes centred at the top, right of the readout's text when
// that shares its rows (the co-op status line overlapped it before).
TEST(Coop_Hud_Line, KeepsClearOfTheReadout) {
    struct Case {
        const char* name;
        Readout_Box readout;
        f32 x;
    } cases[] = {
        {"no readout", {}, 376},
        {"status line on its rows", {0, 0, 0, 0, 32, 16, 416}, 432},
        {"readout ends left of the line", {0, 0, 0, 0, 32, 16, 300}, 376},
        {"readout below the line", {0, 0, 0, 0, 64, 32, 900}, 376},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const V2 at = coop_hud_line_at(1280, 528, c.readout);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, 12);
    }
}

TEST_F(Progress_Notes, HudLineOnlyWhileACoopBattleRuns) {
    coop_state.peer_name = "Robin";
    coop_state.tick = 42;
    EXPECT_EQ(coop_hud_line_text(), "");
    coop_state.battle_live = true;
    EXPECT_EQ(coop_hud_line_text(), "coop.hud.battle");  // no language loaded: the key
    game_status.app_mode = App_Mode::Menu;
    EXPECT_EQ(coop_hud_line_text(), "");
}

}  // namespace
