// The Stages tool's panel and its edits: the stage row and its buttons, the
// boundary and cost rows, the nesting check, the outbreak choices, density
// and difficulty steps (each undone on its own), setting rows and the stage
// acts' numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "editor/editor_crowd.h"
#include "editor/editor_doc_fixture.h"
#include "editor/editor_stages.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "lang/lang.h"

namespace {

constexpr std::pair<const char*, const char*> TEMPLATES[] = {
    {"editor.boundary", "B {n} {km2}"},       {"editor.boundary_open", "open {n}"},
    {"editor.stage_bad", "bad {n} {prev}"},   {"editor.stage_cost", "{ms}|{load}|{speed}|{zombies}"},
    {"editor.cost.light", "L"},               {"editor.stage_civilians", "C {n}"},
    {"editor.setting.density_v", "{pct}%"},   {"editor.auto", "auto"},
    {"editor.btn.subtitle", "S: {text}"},     {"editor.status.stage_added", "added {n}"},
    {"editor.status.stage_inserted", "ins {n} {next}"},
};

struct Editor_Stages : Editor_Doc_Board {
    // Copied when the fixture is built, which is before SetUp changes the density, so TearDown can
    // put back the values from before the test.
    Config saved_config = config;
    void SetUp() override {
        Editor_Doc_Board::SetUp();
        for (auto [k, v] : TEMPLATES) lang_table.texts[k] = std::make_unique<std::string>(v);
        editor_crowd_reset();
        // The density that counts as 100 percent in these tests: 110 percent is 0.022.
        config.people_per_building_area = 0.02f;
    }
    void TearDown() override {
        for (auto [k, v] : TEMPLATES) lang_table.texts.erase(k);
        editor_crowd_reset();
        config = saved_config;
        ed_widgets.clear();
        ed_texts.clear();
        Editor_Doc_Board::TearDown();
    }
    // Builds the panel afresh. Both lists are emptied first, so the searches below find only
    // records of the latest layout.
    static void layout() {
        ed_widgets.clear();
        ed_texts.clear();
        ed_arena_use(0, true);
        editor_panel_stages(0);
    }
    // Gives the first match in list order, or null when no text starts that way. The pointer leads
    // into ed_texts and is dead after the next layout().
    static const Ed_Text* text_starting(std::string_view head) {
        for (const Ed_Text& t : ed_texts)
            if (t.text.substr(0, head.size()) == head) return &t;
        return nullptr;
    }
    // The pointers lead into ed_widgets, so they must not be used after another layout() call. The
    // order is the order in which the panel added the widgets.
    static std::vector<const Ed_Widget*> widgets(Ed_Act act) {
        std::vector<const Ed_Widget*> out;
        for (const Ed_Widget& w : ed_widgets)
            if (w.act == act) out.push_back(&w);
        return out;
    }
    // Writes the list directly, so it adds nothing to the undo history. The uids run from 1 to n;
    // cur_stage is left as it was.
    static void stages(size_t n) {
        builder.stages.clear();
        for (size_t i = 0; i < n; ++i) builder.stages.push_back(Builder_Stage{{}, {}, {}, (i64)i + 1});
    }
    // x0 is the start on both axes: square(-10, 120) covers -10 to 110 in x and in y.
    static std::vector<V2> square(f32 x0, f32 side) { return {{x0, x0}, {x0 + side, x0}, {x0 + side, x0 + side}, {x0, x0 + side}}; }
    // Looks only in the current stage. "-" stands for a key that has no entry, which keeps it
    // apart from an entry with an empty value.
    static std::string setting(std::string_view key) {
        for (const Stage_Setting& s : builder_cur_stage()->settings)
            if (s.key == key) return s.value;
        return "-";
    }
};

}  // namespace

TEST_F(Editor_Stages, AMapWithoutStagesGetsStageOneAndItsRows) {
    // A new stage takes the counter plus one, so the stage that layout() makes below gets uid 8.
    stage_uid_counter = 7;
    config.editor_cost_base_ms = 8;
    // With no cost per load the tick stays at the base of 8 ms, and 8 is also the limit for light:
    // a cost equal to the limit still counts as light.
    config.editor_cost_per_100k_ms = 0;
    config.editor_cost_light_ms = 8;
    layout();
    ASSERT_EQ(builder.stages.size(), 1u);
    EXPECT_EQ(builder.stages[0].uid, 8);
    // With a single stage there is nowhere to step and nothing that may be deleted. The buttons
    // must still be there: at(0) throws, and so fails the test, if one is missing.
    for (Ed_Act a : {Ed_Act::Stage_Prev, Ed_Act::Stage_Next, Ed_Act::Stage_Delete})
        EXPECT_FALSE(widgets(a).at(0)->enabled) << (int)a;
    EXPECT_TRUE(widgets(Ed_Act::Stage_Add).at(0)->enabled);
    EXPECT_TRUE(text_starting("open 0"));
    EXPECT_TRUE(text_starting("C 0"));
    // 8 ms a tick: light, 1000 / (8 x 30) = 4.2 times speed.
    EXPECT_TRUE(text_starting("8.0|L|4.2|"));
    EXPECT_TRUE(widgets(Ed_Act::Stage_Clear).empty()) << "no boundary, nothing to clear";
}

