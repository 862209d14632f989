// The sandbox mode's state as other subsystems read it: whether sandbox play is
// on and its rules file (configuration lines layered last over the record).
// The rules are read as a mod: only moddable keys within their ranges reach
// the configuration, as for every other text from outside the game.
// The sandbox screen and its rules editor come later.
// Entry points: sandbox_state, sandbox_rules_take.
#pragma once
#include <string>
#include <string_view>

struct Sandbox_State {
    bool sandbox_on = false;
    std::string sandbox_rules_text;    // lines of steam_cloud/sandbox/rules.ini, as read
    std::string sandbox_rules_applied; // the lines of it a mod could apply, "key = value\n"
};

extern Sandbox_State sandbox_state;

// Takes the rules file's text: keeps it and parses it as a mod into the
// applied lines that config_load lays over the record.
void sandbox_rules_take(std::string_view text);
