// Calls into parts of the editor not built yet: the undo history, the
// selection, the drawing tools and their drags, the map checks, the side panels and the dialogs'
// layouts. Each does the least its callers rely on: nothing is selected, the
// draft and the drag keep their fields but nothing starts them, and the
// history is empty.
// Entry points: the procedures below.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"
#include "install/builder.h"

// The map checks.
void editor_check();
// The stages panel at x.
void editor_panel_stages(f32 x);
// The acts of the panels and dialogs not built yet.
void editor_do_other(u8 act, i64 payload);
// The dialogs: until their own layouts come, a box with the dialog's title,
// the open dialog's list of maps as buttons and a close button. Fills
// ed_modal_widgets and ed_modal_texts and returns the box (UI units).
struct Ed_Widget;
struct Ed_Text;
struct Ed_Modal_Box {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Ed_Modal_Box editor_layout_modal();
void editor_modal_ok();
void editor_modal_click(V2 p);
