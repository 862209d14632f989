// The unlock notice: every announced unlock waits in unlock_state.notices
// until play is calm (the map shown, no menu, intro or load under way), then
// opens as the modal dialog's notice form over the map: a pulsing gold frame,
// a band naming the kind, the item's name, a short description and, for a new
// unit not on the planning roster, a hint to equip it. Answering and closing
// are the confirm dialog's. modal_draw (menus/confirm.h) draws this form
// while the dialog's notice flag is set.
// Entry points: unlock_notice_pop (every play frame), unlock_notice_rect,
// unlock_notice_body, unlock_notice_layout, unlock_popup_draw.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

// Play is calm: the map is shown with no menu, intro or load in the way.
bool play_calm();
// Opens the oldest queued notice when play is calm; counts the open one's time.
void unlock_notice_pop(f32 dt);

struct Notice_Rect {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI units
};
// The panel's horizontal extent in a window ui wide (UI units).
Notice_Rect unlock_notice_rect(V2 ui);
// The description of the open notice, wrapped to the panel; at most 8 lines.
i64 unlock_notice_body(V2 ui, std::span<std::string_view, 8> lines, std::string* storage);
// The panel for a window of ui size.
Notice_Rect unlock_notice_layout(V2 ui);
// The outer frame's alpha after t seconds shown: a slow pulse, or steady
// with reduced flashing.
u8 unlock_notice_pulse_alpha(f32 t, bool reduce_flashing);
// The notice form of the modal dialog.
void unlock_popup_draw();
