// Sections: list geometry, entry panel widgets, labels, drawing, input.
#include "menus/main_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "coop/wire.h"
#include "devtools/readout.h"
#include "globe/run_modes.h"
#include "menus/publish_dialog.h"
#include "state/sandbox.h"
#include "lang/lang.h"
#include "editor/custom_screen.h"
#include "editor/editor_state.h"
#include "menus/confirm.h"
#include "menus/menu_actions.h"
#include "state/coop_state.h"
#include "state/daily_state.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "menus/settings_screen.h"
#include "menus/widgets.h"
#include "mods/mods.h"
#include "mods/workshop_items.h"
#include "menus/bugreport_dialog.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/gfx.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "menus/scroll_list.h"
#include "state/window_shell.h"
#include "steam/workshop.h"
#include "text/font_slots.h"
#include "text/logo_icons.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

// The page's state between frames and events: scroll offsets, last pointer position, drag flag and
// developer views. mm_key changes it and the drawing reads it, so both work from the same layout.
Main_Menu_State main_menu;

namespace {

const Progress& record(const std::vector<Progress>& list, i64 e) {
    // The shared blank record stands in for an index outside the list, so callers may ask about
    // entries that have no progress yet. The result is a reference: it must not be kept across a
    // change of the list.
    static const Progress blank;
    return e >= 0 && e < (i64)list.size() ? list[(size_t)e] : blank;
}

const Progress& mode_progress(i64 e, Run_Mode m) {
    // Normal and any mode without a list of its own read menu_progress.
    return record(m == Run_Mode::Hardcore ? menu_progress_hardcore
                  : m == Run_Mode::Ultra  ? menu_progress_ultra
                                          : menu_progress,
                  e);
}

// menu_selected can point at no entry, so it goes through this check before it indexes
// scenario_list.
bool valid(i64 e) { return e >= 0 && e < (i64)scenario_list.size(); }

bool stage_done(const Progress& p, i64 s) {
    // A badge or a recorded win is enough; a stage beyond the saved list counts as not done.
    return s >= 0 && s < (i64)p.stages.size() && (p.stages[(size_t)s].badge != 0 || p.stages[(size_t)s].won);
}

// resume_stage is zero-based, and 0 means there is nothing to continue. With 5 stages the values 1
// to 4 count as in progress; 5 lies past the last stage and does not.
bool in_progress(const Progress& p, i64 stages) { return p.resume_stage > 0 && p.resume_stage < stages; }

// Short labels share a width of 110 units, which keeps button rows even; longer ones get 16 units
// of room around the text.
f32 button_w(std::string_view label) { return std::max(110.0f, label_width(label) + 16); }

// Red goes into the lowest byte and an opaque alpha into the highest: rgb(51, 56, 69) gives
// 0xff453833.
u32 rgb(u8 r, u8 g, u8 b) { return (u32)r | (u32)g << 8 | (u32)b << 16 | 0xffu << 24; }

std::string copy_fill(std::string_view key, std::initializer_list<Lang_Pair> pairs) {
    return std::string(lang_fill(key, pairs));
}

}  // namespace

// ---- list geometry ------------------------------------------------------------

f32 menu_row_height() {
    // A row carries two lines of text, so with the larger fonts it grows by twice the growth of
    // one line. The list, its hit tests and the peek strip all take the height from here.
    if (player_settings.font_size > 1 && font_current_slot() >= 8)
        return 54 + 2 * hud_text_growth(hud_scale_for(ui_size().y, true));
    return 54;
}

// The box of the entry list, and also the vertical extent of the panel to its right. Drawing and
// input both derive their positions from it, so a change here moves rows, buttons and stage list
// together.
Mm_Rect mm_list_rect() {
    V2 ui = ui_size();
    Mm_Rect r;
    r.x0 = 32;
    // 36 percent of the page width within 300 to 460: a width of 1000 gives 360 and a right edge
    // at 392.
    r.x1 = 32 + std::clamp(0.36f * ui.x, 300.0f, 460.0f);
    // The same band height is passed to logo_draw in menu_texts, so the list starts below the
    // logo. At a page height of 1000 it is 70 and the list begins at 102; without a logo it begins
    // at 88.
    f32 band = config.art_logo_sprite.empty() ? 0 : std::clamp(0.07f * ui.y, 48.0f, 96.0f);
    r.y0 = band > 0 ? band + 32 : 88;
    f32 bottom = ui.y - 130;
    // Keeps room for at least one row in a very low window, and also when the height is not a
    // number.
    r.y1 = std::isnan(bottom) ? r.y0 + menu_row_height() : std::max(r.y0 + menu_row_height(), bottom);
    return r;
}

// Tells how many whole rows fit and how high the strip of the next, cut-off row is. The strip
// hints that the list goes on and exists only when there are more entries than rows.
Mm_Rows mm_list_rows(i64 entries) {
    Mm_Rect l = mm_list_rect();
    f32 R = menu_row_height(), h = l.y1 - l.y0;
    // The last row needs no gap under it, hence the extra 8: with R 54 and h 600, 608 / 62 gives 9
    // rows.
    i64 n = (i64)((h + 8) / (R + 8));
    Mm_Rows out;
    out.rows = n >= 2 ? n : 1;
    if (entries <= out.rows) return out;
    f32 rest = h - (f32)out.rows * (R + 8);
    // A leftover under 26 units is too thin to show anything, so one whole row is given up for it.
    // With R 54 and h 560, 9 rows leave 2 units; 8 rows leave 64, and the strip becomes 32.4.
    if (rest < 26 && n >= 2) {
        out.rows -= 1;
        rest += R + 8;
    }
    // The strip is held to 60 percent of a row, or 26 units if that is more, so it is not taken
    // for a whole row. With a single row the rest can be negative and is raised to 0.
    out.peek = std::min(std::max(rest, 0.0f), std::max(0.6f * R, 26.0f));
    return out;
}

Mm_Row mm_list_peek_rect() {
    Mm_Rect l = mm_list_rect();
    Mm_Rows rows = mm_list_rows((i64)scenario_list.size());
    Mm_Row out;
    // The entry right after the last whole row. At the end of the list there is none, and shown
    // stays unset.
    out.index = main_menu.top + rows.rows;
    if (rows.peek <= 0 || out.index >= (i64)scenario_list.size()) return out;
    f32 y = l.y0 + (f32)rows.rows * (menu_row_height() + 8);
    out.shown = true;
    out.r = {l.x0, y, l.x1, y + rows.peek};
    return out;
}

Mm_Row mm_list_row_rect(i64 index) {
    Mm_Rect l = mm_list_rect();
    Mm_Rows rows = mm_list_rows((i64)scenario_list.size());
    Mm_Row out;
    i64 k = index - main_menu.top;
    // An index above the window, below it or past the list returns a row that is not shown.
    // Callers walk down from main_menu.top and stop at the first such row.
    if (k < 0 || k >= rows.rows || index >= (i64)scenario_list.size()) return out;
    f32 R = menu_row_height(), y = l.y0 + (f32)k * (R + 8);
    out.shown = true;
    out.index = index;
    out.r = {l.x0, y, l.x1, y + R};
    return out;
}

