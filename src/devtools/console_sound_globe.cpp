/*
 * These handlers serve console rows for Steam achievements, sound playback and the campaign globe.
 * The achievement rows check that Steam is up before they act and report how far they got. The
 * sound row remembers the number it played last in sound_last, so repeated runs without a number
 * step through the groups, with admin_sound_pick doing the wrapping. The globe row leaves a run in
 * progress before it enters the globe, and a typed number then focuses one of the pins.
 */
#include "devtools/console_sound_globe.h"

#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

#include "audio/sfx.h"
#include "core/game_status.h"
#include "devtools/console_reply.h"
#include "globe/globe_file.h"
#include "globe/globe_screen.h"
#include "globe/globe_view.h"
#include "online/achievements.h"
#include "state/flash.h"
#include "steam/steam.h"

namespace {

// The 1-based number of the sound "play sound" played last (0: none yet).
i64 sound_last = 0;

}  // namespace

// Both Steam rows say what Steam did, never success it did not have.
void admin_row_unlock_all_achievements(const Admin_Args&) {
    if (!steam_is_up()) {
        flash_raise("Steam is not running: no achievement unlocked", false);
        return;
    }
    int fresh = 0;
    // Each call adds one for a fresh unlock and nothing otherwise, so the remainder printed below
    // covers those held already or barred: 5 fresh out of 30 would leave 25.
    for (std::string_view id : ACHIEVEMENTS) fresh += achievement_unlock(id);
    const int all = (int)std::size(ACHIEVEMENTS);
    admin_flashf("unlocked %d of %d achievements on Steam (%d held already or barred for this run)", fresh, all,
                 all - fresh);
}

// The steps form a chain in which each runs only if the one before succeeded, so the store is
// tried after an accepted reset and the message names the first step that failed.
void admin_row_reset_achievements(const Admin_Args&) {
    if (!steam_is_up()) flash_raise("Steam is not running: nothing reset", false);
    else if (!steam_stats_reset_all(true)) flash_raise("Steam refused to reset the achievements and stats", false);
    else if (!steam_stats_store()) flash_raise("Steam achievements + stats reset, but Steam did not store them", false);
    else flash_raise("Steam achievements + stats reset", false);
}

i64 admin_sound_pick(const Admin_Args& a, i64 last) {
    const i64 n = a.has_number ? (i64)std::trunc(admin_number(a, 0, -1e9, 1e9)) : last + 1;
    // The remainder keeps the sign of n - 1, so a number of 0 or less needs the correction below.
    // With 31 groups, 32 gives 31 % 31 = 0, the first sound again, while 0 gives -1 and then 30,
    // the last.
    const i64 s = (n - 1) % SFX_COUNT;
    return s < 0 ? s + SFX_COUNT : s;
}

void admin_row_play_sound(const Admin_Args& a) {
    const i64 s = admin_sound_pick(a, sound_last);
    const Sfx sfx = (Sfx)s;
    sfx_play_at(sfx, a.world);
    // Stored 1-based and before the readiness check, so the next plain run moves on even if
    // nothing could be heard.
    sound_last = s + 1;
    if (!sfx_ready()) {
        flash_raise("sounds not loaded (no sound device, or still loading)", false);
        return;
    }
    admin_flashf("sound %lld/%d: %s (%lld takes, vol %.2f)", (long long)(s + 1), SFX_COUNT, sfx_name(sfx),
                 (long long)sfx_bank.groups[s].size(), (double)sfx_volume(sfx));
}

void admin_row_world_map(const Admin_Args& a) {
    const App_Mode mode = game_status.app_mode;
    // The run has to be left before the globe opens; the other modes have no run to leave.
    if (mode == App_Mode::Loadout || mode == App_Mode::Play) globe_leave_run();
    globe_enter(Globe_Level::List);
    const std::vector<Globe_Pin>& pins = globe_view.pins;
    // The index stays a float until it has passed the range test, so a huge typed number is never
    // cast. Typing 1 picks pin 0, and no number gives -1, which focuses nothing.
    const f64 p = a.has_number ? std::trunc(a.number) - 1 : -1;
    if (p >= 0 && p < (f64)pins.size()) globe_focus_entry(pins[(size_t)p].entry);
    admin_flashf("world map: %lld pins, border data %s", (long long)pins.size(),
                 globe_data.loaded ? "loaded" : "MISSING");
}
