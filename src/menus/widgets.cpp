/*
 * Keeps the menus' list of widgets, finds the one under the pointer and draws them all. A screen
 * calls widgets_clear and appends with the w_ functions; widget_hit and widget_click then search
 * that list, and the two drawing passes walk it, backs first and labels after. Everything works in
 * UI units with text cells of 16 units, and text is measured in the current font slot, so that
 * slot must be the same for layout and drawing. Helpers for button rows, settings steppers, line
 * wrapping and the busy box use the same units.
 */
#include "menus/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "config/config.h"
#include "coop/coop_play.h"
#include "lang/lang.h"
#include "state/coop_state.h"
#include "state/player_settings.h"
#include "menus/settings_screen.h"
#include "platform/app.h"
#include "render/sprites.h"
#include "state/window_shell.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

// The one list shared by layout, hit tests and drawing. Its order matters: the earliest enabled
// widget wins a hit, and later ones are painted over earlier ones.
std::vector<Widget> widgets;

namespace {

// Indexed by the numeric value of Menu_Act, so an entry added or moved in the enum needs the same
// change here; value 7, for example, must stay Report_Bug.
constexpr const char* ACT_NAMES[] = {
    "", "Resume", "Back_To_Editor", "Continue_Stage", "Main_Menu", "", "", "Report_Bug", "Bug_Send",
    "Bug_Close", "Loadout_Back", "Continue_Selected", "Play_Selected", "Start_Over_Selected", "Mode_Normal",
    "Mode_Hardcore", "Mode_Ultra", "Dev_List_Open", "Dev_List_Close", "Dev_Edit_Map", "Dev_Procedural", "Quit",
    "Dev_Raw_Map", "World_Map", "Globe_Play", "Globe_Start_Over", "Globe_Tab_Campaign", "Globe_Tab_Custom",
    "Globe_Back", "Custom_Map_Open", "Sandbox_Switch", "Coop_Invite", "Coop_Leave", "Mutators_Open", "Daily_Open",
    "Custom_Delete", "Workshop_Open", "Edit_Map", "Publish", "Delete_User_Map", "Workshop_View", "Unsubscribe",
    "Delete_Default_Map", "Custom_Create", "Custom_Busiest", "Custom_Blank", "Custom_Downtown", "Custom_Close",
    "Settings_Open", "Credits_Open", "Credits_Back", "Leaderboard_Open", "Board_Back", "Board_Campaigns",
    "Board_Daily", "Board_Prev", "Board_Next", "Board_Stage_Prev", "Board_Stage_Next", "Board_Map_List",
    "Board_Mode_Normal", "Board_Mode_Hardcore", "Board_Mode_Ultra", "Board_Top", "Board_Around", "Board_Friends",
    "Settings_Back", "Fullscreen", "Crt_Filter", "Diagnostics", "Camera_Intro", "Restart_Tips", "Tutorial",
    "Reset_Tutorial", "Reset_Progress", "Clear_Badges", "Restore_Defaults", "Vol_Master", "Vol_Music", "Vol_Sfx",
    "Flag_Size", "Flag_Brightness", "Glow_Brightness", "Perf_Test", "Font_Prev", "Font_Next", "Font_Size_Down",
    "Font_Size_Up", "Ui_Scale_Down", "Ui_Scale_Up", "Graphics_Prev", "Graphics_Next", "Language_Row",
    "Difficulty_Change", "Color_Vision_Prev", "Color_Vision_Next", "Unit_Size_Down", "Unit_Size_Up",
    "Reduce_Flashing", "Screen_Shake", "Crowd_Noise", "Tab_Gameplay", "Tab_Audio", "Tab_Display", "Tab_Language",
    "Tab_Accessibility", "Tab_Controls", "Tab_Privacy", "Tab_Files", "Tab_Admin", "Stock_Revert",
    "Adaptive_Difficulty", "Assist_Down", "Assist_Up", "Bind_Row", "Bind_Reset_All", "Bind_Swap",
    "Bind_Take_Over", "Bind_Cancel", "Confirm_Yes", "Confirm_No", "Confirm_Third", "Confirm_Toggle",
    "Usage_Sharing", "Privacy_Policy",
};
// This checks the count, not the order. menu_act_name repeats 125 as its bound, so both numbers
// change together.
static_assert(sizeof ACT_NAMES / sizeof ACT_NAMES[0] == 125);

// The panel colour the widget shades mix towards.
constexpr Widget_Rgba PANEL = {0.09f, 0.10f, 0.13f, 1.0f};

// Takes channels of 0 to 1 and puts red in the lowest byte. NaN becomes 0 before the clamp, since
// a NaN cast to an integer is undefined. Adding 0.5 rounds to nearest: 0.55 gives 140.
u32 pack(const Widget_Rgba& c) {
    auto b = [](f32 v) { return (u32)(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255 + 0.5f); };
    return b(c[0]) | b(c[1]) << 8 | b(c[2]) << 16 | b(c[3]) << 24;
}
u32 rgb(u8 r, u8 g, u8 b) { return (u32)r | (u32)g << 8 | (u32)b << 16 | 0xff000000u; }

Widget_Rgba mix(const Widget_Rgba& c, f32 k) {
    Widget_Rgba m;
    for (int i = 0; i < 4; i++) m[(size_t)i] = std::clamp(c[(size_t)i] * (1 - k) + k * PANEL[(size_t)i], 0.0f, 1.0f);
    return m;
}

// The reference returned here and by the w_ functions holds only until the next append or clear,
// because the vector may move its elements. Set extra fields at once.
Widget& append(Widget_Kind kind, f32 x0, f32 y0, f32 x1, f32 y1, Menu_Act act, std::string_view label) {
    Widget& w = widgets.emplace_back();
    w.kind = kind;
    w.x0 = x0, w.y0 = y0, w.x1 = x1, w.y1 = y1;
    w.act = act;
    w.label.assign(label);
    return w;
}

}  // namespace

