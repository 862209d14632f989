// Sections: the sliders and geometry; events; SAVE and DEFAULTS; drawing.
#include "hud/crt_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "config/config.h"
#include "config/ini_walk.h"
#include "config/keybinds.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "menus/widgets.h"
#include "platform/files.h"
#include "render/scene.h"
#include "state/flash.h"
#include "text/text.h"
#include "text/ui_layers.h"

namespace {

// Index of the slider being dragged, -1 for none. A press on a track sets it; releasing the left
// button or toggling the panel clears it.
i64 crt_drag = -1;

// One tunable value: a pointer to the live field, the range the track covers, and the printf
// format for its number.
struct Slider {
    const char* label;
    f32* value;
    f32 min, max;
    const char* format;
};

// Built fresh on every use, so it always points at the live Config.
std::array<Slider, 5> sliders() {
    Config& c = config;
    // The position in this array is the slider's index everywhere: for its row on the panel, for
    // hit tests and for crt_drag.
    return {{{"warp", &c.crt_warp, 0.0f, 0.3f, "%.3f"},
             {"mask dark", &c.crt_mask_dark, 0.0f, 1.0f, "%.2f"},
             {"mask light", &c.crt_mask_light, 1.0f, 3.0f, "%.2f"},
             {"mask size", &c.crt_mask_size, 1.0f, 8.0f, "%.2f"},
             {"brightness", &c.crt_brightness, 0.5f, 3.0f, "%.2f"}}};
}

// The panel is 388 wide and ends 16 from the right edge. In a window 1280 units wide it starts at
// 876 and the tracks at 1006.
f32 panel_x0() { return ui_size().x - 16 - 388; }
f32 track_x() { return panel_x0() + 130; }
// Row 1 starts at 112 and row 5 at 232. crt_panel_click writes the same positions out as numbers,
// so the two must change together.
f32 row_y(i64 i) { return 30.0f * (f32)i + 82; }  // rows 1..5

f32 share(const Slider& s) {
    const f32 t = (*s.value - s.min) / (s.max - s.min);
    // NaN would pass through clamp unchanged, so it is caught first. A mask light of 2 in its
    // range 1 to 3 gives 0.5.
    return std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
}

// Turns a pointer x into a value over the 150-unit track: 75 units in sets warp to 0.15. Beyond
// either end the value stays at the limit, so a drag may leave the track.
void slide(i64 i, f32 x) {
    const Slider s = sliders()[(size_t)i];
    *s.value = s.min + (s.max - s.min) * std::clamp((x - track_x()) / 150, 0.0f, 1.0f);
}

void set_enabled(bool on) {
    // The three flags are set together so that they agree; switch the effect through here rather
    // than one flag at a time.
    crt_on = on;
    config.crt_enabled = crt_enabled_seen = on;
}

void flash(std::string_view key) { flash_raise(lang_get(key), false); }

void defaults() {
    // The built-in values: a fresh record read from the built-in config.ini's [crt] block.
    const Config live = config;
    config_defaults(config);
    config_parse(config_builtin_ini(), {}, "crt");
    const Config d = config;
    // The global served as scratch space for the parse, so the live settings go back before the
    // [crt] values are copied. Without this every other setting would fall to its default.
    config = live;
    Config& c = config;
    c.crt_warp = d.crt_warp;
    c.crt_mask_dark = d.crt_mask_dark;
    c.crt_mask_light = d.crt_mask_light;
    c.crt_mask_size = d.crt_mask_size;
    c.crt_brightness = d.crt_brightness;
    c.crt_flip_y = d.crt_flip_y;
    set_enabled(d.crt_enabled);
    flash("hud.crt_defaults");
}

// The index here is the key number that crt_value switches on and crt_save_text records, so all
// three must keep the same order.
constexpr const char* CRT_KEYS[7] = {"warp", "flip_y", "enabled", "mask_dark", "mask_size", "mask_light", "brightness"};

// The new value text of a [crt] key.
std::string crt_value(int key) {
    const Config& c = config;
    char buf[32];
    switch (key) {
        case 0: std::snprintf(buf, sizeof buf, "%.4f", c.crt_warp); break;
        case 1: return c.crt_flip_y ? "true" : "false";
        // Written from the running switch crt_on, not from config.crt_enabled; crt_panel_save
        // brings the config into line afterwards.
        case 2: return crt_on ? "true" : "false";
        case 3: std::snprintf(buf, sizeof buf, "%.3f", c.crt_mask_dark); break;
        case 4: std::snprintf(buf, sizeof buf, "%.3f", c.crt_mask_size); break;
        case 5: std::snprintf(buf, sizeof buf, "%.3f", c.crt_mask_light); break;
        default: std::snprintf(buf, sizeof buf, "%.3f", c.crt_brightness); break;
    }
    return buf;
}

// One rewritten line: everything up to the '=' kept, the value, and the
// line's comment three spaces after it.
std::string crt_emit_line(std::string_view line, int key) {
    // With warp at 0.15, "warp = 0.1 # bend" becomes "warp = 0.1500   # bend". The line must
    // contain an '='; crt_save_text passes only lines that ini_walk reported as keys.
    const size_t eq = line.find('=');
    std::string out(line.substr(0, eq + 1));
    out += ' ';
    out += crt_value(key);
    const size_t hash = line.find('#', eq + 1);
    if (hash != std::string_view::npos) {
        out += "   ";
        out += line.substr(hash);
    }
    return out;
}

}  // namespace

