#include "shell/config_layers.h"

#include "config/config.h"
#include "state/coop_state.h"
#include "state/sandbox.h"
#include "mods/mods.h"

static void top_layer_texts(std::vector<std::string_view>* out) {
    const Coop_State& c = coop_state;
    if (c.phase != Coop_Phase::Off && c.side == Side::Guest && c.host_settings_ready) {
        if (!c.host_settings.empty()) out->push_back(c.host_settings);
        return;
    }
    // Only the lines a mod could apply reach its applied text.
    if (mods_modded_play(mods_state))
        for (const Mod& m : mods_state.mods)
            if (m.enabled && m.state == Mod_State::Ok && !m.applied.empty()) out->push_back(m.applied);
    if (sandbox_state.sandbox_on && !sandbox_state.sandbox_rules_applied.empty())
        out->push_back(sandbox_state.sandbox_rules_applied);
}

void config_layers_install() {
    config_top_layers.texts = top_layer_texts;
    config_top_layers.changed = mods_refresh_changed;
}