void busy_box_draw(Ui_Rect_List* rects, i64 layer, f32 W, f32 H, f32 t, std::string_view title, std::string_view hint) {
    // Everything fades in over the first 0.15 seconds: f is 0.5 at t = 0.075 and scales the alpha
    // of the shapes and the text alike.
    const f32 f = std::clamp(t / 0.15f, 0.0f, 1.0f);
    auto rgba = [](f32 r, f32 g, f32 b, f32 a) { return ui_pack_color(r, g, b, std::clamp(a, 0.0f, 1.0f)); };
    push_rect(rects, 0, 0, W, H, rgba(0, 0, 0, std::min(1.0f, 0.55f * f)));
    const i64 slot = text_frame.font_slot;
    // The wider of the two texts decides, but never less than 52, the diameter of the spinner's
    // circle. The other 52 is padding: a widest text of 10 cells gives 160 + 52 = 212.
    const f32 bw = std::max({text_width(slot, title) * 16, text_width(slot, hint) * 16, 52.0f}) + 52;
    const f32 x = std::floor((W - bw) / 2), y = std::floor((H - 172) / 2);
    // The shadow, the border and the face are pushed in this order so that each covers the one
    // before.
    push_rect(rects, x + 6, y + 7, x + bw + 6, y + 172 + 7, rgba(0, 0, 0, 0.45f * f));
    push_rect(rects, x, y, x + bw, y + 172, rgba(140 / 255.0f, 158 / 255.0f, 179 / 255.0f, f));
    push_rect(rects, x + 3, y + 3, x + bw - 3, y + 169, rgba(18 / 255.0f, 23 / 255.0f, 31 / 255.0f, std::min(1.0f, 0.97f * f)));
    // Twelve dots round the spinner; the lit one runs clockwise at 1.1 turns a
    // second and the ones behind it fade.
    const f32 cx = x + bw / 2, cy = y + 52;
    for (int i = 0; i < 12; i++) {
        // Dot 0 sits at the top because of the quarter turn subtracted; y grows downwards, so
        // rising i goes clockwise.
        f32 ang = (f32)i / 12 * 6.2831853f - 1.5707963f;
        // d is how many steps the dot trails the lit one, and 13.2 is 12 dots times 1.1 turns. At
        // t = 0 dot 0 has d = 0 and full weight, dot 11 just behind it has d = 1 and weight 0.84,
        // and dot 1 ahead has d = 11 and almost none. The 48 keeps the fmod argument positive for
        // the later dots at small t.
        f32 d = std::fmod(13.2f * t - (f32)i + 48, 12.0f);
        if (d < 0) d += 12;
        f32 w = (1 - d / 12) * (1 - d / 12);
        f32 dx = cx + 26 * std::cos(ang), dy = cy + 26 * std::sin(ang);
        push_rect(rects, dx - 3.5f, dy - 3.5f, dx + 3.5f, dy + 3.5f,
                  rgba(std::clamp(0.334f * (1 - w) + 0.92f * w, 0.0f, 1.0f),
                       std::clamp(0.3815f * (1 - w) + 0.96f * w, 0.0f, 1.0f),
                       std::clamp(0.439f * (1 - w) + 1.0f * w, 0.0f, 1.0f), (0.9865f * (1 - w) + w) * f));
    }
    text_layer(layer);
    const u8 a = (u8)std::lround(255 * f);
    auto centred = [&](std::string_view s, f32 ty, u8 r, u8 g, u8 b) {
        text_color(r, g, b, a);
        // The start is floored to a whole UI unit first and only then turned into cells.
        text_pos(std::floor(cx - text_width(slot, s) * 16 / 2) / 16, ty / 16);
        text_print(s);
    };
    centred(title, y + 104, 235, 240, 245);
    centred(hint, y + 130, 160, 170, 180);
    text_layer(0);
}

