// The globe screen: its layout at 1280x800, the list's cycling over
// headings, the camera's update (turn, spin, hover), the pins' state, the
// nuke list, the satellites' count, the drawing's sea and pins, input
// during a dive, a click against a drag and where the wheel goes.
#include <gtest/gtest.h>

#include <cmath>

#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "core/game_status.h"
#include "editor/editor_state.h"
#include "globe/globe_draw.h"
#include "globe/globe_file.h"
#include "globe/globe_layout.h"
#include "globe/globe_pins.h"
#include "globe/globe_screen.h"
#include "globe/globe_view.h"
#include "lang/lang.h"
#include "menus/main_menu.h"
#include "menus/scroll_list.h"
#include "platform/app.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr f32 W = 1280, H = 800;

struct Globe_Screen : ::testing::Test {
    Globe_View saved_view = globe_view;
    Globe_Pins_State saved_pins = globe_pins_state;
    bool saved_loaded = globe_data.loaded;
    Config saved_config = config;
    i32 saved_w = app_width(), saved_h = app_height();
    void SetUp() override {
        app_set_headless_size(1280, 800);
        globe_view = Globe_View{};
        globe_pins_state = Globe_Pins_State{};
        scenario_list.clear();
        menu_selected = -1;
    }
    void TearDown() override {
        globe_view = saved_view;
        globe_pins_state = saved_pins;
        globe_data.loaded = saved_loaded;
        config = saved_config;
        app_set_headless_size(saved_w, saved_h);
        scenario_list.clear();
        menu_progress.clear();
        menu_selected = -1;
    }
    static Scenario_Entry entry(bool own) {
        Scenario_Entry e;
        e.name = own ? "mine" : "stock";
        e.stages = 3;
        e.user = own;
        return e;
    }
    static Globe_Pin pin(i64 entry, f64 lon, f64 lat) {
        Globe_Pin p;
        p.entry = entry;
        p.lon = lon;
        p.lat = lat;
        return p;
    }
};

}  // namespace

TEST_F(Globe_Screen, LayoutAt1280x800) {
    globe_data.loaded = true;
    globe_view.pins = {pin(0, 13, 53)};
    const Globe_Side_Panel side = globe_side_panel_width(W, H);
    EXPECT_FLOAT_EQ(side.x1, 392);
    EXPECT_FLOAT_EQ(side.bottom, 692);
    EXPECT_NEAR(globe_title_height(W, H), 72.21f, 0.01f);
    const Globe_Disc list = globe_disc_place(Globe_Level::List, W, H);
    EXPECT_FLOAT_EQ(list.x, 998);
    EXPECT_FLOAT_EQ(list.y, 400);
    EXPECT_FLOAT_EQ(list.r, 234);
    const Globe_Disc home = globe_disc_place(Globe_Level::Home, W, H);
    EXPECT_FLOAT_EQ(home.r, 336);
    EXPECT_NEAR(home.x, 872.8f, 1e-3f);
    EXPECT_NEAR(home.y, 436.21f, 0.01f);
    // No pins: the title keeps room for the line saying so.
    globe_view.pins.clear();
    EXPECT_NEAR(globe_disc_place(Globe_Level::Home, W, H).y, 452, 1e-3f);

    // More rows than fit: 8 on CAMPAIGN, 6 on FREE PLAY, each with a more strip.
    for (i32 tab : {0, 1}) {
        globe_view.tab = tab;
        const Globe_List_Fit f = globe_list_visible(W, H, 20);
        EXPECT_EQ(f.visible, tab == 0 ? 8 : 6);
        EXPECT_NEAR(f.leftover, 32.4f, 1e-4f);
    }
    // Every row fits: no strip, and the scroll clamps to 0.
    globe_view.tab = 0;
    EXPECT_EQ(globe_list_visible(W, H, 3).leftover, 0);
    globe_view.list_scroll = 5;
    globe_list_clamp(W, H, {0, 1, 2});
    EXPECT_EQ(globe_view.list_scroll, 0);
    // A narrow window never shrinks the disc below 60.
    EXPECT_FLOAT_EQ(globe_disc_place(Globe_Level::List, 700, 800).r, 60);
}

// The notice line at the top never runs into the version text: centred on
// the disc where there is room, moved left where not, narrowed at the last.
TEST_F(Globe_Screen, NoticeLineClearsTheVersion) {
    const f32 version = 7 * 16;
    const struct {
        f32 w, centre, text;
    } cases[] = {
        {1280, 872.8f, 41 * 16},  // the no-pins line at 1280 x 800
        {1920, 1200, 41 * 16},    // room to stay centred
        {640, 400, 41 * 16},      // too long for the window
        {1280, 872.8f, 82 * 16},  // the largest text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const Globe_Box b = globe_notice_box(c.w, c.centre, c.text, version);
        EXPECT_LE(b.x1, c.w - 32 - version - 16);
        EXPECT_GE(b.x0, 32);
        if (c.centre + c.text / 2 <= c.w - 32 - version - 16 && c.centre - c.text / 2 >= 32) {
            EXPECT_FLOAT_EQ(b.x0, c.centre - c.text / 2);
            EXPECT_FLOAT_EQ(b.x1 - b.x0, c.text);
        }
    }
}

