// The editor's modal dialogs: Name, Open, Choice, Help, Setting, Subtitle,
// Welcome, Height and Reference width. Their layout fills the dialog's own
// widget and text lists; OK checks what was typed and applies it; a press is
// hit-tested against the dialog's buttons. Also the readers of the typed
// numbers and stage settings and the Choice dialog's options.
// Entry points: Ed_Modal_Box, Ed_Welcome_View, ed_welcome_view, editor_layout_modal, editor_modal_ok,
// editor_modal_click, editor_modal_open, editor_modal_close, ed_read_decimal,
// ed_setting_parse, Ed_Choice_Option, editor_choice_options.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "editor/editor_state.h"

struct Ed_Modal_Box {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The Welcome dialog's text box and its lines as last laid out (the frame
// draws the box and its scroll bar).
struct Ed_Welcome_View {
    Ed_Modal_Box box;
    i64 lines = 0, visible = 0, first = 0;
};
extern Ed_Welcome_View ed_welcome_view;

// Lays out the open dialog into ed_modal_widgets and ed_modal_texts and
// returns its panel (UI units); an empty box when none is open.
Ed_Modal_Box editor_layout_modal();
// Checks and applies the open text dialog (Enter, OK).
void editor_modal_ok();
// A left press while a dialog is open: runs the enabled button under p.
void editor_modal_click(V2 p);
// Opens dialog m with the typed line set to `text` (cut to its buffer on a
// whole character); the scroll or row index starts at 0.
void editor_modal_open(Ed_Modal m, std::string_view text);
// Closes the dialog and forgets the save it was opened for.
void editor_modal_close();

// A typed number: digits with at most one "."; false for an empty text or
// any other character.
bool ed_read_decimal(std::string_view text, f64* out);
// "key value" or "key=value" (any run of blanks and "=" between); false when
// either side is empty or there is no separator.
bool ed_setting_parse(std::string_view text, std::string* key, std::string* value);

struct Ed_Choice_Option {
    i64 value = 0;  // a use or type number, -1 none, INT64_MIN a heading
    std::string label;
    bool heading = false;
    std::array<f32, 4> colour{};
    bool selected = false;
};
// The Choice dialog's options: sub-kind 0 the 14 uses, 1 the building types
// grouped by class under headings.
std::vector<Ed_Choice_Option> editor_choice_options(u8 sub_kind);
