/*
 * Records a play session as lines of JSON and notices changes in the game by comparing it, frame
 * by frame, with what it last saw. Starting resets the shared session_log record, opens the file,
 * seeds session_log.watch from the current state and writes the header. Each later frame tests the
 * live state against that watch, adds a line for a difference and stores the new value. Lines
 * gather in session_log.pending until sesslog_flush hands them to the file. Stopping must write
 * the footer first and close afterwards, because closing does the last flush.
 */
#include "devtools/sesslog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "abilities/tick_extras.h"
#include "campaign/sesslog_records.h"
#include "campaign/stage.h"
#include "core/game_status.h"
#include "install/install.h"
#include "mods/mod_files.h"
#include "platform/build_version.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/logs_folder.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/menu_status.h"
#include "state/sesslog.h"
#include "state/tool_state.h"
#include "world/buildings.h"

namespace {

// ---- the file ----

// The open log's file; the record (state/sesslog.h) says whether one is open.
struct Sesslog_File {
    FILE* stream = nullptr;
    bool write_failed = false;  // a write error was already told for this log
};
Sesslog_File sesslog_file;

// Creates "logs/<git>-<short>-<scenario>.jsonl" (with -2, -3 ... before
// ".jsonl" when taken; in logs-local/ while logs/ is a link) and sets the
// record's open state; false with the error text in *error.
bool sesslog_file_open(const std::string& git, std::string* error) {
    char stem[512];
    snprintf(stem, sizeof stem, "%s-%s-%lld", git.c_str(), sesslog_short_name().c_str(), (long long)sesslog_scenario());
    std::string path;
    int fd = logs_file_create(stem, ".jsonl", &path);
    FILE* f = fd < 0 ? nullptr : fdopen(fd, "w");
    Session_Log& L = session_log;
    // Stored before the failure check, because sesslog_start names this path in its error message.
    L.path = path;
    if (!f) {
        *error = strerror(errno);
        // When only fdopen failed, the descriptor is still ours to close; the error text is taken
        // first because close may change errno.
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (logs_path_is_fallback(path))
        fprintf(stderr, "session log: " LOGS_DIR "/ is a link and is not written through; the log goes to %s\n",
                path.c_str());
    sesslog_file = Sesslog_File{f, false};
    L.open = true;
    // Both times come from one reading, so the first frame's dt covers only the time since the log
    // opened.
    L.started_ns = L.last_frame_ns = clock_steady_ns();
    return true;
}

// Writes out what is pending and closes the file; the log counts as closed
// whatever happens.
void sesslog_file_close() {
    Session_Log& L = session_log;
    // Has to run while the stream is still set; without a stream sesslog_flush drops the pending
    // text.
    sesslog_flush();
    FILE* f = sesslog_file.stream;
    if (f && fclose(f) != 0) fprintf(stderr, "session log: close %s: %s\n", L.path.c_str(), strerror(errno));
    sesslog_file = Sesslog_File{};
    L.open = false;
}

// A helicopter's three watched flags: present, on station, leaving.
std::array<bool, 3> heli_flags(const Vehicle& h) {
    bool present = h.alive;
    // A living helicopter that is flying to an order gives {true, false, false}; once the order is
    // done it gives {true, true, false}. On station and leaving are never both true.
    return {present, present && !h.leaving && !h.heli_has_order, present && h.leaving};
}

// The watchers start from what is true now, so a log opens with no change lines.
void watch_seed() {
    Sl_Watch& w = session_log.watch;
    w = Sl_Watch{};
    w.screen = (u8)game_status.app_mode;
    w.phase = (u8)game_status.game_state;
    w.stage = game_status.stage_index;
    w.paused = game_status.paused;
    w.speed = game_status.game_speed;
    w.menu = ingame_menu_open;
    w.cleanup = battle_extras.cleanup_armed;
    // A log started mid-battle still reports the next bite as the first it saw.
    w.first_infection_pending = true;
    // The totals at this moment become the zero point, so infections and broken cells from before
    // the log are not counted as news.
    w.infections_base = units.total_infections;
    w.broken_base = (i64)buildings.broken_cells.size();
    w.map_key = game_status.map_key;
    w.cam_centre = camera.centre;
    w.cam_zoom = camera.zoom;
    w.cam_tilt = camera.tilt;
    w.cam_turn = camera.turn;
    sesslog_sync_helis();
}

void write_session_line() {
    std::string o;
    sl_begin(&o, "session");
    sl_session_fields(&o);
    sl_end(&o);
}

void write_header() {
    Session_Log& L = session_log;
    std::string o;
    sl_begin(&o, "header");
    o.append(",\"format\":\"quillet-session-log\",\"schema\":1,\"doc\":\"docs/session-log.md\",\"git\":");
    sl_str(&o, L.git);
    o.append(",\"file\":");
    sl_str(&o, L.path);
    o.append(",\"started\":");
    sl_utc_now(&o);
    o += ',';
    mods_json(&o);
    o.append(",\"hotkeys\":{\"start\":\"Shift+F6\",\"stop\":\"F7\"}");
    o.append(
        ",\"time\":{\"t\":\"seconds since this log started (the Shift+F6 press) -- the video timeline\","
        "\"wall\":\"unix milliseconds\",\"sim\":\"simulated seconds since the outbreak began (0 while planning); "
        "the sim runs at speed/2 x real time\"}");
    o.append(
        ",\"coords\":{\"world\":\"meters in the live world frame (its origin is the stage's crop corner, "
        "map_origin, in the map file's frame)\",\"px\":\"framebuffer pixels from the top-left of the window\","
        "\"uv\":\"px divided by the window size -- 0..1 is on screen\"}");
    o.append(
        ",\"frames\":\"fps on every line is the game's render rate at that moment; the capture's own rate is the "
        "video record's video_fps (matchlogs.py) -- video frame = round((t + offset_seconds) * video_fps)\"");
    o.append(
        ",\"cut_safety\":\"cam_moving is true from the first pan / zoom until the view has been still for 0.5 s; "
        "cam_still is the seconds at rest (0 while moving); cam_vel is the center's screen speed in px/s; "
        "zoom_vel the zoom's relative change per second\"");
    sl_session_fields(&o);
    sl_end(&o);
}

void write_footer(const char* reason) {
    Session_Log& L = session_log;
    std::string o;
    sl_begin(&o, "footer");
    o.append(",\"reason\":");
    sl_str(&o, reason);
    o.append(",\"lines\":");
    sl_int(&o, L.seq);
    o.append(",\"duration\":");
    sl_fixed(&o, sl_seconds(), 3);
    o.append(",\"git\":");
    sl_str(&o, L.git);
    o.append(",\"ended\":");
    sl_utc_now(&o);
    sl_stats_fields(&o);
    o.append(",\"counts\":{");
    // The comma goes before each entry but the first, so an empty map still gives a valid {}.
    bool first = true;
    for (const auto& [ev, n] : L.counts) {
        if (!first) o.push_back(',');
        sl_str(&o, ev);
        o.push_back(':');
        sl_int(&o, n);
        first = false;
    }
    o.push_back('}');
    sl_end(&o);
}

// ---- the watchers ----

// The cursor's path while a logged spray is held: a point every 0.1 s, the
// list halved (every second point kept) whenever it reaches 241, after which
// the points come 0.2 s apart, so a long spray stays a short line.
void watch_spray(Sl_Watch& w, f64 dt) {
    if (!w.spray_logging || !tool_state.spray_active) return;
    // Counts down in real frame time; a frame longer than the wait still adds just one point.
    w.spray_sample_left -= dt;
    if (w.spray_sample_left > 0) return;
    w.spray_sample_left = 0.1;
    w.trail.push_back({sl_seconds(), screen_to_ground(input.mouse_pos), sl_px_of_ui(input.mouse_pos), w.spray_count});
    if (w.trail.size() < 241) return;
    // Thins the list in place: keep never passes i, so no unread point is overwritten. The 241
    // points at 0 to 240 become 121, and both the first and the newest survive.
    size_t keep = 0;
    for (size_t i = 0; i < w.trail.size(); i += 2) w.trail[keep++] = w.trail[i];
    w.trail.resize(keep);
    w.spray_sample_left = 0.2;
}

// Writes one line when the countdown is armed and one when it is disarmed; frames between them
// return at the comparison.
void watch_cleanup(Sl_Watch& w) {
    const Battle_Extras& x = battle_extras;
    if (x.cleanup_armed == w.cleanup) return;
    w.cleanup = x.cleanup_armed;
    std::string o;
    sl_begin(&o, "cleanup");
    o.append(x.cleanup_armed ? ",\"state\":\"start\",\"seconds_left\":" : ",\"state\":\"stop\",\"seconds_left\":");
    sl_fixed(&o, x.cleanup_left, 1);
    o.append(",\"zombies_left\":");
    // Units still converting are counted along with the zombies.
    sl_int(&o, units.n_zombie + units.n_converting);
    sl_end(&o);
}

// Entry i of the watch belongs to vehicle i of the list, so both are walked by position. A shorter
// list drops the watch's tail, and a newcomer is only recorded: its first line comes with its next
// change of flags.
void watch_helis(Sl_Watch& w) {
    if (w.helis.size() > vehicles.list.size()) w.helis.resize(vehicles.list.size());
    for (size_t i = 0; i < vehicles.list.size(); i++) {
        const Vehicle& h = vehicles.list[i];
        std::array<bool, 3> now = heli_flags(h);
        if (i >= w.helis.size()) {
            w.helis.push_back(now);
            continue;
        }
        // A copy, because the entry is overwritten below before the next pass.
        std::array<bool, 3> was = w.helis[i];
        const char* word = nullptr;
        // One word at most for a frame. {true, false, false} to {true, true, false} is on_station,
        // and a helicopter that dies while leaving, {true, false, true} to {false, false, false},
        // is gone.
        if (now[1] && !was[1] && !now[2]) word = "on_station";
        else if (now[2] && !was[2]) word = "leaving";
        else if (was[0] && !now[0]) word = "gone";
        w.helis[i] = now;
        if (!word) continue;
        std::string o;
        sl_begin(&o, "heli");
        o.append(",\"state\":\"").append(word).append("\",\"index\":");
        sl_int(&o, (i64)i);
        o.append(",\"mags_used\":");
        sl_int(&o, h.mags_used);
        o.append(",\"at\":");
        sl_pos(&o, h.pos);
        sl_end(&o);
    }
}

const char* vehicle_word(Apc_Kind k) {
    switch (k) {
        case Apc_Kind::APC: return "apc";
        case Apc_Kind::Bus: return "bus";
        case Apc_Kind::Dozer: return "bulldozer";
        case Apc_Kind::Tank: return "tank";
    }
    // Reached only for a value outside the four kinds above.
    return "apc";
}

void vehicle_line(const Apc& a, i64 index, const char* word) {
    std::string o;
    sl_begin(&o, vehicle_word(a.kind));
    o.append(",\"state\":\"").append(word).append("\",\"index\":");
    sl_int(&o, index);
    if (a.kind == Apc_Kind::Bus) {
        o.append(",\"carried\":");
        sl_int(&o, a.carried);
    }
    o.append(",\"at\":");
    sl_pos(&o, a.pos);
    sl_end(&o);
}

// Unlike a new helicopter, a new ground vehicle gets its line, "landed", the first time it is
// seen. Those present when the log opens or the map changes were already entered by
// sesslog_sync_helis and stay silent.
void watch_vehicles(Sl_Watch& w) {
    if (w.vehicles.size() > vehicles.apcs.size()) w.vehicles.resize(vehicles.apcs.size());
    for (size_t i = 0; i < vehicles.apcs.size(); i++) {
        const Apc& a = vehicles.apcs[i];
        if (i >= w.vehicles.size()) {
            w.vehicles.push_back(a.alive);
            vehicle_line(a, (i64)i, "landed");
            continue;
        }
        // Only the step from alive to not alive goes on, so a loss is told once.
        if (!w.vehicles[i] || a.alive) continue;
        const Buildings& b = buildings;
        // Floor instead of a plain cast: a position just left of the map gives -1 and fails the
        // bounds test, where a cast would round it to cell 0.
        i64 cx = (i64)std::floor(a.pos.x * b.inv_cell), cy = (i64)std::floor(a.pos.y * b.inv_cell);
        bool inside = cx >= 0 && cy >= 0 && cx < b.cols && cy < b.rows && !b.cells.empty();
        // The inside test comes first so that the cell array is never read out of range or while
        // empty.
        bool water = inside && b.cells[(size_t)(cy * b.cols + cx)] == 4;
        // The left flag outranks the ground below: a vehicle that left is told as such even over
        // water.
        vehicle_line(a, (i64)i, a.left ? "left" : water ? "sank" : "destroyed");
        w.vehicles[i] = false;
    }
}

void watch_breach(Sl_Watch& w) {
    i64 n = (i64)buildings.broken_cells.size();
    // A list that got shorter pulls the base down with it. With base 10, a fall to 6 and then
    // growth to 9 reports 3 new cells; without this step it would report none.
    if (n < w.broken_base) w.broken_base = n;
    if (n <= w.broken_base) return;
    std::string o;
    sl_begin(&o, "wall_breach");
    o.append(",\"cells\":");
    sl_int(&o, n - w.broken_base);
    o.append(",\"points\":[");
    // Keeps the division below from dividing by zero when there is no grid.
    i64 cols = std::max<i64>(buildings.cols, 1);
    // At most eight points are listed; the cells field above carries the full number.
    for (i64 i = w.broken_base; i < n && i < w.broken_base + 8; i++) {
        i64 c = buildings.broken_cells[(size_t)i].cell;
        // Turns a cell index into the cell's centre: with 100 columns, cell 205 is column 5, row
        // 2, so (5.5, 2.5) times the cell size.
        V2 p = V2{(f32)(c % cols) + 0.5f, (f32)(c / cols) + 0.5f} * buildings.cell_size;
        if (i > w.broken_base) o.push_back(',');
        sl_pos(&o, p);
    }
    o.push_back(']');
    sl_end(&o);
    w.broken_base = n;
}

// Follows the view from frame to frame and writes one line after it has come to rest, not while it
// moves.
void watch_camera(Sl_Watch& w, f64 dt) {
    V2 c = camera.centre;
    f32 z = camera.zoom;
    // World distance times zoom gives screen pixels: 0.5 m at zoom 4 is 2 px, which counts as
    // movement.
    V2 d = (c - w.cam_centre) * z;
    // Small jitter is ignored: it takes more than 1 px of pan, 0.1 % of zoom, or about a tenth of
    // a degree of tilt or turn.
    bool moved = std::fabs(d.x) > 1 || std::fabs(d.y) > 1 ||
                 std::fabs(z - w.cam_zoom) > std::max(w.cam_zoom, 0.0001f) * 0.001f ||
                 std::fabs(camera.tilt - w.cam_tilt) > 0.00175f || std::fabs(camera.turn - w.cam_turn) > 0.00175f;
    w.cam_tilt = camera.tilt;
    w.cam_turn = camera.turn;
    // A frame with no elapsed time keeps the previous velocities, as the divisions below need dt
    // above zero.
    if (dt > 0) {
        w.cam_vel = moved ? d * (f32)(1 / dt) : V2{0, 0};
        w.zoom_vel = moved ? (f32)((z - w.cam_zoom) / std::max(w.cam_zoom, 0.0001f) / dt) : 0.0f;
    }
    w.cam_centre = c;
    w.cam_zoom = z;
    if (moved) {
        w.moved_since_line = true;
        w.cam_moving = true;
        w.cam_still = 0;
        return;
    }
    w.cam_still += dt;
    // moved_since_line lets a rest produce a single line, and only after a movement; a view that
    // has not moved since the log opened writes none.
    if (!w.moved_since_line || w.cam_still < 0.5) return;
    w.moved_since_line = false;
    w.cam_moving = false;
    std::string o;
    sl_begin(&o, "camera");
    o.append(",\"center\":");
    sl_pair(&o, c, 1);
    Rect v = view_world_bounds(camera_view_build(), install_world.world_size);
    o.append(",\"view\":{\"x0\":");
    sl_fixed(&o, v.min.x, 1);
    o.append(",\"y0\":");
    sl_fixed(&o, v.min.y, 1);
    o.append(",\"x1\":");
    sl_fixed(&o, v.max.x, 1);
    o.append(",\"y1\":");
    sl_fixed(&o, v.max.y, 1);
    o.append("},\"meters_per_px\":");
    sl_fixed(&o, 1.0 / std::max(z, 0.0001f), 4);
    // The tilt is written as the view uses it, within the tilt the camera allows.
    o.append(",\"tilt_deg\":");
    sl_fixed(&o, std::clamp(camera.tilt, 0.0f, max_tilt()) * 57.29578, 1);
    o.append(",\"turn_deg\":");
    sl_fixed(&o, camera.turn * 57.29578, 1);
    sl_end(&o);
}

}  // namespace

// Rebuilds both lists in the vehicles' own order, which watch_helis and watch_vehicles rely on
// when they compare by index.
void sesslog_sync_helis() {
    Sl_Watch& w = session_log.watch;
    w.helis.clear();
    for (const Vehicle& h : vehicles.list) w.helis.push_back(heli_flags(h));
    w.vehicles.clear();
    for (const Apc& a : vehicles.apcs) w.vehicles.push_back(a.alive);
}

void sesslog_flush() {
    Session_Log& L = session_log;
    Sesslog_File& F = sesslog_file;
    if (L.pending.empty()) return;
    std::string lines;
    // Empties pending before the write, so a failed write is not tried again with the same lines.
    lines.swap(L.pending);
    if (!F.stream) return;
    bool ok = fwrite(lines.data(), 1, lines.size(), F.stream) == lines.size();
    // The flush is the left operand so that it runs even after a short write.
    ok = fflush(F.stream) == 0 && ok;
    if (!ok && !F.write_failed) {
        F.write_failed = true;
        // Fetched before fprintf, which may change errno.
        const char* why = strerror(errno);
        fprintf(stderr, "session log: write %s: %s\n", L.path.c_str(), why);
        char text[FLASH_BYTES + 1];
        snprintf(text, sizeof text, "SESSION LOG: WRITE FAILED: %s", why);
        flash_raise(text, false);
    }
}

void sesslog_start() {
    Session_Log& L = session_log;
    // Must come before the reset below, which would wipe the old log's pending lines and counts
    // before its footer was written.
    if (L.open) sesslog_stop("restarted");
    // Leaves open false, so if the file cannot be created the record simply stays closed.
    L = Session_Log{};
    std::string git = sesslog_git_version();
    snprintf(L.git, sizeof L.git, "%s", git.c_str());
    std::string error;
    if (!sesslog_file_open(git, &error)) {
        const std::string& path = L.path;
        char cwd[1024] = "?";
        // A failed getcwd leaves the buffer's content undefined, so the placeholder is written
        // again.
        if (!getcwd(cwd, sizeof cwd)) snprintf(cwd, sizeof cwd, "?");
        fprintf(stderr, "session log: could not open %s (cwd %s): %s\n", path.c_str(), cwd, error.c_str());
        char text[FLASH_BYTES + 1];
        snprintf(text, sizeof text, "SESSION LOG: COULD NOT OPEN %s: %s", path.c_str(), error.c_str());
        flash_raise(text, false);
        return;
    }
    fprintf(stderr, "session log: started %s\n", L.path.c_str());
    // Needs the reset and the open behind it: from here on the watchers compare against these
    // values.
    watch_seed();
    write_header();
    flash_raise("SESSION LOG STARTED (F7 finishes it)", false);
}

void sesslog_stop(const char* reason) {
    Session_Log& L = session_log;
    if (!L.open) return;
    write_footer(reason);
    i64 lines = L.seq;
    sesslog_file_close();
    fprintf(stderr, "session log: finished %s (%lld lines, %s)\n", L.path.c_str(), (long long)lines, reason);
    L.watch.map_key.clear();
    flash_raise("SESSION LOG SAVED", false);
}

// The lists are cleared even when no log is open, since sesslog_stop returns early then. It goes
// first because the footer reads the counts.
void sesslog_shutdown() {
    sesslog_stop("quit");
    session_log.counts = {};
    session_log.watch = Sl_Watch{};
}

void sesslog_stop_key(const char* stop_label, const char* start_label) {
    if (session_log.open) {
        sesslog_stop(stop_label);
        return;
    }
    char text[FLASH_BYTES + 1];
    snprintf(text, sizeof text, "NO SESSION LOG OPEN (%s starts one)", start_label);
    flash_raise(text, false);
}

namespace {

// Compares in a fixed order: screen, map, phase, pause, speed and menu on any screen, then the
// battle and the camera in play only.
void watchers_step() {
    Session_Log& L = session_log;
    if (!L.open) return;
    Sl_Watch& w = L.watch;
    i64 now = clock_steady_ns();
    // Real time from the steady clock, so it keeps running while the game is paused.
    f64 dt = (f64)(now - L.last_frame_ns) * 1e-9;
    L.last_frame_ns = now;
    // The first reading is taken as it is, later ones are smoothed: at 60 fps, one frame at 30
    // gives 0.1 * 30 + 0.9 * 60 = 57.
    if (dt > 0) L.fps = L.fps <= 0 ? 1 / dt : 0.1 * (1 / dt) + 0.9 * L.fps;
    L.battle_seconds = stage_globals.battle_time;
    watch_spray(w, dt);

    if ((u8)game_status.app_mode != w.screen) {
        sl_simple("screen", "from", sl_screen_name((App_Mode)w.screen), "to", sl_screen_name(game_status.app_mode));
        w.screen = (u8)game_status.app_mode;
    }
    if (w.map_key != game_status.map_key) {
        w.map_key = game_status.map_key;
        write_session_line();
        // The vehicles and broken cells now belong to another map; taking them as the new starting
        // point keeps them from being reported as arrivals and breaches.
        sesslog_sync_helis();
        w.broken_base = (i64)buildings.broken_cells.size();
    }
    if ((u8)game_status.game_state != w.phase || game_status.stage_index != w.stage) sesslog_phase("unlabelled", game_status.game_state);
    if (game_status.paused != w.paused) {
        sl_simple(game_status.paused ? "pause" : "resume");
        w.paused = game_status.paused;
    }
    if (game_status.game_speed != w.speed) {
        std::string o;
        sl_begin(&o, "speed");
        o.append(",\"from\":");
        sl_int(&o, w.speed);
        o.append(",\"to\":");
        sl_int(&o, game_status.game_speed);
        o.append(",\"real_time_factor\":");
        // Speed 2 is real time, so speed 3 gives 1.50.
        sl_fixed(&o, game_status.game_speed * 0.5, 2);
        sl_end(&o);
        w.speed = game_status.game_speed;
    }
    if (ingame_menu_open != w.menu) {
        sl_simple("menu", "state", ingame_menu_open ? "open" : "closed");
        w.menu = ingame_menu_open;
    }
    // Off the play screen the watchers below stand still and keep their last values.
    if (game_status.app_mode != App_Mode::Play) return;
    watch_cleanup(w);
    const bool playing = game_status.game_state == Game_State::Playing;
    // Counted from the log's start: with a base of 40 and a total of 43 the line says 3. The flag
    // then stays down for the rest of the log.
    if (playing && w.first_infection_pending && units.total_infections > w.infections_base) {
        std::string o;
        sl_begin(&o, "first_infection");
        o.append(",\"infections\":");
        sl_int(&o, units.total_infections - w.infections_base);
        sl_end(&o);
        w.first_infection_pending = false;
    }
    watch_breach(w);
    watch_helis(w);
    watch_vehicles(w);
    if (playing && !game_status.paused && !ingame_menu_open) {
        // Runs only in an unpaused battle with the menu closed, so a pause stretches the gap
        // between snapshots. The wait is real seconds, whatever the game speed.
        w.snapshot_left -= dt;
        if (w.snapshot_left <= 0) {
            w.snapshot_left = 5;
            std::string o;
            sl_begin(&o, "snapshot");
            sl_stats_fields(&o);
            sl_end(&o);
        }
    }
    watch_camera(w, dt);
}

}  // namespace

void sesslog_frame() {
    if (!session_log.open) return;
    sesslog_flush();
    watchers_step();
    sesslog_flush();
}