// A long subtitle gives up its last lines before the stage list goes: two
// stage rows stay in view, above the buttons; a short one is left whole.
// A name too long for two lines at the larger scales wraps at scale 1 and is
// read whole; only a rest past the third line is cut.
TEST_F(Globe_Screen, DetailPanelTitleWrapsAtTheSmallestScale) {
    Scenario_Entry e = entry(false);
    const struct {
        std::string name;
        f32 scale;
        std::vector<std::string> lines;
    } cases[] = {
        {"Vaduz", 2, {"Vaduz"}},
        {"Neubrandenburg and the Tollensesee", 1, {"Neubrandenburg and", "the Tollensesee"}},
        {"Neubrandenburg and the Tollensesee and all the lakes to the sea", 1,
         {"Neubrandenburg and", "the Tollensesee", "and all the..."}},
    };
    for (const auto& c : cases) {
        e.name = c.name;
        scenario_list = {e};
        const Globe_Panel_Layout l = globe_panel_layout(0, W, H);
        EXPECT_EQ(l.title_scale, c.scale) << c.name;
        EXPECT_EQ(l.title_lines, c.lines) << c.name;
    }
}

TEST_F(Globe_Screen, DetailPanelKeepsStageRowsUnderALongSubtitle) {
    Scenario_Entry e = entry(true);
    e.stages = 5;
    e.map_present = true;
    std::string words;
    for (int i = 0; i < 60; i++) words += "walls ";
    const struct {
        std::string subtitle;
        bool cut;
    } cases[] = {{"The walled old town", false}, {words, true}};
    for (const auto& c : cases) {
        e.subtitle = c.subtitle;
        scenario_list = {e};
        const Globe_Panel_Layout l = globe_panel_layout(0, W, H);
        EXPECT_GE(l.visible_stages, 2) << c.cut;
        EXPECT_LE(l.stage_rows_top + 32 * (f32)l.visible_stages, l.note_y) << c.cut;
        ASSERT_FALSE(l.info_lines.empty());
        EXPECT_EQ(l.info_lines.back().ends_with(" ..."), c.cut);
        if (!c.cut) {
            EXPECT_EQ(l.info_lines.size(), 2u);  // wrapped, not cut
        }
    }
}

// The stage heading and BEST SAVED stand clear of the status line and of the
// first stage row's bar; BEST SAVED takes a line of its own rather than going
// missing when the two do not fit side by side.
TEST_F(Globe_Screen, StageHeadingsClearTheStageRows) {
    Scenario_Entry e = entry(true);
    e.stages = 4;
    e.map_present = true;
    const struct {
        const char *stages, *best;
        bool one_line;
    } cases[] = {{"STAGES", "BEST SAVED", true}, {"STAGES OF THE CAMPAIGN", "BEST SHARE SAVED SO FAR", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stages);
        lang_table.texts["menu.scenarios"] = std::make_unique<std::string>(c.stages);
        lang_table.texts["menu.best_saved"] = std::make_unique<std::string>(c.best);
        scenario_list = {e};
        const Globe_Panel_Layout l = globe_panel_layout(0, W, H);
        EXPECT_EQ(l.best_saved_y == l.head_y, c.one_line);
        EXPECT_GE(l.head_y, l.status_y + l.cell_h);
        EXPECT_GE(l.best_saved_y, l.head_y);
        if (!c.one_line) {
            EXPECT_GE(l.best_saved_y, l.head_y + l.cell_h);
        }
        EXPECT_LE(l.best_saved_y + l.cell_h, l.stage_rows_top - 6);  // the first row's bar
        EXPECT_GE(l.visible_stages, 2);
    }
    lang_table.texts.erase(std::string("menu.scenarios"));
    lang_table.texts.erase(std::string("menu.best_saved"));
}

