// The building views on the call-log graphics layer: the view picked each
// frame, the tint pass per view mode on a small world (the generated city's
// rectangle colours and an installed map's mesh per vertex), the unit rule
// and the out-of-ammunition dim, the legend's box and the shadows' switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/map_footprints.h"
#include "core/game_status.h"
#include "core/tools.h"
#include "draw/bldg3d_frame.h"
#include "draw/bldg_view.h"
#include "draw/world_meshes.h"
#include "input/tool_state.h"
#include "input/toolbar.h"
#include "install/install.h"
#include "state/coop_state.h"
#include "state/player_settings.h"
#include "planning/building_classes.h"
#include "planning/garrison.h"
#include "sim/units.h"
#include "render/bldg3d.h"
#include "render/log_fixture.h"
#include "state/camera_view.h"
#include "world/buildings.h"
#include "zones/ammo.h"
#include "support/install_reset.h"

namespace {

std::vector<u32> words(u32 buffer) {
    const std::vector<u8>& bytes = gpu_log_buffer_bytes(buffer);
    std::vector<u32> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

u32 packed(const f32 c[4]) { return rgba8_pack(c); }

// Four buildings in a row: plain 30 m, fuel of unknown height, armory
// 472 m, medic 3 m; drawn as the generated city's rectangles.
struct Bldg_View_Test : Log_Gfx {
    void SetUp() override {
        Log_Gfx::SetUp();
        install_world_reset();
        buildings = Buildings{};
        building_classes = Building_Classes{};
        bldg_unit_marks = Bldg_Unit_Marks{};
        // Garrisons and roof units an earlier test placed would tint these
        // buildings' roofs.
        garrison_state = Garrison_State{};
        units_reset();
        bldg_view = bldg_view_toggled = bldg_view_held = Bldg_View::None;
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Planning;
        tool_state = Tool_State{};
        bar_buttons.clear();  // a frame drawn by another test lays out the command bar
        player_settings.height_auto = true;
        for (int i = 0; i < 4; ++i) rects.push_back({{20.0f * (f32)i, 0}, {20.0f * (f32)i + 10, 10}});
        buildings_setup_meta(&buildings, rects);
        buildings.colors.assign(4, 0);
        buildings.destroyed.assign(4, 0);
        building_classes.bldg_class = {Class_List::None, Class_List::Fuel, Class_List::Armory, Class_List::Medic};
        building_classes.bldg_pick.assign(4, 0);
        for (u16 h : {300, 0, 4720, 30}) install_world.building_info.push_back({h, 0, 0});
        world_meshes_city({100, 20}, {}, rects);
        bldg_tints_rebuild();
        gpu_log_clear();
    }
    void TearDown() override {
        world_meshes_release();
        buildings = Buildings{};
        install_world_reset();
        building_classes = Building_Classes{};
        bldg_unit_marks = Bldg_Unit_Marks{};
        bldg_view = bldg_view_toggled = bldg_view_held = Bldg_View::None;
        tool_state = Tool_State{};
        Log_Gfx::TearDown();
    }
    // The view's tints as uploaded by a tint pass (a frame of its own: a
    // buffer takes one update a frame).
    std::vector<u32> pass() {
        commit();
        bldg_view_mode_update();
        bldg_tint_pass(false);
        return words(world_meshes.city_buildings.color_buffer);
    }
    std::vector<Rect> rects;
};

TEST_F(Bldg_View_Test, TintPassPerViewMode) {
    const Config& k = config;
    const u32 plain = packed(k.col_building);
    EXPECT_EQ(pass(), (std::vector<u32>{plain, plain, plain, plain}));
    EXPECT_EQ(bldg_view, Bldg_View::None);

    bldg_view_toggled = Bldg_View::Classes;
    EXPECT_EQ(pass(), (std::vector<u32>{packed(k.col_class_view_other), packed(k.col_class_fuel),
                                        packed(k.col_class_armory), packed(k.col_class_rescue)}));

    // Heights: the 3 m building at the ramp's foot, the tallest at its top,
    // the unknown one in its own colour.
    bldg_view_toggled = Bldg_View::Height;
    std::vector<u32> h = pass();
    EXPECT_FLOAT_EQ(tallest_height, 472.0f);
    Rgba top = {k.col_height_ramp[4][0], k.col_height_ramp[4][1], k.col_height_ramp[4][2], 1};
    Rgba foot = {k.col_height_ramp[0][0], k.col_height_ramp[0][1], k.col_height_ramp[0][2], 1};
    EXPECT_EQ(h[1], packed(k.col_height_unknown));
    EXPECT_EQ(h[2], packed(top));
    EXPECT_EQ(h[3], packed(foot));

    // Ownership needs a co-op session: the toggle falls through to nothing.
    bldg_view_toggled = Bldg_View::Ownership;
    EXPECT_EQ(pass(), (std::vector<u32>{plain, plain, plain, plain}));
    EXPECT_EQ(bldg_view, Bldg_View::None);

    // Outside play no view is shown.
    bldg_view_toggled = Bldg_View::Classes;
    game_status.app_mode = App_Mode::Menu;
    pass();
    EXPECT_EQ(bldg_view, Bldg_View::None);
}

TEST_F(Bldg_View_Test, ToolsPickTheirViewsAndThePassRunsOnlyOnChange) {
    tool_state.armed = Tool::Mortar;
    bldg_view_mode_update();
    EXPECT_EQ(bldg_view, Bldg_View::Height);
    player_settings.height_auto = false;
    bldg_view_mode_update();
    EXPECT_EQ(bldg_view, Bldg_View::None);
    tool_state.armed = Tool::Demolition;
    bldg_view_mode_update();
    EXPECT_EQ(bldg_view, Bldg_View::Demolition);
    bldg_view_held = Bldg_View::Classes;  // a held view beats the tool's
    bldg_view_mode_update();
    EXPECT_EQ(bldg_view, Bldg_View::Classes);

    const i64 gen = bldg_tint_gen;
    commit();
    bldg_tint_pass(false);
    EXPECT_EQ(bldg_tint_gen, gen + 1);
    gpu_log_clear();
    bldg_tint_pass(false);  // nothing changed: no pass, no upload
    EXPECT_EQ(bldg_tint_gen, gen + 1);
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Update_Buffer), 0);
    buildings.recolor.push_back(2);
    commit();
    bldg_tint_pass(false);
    EXPECT_EQ(bldg_tint_gen, gen + 2);
    EXPECT_TRUE(buildings.recolor.empty());
    EXPECT_EQ(gpu_log_count(Gpu_Call_Kind::Update_Buffer), 1);
}

