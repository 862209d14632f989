// Index: the save command and its checks (frame thread); the job's thread
// body and the developer copy; the finish (frame thread); the saved stage
// uids and the progress that follows a new stage order.
#include "editor/editor_saving.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "campaign/campaign.h"
#include "campaign/campaign_rename.h"
#include "campaign/player_maps.h"
#include "campaign/scenario_list.h"
#include "install/stage_outline.h"
#include "campaign/stage_renumber.h"
#include "config/config.h"
#include "core/str_cat.h"
#include "editor/editor_check.h"
#include "editor/editor_crowd.h"
#include "editor/editor_doc.h"
#include "editor/editor_files.h"
#include "editor/editor_play.h"
#include "editor/editor_ref.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_warnings.h"
#include "install/builder.h"
#include "install/builder_assemble.h"
#include "install/grid_bake.h"
#include "install/map_world.h"
#include "lang/lang.h"
#include "map/dedupe.h"
#include "platform/files.h"
#include "text/text_measure.h"

// Outcome of the latest finished save. A save refused before its job starts shows a status but
// leaves this unchanged.
Ed_Save_Report ed_save_last;

namespace {

// Set from the start of a save until its finish or abandonment, and touched by the frame thread
// alone; the worker gets the pointer as its argument. While it is set, no second save starts.
Ed_Save_Job* save_job = nullptr;
// Must be joined before the next save assigns to it, since assigning over a joinable std::thread
// ends the program.
std::thread save_thread;

i64 element_count() {
    const Builder_State& b = builder;
    // No-civilian circles alone make no map.
    return (i64)(b.buildings.size() + b.roads.size() + b.water_areas.size() + b.water_lines.size() + b.greens.size());
}

// The join comes first because the worker writes into the job until its last statement. The
// joinable test lets callers join earlier themselves.
void job_free(Ed_Save_Job* job) {
    if (save_thread.joinable()) save_thread.join();
    delete job;
}

// One "key = value" line per setting, in the stage's order; a stage without settings gives an
// empty text.
std::string override_text(const Builder_Stage& s) {
    std::string t;
    for (const Stage_Setting& k : s.settings) str_appendf(&t, "%s = %s\n", k.key.c_str(), k.value.c_str());
    return t;
}

// The campaign file's text for the job, naming `map_key` as its map.
std::string job_campaign_text(const Ed_Save_Job& j, std::string_view map_key) {
    // Reads only the job, never the editor's state, so the worker can call it while the player
    // goes on editing. It is used with the player's map name and again with the developer map's
    // stem. land_km2 must already be measured by then.
    Campaign c;
    c.name = j.title.empty() ? j.name : j.title;
    c.map = std::string(map_key);
    c.origin_lon = j.map.origin_lon;
    c.origin_lat = j.map.origin_lat;
    c.map_mx = j.map.mx;
    c.map_my = j.map.my;
    c.geo_valid = true;
    for (const Ed_Save_Stage& s : j.stages) {
        Campaign_Stage& cs = c.stages.emplace_back();
        cs.override = s.overrides;
        cs.spawns = s.spawns;
        cs.outline = s.outline;
    }
    c.difficulty = j.settings.difficulty;
    c.land_km2 = j.land_km2;
    c.subtitle = j.settings.subtitle;
    c.people_per_building_area = j.settings.people_per_building_area;
    c.welcome = j.settings.welcome;
    c.civilians = j.crowd;
    c.ground = j.settings.ground;
    c.buildings = j.settings.buildings;
    return campaign_write_text(c);
}

// Land inside the last stage of a map of several stages: the map just
// written is read back and installed into a scratch world (whose obstacle
// grid is baked on the way, so the first play starts quicker).
void measure_land(Ed_Save_Job* j, const std::string& map_path) {
    const size_t n = j->stages.size();
    // With a single stage there is nothing to measure, and land_km2 keeps the value the job came
    // with.
    if (n < 2) return;
    std::vector<V2> ring;
    const std::vector<V2>& last = j->stages[n - 1].outline;
    // Fewer than three points enclose no area, so such a stage gets a ring fitted round the stage
    // before it, or with no previous ring when that one has no outline either.
    if (last.size() >= 3) {
        spline_sample_closed(last, &ring);
    } else {
        std::span<const V2> prev;
        if (j->stages[n - 2].outline.size() >= 3) prev = j->stages[n - 2].outline;
        std::vector<V2> fitted;
        Fit_Result fit = stage_fit_rings(j->map, j->fit_margin, prev, &fitted);
        spline_sample_closed(fitted, &ring);
        if (fit.clamp) outline_clamp(&ring, fit.lo, fit.hi);
    }
    Osm_Map read;
    if (!cache_read(map_path, false, &read).ok) return;
    // Only a path that does not begin with "maps/" gets its duplicate buildings removed after
    // reading.
    if (map_path.rfind("maps/", 0) != 0) osm_dedupe_buildings(&read);
    Buildings scratch;
    buildings_install(&scratch, read, Par_Runner{});
    grid_bake_save(map_path, &scratch, j->maps_dir, j->cache_dir);
    const f64 cell = scratch.cell_size;
    // Cells times cell area gives square metres, then square kilometres: 250,000 land cells of 2 m
    // a side are 250,000 * 4 / 1,000,000 = 1 km2.
    j->land_km2 = (f32)((f64)buildings_land_cells(&scratch, ring, Par_Runner{}) * cell * cell / 1000000.0);
    buildings_free(&scratch);
    osm_map_destroy(&read);
}

// The developer copy into the game's own folders.
void save_dev(Ed_Save_Job* j) {
    // Each early return leaves dev_saved unset. The player's own map and campaign file are already
    // written by then, so a failure here does not undo them.
    if (!dir_make_all(j->maps_dir)) return;
    Map_Save_Result m = osm_save_map(j->maps_dir, j->dev_stem, j->map);
    if (!m.ok) return;
    j->dev_map_path = j->maps_dir + "/" + j->dev_stem + ".map";
    // Names the map by the stem osm_save_map returned, so the campaign points at the file really
    // written.
    const std::string text = job_campaign_text(*j, m.stem);
    const std::string& title = j->title.empty() ? j->name : j->title;
    if (!j->dev_cmp_path.empty()) {
        Rename_Target t = dev_cmp_rename_target(j->dev_cmp_path, title);
        if (t.rename) {
            if (dev_cmp_rename_clash(j->dev_cmp_path, title)) {
                j->rename_clash = true;
                return;
            }
            // When the old file is gone there is nothing to move: the text is simply written under
            // the new name, and old_dev_cmp_path stays empty so no rename is announced.
            if (path_exists(j->dev_cmp_path)) {
                if (!file_rename(j->dev_cmp_path, t.path)) return;
                j->old_dev_cmp_path = j->dev_cmp_path;
            }
            // Recorded before the write, so the editor follows a rename that happened even if
            // writing the text then fails.
            j->new_dev_cmp_path = t.path;
        }
        j->dev_saved = write_file_atomic(t.path, text);
        return;
    }
    // The first developer save picks the folder by stage count: two or more stages make a ".cmp"
    // campaign, one makes a ".scn" scenario.
    const bool campaign = j->stages.size() >= 2;
    const std::string& folder = campaign ? j->campaigns_dir : j->scenarios_dir;
    if (!dir_make_all(folder)) return;
    const std::string path = folder + "/" + scenario_sanitize(title) + (campaign ? ".cmp" : ".scn");
    if (write_file_atomic(path, text)) {
        j->new_dev_cmp_path = path;
        j->dev_saved = true;
    }
}

// Shows the message and also records its key in ed_save_last, which keeps the outcome of a
// finished save.
void take_status(std::string_view key, bool error, std::initializer_list<Lang_Pair> pairs = {}) {
    editor_status_set(key, error, pairs);
    ed_save_last.status = std::string(key);
}

}  // namespace