// A title or subtitle too long for its row wraps onto a second line where
// every row fits taller, the title first; a full list keeps one line a row.
// Rows never overlap nor leave the panel.
TEST_F(Globe_Screen, ListRowsGrowForALongTextWhenThereIsRoom) {
    const std::string long_title = "Neubrandenburg and the lakes of the Tollense valley";
    const struct {
        size_t count;
        bool long_title, long_sub;
        i64 title_lines, sub_lines;
    } cases[] = {
        {3, false, true, 1, 2},  {3, false, false, 1, 1}, {20, false, true, 1, 1}, {3, true, false, 2, 1},
        {3, true, true, 2, 2},   {20, true, true, 1, 1},
        {6, true, true, 2, 2},  // only the two rows with a long text grow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " rows, long title " << c.long_title << ", long sub "
                                        << c.long_sub);
        Scenario_Entry plain = entry(false);
        plain.subtitle = "Old";
        scenario_list.assign(c.count, plain);
        if (c.long_sub) scenario_list[0].subtitle = "The walled old town";
        if (c.long_title) scenario_list[c.count - 1].name = long_title;
        const std::vector<i64> rows = globe_rows();
        const Globe_List_Fit f = globe_list_visible(W, H, (i64)rows.size());
        EXPECT_EQ(f.title_lines, c.title_lines);
        EXPECT_EQ(f.sub_lines, c.sub_lines);
        Globe_Box prev{};
        for (i64 i = 0; i < (i64)rows.size(); ++i) {
            Globe_Box b;
            if (!globe_row_rect_in(f, W, H, rows, i, &b)) break;
            if (i > 0) {
                EXPECT_GE(b.y0, prev.y1);
            }
            EXPECT_LE(b.y1, globe_side_panel_width(W, H).bottom);
            // Every text line of the row stands inside it.
            const i64 lines = globe_fit_title_lines(f, i) + globe_fit_sub_lines(f, i);
            EXPECT_LE(10 + 20 * (f32)(lines - 1) + 16, b.y1 - b.y0);
            prev = b;
        }
    }
}

