#include "online/frame_standins.h"

#include "menus/main_menu.h"

void bugreport_draw() {}

Usage_State usage_state;
Bugreport_State bugreport_state;
Lb_Screen lb_screen;

void usage_queue_append(std::string_view) {}
void usage_flush() {}
void bugreport_poll() {}
void usage_poll() {}
void usage_question_poll() {}
void lb_screen_frame() { menus_render(); }
bool achievement_unlock(std::string_view) { return false; }