// ---- the entry panel's widgets ------------------------------------------------------

namespace {

// The panel begins 24 units right of X0, so this keeps it at least 200 units wide when the window
// is narrow.
f32 panel_right(f32 X0) { return std::max(X0 + 224, ui_size().x - 32); }

// How far a wrapped info line pushes down what stands under it.
f32 info_extra(i64 e) { return mm_info_rows(e).count > 1 ? 20 : 0; }

constexpr Widget_Rgba CONTINUE_RGBA{0.24f, 0.54f, 0.40f, 1}, GREEN{0.22f, 0.66f, 0.34f, 1},
    GREY{0.36f, 0.38f, 0.41f, 1}, RED{0.50f, 0.26f, 0.26f, 1}, BLUE{0.24f, 0.42f, 0.66f, 1},
    DEV{0.52f, 0.34f, 0.20f, 1};

// Adds the selected entry's widgets; e must be valid, since it indexes the list unchecked. The
// action buttons are laid out upwards from the bottom of the panel, the map management row
// downwards from its title. It appends to the widget list, which mm_entry_buttons clears first.
void entry_buttons(i64 e) {
    const Scenario_Entry& s = scenario_list[(size_t)e];
    Mm_Rect l = mm_list_rect();
    f32 X0 = l.x1, Y1 = l.y1, W = ui_size().x;
    bool phase = mm_entry_run_phase(e);
    const Progress& normal = record(menu_progress, e);
    // right_edge below 0 means no button stands in the bottom row yet. Together with top_edge it
    // tells the start-over button where to go and how tall to be.
    f32 right_edge = -1, top_edge = Y1 - 68;
    if (phase) {
        Run_Mode cur = mm_run_mode(e);
        static constexpr Menu_Act ACTS[3] = {Menu_Act::Mode_Normal, Menu_Act::Mode_Hardcore, Menu_Act::Mode_Ultra};
        static constexpr Widget_Rgba COLORS[3] = {
            {0.26f, 0.40f, 0.56f, 1}, {0.62f, 0.18f, 0.16f, 1}, {0.42f, 0.08f, 0.10f, 1}};
        f32 x = X0 + 48;
        for (int m = 0; m < 3; ++m) {
            std::string_view label = lang_get(run_mode_label_key((Run_Mode)m));
            f32 w = button_w(label) + 16;
            // The mode row ends at Y1 - 80, which leaves 12 units above the 44-unit buttons that
            // start at Y1 - 68.
            w_choice(x, Y1 - 124, x + w, Y1 - 80, ACTS[m], label, cur == (Run_Mode)m, COLORS[m]);
            x += w + 12;
        }
        const Progress& p = mode_progress(e, cur);
        // Progress is looked up in the list of the chosen mode, so switching the mode can change
        // which buttons follow.
        if (in_progress(p, s.stages)) {
            // Stages are counted from 0 inside and from 1 on screen: a resume_stage of 3 reads as
            // 4.
            std::string label = copy_fill("menu.continue_scenario", {{"n", std::to_string(p.resume_stage + 1)}});
            Widget& w = w_button(X0 + 48, Y1 - 68, label_width(label) + 16, 44, Menu_Act::Continue_Selected, label,
                                 CONTINUE_RGBA);
            right_edge = w.x1;
        } else if (!mm_entry_can_play(e)) {
            std::string_view label = lang_get("globe.continue");
            Widget& w =
                w_button(X0 + 48, Y1 - 68, button_w(label), 44, Menu_Act::Continue_Selected, label, CONTINUE_RGBA);
            w.disabled = true;
            right_edge = w.x1;
        }
    } else if (in_progress(normal, s.stages)) {
        std::string label = copy_fill("menu.continue_scenario", {{"n", std::to_string(normal.resume_stage + 1)}});
        Widget& w =
            w_button(X0 + 48, Y1 - 68, label_width(label) + 16, 44, Menu_Act::Continue_Selected, label, CONTINUE_RGBA);
        right_edge = w.x1;
    }
    // Stays empty when neither case below applies, and then no large green button is made.
    std::string_view begin;
    if (mm_entry_can_play(e)) {
        begin = lang_get("globe.play_now");
    } else if (!phase && !in_progress(normal, s.stages)) {
        // A campaign with every stage done gets no begin button. The size is compared first, so a
        // saved list shorter than the stage count is already not done; an entry with no stages is
        // never done either.
        bool all_done = s.stages >= 1 && (i64)normal.stages.size() >= s.stages;
        for (i64 i = 0; all_done && i < s.stages; ++i) all_done = stage_done(normal, i);
        if (!all_done) begin = lang_get("menu.begin_campaign");
    }
    if (!begin.empty()) {
        // At least 280 units wide, but cut to the panel's inner width. In the narrowest panel that
        // is 200 - 48 = 152.
        f32 w = std::min(std::max(X0 + 200, W - 32) - X0 - 48, std::max(280.0f, button_w(begin) + 40));
        Widget& b = w_button(X0 + 48, Y1 - 84, w, 60, Menu_Act::Play_Selected, begin, GREEN);
        right_edge = std::max(right_edge, b.x1);
        // The large button starts at Y1 - 84 but ends at Y1 - 24 like the small ones, so a
        // neighbour has to begin higher to match it.
        top_edge = std::min(top_edge, b.y0);
    }
    if (mm_entry_has_run(e)) {
        std::string_view label = lang_get("globe.start_over");
        // Goes 12 units right of the button before it, or takes the first place if there is none.
        f32 x = right_edge < 0 ? X0 + 48 : std::max(X0 + 48, right_edge + 12);
        bool green = phase && !in_progress(mode_progress(e, mm_run_mode(e)), s.stages);
        // The height runs from top_edge to the common bottom line: 44 units beside a small button,
        // 60 beside the large one.
        w_button(x, top_edge, button_w(label), Y1 - 24 - top_edge, Menu_Act::Start_Over_Selected, label,
                 green ? GREEN : GREY);
    }
    // Map management under the entry's title.
    f32 x = X0 + 48, y = l.y0 + 94 + info_extra(e);
    // x is captured by reference and moves past each button, so the order of the calls is the
    // order from left to right.
    auto row_button = [&](Menu_Act act, std::string_view key, Widget_Rgba color) {
        std::string_view label = lang_get(key);
        w_button(x, y, button_w(label), 36, act, label, color);
        x += button_w(label) + 8;
    };
    if (s.user) {
        row_button(Menu_Act::Edit_Map, "menu.edit_map", {0.30f, 0.42f, 0.56f, 1});
        // Publishing is offered only while ws_ready() holds; the other two buttons do not depend
        // on it.
        if (ws_ready()) row_button(Menu_Act::Publish, "menu.publish", BLUE);
        row_button(Menu_Act::Delete_User_Map, "menu.delete_map", RED);
    } else if (s.workshop_id != 0) {
        row_button(Menu_Act::Workshop_View, "menu.workshop_view", BLUE);
        row_button(Menu_Act::Unsubscribe, "menu.unsubscribe", RED);
    } else if (mm_entry_is_default(s)) {
        row_button(Menu_Act::Delete_Default_Map, "menu.delete_map", RED);
    }
    // Stands apart from the chain above because this button belongs to the bottom row, set against
    // the panel's right edge.
    if (s.custom) {
        std::string_view label = lang_get("menu.delete_map");
        f32 w = button_w(label);
        w_button(panel_right(X0) - 24 - w, Y1 - 68, w, 44, Menu_Act::Custom_Delete, label, RED);
    }
}

void menu_bar() {
    V2 ui = ui_size();
    // The list ends 130 units above the bottom, so the bar starts 22 units below it.
    f32 x = 32, y = ui.y - 108;
    auto bar_button = [&](Menu_Act act, std::string_view label, Widget_Rgba color) -> Widget& {
        Widget& w = w_button(x, y, button_w(label), 36, act, label, color);
        x += button_w(label) + 8;
        return w;
    };
    // The developer's list view replaces the whole bar; its first button leads back out of it.
    if (config.dev && main_menu.admin_view) {
        bar_button(Menu_Act::Dev_List_Close, "< BACK", {0.34f, 0.36f, 0.42f, 1});
        bar_button(Menu_Act::Dev_Edit_Map, "EDIT MAP", DEV);
        bar_button(Menu_Act::Dev_Procedural, "PROCEDURAL", DEV);
        bar_button(Menu_Act::Dev_Raw_Map, "RAW MAP", DEV);
    } else {
        bar_button(Menu_Act::World_Map, lang_get("menu.world_map"), {0.30f, 0.48f, 0.62f, 1});
        bar_button(Menu_Act::Workshop_Open, lang_get("menu.workshop"), BLUE);
        bar_button(Menu_Act::Settings_Open, lang_get("menu.settings"), {0.26f, 0.34f, 0.48f, 1});
        bar_button(Menu_Act::Credits_Open, lang_get("menu.credits"), {0.30f, 0.42f, 0.36f, 1});
        bar_button(Menu_Act::Quit, lang_get("menu.quit"), {0.50f, 0.24f, 0.24f, 1});
    }
    // ADMIN ends the row in developer mode.
    if (config.dev && !main_menu.admin_view) {
        f32 w = button_w("ADMIN");
        w_button(ui.x - 32 - w, y, w, 36, Menu_Act::Dev_List_Open, "ADMIN", DEV);
    }
}

}  // namespace