// Takes UI units and converts to cells, so the current text canvas must be one where a cell spans
// 16 UI units.
void print_at(f32 x, f32 y, std::string_view s, u8 r, u8 g, u8 b) {
    text_color(r, g, b);
    text_pos(x / 16, y / 16);
    text_print(s);
}

std::string_view menu_act_name(Menu_Act act) { return (size_t)act < 125 ? ACT_NAMES[(size_t)act] : ""; }

// Goes up with each widgets_clear; once it has changed, indices and references taken from the
// earlier list no longer hold.
u64 widgets_laid = 0;

void widgets_clear() {
    widgets.clear();
    widgets_laid++;
}

// Takes a width and a height, unlike the toggle, slider and choice functions, which take the
// opposite corner.
Widget& w_button(f32 x, f32 y, f32 w, f32 h, Menu_Act act, std::string_view label, Widget_Rgba color) {
    Widget& b = append(Widget_Kind::Button, x, y, x + w, y + h, act, label);
    b.color = color;
    return b;
}

Widget& w_toggle(f32 x0, f32 y0, f32 x1, f32 y1, Menu_Act act, std::string_view label, bool on) {
    Widget& w = append(Widget_Kind::Toggle, x0, y0, x1, y1, act, label);
    w.on = on;
    return w;
}

// value is the share of the track from 0 to 1, not the number shown. display_max is the percentage
// shown at a full track; 0 or less means 100.
Widget& w_slider(f32 x0, f32 y0, f32 x1, f32 y1, Menu_Act act, std::string_view label, f32 value, f32 display_max) {
    Widget& w = append(Widget_Kind::Slider, x0, y0, x1, y1, act, label);
    w.value = value;
    w.display_max = display_max;
    return w;
}

Widget& w_choice(f32 x0, f32 y0, f32 x1, f32 y1, Menu_Act act, std::string_view label, bool on, Widget_Rgba color) {
    Widget& w = append(Widget_Kind::Choice, x0, y0, x1, y1, act, label);
    w.on = on;
    w.color = color;
    return w;
}

// Edges count as inside, so on an edge shared by two widgets the one appended first is hit.
// Disabled widgets are passed over, which lets an enabled one at the same point take the hit.
i64 widget_hit(V2 p) {
    for (size_t i = 0; i < widgets.size(); i++) {
        const Widget& w = widgets[i];
        if (w.disabled) continue;
        // A NaN coordinate fails every comparison and so never hits.
        if (w.x0 <= p.x && p.x <= w.x1 && w.y0 <= p.y && p.y <= w.y1) return (i64)i;
    }
    return -1;
}

// False means no enabled widget lies at p, and then neither the sound nor an action happens.
bool widget_click(V2 p) {
    i64 i = widget_hit(p);
    if (i < 0) return false;
    sfx_click();
    activate_widget(widgets[(size_t)i].act);
    return true;
}

// ---- drawing ----------------------------------------------------------------

