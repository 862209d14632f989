// Sections: rectangles (panels, rows, stage bars and dots); sprites and the
// logo; texts (version, notes, rows, list foot, detail panel, hover name,
// status, credit); flushes.
#include "globe/globe_menu_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "campaign/battle_end.h"
#include "campaign/progress.h"
#include "campaign/scenario_list.h"
#include "config/config.h"
#include "globe/daily.h"
#include "globe/globe_file.h"
#include "globe/globe_layout.h"
#include "globe/globe_view.h"
#include "globe/run_modes.h"
#include "lang/lang.h"
#include "editor/custom_screen.h"
#include "menus/confirm.h"
#include "menus/globe_widgets.h"
#include "menus/main_menu.h"
#include "menus/menu_actions.h"
#include "menus/publish_dialog.h"
#include "menus/widgets.h"
#include "platform/app.h"
#include "render/cmd.h"
#include "render/sprites.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "state/window_shell.h"
#include "text/logo_icons.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

namespace {

constexpr int LOCK_ROW = 6;  // the globe menu's lock icons

// Packs the bytes with red lowest and full alpha on top, so rgb(82, 117, 143) gives 0xff8f7552.
u32 rgb(u8 r, u8 g, u8 b) { return (u32)r | (u32)g << 8 | (u32)b << 16 | 0xff000000u; }

// The border is not drawn as lines: the whole rectangle is filled with the outer colour and the
// inner one is then painted over it, so the order of the two pushes matters.
void box(const Globe_Box& r, u32 outer, u32 inner, f32 inset) {
    push_ui_rect(r.x0, r.y0, r.x1, r.y1, outer);
    push_ui_rect(r.x0 + inset, r.y0 + inset, r.x1 - inset, r.y1 - inset, inner);
}

// The size is cast to signed so that -1, the value for "no entry", compares as below the range
// instead of wrapping to a huge index.
bool valid_entry(i64 e) { return e >= 0 && e < (i64)scenario_list.size(); }

// Only the upper bound is tested, so callers pass an entry that is not negative. Null means the
// progress list does not reach this entry, and the helpers below accept that null.
const Progress* normal_progress(i64 e) { return e < (i64)menu_progress.size() ? &menu_progress[(size_t)e] : nullptr; }

// Unlike normal_progress, this follows the run mode and takes a negative entry too. The pointer
// goes into the chosen list, so it holds only while that list is not resized.
const Progress* mode_progress(i64 e, Run_Mode m) {
    const std::vector<Progress>& list =
        m == Run_Mode::Hardcore ? menu_progress_hardcore : m == Run_Mode::Ultra ? menu_progress_ultra : menu_progress;
    return e >= 0 && e < (i64)list.size() ? &list[(size_t)e] : nullptr;
}

// Missing progress and a stage past the recorded ones both read as 0, the value the drawing code
// treats as no badge.
u8 badge_of(const Progress* p, i64 s) {
    return p && s >= 0 && s < (i64)p->stages.size() ? p->stages[(size_t)s].badge : 0;
}

// Either sign is enough for a win: a badge counts even when the won flag is not set, and the other
// way round.
bool won_or_badged(const Progress* p, i64 s) {
    return p && s >= 0 && s < (i64)p->stages.size() && (p->stages[(size_t)s].badge != 0 || p->stages[(size_t)s].won);
}

// text_width counts in character cells, and a cell at scale 1 is 16 UI pixels wide, so a label of
// 6 cells measures 96.
f32 label_w(std::string_view s) { return text_width(text_frame.font_slot, s) * 16; }

// A text cut to a width in UI px, at least one character, in cells of the size.
std::string_view cut_to(std::string_view s, f32 width, f32 cell = 16) {
    // Partial cells are dropped: a room of 100 holds 6 cells of 16. The floor of 1 keeps a tiny or
    // negative room from asking for no cells. The result is a view into s, so the text behind it
    // has to live until it is printed.
    const i64 cells = std::max<i64>(1, (i64)(width / cell));
    if (text_width(text_frame.font_slot, s) <= (f32)cells) return s;
    return s.substr(0, (size_t)std::max<i64>(text_fit_len(s, cells), 1));
}

void print_right(f32 right, f32 y, std::string_view s, u8 r, u8 g, u8 b) { print_at(right - label_w(s), y, s, r, g, b); }

// Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128. The clamp must come before the cast:
// 1.0 gives 255.5, and a configured colour outside 0 to 1 would not fit a byte.
u8 c255(f32 v) { return (u8)std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f); }

