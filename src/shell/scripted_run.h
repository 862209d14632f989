// Runs the real game in its window (headless with SDL_VIDEODRIVER=offscreen)
// for a fixed number of frames, feeding it a short script of input events, then
// asks it to quit as the window's close button would. The tools that take
// pictures of the running game and the tests that drive it use this; the
// callbacks are the game's own (init, frame, event, cleanup).
//
// Script: words separated by blanks, each ACTION@FRAME (frames count from 0):
//   key:NAME@F       key NAME (the key-binding text: SPACE, SHIFT+W, F9, _7, ...)
//                    pressed before frame F, released before frame F+1
//   click:X,Y@F      left button pressed at pixel (X, Y) before F, released before F+1
//   rclick:X,Y@F     the same with the right button; mclick with the middle one
//   move:X,Y@F       the mouse moves to pixel (X, Y)
//   wheel:+N@F       the wheel turns N steps away from the player (-N: toward)
//   down:NAME@F      NAME is pressed before frame F and held: a key (as for
//                    key:) or MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE (pressed
//                    where the mouse is)
//   up:NAME@F        NAME is released
//   type:TEXT@F      the characters of TEXT typed before frame F, one
//                    character event each ("%20" types a blank)
//   drop:PATH@F      the file PATH is dropped on the window before frame F
//                    ("%20" in PATH a blank), as the window's own drops come
//   wait:end@F       from frame F on, later words wait until the battle has
//                    ended (won or lost); their frames and the run's last frame
//                    move back by the frames waited
//   wait:install@F   the same until no map install is pending or running
//                    and a map is in play (the loading screen has closed);
//                    the run fails when, off the play screen, none has
//                    started after 600 frames of waiting
//   wait:coop@F      the same until the co-op peer has greeted (a session the
//                    command line opens); the run fails when the session is
//                    over, or none is open or to be opened
//   wait:perftest@F  the same until the performance test is done (its
//                    results are up); the run fails when no test has started
//                    or is being asked for after 600 frames of waiting
//   wait:idle@F      the same until the play screen's openings are over: the
//                    map is in, the camera intro and the tutorial panel's
//                    first-appearance animation have run, and no map welcome
//                    waits to be shown (it may be up: close it, then wait
//                    again for the panel that shows after it). These run on
//                    the clock, not by frames, so a slow game (two at once)
//                    is still in them many frames later, and they swallow
//                    clicks: the panel's animation covers the map's middle
// wait:idle and wait:end fail the run too when no play screen is up or on its
// way (nothing loading, no co-op session) after 600 frames of waiting.
// World words take points in world metres (decimals allowed), made pixels
// through the live camera when their frame comes; a point off the window
// fails the run:
//   wclick:X,Y@F  wrclick:X,Y@F  wmove:X,Y@F   as click, rclick and move
//   wdown:X,Y@F   wup:X,Y@F                    the mouse moves there and the
//                                              left button is pressed / released
//   look:X,Y@F    the camera centres on the point before frame F
// Pixels are framebuffer pixels from the top-left corner. As the window
// reports them, every event carries the bits of the modifier keys and mouse
// buttons held at that moment (a held middle button and LEFT_ALT: a tilt drag).
//
// A click word (click, rclick, mclick, wclick, wrclick) at a point the pointer
// is not at moves the pointer there first, as a real pointer does before its
// button goes down.
//
// Entry points: script_parse, scripted_run, scripted_run_delay, scripted_run_extend,
// script_pointer_move.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "core/base.h"
#include "platform/app.h"

struct Script_Event {
    i64 frame = 0;           // delivered before this frame's callback
    App_Event ev;
    bool at_cursor = false;  // a button pressed or released where the mouse is
    bool world = false;      // the mouse position is world_pt, made pixels at delivery
    bool look = false;       // no event: the camera centres on world_pt
    f32 world_x = 0, world_y = 0;  // world metres
    bool wait_end = false;   // no event: later events wait for the battle's end
    bool wait_install = false;  // no event: later events wait until the map install has ended
    bool wait_coop = false;     // no event: later events wait until the co-op peer has greeted
    bool wait_perftest = false; // no event: later events wait until the performance test is done
    bool wait_idle = false;     // no event: later events wait until the play screen's openings are over
    std::string drop_path;      // no event of its own: the file is dropped on the window
};

// False, with a message naming the word, when a word does not parse; the
// events come out in frame order (stable for one frame).
bool script_parse(std::string_view text, std::vector<Script_Event>* out, std::string* error);
// What wait:idle waits for: playing a map with nothing loading, the camera
// intro and the tutorial panel's intro over, no map welcome pending.
bool script_play_idle();
// The move the pointer makes before a button event away from where it is
// (at_x, at_y, window pixels): true and the move in *move (the button's
// point, its distance from the old one, no button), else false.
bool script_pointer_move(const App_Event& ev, f32 at_x, f32 at_y, App_Event* move);

struct Scripted_Run {
    i64 frames = 300;
    std::vector<Script_Event> events;
    i32 width = 1280, height = 800;  // window points
    // Called after each frame's callback, before the picture is shown; the
    // frame's drawing is complete then (read it back with gpu_read_pixels(0, ...)).
    void (*after_frame)(i64 frame, void* user) = nullptr;
    void* user = nullptr;
    // Set when a world word's point fell off the window; the run then ends
    // after that frame with a non-zero result.
    std::string* failure = nullptr;
};

// Opens the window, runs the game's init, the frames with their events, then
// the quit request and cleanup. The window layer's result (0 on a normal end).
// The configuration must be loaded before (startup_config_load).
int scripted_run(const Scripted_Run& run);
// Frames the running script has waited so far (every wait word); its last frame is
// frames - 1 plus this.
i64 scripted_run_delay();
// Moves the run's end (and any later word) n frames later: a tool that waits
// for a moment worth picturing calls it from after_frame at the last frame.
void scripted_run_extend(i64 n);
