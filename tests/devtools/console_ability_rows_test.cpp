// Console rows that call battle abilities and vehicles in for free: the
// battle-only refusals, the strikes at the cursor (missile, cluster strip,
// Gunship), the cure, call to arms and rally radii, the parachuted and
// flown-in vehicles, the reload and the bus lure, the deployables picked
// together; and which sound "play sound" plays.
#include "abilities/strike_fixture.h"

#include <cmath>
#include <string>

#include "abilities/para_drops.h"
#include "devtools/console_commands.h"
#include "devtools/console_sound_globe.h"
#include "sim/vehicles.h"
#include "state/selection.h"

namespace {

constexpr V2 AT = {200, 200};

struct Ability_Rows : Strike_Battle {
    void SetUp() override {
        Strike_Battle::SetUp();
        lay({});
        vehicles_clear();
        clear_para_drops();
        units.rallies.clear();
        sel_clear();
    }
    void TearDown() override {
        vehicles_clear();
        clear_para_drops();
        units.rallies.clear();
        sel_clear();
        Strike_Battle::TearDown();
    }
    static std::string flash() { return std::string(hud_flash.buffer, hud_flash.len); }
    static void run(const std::string& line) { console_run(line, AT); }
};

TEST_F(Ability_Rows, BattleOnlyRowsRefuseOutsideTheOutbreakAndChangeNothing) {
    const struct {
        const char* row;
        const char* refusal;
    } cases[] = {
        {"cure here", "the cure works during the outbreak only"},
        {"airdrop apc", "an APC drops during the outbreak only"},
        {"airdrop bus", "a bus drops during the outbreak only"},
        {"airdrop bulldozer", "a bulldozer drops during the outbreak only"},
        {"airdrop tank", "a tank drops during the outbreak only"},
        {"call medevac", "a medevac flies during the outbreak only"},
        {"select all deployables", "deployables are selected during the outbreak only"},
        {"gunship here", "the Gunship flies during the outbreak only"},
    };
    for (Game_State state : {Game_State::Planning, Game_State::Won}) {
        game_status.game_state = state;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            run(c.row);
            EXPECT_EQ(flash(), c.refusal);
        }
    }
    EXPECT_TRUE(strikes.runs.empty());
    EXPECT_TRUE(para_drops.planes.empty());
    EXPECT_TRUE(vehicles.medevacs.empty());
    EXPECT_TRUE(units.hazards.patches.empty());
}

// Free: the stock stays; the missile lands on its flight time, the cluster's
// bombs fall at once on the strip, the Gunship joins its circle after the lead.
TEST_F(Ability_Rows, FreeStrikesFlyAndLandAtTheCursor) {
    run("missile here");
    EXPECT_EQ(flash(), "cruise missile inbound, 2.5s");
    ASSERT_EQ(strikes.runs.size(), 1u);
    const Bomber_Run& m = strikes.runs[0];
    EXPECT_EQ(m.variant, Bomb_Variant::Missile);
    EXPECT_NEAR(std::hypot(m.pos.x - AT.x, m.pos.y - AT.y), 2.5f * config.missile_speed, 0.5f);
    for (int t = 0; t < 76; t++) tick();  // 2.5 s and a tick
    EXPECT_EQ(strikes.bombs_landed, 1);
    EXPECT_TRUE(strikes.runs.empty());
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::Missile], 1);

    // A strip of no length, and one far longer than any map (held to 100 km;
    // a bomb strays along it by up to half its spacing).
    const struct {
        const char* line;
        f32 reach;  // from the cursor along the strip
    } strips[] = {
        {"cluster bomb here 0", config.cluster_scatter},
        {"cluster bomb here 1e15", 50000 + 100000.0f / 71 / 2},
    };
    for (const auto& c : strips) {
        SCOPED_TRACE(c.line);
        strikes.falls.clear();
        run(c.line);
        EXPECT_EQ(flash(), "72 cluster bombs falling, radius 22");
        ASSERT_EQ(strikes.falls.size(), 72u);
        const f32 reach = c.reach;
        for (const Bomb_Fall& f : strikes.falls) {
            EXPECT_EQ(f.variant, Bomb_Variant::Cluster);
            EXPECT_EQ(f.fall_left, config.bomber_fall_seconds);
            EXPECT_LE(std::fabs(f.target.x - AT.x), reach + 0.01f);
            EXPECT_LE(std::fabs(f.target.y - AT.y), config.cluster_scatter + 0.01f);
        }
    }
    strikes.falls.clear();

    // It joins its circle after the lead: 5 s is 150 ticks; none below 0.
    const struct {
        const char* line;
        int ticks_out;  // ticks it is still flying in
    } leads[] = {{"gunship here 5", 149}, {"gunship here -3", 0}};
    for (const auto& c : leads) {
        SCOPED_TRACE(c.line);
        strikes.runs.clear();
        run(c.line);
        EXPECT_EQ(flash(), "Gunship inbound: circle radius 390 for 60 s");
        ASSERT_EQ(strikes.runs.size(), 1u);
        EXPECT_EQ(strikes.runs[0].variant, Bomb_Variant::AC130);
        EXPECT_EQ(strikes.runs[0].wait_ticks, 0);
        for (int t = 0; t < c.ticks_out; t++) tick();
        EXPECT_EQ(strikes.runs[0].phase, 0);
        tick();
        tick();
        EXPECT_EQ(strikes.runs[0].phase, 1);
    }
    EXPECT_EQ(stage_globals.stock[(size_t)Stock_Item::AC130], 1);
}

