// Special buildings: the whole-footprint zone test, abilities and picks, the
// reach that slides with the stage's land, the Radio Tower, Command Post and
// Supply factors, the Budget factor and the battle sites laid at READY.
#include <cmath>

#include "campaign/campaign.h"
#include "input/selection.h"
#include "planning/bldg_table.h"
#include "planning/safe_area.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "planning_fixture.h"

namespace {

using A = Bldg_Ability;
using Specials_Test = Town;

TEST_F(Specials_Test, WholeFootprintInsideTheZones) {
    i64 b = add({100, 100}, 20);
    index();
    EXPECT_FALSE(bldg_in_safe_area(b));
    // Two overlapping zones, each holding half: every piece of the outline is in one.
    rect_zone({90, 90}, {112, 130});
    rect_zone({108, 90}, {130, 130});
    EXPECT_TRUE(bldg_in_safe_area(b));
    // One zone with a corner of the building 0.5 m out of it.
    zone_state.zones.clear();
    rect_zone({90, 90}, {119.5f, 130});
    EXPECT_FALSE(bldg_in_safe_area(b));
    // A zone covering all but the stand point (a notch round the centre).
    zone_state.zones.clear();
    zone({{90, 90}, {130, 90}, {130, 130}, {111, 130}, {111, 109}, {109, 109}, {109, 130}, {90, 130}});
    EXPECT_FALSE(bldg_in_safe_area(b));
    // A zone wholly inside the footprint takes it in no more than none.
    zone_state.zones.clear();
    rect_zone({105, 105}, {115, 115});
    EXPECT_FALSE(bldg_in_safe_area(b));
    // A lasso being drafted counts as one more zone in a view.
    zone_state.zones.clear();
    std::vector<V2> draft = {{90, 90}, {130, 90}, {130, 130}, {90, 130}};
    Zone_View v = zone_view_of_list();
    v.extra = draft;
    v.extra_min = {90, 90};
    v.extra_max = {130, 130};
    EXPECT_TRUE(bldg_in_safe_area(v, b));
    EXPECT_FALSE(bldg_in_safe_area(v, 7));
}

TEST_F(Specials_Test, AbilitiesComeFromTheClassOrAValidPick) {
    i64 fuel = add({0, 0}, 10), trade = add({20, 0}, 10), armory = add({40, 0}, 10), medic = add({60, 0}, 10);
    special(fuel, Class_List::Fuel, A::Money);
    special(trade, Class_List::Trade, A::Reduced_Cost);
    special(armory, Class_List::Armory, A::Reduced_Cost);  // not an armory's choice: inert
    special(medic, Class_List::Medic);
    EXPECT_EQ(bldg_ability_of(fuel), A::Explosive);
    EXPECT_EQ(bldg_ability_of(trade), A::Reduced_Cost);
    EXPECT_EQ(bldg_ability_of(armory), A::None);
    EXPECT_EQ(bldg_ability_of(medic), A::Medic);
    EXPECT_EQ(bldg_ability_of(-1), A::None);
    EXPECT_EQ(bldg_ability_of(99), A::None);
    EXPECT_EQ(bldg_class_of(medic), Bldg_Class::Rescue);
}

TEST_F(Specials_Test, PicksNeedTheWholeBuildingInsideAndAChoiceOfTheClass) {
    i64 armory = add({100, 100}, 20);
    index();
    special(armory, Class_List::Armory);
    rect_zone({90, 90}, {115, 130});  // half of it
    EXPECT_FALSE(bldg_pick_set(armory, A::Supply));
    EXPECT_EQ(bldg_ability_of(armory), A::None);
    zone_state.zones.clear();
    rect_zone({90, 90}, {130, 130});
    EXPECT_FALSE(bldg_pick_set(armory, A::Money));   // a trade choice
    EXPECT_FALSE(bldg_pick_set(armory, A::None));
    EXPECT_FALSE(bldg_pick_set(7, A::Supply));
    EXPECT_TRUE(bldg_pick_set(armory, A::Supply));
    EXPECT_FALSE(bldg_pick_set(armory, A::Supply));  // already in force
    EXPECT_EQ(bldg_ability_of(armory), A::Supply);
    EXPECT_EQ(buildings.recolor.back(), armory);
    game_status.game_state = Game_State::Playing;
    EXPECT_FALSE(bldg_pick_set(armory, A::Speed));
    game_status.game_state = Game_State::Planning;
    // Moving the zone off drops the pick.
    zone_state.zones.clear();
    rect_zone({0, 0}, {50, 50});
    bldg_picks_drop_left_out();
    EXPECT_EQ(bldg_ability_of(armory), A::None);
}

TEST_F(Specials_Test, ReachSlidesWithTheRootOfTheLand) {
    config.class_radius_small_km2 = 1;
    config.class_radius_large_km2 = 159;
    config.radio_radius = 650;
    config.radio_radius_large = 1625;
    struct Case {
        f32 land, reach;
    } cases[] = {{0, 650}, {0.5f, 650}, {1, 650}, {40, 1097}, {159, 1625}, {400, 1625}};
    for (const Case& c : cases) {
        install_world.stage_land_km2 = c.land;
        EXPECT_EQ(class_radius_for_stage(A::Radio_Tower), c.reach) << c.land;
    }
    install_world.stage_land_km2 = 40;
    config.radio_radius_large = 0;
    EXPECT_EQ(class_radius_for_stage(A::Radio_Tower), 650);
    EXPECT_EQ(class_radius_for_stage(A::Police), 0);
    EXPECT_EQ(class_radius_for_stage(A::Speed), 0);
    // Halves round away from zero: with s = 1 and l = 3, a land of 4 km2 is
    // half way, so 700 .. 733 slides to 716.5.
    config.class_radius_large_km2 = 9;
    EXPECT_EQ(reach_on_stage(700, 733, 4), 717);
    EXPECT_EQ(reach_on_stage(700, 732.98f, 4), 716);
    config.class_radius_small_km2 = 9;  // no room to slide
    EXPECT_EQ(reach_on_stage(700, 733, 4), 700);
}

TEST_F(Specials_Test, RadioTowersStackAndReachFromTheirOwnSize) {
    config.radio_radius = 100;
    config.radio_radius_large = 0;
    config.radio_range_percent = 50;
    config.radio_stack_percent = 25;
    i64 t[3];
    for (int k = 0; k < 3; ++k) {
        t[k] = add({100.0f + 30 * k, 100}, 20);
        special(t[k], Class_List::Civic, A::Radio_Tower);
    }
    index();
    rect_zone({50, 50}, {250, 250});
    EXPECT_FLOAT_EQ(radio_range_factor_at({140, 110}), 2.0f);
    // Only the first tower: its site is its centre (110, 110) and size sqrt(200).
    building_classes.bldg_pick[(size_t)t[1]] = building_classes.bldg_pick[(size_t)t[2]] = 0;
    ability_counts_invalidate();
    f32 edge = 110 + std::sqrt(200.0f) + 100;
    EXPECT_FLOAT_EQ(radio_range_factor_at({edge - 0.001f, 110}), 1.5f);
    EXPECT_FLOAT_EQ(radio_range_factor_at({edge + 0.01f, 110}), 1.0f);
    building_classes.bldg_pick[(size_t)t[1]] = (u8)A::Radio_Tower;
    ability_counts_invalidate();
    EXPECT_FLOAT_EQ(radio_range_factor_at({140, 110}), 1.75f);
    EXPECT_FLOAT_EQ(command_rate_factor_at({140, 110}), 1.0f);
    // Changed zones count at once, before any refresh: a zone off the towers.
    bldg_glow_list();
    zone_state.zones.clear();
    rect_zone({0, 0}, {20, 20});
    EXPECT_FLOAT_EQ(radio_range_factor_at({140, 110}), 1.0f);
    // In battle the sites laid at READY hold.
    game_status.game_state = Game_State::Playing;
    units.specials.radio.push_back({{140, 110}, 0});
    EXPECT_FLOAT_EQ(radio_range_factor_at({140, 150}), 1.5f);
    config.radio_range_percent = 0;
    EXPECT_FLOAT_EQ(radio_range_factor_at({140, 150}), 1.0f);
}

TEST_F(Specials_Test, CountsGlowAndSitesOnlyForBuildingsWhollyInside) {
    i64 civic = add({100, 100}, 20);     // picked Radio Tower, one corner out
    i64 armory = add({140, 100}, 20);    // no pick, inside: glows
    i64 medic = add({180, 100}, 20);     // fixed, inside: counts
    i64 fuel = add({220, 100}, 20);      // never counted
    special(civic, Class_List::Civic, A::Radio_Tower);
    special(armory, Class_List::Armory);
    special(medic, Class_List::Medic);
    special(fuel, Class_List::Fuel);
    index();
    zone({{90, 90}, {260, 90}, {260, 130}, {115, 130}, {101, 119}, {90, 119}});
    safezone_refresh();
    EXPECT_FALSE(bldg_in_safe_area(civic));
    Ability_Counts c = bldg_glow_list();
    EXPECT_TRUE(c.valid);
    EXPECT_EQ(c.n[(size_t)A::Radio_Tower], 0);
    EXPECT_EQ(c.n[(size_t)A::Medic], 1);
    EXPECT_EQ(c.n[(size_t)A::Explosive], 0);
    EXPECT_EQ(special_reach.glow_list, (std::vector<i32>{(i32)armory}));
    EXPECT_TRUE(special_reach.radio_sites.empty());
    // Picked Speed, the armory leaves the glow and still lays no site.
    EXPECT_TRUE(bldg_pick_set(armory, A::Speed));
    bldg_glow_list();
    EXPECT_TRUE(special_reach.glow_list.empty());
    building_classes_battle_begin();
    const Specials& s = units.specials;
    ASSERT_EQ(s.medic.size(), 1u);
    EXPECT_FLOAT_EQ(s.medic[0].pos.x, 190);
    EXPECT_TRUE(s.radio.empty());
    EXPECT_TRUE(s.supply.empty());
    EXPECT_EQ(s.bcast_r, -1.0f);
}

TEST_F(Specials_Test, BattleSitesByAbility) {
    i64 air = add({100, 100}, 10), bus = add({120, 100}, 10), repair = add({140, 100}, 10);
    i64 out = add({400, 400}, 10);
    special(air, Class_List::Airlift);
    special(bus, Class_List::Evacuate);
    special(repair, Class_List::Trade, A::Repair);
    special(out, Class_List::Trade, A::Repair);  // outside the zones at READY: nothing
    install_world.table.in_play[(size_t)bus] = 0;  // outside the play area: nothing
    index();
    rect_zone({50, 50}, {200, 200});
    safezone_refresh();
    config.evacuate_seconds = 3;
    // The last battle's rider tallies do not carry into this one.
    units.specials.bused = units.specials.bus_landed = 4;
    units.specials.medevac_aboard = units.specials.medevac_landed = units.specials.medevac_flown = 3;
    building_classes_battle_begin();
    const Specials& s = units.specials;
    EXPECT_EQ(s.bused + s.bus_landed + s.medevac_aboard + s.medevac_landed + s.medevac_flown, 0);
    ASSERT_EQ(s.airlift.size(), 1u);
    EXPECT_EQ(s.airlift[0].bldg, air);
    EXPECT_FALSE(s.airlift[0].ground);
    EXPECT_EQ(s.airlift[0].timer, 3.0f);
    ASSERT_EQ(s.repair.size(), 1u);
    EXPECT_FLOAT_EQ(s.repair[0].size, std::sqrt(50.0f));
    // Police and militia need an open zone cell near the stand point: none on a world with no grid.
    i64 police = add({160, 100}, 10);
    special(police, Class_List::Civic, A::Police);
    index();
    building_classes_battle_begin();
    EXPECT_TRUE(units.specials.police.empty());
}

TEST_F(Specials_Test, BudgetSitesDiscountUnitsInReach) {
    config.class_money_radius = 100;
    config.class_money_radius_large = 0;
    config.class_money_discount_percent = 20;
    config.class_money_discount_stack_percent = 10;
    i64 a = add({100, 100}, 20), b = add({130, 100}, 20), half = add({300, 100}, 20);
    special(a, Class_List::Trade, A::Money);
    special(b, Class_List::Trade, A::Money);
    special(half, Class_List::Trade, A::Money);
    index();
    EXPECT_EQ(budget_discount_factor({110, 110}), 1.0f);  // no sites yet
    rect_zone({50, 50}, {200, 200});
    rect_zone({250, 50}, {310, 200});  // half of the third
    budget_sync(false);
    ASSERT_EQ(budget_sites.size(), 2u);
    EXPECT_FLOAT_EQ(budget_discount_factor({125, 110}), 0.7f);
    f32 edge = 110 + std::sqrt(200.0f) + 100;  // a's reach to the left
    EXPECT_FLOAT_EQ(budget_discount_factor({220 - edge, 110}), 0.8f);
    EXPECT_FLOAT_EQ(budget_discount_factor({220 - edge - 0.01f, 110}), 1.0f);
    config.class_money_discount_stack_percent = 0;
    EXPECT_FLOAT_EQ(budget_discount_factor({125, 110}), 0.8f);
    config.class_money_discount_percent = 0;
    EXPECT_FLOAT_EQ(budget_discount_factor({125, 110}), 1.0f);
    // Ten sites or more leave nothing of a price.
    config.class_money_discount_percent = 20;
    config.class_money_discount_stack_percent = 10;
    budget_sites.assign(12, Site{{125, 110}, 5});
    EXPECT_FLOAT_EQ(budget_discount_factor({125, 110}), 0.0f);
    // The same sites and land give nothing back without measuring.
    EXPECT_EQ(budget_gain_with(budget_sites, -1), 0.0f);
    EXPECT_EQ(budget_gain_with(budget_sites, install_world.stage_land_km2), 0.0f);
}

}  // namespace

