// The editor's interface records: the canvas size, line splitting, number
// text, the toast's geometry and clock, the toolbar's layout, the grid's
// steps and which screen points the interface takes.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "editor/builder_frame.h"
#include "editor/editor_state.h"
#include "editor/editor_doc.h"
#include "editor/editor_input.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "editor/editor_view.h"
#include "install/builder.h"
#include "mods/publish.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "text/text.h"
#include "text/text_state.h"
#include "text/ui_layers.h"

namespace {

struct Editor_Ui : ::testing::Test {
    Camera_Window saved_window = camera_window;
    V2 saved_mouse = input.mouse_pos;
    void SetUp() override {
        editor = Editor_State{};
        ed_widgets.clear();
    }
    void TearDown() override {
        editor = Editor_State{};
        ed_widgets.clear();
        ed_texts.clear();
        toast_lines.clear();
        camera_window = saved_window;
        input.mouse_pos = saved_mouse;
    }
};

std::vector<std::string> lines_of(std::string_view text, i64 width) {
    std::vector<Ed_Text> out;
    ed_txt_lines(&out, 0, 0, text, width, ED_DIM, false, 1);
    std::vector<std::string> s;
    for (const Ed_Text& t : out) s.emplace_back(t.text);
    return s;
}

}  // namespace

TEST_F(Editor_Ui, CanvasSizeFollowsWindowDpiAndSetting) {
    struct Case {
        f32 w, h, dpi, ui, cw;
    } cases[] = {
        {1280, 800, 1, 1, 1280},        {2560, 1600, 2, 1, 1280},  {1920, 1080, 1.5f, 1, 1920 / 1.3125f},
        {1024, 600, 1, 1, 1024},        {1280, 800, 1, 0.3f, 2560}, {1280, 800, 1, 0.75f, 1280 / 0.75f},
        {1280, 800, 1, 1.1f, 1280},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ui_canvas(c.w, c.h, c.dpi, c.ui).w, c.cw) << c.w << " " << c.ui;
}

TEST_F(Editor_Ui, LinesBreakAtSpacesAndDropBlankLines) {
    EXPECT_TRUE(lines_of("", 20).empty());
    EXPECT_EQ(ed_txt_lines(nullptr, 0, 7, "", 20, ED_DIM, false, 12), 7);
    EXPECT_EQ(lines_of("one\n\ntwo", 20), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(lines_of("aaaa bbbb cccc", 10), (std::vector<std::string>{"aaaa bbbb", "cccc"}));
    // A space within the first third of the fitted bytes is no break: the line is cut hard.
    EXPECT_EQ(lines_of("a bbbbbbbbbbbbbbb", 9), (std::vector<std::string>{"a bbbbbbb", "bbbbbbbb"}));
    EXPECT_EQ(lines_of("\nx", 20), (std::vector<std::string>{"", "x"}));
    // Widths under 8 cells count as 8.
    EXPECT_EQ(lines_of("abcdefghij", 2), (std::vector<std::string>{"abcdefgh", "ij"}));
    EXPECT_EQ(ed_longest_line("ab\nabcd"), 4);
    EXPECT_EQ(ed_longest_line(""), 0);
}

TEST_F(Editor_Ui, ThousandsAndFullArena) {
    ed_arena_use(0, true);
    struct Case {
        i64 n;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1005, "1,005"}, {1000000, "1,000,000"},
                 {1234567, "1,234,567"}, {-5, "-5"}, {-1234, "-1,234"}};
    for (const Case& c : cases) EXPECT_EQ(ed_thousands(c.n), c.text);
    std::string big(ED_ARENA_SIZE, 'x');
    EXPECT_EQ(ed_arena_text(big).size(), ED_ARENA_SIZE - 40);  // cut to the room left
    EXPECT_TRUE(ed_thousands(5).empty());
    ed_arena_use(0, true);
}

TEST_F(Editor_Ui, ToastGeometryAndClock) {
    editor_status_set("editor.status.snap_off", true, {});
    ASSERT_FALSE(editor.toast.empty());
    // No Save button: the toast hangs from the canvas's middle.
    editor.toast_age = 1;
    Ed_Toast_Rect r = editor_toast_rect_on(300);
    ASSERT_TRUE(r.shown);
    EXPECT_GE(r.x1 - r.x0, 240);
    EXPECT_LE(r.x1 - r.x0, 276);
    EXPECT_FLOAT_EQ(r.y0, 60);
    EXPECT_FLOAT_EQ((r.x0 + r.x1) / 2, 150);
    // A Save button moves the anchor under it.
    Ed_Widget save;
    save.act = Ed_Act::Save;
    save.x0 = 900;
    save.x1 = 1000;
    ed_widgets.push_back(save);
    r = editor_toast_rect_on(1280);
    EXPECT_FLOAT_EQ(r.pointer_x, 950);
    EXPECT_FLOAT_EQ(ed_toast_hold_limit(144), 9);
    EXPECT_FLOAT_EQ(ed_toast_hold_limit(9), 4);

    // A click on it at 0.31 s passes; at 0.32 s it sends the toast away.
    camera_window.width = 1280;
    camera_window.height = 800;
    editor.toast_age = 0.31f;
    editor_layout_toolbar();  // as the click lays it out
    r = editor_toast_rect();
    App_Event ev;
    ev.type = App_Event_Type::Mouse_Down;
    ev.mouse_button = App_Mouse_Button::Left;
    ev.mouse_x = (r.x0 + r.x1) / 2;
    ev.mouse_y = (r.y0 + r.y1) / 2;
    editor_event(ev, {});
    EXPECT_LT(editor.toast_hide, 0);
    editor.toast_age = 0.32f;
    editor_event(ev, {});
    EXPECT_EQ(editor.toast_hide, 0);
}

