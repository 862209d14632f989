// The editor's dialogs and the acts around them: small labels, the status
// line over the toast, lengths, the reference picture's width, turn and file
// picker, a disabled button's click, the typed numbers and stage settings,
// the Name dialog's refusals, the Choice and Open dialogs' lists and the
// console's way into the editor from another run's map.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "core/game_status.h"
#include "campaign/stage_start.h"
#include "editor/editor_console.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_doc.h"
#include "campaign/player_maps.h"
#include "editor/editor_files.h"
#include "editor/editor_ref.h"
#include "editor/editor_rows.h"
#include "editor/editor_stages.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "install/builder.h"
#include "lang/lang.h"
#include "platform/files.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/flash.h"
#include "support/temp_dir.h"

namespace {

struct Editor_Dialogs : ::testing::Test {
    // These copies are taken when the fixture is constructed, which comes before `SetUp`, so they
    // hold the values from before the test changed anything.
    Camera saved_camera = camera;
    Camera_Window saved_window = camera_window;
    Ed_Pick (*saved_picker)() = ed_ref_picker;
    bool (*saved_launch)(Ed_Ref_Job*) = ed_ref_launch;
    bool saved_dev = config.dev;
    void SetUp() override {
        editor = Editor_State{};
        editor_doc_reset();  // no undo history left by an earlier test
        // Layouts are worked out from the window size, so a fixed one keeps the pixel positions
        // and the column count below the same on every machine.
        camera_window = {1280, 800, 1};
        ed_widgets.clear();
    }
    void TearDown() override {
        editor = Editor_State{};
        builder_reset();
        editor_maps.clear();
        ed_widgets.clear();
        ed_modal_widgets.clear();
        ed_modal_texts.clear();
        ed_ref.px_w = ed_ref.px_h = 0;
        ed_ref.has_texture = false;
        // With the launch replaced no thread takes up the job, so it is freed here. Deleting null
        // does nothing, which covers the tests that start no job.
        delete ed_ref.job;
        ed_ref.job = nullptr;
        ed_ref_picker = saved_picker;
        ed_ref_launch = saved_launch;
        config.dev = saved_dev;
        confirm_modal = {};
        camera = saved_camera;
        camera_window = saved_window;
    }
};

void run(Ed_Act a, i64 payload = 0) { editor_do((u8)a, payload); }

// Opens dialog m with `typed` and presses OK.
void ok_with(Ed_Modal m, std::string_view typed) {
    // Opening the dialog anew puts `typed` in its field, so a dialog left open by an earlier
    // refusal doesn't carry its text into this one.
    editor_modal_open(m, typed);
    run(Ed_Act::Modal_Ok);
}

// Gives the first button with that act, or null when there is none. The pointer leads into
// `ed_modal_widgets`, so look the button up again after a new layout.
const Ed_Widget* modal_button(Ed_Act act) {
    for (const Ed_Widget& w : ed_modal_widgets)
        if (w.act == act) return &w;
    return nullptr;
}

// The picker is a plain function pointer and can't carry state, so the answer it is to give is
// kept in this variable.
Ed_Pick picked;
Ed_Pick fake_picker() { return picked; }
// Reports a successful start without running anything, which leaves the job in `ed_ref.job` for
// the test to inspect.
bool no_thread(Ed_Ref_Job*) { return true; }

}  // namespace

