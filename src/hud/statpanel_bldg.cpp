/*
 * Describes a building in the stat panel, from its title down to the ability options offered in
 * planning. statp_fill_bldg writes title, health, use and height, and for a building with a
 * special class continues with statp_ability_row and then statp_set_bldg. Those two take any
 * building index, so they also work without the full fill. Facts come from the install data, the
 * building state and the config; the option codes and states left in bldg_facts are what the click
 * handling later reads.
 */
#include "hud/statpanel_bldg.h"

#include <algorithm>
#include <array>

#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "hud/statpanel_rows.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/building_classes.h"
#include "planning/garrison.h"
#include "planning/safe_area.h"
#include "planning/special_reach.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text_measure.h"
#include "world/buildings.h"
#include "tips/ability_texts.h"

namespace {

// Indexed by the building's kind, so the order must follow the kind values. Entry 0 only keeps the
// numbering: building_kind_key answers "building.unknown" for 0 and for 14 upwards.
constexpr std::array<std::string_view, 14> KIND_KEYS = {
    "",
    "building.kind.residential",
    "building.kind.commercial",
    "building.kind.industrial",
    "building.kind.education",
    "building.kind.medical",
    "building.kind.religious",
    "building.kind.civic",
    "building.kind.transportation",
    "building.kind.entertainment",
    "building.kind.agricultural",
    "building.kind.military",
    "building.kind.service",
    "building.kind.outbuilding",
};

// These abilities work only while a unit holds the building.
bool needs_unit(Bldg_Ability a) { return a == Bldg_Ability::Speed || a == Bldg_Ability::Range || a == Bldg_Ability::Reduced_Cost; }

bool has_options(Class_List c) { return c == Class_List::Armory || c == Class_List::Civic || c == Class_List::Trade; }

bool destroyed(i64 b) {
    return b >= 0 && (size_t)b < buildings.destroyed.size() && buildings.destroyed[(size_t)b] != 0;
}

// The place type of the building most telling by the priority list, or -1.
i64 telling_type(i64 b) {
    const Building_Types& bt = install_world.building_types;
    if (b < 0 || (size_t)b >= bt.ranges.size()) return -1;
    const Type_Range r = bt.ranges[(size_t)b];
    // An empty range, or one running past the end of the type table, counts as no type.
    if (r.count == 0 || (size_t)r.first + r.count > bt.types.size()) return -1;
    const std::string_view prio = config.building_type_priority;
    // Rank of a type: the index of the earliest priority entry its path holds.
    auto rank = [&](i32 type) -> i64 {
        if (type < 0 || (size_t)type >= install_world.type_names.size()) return -1;
        const std::string_view path = install_world.type_names[(size_t)type];
        i64 n = 0;
        size_t i = 0;
        while (i < prio.size()) {
            while (i < prio.size() && (prio[i] == ' ' || prio[i] == '/')) i++;
            size_t j = i;
            while (j < prio.size() && prio[j] != ' ' && prio[j] != '/') j++;
            // False only when separators end the list, so they do not count as an entry.
            if (j > i) {
                if (slash_list_has(path, prio.substr(i, j - i))) return n;
                n++;
            }
            i = j;
        }
        return -1;
    };
    // Starting from the first type gives a result even when no type is in the priority list. Ranks
    // of -1, 3 and 1 choose the third type; on equal ranks the earlier type stays.
    i64 chosen = bt.types[r.first].type, best = -1;
    for (u32 k = 0; k < r.count; k++) {
        const i32 t = bt.types[r.first + k].type;
        const i64 rk = rank(t);
        if (rk >= 0 && (best < 0 || rk < best)) {
            best = rk;
            chosen = t;
        }
    }
    return chosen;
}

}  // namespace

std::string_view bldg_ability_key(u8 ability) {
    return abtip_ability_key((Bldg_Ability)ability);
}

