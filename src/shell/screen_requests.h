// Carries out what the rules asked the screens to do (state/screen_requests.h)
// in the shell's steps: after each event, after the frame's rule steps (the
// simulation's results, co-op) and after its background jobs, before
// anything is drawn; what the drawing itself asks waits for the next frame's
// first step. The settings file is the shell's to write once a frame
// (settings_save_pending, before the frame is drawn), at start-up's end and
// at shutdown.
// Entry points: screen_requests_run, screen_config_follow_run,
// screen_requests_shutdown.
#pragma once

// The live game brought in line with a reloaded configuration, the home
// screen entered, the globe's dive started, the loadout screen's
// record cleared and the debug dump written, each when asked for.
void screen_requests_run();
// Only the first of those: the live game takes a reloaded configuration (run
// also around the co-op frame, whose reloads must land before it goes on).
void screen_config_follow_run();
// At shutdown, what must not be lost: a pending debug dump and settings save.
void screen_requests_shutdown();
