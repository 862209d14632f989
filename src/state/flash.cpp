/*
 * Keeps one notice on show and one in waiting, both in globals. Raising overwrites the shown
 * notice at once, while a held one passes through flash_hold, flash_stage_start and flash_advance
 * in that order before it is raised.
 */
#include "state/flash.h"

#include <algorithm>
#include <cstring>

#include "config/config.h"
#include "core/game_status.h"
#include "state/camera_motion.h"
#include "state/menu_status.h"
#include "text/text_measure.h"

Hud_Flash hud_flash;
Flash_Held flash_held;

void flash_raise(std::string_view text, bool jump) {
    // A cut inside a character would leave half a glyph's bytes at the end.
    u32 n = (u32)text_cut_bytes(text, FLASH_BYTES).size();
    memcpy(hud_flash.buffer, text.data(), n);
    // No terminator is written and older bytes stay behind the new text, so readers must stop at
    // len.
    hud_flash.len = n;
    hud_flash.time_left = config.warning_line_seconds;
    hud_flash.jump_age = jump ? 0.0f : -1.0f;
}

void flash_template(std::string_view key, std::initializer_list<Lang_Pair> args) {
    flash_raise(lang_fill(key, args), false);
}

void tell_player(std::string_view text) {
    if (game_status.app_mode == App_Mode::Menu || game_status.app_mode == App_Mode::Globe)
        set_menu_status(text);
    else
        flash_raise(text, false);
}

void flash_advance(f32 dt) {
    Flash_Held& h = flash_held;
    // The camera intro hides the HUD: a notice raised under it would run out unseen.
    if (h.due && !camera_intro.running) {
        flash_raise(h.text, h.jump);
        // Comes after flash_raise, which has just set the default time.
        if (h.seconds > 0) hud_flash.time_left = h.seconds;
        h = Flash_Held{};
    }
    // A notice raised above already pays for this frame: 3 seconds at a dt of 0.5 leaves 2.5.
    if (hud_flash.time_left > 0) hud_flash.time_left = std::max(0.0f, hud_flash.time_left - dt);
    if (hud_flash.jump_age >= 0) hud_flash.jump_age += dt;
}

void flash_hold(std::string_view text, bool jump, f32 seconds) { flash_held = {std::string(text), jump, seconds, false}; }

void flash_stage_start() {
    hud_flash = Hud_Flash{};
    if (!flash_held.text.empty()) flash_held.due = true;
}