TEST_F(Editor_Ui, ToolbarLaysOutAtTwoSizes) {
    for (V2 size : {V2{1280, 800}, V2{1920, 1080}}) {
        camera_window.width = size.x;
        camera_window.height = size.y;
        editor_layout_toolbar();
        V2 ui = ed_ui_size();
        const Ed_Widget* exit = nullptr;
        const Ed_Widget* fit = nullptr;
        i64 tools = 0;
        for (const Ed_Widget& w : ed_widgets) {
            if (w.act == Ed_Act::Exit) exit = &w;
            if (w.act == Ed_Act::Fit) fit = &w;
            if (w.act == Ed_Act::Arm_Tool) {
                ++tools;
                EXPECT_EQ(w.x0, 8);
                EXPECT_EQ(w.x1, 204);
                EXPECT_EQ(w.active, w.payload == (i64)Ed_Tool::Select);
            }
        }
        ASSERT_TRUE(exit && fit);
        EXPECT_EQ(tools, 12);
        EXPECT_FLOAT_EQ(exit->x1, ui.x - 12);
        EXPECT_FLOAT_EQ(exit->y0, 8);
        EXPECT_FLOAT_EQ(fit->x1, ui.x - 12);
        EXPECT_FLOAT_EQ(fit->y1, ui.y - 17);
    }
}

TEST_F(Editor_Ui, GridStepsAndInterfaceBands) {
    EXPECT_EQ(ed_grid_step(22), 1);
    EXPECT_EQ(ed_grid_step(21.9f), 2);
    EXPECT_EQ(ed_grid_step(0.001f), 10000);
    EXPECT_EQ(ed_grid_major(50), 2);
    EXPECT_EQ(ed_grid_major(20), 5);
    EXPECT_EQ(ed_grid_major(10), 5);

    camera_window.width = 1280;
    camera_window.height = 800;
    EXPECT_TRUE(builder_ui_blocks({211, 400}));
    EXPECT_FALSE(builder_ui_blocks({212, 400}));
    EXPECT_TRUE(builder_ui_blocks({600, 47}));
    EXPECT_TRUE(builder_ui_blocks({1280 - 371, 400}));
    // The publish dialog over the editor takes the pointer too.
    publish_state.open = true;
    EXPECT_TRUE(builder_ui_blocks({600, 400}));
    publish_state.open = false;
    editor.modal = Ed_Modal::Help;
    EXPECT_TRUE(builder_ui_blocks({600, 400}));
}

TEST_F(Editor_Ui, ReadoutMeasuresWhatThePointerDraws) {
    const Camera saved = camera;
    camera_window = {1280, 800, 1};
    camera = Camera{};
    camera.zoom = camera.zoom_target = 1;
    input.mouse_pos = {670, 360};  // world (30, 40)
    Editor_State& e = editor;
    auto len = [](f32 m) { return std::string(editor_len_text(m)); };
    EXPECT_EQ(builder_readout_text(), "");
    e.draft = {{0, 0}};
    EXPECT_EQ(builder_readout_text(), len(50));
    e.draft.clear();
    e.drag = Ed_Drag::No_Civ_Place;
    e.press_point = {30, 0};
    EXPECT_EQ(builder_readout_text(), len(40));
    e.drag = Ed_Drag::None;
    e.tool = Ed_Tool::Box;
    e.draft_pending = true;
    e.draft_first = {-10, 10};
    EXPECT_EQ(builder_readout_text(), len(40) + " x " + len(30));
    e.drag = Ed_Drag::Ref_Corner;  // the picture's width wins over the rest
    e.ref.width = 1500;
    EXPECT_EQ(builder_readout_text(), len(1500));
    camera = saved;
}

