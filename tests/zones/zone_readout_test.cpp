// The zone readout line and the zone console commands.
#include <string>

#include "devtools/console_commands.h"
#include "state/tool_state.h"
#include "lang/lang.h"
#include "state/coop_state.h"
#include "state/flash.h"
#include "world/safezone_records.h"
#include "zone_fixture.h"
#include "zones/zone_readout.h"

// Both tests drive one global zone state: the helpers place civilians, read the readout line with
// its colour, and run console commands for their flashed reply. SetUp runs the base fixture first,
// then pins the limits that the expected texts spell out.
struct Zone_Readout_T : Zone_Board {
    void SetUp() override {
        Zone_Board::SetUp();
        config.bronze_percent = 0;
        config.wall_max_level = 4;
        config.barricade_hp = 1200;
        config.wall_line_max_total = 300;
        config.gate_width = 20;
        board(400, 400);
    }
    static void civilian_at(V2 p) {
        units.count += 1;
        units.kinds.push_back(Kind::Civilian);
        units.positions.push_back(p);
        units.n_civilian += 1;
    }
    static std::string line(u8 rgb[3]) {
        std::string s;
        safezone_draft_pct(rgb, &s);
        return s;
    }
    // The flash is emptied first, so a command that flashes nothing cannot pass on the reply of
    // the one before. Refusals come back as flash text too: console_run is expected to return true
    // for them as well.
    static std::string run(const char* cmd, V2 at = {}) {
        hud_flash = Hud_Flash{};
        EXPECT_TRUE(console_run(cmd, at)) << cmd;
        return std::string(flash_text());
    }
};

static const u8 GREEN[3] = {140, 255, 150}, YELLOW[3] = {255, 215, 90}, RED[3] = {255, 120, 100};
#define EXPECT_RGB(got, want) EXPECT_TRUE(std::equal(got, got + 3, want))

TEST_F(Zone_Readout_T, ReadoutTextsAndColours) {
    u8 rgb[3];
    // With 0 % needed, even a board without zones reads green.
    EXPECT_EQ(line(rgb), lang_get("hud.safezone.readout_wipe"));
    EXPECT_RGB(rgb, GREEN);
    config.bronze_percent = 20;
    EXPECT_EQ(line(rgb), lang_fill("hud.safezone.readout_need", {{"need", "20"}}));
    EXPECT_RGB(rgb, RED);

    // One civilian of five inside: exactly the 20 % needed.
    civilian_at({50, 50});
    // These four stand outside the square, so 1 of 5 is 20 %, and meeting the need exactly already
    // counts as enough.
    for (int i = 0; i < 4; ++i) civilian_at({300, 300});
    add(square(20, 20, 80, 80));
    // civilian_at writes to units alone, so the count key is reset by hand before the next
    // readout.
    zone_state.civ_count_key = -1;
    EXPECT_EQ(line(rgb), lang_fill("hud.safezone.readout_ok", {{"pct", "20"}, {"zones", "1"}, {"limit", "4"}}));
    EXPECT_RGB(rgb, GREEN);
    config.bronze_percent = 50;
    EXPECT_EQ(line(rgb), lang_fill("hud.safezone.readout",
                                   {{"pct", "20"}, {"need", "50"}, {"zones", "1"}, {"limit", "4"}}));
    EXPECT_RGB(rgb, YELLOW);
    // More zone groups than the limit: red whatever the shelter.
    config.safezone_free_zones = 1;
    // Far from the first square, so it forms a second group, and it holds no civilian, so the
    // share stays at 20 %.
    add(square(200, 200, 250, 250));
    EXPECT_EQ(line(rgb), lang_fill("hud.safezone.readout_too_many", {{"n", "2"}, {"max", "1"}}));
    EXPECT_RGB(rgb, RED);
}

TEST_F(Zone_Readout_T, ConsoleCommands) {
    EXPECT_EQ(run("zone limits"), "zones 0/4, land 0.0% of 30%, land $0 (paid $0)");
    EXPECT_EQ(run("fortify zone here", {10, 10}), "no safe zone under the cursor");
    add(square(100, 100, 200, 200), {}, true);
    // The point lies on the left wall, x = 100. Level 10 is cut to wall_max_level, 4, and 14400 HP
    // is 12 times barricade_hp.
    EXPECT_EQ(run("fortify zone here 10", {100, 150}), "walls at level 4: 14400 HP");
    EXPECT_EQ(zone_state.zones[0].levels, (std::vector<u8>{4, 4, 4, 4}));

    EXPECT_EQ(run("wall here 3", {300, 301}), lang_get("hud.wallline.too_short"));
    EXPECT_EQ(run("wall here 400", {200, 301}), lang_get("hud.wallline.too_long"));
    // rfind with position 0 tests the prefix only, leaving the rest of the reply open. Without a
    // number the wall is 40 m long, as "wall length" shows below.
    EXPECT_EQ(run("wall here", {300, 301}).rfind("wall laid: ", 0), 0u);
    // The square and one wall: a standalone wall is an entry in the zone list, and the two refused
    // ones left none.
    EXPECT_EQ(zone_state.zones.size(), 2u);
    EXPECT_EQ(run("wall length"), "standalone walls 40 m of 300 m");
    EXPECT_EQ(run("wall length 100"), "standalone walls 40 m of 100 m");

    EXPECT_EQ(run("gate here", {150, 250}), "no safe-zone wall under the cursor");
    EXPECT_EQ(run("gate here", {150, 100}).rfind("gate put in (1 gates, ", 0), 0u);
    // The same command on the same spot toggles the gate.
    EXPECT_EQ(run("gate here", {150, 100}), "gate taken out (0 left)");
    run("gate here", {150, 100});
    EXPECT_EQ(run("clear gates"), "1 gates taken out");
    EXPECT_TRUE(gate_plan.gate_spots.empty());

    // In a battle gates and fortify levels still change; a new wall would
    // rebuild the zones and is kept for planning.
    game_status.game_state = Game_State::Playing;
    EXPECT_EQ(run("wall here", {300, 351}), "safe zones can only be reshaped during planning");
    EXPECT_EQ(zone_state.zones.size(), 2u);
    EXPECT_EQ(run("gate here", {150, 100}).rfind("gate put in (1 gates, ", 0), 0u);
    EXPECT_EQ(run("clear gates"), "1 gates taken out");
    EXPECT_FALSE(zone_state.dirty) << "the zones stay as READY built them";
    config.wall_max_level = 5;
    // Without a number the walls go from 4 to 5, which the raised cap now permits.
    EXPECT_EQ(run("fortify zone here", {100, 150}), "walls at level 5: 28800 HP");
    // In a co-op battle the console would change this machine only.
    coop_state.battle_live = true;
    const std::string coop = "not during a co-op battle: the console changes this machine only";
    EXPECT_EQ(run("gate here", {150, 100}), coop);
    EXPECT_EQ(run("clear gates"), coop);
    EXPECT_EQ(run("fortify zone here", {100, 150}), coop);
    EXPECT_TRUE(gate_plan.gate_spots.empty());
    // coop_state is global, so the flag is cleared for whatever test runs next.
    coop_state.battle_live = false;
}
