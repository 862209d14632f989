// EXPAND MAP's switch and its click: which maps may grow, which squares a
// click queues (and why it queues nothing), and a failed square queued again.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "editor/builder_expand.h"
#include "editor/editor_expand.h"
#include "editor/editor_input.h"
#include "editor/editor_state.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "state/camera_view.h"
#include "state/input_state.h"

namespace {

struct Editor_Expand : ::testing::Test {
    Camera saved_camera = camera;
    Camera_Window saved_window = camera_window;
    std::string saved_url = config.custom_data_url;
    void SetUp() override {
        editor = Editor_State{};
        builder_reset();
        camera_window = {1280, 800, 1};
        // A map made from the server's data, one square of it loaded.
        builder.source = MAP_SOURCE_GEODATA;
        builder.geo_known = true;
        builder.geo_scale[0] = builder.geo_scale[1] = 111320;
        builder.tile_size = 1000;
        builder.expand_fetched.insert({0, 0});
        config.custom_data_url = "http://127.0.0.1:1/data";
    }
    void TearDown() override {
        editor = Editor_State{};
        builder_reset();
        camera = saved_camera;
        camera_window = saved_window;
        config.custom_data_url = saved_url;
    }
};

TEST_F(Editor_Expand, ClickRulesInOrder) {
    struct Case {
        V2 at;
        const char* key;
        bool error;
        size_t queue;
    };
    const Case cases[] = {
        {{500, 500}, "editor.expand.have_it", false, 0},
        {{-3500, 4999}, "editor.expand.queued", false, 1},        // four squares off: near enough
        {{-3200, 4100}, "editor.expand.already_queued", false, 1},  // the same square
        {{5100, 0}, "editor.expand.too_far", true, 1},            // five squares off
        {{1500, -200}, "editor.expand.queued", false, 2},
    };
    for (const Case& c : cases) {
        Expand_Click r = q_enqueue(c.at);
        EXPECT_STREQ(r.key, c.key) << c.at.x << " " << c.at.y;
        EXPECT_EQ(r.error, c.error) << c.key;
        EXPECT_EQ(builder.expand_queue.size(), c.queue) << c.key;
    }
    EXPECT_EQ(q_enqueue({1500, 1500}).n, 3);
    EXPECT_EQ(builder.expand_state.at(Tile(-4, 4)), 0);

    // A square that gave up is queued again at once, in its old entry.
    Expand_Entry& failed = builder.expand_queue[0];
    failed.state = 2;
    failed.attempts = 6;
    failed.next_try = 99;
    builder.expand_state[Tile(-4, 4)] = 2;
    builder.expand_clock = 7;
    EXPECT_STREQ(q_enqueue({-3500, 4500}).key, "editor.expand.queued");
    EXPECT_EQ(builder.expand_queue.size(), 3u);
    EXPECT_EQ(builder.expand_queue[0].attempts, 0);
    EXPECT_EQ(builder.expand_queue[0].state, 0);
    EXPECT_FLOAT_EQ(builder.expand_queue[0].next_try, 7);
}

TEST_F(Editor_Expand, OtherMapsQueueNothingAndSayWhy) {
    for (i32 source : {(i32)MAP_SOURCE_OSM, (i32)MAP_SOURCE_NONE}) {
        builder.source = source;
        Expand_Click r = q_enqueue({1500, 500});
        EXPECT_TRUE(r.error);
        EXPECT_FALSE(r.queued);
        EXPECT_STREQ(r.key, source == MAP_SOURCE_OSM ? "editor.expand.osm" : "editor.expand.drawn");
        EXPECT_TRUE(builder.expand_queue.empty());
    }
}

TEST_F(Editor_Expand, SwitchRefusesWhatCannotGrowAndTheClickQueues) {
    struct Refusal {
        i32 source;
        bool geo;
        const char* url;
        const char* key;
    };
    const Refusal refusals[] = {
        {MAP_SOURCE_OSM, true, "x", "editor.expand.osm"},
        {MAP_SOURCE_NONE, true, "x", "editor.expand.drawn"},
        {MAP_SOURCE_GEODATA, false, "x", "editor.expand.drawn"},
        {MAP_SOURCE_GEODATA, true, "", "editor.expand.no_server"},
    };
    for (const Refusal& r : refusals) {
        builder.source = r.source;
        builder.geo_known = r.geo;
        config.custom_data_url = r.url;
        editor_expand_toggle();
        EXPECT_FALSE(editor.expand_on) << r.key;
        EXPECT_EQ(editor.status, lang_get(r.key));
        EXPECT_TRUE(editor.status_error);
    }
    builder.source = MAP_SOURCE_GEODATA;
    builder.geo_known = true;
    config.custom_data_url = "x";
    editor.tool = Ed_Tool::Road;
    editor.draft = {{1, 1}};
    editor_expand_toggle();
    EXPECT_TRUE(editor.expand_on);
    EXPECT_EQ(editor.tool, Ed_Tool::Select);
    EXPECT_TRUE(editor.draft.empty());
    EXPECT_EQ(editor.status, lang_get("editor.expand.on"));

    // A left press on the map queues the square under it.
    camera.centre = {1500, 500};
    camera.zoom = camera.zoom_target = 0.05f;
    App_Event press;
    press.type = App_Event_Type::Mouse_Down;
    press.mouse_button = App_Mouse_Button::Left;
    press.mouse_x = 640;
    press.mouse_y = 400;
    editor_event(press, {});
    ASSERT_EQ(builder.expand_queue.size(), 1u);
    EXPECT_EQ(builder.expand_queue[0].x, 1);
    EXPECT_EQ(editor.status, lang_fill("editor.expand.queued", {{"n", "1"}}));

    editor_expand_toggle();
    EXPECT_FALSE(editor.expand_on);
    EXPECT_FALSE(editor.status_error);
}

}  // namespace
