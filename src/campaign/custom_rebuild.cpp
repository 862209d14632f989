#include "campaign/custom_rebuild.h"

#include <cmath>
#include <cstdlib>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_start.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/hooks.h"
#include "install/custom_job.h"
#include "map/geobuild.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "state/menu_status.h"

Custom_Slot custom_slot;

namespace {

// A whole-text decimal number; false when any of the text is left over.
bool parse_f64(std::string_view v, f64* out) {
    std::string s(v);
    if (s.empty()) return false;
    char* end = nullptr;
    f64 x = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(x)) return false;
    *out = x;
    return true;
}

bool same_path(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '\\' ? '/' : a[i], y = b[i] == '\\' ? '/' : b[i];
        if (x != y) return false;
    }
    return true;
}

bool in_menus() { return game_status.app_mode == App_Mode::Menu || game_status.app_mode == App_Mode::Globe; }

const char* status_key(Geo_Status s) {
    switch (s) {
    case Geo_Status::Need_Cross: return "custom.need_cross";
    case Geo_Status::Bad_Cross: return "custom.bad_cross";
    case Geo_Status::Cross_Not_Found: return "custom.cross_not_found";
    case Geo_Status::Code_Not_Found: return "custom.not_found";
    case Geo_Status::No_Data: return "custom.no_data";
    case Geo_Status::Network: return "custom.network";
    case Geo_Status::Postal_Damaged: return "custom.postal_damaged";
    case Geo_Status::Write_Failed: return "custom.write_failed";
    case Geo_Status::Map_Too_Big: return "custom.map_too_big";
    case Geo_Status::No_Postal: return "custom.no_postal";
    default: return "custom.failed";
    }
}

const char* step_key(i32 step, i32 total) {
    switch ((Geo_Step)step) {
    case Geo_Step::Index: return "custom.step_index";
    case Geo_Step::Streets: return total >= 1 ? "custom.step_streets_n" : "custom.step_streets";
    case Geo_Step::Tiles: return total >= 1 ? "custom.step_tiles_n" : "custom.step_tiles";
    case Geo_Step::Build: return "custom.step_build";
    case Geo_Step::Finish: return "custom.step_finish";
    case Geo_Step::Campaign: return "custom.step_campaign";
    case Geo_Step::Save: return "custom.step_save";
    }
    return "custom.working";
}

void take_result(std::unique_ptr<Custom_Job> job, const Scenario_Entry& kept) {
    const Geo_Result& r = job->result;
    if (r.status != Geo_Status::Ok) {
        // The postal and crossing texts name no code here: a rebuild has none.
        std::string_view text = lang_fill(status_key(r.status), {{"code", job->postal_code}, {"country", job->country}});
        set_menu_status(text);
        return;
    }
    if (game_hooks.refresh_scenario_list) game_hooks.refresh_scenario_list();
    const Scenario_Entry* found = nullptr;
    for (const Scenario_Entry& e : scenario_list) {
        if (same_path(e.file_path, r.campaign_path) || (job->keep_campaign && same_path(e.file_path, job->campaign_file))) {
            found = &e;
            break;
        }
    }
    if (!job->keep_campaign) {
        set_menu_status(lang_fill("custom.made_mine", {{"name", r.title}, {"n", std::to_string(r.stage_count)}}));
        return;
    }
    // The entry as the list now has it; one the list does not hold (started
    // from a file) is played as it was asked for, with its map back.
    Scenario_Entry entry = found ? *found : kept;
    if (!found) {
        entry.map_path = r.map_path;
        entry.map_present = path_is_file(r.map_path);
    }
    set_menu_status("");
    if (!in_menus()) {
        stage_checkpoint();
        campaign_clear();
        game_status.app_mode = App_Mode::Menu;
    }
    Play_Outcome o = play_scenario(entry, false, false, false, false, false);
    if (o == Play_Outcome::Refused && !stage_start_state.status.empty()) set_menu_status(stage_start_state.status);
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
            if (parse_f64(value, &x)) m.centre_lat = x, have_lat = true;
        } else if (key == "custom_center_lon") {
            if (parse_f64(value, &x)) m.centre_lon = x, have_lon = true;
        } else if (key == "custom_radius") {
            if (parse_f64(value, &x)) m.radius = (f32)x;
        } else if (key == "custom_country") {
            m.country = std::string(value);
        }
    }
    m.ok = have_lat && have_lon && m.radius > 0;
    return m;
}

Custom_Meta custom_meta_read(const std::string& path) {
    std::string text;
    if (!file_read_all(path, &text, CAMPAIGN_FILE_MAX)) return {};
    return custom_meta_parse(text);
}

void custom_rebuild(const Scenario_Entry& e) {
    if (custom_slot.job) return set_menu_status(lang_get("custom.busy"));
    Custom_Meta m = custom_meta_read(e.file_path);
    if (!m.ok) return set_menu_status(lang_get("custom.damaged"));
    if (ini_trim(config.custom_data_url).empty()) return set_menu_status(lang_get("custom.not_set_up"));
    std::unique_ptr<Custom_Job> job = custom_new_job(false);
    // The map goes back where the entry looks for it.
    size_t cut = e.map_path.find_last_of("/\\");
    if (cut != std::string::npos) job->maps_dir = e.map_path.substr(0, cut);
    job->rebuild = true;
    job->centre_lat = m.centre_lat;
    job->centre_lon = m.centre_lon;
    job->radius = m.radius;
    job->out_stem = e.map;
    job->country = m.country;
    job->keep_campaign = true;
    job->campaign_file = e.file_path;
    custom_slot.entry = e;
    custom_slot.seen_step = custom_slot.seen_done = -1;
    custom_slot.job = std::move(job);
    set_menu_status(lang_fill("custom.rebuilding", {{"name", entry_display_name(e)}}));
    custom_job_start(custom_slot.job.get());
}

void custom_poll() {
    Custom_Job* job = custom_slot.job.get();
    if (!job) return;
    if (job->done.load() == 0) {
        i32 s = job->progress.step.load(), k = job->progress.done.load(), t = job->progress.total.load();
        if (s == custom_slot.seen_step && k == custom_slot.seen_done) return;
        custom_slot.seen_step = s;
        custom_slot.seen_done = k;
        if (in_menus())
            set_menu_status(lang_fill(step_key(s, t), {{"done", std::to_string(k)}, {"total", std::to_string(t)}}));
        return;
    }
    std::unique_ptr<Custom_Job> taken = std::move(custom_slot.job);
    Scenario_Entry kept = std::move(custom_slot.entry);
    take_result(std::move(taken), kept);
}