TEST_F(Editor_Ui, ColourPresetsWrapAndMarkTheMapChanged) {
    const Config_Files saved = config_files;
    editor.settings.ground = Map_Ground::Night;
    editor_cycle_ground(true);
    EXPECT_EQ(editor.settings.ground, Map_Ground::Asphalt);
    editor_cycle_ground(false);
    EXPECT_EQ(editor.settings.ground, Map_Ground::Night);
    EXPECT_EQ(config_files.ground_style, (u8)Map_Ground::Night);
    EXPECT_TRUE(editor.dirty);
    editor_cycle_buildings(false);
    EXPECT_EQ(editor.settings.buildings, Map_Buildings::Night);
    config_files = saved;
    config_load();
    editor_doc_reset();  // the steps' snapshots
}

// With the types view on, the places in view between the panels carry their
// type's label, at most 120 of them; far out, or with the view off, none.
TEST_F(Editor_Ui, TypeLabelsOfThePlacesInView) {
    const Camera saved_camera = camera;
    const std::vector<Ed_Place> saved_places = builder.places;
    const std::vector<std::string> saved_types = builder.place_types;
    camera_window = Camera_Window{};
    camera = Camera{};
    camera.zoom = camera.zoom_target = 2;
    builder.place_types = {"school"};
    builder.places.clear();
    builder.places.push_back({{155, 0}, 0, 0});  // under the right panel (x 950 of 1280)
    builder.places.push_back({{0, 0}, 3, 0});    // no such type
    for (int i = 0; i < 200; ++i) builder.places.push_back({{(f32)(i - 100), 10}, 0, 0});
    editor.types_view = true;
    std::vector<Ed_Type_Spot> spots = editor_type_label_spots(1280, 800);
    ASSERT_EQ(spots.size(), ED_TYPE_SPOTS_MAX);
    EXPECT_NEAR(spots[0].at.x, 640 - 200, 0.01);  // the first in-view place, x -100 m
    EXPECT_FALSE(spots[0].label.empty());
    camera.zoom = 1.19f;
    EXPECT_TRUE(editor_type_label_spots(1280, 800).empty());
    camera.zoom = 2;
    editor.types_view = false;
    EXPECT_TRUE(editor_type_label_spots(1280, 800).empty());
    camera = saved_camera;
    builder.places = saved_places;
    builder.place_types = saved_types;
}

// Fitting the view: the map's box plus its margin fills the view between the
// panels, centred there; an empty map looks at the origin at zoom 1.5.
TEST_F(Editor_Ui, ViewFitCentresTheMapBetweenThePanels) {
    const Camera saved_camera = camera;
    const std::vector<Ed_Building> saved_buildings = builder.buildings;
    const i32 saved_source = builder.source;
    camera_window = {1280, 800, 1};
    camera = Camera{};
    camera.glide_on = camera.glide_zoom_on = true;
    // Nothing another test left on the map (roads, water, places) may widen the box.
    builder_reset();
    builder.source = MAP_SOURCE_NONE;
    builder.buildings.clear();
    Ed_Building b;
    b.points = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    b.bbox_min = {0, 0};
    b.bbox_max = {100, 50};
    builder.buildings.push_back(b);
    builder_view_fit(0);
    // Margin max(8, 20) = 20 m: 140 x 90 m into 696 x 688 UI units.
    const f32 zoom = 696.0f / 140.0f;
    EXPECT_FLOAT_EQ(camera.zoom, zoom);
    EXPECT_FLOAT_EQ(camera.zoom_target, zoom);
    EXPECT_NEAR(camera.centre.x, 50 + 80 / zoom, 1e-3);
    EXPECT_NEAR(camera.centre.y, 25 - 8 / zoom, 1e-3);
    EXPECT_FALSE(camera.glide_on || camera.glide_zoom_on);
    builder.buildings.clear();
    builder_view_fit(0);
    EXPECT_EQ(camera.centre.x, 0);
    EXPECT_EQ(camera.centre.y, 0);
    EXPECT_FLOAT_EQ(camera.zoom, 1.5f);
    camera = saved_camera;
    builder.buildings = saved_buildings;
    builder.source = saved_source;
    builder_bounds_update();
}

// A label takes the disabled colour before the active one, as the button's
// fill does: a switched-on button that cannot be clicked reads as disabled.
TEST_F(Editor_Ui, LabelColourGoesDisabledFirst) {
    const struct {
        bool enabled, active;
        u8 r, g, b;
    } cases[] = {
        {false, true, 100, 103, 112},
        {false, false, 100, 103, 112},
        {true, true, 255, 240, 160},
        {true, false, 232, 235, 242},
    };
    for (const auto& c : cases) {
        Ed_Widget w;
        w.x0 = 0, w.y0 = 0, w.x1 = 120, w.y1 = 30;
        w.text = "ok";
        w.enabled = c.enabled;
        w.active = c.active;
        text_color((u8)1, (u8)2, (u8)3);
        ed_draw_label_block(w);
        EXPECT_EQ(text_state.color, text_pack_color(c.r, c.g, c.b, 255)) << c.enabled << c.active;
    }
}
