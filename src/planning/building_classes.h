// Building classes: the map's place types put some buildings into a class
// (fuel, armory, civic, airlift, evacuate, medic, trade) by the word lists of
// [building_class], and a density rule keeps only the largest special
// buildings of each square. The install fills them; the abilities, picks and
// zone tests that read them come with the placements.
// Entry points: building_classes_fill, bldg_class_by_name, class_names_match,
// bldg_class_of, building_classes.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "core/base.h"
#include "map/places.h"

enum class Class_List : u8 { None, Fuel, Armory, Civic, Airlift, Evacuate, Medic, Trade };
enum class Bldg_Class : u8 { None, Fuel, Armory, Civic, Rescue, Trade };

struct Building_Classes {
    std::vector<Class_List> type_class;  // per entry of the install's type names
    std::vector<Class_List> bldg_class;  // per building, after matching and thinning
    std::vector<u8> bldg_pick;           // Bldg_Ability the player picked (part of the plan)
    std::vector<u8> bldg_police_pursue;
    std::vector<i32> special_list;       // buildings with a class, ascending
    std::vector<i32> fuel_list;          // buildings of class Fuel, ascending
};
extern Building_Classes building_classes;

// The first class (in Class_List order) one of whose words equals a level of
// the "/"-separated type path.
Class_List bldg_class_by_name(std::string_view type_name);
// Per building: the earliest class among its place types.
void class_names_match(const Building_Types& types, std::span<const Class_List> type_class, std::span<Class_List> out);
// Assigns every installed building its class and thins the special ones.
void building_classes_fill();
Bldg_Class bldg_class_of(i64 building);
