// Calls into parts of the editor not built yet: the undo history, the
// selection, the drawing tools and their drags, the clipboard, the reference
// image, EXPAND MAP, saving, the map checks, the side panels and the dialogs'
// layouts. Each does the least its callers rely on: nothing is selected, no
// draft or drag is ever in progress, no save runs, and the history is empty.
// Entry points: the procedures below.
#pragma once
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

// The undo history.
void editor_doc_reset();
bool editor_can_undo();
bool editor_can_redo();
void editor_undo();
void editor_redo();
// The selection and what acts on it.
void editor_selection_clear();
bool editor_selection_valid();
void editor_select_all();
void editor_select_similar();
void editor_select_invert();
void editor_copy();
void editor_duplicate();
void editor_cut();
void editor_paste(V2 world);
void editor_nudge(V2 d);
void editor_rotate_selection(f32 degrees);
void editor_flip_selection(int axis);
void editor_delete_pressed();
// The drawing tools' draft and the pointer drags.
void editor_draft_clear();
void editor_draft_clear_points();
i64 editor_draft_points();
bool editor_draft_pending();
void editor_draft_pop();
void editor_finish_draft();
bool editor_drag_active();
void editor_drag_end();
void editor_drag_cancel();
void editor_left_down(V2 world);
void editor_left_up(V2 ui);
void editor_right_click(V2 world);
void builder_drag_update(V2 ui);
// The reference image.
void editor_ref_load_start(bool quiet);
void editor_ref_start(std::string_view path, bool quiet);
bool editor_ref_has_image();
void editor_ref_store();
void editor_ref_rotate(f32 degrees);
void editor_ref_toggle();
// EXPAND MAP.
void builder_mark_tiles_from_geometry();
void editor_expand_toggle();
// Saving: act 1 save, 2 save and test play, 3 save and publish.
void editor_save_or_act(u8 act);
bool editor_save_running();
// The map checks.
void editor_check();
// The acts of the panels and dialogs not built yet.
void editor_do_other(u8 act, i64 payload);
// The right panel's contents at x.
void editor_layout_right_panel(f32 x);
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
// The class the game would give building `index` and whether a place types it.
struct Ed_Play_Match {
    u8 cls = 0;
    bool typed = false;
};
Ed_Play_Match ed_play_match(i64 index);
