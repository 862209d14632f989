// The HUD flash: the one-line notice that tells the player why something was
// refused or what just happened (raising copies at most 256 bytes; the play
// frame counts its time down and the flash box draws it), and telling the
// player through it or the menu's status line. A stage start wipes the last
// stage's flash and its planning may raise one of its own, so a notice meant
// for the coming stage (known before its install) is held and raised by the
// first play frame of that stage's planning that shows the HUD.
// Entry points: hud_flash, flash_raise, flash_template, tell_player,
// flash_advance, flash_hold, flash_stage_start.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/base.h"
#include "lang/lang.h"

constexpr u32 FLASH_BYTES = 256;

struct Hud_Flash {
    char buffer[FLASH_BYTES] = {};
    u32 len = 0;             // bytes of the shown text in buffer
    f32 time_left = 0;       // seconds; shown while above 0 and the text is not empty
    f32 jump_age = -1;       // -1: a plain flash; from 0 the box jumps for attention
};

extern Hud_Flash hud_flash;

struct Flash_Held {
    std::string text;   // empty: nothing held
    bool jump = false;
    f32 seconds = 0;    // how long it shows; 0: warning_line_seconds
    bool due = false;   // a stage start came: the play frame raises it
};
extern Flash_Held flash_held;

// Raises a flash: the text cut at 256 bytes (on a whole UTF-8 character),
// shown for warning_line_seconds. The flash box (hud/flash_box.h) lays it out.
void flash_raise(std::string_view text, bool jump);
// Fills a language template and raises it as a plain flash.
void flash_template(std::string_view key, std::initializer_list<Lang_Pair> args);
inline std::string_view flash_text() { return {hud_flash.buffer, hud_flash.len}; }
// Tells the player: the menu's status line on the menu and globe screens, a
// plain flash elsewhere.
void tell_player(std::string_view text);
// The play frame's step: a held notice that is due is raised once no camera
// intro hides the HUD, the time left runs down to 0, a jump ages.
void flash_advance(f32 dt);
// Holds a notice for the next stage's planning (one at a time: a later hold
// replaces it; an empty text drops it), shown for seconds (0: as any flash).
void flash_hold(std::string_view text, bool jump, f32 seconds);
// A stage start's reset: no flash of before carries over, and the held
// notice, if any, becomes due.
void flash_stage_start();