TEST_F(Editor_Dialogs, SmallLabelsStatusToastAndLengths) {
    // Both buttons are 171 wide; the 20-byte label takes the small letters and the 5-byte one
    // doesn't.
    EXPECT_TRUE(ed_btn(0, 0, 171, Ed_Act::Copy, 0, "twenty_bytes_label_x", true).small);
    EXPECT_FALSE(ed_btn(0, 0, 171, Ed_Act::Copy, 0, "short", true).small);

    // Two warnings: the second replaces the text and shakes the toast in place.
    editor_status_set("editor.status.height_bad", true);
    EXPECT_FLOAT_EQ(editor.toast_shake, 0.45f);
    editor.toast_age = 1;
    editor.toast_hold = 3;
    editor_status_set("editor.status.ref_width_bad", true);
    EXPECT_EQ(editor.toast, lang_get("editor.status.ref_width_bad"));
    EXPECT_FLOAT_EQ(editor.toast_shake, 0);
    // The age is kept, so the toast doesn't come in from the start again, while the hold goes back
    // from 3 to 0 and gives the new text its full time.
    EXPECT_FLOAT_EQ(editor.toast_age, 1);
    EXPECT_FLOAT_EQ(editor.toast_hold, 0);
    // A plain message slides the toast out; the status line shows it at once.
    editor_status_set("editor.status.snap_off", false);
    EXPECT_FLOAT_EQ(editor.toast_hide, 0);
    // The toast goes on showing the old warning while it leaves; the plain message appears in the
    // status line alone.
    EXPECT_EQ(editor.toast, lang_get("editor.status.ref_width_bad"));
    EXPECT_EQ(editor.status, lang_get("editor.status.snap_off"));
    EXPECT_FALSE(editor.status_error);
    // The status line keeps at most 240 bytes, cut on a whole character.
    const std::string long_key = std::string(239, 'x') + "\xC3\xA9";
    // The last character takes two bytes, making 241. A cut at byte 240 would leave half of it, so
    // the whole character goes and 239 bytes remain. No text is stored under this key, so the key
    // itself is shown.
    editor_status_set(long_key, false);
    EXPECT_EQ(editor.status, std::string(239, 'x'));

    // The unit is chosen before rounding: 999.6 is still under a kilometre, so it reads as 1000
    // metres, while 1000 itself goes over to kilometres.
    EXPECT_EQ(editor_len_text(999.6f), lang_fill("editor.len_m", {{"n", "1000"}}));
    EXPECT_EQ(editor_len_text(1000), lang_fill("editor.len_km", {{"n", "1.00"}}));
}

TEST_F(Editor_Dialogs, ReferenceWidthTurnAndOpacity) {
    struct Width {
        f32 from;
        i64 step;
        f32 to;
    } widths[] = {{3, -50, 1.5f}, {1.5f, -50, 1}, {60000, 100, 100000}, {100, 10, 110}, {100, -10, 90}};
    for (const Width& c : widths) {
        editor.ref.width = c.from;
        run(Ed_Act::Ref_Width_Step, c.step);
        EXPECT_FLOAT_EQ(editor.ref.width, c.to) << c.from << " " << c.step;
    }
    // Without a picture the turn stays.
    editor.ref.turn = 175;
    run(Ed_Act::Ref_Turn_Step, 15);
    EXPECT_FLOAT_EQ(editor.ref.turn, 175);
    // The flag and a size are enough to pass for a loaded picture; no texture is made.
    ed_ref.has_texture = true;
    ed_ref.px_w = ed_ref.px_h = 10;
    struct Turn {
        f32 from;
        i64 step;
        f32 to;
    } turns[] = {{175, 15, -170}, {-170, -15, 175}, {179, 1, 180}, {-179, -1, 180}, {0, 15, 15}};
    for (const Turn& c : turns) {
        editor.ref.turn = c.from;
        run(Ed_Act::Ref_Turn_Step, c.step);
        EXPECT_FLOAT_EQ(editor.ref.turn, c.to) << c.from << " " << c.step;
    }
    // Several whole turns come off at once: 900 is two turns and 180, and -725 is two turns back
    // and -5.
    EXPECT_FLOAT_EQ(ed_ref_turn_wrap(900), 180);
    EXPECT_FLOAT_EQ(ed_ref_turn_wrap(-725), -5);
    // Here the step is in points of a hundred, not a share of the present value: 0.15 - 0.10 =
    // 0.05 is raised to the lowest opacity, 0.1, and 0.95 + 0.10 stops at 1.
    editor.ref.opacity = 0.15f;
    run(Ed_Act::Ref_Opacity_Step, -10);
    EXPECT_FLOAT_EQ(editor.ref.opacity, 0.1f);
    editor.ref.opacity = 0.95f;
    run(Ed_Act::Ref_Opacity_Step, 10);
    EXPECT_FLOAT_EQ(editor.ref.opacity, 1);
}

