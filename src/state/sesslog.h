// The session log: a developer's play session written as JSON lines, one
// event a line, each carrying the time since the log started, the wall clock,
// the camera and the cursor, so the log can be laid beside a screen capture.
// This file holds the log's record, the line format (common fields,
// positions, strings, times) and the short-name text; the records that need
// the rules' figures are in campaign/sesslog_records.h; the file, starting,
// stopping and the per-frame watchers in devtools/sesslog.h; the build's
// version text in platform/build_version.h.
// Entry points: session_log, sl_begin, sl_end, sl_simple, sl_str, sl_pos,
// sesslog_short_name_of.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"

struct Sl_Trail_Point {
    f64 t = 0;          // seconds since the log started
    V2 world = {0, 0};
    V2 px = {0, 0};     // framebuffer pixels
    i64 count = 0;      // units the spray had placed
};

// What the watchers saw last, so that they write only changes.
struct Sl_Watch {
    u8 screen = 0, phase = 0;  // App_Mode, Game_State
    i64 stage = 0;
    bool paused = false;
    i32 speed = 2;
    bool menu = false;
    bool cleanup = false;
    bool first_infection_pending = false;
    i64 infections_base = 0;
    i64 broken_base = 0;        // broken wall cells already reported
    f64 snapshot_left = 5;      // seconds to the next snapshot
    std::string map_key;
    std::vector<std::array<bool, 3>> helis;  // present, on station, leaving
    std::vector<bool> vehicles;              // alive
    // The camera record.
    V2 cam_centre = {0, 0};
    f32 cam_zoom = 1, cam_tilt = 0, cam_turn = 0;
    bool moved_since_line = false;
    bool cam_moving = false;
    f64 cam_still = 0;
    V2 cam_vel = {0, 0};
    f32 zoom_vel = 0;
    // The spray record.
    bool spray_logging = false;
    f64 spray_start = 0;        // seconds since the log started
    f64 spray_sample_left = 0;
    i64 spray_count = 0;
    V2 spray_sum = {0, 0};
    f32 spray_x0 = 0, spray_y0 = 0, spray_x1 = 0, spray_y1 = 0;
    std::vector<Sl_Trail_Point> trail;
};

struct Session_Log {
    bool open = false;             // a log file is open (its file is devtools/sesslog.h's)
    std::string path;              // kept for messages
    i64 started_ns = 0;            // steady clock at start
    i64 last_frame_ns = 0;         // steady clock at the watchers' last frame
    i64 seq = 0;                   // lines written; the first line has 1
    char git[16] = {};             // the build's version text
    std::string pending;           // whole lines not yet in the file; the log's owner writes them out
    std::unordered_map<std::string, i64> counts;  // lines per event name
    f64 fps = 0;                   // smoothed render rate
    f64 battle_seconds = 0;        // the battle clock, taken by the watchers each frame
    Sl_Watch watch;
};

extern Session_Log session_log;

// ---- the line format ----

// A JSON string: UTF-8 decoded (an invalid byte becomes U+FFFD), control
// characters escaped.
void sl_str(std::string* o, std::string_view text);
// A fixed-point number with the given decimals (0: rounded, no point).
void sl_fixed(std::string* o, f64 v, int decimals);
// An f64 in its shortest general form.
void sl_general(std::string* o, f64 v);
void sl_int(std::string* o, i64 v);
// [a, b] in fixed point.
void sl_pair(std::string* o, V2 v, int decimals);
// A framebuffer point of a UI point, and uv = that point over the window size.
V2 sl_px_of_ui(V2 ui);
// {"px":[..],"uv":[..]} of a framebuffer point.
void sl_px_uv(std::string* o, V2 px);
// A position object of a world point: {"world":[..],"px":[..],"uv":[..]}.
void sl_pos(std::string* o, V2 world);
// The same with a framebuffer point of the caller's (the cursor over that ground).
void sl_pos_px(std::string* o, V2 world, V2 px);
// The UTC time now as "YYYY-MM-DDTHH:MM:SSZ".
void sl_utc_now(std::string* o);
// Seconds since the log started.
f64 sl_seconds();

// Starts a line: the common fields, then the caller's members, each opened by
// a comma. Counts the line and its event.
void sl_begin(std::string* o, const char* ev);
// Closes the line and, while a log is open, adds it to the pending lines
// (sesslog_flush in devtools/sesslog.h writes them out).
void sl_end(std::string* o);
// A whole line with up to two string members; an empty key is left out.
void sl_simple(const char* ev, const char* k1 = "", std::string_view v1 = {}, const char* k2 = "",
               std::string_view v2 = {});

// ---- names ----

// The lower-case names the log writes for tools, kill sources, stock, badges.
const char* sl_tool_name(Tool t);
enum class App_Mode : u8;
enum class Game_State : u8;
const char* sl_screen_name(App_Mode m);  // "menu", "play", ... or "unknown"
const char* sl_phase_name(Game_State s); // "planning", "playing", "won", "lost" or "unknown"

// ---- the short name ----

// An upper-case short name of at most 16 bytes: up to four letters of a
// one-word name, the initials of a longer one.
std::string sesslog_short_name_of(std::string_view campaign_name, std::string_view map_path, bool in_campaign);