TEST_F(Editor_Stages, BoundaryRowAndOnlyTheFirstBadNesting) {
    stages(4);
    builder.stages[0].outline = square(0, 100);
    builder.stages[1].outline = square(-10, 120);  // holds stage 1
    builder.stages[2].outline = square(500, 1000);  // outside stage 2
    builder.stages[3].outline = square(9000, 10);   // outside stage 3 as well
    // Counted from 0, so this is stage 3. The texts count stages from 1.
    builder.cur_stage = 2;
    layout();
    // Stage 3 covers 500 to 1500 and doesn't hold stage 2 at -10 to 110. Stage 4 fails against
    // stage 3 too, but only the first failure is reported.
    EXPECT_TRUE(text_starting("bad 3 2"));
    EXPECT_FALSE(text_starting("bad 4"));
    // The number here is the count of boundary points, not the stage: stage 3 is current and its
    // square has 4 corners.
    const Ed_Text* b = text_starting("B 4 ");
    ASSERT_TRUE(b);
    // A square of side 1000 must show a real area, not one rounded down to nothing.
    EXPECT_NE(b->text, "B 4 0.00");
    EXPECT_EQ(widgets(Ed_Act::Stage_Clear).size(), 1u);

    // Stage 3 is now the whole map and so holds stage 2, and stage 4, also the whole map, holds
    // stage 3. The row of the current stage reads "open 2" for its two remaining points.
    builder.stages[2].outline.resize(2);
    builder.stages[3].outline.clear();
    layout();
    EXPECT_TRUE(text_starting("open 2"));
    EXPECT_FALSE(text_starting("bad")) << "a boundary of two points or none is the whole map";
}

TEST_F(Editor_Stages, OutbreakChoicesStepAlongTheirLimits) {
    // A value between two steps goes to the next step on the side asked for: 120 rises to 150 and
    // falls to 75. Going below the lowest step removes the key, and going up from an unset key
    // starts at the lowest. At the top (40 and 1000) the value stays.
    struct Case {
        const char* key;
        const char* before;  // "" = not set
        i64 choice;
        bool up;
        const char* after;  // "-" = removed
    } cases[] = {
        {"outbreak.spawns", "40", 0, true, "40"},
        {"outbreak.spawns", "1", 0, false, "-"},
        {"outbreak.spawns", "", 0, true, "1"},
        {"outbreak.zombies_per_spawn", "120", 1, true, "150"},
        {"outbreak.zombies_per_spawn", "120", 1, false, "75"},
        {"outbreak.zombies_per_spawn", "1000", 1, true, "1000"},
        {"outbreak.zombies_per_spawn", "20", 1, true, "25"},
        {"outbreak.zombies_per_spawn", "25", 1, false, "-"},
    };
    for (const Case& c : cases) {
        stages(1);
        editor_doc_reset();
        editor_stage_set(c.key, c.before);
        // The payload packs the choice and the direction: choice 1 up is 3, choice 0 down is 0.
        editor_do((u8)Ed_Act::Stage_Choice, c.choice * 2 + (c.up ? 1 : 0));
        EXPECT_EQ(setting(c.key), c.after) << c.key << " " << c.before << (c.up ? " up" : " down");
        // One entry in each case, the ones held at their top value included.
        EXPECT_EQ(ed_history.undo.size(), 1u);
    }
}

