// The publish dialog: the fields' limits and printable-only typing, Enter in
// the description, Tab and Shift+Tab, input while a publish is in flight,
// the progress line, the panel on a small window, and the button row.
#include <gtest/gtest.h>

#include <string>

#include "lang/lang.h"
#include "menus/publish_dialog.h"
#include "mods/publish.h"
#include "platform/app.h"
#include "state/camera_view.h"
#include "steam/workshop.h"
#include "support/app_events.h"

namespace {

// Feeds made-up key, character and mouse events to the publish dialog and checks what they leave
// in the shared publish_state. The fixture opens the dialog afresh for each test, and a test then
// sets fields of publish_state or ws_client.pub by hand to put it in the situation it needs, so no
// real upload runs. Buttons are looked up in pub_widgets after a publish_layout call made in that
// situation, because the row depends on whether a publish is busy or done.
App_Event key(i32 code, u32 mods = 0) { return key_event(code, mods); }
App_Event chr(u32 code) { return char_event(code); }

App_Event click(f32 x, f32 y) {
    App_Event e;
    e.type = App_Event_Type::Mouse_Down;
    e.mouse_button = App_Mouse_Button::Left;
    e.mouse_x = x;
    e.mouse_y = y;
    return e;
}

// Both states are cleared before publish_open, because opening while a publish is busy keeps the
// earlier fields instead of taking the new name.
struct Publish_Dialog : ::testing::Test {
    void SetUp() override {
        camera_window.width = 1280;
        camera_window.height = 800;
        camera_window.ui_scale = 1;
        publish_state = Publish_State{};
        ws_client = Ws_Client{};
        publish_open("harbour");  // Steam is down: the dialog opens all the same
    }
    void TearDown() override {
        publish_state = Publish_State{};
        ws_client = Ws_Client{};
    }
    // Sends one event per character, so a field's limit is tested at each keystroke and not on a
    // whole pasted text.
    static void type(int n, char c = 'x') {
        for (int i = 0; i < n; i++) publish_modal_event(chr((u32)c));
    }
    // Matches a payload of exactly the action times 256, so a widget with anything in the low
    // eight bits is passed over. The pointer leads into pub_widgets and must be fetched again once
    // that list is rebuilt.
    static const Ed_Widget* button(Pub_Act act) {
        for (const Ed_Widget& w : pub_widgets)
            if (w.payload == (i64)act * 256) return &w;
        return nullptr;
    }
};

}  // namespace

TEST_F(Publish_Dialog, FieldsTakePrintableBytesUpToTheirLimits) {
    Publish_State& p = publish_state;
    EXPECT_TRUE(p.open);
    EXPECT_EQ(p.title, "harbour");  // no campaign to name it
    EXPECT_EQ(p.status, lang_get("workshop.no_steam"));
    // The text pointer leads to the live string in publish_state, so one loop can clear and read
    // whichever field has the focus.
    struct Case {
        Publish_Field field;
        size_t limit;
        std::string* text;
    };
    const Case cases[] = {{Publish_Field::Title, 128, &p.title},
                          {Publish_Field::Description, 1500, &p.description},
                          {Publish_Field::Note, 200, &p.note}};
    for (const Case& c : cases) {
        p.field = c.field;
        c.text->clear();
        // One character too many: 129 typed into the title leave 128, the last one being dropped.
        type((int)c.limit + 1);
        EXPECT_EQ(c.text->size(), c.limit);
        // Frees one byte, so the three characters that follow are refused for their codes and not
        // for lack of room: 9 is a tab, 127 is DEL and 0xe9 lies beyond ASCII.
        publish_modal_event(key(APP_KEY_BACKSPACE));
        publish_modal_event(chr(9));
        publish_modal_event(chr(127));
        publish_modal_event(chr(0xe9));
        EXPECT_EQ(c.text->size(), c.limit - 1);
        // The tilde, 126, is the highest printable ASCII code; taking it shows that the upper
        // bound is inclusive and that there was room.
        publish_modal_event(chr('~'));
        EXPECT_EQ(c.text->back(), '~');
    }
    // Enter adds a line to the description only, and only while it has room.
    p.field = Publish_Field::Title;
    publish_modal_event(key(APP_KEY_ENTER));
    EXPECT_EQ(p.title.find('\n'), std::string::npos);
    p.field = Publish_Field::Description;
    // With 1499 bytes there is room for one more: the first Enter brings the text to 1500 and the
    // second is refused. The scroll starts at 3 to show that adding a line sets it back to 0.
    p.description.assign(1499, 'x');
    p.description_scroll = 3;
    publish_modal_event(key(APP_KEY_KP_ENTER));
    EXPECT_EQ(p.description.back(), '\n');
    EXPECT_EQ(p.description_scroll, 0);
    publish_modal_event(key(APP_KEY_ENTER));
    EXPECT_EQ(p.description.size(), 1500u);
    // Backspace never goes below empty.
    p.field = Publish_Field::Note;
    p.note.clear();
    publish_modal_event(key(APP_KEY_BACKSPACE));
    EXPECT_TRUE(p.note.empty());
}

TEST_F(Publish_Dialog, TabCyclesTheFieldsBothWays) {
    Publish_State& p = publish_state;
    EXPECT_EQ(p.field, Publish_Field::Title);
    // Each list ends on Title, so the way back starts from the same field as the way forward and
    // both wraps are covered.
    const Publish_Field forward[] = {Publish_Field::Description, Publish_Field::Note, Publish_Field::Title};
    for (Publish_Field f : forward) {
        publish_modal_event(key(APP_KEY_TAB));
        EXPECT_EQ(p.field, f);
    }
    const Publish_Field back[] = {Publish_Field::Note, Publish_Field::Description, Publish_Field::Title};
    for (Publish_Field f : back) {
        publish_modal_event(key(APP_KEY_TAB, APP_MOD_SHIFT));
        EXPECT_EQ(p.field, f);
    }
}

