// The numbers a partner's board text may claim: money and gift totals within
// the stage's money, loadout counts within their caps, levels within their
// ranges, every place inside the world (a 100 m square here, its map frame
// shifted by the crop), and a handed amount no larger than REFUND ALL hands.
#include <cmath>
#include <limits>

#include "coop/coop_board.h"
#include "coop/coop_claims.h"
#include "coop_fixture.h"
#include "install/install.h"
#include "planning/loadout_levels.h"
#include "planning/stage_scale.h"
#include "support/install_reset.h"
#include "world/buildings.h"

namespace {

// Feeds board texts and gift figures to coop_claims_fit and coop_gift_fits, which answer yes or no
// and give their reason in why. SetUp runs the base first and then shapes the shared
// install_world, whose size and offset decide which places in the texts count as inside. The
// helpers below build lines that fit that world.
struct Board_Claims : Coop_Test {
    void SetUp() override {
        Coop_Test::SetUp();
        install_world_reset();
        buildings = Buildings{};  // an earlier test's grid would widen the world
        install_world.world_size = {100, 100};
        install_world.content_max = {100, 100};
        // Board places are the world point plus this offset: 1050 2050 is the middle of the world,
        // while 50 50 would be -950 -1950 and off the map.
        install_world.crop_offset = {1000, 2000};
    }
    void TearDown() override {
        install_world_reset();
        Coop_Test::TearDown();
    }
};

// Money is written as the integer from coop_money_bits, not as a decimal, so a NaN or an infinity
// can be put into a text as well.
std::string money_line(const char* key, f32 v) { return std::string(key) + " = " + std::to_string(coop_money_bits(v)) + "\n"; }

// "p zone = n <n corners inside the world> <n edge levels>", the last edge at last_level.
std::string zone_line(int n, int last_level) {
    std::string line = "p zone = " + std::to_string(n);
    // Corners fill rows of 100, a metre apart: corner 249 lands at 1049 2002, still inside the
    // world.
    for (int k = 0; k < n; k++) line += " " + std::to_string(1000 + k % 100) + " " + std::to_string(2000 + k / 100);
    // Only the last edge gets last_level, so a reader that stops part way through a long zone
    // would miss it.
    for (int k = 0; k < n; k++) line += k + 1 == n ? " " + std::to_string(last_level) : " 1";
    return line + "\n";
}

}  // namespace

