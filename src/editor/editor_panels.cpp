/*
 * Builds the editor's right-hand panel and the Stages tool's crowd table from the current editor,
 * builder and config state. editor_layout_right_panel picks one panel; each panel walks a running
 * y downwards, adding texts to ed_texts and widgets that carry an Ed_Act and a payload. The row
 * helpers return the y where the next row begins, so the order of calls is the order on screen.
 * The layout changes no map geometry: clicks are only described here, through the action and
 * payload.
 */
#include "editor/editor_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "editor/editor_crowd.h"
#include "editor/editor_edit.h"
#include "editor/editor_group.h"
#include "editor/editor_ref.h"
#include "editor/editor_rows.h"
#include "editor/editor_sel_panel.h"
#include "editor/editor_select.h"
#include "editor/editor_stages.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "text/text_measure.h"
#include "state/window_shell.h"

// Rectangles of the crowd table and of its highlighted row, reset at each layout of the table, so
// they are empty while it isn't shown.
Ed_Ctable_Rects ed_ctable;

namespace {

// Width in text cells, not pixels. Callers multiply by 16 for normal text and by 8 for small text,
// so 5 cells take 80 or 40.
f32 cells(std::string_view s) { return text_width(text_frame.font_slot, s); }

// f must hold exactly one floating-point conversion, and the result is cut at 47 characters. buf
// ends with the call, so the view returned is the one from ed_arena_text.
std::string_view fmt(const char* f, f64 v) {
    char buf[48];
    snprintf(buf, sizeof buf, f, v);
    return ed_arena_text(buf);
}
std::string_view num(i64 n) {
    char buf[24];
    snprintf(buf, sizeof buf, "%lld", (long long)n);
    return ed_arena_text(buf);
}

// A label at the left and its value right-aligned to the panel's edge.
void stat_row(f32 x, f32 y, std::string_view label, std::string_view value) {
    ed_txt(&ed_texts, x, y, label, ED_DIM, false);
    ed_txt(&ed_texts, x + ED_PANEL_W - 16 * cells(value), y, value, ED_BRIGHT, false);
}

f32 about(f32 x, f32 y, std::string_view key) {
    return ed_txt_lines(&ed_texts, x, y, lang_get(key), 43, ED_DIM, true, 12);
}

std::string_view width_value(f32 m) { return lang_fill("editor.width_m", {{"m", fmt("%.0f", m)}}); }

void panel_expand(f32 x) {
    const Builder_State& b = builder;
    ed_txt(&ed_texts, x, 60, lang_get("editor.expand.title"), ED_TITLE, false);
    i64 pending = 0, failed = 0;
    // State 2 counts as failed and every other state as pending: five entries with one in state 2
    // give 1 failed and 4 pending. The conditional yields the counter itself, which is then
    // raised.
    for (const Expand_Entry& q : b.expand_queue) (q.state == 2 ? failed : pending) += 1;
    const std::pair<const char*, std::string_view> rows[] = {
        {"editor.expand.square", editor_len_text(b.tile_size)},
        {"editor.expand.have", num((i64)b.expand_fetched.size())},
        {"editor.expand.pending", num(pending)},
        {"editor.expand.failed", num(failed)},
        {"editor.expand.empty", num((i64)b.expand_empty.size())},
    };
    f32 y = 86;
    for (const auto& [key, value] : rows) {
        stat_row(x, y, lang_get(key), value);
        y += 22;
    }
    y = about(x, y + 10, "editor.expand.about");
    ed_txt(&ed_texts, x, y + 8, lang_get("editor.expand.server"), ED_DIM, true);
    y = ed_txt_lines(&ed_texts, x, y + 22, ed_arena_text(config.custom_data_url), 43, ED_BRIGHT, true, 12);
    // ed_btn returns the widget it made, and setting y1 afterwards fixes the height, here 32.
    ed_btn(x, y + 8, ED_PANEL_W, Ed_Act::Expand, 0, "editor.expand.done", true).y1 = y + 8 + 32;
}

void panel_image(f32 x) {
    const Ed_Ref_Image& r = editor.ref;
    ed_txt(&ed_texts, x, 60, lang_get("editor.ref.title"), ED_TITLE, false);
    f32 y;
    const std::string_view file = ed_arena_text(ed_ref_file_label(r.path));
    // The cases are tested in order, so a running load hides a "missing" mark. Each branch leaves
    // y just below its own text, and the buttons start from there.
    if (ed_ref.job) {
        y = ed_txt_lines(&ed_texts, x, 86, lang_get("editor.ref.loading"), 43, ED_GOOD, true, 12) + 6;
    } else if (!r.path.empty() && r.missing) {
        y = ed_txt_lines(&ed_texts, x, 86, lang_fill("editor.ref.missing", {{"file", file}}), 43, ED_BAD, true, 12) + 6;
    } else if (!r.path.empty()) {
        ed_txt(&ed_texts, x, 86, text_fit(file, 43), ED_BRIGHT, true);
        ed_txt(&ed_texts, x, 100, lang_fill("editor.ref.size_px", {{"w", num(ed_ref.px_w)}, {"h", num(ed_ref.px_h)}}),
               ED_DIM, true);
        y = 118;
    } else {
        y = ed_txt_lines(&ed_texts, x, 86, lang_get("editor.about.image"), 43, ED_DIM, true, 12) + 8;
    }
    // Without a path there is nothing to place, so only the load button and the drop hint are laid
    // out.
    if (r.path.empty()) {
        Ed_Widget& load = ed_btn(x, y, ED_PANEL_W, Ed_Act::Ref_Load, 0, "editor.btn.ref_load", true, {0.22f, 0.6f, 0.34f, 1});
        load.y1 = y + 32;
        about(x, y + 40, "editor.ref.drop_hint");
        return;
    }
    ed_btn(x, y, ED_PANEL_HALF, Ed_Act::Ref_Load, 0, "editor.btn.ref_replace", true).y1 = y + 32;
    Ed_Widget& rm = ed_btn(x + ED_PANEL_SECOND, y, ED_PANEL_HALF, Ed_Act::Ref_Remove, 0, "editor.btn.ref_remove", true,
                           ED_TINT_DANGER);
    rm.y1 = y + 32;
    rm.small = false;
    // The controls below stay in place but are disabled until a texture with a real size is there.
    // Replace and Remove don't depend on this, so an image whose file is missing can still be
    // swapped or dropped.
    const bool on = ed_ref.has_texture && ed_ref.px_w > 0 && ed_ref.px_h > 0;
    // The payloads are percent changes of the width: "/2" is -50 and "x2" is +100, so 400 m would
    // go to 200, 360, 440 or 800. Labels and payloads must stay in the same order.
    y = ed_step_row(x, y + 40, lang_get("editor.ref.width"), editor_len_text(r.width), Ed_Act::Ref_Width_Step,
                    {"/2", "-10%", "+10%", "x2"}, {-50, -10, 10, 100}, on);
    auto small_btn = [&](f32 x0, f32 y0, f32 w, f32 h, Ed_Act act, const char* key, bool enabled) -> Ed_Widget& {
        Ed_Widget& b = ed_btn(x0, y0, w, act, 0, key, enabled);
        b.y1 = y0 + h;
        b.small = true;
        return b;
    };
    small_btn(x, y - 6, ED_PANEL_HALF, 26, Ed_Act::Ref_Type_Width, "editor.btn.ref_type_width", on);
    small_btn(x + ED_PANEL_SECOND, y - 6, ED_PANEL_HALF, 26, Ed_Act::Ref_Fit, "editor.btn.ref_fit", on);
    y = ed_step_row(x, y + 28, lang_get("editor.ref.turn"), ed_arena_text(editor_ref_deg_text(r.turn)),
                    Ed_Act::Ref_Turn_Step, {"-15", "-1", "+1", "+15"}, {-15, -1, 1, 15}, on);
    small_btn(x, y - 6, ED_PANEL_W, 26, Ed_Act::Ref_Straighten, "editor.btn.ref_straighten", on);
    // Opacity is a fraction, shown and stepped in percent. llround rounds to the nearest, so 0.999
    // reads 100 and not 99. The row takes four steps; the middle two have no label and a step of
    // 0.
    y = ed_step_row(x, y + 28, lang_get("editor.ref.opacity"),
                    lang_fill("editor.pct", {{"n", num(std::llround(r.opacity * 100))}}), Ed_Act::Ref_Opacity_Step,
                    {"-", "", "", "+"}, {-10, 0, 0, 10}, on);
    // The label names what a click will do, while active marks the present state: a hidden image
    // gives "show" on a lit button.
    Ed_Widget& show = ed_btn(x, y - 4, ED_PANEL_HALF, Ed_Act::Ref_Show, 0,
                             r.shown ? "editor.btn.ref_hide" : "editor.btn.ref_show", on);
    show.y1 = y + 26;
    show.small = false;
    show.active = !r.shown;
    // Going to the image also needs it to be visible, unlike the other controls.
    ed_btn(x + ED_PANEL_SECOND, y - 4, ED_PANEL_HALF, Ed_Act::Ref_Go_To, 0, "editor.btn.ref_go_to", on && r.shown).y1 =
        y + 26;
    about(x, y + 36, "editor.about.image_handles");
}

// There is no default case, so a compiler can warn when a new tool has no name here. The return
// after the switch covers values outside the enum.
const char* tool_name_key(Ed_Tool t) {
    switch (t) {
        case Ed_Tool::Select: return "editor.tool.select";
        case Ed_Tool::Box: return "editor.tool.box";
        case Ed_Tool::Building: return "editor.tool.building";
        case Ed_Tool::Road: return "editor.tool.road";
        case Ed_Tool::Bridge: return "editor.tool.bridge";
        case Ed_Tool::Water: return "editor.tool.water";
        case Ed_Tool::Green: return "editor.tool.green";
        case Ed_Tool::No_Civ: return "editor.tool.nociv";
        case Ed_Tool::Stages: return "editor.tool.stages";
        case Ed_Tool::Image: return "editor.tool.image";
        case Ed_Tool::Slice: return "editor.tool.slice";
        case Ed_Tool::Move: return "editor.tool.move";
    }
    return "editor.tool.select";
}

// Settings for what the armed tool will create next, not for things already on the map. Each case
// moves y past its own rows and picks the help text, which goes below them; a tool without a case
// gets only its title.
void panel_new(f32 x) {
    const Editor_State& e = editor;
    ed_txt(&ed_texts, x, 60, lang_get(tool_name_key(e.tool)), ED_TITLE, false);
    f32 y = 88;
    const char* about_key = nullptr;
    switch (e.tool) {
        case Ed_Tool::Box:
        case Ed_Tool::Building: {
            ed_txt(&ed_texts, x, 88, lang_get("editor.new_buildings"), ED_DIM, true);
            y = ed_num_row(x, 106, lang_get("building.height"), editor_height_text(e.new_bldg_height),
                           Ed_Act::Height_Step, 1, 10);
            y = ed_pick_row(x, y, lang_get("building.use"), editor_use_text(e.new_bldg_kind), Ed_Act::Use_Pick);
            // The type index is checked at both ends before it is used on EDITOR_TYPES; a value
            // such as -1 shows the "none" label.
            const bool typed = e.new_bldg_type >= 0 && e.new_bldg_type < EDITOR_TYPE_COUNT;
            y = ed_pick_row(x, y, lang_get("building.type"),
                            typed ? editor_type_label(EDITOR_TYPES[e.new_bldg_type]) : lang_get("editor.type_none"),
                            Ed_Act::Type_Pick);
            y += 4;
            about_key = e.tool == Ed_Tool::Box ? "editor.about.box" : "editor.about.building";
            break;
        }
        case Ed_Tool::Road:
            y = ed_num_row(x, y, lang_get("editor.width"), width_value(e.new_road_width), Ed_Act::Width_Step, 1, 5);
            about_key = "editor.about.road";
            break;
        case Ed_Tool::Bridge:
            y = ed_num_row(x, y, lang_get("editor.width"), width_value(e.new_bridge_width), Ed_Act::Width_Step, 1, 5);
            about_key = "editor.about.bridge";
            break;
        case Ed_Tool::Water: {
            const std::string_view opts[] = {lang_get("editor.water.lake"), lang_get("editor.water.island"),
                                             lang_get("editor.water.river"), lang_get("editor.water.coast")};
            y = ed_choice_row(x, y, lang_get("editor.kind"), opts, e.new_water_kind, Ed_Act::Set_Water_Kind);
            // Only a river is drawn with a width, so the row appears for kind 2 alone.
            if (e.new_water_kind == 2)
                y = ed_num_row(x, y, lang_get("editor.width"), width_value(e.new_river_width), Ed_Act::Width_Step, 1, 10);
            constexpr const char* keys[] = {"editor.about.lake", "editor.about.island", "editor.about.river",
                                            "editor.about.coast"};
            // Clamped to the last key, so a kind above 3 reads the coast text instead of running
            // past the array.
            about_key = keys[std::min<u8>(e.new_water_kind, 3)];
            break;
        }
        case Ed_Tool::Green: {
            const std::string_view opts[] = {lang_get("editor.green.park"), lang_get("editor.green.woods")};
            y = ed_choice_row(x, y, lang_get("editor.kind"), opts, e.new_green_kind >= 1 ? 1 : 0, Ed_Act::Set_Green_Kind);
            about_key = "editor.about.green";
            break;
        }
        case Ed_Tool::No_Civ:
            y = ed_num_row(x, y, lang_get("editor.radius"), width_value(e.new_nociv_radius), Ed_Act::Radius_Step, 5, 25);
            about_key = "editor.about.nociv";
            break;
        case Ed_Tool::Slice: about_key = "editor.about.slice"; break;
        case Ed_Tool::Move: about_key = "editor.about.move"; break;
        default: break;
    }
    if (about_key) about(x, y, about_key);
}

}  // namespace