// Parts are compared whole and with case: "school" is in "amenity/school" but not in "preschool".
// An empty list holds nothing, not even an empty item. After a trailing slash i equals the list's
// size, which substr accepts and returns as an empty part.
bool slash_list_has(std::string_view list, std::string_view item) {
    if (list.empty()) return false;
    size_t i = 0;
    while (true) {
        const size_t j = list.find('/', i);
        const std::string_view part = list.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
        if (part == item) return true;
        if (j == std::string_view::npos) return false;
        i = j + 1;
    }
}

// The title starts as the class name, or the plain building text without a class, and is replaced
// by the place type's name when there is one. A type number beyond the name table gives the
// unknown text instead, and no type at all keeps the starting title.
void statp_fill_bldg(Stat_Panel* p, i64 building) {
    p->building_index = building;
    const Class_List cl = bldg_class_list_of(building);
    const Bldg_Class bc = bldg_class_of(building);
    p->title = lang_get(bc == Bldg_Class::None ? std::string_view("statpanel.building") : abtip_class_key(bc));
    const i64 type = telling_type(building);
    if (type >= 0) {
        if ((size_t)type < install_world.type_names.size()) {
            char buf[128];
            const std::string_view name = lang_place_name(buf, install_world.type_names[(size_t)type], false);
            // The name may lie in buf, which ends with this block, so it is pushed into the
            // frame's text.
            if (!name.empty()) p->title = frame_text_push(name);
        } else {
            const std::string_view u = lang_get("building.unknown");
            if (!u.empty()) p->title = u;
        }
    }
    statp_heading(p, "statpanel.sect_building");
    // A config value of 0 or less removes the health row. Otherwise it stands in for a building
    // without a positive maximum of its own. Damage of 250 against a maximum of 200 shows 0, as
    // does a destroyed building whatever its damage.
    if (config.building_hp > 0) {
        const size_t b = (size_t)building;
        const f32 mh = b < buildings.max_hp.size() && buildings.max_hp[b] > 0 ? buildings.max_hp[b] : config.building_hp;
        const f32 dmg = b < buildings.bldg_dmg.size() ? buildings.bldg_dmg[b] : 0;
        statp_health_row(p, destroyed(building) ? 0 : std::max(mh - dmg, 0.0f), mh);
    }
    if (building >= 0 && (size_t)building < install_world.building_info.size()) {
        const Building_Info& info = install_world.building_info[(size_t)building];
        if (info.kind >= 1) tooltip_add_line(p, "statpanel.use", lang_get(building_kind_key(info.kind)));
        // The height is stored in tenths of a metre: 125 becomes 12.5. A height of 0 adds no row.
        const f32 h = (f32)info.height_dm * 0.1f;
        if (h > 0) tooltip_add_line(p, "statpanel.height", statp_meters(h));
    }
    if (cl == Class_List::None) return;
    statp_heading(p, "statpanel.sect_ability");
    tooltip_add_line(p, "statpanel.category", lang_get(abtip_class_key(bc)));
    statp_ability_row(p, building);
    statp_set_bldg(p, building);
}

// Shows either the ability's name or, in its place, the one reason it does not work yet. The safe
// area is tested before the holding unit, so a building failing both reports the zone. Fuel
// buildings skip both tests. The result is the index tooltip_add_line gave for the ability row.
i64 statp_ability_row(Stat_Panel* p, i64 building) {
    const Class_List cl = bldg_class_list_of(building);
    const Bldg_Ability a = bldg_ability_of(building);
    std::string_view key = bldg_ability_key((u8)a);
    bool warn = false;
    if (cl != Class_List::Fuel && cl != Class_List::None) {
        if (!bldg_in_safe_area(building)) {
            key = "statpanel.needs_safezone";
            warn = true;
        } else if (needs_unit(a) && bldg_held_by(building) < 0) {
            key = "statpanel.needs_unit";
            warn = true;
        }
    }
    const i64 before = p->row_count;
    const i64 i = tooltip_add_line(p, "statpanel.ability", lang_get(key));
    // The row count is compared because the line may not have been added, and then i must not mark
    // a row.
    if (p->row_count > before && warn) p->value_warn[(size_t)i] = true;
    if (game_status.game_state != Game_State::Planning) {
        // Once planning is over, a building that is an airlift site also shows how many it has
        // lifted; the first matching site ends the search.
        for (const Airlift_Site& s : units.specials.airlift) {
            if (s.bldg != building) continue;
            tooltip_add_line(p, "statpanel.evacuated", frame_text_format("%lld", (long long)s.lifted));
            break;
        }
    }
    return i;
}

