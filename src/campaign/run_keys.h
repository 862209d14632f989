// Progress keys of the hard run modes: a Hardcore or Ultra run of an entry
// keeps its progress apart from the normal run's. Entry points:
// run_key_hardcore, run_key_ultra, hardcore_settle_abandoned.
#pragma once
#include <string>
#include <string_view>

std::string run_key_hardcore(std::string_view entry_key);
std::string run_key_ultra(std::string_view entry_key);
struct Progress;
// A hardcore run left in the middle of a battle is lost: its progress is forgotten.
void hardcore_settle_abandoned(Progress* p);
