// Test play and the play match: what the types view paints each building by
// (the game's own class assignment and density thinning over the editor's
// buildings and places), the refusal of a map without buildings, and the way
// back from a test play to the editor with its view and tool.
#include <gtest/gtest.h>

#include "editor_doc_fixture.h"

#include <string>

#include "config/config.h"
#include "core/game_status.h"
#include "editor/editor_buildings.h"
#include "editor/editor_files.h"
#include "editor/editor_play.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "platform/files.h"
#include "state/camera_view.h"
#include "support/temp_dir.h"

namespace {

struct Editor_Play : ::testing::Test {
    Config saved_config = config;
    Camera saved_camera = camera;
    App_Mode saved_mode = game_status.app_mode;
    void SetUp() override {
        editor = Editor_State{};
        builder_reset();
    }
    void TearDown() override {
        editor = Editor_State{};
        builder_reset();
        config = saved_config;
        camera = saved_camera;
        game_status.app_mode = saved_mode;
    }
};

}  // namespace

TEST_F(Editor_Play, TypesViewColours) {
    const u32 fuel = rgba8_pack(config.col_class_fuel), rescue = rgba8_pack(config.col_class_rescue);
    const u32 other = rgba8_pack(config.col_class_view_other);
    struct Case {
        u8 cls;
        bool typed;
        u32 want;
    };
    const Case cases[] = {
        {1, true, fuel},
        {2, true, rgba8_pack(config.col_class_armory)},
        {3, true, rgba8_pack(config.col_class_civic)},
        {4, true, rescue}, {5, true, rescue}, {6, true, rescue},
        {7, true, rgba8_pack(config.col_class_trade)},
        {0, false, other},
        {9, false, other},
    };
    for (const Case& c : cases) EXPECT_EQ(ed_types_colour(c.cls, c.typed), c.want) << (int)c.cls;
    // A typed building the thinning left plain: the building colour, lightened.
    const u32 lit = ed_types_colour(0, true);
    EXPECT_NE(lit, other);
    EXPECT_NE(lit, rgba8_pack(config.col_building));
    EXPECT_EQ(lit & 0xff, (u32)(std::clamp(config.col_building[0] * 0.75f + 0.25f, 0.0f, 1.0f) * 255 + 0.5f));
}

TEST_F(Editor_Play, MatchThinsByDensityUnlessZeroOrFlagged) {
    // Three fuel stations in one thinning square (sides 20, 30 and 10 m; the
    // smallest one's place was chosen in the editor, so it is never dropped)
    // and a plain shop.
    builder.buildings = {ed_square(0, 0, 20), ed_square(100, 0, 30), ed_square(200, 0, 10), ed_square(300, 0, 20)};
    const i32 gas = builder_place_cat("travel_and_transportation/fueling_station/gas_station");
    const i32 shop = builder_place_cat("shopping/clothing_store");
    builder.places = {{{10, 10}, gas, 0}, {{110, 10}, gas, 0}, {{205, 5}, gas, 1}, {{310, 10}, shop, 0}};
    builder_bounds_update();
    config.class_density_cell = 550;
    const i64 all[] = {0, 1, 2, 3};
    const u8 cand[] = {1, 1, 1, 1};
    u8 cls[4], typed[4];
    config.class_density_max = 1;
    ed_play_match(all, cand, nullptr, cls, typed);
    EXPECT_EQ(cls[0], 0);  // thinned: still typed
    EXPECT_EQ(cls[1], 1);  // the largest
    EXPECT_EQ(cls[2], 1);  // flagged
    EXPECT_EQ(cls[3], 0);
    for (u8 t : typed) EXPECT_EQ(t, 1);

    // Density 0: no thinning.
    config.class_density_max = 0;
    ed_play_match(all, cand, nullptr, cls, typed);
    EXPECT_EQ(cls[0], 1);
    EXPECT_EQ(cls[1], 1);
    EXPECT_EQ(cls[2], 1);

    // A rectangle that leaves the first place out; a building that is no
    // candidate is not counted in its square.
    config.class_density_max = 1;
    const Rect left_out{{50, -100}, {400, 100}};
    const u8 not_second[] = {1, 0, 1, 1};
    ed_play_match(all, not_second, &left_out, cls, typed);
    EXPECT_EQ(typed[0], 0);
    EXPECT_EQ(cls[0], 0);
    EXPECT_EQ(cls[1], 1);
    EXPECT_EQ(cls[2], 1);
}

TEST_F(Editor_Play, TestPlayRefusedWithoutBuildings) {
    builder.roads.push_back({{{0, 0}, {100, 0}}, 10, 0, 0});
    editor.map_stem = "roads";
    game_status.app_mode = App_Mode::Editor;
    editor_test_play(Ed_Save_Action::Play);
    EXPECT_FALSE(editor.test_playing);
    EXPECT_TRUE(editor.status_error);
    EXPECT_EQ(game_status.app_mode, App_Mode::Editor);
    // Nothing but a play starts one.
    builder.buildings = {ed_square(0, 0, 10)};
    editor_test_play(Ed_Save_Action::Save);
    EXPECT_FALSE(editor.test_playing);
}

TEST_F(Editor_Play, ReturnRestoresZoomAndToolOrLandsInTheMenu) {
    Temp_Cwd cwd;
    dir_make_parent(mymaps_map_path("one"));
    Osm_Map m;
    m.size[0] = m.size[1] = 100;
    m.mx = m.my = 111000;
    ASSERT_TRUE(cache_write(mymaps_map_path("one"), m));
    put_file(mymaps_cmp_path("one"), "name = One\n");

    editor.test_playing = true;
    editor.play_name = "one";
    editor.play_centre = {12, 34};
    editor.play_zoom = 3.5f;
    editor.play_tool = Ed_Tool::Road;
    editor.dev_stem = "dev";
    game_status.app_mode = App_Mode::Play;
    editor_return_from_play();
    EXPECT_FALSE(editor.test_playing);
    EXPECT_EQ(game_status.app_mode, App_Mode::Editor);
    EXPECT_EQ(editor.map_stem, "one");
    EXPECT_EQ(editor.tool, Ed_Tool::Road);
    EXPECT_EQ(camera.zoom, 3.5f);
    EXPECT_EQ(camera.centre.x, 12);
    EXPECT_EQ(editor.dev_stem, "dev");

    editor.test_playing = true;
    editor.play_name = "gone";
    game_status.app_mode = App_Mode::Play;
    editor_return_from_play();
    EXPECT_FALSE(editor.test_playing);
    EXPECT_EQ(game_status.app_mode, App_Mode::Menu);
}