namespace {

TEST_F(Specials_Test, PicksLaidFromAPlanAreChecked) {
    i64 civic = add({100, 100}, 20), fuel = add({140, 100}, 20);
    special(civic, Class_List::Civic);
    special(fuel, Class_List::Fuel);
    index();
    struct Case {
        V2 at;
        u8 ability;
        bool laid;
    } cases[] = {
        {{110, 110}, (u8)A::Police, true},
        {{110, 110}, (u8)A::Money, false},         // a trade choice
        {{110, 110}, 200, false},                  // no such ability
        {{110, 110}, 0, false},
        {{150, 110}, (u8)A::Explosive, false},     // a fixed class takes no pick
        {{500, 500}, (u8)A::Police, false},        // no building stands there
        {{NAN, 110}, (u8)A::Police, false},
    };
    for (const Case& c : cases) {
        building_classes.bldg_pick.assign(building_classes.bldg_pick.size(), 0);
        EXPECT_EQ(bldg_pick_lay_on(bldg_at_stand_point(c.at), c.ability, true), c.laid) << (int)c.ability;
    }
    EXPECT_TRUE(bldg_pick_lay_on(bldg_at_stand_point({110, 110}), (u8)A::Police, true));
    EXPECT_EQ(bldg_ability_of(civic), A::Police);
    EXPECT_EQ(building_classes.bldg_police_pursue[(size_t)civic], 1);
    EXPECT_EQ(building_classes.bldg_pick[(size_t)fuel], 0);
}

}  // namespace

