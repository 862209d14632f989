// The mosh-pit toast's record and its start: after every battle tick a newly
// started pit brings the toast up (or renews it), and the very first pit a
// player ever meets gets a one-time tip dialog instead, which moves the camera
// to the pit; so does the first swimming zombie. The toast's timers, drawing and clicks are the HUD's
// (tips/mosh_hint.h).
// Entry points: mosh_toast (the record), mosh_toast_and_tips (the per-tick
// step), mosh_toast_start and mosh_toast_advance (its rules, for tests).
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Mosh_Toast {
    bool active = false;       // the toast is up
    V2 pit_center{};           // the newest pit's centre, where a click flies the camera
    f32 age = 0;               // real seconds since it dropped in
    f32 flash = 0;             // real seconds since the newest pit started
    f32 shown = 0;             // seconds counted toward its time (battle running, cursor off it)
    i64 stamp = 0;             // steady-clock ns of the last frame
    i64 last_pit_count = 0;    // the battle's pit count when last seen
};
extern Mosh_Toast mosh_toast;

// The toast's part of a tick: count pits started this battle, whether one
// stands and the newest one's centre; the toast comes up only once the tip
// has been seen, with a toast time above 0 and the battle playing.
void mosh_toast_start(Mosh_Toast* t, i64 count, bool pit_stands, V2 newest, bool tip_seen, f32 toast_seconds,
                      bool playing, i64 now_ns);
// One frame of dt real seconds: the drop-in and flash clocks run; the toast's
// time runs only while the battle clock does and the cursor is off it. False
// (and the toast closed) once its time is spent.
bool mosh_toast_advance(Mosh_Toast* t, f32 dt, bool hovered, bool clock_runs, f32 toast_seconds);

// After every battle tick: the toast's start and the first pit's tip.
void mosh_toast_and_tips();
