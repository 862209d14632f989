// Removing entries from the menus: each removal asks first and acts only on
// yes; the status says "deleted" only when a file went; only the entry's own
// files are touched.
#include <gtest/gtest.h>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "menus/map_delete.h"
#include "state/menu_status.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

Scenario_Entry entry(const char* name, const char* map) {
    Scenario_Entry e;
    e.name = name;
    e.map = map;
    e.key = name;
    e.stages = 1;
    return e;
}

void answer_yes() {
    ASSERT_TRUE(confirm_modal.open);
    confirm_answer(119);
    EXPECT_FALSE(confirm_modal.open);
}

struct Map_Delete : ::testing::Test {
    Temp_Cwd cwd;
    bool dev = config.dev;
    void SetUp() override {
        confirm_modal = Confirm_Modal{};
        set_menu_status("");
    }
    void TearDown() override {
        config.dev = dev;
        confirm_modal = Confirm_Modal{};
        scenario_list.clear();
        menu_selected = -1;
    }
};

}  // namespace

TEST_F(Map_Delete, PlayerMapAsksThenDeletesItsFilesOnly) {
    Scenario_Entry mine = entry("My Town", "my_town");
    mine.user = true;
    mine.key = "mymap my_town";
    scenario_list = {entry("Campaign", "city"), mine};
    for (const char* ext : {".map", ".cmp", ".workshop", ".ref", ".warn"})
        put_file(std::string("steam_cloud/mymaps/my_town") + ext, "x");
    put_file("steam_cloud/mymaps/my_town2.map", "x");

    // A game campaign has nothing to delete here: no question.
    menu_ask_delete_user_map(0);
    EXPECT_FALSE(confirm_modal.open);
    menu_ask_delete_user_map(7);
    EXPECT_FALSE(confirm_modal.open);

    menu_ask_delete_user_map(1);
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, lang_fill("menu.confirm.delete_user_title", {{"name", "My Town"}}));
    EXPECT_TRUE(path_is_file("steam_cloud/mymaps/my_town.map"));  // nothing before yes
    answer_yes();
    for (const char* ext : {".map", ".cmp", ".workshop", ".ref", ".warn"})
        EXPECT_FALSE(path_exists(std::string("steam_cloud/mymaps/my_town") + ext)) << ext;
    EXPECT_TRUE(path_is_file("steam_cloud/mymaps/my_town2.map"));
    EXPECT_EQ(menu_status, lang_fill("custom.deleted", {{"name", "my_town"}}));

    // Nothing left to delete: the status does not claim a deletion.
    scenario_list = {mine};
    menu_ask_delete_user_map(0);
    answer_yes();
    EXPECT_EQ(menu_status, lang_fill("custom.not_deleted", {{"name", "my_town"}}));
    EXPECT_NE(lang_fill("custom.not_deleted", {{"name", "x"}}), lang_fill("custom.deleted", {{"name", "x"}}));

    // A map name that is no file name is refused without deleting anything.
    Scenario_Entry odd = mine;
    odd.map = "../keep";
    put_file("steam_cloud/keep.map", "x");
    scenario_list = {odd};
    menu_ask_delete_user_map(0);
    answer_yes();
    EXPECT_TRUE(path_is_file("steam_cloud/keep.map"));
}

TEST_F(Map_Delete, PlainMapOnlyInDeveloperModeAndOnlyInTheMapsFolder) {
    Scenario_Entry plain = entry("(default)", "town");
    plain.map_path = config.osm_maps_dir + "/town.map";
    put_file(plain.map_path, "x");
    scenario_list = {plain};

    config.dev = false;
    menu_ask_delete_default_map(0);
    EXPECT_FALSE(confirm_modal.open);

    config.dev = true;
    menu_ask_delete_default_map(0);
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, lang_fill("menu.confirm.delete_user_title", {{"name", "town"}}));
    answer_yes();
    EXPECT_FALSE(path_exists(plain.map_path));
    EXPECT_EQ(menu_status, lang_fill("custom.deleted", {{"name", "town"}}));

    // An entry whose path leads out of the maps folder deletes nothing.
    Scenario_Entry stray = entry("(default)", "town");
    stray.map_path = "elsewhere/town.map";
    put_file(stray.map_path, "x");
    scenario_list = {stray};
    menu_ask_delete_default_map(0);
    answer_yes();
    EXPECT_TRUE(path_is_file("elsewhere/town.map"));
    EXPECT_EQ(menu_status, lang_fill("custom.not_deleted", {{"name", "town"}}));

    // A campaign's entry is no plain map.
    Scenario_Entry cmp = entry("(default)", "town");
    cmp.file_path = "campaigns/town.cmp";
    scenario_list = {cmp};
    menu_ask_delete_default_map(0);
    EXPECT_FALSE(confirm_modal.open);
}

TEST_F(Map_Delete, UnsubscribeWithoutSteamSaysSo) {
    Scenario_Entry ws = entry("Their Town", "their_town");
    ws.workshop_id = 1234;
    scenario_list = {entry("Campaign", "city"), ws};
    menu_ask_unsubscribe(0);
    EXPECT_FALSE(confirm_modal.open);
    menu_ask_unsubscribe(1);
    ASSERT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, lang_fill("menu.confirm.unsub_title", {{"name", "Their Town"}}));
    EXPECT_EQ(map_delete_pending.workshop_id, 1234u);
    answer_yes();
    EXPECT_EQ(menu_status, lang_get("workshop.no_steam"));
}
