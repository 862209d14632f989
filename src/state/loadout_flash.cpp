/*
 * Keeps one timed line of text: showing a new one replaces the old and restarts its time, and
 * advancing runs that down to 0.
 */
#include "state/loadout_flash.h"

#include <algorithm>

#include "lang/lang.h"
#include "text/text_measure.h"

Loadout_Flash loadout_flash;

void loadout_flash_text(std::string_view text) {
    std::string_view cut = text_cut_bytes(text, LOADOUT_FLASH_BYTES);
    std::copy(cut.begin(), cut.end(), loadout_flash.text);
    // The buffer has one byte beyond the limit, so the terminator fits even after a 128-byte text.
    loadout_flash.text[cut.size()] = 0;
    loadout_flash.len = (u32)cut.size();
    loadout_flash.seconds_left = LOADOUT_FLASH_SECONDS;
}

void loadout_flash_show(std::string_view key) { loadout_flash_text(lang_get(key)); }

void loadout_flash_advance(f32 dt) {
    if (loadout_flash.seconds_left > 0) loadout_flash.seconds_left = std::max(loadout_flash.seconds_left - dt, 0.0f);
}