// Rebuilt buildings below the drawing only ask for their base tints; the
// next pass writes them for the view shown, once.
TEST_F(Bldg_View_Test, AskedBaseTintsAreWrittenByTheNextPass) {
    pass();
    bldg_view_held = Bldg_View::Classes;
    pass();
    buildings.colors.assign(4, 0);
    buildings.tints_stale = true;
    const i64 gen = bldg_tint_gen;
    commit();
    bldg_tint_pass(false);
    EXPECT_FALSE(buildings.tints_stale);
    EXPECT_EQ(bldg_tint_gen, gen + 1);
    EXPECT_EQ(buildings.colors[1], bldg_class_colour(Bldg_Class::Fuel));
    EXPECT_EQ(buildings.colors[0], bldg_class_colour(Bldg_Class::None));
}

TEST_F(Bldg_View_Test, UnitsOnBuildingsAndTheAmmunitionDim) {
    const Config& k = config;
    garrison_state.bldg_levels = {1, 0, 0, 0};
    append_unit({75, 5}, Kind::Nest, 1);  // a Turret on the medic building's roof
    units.roof_bldg[units.ids[0]] = 3;
    bldg_unit_marks.out_of_ammo = {1, 0, 0, 0};
    building_classes.bldg_pick = {0, 0, 3, 0};  // the armory has its ability picked

    std::vector<u32> t = pass();
    EXPECT_EQ(t[0], packed(k.col_garrison_roof)) << "no dim while planning";
    EXPECT_EQ(t[2], packed(k.col_class_armory)) << "a picked armory shows its class";
    building_classes.bldg_pick[2] = (u8)Bldg_Ability::Police;  // a civic ability: no armory's
    buildings.recolor.push_back(2);
    EXPECT_EQ(pass()[2], packed(k.col_building)) << "a pick its class does not offer is no ability";
    building_classes.bldg_pick[2] = 3;
    buildings.recolor.push_back(2);
    t = pass();
    EXPECT_EQ(t[3], packed(k.col_turret_roof));

    bldg_view_toggled = Bldg_View::Height;
    EXPECT_EQ(pass()[0], packed(k.col_garrison_roof)) << "a garrison beats its height colour";

    bldg_view_toggled = Bldg_View::Classes;
    t = pass();
    Rgba dim = {k.col_garrison_roof[0] * 0.75f, k.col_garrison_roof[1] * 0.75f, k.col_garrison_roof[2] * 0.75f, 1};
    EXPECT_EQ(t[0], packed(dim));
    EXPECT_EQ(t[3], packed(k.col_class_rescue)) << "a special building keeps its class colour under a unit";

    bldg_view_toggled = Bldg_View::None;
    game_status.game_state = Game_State::Playing;
    t = pass();
    const u32 g = packed(k.col_garrison_roof);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ((t[0] >> (8 * ch)) & 0xFF, (u32)std::lround((f32)((g >> (8 * ch)) & 0xFF) * 0.3f));
    EXPECT_EQ(t[0] >> 24, g >> 24);
    game_status.game_state = Game_State::Planning;
    garrison_state = Garrison_State{};
    units_reset();
}

