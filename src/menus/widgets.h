// The menus' immediate-mode widgets: each frame the screen on top empties the
// one widget list and appends its buttons, toggles, sliders and choices in UI
// units; the same list is drawn (backgrounds, then labels) and hit-tested on a
// click, and the widget hit runs its action through activate_widget.
// Also the UI scale the menus share, the centred button row, the settings
// rows' steppers and the left menu column.
// Entry points: widgets, widgets_clear, w_button, w_toggle, w_slider,
// w_choice, widget_hit, widget_click, activate_widget, widgets_draw_backs,
// widgets_draw_labels, button_row, settings_stepper, settings_stepper_texts,
// menu_left_column, wrap_to_lines, print_at. The UI size and the menu text
// canvas (ui_scale_factor, ui_size, menu_text_begin) are state/window_shell.h's.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "state/window_shell.h"

enum class Widget_Kind : u8 { Button, Toggle, Slider, Choice };

// What a click on a widget does; values are fixed (tabs are 101 + tab index,
// the binding clash answers 115..118 are passed on as they are).
enum class Menu_Act : u8 {
    None = 0, Resume = 1, Back_To_Editor, Continue_Stage, Main_Menu,
    Report_Bug = 7, Bug_Send, Bug_Close, Loadout_Back, Continue_Selected, Play_Selected,
    Start_Over_Selected, Mode_Normal, Mode_Hardcore, Mode_Ultra, Dev_List_Open, Dev_List_Close, Dev_Edit_Map,
    Dev_Procedural, Quit, Dev_Raw_Map, World_Map, Globe_Play, Globe_Start_Over, Globe_Tab_Campaign,
    Globe_Tab_Custom, Globe_Back, Custom_Map_Open, Sandbox_Switch, Coop_Invite, Coop_Leave, Mutators_Open,
    Daily_Open, Custom_Delete, Workshop_Open, Edit_Map, Publish, Delete_User_Map, Workshop_View, Unsubscribe,
    Delete_Default_Map, Custom_Create, Custom_Busiest, Custom_Blank, Custom_Downtown, Custom_Close,
    Settings_Open, Credits_Open, Credits_Back, Leaderboard_Open, Board_Back, Board_Campaigns, Board_Daily,
    Board_Prev, Board_Next, Board_Stage_Prev, Board_Stage_Next, Board_Map_List, Board_Mode_Normal,
    Board_Mode_Hardcore, Board_Mode_Ultra, Board_Top, Board_Around, Board_Friends, Settings_Back, Fullscreen,
    Crt_Filter, Diagnostics, Camera_Intro, Restart_Tips, Tutorial, Reset_Tutorial, Reset_Progress,
    Clear_Badges, Restore_Defaults, Vol_Master, Vol_Music, Vol_Sfx, Flag_Size, Flag_Brightness,
    Glow_Brightness, Perf_Test, Font_Prev, Font_Next, Font_Size_Down, Font_Size_Up, Ui_Scale_Down, Ui_Scale_Up,
    Graphics_Prev, Graphics_Next, Language_Row, Difficulty_Change, Color_Vision_Prev, Color_Vision_Next,
    Unit_Size_Down, Unit_Size_Up, Reduce_Flashing, Screen_Shake, Crowd_Noise, Tab_Gameplay, Tab_Audio,
    Tab_Display, Tab_Language, Tab_Accessibility, Tab_Controls, Tab_Privacy, Tab_Files, Tab_Admin,
    Stock_Revert, Adaptive_Difficulty, Assist_Down, Assist_Up, Bind_Row, Bind_Reset_All, Bind_Swap,
    Bind_Take_Over, Bind_Cancel, Confirm_Yes, Confirm_No, Confirm_Third, Confirm_Toggle, Usage_Sharing,
    Privacy_Policy,
};
static_assert((int)Menu_Act::Settings_Open == 48 && (int)Menu_Act::Tab_Gameplay == 101 &&
              (int)Menu_Act::Privacy_Policy == 124);
// The act's name as the enum spells it ("Settings_Open"); "" for a gap.
std::string_view menu_act_name(Menu_Act act);

using Widget_Rgba = std::array<f32, 4>;

