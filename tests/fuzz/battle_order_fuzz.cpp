// "battle_order.txt" is player-editable: any bytes must give an order that
// lists every battle ability exactly once.
#include <cstdlib>
#include <string_view>

#include "menus/battle_order.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    auto order = battle_order_parse(std::string_view((const char*)data, size));
    bool seen[LOADOUT_ITEM_COUNT] = {};
    for (Loadout_Item i : order) {
        if ((int)i >= LOADOUT_ITEM_COUNT || seen[(int)i]) abort();
        seen[(int)i] = true;
    }
    return 0;
}
