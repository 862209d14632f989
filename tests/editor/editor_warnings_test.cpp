// Cut-bridge warnings: which are taken and shown (near a dismissed one, off
// every road), dismissing one and the ".warn" file it writes, and taking the
// camera to one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_files.h"
#include "editor/editor_load.h"
#include "editor/editor_state.h"
#include "editor/editor_warnings.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "support/temp_dir.h"
#include "editor_doc_fixture.h"

namespace {

using Editor_Warnings = Editor_Doc_Board;

Ed_Road road(V2 a, V2 b, f32 width) { return Ed_Road{{a, b}, width, 0, 0}; }

}  // namespace

TEST_F(Editor_Warnings, DismissedOnesStayHiddenAndMarksFollowTheRoads) {
    // A drawn map: origin (0, 0), 111,320 m a degree.
    editor.dismissed_bridges = {ed_map_to_degrees({100, 100})};
    builder.roads = {road({0, 0}, {0, 50}, 10), road({100, 100}, {300, 100}, 8)};
    const std::vector<V2> found = {{129, 100}, {131, 100}, {500, 500}};
    editor_warnings_take(found, {0, 0});
    // 29 m from the dismissed one: hidden; 31 m: shown, on road 1; the third on no road.
    ASSERT_EQ(editor.warnings.size(), 2u);
    EXPECT_EQ(editor.warnings[0].road, 1);
    EXPECT_TRUE(editor.warnings[0].on_road);
    EXPECT_EQ(editor.warnings[1].road, -1);
    EXPECT_EQ(editor.warning_marks, (std::vector<V2>{{131, 100}, {500, 500}}));
    ASSERT_EQ(editor.warn_positions.size(), 12u);
    EXPECT_EQ(editor.warn_colours, std::vector<u32>(12, 219u | 41u << 8 | 41u << 16 | 179u << 24));
    EXPECT_EQ(editor.warn_positions[0], (V2{119, 88}));
    EXPECT_EQ(editor.warn_positions[2], (V2{143, 112}));

    // Its road gone, the warning hides; a road drawn back through it shows it.
    builder.roads.pop_back();
    editor_warnings_list();
    EXPECT_EQ(editor.warning_marks, (std::vector<V2>{{500, 500}}));
    builder.roads.push_back(road({131, 0}, {131, 200}, 0));
    editor_warnings_list();
    EXPECT_EQ(editor.warning_marks.size(), 2u);
    EXPECT_EQ(editor.warnings[0].road, 1);

    // The shift moves saved-map points into the editor's metres.
    editor_warnings_take(std::vector<V2>{{31, 0}}, {100, 100});
    EXPECT_EQ(editor.warning_marks, (std::vector<V2>{{131, 100}}));
}

TEST_F(Editor_Warnings, RoadReach) {
    builder.roads = {road({0, 0}, {100, 0}, 10), road({0, 5}, {100, 5}, 2), Ed_Road{{{50, 0}}, 50, 0, 0}};
    const struct {
        V2 p;
        i64 preferred, want;
    } cases[] = {
        {{50, 9}, -1, 0},     // within 5 + 4 of the first road
        {{50, 9}, 1, 1},      // both reach: the preferred one
        {{50, 9.5f}, -1, 1},  // only the second (1 + 4 from y 5)
        {{50, 10.5f}, 0, -1},
        {{109, 0}, -1, 0},    // past the end, within reach of the end point
        {{50, 0}, 2, 0},      // a road of one point reaches nothing
        {{50, 9}, 7, 0},      // a preferred index outside the list
    };
    for (const auto& c : cases) EXPECT_EQ(editor_warning_road(c.p, c.preferred), c.want) << c.p.x << "," << c.p.y;
}

TEST_F(Editor_Warnings, DismissingWritesTheWarnFile) {
    Temp_Cwd cwd;
    editor.map_stem = "town";
    builder.geo_origin[0] = 13;
    builder.geo_origin[1] = 53;
    builder.geo_scale[0] = 67000;
    builder.geo_scale[1] = 111320;
    editor_warnings_take(std::vector<V2>{{670, 1113.2f}, {670, 1113.2f}, {0, 0}}, {0, 0});
    editor_warning_dismiss(3);  // outside the list: nothing
    EXPECT_TRUE(editor.dismissed_bridges.empty());
    std::string text;
    EXPECT_FALSE(file_read_all(mymaps_warn_path("town"), &text, 4096));

    editor_warning_dismiss(0);
    EXPECT_EQ(editor.status, lang_get("editor.status.warning_dismissed"));
    EXPECT_FALSE(editor.status_error);
    // One of the two rows at that spot goes; the other stays until taken again.
    EXPECT_EQ(editor.warnings.size(), 2u);
    editor_warning_dismiss(1);
    ASSERT_TRUE(file_read_all(mymaps_warn_path("town"), &text, 4096));
    EXPECT_EQ(text,
              "# Brindlemark map editor: the warnings dismissed on this map, by where they were found.\n"
              "bridge = 13.010000000 53.010000000\n"
              "bridge = 13.000000000 53.000000000\n");
    std::vector<std::pair<f64, f64>> back;
    editor_warn_parse(text, &back);
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(back[i].first, editor.dismissed_bridges[i].first, 1e-9);
        EXPECT_NEAR(back[i].second, editor.dismissed_bridges[i].second, 1e-9);
    }
    // Taken again, the dismissed spots stay hidden.
    editor_warnings_take(std::vector<V2>{{670, 1113.2f}, {0, 0}}, {0, 0});
    EXPECT_TRUE(editor.warning_marks.empty());

    // Nothing dismissed: the file goes.
    editor.dismissed_bridges.clear();
    editor_warn_store();
    EXPECT_FALSE(file_read_all(mymaps_warn_path("town"), &text, 4096));
}

TEST_F(Editor_Warnings, GoToZoomsOnTheMark) {
    const Camera_Window saved = camera_window;
    camera_window = {1280, 800, 1};
    editor_warnings_take(std::vector<V2>{{400, -300}}, {0, 0});
    camera.centre = {1, 2};
    camera.zoom = camera.zoom_target = 0.5f;
    camera.glide_on = true;
    editor_warning_go_to(1);  // one past the last mark: nothing
    EXPECT_FLOAT_EQ(camera.zoom, 0.5f);
    EXPECT_TRUE(camera.glide_on);

    editor_warning_go_to(0);
    const f32 zoom = camera_zoom_clamp(688.0f / 320);
    EXPECT_FLOAT_EQ(camera.zoom, zoom);
    EXPECT_FLOAT_EQ(camera.zoom_target, zoom);
    EXPECT_NEAR(camera.centre.x, 400 + 80 / zoom, 1e-3);
    EXPECT_NEAR(camera.centre.y, -300 - 8 / zoom, 1e-3);
    EXPECT_FALSE(camera.glide_on);
    camera_window = saved;
}
