// The editor's right-hand panels: the selection panel's texts and rows, the
// selection buttons and their acts, the tool palette's acts, paste in the
// middle of the view, the map panel's rows and warnings, and the Stages
// tool's crowd table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "editor/editor_clipboard.h"
#include "editor/editor_crowd.h"
#include "editor/editor_doc_fixture.h"
#include "editor/editor_panels.h"
#include "editor/editor_rows.h"
#include "editor/editor_sel_panel.h"
#include "editor/editor_select.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "editor/editor_warnings.h"
#include "lang/lang.h"

namespace {

// The few templates the checks read filled; every other key shows itself.
constexpr std::pair<const char*, const char*> TEMPLATES[] = {
    {"editor.height_m", "{m} m"},          {"editor.width_m", "{m} m"},
    {"editor.sel.buildings", "{n} BLD"},   {"editor.sel.roads", "{n} ROADS"},
    {"editor.sel.objects", "{n} OBJ"},     {"editor.warnings_more", "{n} more"},
    {"editor.stat.civilians_v", "~{n}"},   {"editor.ctable.target", "T {n}"},
    {"editor.ctable.over", "{n}!"},
};

// Tests the panels through what a layout leaves behind: a test sets the global document,
// selection, tool and config, lays out the toolbar, then reads ed_texts and ed_widgets. Clicks go
// to the middle of a widget found by its act and payload, or the act is run directly through
// editor_do. The set-up puts a few templates in the language table so that numbers show up in the
// texts, while other keys appear as themselves. As this state is global, the tear-down undoes it
// before the base fixture's own tear-down. Editor_Crowd adds fixed crowd figures on top for the
// campaign table.
struct Editor_Panels : Editor_Doc_Board {
    // Both copies are taken when the test object is constructed, before SetUp runs, so they hold
    // the values from before the test's own changes.
    Config saved_config = config;
    Camera_Window saved_window = camera_window;
    void SetUp() override {
        Editor_Doc_Board::SetUp();
        for (auto [k, v] : TEMPLATES) lang_table.texts[k] = std::make_unique<std::string>(v);
        editor_sel_panel_reset();
        editor_crowd_reset();
        // The flag and the clipboard's document are cleared together. A copy left by an earlier
        // test would enable Paste, which one test expects to be disabled.
        ed_history.clipboard_full = false;
        ed_doc_free(&ed_history.clipboard);
        camera_window = Camera_Window{};
    }
    void TearDown() override {
        // The templates are erased, not blanked, so that later tests see these keys show
        // themselves again.
        for (auto [k, v] : TEMPLATES) lang_table.texts.erase(k);
        editor_sel_panel_reset();
        editor_crowd_reset();
        ed_history.clipboard_full = false;
        ed_doc_free(&ed_history.clipboard);
        config = saved_config;
        camera_window = saved_window;
        ed_widgets.clear();
        ed_texts.clear();
        Editor_Doc_Board::TearDown();
    }
    static bool has_text(std::string_view s) {
        return std::any_of(ed_texts.begin(), ed_texts.end(), [&](const Ed_Text& t) { return t.text == s; });
    }
    // Gives null when no widget matches both the act and the payload. The result points into
    // ed_widgets, so look it up again after each layout.
    static const Ed_Widget* widget(Ed_Act act, i64 payload = 0) {
        for (const Ed_Widget& w : ed_widgets)
            if (w.act == act && w.payload == payload) return &w;
        return nullptr;
    }
    // Counts by act alone, whatever the payload, which suits rows that repeat one button.
    static i64 count(Ed_Act act) {
        return std::count_if(ed_widgets.begin(), ed_widgets.end(), [&](const Ed_Widget& w) { return w.act == act; });
    }
    static void layout() { editor_layout_toolbar(); }
    static i64 add_building(f32 x0, f32 y0, f32 side, f32 height_m) {
        Ed_Building b = ed_square(x0, y0, side);
        // Heights are kept in whole decimetres: 10.0 m becomes 100 and 10.1 m becomes 101, so the
        // two still differ. A height of 0 stands for unknown.
        b.height_dm = (u16)(height_m * 10);
        builder.buildings.push_back(b);
        // The index goes straight into an Ed_Ref, and holds until a building before it is removed.
        return (i64)builder.buildings.size() - 1;
    }
    static void road(f32 width, bool bridge) {
        Ed_Road r;
        // Each road is laid 40 m above the one before, so roads added by one test do not overlap.
        r.points = {{0, (f32)builder.roads.size() * 40}, {100, (f32)builder.roads.size() * 40}};
        r.width = width;
        r.bridge = bridge;
        builder.roads.push_back(r);
    }
    // The bottom-left hint line as laid out (every key shows itself here).
    static std::string hint_shown() {
        layout();
        // The hint is found by its place, 38 above the bottom of the canvas. The comparison of
        // floats is exact, so this offset has to follow the layout's own, and another text at the
        // same y that came earlier would be taken instead.
        const f32 hint_y = ed_ui_size().y - 38;
        const auto at = std::find_if(ed_texts.begin(), ed_texts.end(), [&](const Ed_Text& t) { return t.y == hint_y; });
        // A copy is returned because the next layout replaces the texts. An empty string means
        // that nothing was laid out at that height.
        return at == ed_texts.end() ? std::string() : std::string(at->text);
    }
};

TEST_F(Editor_Panels, BuildingHeightsShowMixedUnknownOrTheShared) {
    // A difference of one decimetre is enough for "mixed", two equal heights show their number,
    // and a single height of 0 shows as unknown.
    struct Case {
        std::vector<f32> heights;
        const char* shown;
    } cases[] = {
        {{10.0f, 10.1f}, "editor.mixed"},
        {{10.0f, 10.0f}, "10 m"},
        {{0}, "building.unknown"},
    };
    for (const Case& c : cases) {
        builder.buildings.clear();
        ed_sel.sel.clear();
        for (f32 h : c.heights) ed_sel.sel.push_back({Ed_Kind::Building, add_building(0, 0, 20, h)});
        // The buildings were replaced directly, outside an editor change, so the document's
        // generation is advanced by hand.
        ++ed_history.doc_gen;
        layout();
        EXPECT_TRUE(has_text(c.shown)) << c.shown;
        EXPECT_TRUE(has_text(c.heights.size() == 1 ? "editor.sel.building" : "2 BLD")) << c.shown;
        // The steps are +-1 and +-10 on act 18; the +1 of an unknown height
        // reaches the height setter with a step of 1.
        for (i64 step : {-10, -1, 1, 10}) EXPECT_NE(widget(Ed_Act::Height_Step, step), nullptr) << step;
    }
}

TEST_F(Editor_Panels, OneBuildingWithoutPlaceHasNoClassNoteAndButtonsSixBelow) {
    ed_sel.sel = {{Ed_Kind::Building, add_building(0, 0, 20, 12)}};
    layout();
    // The label may be a text of its own or sit on the button, and has_text looks through ed_texts
    // alone, so the widgets are searched as well.
    EXPECT_TRUE(has_text("editor.type_none") ||
                std::any_of(ed_widgets.begin(), ed_widgets.end(), [](const Ed_Widget& w) { return w.text == "editor.type_none"; }));
    EXPECT_FALSE(has_text("editor.class_none"));
    const Ed_Widget* type = widget(Ed_Act::Type_Pick);
    const Ed_Widget* turn = widget(Ed_Act::Rotate, 15);
    ASSERT_TRUE(type && turn);
    // The type row's button ends 10 above the row's end; the buttons start 6 below that.
    EXPECT_FLOAT_EQ(turn->y0, type->y1 + 10 + 6);
    // The set-up emptied the clipboard, so there is nothing to paste.
    EXPECT_FALSE(widget(Ed_Act::Paste)->enabled);
}

TEST_F(Editor_Panels, RoadAndBridgeToggleFollowsTheSelection) {
    road(10, false);
    road(12, true);
    ed_sel.sel = {{Ed_Kind::Road, 1}};
    layout();
    EXPECT_TRUE(has_text("editor.sel.bridge"));
    const Ed_Widget* t = widget(Ed_Act::Bridge_Toggle);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "editor.btn.make_road");
    EXPECT_TRUE(t->active);
    EXPECT_TRUE(has_text("editor.bridge_note"));

