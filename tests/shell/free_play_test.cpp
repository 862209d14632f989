// A place loaded at start-up is free play: the enabled mods reach the running
// game's configuration once the first screen starts the place, and not
// before. The start-up steps are the game's own init steps.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "config/config.h"
#include "config/stockfiles.h"
#include "coop/coop_session.h"
#include "state/coop_state.h"
#include "coop/link.h"
#include "state/sandbox.h"
#include "campaign/map_load.h"
#include "lang/lang.h"
#include "mods/mods.h"
#include "platform/files.h"
#include "platform/net.h"
#include "state/flash.h"
#include "shell/app_shell.h"
#include "coop/coop_where.h"
#include "mods/mods.h"
#include "shell/startup.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "shell/install_frame.h"

namespace {

bool run_init_step(const char* name) {
    for (const Init_Step& s : init_steps())
        if (std::string(s.name) == name) return s.run();
    ADD_FAILURE() << "no init step " << name;
    return false;
}

// The built-in config.ini with one [osm] key set.
std::string with_osm_key(std::string text, const std::string& key, const std::string& value) {
    size_t block = text.find("[osm]");
    size_t at = text.find("\n" + key + " =", block);
    size_t end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + key + " = " + value + text.substr(end);
}

TEST(FreePlay, StartUpPlaceAppliesTheEnabledMods) {
    Temp_Cwd cwd;
    std::string cfg = with_osm_key(config_builtin_ini(), "overpass_endpoints", "");
    cfg = with_osm_key(cfg, "cache_dir", "cache");
    put_file("config.ini", cfg);
    put_file("balance.ini", balance_builtin_ini());
    put_file("performance.ini", performance_builtin_ini());
    std::string example;
    ASSERT_TRUE(file_read_all(std::string(test_source_dir) + "/mods/example.ini", &example));
    put_file("steam_cloud/mods/example.ini", example);
    put_file("steam_cloud/settings.ini", "mod = own example\n");
    lang_table.folder = std::string(test_source_dir) + "/lang";
    mods_state = Mods_State{};
    sandbox_state = Sandbox_State{};
    startup = Startup_State{};
    coop_config_layers_register();
    startup_config_load();
    ASSERT_TRUE(run_init_step("languages"));
    ASSERT_TRUE(run_init_step("settings"));
    ASSERT_TRUE(run_init_step("mods"));
    run_init_step("sandbox rules");
    ASSERT_TRUE(mods_state.active);
    EXPECT_NE(config.bomber_damage, 300.0f);  // enabled, but no free play yet

    // Hosting from the command line starts with the first screen, after the
    // languages: the session code reaches the player in words.
    put_file("config.ini", cfg + "\n[coop]\nbind_address = 127.0.0.1\n");
    startup_config_load();
    int probe = net_listen("127.0.0.1", 0);
    std::string port = std::to_string(net_local_port(probe));
    net_close(probe);
    command_line_run({"--region", "nowhere-test-place", "--coop-host", port});
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);  // nothing starts before init
    ASSERT_TRUE(run_init_step("first screen"));
    EXPECT_TRUE(mods_modded_play(mods_state));
    EXPECT_EQ(config.bomber_damage, 300.0f);  // the example mod's value
    EXPECT_EQ(config.bomber_unlock_seconds, 20.0f);
    EXPECT_EQ(osm_load_name(), "nowhere-test-place");
    ASSERT_EQ(coop_state.phase, Coop_Phase::Waiting);
    ASSERT_FALSE(coop_state.session_code.empty());
    // On the loading screen's status line (the flash it shows while loading).
    std::string said(flash_text());
    EXPECT_NE(said.find(coop_state.session_code), std::string::npos) << said;
    EXPECT_EQ(said.find("coop.flash"), std::string::npos) << said;
    coop_leave();

    // The place cannot be fetched here (no map service); the load ends.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (osm_load_running() && std::chrono::steady_clock::now() < until) {
        osm_job_finish();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(osm_load_running());
    mods_state = Mods_State{};
    startup = Startup_State{};
    config_defaults(config);
}

}  // namespace
