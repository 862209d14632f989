// The local backend: this machine's own achievements and leaderboards.
#include "steam/steam_backend.h"

Steam_Backend* steam_backend_local() { return steam_backend_off(); }
