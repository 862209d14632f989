// What special buildings say about themselves: each ability's translated
// name, its effect sentence with the numbers of the current configuration and
// stage filled in, and a class's ability text (the one ability's effect, or
// the list of the abilities it can become). The tooltip, the stat panel, the
// building hover card and the editor all read them, each into a buffer of its
// own size; a text too long for it is cut on a whole character.
// Entry points: tip_text_put, abtip_ability_key, abtip_ability_name, abtip_class_key,
// abtip_effect_text, abtip_ability_text.
#pragma once
#include <span>
#include <string_view>

#include "planning/building_classes.h"

// Copies text into out, cut at its capacity on a whole character (texts of a
// Unicode language are UTF-8; the other code pages take a byte a character).
std::string_view tip_text_put(std::span<char> out, std::string_view text);
// The key of the ability's name ("building.ability.*"; the None key past the last ability).
std::string_view abtip_ability_key(Bldg_Ability a);
// The ability's name; empty past the last ability.
std::string_view abtip_ability_name(Bldg_Ability a);
// The key of the class's name ("building.class.*"; "building.unknown" for None
// and past Trade).
std::string_view abtip_class_key(Bldg_Class c);
// The effect sentence of the ability, written into out; empty for None.
std::string_view abtip_effect_text(std::span<char> out, Bldg_Ability a);
// The class's ability text, written into out; empty for None and past Trade.
std::string_view abtip_ability_text(std::span<char> out, Class_List c);
