// Perk slots: the campaign's own perk in the first slot, picks and their
// refusals, READY's locks and the console that frees them, unlocking on a
// campaign's last stage only, the checked slot bytes, and the slots (with the
// campaign stage and the stage's land) reaching the simulation parameters.
#include <gtest/gtest.h>

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/unlocks.h"
#include "config/config.h"
#include "devtools/console_commands.h"
#include "globe/daily.h"
#include "install/install.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "planning/perks.h"
#include "planning/sim_lookups.h"
#include "sim/params.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

struct Perks : ::testing::Test {
    Temp_Cwd cwd;  // the unlocks file is written here
    void SetUp() override {
        config_defaults(config);
        // The campaigns of the built-in config.ini.
        const char* camps[PERK_COUNT] = {"Boston_MA", "Seattle_WA", "New_York_City", "Capitol_Hill_Washington_DC",
                                         "Venice_Italy", "Detroit_MI", "San_Francisco_CA", "Miami_FL"};
        for (int k = 0; k < PERK_COUNT; ++k) config.perk_campaign[k] = camps[k];
        progress_reset(&progress_current);
        progress_current.key.clear();  // never saved
        campaign_run = Campaign_Run{};
        daily_state = Daily_State{};
        sandbox_state = Sandbox_State{};
        unlock_state = Unlock_State{};
        unlock_state.active = true;
        battle_result = Battle_Result{};
        perk_state = Perk_State{};
    }
    void TearDown() override {
        campaign_run = Campaign_Run{};
        unlock_state = Unlock_State{};
        progress_reset(&progress_current);
        lang_table = Lang_Table{};  // a test that loaded English leaves the others reading keys
    }
    static void play(const char* stem, i64 stage, i64 stages) {
        campaign_run.active = true;
        campaign_run.stem = stem;
        campaign_run.stage = stage;
        campaign_run.campaign.stages.resize((size_t)stages);
    }
    static void put(std::initializer_list<Perk_Slot> slots) {
        size_t i = 0;
        for (const Perk_Slot& s : slots) progress_current.perks[i++] = s;
    }
    static Perk_Slot on(Perk p, bool locked = false) { return Perk_Slot{p, true, locked}; }
    static void unlock(Perk p) { unlock_state.unlocked_perks |= (u8)(1u << (u8)p); }
};

bool same(const Perk_Slots& s, std::initializer_list<Perk_Slot> want) {
    size_t i = 0;
    for (const Perk_Slot& w : want) {
        const Perk_Slot& x = s[i++];
        if (x.filled != w.filled || (w.filled && (x.perk != w.perk || x.locked != w.locked))) return false;
    }
    return true;
}

}  // namespace

TEST_F(Perks, TheHomePerkTakesTheFirstSlot) {
    const Perk_Slot none{};
    struct Case {
        const char* what;
        std::initializer_list<Perk_Slot> before, after;
    } cases[] = {
        {"old first moves on", {on(Perk::Quick_Deploy), none, none},
         {on(Perk::Extra_Zones), on(Perk::Quick_Deploy), none}},
        {"to slot 3 when 2 is taken", {on(Perk::Quick_Deploy), on(Perk::Hot_Fire), none},
         {on(Perk::Extra_Zones), on(Perk::Hot_Fire), on(Perk::Quick_Deploy)}},
        {"dropped when 2 and 3 are taken", {on(Perk::Quick_Deploy), on(Perk::Hot_Fire), on(Perk::Fall_Gas)},
         {on(Perk::Extra_Zones), on(Perk::Hot_Fire), on(Perk::Fall_Gas)}},
        {"out of its own slot, which takes the old first", {on(Perk::Quick_Deploy), on(Perk::Hot_Fire),
                                                            on(Perk::Extra_Zones, true)},
         {on(Perk::Extra_Zones), on(Perk::Hot_Fire), on(Perk::Quick_Deploy)}},
        {"already first: unchanged", {on(Perk::Extra_Zones), none, on(Perk::Blast_Gas, true)},
         {on(Perk::Extra_Zones), none, on(Perk::Blast_Gas, true)}},
    };
    play("Boston_MA", 0, 5);
    for (const Case& c : cases) {
        put(c.before);
        EXPECT_TRUE(same(perk_slots(), c.after)) << c.what;
        EXPECT_TRUE(same(perk_slots(), c.after)) << c.what << " (read again)";
    }
    // Two perks naming one campaign: the earlier in order is its perk.
    config.perk_campaign[(int)Perk::Hot_Fire] = "Boston_MA";
    EXPECT_EQ(perk_home_campaign_index(), (i64)Perk::Extra_Zones);
    config.perk_campaign[(int)Perk::Extra_Zones] = "";
    EXPECT_EQ(perk_home_campaign_index(), (i64)Perk::Hot_Fire);
    // No home perk in the daily challenge or outside a campaign.
    daily_state.active = true;
    EXPECT_EQ(perk_home_campaign_index(), -1);
    daily_state.active = false;
    campaign_run.active = false;
    EXPECT_EQ(perk_home_campaign_index(), -1);
}