namespace {

TEST(Special_Classes, EarliestClassWinsWhateverThePlaceOrder) {
    config_defaults(config);
    config_parse(config_builtin_ini());
    std::vector<Class_List> type_class = {bldg_class_by_name("health/hospital"), bldg_class_by_name("auto/gas_station"),
                                          bldg_class_by_name("retail/hardware_store/gas_station")};
    EXPECT_EQ(type_class, (std::vector<Class_List>{Class_List::Medic, Class_List::Fuel, Class_List::Fuel}));
    Building_Types t;
    auto building = [&](std::vector<i32> types) {
        t.ranges.push_back({(u32)t.types.size(), (u32)types.size()});
        for (i32 k : types) t.types.push_back({k, 1});
    };
    building({0, 1});
    building({1, 0});
    building({0, 7});  // a type past the list counts as none
    building({});
    std::vector<Class_List> out(5, Class_List::Trade);  // one more building than the types record
    class_names_match(t, type_class, out);
    EXPECT_EQ(out, (std::vector<Class_List>{Class_List::Fuel, Class_List::Fuel, Class_List::Medic, Class_List::None,
                                            Class_List::None}));
}

TEST(Special_Classes, ThinningKeepsTheLargestByRoundedAreaThenPlace) {
    // 900.6 and 900.4 round to 901 and 900 and stay; the 500 goes.
    std::vector<Pt2d> centres = {{100, 100}, {200, 200}, {300, 300}};
    std::vector<f64> areas = {900.4, 500, 900.6};
    std::vector<u8> cand = {1, 1, 1}, keep = {1, 1, 1};
    special_density_keep(keep, centres, areas, cand, {}, 2, 1000);
    EXPECT_EQ(keep, (std::vector<u8>{1, 0, 1}));
    // Equal rounded areas: the lower rounded x, then y, then index stays.
    centres = {{300.4, 100}, {299.6, 900}, {300, 50}};
    areas = {700.2, 699.8, 700};
    keep = {1, 1, 1};
    special_density_keep(keep, centres, areas, cand, {}, 1, 1000);
    EXPECT_EQ(keep, (std::vector<u8>{0, 0, 1}));
}

}  // namespace

