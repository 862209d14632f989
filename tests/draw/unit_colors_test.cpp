// Unit colours by kind and state.
#include <gtest/gtest.h>

#include "config/config.h"
#include "core/game_status.h"
#include "state/unit_colors.h"
#include "sim/units.h"

namespace {

// Colours are stored in the unit arrays, so each test changes the state first and then calls
// unit_colors_refresh() before reading them.
struct Unit_Colors : ::testing::Test {
    void SetUp() override {
        // Reloading the config, glow_on and the game state before each test undoes what the other
        // test changed in these globals, such as the railgun colour.
        config_defaults(config);
        config_parse(config_builtin_ini());  // the shipped colours
        units_reset();
        glow_on = true;
        game_status.game_state = Game_State::Playing;
    }
    void TearDown() override { units_reset(); }
    // Returns the new unit's index into the parallel arrays; payloads and charges are keyed by id
    // instead, so tests go through units.ids[index] for those.
    static i64 add(Kind k) {
        append_unit({1, 1}, k, 1);
        return units.count - 1;
    }
};

// Red sits in the lowest byte and the top byte holds the dot shape, so rgb_of(45, 150, 55) is
// 0x0037962D until a shape is OR-ed in.
u32 top(u32 c) { return c >> 24; }
u32 rgb(u32 c) { return c & 0xFFFFFF; }
u32 rgb_of(u8 r, u8 g, u8 b) { return (u32)r | (u32)g << 8 | (u32)b << 16; }

TEST_F(Unit_Colors, KindsTakeTheirColoursAndDotShapes) {
    i64 civ = add(Kind::Civilian), zom = add(Kind::Zombie), mine = add(Kind::Mine), c4 = add(Kind::C4),
        ship = add(Kind::Battleship), cop = add(Kind::Police);
    unit_colors_refresh();
    const auto& c = units.colors;
    EXPECT_EQ(c[zom], rgb_of(45, 150, 55) | 255u << 24);  // glow on: the glow's dot colour
    EXPECT_EQ(c[civ], rgb_of(255, 255, 255) | 1u << 24);
    EXPECT_EQ(top(c[cop]), 1u);
    EXPECT_EQ(top(c[mine]), 0u);
    EXPECT_EQ(top(c[c4]), 0u);
    EXPECT_EQ(top(c[ship]), 0u);
    EXPECT_TRUE(unit_colors_dirty);
    glow_on = false;
    unit_colors_refresh();
    EXPECT_EQ(rgb(units.colors[zom]), rgb_of(80, 200, 80));
    // Planning dims civilians from 255 to 208 a channel and leaves their shape byte at 1.
    game_status.game_state = Game_State::Planning;
    unit_colors_refresh();
    EXPECT_EQ(units.colors[civ], rgb_of(208, 208, 208) | 1u << 24);
}

TEST_F(Unit_Colors, SpecialZombiesPayloadsAndCharges) {
    i64 plain = add(Kind::Zombie), expl = add(Kind::Zombie), swim = add(Kind::Zombie), giant = add(Kind::Zombie);
    units.ztypes[expl] = Zombie_Type::Explosive;
    units.ztypes[swim] = Zombie_Type::Swimmer;
    units.ztypes[giant] = Zombie_Type::Giant;
    i64 nest = add(Kind::Nest), mortar = add(Kind::Mortar), mine = add(Kind::Mine), c4 = add(Kind::C4);
    units.payloads[units.ids[nest]] = Payload::Railgun;
    units.payloads[units.ids[mortar]] = Payload::Gas;
    units.payloads[12345] = Payload::Gas;  // a unit long gone
    units.charges[units.ids[mine]] = Charge::Napalm;
    units.charges[units.ids[c4]] = Charge::Plain;
    // Corpse positions and colours are parallel lists, so both grow together; the 0 shows that the
    // refresh overwrites it.
    units.corpses.positions.push_back({2, 2});
    units.corpses.colors.push_back(0);
    i64 gen = units.corpses.gen;
    // Unclamped, 1.5 x 255 is about 382, which does not fit in the red byte and would spill into
    // green.
    config.col_railgun[0] = 1.5f;  // clamps to 255
    unit_colors_refresh();
    const auto& c = units.colors;
    EXPECT_EQ(top(c[plain]), 255u);
    EXPECT_EQ(c[expl], rgb_of(175, 80, 255) | 1u << 24);
    EXPECT_EQ(c[swim], rgb_of(255, 105, 180) | 1u << 24);
    // Compares whole values, so the giant shares the plain zombie's shape byte of 255, unlike the
    // explosive and swimmer with 1.
    EXPECT_EQ(c[giant], c[plain]);
    EXPECT_EQ(c[nest], rgb_of(255, 219, 160) | 1u << 24);
    EXPECT_EQ(rgb(c[mortar]), rgb_of(232, 62, 168));  // a mortar keeps its colour
    EXPECT_EQ(c[mine], rgb_of(230, 51, 51));
    EXPECT_EQ(c[c4], rgb_of(255, 115, 13));
    EXPECT_EQ(units.corpses.colors[0], rgb_of(120, 120, 120) | 1u << 24);
    EXPECT_EQ(units.corpses.gen, gen + 1);
}

}  // namespace