TEST_F(Perks, PicksLocksAndTheirRefusals) {
    play("Seattle_WA", 0, 3);  // home: Flammable_Gas
    unlock(Perk::Hot_Fire);
    unlock(Perk::Fall_Gas);
    EXPECT_TRUE(same(perk_slots(), {on(Perk::Flammable_Gas), {}, {}}));
    EXPECT_FALSE(perk_slot_pick(1, Perk::Blast_Gas));     // not unlocked
    EXPECT_FALSE(perk_slot_pick(0, Perk::Hot_Fire));      // slot 1 holds the home perk
    EXPECT_FALSE(perk_slot_pick(2, Perk::Flammable_Gas)); // the home perk stays first
    EXPECT_FALSE(perk_slot_toggle(0));
    EXPECT_TRUE(perk_slot_pick(1, Perk::Hot_Fire));
    EXPECT_TRUE(perk_slot_pick(2, Perk::Hot_Fire));       // moves over
    EXPECT_TRUE(same(perk_slots(), {on(Perk::Flammable_Gas), {}, on(Perk::Hot_Fire)}));
    EXPECT_TRUE(perk_slotted(Perk::Hot_Fire));
    EXPECT_EQ(perk_slot_of(Perk::Hot_Fire), 2);
    EXPECT_FALSE(perk_slot_toggle(1));  // empty
    // READY locks what was fought with, but not the home perk.
    perk_slots_lock();
    EXPECT_TRUE(same(perk_slots(), {on(Perk::Flammable_Gas), {}, on(Perk::Hot_Fire, true)}));
    EXPECT_FALSE(perk_slot_toggle(2));
    EXPECT_FALSE(perk_slot_pick(2, Perk::Fall_Gas));
    EXPECT_FALSE(perk_slot_pick(1, Perk::Hot_Fire));  // it cannot leave its locked slot
    EXPECT_TRUE(perk_slot_pick(1, Perk::Fall_Gas));
    // The console frees the locks, and toggles a perk past its unlock.
    console_run("perk");
    EXPECT_TRUE(same(perk_slots(), {on(Perk::Flammable_Gas), on(Perk::Fall_Gas), on(Perk::Hot_Fire)}));
    EXPECT_TRUE(perk_slot_toggle(2));
    console_run("perk 6");
    EXPECT_TRUE(same(perk_slots(), {on(Perk::Flammable_Gas), on(Perk::Fall_Gas), on(Perk::Blast_Gas)}));
    console_run("perk 6");
    EXPECT_FALSE(perk_slotted(Perk::Blast_Gas));
    console_run("perk 9");
    EXPECT_FALSE(perk_slotted(Perk::Blast_Gas));
    // Without the unlock order (or in the sandbox) every perk may be picked.
    unlock_state.active = false;
    EXPECT_TRUE(perk_slot_pick(2, Perk::Quick_Deploy));
}

