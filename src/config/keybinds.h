// Key bindings: the 53 bindable actions, their default keys, their lines in
// the player's settings file, the rules for which keys an action may take,
// rebinding with conflict answers, the action a key event triggers, and the
// key labels shown in the HUD, tooltips and language texts ("{key:ready}").
// Entry points: bind_parse and binds_settings_text (the settings file),
// bind_key_allowed, bind_key_check and bind_conflict_choice (the controls
// screen's capture), bind_of_event (key events), bind_by_name,
// binds_format_all and bind_format (labels).
// Every change made here asks for the settings file to be written
// (binds_requests), which the shell does at its next step.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"

// Each action once: enum name, settings name, default binding in text form.
#define BM_BINDS(X)                                  \
    X(Slot1, "slot1", "_1")                          \
    X(Slot2, "slot2", "_2")                          \
    X(Slot3, "slot3", "_3")                          \
    X(Slot4, "slot4", "_4")                          \
    X(Slot5, "slot5", "_5")                          \
    X(Slot6, "slot6", "_6")                          \
    X(Slot7, "slot7", "T")                           \
    X(Detonate, "detonate", "SHIFT+T")               \
    X(OfficerMode, "officer_mode", "SHIFT+Q")        \
    X(Corridor, "corridor", "Q")                     \
    X(Hold, "hold", "E")                             \
    X(SafeZone, "safe_zone", "B")                    \
    X(Upgrade, "fortify", "F")                       \
    X(Gate, "gate", "G")                             \
    X(Wall, "wall", "Z")                             \
    X(Paint, "paint", "SHIFT+Z")                     \
    X(Refund, "refund", "X")                         \
    X(Undo, "undo", "CTRL+Z")                        \
    X(Loadout, "loadout", "TAB")                     \
    X(Cancel, "cancel", "MOUSE_RIGHT")               \
    X(Ready, "ready", "SPACE")                       \
    X(Retry, "retry", "R")                           \
    X(Speed1, "speed1", "F1")                        \
    X(Speed2, "speed2", "F2")                        \
    X(Speed3, "speed3", "F3")                        \
    X(Speed4, "speed4", "F4")                        \
    X(ToggleBar, "toggle_bar", "GRAVE_ACCENT")       \
    X(PanUp, "pan_up", "W")                          \
    X(PanLeft, "pan_left", "A")                      \
    X(PanDown, "pan_down", "S")                      \
    X(PanRight, "pan_right", "D")                    \
    X(ZoomIn, "zoom_in", "SHIFT+W")                  \
    X(ZoomOut, "zoom_out", "SHIFT+S")                \
    X(TurnLeft, "turn_left", "NONE")                 \
    X(TurnRight, "turn_right", "NONE")               \
    X(PanDrag, "pan_drag", "MOUSE_MIDDLE")           \
    X(TiltHold, "tilt_hold", "LEFT_ALT")             \
    X(ViewClasses, "view_classes", "C")              \
    X(ViewHeight, "view_height", "V")                \
    X(NextSpecial, "next_special", "SHIFT+F")        \
    X(PlaceClick, "place_click", "NONE")             \
    X(PlacePaint, "place_paint", "NONE")             \
    X(CoopPing, "coop_ping", "LEFT_ALT")             \
    X(ViewOwner, "view_owner", "SHIFT+V")            \
    X(DevSpeed, "dev_speed", "F5")                   \
    X(DebugDump, "debug_dump", "F6")                 \
    X(LogStart, "log_start", "SHIFT+F6")             \
    X(LogStop, "log_stop", "F7")                     \
    X(CrtPanel, "crt_panel", "F8")                   \
    X(CellView, "cell_view", "F9")                   \
    X(WalkView, "walkable_view", "F10")              \
    X(FieldView, "field_view", "SHIFT+F9")           \
    X(DebugView, "debug_view", "F11")

enum class Bind : u8 {
    None = 0,
#define BM_BIND_ENUM(e, name, def) e,
    BM_BINDS(BM_BIND_ENUM)
#undef BM_BIND_ENUM
};
constexpr int BIND_COUNT = (int)Bind::DebugView + 1;  // None included

enum : u8 { MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4, MOD_SUPER = 8 };

// Mouse buttons share the key-code space.
constexpr i32 KEY_CODE_MOUSE_MIDDLE = 4096;
constexpr i32 KEY_CODE_MOUSE_RIGHT = 4097;
constexpr i32 KEY_CODE_MOUSE_4 = 4098;
constexpr i32 KEY_CODE_MOUSE_5 = 4099;

// One binding, 8 bytes; two bindings are equal when all 8 bytes are.
struct Key_Bind {
    i32 key;  // 0 = unbound; window key code or a mouse code 4096-4099
    u8 mods;  // MOD_* bits
    u8 reserved[3];
};
bool operator==(const Key_Bind& a, const Key_Bind& b);

