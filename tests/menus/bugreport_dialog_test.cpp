// The bug-report dialog's input: the fields' limits and printable-only
// typing, Tab, Escape and a right click, and the wheel over and outside the
// message field.
#include <gtest/gtest.h>

#include <string>

#include "menus/bugreport_dialog.h"
#include "online/bugreport.h"
#include "platform/app.h"
#include "support/app_events.h"

namespace {

App_Event key(i32 code) { return key_event(code); }
App_Event chr(u32 code) { return char_event(code); }

App_Event at(App_Event_Type t, f32 x, f32 y) {
    App_Event e;
    e.type = t;
    e.mouse_x = x;
    e.mouse_y = y;
    return e;
}

struct Dialog_Test : ::testing::Test {
    void SetUp() override {
        app_set_headless_size(1280, 800);
        bugreport_state = Bugreport_State{};
        bugreport_open();
    }
    void TearDown() override { bugreport_state = Bugreport_State{}; }
    static void send(App_Event e) { bugreport_event(&e); }
};

TEST_F(Dialog_Test, LimitsPrintableOnlyAndTab) {
    for (int i = 0; i < 520; i++) send(chr('a' + i % 26));
    EXPECT_EQ(bugreport_state.message.size(), BUG_MESSAGE_MAX);
    send(key(APP_KEY_BACKSPACE));
    send(chr('Z'));
    EXPECT_EQ(bugreport_state.message.size(), BUG_MESSAGE_MAX);
    EXPECT_EQ(bugreport_state.message.back(), 'Z');
    for (u32 c : {9u, 10u, 127u, 0xe9u}) send(chr(c));  // Tab as a character, a line feed, DEL, an accent
    EXPECT_EQ(bugreport_state.message.back(), 'Z');

    send(key(APP_KEY_TAB));
    EXPECT_TRUE(bugreport_state.contact_focused);
    for (int i = 0; i < 200; i++) send(chr('c'));
    EXPECT_EQ(bugreport_state.contact.size(), BUG_CONTACT_MAX);
    EXPECT_EQ(bugreport_state.message.size(), BUG_MESSAGE_MAX);
    send(key(APP_KEY_TAB));
    EXPECT_FALSE(bugreport_state.contact_focused);

    // A click in the contact field focuses it; a right click closes.
    const Bugreport_Geometry g = bugreport_geometry();
    App_Event click = at(App_Event_Type::Mouse_Down, g.contact[0] + 5, g.contact[1] + 5);
    click.mouse_button = App_Mouse_Button::Left;
    send(click);
    EXPECT_TRUE(bugreport_state.contact_focused);
    click.mouse_button = App_Mouse_Button::Right;
    send(click);
    EXPECT_FALSE(bugreport_state.open);
    // Opening again empties the fields; Escape closes.
    bugreport_open();
    EXPECT_TRUE(bugreport_state.message.empty());
    EXPECT_TRUE(bugreport_state.contact.empty());
    send(key(APP_KEY_ESCAPE));
    EXPECT_FALSE(bugreport_state.open);
}

TEST_F(Dialog_Test, WheelScrollsOnlyOverTheMessageField) {
    // A long message wraps to more lines than the field shows.
    for (int i = 0; i < 400; i++) send(chr(i % 7 == 6 ? ' ' : 'w'));
    const Bugreport_Geometry g = bugreport_geometry();
    App_Event wheel;
    wheel.type = App_Event_Type::Mouse_Scroll;
    wheel.scroll_y = 1;
    send(at(App_Event_Type::Mouse_Move, g.msg[0] - 10, g.msg[1] + 10));
    send(wheel);
    EXPECT_EQ(bugreport_state.message_scroll, 0);
    send(at(App_Event_Type::Mouse_Move, g.msg[0] + 10, g.msg[1] + 10));
    for (int i = 0; i < 50; i++) send(wheel);
    const Field_Metrics m = field_metrics(g.msg[0], g.msg[1], g.msg[2], g.msg[3]);
    const i64 lines = (i64)field_lines(bugreport_state.message + "_", m.width).size();
    ASSERT_GT(lines, m.lines);
    EXPECT_EQ(bugreport_state.message_scroll, lines - m.lines);  // capped at the first line
    wheel.scroll_y = -1;
    send(wheel);
    EXPECT_EQ(bugreport_state.message_scroll, lines - m.lines - 1);
    // Typing shows the end again.
    send(chr('x'));
    EXPECT_EQ(bugreport_state.message_scroll, 0);
}

}  // namespace
