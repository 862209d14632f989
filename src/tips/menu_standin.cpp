#include "tips/menu_standin.h"

#include <algorithm>

#include "campaign/stage_flow.h"
#include "campaign/assist_standins.h"
#include "menus/settings.h"

void difficulty_set() {
    Player_Settings& p = player_settings;
    p.difficulty = p.difficulty == Difficulty::Adaptive ? Difficulty::Challenging : Difficulty::Adaptive;
    settings_save();
}

void assist_set_level(i64 level) {
    const i64 keep = assist_crowd_keep_permille();
    player_settings.assist_level = std::clamp<i64>(level, -3, 100);
    settings_save();
    // A new crowd share shows on the board being planned at once.
    if (assist_crowd_keep_permille() != keep) stage_rebuild();
}
