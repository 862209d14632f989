// Layering, hot reload and bad input of config_load.
#include <thread>

#include "config_test_util.h"

struct ConfigLoad : Config_Fixture {};

TEST_F(ConfigLoad, LayersInOrder) {
    // Every layer sets zombie.speed; each later layer must win over the ones before.
    write("config.ini", "[zombie]\nspeed = 1\nhp = 5\n[graphics_low]\nzombie.speed = 4\nzombie.hp = 44\n"
                        "[color_vision_deuteranopia]\nzombie.speed = 3\n[performance]\nworker_threads = 3\n");
    write("balance.ini", "[zombie]\nspeed = 2\n[performance]\nsim_speed_steps = 5\n");
    write("performance.ini", "worker_threads = 9\n[performance]\nsim_speed_steps = 6\n[zombie]\nspeed = 99\n");
    EXPECT_TRUE(config_load());
    EXPECT_EQ(config.zombie_speed, 2);           // balance over config
    EXPECT_EQ(config.sim_speed_steps, 6);        // performance.ini's block wins
    EXPECT_EQ(config.worker_threads, 3);         // its lines before the header are ignored
    EXPECT_EQ(config.zombie_hp, 5);              // overlays are inert in the plain pass

    config_files.vision_block = "color_vision_deuteranopia";
    config_load();
    EXPECT_EQ(config.zombie_speed, 3);
    config_files.graphics_block = "graphics_low";
    config_load();
    EXPECT_EQ(config.zombie_speed, 4);           // graphics after vision
    EXPECT_EQ(config.zombie_hp, 44);

    config_files.stage_text = "[zombie]\nspeed = 5\n";
    config_load();
    EXPECT_EQ(config.zombie_speed, 5);

    mods_state.active = mods_state.free_play = true;
    mods_state.mods.resize(3);
    const char* applied[] = {"zombie.speed = 6\n", "zombie.speed = 7\n", "zombie.speed = 70\n"};
    for (int i = 0; i < 3; i++) {
        mods_state.mods[i].enabled = i < 2;
        mods_state.mods[i].state = Mod_State::Ok;
        mods_state.mods[i].applied = applied[i];
    }
    config_load();
    EXPECT_EQ(config.zombie_speed, 7);           // later mod wins, disabled one skipped
    mods_state.suspended = true;
    config_load();
    EXPECT_EQ(config.zombie_speed, 5);
    mods_state.suspended = false;

    sandbox_state.sandbox_on = true;
    sandbox_state.sandbox_rules_applied = "zombie.speed = 8\n";
    config_load();
    EXPECT_EQ(config.zombie_speed, 8);

    // A co-op guest with the host's settings ignores its mods and the sandbox rules.
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_state.host_settings = "zombie.speed = 9\n";
    config_load();
    EXPECT_EQ(config.zombie_speed, 8);           // not arrived yet: own layers
    coop_state.host_settings_ready = true;
    config_load();
    EXPECT_EQ(config.zombie_speed, 9);
    coop_state.host_settings.clear();
    config_load();
    EXPECT_EQ(config.zombie_speed, 5);           // empty host text: stage text is the last layer

    // Nothing of a layer survives once its input is gone.
    coop_state = Coop_State{};
    sandbox_state = Sandbox_State{};
    mods_state = Mods_State{};
    config_files.stage_text.clear();
    config_files.vision_block.clear();
    config_files.graphics_block.clear();
    config_load();
    EXPECT_EQ(config.zombie_speed, 2);
}

TEST_F(ConfigLoad, StageTextAndPresets) {
    write("config.ini", "[civilian]\npeople_per_building_area = 0.5\n[colors]\nbackground = 1 2 3\nstreet = 4 5 6\n"
                        "[map_colors]\nground_sand = 10 20 30\nroad_sand = 40 50 60\nbuilding_night = 70 80 90\n");
    config_files.stage_text = "civilian.people_per_building_area = 0.25\n";
    config_files.ground_style = (u8)Map_Ground::Sand;
    config_files.building_style = (u8)Map_Buildings::Night;
    sandbox_state.sandbox_on = true;
    sandbox_state.sandbox_rules_applied = "colors.street = 1 1 1\n";
    config_load();
    EXPECT_EQ(config_files.people_per_area_base, 0.5f);
    EXPECT_EQ(config_files.people_per_area_stage, 0.25f);
    EXPECT_EQ(rgba255(config.col_background), "10 20 30 255");
    EXPECT_EQ(rgba255(config.col_block), "40 50 60 255");
    EXPECT_EQ(rgba255(config.col_building), "70 80 90 255");
    EXPECT_EQ(rgba255(config.col_street), "1 1 1 255");  // a later layer wins over the preset
    // A preset index no map may hold leaves the colours alone.
    config_files.ground_style = 200;
    config_files.building_style = 99;
    config_load();
    EXPECT_EQ(rgba255(config.col_background), "1 2 3 255");
}

TEST_F(ConfigLoad, GenerationAndTimes) {
    i64 g = config_generation;
    EXPECT_TRUE(config_load() == false);  // no config.ini
    EXPECT_EQ(config_generation, g + 1);
    write("config.ini", "x = 1\n");
    EXPECT_TRUE(config_load());
    EXPECT_EQ(config_generation, g + 2);
    EXPECT_NE(config_files.config_mtime, 0);
    EXPECT_EQ(config_files.balance_mtime, 0);
    EXPECT_EQ(config_files.performance_mtime, 0);
    config_files.balance_path.clear();
    write("balance.ini", "zombie.speed = 3\n");
    config_load();
    EXPECT_EQ(config.zombie_speed, 26);  // an empty path turns the layer off
}