// A row's dots: one per stage of the first 16, the last at the row's right.
void row_dots(const Globe_Box& r, i64 e) {
    const i64 n = std::min<i64>(scenario_list[(size_t)e].stages, 16);
    const Progress* p = normal_progress(e);
    const bool sandbox = sandbox_state.sandbox_on;
    for (i64 d = 0; d < n; ++d) {
        // Placed from the right end backwards: with 3 stages the dots stand 45, 31 and 17 left of
        // the row's edge. Half the font growth lifts them to stay level with the taller text.
        const f32 x = r.x1 - 17 - 14 * (f32)(n - 1 - d), y = r.y1 - 16 - globe_font_growth() / 2;
        const u8 b = badge_of(p, d);
        ui_pin_dot(x, y, 5, sandbox ? Badge::None : (Badge)b);
        // In sandbox mode the pin dot is drawn without its badge, and a smaller white disc on top
        // says only that some badge was earned.
        if (sandbox && b != 0) ui_disc(x, y, 3.5f, rgb(255, 255, 255));
    }
}

// What one frame shows, worked out once in globe_menu_draw and passed to the drawing helpers. sel
// is an entry index and stays -1 unless the detail panel is up; hover_row is an index into the
// rows, not an entry. panel is filled only when sel is not negative.
struct Shown {
    i64 sel = -1;
    i64 hover_row = -1;
    Globe_Panel_Layout panel;
};

// Pushes back to front, since later rectangles cover earlier ones: side panel, rows, more strip,
// then the detail panel's back. Nothing reaches the screen until the flush in globe_menu_draw.
void draw_rects(f32 W, f32 H, const std::vector<i64>& rows, Shown& s) {
    const Globe_View& g = globe_view;
    const Globe_Side_Panel side = globe_side_panel_width(W, H);
    const f32 o = globe_panel_slide(W, H);
    if (g.level_t > 0) {
        box({side.x0 + o, side.y0, side.x1 + o, side.bottom}, rgb(82, 117, 143), rgb(8, 15, 23), 1);
        const Globe_List_Fit fit = globe_list_visible(W, H, (i64)rows.size());
        for (i64 i = g.list_scroll; i < (i64)rows.size(); ++i) {
            Globe_Box r;
            // Rows are laid out downwards from list_scroll, so the first one not shown ends the
            // walk.
            if (!globe_row_rect_in(fit, W, H, rows, i, &r)) break;
            const i64 e = rows[(size_t)i];
            if (e < 0) continue;
            // Selection is tested before hover, so the selected row keeps its gold frame under the
            // mouse.
            if (e == s.sel) box(r, rgb(242, 204, 89), rgb(51, 46, 28), 2);
            else if (i == s.hover_row) box(r, rgb(92, 128, 153), rgb(26, 38, 51), 2);
            else box(r, rgb(46, 66, 82), rgb(15, 26, 36), 2);
            // The lock takes the place of the stage dots, so a locked row never shows both.
            if (campaign_entry_locked(e))
                lock_icon_draw({r.x1 - 12 - config.globe_lock_px / 2, (r.y0 + r.y1) / 2}, LOCK_ROW, 1);
            else row_dots(r, e);
        }
        Globe_Box more;
        i64 more_row;
        // A heading can be the next hidden row; its index is -1, so it gets no strip.
        if (globe_list_more_rect(W, H, rows, &more, &more_row) && rows[(size_t)more_row] >= 0) {
            push_ui_rect(more.x0, more.y0, more.x1, more.y1, rgb(46, 66, 82));
            // The inner fill runs down to y1 with no inset, which leaves the strip without a
            // bottom edge: it looks like a row cut off by the end of the list.
            push_ui_rect(more.x0 + 2, more.y0 + 2, more.x1 - 2, more.y1, rgb(15, 26, 36));
        }
    }
    if (s.sel < 0) return;
    const Globe_Panel_Layout& l = s.panel;
    // With a 1 pixel border at top and bottom, a height of 2 or less would leave the inner
    // rectangle empty or upside down while the panel starts to open.
    if (l.reveal_bottom > l.top + 2)
        box({l.left, l.top, l.right, l.reveal_bottom}, rgb(82, 117, 143), rgb(8, 15, 23), 1);
}

