// C4 charges and their detonation (reach, unlock, drums, volleys, vehicles),
// the controlled demolition's refusals and fall, Seek & Destroy's turn-out
// round a garrison, and the battleship's heading fit on water.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "abilities/actions.h"
#include "blast_world.h"
#include "campaign/replay.h"
#include "campaign/scenario_list.h"
#include "campaign/stage.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "planning/battleship.h"
#include "abilities/c4_detonate.h"
#include "abilities/demolition.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "state/flash.h"
#include "sim/placed_units.h"
#include "sim/spawn.h"
#include "sim/traps.h"
#include "support/sesslog_lines.h"

namespace {

struct Battle_Tools : Blast_World {
    void SetUp() override {
        Blast_World::SetUp();
        game_status.game_state = Game_State::Playing;
        stage_globals = Stage_Globals{};
        stage_globals.battle_time = 100;
        sandbox_state.sandbox_on = false;
        campaign_locks_off = false;
        replay_list_clear(&replay_battle);
        placement_errors_clear();
        hud_flash = Hud_Flash{};
        tool_state = Tool_State{};
        c4_state = C4_State{};
        demolition_state = Demolition_State{};
        ship_state = Ship_State{};
        config.c4_unlock_seconds = 15;
        config.c4_damage = 200;
        config.c4_blast_radius = 160;
        config.demolition_min_height = 60;  // the shipped values
        config.demolition_unlock_seconds = 20;
        config.seek_destroy_police = 10;
    }
    void TearDown() override {
        replay_list_clear(&replay_battle);
        placement_errors_clear();
        game_status.game_state = Game_State::Planning;
        Blast_World::TearDown();
    }
    static std::string label() { return world_labels.empty() ? "" : std::string(world_labels.back().text); }
    static i64 charge(V2 at, Tool t = Tool::C4) {
        append_unit(at, Kind::C4, 0);
        set_charge(units.ids.back(), t);
        units_recount();
        return units.count - 1;
    }
    // Runs every queued action as the battle tick would.
    static void fire_queued() {
        for (size_t i = 0; i < replay_battle.size(); i++) {
            if (replay_battle[i].done) continue;
            replay_battle[i].done = true;
            const Replay_Action a = replay_battle[i];
            replay_pending_apply(a);
        }
    }
};

using Charges = Battle_Tools;
using Demolition = Battle_Tools;
using SeekDestroy = Battle_Tools;

TEST_F(Charges, AClickFiresOnlyTheNearestChargeWithinItsRadius) {
    city({}, 1024);
    const i64 a = charge({300, 300}), b = charge({400, 300});
    c4_detonate_cmd({310, 300});
    ASSERT_EQ(replay_battle.size(), 1u);
    EXPECT_EQ(replay_battle[0].kind, Replay_Kind::Detonate);
    EXPECT_TRUE(replay_battle[0].pending);
    EXPECT_EQ(units.kinds[(size_t)a], Kind::C4);  // nothing goes off before the tick
    fire_queued();
    EXPECT_EQ(units.kinds[(size_t)a], Kind::Corpse);
    EXPECT_EQ(units.kinds[(size_t)b], Kind::C4);
    EXPECT_EQ(units.n_c4, 1);
    EXPECT_EQ(c4_state.detonations, 1);
    EXPECT_EQ(blast_effects.flashes.size(), 1u);
    c4_detonate_cmd({310, 300});  // the second click reaches the other charge
    fire_queued();
    EXPECT_EQ(units.kinds[(size_t)b], Kind::Corpse);

    // Out of reach: refused at the spot, nothing queued.
    const size_t queued = replay_battle.size();
    charge({100, 100});
    c4_detonate_cmd({270, 100});  // 170 m from the only charge
    EXPECT_EQ(replay_battle.size(), queued);
    EXPECT_EQ(label(), "bar.err.no_charge");
}

TEST_F(Charges, TheUnlockWaitHoldsUnlessSandbox) {
    city({}, 512);
    const i64 c = charge({200, 200});
    stage_globals.battle_time = 10;  // 5 s before the 15 s unlock
    c4_detonate_cmd({200, 200});
    EXPECT_TRUE(replay_battle.empty());
    EXPECT_NE(std::string(flash_text()), "");
    sandbox_state.sandbox_on = true;
    c4_detonate_cmd({200, 200});
    fire_queued();
    EXPECT_EQ(units.kinds[(size_t)c], Kind::Corpse);
    sandbox_state.sandbox_on = false;
    // With nothing planted the tool says so.
    c4_detonate_cmd({200, 200});
    EXPECT_EQ(std::string(flash_text()), "bar.flash.no_c4_planted");
    game_status.game_state = Game_State::Planning;
    c4_detonate_cmd({200, 200});
    EXPECT_EQ(std::string(flash_text()), "stock.start_outbreak_first");
}

TEST_F(Charges, ADrumIsLitAndAVolleySumsItsCharges) {
    city({}, 1024);
    const i64 drum = charge({100, 100}, Tool::Napalm);
    c4_detonate({100, 100});
    EXPECT_EQ(units.kinds[(size_t)drum], Kind::Corpse);
    EXPECT_TRUE(blast_effects.flashes.empty());  // a drum burns, it does not blast
    EXPECT_EQ(c4_state.detonations, 0);
    EXPECT_EQ(c4_state.drums_lit, 1);

    // Three charges, a zombie by each, fired from the panel as one volley.
    const V2 at[3] = {{300, 300}, {600, 300}, {900, 300}};
    std::vector<i64> ids;
    for (V2 p : at) {
        ids.push_back(units.ids[(size_t)charge(p)]);
        add(p + V2{5, 0}, Kind::Zombie, 50);
    }
    detonate_group_queue(ids);
    ASSERT_EQ(replay_battle.size(), 1u);
    EXPECT_EQ(replay_battle[0].points.size(), 3u);
    fire_queued();
    EXPECT_EQ(c4_state.detonations, 3);
    EXPECT_EQ(units.n_c4, 0);
    EXPECT_EQ(units.kills[(size_t)Kill_Source::C4], 3);
    EXPECT_EQ(std::string(flash_text()), "bar.flash.c4_detonated");  // one flash for the volley
    // A volley whose charges are gone says so at its first point.
    placement_errors_clear();
    const V2 gone[1] = {{300, 300}};
    c4_volley_apply(gone);
    EXPECT_EQ(label(), "bar.err.no_charge");
}

TEST_F(Charges, ABlastWrecksABusAndItsRiders) {
    city({}, 512);
    config.bus_hp = 40;
    Apc bus;
    bus.alive = true;
    bus.kind = Apc_Kind::Bus;
    bus.pos = {220, 200};
    bus.carried = 7;
    vehicles.apcs.push_back(bus);
    units.specials.bused = 7;
    charge({200, 200});
    c4_detonate({200, 200});
    EXPECT_FALSE(vehicles.apcs[0].alive);
    EXPECT_EQ(vehicles.apcs[0].carried, 0);
    EXPECT_EQ(units.specials.bused, 0);
}

TEST_F(Demolition, ShortSquatAndEmptyPressesAreRefused) {
    // A 50 m tower, a 70 m block 150 m deep every way, a 100 m tower 20 m wide.
    city({{box(20, 20, 40, 40), 50}, {box(100, 100, 250, 250), 70}, {box(300, 300, 320, 320), 100}}, 512);
    EXPECT_EQ(demolition_target({30, 30}).error, "bar.err.demolition_too_short");
    EXPECT_EQ(demolition_target({175, 175}).error, "bar.err.demolition_too_short");
    EXPECT_EQ(demolition_target({450, 450}).error, "bar.err.demolition_no_building");
    EXPECT_EQ(demolition_target({310, 310}).bldg, 2);

    stage_globals.stock[(size_t)Stock_Item::Demolition] = 2;
    demolition_press({310, 310});
    ASSERT_TRUE(tool_state.demolish_pick);
    EXPECT_FALSE(demolition_commit({310.3f, 310.3f}));  // under 1 m of drag
    EXPECT_EQ(label(), "bar.err.demolition_drag");
    EXPECT_FLOAT_EQ(stage_globals.stock[(size_t)Stock_Item::Demolition], 2);
    EXPECT_TRUE(replay_battle.empty());
    // Before its unlock time the stock refuses it.
    stage_globals.battle_time = 5;
    EXPECT_FALSE(demolition_use_check({310, 310}, {400, 310}));
}

TEST_F(Demolition, TheTowerFallsStraightAlongTheDrag) {
    city({{box(300, 300, 320, 320), 100}}, 1024);
    stage_globals.stock[(size_t)Stock_Item::Demolition] = 1;
    demolition_press({310, 310});
    ASSERT_TRUE(demolition_commit({310, 400}));  // dragged south
    EXPECT_FLOAT_EQ(stage_globals.stock[(size_t)Stock_Item::Demolition], 0);
    ASSERT_EQ(replay_battle.size(), 1u);
    EXPECT_EQ(replay_battle[0].kind, Replay_Kind::Demolition);
    EXPECT_FALSE(buildings.destroyed[0]);  // it falls when the action comes due
    fire_queued();
    EXPECT_TRUE(buildings.destroyed[0]);
    ASSERT_EQ(topple_state.falls.size(), 1u);
    const Topple_Fall& f = topple_state.falls[0];
    EXPECT_NEAR(f.fall_dir.x, 0, 1e-5);
    EXPECT_NEAR(f.fall_dir.y, 1, 1e-5);
    EXPECT_FLOAT_EQ(f.fall_length, 100);
    EXPECT_TRUE(buildings.fallen.empty());  // the levelling's own fall gives way to the topple
    EXPECT_EQ(f.cause.src, Kill_Source::Demolition);
    ASSERT_EQ(blast_effects.flashes.size(), 1u);
    EXPECT_FLOAT_EQ(blast_effects.flashes[0].radius, 6);  // 0.3 x 20 m, not below 6
    EXPECT_EQ(demolition_state.felled, 1);
    // The same action again finds nothing standing: nothing happens.
    demolition_apply({310, 310}, {310, 400});
    EXPECT_EQ(topple_state.falls.size(), 1u);
}

TEST_F(SeekDestroy, AGarrisonTurnsOutRoundItsBuilding) {
    city({{box(200, 200, 260, 240), 20}, {box(400, 400, 420, 420), 20}}, 1024);
    const i64 g = add({230, 220}, Kind::Garrison, 0);
    const i64 id = units.ids[(size_t)g];
    units.garrison_posts[id] = Garrison_Post{0, 50};
    units.levels[id] = 3;
    EXPECT_EQ(seek_destroy_target({230, 220}).garrison, g);
    EXPECT_EQ(seek_destroy_target({410, 410}).error, "bar.err.seek_destroy_not_garrison");
    EXPECT_EQ(seek_destroy_target({600, 600}).error, "bar.err.seek_destroy_no_building");

    const i64 before = units.count;
    EXPECT_EQ(seek_destroy_ring({230, 220}), 60);  // 10 x 6 at level 3
    EXPECT_EQ(units.count, before + 59);            // the garrison is the first of them
    EXPECT_EQ(units.kinds[(size_t)g], Kind::Police);
    EXPECT_EQ(units.garrison_posts.count(id), 0u);
    for (i64 i = before - 1; i < units.count; i++) {
        const i64 r = i == before - 1 ? g : i;
        EXPECT_EQ(units.kinds[(size_t)r], Kind::Police);
        EXPECT_EQ(units.ai[units.ids[(size_t)r]].mode, Squad_Mode::Seek);
        EXPECT_EQ(units.specials.officers[units.ids[(size_t)r]], (u8)Kill_Source::Seek_Destroy);
        // 3 m out from the walls: outside the 60 x 40 box, within 3 m of it.
        const V2 p = units.positions[(size_t)r];
        const f32 dx = std::max({200 - p.x, p.x - 260, 0.0f}), dy = std::max({200 - p.y, p.y - 240, 0.0f});
        const f32 d = std::sqrt(dx * dx + dy * dy);
        EXPECT_GT(d, 0.5f);
        EXPECT_LE(d, 3.01f);
    }
    EXPECT_EQ(seek_destroy_ring({230, 220}), 0);  // gone: nothing more

    // A level-4 garrison with 200 officers a level is capped at 2000.
    const i64 g2 = add({410, 410}, Kind::Garrison, 0);
    units.garrison_posts[units.ids[(size_t)g2]] = Garrison_Post{1, 50};
    units.levels[units.ids[(size_t)g2]] = 4;
    config.seek_destroy_police = 200;
    EXPECT_EQ(seek_destroy_ring({410, 410}), 2000);
}

TEST_F(SeekDestroy, ASniperRoofIsNoGarrison) {
    city({{box(200, 200, 260, 240), 20}}, 512);
    add({230, 220}, Kind::Sniper, 0);
    stage_globals.stock[(size_t)Stock_Item::SeekDestroy] = 1;
    EXPECT_FALSE(seek_destroy_use_check({230, 220}));
    EXPECT_EQ(label(), "bar.err.seek_destroy_not_garrison");
}

// ---- recorded actions refused by the live tools' checks ----

// A replayed or partner's rally, demolition or seek-and-destroy that its use
// check refuses shows the tool's refusal and changes nothing: no stock spent,
// no unit, building, rally or recording touched, no ability counted as used.
TEST_F(Battle_Tools, RefusedRecordedActionsChangeNothing) {
    city({{box(300, 300, 320, 320), 100}, {box(200, 200, 260, 240), 20}}, 512);
    install_world.ring = box(0, 0, 450, 450);
    const i64 g = add({230, 220}, Kind::Garrison, 0);
    units.garrison_posts[units.ids[(size_t)g]] = Garrison_Post{1, 50};
    config.rally_unlock_seconds = 0;
    struct Case {
        const char* why;
        u8 kind;
        V2 a, b;
        f32 stock;           // of the kind's item
        Game_State state;
        const char* label;   // the refusal shown at the point ("" = none)
    };
    const Case cases[] = {
        {"rally without a gun in reach", 9, {100, 100}, {100, 100}, 1, Game_State::Playing, "bar.err.rally_no_guns"},
        {"rally outside the play area", 9, {480, 480}, {480, 480}, 1, Game_State::Playing, "hud.outside_play_area"},
        {"demolition of open ground", 18, {50, 50}, {50, 100}, 1, Game_State::Playing,
         "bar.err.demolition_no_building"},
        {"demolition of a squat block", 18, {230, 220}, {230, 300}, 1, Game_State::Playing,
         "bar.err.demolition_too_short"},
        {"demolition dragged under 1 m", 18, {310, 310}, {310.5f, 310}, 1, Game_State::Playing,
         "bar.err.demolition_drag"},
        {"demolition with no charge left", 18, {310, 310}, {310, 400}, 0, Game_State::Playing, ""},
        {"demolition after the battle", 18, {310, 310}, {310, 400}, 1, Game_State::Won, ""},
        {"seek and destroy on a tower with no garrison", 19, {310, 310}, {310, 310}, 1, Game_State::Playing,
         "bar.err.seek_destroy_not_garrison"},
        {"seek and destroy outside the play area", 19, {480, 480}, {480, 480}, 1, Game_State::Playing,
         "hud.outside_play_area"},
        {"seek and destroy with no charge left", 19, {230, 220}, {230, 220}, 0, Game_State::Playing, ""},
        {"seek and destroy after the battle", 19, {230, 220}, {230, 220}, 1, Game_State::Lost, ""},
        {"rally after the battle", 9, {230, 220}, {230, 220}, 1, Game_State::Won, ""},
    };
    for (const Case& k : cases) {
        Stock_Item item;
        ASSERT_TRUE(action_stock_item(k.kind, &item));
        stage_globals.stock[(size_t)item] = k.stock;
        game_status.game_state = k.state;
        placement_errors_clear();
        const std::vector<Kind> kinds = units.kinds;
        const std::vector<V2> at = units.positions;
        Replay_Action a;
        a.kind = (Replay_Kind)k.kind;
        a.point_a = replay_pack(k.a);
        a.point_b = replay_pack(k.b);
        replay_action_apply(a);
        EXPECT_EQ(label(), k.label) << k.why;
        EXPECT_FLOAT_EQ(stage_globals.stock[(size_t)item], k.stock) << k.why;
        EXPECT_EQ(units.kinds, kinds) << k.why;
        EXPECT_EQ(units.positions, at) << k.why;
        EXPECT_FALSE(buildings.destroyed[0] || buildings.destroyed[1]) << k.why;
        EXPECT_TRUE(topple_state.falls.empty()) << k.why;
        EXPECT_TRUE(units.rallies.empty()) << k.why;
        EXPECT_TRUE(replay_battle.empty()) << k.why;
        EXPECT_FALSE(battle_extras.battle_ability_used) << k.why;
        EXPECT_EQ(demolition_state.felled + demolition_state.turned_out, 0) << k.why;
    }
    // The same actions pass once their checks do: the control for the table.
    game_status.game_state = Game_State::Playing;
    stage_globals.stock[(size_t)Stock_Item::SeekDestroy] = 1;
    Replay_Action seek;
    seek.kind = Replay_Kind::Seek_Destroy;
    seek.point_a = seek.point_b = replay_pack({230, 220});
    replay_action_apply(seek);
    EXPECT_EQ(demolition_state.turned_out, 1);
    EXPECT_FLOAT_EQ(stage_globals.stock[(size_t)Stock_Item::SeekDestroy], 0);
}

// ---- the battleship ----

using Battleship = Battle_Tools;

// Land everywhere but a 40 m canal running north-south at x 200..240.
void canal() {
    for (i64 y = 0; y < buildings.rows; y++)
        for (i64 x = 100; x < 120; x++) buildings.cells[(size_t)(y * buildings.cols + x)] = Cell_Water;
}

TEST_F(Battleship, ACanalTakesOnlyTheHeadingAlongIt) {
    city({}, 1024);
    canal();
    const Ship_Fit f = ship_fit_heading({221, 500});
    ASSERT_TRUE(f.found);
    EXPECT_NEAR(std::fabs(f.heading.y), 1, 1e-5);
    EXPECT_FLOAT_EQ(f.centre.x, 221);
    EXPECT_FLOAT_EQ(f.centre.y, 501);
    // On land: not found, and the click says so.
    EXPECT_FALSE(ship_fit_heading({100, 500}).found);
    game_status.game_state = Game_State::Planning;
    EXPECT_FALSE(battleship_click({100, 500}));
    EXPECT_EQ(label(), "bar.err.ship_needs_water");
    EXPECT_EQ(units.n_battleship, 0);
    // A beam wider than the canal fits no way.
    config.battleship_beam = 60;
    EXPECT_FALSE(ship_fit_heading({221, 500}).found);  // the cache knows the beam changed
}

// A placed ship writes its place line: the centre, and its aim to the bow.
TEST_F(Battleship, APlacedShipWritesItsPlaceLine) {
    city({}, 1024);
    canal();
    game_status.game_state = Game_State::Planning;
    stage_globals.money = 1e6f;
    config.battleship_length = 150;
    const std::vector<V2> ring = install_world.ring;
    install_world.ring.clear();  // the whole map is play area here
    sesslog_open_in_memory();
    ASSERT_TRUE(battleship_click({221, 500})) << label();
    const std::vector<nlohmann::json> lines = sesslog_pending("place");
    sesslog_close_in_memory();
    install_world.ring = ring;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["what"], "battleship");
    EXPECT_EQ(lines[0]["at"]["world"][0], 221.0);
    EXPECT_NEAR(std::fabs(lines[0]["aim_to"]["world"][1].get<double>() - 501), 75, 0.05);
    EXPECT_NEAR(std::fabs(lines[0]["aim_deg"].get<double>()), 90, 0.05);
}

TEST_F(Battleship, ALakePrefersThePreviousHeadingAndAvoidsMooredShips) {
    city({}, 1024);
    water();
    ship_state.last_heading = {0, 1};
    const Ship_Fit f = ship_fit_heading({512, 512});
    ASSERT_TRUE(f.found);
    // Open water all round: every heading scores the same; the previous wins.
    EXPECT_NEAR(f.heading.x, 0, 1e-5);
    EXPECT_NEAR(f.heading.y, 1, 1e-5);
    const i64 searches = ship_state.searches;
    ship_fit_heading({512.5f, 512.5f});  // the same cell: answered from the cache
    EXPECT_EQ(ship_state.searches, searches);
    // A ship moored across the spot leaves no room there.
    spawn_battleship({512, 512}, {1, 0});
    EXPECT_FALSE(ship_fit_heading({512, 512}).found);
    EXPECT_EQ(ship_state.searches, searches + 1);
}

}  // namespace