// Splits the entry's info line into at most two rows for the panel. The title, the management row
// and the stage list all ask info_extra, which calls this, so drawing and layout agree on whether
// a second row exists. An invalid entry has no rows.
Mm_Info_Rows mm_info_rows(i64 e) {
    Mm_Info_Rows r;
    if (!valid(e)) return r;
    const std::string s = map_info_text(scenario_list[(size_t)e]).first;
    const Mm_Rect l = mm_list_rect();
    // A cell of the text grid is 16 units wide. With the panel from 516 to 1248 the room is 1248 -
    // 516 - 48 = 684 units, or 42 cells; the minimum of 1 keeps the fitting calls meaningful.
    r.cells = std::max<i64>(1, (i64)((panel_right(l.x1) - (l.x1 + 24) - 48) / 16));
    const i64 slot = text_frame.font_slot;
    auto fits = [&](std::string_view t) { return text_width(slot, t) <= (f32)r.cells; };
    r.count = 1;
    if (fits(s)) {
        r.rows[0] = s;
        return r;
    }
    const std::string_view v = s;
    size_t cut = std::string_view::npos;
    // Looks for the last comma whose text, comma included, still fits the first row. The search
    // stops at the first part that is too long, since later ones are longer still.
    for (size_t at = v.find(", "); at != std::string_view::npos && fits(v.substr(0, at + 1)); at = v.find(", ", at + 1))
        cut = at + 1;
    // With no usable comma it breaks where the text wrapper would, and failing that cuts hard at
    // the number of characters that fit.
    if (cut == std::string_view::npos) {
        const i64 b = text_wrap_break(v, r.cells);
        cut = (size_t)(b >= 1 ? b : text_fit_len(v, r.cells));
    }
    r.rows[0] = std::string(text_trim(v.substr(0, cut)));
    // Trimming removes the space after the comma. What remains is copied into the row, because v
    // only views the local string s.
    const std::string_view rest = text_trim(v.substr(cut));
    if (rest.empty()) return r;
    // There is no third row, so a rest that is still too long is cut at its end.
    r.rows[1] = std::string(fits(rest) ? rest : rest.substr(0, (size_t)text_fit_len(rest, r.cells)));
    r.count = 2;
    return r;
}

// Rebuilds all the page's widgets from the current selection and window size. The drawing runs it
// every frame and mouse_down runs it before its hit test, so a click is tested against the state
// of that moment.
void mm_entry_buttons() {
    widgets_clear();
    if (valid(menu_selected)) entry_buttons(menu_selected);
    menu_bar();
}

// The hint above the panel's buttons, wrapped to its width. A finished entry takes the first text;
// a normal run under way takes the second, unless the entry is in its run phase; otherwise the
// count stays 0 and nothing is drawn.
Mm_Foot_Rows mm_foot_rows(i64 e) {
    Mm_Foot_Rows r;
    if (!valid(e)) return r;
    std::string_view text;
    if (mm_entry_finished(e)) {
        text = lang_get("menu.campaign_complete");
        r.complete = true;
    } else if (in_progress(record(menu_progress, e), scenario_list[(size_t)e].stages) && !mm_entry_run_phase(e)) {
        text = lang_get("menu.click_restart");
    } else {
        return r;
    }
    const Mm_Rect l = mm_list_rect();
    // The same text width as in mm_info_rows, in whole cells and never below 1.
    const f32 cells = std::max(1.0f, std::floor((panel_right(l.x1) - (l.x1 + 24) - 48) / 16));
    wrap_to_lines(text, cells, r.rows, &r.count);
    return r;
}

