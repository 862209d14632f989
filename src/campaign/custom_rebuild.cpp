/*
 * Reads a place's centre, radius and country from a campaign's text and turns them into a job that
 * builds its map again. The text passes through custom_meta_read and custom_meta_parse;
 * custom_rebuild checks the outcome, fills a job from the configuration and starts it. The job
 * sits in custom_slot, and while one is there a further rebuild is refused with a status line.
 */
#include "campaign/custom_rebuild.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "campaign/campaign.h"
#include "config/config.h"
#include "install/custom_job.h"
#include "map/geobuild.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "state/menu_status.h"

Custom_Slot custom_slot;

namespace {

// A whole-text decimal number; false when any of the text is left over.
bool parse_f64(std::string_view v, f64* out) {
    // strtod needs a terminated string, which a view does not promise.
    std::string s(v);
    if (s.empty()) return false;
    char* end = nullptr;
    f64 x = std::strtod(s.c_str(), &end);
    // strtod stops at the x of "51.5x", so end falls short of the text's end. It also accepts
    // "inf" and "nan", and 1e999 overflows to infinity, hence the finite check.
    if (end != s.c_str() + s.size() || !std::isfinite(x)) return false;
    *out = x;
    return true;
}

}  // namespace

std::unique_ptr<Custom_Job> custom_new_job(bool mine) {
    auto job = std::make_unique<Custom_Job>();
    custom_job_fill(config, job.get());
    job->maps_dir = mine ? "steam_cloud/mymaps" : config.custom_maps_dir;
    job->campaign_dir = mine ? "steam_cloud/mymaps" : "steam_cloud/custom";
    job->mine = mine;
    return job;
}

Custom_Meta custom_meta_parse(std::string_view text) {
    Custom_Meta m;
    bool have_lat = false, have_lon = false;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = ini_trim(line.substr(0, eq)), value = ini_trim(line.substr(eq + 1));
        f64 x;
        if (key == "custom_center_lat") {
            // A value that does not parse leaves the field as it was, so of repeated keys the last
            // good one counts.
            if (parse_f64(value, &x)) m.centre_lat = x, have_lat = true;
        } else if (key == "custom_center_lon") {
            if (parse_f64(value, &x)) m.centre_lon = x, have_lon = true;
        } else if (key == "custom_radius") {
            // Past a float's range the radius does not count: converting it would be undefined.
            if (parse_f64(value, &x) && std::fabs(x) <= std::numeric_limits<f32>::max()) m.radius = (f32)x;
        } else if (key == "custom_country") {
            m.country = std::string(value);
        }
    }
    // Latitude or longitude 0 is a real place, so the flags tell a parsed centre from the default.
    // The radius needs no flag: its default 0 fails here.
    m.ok = have_lat && have_lon && m.radius > 0;
    return m;
}

Custom_Meta custom_meta_read(const std::string& path) {
    std::string text;
    if (!file_read_all(path, &text, CAMPAIGN_FILE_MAX)) return {};
    return custom_meta_parse(text);
}

void custom_rebuild(const Scenario_Entry& e) {
    // The checks come before custom_slot is touched, so a refusal leaves a running job and its
    // entry as they were.
    if (custom_slot.job) return set_menu_status(lang_get("custom.busy"));
    Custom_Meta m = custom_meta_read(e.file_path);
    if (!m.ok) return set_menu_status(lang_get("custom.damaged"));
    if (ini_trim(config.custom_data_url).empty()) return set_menu_status(lang_get("custom.not_set_up"));
    std::unique_ptr<Custom_Job> job = custom_new_job(false);
    // The map goes back where the entry looks for it: beside its known path,
    // and an own map's in the own-map folder.
    size_t cut = e.map_path.find_last_of("/\\");
    // "maps/town.map" gives "maps" here.
    if (cut != std::string::npos) job->maps_dir = e.map_path.substr(0, cut);
    else if (e.user) job->maps_dir = "steam_cloud/mymaps";
    job->rebuild = true;
    job->centre_lat = m.centre_lat;
    job->centre_lon = m.centre_lon;
    job->radius = m.radius;
    job->out_stem = e.map;
    job->country = m.country;
    job->keep_campaign = true;
    job->campaign_file = e.file_path;
    custom_slot.entry = e;
    custom_slot.play_when_done = false;
    custom_slot.seen_step = custom_slot.seen_done = -1;
    custom_slot.job = std::move(job);
    set_menu_status(lang_fill("custom.rebuilding", {{"name", entry_display_name(e)}}));
    // Started last, when the slot holds the job and its fields are final, since the worker uses it
    // from here on.
    custom_job_start(custom_slot.job.get());
}