f32 editor_panel_map(f32 x) {
    Builder_State& b = builder;
    Editor_State& e = editor;
    ed_txt(&ed_texts, x, 60, lang_get("editor.map"), ED_TITLE, false);
    // The bounds are recomputed only when flagged, and before the size row below reads them.
    if (e.bounds_dirty) {
        builder_bounds_update();
        e.bounds_dirty = false;
    }
    i64 roads = 0, bridges = 0;
    for (const Ed_Road& r : b.roads) (r.bridge ? bridges : roads) += 1;
    f64 area = 0;
    // The total area feeds the civilian estimate below, which is density times area, cut to a
    // whole number: 0.02 over an area of 1234 gives 24.
    for (const Ed_Building& bl : b.buildings) area += ed_ring_area(bl.points);
    // Each length gets a string of its own, so the second call can't disturb the first text before
    // both go into lang_fill.
    const std::string wt(editor_len_text(b.bounds.max.x - b.bounds.min.x));
    const std::string ht(editor_len_text(b.bounds.max.y - b.bounds.min.y));
    const std::pair<const char*, std::string_view> rows[] = {
        {"editor.stat.size", lang_fill("editor.stat.size_v", {{"w", wt}, {"h", ht}})},
        {"editor.stat.buildings", num((i64)b.buildings.size())},
        {"editor.stat.roads", num(roads)},
        {"editor.stat.bridges", num(bridges)},
        {"editor.stat.water", num((i64)(b.water_areas.size() + b.water_lines.size()))},
        {"editor.stat.parks", num((i64)b.greens.size())},
        {"editor.stat.nociv", num((i64)b.no_civ.size())},
        {"editor.stat.civilians",
         lang_fill("editor.stat.civilians_v", {{"n", num((i64)((f64)config.people_per_building_area * area))}})},
        {"editor.stat.stages", num((i64)b.stages.size())},
    };
    f32 y = 86;
    for (const auto& [key, value] : rows) {
        stat_row(x, y, lang_get(key), value);
        y += 22;
    }
    y += 10;
    const i64 count = (i64)e.warning_marks.size();
    if (count > 0) {
        ed_txt(&ed_texts, x, y, lang_fill("editor.warnings", {{"n", num(count)}}), ED_BAD, false);
        y += 22;
        // How many rows of 34 fit under the heading. With a height of 900 and y at 316, 466 is
        // left and q is 13.
        const i64 q = (i64)std::floor((ed_ui_size().y - 64 - 8 - y - 32 - 14) / 34);
        // If all the warnings fit they are all shown: 13 of 13. Otherwise one row is given up for
        // the "more" line, so 20 warnings show 12 and report 8 more. At least one is shown however
        // short the window is.
        const i64 shown = std::max<i64>(q, 1) < count ? std::max<i64>(q - 1, 1) : count;
        const std::string_view dismiss = lang_get("editor.btn.dismiss");
        // Sized from the translated word, at 8 per cell plus 24 of padding: 7 cells give 80. The
        // go-to button takes the rest of the row less a gap of 6.
        const f32 dw = cells(dismiss) * 8 + 24;
        for (i64 i = 0; i < shown; ++i) {
            // The payload is the index into warning_marks, from 0, while the label counts from 1.
            // Both buttons of a row carry the same index.
            ed_push(x, y, x + ED_PANEL_W - dw - 6, y + 30, Ed_Act::Warning_Go_To, i,
                    lang_fill("editor.warning.bridge", {{"n", num(i + 1)}}))
                .small = true;
            Ed_Widget& d = ed_push(x + ED_PANEL_W - dw, y, x + ED_PANEL_W, y + 30, Ed_Act::Warning_Dismiss, i, dismiss);
            d.small = true;
            d.tint = ED_TINT_DANGER;
            y += 34;
        }
        if (shown < count) {
            ed_txt(&ed_texts, x, y + 4, lang_fill("editor.warnings_more", {{"n", num(count - shown)}}), ED_DIM, true);
            y += 18;
        }
        y = about(x, y + 4, "editor.warnings_note") + 8;
    }
    y = about(x, y, "editor.about.select");
    if (b.buildings.empty()) y = about(x, y + 8, "editor.about.start");
    return y;
}

