// A battle on the placement board: the game running, the strike lists empty,
// every strike ability unlocked with one charge, nothing recorded yet.
#pragma once
#include "planning/placement_fixture.h"

#include "abilities/nuke.h"
#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "campaign/replay.h"
#include "state/sandbox.h"

// Resets the global strike state around each test, so that one test's runs, falls and recorded
// actions don't reach the next. Tests launch through the game's own calls, then advance the flight
// with tick(). A derived fixture must call this SetUp before changing settings, because it loads
// the config anew.
struct Strike_Battle : Placement_Board {
    void SetUp() override {
        Placement_Board::SetUp();
        config_parse(config_builtin_ini());
        clear_bomber();
        strikes = Strikes{};
        nuke = Nuke_State{};
        battle_extras = Battle_Extras{};
        replay_list_clear(&replay_battle);
        sandbox_state.sandbox_on = false;
        install_world.world_size = {400, 400};
        game_status.game_state = Game_State::Playing;
        // One charge means a second launch of the same variant is refused until the test restocks
        // it.
        for (Stock_Item s : {Stock_Item::Bomber, Stock_Item::Firebomb, Stock_Item::Stungas, Stock_Item::Missile,
                             Stock_Item::Cure, Stock_Item::Nuke, Stock_Item::Cluster, Stock_Item::AC130})
            stage_globals.stock[(size_t)s] = 1;
        config.bomber_unlock_seconds = config.firebomb_unlock_seconds = config.stungas_unlock_seconds = 0;
        config.missile_unlock_seconds = config.cure_unlock_seconds = config.nuke_unlock_seconds = 0;
        config.cluster_unlock_seconds = config.ac130_unlock_seconds = 0;
    }
    void TearDown() override {
        clear_bomber();
        replay_list_clear(&replay_battle);
        Placement_Board::TearDown();
    }
    // One completed tick of the strike steps.
    static bool tick() {
        // Joined with |= rather than ||, so the later steps still run when an earlier one has
        // reported a change.
        bool changed = update_bomber();
        changed |= update_bomb_falls();
        changed |= nuke_update();
        return changed;
    }
};