    // With one plain road among the two, the button offers to make bridges and is not active, yet
    // the bridge note stays because one of them is a bridge.
    ed_sel.sel = {{Ed_Kind::Road, 0}, {Ed_Kind::Road, 1}};
    layout();
    EXPECT_TRUE(has_text("2 ROADS"));
    // Fetched again, since the second layout rebuilt the widgets that t pointed into.
    t = widget(Ed_Act::Bridge_Toggle);
    EXPECT_EQ(t->text, "editor.btn.make_bridge");
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(has_text("editor.bridge_note"));
    EXPECT_TRUE(has_text("editor.mixed"));  // 10 m and 12 m
}

TEST_F(Editor_Panels, CirclesWithinFiveCentimetresShareARadius) {
    // 60 and 60.04 are 4 cm apart and count as one radius, shown as 60 m; 60 and 60.1 are 10 cm
    // apart and show as mixed.
    struct Case {
        f32 second;
        const char* shown;
    } cases[] = {{60.04f, "60 m"}, {60.1f, "editor.mixed"}};
    for (const Case& c : cases) {
        builder.no_civ = {{{0, 0}, 60}, {{500, 0}, c.second}};
        ed_sel.sel = {{Ed_Kind::No_Civ, 0}, {Ed_Kind::No_Civ, 1}};
        layout();
        EXPECT_TRUE(has_text(c.shown)) << c.second;
        EXPECT_NE(widget(Ed_Act::Radius_Step, 25), nullptr);
    }
}

