// Building classes from place types, their density thinning, and the base
// tints of the building views.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include "config/config.h"
#include "install/install.h"
#include "map/osm_load.h"
#include "planning/building_classes.h"
#include "draw/bldg_tints.h"
#include "world/buildings.h"
#include "support/install_reset.h"

namespace {

struct Classes_Test : ::testing::Test {
    void SetUp() override {
        config_defaults(config);
        install_world_reset();
        buildings = Buildings{};
        bldg_view = Bldg_View::None;
    }
    void TearDown() override { bldg_view = Bldg_View::None; }
    // n buildings of 10 x 10 m in a row 20 m apart; each names one place type.
    void town(const std::vector<i32>& type_of, const std::vector<std::string>& names) {
        Install_World& w = install_world;
        w.type_names = names;
        size_t n = type_of.size();
        for (size_t i = 0; i < n; ++i) {
            w.building_types.ranges.push_back({(u32)w.building_types.types.size(), type_of[i] < 0 ? 0u : 1u});
            if (type_of[i] >= 0) w.building_types.types.push_back({type_of[i], 1});
            w.table.fp_start.push_back((i32)i);
            w.table.box_min.push_back({20.0f * i, 0});
            w.table.box_max.push_back({20.0f * i + 10, 10 + (f32)i});  // later ones a little larger
            w.table.area.push_back(100.0f + (f32)i);
            w.building_info.push_back({(u16)(i * 100), 0, 0});
        }
        w.building_types.flagged.assign(n, 0);
        buildings.colors.assign(n, 0);
        buildings.destroyed.assign(n, 0);
    }
};

}  // namespace

TEST_F(Classes_Test, TypePathsGiveTheEarliestClass) {
    EXPECT_EQ(bldg_class_by_name("shopping/hardware_store"), Class_List::Trade);
    EXPECT_EQ(bldg_class_by_name("health/hospital/wing"), Class_List::Medic);
    EXPECT_EQ(bldg_class_by_name("hospitals"), Class_List::None);
    config.class_trade += " gas_station";  // listed twice: fuel comes first
    EXPECT_EQ(bldg_class_by_name("gas_station"), Class_List::Fuel);
}

// The place table of the map builders types points of interest with the
// names the class lists read: one tag of each kind lands in its class.
TEST_F(Classes_Test, PlacesFromTagsFallIntoTheirClasses) {
    struct Case {
        std::map<std::string, std::string> tags;
        Class_List cls;
        bool place = true;  // some row of the table reads it
    } cases[] = {
        {{{"amenity", "fuel"}, {"shop", "convenience"}}, Class_List::Fuel},
        {{{"shop", "weapons"}}, Class_List::Armory},
        {{{"shop", "sports"}}, Class_List::Armory},
        {{{"military", "barracks"}}, Class_List::Armory},
        {{{"amenity", "police"}}, Class_List::Civic},
        {{{"amenity", "townhall"}}, Class_List::Civic},
        {{{"amenity", "library"}}, Class_List::Civic},
        {{{"aeroway", "aerodrome"}}, Class_List::Airlift},
        {{{"railway", "station"}}, Class_List::Evacuate},
        {{{"amenity", "bus_station"}}, Class_List::Evacuate},
        {{{"amenity", "hospital"}}, Class_List::Medic},
        {{{"healthcare", "doctor"}}, Class_List::Medic},
        {{{"amenity", "bank"}}, Class_List::Trade},
        {{{"tourism", "hotel"}}, Class_List::Trade},
        {{{"shop", "mall"}}, Class_List::Trade},
        {{{"shop", "doityourself"}}, Class_List::Trade},
        {{{"amenity", "pharmacy"}}, Class_List::None},
        {{{"shop", "supermarket"}}, Class_List::None},
        {{{"amenity", "bench"}}, Class_List::None, false},
    };
    for (const Case& c : cases) {
        Tag_Lookup tags = [&c](std::string_view k) -> const std::string* {
            auto it = c.tags.find(std::string(k));
            return it == c.tags.end() ? nullptr : &it->second;
        };
        std::string_view type = place_type_from_tags(tags);
        EXPECT_EQ(!type.empty(), c.place) << c.tags.begin()->second;
        EXPECT_EQ(bldg_class_by_name(type), c.cls) << type;
    }
}

TEST_F(Classes_Test, ThinnedToTheLargestOfEachSquareExceptFlaggedOnes) {
    // Four fuel buildings in one square, one plain, one hospital.
    town({0, 0, 0, 0, -1, 1}, {"gas_station", "hospital"});
    install_world.building_types.flagged[0] = 1;  // never thinned, never counted
    install_world.table.box_min[5] = {2000, 0};  // the hospital stands in a square of its own
    install_world.table.box_max[5] = {2010, 10};
    building_classes_fill();
    const std::vector<Class_List>& c = building_classes.bldg_class;
    ASSERT_EQ(c.size(), 6u);
    // The flagged one stays; of the other three, the two largest stay.
    EXPECT_EQ(c[0], Class_List::Fuel);
    EXPECT_EQ(c[1], Class_List::None);
    EXPECT_EQ(c[2], Class_List::Fuel);
    EXPECT_EQ(c[3], Class_List::Fuel);
    EXPECT_EQ(c[4], Class_List::None);
    EXPECT_EQ(c[5], Class_List::Medic);
    EXPECT_EQ(building_classes.special_list, (std::vector<i32>{0, 2, 3, 5}));
    EXPECT_EQ(building_classes.fuel_list, (std::vector<i32>{0, 2, 3}));

    bldg_view = Bldg_View::Classes;
    buildings.destroyed[3] = 1;
    buildings.colors[3] = 7;
    bldg_tints_rebuild();
    EXPECT_EQ(buildings.colors[0], rgba8_pack(config.col_class_fuel));
    EXPECT_EQ(buildings.colors[1], rgba8_pack(config.col_class_view_other));
    EXPECT_EQ(buildings.colors[3], 7u);  // a levelled building keeps its tint
    EXPECT_EQ(buildings.colors[5], rgba8_pack(config.col_class_rescue));
    EXPECT_TRUE(buildings.colors_dirty);

    // Heights: 0 is unknown, the tallest takes the top of the ramp.
    bldg_view = Bldg_View::Height;
    bldg_tints_rebuild();
    EXPECT_FLOAT_EQ(tallest_height, 50.0f);
    EXPECT_EQ(buildings.colors[0], rgba8_pack(config.col_height_unknown));
    Rgba top = {config.col_height_ramp[4][0], config.col_height_ramp[4][1], config.col_height_ramp[4][2], 1};
    EXPECT_EQ(buildings.colors[5], rgba8_pack(top));

    bldg_view = Bldg_View::None;
    bldg_tints_rebuild();
    EXPECT_EQ(buildings.colors[2], rgba8_pack(config.col_building));
}
