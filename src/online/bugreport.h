// The bug report: the player's message and contact with a snapshot of the
// game's state as one JSON document (bug_build_payload), posted to the
// configured web service by a short-lived thread (bugreport_submit) whose
// outcome the frame picks up (bugreport_poll). Without a service address the
// report is saved under logs/ instead and the dialog names the file. Also the
// text fields' wrapping and metrics, which the dialog (menus/bugreport_dialog.h)
// draws and scrolls.
// Entry points: bugreport_state, bug_build_payload, bugreport_submit,
// bugreport_poll, bugreport_type, bugreport_backspace, field_metrics,
// field_lines.
#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "online/usage.h"

constexpr size_t BUG_MESSAGE_MAX = 512;
constexpr size_t BUG_CONTACT_MAX = 128;

// A report in flight: its payload and the outcome its thread writes.
struct Bug_Job {
    std::string payload, url, token;
    std::atomic<u32> status{(u32)Bug_Status::Sending};
};

struct Bugreport_State {
    bool open = false;             // the dialog is shown
    bool sending = false;          // a report is in flight
    bool sent = false;             // the last report was taken (or saved); Send waits for the next opening
    std::string status;            // the line under the fields, looked up and filled; empty: the hint shows
    std::string status_key;        // its text key: "bugreport.sending", ... ("" with no status)
    std::string message;           // what happened (printable ASCII)
    std::string contact;           // how to reach the player (printable ASCII)
    bool contact_focused = false;  // typing goes to the contact field
    i64 message_scroll = 0;        // lines scrolled up from the bottom of the message field
    Bug_Job* job = nullptr;        // the report in flight
    std::string saved_path;        // where the last report was saved without a service
    V2 mouse{};                    // the pointer at the last mouse move (UI units), for the wheel
};
extern Bugreport_State bugreport_state;

// Appends the payload of a report with this message and contact.
void bug_build_payload(std::string* o, std::string_view message, std::string_view contact);
// Send: the report goes to the service, or into logs/ without one.
void bugreport_submit();
// Each frame: a finished report's outcome becomes the status line.
void bugreport_poll();
// Typing into the focused field (codes 32..126 only, within its limit) and
// Backspace.
void bugreport_type(u32 code);
void bugreport_backspace();

// A text field's metrics in UI units: lines shown, characters per line, and
// whether it wraps (two or more lines).
struct Field_Metrics {
    i64 lines = 1;
    i64 width = 1;
    bool multi = false;
};
Field_Metrics field_metrics(f32 x0, f32 y0, f32 x1, f32 y1);
// The text's lines in a field `width` characters wide: broken at line feeds,
// then at the last space that fits (or in the middle of a long word).
std::vector<std::string_view> field_lines(std::string_view text, i64 width);
// The mouse wheel over a field: one line up (capped) or down (not below 0);
// nothing when the pointer is outside it.
i64 text_area_scroll(i64 scroll, f32 wheel_y, V2 pointer, f32 x0, f32 y0, f32 x1, f32 y1, std::string_view text);
