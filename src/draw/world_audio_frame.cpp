// The world sounds' facts of a frame (draw/world_audio_frame.h): the listener
// is the camera, and the aircraft loops follow the strikes' and drops' planes.
#include "draw/world_audio_frame.h"

#include <algorithm>

#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "core/game_status.h"
#include "install/install.h"
#include "sim/vehicles.h"
#include "state/camera_view.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/screens_open.h"

void world_audio_aircraft(World_Audio_Frame* f) {
    f32 heli_d2 = -1, plane_d2 = -1;
    auto nearer = [f](V2 p, V2* best, f32* best_d2) {
        const f32 d2 = v2_len2(p - f->centre);
        if (*best_d2 < 0 || d2 < *best_d2) *best = p, *best_d2 = d2;
    };
    // The rotor: a gunship on the map, or a medevac, a helicopter too.
    for (const Vehicle& h : vehicles.list)
        if (h.alive && h.rearm_t <= 0) nearer(h.pos, &f->heli, &heli_d2);
    for (const Medevac& m : vehicles.medevacs)
        if (m.alive) nearer(m.pos, &f->heli, &heli_d2);
    // The engines: a bomber or a transport in flight (a missile or the nuke has none).
    for (const Bomber_Run& r : strikes.runs)
        if (r.wait_ticks <= 0 && r.variant != Bomb_Variant::Missile && r.variant != Bomb_Variant::Nuke)
            nearer(r.pos, &f->plane, &plane_d2);
    for (const Para_Drop& d : para_drops.planes)
        if (d.wait_ticks <= 0) nearer(d.pos, &f->plane, &plane_d2);
    f->heli_heard = heli_d2 >= 0;
    f->plane_heard = plane_d2 >= 0;
}

bool world_audio_battle_view(bool install_closing) {
    return game_status.app_mode == App_Mode::Play && !install_under_way() && !install_closing;
}

void world_audio_frame(f32 dt, bool install_closing) {
    World_Audio_Frame f;
    f.dt = dt;
    f.state = game_status.game_state;
    f.battle_view = world_audio_battle_view(install_closing);
    f.muted = game_status.paused || ingame_menu_open || settings_screen.open || confirm_modal.open ||
              dev_state.perftest_finished || f.state == Game_State::Lost;
    const f32 zoom = std::max(camera.zoom, 0.0001f);
    f.half_view = {0.5f / zoom * camera_window.width, 0.5f / zoom * camera_window.height};
    f.centre = camera.centre;
    const Camera_View view = camera_view_build();
    // A tilted, perspective or turned view counts what its ground box shows;
    // a flat one a box a quarter wider than the screen.
    if (view.deep || view.turned) {
        Rect r = view_world_bounds(view, install_world.world_size);
        f.box[0] = r.min.x, f.box[1] = r.min.y, f.box[2] = r.max.x, f.box[3] = r.max.y;
    } else {
        f.box[0] = f.centre.x - 1.25f * f.half_view.x, f.box[1] = f.centre.y - 1.25f * f.half_view.y;
        f.box[2] = f.centre.x + 1.25f * f.half_view.x, f.box[3] = f.centre.y + 1.25f * f.half_view.y;
    }
    f.crowd_noise = player_settings.crowd_noise;
    // Outside the battle view (an install may be building the world) the
    // aircraft are not looked at.
    if (f.battle_view) world_audio_aircraft(&f);
    world_audio_step(f);
}
