// The editor's immediate-mode interface records: the buttons (Ed_Widget) and
// texts (Ed_Text) a layout fills every frame and the frame draws, the acts a
// button runs, the canvas size every layout works in, line splitting, number
// text, the two layout text arenas and the status toast's geometry, with the
// drawing of a button and its label.
// Entry points: Ed_Act, Ed_Widget, Ed_Text, ed_widgets, ed_texts,
// toast_lines, ed_ui_size, ed_txt, ed_txt_lines,
// ed_longest_line, ed_thousands, ed_arena_use, ed_arena_text,
// editor_toast_rect, ed_toast_hold_limit, ed_draw_button, ed_draw_label_block.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

// What a click on an editor button runs (values are fixed).
enum class Ed_Act : u8 {
    None = 0, Arm_Tool = 1, New, Open, Save, Expand, Name, Test_Play, Publish, Undo, Redo, Help, Exit, Snap,
    Heights, Types, Check, Fit, Height_Step, Height_Type, Height_Unknown, Use_Pick = 21, Type_Pick, Width_Step,
    Bridge_Toggle, Set_Water_Kind = 25, Line_Kind, Reverse, Area_Kind, Set_Green_Kind = 29, Radius_Step, Rotate,
    Mirror, Copy, Cut, Paste, Select_Similar, Invert, Keep_Kind, Duplicate, Delete, Stage_Prev = 41, Stage_Next,
    Stage_Add, Stage_Insert, Stage_Delete, Stage_Clear, Stage_Choice, Density_Step, Ground_Step, Buildings_Step,
    Difficulty_Step, Subtitle_Edit, Setting_Add, Setting_Remove, Welcome_Edit, Choice_Pick, Open_Pick, List_More,
    Delete_Map, Modal_Ok, Modal_Cancel, Ref_Load = 62, Ref_Remove,
    Ref_Width_Step, Ref_Type_Width, Ref_Fit, Ref_Turn_Step, Ref_Straighten, Ref_Opacity_Step, Ref_Show, Ref_Go_To,
    Warning_Go_To, Warning_Dismiss, Crowd_Table, Crowd_Target_Step = 75, Crowd_Stage,
};
static_assert((int)Ed_Act::Fit == 17 && (int)Ed_Act::Type_Pick == 22 && (int)Ed_Act::Radius_Step == 30 &&
              (int)Ed_Act::Ref_Go_To == 71 && (int)Ed_Act::Crowd_Stage == 76 &&
              (int)Ed_Act::Delete == 40 && (int)Ed_Act::Warning_Dismiss == 73 &&
              (int)Ed_Act::Subtitle_Edit == 52 && (int)Ed_Act::Modal_Cancel == 61 &&
              (int)Ed_Act::Crowd_Table == 74);

struct Ed_Widget {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI units
    Ed_Act act = Ed_Act::None;
    i64 payload = 0;
    std::string text;  // localized; "\n" breaks lines
    bool active = false;
    bool enabled = true;
    std::array<f32, 4> tint{};  // alpha 0 = the default look
    bool small = false;
    bool tab = false;  // joins what lies below: no inset at the bottom
};

struct Ed_Text {
    f32 x = 0, y = 0;
    std::string_view text;  // not copied: lives until the lists are drawn
    u8 r = 0, g = 0, b = 0;
    bool small = false;
};

struct Ed_Rgb {
    u8 r, g, b;
};
constexpr Ed_Rgb ED_DIM{150, 155, 168}, ED_BRIGHT{222, 224, 232}, ED_TITLE{255, 230, 150}, ED_GOOD{140, 230, 160},
                 ED_BAD{240, 120, 110}, ED_WARNING{245, 160, 80}, ED_TOAST{255, 238, 232};

extern std::vector<Ed_Widget> ed_widgets;
extern std::vector<Ed_Text> ed_texts;
extern std::vector<Ed_Text> toast_lines;
// The open dialog's own lists.
extern std::vector<Ed_Widget> ed_modal_widgets;
extern std::vector<Ed_Text> ed_modal_texts;

// The canvas of the window the frame drew last.
V2 ed_ui_size();

void ed_txt(std::vector<Ed_Text>* list, f32 x, f32 y, std::string_view text, Ed_Rgb c, bool small);
// Splits text into lines of at most `width` cells (at least 8) and appends one
// text per line, `line_h` apart; returns the y below the last line. With no
// list it only measures.
f32 ed_txt_lines(std::vector<Ed_Text>* list, f32 x, f32 y, std::string_view text, i64 width, Ed_Rgb c, bool small,
                 f32 line_h);
i64 ed_longest_line(std::string_view text);

// The layout text arenas: the toolbar's (0) and the modal dialog's (1).
constexpr size_t ED_ARENA_SIZE = 32768;
// Makes arena `which` current; `reset` empties it.
void ed_arena_use(int which, bool reset);
// Copies s into the current arena (cut to the room left; empty when full).
std::string_view ed_arena_text(std::string_view s);
// n with a comma between groups of three digits, in the current arena.
std::string_view ed_thousands(i64 n);

struct Ed_Toast_Rect {
    bool shown = false;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 pointer_x = 0;
};
// Where the toast is this frame on a canvas cw wide; refills toast_lines.
Ed_Toast_Rect editor_toast_rect_on(f32 cw);
Ed_Toast_Rect editor_toast_rect();
// Seconds a toast of `len` bytes stays fully shown.
f32 ed_toast_hold_limit(size_t len);

// The point lies in the rectangle or the widget, edges included.
inline bool ed_rect_holds(f32 x0, f32 y0, f32 x1, f32 y1, V2 p) {
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}
inline bool ed_widget_holds(const Ed_Widget& w, V2 p) { return ed_rect_holds(w.x0, w.y0, w.x1, w.y1, p); }

// Pushes the button's border and fill to the main UI rectangle list.
void ed_draw_button(const Ed_Widget& w, bool hovered);
// Prints the button's label centred in it, line by line.
void ed_draw_label_block(const Ed_Widget& w);
// Prints a text at a UI position, normal (16 units a cell) or small (8).
void ed_draw_label(f32 x, f32 y, std::string_view text, bool small);
