// The sandbox mode's state as other subsystems read it: whether sandbox play is
// on and its rules file (configuration lines layered last over the record).
// The rules are read as a mod: only moddable keys within their ranges reach
// the configuration, as for every other text from outside the game.
// The sandbox screen and its rules editor come later.
// Entry points: sandbox_rules_take, sandbox_mod_text,
// sandbox_save_as_mod, sandbox_frame.
#pragma once
#include <string>
#include <string_view>

#include "state/sandbox.h"


// Takes the rules file's text: keeps it and parses it as a mod into the
// applied lines that config_load lays over the record.
void sandbox_rules_take(std::string_view text);

// The rules as a mod's text: a [mutator] header with the name, then one
// block per rule line in force (applied or overridden, the last value its
// key was given). Control bytes are dropped from the name, keys and values,
// so no text can add lines of its own. Empty when no rule is in force.
std::string sandbox_mod_text(std::string_view name, std::string_view rules_text);
// The sandbox panel's save button: writes the rules as a new own mod and
// tells the player how it went.
void sandbox_save_as_mod();

// The sandbox's step of the play frame (its money and spawn tool upkeep);
// nothing to do until the sandbox screen lands.
void sandbox_frame();