// Rows grow one by one: only a row whose title or second text is too long
// takes a line more for it, while every row still fits; the titles come
// first, so that where the panel has room for them alone every long title
// wraps and every second text is cut.
TEST_F(Globe_Screen, OnlyRowsWithALongTextGrow) {
    const std::string long_title = "Neubrandenburg and the lakes of the Tollense valley";
    const std::string long_sub = "From the walled old town to the far lake shore";
    const struct {
        const char* name;
        size_t count;
        bool every_row;  // every row has the long title and the long subtitle
        i64 title_lines, sub_lines;
    } cases[] = {
        {"one long row of four", 4, false, 2, 2},
        {"one long row of seven", 7, false, 2, 2},
        {"six long rows", 6, true, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario_Entry plain = entry(false);
        plain.subtitle = "Old";
        scenario_list.assign(c.count, plain);
        for (size_t k = 0; k < c.count; ++k) {
            if (!c.every_row && k != 1) continue;
            scenario_list[k].name = long_title;
            scenario_list[k].subtitle = long_sub;
        }
        const std::vector<i64> rows = globe_rows();
        const Globe_List_Fit f = globe_list_visible(W, H, (i64)rows.size());
        ASSERT_EQ(f.visible, (i64)rows.size());
        Globe_Box prev{};
        for (i64 i = 0; i < (i64)rows.size(); ++i) {
            Globe_Box b;
            ASSERT_TRUE(globe_row_rect_in(f, W, H, rows, i, &b));
            const bool is_long = c.every_row || i == 1;
            EXPECT_EQ(globe_fit_title_lines(f, i), is_long ? c.title_lines : 1) << "row " << i;
            EXPECT_EQ(globe_fit_sub_lines(f, i), is_long ? c.sub_lines : 1) << "row " << i;
            const f32 lines = (f32)(globe_fit_title_lines(f, i) + globe_fit_sub_lines(f, i) - 2);
            EXPECT_FLOAT_EQ(b.y1 - b.y0, f.row_h + 22 * lines) << "row " << i;
            if (i > 0) {
                EXPECT_FLOAT_EQ(b.y0, prev.y1 + 8);
            }
            EXPECT_LE(b.y1, globe_side_panel_width(W, H).bottom - 10 - 22);
            // A click in the row picks the row's own entry.
            EXPECT_EQ(globe_row_at(W, H, rows, {(b.x0 + b.x1) / 2, b.y1 - 1}), rows[(size_t)i]);
            prev = b;
        }
    }
}

TEST_F(Globe_Screen, CyclingSkipsHeadingsAndWraps) {
    scenario_list = {entry(true), entry(false), entry(false)};
    globe_view.tab = 1;  // rows: mine, heading, stock, stock
    globe_view.level = Globe_Level::List;
    ASSERT_EQ(globe_rows(), (std::vector<i64>{0, -1, 1, 2}));
    globe_cycle_entry(-1);  // no selection: Up picks the last row
    EXPECT_EQ(menu_selected, 2);
    globe_cycle_entry(1);  // wraps to the first
    EXPECT_EQ(menu_selected, 0);
    globe_cycle_entry(1);  // the heading is stepped over
    EXPECT_EQ(menu_selected, 1);
    globe_cycle_entry(-1);
    EXPECT_EQ(menu_selected, 0);
    // The heading is never hit.
    Globe_Box r;
    globe_view.level_t = 1;
    const std::vector<i64> rows = globe_rows();
    ASSERT_TRUE(globe_row_rect_in(globe_list_visible(W, H, (i64)rows.size()), W, H, rows, 1, &r));
    EXPECT_EQ(globe_row_at(W, H, globe_rows(), {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}), -1);
}

TEST_F(Globe_Screen, TurnSpinAndHover) {
    scenario_list = {entry(false), entry(false)};
    // A focus on a pin at 85 degrees ends the turn at 80.
    globe_view.pins = {pin(0, 20, 85)};
    config.globe_select_seconds = 0;
    globe_focus_entry(0);
    EXPECT_TRUE(globe_view.show_info);
    globe_view_update(0.016);
    EXPECT_FALSE(globe_view.turn_active);
    EXPECT_NEAR(globe_view.view_lat, 80, 1e-6);
    EXPECT_NEAR(globe_view.view_lon, 20, 1e-6);

    // A spin under 4 UI px per second stops at once; a faster one turns the globe.
    globe_view.spin[0] = 3.9f;
    globe_view_update(0.001);
    EXPECT_EQ(globe_view.spin[0], 0);
    const f64 lon = globe_view.view_lon;
    globe_view.spin[0] = 400;
    globe_view_update(0.05);
    EXPECT_NE(globe_view.view_lon, lon);

    // The hover reaches 16 px (15.9 px away still hovers, 16.5 px does not).
    globe_view.view_lat = 50;
    globe_view.pins = {pin(0, 20, 50)};
    const Globe_Camera cam = globe_camera();
    f32 x, y;
    ASSERT_TRUE(globe_to_screen(cam, {std::cos(50 * M_PI / 180) * std::cos(20 * M_PI / 180),
                                      std::cos(50 * M_PI / 180) * std::sin(20 * M_PI / 180), std::sin(50 * M_PI / 180)},
                                &x, &y));
    globe_view.spin[0] = 0;
    globe_view.mouse[0] = x + 10;
    globe_view.mouse[1] = y;
    globe_view_update(0);
    EXPECT_EQ(globe_view.hover_pin, 0);
    globe_view.mouse[0] = x + 15.9f;
    globe_view_update(0);
    EXPECT_EQ(globe_view.hover_pin, 0);
    globe_view.mouse[0] = x + 16.5f;
    globe_view_update(0);
    EXPECT_EQ(globe_view.hover_pin, -1);

    // Two pins on one spot stand side by side, each hovered on its own side;
    // halfway between them the later wins.
    globe_view.pins = {pin(0, 20, 50), pin(1, 20, 50)};
    const struct {
        f32 dx;
        i64 hovered;
    } sides[] = {{-GLOBE_PIN_APART / 2, 0}, {GLOBE_PIN_APART / 2, 1}, {0, 1}};
    for (const auto& c : sides) {
        globe_view.mouse[0] = x + c.dx;
        globe_view_update(0);
        EXPECT_EQ(globe_view.hover_pin, c.hovered) << c.dx;
    }
}

// Pins that would cover one another (two campaigns of one town, hundredths
// of a degree apart) are spread round their middle; pins apart keep their
// places, and a pin behind the globe is not seen.
TEST_F(Globe_Screen, PinsThatWouldCoverOneAnotherSpreadApart) {
    const Globe_Camera cam = globe_camera_at(13, 53, 1.5, W, H, -1, -1);
    const auto where = [&](f64 lon, f64 lat) {
        const f64 l = lon * M_PI / 180, p = lat * M_PI / 180;
        V2 s{-1, -1};
        globe_to_screen(cam, {std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)}, &s.x, &s.y);
        return s;
    };
    const struct {
        const char* what;
        std::vector<Globe_Pin> pins;
        bool spread;  // else each stands where it projects
    } cases[] = {
        {"one town's two campaigns", {pin(0, 13.222, 53.534), pin(1, 13.210, 53.530)}, true},
        {"three on one spot", {pin(0, 13, 53), pin(1, 13, 53), pin(2, 13, 53)}, true},
        {"two countries apart", {pin(0, 13, 53), pin(1, 9.5, 47)}, false},
    };
    for (const auto& c : cases) {
        const std::vector<Globe_Pin_Spot> spots = globe_pin_spots(cam, c.pins);
        ASSERT_EQ(spots.size(), c.pins.size()) << c.what;
        V2 mid{}, projected_mid{};
        for (size_t i = 0; i < spots.size(); ++i) {
            ASSERT_TRUE(spots[i].seen) << c.what;
            const V2 p = where(c.pins[i].lon, c.pins[i].lat);
            mid.x += spots[i].at.x, mid.y += spots[i].at.y;
            projected_mid.x += p.x, projected_mid.y += p.y;
            if (!c.spread) {
                EXPECT_NEAR(std::hypot(spots[i].at.x - p.x, spots[i].at.y - p.y), 0, 1e-3) << c.what;
            }
            for (size_t j = 0; j < i; ++j)
                EXPECT_GE(std::hypot(spots[i].at.x - spots[j].at.x, spots[i].at.y - spots[j].at.y),
                          GLOBE_PIN_APART - 1e-3f)
                    << c.what;
        }
        // Spread round the middle they would have shared.
        EXPECT_NEAR(mid.x, projected_mid.x, 1e-2) << c.what;
        EXPECT_NEAR(mid.y, projected_mid.y, 1e-2) << c.what;
    }
    EXPECT_FALSE(globe_pin_spots(cam, {pin(0, -167, -53)})[0].seen);
}

