// A graphics layer on the call-log backend with every start-up object made,
// for headless tests of the drawing code.
#pragma once
#include <gtest/gtest.h>

#include "config/config.h"
#include "render/batches.h"
#include "render/cmd.h"
#include "render/dots.h"
#include "render/gfx.h"
#include "support/gfx_log.h"
#include "render/gfx_objects.h"
#include "render/scene.h"
#include "render/sprites.h"
#include "render/water.h"
#include "support/log_gfx.h"
#include "text/ui_layers.h"

struct Log_Gfx : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_parse(config_builtin_ini());
        ASSERT_TRUE(log_gfx_open());
        batches_reset();
        dots_reset();
        sprites_reset();
        scene_target_reset();
        ui_batches_make();  // buffers of an earlier test's backend are gone with it
        water_level = Water_Level{};
        gpu_log_clear();
    }
    void TearDown() override {
        EXPECT_EQ(gpu_error_count(), 0) << gpu_last_error();
        // The buffers named in these records belong to the log backend, which
        // goes now: a later test on the real GL path must not draw with them.
        batches_reset();
        dots_reset();
        sprites_reset();
        scene_target_reset();
        water_level = Water_Level{};
        log_gfx_close();
    }
    // A swapchain pass to draw into.
    static void begin() { gfx_begin_swapchain_pass(scene_action); }
    static void end() {
        gfx_end_pass();
        commit();
    }
};
