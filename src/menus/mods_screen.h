// The mods screen: every mod (own, Workshop, built-in) in one list with an
// on/off button per row, the selected mod's settings line by line and what
// became of each, and the actions on mods (switch all off, order, create,
// edit, publish, view, unsubscribe, delete) with a name entry for a new mod.
// It is an overlay over the menu-side screens while `open` is set: the frame
// draws it (frame_mods_screen) and the event handler gives it every event
// (mods_screen_event). Layout is immediate-mode: ms_layout rebuilds the
// widget lists from the state each frame and on every left click.
// Entry points: ms_state, mods_screen_open, frame_mods_screen,
// mods_screen_event, ms_layout, ms_act, mod_new, mod_delete, mods_all_off,
// ms_say, ms_own_watch, admin_mods_screen.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "editor/editor_ui.h"
#include "platform/app.h"
#include "text/ui_layers.h"

enum class Ms_Act : u8 {
    None = 0, Switch, Toggle, Select, Up, Down, New, Create, Cancel_Name, Edit_File, Edit_Here, Publish, View,
    Unsubscribe, Delete, Back,
};
static_assert((int)Ms_Act::Back == 15);

struct Ms_Mark {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::array<f32, 4> rgba{};
};

constexpr size_t MS_NAME_MAX = 64;
constexpr size_t MS_SAY_MAX = 200;
constexpr size_t MS_SCRATCH = 32768;

struct Ms_State {
    bool open = false;
    i64 selected = 0;        // index into the mod list; 0 when it is empty
    i64 first_row = 0;       // first mod row shown
    i64 rows_shown = 1;      // rows that fit, written by the layout
    i64 detail_first = 0;    // first settings line shown in the details
    bool naming = false;     // the new mod's name entry is open
    char new_name[MS_NAME_MAX] = {};
    i64 new_name_len = 0;
    char say[MS_SAY_MAX] = {};
    i64 say_len = 0;         // 0 shows the key hint instead
    bool say_error = false;  // drawn red, else green
    std::string pending_delete;  // stem waiting for the delete confirmation
    bool rescan = false;     // the Workshop asked for a rescan while the screen is up
    f32 check_timer = 0;     // seconds since the own files were last looked at
    std::array<f32, 4> list_rect{}, detail_rect{}, name_rect{};
    std::vector<Ed_Widget> buttons;
    std::vector<Ed_Text> texts;
    std::vector<Ms_Mark> marks, modal_marks;
    size_t main_buttons = 0, main_texts = 0;  // the screen's own widgets; the rest are the name entry's
    std::string scratch;     // the layout's formatted texts (reserved once, never reallocated)
    V2 mouse{};              // the last pointer position, UI units
};

extern Ms_State ms_state;

// Opens the screen: rescans the mods, clears the message, scrolls and the
// name entry.
void mods_screen_open();
void frame_mods_screen();
void mods_screen_event(const App_Event* ev);

// Builds the widget lists for a canvas of cw x ch UI units; returns the
// screen panel x0, y0, x1, y1.
std::array<f32, 4> ms_layout(f32 cw, f32 ch);
void marks_push(std::vector<Ms_Mark>* list, f32 x0, f32 y0, f32 x1, f32 y1, std::array<f32, 4> rgba);

void ms_act(Ms_Act act, i64 arg);
// Creates a mod from the typed name (the Create action).
void mod_new();
// The delete confirmation's yes: deletes the own mod named by pending_delete.
void mod_delete();
void mods_all_off();
// The screen's message line (cut to 200 bytes).
void ms_say(std::string_view text, bool error);
// The own-file watch: every own mod whose file time changed is read again;
// the configuration reloads when an enabled one was. True when any changed.
bool ms_own_watch();
struct Admin_Args;
// The "mods screen" console row: leaves the run (its setup kept) for the
// Workshop browser and this screen over it.
void admin_mods_screen(const Admin_Args& args);
// Keeps selected inside the mod list (0 when it is empty).
void ms_clamp_selected();
// The selected mod, or null.
const struct Mod* ms_selected_mod();
// Steam is up with its Workshop: the Publish, View and Unsubscribe buttons work.
bool ms_steam_ready();