// The stage rows' bars and badge dots, drawn over the widget backs.
void draw_stage_rects(f32 W, f32 H, Shown& s) {
    if (s.sel < 0) return;
    // Passing false leaves out stages locked in the run mode, so they do not light up under the
    // mouse.
    const i64 hover = globe_stage_at(W, H, {globe_view.mouse[0], globe_view.mouse[1]}, false);
    const Globe_Panel_Layout& l = s.panel;
    // These dots follow the chosen run mode, while the dots in the list rows read normal progress.
    const Progress* p = mode_progress(s.sel, mm_run_mode(s.sel));
    const i64 stages = scenario_list[(size_t)s.sel].stages;
    // Resuming at stage 0 is the same as starting afresh, so only 1 to stages - 1 marks a row:
    // with 5 stages, 1 to 4. An old value past the end marks nothing.
    const i64 cur = p && p->resume_stage >= 1 && p->resume_stage < stages ? p->resume_stage : -1;
    const bool sandbox = sandbox_state.sandbox_on;
    for (i64 r = 0; r < l.visible_stages; ++r) {
        const i64 st = l.first_stage + r;
        const f32 y = l.stage_rows_top + 32 * (f32)r;
        // A row waits until the opening panel has uncovered it down to its lower edge. The bar
        // spans y - 6 to y + 24, 30 of the 32 pixel pitch, so neighbouring bars stay 2 pixels
        // apart.
        if (l.reveal_bottom < y + 24) break;
        if (st == cur) push_ui_rect(l.left + 6, y - 6, l.right - 6, y + 24, rgb(41, 77, 56));
        else if (st == hover) push_ui_rect(l.left + 6, y - 6, l.right - 6, y + 24, rgb(36, 56, 77));
        const u8 b = badge_of(p, st);
        ui_pin_dot(l.left + 16 + 11, y + 8, 11, sandbox ? Badge::None : (Badge)b);
        if (sandbox && b != 0) ui_disc(l.left + 27, y + 8, 9.5f, rgb(255, 255, 255));
    }
    // The scroll bar gets the same edges, first stage and row count as the loop above, so that its
    // thumb matches the rows drawn; reveal_bottom is passed along for the part shown so far.
    Mm_Stage_List bar;
    bar.found = true;
    bar.x0 = l.left + 6;
    bar.x1 = l.right - 6;
    bar.first_y = l.stage_rows_top;
    bar.first = l.first_stage;
    bar.rows = l.visible_stages;
    bar.stages = stages;
    list_scrollbar_draw(bar, l.reveal_bottom, {globe_view.mouse[0], globe_view.mouse[1]}, globe_view.stage_bar_drag);
}

// A row's text on two lines: wrapped at the first line's room, the rest cut
// to the second's.
void two_lines(std::string_view text, f32 x, f32 y, f32 step, f32 first_room, f32 second_room, u8 r, u8 g, u8 b) {
    std::array<std::string_view, 64> lines;
    i64 n = 0;
    // The wrap width is in whole cells, at least one: a room of 200 gives 12.
    wrap_to_lines(text, std::max(std::floor(first_room / 16), 1.0f), lines, &n);
    if (n > 0) print_at(x, y, cut_to(lines[0], first_room), r, g, b);
    // The second line runs from where the wrapped one starts to the end of the whole text, not
    // just to the end of lines[1], so a second room wider than the first is used in full. The
    // pointer subtraction works because the wrapped lines are views into text.
    if (n > 1) print_at(x, y + step, cut_to(text.substr((size_t)(lines[1].data() - text.data())), second_room), r, g, b);
}