TEST_F(Editor_Panels, MixedKindsOfferKeepOnlyAndItsButtonKeepsThem) {
    add_building(0, 0, 20, 12);
    road(10, false);
    ed_sel.sel = {{Ed_Kind::Building, 0}, {Ed_Kind::Road, 0}};
    layout();
    EXPECT_TRUE(has_text("2 OBJ"));
    EXPECT_TRUE(has_text("editor.mixed_note"));
    // One button for each kind selected, here buildings and roads; the payload is the kind to
    // keep.
    EXPECT_EQ(count(Ed_Act::Keep_Kind), 2);
    const Ed_Widget* keep = widget(Ed_Act::Keep_Kind, (i64)Ed_Kind::Road);
    ASSERT_TRUE(keep);
    EXPECT_TRUE(editor_panel_click({(keep->x0 + keep->x1) / 2, (keep->y0 + keep->y1) / 2}));
    ASSERT_EQ(ed_sel.sel.size(), 1u);
    EXPECT_EQ(ed_sel.sel[0].kind, Ed_Kind::Road);
}

TEST_F(Editor_Panels, SelectionButtonsRunTheirActs) {
    add_building(0, 0, 20, 12);
    add_building(100, 0, 20, 12);
    ed_sel.sel = {{Ed_Kind::Building, 0}};
    // Lays out anew before each click, because the act before it may have changed the selection
    // and with it the buttons. A failed ASSERT_TRUE leaves just the lambda, so the test itself
    // goes on.
    auto click = [](Ed_Act act, i64 payload = 0) {
        layout();
        const Ed_Widget* w = widget(act, payload);
        ASSERT_TRUE(w);
        editor_panel_click({(w->x0 + w->x1) / 2, (w->y0 + w->y1) / 2});
    };
    click(Ed_Act::Copy);
    EXPECT_TRUE(ed_history.clipboard_full);
    // Building 0 of two was selected, so inverting leaves building 1, which is the one the delete
    // below removes.
    click(Ed_Act::Invert);
    ASSERT_EQ(ed_sel.sel.size(), 1u);
    EXPECT_EQ(ed_sel.sel[0].index, 1);
    click(Ed_Act::Delete);
    EXPECT_EQ(builder.buildings.size(), 1u);
}

