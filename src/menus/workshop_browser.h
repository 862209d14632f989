// The Workshop browser: a full-screen page of the menu that looks through
// Workshop maps and mods. Five lists (top rated, trending, newest, subscribed,
// own) and a text search, an All / Maps / Mods filter, cards with preview,
// title, rating, statistics, a two-line description and the buttons to vote,
// view, play, switch a mod on or off and subscribe; a bottom bar with the
// page, the store's Workshop page and Back.
// Layout is immediate-mode: ws_layout rebuilds the widget lists from the
// state each frame and before every left click. The frame draws the screen
// (ws_frame) while `open` is set and the event handler gives it every event
// (ws_event); ws_act carries out a button's action.
// Entry points: ws_screen, ws_status_set, ws_layout, ws_frame,
// ws_thumbs_clear, ws_thumbs_record, ws_thumb_make, ws_thumb_pixels,
// ws_grid, ws_card_line, ws_card_wrap, workshop_open, ws_close,
// ws_refresh, ws_event, ws_act, ws_meta_value, workshop_sample_rows,
// ws_sample_preview; the console rows admin_open_workshop and
// admin_workshop_sample.
#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "editor/editor_ui.h"
#include "platform/app.h"
#include "render/sprites.h"
#include "steam/workshop.h"
#include "text/ui_layers.h"

enum class Ws_Filter : u8 { All = 0, Maps = 1, Mods = 2 };

enum class Ws_Act : u8 {
    None = 0, Filter = 1, Create_Map = 2, Create_Mod = 3, Manage_Mods = 4, Mod_Toggle = 5, Tab = 6, Search = 7,
    Prev = 8, Next = 9, Subscribe = 10, Unsubscribe = 11, Vote_Up = 12, Vote_Down = 13, View = 14, Play = 15,
    Open_Steam = 16, Back = 17,
};

// A button's payload: the action above the argument's 8 bits.
constexpr i64 ws_payload(Ws_Act act, u8 arg) { return ((i64)act << 8) | arg; }
constexpr Ws_Act ws_payload_act(i64 payload) { return (Ws_Act)((payload >> 8) & 0xFF); }
constexpr u8 ws_payload_arg(i64 payload) { return (u8)(payload & 0xFF); }

struct Ws_Card {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // the card
    f32 tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;  // its picture box
    i64 index = 0;                        // into ws_client.results
};

enum class Ws_Thumb_State : u8 { Waiting = 1, Ready = 2, Failed = 3 };
struct Ws_Thumb {
    Ws_Thumb_State state = Ws_Thumb_State::Waiting;
    Sprite sprite;         // made on the frame thread; ok once made
    u64 preview = 0;       // the item's preview content handle; 0 when the image comes with png
    std::vector<u8> png;   // a PNG file's bytes (the sample rows' pictures)
};

constexpr size_t WS_SEARCH_MAX = 64;
constexpr size_t WS_STATUS_MAX = 200;
constexpr i64 WS_THUMB_SIDE_MAX = 1024;  // a preview wider or taller is refused
constexpr i64 WS_THUMB_GPU_MAX = 256;    // thumbnails are halved down to this
constexpr size_t WS_SCRATCH = 65536;     // the layout's text arena

struct Ws_Screen {
    bool open = false;
    Ws_Filter filter = Ws_Filter::All;
    Ws_Tab tab = Ws_Tab::Top;
    u32 page = 0;                  // 1-based; 0 until the screen first opens
    char search[WS_SEARCH_MAX] = {};  // typed search text, printable ASCII
    i64 search_len = 0;
    bool search_focus = false;     // the search box takes typing
    i64 scroll = 0;                // first card row shown
    std::string status;            // at most WS_STATUS_MAX bytes; empty: no status line
    bool status_error = false;     // the status reports a failure (red)
    bool batch_made = false;       // the screen's rectangle batch (ui_layers.workshop) exists
    std::vector<Ed_Widget> buttons;  // rebuilt by every layout
    std::vector<Ed_Text> labels;     // rebuilt by every layout (texts in `scratch`)
    std::vector<Ws_Card> cards;      // the fully shown cards
    std::vector<Ws_Card> peek;       // the partly shown row below
    std::array<f32, 4> search_rect{};
    std::map<u64, Ws_Thumb> thumbs;  // by item id
    std::string scratch;           // the layout's formatted texts (reserved once, never reallocated)
    V2 mouse{};                    // the last pointer position, UI units
};
extern Ws_Screen ws_screen;

// Sets the status line: the text cut to WS_STATUS_MAX bytes on a character
// boundary, red when error.
void ws_status_set(std::string_view text, bool error);

// ---- the screen (workshop_browser.cpp, workshop_browser_draw.cpp) ----

// Rebuilds buttons, labels, cards, peek and search_rect for a canvas of
// cw x ch UI units; returns the panel x0, y0, x1, y1.
std::array<f32, 4> ws_layout(f32 cw, f32 ch);

// The card grid for a canvas of W x H and n results.
struct Ws_Grid {
    f32 G = 0;   // grid width
    i64 C = 1;   // columns
    f32 CW = 0;  // card width
    i64 N = 0;   // rows needed
    i64 V = 1;   // rows shown whole
    f32 P = 0;   // height of the partly shown row below; 0: none
};
Ws_Grid ws_grid(f32 W, f32 H, i64 n);
// The description line a card shows: the first line that is not empty and
// is not the map data's credit or licence-links line (empty when none).
std::string_view ws_card_line(std::string_view description);
// That line in at most two lines of k cells, the second cut with "...".
struct Ws_Lines {
    std::string first, second;
};
Ws_Lines ws_card_wrap(std::string_view line, i64 k);
// Draws the screen; the frame calls it while ws_screen.open is set.
void ws_frame();
// Frees every thumbnail (GPU image, png bytes, the client's preview).
void ws_thumbs_clear();
// Records the thumbnails of the shown cards that have none yet.
void ws_thumbs_record();
// Makes at most one waiting thumbnail; true when one was made or failed.
bool ws_thumb_make();
// A preview's pixels for its thumbnail: a PNG of 1 to WS_THUMB_SIDE_MAX a side
// (its header is read before anything is decoded) as RGBA8 rows, halved
// until no side exceeds WS_THUMB_GPU_MAX. False for anything else.
bool ws_thumb_pixels(std::string_view png, std::vector<u8>* rgba, i64* width, i64* height);
// The value of `key` in an item's metadata text ("key=value" lines), trimmed;
// false when no line holds it.
bool ws_meta_value(std::string_view metadata, std::string_view key, std::string_view* out);

// ---- input and actions (workshop_browser_input.cpp) ----

// Opens the browser (and queries when the Workshop is up).
void workshop_open();
// Makes the screen's batch the first time (room for 256 rectangles); nothing
// without graphics.
void ws_batch_make();
// Closing the browser: thumbnails freed, open cleared, the menu's rescan asked.
void ws_close();
// Queries the list for the tab, filter, search text and page.
void ws_refresh();
void ws_event(const App_Event* ev);
void ws_act(Ws_Act act, u8 arg);

// The console's sample items (workshop_sample.cpp), appended to the results
// with their texts cut to the fields, and their pictures: drawn once from the
// shipped maps into cache/workshop_sample and recorded as waiting thumbnails
// (a map that is not shipped leaves its row without one). No Workshop needed.
void workshop_sample_rows();
void ws_sample_preview();

struct Admin_Args;
// The console rows "open workshop" and "workshop sample": leave the run (its
// setup kept) for the browser; the second fills it with the sample items.
void admin_open_workshop(const Admin_Args& args);
void admin_workshop_sample(const Admin_Args& args);
