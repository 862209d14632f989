// The graphics layer on the call-log backend, for fixtures of headless
// drawing tests: log_gfx_open sets it up with a 1280x800 swapchain, an idle
// frame recorder and every start-up object made; log_gfx_close undoes it.
#pragma once
#include "render/cmd.h"
#include "render/gfx.h"
#include "support/gfx_log.h"
#include "render/gfx_objects.h"

// False when the layer could not be set up (the fixture asserts on it).
inline bool log_gfx_open() {
    Gpu_Desc d;
    d.backend = gpu_log_backend();
    d.buffer_pool_size = GFX_BUFFER_POOL;
    if (!gpu_setup(d)) return false;
    gpu_set_swapchain_size(1280, 800);
    gfx_recorder_reset();
    gfx_objects_setup();
    return true;
}

inline void log_gfx_close() {
    gfx_objects_release();
    gfx_recorder_reset();
    gpu_shutdown();
}
