// The shared board as text (money as f32 bit patterns, item and gitem lines,
// plan lines of both players in one snapshot), the start block the host
// sends, and the host's Where message that carries its perk slots.
#include <cstring>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "coop/coop_board.h"
#include "coop/coop_plan.h"
#include "coop/coop_where.h"
#include "coop_fixture.h"
#include "planning/perks.h"

namespace {

// Checks the co-op text formats from both ends: literal lines go through coop_plan_read, and text
// built by coop_start_block or coop_blob_compose is read back or taken as a board. The Where tests
// use the loopback link instead, capturing the host's bytes and handing them to a guest state. All
// of it runs on global records such as coop_state and stage_globals, so fixtures reset what
// Coop_Test leaves alone, and table tests set the fields they vary again for each case.
f32 money_read(std::string_view text) {
    Plan_Snapshot s;
    Coop_Plan_Values v;
    // ASSERT_TRUE would not compile here, since it returns without a value. After a failed read
    // the helper therefore carries on and returns whatever v.money holds.
    EXPECT_TRUE(coop_plan_read(text, &s, &v)) << text;
    f32 m;
    // Copies the bits instead of converting the number: a cast would turn 1153138688 into about
    // 1.15e9, while the same bits as an f32 are 1500.
    std::memcpy(&m, &v.money, sizeof m);
    return m;
}

}  // namespace

TEST(Coop_Board, MoneyTravelsAsItsBitPattern) {
    EXPECT_EQ(coop_money_bits(1500.0f), 1153138688u);
    EXPECT_EQ(coop_money_bits(100.0f), 1120403456u);
    // The sign is the top bit, so any negative amount lies above 2147483647 and needs an unsigned
    // 32-bit field.
    EXPECT_EQ(coop_money_bits(-250.0f), 3279552512u);
    EXPECT_EQ(coop_money_bits(0.0f), 0u);
    EXPECT_EQ(money_read("money = 1153138688\r\n"), 1500.0f);
    EXPECT_EQ(money_read("money = 0x44bb_8000"), 1500.0f);  // prefixes and "_" read too
    // The plain number is a pattern, so 1500 reads back a tiny denormal.
    const f32 tiny = money_read("money = 1500\n");
    EXPECT_GT(tiny, 0.0f);
    EXPECT_LT(tiny, 1e-40f);
    f32 m = 0;
    EXPECT_FALSE(coop_money_of(0x7fc00000u, &m));  // NaN
    EXPECT_FALSE(coop_money_of(0x7f800000u, &m));  // infinity
    // A finite number can be refused too: 2e12 is too large an amount, though its pattern is a
    // valid f32.
    EXPECT_FALSE(coop_money_of(coop_money_bits(2e12f), &m));
    EXPECT_TRUE(coop_money_of(coop_money_bits(-250.0f), &m));
    EXPECT_EQ(m, -250.0f);
}

