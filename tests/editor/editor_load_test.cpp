// Opening a map in the editor: the map's own files fill the builder, the
// stages and the side files; a campaign's override lines become settings;
// the ".ref" and ".warn" readers take only sound values.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/editor_files.h"
#include "editor/editor_load.h"
#include "editor/editor_ref.h"
#include "editor/editor_open.h"
#include "campaign/scenario_list.h"
#include "core/game_status.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "map/osm.h"
#include "platform/files.h"
#include "state/menu_status.h"
#include "support/temp_dir.h"

namespace {

Osm_Map small_map() {
    Osm_Map m;
    m.size[0] = 300;
    m.size[1] = 200;
    m.source = MAP_SOURCE_OSM;
    m.origin_lon = 13.0;
    m.origin_lat = 53.0;
    m.mx = 67000;
    m.my = 111000;
    m.building_points = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    Osm_Building b{};
    b.count = 4;
    b.id = 5;
    m.buildings = {b};
    m.road_points = {{0, 50}, {300, 50}};
    Osm_Shape r{};
    r.count = 2;
    r.road.width = 8;
    m.roads = {r};
    return m;
}

struct Editor_Load : ::testing::Test {
    Temp_Cwd cwd;
    void SetUp() override {
        builder_reset();
        editor = Editor_State{};
        dir_make_parent(mymaps_map_path("town"));
        ASSERT_TRUE(cache_write(mymaps_map_path("town"), small_map()));
    }
    void TearDown() override {
        ed_ref_drain();  // a restore starts a load thread: let it end, free its job
        builder_reset();
        editor = Editor_State{};
    }
};

}  // namespace

TEST_F(Editor_Load, MapWithoutCampaignOpensWithOneNewStage) {
    i64 uid = builder_cur_stage()->uid;
    editor.settings.difficulty = 4;
    ASSERT_TRUE(editor_load("town"));
    ASSERT_EQ(builder.stages.size(), 1u);
    EXPECT_EQ(builder.stages[0].uid, uid + 1);
    EXPECT_EQ(editor.display_name, "town");
    EXPECT_EQ(editor.settings.difficulty, 0);
    EXPECT_EQ(builder.buildings.size(), 1u);
    EXPECT_EQ(builder.roads.size(), 1u);
    EXPECT_FALSE(editor.status_error);
    EXPECT_FALSE(editor.ref.placed);

    // A map that cannot be read changes nothing but the status lines.
    set_menu_status("");
    EXPECT_FALSE(editor_load("gone"));
    EXPECT_FALSE(editor_load("bad name"));
    EXPECT_EQ(builder.buildings.size(), 1u);
    EXPECT_EQ(editor.map_stem, "town");
    EXPECT_TRUE(editor.status_error);
    EXPECT_FALSE(menu_status.empty());
}

TEST_F(Editor_Load, CampaignOverrideLinesBecomeSettings) {
    builder.bounds = {{-10, 4}, {100, 100}};
    Campaign c;
    Campaign_Stage s;
    s.override = "outbreak.spawns = 12\r\nno equals here\n  \n= 5\n";
    s.outline = {{1, 1}, {2, 1}, {2, 2}};
    s.spawns = {{{3, 3}, 7, 0}};
    c.stages = {s, Campaign_Stage{}};
    builder.cur_stage = 3;
    builder_load_campaign(c);
    ASSERT_EQ(builder.stages.size(), 2u);
    EXPECT_EQ(builder.cur_stage, 0);
    const Builder_Stage& st = builder.stages[0];
    ASSERT_EQ(st.settings.size(), 2u);
    EXPECT_EQ(st.settings[0].key, "outbreak.spawns");
    EXPECT_EQ(st.settings[0].value, "12");
    EXPECT_EQ(st.settings[1].key, "");
    EXPECT_EQ(st.settings[1].value, "5");
    EXPECT_EQ(st.outline[0].x, -9);  // moved by the bounds' corner
    EXPECT_EQ(st.spawns[0].pos.y, 7);
    EXPECT_EQ(builder_stage_int("outbreak.spawns"), 12);
}

TEST_F(Editor_Load, RefFileClampsAndSkipsBadValues) {
    struct Case {
        const char* text;
        f32 width, turn, opacity;
        bool shown;
    } cases[] = {
        {"turn = 540\nopacity = 0\nshown = 0", 500, 180, 0.1f, false},
        {"turn=-180\nshown=00\nwidth=0.2", 1, 180, 0.6f, true},
        {"width = nan\nturn = inf\nopacity = 1e400\nwidth = 99999999", 100000, 0, 0.6f, true},
        {"# width = 7\nwidth 8\nwidth = 12m\nopacity = 0.5\r\n", 500, 0, 0.5f, true},
    };
    for (const Case& c : cases) {
        Ed_Ref_File r = editor_ref_parse(c.text);
        EXPECT_FLOAT_EQ(r.width, c.width) << c.text;
        EXPECT_FLOAT_EQ(r.turn, c.turn) << c.text;
        EXPECT_FLOAT_EQ(r.opacity, c.opacity) << c.text;
        EXPECT_EQ(r.shown, c.shown) << c.text;
    }
    Ed_Ref_File r = editor_ref_parse("lon = 13.001\nlat = x\npath = a b.png");
    EXPECT_TRUE(r.has_lon);
    EXPECT_FALSE(r.has_lat);
    EXPECT_EQ(r.path, "a b.png");
}

