// The campaign stage's share of its map's install.
#include "campaign/stage_install.h"
#include <cmath>
#include "abilities/tick_extras.h"
#include "campaign/campaign.h"
#include "campaign/stage_economy.h"
#include "install/stage_outline.h"
#include "config/config.h"
#include "config/ini_walk.h"
#include "install/install.h"
#include "install/worldsnap.h"
#include "mods/mods.h"
#include "world/map_finish.h"

namespace {
// The people per building area that stage s of the campaign would seed with.
// When no mod or sandbox rule moved the live value off the stage's own, a
// stage's value is the campaign's (or the configuration files') as its own
// settings lines change it; otherwise the live value holds for every stage.
f64 stage_people_per_area(const Campaign& c, const Campaign_Stage& st) {
    f64 live = config.people_per_building_area;
    if (live != config_files.people_per_area_stage) return live;
    f64 v = c.people_per_building_area > 0 ? c.people_per_building_area : config_files.people_per_area_base;
    bool modded = mods_modded_play(mods_state);
    ini_walk(st.override, [&](const Ini_Line& l) {
        if (l.key != "civilian.people_per_building_area") return;
        if (modded && !override_allowed(l.key, l.value)) return;
        f64 x = parse_number(l.value);
        if (std::isfinite(x)) v = x;
    });
    return v < 0 ? live : v;
}
}  // namespace

void stage_crowd_cap_input(Install_Stage* in) {
    const Campaign_Run& run = campaign_run;
    in->cap_max = config.max_civilians;
    in->cap_per_km2 = 0;
    in->cap_land_km2 = 0;
    in->cap_land_measured = false;
    if (config.max_civilians_per_land_km2 > 0 && run.active) {
        const Campaign& c = run.campaign;
        in->cap_per_km2 = config.max_civilians_per_land_km2;
        if (c.land_km2 > 0) in->cap_land_km2 = c.land_km2;
        else in->cap_land_measured = run.stage == (i64)c.stages.size() - 1;
    }
}

void stage_install_input(Install_Stage* in) {
    const Campaign_Run& run = campaign_run;
    *in = Install_Stage{};
    in->stage = run.stage;
    stage_crowd_cap_input(in);
    const Campaign& c = run.campaign;
    i64 cur = run.stage;
    if (!run.active || cur < 0 || cur >= (i64)c.stages.size()) return;
    in->campaign = true;
    const Campaign_Stage& st = c.stages[(size_t)cur];
    in->ground_blanked = st.fit_clamp;
    // A stage of the campaign's own map without an outline gets one fitted
    // round the map's buildings (and the previous stage's outline).
    in->fit = install_world.ring.size() < 3 && install_state.pending_path == run.map_path && st.outline.size() < 3;
    if (in->fit && cur > 0 && c.stages[(size_t)cur - 1].outline.size() > 2) in->fit_previous = c.stages[(size_t)cur - 1].outline;
    for (i64 s = 0; s < cur; ++s) {
        const Campaign_Stage& e = c.stages[(size_t)s];
        Install_Earlier_Stage out;
        spline_sample_closed(e.outline, &out.ring);
        if (e.fit_clamp) outline_clamp(&out.ring, e.fit_lo, e.fit_hi);
        out.people_per_area = stage_people_per_area(c, e);
        in->earlier.push_back(std::move(out));
    }
}

void stage_install_done() {
    Install_Fit& f = install_state.fitted;
    Campaign_Run& run = campaign_run;
    i64 cur = run.stage;
    if (f.made && run.active && cur >= 0 && cur < (i64)run.campaign.stages.size()) {
        Campaign_Stage& st = run.campaign.stages[(size_t)cur];
        st.outline = std::move(f.outline);
        st.fit_lo = f.lo;
        st.fit_hi = f.hi;
        st.fit_clamp = f.clamp;
    }
    f = Install_Fit{};
    if (!install_state.pending_path.empty()) battle_extras.buildings_changed = false;
}

bool worldsnap_matches(const std::string& map_path, i64 stage, std::span<const V2> ring_in_file) {
    const World_Snapshot& s = world_snapshot;
    if (!s.taken || !campaign_run.active || s.key != map_path || s.stage != stage) return false;
    if (s.civilian_cap != stage_crowd_cap()) return false;
    f32 now[4];
    worldsnap_settings(now);
    for (int i = 0; i < 4; ++i)
        if (now[i] != s.settings[i]) return false;
    if (ring_in_file.size() != s.ring_in_file.size()) return false;
    for (size_t i = 0; i < ring_in_file.size(); ++i)
        if (std::fabs(ring_in_file[i].x - s.ring_in_file[i].x) > 0.01f ||
            std::fabs(ring_in_file[i].y - s.ring_in_file[i].y) > 0.01f)
            return false;
    return true;
}
