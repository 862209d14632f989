/*
 * Builds JSON log lines in a caller's string and queues the finished ones in session_log.pending.
 * A line starts with sl_begin, which clears the string and writes the common fields, takes the
 * caller's own members, and ends with sl_end; sl_simple does all three steps. The value writers
 * between them only append, so call order is member order. The common fields are read at that
 * moment from the game status, camera and input records. Separately, sesslog_short_name_of reduces
 * a campaign name or map path to a short tag.
 */
#include "state/sesslog.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/game_status.h"
#include "platform/clock.h"
#include "state/bldg_view_state.h"
#include "state/camera_view.h"
#include "state/dev_state.h"
#include "state/input_state.h"
#include "state/toolbar_state.h"

Session_Log session_log;

// ---- numbers and strings ----

void sl_fixed(std::string* o, f64 v, int decimals) {
    char b[64];
    int n = snprintf(b, sizeof b, "%.*f", decimals, v);
    // "-0" and "-0.0" are written without their sign.
    bool zero = true;
    // The test is on the printed text, after rounding: -0.04 at one decimal prints as "-0.0", has
    // no digit from 1 to 9, and is written as "0.0".
    for (int i = 0; i < n; i++)
        if (b[i] >= '1' && b[i] <= '9') zero = false;
    o->append(zero && b[0] == '-' ? b + 1 : b);
}

void sl_general(std::string* o, f64 v) {
    char b[64];
    // to_chars gives the shortest text that reads back as the same f64. It writes no terminating
    // NUL, so the append has to stop at r.ptr.
    auto r = std::to_chars(b, b + sizeof b, v);
    o->append(b, r.ptr);
}

void sl_int(std::string* o, i64 v) {
    char b[32];
    snprintf(b, sizeof b, "%lld", (long long)v);
    o->append(b);
}

void sl_pair(std::string* o, V2 v, int decimals) {
    o->push_back('[');
    sl_fixed(o, v.x, decimals);
    o->push_back(',');
    sl_fixed(o, v.y, decimals);
    o->push_back(']');
}