namespace {

TEST_F(Specials_Test, ClassFillLeavesPlanningStateToTheFinish) {
    // The install's job runs the fill: what planning keeps follows on the frame thread.
    i64 bank = add({100, 100}, 20);
    index();
    install_world.type_names = {"finance/bank_or_credit_union"};
    install_world.building_types.ranges = {{0, 1}};
    install_world.building_types.types = {{0, 1}};
    install_world.building_types.flagged = {0};
    building_classes.bldg_pick[(size_t)bank] = (u8)A::Money;  // kept through a refill
    rect_zone({50, 50}, {200, 200});
    safezone_refresh();
    bldg_glow_list();
    std::vector<Site> before = budget_sites;
    building_classes_fill();
    EXPECT_EQ(building_classes.bldg_class[(size_t)bank], Class_List::Trade);
    EXPECT_EQ(bldg_ability_of(bank), A::Money);
    EXPECT_TRUE(special_reach.counts.valid);
    EXPECT_EQ(budget_sites.size(), before.size());
    building_classes_finish();
    EXPECT_FALSE(special_reach.counts.valid);
    ASSERT_EQ(budget_sites.size(), 1u);
    EXPECT_FLOAT_EQ(budget_sites[0].pos.x, 110);
}

}  // namespace

namespace {

// A Budget bank at (100, 100) 20 m wide, a 50-mine 15 m from it and the
// Money reach 100 m at 20% off: the mine is worth 10 less inside the reach.
void bank_and_mine(Town* t) {
    config.class_money_radius = 100;
    config.class_money_radius_large = 0;
    config.class_money_discount_percent = 20;
    config.class_money_discount_stack_percent = 10;
    config.cost_mine = 50;
    units_reset();
    append_unit({115, 160}, Kind::Mine, 0);  // in the bank's reach
    const i64 bank = t->add({100, 100}, 20);
    t->special(bank, Class_List::Trade, Bldg_Ability::Money);
}

TEST_F(Specials_Test, BudgetSettlementsFollowTheBoardValue) {
    bank_and_mine(this);
    append_unit({900, 900}, Kind::Mine, 0);  // out of its reach
    index();
    EXPECT_DOUBLE_EQ(board_value(), 100);
    // What a drafted zone round the bank would give back, before it is drawn.
    std::vector<V2> ring = {{50, 50}, {200, 50}, {200, 200}, {50, 200}};
    EXPECT_FLOAT_EQ(budget_change_gain(ring), 10);
    // Closing the zone puts the bank in force: the mine near it is refunded 20%.
    stage_globals.money = 1000;
    zone(ring);
    safezone_refresh();
    EXPECT_FLOAT_EQ(stage_globals.money, 1010);
    EXPECT_DOUBLE_EQ(board_value(), 90);
    EXPECT_FLOAT_EQ(budget_change_gain(ring), 0);  // a second zone there adds nothing
    // Deleting it takes the refund back, into debt if need be.
    stage_globals.money = 5;
    zone_state.zones.clear();
    zone_state.dirty = true;
    safezone_refresh();
    EXPECT_FLOAT_EQ(stage_globals.money, -5);
    EXPECT_TRUE(budget_sites.empty());
    units_reset();
}

}  // namespace

