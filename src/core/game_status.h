// The program's modes and the few global facts about the running game that
// many subsystems (and the crash and lost-device reports) read.
#pragma once
#include "core/base.h"

enum class App_Mode : u8 { Menu, Loadout, Play, Editor, Globe };
enum class Game_State : u8 { Planning, Playing, Won, Lost };
enum class Play_Mode : u8 { Command, Build };
enum class Run_Mode : u8 { Normal, Hardcore, Ultra };

struct Game_Status {
    App_Mode app_mode = App_Mode::Globe;
    Game_State game_state = Game_State::Planning;
    Play_Mode play_mode = Play_Mode::Command;
    Run_Mode run_mode = Run_Mode::Normal;
    i32 game_speed = 2;     // 1, 2, 4, 8 or 16; 2 is real time
    bool paused = false;    // the game's own pause (in co-op, shared through the lockstep)
    i64 stage_index = 0;    // current campaign stage
    char map_key[128] = {}; // current map key, NUL-terminated
};

extern Game_Status game_status;

// The battle has not started: the player is planning.
inline bool game_planning() { return game_status.game_state == Game_State::Planning; }

const char* app_mode_name(App_Mode m);
const char* game_state_name(Game_State s);
