// The sandbox mode's state as other subsystems read it: whether sandbox play
// is on, its HUD panel (unfolded, tab, the armed sandbox tool, what the spawn
// tool adds, the rules group, a rule slider being dragged) and its rules file
// (configuration lines layered last over the record). Reading and saving the
// rules, the panel and the tools are globe/sandbox.h's and
// globe/sandbox_panel.h's.
// Entry point: sandbox_state.
#pragma once
#include <string>

#include "core/base.h"

enum class Sandbox_Tab : u8 { Place = 0, Deploy = 1, Spawn = 2, World = 3, Rules = 4 };
enum class Sandbox_Spawn : u8 { Zombies = 0, Explosive = 1, Shielded = 2, Giant = 3, Civilian = 4 };
enum class Sandbox_Group : u8 { Zombies = 0, Outbreak = 1, Civilians = 2, Walls = 3, Guns = 4, Heavy = 5, Fire = 6 };
// The armed sandbox tool.
enum class Sandbox_Tool : u8 { None = 0, Spawn = 1, Ignite = 2, Demolish = 3, Mosh = 4 };

struct Sandbox_State {
    bool sandbox_on = false;
    bool panel_open = false;           // the HUD's SANDBOX panel is unfolded
    Sandbox_Tab tab = Sandbox_Tab::Place;
    Sandbox_Tool tool = Sandbox_Tool::None;
    Sandbox_Spawn spawn_kind = Sandbox_Spawn::Zombies;
    i64 spawn_count = 0;               // 0..3: 100, 1000, 10000, 50000
    Sandbox_Group group = Sandbox_Group::Zombies;
    bool dragging = false;             // a rule slider is being dragged
    i64 drag_rule = 0;                 // its row of the rules table
    f64 drag_value = 0;                // the value under the pointer
    std::string sandbox_rules_text;    // lines of steam_cloud/sandbox/rules.ini, as read
    std::string sandbox_rules_applied; // the lines of it a mod could apply, "key = value\n"
};

extern Sandbox_State sandbox_state;
