/*
 * Shows waiting and inbound actions of replay_battle as labels on the battle screen and lets a
 * click cancel a waiting one. Drawing and hit testing both place a label by passing the projected
 * replay_anchor to replay_label_box, so the clickable area is the drawn box. Indexes into
 * replay_battle, replay_cursor among them, hold only until an entry is erased. Drawing first
 * collects all boxes into one rectangle batch and then prints the texts over it.
 */
#include "campaign/replay_queue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "abilities/strikes.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "config/tool_lookups.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/window_shell.h"
#include "platform/app.h"
#include "state/player_settings.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/view_tilted.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "world/buildings.h"

namespace {

// Looked up by the kind's numeric value, so the order must follow Replay_Kind.
const char* const NAME_KEYS[REPLAY_ACTION_KINDS] = {
    "replay.name.paratroopers", "replay.name.airstrike", "replay.name.firebomb",   "replay.name.stungas",
    "replay.name.heli",         "replay.name.callarms",  "replay.name.detonate",   "replay.name.decoys",
    "replay.name.apc",          "replay.name.rally",     "replay.name.bus",        "replay.name.missile",
    "replay.name.medevac",      "replay.name.dozer",     "replay.name.tank",       "replay.name.cure",
    "replay.name.medevac_leave", "replay.name.nuke",     "replay.name.demolition", "replay.name.seek_destroy",
    "replay.name.cluster",      "replay.name.ac130",
};

// Entries queued by replay_enqueue_pending have replay unset, so they never count as scheduled and
// cannot be cancelled by a click.
bool scheduled(const Replay_Action& a) { return a.replay && !a.done; }

f32 battle_now() { return stage_globals.battle_time; }

bool zoomed_in() { return camera.zoom >= 0.2f; }

// Red sits in the lowest byte: (41, 43, 54, 255) gives 0xFF362B29.
u32 rgba(u8 r, u8 g, u8 b, u8 a) { return (u32)r | (u32)g << 8 | (u32)b << 16 | (u32)a << 24; }

// Measures with whichever font slot is current, in cells of 16 UI units; callers multiply by 16.
f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

// "Arrives in N s" for an inbound action, N the whole seconds rounded up.
std::string_view eta_text(f32 seconds) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.0f", std::ceil((double)seconds));
    return lang_fill("bar.arrives_in", {{"s", frame_text_push(std::string_view(buf, (size_t)n))}});
}

// text_pos takes cells, hence the division by 16. A text of 10 cells centred on x 400 is 160 units
// wide, starts at 320 and is placed at cell 20.
void print_centred(std::string_view s, f32 x, f32 y, u8 r, u8 g, u8 b, u8 a) {
    text_color(r, g, b, a);
    text_pos((x - cells(s) * 16 / 2) / 16, y / 16);
    text_print(s);
}

}  // namespace

Replay_Label replay_label(const Replay_Action& a) {
    Replay_Label l;
    // A kind value beyond the table shows as a question mark instead of reading past the array's
    // end.
    l.name = (u8)a.kind < REPLAY_ACTION_KINDS ? std::string(lang_get(NAME_KEYS[(u8)a.kind])) : "?";
    if (!zoomed_in()) return l;
    f32 d = a.time - battle_now();
    // std::max would pass a NaN through, and converting it to an integer below is undefined.
    if (std::isnan(d)) d = 0;
    // Real seconds: speed 2 is real time.
    const f64 s = std::ceil((f64)std::max(d, 0.0f) / std::max((f64)game_status.game_speed * 0.5, 0.0001));
    // With 45 battle seconds left at speed 4 the divisor is 2, so 22.5 rounds up to 23 and reads
    // "0:23". The cap keeps the conversion within i64, since a speed of 0 divides by just 0.0001.
    const i64 secs = (i64)std::min(s, 1e9);
    char buf[48];
    snprintf(buf, sizeof buf, "%lld:%02lld  [X]", (long long)(secs / 60), (long long)(secs % 60));
    l.countdown = buf;
    return l;
}

V2 replay_anchor(const Replay_Action& a) {
    const V2 pa = replay_unpack(a.point_a);
    switch (a.kind) {
        case Replay_Kind::Paratroopers:
        case Replay_Kind::Detonate:
        case Replay_Kind::Decoys: {
            // Guards the division by the point count below.
            if (a.points.empty()) return pa;
            V2 sum{0, 0};
            for (V2 p : a.points) sum = sum + p;
            return sum * (1.0f / (f32)a.points.size());
        }
        case Replay_Kind::Airstrike:
        case Replay_Kind::Firebomb:
        // The middle of the line between both points: (10, 0) and (30, 8) give (20, 4).
        case Replay_Kind::Cluster: return (pa + replay_unpack(a.point_b)) * 0.5f;
        default: return pa;
    }
}

