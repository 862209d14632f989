/*
 * Starts custom map builds through the shared custom_slot, which refuses a new job while it still
 * holds one. Both build rows take their country from country_search, clamped into the table. The
 * postal row fills in a job itself and hands it to custom_job_start; the town row needs the towns
 * index loaded for that country first, then leaves the job to custom_build_start.
 */
#include "devtools/console_custom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/custom_rebuild.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_reply.h"
#include "editor/custom_dialogs.h"
#include "editor/custom_screen.h"
#include "globe/globe_file.h"
#include "globe/globe_screen.h"
#include "map/countries.h"
#include "map/geobuild.h"
#include "map/town_search.h"
#include "map/towns.h"
#include "campaign/scenario_list.h"
#include "menus/settings.h"
#include "text/text_measure.h"

namespace {

i64 screen_country() { return std::clamp<i64>(country_search, 0, COUNTRY_COUNT - 1); }

bool data_url_blank() {
    if (!text_trim(config.custom_data_url).empty()) return false;
    admin_flashf("%s", "custom.data_url is blank in config.ini");
    return true;
}

// The state's value indexes the names directly, so their order has to match the enum's.
const char* state_name(Towns_State s) {
    static constexpr const char* names[] = {"None", "Loading", "Ready", "Missing", "Failed", "Off"};
    return names[(int)s];
}

}  // namespace

void admin_row_custom_map(const Admin_Args& a) {
    if (!a.has_number) {
        stage_checkpoint();
        campaign_clear();
        game_status.app_mode = App_Mode::Menu;
        refresh_scenario_list();
        globe_ensure_loaded();
        if (globe_data.loaded) globe_enter(Globe_Level::List);
        custom_screen_open();
        return;
    }
    if (custom_slot.job) return admin_flashf("%s", "a custom map is already being built");
    if (data_url_blank()) return;
    const i64 c = screen_country();
    const std::string code(country_code(c));
    int digits = 0;
    // The country's example code gives the digit count, skipping blanks and hyphens: "123-4567"
    // counts 7. Anything else refuses the row, since a typed number cannot carry letters.
    for (char ch : country_example(c)) {
        if (ch == ' ' || ch == '-') continue;
        if (ch < '0' || ch > '9') return admin_flashf("%s codes have letters -- use the menu's CUSTOM MAP dialog", code.c_str());
        ++digits;
    }
    char postal[64];
    // A number loses its leading zeros, so they are padded back: 501 at width 5 becomes "00501".
    // The clamp keeps the conversion to an integer in range.
    std::snprintf(postal, sizeof postal, "%0*lld", std::max(digits, 1),
                  (long long)std::clamp<f64>(std::trunc(a.number), 0, 1e15));
    std::unique_ptr<Custom_Job> job = custom_new_job(true);
    job->country = code;
    job->postal_code = postal;
    // The slot outlives its jobs, so what it noted of the last one is cleared first.
    custom_slot.entry = {};
    custom_slot.seen_step = custom_slot.seen_done = -1;
    custom_slot.play_when_done = true;
    custom_slot.job = std::move(job);
    custom_job_start(custom_slot.job.get());
    char line[FLASH_BYTES];
    std::snprintf(line, sizeof line, "building %s %s -- it opens in the main menu when done", code.c_str(), postal);
    admin_flashf("%s", line);
}

void admin_row_custom_town(const Admin_Args& a) {
    if (data_url_blank()) return;
    const std::string code(country_code(screen_country()));
    country_search = screen_country();
    custom_towns_want();
    // Ready is not enough: the index may still hold another country's places.
    if (towns.state != Towns_State::Ready || towns.index.country != code)
        return admin_flashf("%s place names: %s -- run it again once they are here", code.c_str(),
                            state_name(towns.state));
    const i64 places = (i64)towns.index.rows.size();
    if (!a.has_number) return admin_flashf("%s: %lld places in the towns index", code.c_str(), (long long)places);
    if (custom_slot.job) return admin_flashf("%s", "a custom map is already being built");
    // Places count from 0, and a number past the end takes the last: 9999 of 500 places gives 499.
    const i64 k = std::clamp<i64>((i64)std::trunc(a.number), 0, std::max<i64>(places - 1, 0));
    custom_build_start(k);
    if (!custom_slot.job) return admin_flashf("%s", "couldn't start the build");
    custom_slot.play_when_done = true;
    char line[FLASH_BYTES];
    std::snprintf(line, sizeof line, "building %s -- it opens in the main menu when done", town_label(k, "").c_str());
    admin_flashf("%s", line);
}

void admin_row_custom_missing(const Admin_Args&) {
    custom_fail_dialog("00000", country_code(screen_country()));
}
