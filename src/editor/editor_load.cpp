/*
 * Opens a map for editing by filling the shared builder and editor state from up to four files.
 * editor_load_files reads the map first, and a failure there returns before the builder is
 * touched. The campaign comes next, because its stages are placed against the bounds of the loaded
 * map, and then the reference image and the dismissed warnings. These last three may be absent or
 * unreadable without failing the open. The text parsers share each_line and skip a line they can't
 * use instead of rejecting the file.
 */
#include "editor/editor_load.h"

#include <cmath>
#include <cstdint>

#include "config/config.h"
#include "editor/editor_files.h"
#include "editor/editor_ref.h"
#include "editor/editor_doc.h"
#include "editor/editor_state.h"
#include "editor/editor_view.h"
#include "editor/editor_warnings.h"
#include "install/builder.h"
#include "install/builder_tiles.h"
#include "lang/lang.h"
#include "map/dedupe.h"
#include "map/osm.h"
#include "platform/files.h"
#include "state/menu_status.h"

namespace {

// Calls f(line) for each line of text (split at "\n", a trailing "\r"
// dropped, trimmed), at most max_lines of them.
template <typename F>
void each_line(std::string_view text, size_t max_lines, F f) {
    // Blank lines reach f as empty views and count towards max_lines, but a final "\n" adds no
    // extra line: "a\n\nb\n" gives "a", "" and "b".
    size_t lines = 0;
    while (!text.empty() && lines < max_lines) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(ini_trim(line));
        ++lines;
    }
}

// A whole decimal number that is finite; false otherwise.
bool finite_number(std::string_view s, f64* out) {
    // On failure *out keeps its old value, so a caller's default survives a bad number.
    bool whole = false;
    f64 v = parse_number(s, &whole);
    if (!whole || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A finite number that also fits an f32.
bool finite_f32(std::string_view s, f32* out) {
    // The check is made on the narrowed value: 1e39 is finite as an f64 but not as an f32.
    f64 v;
    if (!finite_number(s, &v) || !std::isfinite((f32)v)) return false;
    *out = (f32)v;
    return true;
}

bool coord_ok(f64 v) { return std::isfinite(v) && std::fabs(v) < ED_COORD_LIMIT; }

}  // namespace

void builder_load_campaign(const Campaign& c) {
    Builder_State& b = builder;
    b.stages.clear();
    b.cur_stage = 0;
    // Stage points in the campaign count from the map's lower bounds corner, so that corner is
    // added to each one. The bounds must be up to date before this runs.
    V2 o = b.bounds.min;
    for (const Campaign_Stage& cs : c.stages) {
        Builder_Stage s;
        s.uid = ++stage_uid_counter;
        for (V2 p : cs.outline) s.outline.push_back({p.x + o.x, p.y + o.y});
        for (Stage_Spawn sp : cs.spawns) {
            sp.pos = {sp.pos.x + o.x, sp.pos.y + o.y};
            s.spawns.push_back(sp);
        }
        each_line(cs.override, SIZE_MAX, [&](std::string_view line) {
            // Split at the first "=", so "a = b=c" gives the key "a" and the value "b=c". A line
            // without "=" is dropped.
            size_t eq = line.find('=');
            if (eq == std::string_view::npos) return;
            s.settings.push_back({std::string(ini_trim(line.substr(0, eq))), std::string(ini_trim(line.substr(eq + 1)))});
        });
        b.stages.push_back(std::move(s));
    }
    b.cur_stage = 0;
    b.stage_sel_kind = 0;
    b.stage_sel_index = -1;
    b.stage_view_dirty = true;
}

Ed_Ref_File editor_ref_parse(std::string_view text) {
    Ed_Ref_File r;
    each_line(text, ED_SIDE_FILE_ENTRIES, [&](std::string_view line) {
        if (line.empty() || line[0] == '#') return;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        std::string_view key = ini_trim(line.substr(0, eq)), val = ini_trim(line.substr(eq + 1));
        f32 f;
        if (key == "lon") {
            // When a key is repeated the last line wins, and a bad last value clears has_lon even
            // if an earlier line was good.
            r.has_lon = finite_number(val, &r.lon);
        } else if (key == "lat") {
            r.has_lat = finite_number(val, &r.lat);
        } else if (key == "path") {
            r.path = val;
        } else if (key == "width") {
            if (finite_f32(val, &f)) r.width = std::fmin(std::fmax(f, 1.0f), 100000.0f);
        } else if (key == "turn") {
            if (finite_f32(val, &f)) {
                // Brings the turn into the range above -180 up to and including 180. fmod keeps
                // the sign, so 270 becomes -90, -270 becomes 90 and -180 becomes 180.
                f = std::fmod(f, 360.0f);
                if (f <= -180.0f) f += 360.0f;
                if (f > 180.0f) f -= 360.0f;
                r.turn = f;
            }
        } else if (key == "opacity") {
            if (finite_f32(val, &f)) r.opacity = std::fmin(std::fmax(f, 0.1f), 1.0f);
        } else if (key == "shown") {
            r.shown = val != "0";
        }
    });
    return r;
}

void editor_ref_restore(std::string_view stem) {
    std::string text;
    if (!file_read_all(mymaps_ref_path(stem), &text, ED_SIDE_FILE_MAX)) return editor_ref_clear();
    Ed_Ref_File r = editor_ref_parse(text);
    if (r.path.empty() || !r.has_lon || !r.has_lat || !coord_ok(r.lon) || !coord_ok(r.lat)) return editor_ref_clear();
    Ed_Ref_Image& ref = editor.ref;
    // With the same picture already loaded only its placement is updated; another path clears the
    // old image here and starts loading at the end, once the placement is set.
    bool same = ref.loaded && ref.path == r.path;
    if (!same) {
        editor_ref_clear();
        ref.path = r.path;
    }
    ref.centre = ed_degrees_to_map(r.lon, r.lat);
    ref.width = r.width;
    ref.turn = r.turn;
    ref.opacity = r.opacity;
    ref.shown = r.shown;
    ref.placed = true;
    ref.missing = false;
    if (!same) editor_ref_start(ref.path, true);
}

void editor_warn_parse(std::string_view text, std::vector<std::pair<f64, f64>>* out) {
    // Entries count, not lines: the comment line and skipped lines take none.
    size_t taken = 0;
    each_line(text, SIZE_MAX, [&](std::string_view line) {
        if (taken >= ED_SIDE_FILE_ENTRIES || line.empty() || line[0] == '#') return;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || ini_trim(line.substr(0, eq)) != "bridge") return;
        std::string_view v = ini_trim(line.substr(eq + 1));
        // There is room for a third field only to notice it: "1 2" gives n = 2 and is taken, "1 2
        // 3" gives n = 3 and is refused.
        std::string_view fields[3];
        size_t n = 0;
        while (n < 3) {
            size_t start = v.find_first_not_of(" \t");
            if (start == std::string_view::npos) break;
            v.remove_prefix(start);
            size_t end = v.find_first_of(" \t");
            fields[n++] = v.substr(0, end);
            v = end == std::string_view::npos ? std::string_view() : v.substr(end);
        }
        f64 x, y;
        if (n != 2 || !finite_number(fields[0], &x) || !finite_number(fields[1], &y)) return;
        if (!coord_ok(x) || !coord_ok(y)) return;
        out->push_back({x, y});
        ++taken;
    });
}

