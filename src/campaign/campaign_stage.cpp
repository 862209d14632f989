// Applying a campaign stage: its settings layer, play area and fixed outbreak points.
#include <cstdio>
#include "campaign/campaign.h"
#include "campaign/stage_outline.h"
#include "config/config.h"
#include "config/ini_walk.h"
#include "core/game_status.h"
#include "draw/unit_colors.h"
#include "install/install.h"

std::string campaign_filter_overrides(std::string_view text) {
    std::string out;
    ini_walk(text, [&](const Ini_Line& l) {
        if (override_allowed(l.key, l.value)) {
            out.append(l.key).append(" = ").append(l.value).append("\n");
            return;
        }
        std::fprintf(stderr,
                     "map: ignoring the stage setting \"%.*s\" = \"%.*s\" (a player-made map may only set the stage "
                     "settings modkeys.KEYS marks, within their ranges)\n",
                     (int)l.key.size(), l.key.data(), (int)l.value.size(), l.value.data());
    });
    return out;
}

std::string campaign_stage_settings(const Campaign& c, std::string_view challenge, std::string_view stage_text) {
    std::string s;
    if (c.people_per_building_area > 0)
        s += "civilian.people_per_building_area = " + campaign_number_text(c.people_per_building_area) + "\n";
    s.append(challenge);
    s += "\n";
    s.append(stage_text);
    return s;
}

void campaign_apply_stage(i64 stage) {
    Campaign_Run& run = campaign_run;
    const Campaign& c = run.campaign;
    if (stage < 0 || stage >= (i64)c.stages.size()) {
        config_files.stage_text.clear();
        config_files.ground_style = config_files.building_style = 0;
        config_load();
        return;
    }
    run.stage = stage;
    game_status.stage_index = stage;
    const Campaign_Stage& st = c.stages[(size_t)stage];
    std::string own = run.player_made ? campaign_filter_overrides(st.override) : st.override;
    config_files.stage_text = campaign_stage_settings(c, run.challenge_text, own);
    config_files.ground_style = (u8)c.ground;
    config_files.building_style = (u8)c.buildings;
    config_load();

    kind_colors = kind_colors_build(glow_on);
    run.building_rgba = rgba8_pack(config.col_building);

    std::vector<V2> ring;
    spline_sample_closed(st.outline, &ring);
    if (st.fit_clamp) outline_clamp(&ring, st.fit_lo, st.fit_hi);
    set_playarea(ring);

    install_world.spawns.clear();
    if (!run.player_made)
        for (const Stage_Spawn& s : st.spawns) install_world.spawns.push_back({s.pos, s.count, s.radius, 0});
}