TEST_F(Editor_Dialogs, PickedPicturesMustBeFilesAndAMissingPickerIsSaid) {
    Temp_Dir dir;
    const std::string file = dir.path + "/a.png";
    // The content is no picture, which doesn't matter here: the job is created but not run, so
    // nothing reads the file.
    ASSERT_TRUE(write_file_atomic(file, "x"));
    ed_ref_picker = fake_picker;
    ed_ref_launch = no_thread;

    picked = {Ed_Pick_Result::No_Picker, {}};
    run(Ed_Act::Ref_Load);
    EXPECT_EQ(editor.status, lang_get("editor.status.ref_no_picker"));
    EXPECT_TRUE(editor.status_error);

    // A folder, a device and a missing file: a path is taken only if it names an ordinary file,
    // and a refusal must leave no job behind.
    for (const std::string& bad : {dir.path, std::string("/dev/null"), dir.path + "/gone.png"}) {
        editor.status.clear();
        picked = {Ed_Pick_Result::Picked, bad};
        run(Ed_Act::Ref_Load);
        EXPECT_TRUE(editor.status_error) << bad;
        EXPECT_EQ(ed_ref.job, nullptr) << bad;
    }
    // The path given is a good one, so this shows that the result decides, not the path.
    // Cancelling says nothing and loads nothing.
    picked = {Ed_Pick_Result::Cancelled, file};
    editor.status.clear();
    run(Ed_Act::Ref_Load);
    EXPECT_TRUE(editor.status.empty());
    EXPECT_EQ(ed_ref.job, nullptr);

    picked = {Ed_Pick_Result::Picked, file};
    run(Ed_Act::Ref_Load);
    ASSERT_NE(ed_ref.job, nullptr);
    EXPECT_EQ(ed_ref.job->path, file);
}

TEST_F(Editor_Dialogs, AClickOnADisabledButtonIsTakenAndDoesNothing) {
    editor_layout_toolbar();
    const Ed_Widget* undo = nullptr;
    for (const Ed_Widget& w : ed_widgets)
        if (w.act == Ed_Act::Undo) undo = &w;
    ASSERT_NE(undo, nullptr);
    // The history was emptied in `SetUp`, so there is nothing to undo and the button is laid out
    // disabled.
    ASSERT_FALSE(undo->enabled);
    const V2 at{undo->x0, undo->y1};  // bounds count
    // True means the panel took the click. If a disabled button let it through, the click would
    // act on the map beneath the toolbar.
    EXPECT_TRUE(editor_panel_click(at));
    EXPECT_TRUE(editor.status.empty());
    EXPECT_FALSE(editor_panel_click({600, 400}));  // the map
}

