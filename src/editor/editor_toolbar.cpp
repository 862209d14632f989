/*
 * Builds the editor's buttons and text lines from the current state and turns clicks on them into
 * acts. editor_layout_toolbar refills ed_widgets and ed_texts from nothing, giving each button an
 * act and a payload. editor_panel_click lays everything out again, finds the button under the
 * point and hands its act to editor_do, which calls the procedure that does the work. The next
 * layout then shows what changed, since labels, active marks and enabled flags are read from the
 * editor record each time.
 */
#include "editor/editor_toolbar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "config/config.h"
#include "editor/editor_buildings.h"
#include "editor/editor_check.h"
#include "editor/editor_clipboard.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_edit.h"
#include "editor/editor_expand.h"
#include "editor/editor_files.h"
#include "editor/editor_ui.h"
#include "editor/editor_open.h"
#include "editor/editor_panels.h"
#include "editor/editor_rows.h"
#include "editor/editor_ref.h"
#include "editor/editor_doc.h"
#include "editor/editor_select.h"
#include "editor/editor_sel_panel.h"
#include "editor/editor_setters.h"
#include "editor/editor_stages.h"
#include "editor/editor_saving.h"
#include "editor/editor_tools.h"
#include "editor/editor_view.h"
#include "editor/editor_warnings.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "state/window_shell.h"
#include "steam/steam.h"
#include "text/text_measure.h"

namespace {

struct Tool_Row {
    Ed_Tool tool;
    // Shown in the tool's label as the key to press; the table itself handles no keys.
    const char* key;
    const char* name;
};
// The tool column, top to bottom.
constexpr Tool_Row TOOL_ROWS[] = {
    {Ed_Tool::Select, "1", "editor.tool.select"},     {Ed_Tool::Move, "M", "editor.tool.move"},
    {Ed_Tool::Box, "2", "editor.tool.box"},           {Ed_Tool::Building, "3", "editor.tool.building"},
    {Ed_Tool::Slice, "K", "editor.tool.slice"},       {Ed_Tool::Road, "4", "editor.tool.road"},
    {Ed_Tool::Bridge, "5", "editor.tool.bridge"},     {Ed_Tool::Water, "6", "editor.tool.water"},
    {Ed_Tool::Green, "7", "editor.tool.green"},       {Ed_Tool::No_Civ, "8", "editor.tool.nociv"},
    {Ed_Tool::Stages, "9", "editor.tool.stages"},     {Ed_Tool::Image, "0", "editor.tool.image"},
};

// Width in UI units of full-size text, at 16 units per cell of text_width; the small lines at the
// bottom reckon with 8.
f32 label_w(std::string_view s) { return text_width(text_frame.font_slot, s) * 16; }

// Picks the hint by precedence: a corner drag first, then the expand mode, then the armed tool.
// Tools that draw point by point switch to a "more" hint once the draft holds a point, while Box
// and Slice wait for their pending first point.
std::string_view hint_key() {
    const Editor_State& e = editor;
    // A corner drag starts only where the selected shape's corners can be taken.
    if (e.drag == Ed_Drag::Vertex) return "editor.hint.vertex";
    if (e.expand_on) return "editor.hint.expand";
    const bool some = editor_draft_points() > 0, pending = editor_draft_pending();
    switch (e.tool) {
        case Ed_Tool::Select: {
            // One shape with corners to take; a no-civilian circle has only its rim.
            Ed_Ref r;
            const bool one_shape = editor_selected_ref(&r) && r.kind != Ed_Kind::No_Civ;
            return one_shape ? "editor.hint.select_one" : "editor.hint.select";
        }
        case Ed_Tool::Box: return pending ? "editor.hint.box_second" : "editor.hint.box";
        case Ed_Tool::Building: return some ? "editor.hint.polygon_more" : "editor.hint.building";
        case Ed_Tool::Road: return some ? "editor.hint.line_more" : "editor.hint.road";
        case Ed_Tool::Bridge: return some ? "editor.hint.line_more" : "editor.hint.bridge";
        case Ed_Tool::Water:
            switch (e.new_water_kind) {
                case 1: return some ? "editor.hint.polygon_more" : "editor.hint.island";
                case 2: return some ? "editor.hint.line_more" : "editor.hint.river";
                // A coast keeps the same hint however many points are drawn.
                case 3: return "editor.hint.coast";
                default: return some ? "editor.hint.polygon_more" : "editor.hint.lake";
            }
        case Ed_Tool::Green: return some ? "editor.hint.polygon_more" : "editor.hint.green";
        case Ed_Tool::No_Civ: return "editor.hint.nociv";
        case Ed_Tool::Stages: return "editor.hint.stages";
        case Ed_Tool::Image:
            // A texture without a positive size counts as no image.
            return ed_ref.has_texture && ed_ref.px_w > 0 && ed_ref.px_h > 0 ? "editor.hint.image" : "editor.hint.image_none";
        case Ed_Tool::Slice: return pending ? "editor.hint.slice_second" : "editor.hint.slice";
        case Ed_Tool::Move: return "editor.hint.move";
    }
    // Reached only if the tool holds a value outside the enum.
    return "editor.hint.select";
}

}  // namespace

