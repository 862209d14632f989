/*
 * Lays out the stage panel from the builder's current stage and the map settings, and holds the
 * edits behind its buttons. editor_panel_stages works down the panel with a running y: the row
 * helpers push texts and widgets and return the y for the next row. Text built on the spot goes
 * through the arena, since a view of it has to outlive the local buffer. The edits call
 * editor_begin_change before they change anything, so that undo restores the earlier state;
 * editor_stage_set takes no snapshot itself and leaves that to its caller.
 */
#include "editor/editor_stages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "install/stage_outline.h"
#include "config/config.h"
#include "editor/editor_crowd.h"
#include "editor/editor_doc.h"
#include "editor/editor_rows.h"
#include "editor/editor_state.h"
#include "editor/editor_ui.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "state/window_shell.h"
#include "text/text_measure.h"

namespace {

constexpr const char* SITES_KEY = "outbreak.spawns";
constexpr const char* PER_SITE_KEY = "outbreak.zombies_per_spawn";
// The position in each list is the value held in the map settings, so reordering the names changes
// what an existing map shows. The panel takes the value modulo 7, the length of both lists.
constexpr const char* GROUND_NAMES[] = {"asphalt", "sand", "dirt", "clay", "concrete", "snow", "night"};
constexpr const char* BUILDING_NAMES[] = {"tan", "white", "adobe", "brick", "grey", "slate", "night"};
constexpr Ed_Rgb LIGHT{140, 230, 160}, MEDIUM{245, 160, 80}, HEAVY{240, 120, 110};

// The width is in cells of the font; callers multiply by 16 to place text of the normal size.
f32 cells(std::string_view s) { return text_width(text_frame.font_slot, s); }

std::string_view printed(const char* f, f64 v) {
    char buf[48];
    snprintf(buf, sizeof buf, f, v);
    // buf ends with this call and the result is only a view, so the text has to be handed to the
    // arena.
    return ed_arena_text(buf);
}

// The longest head of s that fits `width` cells, never ending inside a
// character (the font may count a multi-byte character byte by byte).
std::string_view fit(std::string_view s, f32 width) { return text_cut_bytes(s, text_fit(s, width).size()); }

// A dim row of wrapped small text; returns the y below it.
f32 row(f32 x, f32 y, std::string_view text, Ed_Rgb c) { return ed_txt_lines(&ed_texts, x, y, text, 43, c, true, 12); }

Ed_Widget& small_btn(f32 x0, f32 y0, f32 x1, Ed_Act act, i64 payload, std::string_view text) {
    Ed_Widget& w = ed_push(x0, y0, x1, y0 + 28, act, payload, text);
    w.small = true;
    return w;
}

// A label, "-" and "+" round a boxed value at the right; 36 tall.
f32 value_row(f32 x, f32 y, std::string_view label, std::string_view value, Ed_Act act) {
    ed_txt(&ed_texts, x, y + 10, label, ED_DIM, true);
    // Laid out from the right edge: "+" is 40 wide, then come a gap of 4, the value's box and "-".
    // A value of up to 4 cells gets a box 76 wide; a longer one widens the box and pushes "-" to
    // the left. The payload, 1 or -1, gives the direction.
    const f32 plus0 = x + ED_PANEL_W - 40;
    ed_push(plus0, y, plus0 + 40, y + 28, act, 1, "+");
    const f32 box1 = plus0 - 4, box0 = box1 - (std::max(64.0f, cells(value) * 16) + 12);
    ed_txt(&ed_texts, box0 + (box1 - box0 - cells(value) * 16) / 2, y + 6, value, ED_BRIGHT, false);
    ed_push(box0 - 44, y, box0 - 4, y + 28, act, -1, "-");
    return y + 36;
}

// A dim label, then "-", the value centred and "+" on a row 20 below; 60 tall.
f32 choice_row(f32 x, f32 y, std::string_view label, i64 value) {
    ed_txt(&ed_texts, x, y, label, ED_DIM, true);
    const f32 r = y + 20;
    const std::string_view v = value >= 1 ? ed_arena_text(std::to_string(value)) : lang_get("editor.auto");
    // Both choice rows send the same action with just -1 or 1 as payload; editor_panel_stages
    // rewrites the payloads afterwards to tell the rows apart.
    ed_push(x, r, x + 40, r + 30, Ed_Act::Stage_Choice, -1, "-");
    ed_txt(&ed_texts, x + 44 + (260 - cells(v) * 16) / 2, r + 7, v, ED_BRIGHT, false);
    ed_push(x + ED_PANEL_W - 40, r, x + ED_PANEL_W, r + 30, Ed_Act::Stage_Choice, 1, "+");
    return y + 60;
}

f64 sampled_area_km2(const std::vector<V2>& outline) {
    std::vector<V2> ring;
    // The area is summed over the sampled closed spline, not over the straight lines between the
    // outline's points. fabs below makes the winding irrelevant. A sampled ring of 2000 by 1000 m
    // sums to 4,000,000, which halves to 2,000,000 square metres, or 2 km2.
    spline_sample_closed(outline, &ring);
    f64 sum = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const V2 a = ring[i], b = ring[(i + 1) % ring.size()];
        sum += (f64)a.x * b.y - (f64)b.x * a.y;
    }
    return std::fabs(sum) / 2 / 1000000;
}