TEST_F(Globe_Screen, PinState) {
    auto result = [](u8 badge, bool played, bool won) {
        Stage_Result r;
        r.badge = badge;
        r.played = played;
        r.won = won;
        return r;
    };
    Progress p;
    EXPECT_EQ(globe_pin_state(nullptr, 3), 0);
    EXPECT_EQ(globe_pin_state(&p, 3), 0);
    p.stages = {result(0, true, true), result(2, true, false), result(0, true, true)};
    EXPECT_EQ(globe_pin_state(&p, 3), 2);
    EXPECT_EQ(globe_pin_state(&p, 4), 1);  // a fourth stage not yet reached
    p.stages = {result(0, false, false)};
    p.resume_stage = 1;
    EXPECT_EQ(globe_pin_state(&p, 3), 1);
    p.resume_stage = 3;  // past the last stage: no resume point
    EXPECT_EQ(globe_pin_state(&p, 3), 0);
}

TEST_F(Globe_Screen, NukesAndSatellites) {
    const Globe_Camera cam = globe_camera_at(0, 0, 1, W, H, -1, -1);
    EXPECT_FALSE(globe_nuke_at(cam, 5, 5));  // off the globe
    for (int i = 0; i < 17; ++i) ASSERT_TRUE(globe_nuke_at(cam, W / 2, H / 2));
    ASSERT_EQ(globe_pins_state.nukes.size(), 16u);
    // The first cloud's seed is gone: the 17th dropped the oldest.
    u32 s = 0;
    s = s * 1664525u + 1013904223u;
    EXPECT_NE(globe_pins_state.nukes.front().seed, s);
    config.mushroom_duration = 1;
    globe_nukes_age(0.6f);
    globe_nuke_at(cam, W / 2, H / 2);
    globe_nukes_age(0.5f);
    EXPECT_EQ(globe_pins_state.nukes.size(), 1u);

    globe_view.pins = {pin(0, 0, 0), pin(1, 10, 0)};
    globe_view.pins[1].state = 2;
    EXPECT_EQ(globe_satellite_count(), 1);
    EXPECT_EQ(globe_satellites_command(false, 0), "globe satellites: 3");
    EXPECT_EQ(globe_satellite_count(), 3);
    EXPECT_EQ(globe_satellites_command(true, 0), "globe satellites: 0");
    EXPECT_EQ(globe_satellite_count(), 1);
}

TEST_F(Globe_Screen, DrawingSeaRimAndPins) {
    globe_data.loaded = false;
    globe_view.altitude = 1;
    globe_view_update(0);
    globe_draw_build(W, H);
    const Globe_Draw_Batches& b = globe_draw_batches;
    // Without globe data: the backdrop, the sea's 96 triangles and three rim rings.
    EXPECT_EQ(b.tris.pos.size(), 6u + 96 * 3);
    EXPECT_EQ(b.lines.pos.size(), 3u * 128 * 2);
    // So close that the sphere fills the screen: a full-screen sea and no rim.
    globe_view.altitude = 0.0001;
    globe_draw_build(W, H);
    EXPECT_EQ(b.tris.pos.size(), 12u);
    EXPECT_TRUE(b.lines.pos.empty());

    // A pin: ring of 20, four ticks and a square; hovering it widens the ring from 7 to 9.
    globe_view.altitude = 1;
    globe_view.pins = {pin(-1, globe_view.view_lon, globe_view.view_lat)};
    for (i64 hover : {-1, 0}) {
        globe_view.hover_pin = hover;
        globe_draw_build(W, H);
        ASSERT_EQ(b.pin_lines.pos.size(), 20u * 2 + 8);
        const V2 c = b.tris.pos.back();  // the square's lower left corner, 2 px off the centre
        const V2 r = b.pin_lines.pos.front();
        const f32 d = std::hypot(r.x - (c.x + 2), r.y - (c.y - 2));
        EXPECT_NEAR(d, hover < 0 ? 7 : 9, 0.01f);
    }
}

TEST_F(Globe_Screen, DiveIgnoresInputAndTabsGoToList) {
    scenario_list = {entry(false)};
    App_Event key;
    key.type = App_Event_Type::Key_Down;
    key.key_code = APP_KEY_ENTER;
    globe_view.dive = true;
    globe_event(&key);
    EXPECT_EQ(globe_view.level, Globe_Level::Home);
    globe_view.dive = false;
    globe_event(&key);  // Enter at Home: the CAMPAIGN tab, its first entry, List
    EXPECT_EQ(globe_view.level, Globe_Level::List);
    EXPECT_EQ(menu_selected, 0);
    EXPECT_TRUE(globe_view.show_info);
    App_Event esc = key;
    esc.key_code = APP_KEY_ESCAPE;
    globe_event(&esc);
    EXPECT_EQ(globe_view.level, Globe_Level::Home);
}

