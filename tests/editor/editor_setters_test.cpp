// The property setters: limits at both ends, the settings for new elements
// when nothing of a setter's kind is selected, mixed selections, one undo per
// setter, and building uses and types.
#include <gtest/gtest.h>

#include "editor_doc_fixture.h"

#include <functional>
#include <string>

#include "editor/editor_doc.h"
#include "editor/editor_group.h"
#include "editor/editor_select.h"
#include "editor/editor_setters.h"
#include "editor/editor_state.h"
#include "install/builder.h"

namespace {

// Runs the property setters on a small board and checks what they write: the selected elements in
// builder, the settings for new elements in editor, and the undo steps. The selection in the
// shared ed_sel decides which of the two a setter changes, so a test fills it through select
// before the call. SetUp rebuilds the board for each test, but the cases of one table share it, so
// the loops put the value under test back before the next call.
struct Editor_Setters : Editor_Doc_Board {
    // A building, a road, a river, a lake, a park and a circle, none selected.
    void SetUp() override {
        Editor_Doc_Board::SetUp();
        Builder_State& b = builder;
        b.buildings.push_back(ed_square(0, 0, 20));
        b.roads.push_back({{{0, 50}, {100, 50}}, 10, 0, 0});
        b.water_lines.push_back({{{0, 80}, {50, 90}, {100, 80}}, 30, 0, 0});
        Ed_Water_Area lake;
        lake.points = {{200, 0}, {300, 0}, {300, 100}, {200, 100}};
        b.water_areas.push_back(lake);
        b.greens.push_back({{{0, 200}, {50, 200}, {50, 250}}, 0, 0, 0});
        b.no_civ.push_back({{500, 500}, 60});
    }
    // Writes the selection directly and checks no index, so the elements must already be on the
    // board. An empty list clears it.
    static void select(std::initializer_list<Ed_Ref> refs) { ed_sel.sel.assign(refs); }
    // Every property a setter may touch, as one text.
    static std::string props() {
        // Equal text means equal values for the listed fields only. Outlines of buildings, roads,
        // areas and parks are left out, so a setter that moved them would not show here.
        const Builder_State& b = builder;
        std::string s;
        for (const Ed_Building& x : b.buildings) s += "b" + std::to_string(x.height_dm) + "," + std::to_string(x.kind) + ";";
        for (const Ed_Road& x : b.roads) s += "r" + std::to_string(x.width) + "," + std::to_string(x.bridge) + ";";
        for (const Ed_Water_Line& x : b.water_lines) {
            s += "l" + std::to_string(x.width) + "," + std::to_string(x.kind);
            // The x values alone reveal a reversed line: the river reads 0, 50, 100 and would turn
            // into 100, 50, 0.
            for (V2 p : x.points) s += "," + std::to_string(p.x);
            s += ";";
        }
        for (const Ed_Water_Area& x : b.water_areas) s += "a" + std::to_string(x.hole) + ";";
        for (const Ed_Green& x : b.greens) s += "g" + std::to_string(x.kind) + ";";
        for (const Ed_No_Civ& x : b.no_civ) s += "c" + std::to_string(x.radius) + ";";
        for (const Ed_Place& x : b.places) s += "p" + std::to_string(x.type) + "," + std::to_string(x.pos.x) + ";";
        return s;
    }
};

// Each points at the first element of its kind. They stay valid because the tests append elements
// or overwrite the first one in place.
constexpr Ed_Ref BLDG{Ed_Kind::Building, 0}, ROAD{Ed_Kind::Road, 0}, LINE{Ed_Kind::Water_Line, 0},
    AREA{Ed_Kind::Water_Area, 0}, GREEN{Ed_Kind::Green, 0}, CIRCLE{Ed_Kind::No_Civ, 0};

}  // namespace

