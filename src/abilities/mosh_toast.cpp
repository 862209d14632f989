#include "abilities/mosh_toast.h"

#include "config/config.h"
#include "core/game_status.h"
#include "state/screen_requests.h"
#include "lang/lang.h"
#include "platform/clock.h"
#include "sim/units.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/player_settings.h"

Mosh_Toast mosh_toast;

void mosh_toast_start(Mosh_Toast* t, i64 count, bool pit_stands, V2 newest, bool tip_seen, f32 toast_seconds,
                      bool playing, i64 now_ns) {
    if (count < t->last_pit_count) {
        // A new battle.
        t->last_pit_count = 0;
        t->active = false;
    }
    if (count == t->last_pit_count || !pit_stands) return;
    t->last_pit_count = count;
    if (!tip_seen || !(toast_seconds > 0) || !playing) return;
    t->pit_center = newest;
    t->flash = t->shown = 0;
    if (!t->active) {
        t->active = true;
        t->age = 0;
        t->stamp = now_ns;
    }
}

bool mosh_toast_advance(Mosh_Toast* t, f32 dt, bool hovered, bool clock_runs, f32 toast_seconds) {
    if (!t->active) return false;
    t->age += dt;
    t->flash += dt;
    if (!hovered && clock_runs) t->shown += dt;
    if (t->shown >= toast_seconds) t->active = false;
    return t->active;
}

namespace {

// A one-time tip over the running battle: the camera moves to what it is
// about and an OK-only dialog explains it, without a veil over the battle.
void battle_tip(bool* seen, V2 at, const char* title, const char* body) {
    *seen = true;
    screen_requests.settings_save = true;
    camera.glide_target = at;
    camera.glide_on = true;
    confirm_open(lang_get(title), lang_get(body), nullptr, Bind::None);
    confirm_modal.ok_only = true;
    confirm_modal.battle_tip = true;
}

}  // namespace

void mosh_toast_and_tips() {
    const bool pit_stands = !units.pits.empty();
    const V2 newest = pit_stands ? units.pits.back().center : V2{0, 0};
    const bool playing = game_status.game_state == Game_State::Playing;
    Player_Settings& p = player_settings;
    mosh_toast_start(&mosh_toast, units.mosh_started, pit_stands, newest, p.tips_mosh_seen, config.mosh_toast_seconds,
                     playing, clock_steady_ns());
    // The first pit of the player's career: a tip in place of the toast,
    // held until no dialog is in its way.
    if (!p.tips_mosh_seen && units.mosh_started > 0 && pit_stands && playing && !confirm_modal.open)
        battle_tip(&p.tips_mosh_seen, newest, "tips.mosh.title", "tips.mosh.body");
    // The first swimmer of the player's career, likewise.
    if (p.tips_swim_seen || units.swimmer_count <= 0 || !playing || confirm_modal.open) return;
    for (i64 i = 0; i < units.count; i++)
        if (units.kinds[(size_t)i] == Kind::Zombie && units.ztypes[(size_t)i] == Zombie_Type::Swimmer) {
            battle_tip(&p.tips_swim_seen, units.positions[(size_t)i], "tips.swim.title", "tips.swim.body");
            return;
        }
}