namespace {

// A plan carried into the next stage is settled against the Budget sites
// inside that stage's outline (in the map file's frame, moved by the crop);
// whatever the sites, the zones' land then counts as paid.
TEST_F(Specials_Test, CarriedPlanSettlesTheBudgetInsideTheStageOutline) {
    bank_and_mine(this);
    index();
    zone({{50, 50}, {200, 50}, {200, 200}, {50, 200}});
    safezone_refresh();
    ASSERT_EQ(budget_sites.size(), 1u);
    install_world.crop_offset = {1000, 2000};
    auto square = [](V2 lo, V2 hi) { return std::vector<V2>{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}; };
    struct Case {
        const char* name;
        bool campaign;
        std::vector<V2> outline;  // control points, map file frame
        Game_State state;
        f32 money;                // after settling 1000
    };
    const Case cases[] = {
        {"no campaign", false, {}, Game_State::Planning, 1000},
        {"outline of two points", true, {{0, 0}, {5000, 5000}}, Game_State::Planning, 1000},
        {"outline holding the bank", true, square({1000, 2000}, {1400, 2400}), Game_State::Planning, 1000},
        // Without the bank the mine is worth 10 more than the board holds it at.
        {"outline leaving the bank out", true, square({1500, 2500}, {1900, 2900}), Game_State::Planning, 1010},
        {"outside planning", true, square({1500, 2500}, {1900, 2900}), Game_State::Playing, 1000},
    };
    for (const Case& c : cases) {
        campaign_run = Campaign_Run{};
        campaign_run.active = c.campaign;
        campaign_run.campaign.stages.resize(1);
        campaign_run.campaign.stages[0].outline = c.outline;
        game_status.game_state = c.state;
        stage_globals.money = 1000;
        zone_state.land_paid = 0;
        budget_carry_settle();
        EXPECT_FLOAT_EQ(stage_globals.money, c.money) << c.name;
        EXPECT_EQ(zone_state.land_paid, zone_state.land.price) << c.name;
        EXPECT_EQ(budget_sites.size(), 1u) << c.name << ": the sites in force stay";
    }
    campaign_run = Campaign_Run{};
    units_reset();
}

// The next-unpicked shortcut steps through the glowing buildings in list
// order after the selected one and wraps; READY's "show me" takes the first.
TEST_F(Town, NextUnpickedWrapsAndTheFirstIsShownFromReady) {
    const i64 a = add({100, 100}, 20), b = add({140, 100}, 20);
    special(a, Class_List::Armory);
    special(b, Class_List::Armory);
    index();
    rect_zone({80, 80}, {170, 130});
    safezone_refresh();
    selection = Selection{};
    bldg_next_unpicked();
    EXPECT_EQ(selection.building, a + 1);
    EXPECT_TRUE(camera.glide_on);
    bldg_next_unpicked();
    EXPECT_EQ(selection.building, b + 1);
    bldg_next_unpicked();
    EXPECT_EQ(selection.building, a + 1) << "wraps to the first";
    sel_clear();
    bldg_first_unpicked();
    EXPECT_EQ(selection.building, a + 1);
    // Nothing left to pick: the selection stays and the player is told.
    EXPECT_TRUE(bldg_pick_set(a, Bldg_Ability::Speed));
    EXPECT_TRUE(bldg_pick_set(b, Bldg_Ability::Speed));
    hud_flash = Hud_Flash{};
    bldg_next_unpicked();
    EXPECT_EQ(selection.building, a + 1);
    EXPECT_GT(hud_flash.len, 0u);
    selection = Selection{};
}

}  // namespace