// The Water tool's kind buttons: a click picks that kind and drops the points
// drawn for the one before; the tool buttons and the act itself keep to the
// kinds and tools there are.
TEST_F(Editor_Panels, ToolPaletteActsPickWithinTheirRange) {
    editor_set_tool(Ed_Tool::Water);
    layout();
    const Ed_Widget* river = widget(Ed_Act::Set_Water_Kind, 2);
    ASSERT_TRUE(river);
    // The draft is set after the layout and before the click, so finding it empty afterwards is
    // the click's doing.
    editor.draft = {{0, 0}, {40, 0}};
    EXPECT_TRUE(editor_panel_click({(river->x0 + river->x1) / 2, (river->y0 + river->y1) / 2}));
    EXPECT_EQ((int)editor.new_water_kind, 2);
    EXPECT_TRUE(editor.draft.empty());

    struct Case {
        Ed_Act act;
        i64 arg;
        int water_kind;
        Ed_Tool tool;
    };
    // The cases run in order and build on each other. Kinds are held to 0 to 3, so -1 gives 0 and
    // 9 gives 3; tools are held to Select and Move at the ends. The water kind of 1 set by the
    // third case must survive both tool changes.
    const Case cases[] = {
        {Ed_Act::Set_Water_Kind, -1, 0, Ed_Tool::Water}, {Ed_Act::Set_Water_Kind, 9, 3, Ed_Tool::Water},
        {Ed_Act::Set_Water_Kind, 1, 1, Ed_Tool::Water},  {Ed_Act::Arm_Tool, -3, 1, Ed_Tool::Select},
        {Ed_Act::Arm_Tool, 40, 1, Ed_Tool::Move},
    };
    for (const Case& c : cases) {
        // A fresh point before each act, so that the empty draft checked below shows that this act
        // dropped it.
        editor.draft = {{0, 0}};
        editor_do((u8)c.act, c.arg);
        EXPECT_EQ((int)editor.new_water_kind, c.water_kind) << (int)c.act << " " << c.arg;
        EXPECT_EQ(editor.tool, c.tool) << (int)c.act << " " << c.arg;
        EXPECT_TRUE(editor.draft.empty()) << (int)c.act << " " << c.arg;
    }

    // The hint line speaks of the kind being drawn.
    struct Hint {
        u8 kind;
        size_t points;
        const char* key;
    };
    // With two points drawn, the island and the river change to the hint for going on with a
    // polygon or a line, while the coast keeps its own hint throughout.
    const Hint hints[] = {
        {0, 0, "editor.hint.lake"},  {1, 0, "editor.hint.island"},       {2, 0, "editor.hint.river"},
        {3, 0, "editor.hint.coast"}, {1, 2, "editor.hint.polygon_more"}, {2, 2, "editor.hint.line_more"},
        {3, 2, "editor.hint.coast"},
    };
    camera_window = {4000, 800, 1};  // room for the bottom row's labels, which show their keys here
    // The cases above ended with Move armed, so Water has to be armed again.
    editor_set_tool(Ed_Tool::Water);
    for (const Hint& h : hints) {
        editor.new_water_kind = h.kind;
        // The points all coincide, since the hint depends on how many there are and not on where
        // they lie.
        editor.draft.assign(h.points, V2{0, 0});
        const std::string shown = hint_shown();
        // Checked on its own because any key starts with an empty string, so a missing hint would
        // pass the test below.
        EXPECT_FALSE(shown.empty());
        // A prefix is enough here, as a long hint may be laid out cut short.
        EXPECT_TRUE(lang_get(h.key).starts_with(shown)) << h.key << " shows " << shown;
    }
}

