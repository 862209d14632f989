/*
 * Lays out one centred box for the open dialog and answers clicks on it. editor_modal_click
 * rebuilds the layout before it tests the point, so hits are judged against the dialog and list as
 * they are now. editor.modal is the shared state: it picks title, height and rows, and setting it
 * to None closes the box.
 */
#include "editor/editor_standins.h"

#include <algorithm>
#include <cstdio>

#include "editor/editor_expand.h"
#include "editor/editor_files.h"
#include "editor/editor_open.h"
#include "editor/editor_play.h"
#include "editor/editor_state.h"
#include "editor/editor_ui.h"
#include "lang/lang.h"

void editor_check() {}
void editor_do_other(u8, i64) {}
void editor_panel_stages(f32) {}
void editor_modal_ok() {
    // The kind is read before the dialog closes, as the commit runs only for the Name dialog and
    // after editor.modal is None again.
    const bool naming = editor.modal == Ed_Modal::Name;
    editor.modal = Ed_Modal::None;
    if (naming) editor_named_commit();
}

namespace {

// The stand-in's acts on its own buttons (payload: the row).
constexpr Ed_Act MODAL_CLOSE = (Ed_Act)200, MODAL_PICK = (Ed_Act)201;
// Indexed by Ed_Modal's value, so the order must follow that enum.
constexpr const char* TITLES[] = {"", "editor.dlg.name_title", "editor.dlg.open_title", "editor.dlg.types_title",
                                  "editor.dlg.help_title", "editor.dlg.setting_title", "editor.dlg.subtitle_title",
                                  "editor.dlg.welcome_title", "editor.dlg.height_title", "editor.dlg.ref_width_title"};

}  // namespace

Ed_Modal_Box editor_layout_modal() {
    ed_arena_use(1, true);
    ed_modal_widgets.clear();
    ed_modal_texts.clear();
    V2 ui = ed_ui_size();
    const bool open = editor.modal == Ed_Modal::Open;
    // At most ten maps show at once: ten rows make the box 150 + 360 = 510 high.
    const i64 rows = open ? std::min<i64>((i64)editor_maps.size(), 10) : 0;
    const Ed_Modal m = editor.modal;
    const bool typed = m == Ed_Modal::Name || m == Ed_Modal::Setting || m == Ed_Modal::Subtitle ||
                       m == Ed_Modal::Height || m == Ed_Modal::Ref_Width;
    // A typed dialog keeps its close button below the text field.
    const f32 w = 520, h = (typed ? 206 : 150) + 36 * (f32)rows;
    Ed_Modal_Box box{(ui.x - w) / 2, (ui.y - h) / 2, (ui.x + w) / 2, (ui.y + h) / 2};
    ed_txt(&ed_modal_texts, box.x0 + 20, box.y0 + 20, lang_get(TITLES[(int)editor.modal % 10]), ED_TITLE, false);
    if (open && editor_maps.empty()) ed_txt(&ed_modal_texts, box.x0 + 20, box.y0 + 60, lang_get("editor.dlg.open_none"), ED_DIM, false);
    // The scroll is held so the last page stays full: 25 maps with 10 rows give a first index of
    // at most 15.
    i64 first = std::clamp<i64>(editor.modal_scroll, 0, std::max<i64>((i64)editor_maps.size() - rows, 0));
    for (i64 i = 0; i < rows; ++i) {
        Ed_Widget& b = ed_modal_widgets.emplace_back();
        b.x0 = box.x0 + 20;
        b.x1 = box.x1 - 20;
        b.y0 = box.y0 + 56 + 36 * (f32)i;
        b.y1 = b.y0 + 30;
        b.act = MODAL_PICK;
        b.payload = first + i;
        b.text = ed_arena_text(editor_maps[(size_t)(first + i)].title);
    }
    Ed_Widget& c = ed_modal_widgets.emplace_back();
    c.x0 = box.x1 - 140;
    c.x1 = box.x1 - 20;
    c.y0 = box.y1 - 50;
    c.y1 = box.y1 - 20;
    c.act = MODAL_CLOSE;
    c.text = lang_get("editor.dlg.close");
    ed_arena_use(0, false);
    return box;
}

void editor_modal_click(V2 p) {
    editor_layout_modal();
    for (const Ed_Widget& w : ed_modal_widgets) {
        // Edges count as inside, and a click on no button leaves the dialog open.
        if (p.x < w.x0 || p.x > w.x1 || p.y < w.y0 || p.y > w.y1) continue;
        if (!w.enabled) return;
        if (w.act == MODAL_CLOSE) editor.modal = Ed_Modal::None;
        else if (w.act == MODAL_PICK) editor_open_pick(w.payload);
        return;
    }
}
