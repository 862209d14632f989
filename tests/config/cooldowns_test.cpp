// The fire-cooldown check after every load: each cooldown under the fire cap
// (one shot per 1/1920 s) prints a console line, the first one also the HUD
// warning; a level-4 stacked tower fires twelve times as fast, so its rows
// test a twelfth of the garrison, sniper and turret cooldowns.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"

namespace {

struct Cooldowns : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        config_cooldown_warning_pending = false;
    }
    void TearDown() override { config_defaults(config); }
    std::string check() {
        testing::internal::CaptureStdout();
        config_check_cooldowns();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Cooldowns, LevelFourRowsTestATwelfth) {
    // Just over and just under twelve times the cap: only the latter warns,
    // whichever of the three stacked towers it is.
    const f32 cap = 1.0f / 1920.0f;
    struct Case {
        f32 Config::*field;
        const char* label;
    } towers[] = {
        {&Config::garrison_fire_cooldown, "garrison.fire_cooldown (level 4)"},
        {&Config::sniper_fire_cooldown, "sniper.fire_cooldown (level 4)"},
        {&Config::nest_fire_cooldown, "turret.fire_cooldown (level 4)"},
    };
    for (const Case& c : towers) {
        config_defaults(config);
        config_cooldown_warning_pending = false;
        config.*c.field = 12 * cap * 1.01f;
        EXPECT_EQ(check(), "") << c.label;
        EXPECT_FALSE(config_cooldown_warning_pending);
        config.*c.field = 12 * cap * 0.99f;
        std::string out = check();
        EXPECT_EQ(out.rfind(std::string("config: ") + c.label + " = ", 0), 0u) << out;
        EXPECT_NE(out.find("(the 64-a-tick cap)"), std::string::npos) << out;
        ASSERT_TRUE(config_cooldown_warning_pending);
        EXPECT_EQ(std::string(config_cooldown_warning), std::string(c.label) + " TOO SHORT: CAPPED AT 1920 A SECOND");
    }
}

TEST_F(Cooldowns, TurretExamplesAndTheFirstRowFlashes) {
    config.nest_fire_cooldown = 0.01f;  // 100 a second; a twelfth is still above the cap
    EXPECT_EQ(check(), "");
    config.nest_fire_cooldown = 0.005f;
    EXPECT_EQ(check(), "config: turret.fire_cooldown (level 4) = 0.00041666665 is below 0.00052 s: it fires 1920 rounds "
                       "a second (the 64-a-tick cap), not 2400\n");
    // Several under the cap: a line each, in table order, and the flash names the first.
    config.police_fire_cooldown = 0;
    std::string out = check();
    EXPECT_EQ(out.find("config: officer.fire_cooldown = 0 is below"), 0u) << out;
    EXPECT_NE(out.find("not unlimited\n"), std::string::npos);
    EXPECT_LT(out.find("officer."), out.find("turret.fire_cooldown (level 4)"));
    EXPECT_EQ(std::string(config_cooldown_warning), "officer.fire_cooldown TOO SHORT: CAPPED AT 1920 A SECOND");
}

}  // namespace