// The OWNERSHIP view in a connected session: a picked special building is
// the partner's when the co-op spots list its pick, the local player's
// otherwise; a building with no pick and no unit owns nothing.
TEST_F(Bldg_View_Test, OwnershipTellsThePartnersPicksApart) {
    const Config& k = config;
    install_world.table.stand = {{5, 5}, {25, 5}, {45, 5}, {65, 5}};
    building_classes.special_list = {1, 2, 3};
    building_classes.bldg_pick = {0, 0, (u8)Bldg_Ability::Speed, 0};
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Host;
    coop_state.owned_spots = {{{45, 5}, Coop_Spot_Kind::Pick}};
    bldg_view_toggled = Bldg_View::Ownership;
    std::vector<u32> t = pass();
    ASSERT_EQ(bldg_view, Bldg_View::Ownership);
    EXPECT_EQ(t[2], packed(k.col_coop_guest)) << "the guest's pick, seen by the host";
    EXPECT_EQ(t[3], packed(k.col_class_view_other)) << "a medic with nothing picked owns nothing";
    // Seen by the guest, the same pick is its own.
    coop_state.side = Side::Guest;
    buildings.colors_dirty = true;
    t = pass();
    EXPECT_EQ(t[2], packed(k.col_coop_guest));
    coop_state.owned_spots.clear();
    buildings.colors_dirty = true;
    EXPECT_EQ(pass()[2], packed(k.col_coop_host)) << "a pick the spots do not list is the host's";
    coop_state = Coop_State{};
}

TEST_F(Bldg_View_Test, MapMeshTakesTheTintsPerVertex) {
    Install_World& w = install_world;
    for (int b = 0; b < 4; ++b)
        for (int v = 0; v < 3; ++v) {
            w.building_tris.push_back({20.0f * (f32)b + (f32)v, (f32)v});
            w.bldg_vert_index.push_back(b);
        }
    bldg_view_toggled = Bldg_View::Classes;
    bldg_view_mode_update();
    bldg_tint_pass(true);
    const std::vector<u32> cols = words(world_meshes.buildings.col_buf);
    ASSERT_EQ(cols.size(), 12u);
    EXPECT_EQ(cols[3], packed(config.col_class_fuel));
    EXPECT_EQ(cols[5], packed(config.col_class_fuel));
    EXPECT_EQ(cols[11], packed(config.col_class_rescue));
}