TEST_F(Globe_Screen, EntryPlace) {
    Temp_Dir dir;
    // A map header: magic, version, size 4000 x 2000 m, origin (13, 53), 64000 / 111000 m a degree.
    auto header = [](u32 version, f64 origin_lon, f64 scale_x) {
        std::string h(48, '\0');
        const f32 size[2] = {4000, 2000};
        const f64 origin[2] = {origin_lon, 53}, scale[2] = {scale_x, 111000};
        std::memcpy(h.data(), "QAM1", 4);
        std::memcpy(h.data() + 4, &version, 4);
        std::memcpy(h.data() + 8, size, 8);
        std::memcpy(h.data() + 16, origin, 16);
        std::memcpy(h.data() + 32, scale, 16);
        return h;
    };
    Scenario_Entry e;
    e.map_path = dir.path + "/m.map";
    Globe_Pin pin;
    EXPECT_FALSE(globe_entry_place(e, &pin));  // no map file
    const f64 nan = std::numeric_limits<f64>::quiet_NaN();
    for (const std::string& bad : {header(1, 13, 64000), header(14, 13, 64000), header(5, 13, 0), header(5, nan, 64000)}) {
        ASSERT_TRUE(file_write_all(e.map_path, bad));
        EXPECT_FALSE(globe_entry_place(e, &pin));
    }
    ASSERT_TRUE(file_write_all(e.map_path, header(5, 13, 64000)));
    ASSERT_TRUE(globe_entry_place(e, &pin));  // the map's centre
    EXPECT_NEAR(pin.lon, 13 + 2000.0 / 64000, 1e-9);
    EXPECT_NEAR(pin.lat, 53 + 1000.0 / 111000, 1e-9);
    EXPECT_TRUE(pin.outline.empty());
    // A campaign whose first stage has an outline: the pin stands at its mean.
    e.file_path = dir.path + "/c.cmp";
    ASSERT_TRUE(file_write_all(e.file_path, "name = C\nmap = m\n[stage]\n[playarea]\n0 0\n640 0\n640 1110\n0 1110\n"));
    ASSERT_TRUE(globe_entry_place(e, &pin));
    EXPECT_GE(pin.outline.size(), 3u);
    EXPECT_NEAR(pin.lon, 13 + 320.0 / 64000, 1e-4);
    EXPECT_NEAR(pin.lat, 53 + 555.0 / 111000, 1e-4);
    // Two control points are no outline: the map's centre again.
    ASSERT_TRUE(file_write_all(e.file_path, "name = C\nmap = m\n[stage]\n[playarea]\n0 0\n640 0\n"));
    ASSERT_TRUE(globe_entry_place(e, &pin));
    EXPECT_TRUE(pin.outline.empty());
    EXPECT_NEAR(pin.lon, 13 + 2000.0 / 64000, 1e-9);
    // The list lets an entry stand on the globe only with its map found and
    // not drawn by hand; the other two get no pin.
    Scenario_Entry drawn = e, unread = e;
    e.map_present = drawn.map_present = true;
    drawn.hand_drawn = true;
    scenario_list = {drawn, e, unread};
    globe_build_pins();
    ASSERT_EQ(globe_view.pins.size(), 1u);
    EXPECT_EQ(globe_view.pins[0].entry, 1);
}

TEST_F(Globe_Screen, ClickVersusDragAndWheelTargets) {
    auto ev = [](App_Event_Type type, App_Mouse_Button b, f32 x, f32 y, f32 scroll = 0) {
        App_Event e;
        e.type = type;
        e.mouse_button = b;
        e.mouse_x = x;
        e.mouse_y = y;
        e.scroll_y = scroll;
        globe_event(&e);
    };
    constexpr App_Mouse_Button L = App_Mouse_Button::Left, M = App_Mouse_Button::Middle;
    globe_data.loaded = false;
    globe_view.altitude = 1;
    globe_view_update(0);
    const V2 c = globe_disc_centre(W, H);
    // A press that moves 5 px or less is a click: a nuke where it meets the globe.
    globe_view.show_info = true;
    ev(App_Event_Type::Mouse_Down, L, c.x, c.y);
    ev(App_Event_Type::Mouse_Move, L, c.x + 3, c.y + 4);
    ev(App_Event_Type::Mouse_Up, L, c.x + 3, c.y + 4);
    EXPECT_EQ(globe_pins_state.nukes.size(), 1u);
    EXPECT_FALSE(globe_view.show_info);
    // Further, it only turns the globe; a middle press never clicks.
    const f64 lon = globe_view.view_lon;
    ev(App_Event_Type::Mouse_Down, L, c.x, c.y);
    ev(App_Event_Type::Mouse_Move, L, c.x + 20, c.y);
    ev(App_Event_Type::Mouse_Up, L, c.x + 20, c.y);
    ev(App_Event_Type::Mouse_Down, M, c.x, c.y);
    ev(App_Event_Type::Mouse_Up, M, c.x, c.y);
    EXPECT_EQ(globe_pins_state.nukes.size(), 1u);
    EXPECT_NE(globe_view.view_lon, lon);

    // At List: a long campaign selected, so its stage list scrolls.
    Scenario_Entry many = entry(false);
    many.stages = 30;
    scenario_list.assign(12, entry(false));
    scenario_list[0] = many;
    menu_selected = 0;
    globe_view.show_info = true;
    globe_view.level = Globe_Level::List;
    globe_view.level_t = 1;
    Globe_Panel_Layout l;
    Scroll_List box;
    ASSERT_TRUE(globe_info_layout(W, H, &l, &box));
    ASSERT_LT(box.visible, 30);
    const i64 top = main_menu.stage_top;
    const f64 alt = globe_view.altitude;
    ev(App_Event_Type::Mouse_Scroll, L, l.left + 60, l.stage_rows_top + 8, -1);  // the stage list
    EXPECT_EQ(main_menu.stage_top, top + 1);
    EXPECT_EQ(globe_view.list_scroll, 0);
    ev(App_Event_Type::Mouse_Scroll, L, 200, 300, -1);  // the side panel's list
    EXPECT_EQ(globe_view.list_scroll, 1);
    ev(App_Event_Type::Mouse_Scroll, L, l.left + 60, l.top + 20, 1);  // the detail panel's title: nothing
    EXPECT_EQ(globe_view.list_scroll, 1);
    EXPECT_EQ(main_menu.stage_top, top + 1);
    EXPECT_EQ(globe_view.altitude, alt);
    const Globe_Disc d = globe_disc_place(Globe_Level::List, W, H);
    ev(App_Event_Type::Mouse_Scroll, L, d.x, d.y, 1);  // the globe: closer
    EXPECT_NEAR(globe_view.altitude, alt * 0.85, 1e-9);
}

