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
    // A lake with a 20 m island 30 m off its right shore, land round it (two
    // buildings hold the corners of a map-data map's bounds), and a road to
    // the island's shore when `reached`: bridged over when auto-bridging is on.
    static void island(bool reached = false) {
        water(0, 0, 200, 200, 0);
        water(150, 90, 170, 110, 1);
        building(-20, -20, -10, -10);
        building(300, 200, 310, 210);
        if (reached) road({260, 100}, {160, 100}, false);
    }
    // A bridge over a second lake, run through a 60 m building: too long to
    // carve through, a cut.
    static void blocked_bridge() {
        water(400, 0, 700, 100, 0);
        road({350, 50}, {750, 50}, true);
        building(520, 40, 580, 60);
    }
    // A bridge over a 30 m river with a small building in the water under it.
    static void river_with_pier() {
        Ed_Water_Line l;
        l.points = {{900, -100}, {900, 300}};
        l.width = 30;
        builder.water_lines.push_back(l);
        road({850, 50}, {950, 50}, true);
        building(897, 47, 903, 53);
    }
};

}  // namespace

TEST_F(Editor_Check, ReportsTheFirstResultThatApplies) {
    struct Case {
        const char* what;
        void (*draw)();
        i32 source;
        const char* status;  // "sealed m2": the drawn map's text with the area of the cells found
        bool play_ok;
    } cases[] = {
        {"circles only", [] { builder.no_civ.push_back({{0, 0}, 50}); }, MAP_SOURCE_NONE, "empty", true},
        {"one building", [] { building(0, 0, 10, 10); }, MAP_SOURCE_NONE, "ok", true},
        {"island drawn blank", [] { island(); }, MAP_SOURCE_NONE, "sealed m2", false},
        {"island from map data", [] { island(); }, MAP_SOURCE_GEODATA, "sealed 1", true},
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
        std::string want = c.status;
        if (want == "sealed m2") {
            // The island's 2 m cells, about its 400 square metres.
            EXPECT_NEAR((f64)ed_check_last.cells, 100, 15) << c.what;
            want = "sealed 1 " + std::to_string(ed_check_last.cells * 4);
        }
        EXPECT_EQ(editor.status, want) << c.what;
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

    builder_reset();
    island(true);
    editor_check();
    EXPECT_EQ(editor.status, "ok");
    config.auto_bridge = false;  // the road to the island is no bridge now
    editor_check();
    EXPECT_EQ(editor.status.substr(0, 9), "sealed 1 ");
}