TEST_F(Publish_Dialog, WhileBusyTheFieldsOnlyTakeFocusAndEscapeHides) {
    Publish_State& p = publish_state;
    p.busy = true;
    ws_client.pub.state = Ugc_Pub_State::Creating;
    type(3);
    publish_modal_event(key(APP_KEY_BACKSPACE));
    EXPECT_EQ(p.title, "harbour");
    // Laid out after busy is set, so the button row checked below is the one for a publish in
    // flight.
    const Pub_Box b = publish_layout();
    f32 note[4];
    publish_field_rect(b, Publish_Field::Note, note);
    // Five units in from the corner puts the click inside the note's box.
    publish_modal_event(click(note[0] + 5, note[1] + 5));
    EXPECT_EQ(p.field, Publish_Field::Note);
    const Ed_Widget* publish = button(Pub_Act::Publish);
    ASSERT_NE(publish, nullptr);
    EXPECT_FALSE(publish->enabled);
    ASSERT_NE(button(Pub_Act::Cancel), nullptr);
    EXPECT_EQ(button(Pub_Act::Cancel)->text, lang_get("publish.hide"));
    publish_modal_event(key(APP_KEY_ESCAPE));
    EXPECT_FALSE(p.open);
    // Opening again while it runs shows the same fields.
    publish_open("other");
    EXPECT_TRUE(p.open);
    // The new name is ignored while the publish runs, and the focus stays where the click put it.
    EXPECT_EQ(p.name, "harbour");
    EXPECT_EQ(p.field, Publish_Field::Note);
}

TEST_F(Publish_Dialog, ProgressLineFollowsTheSteamState) {
    Publish_State& p = publish_state;
    Ugc_Pub& u = ws_client.pub;
    p.busy = true;
    struct Case {
        Ugc_Pub_State state;
        i32 status;
        u64 done, total;
        std::string want;
    };
    // 459 of 1000 bytes is 45.9 percent and must read 45, so the figure is cut, not rounded. A
    // total of 0 gives the text without a percentage, and so does status 5 with 10 of 10.
    const Case cases[] = {
        {Ugc_Pub_State::Creating, 0, 0, 0, std::string(lang_get("publish.creating"))},
        {Ugc_Pub_State::Updating, 3, 459, 1000, std::string(lang_fill("publish.uploading_pct", {{"pct", "45"}}))},
        {Ugc_Pub_State::Updating, 3, 0, 0, std::string(lang_get("publish.uploading"))},
        {Ugc_Pub_State::Updating, 5, 10, 10, std::string(lang_get("publish.uploading"))},
        {Ugc_Pub_State::Done, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        u.state = c.state;
        u.update_status = c.status;
        u.bytes_done = c.done;
        u.bytes_total = c.total;
        EXPECT_EQ(publish_progress_text(), c.want);
    }
    // Without busy the line stays empty, even with a state that gave a text above.
    p.busy = false;
    u.state = Ugc_Pub_State::Creating;
    EXPECT_EQ(publish_progress_text(), "");
}

TEST_F(Publish_Dialog, PanelFitsASmallWindowAndTheRowAfterASuccess) {
    // A window too small for the full panel leaves a margin of 20 on each side: 600 by 400 gives
    // 560 by 360.
    Pub_Box b = publish_layout({600, 400});
    EXPECT_FLOAT_EQ(b.x0, 20);
    EXPECT_FLOAT_EQ(b.y0, 20);
    EXPECT_FLOAT_EQ(b.x1, 580);
    EXPECT_FLOAT_EQ(b.y1, 380);
    b = publish_layout({1280, 800});
    EXPECT_FLOAT_EQ(b.x1 - b.x0, 860);
    EXPECT_FLOAT_EQ(b.y1 - b.y0, 620);

    // A finished item's id replaces Publish with View, and needs_legal adds the Legal button.
    publish_state.done_id = 55;
    publish_state.needs_legal = true;
    publish_layout({1280, 800});
    const Ed_Widget *close = button(Pub_Act::Cancel), *view = button(Pub_Act::View), *legal = button(Pub_Act::Legal);
    ASSERT_TRUE(close && view && legal);
    EXPECT_EQ(button(Pub_Act::Publish), nullptr);
    EXPECT_EQ(close->text, lang_get("editor.btn.close"));
    // The row is measured from the panel's right edge inwards: 20 to the edge, then 12 between
    // neighbours.
    EXPECT_FLOAT_EQ(close->x1, b.x1 - 20);
    EXPECT_FLOAT_EQ(view->x1, close->x0 - 12);
    EXPECT_FLOAT_EQ(legal->x1, view->x0 - 12);
    EXPECT_GE(view->x1 - view->x0, 150);
    EXPECT_GE(close->x1 - close->x0, 130);

    // View and Legal without an overlay each say so.
    for (Pub_Act act : {Pub_Act::View, Pub_Act::Legal}) {
        // Cleared for each action, so the message from View cannot pass for the one from Legal.
        publish_state.status.clear();
        pub_act(act);
        EXPECT_EQ(publish_state.status, lang_get("workshop.no_overlay"));
        EXPECT_TRUE(publish_state.status_error);
    }
}