void editor_warn_restore(std::string_view stem) {
    // Cleared before the read, so a map without a ".warn" file doesn't inherit the last map's
    // dismissals.
    editor.dismissed_bridges.clear();
    std::string text;
    if (!file_read_all(mymaps_warn_path(stem), &text, ED_WARN_FILE_MAX)) return;
    editor_warn_parse(text, &editor.dismissed_bridges);
}

bool editor_load_files(const std::string& map_path, const std::string& cmp_path, std::string_view stem) {
    Osm_Map map;
    if (!cache_read(map_path, false, &map).ok) {
        std::string_view text = lang_fill("editor.open_failed", {{"name", stem}});
        set_menu_status(text);
        editor_status_set("editor.open_failed", true, {{"name", stem}});
        return false;
    }
    // rfind from position 0 is a prefix test: buildings are deduplicated only for maps outside
    // "maps/".
    if (map_path.rfind("maps/", 0) != 0) osm_dedupe_buildings(&map);
    builder_load_map(map, stem);
    editor_map_settings_clear();

    Builder_State& b = builder;
    std::string name;
    std::string text;
    if (file_read_all(cmp_path, &text, CAMPAIGN_FILE_MAX)) {
        Campaign c = campaign_parse(text);
        text.clear();
        builder_bounds_update();
        // Degrees of the lower bounds corner: with origin 10, scale 100000 and min.x -500 this is
        // 9.995. campaign_shift gets this corner, and builder_load_campaign then adds bounds.min.
        // A zero scale falls back to the origin instead of dividing.
        f64 lon = b.geo_origin[0] + (b.geo_scale[0] != 0 ? b.bounds.min.x / b.geo_scale[0] : 0);
        f64 lat = b.geo_origin[1] + (b.geo_scale[1] != 0 ? b.bounds.min.y / b.geo_scale[1] : 0);
        campaign_shift(&c, lon, lat, b.geo_scale[0], b.geo_scale[1]);
        builder_load_campaign(c);
        Ed_Map_Settings& s = editor.settings;
        s.difficulty = c.difficulty;
        s.subtitle = c.subtitle;
        s.people_per_building_area = c.people_per_building_area;
        s.welcome = c.welcome;
        s.ground = c.ground;
        s.buildings = c.buildings;
        name = c.name;
    }
    builder_cur_stage();
    builder_mark_tiles_from_geometry();

    editor.map_stem = stem;
    editor.display_name = name.empty() ? std::string(stem) : name;
    // Cleared on every successful open; editor_load_game sets both again afterwards for an entry
    // that isn't the player's own map.
    editor.dev_stem.clear();
    editor.dev_cmp_path.clear();
    editor_doc_reset();
    editor.dirty = false;
    builder_view_fit(0);
    editor_status_set("editor.status.opened", false, {{"name", stem}});
    editor_ref_restore(stem);
    editor_warnings_clear();
    editor_warn_restore(stem);
    osm_map_destroy(&map);
    return true;
}
