// The pause menu's second row: CONTINUE to the next stage is offered while
// that stage was reached before (its history entry is present), however far
// it was played.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/stage_start.h"
#include "core/game_status.h"
#include "menus/pause_menu.h"
#include "menus/widgets.h"
#include "state/coop_state.h"

namespace {

// Each row sets up the global run, progress and co-op state, builds the pause menu, and searches
// the shared widgets list for a Continue_Stage button.
TEST(Pause_Menu, ContinueIsOfferedWhileTheNextStageWasReached) {
    struct Case {
        const char* name;
        bool active;
        i64 stage;
        bool reached;   // history entry 1 present
        bool played;    // stage 1 has a result
        bool hardcore;
        Game_State state;
        bool offered;
        bool guest = false;      // a co-op guest the host has greeted
        bool following = false;  // ... while it follows the host's pick
    };
    // Rows differ from a neighbour in few fields, so a failure points at one condition. The two
    // hardcore rows differ only in game state: the button is gone in Playing and back in Planning.
    const Case cases[] = {
        {"reached", true, 0, true, false, false, Game_State::Planning, true},
        {"played but never reached", true, 0, false, true, false, Game_State::Planning, false},
        {"no campaign", false, 0, true, true, false, Game_State::Planning, false},
        {"last stage", true, 1, true, true, false, Game_State::Planning, false},
        {"hardcore battle", true, 0, true, true, true, Game_State::Playing, false},
        {"hardcore planning", true, 0, true, true, true, Game_State::Planning, true},
        {"co-op guest: the host picks", true, 0, true, false, false, Game_State::Planning, false, true},
        {"co-op guest following the host", true, 0, true, false, false, Game_State::Planning, true, true, true},
    };
    for (const Case& c : cases) {
        campaign_run = Campaign_Run{};
        campaign_run.active = c.active;
        // With two stages, stage 0 has a next one (index 1), while stage 1 is the last and has
        // none even though its entry is marked reached.
        campaign_run.campaign.stages.resize(2);
        campaign_run.stage = c.stage;
        progress_current = Progress{};
        progress_history_at(&progress_current, 1).present = c.reached;
        // The vector must be sized before index 1 is written.
        progress_current.stages.resize(2);
        progress_current.stages[1].played = c.played;
        stage_start_state.hardcore = c.hardcore;
        game_status.game_state = c.state;
        coop_state = Coop_State{};
        // Rows without a guest keep the default Coop_State from the reset above, so following only
        // matters together with guest.
        if (c.guest) {
            coop_state.phase = Coop_Phase::Connected;
            coop_state.side = Side::Guest;
            coop_state.greeted = true;
            coop_state.following = c.following;
        }
        // This must replace the previous row's widgets: a Continue_Stage left over from the first
        // row would make the second one fail.
        pause_menu_widgets();
        bool offered = false;
        for (const Widget& w : widgets) offered = offered || w.act == Menu_Act::Continue_Stage;
        EXPECT_EQ(offered, c.offered) << c.name;
    }
    // These globals outlive the test, so they go back to defaults for whatever runs next in the
    // same process.
    campaign_run = Campaign_Run{};
    progress_current = Progress{};
    coop_state = Coop_State{};
    stage_start_state = Stage_Start_State{};
    game_status = Game_Status{};
    widgets_clear();
}

}  // namespace