TEST_F(Editor_Stages, DensityAndDifficultyStepsAreUndoneOnTheirOwn) {
    // Steps go to multiples of 10 between 10 and 300. Automatic counts as 100, so it steps to 110
    // or 90; 95 falls to 90, and 90 up reaches 100, which is stored as 0, automatic again.
    struct Case {
        i64 before;  // percent, 0 = automatic
        bool up;
        i64 after;
    } cases[] = {{0, true, 110}, {0, false, 90}, {95, false, 90}, {10, false, 10}, {90, true, 0}, {300, true, 300}};
    const f32 base = config.people_per_building_area;
    for (const Case& c : cases) {
        // Turns the percentage into the stored density: 90 gives 0.9 * 0.02 = 0.018, while 0 stays
        // 0.
        editor.settings.people_per_building_area = (f32)c.before * base / 100;
        editor_do((u8)Ed_Act::Density_Step, c.up ? 1 : -1);
        EXPECT_NEAR(editor.settings.people_per_building_area, (f32)c.after * base / 100, 1e-6f) << c.before;
    }
    // A building drawn, then the density stepped: each undo takes back one.
    editor_doc_reset();
    editor.settings.people_per_building_area = 0;
    // The snapshot has to come before the edit, as it holds the state the undo returns to. With
    // the two steps below there are three entries, taken back last first.
    editor_begin_change();
    builder.buildings.push_back(ed_square(0, 0, 10));
    editor_do((u8)Ed_Act::Density_Step, 1);
    editor_do((u8)Ed_Act::Difficulty_Step, 1);
    EXPECT_EQ(editor.settings.difficulty, 1);
    editor_undo();
    EXPECT_EQ(editor.settings.difficulty, 0);
    EXPECT_NEAR(editor.settings.people_per_building_area, 1.1f * base, 1e-6f);
    editor_undo();
    EXPECT_EQ(editor.settings.people_per_building_area, 0);
    // The building outlives both setting undos; only the third undo removes it.
    EXPECT_EQ(builder.buildings.size(), 1u);
    editor_undo();
    EXPECT_TRUE(builder.buildings.empty());

    // Difficulty keeps to 0..5; no density base, no step and no snapshot.
    editor.settings.difficulty = 5;
    editor_do((u8)Ed_Act::Difficulty_Step, 1);
    EXPECT_EQ(editor.settings.difficulty, 5);
    config.people_per_building_area = 0;
    // The history isn't empty at this point, so the check compares its length before and after the
    // step.
    const size_t undos = ed_history.undo.size();
    editor_do((u8)Ed_Act::Density_Step, 1);
    EXPECT_EQ(ed_history.undo.size(), undos);
}

TEST_F(Editor_Stages, ColourPresetStepsAreUndoneWithTheirColours) {
    // The steps below also change config_files, which the fixture doesn't save, so this test keeps
    // its own copy.
    const Config_Files saved = config_files;
    editor_begin_change();
    builder.buildings.push_back(ed_square(0, 0, 10));
    editor_do((u8)Ed_Act::Ground_Step, 1);
    editor_do((u8)Ed_Act::Buildings_Step, -1);
    EXPECT_EQ(editor.settings.ground, Map_Ground::Sand);
    EXPECT_EQ(editor.settings.buildings, Map_Buildings::Night);
    // Three undos walk back through the building colours, the ground and the drawn shape, then
    // three redos bring them back in the order they were made. Each row changes one thing, so a
    // step that dragged another along would show.
    struct Step {
        bool undo;
        Map_Ground ground;
        Map_Buildings buildings;
        size_t shapes;
    } steps[] = {
        {true, Map_Ground::Sand, Map_Buildings::Tan, 1},
        {true, Map_Ground::Asphalt, Map_Buildings::Tan, 1},
        {true, Map_Ground::Asphalt, Map_Buildings::Tan, 0},
        {false, Map_Ground::Asphalt, Map_Buildings::Tan, 1},
        {false, Map_Ground::Sand, Map_Buildings::Tan, 1},
        {false, Map_Ground::Sand, Map_Buildings::Night, 1},
    };
    for (const Step& st : steps) {
        if (st.undo) editor_undo();
        else editor_redo();
        EXPECT_EQ(editor.settings.ground, st.ground);
        EXPECT_EQ(editor.settings.buildings, st.buildings);
        // The colours shown follow: the loader paints with what the map holds.
        EXPECT_EQ(config_files.ground_style, (u8)st.ground);
        EXPECT_EQ(config_files.building_style, (u8)st.buildings);
        EXPECT_EQ(builder.buildings.size(), st.shapes);
    }
    // The saved styles go back before config_load(), so that the reload doesn't run with the
    // styles this test chose.
    config_files = saved;
    config_load();
}

