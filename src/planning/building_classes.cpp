#include "planning/building_classes.h"

#include "state/tutorial_state.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/selection.h"
#include "planning/place_checks.h"
#include "install/install.h"
#include "planning/bldg_table.h"
#include "planning/budget_sites.h"
#include "planning/safe_area.h"
#include "planning/special_reach.h"
#include "planning/placed_units.h"
#include "lang/lang.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "state/flash.h"
#include "world/buildings.h"
#include "zones/safezone.h"

Building_Classes building_classes;

namespace {

bool word_in_path(std::string_view words, std::string_view path) {
    size_t i = 0;
    while (i < words.size()) {
        while (i < words.size() && (words[i] == ' ' || words[i] == '\t')) ++i;
        size_t a = i;
        while (i < words.size() && words[i] != ' ' && words[i] != '\t') ++i;
        std::string_view w = words.substr(a, i - a);
        if (w.empty()) continue;
        size_t at = 0;
        for (;;) {
            size_t slash = path.find('/', at);
            std::string_view level = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
            if (level == w) return true;
            if (slash == std::string_view::npos) break;
            at = slash + 1;
        }
    }
    return false;
}

}  // namespace

Class_List bldg_class_by_name(std::string_view name) {
    const std::string* lists[] = {&config.class_fuel,    &config.class_armory, &config.class_civic, &config.class_airlift,
                                  &config.class_evacuate, &config.class_medic,  &config.class_trade};
    for (int k = 0; k < 7; ++k)
        if (word_in_path(*lists[k], name)) return (Class_List)(k + 1);
    return Class_List::None;
}

void class_names_match(const Building_Types& t, std::span<const Class_List> type_class, std::span<Class_List> out) {
    for (size_t i = 0; i < out.size(); ++i) {
        Class_List best = Class_List::None;
        if (i < t.ranges.size()) {
            const Type_Range& r = t.ranges[i];
            for (u64 k = r.first; k < (u64)r.first + r.count && k < t.types.size(); ++k) {
                i32 ty = t.types[k].type;
                if (ty < 0 || (size_t)ty >= type_class.size()) continue;
                Class_List c = type_class[(size_t)ty];
                if (c != Class_List::None && (best == Class_List::None || c < best)) best = c;
            }
        }
        out[i] = best;
    }
}

void building_classes_fill() {
    Building_Classes& bc = building_classes;
    const Install_World& w = install_world;
    bc.type_class.clear();
    for (const std::string& name : w.type_names) bc.type_class.push_back(bldg_class_by_name(name));
    size_t n = w.table.fp_start.size();
    bc.bldg_class.resize(n, Class_List::None);
    bc.bldg_pick.resize(n, 0);
    bc.bldg_police_pursue.resize(n, 0);
    bc.special_list.clear();
    bc.fuel_list.clear();
    class_names_match(w.building_types, bc.type_class, bc.bldg_class);

    // Thinning squares are laid in the map file's frame, so a stage's crop does not move them.
    std::vector<Pt2d> centres(n);
    std::vector<f64> areas(n);
    std::vector<u8> keep(n, 1), special(n);
    for (size_t i = 0; i < n; ++i) {
        V2 lo = i < w.table.box_min.size() ? w.table.box_min[i] : V2{};
        V2 hi = i < w.table.box_max.size() ? w.table.box_max[i] : V2{};
        centres[i] = {(f64)w.crop_offset.x + ((f64)lo.x + (f64)hi.x) / 2, (f64)w.crop_offset.y + ((f64)lo.y + (f64)hi.y) / 2};
        areas[i] = i < w.table.area.size() ? w.table.area[i] : 0;
        special[i] = bc.bldg_class[i] != Class_List::None;
    }
    special_density_keep(keep, centres, areas, special, w.building_types.flagged, config.class_density_max,
                         config.class_density_cell);
    for (size_t i = 0; i < n; ++i) {
        if (!keep[i]) bc.bldg_class[i] = Class_List::None;
        if (bc.bldg_class[i] == Class_List::None) continue;
        bc.special_list.push_back((i32)i);
        if (bc.bldg_class[i] == Class_List::Fuel) bc.fuel_list.push_back((i32)i);
    }
}