namespace {

// The picks of a map, a stage or a run that belong to the host of a co-op
// session; the host refuses them from its guest.
constexpr Menu_Act HOST_ONLY_ACTS[] = {
    Menu_Act::Continue_Selected, Menu_Act::Play_Selected, Menu_Act::Start_Over_Selected, Menu_Act::Dev_Edit_Map,
    Menu_Act::Dev_Procedural, Menu_Act::Dev_Raw_Map, Menu_Act::Globe_Play, Menu_Act::Globe_Start_Over,
    Menu_Act::Custom_Map_Open, Menu_Act::Daily_Open, Menu_Act::Edit_Map, Menu_Act::Custom_Create,
    Menu_Act::Custom_Busiest, Menu_Act::Custom_Blank, Menu_Act::Custom_Downtown, Menu_Act::Perf_Test,
};

// A guest sees the host's picks greyed, with a tip naming the host, instead
// of buttons that only bring a refusal. Only the list drawn is marked: the
// click handlers rebuild theirs, and the actions make their own check.
void mark_host_only() {
    if (!coop_live_guest()) return;
    const std::string_view tip = lang_fill("coop.host_picks_tip", {{"name", coop_state.peer_name}});
    for (Widget& w : widgets) {
        if (std::find(std::begin(HOST_ONLY_ACTS), std::end(HOST_ONLY_ACTS), w.act) == std::end(HOST_ONLY_ACTS)) continue;
        // Both drawing passes grey a disabled button, so this mark has to be set before the backs
        // are drawn and the labels after them.
        w.disabled = true;
        w.tip.assign(tip);
    }
}

}  // namespace

void widgets_draw_backs(Ui_Rect_List* list) {
    // A null list means the shared ui_rects; a caller with its own batch, such as the unlock
    // notice, passes its own list.
    if (!list) list = &ui_rects;
    mark_host_only();
    auto push_ui_rect = [list](f32 x0, f32 y0, f32 x1, f32 y1, u32 c) { push_rect(list, x0, y0, x1, y1, c); };
    for (const Widget& w : widgets) {
        switch (w.kind) {
            case Widget_Kind::Button: {
                // A disabled button is first moved 70% towards the panel colour, and the face is
                // then mixed from that result, so border and face dim together.
                Widget_Rgba c = w.disabled ? mix(w.color, 0.70f) : w.color;
                push_ui_rect(w.x0, w.y0, w.x1, w.y1, pack(c));
                push_ui_rect(w.x0 + 2, w.y0 + 2, w.x1 - 2, w.y1 - 2, pack(mix(c, 0.55f)));
                break;
            }
            case Widget_Kind::Toggle:
                push_ui_rect(w.x0, w.y0, w.x1, w.y1, rgb(77, 82, 97));
                push_ui_rect(w.x0 + 2, w.y0 + 2, w.x1 - 2, w.y1 - 2, rgb(36, 38, 48));
                // The state box is 70 units wide, from x1 - 80 to x1 - 10; widgets_draw_labels
                // centres the on or off text in the same span.
                push_ui_rect(w.x1 - 80, w.y0 + 6, w.x1 - 10, w.y1 - 6, w.on ? rgb(71, 158, 102) : rgb(92, 56, 56));
                break;
            case Widget_Kind::Slider: {
                // The labels pass calls the same slider_layout, which keeps the track clear of the
                // label and the value.
                const Slider_Layout l = slider_layout(w);
                f32 cy = (w.y0 + w.y1) / 2, left = l.left, right = l.right;
                f32 v = std::isnan(w.value) ? 0 : std::clamp(w.value, 0.0f, 1.0f);
                // With a track from 300 to 500, a value of 0.25 puts the knob's centre at 350.
                f32 fx = left + v * (right - left);
                push_ui_rect(left, cy - 3, right, cy + 3, rgb(51, 56, 69));
                push_ui_rect(left, cy - 3, fx, cy + 3, rgb(77, 153, 209));
                push_ui_rect(fx - 4, cy - 9, fx + 4, cy + 9, rgb(219, 227, 245));
                break;
            }
            case Widget_Kind::Choice:
                // The chosen option gets a bright frame 3 units wide and a face close to its own
                // colour; the others get a 2-unit frame and a face 85% towards the panel.
                if (w.on) {
                    push_ui_rect(w.x0, w.y0, w.x1, w.y1, rgb(235, 240, 250));
                    push_ui_rect(w.x0 + 3, w.y0 + 3, w.x1 - 3, w.y1 - 3, pack(mix(w.color, 0.25f)));
                } else {
                    push_ui_rect(w.x0, w.y0, w.x1, w.y1, pack(mix(w.color, 0.45f)));
                    push_ui_rect(w.x0 + 2, w.y0 + 2, w.x1 - 2, w.y1 - 2, pack(mix(w.color, 0.85f)));
                }
                break;
        }
    }
}