// Walks the rows with the same fit, scroll start and stop as draw_rects, which is what keeps each
// text on its box. A change to one loop has to be made in the other.
void row_texts(f32 W, f32 H, const std::vector<i64>& rows, const Shown& s) {
    const Globe_View& g = globe_view;
    const f32 grow = globe_font_growth();
    const Globe_List_Fit fit = globe_list_visible(W, H, (i64)rows.size());
    for (i64 i = g.list_scroll; i < (i64)rows.size(); ++i) {
        Globe_Box r;
        if (!globe_row_rect_in(fit, W, H, rows, i, &r)) break;
        const i64 e = rows[(size_t)i];
        const f32 w = r.x1 - r.x0;
        if (e < 0) {
            // A heading is placed from the bottom of its rectangle, not the top, so any extra
            // height falls above it and it stays close to the rows it heads.
            print_at(r.x0 + 4, r.y1 - 24 - grow / 2, cut_to(lang_get("globe.sandbox_campaigns"), w - 8), 210, 200, 140);
            continue;
        }
        const Scenario_Entry& en = scenario_list[(size_t)e];
        const bool locked = campaign_entry_locked(e);
        const std::string name = entry_display_name(en);
        const f32 title_room = globe_row_title_room(e, w);
        const f32 y1 = r.y0 + 10 + grow / 2, step = 20 + grow;
        // The first match wins: selected, then missing map (reddish), then locked (grey), then
        // plain. A locked entry whose map is missing is therefore reddish.
        const u8 tr = e == s.sel ? 255 : !en.map_present ? 200 : locked ? 140 : 225;
        const u8 tg = e == s.sel ? 240 : !en.map_present ? 110 : locked ? 144 : 228;
        const u8 tb = e == s.sel ? 150 : !en.map_present ? 110 : locked ? 154 : 236;
        const i64 title_lines = globe_fit_title_lines(fit, i), sub_lines = globe_fit_sub_lines(fit, i);
        if (title_lines < 2) print_at(r.x0 + 12, y1, cut_to(name, title_room), tr, tg, tb);
        else two_lines(name, r.x0 + 12, y1, step, title_room, title_room, tr, tg, tb);
        // One step below the last title line. Without font growth that is 30 below the row's top
        // for a one-line title and 50 for two lines; with a growth of 4 and one line it is 36,
        // which is y1 at 12 plus a step of 24.
        const f32 y2 = r.y0 + 30 + 1.5f * grow + step * (f32)(title_lines - 1);
        const f32 width = globe_row_sub_room(e, w);
        // Kept in a local because cut_to and two_lines work on views into it.
        const std::string sub = globe_row_sub(e);
        const u8 sr = locked ? 130 : 210, sg = locked ? 134 : 200, sb = locked ? 144 : 140;
        // Two lines: the first as far as the row reaches, the rest beside the dots.
        if (sub_lines < 2) print_at(r.x0 + 12, y2, cut_to(sub, width), sr, sg, sb);
        else two_lines(sub, r.x0 + 12, y2, step, w - 24, width, sr, sg, sb);
    }
    Globe_Box more;
    i64 more_row;
    // The name needs 10 pixels above it and a 16 pixel cell, 26 in all, plus the growth. A lower
    // strip stays blank rather than letting text stick out.
    if (globe_list_more_rect(W, H, rows, &more, &more_row) && rows[(size_t)more_row] >= 0 &&
        more.y1 - more.y0 >= 26 + grow) {
        const std::string name = entry_display_name(scenario_list[(size_t)rows[(size_t)more_row]]);
        print_at(more.x0 + 12, more.y0 + 10 + grow / 2, cut_to(name, more.x1 - more.x0 - 24), 150, 154, 164);
    }
}

