/*
 * Feeds short campaign texts to the parser and checks which values it keeps, clamps or drops, then
 * checks that what the writer produces reads back the same. Everything runs on strings in memory,
 * so the tests share no state and can run in any order. In the cases here a bad value leaves its
 * field at the default or at its earlier value, and reading goes on. The writer tests depend on
 * the parser's rules, since comment marks and inherited spawn points must survive the trip through
 * text.
 */
#include <gtest/gtest.h>
#include "campaign/campaign.h"

namespace {

Campaign parse(const char* t) { return campaign_parse(t); }

}  // namespace

TEST(CampaignFile, StagesAndBlocks) {
    Campaign a = parse("[playarea]\n1 2\n3 4\n5 6\n");
    ASSERT_EQ(a.stages.size(), 1u);
    EXPECT_EQ(a.stages[0].outline.size(), 3u);

    // Blocks ahead of any [stage] header belong to the first stage, so a header after them opens
    // the second. Text with no block at all still yields one stage.
    Campaign b = parse("[playarea]\n1 2\n3 4\n[stage]\n[playarea]\n7 8\n");
    ASSERT_EQ(b.stages.size(), 2u);
    EXPECT_EQ(b.stages[0].outline.size(), 2u);
    EXPECT_EQ(b.stages[1].outline.size(), 1u);

    Campaign none = parse("name = x\n");
    EXPECT_EQ(none.stages.size(), 1u);

    // CRLF lines, comments, an unknown block, a broken header.
    Campaign c = parse("; c\r\nname = A # B\r\n[]\r\n[junk]\r\nname = no\r\n[stage\r\n[stage]\r\n[override]\r\n  zombie.hp = 3  \r\n");
    // A # inside a value is part of it. The "name = no" line falls in the unknown block, and
    // "[stage" without its bracket does not end that block. The real [stage] finds no stage
    // content before it, so it names the first stage and adds none.
    EXPECT_EQ(c.name, "A # B");
    ASSERT_EQ(c.stages.size(), 1u);
    EXPECT_EQ(c.stages[0].override, "zombie.hp = 3\n");

    // A 65th stage and all after it are dropped.
    std::string many;
    // The first [stage] adds no extra stage, so the text asks for 70.
    for (int i = 0; i < 70; ++i) many += "[stage]\n[playarea]\n1 1\n";
    EXPECT_EQ(campaign_parse(many).stages.size(), 64u);
}

