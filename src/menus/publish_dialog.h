// The publish dialog: the modal window over the menus, the map editor, the
// mods screen or the Workshop browser in which the player names and
// describes a map or a mod, publishes it, watches the upload and afterwards
// opens the item's page or the Workshop legal agreement. Its record and the
// publishing itself are mods/publish.h's.
// Entry points: publish_open, publish_open_mod, publish_layout,
// publish_field_rect, publish_progress_text, publish_modal_draw,
// publish_modal_event, pub_act, pub_widgets, pub_texts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "editor/editor_ui.h"
#include "mods/publish.h"
#include "platform/app.h"

// A button's act, carried in the second byte of its payload.
enum class Pub_Act : u8 { None = 0, Publish = 1, Cancel = 2, View = 3, Legal = 4, Terms = 5 };

// The panel's box in UI units.
struct Pub_Box {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The layout's lists, refilled by every pass.
extern std::vector<Ed_Widget> pub_widgets;
extern std::vector<Ed_Text> pub_texts;

// Opens the dialog for a player map (its name) or an own mod (its stem).
void publish_open(std::string_view name);
void publish_open_mod(std::string_view stem);
// Fills the lists for the current state on a canvas of the given size (the
// screen's when none) and returns the panel; reads the upload's progress.
Pub_Box publish_layout(V2 canvas);
Pub_Box publish_layout();
// A text field's rectangle (x0, y0, x1, y1) in a panel.
void publish_field_rect(const Pub_Box& b, Publish_Field f, f32 out[4]);
// The progress line while busy ("" when none).
std::string publish_progress_text();
// Draws the dialog while it is open: its rectangles and texts go to layer 8
// (the frame flushes it with ui_layer8_flush after its own layers).
void publish_modal_draw();
// Every input event while the dialog is open.
void publish_modal_event(const App_Event& ev);
void pub_act(Pub_Act act);