// Finds where the selected entry's stage rows start and how many fit between the texts above and
// the buttons below. Both drawing and hit testing use it through mm_stage_list_rect.
Mm_Stage_Window mm_stage_window(i64 e, i64 stages) {
    Mm_Rect l = mm_list_rect();
    Mm_Stage_Window w;
    if (!valid(e)) return w;
    const Scenario_Entry& s = scenario_list[(size_t)e];
    // Room for the map management row, under the same three conditions that entry_buttons uses to
    // add it.
    f32 head = s.user || s.workshop_id != 0 || mm_entry_is_default(s) ? 48 : 0;
    // The mode row costs 56 units. One hint line already fits in the fixed spacing, so only lines
    // beyond the first add 20 each.
    f32 foot = (mm_entry_run_phase(e) ? 56 : 0) + 20 * (f32)std::max<i64>(mm_foot_rows(e).count - 1, 0);
    w.first_y = l.y0 + 24 + 108 + head + info_extra(e);
    // Rows are 32 units apart. With the list from 102 to 870 and no extras, first_y is 234 and
    // (870 - 88 - 234) / 32 gives 17 rows. Too little room gives 0, not a negative count.
    i64 fit = std::max<i64>(0, (i64)std::floor((l.y1 - 24 - 44 - foot - 20 - w.first_y) / 32));
    // The scroll helper turns the number that fits into the rows actually shown and the first
    // stage among them.
    Stage_Scroll sc = mm_stage_scroll(e, stages, fit);
    w.rows = sc.rows;
    w.first = sc.first;
    return w;
}

// The stage list of the selected entry as one record. found stays unset without a valid selection,
// and callers that act on clicks check it.
Mm_Stage_List mm_stage_list_rect() {
    Mm_Stage_List out;
    if (!valid(menu_selected)) return out;
    i64 n = scenario_list[(size_t)menu_selected].stages;
    Mm_Stage_Window w = mm_stage_window(menu_selected, n);
    Mm_Rect l = mm_list_rect();
    out.found = true;
    out.x0 = l.x1 + 34;
    out.x1 = panel_right(l.x1) - 10;
    out.first_y = w.first_y;
    out.first = w.first;
    out.rows = w.rows;
    out.stages = n;
    return out;
}

// Returns the stage under p, or -1. With any_stage unset, a stage whose unlock state is 0 also
// gives -1.
i64 mm_stage_at(bool any_stage, V2 p) {
    Mm_Stage_List l = mm_stage_list_rect();
    if (!l.found) return -1;
    // When the list scrolls, the last 10 units belong to the scroll bar and do not count as a row.
    f32 right = l.x1 - (l.rows < l.stages ? 10 : 0);
    if (p.x < l.x0 || p.x > right) return -1;
    for (i64 j = 0; j < l.rows; ++j) {
        f32 y = l.first_y + 32 * (f32)j;
        // A row covers 30 of its 32 units, so the thin gap between two rows hits neither. With
        // first_y 234, p.y 300 falls into row 2, which reaches from 292 to 322.
        if (p.y < y - 6 || p.y > y + 24) continue;
        i64 s = l.first + j;
        if (!any_stage && stage_unlock_state(menu_selected, s) == 0) return -1;
        return s;
    }
    return -1;
}

namespace {

// Hands the list to the shared scroll bar helpers. It is a copy: after a drag the caller has to
// write its first back to main_menu.stage_top.
Scroll_List stage_scroll_list(const Mm_Stage_List& l) {
    Scroll_List s;
    s.left = l.x0;
    s.right = l.x1;
    s.top = l.first_y;
    s.first = l.first;
    s.visible = l.rows;
    s.total = l.stages;
    return s;
}

}  // namespace

void list_scrollbar_draw(const Mm_Stage_List& l, f32 clip_y, V2 m, bool held) {
    // A list that fits completely has no bar, which also keeps the divisions below away from a
    // zero stage count.
    if (!(l.rows > 0 && l.rows < l.stages)) return;
    f32 top = l.first_y - 6, bottom = std::min(l.first_y + 32 * (f32)l.rows - 8, clip_y);
    if (bottom <= top) return;
    push_ui_rect(l.x1 - 6, top, l.x1, bottom, rgb(26, 28, 36));
    f32 track = bottom - top;
    // The thumb takes the visible share of the track but at least 18 units, so it stays easy to
    // grab in a long list.
    f32 thumb = std::max(18.0f, (f32)l.rows * track / (f32)l.stages);
    // The offset is spread over the track left free by the thumb. With 10 of 40 rows, a track of
    // 318 from 228 and a thumb of 79.5, first 30 puts it at 466.5, ending exactly at the bottom,
    // 546.
    f32 y = top + (f32)l.first * (track - thumb) / (f32)std::max<i64>(l.stages - l.rows, 1);
    // The pointer zone is wider than the 6-unit bar, by 4 units on either side.
    bool hot = held || (m.x >= l.x1 - 10 && m.x <= l.x1 + 4 && m.y >= top && m.y <= bottom);
    u32 c = hot ? ui_pack_color(0.62f, 0.66f, 0.74f, 1) : ui_pack_color(0.42f, 0.45f, 0.52f, 1);
    push_ui_rect(l.x1 - 6, y, l.x1, y + thumb, c);
}

// ---- labels -------------------------------------------------------------------

bool mm_entry_is_default(const Scenario_Entry& e) {
    // True only in developer mode, for an entry with this exact name that has no file and comes
    // from none of the other sources. Both the delete button and the Delete key depend on it.
    return config.dev && e.file_path.empty() && e.name == "(default)" && !e.custom && !e.user &&
           e.workshop_id == 0 && e.coop_id == 0;
}

std::string_view run_mode_label_key(Run_Mode m) {
    switch (m) {
        case Run_Mode::Hardcore: return "menu.hardcore";
        case Run_Mode::Ultra: return "menu.ultra_hardcore";
        default: return "menu.normal";
    }
}

std::string map_size_label(f32 km2) {
    // Written as a negation so that a NaN area is turned away together with zero and negative
    // ones.
    if (!(km2 > 0)) return "";
    // The limits are tried in rising order, and an area equal to a limit belongs to the larger
    // size.
    if (km2 < config.globe_size_medium_km2) return std::string(lang_get("menu.size.small"));
    if (km2 < config.globe_size_large_km2) return std::string(lang_get("menu.size.medium"));
    if (km2 < config.globe_size_extra_large_km2) return std::string(lang_get("menu.size.large"));
    return std::string(lang_get("menu.size.extra_large"));
}

std::string workshop_download_label() {
    const Ws_Watch& w = ws_watch;
    if (w.downloading <= 0) return "";
    const std::string n = std::to_string(w.downloading);
    // While the total is unknown only the number of downloads is told, which also avoids dividing
    // by zero.
    if (w.bytes_total == 0) return std::string(lang_fill("workshop.menu_downloading", {{"n", n}}));
    // The byte count is capped at the total, so the figure cannot pass 100. Integer division
    // rounds down: 1 of 3 gives 33.
    const u64 pct = std::min<u64>(w.bytes_done, w.bytes_total) * 100 / w.bytes_total;
    return std::string(lang_fill("workshop.menu_downloading_pct", {{"n", n}, {"pct", std::to_string(pct)}}));
}

