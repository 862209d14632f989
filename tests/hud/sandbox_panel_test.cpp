// The SANDBOX panel at the top left of a sandbox stage: when it shows, its
// fold button, and the level choice that asks before moving the run to the
// previous or next stage.
#include <gtest/gtest.h>

#include <algorithm>

#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "globe/sandbox.h"
#include "globe/sandbox_panel.h"
#include "input/hud_click.h"
#include "input/hud_hit.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "campaign/stage.h"
#include "state/tool_state.h"
#include "input/toolbar.h"
#include "platform/app.h"
#include "support/large_text.h"
#include "support/test_paths.h"
#include "text/font_slots.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

namespace {

// Puts the game's global state into sandbox play in the planning phase, on the first of three
// campaign stages. Panel code reads these globals directly, so a test changes them and asks for a
// new layout instead of passing arguments. The panel starts folded, and a test that needs its rows
// sets panel_open itself.
struct Sandbox_Panel : testing::Test {
    void SetUp() override {
        // The folder is built from the source directory so that the real English texts load
        // whatever the working directory is. It has to be set before the discover, select and load
        // calls that follow.
        lang_table.folder = std::string(test_source_dir) + "/lang";
        lang_discover();
        lang_select("en");
        lang_load();
        // The panel is shown only while all of this holds: sandbox on, play mode, and a battle not
        // yet won or lost. A test hides it by changing one of these or by opening the menu.
        sandbox_state.sandbox_on = true;
        game_status.app_mode = App_Mode::Play;
        game_status.game_state = Game_State::Planning;
        campaign_run.active = true;
        // Three is the smallest number of stages that has a first, a middle and a last one, which
        // the previous and next buttons treat differently.
        campaign_run.campaign.stages.resize(3);
        campaign_run.stage = 0;
        // A common window: the open panel ends above the command bar with room to spare.
        app_set_headless_size(1280, 800);
    }
    // The globals outlive each test, so all that SetUp or a test body may have changed here goes
    // back to its default. Otherwise an open dialog or menu would hide the panel or disarm the
    // tool in the next test.
    void TearDown() override {
        app_set_headless_size(0, 0);
        sandbox_state = Sandbox_State{};
        game_status = Game_Status{};
        campaign_run = Campaign_Run{};
        confirm_modal = Confirm_Modal{};
        ingame_menu_open = false;
    }
    // The point a test clicks to press a button. The midpoint keeps a click off the shared edges:
    // a button from 10 to 30 is pressed at 20.
    static V2 centre(const Sandbox_Button& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }
    // Copies the buttons of one kind in layout order, so a test can index them by position: for
    // the level choice, 0 is the previous stage and 1 the next. Being copies, they stay usable
    // after the layout they came from is replaced.
    static std::vector<Sandbox_Button> of_kind(const Sandbox_Panel_Layout& l, Sandbox_Button_Kind k) {
        std::vector<Sandbox_Button> out;
        for (const Sandbox_Button& b : l.buttons)
            if (b.kind == k) out.push_back(b);
        return out;
    }
};

}  // namespace

TEST_F(Sandbox_Panel, ShownOnlyInSandboxPlayBeforeTheBattleEnds) {
    struct Case {
        const char* name;
        bool sandbox;
        Game_State state;
        bool menu;
        bool shown;
    };
    // The first two rows show the panel; each later one breaks a single condition, so a failure
    // names the condition at fault.
    const Case cases[] = {
        {"planning", true, Game_State::Planning, false, true},
        {"battle", true, Game_State::Playing, false, true},
        {"won", true, Game_State::Won, false, false},
        {"lost", true, Game_State::Lost, false, false},
        {"pause menu", true, Game_State::Planning, true, false},
        {"not sandbox", false, Game_State::Planning, false, false},
    };
    // All three inputs are written for every case, so nothing carries over from the one before.
    for (const Case& c : cases) {
        sandbox_state.sandbox_on = c.sandbox;
        game_status.game_state = c.state;
        ingame_menu_open = c.menu;
        const Sandbox_Panel_Layout l = sandbox_panel_layout();
        EXPECT_EQ(l.shown, c.shown) << c.name;
        // Hit testing must agree with the layout: a hidden panel may not go on taking clicks near
        // the window's corner.
        EXPECT_EQ(sandbox_panel_hit({20, 20}), c.shown) << c.name;
    }
}

