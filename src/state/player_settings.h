// The player's own settings that the rest of the game reads: one field per
// key of steam_cloud/settings.ini (menus/settings.h reads and writes them;
// the settings screen changes them). Settings whose owner keeps its own
// state live there instead: the volumes in the mixer (audio_volumes), the font index in
// font_files, the language in lang_table, usage sharing and its id in
// usage_state, the window mode, colour vision and graphics quality in
// startup, the CRT switch in crt_on, key bindings and mods with their owners.
// Entry points: the `player_settings` record, hud_scale_for.
#pragma once
#include <array>
#include <string>

#include "core/base.h"
#include "core/tools.h"

enum class Difficulty : u8 { Unset, Adaptive, Challenging };

constexpr int ROSTER_SLOTS = 7;
constexpr int TUTORIAL_NEW_MAX = 16;
using Roster = std::array<Tool, ROSTER_SLOTS>;

struct Player_Settings {
    bool crt_chosen = false;   // the player's CRT choice is known (read or toggled): only then is it saved
    bool diagnostics = false;  // the diagnostics readout
    bool camera_intro = true;  // play the camera intro after a new scenario's map installs
    f32 ui_scale = 1;          // 0.75..2: the player's UI scale multiple
    f32 font_size = 1;         // 1..2: how much larger font-file text is drawn
    f32 flag_size = 1;         // 0.25..3: map marker flags' size multiple
    f32 flag_brightness = 1;   // 0..2: 1 their own fade, 2 opaque
    f32 glow_brightness = 1;   // 0..2: the zombie glow's brightness multiple
    f32 unit_size = 1;         // the unit dots' size multiple (1..3 when set in the game)
    bool low_fps_asked = false;  // the low-frame-rate prompt was shown once
    bool usage_asked = false;    // the privacy question was answered
    bool reduce_flashing = false;
    bool screen_shake = true;
    bool crowd_noise = true;
    bool place_paint = false;    // placement tools place along a drag
    bool battle_stats = true;    // the battle-stats panel is expanded
    bool battle_stats_total = false;  // the battle-stats panel shows totals
    u64 tutorial_done = 0;       // bit n: tutorial step n is done
    bool tutorial = true;        // the tutorial runs
    bool sandbox = false;        // FREE PLAY's sandbox switch
    bool tutorial_intro = false; // the tutorial's intro was seen
    bool height_auto = true;     // automatic building-height view
    std::array<Tool, TUTORIAL_NEW_MAX> tutorial_new{};  // tools the tutorial still introduces
    i64 tutorial_new_count = 0;
    bool readied_once = false;   // READY was pressed once
    bool debt_hint_seen = false;
    bool mine_tip_seen = false;
    bool para_tip_seen = false;
    bool escalate_tip_seen = false;
    bool outside_tip_seen = false;
    bool restart_tips = true;    // debrief tips before a RETRY
    bool tips_speed_used = false;
    i64 tips_speed_shows = 0;
    i64 tips_units_shows = 0;
    i64 tips_ability_shows = 0;
    i64 tips_special_shows = 0;
    i64 tips_zone_shows = 0;
    bool tips_mosh_seen = false;
    bool tips_swim_seen = false;
    Difficulty difficulty = Difficulty::Unset;
    i64 assist_level = 0;        // -3..100
    i64 assist_losses = 0;
    i64 assist_wins = 0;
    Roster roster_plan{};        // the planning toolbar's seven slots
    Roster roster_battle{};      // the battle bar's seven slots
    bool roster_set = false;     // roster_plan was read or written
    i64 custom_country = 0;      // the custom-map screen's country: index into the country table, -1 none
    std::string custom_country_read;  // a saved code the table does not hold, written back as it was read

    bool cursor_hidden = false;  // the mouse cursor was hidden by the game (not saved)
};

extern Player_Settings player_settings;

// The HUD scale for a canvas `canvas_height` UI units high: the largest of
// the steps 1.0 .. 2.0 at which the planning bar (240 units plus ten rows'
// text growth) fits 47% of the canvas (1 when none does), held to the font
// size setting. Text grows only with a font file in use (`font_file`).
f32 hud_scale_for(f32 canvas_height, bool font_file);
// Text growth of one row at a HUD scale: (scale − 1) × line height × 16 × 0.8.
f32 hud_text_growth(f32 scale);
