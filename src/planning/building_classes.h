// Building classes: the map's place types put some buildings into a class
// (fuel, armory, civic, airlift, evacuate, medic, trade) by the word lists of
// [building_class], and a density rule keeps only the largest special
// buildings of each square. Each class gives an ability, fixed or picked by
// the player in planning (the pick is part of the plan).
// The classes are matched by the install (install/building_class_match.h);
// what planning keeps of them follows in building_classes_finish.
// Entry points: building_classes_finish (the frame thread after an install),
// bldg_class_of, bldg_class_list_of, bldg_ability_of, class_choices, bldg_pick_set,
// bldg_pick_lay_on, bldg_picks_drop_left_out, bldg_picks_clear,
// bldg_unpickable_reason.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"
#include "install/building_class_match.h"
#include "map/places.h"

enum class Bldg_Class : u8 { None, Fuel, Armory, Civic, Rescue, Trade };
enum class Bldg_Ability : u8 {
    None, Explosive, Supply, Speed, Range, Police, Militia, Broadcast, Medic, Airlift, Money, Reduced_Cost, Repair,
    Evacuate, Radio_Tower, Command_Post,
};
constexpr i64 BLDG_ABILITY_COUNT = 16;

// What a change of the classes means for the rest of planning (ability counts,
// prices, boosts, Budget sites without charge): on the frame thread, after
// every building_classes_fill.
void building_classes_finish();
Bldg_Class bldg_class_of(i64 building);
// The building's class as matched (None for an index out of range).
Class_List bldg_class_list_of(i64 building);
// The ability in force: the class's fixed one, or a picked one that the class
// offers (a stale pick is inert); None for none or an index out of range.
Bldg_Ability bldg_ability_of(i64 building);
// The abilities a class has or offers (one for a fixed ability, none for None).
std::span<const Bldg_Ability> class_choices(Class_List c);
// The zone abilities work only while the whole footprint lies inside the zones.
bool ability_needs_zone(Bldg_Ability a);
// Sets the player's pick (planning only, the building wholly inside the
// zones) and settles the money by the board's change; false when refused
// (outside the zones it says why at the building).
bool bldg_pick_set(i64 building, Bldg_Ability a);
// Lays a pick from a saved or carried plan or the co-op host's board, without
// charge, on the building (found by its stand point; none there: nothing laid);
// an ability the building's class does not offer lays no pick. False when
// nothing was laid.
bool bldg_pick_lay_on(i64 building, u8 ability, bool pursue);
// Drops the picks of buildings no longer wholly inside the zones, charging the
// change of the building units' value.
void bldg_picks_drop_left_out();
// Every pick and pursue flag cleared (a fresh planning board).
void bldg_picks_clear();
// Why no building unit can go on the building (the garrison or roof unit its
// stand group holds), or an empty text.
std::string_view bldg_unpickable_reason(i64 building);
