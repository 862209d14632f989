// Saving a map. The save command checks the document on the frame's thread,
// copies what the save needs into a job and hands it to a thread of its own
// (building clean-up, bridges, sealing unreachable ground, the map and
// campaign files, the last stage's land, and with developer mode the game's
// own folders). Once the job says it is done, the finish takes the result back
// on the frame's thread: warnings, the sealed overlay, the saved progress and
// stage flag files following a new stage order, the side files and the status.
// Entry points: editor_save_or_act (the one save command), editor_save_begin,
// editor_save_running, editor_save_finish (the frame's poll), ed_save_job_abandon
// (at close), editor_stage_uids_saved, editor_stage_saves_follow, ed_save_last
// (what the last save did, for reports).
#pragma once
#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "editor/editor_state.h"
#include "map/osm.h"
#include "map/stage_spawn.h"

// One stage as the job writes it into the campaign file (positions shifted).
struct Ed_Save_Stage {
    std::string overrides;          // "key = value\n" per override, in the stage's order
    std::vector<Stage_Spawn> spawns;
    std::vector<V2> outline;        // control points
};

struct Ed_Save_Job {
    Osm_Map map;                    // the assembled document
    V2 shift{};                     // added to editor metres to give map metres
    Ed_Save_Action action = Ed_Save_Action::Save;
    std::string name, title;
    Ed_Map_Settings settings;
    std::vector<i64> crowd;         // civilians kept per stage
    f32 land_km2 = 0;               // the last stage's land, measured by the thread
    f32 fit_margin = 0;
    std::string cmp_path;
    std::vector<Ed_Save_Stage> stages;
    bool auto_bridge = true;
    f32 auto_bridge_max_span = 0;
    i64 seal_erode_cells = 0;
    bool hand_drawn = false;        // the map was drawn, not taken from map data
    // Developer copy (only with `dev`).
    bool dev = false;
    std::string dev_stem, dev_cmp_path, campaigns_dir, scenarios_dir;
    std::string maps_dir, cache_dir;  // the game's maps folder and the cache (grid bakes)
    bool was_dirty = false;         // the editor's changed mark when the save began
    // Results written by the thread.
    i64 sealed_count = 0, sealed_cells = 0, bridged_count = 0, supports_count = 0;
    std::vector<V2> warnings;       // cut bridges, map metres
    bool map_saved = false, cmp_saved = false, dev_saved = false;
    std::string dev_map_path, new_dev_cmp_path, old_dev_cmp_path;
    bool rename_clash = false;
    std::atomic<bool> done{false};  // set last by the thread
};

// What the last finished save did (the frame_shot report and tests read it).
struct Ed_Save_Report {
    i64 saves = 0;                  // finished saves this run
    std::string status;             // the status key shown
    bool ok = false;                // the map and its campaign were written
    std::vector<std::string> files; // the files written
};
extern Ed_Save_Report ed_save_last;

// The save command: act 1 save, 2 save and test play, 3 save and publish.
// Asks for a name first; skips the save when nothing needs one.
void editor_save_or_act(u8 act);
// Checks the document and starts the save job; a refusal shows its status.
void editor_save_begin(u8 act);
bool editor_save_running();
// The frame's poll: finishes a job that is done (nothing otherwise).
void editor_save_finish();
// Waits for a running save and frees its job without the finish (at close).
void ed_save_job_abandon();
// Hands out uids to stages without one and records the name and the stage uids as saved.
void editor_stage_uids_saved();
// The saved progress and the stage flag files follow the stages' new order
// when the map is saved again under the name it was saved or opened with.
void editor_stage_saves_follow();
// The job's thread body.
void editor_save_work(Ed_Save_Job* job);
// The one status a finished save shows: its text key and whether it is an
// error (placeholders are the finish's to fill).
struct Ed_Save_Status {
    const char* key;
    bool error;
};
Ed_Save_Status ed_save_status(const Ed_Save_Job& job);
