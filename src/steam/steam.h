// Steam: start-up and the "is it up" answer every Steam-facing feature checks.
// The default backend reports Steam as not running, so every feature takes its
// no-Steam path. Entry points: steam_init, steam_is_up, steam_shutdown,
// steam_lobby_events_drain, steam_callbacks_run.
#pragma once

// True when Steam is up (at once when it already was); otherwise prints the
// failure on the console and returns false.
bool steam_init();
bool steam_is_up();
void steam_shutdown();
// The frame's Steam steps: the lobby events queued by earlier callbacks, and
// the client's callbacks and call results. Nothing is ever queued or pending
// while Steam is not up, so both do nothing until the Steam backend lands.
void steam_lobby_events_drain();
void steam_callbacks_run();