f32 crowd_rows(f32 x, f32 y, i64 cur) {
    const Config& c = config;
    const std::vector<Ed_Crowd_Row>& rows = editor_campaign_rows();
    // There may be no row for the current stage. The counts then show as 0 and the cost line is
    // left out.
    const Ed_Crowd_Row* r = cur < (i64)rows.size() ? &rows[(size_t)cur] : nullptr;
    y = row(x, y, lang_fill("editor.stage_civilians", {{"n", ed_thousands(r ? r->kept : 0)}}), ED_BRIGHT) + 2;
    const Ed_Crowd_Cap cap = editor_crowd_cap();
    if (cap.cap >= 1) {
        const i64 natural = r ? r->civilians : 0;
        // These two flags choose one of four texts. A cap equal to the natural count does not
        // count as capped.
        const bool land = cap.last_land_km2 > 0, capped = cap.cap < natural;
        const char* key = land ? (capped ? "editor.stage_civilians_capped_land" : "editor.stage_civilians_cap_land")
                               : (capped ? "editor.stage_civilians_capped" : "editor.stage_civilians_cap");
        const std::string_view km2 = printed("%.2f", cap.last_land_km2);
        y = row(x, y, lang_fill(key, {{"natural", ed_thousands(natural)}, {"cap", ed_thousands(cap.cap)}, {"km2", km2}}),
                ED_DIM) + 4;
    } else {
        y += 2;
    }
    if (!r) return y;
    const f64 load = (f64)(std::max<i64>(r->kept, 0) + std::max<i64>(r->zombies, 0));
    // The cost grows linearly with civilians and zombies together and is never below 0. With 8 ms
    // per 100,000 and a base of 2 ms, a load of 50,000 costs 4 + 2 = 6 ms.
    const f64 cost = std::max(0.0, load * c.editor_cost_per_100k_ms / 100000 + c.editor_cost_base_ms);
    const char* word = "editor.cost.heavy";
    Ed_Rgb colour = HEAVY;
    // Both limits are upper ends and belong to the lower class: a cost equal to the heavy limit
    // still reads as medium.
    if (cost <= c.editor_cost_light_ms) word = "editor.cost.light", colour = LIGHT;
    else if (cost <= c.editor_cost_heavy_ms) word = "editor.cost.medium", colour = MEDIUM;
    // Rounded to one decimal: a cost of 10 ms gives 3.3. The lower bound of 0.01 keeps a cost of 0
    // from dividing by zero.
    const f64 speed = std::round(1000 / (std::max(cost, 0.01) * 29.999998) * 10) / 10;
    const std::string_view ms = printed("%.1f", cost), sp = printed("%.1f", speed);
    return row(x, y,
               lang_fill("editor.stage_cost",
                         {{"ms", ms}, {"load", lang_get(word)}, {"speed", sp}, {"zombies", ed_thousands(r->zombies)}}),
               colour) + 4;
}

// The first stage whose boundary does not hold the one before it, or -1.
i64 first_unnested() {
    const std::vector<Builder_Stage>& s = builder.stages;
    for (size_t k = 1; k < s.size(); ++k)
        if (!stage_contains(s[k].outline, s[k - 1].outline)) return (i64)k;
    return -1;
}

