// The map welcome's body: Windows line ends, a paragraph's lines flowing
// together, wrapping at 60 cells on spaces, a word longer than a line cut,
// empty lines kept, and the 4000-byte cap
// never splitting a character.
#include <gtest/gtest.h>

#include <string>

#include "campaign/campaign.h"
#include "campaign/scenario_list.h"
#include "tips/map_welcome.h"

namespace {

TEST(Map_Welcome, BodyWrapsAndKeepsItsLines) {
    const std::string word60(60, 'w');
    struct Case {
        const char* name;
        std::string text, body;
    } cases[] = {
        {"windows line ends", "one\r\n\r\ntwo\r\n", "one\n\ntwo"},
        {"empty line kept", "a\n\nb", "a\n\nb"},
        {"a paragraph's lines flow together", "The old town\n  has walls\nall round.", "The old town has walls all round."},
        {"paragraph breaks kept", "a\nb\n\n\nc\nd", "a b\n\n\nc d"},
        {"joined lines wrap again", std::string(50, 'x') + "\n" + std::string(20, 'y'),
         std::string(50, 'x') + "\n" + std::string(20, 'y')},
        {"short lines fill a line", "one two\nthree four\nfive", "one two three four five"},
        {"trimmed", "  a b  ", "a b"},
        {"wraps on the last space", std::string(50, 'x') + " " + std::string(20, 'y'),
         std::string(50, 'x') + "\n" + std::string(20, 'y')},
        {"a long word is cut", word60 + "zz", word60 + "\nzz"},
    };
    for (const Case& c : cases) EXPECT_EQ(map_welcome_body(c.text), c.body) << c.name;
}

TEST(Map_Welcome, BodyStopsAtItsCapOnACharacter) {
    std::string text;
    for (int i = 0; i < 3000; i++) text += "\xC3\xA4 ";  // "ä " over and over
    const std::string body = map_welcome_body(text);
    EXPECT_LE(body.size(), MAP_WELCOME_BODY_MAX);
    EXPECT_GT(body.size(), MAP_WELCOME_BODY_MAX - 4);
    EXPECT_NE((unsigned char)body.back(), 0xC3) << "no half character at the end";
}

}  // namespace

namespace {

// The title names the scenario as the player knows it: the campaign's name or
// the list entry's display name, never the session log's short code.
TEST(Map_Welcome, TitleIsTheScenariosName) {
    const Campaign_Run saved = campaign_run;
    const std::vector<Scenario_Entry> list = scenario_list;
    scenario_list.clear();
    campaign_run.active = true;
    campaign_run.campaign.name = "Harbour Nights";
    campaign_run.map_path = "maps/harbour.map";
    EXPECT_EQ(map_welcome_title(), "Harbour Nights");
    campaign_run.campaign.name.clear();
    EXPECT_EQ(map_welcome_title(), "harbour");
    campaign_run = saved;
    scenario_list = list;
}

}  // namespace
