#include "core/tools.h"

const char* const TOOL_NAMES[TOOL_COUNT] = {
    "None", "Police", "Sniper", "Mortar", "Garrison", "Nest", "Mine", "C4", "Detonate", "Bomber",
    "Firebomb", "Stungas", "Heli", "Corridor", "Hold", "SafeZone", "Paint", "Decoy", "CallArms", "APC",
    "Battleship", "GasMortar", "FireMortar", "Rally", "Bus", "Missile", "Howitzer", "MLRS", "Railgun", "Cure",
    "ChemMine", "Spikes", "Oil", "Napalm", "Medevac", "Dozer", "Tank", "Nuke", "Demolition", "SeekDestroy",
    "Cluster", "AC130",
};

bool tool_from_name(std::string_view name, Tool* out) {
    *out = Tool::None;
    if (name == "ATTeam") {
        *out = Tool::Railgun;
        return true;
    }
    for (int t = 0; t < TOOL_COUNT; t++) {
        if (name == TOOL_NAMES[t]) {
            *out = (Tool)t;
            return true;
        }
    }
    return false;
}