bool mods_on_badge_shown() {
    // A stage keeps what it recorded when it started, whatever the switches do since.
    if (campaign_run.active && campaign_run.modded_latch >= 0) return campaign_run.modded_latch == 1;
    if (save_tree_fix.fixed) return save_tree_fix.modded;
    const Coop_State& c = coop_state;
    // A guest shows the host's state, not its own, once both the settings and the position have
    // arrived.
    if (c.phase != Coop_Phase::Off && c.side == Side::Guest && c.host_settings_ready && c.where_have)
        return (c.where_got.flags >> (u8)Where_Flag::Modded) & 1;
    // Without any of those, the local switch counts, except during a daily.
    return mods_state.mods_on && !daily_state.active;
}

void mods_on_badge_draw(f32 right_x, f32 y) {
    if (!mods_on_badge_shown()) return;
    const std::string_view t = lang_get("menu.mods_on");
    // right_x is where the text ends, so a translation of another length grows to the left.
    print_at(right_x - label_width(t), y, t, 110, 235, 130);
}

// Returns the info line and whether the map counts as missing, which panel_texts shows in red.
std::pair<std::string, bool> map_info_text(const Scenario_Entry& e) {
    char w[32], h[32], b[32];
    // Metres become kilometres with one decimal: 12345 is written as 12.3.
    std::snprintf(w, sizeof w, "%.1f", (double)e.width_m / 1000);
    std::snprintf(h, sizeof h, "%.1f", (double)e.height_m / 1000);
    std::snprintf(b, sizeof b, "%lld", (long long)e.buildings);
    const std::string name = entry_display_name(e);
    auto info = [&](std::string_view key) {
        return copy_fill(key, {{"buildings", b}, {"w", w}, {"h", h}, {"name", name}, {"stem", e.map}});
    };
    // A custom entry without its map has its own message and is not flagged as missing, unlike the
    // other kinds.
    if (e.custom) return {e.map_present ? info("menu.custom_info") : std::string(lang_get("menu.custom_missing")), false};
    if (e.user) return {e.map_present ? info("menu.user_info") : std::string(lang_get("menu.player_map_missing")),
                        !e.map_present};
    if (e.workshop_id != 0)
        return {e.map_present ? info("menu.workshop_info") : std::string(lang_get("menu.player_map_missing")),
                !e.map_present};
    if (e.map_present) return {info("menu.map_info"), false};
    return {copy_fill("menu.map_is_missing", {{"stem", e.map}}), true};
}

std::array<u8, 3> badge_rgb(u8 badge) {
    // The pins' colours, in bytes.
    std::array<f32, 3> c = badge_meter_colour(badge <= (u8)Badge::Ruby ? (Badge)badge : Badge::None);
    return {(u8)std::lround(c[0] * 255), (u8)std::lround(c[1] * 255), (u8)std::lround(c[2] * 255)};
}

// ---- drawing ------------------------------------------------------------------

