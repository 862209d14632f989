// A won stage's tallies wait as pending until the run continues: a
// checkpoint taken meanwhile keeps them in the save, and continuing folds
// them into the run's.
#include <gtest/gtest.h>

#include "abilities/tick_extras.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/stage_flow.h"
#include "campaign/stage_start.h"
#include "sim/units.h"

TEST(Run_Tallies, AWonStageWaitsAsPendingAndTheSaveKeepsIt) {
    campaign_run = Campaign_Run{};
    progress_current = Progress{};
    stage_start_state = Stage_Start_State{};
    units_reset();
    campaign_run.active = true;
    campaign_run.tallies.friendly_fire = 2;
    units.player_civ_kills = 3;
    battle_extras.battle_ability_used = true;

    run_tallies_stage_pending();
    const Run_Tallies& t = campaign_run.tallies;
    EXPECT_TRUE(t.stage_pending);
    EXPECT_EQ(t.stage_friendly_fire, 3);
    EXPECT_TRUE(t.stage_abilities_used);
    EXPECT_EQ(t.friendly_fire, 2);  // not folded in until the run goes on

    stage_resume_record();
    const Achievement_Tallies& a = progress_current.achievements;
    EXPECT_TRUE(a.tracking);
    EXPECT_EQ(a.run_friendly_fire, 2);
    EXPECT_TRUE(a.stage_pending);
    EXPECT_EQ(a.stage_friendly_fire, 3);
    EXPECT_TRUE(a.stage_abilities_used);

    campaign_run = Campaign_Run{};
    progress_current = Progress{};
    battle_extras.battle_ability_used = false;
    units_reset();
}