// The frame's upkeep: planning money stays topped up, and an armed sandbox
// tool is dropped once anything stands over the running battle.
TEST_F(Sandbox_Panel, UpkeepTopsUpPlanningMoneyAndDisarmsBehindAnythingOverTheBattle) {
    tool_state = Tool_State{};  // no toolbar tool armed
    stage_globals.money = 12;
    sandbox_frame();
    // Exact comparison works here because ten million is below 2^24 (16777216), up to which a
    // float holds every whole number.
    EXPECT_EQ(stage_globals.money, 10000000.0f);

    struct Case {
        const char* name;
        bool sandbox;
        Game_State state;
        bool menu, dialog;
        bool kept;
    };
    // Each case after the first differs from it in one field, which is then the sole reason for
    // the tool being dropped.
    const Case cases[] = {
        {"battle, nothing over it", true, Game_State::Playing, false, false, true},
        {"planning", true, Game_State::Planning, false, false, false},
        {"pause menu", true, Game_State::Playing, true, false, false},
        {"dialog", true, Game_State::Playing, false, true, false},
        {"mode off", false, Game_State::Playing, false, false, false},
    };
    for (const Case& c : cases) {
        sandbox_state.sandbox_on = c.sandbox;
        // Armed anew for each case, since a case that drops the tool would leave nothing for the
        // next one to drop.
        sandbox_state.tool = Sandbox_Tool::Spawn;
        game_status.game_state = c.state;
        ingame_menu_open = c.menu;
        confirm_modal.open = c.dialog;
        sandbox_frame();
        EXPECT_EQ(sandbox_state.tool == Sandbox_Tool::Spawn, c.kept) << c.name;
    }
    // The upkeep has filled the stage's money, and TearDown does not cover the stage globals, so
    // they are reset here.
    stage_globals = Stage_Globals{};
}

TEST_F(Sandbox_Panel, FoldButtonOpensTheLevelChoice) {
    Sandbox_Panel_Layout l = sandbox_panel_layout();
    // Folded, the layout holds the fold button alone. The assertion also guards the indexing of
    // the first button below.
    ASSERT_EQ(l.buttons.size(), 1u);
    EXPECT_FALSE(sandbox_panel_hit({100, 60})) << "folded: the panel's area is the world's";
    // The second argument tells a right press from a left one; false is the left press that works
    // the button.
    hud_click(centre(l.buttons[0]), false);
    EXPECT_TRUE(sandbox_state.panel_open);
    // A layout is a snapshot taken when it is asked for, so it has to be built again after the
    // click to see the unfolded rows.
    l = sandbox_panel_layout();
    ASSERT_EQ(of_kind(l, Sandbox_Button_Kind::Level).size(), 2u);
    // The fold button stays first in the list when the panel opens, and is lit while it is open.
    // Other tests rely on that position.
    EXPECT_TRUE(l.buttons[0].lit);
    EXPECT_TRUE(sandbox_panel_hit({100, 60}));
    // The general HUD test must include the panel as well, or a press on its open area would also
    // count as one on the world behind it.
    EXPECT_TRUE(mouse_over_hud({100, 60}));
    // A right press is taken and does nothing.
    hud_click(centre(l.buttons[0]), true);
    EXPECT_TRUE(sandbox_state.panel_open);
}

