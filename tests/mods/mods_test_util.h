// Shared set-up for the mods tests: a fresh game folder as the current
// folder holding the shipped config.ini, balance.ini and performance.ini,
// English texts, and every global the mods and the loader read put back.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "config/stockfiles.h"
#include "state/coop_state.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "state/confirm_modal.h"
#include "state/sandbox.h"
#include "state/screen_requests.h"
#include "lang/lang.h"
#include "mods/mods.h"
#include "coop/coop_where.h"
#include "mods/mods.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

inline void mods_reset_globals() {
    config_files = Config_Files{};
    coop_config_layers_register();
    stock_files = Stock_Files_State{};
    coop_state = Coop_State{};
    mods_state = Mods_State{};
    sandbox_state = Sandbox_State{};
    game_status = Game_Status{};
    screen_requests = Screen_Requests{};
    confirm_modal = Confirm_Modal{};
    config_defaults(config);
}

struct Mods_Fixture : ::testing::Test {
    Temp_Cwd tmp;
    void SetUp() override {
        mods_reset_globals();
        static bool lang_ready = false;
        if (!lang_ready) {
            lang_table.folder = std::string(test_source_dir) + "/lang";
            lang_discover();
            lang_ready = true;
        }
        frame_text_reset();
        put("config.ini", config_builtin_ini());
        put("balance.ini", balance_builtin_ini());
        put("performance.ini", performance_builtin_ini());
        mods_doc_load();
    }
    void TearDown() override { mods_reset_globals(); }
    static void put(const std::string& path, std::string_view text, long mtime_sec = 0) {
        put_file(path, std::string(text), mtime_sec);
    }
    // A mod of the given source parsed from a text.
    static Mod parsed(std::string_view text, Mod_Source source = Mod_Source::Own) {
        Mod m;
        m.source = source;
        m.name = "before";
        mod_parse(m, text);
        return m;
    }
};
