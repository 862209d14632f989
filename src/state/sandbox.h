// The sandbox mode's state as other subsystems read it: whether sandbox play
// is on, whether its HUD panel is unfolded, and its rules file (configuration
// lines layered last over the record). Reading and saving the rules is
// globe/sandbox.h's.
// Entry point: sandbox_state.
#pragma once
#include <string>

struct Sandbox_State {
    bool sandbox_on = false;
    bool panel_open = false;           // the HUD's SANDBOX panel is unfolded
    std::string sandbox_rules_text;    // lines of steam_cloud/sandbox/rules.ini, as read
    std::string sandbox_rules_applied; // the lines of it a mod could apply, "key = value\n"
};

extern Sandbox_State sandbox_state;