// ---- the save command ----

void editor_save_or_act(u8 act) {
    Editor_State& e = editor;
    if (element_count() == 0) return editor_status_set("editor.status.empty", true);
    // A map without a file name first asks for one; name_then keeps the requested act so it can go
    // on once the name is given.
    if (e.map_stem.empty()) {
        e.modal = Ed_Modal::Name;
        e.name_then = act;
        e.name_buf = std::string(text_cut_bytes(e.display_name, ED_NAME_MAX));
        return;
    }
    // Save always writes. The other actions write only when there are unsaved edits or the files
    // are missing; otherwise they go straight on with what is on disk.
    if (act == (u8)Ed_Save_Action::Save || e.dirty || !editor_files_exist(e.map_stem)) return editor_save_begin(act);
    editor_test_play((Ed_Save_Action)act);
}

void editor_save_begin(u8 act) {
    Editor_State& e = editor;
    Builder_State& b = builder;
    // A request during a running save is dropped without a message.
    if (save_job) return;
    if (element_count() == 0) return editor_status_set("editor.status.empty", true);
    if (!editor_map_name_ok(e.map_stem)) return editor_status_set("editor.status.need_name", true);
    // Each stage with a boundary of its own must hold the one before it.
    for (size_t i = 1; i < b.stages.size(); ++i) {
        if (stage_contains(b.stages[i].outline, b.stages[i - 1].outline)) continue;
        // Numbers are shown from 1: if index 2 fails to hold index 1, the message names stages 3
        // and 2. The tool and current stage then move to the offender, and nothing has been
        // allocated yet.
        const std::string n = std::to_string(i + 1), prev = std::to_string(i);
        editor_status_set("editor.status.stage_bad_save", true, {{"n", n}, {"prev", prev}});
        if (e.tool != Ed_Tool::Stages) editor_set_tool(Ed_Tool::Stages);
        b.cur_stage = (i64)i;
        b.stage_view_dirty = true;
        return;
    }
    // Must precede the shift below, which is taken from these bounds.
    builder_bounds_update();
    Osm_Map map = builder_assemble();
    const f32 w = map.size[0], h = map.size[1];
    if (!map_size_ok(w, h)) {
        const std::string lw(editor_len_text(w)), lh(editor_len_text(h));
        const std::string area = str_format("%.0f", (f64)w * (f64)h / 1000000.0);
        osm_map_destroy(&map);
        return editor_status_set("editor.status.too_big", true,
                                 {{"w", lw}, {"h", lh}, {"area", area}, {"max_side", "100"}, {"max_area", "2500"}});
    }
    Ed_Save_Job* j = new Ed_Save_Job;
    // Moves editor coordinates so that the lower bounds corner becomes the origin: with a minimum
    // of (-300, 120) the shift is (300, -120), and that corner lands on (0, 0). Circles, spawns
    // and outlines all need the same shift, and the finish negates it to go back.
    j->shift = {-b.bounds.min.x, -b.bounds.min.y};
    for (const Ed_No_Civ& c : b.no_civ) map.no_civ.push_back({{c.centre.x + j->shift.x, c.centre.y + j->shift.y}, c.radius});
    // The job owns the map from here on; `map` must not be read afterwards.
    j->map = std::move(map);
    j->hand_drawn = b.source == MAP_SOURCE_NONE;
    j->action = (Ed_Save_Action)act;
    j->name = e.map_stem;
    j->title = e.display_name;
    j->settings = e.settings;
    for (const Ed_Crowd_Row& r : editor_campaign_rows()) j->crowd.push_back(r.kept);
    j->fit_margin = config.stage_fit_margin;
    j->cmp_path = mymaps_cmp_path(e.map_stem);
    for (const Builder_Stage& s : b.stages) {
        Ed_Save_Stage& out = j->stages.emplace_back();
        out.overrides = override_text(s);
        // Taken by value, so shifting the position leaves the editor's own spawn where it is.
        for (Stage_Spawn sp : s.spawns) {
            sp.pos = {sp.pos.x + j->shift.x, sp.pos.y + j->shift.y};
            out.spawns.push_back(sp);
        }
        for (V2 p : s.outline) out.outline.push_back({p.x + j->shift.x, p.y + j->shift.y});
    }
    j->auto_bridge = config.auto_bridge;
    j->auto_bridge_max_span = config.auto_bridge_max_span;
    j->seal_erode_cells = config.seal_erode_cells;
    j->maps_dir = config.osm_maps_dir;
    j->cache_dir = config.osm_cache_dir;
    j->dev = config.dev;
    if (j->dev) {
        // The first developer save adopts the map's stem and keeps it in the editor, so later
        // saves go on using that stem.
        if (e.dev_stem.empty()) e.dev_stem = e.map_stem;
        j->dev_stem = e.dev_stem;
        j->dev_cmp_path = e.dev_cmp_path;
        j->campaigns_dir = config.osm_campaigns_dir;
        j->scenarios_dir = config.osm_scenarios_dir;
    }
    // The old mark is noted before it is cleared. Clearing it now rather than at the finish lets
    // edits made during the save mark the map dirty again.
    j->was_dirty = e.dirty;
    e.dirty = false;
    save_job = j;
    e.save_running = true;
    // Started last, with the job completely filled: from here the worker owns its contents until
    // `done` is set.
    save_thread = std::thread(editor_save_work, j);
}