// Breaks a label greedily into lines of at most 11 cells where it can. A space at a break is
// dropped and a hyphen stays at the line's end. If every character were one cell wide, "Building
// area" would pass 11 at its twelfth character and go back to the space, giving "Building" and
// "area".
std::string ed_palette_wrap(std::string_view label) {
    std::string out;
    size_t line = 0;          // where the current line starts in label
    size_t cand = std::string_view::npos;  // where the line would end
    bool cand_space = false;
    for (size_t i = 0; i < label.size(); ++i) {
        char c = label[i];
        if (c == ' ' || c == '-') {
            size_t at = c == ' ' ? i : i + 1;
            // The first break of a line is taken even when the text before it is too wide, so a
            // long word is never split but ends its line as soon as it can. Later breaks replace
            // it only while the line still fits.
            if (cand == std::string_view::npos || text_width(text_frame.font_slot, label.substr(line, at - line)) <= 11) {
                cand = at;
                cand_space = c == ' ';
            }
        }
        // With no break found yet the line simply runs on past the limit.
        if (text_width(text_frame.font_slot, label.substr(line, i + 1 - line)) > 11 && cand != std::string_view::npos) {
            out.append(label.substr(line, cand - line));
            out += '\n';
            line = cand + (cand_space ? 1 : 0);
            cand = std::string_view::npos;
            // The loop's increment brings i back to the new line's first character, so text
            // already scanned past the break is measured again. line is at least 1 here, so the
            // subtraction can't wrap.
            i = line - 1;
        }
    }
    out.append(label.substr(std::min(line, label.size())));
    return out;
}

// Index 3 gives steps[2], 5 metres. Zero and below mean no snapping, and anything above 4 counts
// as 4.
f32 editor_snap_m(i64 index) {
    if (index <= 0) return 0;
    constexpr f32 steps[4] = {1, 2, 5, 10};
    return steps[std::min<i64>(index, 4) - 1];
}

std::string_view editor_len_text(f32 m) {
    char buf[32];
    // Written as a negation so that a NaN takes the metre form too. The choice is made before
    // rounding: 999.6 shows as 1000 metres, while 1534 shows as 1.53 kilometres.
    if (!(m >= 1000)) {
        snprintf(buf, sizeof buf, "%.0f", m);
        return lang_fill("editor.len_m", {{"n", buf}});
    }
    snprintf(buf, sizeof buf, "%.2f", m / 1000);
    return lang_fill("editor.len_km", {{"n", buf}});
}