namespace {

// Keeps the scroll offsets in range and the selection in view.
void scroll_fix() {
    i64 n = (i64)scenario_list.size();
    // Runs before anything is laid out, because all the row positions start from main_menu.top.
    Mm_Rows rows = mm_list_rows(n);
    i64& top = main_menu.top;
    top = std::clamp<i64>(top, 0, std::max<i64>(0, n - rows.rows));
    if (valid(menu_selected)) {
        // Moves the window by the least needed: with 8 rows, top 0 and entry 10 selected, top
        // becomes 3 and the entry is the last whole row. A wheel step that pushed the selection
        // out of view is taken back here on the next frame.
        if (menu_selected < top) top = menu_selected;
        else if (menu_selected >= top + rows.rows) top = menu_selected - rows.rows + 1;
    }
    if (n <= rows.rows) top = 0;
}

u8 badge_of(const Progress& p, i64 s) {
    // A stage without a record has no badge, the same value as one played without earning any.
    return s >= 0 && s < (i64)p.stages.size() ? p.stages[(size_t)s].badge : 0;
}

// Draws a frame 2 units thick by laying the inner rectangle over the outer one, so the order of
// the two matters.
void box(const Mm_Rect& r, u32 outer, u32 inner) {
    push_ui_rect(r.x0, r.y0, r.x1, r.y1, outer);
    push_ui_rect(r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2, inner);
}

// The rectangles under the widgets: the panel's frame, the rows and their dots, the stage list.
void menu_rects() {
    Mm_Rect l = mm_list_rect();
    V2 ui = ui_size();
    f32 px0 = l.x1 + 24, px1 = std::max(l.x1 + 224, ui.x - 32);
    box({px0, l.y0, px1, l.y1}, rgb(51, 56, 69), rgb(28, 31, 38));
    i64 n = (i64)scenario_list.size();
    Mm_Rows rows = mm_list_rows(n);
    V2 m = main_menu.mouse;
    for (i64 k = 0; k < rows.rows; ++k) {
        Mm_Row row = mm_list_row_rect(main_menu.top + k);
        if (!row.shown) break;
        bool hover = m.x >= row.r.x0 && m.x <= row.r.x1 && m.y >= row.r.y0 && m.y <= row.r.y1;
        // The selected look wins over hover, so the pointer does not change the chosen row.
        if (row.index == menu_selected) box(row.r, rgb(242, 204, 89), rgb(61, 54, 33));
        else if (hover) box(row.r, rgb(92, 107, 128), rgb(46, 51, 64));
        else box(row.r, rgb(61, 71, 87), rgb(33, 36, 46));
        const Scenario_Entry& s = scenario_list[(size_t)row.index];
        // At most 16 dots fit beside the subtitle; menu_texts reserves its width with the same
        // limit.
        i64 dots = std::min<i64>(s.stages, 16);
        // The dots show the normal mode's badges, whatever mode is chosen in the panel.
        const Progress& p = record(menu_progress, row.index);
        // Placed from the right edge inwards with the first stage leftmost: 3 stages stand 47, 33
        // and 19 units from the edge.
        for (i64 d = 0; d < dots; ++d)
            ui_pin_dot(row.r.x1 - 19 - 14 * (f32)(dots - 1 - d), row.r.y1 - 16, 5, (Badge)badge_of(p, d));
    }
    Mm_Row peek = mm_list_peek_rect();
    if (peek.shown) {
        push_ui_rect(peek.r.x0, peek.r.y0, peek.r.x1, peek.r.y1, rgb(61, 71, 87));
        // The inner part runs to the very bottom without a frame line, so the strip looks cut off
        // and not like a short row.
        push_ui_rect(peek.r.x0 + 2, peek.r.y0 + 2, peek.r.x1 - 2, peek.r.y1, rgb(33, 36, 46));
    }
    if (!valid(menu_selected)) return;
    i64 e = menu_selected;
    Mm_Stage_List sl = mm_stage_list_rect();
    Run_Mode mode = mm_run_mode(e);
    const Progress& p = mode_progress(e, mode);
    // Locked stages are included, so they light up under the pointer as well.
    i64 hover_stage = mm_stage_at(true, m);
    bool can_continue = in_progress(p, sl.stages);
    for (i64 j = 0; j < sl.rows; ++j) {
        i64 s = sl.first + j;
        f32 y = sl.first_y + 32 * (f32)j;
        // The stage to continue keeps its green bar even under the pointer.
        if (can_continue && s == p.resume_stage) push_ui_rect(px0 + 10, y - 6, px1 - 10, y + 24, rgb(41, 77, 56));
        else if (s == hover_stage) push_ui_rect(px0 + 10, y - 6, px1 - 10, y + 24, rgb(51, 61, 77));
        ui_pin_dot(px0 + 24 + 11, y + 8, 11, (Badge)badge_of(p, s));
    }
    list_scrollbar_draw(sl, l.y1, main_menu.mouse, main_menu.drag);
}

// A text cut to a width in UI units.
std::string_view cut_to(std::string_view s, f32 width) {
    // Cells are 16 units wide, so a width of 100 holds 6. The result views the text passed in,
    // which has to live until it has been printed.
    i64 cells = std::max<i64>(0, (i64)(width / 16));
    if (text_width(text_frame.font_slot, s) <= (f32)cells) return s;
    return s.substr(0, (size_t)text_fit_len(s, cells));
}

void print_right(f32 right, f32 y, std::string_view s, u8 r, u8 g, u8 b) {
    print_at(right - label_width(s), y, s, r, g, b);
}

// Prints at double size by halving the text canvas, which is why the position is divided by 32 and
// not 16. The last call restores the usual canvas; without it the texts that follow would be
// doubled too.
void print_big(f32 x, f32 y, std::string_view s, u8 r, u8 g, u8 b) {
    V2 ui = ui_size();
    text_canvas(ui.x / 4, ui.y / 4);
    text_color(r, g, b);
    text_pos(x / 32, y / 32);
    text_print(s);
    text_canvas(ui.x / 2, ui.y / 2);
}

std::string subtitle_of(const Scenario_Entry& s) {
    std::string n = std::to_string(s.stages);
    if (s.map_present) {
        // A subtitle of the entry's own is used only while its map is there; a missing map is
        // always reported instead.
        if (!s.subtitle.empty()) return s.subtitle;
        if (s.custom) return copy_fill("menu.sub_custom", {{"n", n}});
        if (s.user) return copy_fill("menu.sub_user", {{"n", n}});
        if (s.workshop_id != 0) return copy_fill("menu.sub_workshop", {{"n", n}});
        if (s.stages > 1) return copy_fill("menu.sub_scenarios", {{"stem", s.map}, {"n", n}});
        return copy_fill("menu.sub_scenario_1", {{"stem", s.map}});
    }
    if (s.custom) return std::string(lang_get("menu.sub_custom_missing"));
    if (s.user) return std::string(lang_get("menu.sub_user_missing"));
    if (s.workshop_id != 0) return std::string(lang_get("menu.sub_workshop_missing"));
    return copy_fill("menu.sub_map_missing", {{"stem", s.map}});
}

// Writes the selected entry's panel. The caller checks the selection first, since it is used here
// as an index without a test.
void panel_texts(f32 px0, f32 px1) {
    i64 e = menu_selected;
    const Scenario_Entry& s = scenario_list[(size_t)e];
    Mm_Rect l = mm_list_rect();
    f32 tx = px0 + 24, name_y = l.y0 + 20;
    std::string name = entry_display_name(s);
    // The doubled name is used only when it fits the inner width; otherwise it is printed at
    // normal size and cut.
    if (label_width(name) * 2 <= px1 - px0 - 48) print_big(tx, name_y, name, 255, 240, 150);
    else print_at(tx, name_y, cut_to(name, px1 - px0 - 48), 255, 240, 150);
    const bool missing = map_info_text(s).second;
    const Mm_Info_Rows rows = mm_info_rows(e);
    for (i64 i = 0; i < rows.count; i++) {
        if (missing) print_at(tx, name_y + 44 + 20 * (f32)i, rows.rows[i], 200, 110, 110);
        else print_at(tx, name_y + 44 + 20 * (f32)i, rows.rows[i], 150, 155, 165);
    }
    // The same record that placed the rows' backgrounds and dots, so the texts land on them.
    Mm_Stage_List sl = mm_stage_list_rect();
    print_at(tx, sl.first_y - 32, lang_get("menu.scenarios"), 210, 200, 140);
    print_right(px1 - 24, sl.first_y - 32, lang_get("menu.best_saved"), 210, 200, 140);
    Run_Mode mode = mm_run_mode(e);
    const Progress& p = mode_progress(e, mode);
    bool can_continue = in_progress(p, sl.stages);
    for (i64 j = 0; j < sl.rows; ++j) {
        i64 st = sl.first + j;
        f32 y = sl.first_y + 32 * (f32)j;
        print_at(tx + 22 + 12, y, copy_fill("menu.scenario_n", {{"n", std::to_string(st + 1)}}), 225, 228, 236);
        u8 badge = badge_of(p, st);
        if (badge == 0) {
            print_at(tx + 22 + 12 + 208, y, "-", 110, 114, 124);
        } else {
            std::array<u8, 3> c = badge_rgb(badge);
            // The index into p.stages holds here, because badge_of returns 0 for a stage outside
            // the list.
            print_at(tx + 22 + 12 + 208, y, badge_label((Badge)badge, p.stages[(size_t)st].percent), c[0], c[1], c[2]);
        }
        bool played = st < (i64)p.stages.size() && p.stages[(size_t)st].played;
        // The right column takes the first that applies: the place to continue, the saved
        // percentage, the unlocked note, or not played. A stage to continue thus hides its
        // percentage.
        if (can_continue && st == p.resume_stage) {
            print_right(px1 - 24, y, lang_get("menu.continue_here"), 140, 230, 160);
        } else if (played) {
            char pct[32];
            std::snprintf(pct, sizeof pct, "%.0f%%", (double)p.stages[(size_t)st].percent);
            print_right(px1 - 24, y, pct, 225, 228, 236);
        } else if (stage_unlock_state(e, st) == 3) {
            print_right(px1 - 24, y, lang_get("menu.unlocked"), 150, 210, 255);
        } else {
            print_right(px1 - 24, y, lang_get("menu.not_played"), 110, 114, 124);
        }
    }
    // The line for the last row of the hint, above the bottom buttons and, in the run phase, above
    // the mode row as well.
    const f32 foot_y = l.y1 - 24 - 44 - (mm_entry_run_phase(e) ? 56 : 0) - 30;
    const Mm_Foot_Rows foot = mm_foot_rows(e);
    for (i64 i = 0; i < foot.count; ++i) {
        // Grows upwards: of two lines the first stands 20 units higher and the last stays at
        // foot_y. mm_stage_window has already given up the rows this covers.
        const f32 y = foot_y - 20 * (f32)(foot.count - 1 - i);
        if (foot.complete) print_at(tx, y, foot.rows[(size_t)i], 255, 220, 120);
        else print_at(tx, y, foot.rows[(size_t)i], 150, 155, 165);
    }
}

void menu_texts() {
    V2 ui = ui_size();
    Mm_Rect l = mm_list_rect();
    f32 px0 = l.x1 + 24, px1 = std::max(l.x1 + 224, ui.x - 32);
    // The title line.
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    // Without a sprite, or when drawing it fails, the record is not ok and the written title is
    // used instead.
    const Logo_Drawn logo = config.art_logo_sprite.empty()
                                ? Logo_Drawn{}
                                : logo_draw(canvas, 32, 16, std::clamp(0.07f * ui.y, 48.0f, 96.0f), false, 1);
    f32 title_y = 32;
    if (logo.ok && logo.width > 0) {
        // Centres the 16-unit text on the logo: a height of 70 gives 16 + 35 - 8 = 43.
        title_y = 16 + logo.height / 2 - 8;
        print_at(32 + logo.width + 24, title_y, lang_get("menu.pick_campaign"), 150, 155, 165);
    } else {
        std::string_view title = lang_get("game.title");
        print_big(32, title_y - 8, title, 120, 230, 140);
        // The title is printed at double size, so its width counts twice.
        print_at(32 + label_width(title) * 2 + 24, title_y, lang_get("menu.pick_campaign"), 150, 155, 165);
    }
    const std::string_view version = "v0.44.0";
    print_right(ui.x - 32, title_y, version, 150, 155, 165);
    // Ends 48 units left of the version text, whose width is measured so the two cannot overlap.
    mods_on_badge_draw(ui.x - 32 - (label_width(version) + 48), title_y);
    i64 n = (i64)scenario_list.size();
    if (n == 0) {
        print_at(32, l.y0, lang_fill("menu.no_saved_maps", {{"dir", config.osm_maps_dir}}), 170, 170, 170);
        if (config.dev) print_at(32, l.y0 + 24, "press N to build one", 170, 170, 170);
    }
    Mm_Rows rows = mm_list_rows(n);
    for (i64 k = 0; k < rows.rows; ++k) {
        Mm_Row row = mm_list_row_rect(main_menu.top + k);
        if (!row.shown) break;
        const Scenario_Entry& s = scenario_list[(size_t)row.index];
        std::string name = entry_display_name(s);
        f32 w = row.r.x1 - row.r.x0;
        if (row.index == menu_selected) print_at(row.r.x0 + 12, row.r.y0 + 10, cut_to(name, w - 24), 255, 240, 150);
        else if (s.map_present) print_at(row.r.x0 + 12, row.r.y0 + 10, cut_to(name, w - 24), 225, 228, 236);
        else print_at(row.r.x0 + 12, row.r.y0 + 10, cut_to(name, w - 24), 200, 110, 110);
        // The subtitle stops before the dots: 16 stages take 14 * 16 + 19 = 243 units.
        f32 dots = 14 * (f32)std::min<i64>(s.stages, 16) + 19;
        print_at(row.r.x0 + 12, row.r.y0 + 30, cut_to(subtitle_of(s), w - 24 - dots), 130, 136, 150);
    }
    Mm_Row peek = mm_list_peek_rect();
    // A thinner strip could not hold the name, which starts 10 units down and is 16 high.
    if (peek.shown && peek.r.y1 - peek.r.y0 >= 26) {
        const Scenario_Entry& s = scenario_list[(size_t)peek.index];
        print_at(peek.r.x0 + 12, peek.r.y0 + 10, cut_to(entry_display_name(s), peek.r.x1 - peek.r.x0 - 24), 150, 154,
                 164);
    }
    // The position is told only when the list is longer than the window.
    if (n > rows.rows) {
        std::string count =
            copy_fill("menu.entry_count", {{"i", std::to_string(menu_selected + 1)}, {"n", std::to_string(n)}});
        print_at(l.x0, l.y1 + 8, count, 130, 136, 150);
    }
    if (valid(menu_selected)) panel_texts(px0, px1);
    else if (n > 0) print_at(px0 + 24, l.y0 + 24, lang_get("menu.pick_left"), 150, 155, 165);
    // Labels come from the widgets rebuilt earlier in this frame, so mm_entry_buttons must already
    // have run.
    widgets_draw_labels();
    if (!menu_status.empty()) print_at(32, ui.y - 60, cut_to(menu_status, ui.x - 64), 140, 200, 255);
    std::string dl = workshop_download_label();
    if (!dl.empty()) print_right(ui.x - 32, ui.y - 60, dl, 150, 200, 255);
    if (config.dev && main_menu.dev_list)
        print_at(32, ui.y - 34, "[E] edit map   [N] new builder   [G] procedural   [P] raw map   [Esc] back", 150, 150,
                 156);
    else print_at(32, ui.y - 34, lang_get("menu.help"), 150, 150, 156);
    // The map-data credit at half size.
    const Scenario_Entry* sel = valid(menu_selected) ? &scenario_list[(size_t)menu_selected] : nullptr;
    // A hand-drawn map carries no data credit. With nothing selected the line is shown with the
    // general credit.
    if (!sel || !sel->hand_drawn) {
        std::string_view credit = lang_get(sel && (sel->custom || sel->custom_data) ? "credit.custom" : "credit.osm");
        // A canvas as large as the page makes the cells 8 units wide, hence the division by 8; the
        // usual canvas is put back afterwards.
        text_canvas(ui.x, ui.y);
        text_color((u8)105, (u8)108, (u8)118);
        text_pos(32.0f / 8, (ui.y - 14) / 8);
        text_print(credit);
        text_canvas(ui.x / 2, ui.y / 2);
    }
}

}  // namespace

