// The end-of-battle screen: when a battle is won or lost the play view stays
// on the map and one results panel is drawn over it (title, the share saved
// with its badge meter, the best result, the battle's figures, the building
// tallies, the leaderboard box and the per-unit list), with the foot buttons
// (retry; on a win continue or main menu), a hide button and, for a ranked
// run, a leaderboard button. Hidden, only two hint buttons stay at the
// window's foot. Every caller lays the screen out afresh (endscreen_layout,
// endscreen_hint_layout): a resize, a language change or new kills show at
// once. Everything is in UI units of the 1280 x 800 reference.
// Its record and endscreen_up are state/screens_open.h's.
// Entry points: endscreen_layout,
// endscreen_hint_layout, endscreen_retry_label, endscreen_item_insert,
// endscreen_item_kills, endscreen_subtitle, endscreen_draw, endscreen_click, endscreen_wheel,
// endscreen_act, endscreen_toggle.
#pragma once
#include <array>
#include <string>

#include "core/base.h"
#include "core/stock.h"
#include "core/vec2.h"
#include "state/screens_open.h"

enum class Endscreen_Action : u8 { Retry = 0, Continue = 1, Main_Menu = 2, Hide = 3, Show = 4, Leaderboard = 5 };

// One row of the per-unit list: a stock item, or one of the three kill
// sources no stock item covers (Station, Militia, Medic).
struct Endscreen_Item {
    u8 stock = 0;            // Stock_Item; 0 for a by-source row
    u8 source = 0;           // Kill_Source of a by-source row; 0 otherwise
    bool by_source = false;
};

struct Endscreen_Tally {
    std::string label;       // translated
    i64 count = 0;
};

struct Endscreen_Button {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string key;         // translated key hint drawn before the label; empty for none
    std::string label;
    std::array<f32, 4> colour = {};  // frame colour, 0..1
    Endscreen_Action action = Endscreen_Action::Retry;
    bool primary = false;    // thicker frame, brighter fill, 6 cells wider in the foot row
};

constexpr int ENDSCREEN_ITEMS = STOCK_ITEM_COUNT + 3;

struct Endscreen_Layout {
    f32 cell = 16;           // character cell: 16, 12 or 8
    f32 row = 22;            // 1.375 cells
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the results panel
    f32 text_x = 0;          // left edge of the left column
    f32 right_x = 0;         // left edge of the right column (the per-unit list)
    f32 table_y = 0;         // top of both columns, under the title block
    bool leaderboard = false;  // the leaderboard box and button show
    i64 columns = 74;        // panel width in cells: 85 wide, 74 otherwise
    bool wide = false;       // the wide panel (its list has a cost-per-kill column)
    std::array<Endscreen_Item, ENDSCREEN_ITEMS> items = {};  // sorted, best first
    i64 item_count = 0;
    std::array<Endscreen_Tally, 5> tallies = {};
    i64 tally_count = 0;
    i64 rows_shown = 0;
    i64 scroll = 0;          // first item shown
    i64 rows_hidden = 0;     // items that do not fit
    std::array<Endscreen_Button, 2> buttons = {};  // the foot row
    i64 button_count = 1;    // 1 lost, 2 won
    Endscreen_Button hide;
    Endscreen_Button board;  // valid only with leaderboard
};

// The results panel for a window of ui.x x ui.y UI units.
Endscreen_Layout endscreen_layout(V2 ui);
// The two hint buttons of the hidden state; returns their cell size (16 or 8).
f32 endscreen_hint_layout(V2 ui, std::array<Endscreen_Button, 2>* out);
// "Start over" after a lost hardcore run, else "Retry" (translated).
std::string endscreen_retry_label();
// Inserts an item into the sorted list (kills, money, skill points, each
// descending; equal keys keep the order of addition).
void endscreen_item_insert(std::array<Endscreen_Item, ENDSCREEN_ITEMS>* items, i64* count, Endscreen_Item item);
// An item's kills; -1 for an item with no kills of its own.
i64 endscreen_item_kills(const Endscreen_Item& item);

// The line under the title for a panel `columns` cells wide: the campaign's
// title or the map's progress key (hardcore runs named so, a campaign's stage
// appended); empty when nothing names the play.
std::string endscreen_subtitle(i64 columns);
// Draws the screen over the play view (nothing unless endscreen_up).
void endscreen_draw();
// A left press at a UI point; true when the end screen took it.
bool endscreen_click(V2 p, V2 ui);
// A wheel turn at a UI point; true when taken.
bool endscreen_wheel(V2 p, f32 dy, V2 ui);
void endscreen_act(Endscreen_Action action);
// The ToggleBar binding: results hidden or shown (only while endscreen_up).
void endscreen_toggle();