constexpr int BIND_LABEL_BYTES = 32;

struct Bind_Label {
    char text[BIND_LABEL_BYTES];
    u8 len;
};

struct Binds_State {
    std::array<Key_Bind, BIND_COUNT> binds;  // the live table
    std::array<Bind_Label, BIND_COUNT> labels;        // full labels, current language
    std::array<Bind_Label, BIND_COUNT> short_labels;
    bool labels_valid;  // labels match binds
    i64 binds_version;  // as read from the settings file
};
extern Binds_State binds_state;

// The version the settings file's binding lines are written with.
constexpr i64 BINDS_VERSION_CURRENT = 8;

// The controls screen's key capture and its open conflict.
struct Bind_Conflict {
    Bind other = Bind::None;  // the action that already has the key; None = no conflict open
    Bind bind = Bind::None;   // the action being rebound
    Key_Bind binding = {};    // the binding it asked for
};
struct Bind_Capture {
    Bind capturing = Bind::None;  // waiting for a key
    i32 pending_modifier = 0;     // a modifier key pressed while capturing, bound alone on release
    Bind_Conflict conflict;
    std::string warning;          // language text shown on the controls screen; empty = none
};
extern Bind_Capture bind_capture;

// The controls screen's answers to a conflict (its widget action codes).
enum : i32 {
    BIND_CHOICE_RESET_ALL = 115,
    BIND_CHOICE_SWAP = 116,
    BIND_CHOICE_TAKE_OVER = 117,
    BIND_CHOICE_CANCEL = 118,
};

// A change of the bindings asks for the player's settings to be written; the
// shell writes them at its next step (after the event, or in the frame).
struct Binds_Requests {
    i64 saves = 0;  // asks since the shell last wrote the settings
};
extern Binds_Requests binds_requests;

// The default table (entry 0 empty).
const std::array<Key_Bind, BIND_COUNT>& bind_defaults();
// The settings name of an action ("" for None).
std::string_view bind_settings_name(Bind b);
// The action with that settings name (exact bytes), or None.
Bind bind_from_name(std::string_view name);

// The key code of a key name ("SPACE", "_1", "MOUSE_4"), or -1 when unknown.
i32 key_code_of_name(std::string_view name);
// The key name of a code, or "" when it has none.
std::string_view key_name_of_code(i32 code);
// KP_ENTER -> ENTER, right-hand modifiers -> their left-hand forms.
i32 key_normalize(i32 key);
// LEFT_/RIGHT_ SHIFT, CONTROL, ALT, SUPER.
bool key_is_modifier(i32 key);
// The MOD_* bit of a modifier key (either hand), else 0.
u8 key_modifier_bit(i32 key);

// Reads the text form ("CTRL+SHIFT+Z", "NONE", "MOUSE_RIGHT"). False when a
// word is not a modifier or key name; *out is then unchanged.
bool bind_text_parse(std::string_view text, Key_Bind* out);

// The text form of a binding, as the settings file writes it.
std::string bind_text_format(Key_Bind kb);

// One line of the settings file: true when the key is ours ("binds_version"
// or "bind_..."). A value that does not read, or that the action may not
// take, leaves the action's binding as it was.
bool bind_parse(std::string_view key, std::string_view value);
// The key is "binds_version" or "bind_" with an action's name (what a
// settings file's judge counts as a line it knows).
bool bind_settings_key(std::string_view key);
// Up to 48 bytes of a settings file's text for the console line that names
// a damaged line, unprintable bytes as '?'.
std::string settings_quote(std::string_view s);
// The settings file's binding lines: "binds_version = 8", then one
// "bind_<name> = <text>" line per action.
std::string binds_settings_text();

// Whether the action may take that binding.
bool bind_key_allowed(Bind b, Key_Bind kb);
// Applies a captured key to the action with every check: ends the capture,
// sets the warning for a refused key, opens a conflict when another action
// has it, else stores it and saves.
void bind_key_check(Bind b, Key_Bind kb);
// Answers the open conflict (swap, take over, cancel) or resets every binding.
void bind_conflict_choice(i32 choice);
// Clears the capture, its pending modifier, the conflict and the warning.
void bind_capture_clear();
// The action a key event (key code, modifier flags) triggers, or None.
Bind bind_of_event(i32 key, u32 mods);

// Sets binds from the defaults and marks the labels stale.
void binds_reset_defaults();
// After a change of binds: the labels follow the keys again and the settings are saved.
void binds_saved();

// The label of a binding in the current language, built in buf (cut at 32 bytes).
std::string_view bind_format(std::span<char, BIND_LABEL_BYTES> buf, Key_Bind kb, bool short_form);
void binds_format_all();
// The full label of the action with that settings name, upper-cased into buf
// when upper is set; false when no action has the name.
bool bind_by_name(std::string_view name, bool upper, std::span<char, 64> buf, std::string_view* out);