// Draws one frame of the menu. The order is fixed: scroll offsets, then widgets, then rectangles,
// then texts, and the layered panels after the frame's text has gone out.
void menus_render() {
    if (!app_mouse_shown()) app_show_mouse(true);
    // Back on the menu, a test play is over: the pause menu no longer offers the way back to the editor.
    editor.test_playing = false;
    // Without a usable device no pass is opened; the pointer and the editor flag above are settled
    // all the same.
    if (!gpu_valid()) return;
    scroll_fix();
    Crt_Params crt = screen_pass_begin();
    menu_text_begin();
    // Before the backs are flushed and the labels printed, as both work on the widgets made here.
    mm_entry_buttons();
    widgets_flush_backs(0xff140f0du, menu_rects);
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    menu_texts();
    record_custom();
    publish_modal_draw();
    // The dialog's texts go to layer 1 before the frame's text is uploaded; its
    // panel and the layer are drawn over the menu after it.
    if (confirm_modal.open) modal_draw();
    // The result is kept because the tip's layer can be flushed only later, after the text.
    const bool tip = run_mode_tip_draw(main_menu.mouse);
    bugreport_draw();
    text_draw();
    ui_layer5_9_flush(canvas);
    ui_layer8_flush(canvas);
    font_banner_draw();
    if (confirm_modal.open || tip) ui_layer1_flush(canvas);
    ui_layer1_flush_menu(canvas);
    crt_pass_end(crt);
    commit();
}

