// The menus' shared pieces: the UI scale and HUD text scale rules, the
// widget hit test, button rows, the confirm dialog's keys and sizes, and the
// settings screen's Controls tab (listening, clash, modifiers).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "config/stockfiles.h"
#include "lang/lang.h"
#include "platform/app.h"
#include "platform/files.h"
#include "core/game_status.h"
#include "editor/editor_state.h"
#include "menus/confirm.h"
#include "menus/credits.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "menus/settings_screen.h"
#include "menus/widgets.h"
#include "support/large_text.h"
#include "support/temp_dir.h"
#include "text/text.h"
#include "text/ui_layers.h"
#include "shell/app_shell.h"

namespace {

TEST(Ui_Scale, FollowsTheWindowOnlyAboveOne) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case {
        f32 w, h, dpi, setting, scale;
    } cases[] = {
        {1280, 800, 1, 1, 1.0f},    {1920, 1080, 1, 1.5f, 1.3125f}, {1920, 1080, 1, 2, 1.3125f},
        {1366, 768, 1, 1.25f, 1.0f}, {640, 400, 1, 1, 1.0f},         {1280, 800, 1, 0.75f, 0.75f},
        {2560, 1600, 2, 1, 2.0f},   {1920, 1200, 1, 1.3f, 1.25f},   {1280, 800, 1, 0.1f, 0.5f},
        {1280, 800, 1, nan, 0.5f},  {1280, 800, nan, 1, 1.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_scale(c.w, c.h, c.dpi, c.setting), c.scale) << c.w << "x" << c.h << " " << c.setting;
}

TEST(Hud_Scale, LargestStepThatFitsUnderTheFontSize) {
    const f32 keep_h = config.font_file_height;
    const Player_Settings keep = player_settings;
    config.font_file_height = 1.3f;
    struct Case {
        f32 font_size, height;
        bool file;
        f32 scale;
    } cases[] = {
        {2, 800, true, 1.8f}, {2, 1080, true, 2.0f}, {2, 720, true, 1.5f}, {2, 600, true, 1.2f},
        {1, 1080, true, 1.0f}, {2, 400, true, 1.0f}, {1.3f, 1080, true, 1.3f}, {2, 800, false, 2.0f},
    };
    for (const Case& c : cases) {
        player_settings.font_size = c.font_size;
        EXPECT_FLOAT_EQ(hud_scale_for(c.height, c.file), c.scale) << c.font_size << " " << c.height;
    }
    config.font_file_height = keep_h;
    player_settings = keep;
}

TEST(Widgets, HitTestEdgesOverlapAndDisabled) {
    widgets_clear();
    w_button(10, 10, 100, 40, Menu_Act::Resume, "A", {});              // 10..110 x 10..50
    w_button(60, 30, 100, 40, Menu_Act::Main_Menu, "B", {});           // overlaps A
    w_button(200, 10, 50, 50, Menu_Act::Quit, "C", {}).disabled = true;  // over D
    w_button(200, 10, 50, 50, Menu_Act::Settings_Open, "D", {});
    struct Case {
        V2 p;
        i64 hit;
    } cases[] = {
        {{10, 10}, 0}, {{110, 50}, 0}, {{110.01f, 50}, 1}, {{80, 40}, 0}, {{150, 60}, 1},
        {{225, 30}, 3}, {{9.99f, 10}, -1}, {{std::numeric_limits<f32>::quiet_NaN(), 20}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(widget_hit(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST(Widgets, ButtonRowWidths) {
    widgets_clear();
    const Row_Button row[] = {{Menu_Act::Resume, "ABCD", {}}, {Menu_Act::Quit, "ABCDEFGHIJ", {}}, {Menu_Act::Main_Menu, "AB", {}}};
    button_row(148, row);
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_FLOAT_EQ(widgets[0].x1 - widgets[0].x0, 130);
    EXPECT_FLOAT_EQ(widgets[1].x1 - widgets[1].x0, 180);
    EXPECT_FLOAT_EQ(widgets[2].x1 - widgets[2].x0, 130);
    EXPECT_FLOAT_EQ(widgets[2].x1 - widgets[0].x0, 464);
    EXPECT_FLOAT_EQ(widgets[0].y1 - widgets[0].y0, 36);
}

// A slider's track leaves its label and its value their room: 260 units in
// after a short label, further after a longer one, and a label too long for
// the row is cut while the track keeps 160 units; the value ends inside the
// row. A drag maps the pointer onto the same track.
TEST(Widgets, SliderTrackLeavesTheLabelAndTheValueTheirRoom) {
    struct Case {
        std::string label;
        f32 display_max;
        f32 left, label_w;  // the track starts at left; the label has label_w from x0 + 8
    } cases[] = {
        {"Music", 0, 360, 236},
        {std::string(20, 'A'), 300, 444, 320},
        {std::string(50, 'A'), 0, 660, 536},
    };
    for (const Case& c : cases) {
        widgets_clear();
        const Widget& w = w_slider(100, 10, 900, 40, Menu_Act::Vol_Music, c.label, 1, c.display_max);
        const Slider_Layout l = slider_layout(w);
        EXPECT_FLOAT_EQ(l.left, c.left) << c.label;
        EXPECT_FLOAT_EQ(l.label_w, c.label_w) << c.label;
        EXPECT_FLOAT_EQ(l.right, 820) << c.label;  // 12 before the 64-unit value, which ends at 896
        EXPECT_FLOAT_EQ(l.value_right - label_width(slider_value_text(w)), 832) << c.label;
    }
    // A column of sliders starts its tracks after its longest label.
    widgets_clear();
    w_slider(100, 10, 900, 40, Menu_Act::Vol_Master, "Music", 1, 0);
    w_slider(100, 50, 900, 80, Menu_Act::Vol_Music, std::string(20, 'A'), 1, 0);
    EXPECT_FLOAT_EQ(slider_layout(widgets[0]).left, 444);

    // The audio tab's labels read as their keys here, longer than 244 units
    // (a test that loaded English must not leave its shorter texts behind).
    lang_table = Lang_Table{};
    const Audio_Volumes keep = audio_volumes();
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
    settings_page.tab = Settings_Tab::Audio;
    settings_widgets();
    const Widget* master = nullptr;
    for (const Widget& w : widgets)
        if (w.act == Menu_Act::Vol_Master) master = &w;
    ASSERT_TRUE(master);
    const Slider_Layout l = slider_layout(*master);
    EXPECT_GT(l.left, master->x0 + 260);
    settings_page.slider_grabbed = (u8)Menu_Act::Vol_Master;
    settings_slider_drag(l.left + 0.25f * (l.right - l.left));
    EXPECT_NEAR(audio_volumes().master, 0.25f, 1e-4f);
    settings_slider_drag(l.right + 30);
    EXPECT_EQ(audio_volumes().master, 1.0f);
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
    audio_set_volumes(keep.master, keep.music, keep.sfx);
}

struct Confirm : ::testing::Test {
    static inline int yes = 0, no = 0;
    void SetUp() override {
        yes = no = 0;
        confirm_modal = Confirm_Modal{};
        binds_reset_defaults();
    }
    void TearDown() override { confirm_modal = Confirm_Modal{}; }
    static App_Event key(i32 code) {
        App_Event e{};
        e.type = App_Event_Type::Key_Down;
        e.key_code = code;
        return e;
    }
    static void open(Bind b = Bind::None) {
        confirm_open("Quit?", "Sure.", [] { yes++; }, b);
        confirm_modal.on_no = [] { no++; };
    }
};

TEST_F(Confirm, KeysAnswer) {
    for (i32 k : {APP_KEY_Y, APP_KEY_N, APP_KEY_SPACE, APP_KEY_ENTER, APP_KEY_ESCAPE}) {
        open();
        confirm_modal.ok_only = true;
        App_Event e = key(k);
        modal_key(&e);
        EXPECT_FALSE(confirm_modal.open) << k;
    }
    EXPECT_EQ(no, 5);
    EXPECT_EQ(yes, 0);

    struct Case {
        i32 key;
        bool neutral;
        Bind bind;
        int yes, no;
        bool open_after;
    } cases[] = {
        {APP_KEY_Y, false, Bind::None, 1, 0, false},     {APP_KEY_N, false, Bind::None, 0, 1, false},
        {APP_KEY_ENTER, false, Bind::None, 1, 0, false}, {APP_KEY_KP_ENTER, false, Bind::None, 1, 0, false},
        {APP_KEY_ENTER, true, Bind::None, 0, 0, true},   {APP_KEY_ESCAPE, false, Bind::None, 0, 0, false},
        {APP_KEY_DELETE, false, Bind::Refund, 1, 0, false}, {APP_KEY_X, false, Bind::Refund, 1, 0, false},
        {APP_KEY_X, false, Bind::None, 0, 0, true},
    };
    for (const Case& c : cases) {
        yes = no = 0;
        open(c.bind);
        confirm_modal.neutral = c.neutral;
        App_Event e = key(c.key);
        modal_key(&e);
        EXPECT_EQ(yes, c.yes) << c.key;
        EXPECT_EQ(no, c.no) << c.key;
        EXPECT_EQ(confirm_modal.open, c.open_after) << c.key;
    }
    // A right click closes without running anything.
    yes = no = 0;
    open();
    App_Event r{};
    r.type = App_Event_Type::Mouse_Down;
    r.mouse_button = App_Mouse_Button::Right;
    modal_key(&r);
    EXPECT_FALSE(confirm_modal.open);
    EXPECT_EQ(yes + no, 0);
}

TEST_F(Confirm, AYesThatOpensAnotherLeavesItOpen) {
    confirm_open("First", "", [] { confirm_open(confirm_modal.title + " again", "", nullptr, Bind::None); }, Bind::None);
    confirm_answer((i32)Menu_Act::Confirm_Yes);
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_EQ(confirm_modal.title, " again");  // cleared before the yes ran
}

TEST_F(Confirm, TextsAreCopiesCutOnACharacterBoundary) {
    std::string title(CONFIRM_TEXT_MAX - 1, 'a');
    title += "\xC3\xA9";  // a two-byte letter across the limit
    std::string body = "body";
    confirm_open(title, body, nullptr, Bind::None);
    title.assign("changed");
    EXPECT_EQ(confirm_modal.title.size(), CONFIRM_TEXT_MAX - 1);
    EXPECT_EQ(confirm_modal.body, "b");  // the one byte the title left
    confirm_open("t", body, nullptr, Bind::None);
    body.assign("gone");
    EXPECT_EQ(confirm_modal.body, "body");
}

TEST_F(Confirm, PanelSizes) {
    open();
    Modal_Layout l = modal_layout_for({1280, 800});
    EXPECT_EQ(l.cell, 16);
    EXPECT_FLOAT_EQ(l.bottom - l.y0, 200);
    EXPECT_FLOAT_EQ(l.x1 - l.x0, 440);
    std::string body;
    for (int i = 0; i < 40; i++) body += "line\n";
    body.pop_back();
    confirm_open("Title", body, nullptr, Bind::None);
    l = modal_layout_for({1280, 800});
    EXPECT_EQ(l.cell, 8);
    EXPECT_FLOAT_EQ(l.bottom - l.y0, 668);
    confirm_modal.third_label = "MORE";
    confirm_modal.toggle_label = "Don't ask again";
    confirm_open("Title", "Body", nullptr, Bind::None);
    confirm_modal.third_label = "MORE";
    confirm_modal.toggle_label = "Don't ask again";
    l = modal_layout_for({1280, 800});
    EXPECT_FLOAT_EQ(l.bottom - l.y0, 306);
}

// A drawn body is offered the window less 64 across and what the texts, the
// footer and 32 more leave of its height; the panel grows by its height and
// is at least 48 wider than it.
TEST_F(Confirm, DrawnBodyTakesTheRoomTheTextsLeave) {
    static V2 offered;
    open();
    confirm_modal.footer = "Best today: none";
    confirm_modal.body_size = [](V2 o) {
        offered = o;
        return V2{900, 300};
    };
    confirm_modal.body_draw = [](Ui_Rect_List*, f32, f32, f32, f32) {};
    const Modal_Layout l = modal_layout_for({1280, 800});
    EXPECT_EQ(l.cell, 16);
    const f32 texts = 200 + 24 + 32;  // one footer line
    EXPECT_FLOAT_EQ(offered.x, 1280 - 64);
    EXPECT_FLOAT_EQ(offered.y, 800 - 24 - texts);
    EXPECT_FLOAT_EQ(l.bottom - l.y0, texts + 300);
    EXPECT_FLOAT_EQ(l.x1 - l.x0, 948);
}

// The dialog's lines stand as far apart as their letters are tall: in normal
// text 1.5 cells, the body 38 below the title; in the largest text of a font
// file every line moves down by the letters' growth, and the OK button stays
// under the last line, inside the panel.
TEST_F(Confirm, LinesKeepApartAtEveryTextSize) {
    app_set_headless_size(1280, 800);
    const std::string body = "The outbreak has started inside the town walls. Hold the old town first, then the "
                             "districts around the ring road, then the whole town, street by street.";
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "largest text" : "normal text");
        if (large) large_text_begin(800);
        confirm_open("Welcome to a town with a rather long name for its welcome title", body, nullptr, Bind::None);
        confirm_modal.ok_only = true;
        const Modal_Layout l = modal_layout();
        ASSERT_GE(l.body_lines, 2);
        const i64 n = l.title_lines + l.body_lines;
        // Letters fill about 0.8 of a font file's line height (its ascent and descent).
        const f32 letters = l.cell * (large ? 0.8f * text_state.line_height : 1.0f);
        for (i64 i = 1; i < n; ++i) {
            EXPECT_GE(modal_line_top(l, i) - modal_line_top(l, i - 1), letters) << "line " << i;
        }
        if (!large) {
            EXPECT_FLOAT_EQ(modal_line_top(l, l.title_lines) - modal_line_top(l, l.title_lines - 1), 38);
            EXPECT_FLOAT_EQ(modal_line_top(l, n - 1) - modal_line_top(l, n - 2), 1.5f * l.cell);
        }
        confirm_widgets();
        ASSERT_FALSE(widgets.empty());
        const f32 last_bottom = modal_line_top(l, n - 1) + l.cell / 2 + letters / 2;
        EXPECT_LE(last_bottom, widgets[0].y0) << "the last line runs into the button";
        EXPECT_LE(widgets[0].y1, l.bottom);
        if (large) large_text_end();
        confirm_modal = Confirm_Modal{};
    }
    app_set_headless_size(0, 0);
}

TEST(Busy_Box, FadesInAndCentresOnTheWindow) {
    const f32 W = 1280, H = 800;
    auto alpha = [](u32 c) { return c >> 24; };
    Ui_Rect_List r;
    busy_box_draw(&r, 15, W, H, 0, "Resetting progress", "Please wait.");
    ASSERT_EQ(r.rects.size(), 4u + 12u);  // veil, shadow, border, fill, twelve dots
    for (u32 c : r.colors) EXPECT_EQ(alpha(c), 0u);
    r = {};
    busy_box_draw(&r, 15, W, H, 0.15f, "Resetting progress", "Please wait.");
    EXPECT_EQ(alpha(r.colors[2]), 255u);  // the border, opaque from 0.15 s on
    EXPECT_EQ(alpha(r.colors[0]), 140u);  // the veil stops at 0.55
    const std::array<f32, 4>& box = r.rects[2];  // centre x, centre y, width, height
    EXPECT_EQ(box[3], 172);
    EXPECT_EQ(box[1] - 86, std::floor((H - 172) / 2));
    EXPECT_NEAR(box[0], W / 2, 0.5f);
    // A title wider than the window gives a box that starts left of it.
    r = {};
    busy_box_draw(&r, 15, 200, H, 1, std::string(40, 'M'), "");
    EXPECT_LT(r.rects[2][0] - r.rects[2][2] / 2, 0);
    text_frame_reset();
}

TEST(Settings_Screen, PaletteSwatchesFollowTheGlowAndMixZonesOverTheStreet) {
    const Config keep = config;
    config_defaults(config);
    const f32 street[4] = {0.2f, 0.2f, 0.2f, 1}, stripe[4] = {1, 0, 0, 0.5f};
    std::copy(street, street + 4, config.col_street);
    std::copy(stripe, stripe + 4, config.col_safe_zone_stripe);
    config.glow_enabled = false;
    std::array<Palette_Swatch, 8> sw = palette_swatches();
    EXPECT_STREQ(sw[0].label, "settings.sw_civilian");
    EXPECT_STREQ(sw[7].label, "settings.sw_breached");
    EXPECT_EQ(sw[1].color[1], config.col_zombie[1]);
    EXPECT_EQ(sw[2].color, sw[1].color);  // no glow: the horde is the zombie colour
    EXPECT_FLOAT_EQ(sw[6].color[0], 0.6f);
    EXPECT_FLOAT_EQ(sw[6].color[1], 0.1f);
    EXPECT_EQ(sw[6].color[3], 1);
    config.glow_enabled = true;
    sw = palette_swatches();
    EXPECT_EQ(sw[1].color[0], config.glow_dot_color[0]);
    EXPECT_GT(sw[2].color[0], sw[1].color[0]);  // the horde adds the core colour
    EXPECT_EQ(sw[2].color[3], config.glow_dot_color[3]);
    config = keep;
}

TEST(Settings_Screen, RevertOnlyWhileAFileCanStillBeFixed) {
    const Stock_Files_State keep = stock_files;
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
    settings_page.tab = Settings_Tab::Files;
    auto revert_enabled = [] {
        settings_widgets();
        for (const Widget& w : widgets)
            if (w.act == Menu_Act::Stock_Revert) return !w.disabled;
        ADD_FAILURE() << "no revert button";
        return false;
    };
    struct Case {
        Stock_Set changed, after_run, restart;
        bool enabled;
    } cases[] = {
        {0, 0, 0, false},
        {stock_bit(Stock_File::Config), 0, 0, true},
        {stock_bit(Stock_File::Map), 0, 0, false},  // a map is not a file the revert writes
        {stock_bit(Stock_File::Balance), stock_bit(Stock_File::Balance), 0, false},
        {stock_bit(Stock_File::Unlocks), 0, stock_bit(Stock_File::Unlocks), false},
        {(Stock_Set)(stock_bit(Stock_File::Dev) | stock_bit(Stock_File::Config)), 0, stock_bit(Stock_File::Config), true},
    };
    for (const Case& c : cases) {
        stock_files.changed = c.changed;
        stock_files.after_run = c.after_run;
        stock_files.restart = c.restart;
        EXPECT_EQ(revert_enabled(), c.enabled) << (int)c.changed << " " << (int)c.after_run << " " << (int)c.restart;
    }
    stock_files = keep;
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
}

// The lone action buttons are at least 220 wide and otherwise the label + 24;
// the Gameplay tab's reset buttons are the label + 40 at any length.
TEST(Settings_Screen, ButtonWidthsFollowTheirLabels) {
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
    player_settings = Player_Settings{};
    config_defaults(config);
    app_set_headless_size(1920, 1080);
    struct Case {
        Settings_Tab tab;
        Menu_Act act;
        const char* key;
        f32 pad, least;
    } cases[] = {
        {Settings_Tab::Display, Menu_Act::Perf_Test, "settings.perf_test", 24, 220},
        {Settings_Tab::Privacy, Menu_Act::Privacy_Policy, "usage.privacy_policy", 24, 220},
        {Settings_Tab::Files, Menu_Act::Stock_Revert, "stock.revert", 24, 220},
        {Settings_Tab::Gameplay, Menu_Act::Reset_Tutorial, "settings.reset_tutorial", 40, 0},
    };
    for (const Case& c : cases) {
        for (size_t len : {4, 30}) {
            const std::string label(len, 'W');
            lang_table.texts[c.key] = std::make_unique<std::string>(label);
            settings_page.tab = c.tab;
            settings_widgets();
            const Widget* found = nullptr;
            for (const Widget& w : widgets)
                if (w.act == c.act) found = &w;
            ASSERT_TRUE(found) << c.key;
            EXPECT_FLOAT_EQ(found->x1 - found->x0, std::max(c.least, label_width(label) + c.pad)) << c.key << " " << len;
        }
    }
    lang_table = Lang_Table{};
    app_set_headless_size(0, 0);
    settings_page = Settings_Page{};
}

// The credits take the largest text size whose BACK clears the hint line,
// else the smallest; a narrow window stacks the map data under the people.
TEST(Credits, ScaleFallsBackAndNarrowWindowsStack) {
    lang_table = Lang_Table{};  // keys show as themselves
    struct Case {
        f32 w, h, scale;
    } cases[] = {{1920, 700, 16}, {1920, 600, 12}, {1920, 300, 8}};
    for (const Case& c : cases) {
        const Credits_Layout l = credits_layout(c.w, c.h);
        EXPECT_EQ(l.scale, c.scale) << c.h;
        if (c.scale > 8) { EXPECT_LE(l.back_y1, c.h - 44) << c.h; }
        EXPECT_FLOAT_EQ(l.back_y1 - l.back_y0, 36);
    }
    const Credits_Layout wide = credits_layout(4000, 1400), narrow = credits_layout(600, 1400);
    ASSERT_FALSE(wide.lines.empty());
    ASSERT_EQ(wide.lines.size(), narrow.lines.size());
    const size_t people = 10;  // thirteen entries, three of them blank lines
    const Credit_Line& people_last = narrow.lines[people - 1];
    const Credit_Line& map_first = narrow.lines[people];
    EXPECT_EQ(map_first.x, narrow.lines[0].x);
    EXPECT_FLOAT_EQ(map_first.y, people_last.y + 25 + 25);  // one pitch past the block's end, plus 25
    EXPECT_GT(wide.lines[people].x, wide.lines[0].x);
    EXPECT_FLOAT_EQ(wide.lines[people].y, 160);
}

TEST(Credits, WrapCutsLongWordsAndDropsBlanks) {
    EXPECT_TRUE(credit_wrap(10, "").empty());
    EXPECT_TRUE(credit_wrap(10, "   ").empty());
    EXPECT_EQ(credit_wrap(4, "abcdefghij"), (std::vector<std::string_view>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(credit_wrap(9, " one two three "), (std::vector<std::string_view>{"one two", "three"}));
    EXPECT_EQ(credit_wrap(0, "ab"), (std::vector<std::string_view>{"a", "b"}));
}

// The tab column fits the widest tab shown: a long Admin label widens it only
// in developer mode, where the Admin tab is there to see.
TEST(Settings_Screen, TabColumnFitsOnlyTheTabsShown) {
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
    player_settings = Player_Settings{};
    config_defaults(config);
    app_set_headless_size(1280, 800);
    const std::string admin(40, 'A');  // 640 units: wider than any other tab
    lang_table.texts["settings.tab_admin"] = std::make_unique<std::string>(admin);
    for (bool dev : {false, true}) {
        config.dev = dev;
        settings_widgets();
        const f32 widest_other = label_width(lang_get("settings.tab_accessibility"));
        const f32 want = dev ? label_width(admin) + 24 : std::max(200.0f, widest_other + 24);
        bool admin_tab = false;
        for (const Widget& w : widgets) {
            if (w.act < Menu_Act::Tab_Gameplay || w.act > Menu_Act::Tab_Admin) continue;
            admin_tab |= w.act == Menu_Act::Tab_Admin;
            EXPECT_FLOAT_EQ(w.x1 - w.x0, want) << "dev " << dev << " " << menu_act_name(w.act);
        }
        EXPECT_EQ(admin_tab, dev);
        EXPECT_FLOAT_EQ(settings_content_span()[0], 24 + want + 24) << "dev " << dev;
    }
    lang_table = Lang_Table{};
    config_defaults(config);
    app_set_headless_size(0, 0);
    settings_page = Settings_Page{};
}

// BACK and the Controls tab's button row keep their places on a tall window
// and stay whole on a short one: BACK above the Esc hint and below the tabs,
// the key rows closing up (never under 21 apart) above the buttons.
TEST(Settings_Screen, ButtonsStayOnAShortWindow) {
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
    player_settings = Player_Settings{};
    config_defaults(config);
    settings_page.tab = Settings_Tab::Controls;
    struct Case {
        i32 height;
        f32 back_top, reset_top, row_pitch;
    } cases[] = {
        {800, 700, 700, 27}, {1080, 700, 700, 27}, {720, 620, 656, 25},
        {600, 500, 568, 21}, {400, 72 + 42 * 9 + 12, 568, 21},
    };
    for (const Case& c : cases) {
        app_set_headless_size(1280, c.height);
        settings_widgets();
        const Widget *back = nullptr, *reset = nullptr;
        std::vector<f32> rows;
        for (const Widget& w : widgets) {
            if (w.act == Menu_Act::Settings_Back) back = &w;
            if (w.act == Menu_Act::Bind_Reset_All) reset = &w;
            if (w.act == Menu_Act::Bind_Row) rows.push_back(w.y0);
        }
        ASSERT_TRUE(back && reset && rows.size() > 2) << c.height;
        EXPECT_FLOAT_EQ(back->y0, c.back_top) << c.height;
        EXPECT_FLOAT_EQ(reset->y0, c.reset_top) << c.height;
        EXPECT_FLOAT_EQ(rows[1] - rows[0], c.row_pitch) << c.height;
        if (c.height >= 600) { EXPECT_LE(back->y1, ui_size().y - 44) << "clear of the Esc hint at " << c.height; }
        if (c.height >= 720) { EXPECT_LE(reset->y1, ui_size().y) << c.height; }
    }
    app_set_headless_size(0, 0);
    settings_screen = Settings_Screen_State{};
    settings_page = Settings_Page{};
}

struct Controls_Tab : ::testing::Test {
    Temp_Cwd cwd;  // rebinding saves the settings file
    void SetUp() override {
        binds_reset_defaults();
        bind_capture_clear();
        settings_screen = Settings_Screen_State{};
        settings_page = Settings_Page{};
        settings_screen.open = true;
        settings_page.tab = Settings_Tab::Controls;
    }
    void TearDown() override {
        binds_requests = Binds_Requests{};
        binds_reset_defaults();
        bind_capture_clear();
        settings_screen = Settings_Screen_State{};
        settings_page = Settings_Page{};
    }
    // The centre of the key box of a binding, from this frame's widgets.
    static V2 box_of(Bind b) {
        settings_widgets();
        for (const Widget& w : widgets)
            if (w.act == Menu_Act::Bind_Row && w.bind == (u8)b) return {(w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2};
        ADD_FAILURE() << "no key box";
        return {};
    }
    static V2 button_of(Menu_Act act) {
        settings_widgets();
        for (const Widget& w : widgets)
            if (w.act == act) return {(w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2};
        return {-1000, -1000};
    }
};

TEST_F(Controls_Tab, ListeningClashAndReset) {
    settings_click(box_of(Bind::Ready));
    EXPECT_EQ(bind_capture.capturing, Bind::Ready);
    settings_click(box_of(Bind::Ready));  // a second click stops
    EXPECT_EQ(bind_capture.capturing, Bind::None);
    settings_click(box_of(Bind::Ready));
    settings_click(box_of(Bind::Undo));  // another box moves the listening
    EXPECT_EQ(bind_capture.capturing, Bind::Undo);
    settings_click(box_of(Bind::Cancel));
    EXPECT_EQ(bind_capture.warning, lang_get("controls.cancel_hint"));

    // A key already held by another action raises a clash with its buttons.
    settings_click(box_of(Bind::Ready));
    bind_key_check(Bind::Ready, binds_state.binds[(int)Bind::Retry]);
    EXPECT_EQ(bind_capture.conflict.other, Bind::Retry);
    EXPECT_GT(button_of(Menu_Act::Bind_Take_Over).x, -1000);
    EXPECT_GT(button_of(Menu_Act::Bind_Cancel).x, -1000);
    EXPECT_EQ(button_of(Menu_Act::Bind_Reset_All).x, -1000);
    Key_Bind r = binds_state.binds[(int)Bind::Retry];
    settings_click(button_of(Menu_Act::Bind_Take_Over));
    EXPECT_EQ(binds_state.binds[(int)Bind::Ready], r);
    EXPECT_EQ(binds_state.binds[(int)Bind::Retry].key, 0);
    EXPECT_GT(binds_requests.saves, 0);
    settings_requests_follow();  // the shell's next step writes them
    std::string saved;
    EXPECT_TRUE(file_read_all(SETTINGS_PATH, &saved));

    // RESET TO DEFAULTS acts at once.
    settings_click(button_of(Menu_Act::Bind_Reset_All));
    EXPECT_EQ(binds_state.binds, bind_defaults());
    EXPECT_EQ(bind_capture.warning, lang_get("controls.reset_done"));
}

TEST_F(Controls_Tab, TabsKeepTheListening) {
    settings_click(box_of(Bind::TiltHold));
    settings_click(button_of(Menu_Act::Tab_Audio));
    EXPECT_EQ(settings_page.tab, Settings_Tab::Audio);
    EXPECT_EQ(bind_capture.capturing, Bind::TiltHold);
    settings_click(button_of(Menu_Act::Tab_Controls));
    EXPECT_EQ(bind_capture.capturing, Bind::TiltHold);
    settings_click(button_of(Menu_Act::Settings_Back));
    EXPECT_FALSE(settings_screen.open);
    EXPECT_EQ(bind_capture.capturing, Bind::None);
}

}  // namespace

// Going back to the editor from a test play closes the pause menu it was
// chosen from (the editor's map is gone here, so the way back ends in the menu).
TEST(Widgets, BackToEditorClosesThePauseMenu) {
    ingame_menu_open = true;
    editor.test_playing = true;
    editor.play_name = "no_such_map_here";
    activate_widget(Menu_Act::Back_To_Editor);
    EXPECT_FALSE(ingame_menu_open);
    EXPECT_FALSE(editor.test_playing);
    game_status = Game_Status{};
    editor.play_name.clear();
}