TEST_F(Ability_Rows, CureCallToArmsAndRallyTakeTheirRadiusFromTheNumber) {
    // Ten zombies, then ten civilians, 0..9 m east of the cursor.
    for (int i = 0; i < 10; i++) append_unit(AT + V2{(f32)i, 0}, Kind::Zombie, 50);
    for (int i = 0; i < 10; i++) append_unit(AT + V2{(f32)i, 30}, Kind::Civilian, 1);
    units_recount();
    run("cure here 4.5");
    EXPECT_EQ(flash(), "5 zombie(s) cured");
    ASSERT_EQ(units.hazards.patches.size(), 1u);
    EXPECT_EQ(units.hazards.patches[0].radius, 4.5f);

    config.callarms_fraction = 1;
    console_run("call to arms 3", AT + V2{0, 30});
    EXPECT_EQ(flash(), "4 civilian(s) enlisted");
    EXPECT_EQ(units.n_police, 4);
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::CallArms], 4);

    // Helicopters 10 and 250 m away: the default circle holds the first.
    for (V2 d : {V2{10, 0}, V2{0, 250}}) {
        Vehicle h;
        h.alive = true;
        h.pos = AT + d;
        vehicles.list.push_back(h);
    }
    config.rally_radius = 200;
    config.rally_duration = 10;
    config.rally_attack_speed_percent = 50;
    run("rally here 0");  // no circle: nothing laid, still answered
    EXPECT_EQ(flash(), "rally laid, radius 0, 0 gun(s) in it");
    EXPECT_TRUE(units.rallies.empty());
    run("rally here");
    EXPECT_EQ(flash(), "rally laid, radius 200, 1 gun(s) in it");
    ASSERT_EQ(units.rallies.size(), 1u);
    EXPECT_EQ(units.rallies[0].radius, 200.0f);
    EXPECT_FLOAT_EQ(units.rallies[0].cooldown_mult, 100.0f / 150.0f);
    run("rally here 1e9");  // held to 10 km
    EXPECT_EQ(units.rallies.back().radius, 10000.0f);
}

TEST_F(Ability_Rows, VehiclesComeInByAirAndPickedTogether) {
    run("select all deployables");
    EXPECT_EQ(flash(), "no deployable is out on the map");

    run("call helicopter");
    EXPECT_EQ(flash(), "helicopter inbound");
    ASSERT_EQ(vehicles.list.size(), 1u);
    EXPECT_TRUE(vehicles.list[0].alive);
    EXPECT_TRUE(vehicles.list[0].heli_has_order);
    EXPECT_EQ(vehicles.list[0].heli_target.x, AT.x);
    EXPECT_TRUE(v2_finite(vehicles.list[0].pos));
    EXPECT_EQ(battle_extras.ability_use_counts[(size_t)Stock_Item::Heli], 1);
    EXPECT_TRUE(replay_battle.empty());  // free: nothing spent, nothing recorded

    hud_flash = Hud_Flash{};
    run("select all deployables");  // one alone is focused, without a word
    EXPECT_EQ(flash(), "");
    EXPECT_EQ(selection.focus, (Sel_Ref{Deploy_Kind::Heli, 0}));
    EXPECT_TRUE(selection.refs.empty());

    run("call medevac");
    EXPECT_EQ(flash(), "Medevac inbound");
    ASSERT_EQ(vehicles.medevacs.size(), 1u);
    EXPECT_EQ(vehicles.medevacs[0].spot.x, AT.x);
    run("select all deployables");
    EXPECT_EQ(selection.focus, Sel_Ref{});
    ASSERT_EQ(selection.refs.size(), 2u);
    EXPECT_EQ(selection.refs[1], (Sel_Ref{Deploy_Kind::Medevac, 0}));

    const struct {
        const char* line;
        u8 kind;
        V2 aim;
        const char* reply;
    } drops[] = {
        {"airdrop apc", Drop_Apc, {0, 0}, "APC inbound"},
        {"airdrop bus", Drop_Bus, {0, 0}, "Security Bus inbound"},
        {"airdrop tank", Drop_Tank, {0, 0}, "Tank inbound"},
        {"airdrop bulldozer", Drop_Dozer, AT + V2{200, 0}, "Bulldozer inbound"},
        {"airdrop bulldozer -50", Drop_Dozer, AT + V2{-50, 0}, "Bulldozer inbound"},
        {"airdrop bulldozer 1e30", Drop_Dozer, AT + V2{100000, 0}, "Bulldozer inbound"},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.line);
        battle_extras.battle_ability_used = false;
        run(d.line);
        EXPECT_EQ(flash(), d.reply);
        ASSERT_FALSE(para_drops.planes.empty());
        EXPECT_EQ(para_drops.planes.back().kind, d.kind);
        EXPECT_EQ(para_drops.planes.back().aim.x, d.aim.x);
        EXPECT_EQ(para_drops.planes.back().points.at(0).pos.x, AT.x);
        EXPECT_TRUE(battle_extras.battle_ability_used);
    }
}

