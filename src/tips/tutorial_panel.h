// The tutorial's checklist panel at the top left of the play screen: the
// group's title, one row per step with a check box that turns green, strikes
// through and folds away once ticked, a note for three groups, and a close
// button that ends the group. The first group ever shown arrives large from
// the middle of the screen. Rebuilt from the tutorial's record on every use.
// Entry points: tut_layout, tut_draw, tut_text_flush, tut_panel_hit,
// tut_click, tut_slot_key, tut_new_args.
#pragma once
#include <array>
#include <string>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "state/tutorial_state.h"

struct Tut_Row {
    Tut_Step step{};
    std::array<std::string, 5> lines;
    i64 line_count = 0;
    f32 height = 0;         // 24 + 20 per extra line
    f32 shown_height = 0;   // the height while it folds away
    f32 done_age = 0;       // seconds since the tick; 0 for a step not done
};

struct Tut_Layout {
    bool visible = false;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 scale = 1;
    f32 grow = 0;  // the text size's growth of a line, before the scale
    f32 fade = 0;
    std::string title;
    std::array<Tut_Row, 8> rows;
    i64 row_count = 0;
    std::array<std::string, 5> note_lines;
    i64 note_count = 0;
    f32 close_x0 = 0, close_y0 = 0, close_x1 = 0, close_y1 = 0;
};

Tut_Layout tut_layout();
// Chooses the group, lays the panel out and queues its rectangles and text.
void tut_draw();
// Draws the panel's rectangles and text layer 4 (after the HUD).
void tut_text_flush();
bool tut_panel_hit(V2 p);
// A click on the panel: true when consumed (the close button ends the group).
bool tut_click(V2 p);

// The names in the text keys: "pan" ... "click_place", "look" ... "new".
const char* tut_step_name(Tut_Step s);
const char* tut_group_name(Tut_Group g);

// The label of the key of the roster slot holding t, or the "pick it on the
// loadout screen" text when t is on none of the seven slots.
std::string tut_slot_key(bool battle, Tool t);

// The new-tool rows' arguments: the queue head's name, its planning key and
// its battle key (all empty while the queue is empty).
struct Tut_New_Args {
    std::string name;
    std::string place_key;
    std::string use_key;
};
Tut_New_Args tut_new_args();