// Heights are stored in tenths of a metre while steps are in metres. With no height and no default
// the step starts at 9 m, so 9 + 1 gives 100 tenths; with a default of 12, 12 + 10 gives 220. At
// the ends, 599.8 + 1 is cut to 600 m and 1.2 - 5 is raised to 1 m.
TEST_F(Editor_Setters, HeightStepLimitsAndBase) {
    struct Case {
        u16 tenths;
        f32 fallback, step;
        u16 want;
    } cases[] = {
        {0, 0, 1, 100},       // unknown height, no usable default: base 9 m
        {0, 12, 10, 220},     // unknown height starts from the default
        {5998, 12, 1, 6000},  // stops at 600 m
        {12, 12, -5, 10},     // never below 1 m
    };
    select({BLDG});
    for (const Case& c : cases) {
        builder.buildings[0].height_dm = c.tenths;
        editor.new_bldg_height = c.fallback;
        editor_height_step(c.step);
        EXPECT_EQ(builder.buildings[0].height_dm, c.want) << c.tenths << " + " << c.step;
        // With a building selected the default is only read as a starting point, never written.
        EXPECT_EQ(editor.new_bldg_height, c.fallback);
    }
    EXPECT_TRUE(builder.buildings_dirty);
    EXPECT_TRUE(editor.buildings_changed);
}

// With no building selected the same limits apply to the default, which is kept in metres: 595 +
// 10 stops at 600, and 3 - 10 ends at 1.
TEST_F(Editor_Setters, HeightSettingsForNewBuildings) {
    struct Case {
        f32 fallback, step, want;
    } cases[] = {{0, 1, 10}, {12, -1, 11}, {595, 10, 600}, {3, -10, 1}};
    for (const Case& c : cases) {
        editor.new_bldg_height = c.fallback;
        editor_height_step(c.step);
        EXPECT_FLOAT_EQ(editor.new_bldg_height, c.want) << c.fallback << " + " << c.step;
    }
    EXPECT_EQ(builder.buildings[0].height_dm, 0);
    // A setting for new elements is not part of the document, so changing it leaves nothing to
    // undo.
    EXPECT_FALSE(editor_can_undo());
    // Unknown for new buildings: the next step starts again from 9 m.
    editor_height_set(0);
    // Zero is kept as the mark for an unknown height and is not raised to the 1 m minimum.
    EXPECT_EQ(editor.new_bldg_height, 0);
    editor_height_step(1);
    EXPECT_FLOAT_EQ(editor.new_bldg_height, 10);
}

// Zero and negative input both store 0, the unknown height, instead of the 1 m that a step stops
// at. Other values round to the nearest tenth: 12.34 gives 123 and 12.35 gives 124. Above 600 m
// the result is 6000.
TEST_F(Editor_Setters, HeightSetClampsAndRounds) {
    struct Case {
        f32 metres;
        u16 want;
    } cases[] = {{0, 0}, {-3, 0}, {12.34f, 123}, {12.35f, 124}, {600.04f, 6000}, {9000, 6000}};
    select({BLDG});
    for (const Case& c : cases) {
        // 77 matches none of the expected results, so a call that did nothing would fail in each
        // case.
        builder.buildings[0].height_dm = 77;
        editor_height_set(c.metres);
        EXPECT_EQ(builder.buildings[0].height_dm, c.want) << c.metres;
    }
}

// The lower limit depends on the bridge flag: 5 - 10 ends at 2 for a plain road, while 8 - 10 ends
// at 6 for a bridge. Roads stop at 200 and rivers at 1000. A line of kind 1 ignores the step and
// keeps its 40.
TEST_F(Editor_Setters, WidthLimitsByKind) {
    struct Case {
        Ed_Ref ref;
        u8 bridge;
        i32 line_kind;
        f32 width, step, want;
    } cases[] = {
        {ROAD, 0, 0, 5, -10, 2},       {ROAD, 1, 0, 8, -10, 6},       {ROAD, 0, 0, 195, 10, 200},
        {LINE, 0, 0, 3, -10, 2},       {LINE, 0, 0, 995, 10, 1000},   {LINE, 0, 1, 40, 10, 40},  // coast: kept
    };
    for (const Case& c : cases) {
        builder.roads[0] = {{{0, 50}, {100, 50}}, c.ref.kind == Ed_Kind::Road ? c.width : 10, c.bridge, 0};
        builder.water_lines[0].width = c.ref.kind == Ed_Kind::Water_Line ? c.width : 30;
        builder.water_lines[0].kind = c.line_kind;
        select({c.ref});
        editor_width_step(c.step);
        const f32 got = c.ref.kind == Ed_Kind::Road ? builder.roads[0].width : builder.water_lines[0].width;
        EXPECT_FLOAT_EQ(got, c.want) << (int)c.ref.kind << " " << c.width << " + " << c.step;
    }
}

