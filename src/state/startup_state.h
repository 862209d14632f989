// What start-up decided before the window opened, as the screens and the
// frame read and change it later: the window mode, the early display choices
// (colour vision, graphics level) and the configuration overlay blocks they
// name, the lobby and co-op links of the command line, the start-up place
// and the main thread's id. Start-up itself is shell/startup.h's.
// Entry points: startup, overlay_vision_block, overlay_graphics_block.
#pragma once
#include <string>
#include <vector>

#include "core/base.h"

// One co-op start asked for on the command line, in the order given.
struct Coop_Launch {
    bool host;            // --coop-host (else --coop-join)
    i64 port;             // host: the port (27015 when missing or not a number)
    std::string address;  // join: "host:port"
};

struct Startup_State {
    i32 main_thread_id = 0;      // thread that ran the entry; the crash report names it "main"
    bool fullscreen = true;      // window mode handed to the window layer
    bool window_mode_chosen = false;  // the settings file named the window mode
    u64 pending_lobby_join = 0;  // lobby id after "+connect_lobby"; 0 = none
    u8 color_vision = 0;         // 0 off, 1 protanopia, 2 deuteranopia, 3 tritanopia
    i64 graphics_level = 0;      // 0 high, 1 low
    std::string region;          // "--region": a place to load at start-up, over [osm] region
    std::vector<Coop_Launch> coop_pending;  // co-op links of the command line, started by init
};

extern Startup_State startup;

// The configuration overlay blocks named by the early display choices ("" = none).
const char* overlay_vision_block(u8 color_vision);
const char* overlay_graphics_block(i64 graphics_level);