// Must run before ed_widgets is hit-tested. The top bar is placed first because the room it leaves
// decides how long the name may be, and the bottom row comes before the status lines for the same
// reason.
void editor_layout_toolbar() {
    Editor_State& e = editor;
    ed_arena_use(0, true);
    ed_widgets.clear();
    ed_texts.clear();
    const V2 ui = ed_ui_size();
    const f32 cw = ui.x, ch = ui.y;

    // Top bar, right to left.
    struct Top {
        Ed_Act act;
        const char* key;
        std::array<f32, 4> tint;
        bool enabled, active;
    };
    // Listed from the right edge inwards, so the first entry is the rightmost button.
    const Top top[] = {
        {Ed_Act::Exit, "editor.btn.exit", {0.56f, 0.24f, 0.22f, 1}, true, false},
        {Ed_Act::Help, "editor.btn.help", {}, true, false},
        {Ed_Act::Publish, "editor.btn.publish", {0.24f, 0.42f, 0.66f, 1}, steam_is_up(), false},
        {Ed_Act::Test_Play, "editor.btn.test_play", {0.22f, 0.6f, 0.34f, 1}, true, false},
        {Ed_Act::Expand, "editor.btn.expand", {0.4f, 0.34f, 0.16f, 1}, true, e.expand_on},
        {Ed_Act::Save, "editor.btn.save", {}, true, false},
        {Ed_Act::Open, "editor.btn.open", {}, true, false},
        {Ed_Act::New, "editor.btn.new", {}, true, false},
    };
    // x is the right edge of the next button. With cw = 1920 it starts at 1908; a label of 3 cells
    // takes 48 + 24 = 72 units, from 1836, and the next button ends at 1828.
    f32 x = cw - 12;
    for (const Top& t : top) {
        std::string_view label = lang_get(t.key);
        f32 w = std::max(label_w(label) + 24, 64.0f);
        Ed_Widget& b = ed_push(x - w, 8, x, 40, t.act, 0, label);
        b.tint = t.tint;
        b.enabled = t.enabled;
        b.active = t.active;
        x -= w + 8;
    }

    // The map's name.
    std::string_view name = e.display_name.empty() ? lang_get("editor.untitled") : std::string_view(e.display_name);
    if (e.dirty) name = lang_fill("editor.name_dirty", {{"name", name}});
    // The 36 is the button's left margin of 12 plus its padding of 24. With x = 500 there is room
    // for 464 / 16 = 29 cells.
    i64 cells = (i64)((x - 36) / 16);
    // The name's length is counted in bytes, and with room for fewer than 4 cells it is left
    // whole.
    if (cells >= 4 && (i64)name.size() > cells) name = text_cut_bytes(name, (size_t)cells);
    {
        Ed_Widget& b = ed_push(12, 8, 12 + std::max(label_w(name) + 24, 120.0f), 40, Ed_Act::Name, 0, name);
        b.tint = {0.3f, 0.3f, 0.22f, 1};
    }

    // The tool column.
    ed_txt(&ed_texts, 12, 58, lang_get("editor.tools"), ED_DIM, true);
    f32 y = 74;
    for (const Tool_Row& r : TOOL_ROWS) {
        std::string label(lang_fill("editor.tool_label", {{"n", r.key}, {"name", lang_get(r.name)}}));
        // Only labels over 11 cells are wrapped: the button is 196 wide, which holds 12 cells and
        // little margin.
        if (text_width(text_frame.font_slot, label) > 11) label = ed_palette_wrap(label);
        i64 lines = 1 + (i64)std::count(label.begin(), label.end(), '\n');
        f32 h = 20.0f * (f32)(lines - 1) + 32;
        Ed_Widget& b = ed_push(8, y, 204, y + h, Ed_Act::Arm_Tool, (i64)r.tool, label);
        b.active = e.tool == r.tool;
        // A line that could not be broken may still be too wide; above 188 units, or 11.75 cells,
        // the button turns to small text.
        b.small = ed_longest_line(b.text) * 16 > 196 - 8;
        y += h + 4;
    }
    // Undo and redo follow the column, so wrapped labels push them down. With twelve one-line
    // labels y is 74 + 12 * 36 + 8 = 514.
    y += 8;
    ed_push(8, y, 103, y + 32, Ed_Act::Undo, 0, lang_get("editor.btn.undo")).enabled = editor_can_undo();
    ed_push(109, y, 204, y + 32, Ed_Act::Redo, 0, lang_get("editor.btn.redo")).enabled = editor_can_redo();

    // The bottom row, right to left.
    char snap[16];
    snprintf(snap, sizeof snap, "%.0f", editor_snap_m(e.snap_index));
    // Holds finished text, not a key as the top bar does, because the snap label is filled with
    // its step.
    struct Bottom {
        Ed_Act act;
        std::string_view label;
        bool active;
    };
    const Bottom bottom[] = {
        {Ed_Act::Fit, lang_get("editor.btn.fit"), false},
        {Ed_Act::Check, lang_get("editor.btn.check"), false},
        {Ed_Act::Types, lang_get("editor.btn.types"), e.types_view},
        {Ed_Act::Heights, lang_get("editor.btn.heights"), e.heights_view},
        {Ed_Act::Snap,
         e.snap_index > 0 ? lang_fill("editor.btn.snap_m", {{"m", snap}}) : lang_get("editor.btn.snap_off"),
         e.snap_index > 0},
    };
    x = cw - 12;
    for (const Bottom& b : bottom) {
        f32 w = std::max(label_w(b.label) + 24, 64.0f);
        ed_push(x - w, ch - 47, x, ch - 17, b.act, 0, b.label).active = b.active;
        x -= w + 6;
    }

    // Status, hint and information lines.
    i64 small_cells = std::max<i64>(0, (i64)((x - 24) / 8));
    auto fit = [&](std::string_view s) { return text_fit(s, (f32)small_cells); };
    // The status is copied into the arena because the next message replaces e.status while this
    // list may still be in use.
    if (!e.status.empty()) ed_txt(&ed_texts, 12, ch - 56, fit(ed_arena_text(e.status)), e.status_error ? ED_BAD : ED_GOOD, true);
    ed_txt(&ed_texts, 12, ch - 38, fit(lang_get(hint_key())), ED_BRIGHT, true);
    // Edits only raise the flag, and the bounds are worked out once here, before the map's width
    // and height are read from them.
    if (e.bounds_dirty) {
        builder_bounds_update();
        e.bounds_dirty = false;
    }
    const Rect& bb = builder.bounds;
    V2 at = screen_pick_point(input.mouse_pos);
    char nb[24], nr[24], px[24], py[24];
    snprintf(nb, sizeof nb, "%d", (int)builder.buildings.size());
    snprintf(nr, sizeof nr, "%d", (int)builder.roads.size());
    snprintf(px, sizeof px, "%.0f", at.x);
    snprintf(py, sizeof py, "%.0f", at.y);
    // Held as separate strings, so the first length does not depend on what the second lang_fill
    // call does with its text.
    std::string wt(editor_len_text(bb.max.x - bb.min.x)), ht(editor_len_text(bb.max.y - bb.min.y));
    std::string_view info = lang_fill("editor.info", {{"w", wt}, {"h", ht}, {"buildings", nb}, {"roads", nr}, {"x", px}, {"y", py}});
    ed_txt(&ed_texts, 12, ch - 20, fit(info), ED_DIM, true);

    // Starting 360 from the edge leaves a panel of 348 the same margin of 12 as the top bar.
    editor_layout_right_panel(cw - 360);
    editor_layout_crowd_table();
}