// A locked campaign says which campaigns open it and how many wins it takes:
// the first few stand open, each one beaten opens more.
TEST_F(Globe_Screen, LockedCampaignNamesTheCampaignsThatOpenIt) {
    lang_table.folder = std::string(test_source_dir) + "/lang";
    lang_discover();
    lang_select("en");
    lang_load();
    const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    for (const char* n : names) {
        Scenario_Entry e = entry(false);
        e.name = n;
        e.file_path = std::string("campaigns/") + n + ".cmp";
        scenario_list.push_back(e);
    }
    const struct {
        const char* what;
        i64 start, first_win, per_win;
        i64 beaten;  // the first campaigns of the list won
        i64 entry, wins;
        std::vector<i64> openers;
    } cases[] = {
        {"open", 2, 2, 1, 0, 1, 0, {}},
        {"next in line", 2, 2, 1, 0, 2, 1, {0, 1}},
        {"the first win opens two", 2, 2, 1, 0, 3, 1, {0, 1}},
        {"one win opens one", 2, 2, 1, 1, 4, 1, {1, 2, 3}},
        {"no first-win bonus", 2, 0, 1, 0, 3, 3, {0, 1}},
        {"wins open nothing", 1, 0, 0, 0, 2, -1, {0}},
    };
    for (const auto& c : cases) {
        config.globe_campaigns_open_start = c.start;
        config.globe_campaigns_open_first_win = c.first_win;
        config.globe_campaigns_open_per_win = c.per_win;
        menu_progress.assign(scenario_list.size(), Progress{});
        for (i64 i = 0; i < c.beaten; ++i) menu_progress[(size_t)i].stages.assign(3, Stage_Result{1, 80, true, true});
        const Campaign_Opening o = campaign_entry_opening(c.entry);
        EXPECT_EQ(o.wins, c.wins) << c.what;
        EXPECT_EQ(o.openers, c.openers) << c.what;
    }
    // The panel's hint, as the player reads it.
    config.globe_campaigns_open_start = 2;
    config.globe_campaigns_open_first_win = 2;
    config.globe_campaigns_open_per_win = 1;
    menu_progress.assign(scenario_list.size(), Progress{});
    const auto hint = [&](i64 e) {
        std::string s;
        for (const std::string& l : globe_panel_layout(e, W, H).hint_lines) s += (s.empty() ? "" : " ") + l;
        return s;
    };
    EXPECT_EQ(hint(2), "Win Alpha or Bravo to open this campaign.");
    EXPECT_EQ(hint(0), "");
    config.globe_campaigns_open_first_win = 0;
    EXPECT_EQ(hint(3), "Win 3 more campaigns to open this one, starting with Alpha or Bravo.");
    lang_table = Lang_Table{};
}

