// Building classes as the install matches them: the map's place types put
// some buildings into a class (fuel, armory, civic, airlift, evacuate, medic,
// trade) by the word lists of [building_class], and a density rule keeps only
// the largest special buildings of each square. Planning gives each class its
// ability (planning/building_classes.h); the player's picks live in the same
// record because a new install empties them with the classes.
// Entry points: building_classes_fill (the install's job), bldg_class_by_name,
// class_names_match, building_classes.
#pragma once
#include <span>
#include <string_view>
#include <vector>
#include "core/base.h"
#include "map/places.h"

enum class Class_List : u8 { None, Fuel, Armory, Civic, Airlift, Evacuate, Medic, Trade };

struct Building_Classes {
    std::vector<Class_List> type_class;  // per entry of the install's type names
    std::vector<Class_List> bldg_class;  // per building, after matching and thinning
    std::vector<u8> bldg_pick;           // Bldg_Ability the player picked (part of the plan)
    std::vector<u8> bldg_police_pursue;  // a Police pick's officers pursue instead of guarding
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
// Touches only the class tables, so it may run in the install's job.
void building_classes_fill();