// ---- input --------------------------------------------------------------------

namespace {

void select_entry(i64 e) {
    // An index outside the list leaves the selection as it is.
    if (!valid(e)) return;
    menu_selected = e;
}

void step_selection(i64 d) {
    i64 n = (i64)scenario_list.size();
    if (n == 0) return;
    i64 cur = valid(menu_selected) ? menu_selected : 0;
    // Wraps at both ends. The remainder of a negative number is negative in C++, so n is added
    // before the second one: with 5 entries, 0 - 1 gives 4.
    select_entry(((cur + d) % n + n) % n);
}

// Tests the areas in a fixed order: entry rows, the peek strip, the stage scroll bar, the stage
// rows, and the widgets last. The first hit ends the search, so a click does one thing.
void mouse_down(V2 p) {
    i64 n = (i64)scenario_list.size();
    Mm_Rows rows = mm_list_rows(n);
    for (i64 k = 0; k < rows.rows; ++k) {
        Mm_Row row = mm_list_row_rect(main_menu.top + k);
        if (!row.shown) break;
        if (p.x >= row.r.x0 && p.x <= row.r.x1 && p.y >= row.r.y0 && p.y <= row.r.y1) {
            sfx_click();
            return select_entry(row.index);
        }
    }
    Mm_Row peek = mm_list_peek_rect();
    // A click on the cut-off row selects its entry; scroll_fix then moves the list until it is
    // whole.
    if (peek.shown && p.x >= peek.r.x0 && p.x <= peek.r.x1 && p.y >= peek.r.y0 && p.y <= peek.r.y1) {
        sfx_click();
        return select_entry(peek.index);
    }
    Mm_Stage_List sl = mm_stage_list_rect();
    if (sl.found) {
        Scroll_List list = stage_scroll_list(sl);
        // Asked before the rows so that a press on the bar does not start a stage. The list jumps
        // to the pointer at once, and the drag flag lets later moves carry on.
        if (scroll_bar_hit(list, p)) {
            main_menu.drag = true;
            scroll_bar_drag(&list, p.y);
            main_menu.stage_top = list.first;
            return;
        }
        // Locked stages are passed on too, so mm_start_selected has to deal with them.
        i64 s = mm_stage_at(true, p);
        if (s >= 0) {
            sfx_click();
            return mm_start_selected(s);
        }
    }
    // A selection may have changed since the last frame, so the widgets are built anew before the
    // click is matched.
    mm_entry_buttons();
    widget_click(p);
}

void wheel(f32 dy) {
    if (dy == 0) return;
    // One row per event, whatever the size of dy; a positive value moves towards the start.
    i64 step = dy > 0 ? -1 : 1;
    Mm_Stage_List sl = mm_stage_list_rect();
    V2 m = main_menu.mouse;
    // A stage list that fits completely does not take the wheel, which then scrolls the entries
    // even with the pointer over the panel.
    bool over_stages = sl.found && sl.rows < sl.stages && m.x >= sl.x0 && m.x <= sl.x1 && m.y >= sl.first_y - 6 &&
                       m.y <= sl.first_y + 32 * (f32)sl.rows;
    if (over_stages) {
        main_menu.stage_top = std::clamp<i64>(main_menu.stage_top + step, 0, sl.stages - sl.rows);
        return;
    }
    i64 n = (i64)scenario_list.size();
    Mm_Rows rows = mm_list_rows(n);
    main_menu.top = std::clamp<i64>(main_menu.top + step, 0, std::max<i64>(0, n - rows.rows));
}

void delete_key() {
    if (!valid(menu_selected)) return;
    const Scenario_Entry& s = scenario_list[(size_t)menu_selected];
    // Goes through the same actions as the delete buttons. Workshop entries are not covered, so
    // the key does nothing for them.
    if (s.custom) activate_widget(Menu_Act::Custom_Delete);
    else if (s.user) activate_widget(Menu_Act::Delete_User_Map);
    else if (mm_entry_is_default(s)) activate_widget(Menu_Act::Delete_Default_Map);
}

}  // namespace

// The menu's single entry for keyboard and mouse. Events change the selection, the offsets or the
// drag, or start an action; the picture follows with the next menus_render.
void mm_key(const App_Event* ev) {
    switch (ev->type) {
        case App_Event_Type::Key_Down: {
            i32 k = ev->key_code;
            // The developer letters work on this page even when the developer list is closed.
            if (config.dev && k == 'E') return menu_edit_selected();
            if (config.dev && k == 'G') return procedural_play();
            if (config.dev && k == 'P') return menu_play_map_raw();
            if (k == 'S') return activate_widget(Menu_Act::Settings_Open);
            if (k == 'W') return activate_widget(Menu_Act::Workshop_Open);
            // Escape only closes the developer list; otherwise it is ignored here.
            if (k == APP_KEY_ESCAPE && config.dev && main_menu.dev_list) {
                main_menu.dev_list = false;
                return;
            }
            if (k == APP_KEY_ENTER || k == APP_KEY_KP_ENTER) return menu_play_selected();
            if (k == APP_KEY_DELETE) return delete_key();
            if (k == APP_KEY_DOWN) return step_selection(1);
            if (k == APP_KEY_UP) return step_selection(-1);
            if (k == APP_KEY_HOME && !scenario_list.empty()) return select_entry(0);
            if (k == APP_KEY_END && !scenario_list.empty()) return select_entry((i64)scenario_list.size() - 1);
            return;
        }
        case App_Event_Type::Mouse_Down:
            // The position is stored for any button, since hover and the wheel use it as well.
            main_menu.mouse = {ev->mouse_x, ev->mouse_y};
            if (ev->mouse_button == App_Mouse_Button::Left) mouse_down(main_menu.mouse);
            return;
        case App_Event_Type::Mouse_Up:
            if (ev->mouse_button == App_Mouse_Button::Left) main_menu.drag = false;
            return;
        case App_Event_Type::Mouse_Scroll: return wheel(ev->scroll_y);
        case App_Event_Type::Mouse_Move: {
            main_menu.mouse = {ev->mouse_x, ev->mouse_y};
            if (!main_menu.drag) return;
            // A release outside the window may never arrive as Mouse_Up. A move without the left
            // button held therefore ends the drag.
            if (!(ev->modifiers & APP_MOD_LMB)) {
                main_menu.drag = false;
                return;
            }
            // The geometry is taken afresh on each move, so the drag stays right if the window
            // changes size meanwhile.
            Mm_Stage_List sl = mm_stage_list_rect();
            Scroll_List list = stage_scroll_list(sl);
            scroll_bar_drag(&list, ev->mouse_y);
            main_menu.stage_top = list.first;
            return;
        }
        default: return;
    }
}