TEST_F(Editor_Setters, WidthOfNewElementsFollowsTheTool) {
    struct Case {
        Ed_Tool tool;
        f32 step;
        f32 road, bridge, river;
    } cases[] = {
        {Ed_Tool::Road, -20, 2, 12, 30},    {Ed_Tool::Road, 500, 200, 12, 30},
        {Ed_Tool::Bridge, -20, 10, 6, 30},  {Ed_Tool::Water, 5000, 10, 12, 1000},
        {Ed_Tool::Water, -5000, 10, 12, 2}, {Ed_Tool::Green, 5, 10, 12, 30},  // no width of its own
    };
    // The selection is not empty here: what sends the step to the tool's default is that no
    // selected element has a width.
    select({BLDG});  // nothing with a width selected
    for (const Case& c : cases) {
        // All three defaults are reset and later compared, so a step that leaked into another
        // tool's width would show.
        editor.new_road_width = 10, editor.new_bridge_width = 12, editor.new_river_width = 30;
        editor.tool = c.tool;
        editor_width_step(c.step);
        EXPECT_FLOAT_EQ(editor.new_road_width, c.road) << (int)c.tool;
        EXPECT_FLOAT_EQ(editor.new_bridge_width, c.bridge) << (int)c.tool;
        EXPECT_FLOAT_EQ(editor.new_river_width, c.river) << (int)c.tool;
    }
    EXPECT_FALSE(editor_can_undo());
}

// One unmarked road is enough to mark the whole selection; only when all are marked does the
// toggle clear them. Both roads start at 4 m, so the one that is already a bridge must be widened
// to 6 as well.
TEST_F(Editor_Setters, BridgeToggleOnAMixOfRoads) {
    builder.roads.push_back({{{0, 60}, {100, 60}}, 4, 1, 0});
    builder.roads[0].width = 4;
    select({ROAD, {Ed_Kind::Road, 1}});
    editor_toggle_bridge();  // one marked, one not: all become bridges, at least 6 m wide
    for (const Ed_Road& r : builder.roads) {
        EXPECT_EQ(r.bridge, 1);
        EXPECT_FLOAT_EQ(r.width, 6);
    }
    EXPECT_TRUE(builder.roads_dirty);
    // Clearing the flag does not bring back the earlier 4 m.
    editor_toggle_bridge();  // all marked: all cleared, widths kept
    for (const Ed_Road& r : builder.roads) {
        EXPECT_EQ(r.bridge, 0);
        EXPECT_FLOAT_EQ(r.width, 6);
    }
}

// Turning a coast into a river has to supply a width when there is none, since a coast can carry
// 0. The second line is already a river, and its own 20 must survive the default of 30.
TEST_F(Editor_Setters, WaterLinesKindAndDirection) {
    builder.water_lines[0] = {{{0, 80}, {100, 80}}, 0, 1, 0};  // a coast without a width
    builder.water_lines.push_back({{{7, 7}}, 20, 0, 0});          // one point
    select({LINE, {Ed_Kind::Water_Line, 1}});
    editor_set_line_kind(0);
    EXPECT_EQ(builder.water_lines[0].kind, 0);
    EXPECT_FLOAT_EQ(builder.water_lines[0].width, 30);  // the river default
    EXPECT_FLOAT_EQ(builder.water_lines[1].width, 20);
    editor_reverse_lines();
    EXPECT_EQ(builder.water_lines[0].points[0].x, 100);
    // Reversing a line of one point must leave that point in place.
    EXPECT_EQ(builder.water_lines[1].points.size(), 1u);
    EXPECT_EQ(builder.water_lines[1].points[0].x, 7);
    EXPECT_TRUE(builder.water_dirty);
}

