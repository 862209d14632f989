// The player's maps on disk: the open list skips bad names and sorts by
// title, a blank map starts empty with one stage, and deleting a map removes
// its files and says so only when the map file went.
#include <gtest/gtest.h>

#include "config/config.h"
#include "core/game_status.h"
#include "editor/editor_files.h"
#include "editor/editor_open.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "platform/files.h"
#include "state/camera_view.h"
#include "support/temp_dir.h"

namespace {

Osm_Map tiny_map() {
    Osm_Map m;
    m.size[0] = 100;
    m.size[1] = 100;
    m.mx = m.my = 111000;
    return m;
}

struct Editor_Files : ::testing::Test {
    Temp_Cwd cwd;
    void SetUp() override {
        editor = Editor_State{};
        dir_make_parent(mymaps_map_path("x"));
    }
    void TearDown() override {
        editor = Editor_State{};
        editor_maps.clear();
        builder_reset();
    }
    void add(const char* name, const char* title) {
        ASSERT_TRUE(cache_write(mymaps_map_path(name), tiny_map()));
        if (title) put_file(mymaps_cmp_path(name), std::string("name = ") + title + "\n");
    }
};

}  // namespace

TEST_F(Editor_Files, ListSkipsBadNamesAndSortsByTitle) {
    add("one", "b");
    add("two", "A");
    add("three", nullptr);
    add("has blank", "c");
    editor_list_maps();
    ASSERT_EQ(editor_maps.size(), 3u);
    EXPECT_EQ(editor_maps[0].title, "A");
    EXPECT_EQ(editor_maps[1].title, "b");
    EXPECT_EQ(editor_maps[2].title, "three");
    EXPECT_EQ(editor_maps[2].stages, 1);
    EXPECT_TRUE(editor_files_exist("one"));
    EXPECT_FALSE(editor_files_exist("three"));
}

TEST_F(Editor_Files, BlankMapHasOneStageAndNoName) {
    builder.buildings.push_back({{{0, 0}, {1, 0}, {1, 1}}});
    editor.map_stem = "old";
    camera.centre = {50, 50};
    editor_blank();
    EXPECT_TRUE(builder.buildings.empty());
    EXPECT_EQ(builder.stages.size(), 1u);
    EXPECT_EQ(builder.source, MAP_SOURCE_NONE);
    EXPECT_EQ(builder.geo_scale[0], 111320.0);
    EXPECT_TRUE(editor.map_stem.empty());
    EXPECT_EQ(camera.centre.x, 0);
    EXPECT_EQ(camera.zoom, 1.5f);
    EXPECT_FALSE(editor.status.empty());
    EXPECT_FALSE(editor.status_error);
}

TEST_F(Editor_Files, DeleteRemovesTheSetAndKeepsTheOpenDocument) {
    add("one", "One");
    for (const char* ext : {".ref", ".warn", ".workshop"}) put_file(std::string(MYMAPS_DIR) + "/one" + ext, "x");
    put_file(std::string(MYMAPS_DIR) + "/one_other.ref", "x");
    editor.map_stem = "one";
    editor_list_maps();
    editor_delete_map(0);
    for (const char* ext : {".map", ".cmp", ".ref", ".warn", ".workshop"})
        EXPECT_FALSE(path_exists(std::string(MYMAPS_DIR) + "/one" + ext)) << ext;
    EXPECT_TRUE(path_exists(std::string(MYMAPS_DIR) + "/one_other.ref"));
    EXPECT_TRUE(editor_maps.empty());
    EXPECT_TRUE(editor.map_stem.empty());
    EXPECT_TRUE(editor.dirty);
    EXPECT_FALSE(editor.status_error);
    editor_delete_map(0);  // outside the list: nothing
    EXPECT_EQ(editor_delete_files("../one"), 0);
}

TEST_F(Editor_Files, DeleteThatLeavesTheMapSaysSo) {
    add("one", "One");
    editor_list_maps();
    // A folder where the map was: the removal fails and the map stays listed.
    ASSERT_TRUE(file_delete(mymaps_map_path("one")));
    ASSERT_TRUE(dir_make(mymaps_map_path("one")));
    put_file(mymaps_map_path("one") + "/inside", "x");
    editor_delete_map(0);
    EXPECT_TRUE(path_exists(mymaps_map_path("one")));
    EXPECT_TRUE(editor.status_error);
}

// Opening the editor from a stage (a test play's way back) drops the stage's
// settings layer before the configuration is read again.
TEST_F(Editor_Files, OpeningDropsTheStageSettings) {
    const Game_Status saved = game_status;
    config_files.stage_text = "zombie.hp = 123\n";
    config_load();
    ASSERT_EQ(config.zombie_hp, 123.0f);
    ASSERT_TRUE(editor_load_game("", -1));
    EXPECT_TRUE(config_files.stage_text.empty());
    EXPECT_NE(config.zombie_hp, 123.0f);
    EXPECT_EQ(game_status.app_mode, App_Mode::Editor);
    game_status = saved;
    config_load();
}
