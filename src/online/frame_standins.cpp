/*
 * Gives the two state objects their defaults and every procedure an empty body.
 */
#include "online/frame_standins.h"

void bugreport_draw() {}

Usage_State usage_state;
Bugreport_State bugreport_state;

void usage_queue_append(std::string_view) {}
void usage_flush() {}
void bugreport_poll() {}
void usage_poll() {}
void usage_question_poll() {}