TEST_F(Board_Claims, NumbersOutsideTheRulesAreNamed) {
    const f32 limit = (f32)stage_grant_limit();
    ASSERT_GT(limit, 100);
    // A text without a money line is refused, so rows that test another claim start with this one.
    const std::string ok_money = money_line("money", 100);
    // The cap itself must fit, and cap + 1 is the smallest count that must be refused.
    const i64 cap = loadout_item_cap((u8)Loadout_Item::Heli);
    const std::string heli_cap = std::to_string(cap), past_cap = std::to_string(cap + 1);
    const std::string heli = std::to_string((int)Loadout_Item::Heli);
    struct Case {
        const char* name;
        std::string text;
        const char* why;  // empty: the text fits
    };
    // The first row removes a mine at 5 5, off the map, and still fits: the place in a removal is
    // not held to the world, the place in an addition is. Amounts are bounded both ways, so a debt
    // of limit + 100 fails, while gmoney at exactly the limit passes.
    const Case cases[] = {
        {"a fair edit", ok_money + "+ p mine = 1050.000 2050.000\n- p mine = 5.000 5.000\n" + money_line("gift", 10), ""},
        {"a fair host board", ok_money + "p mortar = 1001 2001 4\ng sniper = 1099 2099 1 0 1\ngitem = " + heli + " " +
                                  heli_cap + "\n" + money_line("gmoney", limit),
         ""},
        {"no money line", "+ p mine = 1050.000 2050.000\n", "no money line"},
        {"an added money line standing in for money past the stage's",
         money_line("money", limit + 100) + "+ " + money_line("money", 100), "money"},
        {"money that is no number", money_line("money", std::numeric_limits<f32>::quiet_NaN()), "money is no amount"},
        {"a gift of 9e11", ok_money + money_line("gift", 9e11f), "gift 899999989760 is past the stage's"},
        {"money past the stage's", money_line("money", limit + 100), "money"},
        {"a debt past the stage's", money_line("money", -limit - 100), "money"},
        {"gtook past the stage's", ok_money + money_line("gtook", 5e10f), "gtook"},
        {"gmoney no number", ok_money + money_line("gmoney", INFINITY), "gmoney is no amount"},
        {"a count past its cap", ok_money + "item = " + heli + " " + past_cap + "\n", "item"},
        {"a negative count", ok_money + "item = 0 -1\n", "item 0 counts -1"},
        {"a guest count past its cap", ok_money + "gitem = " + heli + " " + past_cap + "\n", "gitem"},
        {"a mine off the map", ok_money + "+ p mine = 50.000 50.000\n", "a mine at 50.0 50.0 lies outside"},
        {"a mine a metre past the edge", ok_money + "+ p mine = 1101.500 2050.000\n", "lies outside"},
        {"a zone corner off the map", ok_money + "p zone = 3 1000 2000 1050 2000 1050 9000 1 1 1\n", "zone corner"},
        {"a zone edge level 9", ok_money + "p zone = 3 1000 2000 1050 2000 1050 2050 1 9 1\n", "where 1..7 belongs"},
        {"a 250-corner zone with an edge at level 9", ok_money + zone_line(250, 9), "where 1..7 belongs"},
        {"a 250-corner zone within the levels", ok_money + zone_line(250, 7), ""},
        {"a mortar level 5", ok_money + "+ p mortar = 1010 2010 5\n", "a mortar line has 5 where 1..4 belongs"},
        {"a spike run of no cells", ok_money + "+ p spike_strip = 1010 2010 0\n", "1..100000"},
        {"an evacuation zone costing 9e11",
         ok_money + "+ p evac = 1 1010 2010 0 0 0 0 0 0 10 20 0 900000000000\n", "an evacuation zone costs"},
        {"an evacuation zone wider than the world",
         ok_money + "+ p evac = 1 1010 2010 0 0 0 0 0 0 100000 20 0 50\n", "size"},
        {"a gate off the map", ok_money + "+ p gate = -5 2010\n", "a gate at"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string why;
        const bool fits = coop_claims_fit(k.text, &why);
        EXPECT_EQ(fits, std::string(k.why).empty()) << why;
        if (!fits) {
            // A fragment is enough, but it must be there: a text refused for another reason fails
            // the test.
            EXPECT_NE(why.find(k.why), std::string::npos) << why;
        }
    }
}

TEST_F(Board_Claims, AGiftIsNoMoreThanRefundAllHandsOver) {
    config.money_base = 100000;  // room for the figures below under the stage's money
    const f32 limit = (f32)stage_grant_limit();
    struct Case {
        const char* name;
        f32 amount, giver, own, board;  // giver: its money after handing the amount over
        bool fits;
    };
    // A gift may be at most half the gap between the giver before it and the taker with its board.
    // For 351 that is 650 + 351 = 1001 against 300, and half of 701 is 350.5, so it is refused.
    // The limit / 2 row would pass that rule, half of 1.5 limit being 0.75 limit; it fails because
    // the two together hold more than the stage's money.
    const Case cases[] = {
        // 1000 against 200 + board 100 hands 350: the giver keeps 650.
        {"the even-up of REFUND ALL", 350, 650, 200, 100, true},
        {"a unit more than it", 351, 650, 200, 100, false},
        {"from a giver holding less than the taker", 10, 100, 300, 0, false},
        {"more than the stage holds between the two", limit / 2, limit, 0, 0, false},
        {"9e11 from nowhere", 9e11f, 0, 2051, 0, false},
        {"a giver whose money is no number", 10, std::numeric_limits<f32>::quiet_NaN(), 0, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string why;
        // Ordered comparisons with a NaN are false, so the last row checks that such a giver does
        // not slip past the amount check.
        EXPECT_EQ(coop_gift_fits(k.amount, k.giver, k.own, k.board, &why), k.fits) << why;
    }
}