TEST_F(Perks, OnlyTheLastStageUnlocksTheCampaignsPerk) {
    const Unlock_Entry boston{(u8)Unlock_Kind::Perk, 0, 0, (u8)Perk::Extra_Zones};
    battle_result.previous.won = true;  // no first-win unlock in the way
    play("Boston_MA", 2, 5);
    perks_on_campaign_won(true);
    EXPECT_FALSE(unlock_held(boston));
    campaign_run.stage = 4;
    perks_on_campaign_won(false);
    EXPECT_FALSE(unlock_held(boston));
    sandbox_state.sandbox_on = true;
    perks_on_campaign_won(true);
    EXPECT_FALSE(unlock_held(boston));
    sandbox_state.sandbox_on = false;
    perks_on_campaign_won(true);
    EXPECT_TRUE(unlock_held(boston));
    EXPECT_EQ(unlock_state.unlocked_perks, 1u << (u8)Perk::Extra_Zones);
    perks_on_campaign_won(true);
    EXPECT_EQ(unlock_state.unlocked_perks, 1u << (u8)Perk::Extra_Zones);
}

TEST_F(Perks, StoredBytesAreCheckedBeforeUse) {
    // perk, filled, locked per slot: 8 and 255 name no perk, a repeat is dropped.
    const u8 bytes[] = {8, 1, 0, 3, 1, 1, 3, 1, 0};
    EXPECT_TRUE(same(perk_slots_read(bytes), {{}, on(Perk::Officer_Blast, true), {}}));
    const u8 wild[] = {255, 1, 1, 7, 1, 0};  // short: the third slot stays empty
    EXPECT_TRUE(same(perk_slots_read(wild), {{}, on(Perk::Quick_Deploy), {}}));
    // A slot holding no Perk reads as empty, and never reaches a table.
    progress_current.perks[1] = Perk_Slot{(Perk)200, true, true};
    EXPECT_TRUE(same(perk_slots(), {{}, {}, {}}));
    EXPECT_EQ(perk_slot_of((Perk)200), -1);
    EXPECT_FALSE(perk_slot_toggle(1));
}

TEST_F(Perks, SlotsReachTheSimulationParameters) {
    sim_lookups_install();
    EXPECT_EQ(params_from_config().perk_gas_fire_seconds, 0.0f);
    put({on(Perk::Flammable_Gas), on(Perk::Officer_Blast)});
    const Params p = params_from_config();
    EXPECT_EQ(p.perk_gas_fire_seconds, config.perk_gas_fire_seconds);
    EXPECT_EQ(p.perk_officer_blast_radius, config.perk_officer_blast_radius);
    EXPECT_EQ(p.perk_blast_gas_seconds, 0.0f);
    // Descriptions carry their numbers (the shipped English texts).
    lang_table.folder = std::string(test_source_dir) + "/lang";
    lang_discover();
    lang_select("en");
    lang_load();
    config.perk_bridge_hp_percent = 250;
    EXPECT_NE(perk_text(Perk::Weak_Bridges).find("100%"), std::string::npos);
    config.perk_extra_safe_zones = -2;
    EXPECT_NE(perk_text(Perk::Extra_Zones).find(" 0 "), std::string::npos);
    EXPECT_EQ(perk_campaign_name(Perk::Extra_Zones), "Beat Boston MA to unlock it.");
}

TEST_F(Perks, StageAndLandReachTheSimulationParameters) {
    sim_lookups_install();
    config.mosh_buffer_stages = 1;
    config.mosh_chance_percent_last_stage = 20;
    config.supply_radius = 100;
    config.supply_radius_large = 300;
    config.class_radius_small_km2 = 1;
    config.class_radius_large_km2 = 9;
    // A map outside a campaign is a one-stage run: inside the buffer, no pits.
    EXPECT_EQ(params_from_config().mosh_chance, 0.0f);
    play("Boston_MA", 2, 5);  // the third of five stages
    EXPECT_FLOAT_EQ(params_from_config().mosh_chance, 0.10f);
    play("Boston_MA", 4, 5);
    EXPECT_FLOAT_EQ(params_from_config().mosh_chance, 0.20f);
    // The reaches slide with the stage's measured land.
    EXPECT_EQ(params_from_config().supply_radius, 100.0f);
    install_world.stage_land_km2 = 4;  // halfway between 1 and 3 on the root scale
    const f32 supply = params_from_config().supply_radius;
    install_world.stage_land_km2 = 0;
    EXPECT_EQ(supply, 200.0f);
}
