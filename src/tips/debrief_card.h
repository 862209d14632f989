// The DEBRIEF card at the top of the planning screen after a RETRY: a title
// with the tip's n/m, the tip's text (grey and marked done once dealt with),
// and SHOW (the camera glides to the tip's spot, which then glows), NEXT or
// FINISH, and CLOSE. The same pass draws the battle's speed nudge line and
// the SHOW glow. The card's state is state/tip_card.h's. UI units, origin top
// left, y down.
// Entry points: tips_card_up, tips_card_layout, tips_draw, tips_text_flush,
// tips_panel_hit, tips_click.
#pragma once
#include <array>
#include <string_view>

#include "core/base.h"
#include "core/vec2.h"

enum class Tip_Button : u8 { None, Show, Next, Finish, Close };

struct Tip_Card_Button {
    Tip_Button kind = Tip_Button::None;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Tip_Card_Layout {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::array<std::string_view, 5> lines{};  // views into the shown entry's text
    i64 line_count = 0;
    bool headline = false;  // the shown tip is the zone-too-big one
    f32 text_top = 0;
    std::array<Tip_Card_Button, 3> buttons{};
    i64 button_count = 0;
};

// The card shows: open with a tip, planning, and nothing over the play screen.
bool tips_card_up();
// The card laid out for a window screen_w UI units wide (up or not).
Tip_Card_Layout tips_card_layout(f32 screen_w);
void tips_draw();
void tips_text_flush();
bool tips_panel_hit(V2 p);
// A click on the card: true when consumed.
bool tips_click(V2 p);
