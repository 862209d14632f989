// The replay queue display: while a battle runs, every scheduled re-fire of
// the battle replay list hangs a label where it will land, with its name and
// a countdown in real seconds; a click on the label cancels it. Actions whose
// called-in ability is still flying in get a label with their arrival time.
// Entry points: replay_label, replay_anchor, replay_label_box,
// replay_action_at_cursor (the mouse move keeps replay_cursor with it),
// replay_cancel_at_cursor (a left press in battle), replay_queue_draw (the
// HUD pass). The ghosts of the re-fires are draw/replay_ghosts.h.
#pragma once
#include <string>

#include "campaign/replay.h"
#include "core/base.h"
#include "core/vec2.h"

struct Replay_Label {
    std::string name;       // the action's name
    std::string countdown;  // "m:ss  [X]"; empty when zoomed far out
};
Replay_Label replay_label(const Replay_Action& a);
// Where the action's label and ghost hang (world metres).
V2 replay_anchor(const Replay_Action& a);

struct Replay_Label_Box {
    bool shown = false;
    bool scheduled = false;  // a re-fire waiting (else an inbound arrival)
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // UI units
    f32 name_y = 0, line_y = 0;          // the name line and the countdown (or only) line
    f32 x = 0;                           // centre
    Replay_Label label;
    std::string eta;                     // an inbound action's arrival text
};
// The label of an action whose anchor lies at screen point p (UI units).
Replay_Label_Box replay_label_box(const Replay_Action& a, V2 p);
// The scheduled action whose label holds the cursor (the last one when
// several do), or -1; -1 outside a running battle.
i64 replay_action_at_cursor(V2 cursor);
// Cancels the scheduled action under the cursor; true when one was (the
// click is spent).
bool replay_cancel_at_cursor(V2 cursor);
void replay_queue_draw();
