#include "globe/globe_view.h"
#include "audio/sfx.h"
#include "campaign/scenario_list.h"
#include "globe/daily.h"
#include "state/player_settings.h"

Globe_View globe_view;

bool globe_dive_start(i64 entry) {
    Globe_View& g = globe_view;
    for (size_t i = 0; i < g.pins.size(); ++i) {
        if (g.pins[i].entry != entry) continue;
        g.dive = true;
        g.dive_timer = 0;
        g.dive_from[0] = g.view_lon;
        g.dive_from[1] = g.view_lat;
        g.dive_from[2] = g.altitude;
        g.dive_to[0] = g.pins[i].lon;
        g.dive_to[1] = g.pins[i].lat;
        g.dive_to[2] = 0.0012;
        g.dive_pin = (i64)i;
        return true;
    }
    return false;
}

void globe_dive_to_start() {
    i64 target = menu_selected;
    if (daily_state.active) {
        i64 d = daily_campaign_entry(daily_state.current);
        if (d >= 0) target = d;
    }
    globe_view.turn_active = false;
    // With the camera intro off, a start from the globe does not dive either.
    if (player_settings.camera_intro && globe_dive_start(target)) sfx_play(Sfx::Worldmap_Whoosh);
}