void widgets_flush_backs(u32 fill_rgba8, void (*under)()) {
    Ui_Canvas canvas = ui_canvas((f32)app_width(), (f32)app_height(), app_dpi_scale(), player_settings.ui_scale);
    // The shared list is emptied before use and again after the flush, so rectangles left by other
    // code are not drawn here and these are not drawn a second time.
    ui_rects.rects.clear();
    ui_rects.colors.clear();
    // A fill of 0 means no background. under runs after the fill and before the widgets, so what
    // it pushes to ui_rects lies between the two.
    if (fill_rgba8) push_ui_rect(0, 0, canvas.w, canvas.h, fill_rgba8);
    if (under) under();
    widgets_draw_backs();
    ui_rects_flush(canvas);
    ui_rects.rects.clear();
    ui_rects.colors.clear();
}

f32 label_width(std::string_view s) { return text_width(text_frame.font_slot, s) * 16; }

namespace {

std::string percent_text(f32 share, f32 display_max) {
    char buf[32];
    // With display_max 200 a share of 0.5 reads "100%"; with 0 it reads "50%".
    snprintf(buf, sizeof buf, "%d%%", (int)std::lround(share * (display_max > 0 ? display_max : 100)));
    return buf;
}

}  // namespace

std::string slider_value_text(const Widget& w) {
    // Uses the same NaN rule and clamp as the drawn knob, so the number and the knob's place
    // agree.
    return percent_text(std::isnan(w.value) ? 0 : std::clamp(w.value, 0.0f, 1.0f), w.display_max);
}

// Places the track between the label and the value. Room is kept for the full slider's text, not
// the current one, so the track does not shift while the value changes.
Slider_Layout slider_layout(const Widget& w) {
    Slider_Layout l;
    l.value_right = w.x1 - 4;
    // The widest value: the full slider's, or "100%" for sliders that show less.
    const f32 value_w = std::max(label_width(percent_text(1, w.display_max)), label_width("100%"));
    l.right = std::min(w.x1 - 66, l.value_right - value_w - 12);
    // The sliders of one column share their track's start: the longest label decides.
    f32 label_room = label_width(w.label);
    // Sliders with the same x0 and x1 form a column. The list is searched on each call, so the
    // column's sliders must all be appended before a layout is used, or their tracks may start at
    // different places.
    for (const Widget& o : widgets)
        if (o.kind == Widget_Kind::Slider && o.x0 == w.x0 && o.x1 == w.x1)
            label_room = std::max(label_room, label_width(o.label));
    const f32 wanted = w.x0 + 8 + label_room + 16;
    // The start follows the longest label but leaves 160 units of track, and it never comes closer
    // than 260 to x0, even if that shortens the track. With x0 = 0, right = 520 and a label 320
    // wide, wanted is 344 and the limit 360, so the track starts at 344 and label_w is 320.
    l.left = std::max(w.x0 + 260, std::min(wanted, l.right - 160));
    l.label_w = l.left - 16 - (w.x0 + 8);
    return l;
}

void widgets_draw_labels() {
    i64 cur = text_frame.font_slot;
    for (const Widget& w : widgets) {
        // Centres the 16-unit text row within the widget's height.
        f32 ty = w.y0 + ((w.y1 - w.y0) - 16) / 2;
        switch (w.kind) {
            case Widget_Kind::Button:
            case Widget_Kind::Choice: {
                // font is one-based, with 0 for the current slot: a value of 3 selects slot 2. The
                // width is measured in the chosen slot, or the label would be off centre.
                i64 slot = w.font >= 1 ? w.font - 1 : cur;
                if (slot != cur) text_font(slot);
                f32 tx = w.x0 + ((w.x1 - w.x0) - text_width(slot, w.label) * 16) / 2;
                if (w.kind == Widget_Kind::Button) {
                    if (w.disabled) print_at(tx, ty, w.label, 110, 114, 124);
                    else print_at(tx, ty, w.label, 240, 244, 250);
                } else if (w.on) {
                    print_at(tx, ty, w.label, 250, 252, 255);
                } else {
                    print_at(tx, ty, w.label, 140, 144, 154);
                }
                // The former slot must be back before the next widget, because label_width
                // measures with the frame's current slot.
                if (slot != cur) text_font(cur);
                break;
            }
            case Widget_Kind::Toggle: {
                print_at(w.x0 + 8, ty, w.label, 222, 224, 230);
                std::string_view state = lang_get(w.on ? "settings.on" : "settings.off");
                f32 sx = (w.x1 - 80) + (70 - label_width(state)) / 2;
                print_at(sx, ty, state, 245, 248, 252);
                break;
            }
            case Widget_Kind::Slider: {
                const Slider_Layout l = slider_layout(w);
                std::string_view label = w.label;
                // The 0.01 allows for float rounding, as label_w is often the label's own width
                // after a few additions and subtractions. A label that is really too long is cut
                // to whole cells, at least one.
                if (label_width(label) > l.label_w + 0.01f)
                    label = label.substr(0, (size_t)text_fit_len(label, std::max<i64>(1, (i64)(l.label_w / 16))));
                print_at(w.x0 + 8, ty, label, 222, 224, 230);
                const std::string value = slider_value_text(w);
                print_at(l.value_right - label_width(value), ty, value, 255, 220, 120);
                break;
            }
        }
    }
}