bool editor_save_running() { return editor.save_running; }

// ---- the job's thread ----

void editor_save_work(Ed_Save_Job* j) {
    // The map is cleaned, bridged and sealed before it is written, so the file holds the result of
    // all three steps.
    osm_dedupe_buildings(&j->map);
    Map_Bridge_Counts bridges = map_bridges(&j->map, j->auto_bridge && j->auto_bridge_max_span > 0, j->auto_bridge_max_span);
    j->bridged_count = bridges.auto_count;
    j->supports_count = bridges.dropped;
    Seal_Result seal = map_seal_pockets(&j->map, j->seal_erode_cells, &j->warnings);
    j->sealed_count = seal.regions;
    j->sealed_cells = seal.sealed;
    if (dir_make_all(MYMAPS_DIR)) {
        Map_Save_Result saved = osm_save_map(MYMAPS_DIR, j->name, j->map);
        j->map_saved = saved.ok;
        // Has to run before the campaign text is built below, because the measured land goes into
        // that text.
        if (saved.ok) measure_land(j, saved.path);
    }
    j->cmp_saved = write_file_atomic(j->cmp_path, job_campaign_text(*j, j->name));
    if (j->cmp_saved && j->dev) save_dev(j);
    // Nothing may touch the job after this. The atomic store makes every earlier write visible to
    // the frame thread once it loads true.
    j->done.exchange(true);
}

