/*
 * Draws three overlays, the tip card, the ring around a shown spot and the speed nudge, and
 * handles clicks on the card. tips_draw rebuilds the shared rectangle list each frame and records
 * what was drawn; tips_text_flush relies on those flags, so it has to run afterwards. Drawing, hit
 * testing and clicking each compute the card through tips_card_layout, which keeps the visible
 * buttons and the clickable ones in the same place. The card and the ring belong to planning, the
 * nudge to play.
 */
#include "tips/debrief_card.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/sfx.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "hud/hud_common.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/dev_state.h"
#include "state/input_state.h"
#include "state/tip_card.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "state/tutorial_state.h"
#include "tips/tutorial_panel.h"

namespace {

// Wide enough for a full text line: 50 cells of 16 units plus 12 units of padding on either side
// make 824. Change it together with WRAP_CELLS.
constexpr f32 CARD_W = 824;
constexpr i64 WRAP_CELLS = 50;
constexpr f32 GLOW_MIN_RADIUS = 48;  // UI units: the SHOW glow's ring is never smaller

struct Rgba4 {
    f32 r, g, b, a;
};
// Alpha is scaled and added like the colour channels, so the weights of a mix must sum to 1 to
// keep it opaque.
Rgba4 operator*(f32 k, Rgba4 c) { return {k * c.r, k * c.g, k * c.b, k * c.a}; }
Rgba4 operator+(Rgba4 a, Rgba4 b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

Ui_Rect_List card_rects;
bool card_drawn = false;   // the card drew this frame
bool glow_drawn = false;   // the SHOW glow drew this frame
bool nudge_drawn = false;  // the speed nudge drew this frame

bool inside(f32 x0, f32 y0, f32 x1, f32 y1, V2 p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }

// Nothing over the play screen and no camera show running.
bool screen_clear() { return hud_pointer_free() && !camera_intro.running && !dev_state.cinematic; }

Rgba4 tip_glow() {
    const f32* g = config.col_tip_glow;
    return {g[0], g[1], g[2], g[3]};
}

Rgba4 accent(bool headline) { return headline ? tip_glow() : Rgba4{0.86f, 0.7f, 0.3f, 1.0f}; }

void rect(f32 x0, f32 y0, f32 x1, f32 y1, Rgba4 c) {
    push_rect(&card_rects, x0, y0, x1, y1, ui_pack_color(c.r, c.g, c.b, c.a));
}

const char* button_key(Tip_Button k) {
    switch (k) {
        case Tip_Button::Show: return "tips.show";
        case Tip_Button::Next: return "tips.next";
        case Tip_Button::Finish: return "tips.finish";
        default: return "tips.close";
    }
}

// Text widths are in cells of 16 units. The two extra cells are the side padding: a label of 4
// cells gives a button 96 units wide.
f32 button_width(Tip_Button k) { return (text_width(font_current_slot(), lang_get(button_key(k))) + 2) * 16; }

// The tutorial's checklist rests at the top left, where the card and the
// speed nudge rest too: what would meet it starts below it instead.
f32 top_below_checklist(f32 x0, f32 x1, f32 top) {
    const Tut_Layout tut = tut_layout();
    // Moves down only if the horizontal spans overlap and the top lies above the checklist's
    // bottom edge. With that edge at 120, a top of 92 becomes 128.
    if (tut.visible && tutorial_state.intro_timer < 0 && x0 < tut.x1 && tut.x0 < x1 && top < tut.y1) return tut.y1 + 8;
    return top;
}

void nudge_draw() {
    const Tip_Card& c = tip_card;
    if (game_status.game_state != Game_State::Playing || !(c.nudge_timer > 0) || !screen_clear()) return;
    const std::string_view line = lang_get("tips.speed");
    const f32 w = text_width(font_current_slot(), line);
    const f32 x = std::max(16.0f, (ui_size().x - w * 16) / 2);
    const f32 y = top_below_checklist(x, x + w * 16, 44);
    text_layer(11);
    // A dark copy one unit down and right, drawn first, serves as the shadow of the line.
    text_color(0, 0, 0, 210);
    text_label_at(x + 1, y + 1, 1, line);
    text_color(255, 226, 130, 255);
    text_label_at(x, y, 1, line);
    text_layer(0);
    nudge_drawn = true;
}

void glow_draw() {
    const Tip_Card& c = tip_card;
    if (game_status.game_state != Game_State::Planning || !(c.glow_timer > 0) || !screen_clear()) return;
    // Tip spots are stored in uncropped map coordinates, so the crop offset comes off before
    // projecting.
    const V2 spot = c.glow_spot - install_world.crop_offset;
    const V2 centre = ground_to_screen(spot);
    // Projecting a second point one glow radius away makes the ring follow the camera's zoom.
    const V2 edge = ground_to_screen(spot + V2{config.tips_show_glow_radius, 0});
    const V2 d = edge - centre;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. On a view 100 units high, 0.3 of the height is 30, so both bounds are 48.
    const f32 R =
        std::clamp(std::sqrt(d.x * d.x + d.y * d.y), GLOW_MIN_RADIUS, std::max(GLOW_MIN_RADIUS, 0.3f * ui_size().y));
    // Swings between 0.5 and 1, with one full beat per half second of elapsed glow time.
    const f32 pulse = 0.75f + 0.25f * std::sin((config.tips_show_glow_seconds - c.glow_timer) * 4 * 3.14159265f);
    const Rgba4 g = tip_glow();
    // Full strength until half a second remains, then a linear fade: 0.25 s left gives half the
    // alpha.
    const f32 alpha = std::min(1.0f, 2 * c.glow_timer) * g.a;
    const Rgba4 halo = 0.4f * g + Rgba4{0.6f, 0.6f, 0.6f, 0.6f};
    const f32 ring_outer = R * (0.9f + 0.1f * pulse);
    push_ring(&card_rects, centre.x, centre.y, ring_outer + 14 * pulse, 14 * pulse + 2,
              ui_pack_color(halo.r, halo.g, halo.b, 0.45f * alpha));
    push_ring(&card_rects, centre.x, centre.y, ring_outer, 9, ui_pack_color(g.r, g.g, g.b, alpha));
    glow_drawn = true;
}

void card_draw() {
    if (!tips_card_up()) return;
    const Tip_Card& c = tip_card;
    const Tip_Card_Layout l = tips_card_layout(ui_size().x);
    const Tip_Entry& e = c.entries[(size_t)std::clamp<i64>(c.index, 0, c.count - 1)];
    const Rgba4 acc = accent(l.headline);
    // The constant is 0.88 of the dark base (0.09, 0.1, 0.13, 1), which with 0.12 of the accent
    // makes a full mix. The header strip below does the same with 0.6 and 0.4.
    const Rgba4 body = 0.12f * acc + Rgba4{0.0792f, 0.088f, 0.1144f, 0.88f};
    if (l.headline) {
        // Reaches 2 units outside the layout box, so a headline card has a frame 4 units thick
        // where a plain one has 2.
        rect(l.x0 - 2, l.y0 - 2, l.x1 + 2, l.y1 + 2, acc);
        rect(l.x0 + 2, l.y0 + 2, l.x1 - 2, l.y1 - 2, body);
        rect(l.x0 + 2, l.y0 + 37.3f, l.x1 - 2, l.y0 + 63.3f, 0.4f * acc + Rgba4{0.054f, 0.06f, 0.078f, 0.6f});
    } else {
        rect(l.x0, l.y0, l.x1, l.y1, acc);
        rect(l.x0 + 2, l.y0 + 2, l.x1 - 2, l.y1 - 2, body);
    }
    const V2 mouse = input.mouse_pos;
    for (i64 i = 0; i < l.button_count; i++) {
        const Tip_Card_Button& b = l.buttons[(size_t)i];
        const bool over = inside(b.x0, b.y0, b.x1, b.y1, mouse);
        rect(b.x0, b.y0, b.x1, b.y1, over ? 0.75f * acc + Rgba4{0.25f, 0.25f, 0.25f, 0.25f} : acc);
        // Under the cursor the fill takes 45% of the accent instead of 25%.
        const f32 k = over ? 0.55f : 0.75f;
        rect(b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2, k * Rgba4{0.09f, 0.1f, 0.13f, 1.0f} + (1 - k) * acc);
    }
    const i64 font = font_current_slot();
    // The same layer number that tips_text_flush flushes; it goes back to 0 at the end so later
    // text does not land in it.
    text_layer(11);
    const std::string_view title = lang_get("tips.title");
    text_color(255, 214, 120, 255);
    text_label_at(l.x0 + 12, l.y0 + 12, 1, title);
    text_color(150, 156, 170, 255);
    text_label_at(l.x0 + 12 + (text_width(font, title) + 2) * 16, l.y0 + 12, 1,
                  frame_text_format("%lld/%lld", (long long)(c.index + 1), (long long)c.count));
    if (e.dealt) {
        const std::string_view done = lang_get("tips.done");
        text_color(120, 220, 140, 255);
        text_label_at(l.x1 - 12 - text_width(font, done) * 16, l.y0 + 12, 1, done);
    }
    if (l.headline) {
        const std::string_view head = lang_get("tips.zone_big_head");
        text_color(255, 255, 255, 255);
        text_label_at(l.x0 + 12, l.y0 + 42.3f, 1, head.substr(0, (size_t)text_fit_len(head, WRAP_CELLS)));
    }
    if (e.dealt) text_color(150, 156, 170, 255);
    else text_color(240, 244, 250, 255);
    // The 22 unit line pitch must match the one tips_card_layout uses to place the buttons under
    // the text.
    for (i64 m = 0; m < l.line_count; m++) text_label_at(l.x0 + 12, l.text_top + 22 * (f32)m, 1, l.lines[(size_t)m]);
    text_color(240, 244, 250, 255);
    for (i64 i = 0; i < l.button_count; i++) {
        const Tip_Card_Button& b = l.buttons[(size_t)i];
        const std::string_view label = lang_get(button_key(b.kind));
        const f32 cx = (b.x0 + b.x1) / 2;
        // Half a cell is 8 units, so this centres the label: 4 cells start 32 units left of the
        // button's middle.
        text_label_at(cx - text_width(font, label) * 8, b.y0 + (b.y1 - b.y0 - 16) / 2, 1, label);
    }
    text_layer(0);
    card_drawn = true;
}

// Where SHOW moves the view's centre: onto the spot, unless the card would
// then hide the spot's glow (the card starts below the tutorial's checklist,
// which puts it over the middle of the view); then so far up the map that the
// spot rests just below the card, with room for the glow's smallest ring.
V2 show_centre(V2 spot, const Tip_Card_Layout& l) {
    const V2 mid = ground_to_screen(camera.centre);
    const f32 clear = l.y1 + GLOW_MIN_RADIUS + 16;
    // The middle of the view is already below the card or beside it, so centring on the spot
    // leaves the glow visible.
    if (mid.y >= clear || mid.x < l.x0 || mid.x > l.x1) return spot;
    // The bracket is the ground distance from the view's centre to the point just below the card.
    // Moving the centre back by that distance puts the spot at that point.
    return spot - (screen_to_ground({mid.x, clear}) - camera.centre);
}

}  // namespace

bool tips_card_up() {
    const Tip_Card& c = tip_card;
    return c.shown && c.count >= 1 && game_status.game_state == Game_State::Planning && screen_clear();
}

Tip_Card_Layout tips_card_layout(f32 screen_w) {
    const Tip_Card& c = tip_card;
    Tip_Card_Layout l;
    if (c.count < 1) return l;
    const Tip_Entry& e = c.entries[(size_t)std::clamp<i64>(c.index, 0, std::min<i64>(c.count, TIP_CARD_MAX) - 1)];
    // strnlen stops at the end of the array, so a text that fills it without a terminator is still
    // read within bounds.
    const std::string_view text(e.text.data(), strnlen(e.text.data(), e.text.size()));
    text_wrap_lines(text, WRAP_CELLS, l.lines, &l.line_count);
    l.headline = e.tip == Tip_Id::Zone_Too_Big;
    // Centred, but never closer than 16 units to the left edge: a screen 1920 wide gives 548, one
    // 800 wide gives 16 instead of -12.
    l.x0 = std::max(16.0f, (screen_w - CARD_W) / 2);
    l.x1 = l.x0 + CARD_W;
    const f32 top = top_below_checklist(l.x0, l.x1, 92);
    l.y0 = top;
    l.text_top = top + (l.headline ? 67.0f : 40.6f);
    // The height follows the text. A plain card with its top at 92 and three lines has text_top
    // 132.6, buttons from 206.6 to 236.6 and its bottom at 248.6.
    const f32 b0 = (f32)l.line_count * 22 + l.text_top + 8, b1 = b0 + 30;
    l.y1 = b1 + 12;
    f32 x = l.x0 + 12;
    // Returns the width without moving x, so the caller decides whether another button follows on
    // the left.
    auto add = [&](Tip_Button k, f32 at) {
        const f32 w = button_width(k);
        l.buttons[(size_t)l.button_count++] = {k, at, b0, at + w, b1};
        return w;
    };
    if (e.has_spot) x += add(Tip_Button::Show, x) + 8;
    const i64 i = std::clamp<i64>(c.index, 0, c.count - 1);
    // A single tip gets neither button; with several, the last one offers Finish in place of Next.
    if (c.count > 1) add(i < c.count - 1 ? Tip_Button::Next : Tip_Button::Finish, x);
    add(Tip_Button::Close, l.x1 - 12 - button_width(Tip_Button::Close));
    return l;
}

void tips_draw() {
    card_rects = {};
    card_drawn = glow_drawn = nudge_drawn = false;
    nudge_draw();
    glow_draw();
    card_draw();
    rect_batch_upload(&ui_layers.tips, card_rects);
}

void tips_text_flush() {
    // Flags are needed because the nudge is text only and leaves the rectangle list empty.
    if (!card_drawn && !glow_drawn && !nudge_drawn) return;
    const V2 ui = ui_size();
    ui_layer_flush(ui_layers.tips, 11, Ui_Canvas{1, ui.x, ui.y});
}

bool tips_panel_hit(V2 p) {
    if (!tips_card_up()) return false;
    const Tip_Card_Layout l = tips_card_layout(ui_size().x);
    return inside(l.x0, l.y0, l.x1, l.y1, p);
}

// True means the click is used up. That includes the card's own background, so such a click does
// not count as one on the map behind it.
bool tips_click(V2 p) {
    if (!tips_card_up()) return false;
    Tip_Card& c = tip_card;
    const Tip_Card_Layout l = tips_card_layout(ui_size().x);
    for (i64 i = 0; i < l.button_count; i++) {
        const Tip_Card_Button& b = l.buttons[(size_t)i];
        if (!inside(b.x0, b.y0, b.x1, b.y1, p)) continue;
        sfx_click();
        const Tip_Entry& e = c.entries[(size_t)std::clamp<i64>(c.index, 0, c.count - 1)];
        switch (b.kind) {
            case Tip_Button::Finish: case Tip_Button::Close:
                // Leaving the card also ends a running glow, whereas Next lets it run out.
                c.shown = false;
                c.glow_timer = 0;
                break;
            case Tip_Button::Next: c.index = std::min(c.index + 1, c.count - 1); break;
            case Tip_Button::Show:
                camera.glide_target = show_centre(e.spot - install_world.crop_offset, l);
                camera.glide_on = true;
                // Kept uncropped, unlike the camera target, because glow_draw subtracts the offset
                // itself.
                c.glow_spot = e.spot;
                c.glow_timer = config.tips_show_glow_seconds;
                break;
            default: break;
        }
        return true;
    }
    return inside(l.x0, l.y0, l.x1, l.y1, p);
}