// Needed once an outline has been emptied: a selected or dragged point would otherwise refer to
// one that no longer exists. Other kinds of drag are left running.
void reset_boundary_editing() {
    Builder_State& b = builder;
    b.stage_sel_kind = 0;
    b.stage_sel_index = -1;
    b.stage_view_dirty = true;
    if (editor.drag == Ed_Drag::Stage_Vertex) editor.drag = Ed_Drag::None;
}

}  // namespace

void editor_panel_stages(f32 x) {
    const Builder_State& b = builder;
    const Editor_State& e = editor;
    const Ed_Map_Settings& m = e.settings;
    builder_cur_stage();  // a map without stages gets its first here
    const i64 count = (i64)b.stages.size(), cur = b.cur_stage;
    const Builder_Stage& st = b.stages[(size_t)cur];

    ed_txt(&ed_texts, x, 60, lang_get("editor.stages"), ED_TITLE, false);
    ed_push(x, 86, x + 40, 116, Ed_Act::Stage_Prev, 0, "<").enabled = cur > 0;
    ed_push(x + ED_PANEL_W - 40, 86, x + ED_PANEL_W, 116, Ed_Act::Stage_Next, 0, ">").enabled = cur + 1 < count;
    const std::string_view n_of = lang_fill("editor.stage_n_of", {{"n", ed_arena_text(std::to_string(cur + 1))},
                                                                  {"of", ed_arena_text(std::to_string(count))}});
    ed_txt(&ed_texts, x + (ED_PANEL_W - cells(n_of) * 16) / 2, 93, n_of, ED_BRIGHT, false);
    ed_btn(x, 124, ED_PANEL_HALF, Ed_Act::Stage_Add, 0, "editor.btn.stage_add", true);
    ed_btn(x + ED_PANEL_SECOND, 124, ED_PANEL_HALF, Ed_Act::Stage_Delete, 0, "editor.btn.stage_delete", count > 1,
           ED_TINT_DANGER);
    ed_btn(x, 160, ED_PANEL_W, Ed_Act::Stage_Insert, 0, "editor.btn.stage_insert", true);

    const i64 pts = (i64)st.outline.size();
    const std::string_view n = ed_arena_text(std::to_string(pts));
    f32 y = pts > 2 ? row(x, 200, lang_fill("editor.boundary", {{"n", n}, {"km2", printed("%.2f", sampled_area_km2(st.outline))}}), ED_DIM)
                    : row(x, 200, lang_fill("editor.boundary_open", {{"n", n}}), ED_DIM);
    y = crowd_rows(x, y + 4, cur);

    small_btn(x, y, x + (pts == 0 ? ED_PANEL_W : ED_PANEL_HALF), Ed_Act::Crowd_Table, 0, lang_get("editor.btn.ctable"))
        .active = !e.ctable_hidden;
    if (pts > 0) small_btn(x + ED_PANEL_SECOND, y, x + ED_PANEL_W, Ed_Act::Stage_Clear, 0, lang_get("editor.btn.stage_clear"));
    y += 34;

    // k counts from 0 and the text from 1: k = 2 reports that stage 3 does not hold stage 2.
    if (const i64 k = first_unnested(); k >= 1) {
        y = row(x, y, lang_fill("editor.stage_bad", {{"n", ed_arena_text(std::to_string(k + 1))},
                                                    {"prev", ed_arena_text(std::to_string(k))}}),
                ED_BAD) + 6;
    }

    const std::string_view difficulty =
        m.difficulty < 1 ? lang_get("editor.unrated") : printed("%.0f/5", (f64)m.difficulty);
    y = value_row(x, y, lang_get("editor.setting.difficulty"), difficulty, Ed_Act::Difficulty_Step);
    const std::string_view subtitle = m.subtitle.empty() ? lang_get("editor.auto") : std::string_view(m.subtitle);
    small_btn(x, y, x + ED_PANEL_W, Ed_Act::Subtitle_Edit, 0, fit(lang_fill("editor.btn.subtitle", {{"text", subtitle}}), 29));
    y += 34;
    const f32 base = config.people_per_building_area;
    std::string_view density = lang_get("editor.auto");
    // Shown as a share of the config's value: 0.03 against a base of 0.02 reads 150. A density of
    // 0 means unset and shows as automatic, as does a base that cannot be divided by.
    if (m.people_per_building_area > 0 && base > 0) {
        const i64 pct = std::max<i64>(std::llround(m.people_per_building_area / base * 100), 1);
        density = lang_fill("editor.setting.density_v", {{"pct", ed_arena_text(std::to_string(pct))}});
    }
    y = value_row(x, y, lang_get("editor.setting.density"), density, Ed_Act::Density_Step);
    char key[40];
    snprintf(key, sizeof key, "editor.ground.%s", GROUND_NAMES[(size_t)m.ground % 7]);
    small_btn(x, y, x + ED_PANEL_HALF, Ed_Act::Ground_Step, 1,
              fit(lang_fill("editor.btn.ground", {{"name", lang_get(key)}}), 20.375f));
    snprintf(key, sizeof key, "editor.buildings.%s", BUILDING_NAMES[(size_t)m.buildings % 7]);
    small_btn(x + ED_PANEL_SECOND, y, x + ED_PANEL_W, Ed_Act::Buildings_Step, 1,
              fit(lang_fill("editor.btn.buildings", {{"name", lang_get(key)}}), 20.375f));
    y += 34;
    small_btn(x, y, x + ED_PANEL_W, Ed_Act::Welcome_Edit, 0,
              lang_get(m.welcome.empty() ? "editor.btn.welcome_add" : "editor.btn.welcome_edit"));
    y += 34;

    ed_txt(&ed_texts, x, y, lang_get("editor.stage_settings"), ED_TITLE, false);
    y += 24;
    // Marks where the choice rows begin, so that the loop below looks only at widgets pushed from
    // here on.
    const size_t first_choice = ed_widgets.size();
    y = choice_row(x, y, lang_get("editor.setting.sites"), builder_stage_int(SITES_KEY));
    y = choice_row(x, y, lang_get("editor.setting.per_site"), builder_stage_int(PER_SITE_KEY));
    // The j-th choice button sends choice (j / 2) and whether it steps up.
    i64 j = 0;
    for (size_t i = first_choice; i < ed_widgets.size(); ++i) {
        Ed_Widget& w = ed_widgets[i];
        if (w.act != Ed_Act::Stage_Choice) continue;
        // The rows push "-" before "+" and sites before per site, so the payloads become 0, 1, 2
        // and 3. The order of the two choice_row calls must match the choice numbers in
        // editor_stage_choice.
        w.payload = (j / 2) * 2 + (w.payload > 0 ? 1 : 0);
        ++j;
    }
    for (size_t i = 0; i < st.settings.size(); ++i) {
        const Stage_Setting& s = st.settings[i];
        // These two have rows of their own above. Skipping them does not shift the payload below,
        // which stays the index in the whole list that editor_setting_remove works with.
        if (s.key == SITES_KEY || s.key == PER_SITE_KEY) continue;
        const std::string line = s.key + " = " + s.value;
        ed_txt(&ed_texts, x, y + 8, ed_arena_text(text_cut_bytes(line, 38)), ED_BRIGHT, true);
        ed_push(x + ED_PANEL_W - 30, y, x + ED_PANEL_W, y + 24, Ed_Act::Setting_Remove, (i64)i, "x").tint = ED_TINT_DANGER;
        y += 28;
    }
    small_btn(x, y, x + ED_PANEL_W, Ed_Act::Setting_Add, 0, lang_get("editor.btn.add_setting"));
    y += 36;
    const size_t texts_before = ed_texts.size();
    // The height of the wrapped text is known only after it has been added, so it is added first
    // and cut off again when it would reach too near the bottom.
    if (row(x, y, lang_get("editor.about.stages"), ED_DIM) > ed_ui_size().y - 72) ed_texts.resize(texts_before);
}