// ---- the finish ----

void editor_save_finish() {
    Ed_Save_Job* j = save_job;
    // Returns at once while no job exists or the worker is still busy, so it can be polled without
    // blocking.
    if (!j || !j->done.load()) return;
    Editor_State& e = editor;
    Builder_State& b = builder;
    save_job = nullptr;
    e.save_running = false;
    if (save_thread.joinable()) save_thread.join();
    // Warnings and sealed cells are in map coordinates; this takes them back to the editor's.
    const V2 back{-j->shift.x, -j->shift.y};
    editor_warnings_take(j->warnings, back);
    builder_set_sealed_overlay(j->map.sealed, back);
    // The newer of the check's and the save's word on sealed ground is what test play goes by.
    editor_play_ok = !(j->hand_drawn && j->sealed_count > 0);

    ed_save_last.saves++;
    ed_save_last.files.clear();
    ed_save_last.ok = j->map_saved && j->cmp_saved;
    if (j->map_saved) ed_save_last.files.push_back(mymaps_map_path(j->name));
    if (j->cmp_saved) ed_save_last.files.push_back(j->cmp_path);
    if (!ed_save_last.ok) {
        // Puts back the unsaved mark cleared at the start; edits made meanwhile keep it as well.
        if (e.dirty || j->was_dirty) e.dirty = true;
        take_status(ed_save_status(*j).key, true);
        job_free(j);
        return;
    }
    e.file_shift = j->shift;
    // Must come before editor_stage_uids_saved, which overwrites the saved order this compares
    // with. A map saved under another name has no progress to follow.
    if (!e.saved_name.empty() && e.saved_name == j->name) editor_stage_saves_follow();
    editor_stage_uids_saved();
    grid_bake_background(mymaps_map_path(j->name), j->maps_dir, j->cache_dir);
    if (!j->dev_map_path.empty()) grid_bake_background(j->dev_map_path, j->maps_dir, j->cache_dir);
    editor_ref_store();
    editor_warn_store();
    // The save settles which roads are bridges; the editor's roads follow
    // when nothing was added or removed meanwhile.
    if (b.roads.size() == j->map.roads.size()) {
        for (size_t i = 0; i < b.roads.size(); ++i)
            if (!j->map.roads[i].road.bridge) b.roads[i].bridge = 0;
        ed_mark_layer(Ed_Kind::Road);
    }
    // Updated before the next line, which passes it on as the new path of the renamed file.
    if (!j->new_dev_cmp_path.empty()) e.dev_cmp_path = j->new_dev_cmp_path;
    if (!j->old_dev_cmp_path.empty()) campaign_files_renamed(j->old_dev_cmp_path, e.dev_cmp_path);
    if (j->dev_saved) {
        ed_save_last.files.push_back(j->dev_map_path);
        ed_save_last.files.push_back(e.dev_cmp_path);
    }

    const std::string title = j->title.empty() ? j->name : j->title;
    // Each sealed cell counts as 4 square metres, so 50 cells are reported as "200".
    const std::string warnings = std::to_string(j->warnings.size()), m2 = str_format("%.0f", (f64)j->sealed_cells * 4.0);
    const std::string supports = std::to_string(j->supports_count), sealed = std::to_string(j->sealed_count),
                      bridged = std::to_string(j->bridged_count);
    const Ed_Save_Status st = ed_save_status(*j);
    const std::string_view key = st.key;
    std::initializer_list<Lang_Pair> none = {};
    // Each message needs its own placeholders, so a key added to ed_save_status that takes values
    // needs a branch here too; otherwise it ends in the last one, without values.
    if (key == "editor.status.rename_clash") take_status(key, st.error, {{"cmp", e.dev_cmp_path}});
    else if (key == "editor.status.saved_cut_bridges") take_status(key, st.error, {{"n", warnings}});
    else if (key == "editor.status.saved_supports") take_status(key, st.error, {{"n", supports}});
    else if (key == "editor.status.saved_sealed") take_status(key, st.error, {{"n", sealed}, {"m2", m2}});
    else if (key == "editor.status.saved_sealed_real") take_status(key, st.error, {{"n", sealed}});
    else if (key == "editor.status.saved_bridges") take_status(key, st.error, {{"n", bridged}});
    else if (key == "editor.status.saved_dev_renamed")
        take_status(key, st.error, {{"name", title}, {"cmp", e.dev_cmp_path}, {"old", j->old_dev_cmp_path}});
    else if (key == "editor.status.saved_dev")
        take_status(key, st.error, {{"name", title}, {"map", e.dev_stem}, {"cmp", e.dev_cmp_path}});
    else if (key == "editor.status.saved") take_status(key, st.error, {{"name", title}});
    else take_status(key, st.error, none);

    // Copied out because job_free deletes the job before the action is used.
    const Ed_Save_Action action = j->action;
    job_free(j);
    // Play starts the test play; Publish opens the publish dialog there.
    editor_test_play(action);
}

