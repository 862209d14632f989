// The developer console: a command palette over the play screen. With
// [features] dev, Ctrl+Space opens it; what is typed splits into a command
// part and a number, the command part filters the command table
// (devtools/console_commands.h) by a fuzzy match, and Enter runs the
// highlighted row with the number and the world point under the cursor. The
// last run command comes back dimmed at the next opening.
// Entry points: admin_event (the play screen's events, before the panels and
// the tools), admin_draw (each play frame), admin_parse_args, admin_score,
// admin_refresh, admin_run, admin_complete, admin_click, console_free; the
// `admin_state` record (its open flag is dev_state.console_open).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "platform/app.h"

constexpr size_t ADMIN_INPUT_MAX = 128;  // bytes of typed text and of a name part
constexpr i64 ADMIN_ROWS_SHOWN = 9;
constexpr f32 ADMIN_PANEL_W = 760, ADMIN_ROW_H = 42, ADMIN_ROW_Y0 = 90;

struct Admin_State {
    std::string input;       // printable ASCII, at most ADMIN_INPUT_MAX bytes
    bool recalled = false;   // input is the remembered command, untouched yet
    std::vector<i64> list;   // table rows matching the input, best first
    i64 selected = 0;        // index into list of the highlighted row
    i64 last_run = -1;       // table row of the last command run
    std::string remembered;  // offered at the next opening
};
extern Admin_State admin_state;

// A typed text split into its command part and its number.
struct Admin_Parse {
    std::string name;         // the name words joined by single blanks, at most 128 bytes
    bool has_number = false;  // at least one word was a number
    f64 number = 0;           // the last number word's value, suffix applied
    std::string number_word;  // that word as typed, suffix included
};
// Words ending in k, m (thousand, million) or x (no scale) are numbers when
// the rest is a finite decimal number; a lone suffix letter, "nan", "inf" and
// anything else that does not parse whole are name words.
Admin_Parse admin_parse_args(std::string_view text);
// A command name's fuzzy score against a query (letters case-blind), or -1
// when the query's characters are not all found in order.
i64 admin_score(std::string_view name, std::string_view query);

// Rebuilds the list from the input; the highlight keeps its index, clamped.
void admin_refresh();
// Opens the console over play (the remembered text, dimmed; play's gestures dropped).
void admin_open();
void admin_close();
// Runs the highlighted row (closes the console first; nothing runs when no
// row matches).
void admin_run();
// Tab: the highlighted row's name and a blank into the input.
void admin_complete();
// A left click in UI units: a shown row is highlighted and run.
void admin_click(V2 ui);
// Index into list of the first row shown.
i64 admin_first_shown();
// True when the event was the console's (Ctrl+Space, or any event while open).
// Mouse positions are UI units.
bool admin_event(const App_Event* ev);
// Fills the console's batch and text layer 1 while open; marks its layer shown.
void admin_draw();
// The console's lists at program end.
void console_free();