TEST(CampaignFile, KeyRules) {
    struct Case {
        const char* text;
        i64 difficulty;
        f32 land;
        size_t civilians;
    };
    // Bad or out-of-range values leave 0 or an empty list. The upper limits 100000 and 100000000
    // are themselves allowed. One bad entry empties the whole civilians list: "1 2 x" keeps none,
    // not two.
    const Case cases[] = {
        {"difficulty = 3", 3, 0, 0},
        {"difficulty = 6", 0, 0, 0},
        {"difficulty = 2.0", 0, 0, 0},
        {"land_km2 = 0", 0, 0, 0},
        {"land_km2 = 100001", 0, 0, 0},
        {"land_km2 = 100000", 0, 100000, 0},
        {"civilians = 0 100000000", 0, 0, 2},
        {"civilians = 1 2 x", 0, 0, 0},
        {"civilians = 100000001", 0, 0, 0},
    };
    for (const Case& k : cases) {
        Campaign c = parse(k.text);
        EXPECT_EQ(c.difficulty, k.difficulty) << k.text;
        EXPECT_EQ(c.land_km2, k.land) << k.text;
        EXPECT_EQ(c.civilians.size(), k.civilians) << k.text;
    }
    // Unlike surplus stages, a list that is too long is not cut down but dropped whole.
    std::string sixty_five = "civilians =";
    for (int i = 0; i < 65; ++i) sixty_five += " 1";
    EXPECT_TRUE(campaign_parse(sixty_five).civilians.empty());
    EXPECT_EQ(parse("ground = Snow").ground, Map_Ground::Asphalt);
    EXPECT_EQ(parse("ground = snow").ground, Map_Ground::Snow);
    EXPECT_EQ(parse("buildings = brick").buildings, Map_Buildings::Brick);
    EXPECT_EQ(parse("buildings = White").buildings, Map_Buildings::Tan);  // names are matched case and all
    EXPECT_EQ(parse("people_per_building_area = 0.05").people_per_building_area, 0.05f);
    EXPECT_EQ(parse("people_per_building_area = 9").people_per_building_area, 0.0f);  // out of the key's range
    // Control characters are removed and the ends trimmed. The literal is split because a and b
    // are hex digits and would otherwise be read as part of the \x01 escape.
    EXPECT_EQ(parse("subtitle = \x01" "ab\x7f c  ").subtitle, "ab c");
    EXPECT_TRUE(parse("origin_lon = 1\norigin_lat = 2\nmap_mx = 3\nmap_my = 4").geo_valid);
    // The frame is valid only with all four numbers readable and in range: trailing text after a
    // number or a negative scale spoils it.
    EXPECT_FALSE(parse("origin_lon = 1x\norigin_lat = 2\nmap_mx = 3\nmap_my = 4").geo_valid);
    EXPECT_FALSE(parse("origin_lon = 1\norigin_lat = 2\nmap_mx = -3\nmap_my = 4").geo_valid);
    // A value no map frame can have leaves the field as it was.
    Campaign far = parse("origin_lon = 1\norigin_lat = 2\nmap_mx = 3\nmap_my = 4\nmap_my = 11E301\norigin_lon = 1e300");
    EXPECT_EQ(far.map_my, 4);
    EXPECT_EQ(far.origin_lon, 1);
    EXPECT_TRUE(far.geo_valid);
    // The keys of a generated campaign change nothing.
    Campaign g = parse("name = N\ncustom = 1\ncustom_country = de\ncustom_radius = 5.0\n");
    EXPECT_EQ(g.name, "N");
}

TEST(CampaignFile, SpawnsAndWelcome) {
    Campaign s = parse("[spawns]\n10 20 99999 -3\n1 2\n10000000 5\n1\n");
    // A line is x, y, count, radius, the last two optional. The count is held to 5000 and a
    // negative radius becomes 0. The lines with a coordinate of 10000000 and with a single number
    // are dropped, leaving two.
    ASSERT_EQ(s.stages[0].spawns.size(), 2u);
    EXPECT_EQ(s.stages[0].spawns[0].count, 5000);
    EXPECT_EQ(s.stages[0].spawns[0].radius, 0);
    EXPECT_EQ(s.stages[0].spawns[1].count, 0);

    // Each stage holds the earlier stages' points first.
    Campaign n = parse("[spawns]\n1 1\n2 2\n[stage]\n[spawns]\n9 9\n9 9\n3 3\n[stage]\n[spawns]\n9 9\n");
    ASSERT_EQ(n.stages.size(), 3u);
    // The first lines of a later block stand for the inherited points, and their own positions are
    // ignored. Stage 2 inherits (1, 1) and (2, 2), so its two "9 9" lines change nothing and only
    // "3 3" is new. Stage 3 lists one line but still holds all three.
    ASSERT_EQ(n.stages[1].spawns.size(), 3u);
    EXPECT_EQ(n.stages[1].spawns[2].pos.x, 3);
    EXPECT_EQ(n.stages[1].spawns[1].pos.x, 2);
    EXPECT_EQ(n.stages[2].spawns.size(), 3u);

    // A radius under a twentieth of a metre is still a radius when written and read back.
    Campaign tiny = parse("[spawns]\n100 100 x .0012\n");
    ASSERT_EQ(tiny.stages[0].spawns.size(), 1u);
    std::string once = campaign_write_text(tiny);
    // The unreadable count becomes 0 and the radius is written as 0.1, not rounded down to 0.
    // Writing the reread campaign must give the same text.
    EXPECT_NE(once.find("100.00 100.00 0 0.1\n"), std::string::npos) << once;
    EXPECT_EQ(campaign_write_text(campaign_parse(once)), once);

    Campaign w = parse("[welcome]\nHello\n\n  # indented\n# comment\nWorld\n\n\n[stage]\n");
    // Only a # in the first column makes a comment; an indented one is text and loses its indent.
    // Inner blank lines stay, trailing ones go.
    EXPECT_EQ(w.welcome, "Hello\n\n# indented\nWorld");
    EXPECT_EQ(w.stages.size(), 1u);
}

