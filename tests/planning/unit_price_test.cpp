// Unit prices: the outside-zone multiplier, garrison width and levels, and
// the roof stats that depend on the building (reach, dead zone).
#include "placement_fixture.h"

#include "planning/unit_price.h"

using Prices = Placement_Board;

TEST_F(Prices, PriceTable) {
    // Building 0 (20 m wide) lies inside the zone, building 1 outside it.
    lay({{{20, 20}, {40, 40}}, {{200, 200}, {220, 220}}, {{300, 290}, {301, 390}}});
    zone(10, 10, 60, 60);
    config.cost_sniper = 50;
    config.cost_mortar = 75;
    config.cost_railgun = 100;
    config.cost_garrison_base = 15;
    config.cost_garrison_per_meter = 2.25f;
    config.cost_garrison_max = 225;
    config.garrison_level_price_percent = 50;
    config.safezone_outside_price_mult = 1.2f;
    struct Case {
        Kind kind;
        i64 level, bldg;
        Payload payload;
        f32 price;
    };
    const Case cases[] = {
        {Kind::Sniper, 1, 0, Payload::Blast, 50},      {Kind::Sniper, 1, 1, Payload::Blast, 60},
        {Kind::Sniper, 1, -1, Payload::Blast, 50},     {Kind::Sniper, 0, 0, Payload::Blast, 50},
        {Kind::Mortar, 2, 0, Payload::Blast, 3 * 75},  {Kind::Nest, 4, 0, Payload::Railgun, 12 * 100},
        {Kind::Mortar, 9, 0, Payload::Howitzer, 12 * config.cost_howitzer},
        {Kind::Garrison, 1, 0, Payload::Blast, 60},    {Kind::Garrison, 2, 0, Payload::Blast, 90},
        {Kind::Garrison, 3, 0, Payload::Blast, 120},   {Kind::Garrison, 4, 0, Payload::Blast, 150},
        {Kind::Garrison, 1, 1, Payload::Blast, 72},    {Kind::Garrison, 1, -1, Payload::Blast, 0},
        {Kind::Mine, 1, 0, Payload::Blast, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(unit_price(c.kind, c.level, c.bldg, c.payload), c.price)
            << (int)c.kind << " level " << c.level << " on " << c.bldg;
    // At exactly 1 the zone test is skipped: outside costs the same.
    config.safezone_outside_price_mult = 1;
    EXPECT_FLOAT_EQ(unit_price(Kind::Sniper, 1, 1, Payload::Blast), 50);
    // A garrison's base is rounded before the level factor: 15 + 2.25 x 10 = 37.5 -> 38.
    ASSERT_NEAR(bldg_width(2), 10, 1e-4f);
    EXPECT_FLOAT_EQ(unit_price(Kind::Garrison, 2, 2, Payload::Blast), 38 * 1.5f);
    // Reduced Cost on a Trade building takes its percentage off; the same
    // pick on an Armory (which cannot offer it) changes nothing.
    config.class_reduced_cost_percent = 60;
    building_classes.bldg_class[0] = Class_List::Trade;
    building_classes.bldg_pick[0] = (u8)Bldg_Ability::Reduced_Cost;
    EXPECT_FLOAT_EQ(unit_price(Kind::Mortar, 2, 0, Payload::Blast), 0.4f * 3 * 75);
    building_classes.bldg_class[0] = Class_List::Armory;
    EXPECT_FLOAT_EQ(unit_price(Kind::Mortar, 2, 0, Payload::Blast), 3 * 75);
    building_classes.bldg_class[0] = Class_List::None;
    // A cost_max of 0 is no cap.
    config.cost_garrison_max = 0;
    config.cost_garrison_per_meter = 100;
    EXPECT_FLOAT_EQ(unit_price(Kind::Garrison, 1, 0, Payload::Blast), 15 + 2000);
}

TEST_F(Prices, RoofReachAndDeadZone) {
    lay({{{20, 20}, {40, 40}, 120}, {{100, 100}, {120, 120}, 5000}, {{200, 200}, {220, 220}, 0}});
    config.sniper_range = 400;
    config.sniper_range_per_roof_m = 4.7f;
    config.sniper_height_cap = 450;
    EXPECT_NEAR(unit_reach_on_bldg(Kind::Sniper, 0, Payload::Blast), 456.4f, 1e-3f);
    EXPECT_NEAR(unit_reach_on_bldg(Kind::Sniper, 1, Payload::Blast), 2515, 1e-2f);
    EXPECT_FLOAT_EQ(unit_reach_on_bldg(Kind::Sniper, 2, Payload::Blast), 400);  // unknown height
    EXPECT_FLOAT_EQ(unit_reach_on_bldg(Kind::Nest, 1, Payload::Blast), config.nest_range);
    // A howitzer's dead zone is measured from the building's edge; a variant
    // without one has none, not even the pad.
    config.howitzer_gun.set |= 1u << (unsigned)Mortar_Gun_Key::Min_Range;
    config.howitzer_gun.gun.min_range = 500;
    i64 h = placed_unit_spawn(Kind::Mortar, 0, {0, 0}, Payload::Howitzer);
    ASSERT_GE(h, 0);
    f32 pad = units.roof_pad.at(units.ids[(size_t)h]);
    EXPECT_NEAR(pad, std::sqrt(200.0f), 1e-3f);
    EXPECT_NEAR(mortar_min_range(h), 500 + pad, 1e-3f);
    config.howitzer_gun.gun.min_range = 0;
    EXPECT_EQ(mortar_min_range(h), 0);
    // A variant block that sets only its range follows the mortar for the rest.
    config.gas_mortar_gun.set = 1u << (unsigned)Mortar_Gun_Key::Range;
    config.gas_mortar_gun.gun.range = 999;
    config.mortar_fire_cooldown = 7;
    EXPECT_EQ(mortar_stats(Payload::Gas).range, 999);
    EXPECT_EQ(mortar_stats(Payload::Gas).fire_cooldown, 7);
}