// Fills the note and, in planning for a class with options, the option rows, the officer section
// and the next-building button. Without a class the panel is left untouched.
void statp_set_bldg(Stat_Panel* p, i64 building) {
    const Class_List cl = bldg_class_list_of(building);
    if (cl == Class_List::None) return;
    p->building_index = building;
    const Bldg_Ability a = bldg_ability_of(building);
    p->bldg_facts[4] = (u8)a;
    // The note says what the ability does; a building still to be picked
    // lists what its class can become, unless its options are shown below.
    const bool choosing = has_options(cl) && game_status.game_state == Game_State::Planning;
    char note[512];
    if (a != Bldg_Ability::None) statp_wrap(p, frame_text_push(abtip_effect_text(note, a)));
    else if (!choosing) statp_wrap(p, frame_text_push(abtip_ability_text(note, cl)));
    if (!choosing) return;
    const std::span<const Bldg_Ability> opts = class_choices(cl);
    // bldg_facts has four places for options and four for their states, so k stays at 3 or below
    // and 5 + k at 8 or below.
    p->bldg_line_count = std::min<i64>((i64)opts.size(), 4);
    for (i64 k = 0; k < p->bldg_line_count; k++) p->bldg_facts[(size_t)k] = (u8)opts[(size_t)k];
    const bool inside = bldg_in_safe_area(building);
    if (inside && a == Bldg_Ability::Police) {
        p->bldg_extra = true;
        const auto& pursue = building_classes.bldg_police_pursue;
        const bool kite = (size_t)building < pursue.size() && pursue[(size_t)building] != 0;
        std::string_view tip = lang_get(kite ? "officer.tip.kite" : "officer.tip.guard");
        p->bldg_extra_count = 0;
        // Cuts the tip into at most two lines of 28 cells; text beyond that is dropped. Where no
        // break is found the line is cut at what fits, but by at least 1, so the loop always moves
        // forward.
        while (!tip.empty() && p->bldg_extra_count < 2) {
            size_t cut = tip.size();
            if (text_width(font_current_slot(), tip) > 28) {
                const i64 br = text_wrap_break(tip, 28);
                cut = (size_t)(br > 0 ? br : std::max<i64>(text_fit_len(tip, 28), 1));
            }
            p->bldg_extra_lines[(size_t)p->bldg_extra_count++] = tip.substr(0, cut);
            tip.remove_prefix(cut);
            while (!tip.empty() && tip.front() == ' ') tip.remove_prefix(1);
        }
    }
    for (i64 k = 0; k < p->bldg_line_count; k++) {
        const Bldg_Ability o = opts[(size_t)k];
        // The safe area outranks the unit: outside it each option gets 1, inside it an option
        // needing a unit gets 2 until one holds the building, and otherwise 0.
        p->bldg_facts[(size_t)(5 + k)] = !inside ? 1 : (needs_unit(o) && bldg_held_by(building) < 0) ? 2 : 0;
    }
    // Must run before the list is read. The search takes the first entry above this building and
    // otherwise wraps to the front, which relies on ascending order: with 3, 8 and 12, building 8
    // finds 12 and building 12 finds 3. If the building is the only entry it finds itself, and no
    // button is offered.
    bldg_glow_list();
    const std::vector<i32>& list = special_reach.glow_list;
    i64 h = -1;
    for (i32 b : list) {
        if (b > building) {
            h = b;
            break;
        }
    }
    if (h < 0 && !list.empty()) h = list.front();
    p->next_unpicked = h >= 0 && h != building;
}

std::string_view building_kind_key(u8 kind) {
    return kind >= 1 && kind < KIND_KEYS.size() ? KIND_KEYS[kind] : "building.unknown";
}
