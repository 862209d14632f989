#include "tips/frame_standins.h"

#include "menus/main_menu.h"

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
void tips_debrief_mark(bool, bool) {}
void tips_debrief_build() {}
void tips_restart_clear() {}

f32 ready_nudge = 0;
f32 retry_nudge = 0;
