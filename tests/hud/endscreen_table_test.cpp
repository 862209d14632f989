// The end screen's right column: each row's value and cost per kill, and the
// money and skill-point lines with the savings bonus.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "hud/endscreen_table.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/ready.h"

namespace {

TEST(Endscreen_Table, CostPerKillAndValue) {
    lang_table = Lang_Table{};  // no language loaded: texts read as their keys
    struct Case {
        f32 money;
        i64 sp, kills;
        const char* cost;
    } cases[] = {
        {1234.6f, 0, 0, "-"},        {1234.6f, 0, 20, "$61.73"}, {1234.6f, 0, 10, "$123"},
        {1234.6f, 0, 1, "$1,235"},   {0.5f, 0, 10, "-"},          {0, 2, 500, "endscreen.sp_per_kill_tiny"},
        {0, 3, 2, "endscreen.sp_per_kill"},
    };
    for (const Case& c : cases) EXPECT_EQ(endscreen_cost_per_kill(c.money, c.sp, c.kills), c.cost) << c.money << " " << c.kills;
    // Skill points win over money; money over nothing.
    EXPECT_EQ(endscreen_value_text(500, 3), "endscreen.sp_value");
    EXPECT_EQ(endscreen_value_text(1234.6f, 0), "$1,235");
    EXPECT_EQ(endscreen_value_text(0.4f, 0), "-");
    EXPECT_EQ(endscreen_dollars(1234567.5), "$1,234,568");
    // A by-source row spends nothing.
    Endscreen_Item militia{0, 13, true};
    ready_records.spend[0] = 100;
    EXPECT_EQ(endscreen_item_money(militia), 0);
    EXPECT_EQ(endscreen_item_label(militia), "endscreen.item.militia");
    ready_records = Ready_Records{};
}

TEST(Endscreen_Table, MoneyLinesAndTheUnspentBonus) {
    config_defaults(config);
    config_parse(config_builtin_ini());
    config.unspent_bonus_percent = 10;
    campaign_run = Campaign_Run{};
    ready_records = Ready_Records{};
    ready_records.spend[1] = 300;
    ready_records.spend[2] = 200.5f;
    ready_records.money_at_start = 1005;
    stage_globals.start_money = 4000;
    Endscreen_Money m = endscreen_money_lines(true);
    EXPECT_DOUBLE_EQ(m.defenses, 500.5);
    EXPECT_DOUBLE_EQ(m.prep_spent, 2995);
    EXPECT_DOUBLE_EQ(m.unspent, 1005);
    EXPECT_FALSE(m.bonus_shown);  // outside a campaign
    campaign_run.active = true;
    campaign_run.campaign.stages.resize(3);
    campaign_run.stage = 1;
    m = endscreen_money_lines(true);
    EXPECT_TRUE(m.bonus_shown);
    EXPECT_DOUBLE_EQ(m.bonus, 101);  // 100.5 rounds away from zero
    EXPECT_FALSE(endscreen_money_lines(false).bonus_shown);  // never on a loss
    campaign_run.stage = 2;
    EXPECT_FALSE(endscreen_money_lines(true).bonus_shown);   // nor on the last stage
    EXPECT_GE(m.sp_total, 1);
    campaign_run = Campaign_Run{};
    ready_records = Ready_Records{};
    stage_globals.start_money = 0;
}

}  // namespace