TEST_F(Editor_Stages, SettingRowsHideTheOutbreakKeysButKeepTheirIndices) {
    stages(1);
    // The outbreak keys sit at indices 0 and 2, between the others, so a row's position in the
    // panel differs from its index in the list.
    builder.stages[0].settings = {{"outbreak.spawns", "3"},
                                  {"civilians.x", "5"},
                                  {"outbreak.zombies_per_spawn", "50"},
                                  {"a.long.key", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                                 "\xc3\xa9\xc3\xa9\xc3\xa9"}};
    layout();
    std::vector<i64> removes;
    for (const Ed_Widget* w : widgets(Ed_Act::Setting_Remove)) removes.push_back(w->payload);
    // The payload is the index in the full settings list. Numbering the visible rows 0 and 1
    // instead would make a button remove the wrong setting.
    EXPECT_EQ(removes, (std::vector<i64>{1, 3}));
    std::vector<i64> choices;
    for (const Ed_Widget* w : widgets(Ed_Act::Stage_Choice)) choices.push_back(w->payload);
    // Two choices with a down and an up button each, in the choice * 2 + up form.
    EXPECT_EQ(choices, (std::vector<i64>{0, 1, 2, 3}));
    // "a.long.key = " and 12 whole characters: the 38-byte cut falls inside the 13th.
    const Ed_Text* row = text_starting("a.long.key = ");
    ASSERT_TRUE(row);
    // 13 bytes of "a.long.key = " and 12 characters of 2 bytes: 13 + 24 = 37. Byte 38 would be
    // half a character, so it is dropped.
    EXPECT_EQ(row->text.size(), 37u);
    EXPECT_TRUE(text_starting("civilians.x = 5"));

    editor_do((u8)Ed_Act::Setting_Remove, 3);
    ASSERT_EQ(builder.stages[0].settings.size(), 3u);
    EXPECT_EQ(builder.stages[0].settings[2].key, "outbreak.zombies_per_spawn");
    EXPECT_EQ(ed_history.undo.size(), 1u);
    editor_do((u8)Ed_Act::Setting_Remove, 3);  // out of range now
    // A remove with a stale index must add no undo entry.
    EXPECT_EQ(ed_history.undo.size(), 1u);
}

TEST_F(Editor_Stages, LabelCutsEndOnACharacter) {
    // Without a font every byte is a cell: 29 cells fall inside the "é".
    stages(1);
    editor.settings.subtitle = std::string(25, 'x') + "\xc3\xa9";
    layout();
    const std::vector<const Ed_Widget*> sub = widgets(Ed_Act::Subtitle_Edit);
    ASSERT_EQ(sub.size(), 1u);
    // "S: " and the 25 letters take 28 bytes, and the last character takes bytes 29 and 30. It
    // doesn't fit whole, so all of it goes.
    EXPECT_EQ(sub[0]->text, "S: " + std::string(25, 'x'));
}

TEST_F(Editor_Stages, StageActsNumberTheStageTheyMake) {
    stages(5);
    builder.cur_stage = 1;
    editor_do((u8)Ed_Act::Stage_Add, 0);
    EXPECT_EQ(builder.stages.size(), 6u);
    // Adding appends at the end whichever stage is current, and makes the new stage current: index
    // 5, shown as 6.
    EXPECT_EQ(builder.cur_stage, 5);
    EXPECT_EQ(editor.status, "added 6");
    builder.cur_stage = 1;
    editor_do((u8)Ed_Act::Stage_Insert, 0);
    EXPECT_EQ(builder.stages.size(), 7u);
    // The new stage takes number 2, the place of the current one, and the stage that was 2 becomes
    // 3.
    EXPECT_EQ(editor.status, "ins 2 3");
    editor_undo();
    editor_undo();
    EXPECT_EQ(builder.stages.size(), 5u);

    // The undos may have moved cur_stage, so the test goes by its value and not by a fixed index.
    builder.stages[builder.cur_stage].outline = square(0, 10);
    builder.stage_sel_kind = 1;
    builder.stage_sel_index = 2;
    editor_do((u8)Ed_Act::Stage_Clear, 0);
    EXPECT_TRUE(builder.stages[builder.cur_stage].outline.empty());
    // Index 2 would point past the end of the emptied outline, so clearing has to drop the
    // selection as well.
    EXPECT_EQ(builder.stage_sel_index, -1);

    stages(1);
    const size_t undos = ed_history.undo.size();
    // The button is disabled for a single stage, but the act must refuse by itself too, since
    // editor_do() is called here without the panel. The refusal leaves no snapshot.
    editor_do((u8)Ed_Act::Stage_Delete, 0);
    EXPECT_EQ(builder.stages.size(), 1u);
    EXPECT_EQ(ed_history.undo.size(), undos);
}
