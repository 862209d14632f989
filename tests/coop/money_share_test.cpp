// The money of a co-op planning phase: REFUND ALL's hand-over, taking a gift,
// and the share notice. The board is empty, so its value is 0 and the other
// player's balance is its money plus what this player handed over untaken.

#include <cmath>
#include <limits>

#include "coop_fixture.h"
#include "coop/coop_board.h"
#include "coop/coop_plan.h"
#include "coop/coop_share.h"
#include "state/flash.h"
#include "zones/zone_prices.h"

namespace {

struct Money_Share : Coop_Test {
    void SetUp() override {
        Coop_Test::SetUp();
        game_status.game_state = Game_State::Planning;
        game_status.app_mode = App_Mode::Play;
        coop_state.side = Side::Host;
        coop_state.peer_name = "Robin";
        hud_flash = Hud_Flash{};
        ASSERT_EQ(board_value_total(), 0);
    }
};

TEST_F(Money_Share, RefundAllHandsHalfTheDifferenceAsAWholeAmount) {
    struct Case {
        const char* name;
        f32 mine, guest, gift;  // guest: the guest's money; gift: handed earlier, not yet taken
        bool known;
        i64 refunded, kept;
        f32 hand;
        const char* flash;
    };
    const Case cases[] = {
        // 1000 against 200 + 100 untaken: 350 goes, 650 stays, the other holds 650 too.
        {"even up", 1000, 200, 100, true, 3, 0, 350, "coop.flash.refund_gave"},
        {"0.9 truncates to nothing", 301.8f, 300, 0, true, 3, 0, 0, "hud.refund_all.done"},
        {"the poorer side hands nothing", 100, 300, 0, true, 3, 1, 0, "coop.flash.refund_kept_one"},
        {"the other balance unknown", 1000, 0, 0, false, 3, 2, 0, "coop.flash.refund_kept"},
        {"nothing refunded", 1000, 200, 0, true, 0, 0, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Coop_State& c = coop_state;
        c.gift = k.gift;
        c.gtook_peer = 0;
        c.guest_money = k.guest;
        c.guest_money_set = k.known;
        c.look_now = c.undo_drop = false;
        stage_globals.money = k.mine;
        hud_flash = Hud_Flash{};
        coop_refund_all(k.refunded, k.kept);
        EXPECT_EQ(stage_globals.money, k.mine - k.hand);
        EXPECT_EQ(c.gift, k.gift + k.hand);
        EXPECT_EQ(c.look_now, k.hand > 0);
        EXPECT_EQ(c.undo_drop, k.hand > 0);
        EXPECT_EQ(flash_text(), k.flash);
    }
    // Outside a session nothing is handed over.
    coop_state.phase = Coop_Phase::Off;
    stage_globals.money = 1000;
    coop_refund_all(3, 0);
    EXPECT_EQ(stage_globals.money, 1000);
}

TEST_F(Money_Share, AGiftIsTakenOnceHoweverOftenItArrives) {
    Coop_State& c = coop_state;
    c.side = Side::Guest;
    c.host_money = 500;  // the giver keeps more than the taker: the gifts fit the share rule
    stage_globals.money = 10;
    EXPECT_TRUE(coop_take_gift(coop_money_bits(100), true, 0, false));
    coop_take_gift(coop_money_bits(100), true, 0, false);
    coop_take_gift(coop_money_bits(100), true, 0, false);
    EXPECT_EQ(stage_globals.money, 110);
    EXPECT_EQ(c.gtook, 100);
    // A larger total gives only what is new.
    coop_take_gift(coop_money_bits(150), true, coop_money_bits(30), true);
    EXPECT_EQ(stage_globals.money, 160);
    EXPECT_EQ(c.gtook, 150);
    EXPECT_EQ(c.gtook_peer, 30);
    // Amounts that are not finite or past 1e12 count as absent; a smaller
    // gtook never lowers what the other player reported.
    const f32 bad[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(), 2e12f, -2e12f};
    for (f32 v : bad) {
        coop_take_gift(coop_money_bits(v), true, coop_money_bits(v), true);
        coop_take_gift(coop_money_bits(200), false, coop_money_bits(10), true);
    }
    EXPECT_EQ(stage_globals.money, 160);
    EXPECT_EQ(c.gtook_peer, 30);
    c.gtook_peer = std::numeric_limits<f32>::quiet_NaN();
    coop_take_gift(0, false, coop_money_bits(5), true);
    EXPECT_EQ(c.gtook_peer, 5);
}

TEST_F(Money_Share, TheShareNoticeOpensFromTheSettingsAmountOnce) {
    struct Case {
        const char* name;
        Side side;
        f32 host, guest;  // money of each side
        bool guest_owns;
        bool shown;
    };
    const Case cases[] = {
        {"host 24.9 past its half", Side::Host, 149.8f, 100, false, false},
        {"host 25 past its half", Side::Host, 150, 100, false, true},
        {"the guest is told too", Side::Guest, 150, 100, false, true},
        {"a guest with placements of its own", Side::Host, 1000, 0, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Coop_State& c = coop_state;
        c.side = k.side;
        c.share_checked = false;
        c.guest_lines.clear();
        if (k.guest_owns) c.guest_lines.push_back("p sniper = 1 2");
        confirm_modal = Confirm_Modal{};
        const bool host = k.side == Side::Host;
        stage_globals.money = host ? k.host : k.guest;
        c.guest_money = k.guest;
        c.guest_money_set = host;
        c.host_money = k.host;
        c.board_synced = !host;
        coop_share_note(false);
        EXPECT_EQ(confirm_modal.open, k.shown);
        EXPECT_EQ(c.share_checked, !k.guest_owns);
        if (k.shown) {
            EXPECT_EQ(confirm_modal.title, host ? "confirm.coop_share_over.title" : "confirm.coop_share_under.title");
        }
        // Once a phase: the next frame does not ask again, the console does.
        confirm_modal = Confirm_Modal{};
        coop_share_note(false);
        EXPECT_FALSE(confirm_modal.open);
        coop_share_note(true);
        EXPECT_EQ(confirm_modal.open, k.shown);
    }
    // Unknown balance: nothing is considered.
    coop_state.side = Side::Host;
    coop_state.guest_lines.clear();
    coop_state.guest_money_set = false;
    coop_state.share_checked = false;
    coop_share_note(false);
    EXPECT_FALSE(coop_state.share_checked);
}

}  // namespace