// ---- events ----

void crt_panel_toggle() {
    ui_layers.crt_panel_open = !ui_layers.crt_panel_open;
    // Drops any drag, so a panel closed with the button down does not go on sliding when it
    // reopens.
    crt_drag = -1;
}

i64 crt_panel_drag() { return crt_drag; }

// True means the panel used the event. The key test comes before the open test, since the key must
// also work while the panel is closed.
bool crt_panel_event(const App_Event* ev) {
    if (game_status.app_mode != App_Mode::Play) return false;
    const App_Event_Type t = ev->type;
    if (t == App_Event_Type::Key_Down) {
        const i32 bound = key_normalize(binds_state.binds[(int)Bind::CrtPanel].key);
        const bool ours = bind_of_event(ev->key_code, ev->modifiers) == Bind::CrtPanel;
        // While open, the panel's key closes it whatever the modifiers.
        if (ours || (ui_layers.crt_panel_open && key_normalize(ev->key_code) == bound)) {
            crt_panel_toggle();
            return true;
        }
    }
    if (!ui_layers.crt_panel_open) return false;
    const f32 x = ev->mouse_x, y = ev->mouse_y;
    switch (t) {
        case App_Event_Type::Mouse_Down: {
            // Other buttons, and a second press during a drag, are passed on.
            if (crt_drag >= 0 || ev->mouse_button != App_Mouse_Button::Left) return false;
            const f32 x0 = panel_x0();
            if (x < x0 || x > x0 + 388 || y < 52 || y > 334) return false;
            // The result is ignored: a press anywhere inside the box is taken, even on bare
            // background, so it does not reach what lies beneath.
            crt_panel_click(x, y);
            return true;
        }
        case App_Event_Type::Mouse_Up:
            if (crt_drag < 0) return false;
            // While a drag runs, the release of any button is swallowed, but only the left one
            // ends it.
            if (ev->mouse_button == App_Mouse_Button::Left) crt_drag = -1;
            return true;
        case App_Event_Type::Mouse_Move:
            // There is no box test here: a running drag follows the pointer anywhere on the
            // screen.
            if (crt_drag < 0) return false;
            slide(crt_drag, x);
            return true;
        default: return false;
    }
}

i64 crt_panel_click(f32 x, f32 y) {
    const f32 xt = track_x();
    for (i64 i = 0; i < 5; i++) {
        const f32 top = 112 + 30.0f * (f32)i;
        // The hit area reaches 10 units past both ends of the track, so the knob can be caught at
        // its limits. The press moves the value at once. At y 142, where two rows touch, the upper
        // slider wins because it is tested first.
        if (y >= top && y <= top + 30 && x >= xt - 10 && x <= xt + 160) {
            slide(i, x);
            crt_drag = i;
            return i;
        }
    }
    // Both switches answer across the full width of their row, not just on the drawn button.
    if (y >= 82 && y <= 112) set_enabled(!crt_on);
    else if (y >= 262 && y <= 292) config.crt_flip_y = !config.crt_flip_y;
    else if (y >= 292 && y <= 322) {
        // The split at 194 lies midway in the gap between SAVE, which ends at 190, and DEFAULTS,
        // which starts at 198.
        if (x < panel_x0() + 194) crt_panel_save();
        else defaults();
    }
    return -1;
}

// ---- SAVE ----

bool crt_save_text(std::string_view in, std::string* out) {
    // The lines the configuration reads as [crt] keys, by the grammar every
    // ini reader shares: by line number, with the key each sets.
    std::vector<std::pair<i64, int>> keyed;
    bool found[7] = {};
    ini_walk(in, [&](const Ini_Line& l) {
        if (l.section != "crt") return;
        for (int k = 0; k < 7; k++)
            if (l.key == CRT_KEYS[k]) {
                // A key that appears twice is recorded twice, and both lines get the new value.
                // The loop below walks this list with a single cursor, so it must be in rising
                // line order.
                keyed.push_back({l.line, k});
                found[k] = true;
            }
    });
    // All seven keys must be present. If one is missing, the function returns before it touches
    // *out.
    for (bool f : found)
        if (!f) return false;
    // Every line as it was, with its own line end ("\r\n", "\n" or none at
    // the end), but the value of each of those lines.
    std::string text;
    text.reserve(in.size() + 64);
    size_t at = 0, next = 0;
    // Counts from 1 to match the numbers ini_walk gives; each '\n' ends a line.
    for (i64 number = 1; at < in.size(); number++) {
        const size_t nl = in.find('\n', at);
        const size_t stop = nl == std::string_view::npos ? in.size() : nl + 1;
        const std::string_view whole = in.substr(at, stop - at);
        at = stop;
        // Lines that set no [crt] key are copied byte for byte, comments and line ends included.
        if (next == keyed.size() || keyed[next].first != number) {
            text += whole;
            continue;
        }
        std::string_view line = whole;
        // The '\n' must go first, or the '\r' would not be last. For "warp = 0.1\r\n" line is 10
        // long and whole is 12, so the substr below puts back exactly "\r\n".
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        text += crt_emit_line(line, keyed[next].second);
        text += whole.substr(line.size());
        next++;
    }
    *out = std::move(text);
    return true;
}