TEST_F(Sandbox_Panel, StandsClearOfTheZoneReadout) {
    struct Case {
        const char* name;
        bool shown;
        Hud_Box box;
        f32 top;
    };
    // The panel reaches x = 496 and wants 6 pixels of air. A readout starting at 502 (496 + 6)
    // still pushes it down, to 56 + 6 = 62, while one starting at 503 leaves it at 40. A single
    // line ending at 34 gives 34 + 6 = 40, the usual top, so nothing moves. A readout that is not
    // shown has no effect, whatever its box.
    const Case cases[] = {
        {"no readout", false, {300, 6, 980, 56}, 40},
        {"one line", true, {300, 6, 980, 34}, 40},
        {"two lines over the panel", true, {442, 6, 838, 56}, 62},
        {"two lines just clear to the right", true, {503, 6, 777, 56}, 40},
        {"two lines just reaching it", true, {502, 6, 778, 56}, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const f32 top = sandbox_panel_top(c.shown, c.box);
        EXPECT_FLOAT_EQ(top, c.top);
        // Checks the gap itself wherever the readout starts left of the panel's right edge. The
        // two cases at 502 and 503 lie past that edge and are covered by the exact tops alone.
        if (c.shown && c.box.left <= 496) { EXPECT_GE(top, c.box.bottom + 6); }
    }
    // The unfolded panel's rows start 6 below its top.
    sandbox_state.panel_open = true;
    const Sandbox_Panel_Layout l = sandbox_panel_layout();
    // Stops the test before the indexing below if the panel did not unfold, since the folded
    // layout has one button.
    ASSERT_GE(l.buttons.size(), 3u);
    // Index 1 is the first button of the rows, because index 0 is the fold button.
    EXPECT_FLOAT_EQ(l.buttons[1].y0, l.y0 + 6);
}

TEST_F(Sandbox_Panel, LevelChoiceAsksBeforeMovingToANeighbourStage) {
    sandbox_state.panel_open = true;
    struct Case {
        const char* name;
        bool campaign;
        i64 stage;
        bool prev_enabled, next_enabled;
    };
    // With three stages, index 0 has no previous stage and index 2 no next one. The last case
    // stands on a middle stage, so both buttons would be enabled if the missing campaign did not
    // disable them.
    const Case cases[] = {
        {"first stage", true, 0, false, true},
        {"middle stage", true, 1, true, true},
        {"last stage", true, 2, true, false},
        {"no campaign", false, 1, false, false},
    };
    for (const Case& c : cases) {
        confirm_modal = Confirm_Modal{};
        campaign_run.active = c.campaign;
        campaign_run.stage = c.stage;
        const Sandbox_Panel_Layout l = sandbox_panel_layout();
        const std::vector<Sandbox_Button> level = of_kind(l, Sandbox_Button_Kind::Level);
        ASSERT_EQ(level.size(), 2u) << c.name;
        const Sandbox_Button &prev = level[0], &next = level[1];
        // The target is computed even for a disabled button: on stage 0 the previous button
        // carries -1, and on stage 2 the next one carries 3. Only the disabled flag keeps such a
        // value from being used.
        EXPECT_EQ(prev.value, c.stage - 1) << c.name;
        EXPECT_EQ(next.value, c.stage + 1) << c.name;
        EXPECT_EQ(!prev.disabled, c.prev_enabled) << c.name;
        EXPECT_EQ(!next.disabled, c.next_enabled) << c.name;
        for (const Sandbox_Button* b : {&prev, &next}) {
            // Cleared before each click, or the dialog opened by the previous button would still
            // be open when the next button is judged.
            confirm_modal = Confirm_Modal{};
            hud_click(centre(*b), false);
            // A disabled button must swallow the click without asking anything, which makes the
            // dialog's state the exact opposite of the flag.
            EXPECT_EQ(confirm_modal.open, !b->disabled) << c.name;
            if (!confirm_modal.open) continue;
            EXPECT_EQ(confirm_modal.title, lang_get("confirm.sandbox_level.title"));
            // Stage indices count from 0 and the text counts from 1: on stage 0 the next button
            // has value 1 and asks to play stage 2.
            EXPECT_EQ(confirm_modal.body, "Play stage " + std::to_string(b->value + 1) +
                                              " instead? The stage you are on is saved first.");
            // Only the function that a yes would run is compared. The test never calls it, so no
            // stage is saved or loaded here.
            EXPECT_EQ(confirm_modal.yes, &sandbox_level_confirmed);
        }
    }
}

// Every grid label reads in full-size cells where the panel has the width
// for it: a long one takes a row of its own; and no two buttons overlap.
TEST_F(Sandbox_Panel, GridLabelsKeepTheirSizeAndButtonsKeepApart) {
    sandbox_state.panel_open = true;
    // The layout swaps a stored tab that the phase does not offer for one that it does, so some of
    // these pairs check the same tab twice. That does no harm and saves a table of valid pairs.
    for (const Game_State gs : {Game_State::Planning, Game_State::Playing}) {
        game_status.game_state = gs;
        for (const Sandbox_Tab tab : {Sandbox_Tab::Place, Sandbox_Tab::Deploy, Sandbox_Tab::Spawn, Sandbox_Tab::World}) {
            sandbox_state.tab = tab;
            const Sandbox_Panel_Layout l = sandbox_panel_layout();
            for (size_t i = 0; i < l.buttons.size(); ++i) {
                const Sandbox_Button& b = l.buttons[i];
                // Tab buttons are left out of the size check, though the overlap check below still
                // covers them.
                if (b.kind != Sandbox_Button_Kind::Tab) {
                    // Text width is in units of the font size, so 16 times it is the width in
                    // full-size pixels, and 4 pixels are kept free. A label 5 units wide needs 80
                    // pixels, hence a button of at least 84.
                    EXPECT_LE(16 * text_width(font_current_slot(), b.label), b.x1 - b.x0 - 4) << b.label;
                }
                // Comparing only with earlier buttons visits each pair once and never sets a
                // button against itself.
                for (size_t j = 0; j < i; ++j) {
                    const Sandbox_Button& o = l.buttons[j];
                    // The strict comparisons let neighbours share an edge: 10 to 30 beside 30 to
                    // 50 is no overlap. Both axes must overlap for two buttons to collide.
                    EXPECT_FALSE(b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1) << b.label << " | " << o.label;
                }
            }
        }
    }
    // The long name among the battle abilities, in the deploy grid.
    game_status.game_state = Game_State::Playing;
    sandbox_state.tab = Sandbox_Tab::Deploy;
    bool found = false;
    // The label is looked up by its key, so a new wording in the language table does not break the
    // search.
    for (const Sandbox_Button& b : sandbox_panel_layout().buttons) found = found || b.label == lang_get("loadout.item.seek_destroy");
    EXPECT_TRUE(found);
}

// In the largest text the open panel's long labels would take rows enough to
// reach under the command bar; there they keep their columns (drawn small),
// and RULES shows fewer rules, so that every button and slider stands above
// the bar, apart from the others. In normal text a long label keeps its row
// of its own and RULES shows the group's rules, up to eight.
TEST_F(Sandbox_Panel, OpenPanelEndsAboveTheCommandBarAtEveryTextSize) {
    sandbox_state.panel_open = true;
    for (const bool large : {false, true}) {
        if (large) large_text_begin(800);
        for (const Game_State gs : {Game_State::Planning, Game_State::Playing}) {
            game_status.game_state = gs;
            for (const Sandbox_Tab tab :
                 {Sandbox_Tab::Place, Sandbox_Tab::Deploy, Sandbox_Tab::World, Sandbox_Tab::Rules}) {
                SCOPED_TRACE(testing::Message() << (large ? "largest text, " : "") << (int)gs << " tab " << (int)tab);
                sandbox_state.tab = tab;
                const Sandbox_Panel_Layout l = sandbox_panel_layout();
                // Asked for again on every pass, because the limit has to be the bar as it stands
                // in the current phase and text size.
                const Bar_Rect bar = layout_toolbar();
                // Proves that a bar was laid out. Against an empty rectangle the height check
                // below would mean nothing.
                ASSERT_GT(bar.x1, bar.x0);
                EXPECT_LE(l.y1, bar.y0 - 6);
                bool own_row = false;
                for (size_t i = 0; i < l.buttons.size(); ++i) {
                    const Sandbox_Button& b = l.buttons[i];
                    EXPECT_LE(b.y1, l.y1) << b.label;
                    // 496 less 16 leaves 480 for the columns, so 240 is the most that one of two
                    // equal columns can get. A wider button must have the row to itself.
                    own_row = own_row || b.x1 - b.x0 > (496 - 16) / 2;
                    for (size_t j = 0; j < i; ++j) {
                        const Sandbox_Button& o = l.buttons[j];
                        EXPECT_FALSE(b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1) << b.label << " | " << o.label;
                    }
                }
                // Only the planning phase's Place tab in normal text is sure to have a label that
                // needs its own row. In large text the columns may be kept to save height.
                if (!large && gs == Game_State::Planning && tab == Sandbox_Tab::Place) {
                    EXPECT_TRUE(own_row) << "a long unit name on a row of its own";
                }
                if (tab == Sandbox_Tab::Rules) {
                    ASSERT_FALSE(l.rows.empty());
                    if (!large) {
                        size_t in_group = 0;
                        // The comparison adds 1 for each rule of the chosen group, giving the
                        // number that would show if there were no limit of eight.
                        for (const Sandbox_Rule& r : SANDBOX_RULES) in_group += r.group == sandbox_state.group;
                        EXPECT_EQ(l.rows.size(), std::min<size_t>(in_group, 8)) << "every rule of the group, up to eight";
                    }
                    for (const Sandbox_Rule_Row& r : l.rows) {
                        // A rule row takes 34 pixels from its top, so a row at 200 needs the last
                        // buttons to start at 234 or lower. The final button in the list stands
                        // for that last row.
                        EXPECT_LE(r.top + 34, l.buttons.back().y0) << "a slider under the panel's last buttons";
                    }
                }
            }
        }
        if (large) large_text_end();
    }
}

TEST_F(Sandbox_Panel, TabsFollowThePhase) {
    sandbox_state.panel_open = true;
    struct Case {
        const char* name;
        Game_State state;
        Sandbox_Tab stored;
        std::vector<i64> tabs;
        Sandbox_Tab current;
    };
    // The tabs are listed by number in the order they appear: 0 is Place and 4 is Rules. Rules
    // belongs to both phases and survives the change, while a Spawn tab stored from a battle falls
    // back to Place in planning.
    const Case cases[] = {
        {"planning", Game_State::Planning, Sandbox_Tab::Spawn, {0, 4}, Sandbox_Tab::Place},
        {"planning keeps rules", Game_State::Planning, Sandbox_Tab::Rules, {0, 4}, Sandbox_Tab::Rules},
        {"battle start", Game_State::Playing, Sandbox_Tab::Place, {1, 2, 3, 4}, Sandbox_Tab::Deploy},
        {"battle keeps world", Game_State::Playing, Sandbox_Tab::World, {1, 2, 3, 4}, Sandbox_Tab::World},
    };
    for (const Case& c : cases) {
        game_status.game_state = c.state;
        sandbox_state.tab = c.stored;
        // Building the layout also writes the corrected tab back to the sandbox state, so this
        // call must come before the check of the stored tab.
        const Sandbox_Panel_Layout l = sandbox_panel_layout();
        std::vector<i64> tabs;
        for (const Sandbox_Button& b : of_kind(l, Sandbox_Button_Kind::Tab)) tabs.push_back(b.value);
        EXPECT_EQ(tabs, c.tabs) << c.name;
        EXPECT_EQ(sandbox_state.tab, c.current) << c.name;
        for (const Sandbox_Button& b : l.buttons) {
            EXPECT_LE(b.x1, l.x1) << c.name << " " << b.label;
            EXPECT_LE(b.y1, l.y1) << c.name << " " << b.label;
        }
    }
    // In battle the spawn tab offers five kinds, four counts and a status line.
    game_status.game_state = Game_State::Playing;
    sandbox_state.tab = Sandbox_Tab::Spawn;
    Sandbox_Panel_Layout l = sandbox_panel_layout();
    const std::vector<Sandbox_Button> counts = of_kind(l, Sandbox_Button_Kind::Spawn_Count);
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts[1].label, "1K");
    EXPECT_EQ(counts[3].label, "50K");
    EXPECT_EQ(of_kind(l, Sandbox_Button_Kind::Spawn_Kind).size(), 5u);
    EXPECT_FALSE(l.status.empty());
    // The status line is the last thing in the panel and takes the bottom 44 pixels.
    EXPECT_FLOAT_EQ(l.y1, l.status_y + 44);
    // A kind button arms the spawn tool; the same button again disarms it.
    const Sandbox_Button giants = of_kind(l, Sandbox_Button_Kind::Spawn_Kind)[3];
    // The button was copied out of the layout, so the same spot can be pressed twice without
    // building the layout again.
    hud_click(centre(giants), false);
    EXPECT_EQ(sandbox_state.tool, Sandbox_Tool::Spawn);
    EXPECT_EQ(sandbox_state.spawn_kind, Sandbox_Spawn::Giant);
    hud_click(centre(giants), false);
    EXPECT_EQ(sandbox_state.tool, Sandbox_Tool::None);
    // The rules tab lays out its group's rows, at most eight.
    sandbox_state.tab = Sandbox_Tab::Rules;
    sandbox_state.group = Sandbox_Group::Zombies;
    l = sandbox_panel_layout();
    // Seven rules are under the limit of eight, so the whole group shows.
    EXPECT_EQ(l.rows.size(), 7u);
    EXPECT_EQ(of_kind(l, Sandbox_Button_Kind::Group).size(), 7u);
    EXPECT_EQ(of_kind(l, Sandbox_Button_Kind::Save_Mod).size(), 1u);
}