// Only hunting vehicles with a magazine in hand reload; buses, one already
// reloading, one leaving or going to a zone are left.
TEST_F(Ability_Rows, VehiclesReloadAndTheBusLure) {
    auto heli = [](i32 mag, bool leaving) {
        Vehicle h;
        h.alive = true, h.mag = mag, h.leaving = leaving, h.cooldown = -1;
        vehicles.list.push_back(h);
    };
    heli(5, false);
    heli(-1, false);
    heli(5, true);
    auto ground = [](Apc_Kind kind, i32 mag, bool returning) {
        const i64 v = apc_spawn({100, 100}, {1, 0});
        Apc& a = vehicles.apcs[(size_t)v];
        a.kind = kind, a.mag = mag, a.returning = returning;
        a.gun_t[0] = 2;
    };
    ground(Apc_Kind::Tank, 3, false);
    ground(Apc_Kind::APC, 3, false);
    ground(Apc_Kind::Bus, 3, false);
    ground(Apc_Kind::APC, 3, true);
    run("vehicles reload");
    EXPECT_EQ(flash(), "3 vehicle(s) reloading");
    EXPECT_EQ(vehicles.list[0].mag, -1);
    EXPECT_EQ(vehicles.list[0].cooldown, config.heli_reload_seconds);
    EXPECT_EQ(vehicles.list[2].mag, 5);
    EXPECT_EQ(vehicles.apcs[0].gun_t[0], 2 + config.tank_reload_seconds);
    EXPECT_EQ(vehicles.apcs[1].reload_t, config.apc_reload_seconds);
    EXPECT_EQ(vehicles.apcs[2].mag, 3);
    EXPECT_EQ(vehicles.apcs[3].mag, 3);

    // Civilians 10, 30 and 50 m from the bus (at its open cell).
    const V2 bus = vehicles.apcs[2].pos;
    for (f32 d : {10.0f, 30.0f, 50.0f}) append_unit(bus + V2{0, d}, Kind::Civilian, 1);
    units_recount();
    const struct {
        const char* line;
        f32 radius;
        const char* reply;
    } lures[] = {
        {"bus lure", 40, "bus lure 40 m: 2 civilians in reach of a bus"},
        {"bus lure 15", 15, "bus lure 15 m: 1 civilians in reach of a bus"},
        {"bus lure -5", 0, "bus lure 0 m: 0 civilians in reach of a bus"},
        {"bus lure 1e9", 10000, "bus lure 10000 m: 3 civilians in reach of a bus"},
    };
    for (const auto& l : lures) {
        SCOPED_TRACE(l.line);
        run(l.line);
        EXPECT_EQ(flash(), l.reply);
        EXPECT_EQ(config.bus_lure_radius, l.radius);
    }
}

TEST(Console_Sound, PlaySoundTakesTheNumberRoundTheGroupsOrTheNextOne) {
    const struct {
        bool typed;
        f64 number;
        i64 last;
        i64 sound;  // 0-based group
    } cases[] = {
        {true, 1, 7, 0},     {true, 32, 0, 0},  {true, 0, 0, 30},   {true, -1, 0, 29},
        {true, 2.9, 0, 1},   {false, 0, 0, 0},  {false, 0, 5, 5},   {false, 0, 31, 0},
        {true, 1e300, 0, (1000000000 - 1) % 31}, {true, -1e300, 0, 31 - (1000000001 % 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Admin_Args a;
        a.has_number = c.typed;
        a.number = c.number;
        EXPECT_EQ(admin_sound_pick(a, c.last), c.sound);
    }
    // No sound device in the tests.
    console_run("play sound 3");
    EXPECT_EQ(std::string(hud_flash.buffer, hud_flash.len), "sounds not loaded (no sound device, or still loading)");
}

}  // namespace
