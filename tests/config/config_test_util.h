// Shared set-up for the configuration tests: a fresh temporary game folder
// and every global the loader reads put back to its start-up state.
#pragma once
#include "coop/coop_where.h"
#include "mods/mods.h"
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "state/coop_state.h"
#include "mods/mods.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "state/sandbox.h"
#include "config/stockfiles.h"

struct Config_Fixture : ::testing::Test {
    Temp_Dir tmp;
    std::string dir = tmp.path;
    void SetUp() override {
        config_files = Config_Files{};
        config_files.config_path = dir + "/config.ini";
        config_files.balance_path = dir + "/balance.ini";
        config_files.performance_path = dir + "/performance.ini";
        coop_config_layers_register();
        stock_files = Stock_Files_State{};
        coop_state = Coop_State{};
        mods_state = Mods_State{};
        sandbox_state = Sandbox_State{};
        config_defaults(config);
    }
    void TearDown() override {
        config_files = Config_Files{};
        stock_files = Stock_Files_State{};
        coop_state = Coop_State{};
        mods_state = Mods_State{};
        sandbox_state = Sandbox_State{};
        config_defaults(config);
    }
    void write(const std::string& name, std::string_view text) { ASSERT_TRUE(file_write_all(dir + "/" + name, text)); }
    // Writes the shipped texts, so that loading marks nothing changed.
    void write_stock() {
        write("config.ini", config_builtin_ini());
        write("balance.ini", balance_builtin_ini());
        write("performance.ini", performance_builtin_ini());
    }
};

inline std::string rgba255(const Rgba c) {
    char buf[96];
    snprintf(buf, sizeof buf, "%g %g %g %g", c[0] * 255.0, c[1] * 255.0, c[2] * 255.0, c[3] * 255.0);
    return buf;
}
