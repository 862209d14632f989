/*
 * Works out which ability is in force at a building and settles what a change of the player's
 * picks costs. A read takes the matched class first; fixed classes answer from their choice list,
 * picked ones from the stored pick if the class still offers it. The class, pick and pursue arrays
 * run in parallel by building number, but each is bounds-checked on its own because their lengths
 * may differ. bldg_pick_set and bldg_picks_drop_left_out charge the difference of board_value
 * before and after, while bldg_pick_lay_on and bldg_picks_clear move no money.
 */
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
        // These three classes fold into one, so code that must tell them apart has to ask
        // bldg_class_list_of instead.
        case Class_List::Airlift:
        case Class_List::Evacuate:
        case Class_List::Medic: return Bldg_Class::Rescue;
        case Class_List::Trade: return Bldg_Class::Trade;
        default: return Bldg_Class::None;
    }
}

namespace {
using A = Bldg_Ability;
// A fixed class needs its ability as the first entry, because bldg_ability_of hands out element 0
// without looking at the pick.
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

// The spans point into constant arrays that live as long as the program, so a caller may keep
// them.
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

// Explosive, Speed, Range and Reduced_Cost fall to the default and work without the zones.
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
    // A stored pick is tested against the present class on each read. If Money is stored and the
    // class is now Armory, the answer is None, yet the byte stays and counts again should the
    // class return to Trade.
    return class_offers(c, pick) ? pick : A::None;
}

bool bldg_pick_set(i64 b, Bldg_Ability a) {
    Building_Classes& bc = building_classes;
    if (!game_planning() || b < 0 || b >= (i64)bc.bldg_pick.size() || b >= (i64)bc.bldg_class.size()) return false;
    // None is refused, so a pick can be replaced here but not taken back, and repeating the pick
    // in force costs nothing.
    if (a == A::None || a == bldg_ability_of(b)) return false;
    if (!class_offers(bc.bldg_class[(size_t)b], a)) return false;
    if (!bldg_in_safe_area(b)) {
        const std::vector<V2>& stand = install_world.table.stand;
        place_error((size_t)b < stand.size() ? stand[(size_t)b] : V2{0, 0}, lang_get("bar.err.pick_needs_zone"));
        flash_raise(lang_get("bar.err.pick_needs_zone"), true);
        return false;
    }
    // Pending zone changes are worked in before the first measurement, so their effect on prices
    // stays out of this pick's charge.
    if (zone_state.dirty) safezone_refresh();
    f64 before = board_value();
    bc.bldg_pick[(size_t)b] = (u8)a;
    buildings.recolor.push_back(b);
    // The sites must follow the new pick before the second board_value, or a Money pick would show
    // no change in price. They are synced without charge because the same difference is paid just
    // below.
    budget_sync(false);
    garrison_labels_stale();
    // A board worth 1200 before and 1080 after gives a difference of -120, so the money rises by
    // 120.
    stage_globals.money -= (f32)(board_value() - before);
    unit_boosts_rebuild();
    ability_counts_invalidate();
    tut_actions |= TUT_ABILITY_PICK;
    return true;
}

// Neither the planning phase nor the zones are checked here, so a pick may be laid on a building
// outside them.
bool bldg_pick_lay_on(i64 b, u8 ability, bool pursue) {
    Building_Classes& bc = building_classes;
    // Plans and the co-op host's board come from outside: the building and
    // the ability are checked before anything is stored.
    if (b < 0 || b >= (i64)bc.bldg_pick.size() || b >= (i64)bc.bldg_class.size()) return false;
    if (ability == 0 || ability >= BLDG_ABILITY_COUNT) return false;
    Class_List c = bc.bldg_class[(size_t)b];
    if (!class_is_picked(c) || !class_offers(c, (A)ability)) return false;
    bc.bldg_pick[(size_t)b] = ability;
    // The pursue flag is stored only with Police; laying another ability clears a flag left from
    // before.
    if ((size_t)b < bc.bldg_police_pursue.size()) bc.bldg_police_pursue[(size_t)b] = pursue && ability == (u8)A::Police;
    buildings.recolor.push_back(b);
    ability_counts_invalidate();
    garrison_labels_stale();
    return true;
}

void bldg_picks_drop_left_out() {
    Building_Classes& bc = building_classes;
    std::vector<i32> out;
    // The buildings are gathered first so that the value is measured while their picks still
    // stand, and one settlement covers them all.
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
    // Garrison and roof marks are kept under the stand group's number, so the building is
    // translated first. A number past the end of the alias table stands for itself.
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
