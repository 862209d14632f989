#include "tips/menu_standin.h"

#include <algorithm>

#include "menus/settings.h"

void tutorial_reset_yes() {
    Player_Settings& p = player_settings;
    p.tutorial_done = 0;
    p.tutorial_intro = false;
    p.readied_once = false;
    p.tutorial_new = {};
    p.tutorial_new_count = 0;
    settings_save();
}

void difficulty_set() {
    Player_Settings& p = player_settings;
    p.difficulty = p.difficulty == Difficulty::Adaptive ? Difficulty::Challenging : Difficulty::Adaptive;
    settings_save();
}

void assist_set_level(i64 level) {
    player_settings.assist_level = std::clamp<i64>(level, -3, 100);
    settings_save();
}