TEST(CampaignFile, RoundTrip) {
    Campaign c;
    c.name = "Town";
    c.map = "town";
    c.difficulty = 4;
    c.land_km2 = 2.5f;
    c.subtitle = "Sub";
    c.people_per_building_area = 0.006f;
    c.ground = Map_Ground::Night;
    c.buildings = Map_Buildings::Slate;
    c.civilians = {10, 20};
    c.welcome = "Line one\n#hash line\n\nLast";
    c.origin_lon = 13.25;
    c.origin_lat = 53.5;
    c.map_mx = 66240;
    c.map_my = 111320;
    c.stages.resize(2);
    c.stages[0].override = "zombie.hp = 3\n";
    c.stages[0].spawns = {{{1, 2}, 0, 0}, {{3, 4}, 7, 0}};
    c.stages[0].outline = {{0, 0}, {10, 0}, {10, 10}};
    // Starts with stage 1's two points, because reading puts those first in any case; other points
    // here would not come back.
    c.stages[1].spawns = {{{1, 2}, 0, 0}, {{3, 4}, 7, 0}, {{5, 6}, 3, 12.5f}};
    c.stages[1].outline = {{0, 0}, {5, 5}};  // two points: no block
    std::string text = campaign_write_text(c);
    EXPECT_NE(text.find("people_per_building_area = 0.006\n"), std::string::npos) << text;
    // The writer puts a blank before a welcome line that starts with #, which would otherwise be
    // read as a comment. The parser trims it again.
    EXPECT_NE(text.find("\n #hash line\n"), std::string::npos) << text;
    Campaign r = campaign_parse(text);
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.map, c.map);
    EXPECT_EQ(r.difficulty, 4);
    EXPECT_EQ(r.land_km2, 2.5f);
    EXPECT_EQ(r.subtitle, "Sub");
    EXPECT_EQ(r.people_per_building_area, 0.006f);
    EXPECT_EQ(r.ground, Map_Ground::Night);
    EXPECT_EQ(r.buildings, Map_Buildings::Slate);
    EXPECT_EQ(r.civilians, c.civilians);
    EXPECT_EQ(r.welcome, c.welcome);
    EXPECT_TRUE(r.geo_valid);
    ASSERT_EQ(r.stages.size(), 2u);
    EXPECT_EQ(r.stages[0].override, c.stages[0].override);
    EXPECT_EQ(r.stages[1].spawns.size(), 3u);
    EXPECT_EQ(r.stages[1].spawns[2].radius, 12.5f);
    EXPECT_EQ(r.stages[0].outline.size(), 3u);
    EXPECT_TRUE(r.stages[1].outline.empty());
    // The texts match even though the two-point outline is lost, since the first writing already
    // left it out.
    EXPECT_EQ(campaign_write_text(r), text);

    // One stage: a scenario, no [stage] header, read back as one stage.
    Campaign one;
    one.map = "m";
    std::string t1 = campaign_write_text(one);
    // rfind with position 0 can match only at the very start, so this tests that the text begins
    // with the line.
    EXPECT_EQ(t1.rfind("# Brindlemark scenario -- plays m.map under these conditions.\n", 0), 0u);
    EXPECT_EQ(t1.find("[stage]"), std::string::npos);
}
