// The HUD flash: the one-line notice that tells the player why something was
// refused or what just happened (raising copies at most 256 bytes; the play
// frame counts its time down and the flash box draws it), and telling the
// player through it or the menu's status line.
// Entry points: hud_flash, flash_raise, flash_template, tell_player,
// flash_advance.
#pragma once
#include <initializer_list>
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

// Raises a flash: the text cut at 256 bytes (on a whole UTF-8 character),
// shown for warning_line_seconds. The flash box (hud/flash_box.h) lays it out.
void flash_raise(std::string_view text, bool jump);
// Fills a language template and raises it as a plain flash.
void flash_template(std::string_view key, std::initializer_list<Lang_Pair> args);
inline std::string_view flash_text() { return {hud_flash.buffer, hud_flash.len}; }
// Tells the player: the menu's status line on the menu and globe screens, a
// plain flash elsewhere.
void tell_player(std::string_view text);
// The play frame's step: the time left runs down to 0, a jump ages.
void flash_advance(f32 dt);
