// Crash reports. A fatal signal on any thread (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGABRT, stack overflow included) writes logs/crash-<stamp>.txt,
// a short report of the fault, the thread and the game's state, and
// logs/crash-<stamp>.dmp, a raw backtrace (never through a linked logs/: then
// into logs-local/, which the report and stderr name, see logs_dir_open);
// then the signal's default action ends the process. The handler runs on an alternate stack and uses only
// async-signal-safe calls: no heap, no stdio, fixed buffers.
// Entry points: crash_install (once, on the main thread, early in start-up),
// crash_thread_attach (each thread the game starts, so that its stack
// overflow is reported too), crash_thread_id, crash_set_game_fill (what the
// report says of the game: the game registers it, this layer knows no game).
#pragma once
#include "core/base.h"

// The calling thread's system id (what the report's thread line prints).
i32 crash_thread_id();
// Installs the handlers. main_thread_id is the id start-up recorded, so the
// report can tell the main thread from the others. False when the handlers
// could not be installed.
bool crash_install(i32 main_thread_id);
// Gives the calling thread its own alternate signal stack; call at the start
// of every long-lived thread. Harmless when called twice.
void crash_thread_attach();
// Whether crash_install ran in this process (the game's start-up; tests and
// tools run without the handlers).
bool crash_installed();

// The game's lines of the report: screen and game state, the clock and the
// crowd, the hazard layer. Fixed-size and plain, filled by the game's callback
// while the process is dying.
struct Crash_Game_Lines {
    const char* screen = "?";  // static texts only
    const char* game = "?";
    i64 speed = 0, stage = 0;
    char map[128] = {};        // NUL-terminated
    i64 tick = 0, units = 0, zombies = 0, civilians = 0, corpses = 0;
    i64 patches = 0, fire_active = 0, credited_fires = 0, gas_active = 0, spread_front = 0;
};
// Must be async-signal-safe: plain reads of live records, no locks, no heap.
typedef void (*Crash_Game_Fill)(Crash_Game_Lines* out);
// Registers the callback; null prints the lines with "?" and zeros.
void crash_set_game_fill(Crash_Game_Fill fill);
