// The debrief's battle hints: the first broken wall cell of the battle (the
// earliest, then the lowest cell), the crowd and the guns covering it, and the
// first swimmer seen inside a calm zone, both in map coordinates.
#include <gtest/gtest.h>

#include "install/install.h"
#include "zones/battle_hints.h"
#include "zone_fixture.h"
#include "zones/ammo.h"

namespace {

struct Hint_Board : Zone_Board {
    V2 saved_offset{};
    void SetUp() override {
        Zone_Board::SetUp();
        board(200, 200);
        game_status.game_state = Game_State::Playing;
        add(square(40, 40, 120, 120), {}, true);  // cells 20..59 inside
        safezone_refresh();
        append_unit({80, 80}, Kind::Civilian, 1);
        saved_offset = install_world.crop_offset;
        install_world.crop_offset = {1000, 2000};
    }
    void TearDown() override {
        install_world.crop_offset = saved_offset;
        battle_hints = Battle_Hints{};
        Zone_Board::TearDown();
    }
};

}  // namespace

TEST_F(Hint_Board, FirstBreachRecordsTheEarliestLowestCellAndTheGunsCoveringIt) {
    append_unit({70, 61}, Kind::Sniper, 0);  // row 1: faces the breach
    append_unit({70, 63}, Kind::Sniper, 0);  // row 2: faces away
    append_unit({70, 65}, Kind::Mortar, 0);  // row 3: gone by the breach
    units.dirs[1] = {-1, 0};
    units.dirs[2] = {1, 0};
    append_unit({44, 60}, Kind::Zombie, 1);
    append_unit({190, 190}, Kind::Zombie, 1);
    units_recount();
    safezone_battle_begin();
    tips_battle_begin();
    ASSERT_EQ(battle_hints.gun_cover.size(), 3u);
    for (Gun_Cover& g : battle_hints.gun_cover) g.min_range = 0, g.range = 100;
    battle_hints.gun_cover[2].id = -1;

    battle_hints_step();
    EXPECT_FALSE(battle_hints.first_breach.seen);  // nothing broke yet

    // Two cells of the west wall break on the same tick; the lower index wins.
    const i64 cols = buildings.cols;
    const i64 a = 40 * cols + 19, b = 30 * cols + 19;
    buildings.broken_cells.push_back({a, 5});
    buildings.broken_cells.push_back({b, 5});
    battle_hints_step();
    const First_Breach& fb = battle_hints.first_breach;
    ASSERT_TRUE(fb.seen);
    EXPECT_FLOAT_EQ(fb.point.x, 1000 + 39.0f);
    EXPECT_FLOAT_EQ(fb.point.y, 2000 + 61.0f);
    EXPECT_EQ(fb.zombies_near, 1);
    EXPECT_EQ(fb.horde, 2);
    EXPECT_EQ(fb.guns_standing, 1);  // the sniper facing away does not count
    EXPECT_EQ(fb.guns_lost, 1);
    EXPECT_EQ(fb.lost_kind, Kind::Mortar);

    // Taken once: a later break changes nothing.
    buildings.broken_cells.push_back({20 * cols + 19, 1});
    battle_hints_step();
    EXPECT_FLOAT_EQ(battle_hints.first_breach.point.y, 2000 + 61.0f);
}

TEST_F(Hint_Board, SwimmerHintTakesTheFirstSwimmerInACalmZoneOnTheFifteenthTick) {
    append_unit({180, 180}, Kind::Zombie, 1);  // outside every zone
    append_unit({90, 90}, Kind::Zombie, 1);    // inside
    units.ztypes[1] = units.ztypes[2] = Zombie_Type::Swimmer;
    units_recount();
    units.swimmer_count = 2;
    safezone_battle_begin();
    tips_battle_begin();
    units.tick = 16;
    battle_hints_step();
    EXPECT_FALSE(battle_hints.swim_hint_seen);
    units.tick = 30;
    battle_hints_step();
    ASSERT_TRUE(battle_hints.swim_hint_seen);
    EXPECT_FLOAT_EQ(battle_hints.swim_hint_point.x, 1090.0f);
    EXPECT_FLOAT_EQ(battle_hints.swim_hint_point.y, 2090.0f);
}
