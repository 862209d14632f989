/*
 * Reads and writes the player's settings file as "key = value" lines. The KEYS table drives both
 * directions: settings_parse_text cuts the text into pairs, settings_apply_key finds the row and
 * stores the value, and settings_text walks the same rows to build the file again. Values land in
 * player_settings or with other owners such as the mixer, the start-up state and the fonts. Keys
 * outside the table go to the key bindings and then to the mods. The rest restores defaults,
 * reloads the configuration and parses the special value forms.
 */
#include "menus/settings.h"
#include "campaign/stage_economy.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/mixer.h"
#include "config/config.h"
#include "config/keybinds.h"
#include "state/coop_state.h"
#include "core/numparse.h"
#include "tips/difficulty_picker.h"
#include "lang/font_files.h"
#include "lang/lang.h"
#include "map/countries.h"
#include "menus/settings_screen.h"
#include "mods/mods.h"
#include "online/usage.h"
#include "planning/roster.h"
#include "platform/app.h"
#include "render/scene.h"
#include "menus/after_reload.h"
#include "state/screen_requests.h"
#include "state/startup_state.h"

// ---- the key table ----------------------------------------------------------
//
// Every key of the file, in the order the file holds them. Plain numbers,
// booleans and integers of Player_Settings are read and written from their
// row alone; the others (state kept by another owner, or a form of their own)
// name a special case that settings_apply_key and settings_text handle.