// An empty value removes the key when it is there and adds nothing when it is not, so no setting
// is stored empty through here. Take the undo snapshot before calling.
void editor_stage_set(std::string_view key, std::string_view value) {
    std::vector<Stage_Setting>& list = builder_cur_stage()->settings;
    auto it = std::find_if(list.begin(), list.end(), [&](const Stage_Setting& s) { return s.key == key; });
    if (it != list.end()) {
        if (value.empty()) list.erase(it);
        else it->value = value;
    } else if (!value.empty()) {
        list.push_back({std::string(key), std::string(value)});
    }
}

void editor_stage_choice(i64 choice, bool up) {
    editor_begin_change();
    if (choice == 0) {
        const i64 c = builder_stage_int(SITES_KEY);
        // The count stays within 0 and 40. Reaching 0 passes on an empty value, which removes the
        // setting.
        const i64 v = up ? std::min<i64>(c + 1, 40) : std::max<i64>(c - 1, 0);
        editor_stage_set(SITES_KEY, v > 0 ? std::to_string(v) : std::string());
    } else if (choice == 1) {
        const i64 c = builder_stage_int(PER_SITE_KEY);
        i64 i = -1;
        // Finds the last rung not above the current value, or -1 when there is none; this relies
        // on an ascending ladder. From i = 3, up goes to rung 4 and down to rung 2. Up from -1
        // goes to rung 0, and down from rung 0 removes the setting. min(i, 10) makes 11 the
        // highest rung reached.
        for (size_t k = 0; k < ED_PER_SITE_LADDER.size(); ++k)
            if (ED_PER_SITE_LADDER[k] <= c) i = (i64)k;
        if (up) editor_stage_set(PER_SITE_KEY, std::to_string(ED_PER_SITE_LADDER[(size_t)(std::min<i64>(i, 10) + 1)]));
        else editor_stage_set(PER_SITE_KEY, i <= 0 ? std::string() : std::to_string(ED_PER_SITE_LADDER[(size_t)i - 1]));
    }
}