// Reads, rewrites in memory and then replaces the file. Each failure raises its own message and
// returns false, and nothing is written before the whole new text exists.
bool crt_panel_save() {
    std::string in, out;
    if (!file_read_all("config.ini", &in, CONFIG_FILE_MAX_BYTES)) {
        flash("hud.crt_save_unreadable");
        return false;
    }
    // A value the file has no line for would be lost on the next start.
    if (!crt_save_text(in, &out)) {
        flash("hud.crt_save_no_keys");
        return false;
    }
    if (!write_file_atomic("config.ini", out)) {
        flash("hud.crt_save_unwritable");
        return false;
    }
    // The file now holds crt_on, so the config's flag is made to match it.
    set_enabled(crt_on);
    flash("hud.crt_saved");
    return true;
}

// ---- drawing ----

void crt_panel_draw() {
    if (!ui_layers.crt_panel_open) return;
    // Red sits in the lowest byte and alpha in the highest: the frame colour below packs to
    // 0xFFBF8C59.
    auto rgba = [](u8 r, u8 g, u8 b, u8 a) { return (u32)r | ((u32)g << 8) | ((u32)b << 16) | ((u32)a << 24); };
    const f32 x0 = panel_x0(), xt = track_x();
    const std::array<Slider, 5> ss = sliders();
    Ui_Rect_List list;
    // The frame is 2 units larger than the body on each side and is pushed first, so the body
    // leaves it showing as a border.
    push_rect(&list, x0 - 2, 50, x0 + 390, 336, rgba(89, 140, 191, 255));
    push_rect(&list, x0, 52, x0 + 388, 334, rgba(23, 26, 33, 245));
    for (i64 i = 0; i < 5; i++) {
        const f32 y = row_y(i + 1), t = share(ss[(size_t)i]);
        // Groove, filled part, then a knob 10 wide centred on the value: at t 0.5 the fill ends at
        // xt + 75 and the knob spans xt + 70 to xt + 80.
        push_rect(&list, xt, y + 12, xt + 150, y + 18, rgba(13, 15, 20, 255));
        push_rect(&list, xt, y + 12, xt + 150 * t, y + 18, rgba(61, 107, 168, 255));
        push_rect(&list, xt + 150 * t - 5, y + 5, xt + 150 * t + 5, y + 25, rgba(140, 199, 255, 255));
    }
    const u32 on = rgba(77, 184, 115, 255), off = rgba(77, 82, 97, 255);
    push_rect(&list, xt, 87, xt + 46, 107, crt_on ? on : off);
    push_rect(&list, xt, 267, xt + 46, 287, config.crt_flip_y ? on : off);
    push_rect(&list, x0 + 12, 295, x0 + 190, 319, rgba(41, 77, 117, 255));
    push_rect(&list, x0 + 198, 295, x0 + 376, 319, rgba(41, 77, 117, 255));
    rect_batch_upload(&ui_layers.crt_panel, list);

    text_layer(2);
    auto print = [](f32 x, f32 y, u8 r, u8 g, u8 b, std::string_view s) {
        text_color(r, g, b);
        text_label_at(x, y, 1, s);
    };
    print(x0 + 12, 60, 150, 200, 255, "CRT TUNING  (F8)");
    char buf[32];
    for (i64 i = 0; i < 5; i++) {
        const Slider& s = ss[(size_t)i];
        const f32 y = row_y(i + 1);
        print(x0 + 12, y + 7, 200, 205, 215, s.label);
        // Prints the real value, so a config value outside the slider's range still shows here
        // while the knob rests at the end.
        std::snprintf(buf, sizeof buf, s.format, *s.value);
        print(xt + 158, y + 7, 150, 200, 255, buf);
    }
    print(x0 + 12, 89, 200, 205, 215, "enabled");
    print(xt + 10, 89, 240, 245, 250, crt_on ? "ON" : "OFF");
    print(x0 + 12, 269, 200, 205, 215, "flip y");
    print(xt + 10, 269, 240, 245, 250, config.crt_flip_y ? "ON" : "OFF");
    print(x0 + 46, 299, 220, 230, 245, "SAVE");
    print(x0 + 220, 299, 220, 230, 245, "DEFAULTS");
    // Goes back to layer 0, so that text printed after the panel does not land on its layer.
    text_layer(0);
}
