// The player's own settings that the rest of the game reads (the settings
// screen and file fill them). Entry points: the `player_settings` record,
// hud_scale.
#pragma once
#include "core/base.h"

struct Player_Settings {
    f32 ui_scale = 1;          // the player's UI scale multiple
    f32 font_size = 1;         // 1..2: how much larger font-file text is drawn
    bool camera_intro = true;  // play the camera intro after a new scenario's map installs
    bool screen_shake = true;
    bool diagnostics = false;  // the diagnostics readout
    f32 unit_size = 1;         // 1..3: the unit dots' size multiple
    bool cursor_hidden = false;  // the mouse cursor was hidden by the game
    bool mine_tip_seen = false;  // the one-time mine tip was shown
    bool para_tip_seen = false;  // the one-time paratrooper tip was shown
    bool height_auto = true;     // the gun tools show the height view by themselves
};

extern Player_Settings player_settings;

// The HUD scale for a canvas `canvas_height` UI units high: the largest of
// the steps 1.0 .. 2.0 not above the font size setting at which the
// planning bar (240 units plus ten rows' text growth) fits 47% of the
// canvas; 1 when none does. Text grows only with a font file in use
// (`font_file`).
f32 hud_scale_for(f32 canvas_height, bool font_file);
// Text growth of one row at a HUD scale: (scale − 1) × line height × 16 × 0.8.
f32 hud_text_growth(f32 scale);