// The Select hint: a corner being dragged comes first, even in expand mode;
// one shape with corners selected tells how to reshape it, while a lone
// no-civilian circle or several elements keep the plain hint.
TEST_F(Editor_Panels, SelectHintFollowsTheCornerDragAndTheOneShapeSelected) {
    add_building(0, 0, 20, 12);
    add_building(40, 0, 20, 12);
    road(10, false);
    builder.no_civ.push_back({{50, 50}, 80});
    struct Case {
        std::vector<Ed_Ref> sel;
        Ed_Drag drag;
        bool expand;
        const char* key;
    };
    const Ed_Ref b0{Ed_Kind::Building, 0}, b1{Ed_Kind::Building, 1}, rd{Ed_Kind::Road, 0}, nc{Ed_Kind::No_Civ, 0};
    // Building 7 does not exist, so that reference counts as no shape and leaves the plain hint. A
    // Grab drag keeps the reshaping hint; a Vertex drag replaces it, and does so in expand mode
    // too.
    const Case cases[] = {
        {{}, Ed_Drag::None, false, "editor.hint.select"},
        {{b0}, Ed_Drag::None, false, "editor.hint.select_one"},
        {{rd}, Ed_Drag::None, false, "editor.hint.select_one"},
        {{nc}, Ed_Drag::None, false, "editor.hint.select"},
        {{b0, b1}, Ed_Drag::None, false, "editor.hint.select"},
        {{{Ed_Kind::Building, 7}}, Ed_Drag::None, false, "editor.hint.select"},
        {{b0}, Ed_Drag::Grab, false, "editor.hint.select_one"},
        {{b0}, Ed_Drag::Vertex, false, "editor.hint.vertex"},
        {{b0}, Ed_Drag::Vertex, true, "editor.hint.vertex"},
        {{b0}, Ed_Drag::None, true, "editor.hint.expand"},
    };
    camera_window = {4000, 800, 1};  // room for the whole key
    editor_set_tool(Ed_Tool::Select);
    for (const Case& c : cases) {
        ed_sel.sel = c.sel;
        editor.drag = c.drag;
        editor.expand_on = c.expand;
        EXPECT_EQ(hint_shown(), c.key) << c.sel.size() << " selected, drag " << (int)c.drag << ", expand " << c.expand;
    }
    // The loop set both directly in the global editor state, so they are put back by hand.
    editor.drag = Ed_Drag::None;
    editor.expand_on = false;
}

TEST_F(Editor_Panels, PasteInTheMiddleAimsAtTheSameCanvasPointAtEveryUiScale) {
    camera.zoom = camera.zoom_target = 2;
    add_building(0, 0, 20, 12);
    ed_sel.sel = {{Ed_Kind::Building, 0}};
    // One copy serves both passes, as pasting leaves the clipboard full.
    editor_copy();
    // Canvas 1280 x 800 both times: the middle of the map view is (560, 392).
    for (Camera_Window w : {Camera_Window{1280, 800, 1}, Camera_Window{2560, 1600, 2}}) {
        // The second window has twice the pixels at a UI scale of 2, which gives the same 1280 x
        // 800 canvas. An aim taken in raw pixels would miss there.
        camera_window = w;
        editor_paste_middle();
        ASSERT_EQ(builder.buildings.size(), 2u);
        const Ed_Building& b = builder.buildings.back();
        const V2 aim = screen_pick_point({560, 392});
        EXPECT_NEAR((b.bbox_min.x + b.bbox_max.x) / 2, aim.x, 2.5) << w.ui_scale;  // within the snap step
        EXPECT_NEAR((b.bbox_min.y + b.bbox_max.y) / 2, aim.y, 2.5) << w.ui_scale;
        // The pasted building is taken away so that the next pass again starts from one and counts
        // two.
        builder.buildings.pop_back();
    }
}