TEST_F(Editor_Load, RefRestorePlacesOnceAndKeepsALoadedImage) {
    put_file(mymaps_ref_path("town"), "path = photo.png\nlon = 13.001\nlat = 53\nturn = 90\n");
    ASSERT_TRUE(editor_load("town"));
    EXPECT_TRUE(editor.ref.placed && editor.ref.loaded);
    EXPECT_NEAR(editor.ref.centre.x, 67, 0.01);
    EXPECT_FLOAT_EQ(editor.ref.turn, 90);
    editor.ref.missing = true;  // as if the loader had marked it; a reopen keeps the image
    editor.ref.loaded = true;
    ASSERT_TRUE(editor_load("town"));
    EXPECT_EQ(editor.ref.path, "photo.png");
    EXPECT_FALSE(editor.ref.missing);

    for (const char* text : {"path = photo.png\nlon = 2e6\nlat = 1", "lon = 1\nlat = 1", ""}) {
        put_file(mymaps_ref_path("town"), text);
        ASSERT_TRUE(editor_load("town"));
        EXPECT_FALSE(editor.ref.placed) << text;
        EXPECT_TRUE(editor.ref.path.empty()) << text;
    }
    put_file(mymaps_ref_path("town"), std::string(ED_SIDE_FILE_MAX + 1, '\n') + "path=p\nlon=1\nlat=1");
    ASSERT_TRUE(editor_load("town"));
    EXPECT_FALSE(editor.ref.placed);  // too big to be one
}

TEST_F(Editor_Load, WarnLinesDismissBridges) {
    std::vector<std::pair<f64, f64>> got;
    editor_warn_parse("bridge = 12.5 -3\nbridge = 1 2 3\nbridge = 4\nroad = 1 1\nbridge=\t7\t8\r\n"
                      "bridge = nan 1\nbridge = 2e6 1\nbridge = 1x 2",
                      &got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(12.5, -3.0));
    EXPECT_EQ(got[1], std::make_pair(7.0, 8.0));

    got.clear();
    editor_warn_parse("bridge = 1000000 1\nbridge = 1 -1000000\nbridge = 999999.5 -999999.5\n", &got);
    ASSERT_EQ(got.size(), 1u);  // a million out is too far
    EXPECT_EQ(got[0], std::make_pair(999999.5, -999999.5));

    // The comment line and skipped lines take no entry: entry 4096 is read,
    // 4097 and after it are not.
    got.clear();
    std::string many = "# the warnings\n\nbridge = 5\n";
    for (int i = 0; i < 5000; ++i) many += "bridge = " + std::to_string(i) + " 2\n";
    editor_warn_parse(many, &got);
    ASSERT_EQ(got.size(), ED_SIDE_FILE_ENTRIES);
    EXPECT_EQ(got.back().first, (f64)ED_SIDE_FILE_ENTRIES - 1);

    // A full file of the longest lines the editor writes is read back.
    std::string longest = "# the warnings\n";
    for (size_t i = 0; i < ED_SIDE_FILE_ENTRIES; ++i) longest += "bridge = -999999.123456789 -999999.123456789\n";
    put_file(mymaps_warn_path("town"), longest);
    ASSERT_TRUE(editor_load("town"));
    EXPECT_EQ(editor.dismissed_bridges.size(), ED_SIDE_FILE_ENTRIES);

    put_file(mymaps_warn_path("town"), "bridge = 1 2\n");
    editor.dismissed_bridges = {{9, 9}, {8, 8}};
    ASSERT_TRUE(editor_load("town"));
    ASSERT_EQ(editor.dismissed_bridges.size(), 1u);
    EXPECT_EQ(editor.dismissed_bridges[0].first, 1);
}

// A map opened from the Open list, or the editor opened on one, starts in
// plain editing with Select, whatever mode the map before was left in.
TEST_F(Editor_Load, AnOpenedMapLeavesExpandMapAndArmsSelect) {
    const App_Mode saved_mode = game_status.app_mode;
    editor_list_maps();
    ASSERT_EQ(editor_maps.size(), 1u);
    editor.expand_on = true;
    editor.tool = Ed_Tool::Road;
    editor.modal = Ed_Modal::Open;
    editor_open_pick(0);
    EXPECT_EQ(editor.modal, Ed_Modal::None);
    EXPECT_FALSE(editor.expand_on);
    EXPECT_EQ(editor.tool, Ed_Tool::Select);

    editor.expand_on = true;
    ASSERT_TRUE(editor_load_game("town", -1));
    EXPECT_FALSE(editor.expand_on);
    editor_maps.clear();
    game_status.app_mode = saved_mode;
}

TEST_F(Editor_Load, GameOpensOnAMenuEntryOrAnOwnMap) {
    const std::vector<Scenario_Entry> saved_list = scenario_list;
    const App_Mode saved_mode = game_status.app_mode;
    dir_make_parent("maps/x.map");
    ASSERT_TRUE(cache_write("maps/city.map", small_map()));
    Scenario_Entry e;
    e.name = "City";
    e.map = "city";
    e.map_path = "maps/city.map";
    scenario_list = {e};
    // One of the game's own maps: a developer save goes back to it, and it is
    // not among the player's maps yet, so it counts as unsaved.
    ASSERT_TRUE(editor_load_game("", 0));
    EXPECT_EQ(game_status.app_mode, App_Mode::Editor);
    EXPECT_EQ(editor.dev_stem, "city");  // the entry's name as a file name
    EXPECT_EQ(editor.display_name, "City");
    EXPECT_TRUE(editor.dirty);
    EXPECT_EQ(builder.buildings.size(), 1u);
    EXPECT_FALSE(editor_load_game("", 5));
    // An own map by name, a bad name, and an empty map.
    ASSERT_TRUE(editor_load_game("town", -1));
    EXPECT_FALSE(editor.dirty);
    EXPECT_FALSE(editor_load_game("no such", -1));
    ASSERT_TRUE(editor_load_game("", -1));
    EXPECT_TRUE(builder.buildings.empty());
    scenario_list = saved_list;
    game_status.app_mode = saved_mode;
}