// Below the rows comes either the empty-list message or the position counter, never both.
void list_foot(f32 W, f32 H, const std::vector<i64>& rows, const Shown& s) {
    const Globe_View& g = globe_view;
    const Globe_Side_Panel side = globe_side_panel_width(W, H);
    const f32 o = globe_panel_slide(W, H);
    if (rows.empty()) {
        if (g.tab == 1) globe_custom_hint_draw(W, H, o, true);
        else print_at(side.x0 + o + 14, 128, lang_get(config.dev ? "menu.no_maps_dev" : "menu.no_maps"), 170, 170, 170);
        return;
    }
    const Globe_List_Fit fit = globe_list_visible(W, H, (i64)rows.size());
    // The counter is useful only when some rows are hidden. It also waits until the sliding
    // panel's left edge is on the screen.
    if (fit.visible >= (i64)rows.size() || side.x0 + o < 0) return;
    // Headings are skipped, so the numbers count entries: rows -1, 7, 9, -1, 4 with 9 selected
    // give 2 of 3. at stays 0 when the selected entry is not in this tab or no detail panel is up.
    i64 n = 0, at = 0;
    for (i64 r : rows) {
        if (r < 0) continue;
        ++n;
        if (r == s.sel) at = n;
    }
    print_at(side.x0 + o + 14, side.bottom - 28,
             lang_fill("menu.entry_count", {{"i", std::to_string(at)}, {"n", std::to_string(n)}}), 130, 150, 165);
}

