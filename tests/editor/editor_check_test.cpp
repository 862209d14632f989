// The map check: nothing drawn, the one result it reports and in what order,
// sealed ground on drawn and on map-data maps, dismissed warnings, and the
// configuration read at each check.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/config.h"
#include "editor/editor_check.h"
#include "editor/editor_doc_fixture.h"
#include "editor/editor_warnings.h"
#include "lang/lang.h"

namespace {

constexpr std::pair<const char*, const char*> TEMPLATES[] = {
    {"editor.status.check_cut_bridges", "cut {n}"}, {"editor.status.check_supports", "supports {n}"},
    {"editor.status.check_sealed", "sealed {n} {m2}"}, {"editor.status.check_sealed_real", "sealed {n}"},
    {"editor.status.check_ok", "ok"}, {"editor.status.empty", "empty"},
};

struct Editor_Check : Editor_Doc_Board {
    Config saved_config = config;
    void SetUp() override {
        Editor_Doc_Board::SetUp();
        for (auto [k, v] : TEMPLATES) lang_table.texts[k] = std::make_unique<std::string>(v);
        config.auto_bridge = true;
        config.auto_bridge_max_span = 50;
        config.seal_erode_cells = 0;
        builder.source = MAP_SOURCE_NONE;
        editor_play_ok = true;
    }
    void TearDown() override {
        for (auto [k, v] : TEMPLATES) lang_table.texts.erase(k);
        config = saved_config;
        editor_play_ok = true;
        Editor_Doc_Board::TearDown();
    }
    static void building(f32 x0, f32 y0, f32 x1, f32 y1) {
        Ed_Building b = ed_square(x0, y0, 1);
        b.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        b.bbox_min = {x0, y0};
        b.bbox_max = {x1, y1};
        builder.buildings.push_back(b);
    }
    static void water(f32 x0, f32 y0, f32 x1, f32 y1, u8 island) {
        Ed_Water_Area w;
        w.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        w.bbox_min = {x0, y0};
        w.bbox_max = {x1, y1};
        w.hole = island;
        builder.water_areas.push_back(w);
    }
    static void road(V2 a, V2 b, bool bridge) {
        Ed_Road r;
        r.points = {a, b};
        r.width = 8;
        r.bridge = bridge;
        builder.roads.push_back(r);
    }
    // Land to the right of a lake that holds a 20 m island: 100 cells sealed.
    static void island() {
        water(0, 0, 200, 200, 0);
        water(90, 90, 110, 110, 1);
        building(300, 0, 310, 10);
    }
    // A bridge run through a 60 m building: too long to carve, a cut.
    static void blocked_bridge() {
        road({300, 150}, {500, 150}, true);
        building(370, 140, 430, 160);
    }
    // A road over a 30 m river with a small building in the water under it.
    static void river_with_pier() {
        Ed_Water_Line l;
        l.points = {{700, -100}, {700, 300}};
        l.width = 30;
        builder.water_lines.push_back(l);
        road({600, 50}, {800, 50}, false);
        building(697, 47, 703, 53);
    }
};

}  // namespace

TEST_F(Editor_Check, ReportsTheFirstResultThatApplies) {
    struct Case {
        const char* what;
        void (*draw)();
        i32 source;
        const char* status;
        bool play_ok;
    } cases[] = {
        {"circles only", [] { builder.no_civ.push_back({{0, 0}, 50}); }, MAP_SOURCE_NONE, "empty", true},
        {"one building", [] { building(0, 0, 10, 10); }, MAP_SOURCE_NONE, "ok", true},
        {"island drawn blank", island, MAP_SOURCE_NONE, "sealed 1 400", false},
        {"island from map data", island, MAP_SOURCE_GEODATA, "sealed 1", true},
        {"pier and island", [] { island(); river_with_pier(); }, MAP_SOURCE_NONE, "supports 1", false},
        {"cut, pier and island", [] { island(); river_with_pier(); blocked_bridge(); }, MAP_SOURCE_NONE, "cut 1", false},
    };
    for (const Case& c : cases) {
        builder_reset();
        editor_doc_reset();
        builder.source = c.source;
        c.draw();
        const size_t buildings = builder.buildings.size();
        editor_check();
        EXPECT_EQ(editor.status, c.status) << c.what;
        EXPECT_EQ(editor_play_ok, c.play_ok) << c.what;
        EXPECT_EQ(builder.buildings.size(), buildings) << c.what << ": the document is left as it was";
        EXPECT_TRUE(ed_history.undo.empty()) << c.what;
    }
    // The sealed ground shows on the map.
    EXPECT_FALSE(builder.sealed_positions.empty());
}

TEST_F(Editor_Check, DismissedCutsAndTheConfigurationCountAtEachCheck) {
    river_with_pier();
    blocked_bridge();
    editor_check();
    ASSERT_EQ(editor.status, "cut 1");
    ASSERT_EQ(editor.warning_marks.size(), 1u);
    editor_warning_dismiss(0);
    editor_check();
    EXPECT_EQ(editor.status, "supports 1");
    config.auto_bridge = false;  // the road over the river is no bridge now
    editor_check();
    EXPECT_EQ(editor.status, "ok");
}