TEST_F(Editor_Setters, MixedSelectionChangesOnlyTheSettersKind) {
    select({BLDG, ROAD, LINE, AREA, GREEN, CIRCLE});
    // The changes pile up, since each case ends with its setter redone. The width case therefore
    // has to come before the line kind case: once the line is a coast, it would ignore the width
    // step. The height of 220 comes from the default, 12 + 10, as the building has none of its
    // own.
    struct Case {
        const char* what;
        std::function<void()> run;
        std::function<bool()> changed;
    } cases[] = {
        {"height", [] { editor_height_step(10); }, [] { return builder.buildings[0].height_dm == 220; }},
        {"width", [] { editor_width_step(5); },
         [] { return builder.roads[0].width == 15 && builder.water_lines[0].width == 35; }},
        {"area kind", [] { editor_set_area_kind(1); }, [] { return builder.water_areas[0].hole == 1; }},
        {"green kind", [] { editor_set_green_kind(1); }, [] { return builder.greens[0].kind == 1; }},
        {"radius", [] { editor_radius_step(25); }, [] { return builder.no_civ[0].radius == 85; }},
        {"line kind", [] { editor_set_line_kind(1); }, [] { return builder.water_lines[0].kind == 1; }},
    };
    std::string before = props();
    for (const Case& c : cases) {
        select({BLDG, ROAD, LINE, AREA, GREEN, CIRCLE});  // undo and redo empty the selection
        c.run();
        EXPECT_TRUE(c.changed()) << c.what;
        // Exactly one property moved: undoing the setter gives the text back.
        const std::string after = props();
        // A single undo must bring back the whole text, which fails if a setter splits its work
        // over several steps.
        editor_undo();
        EXPECT_EQ(props(), before) << c.what;
        editor_redo();
        EXPECT_EQ(props(), after) << c.what;
        // The redone state is the starting point of the next case.
        before = after;
    }
    // The tool defaults stay put while their kinds are selected.
    EXPECT_FLOAT_EQ(editor.new_bldg_height, 12);
    EXPECT_EQ(editor.new_green_kind, 0);
    EXPECT_FLOAT_EQ(editor.new_nociv_radius, 60);
}

// The circle and the default share the limits 5 and 5000: 60 - 100 ends at 5 and 4990 + 25 at
// 5000.
TEST_F(Editor_Setters, RadiusLimits) {
    struct Case {
        f32 from, step, want;
    } cases[] = {{60, -100, 5}, {4990, 25, 5000}, {60, 25, 85}};
    for (const Case& c : cases) {
        select({CIRCLE});
        builder.no_civ[0].radius = c.from;
        editor_radius_step(c.step);
        EXPECT_FLOAT_EQ(builder.no_civ[0].radius, c.want) << c.from << " + " << c.step;
        // Without a circle selected the same step goes to the default, which is why the loop
        // selects the circle again at its start.
        select({});
        editor.new_nociv_radius = c.from;
        editor_radius_step(c.step);
        EXPECT_FLOAT_EQ(editor.new_nociv_radius, c.want) << c.from << " + " << c.step;
    }
}

TEST_F(Editor_Setters, SettersWithoutTheirKindStillTakeOneStep) {
    // Kind, direction and bridge setters have no setting for new elements: they
    // open a change that alters nothing; the green kind sets the new parks' kind.
    const std::string before = props();
    editor_toggle_bridge();
    editor_set_line_kind(1);
    editor_reverse_lines();
    editor_set_area_kind(1);
    editor_set_green_kind(1);
    EXPECT_EQ(props(), before);
    EXPECT_EQ(editor.new_green_kind, 1);
    // Four steps for five calls: the green kind only changed a setting for new parks and opened no
    // change.
    EXPECT_EQ(ed_history.undo.size(), 4u);
}