TEST_F(Editor_Panels, MapPanelCountsAndFitsTheWarnings) {
    road(10, false);
    road(12, true);
    builder.greens.push_back({{{0, 0}, {50, 0}, {50, 50}}, 0, 0, 0});
    builder.stages.resize(2);
    layout();
    EXPECT_TRUE(has_text("editor.map"));
    EXPECT_TRUE(has_text("~0"));  // no buildings, no civilians
    EXPECT_TRUE(has_text("editor.about.start"));
    EXPECT_EQ(count(Ed_Act::Warning_Go_To), 0);

    add_building(0, 0, 100, 12);  // 10,000 m² at a quarter of a civilian each
    config.people_per_building_area = 0.25f;
    // Rows and remainder add up to the warnings: at height 620, 12 warnings give 4 rows and "8
    // more". At 470 there is room for one row, and a single warning leaves no "more" line.
    struct Case {
        f32 height;
        i64 warnings, rows, more;
    } cases[] = {{620, 12, 4, 8}, {470, 2, 1, 1}, {470, 1, 1, 0}, {2000, 12, 12, 0}};
    for (const Case& c : cases) {
        camera_window.height = c.height;
        // The marks are written directly and share one point, because the number of rows depends
        // on how many there are.
        editor.warning_marks.assign((size_t)c.warnings, V2{0, 0});
        layout();
        EXPECT_TRUE(has_text("~2500"));
        EXPECT_FALSE(has_text("editor.about.start"));
        EXPECT_EQ(count(Ed_Act::Warning_Go_To), c.rows) << c.height << " " << c.warnings;
        EXPECT_EQ(count(Ed_Act::Warning_Dismiss), c.rows);
        EXPECT_EQ(has_text(std::to_string(c.more) + " more"), c.more > 0) << c.height << " " << c.warnings;
    }
}

TEST_F(Editor_Panels, GoingToAWarningSpans320MetresAndCentresItInTheMapView) {
    // The limits are set wide enough that the zoom expected below, 688 / 320 = 2.15, is not
    // clamped.
    config.camera_zoom_min = 0.05f;
    config.camera_zoom_max = 8;
    editor.warning_marks = {{100, 200}, {-50, 30}};
    camera.zoom = camera.zoom_target = 1;
    editor_warning_go_to(2);  // past the last: nothing
    EXPECT_EQ(camera.zoom, 1);
    editor_warning_go_to(1);
    EXPECT_FLOAT_EQ(camera.zoom, 688.0f / 320);
    EXPECT_FLOAT_EQ(camera.zoom_target, camera.zoom);
    // The map view's middle is (560, 392) on a canvas centred on (640, 400). To show the mark
    // there, the camera's centre lies 80 pixels to its right and 8 below it, divided by the zoom
    // to get metres.
    EXPECT_NEAR(camera.centre.x, -50 + 80 / camera.zoom, 1e-4);
    EXPECT_NEAR(camera.centre.y, 30 - 8 / camera.zoom, 1e-4);
    EXPECT_FALSE(camera.glide_on);
}

// The crowd figures.

struct Editor_Crowd : Editor_Panels {
    // The base set-up runs first, and its tear-down restores the saved config, so these figures do
    // not reach other tests. At 0.02 people per square metre, a 100 m square holds 10,000 x 0.02 =
    // 200.
    void SetUp() override {
        Editor_Panels::SetUp();
        config.people_per_building_area = 0.02f;
        config.max_civilians = 0;
        config.max_civilians_per_land_km2 = 0;
        // With 0 here and no setting on the stage, the number of sites comes from the land area.
        config.zombie_spawns = 0;
        config.spawns_at_1km2 = 2.15f;
        config.zombies_per_spawn = 25;
        config.zombies_per_spawn_per_level = 0;
    }
    // `n` squares of 100 m (200 civilians each) in a row from x.
    static void block(i64 n, f32 x = 0) {
        // Forty squares to a row, 120 m apart, which leaves gaps of 20 m; 400 squares make ten
        // rows.
        for (i64 i = 0; i < n; ++i) add_building(x + 120 * (f32)(i % 40), 120 * (f32)(i / 40), 100, 10);
    }
};