void building_classes_finish() {
    ability_counts_invalidate();
    garrison_labels_stale();
    unit_boosts_rebuild();
    // The classes moved under the board: the sites follow without a charge.
    budget_sync(false);
}

Class_List bldg_class_list_of(i64 b) {
    const std::vector<Class_List>& c = building_classes.bldg_class;
    return b >= 0 && (size_t)b < c.size() ? c[(size_t)b] : Class_List::None;
}

Bldg_Class bldg_class_of(i64 b) {
    const std::vector<Class_List>& c = building_classes.bldg_class;
    if (b < 0 || b >= (i64)c.size()) return Bldg_Class::None;
    switch (c[(size_t)b]) {
        case Class_List::Fuel: return Bldg_Class::Fuel;
        case Class_List::Armory: return Bldg_Class::Armory;
        case Class_List::Civic: return Bldg_Class::Civic;
        case Class_List::Airlift:
        case Class_List::Evacuate:
        case Class_List::Medic: return Bldg_Class::Rescue;
        case Class_List::Trade: return Bldg_Class::Trade;
        default: return Bldg_Class::None;
    }
}

namespace {
using A = Bldg_Ability;
constexpr A CHOICES_FUEL[] = {A::Explosive};
constexpr A CHOICES_ARMORY[] = {A::Supply, A::Speed, A::Range, A::Command_Post};
constexpr A CHOICES_CIVIC[] = {A::Police, A::Militia, A::Broadcast, A::Radio_Tower};
constexpr A CHOICES_AIRLIFT[] = {A::Airlift};
constexpr A CHOICES_EVACUATE[] = {A::Evacuate};
constexpr A CHOICES_MEDIC[] = {A::Medic};
constexpr A CHOICES_TRADE[] = {A::Money, A::Reduced_Cost, A::Repair};

bool class_is_picked(Class_List c) { return c == Class_List::Armory || c == Class_List::Civic || c == Class_List::Trade; }
bool class_offers(Class_List c, A a) {
    for (A x : class_choices(c))
        if (x == a) return true;
    return false;
}
}  // namespace

std::span<const Bldg_Ability> class_choices(Class_List c) {
    switch (c) {
        case Class_List::Fuel: return CHOICES_FUEL;
        case Class_List::Armory: return CHOICES_ARMORY;
        case Class_List::Civic: return CHOICES_CIVIC;
        case Class_List::Airlift: return CHOICES_AIRLIFT;
        case Class_List::Evacuate: return CHOICES_EVACUATE;
        case Class_List::Medic: return CHOICES_MEDIC;
        case Class_List::Trade: return CHOICES_TRADE;
        default: return {};
    }
}

bool ability_needs_zone(Bldg_Ability a) {
    switch (a) {
        case A::Supply: case A::Police: case A::Militia: case A::Broadcast: case A::Medic: case A::Airlift:
        case A::Money: case A::Repair: case A::Evacuate: case A::Radio_Tower: case A::Command_Post: return true;
        default: return false;
    }
}

Bldg_Ability bldg_ability_of(i64 b) {
    const Building_Classes& bc = building_classes;
    if (b < 0 || b >= (i64)bc.bldg_class.size()) return A::None;
    Class_List c = bc.bldg_class[(size_t)b];
    std::span<const Bldg_Ability> ch = class_choices(c);
    if (!class_is_picked(c)) return ch.empty() ? A::None : ch[0];
    A pick = (size_t)b < bc.bldg_pick.size() ? (A)bc.bldg_pick[(size_t)b] : A::None;
    return class_offers(c, pick) ? pick : A::None;
}