// Arms a tool. Choosing the armed one again keeps the draft and plays no sound, but still leaves
// the expand mode and ends the drag.
void editor_set_tool(Ed_Tool t) {
    Editor_State& e = editor;
    if (e.tool != t) {
        sfx_play(t == Ed_Tool::Select ? Sfx::Tool_Cancel : Sfx::Tool_Armed);
        e.expand_on = false;
        editor_draft_clear();
        // Going into or out of Stages drops both the element selection and the stage selection, so
        // neither carries over to the other way of working. e.tool must still hold the old tool
        // here, which is why it is assigned further down.
        if (t == Ed_Tool::Stages || e.tool == Ed_Tool::Stages) {
            editor_selection_clear();
            builder.stage_sel_kind = 0;
            builder.stage_sel_index = -1;
            builder.stage_view_dirty = true;
        }
    } else {
        e.expand_on = false;
    }
    e.tool = t;
    editor_drag_end();
}

// Runs through 0..4 and round again: from 2 (2 metres) to 3 (5 metres), and from 4 back to 0, off.
void editor_snap_cycle() {
    Editor_State& e = editor;
    e.snap_index = (e.snap_index + 1) % 5;
    if (e.snap_index == 0) {
        editor_status_set("editor.status.snap_off", false, {});
    } else {
        char m[16];
        snprintf(m, sizeof m, "%.0f", editor_snap_m(e.snap_index));
        editor_status_set("editor.status.snap_on", false, {{"m", m}});
    }
}

