#include "tips/frame_standins.h"
#include "menus/main_menu.h"

void assist_change_notice() {}
void map_welcome_check() {}
void tips_recheck(f32) {}
void mosh_hint_draw() {}
void tips_draw() {}
void tips_text_flush() {}

Welcome_Panel welcome_panel;

void welcome_panel_draw() { menus_render(); }
void difficulty_panel_draw() { menus_render(); }
bool difficulty_unset() { return false; }

f32 retry_nudge = 0;
