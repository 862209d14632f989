// A performance-test fixture: default configuration, English loaded, the
// test's record cleared before and after (later tests read texts as keys).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "core/game_status.h"
#include "devtools/perftest.h"
#include "lang/lang.h"
#include "support/test_paths.h"

struct Perftest_Fixture : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        game_status = Game_Status{};
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
        lang_select("en");
        lang_load();
        perftest_reset();
    }
    void TearDown() override {
        perftest_reset();
        game_status = Game_Status{};
        lang_table = Lang_Table{};
    }
};