TEST_F(Bldg_View_Test, ALevelledBuildingsVerticesGoTransparent) {
    Install_World& w = install_world;
    for (int b = 0; b < 2; ++b)
        for (int v = 0; v < 3; ++v) {
            w.building_tris.push_back({20.0f * (f32)b + (f32)v, (f32)v});
            w.bldg_vert_index.push_back(b);
        }
    bldg_tint_pass(true);
    // Levelling sets the building's colour to 0 and queues it for a recolour.
    buildings.destroyed[1] = 1;
    buildings.colors[1] = 0;
    buildings.recolor.push_back(1);
    bldg_tint_pass(true);
    const std::vector<u32> cols = words(world_meshes.buildings.col_buf);
    ASSERT_EQ(cols.size(), 6u);
    EXPECT_EQ(cols[0] >> 24, 255u) << "the standing building stays drawn";
    for (int v = 3; v < 6; ++v) EXPECT_EQ(cols[(size_t)v] >> 24, 0u) << v;
}

// The map's pass: a queued building gets its vertices recoloured alone and
// goes to the 3D list, the generation staying; a gun run dry in battle, or
// leaving planning with guns dry, recolours every building once.
TEST_F(Bldg_View_Test, MapPassRecoloursQueuedBuildingsAloneAndAllWhenAGunRunsDry) {
    Install_World& w = install_world;
    // Building 0 has one triangle, 1 two, 2 one, 3 none.
    for (i64 b : {0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2}) {
        w.building_tris.push_back({20.0f * (f32)b + (f32)w.building_tris.size(), 0});
        w.bldg_vert_index.push_back(b);
    }
    guns_dry = 0;
    buildings.colors_dirty = true;
    b3d_pending.clear();
    commit();
    bldg_tint_pass(true);
    ASSERT_EQ(words(world_meshes.buildings.col_buf).size(), 12u);
    EXPECT_TRUE(b3d_pending.empty());

    struct Case {
        const char* name;
        Game_State state;
        i64 dry;
        std::vector<i64> queued;
        std::vector<i64> levelled;   // levelled before the pass
        std::vector<int> changed;    // vertices drawn levelled after it
        i64 gen_steps;
        std::vector<i64> pending;
    };
    const Case cases[] = {
        {"nothing queued", Game_State::Planning, 0, {}, {}, {}, 0, {}},
        {"one building", Game_State::Planning, 0, {1}, {1, 2}, {3, 4, 5, 6, 7, 8}, 0, {1}},
        {"no vertices", Game_State::Planning, 0, {3}, {}, {}, 0, {3}},
        {"guns dry while planning", Game_State::Planning, 2, {}, {0}, {}, 0, {}},
        {"battle with guns dry", Game_State::Playing, 2, {}, {0}, {0, 1, 2}, 1, {}},
        {"a third gun", Game_State::Playing, 3, {}, {2}, {9, 10, 11}, 1, {}},
        {"same count", Game_State::Playing, 3, {}, {}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        const i64 at = bldg_tint_gen;
        b3d_pending.clear();
        const std::vector<u32> start = words(world_meshes.buildings.col_buf);
        game_status.game_state = c.state;
        guns_dry = c.dry;
        for (i64 b : c.levelled) buildings.destroyed[(size_t)b] = 1;
        buildings.recolor = c.queued;
        bldg_tint_pass(true);
        EXPECT_EQ(bldg_tint_gen - at, c.gen_steps) << c.name;
        EXPECT_EQ(b3d_pending, c.pending) << c.name;
        EXPECT_TRUE(buildings.recolor.empty()) << c.name;
        const std::vector<u32> after = words(world_meshes.buildings.col_buf);
        ASSERT_EQ(after.size(), 12u) << c.name;
        for (int v = 0; v < 12; ++v) {
            const bool levelled = std::find(c.changed.begin(), c.changed.end(), v) != c.changed.end();
            if (levelled) EXPECT_EQ(after[(size_t)v] >> 24, 0u) << c.name << " vertex " << v;
            else EXPECT_EQ(after[(size_t)v], start[(size_t)v]) << c.name << " vertex " << v;
        }
        buildings.destroyed.assign(4, 0);
        buildings.colors_dirty = true;
        commit();
        bldg_tint_pass(true);  // all standing again for the next case
        commit();
    }
    game_status.game_state = Game_State::Planning;
    guns_dry = 0;
    bldg_tint_pass(true);
    b3d_pending.clear();
}

// The 3D walls take the buildings recoloured one by one from the pending
// list (and empty it); a building not queued keeps its walls' colour.
TEST_F(Bldg_View_Test, ThreeDWallsTakeTheQueuedBuildingsTints) {
    Install_World& w = install_world;
    w.installed_map = true;
    w.world_size = {100, 20};
    map_footprints_add(rects);
    b3d_release();
    buildings.colors_dirty = true;
    bldg_tint_pass(true);
    b3d_build_geometry();
    ASSERT_TRUE(b3d.built);
    const B3d_Geometry& g = b3d.geo;
    ASSERT_EQ(g.bldg_wall_first.size(), 4u);
    auto wall_colour = [&](i64 b) { return b3d.wall_colors[(size_t)g.bldg_wall_first[(size_t)b]]; };
    const u32 plain = wall_colour(1);
    ASSERT_EQ(wall_colour(2), plain);

    // Garrisons move into buildings 1 and 2; only 1 is queued.
    garrison_state.bldg_levels = {0, 1, 1, 0};
    buildings.recolor = {1};
    commit();
    bldg_tint_pass(true);
    EXPECT_EQ(b3d_pending, (std::vector<i64>{1}));
    b3d_build_geometry();
    EXPECT_TRUE(b3d_pending.empty());
    EXPECT_EQ(wall_colour(1), packed(config.col_garrison_roof));
    EXPECT_EQ(wall_colour(2), plain);
    garrison_state = Garrison_State{};
    b3d_release();
}

TEST_F(Bldg_View_Test, LegendBoxAndShadowSwitch) {
    Legend_Layout l;
    EXPECT_FALSE(bldg_legend_draw(&l, 0, 1280, 800)) << "no legend in the plain view";
    install_world.building_info.assign(4, {0, 0, 0});
    bldg_view_toggled = Bldg_View::Height;
    bldg_view_mode_update();
    ASSERT_TRUE(bldg_legend_draw(&l, 0, 1280, 800));
    EXPECT_FLOAT_EQ(l.bottom - l.top, 52) << "a map without heights";
    EXPECT_FLOAT_EQ(l.right, 1264);
    EXPECT_FLOAT_EQ(l.bottom, 752);
    EXPECT_TRUE(l.height_text.empty());
    EXPECT_TRUE(bldg_view_text({l.left + 1, l.top + 1}, 1280, 800));
    EXPECT_FALSE(bldg_view_text({l.left - 1, l.top + 1}, 1280, 800));

    // With heights, and with the views on the command bar: over their
    // buttons, 24 above the highest button overlapping them.
    tallest_height = 472.4f;
    Bar_Button views, above, aside;
    views.action = Bar_Action::View;
    views.x0 = 900, views.y0 = 700, views.x1 = 1000, views.y1 = 730;
    above.x0 = 950, above.y0 = 660, above.x1 = 1100, above.y1 = 690;
    aside.x0 = 1010, aside.y0 = 500, aside.x1 = 1100, aside.y1 = 520;  // not over the views
    bar_buttons = {views, above, aside};
    ASSERT_TRUE(bldg_legend_draw(&l, 0, 1280, 800));
    EXPECT_EQ(l.height_text, "472 M");
    EXPECT_FLOAT_EQ(l.bottom - l.top, 92);
    EXPECT_GE(l.right - l.left, 352 + 16);
    EXPECT_FLOAT_EQ(l.right, 1000);
    EXPECT_FLOAT_EQ(l.bottom, 660 - 24);
    EXPECT_FLOAT_EQ(l.gap, 24);
    bar_buttons.clear();
    tallest_height = 0;

    camera.zoom = 0.35f;
    EXPECT_TRUE(b3d_active());
    camera.zoom = 0.3f;
    EXPECT_FALSE(b3d_active());
    camera.zoom = 1;
}

}  // namespace
