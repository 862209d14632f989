// The sandbox rules: the slider value rule and value text, one line per key
// in the rules file, co-op refusals told from failed writes, control bytes
// refused, the reset, and the spawn tool's cap and disc.
#include <cmath>

#include "globe/sandbox.h"
#include "globe/sandbox_panel.h"
#include "mods_test_util.h"

// Follows a sandbox rule from the slider to the file: a track position becomes a value and its
// text, a text editor places that value on one line of the rules file, and the setter decides
// whether it may be written. The setter tests share the rules file, the rules in memory and the
// co-op state, so their steps build on each other and their order matters. The slider, text and
// spawn tests call functions with tables of inputs and need no fixture.
struct SandboxRules : Mods_Fixture {};

TEST(SandboxSlider, ValuesAndTheirTexts) {
    const Sandbox_Range cooldown{0.002, 0.5, false}, hp{1, 100, true}, wide{0, 1000, false};
    const struct {
        const char* name;
        Sandbox_Range r;
        f32 x;  // on a track from 0 to 1000
        f64 value;
        const char* text;
    } cases[] = {
        {"fractional keeps three digits", cooldown, 6.9759f, 0.00547, "0.0055"},
        {"whole rounds halves away from zero", hp, 505, 51, "51"},
        {"fractional 123.4 snaps to 123", wide, 123.4f, 123, "123"},
        {"left of the track", hp, -50, 1, "1"},
        {"right of the track", cooldown, 5000, 0.5, "0.5"},
        {"zero stays zero", wide, 0, 0, "0"},
    };
    for (const auto& c : cases) {
        // The value runs linearly along the track and is then rounded, to a whole number or to
        // three significant digits. For cooldown, 0.002 + 0.498 * 0.0069759 is about 0.005474,
        // which gives 0.00547. Positions off the track are held at its ends.
        const f64 v = sandbox_slider_value(c.r, 0, 1000, c.x);
        EXPECT_NEAR(v, c.value, 1e-9) << c.name;
        EXPECT_EQ(sandbox_value_text(v, c.r.whole), c.text) << c.name;
    }
    const struct {
        f64 v;
        bool whole;
        const char* text;
    } texts[] = {{1.5, false, "1.5"}, {2.0, false, "2"}, {0.00347, false, "0.0035"},
                 {2.5, true, "3"},    {-2.5, true, "-3"}, {-0.00001, false, "0"}};
    // The expected texts fit four decimals with trailing zeros dropped. Whole values round halves
    // away from zero, so -2.5 gives -3, and a tiny negative number reads "0", without a minus
    // sign.
    for (const auto& t : texts) EXPECT_EQ(sandbox_value_text(t.v, t.whole), t.text) << t.v;
}

TEST(SandboxSlider, EveryRuleHasARange) {
    for (i64 r = 0; r < SANDBOX_RULE_COUNT; ++r) {
        const Sandbox_Range range = sandbox_rule_range(r);
        EXPECT_LE(range.min, range.max) << SANDBOX_RULES[r].key;
    }
}

TEST(ModTextSet, RewritesOneLineInPlace) {
    const struct {
        const char* name;
        const char* text;
        const char* key;
        const char* value;
        const char* out;
    } cases[] = {
        {"new file", "", "zombie.hp", "9", "[zombie]\nhp = 9\n"},
        {"last match wins", "[zombie]\nhp = 1\nspeed = 2\nhp = 3\n", "zombie.hp", "9",
         "[zombie]\nhp = 1\nspeed = 2\nhp = 9\n"},
        {"comment kept", "[zombie]\nhp = 1 # health\n", "zombie.hp", "9", "[zombie]\nhp = 9   # health\n"},
        {"commented line taken back", "[zombie]\n# hp = 4\n", "zombie.hp", "9", "[zombie]\nhp = 9\n"},
        {"after the section's last line", "[zombie]\nspeed = 2\n\n[fire]\na = 1\n", "zombie.hp", "9",
         "[zombie]\nspeed = 2\nhp = 9\n\n[fire]\na = 1\n"},
        {"new section after a blank", "[fire]\na = 1\n", "zombie.hp", "9", "[fire]\na = 1\n\n[zombie]\nhp = 9\n"},
        {"CR-LF kept", "[zombie]\r\nhp = 1\r\n", "zombie.hp", "9", "[zombie]\r\nhp = 9\r\n"},
        {"a prefix is another key", "[zombie]\nhp_max = 5\n", "zombie.hp", "9", "[zombie]\nhp_max = 5\nhp = 9\n"},
        {"empty value comments out", "[zombie]\nhp = 1\n", "zombie.hp", "", "[zombie]\n# hp = 1\n"},
        {"no section", "a = 1\n", "hp", "9", "a = 1\n"},
        // Headers the readers pass over leave the section as it was.
        {"a header without a name", "[zombie]\n[ ]\nhp = 1\n", "zombie.hp", "9", "[zombie]\n[ ]\nhp = 9\n"},
        {"a header without its bracket", "[zombie]\n[oops\nhp = 1\n", "zombie.hp", "9", "[zombie]\n[oops\nhp = 9\n"},
    };
    // The last matching line is the one in force, so it is the one rewritten, and earlier
    // duplicates stay. An empty value turns the line into a comment, and a later set can take such
    // a line back. A key without a section has no place to go and leaves the text unchanged.
    for (const auto& c : cases) EXPECT_EQ(mod_text_set(c.text, c.key, c.value), c.out) << c.name;
}