// Places belong to a building by position: the first lies in the square at 0, the third in the
// square at 40, and the second in neither. The selected road must not disturb choices meant for
// buildings.
TEST_F(Editor_Setters, BuildingUseAndType) {
    Builder_State& b = builder;
    b.buildings.push_back(ed_square(40, 0, 20));
    b.places = {{{5, 5}, builder_place_cat("a"), 0}, {{100, 100}, builder_place_cat("b"), 0},
                {{45, 5}, builder_place_cat("c"), 0}};
    select({BLDG, {Ed_Kind::Building, 1}, ROAD});
    // A first argument of 1 chooses the type, and 0 the use. The places inside both buildings are
    // removed and new ones appended, so the outside place moves from index 1 to index 0.
    editor_apply_choice(1, 40);  // past the table: the last type
    ASSERT_EQ(b.places.size(), 3u);
    EXPECT_EQ(b.place_types[(size_t)b.places[0].type], "b");  // the outside place keeps its place
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(b.place_types[(size_t)b.places[i].type], EDITOR_TYPES[EDITOR_TYPE_COUNT - 1]);
        EXPECT_EQ(b.places[i].flagged, 1);
    }
    editor_apply_choice(1, 3);  // a new type replaces the old one
    // Still three places, so the types were replaced and did not stack up.
    ASSERT_EQ(b.places.size(), 3u);
    EXPECT_EQ(b.place_types[(size_t)b.places[2].type], EDITOR_TYPES[3]);
    // A negative type removes the places inside the selected buildings and leaves the outside one.
    editor_apply_choice(1, -5);  // clears
    ASSERT_EQ(b.places.size(), 1u);
    editor_undo();
    EXPECT_EQ(b.places.size(), 3u);
    EXPECT_TRUE(ed_sel.sel.empty());
    // The undo emptied the selection, and without this the uses below would go to the settings for
    // new buildings.
    select({BLDG, {Ed_Kind::Building, 1}, ROAD});

    struct Case {
        i64 value;
        u8 want;
    } uses[] = {{-2, 0}, {4, 4}, {99, 13}};
    // Uses are held between 0 and 13: -2 becomes 0 and 99 becomes 13.
    for (const Case& c : uses) {
        editor_apply_choice(0, c.value);
        EXPECT_EQ(b.buildings[0].kind, c.want) << c.value;
        EXPECT_EQ(b.buildings[1].kind, c.want) << c.value;
    }
    EXPECT_EQ(editor.new_bldg_kind, 0);

    // Nothing selected: the settings for new buildings, and no change opened.
    select({});
    // Earlier choices have already filled the history, so the count is compared with this value
    // and not with zero.
    const size_t steps = ed_history.undo.size();
    editor_apply_choice(0, 99);
    editor_apply_choice(1, 40);
    EXPECT_EQ(editor.new_bldg_kind, 13);
    EXPECT_EQ(editor.new_bldg_type, EDITOR_TYPE_COUNT - 1);
    editor_apply_choice(1, -5);
    // For the type, -1 means none, so negative input ends there and not at 0 as the use does.
    EXPECT_EQ(editor.new_bldg_type, -1);
    EXPECT_EQ(ed_history.undo.size(), steps);
}

// The rounded centre is taken relative to the origin, divided by the cell size and rounded down. A
// centre of 160 with origin 100 and size 50 gives 60 / 50, column 1. A centre of -20 with size 100
// gives -0.2, which must become column -1; cutting toward zero would merge it with column 0.
TEST(Editor_Density_Cell, CentreRoundedToMetresThenCut) {
    struct Case {
        f32 x0, x1;
        V2 origin;
        f64 size;
        i64 col;
    } cases[] = {
        {0, 20, {0, 0}, 100, 0},        {98, 101, {0, 0}, 100, 1},   // 99.5 rounds up to 100
        {97, 101, {0, 0}, 100, 0},      {-30, -10, {0, 0}, 100, -1},
        {150, 170, {100, 100}, 50, 1},  {549, 550, {0, 0}, 550, 1},  // 549.5 -> 550
    };
    for (const Case& c : cases) {
        // A square on the diagonal: its row is its column.
        const auto cell = editor_density_cell(ed_square(c.x0, c.x0, c.x1 - c.x0), c.origin, c.size);
        EXPECT_EQ(cell.first, c.col) << c.x0 << ".." << c.x1;
        EXPECT_EQ(cell.second, c.col) << c.x0 << ".." << c.x1;
    }
}
