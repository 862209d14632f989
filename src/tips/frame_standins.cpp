#include "tips/frame_standins.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "globe/globe_screen.h"
#include "lang/lang.h"
#include "menus/main_menu.h"
#include "state/player_settings.h"
#include "planning/roster.h"

Game_State tut_seen_state = Game_State::Planning;

void tut_snapshot() {}
void tut_update(f32) {}
void assist_change_notice() {}
void map_welcome_check() {}
void tips_recheck(f32) {}
void mosh_hint_draw() {}
void tut_draw() {}
void tips_draw() {}
void tips_text_flush() {}
void tut_text_flush() {}

Welcome_Panel welcome_panel;

// Until the welcome panel and the difficulty picker are drawn, the home screen under them shows.
static void home_screen_draw() {
    if (game_status.app_mode == App_Mode::Globe) globe_frame();
    else menus_render();
}
void welcome_panel_draw() { home_screen_draw(); }
void difficulty_panel_draw() { home_screen_draw(); }
bool difficulty_unset() { return false; }

f32 ready_nudge = 0;
f32 retry_nudge = 0;

Tut_New_Args tut_new_args() {
    Tut_New_Args a;
    const Player_Settings& p = player_settings;
    if (p.tutorial_new_count <= 0) return a;
    a.name = scenario_featured_unit();
    auto or_loadout = [](std::string key) { return key.empty() ? std::string(lang_get("tutorial.on_loadout")) : key; };
    a.place_key = or_loadout(roster_slot_key(false, p.tutorial_new[0]));
    std::string marker;
    if (std::optional<Loadout_Item> item = loadout_item_of(p.tutorial_new[0])) marker = battle_slot_marker((u8)*item);
    a.use_key = or_loadout(marker == "?" ? std::string() : marker);
    return a;
}