void editor_density_step(bool up) {
    const f32 base = config.people_per_building_area;
    if (base <= 0) return;
    f32& over = editor.settings.people_per_building_area;
    i64 pct = over <= 0 ? 100 : std::max<i64>(std::llround(over / base * 100), 1);
    // Steps land on multiples of ten: 87 goes up to 90 or down to 80. 90 goes down to 80 as well,
    // because (90 + 9) % 10 + 1 is 10.
    pct = up ? pct / 10 * 10 + 10 : pct - ((pct + 9) % 10 + 1);
    // One snapshot per step, so an undo takes back this step and nothing else.
    editor_begin_change();
    // 100% is stored as 0, so the map goes on following the config's value. Other results are held
    // to 10..300, so a step up from 300 stays there.
    over = pct == 100 ? 0 : (f32)std::clamp<i64>(pct, 10, 300) * base / 100;
    editor.dirty = true;
}

void editor_difficulty_step(i64 direction) {
    editor_begin_change();
    i64& d = editor.settings.difficulty;
    // A direction of 0 or less steps down. The lowest value, 0, is what the panel shows as
    // unrated.
    d = std::clamp<i64>(d + (direction > 0 ? 1 : -1), 0, 5);
    editor.dirty = true;
}

void editor_stage_add_act() {
    Builder_State& b = builder;
    editor_begin_change();
    // Makes sure there is a stage, as the index below would otherwise be -1. The last stage
    // becomes current before the add, whichever one was being viewed, and the message reads
    // cur_stage after it.
    builder_cur_stage();
    b.cur_stage = (i64)b.stages.size() - 1;
    builder_stage_add();
    editor_status_set("editor.status.stage_added", false, {{"n", std::to_string(b.cur_stage + 1)}});
}

void editor_stage_insert_act() {
    Builder_State& b = builder;
    editor_begin_change();
    builder_stage_insert_before();
    // The numbers are read after the insert: a cur_stage of 1 names stage 2 as the new one and
    // stage 3 as the one that follows it.
    editor_status_set("editor.status.stage_inserted", false,
                      {{"n", std::to_string(b.cur_stage + 1)}, {"next", std::to_string(b.cur_stage + 2)}});
}

void editor_stage_delete_act() {
    // The only stage cannot be deleted. Returning before the snapshot avoids an undo step that
    // changes nothing.
    if (builder.stages.size() < 2) return;
    editor_begin_change();
    builder_stage_delete();
}

void editor_stage_clear() {
    editor_begin_change();
    builder_cur_stage()->outline.clear();
    reset_boundary_editing();
}

void editor_setting_remove(i64 index) {
    std::vector<Stage_Setting>& list = builder_cur_stage()->settings;
    // Checked before the snapshot, so an index that no longer fits the list leaves no undo step.
    if (index < 0 || index >= (i64)list.size()) return;
    editor_begin_change();
    list.erase(list.begin() + index);
}
