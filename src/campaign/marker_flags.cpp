/*
 * Keeps the flags for broken walls in memory and in a text file for each map key and stage. A
 * battle's marks wait in broken_wall_marks until planting turns them into entries of marker_flags,
 * and planting and the console commands then save the file. Flags are held in the map frame, so
 * install_world.crop_offset is added when one is planted and subtracted when it is compared with
 * zones or handed out. Loading needs the zones in place first, because it drops flags that are not
 * by a wall.
 */
#include "campaign/marker_flags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "install/install.h"
#include "platform/files.h"
#include "state/flash.h"
#include "zones/safezone.h"

std::vector<Marker_Flag> marker_flags;
std::vector<Broken_Cell> broken_wall_marks;

namespace {

std::string flags_folder() { return std::string(save_tree()) + "/flags"; }

// Play outside a campaign uses stage 0. Without a map key the path is empty, and loading and
// saving then leave the files alone.
std::string current_path() {
    return flags_stage_path(game_status.map_key, campaign_run.active ? campaign_run.stage : 0);
}

// A whole word read as a 32-bit float.
bool word_f32(std::string_view w, f32* out) {
    // from_chars refuses a leading plus sign, so it is taken off first.
    if (!w.empty() && w[0] == '+') w.remove_prefix(1);
    if (w.empty()) return false;
    auto r = std::from_chars(w.data(), w.data() + w.size(), *out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// The distance is squared, so the limit of 9 means 3 m. w is in the world frame, like the zones.
bool by_a_wall(V2 w) {
    for (const Safe_Zone& z : zone_state.zones)
        if (z.corners.size() >= 2 && outline_dist2(z, w) <= 9.0f) return true;
    return false;
}

}  // namespace

std::string flags_stage_path(std::string_view key, i64 stage) {
    if (key.empty()) return "";
    return flags_folder() + "/" + sanitize_key(key) + "-" + std::to_string(stage) + ".flags";
}

std::string flags_text() {
    std::string t;
    char buf[128];
    for (const Marker_Flag& f : marker_flags) {
        snprintf(buf, sizeof buf, "%.3f %.3f %.4f\n", f.pos.x, f.pos.y, f.alpha);
        t += buf;
    }
    return t;
}

void flags_save() {
    std::string path = current_path();
    if (path.empty()) return;
    if (marker_flags.empty()) {
        if (path_exists(path) && save_clear_way(FLAGS_FILE, path)) file_delete(path);
        return;
    }
    save_write(FLAGS_FILE, path, flags_text());
}

void flags_renumber(std::string_view key, std::span<const i64> old_of_new, i64 old_count) {
    if (key.empty()) return;
    // A negative count would turn into a huge size in the casts below.
    old_count = std::max<i64>(old_count, 0);
    // Every old file is read before any is written: stages may swap places.
    std::vector<std::string> texts((size_t)old_count);
    std::vector<u8> found((size_t)old_count, 0);
    for (i64 i = 0; i < old_count; ++i) {
        std::string path = flags_stage_path(key, i);
        // A link or a file that does not read counts as a stage without flags.
        found[(size_t)i] = !path_is_link(path) && save_read(FLAGS_FILE, path, &texts[(size_t)i]);
    }
    // With old_of_new {1, 0} the two stages swap texts. With {0, -1, 1} stage 0 stays untouched,
    // stage 1 is new and loses the file at its index, and stage 2 gets the text old stage 1 had.
    for (size_t w = 0; w < old_of_new.size(); ++w) {
        i64 from = old_of_new[w];
        if (from == (i64)w) continue;
        std::string path = flags_stage_path(key, (i64)w);
        if (from < 0 || from >= old_count || !found[(size_t)from]) {
            // A new stage, or one that had no flags: no other stage's flags stay at its index.
            if (path_exists(path) && !path_is_link(path) && save_clear_way(FLAGS_FILE, path)) file_delete(path);
            continue;
        }
        if (!save_write(FLAGS_FILE, path, texts[(size_t)from]))
            std::printf("flags: could not move the flags of stage %lld to %s\n", (long long)from + 1, path.c_str());
    }
}

namespace {

// A flag's line: three numbers, the position's finite.
bool flag_line_read(std::string_view line, f32 v[3]) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    int n = 0;
    size_t i = 0;
    bool ok = true;
    // Reading ends at the first word that is no number or at the line's end; words after the third
    // are ignored.
    while (n < 3 && ok) {
        while (i < line.size() && space(line[i])) i++;
        size_t start = i;
        while (i < line.size() && !space(line[i])) i++;
        if (i == start) break;
        ok = word_f32(line.substr(start, i - start), &v[n]);
        if (ok) n++;
    }
    return n == 3 && std::isfinite(v[0]) && std::isfinite(v[1]);
}

}  // namespace

Save_Fault flags_judge(std::string_view bytes) {
    return save_judge_lines(bytes, [](std::string_view line) {
        f32 v[3] = {};
        return flag_line_read(line, v);
    });
}

void flags_parse(std::string_view text, V2 offset) {
    while (!text.empty()) {
        size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        f32 v[3] = {};
        // A bad line is passed over alone, and the good ones around it still count.
        if (!flag_line_read(line, v)) continue;
        V2 pos{v[0], v[1]};
        // The file's position is in the map frame, so the offset comes off for the test only; the
        // flag keeps the position as read.
        if (!by_a_wall(pos - offset)) continue;
        // clamp would let a NaN through, so that becomes 0 first. An infinite opacity clamps to 0
        // or 1.
        f32 a = std::isnan(v[2]) ? 0.0f : std::clamp(v[2], 0.0f, 1.0f);
        marker_flags.push_back(Marker_Flag{pos, a});
    }
}

void flags_load() {
    // Cleared before the early returns, so a stage without a readable file does not show the last
    // stage's flags.
    marker_flags.clear();
    std::string path = current_path();
    if (path.empty()) return;
    std::string text;
    if (!save_read(FLAGS_FILE, path, &text)) return;
    flags_parse(text, install_world.crop_offset);
}

bool broken_wall_mark_less(const Broken_Cell& a, const Broken_Cell& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.cell < b.cell;
}

void capture_broken_wall_marks() { broken_wall_marks = buildings.broken_cells; }

void plant_broken_wall_flags() {
    if (broken_wall_marks.empty()) return;
    const Buildings& b = buildings;
    // Cells of the barricades standing now; a mark whose cell is in none of them gets no flag.
    std::unordered_set<i64> walls;
    for (const Barricade& w : b.barricades) walls.insert(w.cells.begin(), w.cells.end());
    // The earliest breach must come first: it sets the start of the fade and wins over later marks
    // within the merge radius.
    std::vector<Broken_Cell> marks = broken_wall_marks;
    std::sort(marks.begin(), marks.end(), broken_wall_mark_less);
    f32 r = std::max(config.barricade_flag_merge_radius, b.cell_size);
    f32 m = std::clamp(config.barricade_flag_min_alpha, 0.0f, 1.0f);
    // The floor keeps the division by the fade time below from dividing by zero.
    f32 f = std::max(config.barricade_flag_fade_seconds, 0.0001f);
    bool t0_set = false;
    i64 t0 = 0;
    V2 offset = install_world.crop_offset;
    for (const Broken_Cell& mk : marks) {
        if (b.cols <= 0 || !walls.count(mk.cell)) continue;
        // The cell index becomes the cell's centre in the map frame: with 100 columns, cell 205 is
        // column 5 of row 2, so its centre lies 5.5 and 2.5 cells in, plus the offset.
        V2 p = V2{((f32)(mk.cell % b.cols) + 0.5f) * b.cell_size, ((f32)(mk.cell / b.cols) + 0.5f) * b.cell_size} + offset;
        bool near = false;
        // The list holds flags from earlier runs as well as those just planted, so neither kind
        // gets a neighbour within r.
        for (const Marker_Flag& fl : marker_flags) {
            V2 d = fl.pos - p;
            if (d.x * d.x + d.y * d.y <= r * r) {
                near = true;
                break;
            }
        }
        if (near) continue;
        // Time counts from the first mark that is planted, not from one merged away, so the first
        // new flag is opaque.
        if (!t0_set) {
            t0 = mk.tick;
            t0_set = true;
        }
        // Ticks over 30 are seconds. With a floor of 0.25 and a fade of 60 s, a mark 900 ticks
        // after the first gets 1 - 30/60 * 0.75 = 0.625; from 60 s on the clamp holds it at 0.25.
        f32 a = 1.0f - ((f32)(mk.tick - t0) / 30.0f) / f * (1.0f - m);
        marker_flags.push_back(Marker_Flag{p, std::clamp(a, m, 1.0f)});
    }
    broken_wall_marks.clear();
    flags_save();
}

void stage_marks_clear() {
    marker_flags.clear();
    broken_wall_marks.clear();
}

std::vector<V2> stage_flag_points() {
    std::vector<V2> out;
    out.reserve(marker_flags.size());
    for (const Marker_Flag& f : marker_flags) out.push_back(f.pos - install_world.crop_offset);
    return out;
}

// The index counts in the order stage_flag_points gives. Later flags move down by one, so several
// removals must go from the highest index down. The file is not saved here.
void stage_flag_remove(i64 index) {
    if (index < 0 || index >= (i64)marker_flags.size()) return;
    marker_flags.erase(marker_flags.begin() + index);
}

// Neither the merge radius nor the distance to a wall is checked here, but the next flags_load
// drops the flag if no wall is near.
void console_plant_flag(V2 cursor_world) {
    marker_flags.push_back(Marker_Flag{cursor_world + install_world.crop_offset, 1.0f});
    flags_save();
    char buf[256];
    snprintf(buf, sizeof buf, "flag planted (%lld on the map)", (long long)marker_flags.size());
    flash_raise(buf, false);
}

void console_clear_flags() {
    i64 n = (i64)marker_flags.size();
    marker_flags.clear();
    broken_wall_marks.clear();
    flags_save();
    char buf[256];
    snprintf(buf, sizeof buf, "%lld flags pulled", (long long)n);
    flash_raise(buf, false);
}