TEST_F(SandboxRules, SetKeepsOneLineAndTellsRefusalsApart) {
    EXPECT_EQ(sandbox_rules_set("zombie.hp", "5"), Sandbox_Set::Done);
    EXPECT_EQ(sandbox_rules_set("zombie.hp", "7"), Sandbox_Set::Done);
    std::string text;
    ASSERT_TRUE(file_read_all(SANDBOX_RULES_FILE, &text));
    EXPECT_EQ(text, "[zombie]\nhp = 7\n");
    std::string v;
    EXPECT_TRUE(sandbox_rule_find("zombie.hp", &v));
    EXPECT_EQ(v, "7");
    EXPECT_FALSE(sandbox_rule_find("zombie.speed", &v));

    // Control bytes could add lines of their own.
    EXPECT_EQ(sandbox_rules_set("zombie.hp", "8\n[sandbox]\nunit_cap = 1"), Sandbox_Set::Bad_Value);
    EXPECT_EQ(sandbox_rules_set("zombie.hp", "8\x7f"), Sandbox_Set::Bad_Value);

    // A co-op guest plays with the host's rules: refused, nothing written.
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    EXPECT_EQ(sandbox_rules_set("zombie.hp", "9"), Sandbox_Set::Locked);
    // Back to solo play; as a guest, the write test below would get Locked before it reached the
    // file.
    coop_state = Coop_State{};
    ASSERT_TRUE(file_read_all(SANDBOX_RULES_FILE, &text));
    EXPECT_EQ(text, "[zombie]\nhp = 7\n");

    // A file that cannot be written leaves the rules as they were.
    dir_remove_tree("steam_cloud/sandbox");
    put_file("steam_cloud/sandbox", "not a folder");
    EXPECT_EQ(sandbox_rules_set("zombie.hp", "9"), Sandbox_Set::Write_Failed);
    EXPECT_TRUE(sandbox_rule_find("zombie.hp", &v));
    EXPECT_EQ(v, "7");
}

TEST_F(SandboxRules, ResetDeletesTheFileEvenWhenNeverWritten) {
    // No file exists yet: the reset has to cope with having nothing to delete.
    sandbox_rules_reset();
    EXPECT_FALSE(path_exists(SANDBOX_RULES_FILE));
    ASSERT_EQ(sandbox_rules_set("walls.hp", "300"), Sandbox_Set::Done);
    ASSERT_TRUE(path_exists(SANDBOX_RULES_FILE));
    sandbox_rules_reset();
    EXPECT_FALSE(path_exists(SANDBOX_RULES_FILE));
    EXPECT_FALSE(sandbox_rule_find("walls.hp", nullptr));
}

TEST(SandboxSpawn, CapAndDisc) {
    const struct {
        i64 index, live, cap, n;
    } counts[] = {
        {1, 499950, 500000, 50}, {1, 500000, 500000, 0}, {0, 0, 500000, 100},
        {3, 0, 500000, 50000},   {9, 0, 500000, 50000},  {2, 600000, 500000, 0},
    };
    // The index picks a batch size, 100 at 0 and 50000 at 3, and an index past the end takes the
    // largest. The batch is then cut to the room under the cap: 500000 - 499950 leaves 50, and a
    // count already over the cap gives 0, not a negative number.
    for (const auto& c : counts)
        EXPECT_EQ(sandbox_spawn_count(c.index, c.live, c.cap), c.n) << c.index << " " << c.live;

    const struct {
        V2 at;
        i64 n;
        V2 world;
        V2 centre;
        f32 radius;
    } discs[] = {
        {{0, 0}, 10000, {5000, 4000}, {161, 161}, 160},
        {{5000, 10}, 100, {5000, 4000}, {4983, 17}, 16},
        {{300, 300}, 1, {5000, 4000}, {300, 300}, 8},
        {{3, 300}, 10000, {100, 4000}, {50, 300}, 160},
    };
    for (const auto& d : discs) {
        // The radius grows with the square root of the count, 1.6 * 100 = 160 for 10000, but is at
        // least 8. The centre is kept the radius plus 1 from the world's edges, so x = 5000 with
        // radius 16 becomes 4983. In a world 100 wide a radius of 160 cannot fit, and the centre
        // goes to the middle, 50.
        const Sandbox_Disc s = sandbox_spawn_disc(d.at, d.n, d.world);
        EXPECT_NEAR(s.radius, d.radius, 1e-3) << d.n;
        EXPECT_NEAR(s.centre.x, d.centre.x, 1e-3) << d.n;
        EXPECT_NEAR(s.centre.y, d.centre.y, 1e-3) << d.n;
    }
}
