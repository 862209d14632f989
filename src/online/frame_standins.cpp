#include "online/frame_standins.h"

void bugreport_draw() {}

Usage_State usage_state;
Bugreport_State bugreport_state;
Lb_Screen lb_screen;

void usage_queue_append(std::string_view) {}
void usage_flush() {}
void bugreport_poll() {}
void usage_poll() {}
void usage_question_poll() {}
void leaderboard_open() {}

void lb_view_act(u8 act) {
    Lb_Screen& s = lb_screen;
    if (act == 52) s.open = false;
    if (act == 57 || act == 58) s.stage = lb_stage_step(s.stage, s.stages, act == 57 ? -1 : 1);
}

i64 lb_stage_step(i64 stage, i64 stages, i64 dir) {
    // Stepping modulo 0 has no answer: a map entry without stages stays put.
    if (stages <= 0) return stage;
    i64 s = (stage + dir) % stages;
    return s < 0 ? s + stages : s;
}

