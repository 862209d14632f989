/*
 * Draws the tutorial checklist and answers clicks on it. tut_draw lets tut_choose_group settle the
 * group, has tut_layout turn it into rows, sizes and positions, then queues rectangles and labels
 * on layer 4 for tut_text_flush to put out. tut_layout changes no state, so the hit test and the
 * click handler can build it again and work from the same rules as the drawing. Fades, folding
 * rows and the entrance all follow from the clock values in tutorial_state.
 */
#include "tips/tutorial_panel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "abilities/tick_extras.h"
#include "audio/sfx.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "hud/hud_common.h"
#include "lang/lang.h"
#include "menus/settings.h"
#include "planning/roster.h"
#include "state/input_state.h"
#include "state/dev_state.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "tips/tutorial.h"
#include "zones/zoneland.h"

namespace {

// Has to agree with the constant in tutorial.cpp. A ticked row rests for 0.8 seconds and folds
// away in 0.25, which makes 1.05; a shorter time in the driver could change the group in the
// middle of the fold.
constexpr f32 TICK_SHOW = 1.05f;
constexpr i64 WRAP_CELLS = 44;

// Indexed by the Tut_Step value, so the order must follow the enum. The names also end the
// language keys, as in tutorial.step.pan, so renaming one here loses its text.
constexpr const char* STEP_NAMES[TUT_STEP_COUNT] = {
    "pan", "zoom", "tilt", "zone", "", "garrison", "select_garrison", "ready", "speed", "paratroopers", "retry",
    "fortify", "loadout", "spend_sp", "height_view", "mortar", "classes_view", "fence_special", "pick_ability",
    "airstrike", "stack", "sniper", "gate", "undo", "new_place", "new_buy", "new_use", "drag_place", "zone_corner",
    "zone_drag", "sniper_aim", "click_place",
};
// In Tut_Group order; the names serve the title keys and, for three groups, the note keys too.
constexpr const char* GROUP_NAMES[TUT_GROUP_COUNT] = {
    "look", "protect", "arm", "start", "sniper_aim", "battle", "retry", "click_place", "bulk", "skill_points",
    "mortars", "specials", "airstrike", "level_up", "snipers", "gates", "corners", "undo", "new",
};

// Eases from 0 to 1 with no jolt at either end, and holds input outside that range at the nearer
// end: 0.25 gives about 0.16, 0.5 gives 0.5.
f32 smooth(f32 t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The planning-roster key of t, or the battle-roster key.
std::string row_text(Tut_Step s) {
    const std::string key = std::string("tutorial.step.") + STEP_NAMES[(size_t)s];
    auto with_key = [&](std::string k) { return std::string(lang_fill(key, {{"key", k}})); };
    switch (s) {
        case Tut_Step::Garrison: case Tut_Step::Drag_Place: case Tut_Step::Click_Place:
            return with_key(tut_slot_key(false, Tool::Garrison));
        case Tut_Step::Mortar: return with_key(tut_slot_key(false, Tool::Mortar));
        case Tut_Step::Sniper: case Tut_Step::Sniper_Aim: return with_key(tut_slot_key(false, Tool::Sniper));
        case Tut_Step::Paratroopers: return with_key(tut_slot_key(true, Tool::Police));
        case Tut_Step::Airstrike: return with_key(tut_slot_key(true, Tool::Bomber));
        case Tut_Step::New_Place: case Tut_Step::New_Buy: case Tut_Step::New_Use: {
            const Tut_New_Args a = tut_new_args();
            // New_Use happens in battle, so it names the battle key; placing and buying name the
            // planning key.
            const std::string& k = s == Tut_Step::New_Use ? a.use_key : a.place_key;
            return std::string(lang_fill(key, {{"name", a.name}, {"key", k}}));
        }
        default: return std::string(lang_get(key));
    }
}

// Wraps text into at most five lines of 44 cells.
i64 wrap(const std::string& text, std::array<std::string, 5>* out) {
    // The views don't own their characters, and the caller passes a temporary string, so the lines
    // are copied into strings the row can keep.
    std::array<std::string_view, 5> views;
    i64 n = 0;
    text_wrap_lines(text, WRAP_CELLS, views, &n);
    for (i64 i = 0; i < n; ++i) (*out)[(size_t)i] = std::string(views[(size_t)i]);
    return n;
}

// Height of the strip along the top of the play screen the panel rests below.
f32 top_strip() {
    f32 h = 0;
    if (game_status.game_state == Game_State::Planning && game_status.app_mode == App_Mode::Play &&
        !ingame_menu_open) {
        std::string text;
        u8 rgb[3];
        h = zone_land_readout(&text, rgb) ? 56 : 34;
    } else if (game_status.game_state == Game_State::Playing && battle_extras.cleanup_armed) {
        h = 57.142857f;
    }
    if (h == 0) return 40;
    // Rounds the strip up to whole rows of 16, adds one more row and a gap of 8. A strip of 34
    // takes 3 rows and gives 72; one of 56 takes 4 and gives 88.
    return 16 * (std::max(1.0f, std::ceil((h + 8) / 16)) + 1) + 8;
}

bool inside(f32 x0, f32 y0, f32 x1, f32 y1, V2 p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }

Ui_Rect_List tut_rects;
bool drawn = false;  // tut_draw queued the panel this frame; its flush draws it once

void tut_rect(f32 x0, f32 y0, f32 x1, f32 y1, f32 r, f32 g, f32 b, f32 a) {
    push_rect(&tut_rects, x0, y0, x1, y1, ui_pack_color(r, g, b, a));
}

}  // namespace

// A value past the table gives an empty name instead of reading beyond the array.
const char* tut_step_name(Tut_Step s) { return (u8)s < TUT_STEP_COUNT ? STEP_NAMES[(size_t)s] : ""; }
const char* tut_group_name(Tut_Group g) { return (u8)g < TUT_GROUP_COUNT ? GROUP_NAMES[(size_t)g] : ""; }

std::string tut_slot_key(bool battle, Tool t) {
    std::string key;
    if (!battle) {
        key = roster_slot_key(false, t);
    } else if (std::optional<Loadout_Item> item = loadout_item_of(t)) {
        key = battle_slot_marker((u8)*item);
        // A "?" marker is treated as having no slot. Both rosters then end in the same fallback,
        // the on_loadout text in place of a key.
        if (key == "?") key.clear();
    }
    return key.empty() ? std::string(lang_get("tutorial.on_loadout")) : key;
}

Tut_New_Args tut_new_args() {
    Tut_New_Args a;
    const Player_Settings& p = player_settings;
    // With nothing queued the names are left unset, and the first queue slot isn't read.
    if (p.tutorial_new_count <= 0) return a;
    a.name = scenario_featured_unit();
    a.place_key = tut_slot_key(false, p.tutorial_new[0]);
    a.use_key = tut_slot_key(true, p.tutorial_new[0]);
    return a;
}

Tut_Layout tut_layout() {
    const Tutorial_State& t = tutorial_state;
    Tut_Layout l;
    if (!t.active || t.group >= TUT_GROUP_COUNT) return l;
    const Tut_Group g = (Tut_Group)t.group;
    const std::string title_key = std::string("tutorial.group.") + GROUP_NAMES[t.group];
    l.title = g == Tut_Group::New ? std::string(lang_fill(title_key, {{"name", tut_new_args().name}}))
                                  : std::string(lang_get(title_key));
    // Width is counted in cells of 16. The title reserves 3 more for the close button and each row
    // 2 for its tick box; the widest line sets the panel.
    size_t w = l.title.size() + 3;
    // Lines grow apart with the text size so wrapped lines never overlap.
    const f32 grow = l.grow = hud_row_growth(), pitch = 20 + grow;
    const u64 done = player_settings.tutorial_done;
    for (i64 s = 0; s < TUT_STEP_COUNT && l.row_count < 8; ++s) {
        if (!(TUT_GROUP_MASK[t.group] >> s & 1)) continue;
        const Tut_Step step = (Tut_Step)s;
        Tut_Row row;
        row.step = step;
        const f32 at = t.done_time[(size_t)s];
        if (tut_done(done, step)) {
            // A done step stays listed only while its tick runs; one done earlier, or without a
            // stamp, is skipped.
            if (!(at > 0 && t.clock - at < TICK_SHOW)) continue;
            // Age above zero is what marks a row as ticked, so a step ticked at this very clock
            // value gets 0.0001 rather than 0.
            row.done_age = std::max(t.clock - at, 0.0001f);
        } else if (!tut_step_ready(step)) {
            continue;
        }
        row.line_count = std::max<i64>(wrap(row_text(step), &row.lines), 1);
        // The first line takes 24 and each further one a pitch of 20, both widened by grow: two
        // lines without growth make 44.
        row.height = 24 + grow + pitch * (f32)(row.line_count - 1);
        row.shown_height = row.height;
        // The fold starts at 0.8 seconds. At 0.9 a row of 24 is down to about 15.6, and the rows
        // below move up with it because the panel height sums shown_height.
        if (row.done_age > 0) row.shown_height = row.height * (1 - smooth((row.done_age - 0.8f) * 4));
        for (i64 i = 0; i < row.line_count; ++i) w = std::max(w, row.lines[(size_t)i].size() + 2);
        l.rows[(size_t)l.row_count++] = std::move(row);
    }
    // No rows means no panel, so an empty layout is returned before visible is set.
    if (l.row_count == 0) return Tut_Layout{};
    if (g == Tut_Group::Protect || g == Tut_Group::Arm || g == Tut_Group::Gates) {
        l.note_count = wrap(std::string(lang_get(std::string("tutorial.note.") + GROUP_NAMES[t.group])), &l.note_lines);
        for (i64 i = 0; i < l.note_count; ++i) w = std::max(w, l.note_lines[(size_t)i].size());
    }
    const f32 W = 16 * (f32)w + 34;
    f32 H = 44 + grow;
    for (i64 i = 0; i < l.row_count; ++i) H += l.rows[(size_t)i].shown_height;
    if (l.note_count > 0) H += pitch * (f32)l.note_count + 6;

    // Below the diagnostics readout's text, whatever it printed this frame.
    const V2 rest = {16, std::max(top_strip(), readout_box.text_bottom + 12)};
    l.fade = smooth((t.clock - t.shown_since) / 0.3f);
    f32 s = 1;
    V2 at = rest;
    if (t.intro_timer >= 0) {
        const V2 ui = ui_size();
        // The enlarged size is limited to leave 16 on either side: a panel 770 wide on a canvas of
        // 1000 grows to about 1.26 instead of 1.6.
        const f32 big = std::min(1.6f, (ui.x - 32) / W);
        // Centres the panel for the given scale, a little above the middle, with 42% of the free
        // height over it.
        auto centred = [&](f32 sc) { return V2{(ui.x - W * sc) * 0.5f, (ui.y - H * sc) * 0.42f}; };
        const f32 it = t.intro_timer;
        if (it < 0.35f) {
            const f32 u = it / 0.35f;
            // Grows from 0.55 of the large size at u = 0, through about 0.9 half way, to exactly 1
            // at the end, so the hold that follows starts without a jump.
            s = big * (0.12f * std::sin(3.14159265f * u) + 0.45f * u + 0.55f);
            at = centred(s);
            l.fade = u;
        } else if (it < 1.6f) {
            s = big;
            at = centred(s);
            l.fade = 1;
        } else {
            const f32 v = smooth((it - 1.6f) / 0.7f);
            s = big + (1 - big) * v;
            // The centre is worked out again for the shrinking scale, so the glide starts from the
            // held position and ends exactly at rest with scale 1.
            const V2 c = centred(s);
            at = c + (rest - c) * v;
            l.fade = 1;
        }
    }
    l.visible = true;
    l.scale = s;
    l.x0 = at.x;
    l.y0 = at.y;
    l.x1 = at.x + W * s;
    l.y1 = at.y + H * s;
    l.close_x1 = l.x1 - 6 * s;
    l.close_x0 = l.close_x1 - 18 * s;
    l.close_y0 = l.y0 + 6 * s;
    l.close_y1 = l.close_y0 + 18 * s;
    return l;
}

void tut_draw() {
    Tutorial_State& t = tutorial_state;
    tut_rects = {};
    // Must come before tut_layout, which reads the group, the fade start and the entrance time set
    // here.
    const bool shown = tut_choose_group();
    const Tut_Layout l = shown ? tut_layout() : Tut_Layout{};
    if (!l.visible) {
        // Uploading the empty list replaces the previous rectangles, so a hidden panel leaves none
        // behind.
        rect_batch_upload(&ui_layers.tutorial, tut_rects);
        return;
    }
    const bool planning = game_status.game_state == Game_State::Planning;
    // The step the player is expected to do, and how long it has waited.
    i64 stuck = -1;
    for (i64 i = 0; i < l.row_count && stuck < 0; ++i)
        if (l.rows[(size_t)i].done_age == 0) stuck = (i64)l.rows[(size_t)i].step;
    // The wait starts over whenever the first open step changes. It grows in planning alone; in
    // battle it stands still.
    if (stuck < 0 || !t.stuck_valid || (u8)stuck != t.stuck_step) t.stuck_seconds = 0;
    else if (planning) t.stuck_seconds += t.last_dt;
    t.stuck_step = stuck < 0 ? 0 : (u8)stuck;
    t.stuck_valid = stuck >= 0;
    bool pulse = false;
    if (planning && t.intro_timer < 0 && t.stuck_seconds >= 15) {
        // After 15 seconds on the same step the row turns red for the first 1.5 of every 15: three
        // blinks of a quarter second, or one steady spell with reduce_flashing.
        const f32 phase = std::fmod(t.stuck_seconds, 15.0f);
        pulse = phase < 1.5f && (player_settings.reduce_flashing || std::fmod(phase, 0.5f) < 0.25f);
    }

    const f32 s = l.scale, a = l.fade;
    const V2 mouse = input.mouse_pos;
    const bool hover = t.intro_timer < 0 && inside(l.close_x0, l.close_y0, l.close_x1, l.close_y1, mouse);
    tut_rect(l.x0, l.y0, l.x1, l.y1, 0.6815f, 0.594f, 0.351f, a);
    tut_rect(l.x0 + 2 * s, l.y0 + 2 * s, l.x1 - 2 * s, l.y1 - 2 * s, 0.09f, 0.1f, 0.13f, 0.9f * a);
    if (hover) tut_rect(l.close_x0, l.close_y0, l.close_x1, l.close_y1, 0.545f, 0.48f, 0.3f, a);
    else tut_rect(l.close_x0, l.close_y0, l.close_x1, l.close_y1, 0.272f, 0.252f, 0.198f, a);

    // The labels go on layer 4, the same number tut_text_flush passes; the reset to 0 at the end
    // keeps later text off the panel's layer.
    text_layer(4);
    const u8 alpha = (u8)std::lround(255 * std::clamp(a, 0.0f, 1.0f));
    const i64 font = font_current_slot();
    text_color(255, 220, 120, alpha);
    text_label_at(l.x0 + 10 * s, l.y0 + 10 * s, s, l.title);
    const f32 cx = (l.close_x0 + l.close_x1) / 2, cy = (l.close_y0 + l.close_y1) / 2;
    if (hover) text_color(255, 255, 255, alpha);
    else text_color(200, 200, 205, alpha);
    text_label_at(cx - 8 * s, cy - 8 * s, s, "x");

    const f32 g = l.grow, pitch = 20 + g;
    f32 y = l.y0 + (34 + g) * s;
    for (i64 i = 0; i < l.row_count; ++i) {
        const Tut_Row& r = l.rows[(size_t)i];
        const bool ticked = r.done_age > 0;
        const bool full = r.shown_height >= r.height;
        // Once a folding row is under 16 high its box is dropped, since it would no longer fit in
        // the space left.
        if (r.shown_height >= 16) {
            const f32 bx = l.x0 + 10 * s, by = y + (std::min(r.shown_height, 24.0f + g) - 14) / 2 * s;
            const bool red = !ticked && pulse && (i64)r.step == stuck;
            if (ticked) tut_rect(bx, by, bx + 14 * s, by + 14 * s, 0.47f, 0.86f, 0.55f, a);
            else if (red) tut_rect(bx, by, bx + 14 * s, by + 14 * s, 1.0f, 0.3f, 0.26f, a);
            else tut_rect(bx, by, bx + 14 * s, by + 14 * s, 1.0f, 0.86f, 0.47f, a);
            if (ticked) {
                tut_rect(bx + 3 * s, by + 3 * s, bx + 11 * s, by + 11 * s, 0.629f, 0.902f, 0.685f, a);
                // Text and strike-through need the full height, so both disappear as soon as the
                // fold begins and only the box shrinks with the row.
                if (full)
                    for (i64 m = 0; m < r.line_count; ++m) {
                        const f32 ly = by + (pitch * (f32)m + 7 + g / 2) * s;
                        const f32 len = text_width(font, r.lines[(size_t)m]) * 16 * s;
                        tut_rect(l.x0 + 32 * s, ly, l.x0 + 32 * s + len, ly + std::max(1.0f, 1.5f * s), 0.6f, 0.62f,
                                 0.66f, a);
                    }
            } else {
                tut_rect(bx + 2 * s, by + 2 * s, bx + 12 * s, by + 12 * s, 0.09f, 0.1f, 0.13f, a);
            }
            if (full) {
                if (ticked) text_color(150, 156, 170, alpha);
                else if (red) text_color(255, 90, 80, alpha);
                else text_color(240, 244, 250, alpha);
                for (i64 m = 0; m < r.line_count; ++m)
                    text_label_at(l.x0 + 32 * s, y + (pitch * (f32)m + 4) * s, s, r.lines[(size_t)m]);
            }
        }
        y += r.shown_height * s;
    }
    text_color(170, 192, 218, alpha);
    for (i64 m = 0; m < l.note_count; ++m) text_label_at(l.x0 + 10 * s, y + (pitch * (f32)m + 8) * s, s, l.note_lines[(size_t)m]);
    text_layer(0);
    rect_batch_upload(&ui_layers.tutorial, tut_rects);
    drawn = true;
}

void tut_text_flush() {
    // The mark is used up by the first flush, so a second call in the same frame draws nothing.
    if (!drawn || !tutorial_state.active) return;
    drawn = false;
    const V2 ui = ui_size();
    ui_layer_flush(ui_layers.tutorial, 4, Ui_Canvas{1, ui.x, ui.y});
}

bool tut_panel_hit(V2 p) {
    // Builds the layout for the current state, so the area follows the panel during the entrance
    // as well.
    if (!tutorial_state.active) return false;
    const Tut_Layout l = tut_layout();
    return l.visible && inside(l.x0, l.y0, l.x1, l.y1, p);
}

bool tut_click(V2 p) {
    Tutorial_State& t = tutorial_state;
    if (!t.active) return false;
    const Tut_Layout l = tut_layout();
    if (!l.visible || !inside(l.x0, l.y0, l.x1, l.y1, p)) return false;
    // The panel takes clicks anywhere on it, so they don't reach the map beneath. During the
    // entrance the close button doesn't work yet, but the click is still taken.
    if (t.intro_timer >= 0 || !inside(l.close_x0, l.close_y0, l.close_x1, l.close_y1, p)) return true;
    sfx_click();
    // Closing counts the whole group as done, including steps the player never did, so the next
    // choice moves on to another group.
    player_settings.tutorial_done |= TUT_GROUP_MASK[t.group];
    t.done_time = {};
    t.active = false;
    // The three New steps are shared by all queued tools. Advancing the queue clears them again,
    // so the next tool gets its own card.
    if ((Tut_Group)t.group == Tut_Group::New) tut_queue_advance();
    settings_save();
    return true;
}
