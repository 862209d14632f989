// The custom-map build: a postal code (optionally narrowed by two cross
// streets) or a picked place becomes one of the player's maps and a campaign
// of nested round stages, built from baked geodata. Also here: the stage plan
// and its campaign text, the file stems, and the conversion of tiles read
// into the shapes osm_assemble takes.
//
// geo_build runs the whole build on the calling thread; custom_job_start runs
// it on a detached worker that raises the job's done flag as its last act.
//
// Entry points: geo_build, custom_job_start, geo_plan_campaign,
// geo_campaign_text, geo_stem, geo_free_stem, geo_to_map.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/base.h"
#include "map/geo_box.h"
#include "map/geodata.h"
#include "map/geotiles.h"
#include "map/mesh.h"
#include "map/osm.h"
#include "map/postal.h"

enum class Geo_Step : i32 { Index = 0, Streets = 1, Tiles = 2, Build = 3, Finish = 4, Campaign = 5, Save = 6 };

struct Geo_Result {
    Geo_Status status = Geo_Status::None;
    std::string message;                   // English; the screen shows its own text by status
    std::vector<std::string> suggestions;  // Cross_Not_Found: close names for A, then for B
    std::string title, stem, map_path, campaign_path;
    f32 area_km2 = 0;
    i64 stage_count = 0;
    i64 building_count = 0;
};

// The settings the stage plan reads.
struct Geo_Plan_Settings {
    f32 stage1_radius = 800, stage_area_growth = 3, max_radius = 7800, min_final_radius = 1500;
    i64 max_stages = 20, min_stage1_civilians = 2000, boundary_points = 6;
    f32 people_per_building_area = 0.02f;
};


struct Custom_Job {
    Geo_Source source;
    std::string country;      // upper case
    std::string postal_code;  // as typed
    std::string cross_text;
    bool busiest = false;
    bool from_place = false;
    Postal_Area place;        // place route
    Geo_Plan_Settings plan;
    f32 crop_margin = 800;    // metres loaded past the play area
    f32 max_search_km = 25;
    std::string maps_dir, campaign_dir;
    bool mine = true;
    std::string licence_path;  // the licence shipped with the game's maps
    // The finishing pass on the assembled map (bridges, water pockets,
    // sealing), with the settings its creator copied in; may be empty.
    std::function<void(Osm_Map*)> finish;
    bool rebuild = false;
    f64 centre_lat = 0, centre_lon = 0;
    f32 radius = 0;
    std::string out_stem;
    // A rebuild from stage start: the campaign that stays and is played once
    // the map is back (read by the poll, not by the worker).
    bool keep_campaign = false;
    std::string campaign_file;
    // Written by the worker.
    Geo_Progress progress;
    Geo_Result result;
    std::atomic<u32> done{0};
};

Geo_Result geo_build(const Custom_Job& job, Geo_Progress* progress);
// Starts the worker on a detached thread. A worker that cannot start ends the
// job at once (Network, "Error").
void custom_job_start(Custom_Job* job);

// ---- stage plan and campaign text ----

struct Geo_Stage {
    f32 radius;
    i64 civilians;
    i64 points;  // boundary control points; 0 for the last stage
    bool last;   // the whole map
};

struct Geo_Rebuild_Keys {
    std::string country, code, place, cross;
    f64 centre_lat = 0, centre_lon = 0;
    f32 radius = 0;
    std::string data_version;
};

std::vector<Geo_Stage> geo_plan_campaign(const Osm_Map& map, f64 centre_lat, f64 centre_lon, f32 final_radius,
                                         const Geo_Plan_Settings& s, V2* centre_m);
// The area of the disc (radius r round c) inside the rectangle.
f32 disc_area_in_rect(f32 r, V2 c, V2 lo, V2 hi);
std::string geo_campaign_text(const std::string& title, const std::string& stem, const Osm_Map& map, V2 centre_m,
                              const std::vector<Geo_Stage>& stages, const Geo_Rebuild_Keys& keys, bool mine);

// ---- stems ----

std::string geo_stem(const std::string& country, const std::string& name, f64 lat, f64 lon);
// The first of stem, stem_2, ... that names no map in maps_dir and no
// campaign in campaign_dir; *n the number used (1 for the stem itself).
std::string geo_free_stem(const std::string& maps_dir, const std::string& campaign_dir, const std::string& stem,
                          int* n);

// ---- geometry ----

void geo_to_map(const Geo_Accum& acc, const Geo_Box& box, f64 mx, f64 my, Osm_Assemble_Input* out);
f32 geo_road_width(u8 road_class);
f32 geo_waterway_width(u8 waterway_class);
