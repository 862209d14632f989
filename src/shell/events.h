// Input events: the window's event callback and the one road every event
// takes. While the simulation thread runs half-steps no handler may touch the
// world, so events are copied into a queue and replayed by the next frame
// after it has waited for the thread; while a native dialog, a map install
// job or an install's closing frames are up, events are dropped. An event
// that gets through is converted to UI units, updates the held keys, passes
// the global keys, and then goes to exactly one consumer: the first open
// modal screen or panel in a fixed order, else the screen of the app mode.
// In Play the play screen's keys and mouse are handled here: the bindings
// (bind_of_event), camera drags and the wheel, the dev place prompt, and
// world clicks handed to the player tools.
//
// Entry points: event (the window's callback), event_handle (one event, also
// the replay), event_queue_replay and event_queue_free (frame and cleanup),
// event_other_mods, held_key_matches, held_mod_matches.
#pragma once
#include "core/base.h"
#include "core/tools.h"
#include "core/vec2.h"
#include "platform/app.h"
#include "state/input_state.h"

// Full copies of the events that arrived while half-steps were in flight.
struct Event_Queue {
    App_Event* items = nullptr;
    i64 len = 0;
    i64 cap = 0;  // grows to twice, at least 8; no upper bound
};
extern Event_Queue event_queue;


// The window's event callback: drops, queues or handles the event.
void event(const App_Event* ev);
// Handles one event at once (the event's mouse fields become UI units).
void event_handle(App_Event* ev);
// Carries out what the floors below the shell asked since the last call: an
// opened dialog lets go of the drags, the camera's requests run, the session
// log's pending lines are written. Around each event, and in the frame.
void floor_requests_run();
// Handles the queued events in arrival order and empties the queue, keeping
// its storage (the frame, after waiting for the simulation thread).
void event_queue_replay();
void event_queue_free();

// The UI scale events are converted with; the window's by default.
extern f32 (*event_ui_scale)();
// The clock of the stuck-drag stamp, in seconds (never 0 once running).
f64 event_clock_s();

// The event's SHIFT, CTRL, ALT and SUPER bits; a modifier key's own bit removed.
u8 event_other_mods(const App_Event* ev);
// Does this mouse-down start a PanDrag?
bool held_key_matches(const App_Event* ev, bool pan_key_down);
// Does this mouse move continue a key-held pan?
bool held_mod_matches(const App_Event* ev, bool pan_key_down);
