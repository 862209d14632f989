#include "coop/coop_play.h"
#include "campaign/scenario_list.h"
#include "coop/coop_log.h"
#include "state/coop_state.h"
#include "lang/lang.h"

Coop_Run coop_run;
Coop_Play_Files coop_play_files;

bool coop_live_guest() {
    const Coop_State& c = coop_state;
    return c.side == Side::Guest && c.phase != Coop_Phase::Off && c.greeted && !c.following;
}

bool coop_guest_blocked() {
    if (!coop_live_guest()) return false;
    const Coop_State& c = coop_state;
    coop_log("guest: my own pick of a map or stage refused (the host picks)");
    coop_say_deny(lang_fill("coop.flash.host_picks", {{"name", c.peer_name}}));
    return true;
}

void coop_run_reset() {
    coop_run = Coop_Run{};
    const Coop_State& c = coop_state;
    // The host's Rules carry its settings as text; whether it plays with mods
    // is not sent apart, so the host-modded flag stays down.
    if (c.phase != Coop_Phase::Off && c.side == Side::Guest && c.host_settings_ready) coop_run.coop_run = true;
}

void coop_on_play_impl(const Scenario_Entry& e, bool raw) {
    coop_state.play_key = e.key;
    coop_state.play_raw = raw;
    coop_play_files = {e.map_path, e.file_path, e.map};
}