// ---- layout helpers ---------------------------------------------------------

void button_row(f32 y, std::span<const Row_Button> row) {
    // The first pass adds up the widths to find the centred start, and the second places the
    // buttons, so the width formula must be the same in both. Two short labels give 130 + 12 + 130
    // = 272, starting at x = 264 in a window 800 wide.
    f32 total = 0;
    for (const Row_Button& b : row) total += std::max(16 * text_width(text_frame.font_slot, b.label) + 20, 130.0f);
    // The test for an empty row is needed because size() - 1 is unsigned and would wrap to a huge
    // number.
    if (!row.empty()) total += 12 * (f32)(row.size() - 1);
    f32 x = (ui_size().x - total) / 2;
    for (const Row_Button& b : row) {
        f32 w = std::max(16 * text_width(text_frame.font_slot, b.label) + 20, 130.0f);
        w_button(x, y, w, 36, b.act, b.label, b.color);
        x += w + 12;
    }
}

// The right edge of an 800-unit row centred in the settings content: a span from 200 to 1200 gives
// 1100. In a narrower span the row starts at the left edge instead of moving further left.
static f32 stepper_right() {
    std::array<f32, 2> span = settings_content_span();
    return span[0] + std::max((span[1] - span[0] - 800) / 2, 0.0f) + 800;
}

void settings_stepper(int row, Menu_Act prev, Menu_Act next, bool disabled) {
    // Rows are 40 apart and the buttons 34 high. The arrows take r - 310 to r - 270 and r - 40 to
    // r, leaving 230 units between them for the value that settings_stepper_texts centres there.
    f32 r = stepper_right(), y0 = 72 + 40.0f * (f32)row;
    const Widget_Rgba c = {0.30f, 0.55f, 0.45f, 1.0f};
    w_button(r - 310, y0, 40, 34, prev, "<", c).disabled = disabled;
    w_button(r - 40, y0, 40, 34, next, ">", c).disabled = disabled;
}

void settings_stepper_texts(int row, std::string_view label, std::string_view value, bool greyed) {
    // 81 is the first row's 72 plus 9, which centres 16-unit text against the 34-unit buttons.
    // Both stepper functions must be given the same row.
    f32 r = stepper_right(), y = 40.0f * (f32)row + 81;
    print_at(r - 800 + 8, y, label, 222, 224, 230);
    f32 x = (r - 270) + (230 - label_width(value)) / 2;
    if (greyed) print_at(x, y, value, 110, 114, 124);
    else print_at(x, y, value, 255, 220, 120);
}

std::array<f32, 2> menu_left_column() { return menu_left_column(ui_size().x); }

std::array<f32, 2> menu_left_column(f32 w) {
    // The margin is 5% of the width but at least 32, and the column 32% held between 400 and 560.
    // A width of 1920 gives 96 to 656.
    f32 x0 = std::max(0.05f * w, 32.0f);
    return {x0, x0 + std::clamp(0.32f * w, 400.0f, 560.0f)};
}

// Adds lines after the *count already in out, and returns only the number added. width is in text
// cells with any fraction dropped. When out is full the rest of the text is left out. The results
// view text, which must outlive them.
i64 wrap_to_lines(std::string_view text, f32 width, std::span<std::string_view> out, i64* count) {
    i64 start = *count;
    while (*count < (i64)out.size()) {
        size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        // Drops the carriage return of a CRLF ending, so that a blank CRLF line counts as empty
        // below.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        i64 n = 0;
        std::span<std::string_view> room = out.subspan((size_t)*count);
        // A blank line takes a row of its own, which keeps paragraphs apart: "a\n\nb" gives three
        // rows. Text ending in a newline also gets a final blank row.
        if (line.empty()) {
            room[0] = line;
            n = 1;
        } else {
            text_wrap_lines(line, (i64)width, room, &n);
        }
        *count += n;
        // No newline was found, so this was the last piece; the test also keeps npos + 1 from
        // reaching remove_prefix.
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return *count - start;
}

// ---- scale ------------------------------------------------------------------