void editor_layout_right_panel(f32 x) {
    const Editor_State& e = editor;
    const Ed_Sel_Summary s = editor_sel_summary();
    // The order sets the priority: EXPAND MAP hides everything else, and the Image and Stages
    // tools keep their own panels even with things selected. A selection comes before the settings
    // of the other tools, and the map summary needs the Select tool with nothing selected.
    if (e.expand_on) panel_expand(x);
    else if (e.tool == Ed_Tool::Image) panel_image(x);
    else if (e.tool == Ed_Tool::Stages) editor_panel_stages(x);
    else if (s.count > 0) editor_panel_selection(x, s.kinds, s.count);
    else if (e.tool == Ed_Tool::Select) editor_panel_map(x);
    else panel_new(x);
}

void editor_layout_crowd_table() {
    // Emptied before the early return, so no old rectangle is left behind when the table is
    // hidden.
    ed_ctable = {};
    const Editor_State& e = editor;
    if (e.tool != Ed_Tool::Stages || e.ctable_hidden || e.expand_on) return;
    const Config& c = config;
    const std::vector<Ed_Crowd_Row>& rows = editor_campaign_rows();
    const f32 ch = ed_ui_size().y;
    const std::string_view note = lang_get("editor.ctable.note");
    const f32 note_lines = (cells(note) + 59) / 60 + 1;
    // 12 for each note line, 18 for each stage and 82 for title, heads and margins: 4 note lines
    // and 10 stages make 310.
    const f32 height = 12 * note_lines + 18 * (f32)rows.size() + 82;
    // The table hangs from a fixed bottom edge and grows upwards, with its top no higher than 58.
    // In a window 900 high, a height of 310 runs from 516 to 826.
    const f32 bottom = ch - 74, top = std::max(bottom - height, 58.0f);
    ed_ctable.table = {{222, top}, {726, bottom}};
    ed_txt(&ed_texts, 234, top + 20, lang_get("editor.ctable.title"), ED_TITLE, false);
    // The player's steps are kept as an offset to the configured target, so the config value isn't
    // changed. The figure shown is at least 25000, and the minus button goes off at that floor.
    const i64 t = e.crowd_target_offset + c.editor_crowd_target;
    const std::string_view target = lang_fill("editor.ctable.target", {{"n", ed_thousands(std::max<i64>(t, 25000))}});
    // The target text ends at 680 and the minus button sits to its left, so both move with the
    // length of the text: 10 cells start at 600 and put the button at 566 to 594.
    const f32 tx = 680 - 8 * cells(target);
    ed_txt(&ed_texts, tx, top + 22, target, ED_BRIGHT, true);
    auto small_btn = [&](f32 x0, f32 y0, f32 x1, f32 y1, Ed_Act act, i64 payload, std::string_view text) -> Ed_Widget& {
        Ed_Widget& w = ed_push(x0, y0, x1, y1, act, payload, text);
        w.small = true;
        return w;
    };
    small_btn(686, top + 12, 714, top + 40, Ed_Act::Crowd_Target_Step, 1, "+").small = false;
    Ed_Widget& minus = small_btn(tx - 34, top + 12, tx - 6, top + 40, Ed_Act::Crowd_Target_Step, -1, "-");
    minus.small = false;
    minus.enabled = t > 25000;
    auto right = [&](f32 end, f32 y, std::string_view s, Ed_Rgb col) { ed_txt(&ed_texts, end - 8 * cells(s), y, s, col, true); };
    ed_txt(&ed_texts, 234, top + 48, lang_get("editor.ctable.stage"), ED_DIM, true);
    const char* heads[] = {"editor.ctable.civilians", "editor.ctable.zombies", "editor.ctable.land", "editor.ctable.money",
                           "editor.ctable.sp",        "editor.ctable.tick",    "editor.ctable.load"};
    // Right edges of the seven columns, used for the heads and for the values below. A column
    // added or moved must change here, in heads and in the row code together.
    constexpr f32 ENDS[] = {354, 426, 482, 546, 578, 650, 714};
    for (size_t i = 0; i < 7; ++i) right(ENDS[i], top + 48, lang_get(heads[i]), ED_DIM);
    f32 y = top + 62;
    for (size_t j = 0; j < rows.size(); ++j, y += 18) {
        const Ed_Crowd_Row& r = rows[j];
        const bool current = (i64)j == builder.cur_stage;
        if (current) ed_ctable.row = {{226, y - 1}, {722, y + 17}};
        small_btn(234, y, 264, y + 16, Ed_Act::Crowd_Stage, (i64)j, num((i64)j + 1)).active = current;
        const std::string_view crowd = ed_thousands(r.kept);
        // A crowd exactly on the target isn't over it.
        if (r.kept > t) right(ENDS[0], y + 5, lang_fill("editor.ctable.over", {{"n", crowd}}), ED_BAD);
        else right(ENDS[0], y + 5, crowd, ED_BRIGHT);
        right(ENDS[1], y + 5, ed_thousands(r.zombies), ED_BRIGHT);
        right(ENDS[2], y + 5, fmt("%.1f", r.land_km2), ED_BRIGHT);
        right(ENDS[3], y + 5, lang_fill("editor.ctable.money_v", {{"n", ed_thousands(r.money)}}), ED_BRIGHT);
        right(ENDS[4], y + 5, num(r.sp), ED_BRIGHT);
        // Estimated tick time: a base plus a cost per 100000 people, civilians and zombies
        // together. With a base of 2, a cost of 3, 150000 civilians and 50000 zombies it is 2 +
        // 200000 * 3 / 100000 = 8 ms. Negative counts are taken as 0, and so is a negative result.
        const f64 est = std::max(0.0, (f64)c.editor_cost_base_ms + (f64)(std::max<i64>(r.kept, 0) + std::max<i64>(r.zombies, 0)) *
                                                                      c.editor_cost_per_100k_ms / 100000);
        right(ENDS[5], y + 5, lang_fill("editor.ctable.tick_v", {{"ms", fmt("%.1f", est)}}), ED_BRIGHT);
        // An estimate equal to the light limit is still light, and one equal to the heavy limit is
        // still medium.
        if (est <= c.editor_cost_light_ms) right(ENDS[6], y + 5, lang_get("editor.cost.light"), ED_GOOD);
        else if (est > c.editor_cost_heavy_ms) right(ENDS[6], y + 5, lang_get("editor.cost.heavy"), ED_BAD);
        else right(ENDS[6], y + 5, lang_get("editor.cost.medium"), ED_WARNING);
    }
    // Wrapped at the same 60 cells and 12 per line that the table's height was worked out with;
    // change them together.
    ed_txt_lines(&ed_texts, 234, y + 8, note, 60, ED_DIM, true, 12);
}
