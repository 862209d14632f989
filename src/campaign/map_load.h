// The map-load job: brings a real place into play from its name. osm_load
// (map/osm_load.h) reads the place's cached map file when there is one (the
// bundled city is there under "neubrandenburg"), else fetches it from
// OpenStreetMap, and finishes a map it fetched before caching it
// (install/map_world.h map_finish; the cache keeps the finished map with a
// stamp naming the finishing, and a cache file stamped otherwise is finished
// again); that runs on a thread of its own, and the frame installs the result
// at once when the job has ended (shell/install_frame.h's osm_job_finish).
//
// Entry points for the frame loop:
//   start_osm_load (name)   start-up with [osm] region, or the developer's place
//                           prompt; ignored while a load runs
//   osm_job_ended ()        the job once its thread has ended, else null
//   osm_job_release ()      frees the ended job, its message kept as the status line
//   osm_load_message ()     the status line of the last load ("" before any)
//   osm_load_running ()     a load job exists
//   osm_load_name ()        the place the running load fetches ("" when none runs)
#pragma once
#include <atomic>
#include <string>
#include "install/map_world.h"
#include "map/osm_load.h"

enum class Osm_Status : u32 { Fetching = 0, Ready = 1, Error = 2 };

struct Osm_Load_Job {
    std::string name;
    f32 box_km = 0;
    i32 reserved = 0;
    i64 timeout_s = 0;
    std::string cache_dir;
    std::string endpoints;
    Map_Finish_Settings finish;  // copied from the configuration when the job is made
    std::atomic<u32> status{(u32)Osm_Status::Fetching};
    Osm_Build_Result result;
};

void start_osm_load(const std::string& name);
Osm_Load_Job* osm_job_ended();
void osm_job_release();
void set_osm_message(std::string text);
const std::string& osm_load_message();
bool osm_load_running();
const std::string& osm_load_name();
// Waits for a running load thread and frees its job (shutdown).
void osm_load_shutdown();
