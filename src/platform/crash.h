// Crash reports. A fatal signal on any thread (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGABRT, stack overflow included) writes logs/crash-<stamp>.txt,
// a short report of the fault, the thread and the game's state, and
// logs/crash-<stamp>.dmp, a raw backtrace; then the signal's default action
// ends the process. The handler runs on an alternate stack and uses only
// async-signal-safe calls: no heap, no stdio, fixed buffers.
// Entry points: crash_install (once, on the main thread, early in start-up),
// crash_thread_attach (each thread the game starts, so that its stack
// overflow is reported too), crash_thread_id.
#pragma once
#include "base.h"

// The calling thread's system id (what the report's thread line prints).
i32 crash_thread_id();
// Installs the handlers. main_thread_id is the id start-up recorded, so the
// report can tell the main thread from the others. False when the handlers
// could not be installed.
bool crash_install(i32 main_thread_id);
// Gives the calling thread its own alternate signal stack; call at the start
// of every long-lived thread. Harmless when called twice.
void crash_thread_attach();