TEST_F(Editor_Dialogs, TypedNumbersAndSettings) {
    struct Num {
        const char* text;
        bool ok;
        f64 value;
    } nums[] = {{"12.5", true, 12.5}, {"12.", true, 12}, {".", true, 0}, {"007", true, 7},
                {"", false, 0},       {"1.2.3", false, 0}, {"1e3", false, 0}, {"-4", false, 0}};
    for (const Num& n : nums) {
        // Starts at a value that no case expects, so a reader that reports success without writing
        // a number is noticed, even where the number is 0.
        f64 v = -1;
        // Accepts digits with at most one point, and a lone point counts as 0. Empty text, a sign,
        // an exponent or a second point is refused.
        EXPECT_EQ(ed_read_decimal(n.text, &v), n.ok) << n.text;
        if (n.ok) {
            EXPECT_DOUBLE_EQ(v, n.value) << n.text;
        }
    }
    struct Set {
        const char* text;
        const char* key;
        const char* value;
    } sets[] = {{"outbreak.spawns=6", "outbreak.spawns", "6"},
                {"outbreak.spawns 6", "outbreak.spawns", "6"},
                {"outbreak.spawns = =  6 ", "outbreak.spawns", "6"},
                {"a b c", "a", "b c"},
                {"outbreak.spawns", nullptr, nullptr},
                {"outbreak.spawns =", nullptr, nullptr},
                {"=6", nullptr, nullptr}};
    for (const Set& s : sets) {
        std::string k, v;
        // The key ends at the first blank or equals sign, any run of those is then skipped, and
        // the rest is the value without its trailing blank. So "a b c" gives the value "b c". If
        // either part is empty, the text is refused.
        EXPECT_EQ(ed_setting_parse(s.text, &k, &v), s.key != nullptr) << s.text;
        if (s.key) {
            EXPECT_EQ(k + "|" + v, std::string(s.key) + "|" + s.value);
        }
    }

    // The Setting dialog: refusals keep it open, a good one lands in the stage.
    struct Refusal {
        const char* text;
        std::string status;
    } refusals[] = {
        {"outbreak.spawns", std::string(lang_get("editor.status.setting_format"))},
        {"overlays.crosshair_size 3", std::string(lang_fill("editor.status.setting_refused", {{"key", "overlays.crosshair_size"}}))},
        {"outbreak.spawns 2000",
         std::string(lang_fill("editor.status.setting_range", {{"key", "outbreak.spawns"}, {"lo", "0"}, {"hi", "1000"}}))},
    };
    for (const Refusal& r : refusals) {
        ok_with(Ed_Modal::Setting, r.text);
        EXPECT_EQ(editor.modal, Ed_Modal::Setting) << r.text;
        EXPECT_EQ(editor.status, r.status);
        EXPECT_TRUE(editor.status_error);
    }
    ok_with(Ed_Modal::Setting, "outbreak.spawns=6");
    EXPECT_EQ(editor.modal, Ed_Modal::None);
    EXPECT_FALSE(editor.status_error);
    EXPECT_EQ(builder_stage_int("outbreak.spawns"), 6);
    ok_with(Ed_Modal::Setting, "outbreak.spawns 7");
    // Setting the same key again replaces its value; a second entry for one key would make the
    // size 2.
    ASSERT_EQ(builder_cur_stage()->settings.size(), 1u);
    EXPECT_EQ(builder_cur_stage()->settings[0].value, "7");
    // An empty value removes the entry from the stage instead of storing an empty text.
    editor_stage_set("outbreak.spawns", "");
    EXPECT_TRUE(builder_cur_stage()->settings.empty());

    // Height and picture width.
    ok_with(Ed_Modal::Height, "1.2.3");
    EXPECT_EQ(editor.modal, Ed_Modal::Height);
    EXPECT_EQ(editor.status, lang_get("editor.status.height_bad"));
    // Too large a number isn't an error: 999 is brought down to 600 and the dialog closes. The
    // picture's width does the same with 250000, but refuses 0.5 at the low end.
    ok_with(Ed_Modal::Height, "999");
    EXPECT_EQ(editor.modal, Ed_Modal::None);
    EXPECT_FLOAT_EQ(editor.new_bldg_height, 600);
    ok_with(Ed_Modal::Ref_Width, "0.5");
    EXPECT_EQ(editor.modal, Ed_Modal::Ref_Width);
    EXPECT_EQ(editor.status, lang_get("editor.status.ref_width_bad"));
    ok_with(Ed_Modal::Ref_Width, "250000");
    EXPECT_EQ(editor.modal, Ed_Modal::None);
    EXPECT_FLOAT_EQ(editor.ref.width, 100000);
    EXPECT_FALSE(editor.status_error);
}

TEST_F(Editor_Dialogs, TheNameDialogStaysOpenOnARefusalWithTheTypedName) {
    // The campaign and map folders are relative paths, so the test works in a temporary current
    // folder and leaves the real ones alone.
    Temp_Cwd cwd;
    // Holds what is to follow once a name is accepted, here the save. It is set once: the refusals
    // and the question below must leave it at 1, or the save would be forgotten.
    editor.name_then = 1;
    ok_with(Ed_Modal::Name, "   ");
    EXPECT_EQ(editor.modal, Ed_Modal::Name);
    EXPECT_EQ(editor.status, lang_get("editor.status.need_name"));
    ok_with(Ed_Modal::Name, std::string(90, 'a'));  // a file name over 80 bytes
    EXPECT_EQ(editor.modal, Ed_Modal::Name);
    EXPECT_EQ(editor.name_buf, std::string(90, 'a'));

    // A developer's campaign renamed onto another campaign's file.
    ASSERT_TRUE(dir_make_all("campaigns"));
    ASSERT_TRUE(write_file_atomic("campaigns/mine.cmp", "x"));
    ASSERT_TRUE(write_file_atomic("campaigns/taken.cmp", "x"));
    config.dev = true;
    // The campaign being edited is mine.cmp, so the name "taken" would move it onto a file that
    // already exists. That is refused outright, with no question asked.
    editor.dev_cmp_path = "campaigns/mine.cmp";
    ok_with(Ed_Modal::Name, "taken");
    EXPECT_EQ(editor.modal, Ed_Modal::Name);
    EXPECT_EQ(editor.name_buf, "taken");
    EXPECT_EQ(editor.status, lang_fill("editor.status.rename_clash", {{"cmp", "taken.cmp"}}));
    EXPECT_EQ(editor.name_then, 1);

    // Another map of that name: asked first, the save still pending.
    editor.dev_cmp_path.clear();
    ASSERT_TRUE(dir_make_all(MYMAPS_DIR));
    ASSERT_TRUE(write_file_atomic(mymaps_map_path("other"), "x"));
    // The blanks round the name are trimmed but its capital is kept for display. The file name is
    // in lower case, so "Other" meets the existing map "other".
    ok_with(Ed_Modal::Name, " Other ");
    EXPECT_EQ(editor.modal, Ed_Modal::None);
    EXPECT_TRUE(confirm_modal.open);
    EXPECT_EQ(editor.name_buf, "Other");
    EXPECT_EQ(editor.name_then, 1);
    // Its own name saves at once.
    confirm_modal = {};
    editor.map_stem = "other";
    ok_with(Ed_Modal::Name, "other");
    EXPECT_FALSE(confirm_modal.open);
    // The pending save has been carried out and cleared. The file on disk is the same as before;
    // what differs is that `map_stem` now says it is this map's own.
    EXPECT_EQ(editor.name_then, 0);
}