// Returns whether the point lay on a button, so that the caller can tell panel clicks from map
// clicks. The first button in list order that holds the point wins.
bool editor_panel_click(V2 p) {
    editor_layout_toolbar();
    for (const Ed_Widget& w : ed_widgets) {
        if (p.x < w.x0 || p.x > w.x1 || p.y < w.y0 || p.y > w.y1) continue;
        if (w.enabled) {
            sfx_click();
            // Copied out first, because the act may lay the panels out again and empty ed_widgets,
            // leaving w dangling.
            Ed_Act act = w.act;
            i64 payload = w.payload;
            editor_do((u8)act, payload);
        }
        // A disabled button does nothing but still takes the click.
        return true;
    }
    return false;
}

// Carries the map's styles into the configuration and has the map drawn with them. They must be in
// config_files before config_load runs, and the buildings are rebuilt after it so that they use
// the new values.
void editor_presets_apply() {
    const Ed_Map_Settings& m = editor.settings;
    config_files.ground_style = (u8)m.ground;
    config_files.building_style = (u8)m.buildings;
    config_load();
    builder.roads_dirty = true;
    editor_rebuild_buildings();
}

void editor_cycle_ground(bool forward) {
    // The change opens before the style is altered, so that undo has the old value to go back to.
    editor_begin_change();
    Map_Ground& g = editor.settings.ground;
    // Adding 6 modulo 7 is one step back without going negative: 3 becomes 9 % 7 = 2, and 0
    // becomes 6.
    g = (Map_Ground)(((int)g + (forward ? 1 : 6)) % 7);
    editor_presets_apply();
}

void editor_cycle_buildings(bool forward) {
    editor_begin_change();
    Map_Buildings& b = editor.settings.buildings;
    // Wraps within 0..6 in both directions, as the ground style does.
    b = (Map_Buildings)(((int)b + (forward ? 1 : 6)) % 7);
    editor_presets_apply();
}

namespace {

// The two views exclude each other: turning one on turns the other off, and pressing the active
// one leaves both off.
void toggle_view(bool heights) {
    Editor_State& e = editor;
    if (heights) {
        e.heights_view = !e.heights_view;
        e.types_view = false;
    } else {
        e.types_view = !e.types_view;
        e.heights_view = false;
    }
    // The flag has the building mesh drawn again for the new view.
    e.buildings_changed = true;
}

}  // namespace

