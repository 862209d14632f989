/*
 * Turns a list of ability names, taken from a text file or the built-in copy, into a display
 * order. battle_order_load picks the source and stores the result in battle_order, while
 * battle_order_parse does the work and touches no shared state. Whatever the text holds, the
 * result has every ability exactly once.
 */
#include "menus/battle_order.h"

#include <string>

#include "platform/files.h"
#include "text/text_measure.h"

Battle_Order battle_order;

const std::string_view BATTLE_ORDER_BUILTIN =
    "# The order in which the battle abilities are listed when a BATTLE card on\r\n"
    "# the loadout screen is opened: the unlocked ones first in this order, then\r\n"
    "# the locked ones in this order.\r\n"
    "# One ability per line, by the name the game knows it by: Police (the\r\n"
    "# paratroopers), Bomber (the airstrike), Heli, Stungas (the gas bomb),\r\n"
    "# Firebomb, CallArms, APC, Rally, Bus, Missile, Medevac, Dozer, Tank, Cure,\r\n"
    "# Nuke, Demolition, SeekDestroy, Cluster (the cluster bomb), AC130.\r\n"
    "# Reorder freely: this changes only the list, never a save.\r\n"
    "# Abilities not listed follow in the game's own order.\r\n"
    "# The file is read again each time a card's list is opened.\r\n"
    "Police\r\nBomber\r\nHeli\r\nStungas\r\nFirebomb\r\nCallArms\r\nAPC\r\nDemolition\r\nRally\r\n"
    "SeekDestroy\r\nBus\r\nMissile\r\nMedevac\r\nDozer\r\nCluster\r\nTank\r\nAC130\r\nCure\r\nNuke\r\n";

std::array<Loadout_Item, LOADOUT_ITEM_COUNT> battle_order_parse(std::string_view text) {
    std::array<Loadout_Item, LOADOUT_ITEM_COUNT> order{};
    std::array<bool, LOADOUT_ITEM_COUNT> seen{};
    size_t n = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Without a "#", find gives npos and substr keeps the whole line; "Tank # late" becomes
        // "Tank".
        line = text_trim(line.substr(0, line.find('#')));
        for (int i = 0; i < LOADOUT_ITEM_COUNT; i++)
            if (line == LOADOUT_NAMES[i] && !seen[(size_t)i]) {
                seen[(size_t)i] = true;
                order[n++] = (Loadout_Item)i;
            }
    }
    // Across both loops seen lets each index in once, so n ends at exactly LOADOUT_ITEM_COUNT. A
    // text with only "Nuke" gives Nuke, then the others in enum order.
    for (int i = 0; i < LOADOUT_ITEM_COUNT; i++)
        if (!seen[(size_t)i]) order[n++] = (Loadout_Item)i;
    return order;
}

// A file that is read but names no known ability gives plain enum order; the built-in copy stands
// in only when the read fails.
void battle_order_load() {
    std::string text;
    // Only a regular file of modest size is read (never a FIFO or a device).
    if (file_read_all(BATTLE_ORDER_PATH, &text, BATTLE_ORDER_MAX_BYTES))
        battle_order.items = battle_order_parse(text);
    else
        battle_order.items = battle_order_parse(BATTLE_ORDER_BUILTIN);
    battle_order.loaded = true;
}
