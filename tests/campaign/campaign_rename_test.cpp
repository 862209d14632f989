// The developer's campaign rename: order.txt and the [perks] block follow a
// campaign file's new stem, line ends and untouched lines kept.
#include <gtest/gtest.h>

#include "campaign/campaign_rename.h"
#include "config/config.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

std::string read(const std::string& p) {
    std::string s;
    EXPECT_TRUE(file_read_all(p, &s)) << p;
    return s;
}

}  // namespace

TEST(CampaignRename, OrderAndPerksFollowTheNewStem) {
    Temp_Cwd cwd;
    put_file("campaigns/order.txt", "# first\nBoston_MA.cmp\n  Miami_FL  \nBoston_MA_2\n");
    const std::string perks =
        "[perks]\r\n"
        "campaign_extra_zones  =  Boston_MA   # the perk's campaign\r\n"
        "# campaign_quick_deploy = Boston_MA\r\n"
        "campaign_weak_bridges = Boston_MA_2\r\n"
        "[other]\r\n"
        "campaign_extra_zones = Boston_MA\r\n";
    put_file("my.ini", perks);
    std::string saved_path = config_files.config_path;
    config_files.config_path = "my.ini";
    campaign_files_renamed("campaigns/Boston_MA.cmp", "campaigns/Boston_Massachusetts.cmp");
    config_files.config_path = saved_path;

    EXPECT_EQ(read("campaigns/order.txt"), "# first\nBoston_Massachusetts\n  Miami_FL  \nBoston_MA_2\n");
    std::string want = perks;
    want.replace(want.find("Boston_MA   #"), 9, "Boston_Massachusetts");
    EXPECT_EQ(read("my.ini"), want);
}

TEST(CampaignRename, EveryLineTheReadersTakeFollowsAndNoOther) {
    Temp_Cwd cwd;
    // The configuration reads each of these as a perk's campaign: a header
    // with blanks or a comment after it, a ";" comment, a dotted key before
    // the first header; "[]" changes no section.
    put_file("cfg.ini",
             "perks.campaign_hot_fire = Old\n"
             "[ perks ] # the perks\n"
             "campaign_extra_zones = Old ; was Boston\n"
             "[]\n"
             "campaign_fall_gas=Old\n"
             "campaign_blast_gas = Old#glued\n"
             "[perks_old]\n"
             "campaign_weak_bridges = Old\n");
    std::string err;
    ASSERT_TRUE(text_file_rewrite("cfg.ini", "Old", "New", perks_line_rename, &err));
    EXPECT_EQ(read("cfg.ini"),
              "perks.campaign_hot_fire = New\n"
              "[ perks ] # the perks\n"
              "campaign_extra_zones = New ; was Boston\n"
              "[]\n"
              "campaign_fall_gas=New\n"
              "campaign_blast_gas = Old#glued\n"
              "[perks_old]\n"
              "campaign_weak_bridges = Old\n");
    // order.txt lines as the campaign list reads them: blanks trimmed (a
    // no-break space is no blank there), one ".cmp" dropped.
    put_file("order.txt", " Old.cmp \nOld\xc2\xa0\nOld.cmp.cmp\n");
    ASSERT_TRUE(text_file_rewrite("order.txt", "Old", "New", order_line_rename, &err));
    EXPECT_EQ(read("order.txt"), "New\nOld\xc2\xa0\nOld.cmp.cmp\n");
}

TEST(CampaignRename, RewriteRules) {
    Temp_Cwd cwd;
    // The new stem listed already: the old line goes instead.
    put_file("a/order.txt", "Old\nNew.cmp\n");
    std::string err;
    EXPECT_TRUE(text_file_rewrite("a/order.txt", "Old", "New", order_line_rename, &err));
    EXPECT_EQ(read("a/order.txt"), "New.cmp\n");

    // Windows line ends stay; a file without a final newline gains one.
    put_file("b.txt", "x\r\nOld");
    EXPECT_TRUE(text_file_rewrite("b.txt", "Old", "New", order_line_rename, &err));
    EXPECT_EQ(read("b.txt"), "x\r\nNew\r\n");

    // Nothing to change: the file is not written.
    put_file("c.txt", "Other\nkeep", 1000);
    i64 t = file_mtime_ns("c.txt");
    EXPECT_TRUE(text_file_rewrite("c.txt", "Old", "New", order_line_rename, &err));
    EXPECT_EQ(file_mtime_ns("c.txt"), t);

    // A missing file reports and writes nothing.
    EXPECT_FALSE(text_file_rewrite("none.txt", "Old", "New", order_line_rename, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(path_exists("none.txt"));

    // A scenario rename touches its folder's order.txt but not the configuration.
    put_file("s/order.txt", "Old\n");
    put_file("cfg.ini", "[perks]\ncampaign_extra_zones = Old\n");
    std::string saved_path = config_files.config_path, saved_scn = config.osm_scenarios_dir;
    config_files.config_path = "cfg.ini";
    config.osm_scenarios_dir = "s/";
    campaign_files_renamed("s/Old.scn", "s/New.scn");
    EXPECT_EQ(read("s/order.txt"), "New\n");
    EXPECT_EQ(read("cfg.ini"), "[perks]\ncampaign_extra_zones = Old\n");

    // Outside the configured campaign folders nothing is edited.
    put_file("elsewhere/order.txt", "Old\n");
    campaign_files_renamed("elsewhere/Old.cmp", "elsewhere/New.cmp");
    campaign_files_renamed("s/x/Old.scn", "s/New.scn");
    config_files.config_path = saved_path;
    config.osm_scenarios_dir = saved_scn;
    EXPECT_EQ(read("elsewhere/order.txt"), "Old\n");
    EXPECT_EQ(read("cfg.ini"), "[perks]\ncampaign_extra_zones = Old\n");
}

TEST(CampaignRename, TargetFollowsTheSanitizedNameAndClashesOnlyWithTheExactName) {
    struct Case {
        const char* path;
        const char* name;
        const char* target;
        bool rename;
    } cases[] = {
        {"campaigns/Boston_MA.cmp", "Boston, Massachusetts", "campaigns/Boston_Massachusetts.cmp", true},
        {"campaigns/Boston_MA.cmp", "Boston MA!", "campaigns/Boston_MA.cmp", false},
        {"c:\\maps\\Old.scn", "New one", "c:\\maps\\New_one.scn", true},
        {"Old", "New", "New", true},
        {"a.b/Old.cmp", "?", "a.b/scenario.cmp", true},
    };
    for (const Case& c : cases) {
        Rename_Target t = dev_cmp_rename_target(c.path, c.name);
        EXPECT_EQ(t.path, c.target) << c.path << " " << c.name;
        EXPECT_EQ(t.rename, c.rename) << c.path << " " << c.name;
    }

    Temp_Cwd cwd;
    put_file("campaigns/Boston_MA.cmp", "x");
    put_file("campaigns/Boston_Massachusetts.cmp", "x");
    EXPECT_TRUE(dev_cmp_rename_clash("campaigns/Boston_MA.cmp", "Boston Massachusetts"));
    // Another case is another file here, so no clash.
    EXPECT_FALSE(dev_cmp_rename_clash("campaigns/Boston_MA.cmp", "boston massachusetts"));
    // Saving under its own stem is no clash with itself.
    EXPECT_FALSE(dev_cmp_rename_clash("campaigns/Boston_MA.cmp", "Boston MA"));
}
