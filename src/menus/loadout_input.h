// The loadout screen's input: pointer, keys and wheel go to the cards, the
// level steppers, the picker and the back button; the screen's drag, picker
// and keyboard-focus state live here and the drawing reads them.
// Entry points: loadout_event, loadout_ui, loadout_ui_reset, lo_slot_tool.
#pragma once
#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"

struct Loadout_Drag {
    bool pressed = false;   // a card is held down
    bool dragging = false;  // ... and moved more than 6 units
    V2 start{};
    u8 roster = 0;          // Loadout_Row of the source card
    i64 slot = -1;          // its slot
    Tool tool = Tool::None;
};

struct Loadout_Picker {
    bool open = false;
    u8 row = 0;           // Loadout_Row
    i64 slot = 0;
    i64 highlighted = -1; // entry under the pointer or the keys
    i64 first = 0;        // first entry shown
};

struct Loadout_Ui {
    V2 pointer{};          // UI units
    Loadout_Drag drag;
    Loadout_Picker picker;
    bool keyboard = false; // keyboard navigation is on
    u8 focus_row = 0;
    i64 focus_col = 0;
    f64 pulse_clock = 0;   // seconds the screen has been drawn (the hint pulse)
};
extern Loadout_Ui loadout_ui;

// Clears the drag, the picker and the focus column (opening the screen).
void loadout_ui_reset();

struct App_Event;
// One window event while the loadout screen is up (mouse in UI units).
void loadout_event(const App_Event& e);
// The same for a window of `size` UI units.
void loadout_event_in(const App_Event& e, V2 size);
// The Tool on a card: the battle bar's or the planning roster's (None for a
// perk card or an empty slot).
Tool lo_slot_tool(u8 row, i64 slot);
// The back button's act: the screen's state cleared, the plan file written,
// back to planning.
void loadout_back();
