// Campaigns and their stages: the record of a campaign (several stages on one
// map, ".cmp") or a scenario (one stage, ".scn"), its text file, and the run
// of the campaign being played.
//
// Entry points:
//   campaign_parse / campaign_write_text   the file's reader (never fails) and writer
//   campaign_subtitle_clean, override_allowed   the small rules both share with the editor
//   campaign_shift                          lays a campaign's points onto a map's frame
//   campaign_run, campaign_clear            the campaign being played
//   campaign_data_free                      everything the campaigns hold, at close
//   campaign_apply_stage, campaign_continue, campaign_continue_history,
//   campaign_stage_load   its stages
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/progress.h"
#include "core/base.h"
#include "core/map_presets.h"
#include "map/osm.h"
#include "map/stage_spawn.h"

struct Campaign_Stage {
    std::string override;        // settings layer: trimmed lines, each ended with "\n"
    std::vector<Stage_Spawn> spawns;  // at most 256
    std::vector<V2> outline;     // play-area control points, map metres; fewer than 3 = none
    V2 fit_lo{}, fit_hi{};       // rectangle a fitted outline is clamped to
    bool fit_clamp = false;      // fit_lo / fit_hi apply
};

struct Campaign {
    std::string name;
    std::string map;             // stem of the map file (<map>.map)
    i64 difficulty = 0;          // 1..5; 0 = none
    f32 land_km2 = 0;            // land inside the last stage; 0 = not measured
    std::string subtitle;        // at most 80 bytes, no control characters
    f32 people_per_building_area = 0;  // 0 = the configuration's
    Map_Ground ground = Map_Ground::Asphalt;
    Map_Buildings buildings = Map_Buildings::Tan;
    std::vector<i64> civilians;  // per stage as the editor measured them (0..64 values)
    std::string welcome;         // welcome-panel text, at most 2000 bytes
    std::vector<Campaign_Stage> stages;
    f64 origin_lon = 0, origin_lat = 0;  // geographic origin of the map coordinates
    f64 map_mx = 0, map_my = 0;  // metres per degree at the origin
    bool geo_valid = false;      // the four values above are usable
};

constexpr i64 CAMPAIGN_MAX_STAGES = 64;
constexpr i64 STAGE_MAX_SPAWNS = 256;
constexpr i64 STAGE_MAX_OUTLINE = 500;
constexpr size_t CAMPAIGN_WELCOME_MAX = 2000;
// Campaign files are a few kilobytes; anything bigger is not one.
constexpr size_t CAMPAIGN_FILE_MAX = (size_t)4 << 20;

Campaign campaign_parse(std::string_view text);
std::string campaign_write_text(const Campaign& c);
std::string campaign_subtitle_clean(std::string_view text);
// A number as the file writes it: "%.6f" without trailing zeros or point.
std::string campaign_number_text(f32 v);
// The key may be set by a stage (a moddable key with the stage flag) and the value suits it.
bool override_allowed(std::string_view key, std::string_view value);
// Each stage from the second on holds the fixed points of the stages before it.
void campaign_normalize_spawns(Campaign* c);

// Moves the stage points by the offset between the campaign's own origin and
// the map's (origin in degrees, mx/my metres per degree). A shift under half a
// metre, or one that would leave the map's coordinate range, changes nothing.
void campaign_shift(Campaign* campaign, f64 origin_lon, f64 origin_lat, f64 mx, f64 my);

// The campaign being played (the install reads its stage and cap rules).
struct Campaign_Run {
    bool active = false;
    i64 stage = 0;             // current stage index
    std::string map_path;      // map file of the campaign
    std::string stem;          // file stem of its .cmp, when it came from one
    bool player_made = false;  // not shipped with the game: its stage settings are filtered
    std::string challenge_text;  // the armed daily challenge's mutator lines
    u32 building_rgba = 0;     // [colors] building packed as RGBA8, red lowest
    Campaign campaign;
    // The stage being entered (from a resumed run's saved block, else fresh).
    f32 stage_money = 0;
    Loadout_Counts loadout{};
    Plan_Snapshot carried;     // the board carried into the stage
    bool entry_fresh = false;  // the stage is entered with nothing laid yet
    bool entry_plan_laid = false;
    bool resume_pending = false;  // a resumed stage is being set up: no battle may start
    bool coop_no_save = false;    // a co-op guest shared the host's stage: its checkpoints save nothing
    // Whether the run is modded, fixed when a co-op guest first learns where
    // its host is: -1 not fixed (the mods in effect decide), else 0 or 1.
    i8 modded_latch = -1;
    Run_Tallies tallies;
};
extern Campaign_Run campaign_run;
// Ends the campaign run (a stage start or a place load begins afresh).
void campaign_clear();
// At close: the scenario list, the campaign with its plan snapshots, the
// replay lists, the progress record and the menu's progress lists.
void campaign_data_free();
// A won stage's tallies (friendly fire, abilities used) wait as pending for
// the next checkpoint to fold them into the run's.
void run_tallies_stage_pending();
// The stage's settings layer (the configuration is not reloaded), its play
// area, active spawns and no-civilian circles emptied.
void stage_layer_clear();

// Makes a stage of the running campaign current: its settings layer (the
// configuration is reloaded), its play area (the sampled outline, held to the
// stage's fit rectangle) and its fixed outbreak points. An index out of range
// only empties the settings layer.
void campaign_apply_stage(i64 stage);
// After a won stage: the next stage with the won stage's READY plan and money
// carried in, its resume point saved and its map read; the map is read first,
// and when it cannot be, nothing changes and the end screen stays.
void campaign_continue();
// CONTINUE on a stage not won: the next stage, reached before, entered as
// its history entry records it (plan, money, loadout, replays), with the
// session's carry split undone; the map is read first as above, and when it
// cannot be, the stage left goes on as it was. Nothing without a present
// history entry for it.
void campaign_continue_history();
// Jumps to a stage with a fresh board (the developer console); reason goes to
// the session log. False when the map cannot be read.
bool campaign_stage_load(i64 stage, const char* reason);
// A player-made stage's settings text with only the lines override_allowed
// accepts; each dropped line is reported on the console.
std::string campaign_filter_overrides(std::string_view text);
// The stage's settings layer: the campaign's people per building area, the
// challenge text, then the stage's own lines.
std::string campaign_stage_settings(const Campaign& c, std::string_view challenge, std::string_view stage_text);