TEST_F(Editor_Dialogs, ChoiceListsUsesAndGroupedTypesAndPicksOne) {
    run(Ed_Act::Use_Pick);
    ASSERT_EQ(editor.modal, Ed_Modal::Choice);
    editor_layout_modal();
    i64 picks = 0;
    for (const Ed_Widget& w : ed_modal_widgets) picks += w.act == Ed_Act::Choice_Pick;
    EXPECT_EQ(picks, 14);

    editor.new_bldg_type = 12;
    run(Ed_Act::Type_Pick);
    const std::vector<Ed_Choice_Option> opts = editor_choice_options(1);
    // Begins at a number that no option has, because -1 is itself a valid choice, the first in the
    // list.
    i64 headings = 0, types = 0, selected = -9;
    for (const Ed_Choice_Option& o : opts) {
        headings += o.heading;
        types += !o.heading;
        if (o.selected) selected = o.value;
        if (o.heading) {
            // Headings carry a value that can't be mistaken for a type, nor for the -1 of the
            // first option.
            EXPECT_EQ(o.value, INT64_MIN);
        }
    }
    EXPECT_EQ(headings, 6);
    EXPECT_EQ(types, 35);
    EXPECT_EQ(selected, 12);
    EXPECT_EQ(opts[0].value, -1);
    EXPECT_EQ(opts[1].label, lang_get("building.class.fuel"));
    // 41 options: three columns; every pick is a 370-wide button.
    Ed_Modal_Box box = editor_layout_modal();
    // Columns are 380 apart with 40 for the margins, which makes 1180 and fits the 1280 window. A
    // button is 370 wide, so 10 are left between neighbours.
    EXPECT_FLOAT_EQ(box.x1 - box.x0, 3 * 380 + 40);
    const Ed_Widget* pick = modal_button(Ed_Act::Choice_Pick);
    ASSERT_NE(pick, nullptr);
    EXPECT_FLOAT_EQ(pick->x1 - pick->x0, 370);
    EXPECT_LE(pick->text.size(), 22u);
    // A click on the first type sets the new buildings' type and closes.
    const Ed_Widget* gas = nullptr;
    for (const Ed_Widget& w : ed_modal_widgets)
        if (w.act == Ed_Act::Choice_Pick && w.payload == 0) gas = &w;
    ASSERT_NE(gas, nullptr);
    editor_modal_click({gas->x0 + 5, gas->y0 + 5});
    EXPECT_EQ(editor.modal, Ed_Modal::None);
    EXPECT_EQ(editor.new_bldg_type, 0);
}