namespace {

enum class Form : u8 {
    Number,   // "%.3f": clamped to lo..hi; unreadable or not finite: fallback (its default), named
    Boolean,  // "true"/"false"
    Integer,  // "%d": clamped to lo..hi; unreadable: unchanged
    Special,  // its own rule below
    Ignored,  // read and dropped, never written
};

// Each value needs a case in both apply_special and write_special. Some cases do nothing on
// purpose, because the key is handled elsewhere or is only read.
enum class Special : u8 {
    None, WindowMode, CrtFilter, ColorVision, Graphics, UsageSharing, UsageId, Font, FontFile, Language,
    TutorialDone, TutorialNew, TutorialStep, Difficulty, RosterPlan, RosterBattle, CustomCountry,
};

// The form decides which member pointer is used: flag for Boolean, whole for Integer, num for
// Number. The first two are followed without a null check, so such rows must set them. A Number
// row with a null num means a mixer volume.
struct Key_Row {
    const char* key;
    Form form;
    Special special = Special::None;
    f32 Player_Settings::*num = nullptr;
    bool Player_Settings::*flag = nullptr;
    i64 Player_Settings::*whole = nullptr;
    f64 lo = 0, hi = 0;  // clamp (numbers and integers); lo > hi: none
    f64 fallback = 0;    // numbers: the default, taken for a text that is no finite number
};

using P = Player_Settings;
// Because 1 > 0, the range test in settings_apply_key fails and the number passes unclamped.
// unit_size uses this: 5 in the file is read as 5, but settings_text writes it back as 3.000.
constexpr f64 NO_CLAMP_LO = 1, NO_CLAMP_HI = 0;
// Just below the largest i64, about 9.223e18. That limit itself would round up as a double and no
// longer fit when cast back to i64.
constexpr f64 I_MAX = 9.2e18;

// The row order is the order of the written file. Reading does not depend on it, as rows are found
// by name.
constexpr Key_Row KEYS[] = {
    // The volumes are numbers the mixer holds (no field here).
    {"master_volume", Form::Number, Special::None, {}, {}, {}, 0, 1, 0.8},
    {"music_volume", Form::Number, Special::None, {}, {}, {}, 0, 1, 0.6},
    {"sfx_volume", Form::Number, Special::None, {}, {}, {}, 0, 1, 0.9},
    {"window_mode", Form::Special, Special::WindowMode},
    {"crt_filter", Form::Special, Special::CrtFilter},
    {"diagnostics", Form::Boolean, Special::None, {}, &P::diagnostics},
    {"camera_intro", Form::Boolean, Special::None, {}, &P::camera_intro},
    {"ui_scale", Form::Number, Special::None, &P::ui_scale, {}, {}, 0.75, 2, 1},
    {"font_size", Form::Number, Special::None, &P::font_size, {}, {}, 1, 2, 1},
    {"flag_size", Form::Number, Special::None, &P::flag_size, {}, {}, 0.25, 3, 1},
    {"flag_brightness", Form::Number, Special::None, &P::flag_brightness, {}, {}, 0, 2, 1},
    {"glow_brightness", Form::Number, Special::None, &P::glow_brightness, {}, {}, 0, 2, 1},
    {"color_vision", Form::Special, Special::ColorVision},
    {"unit_size", Form::Number, Special::None, &P::unit_size, {}, {}, NO_CLAMP_LO, NO_CLAMP_HI, 1},
    {"graphics", Form::Special, Special::Graphics},
    {"low_fps_asked", Form::Boolean, Special::None, {}, &P::low_fps_asked},
    {"usage_sharing", Form::Special, Special::UsageSharing},
    {"usage_asked", Form::Boolean, Special::None, {}, &P::usage_asked},
    {"usage_id", Form::Special, Special::UsageId},
    {"reduce_flashing", Form::Boolean, Special::None, {}, &P::reduce_flashing},
    {"screen_shake", Form::Boolean, Special::None, {}, &P::screen_shake},
    {"crowd_noise", Form::Boolean, Special::None, {}, &P::crowd_noise},
    {"place_paint", Form::Boolean, Special::None, {}, &P::place_paint},
    {"battle_stats", Form::Boolean, Special::None, {}, &P::battle_stats},
    {"battle_stats_total", Form::Boolean, Special::None, {}, &P::battle_stats_total},
    {"font", Form::Special, Special::Font},
    {"font_file", Form::Special, Special::FontFile},
    {"language", Form::Special, Special::Language},
    {"tutorial_done", Form::Special, Special::TutorialDone},
    {"tutorial", Form::Boolean, Special::None, {}, &P::tutorial},
    {"sandbox", Form::Boolean, Special::None, {}, &P::sandbox},
    {"tutorial_intro", Form::Boolean, Special::None, {}, &P::tutorial_intro},
    {"height_auto", Form::Boolean, Special::None, {}, &P::height_auto},
    {"tutorial_new", Form::Special, Special::TutorialNew},
    {"readied_once", Form::Boolean, Special::None, {}, &P::readied_once},
    {"debt_hint_seen", Form::Boolean, Special::None, {}, &P::debt_hint_seen},
    {"mine_tip_seen", Form::Boolean, Special::None, {}, &P::mine_tip_seen},
    {"para_tip_seen", Form::Boolean, Special::None, {}, &P::para_tip_seen},
    {"escalate_tip_seen", Form::Boolean, Special::None, {}, &P::escalate_tip_seen},
    {"outside_tip_seen", Form::Boolean, Special::None, {}, &P::outside_tip_seen},
    {"restart_tips", Form::Boolean, Special::None, {}, &P::restart_tips},
    {"tips_speed_used", Form::Boolean, Special::None, {}, &P::tips_speed_used},
    {"tips_speed_shows", Form::Integer, Special::None, {}, {}, &P::tips_speed_shows, 0, I_MAX},
    {"tips_units_shows", Form::Integer, Special::None, {}, {}, &P::tips_units_shows, 0, I_MAX},
    {"tips_ability_shows", Form::Integer, Special::None, {}, {}, &P::tips_ability_shows, 0, I_MAX},
    {"tips_special_shows", Form::Integer, Special::None, {}, {}, &P::tips_special_shows, 0, I_MAX},
    {"tips_zone_shows", Form::Integer, Special::None, {}, {}, &P::tips_zone_shows, 0, I_MAX},
    {"tips_mosh_seen", Form::Boolean, Special::None, {}, &P::tips_mosh_seen},
    {"tips_swim_seen", Form::Boolean, Special::None, {}, &P::tips_swim_seen},
    {"difficulty", Form::Special, Special::Difficulty},
    {"assist_level", Form::Integer, Special::None, {}, {}, &P::assist_level, -3, 100},
    {"assist_losses", Form::Integer, Special::None, {}, {}, &P::assist_losses, 0, I_MAX},
    {"assist_wins", Form::Integer, Special::None, {}, {}, &P::assist_wins, 0, I_MAX},
    {"roster_plan", Form::Special, Special::RosterPlan},
    {"roster_battle", Form::Special, Special::RosterBattle},
    {"custom_country", Form::Special, Special::CustomCountry},
    // Read but never written: older files' keys.
    {"crt", Form::Ignored},
    {"fullscreen", Form::Ignored},
    {"welcome_seen", Form::Ignored},
    {"toggle_views", Form::Ignored},
    {"tutorial_step", Form::Special, Special::TutorialStep},
};

// Null is a normal answer: it means the key may belong to the bindings or the mods.
const Key_Row* key_row(std::string_view key) {
    for (const Key_Row& r : KEYS)
        if (key == r.key) return &r;
    return nullptr;
}

// A whole number text as a finite double; false when any of the text is not
// part of the number, or the number is none ("nan") or past a double ("inf").
bool parse_number(std::string_view text, f64* out) {
    // 64 characters plus the closing zero fill buf exactly; longer text is refused as no number.
    if (text.empty() || text.size() > 64) return false;
    // strtod needs a zero-terminated string, which a string_view does not promise, hence the copy.
    char buf[65];
    text.copy(buf, text.size());
    buf[text.size()] = 0;
    char* end = nullptr;
    f64 v = std::strtod(buf, &end);
    // end must have reached the last character: "0.5x" stops early and is refused, and "1e999" is
    // refused as infinite.
    if (end != buf + text.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Indexed by startup.color_vision, so the order of the names is fixed by its values 0 to 3.
constexpr const char* COLOR_VISION_NAMES[] = {"off", "protanopia", "deuteranopia", "tritanopia"};

void apply_special(const Key_Row& r, std::string_view value) {
    Player_Settings& p = player_settings;
    switch (r.special) {
        case Special::CrtFilter:
            crt_on = settings_bool(value);
            // Remembers that the file named a choice. write_special writes the key only then, so
            // an untouched filter goes on following the configuration.
            p.crt_chosen = true;
            return;
        case Special::UsageSharing: usage_state.sharing = settings_bool(value); return;
        case Special::UsageId:
            // An id in the wrong form is dropped and the one in usage_state stays.
            if (usage_id_accept(value)) usage_state.id.assign(value);
            return;
        case Special::Font:
        // Both keys share one function, which tells them apart by the key passed along.
        case Special::FontFile: font_settings_apply(r.key, value); return;
        case Special::Language: lang_select(value); return;
        case Special::TutorialDone: tut_done_parse(value, &p.tutorial_done); return;
        case Special::TutorialNew: tut_new_parse(value, &p); return;
        case Special::TutorialStep: {
            i64 step = 0;
            // An old step of 4 or more counts as having readied once. A lower or unreadable step
            // leaves readied_once alone and never clears it.
            if (parse_i64_whole(value, &step) && step >= 4) p.readied_once = true;
            return;
        }
        case Special::Difficulty: p.difficulty = difficulty_from_word(value); return;
        case Special::RosterPlan:
            p.roster_plan = roster_parse(value, roster_plan_allows);
            // Set even when the parsed roster came out empty, so settings_text does not replace
            // the player's list with the default one.
            p.roster_set = true;
            return;
        case Special::RosterBattle: p.roster_battle = roster_parse(value, roster_battle_allows); return;
        case Special::CustomCountry:
            p.custom_country = country_index(value);
            country_search = p.custom_country;
            // A plausible code that matches no country is kept as text, so that write_special can
            // put it back into the file. In the other cases the text is cleared.
            p.custom_country_read = p.custom_country < 0 && country_code_plausible(value) ? std::string(value) : "";
            return;
        // The start-up pass's keys.
        case Special::WindowMode:
        case Special::ColorVision:
        case Special::Graphics:
        case Special::None: return;
    }
}

// The counterpart of settings_parse_text, which splits at the first "=" and trims both sides.
void line(std::string* out, const char* key, std::string_view value) {
    out->append(key).append(" = ").append(value).append(1, '\n');
}

// Three decimals are all that survive a save: 0.8504 is written as 0.850 and read back so.
std::string num3(f64 v) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// A key other than the first two yields the effects volume. A new Number row without a field would
// therefore be saved with that value unless it gets a case here.
f64 volume_of(std::string_view key) {
    const Audio_Volumes v = audio_volumes();
    return key == "master_volume" ? v.master : key == "music_volume" ? v.music : v.sfx;
}

// An empty slot is written as "-" to hold its place, since roster_parse assigns slots by counting
// words. Leaving it out would shift the later tools to the left.
void roster_line(std::string* out, const char* key, const Roster& r) {
    out->append(key).append(" =");
    for (Tool t : r) out->append(" ").append(t == Tool::None ? "-" : TOOL_NAMES[(int)t]);
    out->append(1, '\n');
}

void write_special(std::string* out, const Key_Row& r) {
    const Player_Settings& p = player_settings;
    switch (r.special) {
        case Special::WindowMode:
            // Written only after a choice; otherwise the key is absent and start-up is free to
            // decide.
            if (startup.window_mode_chosen) line(out, r.key, startup.fullscreen ? "fullscreen" : "windowed");
            return;
        case Special::CrtFilter:
            if (p.crt_chosen) line(out, r.key, crt_on ? "true" : "false");
            return;
        // The mask keeps the index within the four names whatever the stored number is.
        case Special::ColorVision: line(out, r.key, COLOR_VISION_NAMES[startup.color_vision & 3]); return;
        case Special::Graphics: line(out, r.key, startup.graphics_level == 1 ? "low" : "high"); return;
        case Special::UsageSharing: line(out, r.key, usage_state.sharing ? "true" : "false"); return;
        case Special::UsageId:
            // The id is saved only while sharing is on, so a save with sharing off removes it from
            // the file.
            if (usage_state.sharing && !usage_state.id.empty()) line(out, r.key, usage_state.id);
            return;
        case Special::Font: out->append(font_settings_lines()); return;
        case Special::FontFile: return;  // written with "font"
        case Special::Language: {
            const Lang_Table& t = lang_table;
            // The index is checked against the loaded table; with no valid entry the file says
            // "en".
            bool chosen = t.current >= 0 && t.current < (i64)t.entries.size();
            line(out, r.key, chosen ? std::string_view(t.entries[(size_t)t.current].code) : std::string_view("en"));
            return;
        }
        case Special::TutorialDone: line(out, r.key, std::to_string(p.tutorial_done)); return;
        case Special::TutorialNew: {
            std::string list;
            for (i64 i = 0; i < p.tutorial_new_count && i < TUTORIAL_NEW_MAX; i++) {
                if (i) list += ",";
                list += TOOL_NAMES[(int)p.tutorial_new[(size_t)i]];
            }
            out->append(r.key).append(" = ").append(list).append(1, '\n');
            return;
        }
        // Unset matches neither test, so no line is written and the difficulty still counts as
        // unset at the next start.
        case Special::Difficulty:
            if (p.difficulty == Difficulty::Adaptive) line(out, r.key, "normal");
            if (p.difficulty == Difficulty::Challenging) line(out, r.key, "challenging");
            return;
        case Special::RosterPlan: roster_line(out, r.key, p.roster_plan); return;
        case Special::RosterBattle: roster_line(out, r.key, p.roster_battle); return;
        case Special::CustomCountry:
            // The unmatched code kept by apply_special goes back unchanged, so a save does not
            // lose it.
            line(out, r.key, p.custom_country < 0 && !p.custom_country_read.empty() ? std::string_view(p.custom_country_read)
                                                                                     : country_code(p.custom_country));
            return;
        // Its effect is saved through readied_once, so the old key disappears with the first save.
        case Special::TutorialStep:
        case Special::None: return;
    }
}

}  // namespace

// ---- reading ----------------------------------------------------------------

static std::string_view trim_ascii(std::string_view s) {
    // Carriage returns count as blank, so a file with Windows line ends reads the same.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The views passed to fn point into text, so fn must copy what it wants to keep. A repeated key is
// reported each time, in file order. Only the first "=" splits a line: "a = b=c" gives "a" and
// "b=c". A last line without a line break is read too.
void settings_parse_text(std::string_view text, Settings_Key_Fn fn, void* user) {
    while (!text.empty()) {
        size_t cut = text.find('\n');
        std::string_view line = cut == std::string_view::npos ? text : text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
        line = trim_ascii(line);
        // Blank lines and comment lines starting with "#" or ";" are skipped, which includes the
        // heading settings_text writes.
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        fn(trim_ascii(line.substr(0, eq)), trim_ascii(line.substr(eq + 1)), user);
    }
}

// Only the key is judged, not its value. The Ignored rows count as known here, so older files are
// not marked down for their retired keys.
Save_Fault settings_judge(std::string_view bytes) {
    return save_judge_lines(bytes, [](std::string_view line) {
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return false;
        std::string_view key = trim_ascii(line.substr(0, eq));
        return key_row(key) || bind_settings_key(key) || mods_settings_key(key);
    });
}

// If the file cannot be read, fn is not called at all and the settings stay as they are.
void settings_read(Settings_Key_Fn fn, void* user) {
    std::string text;
    if (!save_read(SETTINGS_FILE, SETTINGS_PATH, &text)) return;
    settings_parse_text(text, fn, user);
}

// Has the signature of Settings_Key_Fn so that it can be passed to settings_read; the last
// argument is not used.
void settings_apply_key(std::string_view key, std::string_view value, void*) {
    const Key_Row* r = key_row(key);
    if (!r) {
        // The bindings get the key first, and the mods see only what bind_parse turns down.
        if (!bind_parse(key, value)) mods_settings_apply(key, value);
        return;
    }
    Player_Settings& p = player_settings;
    switch (r->form) {
        case Form::Ignored: return;
        case Form::Special: apply_special(*r, value); return;
        case Form::Boolean: p.*(r->flag) = settings_bool(value); return;
        case Form::Integer: {
            i64 v = 0;
            // Unreadable text leaves the present value, whereas a Number row falls back to its
            // default.
            if (!parse_i64_whole(value, &v)) return;
            // For assist_level, held to -3..100, a file value of 250 becomes 100 and -9 becomes
            // -3.
            if (v < (i64)r->lo) v = (i64)r->lo;
            if ((f64)v > r->hi) v = (i64)r->hi;
            p.*(r->whole) = v;
            return;
        }
        case Form::Number: {
            f64 v = 0;
            if (!parse_number(value, &v)) {
                // Said like any damaged line: a silent 0 would mute the game
                // or shrink the interface with no word why.
                printf("settings: %s = %s is not a number; it keeps its default %.3f\n", settings_quote(key).c_str(),
                       settings_quote(value).c_str(), r->fallback);
                v = r->fallback;
            }
            // The fallback passes through the clamp as well. For ui_scale, 5 becomes 2 and 0.1
            // becomes 0.75.
            if (r->lo <= r->hi) v = v < r->lo ? r->lo : v > r->hi ? r->hi : v;
            if (r->num) p.*(r->num) = (f32)v;
            else audio_volume_setting(r->key, (f32)v);
            return;
        }
    }
}

// ---- writing ----------------------------------------------------------------

std::string settings_text() {
    Player_Settings& p = player_settings;
    // Building the text can change the record: if no plan roster was ever read or set, the default
    // one is filled in first, so the file does not get an empty roster.
    if (!p.roster_set) {
        p.roster_plan = roster_plan_default();
        p.roster_set = true;
    }
    std::string out = "# Brindlemark player settings -- written by the in-game settings screen.\n";
    for (const Key_Row& r : KEYS) {
        switch (r.form) {
            case Form::Ignored: break;
            case Form::Special: write_special(&out, r); break;
            case Form::Boolean: line(&out, r.key, p.*(r.flag) ? "true" : "false"); break;
            case Form::Integer: line(&out, r.key, std::to_string(p.*(r.whole))); break;
            case Form::Number: {
                // A null num is looked up in the mixer, the reverse of the audio_volume_setting
                // call in settings_apply_key.
                f64 v = r.num ? p.*(r.num) : volume_of(r.key);
                // The unit size is kept to the screen's range when written.
                if (r.num == &P::unit_size) v = v < 1 ? 1 : v > 3 ? 3 : v;
                line(&out, r.key, num3(v));
                break;
            }
        }
    }
    // These lines have no rows in KEYS. On reading they come back through the fallback in
    // settings_apply_key.
    out += binds_settings_text();
    out += mods_settings_text();
    return out;
}

// The whole text is built anew from the current state, so comments a player added to the file by
// hand are lost with a save.
bool settings_save() { return save_write(SETTINGS_FILE, SETTINGS_PATH, settings_text()); }

// True also means that there was nothing to save. The request is cleared before the write, so
// after a failure the next call does not try again unless a new request is made.
bool settings_save_pending() {
    if (!screen_requests.settings_save) return true;
    screen_requests.settings_save = false;
    return settings_save();
}

void country_select(std::string_view code) {
    Player_Settings& p = player_settings;
    // An unknown code selects country 0. A stored index of -1 differs from that, so the change is
    // still made and saved.
    const i64 index = std::max<i64>(country_index(code), 0);
    if (index == p.custom_country) return;
    p.custom_country = index;
    // A code kept from the file is out of date once a country is picked.
    p.custom_country_read.clear();
    settings_save();
}

// ---- restore defaults and difficulty ----------------------------------------

void settings_restore_defaults() {
    Player_Settings& p = player_settings;
    // A freshly built record supplies the defaults. What is not assigned in this function, such as
    // tutorial_done, the rosters and the difficulty, keeps its value.
    const Player_Settings d;
    p.camera_intro = d.camera_intro;
    p.restart_tips = d.restart_tips;
    p.tutorial = d.tutorial;
    // The same numbers as the fallbacks of the volume rows in KEYS; change them together.
    audio_set_volumes(0.8f, 0.6f, 0.9f);
    p.crowd_noise = d.crowd_noise;
    // With the choice flag cleared, the save below leaves window_mode out of the file. crt_chosen
    // does the same for the filter.
    startup.window_mode_chosen = false;
    bool full = !config.dev;
    startup.fullscreen = full;
    // The platform call only toggles, so it is made only when the window is not yet in the wanted
    // mode.
    if (app_is_fullscreen() != full) app_toggle_fullscreen();
    p.crt_chosen = false;
    crt_on = config.crt_enabled;
    p.diagnostics = d.diagnostics;
    p.flag_brightness = d.flag_brightness;
    p.glow_brightness = d.glow_brightness;
    font_files.index = FONT_INDEX_DEFAULT;
    p.flag_size = d.flag_size;
    p.font_size = d.font_size;  // the text layer resizes its glyphs at the next panel
    p.ui_scale = d.ui_scale;
    p.unit_size = d.unit_size;
    p.reduce_flashing = d.reduce_flashing;
    p.screen_shake = d.screen_shake;
    bind_capture_clear();
    binds_reset_defaults();
    lang_rekey();
    // The reload is needed only when one of the two overlays was in use. Both values are zeroed
    // first because settings_config_reload builds its blocks from them.
    if (startup.color_vision != 0 || startup.graphics_level != 0) {
        startup.color_vision = 0;
        startup.graphics_level = 0;
        settings_config_reload();
    }
    settings_save();
}

void settings_config_reload() {
    // Both overlay blocks are in place before config_load runs.
    config_files.vision_block = overlay_vision_block(startup.color_vision);
    config_files.graphics_block = overlay_graphics_block(startup.graphics_level);
    // The grant is worked out before the load and handed on afterwards, at half the factor while a
    // co-op partner is connected. If the load fails, config_after_reload is not run.
    f32 grant = stage_money_grant(1, coop_state.phase == Coop_Phase::Connected ? 0.5f : 1.0f);
    if (config_load()) config_after_reload(grant, true);
}

// The settings are saved before the screen gives way to the picker. Releasing the slider keeps a
// drag from carrying on when the screen is opened again.
void settings_change_difficulty() {
    bind_capture_clear();
    settings_save();
    settings_screen.open = false;
    settings_page.slider_grabbed = false;
    difficulty_picker_open();
}

// ---- value readers ----------------------------------------------------------

bool settings_bool(std::string_view t) { return t == "1" || t == "on" || t == "yes" || t == "true"; }

// Reads the words write_special writes; "normal" stands for Adaptive. Other text gives Unset.
Difficulty difficulty_from_word(std::string_view t) {
    if (t == "normal") return Difficulty::Adaptive;
    if (t == "challenging") return Difficulty::Challenging;
    return Difficulty::Unset;
}

// Slots are counted by words, not by accepted tools. An unknown, disallowed or repeated word
// leaves its slot empty and the next word still goes to the next slot: for "- T T" with a valid
// tool T, only the second slot is filled. Words beyond ROSTER_SLOTS are ignored.
Roster roster_parse(std::string_view text, bool (*allows)(Tool)) {
    Roster r{};
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    int slot = 0;
    size_t i = 0;
    while (slot < ROSTER_SLOTS) {
        while (i < text.size() && space(text[i])) i++;
        if (i >= text.size()) break;
        size_t j = i;
        while (j < text.size() && !space(text[j])) j++;
        Tool t = Tool::None;
        bool placed = false;
        if (tool_from_name(text.substr(i, j - i), &t) && allows(t)) {
            for (int k = 0; k < slot; k++) placed |= r[(size_t)k] == t;
            if (!placed) r[(size_t)slot] = t;
        }
        slot++;
        i = j;
    }
    return r;
}

// bits is written only after the whole text has been read, so a stray character or an overflow
// leaves the old value. Empty text gives 0.
void tut_done_parse(std::string_view text, u64* bits) {
    text = trim_ascii(text);
    u64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return;
        u64 d = (u64)(c - '0');
        // More digits than a u64 holds are no bit set this game wrote.
        if (v > (UINT64_MAX - d) / 10) return;
        v = v * 10 + d;
    }
    *bits = v;
}

// Starts from an empty list, so the old entries go even if nothing in the text is valid. Unknown
// names leave no gap, unlike in roster_parse, and names past TUTORIAL_NEW_MAX are dropped.
void tut_new_parse(std::string_view text, Player_Settings* ps) {
    ps->tutorial_new = {};
    ps->tutorial_new_count = 0;
    while (true) {
        size_t cut = text.find(',');
        // With no comma left, cut is npos and substr takes the rest, so the last item needs no
        // case of its own.
        std::string_view item = trim_ascii(text.substr(0, cut));
        Tool t = Tool::None;
        if (ps->tutorial_new_count < TUTORIAL_NEW_MAX && item != "ATTeam" && tool_from_name(item, &t))
            ps->tutorial_new[(size_t)ps->tutorial_new_count++] = t;
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
}

// Exactly 32 lowercase hexadecimal digits; uppercase letters are refused.
bool usage_id_accept(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
