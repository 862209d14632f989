// The player's tools: the armed tool of the toolbar, the hub between key
// bindings, stock checks, cursors and click handlers. Values are stored in
// rosters and unlock records, so they never change order.
// Its lookups: tool_color (config/tool_lookups.h), stock_item_count
// (planning/stock_count.h).
#pragma once
#include <string_view>

#include "core/base.h"

enum class Tool : u8 {
    None, Police, Sniper, Mortar, Garrison, Nest, Mine, C4, Detonate, Bomber,
    Firebomb, Stungas, Heli, Corridor, Hold, SafeZone, Paint, Decoy, CallArms, APC,
    Battleship, GasMortar, FireMortar, Rally, Bus, Missile, Howitzer, MLRS, Railgun, Cure,
    ChemMine, Spikes, Oil, Napalm, Medevac, Dozer, Tank, Nuke, Demolition, SeekDestroy,
    Cluster, AC130,
};
constexpr int TOOL_COUNT = 42;

// The enum's names as files and settings spell them, by Tool value.
extern const char* const TOOL_NAMES[TOOL_COUNT];
// The Tool of exactly that name; "ATTeam" (an older name) reads as Railgun.
// False, with *out None, for any other text.
bool tool_from_name(std::string_view name, Tool* out);