TEST_F(Sandbox_Panel, RuleSlidersShowTheValueOnTheirTrack) {
    sandbox_state.panel_open = true;
    sandbox_state.tab = Sandbox_Tab::Rules;
    sandbox_state.group = Sandbox_Group::Zombies;
    const Sandbox_Panel_Layout l = sandbox_panel_layout();
    ASSERT_FALSE(l.rows.empty());
    const Sandbox_Rule_Row row = l.rows[0];
    const Sandbox_Range range = sandbox_rule_range(row.rule);
    ASSERT_GT(range.max, range.min);
    // Packs red into the lowest byte and full opacity into the highest: 64, 69, 82 gives
    // 0xFF524540.
    auto rgb = [](u32 r, u32 g, u32 b) { return r | g << 8 | b << 16 | 255u << 24; };
    // The track keeps 10 pixels from each side of the panel, and its centre line runs 24 below the
    // row's top.
    const f32 t0 = l.x0 + 10, t1 = l.x1 - 10, y = row.top + 24;
    struct Case {
        const char* name;
        f64 value;
        f32 knob;  // the knob's centre
    };
    // The knob follows the value in proportion and stops at the ends. On a track from 20 to 420, a
    // quarter puts its centre at 120, and values 50 outside the range put it at 20 or 420.
    const Case cases[] = {
        {"a quarter", range.min + 0.25 * (range.max - range.min), t0 + 0.25f * (t1 - t0)},
        {"below the range", range.min - 50, t0},
        {"past the range", range.max + 50, t1},
    };
    for (const Case& c : cases) {
        sandbox_state.dragging = true;  // the dragged value is the one shown
        sandbox_state.drag_rule = row.rule;
        sandbox_state.drag_value = c.value;
        Ui_Rect_List rects;
        sandbox_slider_rects(l, &rects);
        // Each row adds three rectangles in drawing order: track, fill, knob. The dragged rule is
        // the first row's, so indices 0 to 2 are its own.
        ASSERT_EQ(rects.rects.size(), 3 * l.rows.size()) << c.name;
        // The fill ends at the knob's centre, so below the range it has no width at all and still
        // must be in the list.
        const std::array<f32, 4> track = {t0, y - 2, t1, y + 2}, fill = {t0, y - 2, c.knob, y + 2},
                                 knob = {c.knob - 4, y - 7, c.knob + 4, y + 7};
        // The list keeps each rectangle as its centre and size.
        auto corners = [&](size_t i) {
            // Turns centre and size back into corners: centre 100, 24 with size 80, 4 becomes 60,
            // 22, 140, 26.
            const std::array<f32, 4>& r = rects.rects[i];
            return std::array<f32, 4>{r[0] - r[2] / 2, r[1] - r[3] / 2, r[0] + r[2] / 2, r[1] + r[3] / 2};
        };
        // The tolerance absorbs the float rounding of going to centre and size and back.
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(corners(0)[k], track[k], 1e-3) << c.name;
            EXPECT_NEAR(corners(1)[k], fill[k], 1e-3) << c.name;
            EXPECT_NEAR(corners(2)[k], knob[k], 1e-3) << c.name;
        }
        EXPECT_EQ(rects.colors[0], rgb(64, 69, 82)) << c.name;
        EXPECT_EQ(rects.colors[1], rgb(77, 153, 209)) << c.name;
        EXPECT_EQ(rects.colors[2], rgb(219, 227, 245)) << c.name;
    }
}