TEST(Coop_Board, ReadKeepsWhatParsesAndSkipsTheRest) {
    struct Case {
        const char* name;
        const char* text;
        bool result;
        i64 item3, gitem3;
        bool gitems_set, gmoney_set;
    };
    // Counts and money differ in strictness: "12x" still gives a count of 12, but "12z" makes the
    // whole money line unusable. A bad line does not undo a good one, so "gmoney = 6q" leaves the
    // flag set by "gmoney = 5 ".
    const Case cases[] = {
        {"no money line", "item = 3 2\n", false, 2, 0, false, false},
        {"money with two fields is no money line", "money = 1 2\n", false, 0, 0, false, false},
        {"money not whole", "money = 12z\n", false, 0, 0, false, false},
        {"later money line wins", "money = x\nmoney = 7\n", true, 0, 0, false, false},
        {"count read up to its first stray character", "money = 0\nitem = 3 12x\n", true, 12, 0, false, false},
        {"index outside 0..18 ignored", "money = 0\nitem = 19 5\ngitem = -1 5\n", true, 0, 0, false, false},
        {"gitem line sets its flag", "money = 0\ngitem = 0x3 4", true, 0, 4, true, false},
        {"gmoney set only when whole", "money = 0\ngmoney = 5 \ngmoney = 6q\n", true, 0, 0, false, true},
        {"lines without = are skipped", "garbage\nmoney = 0\n\n=\n", true, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan_Snapshot s;
        Coop_Plan_Values v;
        EXPECT_EQ(coop_plan_read(c.text, &s, &v), c.result);
        // The values are compared even where the read returned false. In the first case item 3 is
        // already 2 despite the missing money line, so a false result does not mean the output is
        // untouched.
        EXPECT_EQ(v.items[3], c.item3);
        EXPECT_EQ(v.gitems[3], c.gitem3);
        EXPECT_EQ(v.gitems_set, c.gitems_set);
        EXPECT_EQ(v.gmoney_set, c.gmoney_set);
    }
}

TEST(Coop_Board, HostAndGuestPlanLinesLandInOneSnapshot) {
    Plan_Snapshot s;
    Coop_Plan_Values v;
    const char* text =
        "money = 0\n"
        "p mine = 10.000 20.000\n"
        "g mine = 30.000 40.000\n"
        "x mine = 50.000 60.000\n"
        "p zone = 3 0 0 10 0 10 10 2 2 2\n"
        "g zone = 201 0 0\n";  // past the corner limit: left out
    ASSERT_TRUE(coop_plan_read(text, &s, &v));
    // Only the p and g mines count; the x line is skipped. The ASSERT also guards the index below,
    // where the guest's mine comes second because its line does.
    ASSERT_EQ(s.mines.size(), 2u);
    EXPECT_EQ(s.mines[1].pos.x, 30.0f);
    ASSERT_EQ(s.zone_sizes.size(), 1u);
    EXPECT_EQ(s.zone_sizes[0], 3);
}

struct Coop_Start_Block : Coop_Test {
    void SetUp() override {
        Coop_Test::SetUp();
        // Coop_Test::SetUp does not reset campaign_run, so a loadout set by one test would
        // otherwise show up in the next one's block.
        campaign_run = Campaign_Run{};
    }
};

TEST_F(Coop_Start_Block, CarriesBothLoadoutsAndTheMoneyLines) {
    stage_globals.money = 1500;
    campaign_run.loadout[(size_t)Loadout_Item::Heli] = 2;
    coop_state.guest_items[(size_t)Loadout_Item::Bomber] = 3;
    coop_state.gift = 100;
    coop_state.guest_money = -250;
    coop_state.guest_money_set = true;
    const std::string block = coop_start_block();
    // rfind with position 0 can match only at the start, so this is a prefix test: money comes
    // first, and an item with a count of 0 still gets its line.
    EXPECT_EQ(block.rfind("money = 1153138688\nitem = 0 0\n", 0), 0u) << block;
    size_t items = 0, gitems = 0;
    // "item = " is also found inside "gitem = ", so the character before each hit decides which
    // counter grows. The at > 0 check keeps a hit at the very start from reading before the
    // string.
    for (size_t at = 0; (at = block.find("item = ", at)) != std::string::npos; at++)
        (at > 0 && block[at - 1] == 'g' ? gitems : items)++;
    EXPECT_EQ(items, (size_t)LOADOUT_ITEM_COUNT);
    EXPECT_EQ(gitems, (size_t)LOADOUT_ITEM_COUNT);
    Plan_Snapshot s;
    Coop_Plan_Values v;
    ASSERT_TRUE(coop_plan_read(block, &s, &v));
    EXPECT_EQ(v.items[(size_t)Loadout_Item::Heli], 2);
    EXPECT_EQ(v.gitems[(size_t)Loadout_Item::Bomber], 3);
    EXPECT_TRUE(v.gift_set);
    EXPECT_EQ(v.gift, coop_money_bits(100));
    EXPECT_FALSE(v.gtook_set);  // nothing taken: no line
    EXPECT_TRUE(v.gmoney_set);
    EXPECT_EQ(v.gmoney, coop_money_bits(-250));
}

TEST_F(Coop_Start_Block, StartWaitsForTakenGiftsAndNoDebt) {
    struct Case {
        const char* name;
        f32 gift, gtook_peer, host, guest;
        bool guest_known, clear;
    };
    // Small differences are forgiven: 100 given and 99.9995 taken leaves 0.0005, which passes, and
    // a host at -0.4 is not yet in debt while -0.6 is. The guest's balance counts only when
    // guest_money_set is true.
    const Case cases[] = {
        {"all square", 0, 0, 100, 0, false, true},
        {"gift taken", 100, 100, 100, 0, false, true},
        {"gift within a thousandth", 100, 99.9995f, 100, 0, false, true},
        {"gift not yet taken", 100, 50, 100, 0, false, false},
        {"host at -0.4", 0, 0, -0.4f, 0, false, true},
        {"host at -0.6", 0, 0, -0.6f, 0, false, false},
        {"guest at -0.6", 0, 0, 100, -0.6f, true, false},
        {"guest's debt unknown", 0, 0, 100, -0.6f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coop_state.gift = c.gift;
        coop_state.gtook_peer = c.gtook_peer;
        coop_state.guest_money = c.guest;
        coop_state.guest_money_set = c.guest_known;
        stage_globals.money = c.host;
        EXPECT_EQ(coop_money_clear(), c.clear);
    }
}

TEST_F(Coop_Start_Block, UnreadableBlockSendsTheGuestAwayAndKeepsTheHost) {
    for (Side side : {Side::Guest, Side::Host}) {
        SCOPED_TRACE((int)side);
        // Set on each pass, because the guest case runs first and leaves the phase Off.
        coop_state.phase = Coop_Phase::Connected;
        coop_state.side = side;
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Planning;
        const std::string junk = "item = 1 1\np mine = 1 2\n";  // no money line
        coop_battle_begin(7, {(const u8*)junk.data(), junk.size()});
        EXPECT_EQ(game_status.game_state, Game_State::Planning);
        EXPECT_EQ(coop_state.phase == Coop_Phase::Off, side == Side::Guest);
        EXPECT_NE(log_text().find("start block could not be read"), std::string::npos);
    }
}

struct Coop_Where_Send : Coop_Test {
    void SetUp() override {
        Coop_Test::SetUp();
        // These globals are outside what Coop_Test resets, so they are cleared here and again in
        // TearDown, which keeps the perks from reaching tests that use another fixture.
        progress_current = Progress{};
        campaign_run = Campaign_Run{};
        perk_state = Perk_State{};
        // The Rules went already: these tests watch the Where alone.
        coop_state.rules_sent_once = true;
    }
    void TearDown() override {
        progress_current = Progress{};
        perk_state = Perk_State{};
        Coop_Test::TearDown();
    }
};

TEST_F(Coop_Where_Send, HostSendsItsPerksOnceAndAgainOnChange) {
    coop_state.side = Side::Host;
    progress_current.perks[1] = Perk_Slot{Perk::Hot_Fire, true, true};
    coop_host_frame(0);
    std::vector<std::vector<u8>> out = sent();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0][0], (u8)Msg_Kind::Where);
    coop_host_frame(0);
    // sent() empties the inbox, so this sees only what the second frame sent.
    EXPECT_TRUE(sent().empty());  // nothing changed
    progress_current.perks[2] = Perk_Slot{Perk::Fall_Gas, true, false};
    coop_host_frame(0);
    out = sent();
    ASSERT_EQ(out.size(), 1u);

    // The guest reads the slots from what the host sent.
    coop_state = Coop_State{};
    // The fresh Coop_State also cleared greeted, and before the greeting only a HELLO is read, so
    // the Where would be turned away without these lines.
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_state.greeted = true;
    receive(out[0]);
    ASSERT_TRUE(perk_state.host_known);
    EXPECT_FALSE(perk_state.host[0].filled);
    // This message was sent after the change to slot 2, yet it still carries slot 1: a Where holds
    // the full set of slots, not just the changed one.
    EXPECT_EQ(perk_state.host[1].perk, Perk::Hot_Fire);
    EXPECT_TRUE(perk_state.host[1].locked);
    EXPECT_EQ(perk_state.host[2].perk, Perk::Fall_Gas);
    EXPECT_FALSE(perk_state.host[2].locked);
}

