// The special buildings' effect and ability texts: the numbers of the
// configuration and the stage's reach filled in, the uncapped police, and
// the caller's buffer cut on a whole character.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "core/frame_text.h"
#include "install/install.h"
#include "lang/glyphs.h"
#include "lang/lang.h"
#include "tips/ability_texts.h"

namespace {

struct Ability_Texts : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        lang_table.texts.clear();
        put("building.effect.police", "every {s} s, up to {n}");
        put("building.effect.police_uncapped", "every {s} s");
        put("building.effect.supply", "{r} m, {pct}%");
        put("building.effect.choice4", "{a}, {b}, {c} or {d}");
        put("building.ability.police", "P\xC3\xB3lice");
        lang_table.codepage = Codepage::Unicode;
        install_world.stage_land_km2 = 0;
    }
    void TearDown() override {
        frame_text_reset();
        lang_table.texts.clear();
        lang_table.codepage = Codepage::Latin;
    }
    static void put(const char* key, const char* text) {
        lang_table.texts[key] = std::make_unique<std::string>(text);
    }
};

TEST_F(Ability_Texts, NumbersReachAndCuts) {
    char buf[160];
    config.police_seconds = 2.5f;
    config.police_max = 2;
    EXPECT_EQ(abtip_effect_text(buf, Bldg_Ability::Police), "every 2 s, up to 2");  // "%.0f" rounds half to even
    config.police_max = 0;
    EXPECT_EQ(abtip_effect_text(buf, Bldg_Ability::Police), "every 2 s");
    EXPECT_EQ(abtip_effect_text(buf, Bldg_Ability::None), "");
    EXPECT_EQ(abtip_ability_text(buf, Class_List::None), "");

    // The reach: the small stage's with no land measured, the large stage's
    // at or past the large size, a whole-metre blend between.
    config.supply_radius = 100;
    config.supply_radius_large = 300;
    config.supply_reload_percent = 25;
    config.class_radius_small_km2 = 1;
    config.class_radius_large_km2 = 9;
    EXPECT_EQ(abtip_effect_text(buf, Bldg_Ability::Supply), "100 m, 25%");
    install_world.stage_land_km2 = 9;
    EXPECT_EQ(abtip_effect_text(buf, Bldg_Ability::Supply), "300 m, 25%");
    install_world.stage_land_km2 = 4;  // sqrt 2: halfway between 1 and 3
    EXPECT_EQ(abtip_effect_text(buf, Bldg_Ability::Supply), "200 m, 25%");
    config.supply_radius_large = 0;
    EXPECT_EQ(abtip_effect_text(buf, Bldg_Ability::Supply), "100 m, 25%");

    // A buffer too small for the list cuts before a character it cannot hold whole.
    char small[2];
    EXPECT_EQ(abtip_ability_text(small, Class_List::Civic), "P");
    char three[3];
    EXPECT_EQ(abtip_ability_text(three, Class_List::Civic), "P\xC3\xB3");
    lang_table.codepage = Codepage::Latin;  // one byte a character
    EXPECT_EQ(abtip_ability_text(small, Class_List::Civic), "P\xC3");
}

}  // namespace