// Prints the detail panel from the places globe_panel_layout worked out. Needs s.sel to be a valid
// entry and s.panel to be filled for it.
void panel_texts(const Shown& s) {
    const Globe_Panel_Layout& l = s.panel;
    const Scenario_Entry& en = scenario_list[(size_t)s.sel];
    const f32 x = l.left + 16, L = l.line_h;
    // A line appears only once its full 16 pixel cell is uncovered, so the texts come in one after
    // another while the panel opens.
    auto shows = [&](f32 y) { return l.reveal_bottom >= y + 16; };
    for (size_t j = 0; j < l.title_lines.size(); ++j) {
        const f32 y = l.top + 16 + (l.cell_h * l.title_scale + 4) * (f32)j;
        if (!shows(y)) continue;
        text_color((u8)255, (u8)255, (u8)255);
        text_label_at(x, y, l.title_scale, l.title_lines[j]);
    }
    for (size_t j = 0; j < l.info_lines.size(); ++j) {
        const f32 y = l.info_y + L * (f32)j;
        if (!shows(y)) continue;
        if (l.info_is_notice) print_at(x, y, l.info_lines[j], 200, 110, 110);
        else print_at(x, y, l.info_lines[j], 200, 205, 215);
    }
    if (l.size_y >= 0 && shows(l.size_y))
        print_at(x, l.size_y, lang_fill("menu.size", {{"word", map_size_label(en.land_km2)}}), 210, 200, 140);
    // The status line always judges normal progress, whatever run mode is chosen; the stage rows
    // further down switch to the mode's own list.
    const Progress* normal = normal_progress(s.sel);
    const i64 n = en.stages;
    i64 won = 0;
    bool played = false;
    for (i64 i = 0; i < n; ++i) {
        won += won_or_badged(normal, i);
        played = played || (normal && i < (i64)normal->stages.size() && normal->stages[(size_t)i].played);
    }
    // The n > 0 test keeps an entry without stages from counting as complete, as 0 wins out of 0
    // would.
    const bool done = n > 0 && won == n;
    // Either a run to resume or any played stage is enough, so a campaign tried but not yet won
    // reads as in progress with 0 wins.
    const bool progress = !done && ((normal && normal->resume_stage >= 1 && normal->resume_stage < n) || played);
    if (shows(l.status_y)) {
        if (campaign_entry_locked(s.sel)) {
            print_at(x, l.status_y, lang_get("globe.status_locked"), 150, 154, 164);
        } else {
            // The colours come from the settings for the globe's pins, so status and pin agree
            // when those are changed.
            const f32* c = done ? config.col_globe_pin_done : progress ? config.col_globe_pin_progress : config.col_globe_pin_new;
            const std::string text = done       ? std::string(lang_get("globe.status_done"))
                                     : progress ? std::string(lang_fill("globe.status_progress",
                                                            {{"won", std::to_string(won)}, {"n", std::to_string(n)}}))
                                                : std::string(lang_get("globe.status_new"));
            print_at(x, l.status_y, cut_to(text, l.right - 16 - x), c255(c[0]), c255(c[1]), c255(c[2]));
        }
    }
    if (shows(l.head_y)) print_at(x, l.head_y, lang_get("menu.scenarios"), 210, 200, 140);
    if (shows(l.best_saved_y)) print_right(l.right - 16, l.best_saved_y, lang_get("menu.best_saved"), 210, 200, 140);
    // From here on the numbers belong to the chosen run mode, and p may be null when that mode has
    // no record for the entry.
    const Progress* p = mode_progress(s.sel, mm_run_mode(s.sel));
    const i64 cur = p && p->resume_stage >= 1 && p->resume_stage < n ? p->resume_stage : -1;
    for (i64 r = 0; r < l.visible_stages; ++r) {
        const i64 st = l.first_stage + r;
        const f32 y = l.stage_rows_top + 32 * (f32)r;
        if (l.reveal_bottom < y + 24) break;
        std::string state;
        u8 sc[3];
        const bool st_played = p && st < (i64)p->stages.size() && p->stages[(size_t)st].played;
        // The order decides which text wins. The stage to continue says so even if it has a
        // percentage; an unlocked stage is announced only until it is played; after that its best
        // percentage shows, rounded to a whole number, so 87.4 prints as 87%.
        if (st == cur) {
            state = lang_get("menu.continue_here");
            sc[0] = 140, sc[1] = 230, sc[2] = 160;
        } else if (!st_played && stage_unlock_state(s.sel, st) == 3) {
            state = lang_get("menu.unlocked");
            sc[0] = 150, sc[1] = 210, sc[2] = 255;
        } else if (st_played) {
            char pct[32];
            std::snprintf(pct, sizeof pct, "%.0f%%", (double)p->stages[(size_t)st].percent);
            state = pct;
            sc[0] = 225, sc[1] = 228, sc[2] = 236;
        } else {
            state = lang_get("menu.not_played");
            sc[0] = 110, sc[1] = 114, sc[2] = 124;
        }
        print_right(l.right - 16, y, state, sc[0], sc[1], sc[2]);
        // The state is printed first and the label gets what is left of the row, so the state is
        // never pushed out.
        const f32 lx = l.left + 48, room = l.right - 16 - lx - label_w(state);
        std::string label(lang_fill("menu.scenario_n", {{"n", std::to_string(st + 1)}}));
        // When the full label and a 16 pixel gap do not fit, only the number remains. Stages count
        // from 0 inside and from 1 on screen.
        if (label_w(label) + 16 > room) label = std::to_string(st + 1);
        print_at(lx, y, label, 225, 228, 236);
        const u8 b = badge_of(p, st);
        // A badge other than 0 means badge_of found p and this stage in it, so reading the
        // percentage here needs no further check.
        if (b != 0 && !sandbox_state.sandbox_on) {
            const std::string name = badge_label((Badge)b, p->stages[(size_t)st].percent);
            // The badge's name is the first thing dropped in a narrow panel: it needs a gap of 16
            // on both sides and is left out whole rather than cut.
            if (label_w(label) + 16 + label_w(name) + 16 <= room) {
                const std::array<u8, 3> c = badge_rgb(b);
                print_at(lx + label_w(label) + 16, y, name, c[0], c[1], c[2]);
            }
        }
    }
    // The completion note and the locked hint share note_y. The note also depends on done, while
    // the hint is drawn whenever the layout supplied lines for it.
    if (done)
        for (size_t j = 0; j < l.note_lines.size(); ++j) {
            const f32 y = l.note_y + L * (f32)j;
            if (shows(y)) print_at(x, y, l.note_lines[j], 255, 220, 120);
        }
    for (size_t j = 0; j < l.hint_lines.size(); ++j) {
        const f32 y = l.note_y + L * (f32)j;
        if (shows(y)) print_at(x, y, l.hint_lines[j], 170, 175, 186);
    }
}

}  // namespace

