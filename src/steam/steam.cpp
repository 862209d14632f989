#include "steam/steam.h"

#include <cstdio>

static bool steam_up = false;
static bool steam_failure_told = false;

bool steam_init() {
    if (steam_up) return true;
    // No Steam client on this platform build: report it the way a failed
    // start-up is reported, and let every caller take its offline path. Both
    // the command line's start-up and the window's init ask; the console
    // hears the failure once.
    if (!steam_failure_told) printf("Steam: init failed (%d): %s\n", 1, "Steam is not running");
    steam_failure_told = true;
    return false;
}

bool steam_is_up() { return steam_up; }

void steam_shutdown() { steam_up = false; }

void steam_lobby_events_drain() {}
void steam_callbacks_run() {}
