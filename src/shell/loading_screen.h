// The loading screen: a complete frame of its own shown while a map loads and
// installs: the title (or the installed world behind, on the closing frames),
// the map's name and the current install step.
// Entry points: loading_step_label, loading_screen_draw, install_closing,
// install_finished, install_closing_begin, install_closing_frame,
// title_screen_end, title_status_draw.
#pragma once
#include <string_view>
#include "core/base.h"
#include "render/scene.h"

// 0 idle; 1, 2, 3: the closing frames of an install.
extern u8 install_closing;

// An install that ends while the globe's dive runs: three more loading-screen
// frames follow (the first builds the tilted view's meshes), the last ones
// held until the dive is complete. True when it drew the loading screen.
bool install_closing_begin();
// What the play frame does once an install has finished: the crowd thinned,
// the plan put back, the stage's flags; then the closing frames when the
// globe's dive runs. True when it drew the loading screen.
bool install_finished();
// The frame's part of those frames; true when it drew the loading screen and
// the frame ends there. Once the dive is complete the planning view fades in.
// A map still to install is left to the play frame, so its install runs
// during the dive.
bool install_closing_frame();

// The text of the current install step; empty when no install is known.
std::string_view loading_step_label();
void loading_screen_draw();
// The end of the loading screen's title frame: draws its text and commits.
void title_screen_end(const Crt_Params& crt);
// The title and loading screens' status line at a text row: what the game
// told the player last (the menu status, or on the loading screen the flash).
void title_status_draw(std::string_view text, f32 row);
