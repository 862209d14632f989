#include "abilities/perftest_schedule.h"

Perf_Schedule perf_schedule;

bool perf_land_point(V2 p, V2* out) {
    *out = p;
    return false;
}

Perf_Event* perf_add(Perf_Event_Kind kind, f32 run_seconds, f32 f, V2 a, V2 b, i64 tag) {
    Perf_Event e;
    e.kind = kind;
    e.time = run_seconds * f / 65.0f;
    e.a = a;
    e.b = b;
    e.tag = tag;
    perf_schedule.events.push_back(e);
    return &perf_schedule.events.back();
}

void perf_drop_spots(Perf_Event* e, i32) { e->fired = true; }
void perf_schedule_build(const Perf_Schedule_Input&) { perf_schedule.events.clear(); }
void perf_schedule_clear() { perf_schedule = Perf_Schedule{}; }
void perftest_actions_step() {}