void sl_str(std::string* o, std::string_view s) {
    o->push_back('"');
    size_t i = 0;
    while (i < s.size()) {
        u8 c = (u8)s[i];
        u32 cp = 0;
        size_t len = 0;
        // The lead byte gives the sequence length and the top bits of the code point. A stray
        // continuation byte (0x80 to 0xBF) or a byte from 0xF8 up matches no case and leaves len
        // at 0, which marks it invalid.
        if (c < 0x80) cp = c, len = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, len = 4;
        // A sequence cut off by the end of the text fails here, before its missing bytes could be
        // read.
        bool ok = len > 0 && i + len <= s.size();
        // Each continuation byte adds six bits. For C3 A9, cp starts as 3 and becomes 3 * 64 + 41
        // = 233, which is U+00E9.
        for (size_t k = 1; ok && k < len; k++) {
            u8 d = (u8)s[i + k];
            if ((d & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const u32 least[5] = {0, 0, 0x80, 0x800, 0x10000};
        // ok implies a len of 1 to 4, so the table index is in range. C0 AF decodes to 0x2F, below
        // the 0x80 that two bytes need, and is refused.
        if (ok && (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            o->append("\xEF\xBF\xBD");
            // Only one byte is skipped, so decoding resumes at the next possible lead byte. A text
            // ending in E2 82 therefore gives two replacement characters, one for each byte.
            i += 1;
            continue;
        }
        switch (cp) {
            case '\t': o->append("\\t"); break;
            case '\n': o->append("\\n"); break;
            case '\r': o->append("\\r"); break;
            case '"': o->append("\\\""); break;
            case '\\': o->append("\\\\"); break;
            default:
                if (cp < 32) {
                    static const char hex[] = "0123456789abcdef";
                    o->append("\\u00");
                    o->push_back(hex[cp >> 4]);
                    o->push_back(hex[cp & 15]);
                } else {
                    o->append(s.substr(i, len));
                }
        }
        i += len;
    }
    o->push_back('"');
}

// ---- positions ----

// The cursor and positions are written in framebuffer pixels, as the
// header's coords text says; the camera's conversions work in UI units.
V2 sl_px_of_ui(V2 ui) { return ui * camera_window.ui_scale; }

void sl_px_uv(std::string* o, V2 px) {
    o->append("{\"px\":");
    sl_pair(o, px, 0);
    o->append(",\"uv\":");
    // The floor of 1 avoids a division by zero while the window has no size.
    V2 uv = {px.x / std::max(camera_window.width, 1.0f), px.y / std::max(camera_window.height, 1.0f)};
    sl_pair(o, uv, 4);
    o->push_back('}');
}

void sl_pos_px(std::string* o, V2 world, V2 px) {
    o->append("{\"world\":");
    sl_pair(o, world, 1);
    o->push_back(',');
    std::string inner;
    sl_px_uv(&inner, px);
    // inner begins with a brace that is skipped, but its closing brace is kept and closes the
    // outer object opened above.
    o->append(inner, 1, std::string::npos);  // the px/uv members without their brace
}

void sl_pos(std::string* o, V2 world) { sl_pos_px(o, world, sl_px_of_ui(ground_to_screen(world))); }

void sl_utc_now(std::string* o) {
    time_t now = time(nullptr);
    struct tm u {};
    gmtime_r(&now, &u);
    char b[32];
    // strftime returns 0 when the text does not fit; an empty JSON string then keeps the line
    // parsable.
    if (strftime(b, sizeof b, "\"%Y-%m-%dT%H:%M:%SZ\"", &u) > 0) o->append(b);
    else o->append("\"\"");
}

// The difference is taken in whole nanoseconds before scaling, and the steady clock keeps it free
// of jumps when the wall clock is set.
f64 sl_seconds() { return (f64)(clock_steady_ns() - session_log.started_ns) * 1e-9; }

// ---- lines ----

const char* sl_screen_name(App_Mode m) {
    switch (m) {
        case App_Mode::Menu: return "menu";
        case App_Mode::Loadout: return "loadout";
        case App_Mode::Play: return "play";
        case App_Mode::Editor: return "editor";
        case App_Mode::Globe: return "globe";
    }
    return "unknown";
}

const char* sl_phase_name(Game_State s) {
    switch (s) {
        case Game_State::Planning: return "planning";
        case Game_State::Playing: return "playing";
        case Game_State::Won: return "won";
        case Game_State::Lost: return "lost";
    }
    return "unknown";
}

// Demolition and Seek_Destroy are logged as "topple" and "garrisons", and None as "normal", so a
// reader of the log can't match on the enum's own names.
static const char* sl_bldg_view_name(Bldg_View v) {
    switch (v) {
        case Bldg_View::Classes: return "classes";
        case Bldg_View::Height: return "height";
        case Bldg_View::Demolition: return "topple";
        case Bldg_View::Seek_Destroy: return "garrisons";
        case Bldg_View::Ownership: return "ownership";
        case Bldg_View::None: break;
    }
    return "normal";
}

// The object is left open for the caller. The sequence number and event count rise even when no
// log is open, so callers should test open first, as sl_simple does.
void sl_begin(std::string* o, const char* ev) {
    Session_Log& L = session_log;
    L.seq++;
    L.counts[ev]++;
    const Sl_Watch& w = L.watch;
    o->clear();
    o->append("{\"seq\":");
    sl_int(o, L.seq);
    o->append(",\"t\":");
    sl_fixed(o, sl_seconds(), 3);
    o->append(",\"wall\":");
    sl_int(o, (i64)std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count());
    // The event name goes in unescaped, so it must hold no quote, backslash or control character.
    o->append(",\"ev\":\"").append(ev);
    o->append("\",\"screen\":\"").append(sl_screen_name(game_status.app_mode));
    o->append("\",\"phase\":\"").append(sl_phase_name(game_status.game_state));
    o->append("\",\"sim\":");
    // Planning writes 0 whatever the battle clock still holds.
    sl_fixed(o, game_planning() ? 0.0 : L.battle_seconds, 2);
    o->append(",\"speed\":");
    sl_int(o, game_status.game_speed);
    o->append(game_status.paused ? ",\"paused\":true" : ",\"paused\":false");
    o->append(",\"fps\":");
    sl_fixed(o, L.fps, 1);
    o->append(",\"zoom\":");
    sl_fixed(o, camera.zoom, 4);
    o->append(",\"cam\":");
    sl_pair(o, camera.centre, 1);
    o->append(w.cam_moving ? ",\"cam_moving\":true" : ",\"cam_moving\":false");
    o->append(",\"cam_still\":");
    sl_fixed(o, w.cam_moving ? 0.0 : w.cam_still, 2);
    o->append(",\"cam_vel\":");
    sl_pair(o, w.cam_vel, 0);
    o->append(",\"zoom_vel\":");
    sl_fixed(o, w.zoom_vel, 3);
    o->append(",\"cursor\":");
    sl_px_uv(o, sl_px_of_ui(input.mouse_pos));
    o->append(",\"ui\":{\"cinematic\":");
    o->append(dev_state.cinematic ? "true" : "false");
    o->append(",\"bar\":");
    o->append(toolbar_hidden ? "false" : "true");
    // This build has no reduced-HUD setting: the HUD is always whole.
    o->append(",\"hud_full\":true,\"bldg_view\":\"");
    o->append(sl_bldg_view_name(bldg_view)).append("\"}");
}

void sl_end(std::string* o) {
    Session_Log& L = session_log;
    o->append("}\n");
    // Text is queued only once its line is complete, so pending holds no half-written object from
    // here.
    if (L.open) L.pending.append(*o);
}

void sl_simple(const char* ev, const char* k1, std::string_view v1, const char* k2, std::string_view v2) {
    // Leaving before sl_begin keeps a closed log from advancing seq and the counts.
    if (!session_log.open) return;
    std::string o;
    sl_begin(&o, ev);
    // An empty key means no member, but a null one would be dereferenced. Keys are written raw;
    // only the values pass through sl_str.
    if (*k1) {
        o.append(",\"").append(k1).append("\":");
        sl_str(&o, v1);
    }
    if (*k2) {
        o.append(",\"").append(k2).append("\":");
        sl_str(&o, v2);
    }
    sl_end(&o);
}

// ---- names ----

const char* sl_tool_name(Tool t) {
    // Indexed by the Tool's number, so the order has to follow the enum. A tool added without a
    // name here would leave a null pointer at the end of the table.
    static const char* const names[TOOL_COUNT] = {
        "none", "paratroopers", "sniper", "mortar", "garrison", "turret", "mine", "c4", "detonate",
        "airstrike", "fire_bomb", "stun_gas", "helicopter", "evac_corridor", "evac_hold", "safe_zone",
        "paint", "decoys", "call_to_arms", "apc", "battleship", "gas_mortar", "fire_mortar", "rally",
        "bus", "cruise_missile", "howitzer", "mlrs", "railgun", "cure", "chemical_mine", "spike_strip",
        "oil_slick", "napalm_drum", "medevac", "bulldozer", "tank", "nuke", "demolition", "seek_destroy",
        "cluster_bomb", "ac130"};
    return (u8)t < TOOL_COUNT ? names[(u8)t] : "unknown";
}

// ---- the short name ----

std::string sesslog_short_name_of(std::string_view campaign_name, std::string_view map_path, bool in_campaign) {
    // The campaign name wins; otherwise the map's file name is used without folder and ".map".
    // "maps/old_town.map" gives "old_town", gathers "OLDT" and ends as "OT", while the single word
    // "Harbor" gives "HARB".
    std::string_view src = campaign_name;
    if (src.empty()) {
        size_t cut = map_path.find_last_of("/\\");
        std::string_view base = cut == std::string_view::npos ? map_path : map_path.substr(cut + 1);
        if (base.size() >= 4 && base.substr(base.size() - 4) == ".map") base.remove_suffix(4);
        src = base;
    }
    // Reached with no name at all, for instance when the path is empty, ends in a slash or names
    // just ".map".
    if (src.empty()) return in_campaign ? "MAP" : "PROC";
    // Bytes of multi-byte characters are never ASCII letters or digits, so
    // walking bytes separates words exactly as walking code points does.
    std::string out;
    int words = 0;
    bool in_word = false;
    i64 first_len = 0;
    for (char c : src) {
        bool w = (u8)c < 0x80 && isalnum((unsigned char)c);
        if (!w) {
            in_word = false;
            continue;
        }
        char up = (char)toupper((unsigned char)c);
        if (!in_word) {
            in_word = true;
            words++;
            // The limit also counts the first word's extra letters, which are removed later. A
            // first word of four or more letters thus leaves room for 13 initials.
            if (out.size() < 16) out.push_back(up);
            if (words == 1) first_len = 1;
        } else if (words == 1 && first_len < 4) {
            out.push_back(up);
            first_len++;
        }
    }
    // With a second word the result is initials, so the first word's letters after its first are
    // dropped. first_len is at least 1 here, so the count can't wrap.
    if (words >= 2) out.erase(1, (size_t)first_len - 1);
    if (out.size() > 16) out.resize(16);
    // A name without ASCII letters or digits ends up empty and gives "MAP", in a campaign or not.
    return out.empty() ? "MAP" : out;
}
