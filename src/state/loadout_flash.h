// The loadout's flash line: one short text the loadout screen shows for a
// while after a refusal or a refund. The loadout's rules and the perks set
// it; the loadout screen draws it and counts its time down.
// Entry points: loadout_flash, loadout_flash_show, loadout_flash_text,
// loadout_flash_advance, loadout_flash_view.
#pragma once
#include <cstddef>
#include <string_view>

#include "core/base.h"

// How long a loadout flash stays up, in seconds (the same at any frame rate).
constexpr f32 LOADOUT_FLASH_SECONDS = 2.0f;
constexpr size_t LOADOUT_FLASH_BYTES = 128;

struct Loadout_Flash {
    char text[LOADOUT_FLASH_BYTES + 1] = {};
    u32 len = 0;
    f32 seconds_left = 0;  // shown while above 0
};
extern Loadout_Flash loadout_flash;

// Shows the text of a language key (the key itself when the language has none).
void loadout_flash_show(std::string_view key);
// Shows a text already filled; cut to 128 bytes on a whole UTF-8 character.
void loadout_flash_text(std::string_view text);
void loadout_flash_advance(f32 dt);
inline std::string_view loadout_flash_view() { return {loadout_flash.text, loadout_flash.len}; }