// A game started straight into a place never read the maps folder or the
// globe: leaving its run for the main menu reads both and reaches the globe's
// list, not the plain list saying no maps were found.
TEST_F(Globe_Screen, LeavingARunStartedInAPlaceReachesTheGlobe) {
    const Globe_Data saved_data = globe_data;
    const u64 saved_builds = scenario_list_builds;
    {
        Temp_Cwd t;
        std::string bytes;
        ASSERT_TRUE(file_read_all(std::string(test_source_dir) + "/maps/world.globe", &bytes, 64u << 20));
        put_file("maps/world.globe", bytes);
        globe_data = Globe_Data{};
        scenario_list_builds = 0;
        game_status.app_mode = App_Mode::Play;
        globe_leave_run();
        EXPECT_EQ(game_status.app_mode, App_Mode::Globe);
        EXPECT_TRUE(globe_data.loaded);
        EXPECT_EQ(globe_view.level, Globe_Level::List);
        EXPECT_EQ(scenario_list_builds, 1u);
    }
    globe_data = saved_data;
    scenario_list_builds = saved_builds;
    game_status = Game_Status{};
}

TEST_F(Globe_Screen, PinsFollowAListRebuiltUnderTheGlobe) {
    Temp_Dir dir;
    std::string h(48, '\0');
    const u32 version = 5;
    const f32 size[2] = {4000, 2000};
    const f64 origin[2] = {13, 53}, scale[2] = {64000, 111000};
    std::memcpy(h.data(), "QAM1", 4);
    std::memcpy(h.data() + 4, &version, 4);
    std::memcpy(h.data() + 8, size, 8);
    std::memcpy(h.data() + 16, origin, 16);
    std::memcpy(h.data() + 32, scale, 16);
    ASSERT_TRUE(file_write_all(dir.path + "/m.map", h));
    Scenario_Entry e;
    e.map_path = dir.path + "/m.map";
    e.map_present = true;
    Scenario_Entry plain;  // no map: never a pin
    scenario_list = {e};
    globe_build_pins();
    ASSERT_EQ(globe_view.pins.size(), 1u);
    EXPECT_FALSE(globe_pins_stale());
    globe_frame();
    EXPECT_EQ(globe_view.pins[0].entry, 0);

    // The list rebuilt while the globe shows (a map made or received): the
    // pin must name the entry's new place in it.
    scenario_list = {plain, e};
    scenario_list_builds++;
    EXPECT_TRUE(globe_pins_stale());
    globe_frame();
    ASSERT_EQ(globe_view.pins.size(), 1u);
    EXPECT_EQ(globe_view.pins[0].entry, 1);

    // Progress read again, or the campaign locks switched at the console.
    menu_progress_loads++;
    EXPECT_TRUE(globe_pins_stale());
    globe_frame();
    EXPECT_FALSE(globe_pins_stale());
    const bool saved_locks = campaign_locks_off;
    campaign_locks_off = !campaign_locks_off;
    EXPECT_TRUE(globe_pins_stale());
    globe_frame();
    EXPECT_FALSE(globe_pins_stale());
    campaign_locks_off = saved_locks;
}

TEST_F(Globe_Screen, AFrameEndsAnEditorTestPlayLeftForTheMenu) {
    // Quitting a test play to the menu instead of back to the editor: a
    // stage started from the globe next is no test play.
    editor.test_playing = true;
    globe_frame();
    EXPECT_FALSE(editor.test_playing);
}

// A rebuilt scenario list (a download, a deletion) while the globe shows:
// the pins are rebuilt from it, the entry in focus keeps the focus while it is
// listed, and when it is gone the first entry of the rows takes it.
TEST_F(Globe_Screen, ListRebuildMovesTheFocusOnlyWhenItsEntryIsGone) {
    auto keyed = [](const char* key) {
        Scenario_Entry e = entry(true);
        e.key = key;
        return e;
    };
    globe_view.level = Globe_Level::List;
    globe_view.tab = 1;
    scenario_list = {keyed("a"), keyed("b"), keyed("c")};
    menu_selected = 1;
    globe_view.show_info = true;
    globe_follow_list();
    EXPECT_EQ(globe_pins_state.built_list, scenario_list_builds);
    EXPECT_EQ(globe_view.focus_key, "b");

    scenario_list = {keyed("b"), keyed("c")};  // the list followed the key to its new place
    menu_selected = 0;
    scenario_list_builds++;
    globe_follow_list();
    EXPECT_EQ(globe_pins_state.built_list, scenario_list_builds);
    EXPECT_EQ(menu_selected, 0);
    EXPECT_EQ(globe_view.focus_key, "b");

    scenario_list = {keyed("a"), keyed("c")};  // "b" is gone; the index stayed
    scenario_list_builds++;
    globe_follow_list();
    EXPECT_TRUE(globe_view.show_info);
    EXPECT_EQ(menu_selected, 0);
    EXPECT_EQ(globe_view.focus_key, "a");

    // Every campaign opened from the console: the pins are built again with their locks.
    globe_view.pins = {pin(0, 10, 20)};
    globe_follow_list();
    EXPECT_EQ(globe_view.pins.size(), 1u) << "nothing changed";
    campaign_locks_off = true;
    globe_follow_list();
    EXPECT_TRUE(globe_view.pins.empty()) << "rebuilt (these entries have no map to stand on)";
    EXPECT_EQ(globe_view.focus_key, "a");
    campaign_locks_off = false;
}