Replay_Label_Box replay_label_box(const Replay_Action& a, V2 p) {
    Replay_Label_Box b;
    b.x = p.x;
    if (scheduled(a)) {
        b.shown = b.scheduled = true;
        b.label = replay_label(a);
        const bool z = !b.label.countdown.empty();
        // The longest string sets the width, with a floor of 15 cells when a countdown shows.
        // "Paratroopers" (12) over "0:23  [X]" (9) takes the floor: 15 * 16 + 20 = 260 units, 130
        // to each side. replay_cursor plays no part, so hovering does not resize the box.
        const f32 n = std::max({z ? 15.0f : 0.0f, (f32)b.label.name.size(), (f32)b.label.countdown.size()});
        const f32 w = (n * 16 + 20) / 2;
        b.x0 = p.x - w;
        b.x1 = p.x + w;
        b.y0 = z ? p.y - 43 : p.y - 27;
        b.y1 = p.y - 1;
        b.name_y = z ? p.y - 38 : p.y - 22;
        b.line_y = p.y - 22;
        return b;
    }
    const f32 wait = a.arrival - battle_now();
    // Written as negated comparisons so that a NaN also yields a hidden box. Arrival 0 means none,
    // and a time already reached hides the label.
    if (!(a.arrival > 0) || !(wait > 0)) return b;
    b.shown = true;
    b.eta = std::string(eta_text(wait));
    const f32 W = cells(b.eta) * 16;
    b.x0 = p.x - W / 2 - 10;
    b.x1 = p.x + W / 2 + 10;
    b.y0 = p.y - 27;
    b.y1 = p.y - 1;
    b.name_y = b.line_y = p.y - 22;
    return b;
}

i64 replay_action_at_cursor(V2 cursor) {
    if (game_status.game_state != Game_State::Playing) return -1;
    i64 found = -1;
    for (size_t i = 0; i < replay_battle.size(); i++) {
        const Replay_Action& a = replay_battle[i];
        if (!scheduled(a)) continue;
        const Replay_Label_Box b = replay_label_box(a, world_to_screen(replay_anchor(a), 0));
        // The walk goes on after a hit, so among overlapping labels the last in the list wins,
        // which is also the one whose rectangles are pushed last.
        if (cursor.x >= b.x0 && cursor.x <= b.x1 && cursor.y >= b.y0 && cursor.y <= b.y1) found = (i64)i;
    }
    return found;
}

bool replay_cancel_at_cursor(V2 cursor) {
    const i64 i = replay_action_at_cursor(cursor);
    if (i < 0) return false;
    replay_action_free(&replay_battle[(size_t)i]);
    replay_battle.erase(replay_battle.begin() + i);
    // Erasing shifts later entries down, so the old index would now name the next action or lie
    // past the end. After erasing entry 2 of 5, the former entry 3 is entry 2.
    replay_cursor = -1;
    flash_raise(text_cut_bytes(lang_get("replay.canceled"), 256), false);
    return true;
}

void replay_queue_draw() {
    if (game_status.game_state != Game_State::Playing || replay_battle.empty()) return;
    std::vector<Replay_Label_Box> boxes;
    boxes.reserve(replay_battle.size());
    Ui_Rect_List rects;
    for (const Replay_Action& a : replay_battle) {
        // Hidden boxes are stored as well, which keeps box indexes equal to list indexes for the
        // replay_cursor comparison below.
        boxes.push_back(replay_label_box(a, world_to_screen(replay_anchor(a), 0)));
        const Replay_Label_Box& b = boxes.back();
        if (!b.shown) continue;
        push_rect(&rects, b.x0, b.y0, b.x1, b.y1, rgba(41, 43, 54, 255));
        // Inset by 2 units on each side, leaving the first rectangle visible as a border.
        push_rect(&rects, b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2, rgba(26, 28, 36, 255));
    }
    if (rects.rects.empty()) return;
    const Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    rect_batch_upload(&ui_layers.replay_queue, rects);
    rect_batch_draw(ui_projection(canvas.w, canvas.h), ui_layers.replay_queue);
    menu_text_begin();
    const bool tilted = view_tilted();
    for (size_t i = 0; i < boxes.size(); i++) {
        const Replay_Label_Box& b = boxes[i];
        if (!b.shown) continue;
        if (!b.scheduled) {
            print_centred(b.eta, b.x, b.line_y, 150, 205, 255, 255);
            continue;
        }
        const bool counted = !b.label.countdown.empty();
        // In the tilted view the label under the mouse keeps its normal look.
        if ((i64)i == replay_cursor && !tilted) {
            if (counted) {
                print_centred(lang_get("replay.click_to_cancel"), b.x, b.name_y, 255, 70, 70, 255);
                print_centred("[X]", b.x, b.line_y, 255, 70, 70, 255);
            } else {
                // Zoomed far out there is a single line, so the name itself turns red in place of
                // the cancel text.
                print_centred(b.label.name, b.x, b.line_y, 255, 70, 70, 255);
            }
        } else if (counted) {
            print_centred(b.label.name, b.x, b.name_y, 220, 225, 235, 235);
            print_centred(b.label.countdown, b.x, b.line_y, 255, 220, 120, 235);
        } else {
            print_centred(b.label.name, b.x, b.line_y, 220, 225, 235, 235);
        }
    }
}