// Draws one frame in a fixed order: rows and selection are settled first, then rectangles are
// collected and flushed, then lock sprites and the logo, then texts are gathered and drawn, and
// last the upper layers. What a helper pushes after its batch has been flushed is not part of that
// batch.
void globe_menu_draw() {
    Globe_View& g = globe_view;
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    const f32 W = canvas.w, H = canvas.h;
    menu_text_begin();
    globe_menu_widgets(false);
    g.rows = globe_rows();
    // Clamping comes before any walk over the rows, since the list may have become shorter and
    // every loop below starts at list_scroll.
    globe_list_clamp(W, H, g.rows);
    const std::vector<i64>& rows = g.rows;
    Shown s;
    // If any of these fails, sel stays -1 and everything belonging to the detail panel is skipped.
    // The validity check also covers a selection left over from a longer list.
    if (g.level_t > 0 && g.show_info && valid_entry(menu_selected)) s.sel = menu_selected;
    const Globe_List_Fit fit = globe_list_visible(W, H, (i64)rows.size());
    for (i64 i = g.list_scroll; i < (i64)rows.size() && g.level_t > 0; ++i) {
        Globe_Box r;
        if (!globe_row_rect_in(fit, W, H, rows, i, &r)) break;
        // Finds the row index that draw_rects compares with. Headings cannot be hovered, the edges
        // count as inside, and the first match wins.
        if (rows[(size_t)i] >= 0 && g.mouse[0] >= r.x0 && g.mouse[0] <= r.x1 && g.mouse[1] >= r.y0 &&
            g.mouse[1] <= r.y1) {
            s.hover_row = i;
            break;
        }
    }
    if (s.sel >= 0) s.panel = globe_panel_layout(s.sel, W, H);

    // Rectangles and colours are parallel lists, so they are emptied together, here and after the
    // flush.
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    draw_rects(W, H, rows, s);
    widgets_draw_backs();
    draw_stage_rects(W, H, s);
    // The lock waits until the whole 60 pixel PLAY row is uncovered. It stands left of the centred
    // label: a label 96 wide puts the lock's centre 48 + 10 + half the lock's size left of the
    // middle.
    if (s.sel >= 0 && campaign_entry_locked(s.sel) && s.panel.reveal_bottom >= s.panel.play_y + 60) {
        const f32 lw = label_w(lang_get("globe.locked"));
        lock_icon_draw({(s.panel.left + s.panel.right) / 2 - lw / 2 - 10 - config.globe_lock_px / 2, s.panel.play_y + 30},
                       LOCK_ROW, 0.7f);
    }
    // A locked daily challenge wears the lock as the locked PLAY does, so it
    // looks shut before it is clicked.
    for (const Widget& w : widgets)
        if (w.act == Menu_Act::Daily_Open && !daily_unlocked())
            lock_icon_draw({(w.x0 + w.x1) / 2 - label_w(w.label) / 2 - 10 - config.globe_lock_px / 2, (w.y0 + w.y1) / 2},
                           LOCK_ROW, 0.7f);
    // Rectangles go out before the sprites so that the locks land on top of the boxes. Both
    // batches are emptied afterwards so nothing is drawn twice.
    ui_rects_flush(canvas);
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    sprites_flush_ui(canvas, LOCK_ROW);
    sprite_rows[LOCK_ROW].quads.clear();

    const f32 title_h = globe_title_height(W, H);
    // The test on fit_altitude also guards the division below.
    if (title_h > 0 && !config.art_logo_sprite.empty() && g.fit_altitude > 0) {
        // The logo fades as the view dives: opaque at the fit altitude, gone at 0.5625 of it. With
        // a fit of 1000, an altitude of 781.25 gives one half and 562.5 or less gives 0.
        const f32 a = (f32)std::clamp((g.altitude - 0.5625 * g.fit_altitude) / (0.4375 * g.fit_altitude), 0.0, 1.0);
        logo_draw(canvas, W / 2, globe_title_gap(), title_h, true, a);
    }

    const std::string_view version = "v0.44.0";
    print_right(W - 32, 28, version, 140, 190, 215);
    mods_on_badge_draw(W - 32 - (label_w(version) + 48), 28);
    if (!globe_data.loaded || g.pins.empty()) {
        const std::string_view t = lang_get(globe_data.loaded ? "globe.no_pins" : "globe.no_data");
        const Globe_Box b = globe_notice_box(W, globe_disc_centre(W, H).x, label_w(t), label_w(version));
        // The extra pixel covers rounding: a room of 159.99 would hold only 9 whole cells and lose
        // the last character, while 160.99 holds 10.
        print_at(b.x0, b.y0, cut_to(t, b.x1 - b.x0 + 1), 255, globe_data.loaded ? 200 : 120, globe_data.loaded ? 120 : 100);
    }
    if (g.level_t > 0) {
        const Globe_Side_Panel side = globe_side_panel_width(W, H);
        const f32 o = globe_panel_slide(W, H);
        // The tab's name starts right of the back button, whose width is its label plus 16 but at
        // least 110, so a translated label that is longer moves the name along.
        const f32 back = std::max(label_w(lang_get("globe.back")) + 16, 110.0f);
        print_at(side.x0 + o + 10 + back + 16, side.y0 + 20, lang_get(g.tab == 1 ? "globe.tab_custom" : "globe.tab_campaign"),
                 210, 200, 140);
        row_texts(W, H, rows, s);
        list_foot(W, H, rows, s);
        if (s.sel >= 0) panel_texts(s);
    }
    const V2 m = {g.mouse[0], g.mouse[1]};
    // The index is checked against the current pins before use, and a pin hidden behind a panel
    // shows no name.
    if (g.hover_pin >= 0 && g.hover_pin < (i64)g.pins.size() && !globe_over_panel(W, H, m)) {
        const i64 e = g.pins[(size_t)g.hover_pin].entry;
        if (valid_entry(e)) print_at(m.x + 22, m.y + 12, entry_display_name(scenario_list[(size_t)e]), 255, 255, 255);
    }
    widgets_draw_labels();
    const f32 status_y = globe_side_panel_width(W, H).bottom + 12;
    if (!menu_status.empty() && label_w(menu_status) <= W - 64) {
        print_at(32, status_y, menu_status, 140, 200, 255);
    } else if (!menu_status.empty()) {
        // A long status (several files named at once) in half-size cells, so
        // that more of it shows before it is cut.
        text_canvas(W, H);
        text_color((u8)140, (u8)200, (u8)255);
        // On the full-size canvas a text cell is 8 pixels, so column 4 is x = 32, the same left
        // edge as the normal status. The 4 added to y centres the small text in a 16 pixel line.
        text_pos(4, (status_y + 4) / 8);
        text_print(cut_to(menu_status, W - 64, 8));
        // Back to the half-size canvas, where a cell covers 16 UI pixels as label_w assumes;
        // without this the texts that follow would come out at half size.
        text_canvas(W / 2, H / 2);
    }
    const std::string dl = workshop_download_label();
    if (!dl.empty()) print_right(W - 32, status_y, dl, 150, 200, 255);
    const Scenario_Entry* sel = s.sel >= 0 ? &scenario_list[(size_t)s.sel] : nullptr;
    // A hand-drawn map gets no credit line. Without a shown selection sel is null and the
    // OpenStreetMap credit stands for the globe itself.
    if (!sel || !sel->hand_drawn) {
        const std::string_view credit = lang_get(sel && (sel->custom || sel->custom_data) ? "credit.custom" : "credit.osm");
        text_canvas(W, H);
        text_color((u8)90, (u8)100, (u8)112);
        // Small 8 pixel cells again: the text starts 14 above the bottom edge and so ends 6 above
        // it.
        text_pos(4, (H - 14) / 8);
        text_print(credit);
        text_canvas(W / 2, H / 2);
    }
    record_custom();
    publish_modal_draw();
    if (confirm_modal.open) modal_draw();
    // The result is kept because an open tip needs layer 1 flushed at the end, just as the confirm
    // dialog does.
    const bool tip = run_mode_tip_draw(m);
    // The order of these flushes is the stacking order, so a layer moved earlier would end up
    // beneath the ones after it.
    text_draw();
    ui_layer5_9_flush(canvas);
    ui_layer8_flush(canvas);
    // The dialog or the tip box stands over everything else.
    if (confirm_modal.open || tip) ui_layer1_flush(canvas);
}
