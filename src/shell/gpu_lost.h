// The lost-device report. When the GL context reports a graphics reset (or
// the console's "gpu lost test" asks to act as if it had), the game saves the
// plan when planning, writes logs/gpu-lost-<stamp>.txt naming the GPU and the
// reason, shows a message box and asks the window to close.
// Entry points: gpu_lost_log (once per frame), gpu_lost_detected (the part
// after the status read), gpu_lost_report_text (the report, no GPU needed).
#pragma once
#include <string>
#include <vector>

#include "core/base.h"
#include "core/game_status.h"

struct Gpu_Lost_State {
    bool lost = false;            // a loss was handled; the frame returns early from then on
    bool adapter_seen = false;    // the game's renderer was queried (once)
    std::string adapter_name;     // renderer and vendor of the game's context, as captured
    u64 adapter_memory = 0;       // its own memory in bytes; 0 when the driver does not say
};

extern Gpu_Lost_State gpu_lost;

constexpr u32 GPU_LOST_TEST_REASON = 0xFFFFFFFF;

struct Gpu_Adapter_Line {
    std::string name;
    u64 own_memory = 0;     // bytes
    u64 shared_memory = 0;  // bytes
    bool software = false;
    bool is_game = false;   // the renderer the game drew with
};

// Everything the report text is built from.
struct Gpu_Lost_Report {
    std::string stamp;            // "%04d-%02d-%02d-%02d%02d%02d"
    std::string build_tag;
    u32 reason = 0;
    std::string adapter_name;     // empty shows "(unknown)"
    u64 adapter_memory = 0;
    bool adapters_listed = false; // false: "GPUs (could not list them)"
    std::vector<Gpu_Adapter_Line> adapters;  // at most 16 are written
    f64 seconds_running = 0;
    i32 window_width = 0, window_height = 0;
    bool fullscreen = false;
    App_Mode app_mode = App_Mode::Menu;
    Game_State game_state = Game_State::Planning;
    i64 stage_index = 0;
    std::string map_key;
};

// The explanation written after a reason code.
const char* gpu_lost_reason_text(u32 reason);
std::string gpu_lost_report_text(const Gpu_Lost_Report& r);
// The per-frame check: reads the context's reset status (only while a window
// is open). True when the frame must return now.
bool gpu_lost_log();
// Acts on a reset status (0 = none; the test request, dev_state.gpu_lost_test,
// then stands in): saves the plan when it may be (plan_checkpoint_due: not
// while a map install is under way), writes the report, shows the box and
// requests a quit. True when it acted.
bool gpu_lost_detected(u32 reset_status);