// The one place where a button's act becomes a call. What payload means depends on the act: an
// index, a signed step, a kind or a packed choice. Many cases clamp or reduce it before casting,
// so that an odd value can't become an invalid enum.
void editor_do(u8 act, i64 payload) {
    if (act < 1 || act > 76) return;
    switch ((Ed_Act)act) {
        case Ed_Act::Arm_Tool: return editor_set_tool((Ed_Tool)std::clamp<i64>(payload, 0, ED_TOOL_COUNT - 1));
        case Ed_Act::New: return editor_ask_discard(Ed_Leave::New);
        case Ed_Act::Open: return editor_ask_discard(Ed_Leave::Open);
        case Ed_Act::Exit: return editor_ask_discard(Ed_Leave::Quit);
        // The numbers 1, 2 and 3 are Ed_Save_Action's Save, Play and Publish: all three go through
        // the save, and differ in what follows it.
        case Ed_Act::Save: return editor_save_or_act(1);
        case Ed_Act::Test_Play: return editor_save_or_act(2);
        case Ed_Act::Publish: return editor_save_or_act(3);
        case Ed_Act::Expand: return editor_expand_toggle();
        case Ed_Act::Name:
            // The dialog starts with the shown name, or with the stem when there is none.
            editor_modal_open(Ed_Modal::Name, editor.display_name.empty() ? editor.map_stem : editor.display_name);
            editor.name_then = 1;
            return;
        case Ed_Act::Help:
            editor.modal = Ed_Modal::Help;
            // The help text opens at its top, whatever list was scrolled before.
            editor.modal_scroll = 0;
            return;
        case Ed_Act::Undo: return editor_undo();
        case Ed_Act::Redo: return editor_redo();
        case Ed_Act::Snap: return editor_snap_cycle();
        case Ed_Act::Heights: return toggle_view(true);
        case Ed_Act::Types: return toggle_view(false);
        case Ed_Act::Check: return editor_check();
        case Ed_Act::Fit: return builder_view_fit(0);
        case Ed_Act::Height_Step: return editor_height_step((f32)payload);
        case Ed_Act::Height_Type: return editor_modal_open(Ed_Modal::Height, "");
        case Ed_Act::Height_Unknown: return editor_height_set(0);
        case Ed_Act::Use_Pick:
        case Ed_Act::Type_Pick:
            editor_modal_open(Ed_Modal::Choice, "");
            // Both picks share the Choice dialog; this mode selects its list, and Choice_Pick
            // passes it on so that the index is read against the same list.
            editor.types_mode = act == (u8)Ed_Act::Type_Pick;
            return;
        case Ed_Act::Width_Step: return editor_width_step((f32)payload);
        case Ed_Act::Bridge_Toggle: return editor_toggle_bridge();
        case Ed_Act::Set_Water_Kind:
            // Points drawn for a lake make no river: the draft starts again.
            editor.new_water_kind = (u8)std::clamp<i64>(payload, 0, 3);
            return editor_draft_clear_points();
        case Ed_Act::Line_Kind: return editor_set_line_kind(payload == 1 ? 1 : 0);
        case Ed_Act::Reverse: return editor_reverse_lines();
        case Ed_Act::Area_Kind: return editor_set_area_kind(payload == 1 ? 1 : 0);
        case Ed_Act::Set_Green_Kind: return editor_set_green_kind(payload >= 1 ? 1 : 0);
        case Ed_Act::Radius_Step: return editor_radius_step((f32)payload);
        case Ed_Act::Rotate: return editor_rotate_selection((f32)payload);
        case Ed_Act::Mirror: return editor_flip_selection(payload == 1 ? 1 : 0);
        case Ed_Act::Copy: return editor_copy();
        case Ed_Act::Cut: return editor_cut();
        case Ed_Act::Paste: return editor_paste_middle();
        case Ed_Act::Select_Similar: return editor_select_similar();
        case Ed_Act::Invert: return editor_select_invert();
        case Ed_Act::Keep_Kind: return editor_keep_kind(std::clamp<i64>(payload, 0, 5));
        case Ed_Act::Duplicate: return editor_duplicate();
        case Ed_Act::Delete: return editor_delete_selection();
        case Ed_Act::Warning_Go_To: return editor_warning_go_to(payload);
        case Ed_Act::Warning_Dismiss: return editor_warning_dismiss(payload);
        case Ed_Act::Crowd_Target_Step:
            // Each step is 25,000, and the floor keeps the configured target plus the offset at
            // 25,000 or more. With 100,000 configured, an offset of -50,000 and a payload of -2
            // would give -100,000 and is raised to -75,000.
            editor.crowd_target_offset = std::max(editor.crowd_target_offset + payload * 25000,
                                                  25000 - config.editor_crowd_target);
            return;
        case Ed_Act::Crowd_Stage:
            // The payload is the stage wanted, but the call takes a distance: from stage 4 to
            // stage 1 it passes -3.
            builder_stage_step(payload - builder.cur_stage);
            return;
        case Ed_Act::Stage_Prev: builder_stage_step(-1); return;
        case Ed_Act::Stage_Next: builder_stage_step(1); return;
        case Ed_Act::Stage_Add: return editor_stage_add_act();
        case Ed_Act::Stage_Insert: return editor_stage_insert_act();
        case Ed_Act::Stage_Delete: return editor_stage_delete_act();
        case Ed_Act::Stage_Clear: return editor_stage_clear();
        // Two values packed in one: the half is the choice and the odd bit means up, so 3 raises
        // choice 1 and 2 lowers it.
        case Ed_Act::Stage_Choice: return editor_stage_choice(payload / 2, payload % 2 == 1);
        // Only the sign counts for this and the two style steps, and zero counts as down.
        case Ed_Act::Density_Step: return editor_density_step(payload > 0);
        case Ed_Act::Ground_Step: return editor_cycle_ground(payload > 0);
        case Ed_Act::Buildings_Step: return editor_cycle_buildings(payload > 0);
        case Ed_Act::Difficulty_Step: return editor_difficulty_step(payload);
        case Ed_Act::Setting_Remove: return editor_setting_remove(payload);
        case Ed_Act::Crowd_Table: editor.ctable_hidden = !editor.ctable_hidden; return;
        case Ed_Act::Subtitle_Edit: return editor_modal_open(Ed_Modal::Subtitle, editor.settings.subtitle);
        case Ed_Act::Setting_Add: return editor_modal_open(Ed_Modal::Setting, "");
        case Ed_Act::Welcome_Edit:
            editor_modal_open(Ed_Modal::Welcome, "");
            // The welcome text may take 2000 bytes, far beyond the 96 of the one-line name_buf, so
            // it is edited in a buffer of its own.
            editor.welcome_buf = text_cut_bytes(editor.settings.welcome, ED_WELCOME_MAX);
            return;
        case Ed_Act::Choice_Pick:
            editor_apply_choice(editor.types_mode, payload);
            editor.modal = Ed_Modal::None;
            return;
        case Ed_Act::Open_Pick: return editor_open_pick(payload);
        // No upper limit is kept here; editor_layout_modal clamps the scroll when it picks the
        // first row.
        case Ed_Act::List_More: ++editor.modal_scroll; return;
        case Ed_Act::Delete_Map: return editor_ask_delete_map(payload);
        case Ed_Act::Modal_Ok: return editor_modal_ok();
        case Ed_Act::Modal_Cancel: return editor_modal_close();
        case Ed_Act::Ref_Load: return editor_ref_pick();
        case Ed_Act::Ref_Remove: return editor_ask_ref_remove();
        case Ed_Act::Ref_Width_Step: return editor_ref_width_step(payload);
        case Ed_Act::Ref_Type_Width: return editor_modal_open(Ed_Modal::Ref_Width, "");
        case Ed_Act::Ref_Fit:
            editor_ref_fit_view();
            return editor_ref_store();
        case Ed_Act::Ref_Turn_Step: return editor_ref_rotate((f32)payload);
        case Ed_Act::Ref_Straighten:
            // The turn is set directly in the record, so the store call has to follow here, as it
            // does after the fit.
            editor.ref.turn = 0;
            return editor_ref_store();
        case Ed_Act::Ref_Opacity_Step: return editor_ref_opacity_step(payload);
        case Ed_Act::Ref_Show: return editor_ref_toggle();
        case Ed_Act::Ref_Go_To: return editor_ref_go_to();
        // An act within the range but without a case is ignored.
        default: return;
    }
}