TEST_F(Editor_Crowd, SitesScaleWithLandAndRoundToOneBelowTwo) {
    // About a square kilometre at 2.15 sites rounds to 2, and a 100 m square, far too small for a
    // whole site, still gets 1.
    struct Case {
        f32 side;
        i64 sites;
    } cases[] = {{1000, 2}, {100, 1}};
    for (const Case& c : cases) {
        builder_reset();
        editor_crowd_reset();
        builder.greens.push_back({{{0, 0}, {c.side, 0}, {c.side, c.side}, {0, c.side}}, 0, 0, 0});
        builder.stages.resize(1);
        // The shapes were pushed directly, so the bounds are brought up to date before the rows
        // are read.
        builder_bounds_update();
        const Ed_Crowd_Row& r = editor_campaign_rows().at(0);
        EXPECT_EQ(r.sites, c.sites) << c.side << " " << r.land_km2;
        EXPECT_EQ(r.zombies, c.sites * 25);
    }
    // The last case left this stage with 1 site, so the 7 can come from nowhere but the stage's
    // own setting.
    builder.stages[0].settings.push_back({"outbreak.spawns", "7"});
    EXPECT_EQ(editor_campaign_rows().at(0).sites, 7);
}

TEST_F(Editor_Crowd, CapKeepsAboutItsNumberAndMoneyFollowsIt) {
    block(400);  // 80,000 civilians
    builder.stages.resize(1);
    builder_bounds_update();
    EXPECT_EQ(editor_campaign_rows().at(0).civilians, 80000);
    EXPECT_EQ(editor_campaign_rows().at(0).kept, 80000);  // no cap
    // Held by value, because the rows are worked out again once the cap changes.
    const i64 uncapped_money = editor_campaign_rows().at(0).money;

    config.max_civilians = 50000;
    const Ed_Crowd_Row& r = editor_campaign_rows().at(0);
    EXPECT_EQ(editor_crowd_cap().cap, 50000);
    EXPECT_EQ(r.civilians, 80000);
    // The kept crowd is just near the cap; the 400 allowed is two buildings of 200.
    EXPECT_NEAR((f64)r.kept, 50000, 400);
    // The money is worked out from the cap itself, not from the kept count, which may be a little
    // off it. The grant grows as c / (c + h), reaching half its maximum when c equals h, and the
    // bonus factor stops at 0 for a percentage below -100.
    const f64 c = 50000, h = (f64)config.money_half_civilians;
    const i64 money = std::llround(std::max(1 + (f64)config.money_bonus_percent / 100, 0.0) *
                                   ((f64)config.money_base + (f64)config.money_grant_max * c / (c + h)));
    EXPECT_EQ(r.money, money);
    EXPECT_LT(r.money, uncapped_money);
}

