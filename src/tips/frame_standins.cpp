#include "tips/frame_standins.h"
#include "state/coop_state.h"
#include "core/loadout.h"
#include "state/dev_state.h"
#include "state/daily_state.h"
#include "state/sandbox.h"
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

void welcome_panel_draw() { menus_render(); }
void difficulty_panel_draw() { menus_render(); }
bool difficulty_unset() { return false; }

void assist_after_battle(f32) {}
i64 assist_crowd_keep_permille() { return 1000; }

i64 assist_level_now() {
    const Coop_State& c = coop_state;
    if (c.phase != Coop_Phase::Off && c.side == Side::Guest && c.where_have)
        return c.where_got.assist == WHERE_ASSIST_NONE ? ASSIST_LEVEL_NONE : (i64)c.where_got.assist;
    if (player_settings.difficulty != Difficulty::Adaptive) return ASSIST_LEVEL_NONE;
    if (game_status.run_mode != Run_Mode::Normal || sandbox_state.sandbox_on || daily_state.active ||
        dev_state.perftest_phase != 0)
        return ASSIST_LEVEL_NONE;
    return player_settings.assist_level;
}
void tips_debrief_mark(bool, bool) {}
void tips_debrief_build() {}
void tips_restart_clear() {}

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
