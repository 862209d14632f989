// Carries out what the rules asked the screens to do (state/screen_requests.h),
// in the shell's steps: after each event, after the frame's rule steps (the
// simulation's results, co-op, the background jobs) and at the frame's end.
// The settings file is written at the frame's end only (once a frame however
// often it was asked for), at start-up's end and by the clean-up.
// Entry points: screen_requests_run, screen_requests_frame_end,
// screen_requests_shutdown.
#pragma once

// The home screen entered, the globe's dive started, the loadout screen's
// record cleared and the debug dump written, each when asked for.
void screen_requests_run();
// screen_requests_run, then a pending settings save.
void screen_requests_frame_end();
// At shutdown, what must not be lost: a pending debug dump and settings save.
void screen_requests_shutdown();