struct Widget {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI units; edges belong to the widget
    Widget_Kind kind = Widget_Kind::Button;
    Menu_Act act = Menu_Act::None;
    std::string label;        // the text shown, already looked up
    bool on = false;          // Toggle: on; Choice: selected
    f32 value = 0;            // Slider: 0..1; a language button: the language's index
    Widget_Rgba color{};             // Button and Choice fill
    f32 display_max = 0;      // Slider: the percentage a full slider shows; 0 = 100
    u8 bind = 0;              // a Controls row's Bind
    bool disabled = false;    // drawn dimmed, never hit
    std::string tip;          // why it is disabled
    i64 font = 0;             // 0 the current font; n: font slot n - 1 for this label
};

// The list; its capacity is kept from frame to frame.
extern std::vector<Widget> widgets;
// Counts widgets_clear calls: a frame in which it does not move laid out no
// widgets, so the list still holds those of a screen no longer shown.
extern u64 widgets_laid;

void widgets_clear();
Widget& w_button(f32 x, f32 y, f32 w, f32 h, Menu_Act act, std::string_view label, Widget_Rgba color);
Widget& w_toggle(f32 x0, f32 y0, f32 x1, f32 y1, Menu_Act act, std::string_view label, bool on);
Widget& w_slider(f32 x0, f32 y0, f32 x1, f32 y1, Menu_Act act, std::string_view label, f32 value, f32 display_max);
Widget& w_choice(f32 x0, f32 y0, f32 x1, f32 y1, Menu_Act act, std::string_view label, bool on, Widget_Rgba color);

// Where a slider's parts go, in UI units: the track from `left` to `right`,
// the label (cut to label_w when longer) before it, the value right-aligned
// to value_right after it.
struct Slider_Layout {
    f32 left = 0, right = 0;  // the track
    f32 label_w = 0;          // room for the label, from x0 + 8
    f32 value_right = 0;      // the value's right end
};
// The track starts 260 in from the left edge, or further when the longest
// label of the sliders in its column (the listed sliders with its edges)
// needs the room (a track keeps 160 units); it ends 12 before the widest
// value the slider shows, which ends 4 inside the right edge.
Slider_Layout slider_layout(const Widget& w);
// The value a slider shows: "%d%%" of its position times its display maximum.
std::string slider_value_text(const Widget& w);

// The first enabled widget whose rectangle holds the point, or -1.
i64 widget_hit(V2 p);
// The click sound and activate_widget for the widget under the point; false
// when none is there.
bool widget_click(V2 p);
// Runs a widget's action.
void activate_widget(Menu_Act act);

// Pushes every widget's rectangles to the main UI list.
struct Ui_Rect_List;
void widgets_draw_backs(Ui_Rect_List* list = nullptr);  // nullptr: the main UI list
// Prints every widget's texts on the current text layer (16-unit cells).
void widgets_draw_labels();

struct Row_Button {
    Menu_Act act;
    std::string_view label;
    Widget_Rgba color;
};
// Buttons centred as a row at y, each max(16 x label cells + 20, 130) wide, 36 high, 12 apart.
void button_row(f32 y, std::span<const Row_Button> row);
// The "<" and ">" buttons of a settings stepper row.
void settings_stepper(int row, Menu_Act prev, Menu_Act next, bool disabled);
// The row's label and its value between the arrows.
void settings_stepper_texts(int row, std::string_view label, std::string_view value, bool greyed);
// The globe screens' left menu column: x0, x1.
std::array<f32, 2> menu_left_column();
// The same for a UI width.
std::array<f32, 2> menu_left_column(f32 ui_width);
// Appends the text's lines (broken at "\n", then wrapped to `width` cells)
// from out[*count] on while out has room; returns how many were added.
i64 wrap_to_lines(std::string_view text, f32 width, std::span<std::string_view> out, i64* count);

// The busy box over a screen while a long job runs: a veil, a box with a
// spinner, a title and a hint, fading in over 0.15 s. `t` is the seconds
// since it was first shown (the box keeps no state); W, H the window in UI
// units. Its rectangles go to `rects` (the caller's batch), its texts to the
// text layer `layer`.
void busy_box_draw(Ui_Rect_List* rects, i64 layer, f32 W, f32 H, f32 t, std::string_view title, std::string_view hint);
// Prints a text at a point in UI units (on the 16-unit text grid) in a colour.
void print_at(f32 x, f32 y, std::string_view s, u8 r, u8 g, u8 b);
// Draws the widgets' backgrounds over an opaque fill of the whole window
// (fill_rgba8 0: none) with the UI projection, leaving the main UI list empty.
// `under`, when given, pushes the screen's own rectangles between the fill
// and the widgets.
void widgets_flush_backs(u32 fill_rgba8, void (*under)() = nullptr);
// The label's width in UI units in the current menu font.
f32 label_width(std::string_view s);