bool bldg_pick_set(i64 b, Bldg_Ability a) {
    Building_Classes& bc = building_classes;
    if (!game_planning() || b < 0 || b >= (i64)bc.bldg_pick.size() || b >= (i64)bc.bldg_class.size()) return false;
    if (a == A::None || a == bldg_ability_of(b)) return false;
    if (!class_offers(bc.bldg_class[(size_t)b], a)) return false;
    if (!bldg_in_safe_area(b)) {
        const std::vector<V2>& stand = install_world.table.stand;
        place_error((size_t)b < stand.size() ? stand[(size_t)b] : V2{0, 0}, lang_get("bar.err.pick_needs_zone"));
        flash_raise(lang_get("bar.err.pick_needs_zone"), true);
        return false;
    }
    if (zone_state.dirty) safezone_refresh();
    f64 before = board_value();
    bc.bldg_pick[(size_t)b] = (u8)a;
    buildings.recolor.push_back(b);
    budget_sync(false);
    garrison_labels_stale();
    stage_globals.money -= (f32)(board_value() - before);
    unit_boosts_rebuild();
    ability_counts_invalidate();
    tut_actions |= TUT_ABILITY_PICK;
    return true;
}

bool bldg_pick_lay(V2 stand_point, u8 ability, bool pursue) {
    return bldg_pick_lay_on(bldg_at_stand_point(stand_point), ability, pursue);
}

bool bldg_pick_lay_on(i64 b, u8 ability, bool pursue) {
    Building_Classes& bc = building_classes;
    // Plans and the co-op host's board come from outside: the building and
    // the ability are checked before anything is stored.
    if (b < 0 || b >= (i64)bc.bldg_pick.size() || b >= (i64)bc.bldg_class.size()) return false;
    if (ability == 0 || ability >= BLDG_ABILITY_COUNT) return false;
    Class_List c = bc.bldg_class[(size_t)b];
    if (!class_is_picked(c) || !class_offers(c, (A)ability)) return false;
    bc.bldg_pick[(size_t)b] = ability;
    if ((size_t)b < bc.bldg_police_pursue.size()) bc.bldg_police_pursue[(size_t)b] = pursue && ability == (u8)A::Police;
    buildings.recolor.push_back(b);
    ability_counts_invalidate();
    garrison_labels_stale();
    return true;
}

void bldg_picks_drop_left_out() {
    Building_Classes& bc = building_classes;
    std::vector<i32> out;
    for (i32 b : bc.special_list)
        if ((size_t)b < bc.bldg_pick.size() && bc.bldg_pick[(size_t)b] != 0 && !bldg_in_safe_area(b)) out.push_back(b);
    if (out.empty()) return;
    f64 before = board_value();
    for (i32 b : out) {
        bc.bldg_pick[(size_t)b] = 0;
        buildings.recolor.push_back(b);
    }
    unit_boosts_rebuild();
    stage_globals.money -= (f32)(board_value() - before);
    ability_counts_invalidate();
    garrison_labels_stale();
}

void bldg_picks_clear() {
    Building_Classes& bc = building_classes;
    std::fill(bc.bldg_pick.begin(), bc.bldg_pick.end(), 0);
    std::fill(bc.bldg_police_pursue.begin(), bc.bldg_police_pursue.end(), 0);
    ability_counts_invalidate();
}

std::string_view bldg_unpickable_reason(i64 b) {
    const std::vector<i32>& alias = install_world.table.stand_alias;
    i64 a = b >= 0 && (size_t)b < alias.size() ? alias[(size_t)b] : b;
    if (a < 0) return {};
    const std::vector<u8>& levels = garrison_state.bldg_levels;
    if ((size_t)a < levels.size() && levels[(size_t)a] != 0) return lang_get("bar.err.holds_garrison");
    const std::vector<u8>& marks = roof_state.roof_marks;
    u8 m = (size_t)a < marks.size() ? marks[(size_t)a] : 0;
    if (m == 1) return lang_get("bar.err.holds_sniper");
    if (m >= 2 && m <= 6) return lang_get("bar.err.holds_mortar");
    if (m == 7 || m == 8) return lang_get("bar.err.holds_turret");
    return {};
}
