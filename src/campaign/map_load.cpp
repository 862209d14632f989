// The map-load job and its poll.
#include "campaign/map_load.h"
#include <chrono>
#include <cstdio>
#include <thread>
#include "campaign/campaign.h"
#include "config/config.h"
#include "platform/threads.h"

namespace {

struct Osm_Load_State {
    Osm_Load_Job* job = nullptr;
    bool running = false;
    std::string message;
};
Osm_Load_State osm_load_state;

void osm_load_thread(void* p) {
    Osm_Load_Job* job = (Osm_Load_Job*)p;
    Osm_Load_Params req;
    req.place = job->name;
    req.bbox_km = job->box_km;
    req.timeout_seconds = job->timeout_s;
    req.cache_dir = job->cache_dir;
    req.overpass_endpoints = job->endpoints;
    // Every road into play gets a finished map; the cache keeps it finished.
    const Map_Finish_Settings finish = job->finish;
    req.finish = [finish](Osm_Map* m) { map_finish(m, finish, Par_Runner{}); };
    req.finish_stamp = map_finish_stamp(finish);
    job->result = osm_load(req);
    // Nothing of the job is touched after this store.
    job->status.exchange((u32)(job->result.ok ? Osm_Status::Ready : Osm_Status::Error));
}

}  // namespace

void set_osm_message(std::string text) { osm_load_state.message = std::move(text); }
const std::string& osm_load_message() { return osm_load_state.message; }
bool osm_load_running() { return osm_load_state.running; }

const std::string& osm_load_name() {
    static const std::string none;
    return osm_load_state.job ? osm_load_state.job->name : none;
}

void start_osm_load(const std::string& name) {
    Osm_Load_State& st = osm_load_state;
    if (st.running) return;
    campaign_clear();  // a place loaded this way plays outside any campaign
    Osm_Load_Job* job = new Osm_Load_Job;
    job->name = name;
    job->box_km = config.osm_bbox_km;
    job->timeout_s = config.osm_timeout_seconds;
    job->cache_dir = config.osm_cache_dir;
    job->endpoints = config.overpass_endpoints;
    job->finish = map_finish_settings(config);
    st.job = job;
    st.running = true;
    set_osm_message("Loading \"" + name + "\"...");
    if (!thread_start_detached(osm_load_thread, job)) {
        // A job whose thread never ran would block every later load: it ends
        // at once with its error, and the next poll frees it.
        job->result.ok = false;
        job->result.message = "Could not start the loading thread";
        job->status.exchange((u32)Osm_Status::Error);
    }
}

Osm_Load_Job* osm_job_ended() {
    Osm_Load_Job* job = osm_load_state.job;
    if (!job || job->status.load() == (u32)Osm_Status::Fetching) return nullptr;
    return job;
}

void osm_job_release() {
    Osm_Load_State& st = osm_load_state;
    if (!st.job) return;
    set_osm_message(std::move(st.job->result.message));
    delete st.job;
    st.job = nullptr;
    st.running = false;
}

void osm_load_shutdown() {
    Osm_Load_State& st = osm_load_state;
    if (!st.job) return;
    while (st.job->status.load() == (u32)Osm_Status::Fetching) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    osm_map_destroy(&st.job->result.map);
    delete st.job;
    st.job = nullptr;
    st.running = false;
}