Ed_Save_Status ed_save_status(const Ed_Save_Job& j) {
    // The first test that matches picks the single message, so the order is the ranking. Without a
    // developer copy, a save with two warnings and five new bridges reports only the cut bridges.
    if (!j.map_saved || !j.cmp_saved) return {"editor.status.save_failed", true};
    if (j.dev && !j.dev_saved) return {"editor.status.save_dev_failed", true};
    if (j.rename_clash) return {"editor.status.rename_clash", true};
    if (!j.warnings.empty()) return {"editor.status.saved_cut_bridges", true};
    if (j.supports_count > 0) return {"editor.status.saved_supports", false};
    // Sealed ground is an error on a hand-drawn map but only a note on one from a map source,
    // matching how the finish sets editor_play_ok.
    if (j.sealed_count > 0) return j.hand_drawn ? Ed_Save_Status{"editor.status.saved_sealed", true}
                                                : Ed_Save_Status{"editor.status.saved_sealed_real", false};
    if (j.bridged_count > 0) return {"editor.status.saved_bridges", false};
    if (!j.old_dev_cmp_path.empty()) return {"editor.status.saved_dev_renamed", false};
    if (j.dev) return {"editor.status.saved_dev", false};
    return {"editor.status.saved", false};
}

// Blocks until the worker is done, checking every millisecond, since the thread cannot be stopped
// midway. The files are still written, but the outcome is dropped: no status, no change to
// ed_save_last and no unsaved mark put back.
void ed_save_job_abandon() {
    Ed_Save_Job* j = save_job;
    if (!j) return;
    while (!j->done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    save_job = nullptr;
    editor.save_running = false;
    job_free(j);
}

// ---- saved stages ----

void editor_stage_uids_saved() {
    Editor_State& e = editor;
    e.saved_uids.clear();
    for (Builder_Stage& s : builder.stages) {
        // 0 marks a stage that has no id yet; it gets one here, so later saves can recognise it
        // wherever it moves.
        if (s.uid == 0) s.uid = ++stage_uid_counter;
        e.saved_uids.push_back(s.uid);
    }
    // Ties the list to this map; editor_stage_saves_follow does nothing when the name differs.
    e.saved_name = e.map_stem;
}

void editor_stage_saves_follow() {
    const Editor_State& e = editor;
    if (e.saved_name.empty() || e.saved_name != e.map_stem) return;
    const std::vector<Builder_Stage>& stages = builder.stages;
    // For each present stage, its index at the last save, or -1 for a new one. Saved ids 7, 8, 9
    // now ordered 7, 9, 8 give 0, 2, 1.
    std::vector<i64> old_of_new(stages.size(), -1);
    // A changed count is a move in itself: removing the last stage leaves every other index in
    // place, and the loop alone would miss it.
    bool moved = stages.size() != e.saved_uids.size();
    for (size_t w = 0; w < stages.size(); ++w) {
        for (size_t i = 0; i < e.saved_uids.size() && stages[w].uid != 0; ++i)
            if (e.saved_uids[i] == stages[w].uid) old_of_new[w] = (i64)i;
        if (old_of_new[w] != (i64)w) moved = true;
    }
    // Skipped when the order is unchanged, so an ordinary save leaves the progress alone. The old
    // count is passed too, as removed stages do not appear in old_of_new.
    if (moved) stage_saves_renumber("mymap " + e.map_stem, old_of_new, (i64)e.saved_uids.size());
}
