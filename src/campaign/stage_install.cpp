// The campaign stage's share of its map's install.
#include "campaign/stage_install.h"
#include <cmath>
#include "abilities/tick_extras.h"
#include "campaign/campaign.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_outline.h"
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

// Crowds the campaign's earlier stages would seed (their money is read off them).
void stage_measure_earlier_crowds(const Osm_Map& m) {
    Install_World& w = install_world;
    w.earlier_crowds.clear();
    if (!campaign_run.active) return;
    const Campaign& c = campaign_run.campaign;
    i64 cur = campaign_run.stage;
    if (cur < 0 || cur >= (i64)c.stages.size()) return;
    if ((i64)w.stage_crowds.size() < cur + 1) w.stage_crowds.resize((size_t)cur + 1, -1);
    w.stage_crowds[(size_t)cur] = w.civilians_potential;
    std::vector<V2> ring;
    for (i64 s = 0; s < cur; ++s) {
        if (w.stage_crowds[(size_t)s] < 0) {
            const Campaign_Stage& st = c.stages[(size_t)s];
            spline_sample_closed(st.outline, &ring);
            if (st.fit_clamp) outline_clamp(&ring, st.fit_lo, st.fit_hi);
            V2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
            for (V2& p : ring) {
                p = p - w.crop_offset;
                lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
                hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
            }
            i64 sum = 0;
            if (ring.size() >= 3) {
                f64 per_area = stage_people_per_area(c, st);
                for (const Osm_Building& bd : m.buildings) {
                    V2 d = bd.door;
                    if (d.x < lo.x || d.x > hi.x || d.y < lo.y || d.y > hi.y) continue;
                    if (point_in_ring(ring, d) && !in_no_civ(w.no_civ, d)) sum += round_half_up((f64)bd.area * per_area);
                }
            }
            w.stage_crowds[(size_t)s] = sum;
        }
        w.earlier_crowds.push_back(w.stage_crowds[(size_t)s]);
    }
}

void stage_fit_install(const Osm_Map& m) {
    Campaign_Run& run = campaign_run;
    if (install_world.ring.size() >= 3 || !run.active) return;
    std::vector<Campaign_Stage>& stages = run.campaign.stages;
    i64 cur = run.stage;
    if (cur < 0 || cur >= (i64)stages.size() || install_state.pending_path != run.map_path) return;
    Campaign_Stage& st = stages[(size_t)cur];
    if (st.outline.size() >= 3) return;
    std::span<const V2> prev;
    if (cur > 0 && stages[(size_t)cur - 1].outline.size() > 2) prev = stages[(size_t)cur - 1].outline;
    Fit_Result fit = stage_fit_rings(m, config.stage_fit_margin, prev, &st.outline);
    st.fit_lo = fit.lo;
    st.fit_hi = fit.hi;
    st.fit_clamp = fit.clamp;
    if (st.outline.size() > 2) {
        std::vector<V2> ring;
        spline_sample_closed(st.outline, &ring);
        if (st.fit_clamp) outline_clamp(&ring, st.fit_lo, st.fit_hi);
        set_playarea(ring);
    } else {
        st.outline.clear();
        st.fit_lo = st.fit_hi = V2{};
        st.fit_clamp = false;
    }
}

bool stage_ground_blanked() {
    return campaign_run.active && campaign_run.stage >= 0 && campaign_run.stage < (i64)campaign_run.campaign.stages.size() &&
           campaign_run.campaign.stages[(size_t)campaign_run.stage].fit_clamp;
}

void stage_worldsnap_take() {
    worldsnap_take(campaign_run.stage, stage_crowd_cap());
    battle_extras.buildings_changed = false;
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