TEST_F(Editor_Crowd, TheSmallerOfTheCountAndTheLandCapHolds) {
    // One stage over a square kilometre of park.
    builder.greens.push_back({{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0, 0, 0});
    builder.stages.resize(1);
    builder_bounds_update();
    config.max_civilians = 0;
    config.max_civilians_per_land_km2 = 100;
    // The land is read back from the editor instead of taken as exactly 1 km², so the expected cap
    // starts from the same figure.
    const f32 land = editor_crowd_cap().last_land_km2;
    // More than half a square kilometre puts the land's cap at 50 or more, which the cases below
    // need for a count of 40 to be the smaller.
    ASSERT_GT(land, 0.5f);
    const i64 by_land = std::llround((f64)land * 100);
    struct Case {
        i64 count;
        f32 per_km2;
        i64 cap;
    } cases[] = {
        {0, 0, 0},             // no cap at all
        {0, 100, by_land},     // only the land's
        {50000, 100, by_land}, // the land's is the smaller
        {40, 100, 40},         // the count is the smaller
        {40, 0, 40},           // only the count
    };
    for (const Case& c : cases) {
        config.max_civilians = c.count;
        config.max_civilians_per_land_km2 = c.per_km2;
        EXPECT_EQ(editor_crowd_cap().cap, c.cap) << c.count << " " << c.per_km2;
    }
}

TEST_F(Editor_Crowd, ABuildingInANoCivilianCircleSeedsNobodyOnAnyStage) {
    block(2);
    builder.stages.resize(2);
    builder_bounds_update();
    EXPECT_EQ(editor_campaign_rows().at(1).civilians, 400);
    // The circle covers the first square whole, its corners being about 71 m from the centre. It
    // also reaches x = 130, over the edge of the second square, which starts at 120 but has its
    // middle at 170, and that one still counts its 200.
    builder.no_civ.push_back({{50, 50}, 80});
    ++ed_history.doc_gen;
    for (const Ed_Crowd_Row& r : editor_campaign_rows()) EXPECT_EQ(r.civilians, 200);
}

TEST_F(Editor_Crowd, TableTargetFloorAndCostWords) {
    editor.tool = Ed_Tool::Stages;
    builder.stages.resize(1);
    // With no cost per head, the estimate is the base alone, so each case picks its word directly.
    config.editor_cost_per_100k_ms = 0;
    config.editor_cost_light_ms = 8;
    config.editor_cost_heavy_ms = 16;
    // The target has a floor of 25,000: at the floor "-" is disabled, one above it is enabled, and
    // 20,000 is shown as 25,000. Both cost limits include their own value, so 8 is light, 16 is
    // medium and 16.5 is heavy.
    struct Case {
        i64 target;
        bool minus;
        const char* shown;
        f32 base;
        const char* word;
    } cases[] = {
        {25000, false, "T 25,000", 8, "editor.cost.light"},
        {25001, true, "T 25,001", 16, "editor.cost.medium"},
        {20000, false, "T 25,000", 16.5f, "editor.cost.heavy"},
    };
    for (const Case& c : cases) {
        config.editor_crowd_target = c.target;
        config.editor_cost_base_ms = c.base;
        layout();
        EXPECT_TRUE(has_text(c.shown)) << c.target;
        const Ed_Widget* minus = widget(Ed_Act::Crowd_Target_Step, -1);
        ASSERT_TRUE(minus);
        EXPECT_EQ(minus->enabled, c.minus) << c.target;
        EXPECT_TRUE(has_text(c.word)) << c.base;
        // The table takes up room while the Stages tool is armed; the end of the test checks that
        // it has none under Select.
        EXPECT_GT(ed_ctable.table.max.x, ed_ctable.table.min.x);
    }
    // The "-" stops at the floor.
    config.editor_crowd_target = 250000;
    for (int i = 0; i < 20; ++i) editor_do((u8)Ed_Act::Crowd_Target_Step, -1);
    // The steps move an offset kept apart from the configured target: 250,000 - 225,000 = 25,000,
    // the floor, however many more steps follow.
    EXPECT_EQ(editor.crowd_target_offset, -225000);
    editor.tool = Ed_Tool::Select;
    layout();
    EXPECT_EQ(ed_ctable.table.max.x, 0);
}

TEST_F(Editor_Crowd, ACrowdOverTheTargetIsMarked) {
    editor.tool = Ed_Tool::Stages;
    block(2);
    builder.stages.resize(1);
    builder_bounds_update();
    // The two squares hold 400 civilians against a target of 300, so the count is shown through
    // the "over" template, with its "!".
    config.editor_crowd_target = 300;
    layout();
    EXPECT_TRUE(has_text("400!"));
}

}  // namespace