TEST_F(Editor_Dialogs, OpenListScrollsWithItsMoreStrip) {
    run(Ed_Act::Open);
    ASSERT_EQ(editor.modal, Ed_Modal::Open);
    // Cleared after the dialog has opened, so that the list holds just what the test puts in it,
    // whatever the opening found.
    editor_maps.clear();
    editor_layout_modal();
    ASSERT_EQ(ed_modal_widgets.size(), 1u);
    EXPECT_EQ(ed_modal_widgets[0].act, Ed_Act::Modal_Cancel);

    for (int i = 0; i < 30; ++i) {
        Ed_Map_Entry e;
        e.name = "m" + std::to_string(i);
        e.title = "Map " + std::to_string(i);
        editor_maps.push_back(e);
    }
    editor_layout_modal();
    const Ed_Widget* more = modal_button(Ed_Act::List_More);
    ASSERT_NE(more, nullptr);
    EXPECT_NEAR(more->y1 - more->y0, 26.4f, 0.01f);
    editor_modal_click({more->x0 + 10, more->y0 + 2});
    EXPECT_EQ(editor.modal_scroll, 1);
    editor_layout_modal();
    // Scrolled by one, the first row shown is the second map. The payload is the map's index in
    // the whole list, not its row on screen, so a pick still opens the right one.
    EXPECT_EQ(modal_button(Ed_Act::Open_Pick)->payload, 1);
    // The scroll stops where the last map shows.
    editor.modal_scroll = 1000;
    // The layout itself brings the scroll back into range: 1000 becomes a start below 30 from
    // which the rest of the list fits, so no strip is needed.
    editor_layout_modal();
    EXPECT_EQ(modal_button(Ed_Act::List_More), nullptr);
    EXPECT_LT(editor.modal_scroll, 30);
}

TEST_F(Editor_Dialogs, ExpandMapRefusesAnotherRunsMap) {
    // The fixture doesn't keep these two, so they are saved here and restored at the end. The
    // checks in the loop are EXPECTs, which carry on after a failure, so the restoring lines are
    // reached.
    const std::string saved_key = stage_start_state.progress_key;
    const App_Mode saved_mode = game_status.app_mode;
    game_status.app_mode = App_Mode::Play;
    // One key of another kind and two near misses: beginning with "mymap" isn't enough to count as
    // a player's map.
    for (const char* key : {"Paris", "mymap ", "mymapx"}) {
        stage_start_state.progress_key = key;
        // Cleared for each key, so the message read below comes from this call and not from the
        // one before.
        hud_flash = {};
        editor_console_expand();
        EXPECT_EQ(flash_text(), "expand map: this run's map isn't one of yours (CUSTOM MAP makes one)") << key;
        EXPECT_EQ(game_status.app_mode, App_Mode::Play);
    }
    stage_start_state.progress_key = saved_key;
    game_status.app_mode = saved_mode;
}

TEST_F(Editor_Dialogs, HelpStopsAtTheFirstMissingParagraph) {
    // Paragraphs 1 to 3 and 5: the fourth is missing, so the fifth never shows.
    const char* keys[] = {"editor.help.1", "editor.help.2", "editor.help.3", "editor.help.5"};
    const char* texts[] = {"Head one", "Body one", "Head two", "Lost"};
    std::vector<std::pair<std::string, std::unique_ptr<std::string>>> saved;
    // Paragraph 4 is taken out too, although the test puts nothing in its place: that is the gap
    // the help must stop at. A key without a text is skipped, so it won't be added on the way
    // back.
    for (const char* k : {"editor.help.1", "editor.help.2", "editor.help.3", "editor.help.4", "editor.help.5"}) {
        auto it = lang_table.texts.find(k);
        if (it == lang_table.texts.end()) continue;
        saved.emplace_back(k, std::move(it->second));
        lang_table.texts.erase(it);
    }
    for (int i = 0; i < 4; ++i) lang_table.texts[keys[i]] = std::make_unique<std::string>(texts[i]);
    run(Ed_Act::Help);
    ASSERT_EQ(editor.modal, Ed_Modal::Help);
    editor_layout_modal();
    std::vector<std::string> shown;
    for (const Ed_Text& t : ed_modal_texts) shown.emplace_back(t.text);
    const std::vector<std::string> want{std::string(lang_get("editor.dlg.help_title")), "Head one", "Body one",
                                        "Head two"};
    EXPECT_EQ(shown, want);
    // Headings in the title colour, a blank line before the second one.
    ASSERT_EQ(ed_modal_texts.size(), 4u);
    EXPECT_EQ(ed_modal_texts[3].g, ED_TITLE.g);
    EXPECT_FLOAT_EQ(ed_modal_texts[3].y - ed_modal_texts[2].y, 40);
    // The test's own texts go first and the saved ones are put back after. The other way round,
    // this loop would erase the texts just restored.
    for (const char* k : keys) lang_table.texts.erase(k);
    for (auto& [k, v] : saved) lang_table.texts[k] = std::move(v);
}