TEST_F(Coop_Where_Send, NothingGoesToAnUngreetedPeerOrFromAGuest) {
    struct Case {
        const char* name;
        void (*set)();
    };
    const Case cases[] = {
        {"not greeted", [] { coop_state.greeted = false; }},
        {"guest side", [] { coop_state.side = Side::Guest; }},
        {"battle live", [] { coop_state.battle_live = true; }},
        {"still waiting", [] { coop_state.phase = Coop_Phase::Waiting; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts all four conditions back to sendable, so that c.set() breaks exactly one and an
        // earlier case cannot be the reason for the silence.
        coop_state.side = Side::Host;
        coop_state.greeted = true;
        coop_state.battle_live = false;
        coop_state.phase = Coop_Phase::Connected;
        c.set();
        coop_host_frame(0);
        EXPECT_TRUE(sent().empty());
    }
}

// A guest with an edit the host has not acknowledged takes the host's board
// only once the host's acked number reaches its own, or 3 s after that edit.
TEST_F(Coop_Start_Block, GuestTakesTheHostsBoardOnceItsEditsAreAcknowledgedOrAfterThreeSeconds) {
    config.coop_share_notice_min = 1e9f;  // no share notice over the board
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    struct Case {
        const char* name;
        u32 acked;
        i64 frames_untaken;  // half-second frames the board waits
    };
    const Case cases[] = {
        {"every edit acknowledged: taken at once", 2, 0},
        {"one edit unacknowledged: taken 3 s after it", 1, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Coop_State& c = coop_state;
        c.side = Side::Guest;
        c.board_synced = true;
        c.board_last = coop_plan_blob();
        c.edit_number = 2;
        // With edit_number at 2, an acked 2 lets the first call take the board. An acked 1 holds
        // it for five calls, 5 x 0.5 = 2.5 s, and the sixth reaches 3 s.
        c.edit_acked = k.acked;
        c.edit_wait = 0;
        // The first case leaves 700 here, so without this reset the second could not show that its
        // own board brought the money.
        c.host_money = 0;
        c.board_in = coop_blob_compose(coop_money_bits(700), {}, {});
        c.board_pending = true;
        for (i64 f = 0; f < k.frames_untaken; f++) {
            coop_plan_take(0.5f);
            ASSERT_TRUE(c.board_pending) << f;
            EXPECT_EQ(c.host_money, 0.0f);
        }
        coop_plan_take(0.5f);
        EXPECT_FALSE(c.board_pending);
        EXPECT_EQ(c.host_money, 700.0f);
    }
}
