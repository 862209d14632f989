/*
 * Turns ability, tool and perk numbers into text through lang_get. Abilities and planning units
 * share short key endings, which keyed joins to a prefix, so one ending serves both the name and
 * the description. Tools have two full key tables, one for names and one for button labels. A
 * missing entry falls back from unit name to button label to tool name. The functions ending in
 * _key also return the looked-up text, not the key.
 */
#include "planning/loadout_names.h"

#include <string_view>

#include "core/loadout.h"
#include "lang/lang.h"

namespace {

// In the order of Loadout_Item. Each ending needs a text under both "loadout.item." and
// "loadout.desc.".
constexpr const char* ITEM_ENDINGS[LOADOUT_ITEM_COUNT] = {
    "bomber", "police", "heli", "stungas", "firebomb", "callarms", "apc", "rally", "bus", "missile",
    "medevac", "dozer", "tank", "cure", "nuke", "demolition", "seek_destroy", "cluster", "ac130",
};
constexpr const char* PERK_KEYS[PERK_COUNT] = {
    "perk.name.extra_zones", "perk.name.flammable_gas", "perk.name.fall_gas", "perk.name.officer_blast",
    "perk.name.weak_bridges", "perk.name.blast_gas", "perk.name.hot_fire", "perk.name.quick_deploy",
};

// The planning units' key endings.
const char* unit_ending(Tool t) {
    // Nest uses the ending "turret" here, though its entry in NAME_KEYS ends in "nest". The null
    // for other tools is what sends unit_name_key to the button label and makes loadout_unit_text
    // empty.
    switch (t) {
        case Tool::Sniper: return "sniper";
        case Tool::Mortar: return "mortar";
        case Tool::Garrison: return "garrison";
        case Tool::Nest: return "turret";
        case Tool::Mine: return "mine";
        case Tool::C4: return "c4";
        case Tool::Battleship: return "battleship";
        case Tool::GasMortar: return "gas_mortar";
        case Tool::FireMortar: return "fire_mortar";
        case Tool::Howitzer: return "howitzer";
        case Tool::MLRS: return "mlrs";
        case Tool::Railgun: return "railgun";
        case Tool::ChemMine: return "chemical_mine";
        case Tool::Spikes: return "spike_strip";
        case Tool::Oil: return "oil_slick";
        case Tool::Napalm: return "napalm_drum";
        default: return nullptr;
    }
}

// Returns an owned copy, so callers need not care how long the looked-up text lives.
std::string keyed(std::string_view prefix, const char* ending) {
    std::string key(prefix);
    key += ending;
    return std::string(lang_get(key));
}

}  // namespace

std::string loadout_item_name(u8 item) {
    if (item >= LOADOUT_ITEM_COUNT) return "?";
    // Item 0 looks up "loadout.item.bomber".
    return keyed("loadout.item.", ITEM_ENDINGS[item]);
}

std::string loadout_desc_key(u8 item) {
    if (item >= LOADOUT_ITEM_COUNT) return {};
    return keyed("loadout.desc.", ITEM_ENDINGS[item]);
}

std::string unit_name_key(Tool t) {
    // Tool::Sniper gives the text of "loadout.name.sniper"; Tool::Detonate has no ending and gives
    // that of "bar.btn.detonate".
    if (const char* e = unit_ending(t)) return keyed("loadout.name.", e);
    return std::string(tool_btn_label(t));
}

std::string loadout_unit_text(Tool t) {
    if (const char* e = unit_ending(t)) return keyed("loadout.unit.", e);
    return {};
}

std::string perk_name_key(Perk p) { return std::string((u8)p < PERK_COUNT ? lang_get(PERK_KEYS[(u8)p]) : "?"); }

namespace {
// Indexed by the Tool's number, so a new tool's key must go in at its own position; a key left out
// shifts the later ones and leaves a null at the end. Entry 0 is null because tool_name returns
// before reading it.
constexpr const char* NAME_KEYS[TOOL_COUNT] = {
    nullptr, "bar.tool.police", "bar.tool.sniper", "bar.tool.mortar", "bar.tool.garrison", "bar.tool.nest",
    "bar.tool.mine", "bar.tool.c4", "bar.tool.detonate", "bar.tool.bomber", "bar.tool.firebomb",
    "bar.tool.stungas", "bar.tool.heli", "bar.tool.corridor", "bar.tool.hold", "bar.tool.safe_zone",
    "bar.tool.paint", "bar.tool.decoy", "bar.tool.callarms", "bar.tool.apc", "bar.tool.battleship",
    "bar.tool.gas_mortar", "bar.tool.fire_mortar", "bar.tool.rally", "bar.tool.bus", "bar.tool.missile",
    "bar.tool.howitzer", "bar.tool.mlrs", "bar.tool.railgun", "bar.tool.cure", "bar.tool.chemical_mine",
    "bar.tool.spike_strip", "bar.tool.oil_slick", "bar.tool.napalm_drum", "bar.tool.medevac",
    "bar.tool.bulldozer", "bar.tool.tank", "bar.tool.nuke", "bar.tool.demolition", "bar.tool.seek_destroy",
    "bar.tool.cluster", "bar.tool.ac130",
};
}  // namespace

std::string_view tool_name(Tool t) {
    if ((int)t <= 0 || (int)t >= TOOL_COUNT) return {};
    return lang_get(NAME_KEYS[(int)t]);
}

namespace {
// Same indexing as NAME_KEYS. The five nulls after heli stand for corridor, hold, safe zone, paint
// and decoy, whose labels are their names.
constexpr const char* BTN_KEYS[TOOL_COUNT] = {
    nullptr, "bar.btn.paratroopers", "bar.btn.sniper", "bar.btn.mortar", "bar.btn.garrison", "bar.btn.turret",
    "bar.btn.mine", "bar.btn.c4", "bar.btn.detonate", "bar.btn.strike", "bar.btn.fire", "bar.btn.gas",
    "bar.btn.heli", nullptr, nullptr, nullptr, nullptr, nullptr, "bar.btn.callarms", "bar.btn.apc",
    "bar.btn.battleship", "bar.btn.gas_mortar", "bar.btn.fire_mortar", "bar.btn.rally", "bar.btn.bus",
    "bar.btn.missile", "bar.btn.howitzer", "bar.btn.mlrs", "bar.btn.railgun", "bar.btn.cure",
    "bar.btn.chemical_mine", "bar.btn.spike_strip", "bar.btn.oil_slick", "bar.btn.napalm_drum",
    "bar.btn.medevac", "bar.btn.bulldozer", "bar.btn.tank", "bar.btn.nuke", "bar.btn.demolition",
    "bar.btn.seek_destroy", "bar.btn.cluster", "bar.btn.ac130",
};
}  // namespace

std::string_view tool_btn_label(Tool t) {
    // The range is tested before the table is read. None and numbers past the end reach tool_name
    // too, which answers with an empty view.
    if ((int)t <= 0 || (int)t >= TOOL_COUNT || !BTN_KEYS[(int)t]) return tool_name(t);
    return lang_get(BTN_KEYS[(int)t]);
}