TEST_F(ConfigLoad, MissingConfigUsesBuiltInText) {
    write("balance.ini", "[zombie]\nspeed = 3\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(config_load());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("config: "), std::string::npos);
    EXPECT_NE(out.find("built-in config.ini"), std::string::npos);
    EXPECT_EQ(config.zombie_speed, 3);                            // later layers still apply
    EXPECT_EQ(config.zombies_per_spawn, 200);                     // tuned built-in value, not the code default 25
    EXPECT_TRUE(stock_files.changed & stock_bit(Stock_File::Config));
    EXPECT_EQ(config_files.config_mtime, 0);
    EXPECT_FALSE(config_poll_reload(false));  // still missing: nothing to reload
    testing::internal::CaptureStdout();
    EXPECT_TRUE(config_poll_reload(true));  // a mod changed: it is laid over the built-in text
    testing::internal::GetCapturedStdout();
    write("config.ini", "[zombie]\nspeed = 4\n");
    EXPECT_TRUE(config_poll_reload(false));  // it appeared
    EXPECT_EQ(config.zombie_speed, 3);
    EXPECT_EQ(config.zombies_per_spawn, 25);
}

TEST_F(ConfigLoad, UnreadableConfigIsTakenOnceUntilItChanges) {
    write("config.ini", "[zombie]\nspeed = 11\n");
    ASSERT_TRUE(config_load());
    // config.ini turns into a folder: one reload from the built-in text, which
    // reports a reload so the after-reload work runs, then quiet polls.
    file_delete(dir + "/config.ini");
    ASSERT_TRUE(dir_make(dir + "/config.ini"));
    i64 g = config_generation;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(config_poll_reload(false));
    EXPECT_EQ(config.zombies_per_spawn, 200);  // the built-in text's value
    for (int i = 0; i < 3; i++) EXPECT_FALSE(config_poll_reload(false));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(config_generation, g + 1);
    size_t first = out.find("could not be read");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(out.find("could not be read", first + 1), std::string::npos) << out;
    // When it changes again it is read again.
    ASSERT_TRUE(dir_remove(dir + "/config.ini"));
    write("config.ini", "[zombie]\nspeed = 12\n");
    EXPECT_TRUE(config_poll_reload(false));
    EXPECT_EQ(config.zombie_speed, 12);
    EXPECT_EQ(config.zombies_per_spawn, 25);
}

TEST_F(ConfigLoad, HotReload) {
    write("config.ini", "[zombie]\nspeed = 11\n");
    ASSERT_TRUE(config_load());
    EXPECT_FALSE(config_poll_reload(false));
    // Deleting config.ini keeps the record.
    file_delete(dir + "/config.ini");
    EXPECT_FALSE(config_poll_reload(false));
    EXPECT_EQ(config.zombie_speed, 11);
    write("config.ini", "[zombie]\nspeed = 12\n");
    EXPECT_TRUE(config_poll_reload(false));
    EXPECT_EQ(config.zombie_speed, 12);
    EXPECT_FALSE(config_poll_reload(false));
    // A new performance.ini, and then an edit of it, each reload.
    write("performance.ini", "[performance]\nworker_threads = 4\n");
    EXPECT_TRUE(config_poll_reload(false));
    EXPECT_EQ(config.worker_threads, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write("performance.ini", "[performance]\nworker_threads = 5\n");
    EXPECT_TRUE(config_poll_reload(false));
    EXPECT_EQ(config.worker_threads, 5);
    // An unchanged time after an edit is missed only if the clock did not move;
    // a time set back to the recorded one is no change.
    config_files.config_mtime = 0;
    EXPECT_TRUE(config_poll_reload(false));
}

TEST_F(ConfigLoad, BadInputNeverCrashes) {
    std::string junk(200000, '\0');
    u64 x = 88172645463325252ull;
    for (char& c : junk) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        c = (char)(x & 0xff);
    }
    write("config.ini", junk);
    EXPECT_TRUE(config_load());
    std::string big = "[zombie]\nspeed = 14\n" + std::string(CONFIG_FILE_MAX_BYTES - (2 << 20), 'k') +
                      "= 1\n[colors]\nzombie = " + std::string(1024 * 1024, '9') + "\n";
    write("balance.ini", big);
    EXPECT_TRUE(config_load());
    EXPECT_EQ(config.zombie_speed, 14);
    // A file past the cap is not read at all: its layer is skipped.
    write("balance.ini", big + std::string(CONFIG_FILE_MAX_BYTES, '#'));
    EXPECT_TRUE(config_load());
    EXPECT_EQ(config.zombie_speed, 26);
    EXPECT_EQ(config_files.balance_mtime, 0);
    // Junk in every kind of value of every key stores something sane.
    for (size_t i = 0; i < config_key_count; i++) config_apply_key(config_keys[i].full_key, junk.substr(i * 7, 64));
    config_files.stage_text = junk;
    EXPECT_TRUE(config_load());
}
