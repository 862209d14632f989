/*
 * Appends the marks of helicopters and called-in vehicles as lines and circles. Selection squares,
 * reticles and leashes come first and are drawn even in cinematic mode. After that check, more
 * than one valid box-picked vehicle outside planning gets a box each; otherwise the current one
 * gets a box and, where its kind has one, a reach circle.
 */
#include "draw/vehicle_marks.h"

#include <algorithm>

#include "abilities/strikes.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "draw/overlay.h"
#include "abilities/vehicle_refs.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "sim/vehicles.h"

namespace {

void square(V2 c, f32 h, u32 col) {
    const V2 p[4] = {{c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}};
    for (int i = 0; i < 4; i++) add_line(p[i], p[(i + 1) % 4], col);
}

// Gives null for an index out of range or a dead helicopter, so stale selection entries are passed
// over. The pointer goes into the list and holds only while the list is not resized.
const Vehicle* heli_at(i64 i) {
    const std::vector<Vehicle>& l = vehicles.list;
    return i >= 0 && i < (i64)l.size() && l[(size_t)i].alive ? &l[(size_t)i] : nullptr;
}

}  // namespace

void vehicle_marks_overlay() {
    const Config& k = config;
    const f32 zoom = std::max(camera.zoom, 0.0001f);
    const u32 S = pack_color(k.col_selection), H = pack_color(k.col_heli);
    const f32 R = std::max(k.heli_reticle_radius, 1.0f), L = std::max(k.heli_leash_radius, 1.0f);
    for (i64 i : selection.helis)
        if (const Vehicle* h = heli_at(i)) square(h->pos, 8 / zoom, S);
    for (const Vehicle& h : vehicles.list) {
        if (!h.alive || h.leaving) continue;
        add_circle(h.ret_pos, R, H, 20);
        const f32 c = 2 / zoom;
        add_line(h.ret_pos - V2{c, 0}, h.ret_pos + V2{c, 0}, H);
        add_line(h.ret_pos - V2{0, c}, h.ret_pos + V2{0, c}, H);
    }
    for (i64 i : selection.helis)
        if (const Vehicle* h = heli_at(i); h && !h->leaving) add_circle(h->pos, L, S, 48);
    if (dev_state.cinematic || camera_intro.running) return;
    // Half the box's side: 8 px, but at least 9 m so that it stays round the vehicle when zoomed
    // in. Zoom 0.5 gives 16 m, zoom 2 gives 9 m instead of 4.
    const f32 b = std::max(8 / zoom, 9.0f);
    V2 at;
    if (game_status.game_state != Game_State::Planning) {
        i64 valid = 0;
        // Counts only the refs that still have a position. When just one is left, control falls
        // through to the single-vehicle path, which also shows the reach.
        for (const Sel_Ref& r : selection.refs) valid += sel_ref_pos(r, &at) ? 1 : 0;
        if (valid > 1) {
            for (const Sel_Ref& r : selection.refs)
                if (sel_ref_pos(r, &at)) square(at, b, S);
            return;
        }
    }
    const Sel_Ref r = sel_current_ref();
    // Must come before the switch: the cases index the vehicle lists by r.index with no range test
    // of their own.
    if (!sel_ref_pos(r, &at)) return;
    square(at, b, S);
    f32 reach = 0;
    switch (r.kind) {
        case Deploy_Kind::Heli:
            if (!vehicles.list[(size_t)r.index].leaving) reach = k.heli_leash_radius;
            break;
        case Deploy_Kind::Apc: {
            const Apc_Kind kind = vehicles.apcs[(size_t)r.index].kind;
            reach = kind == Apc_Kind::APC ? k.apc_range : kind == Apc_Kind::Tank ? k.tank_range : 0;
            break;
        }
        case Deploy_Kind::Medevac: {
            // Where it picks people up, while it is on its way or loading.
            const Medevac& m = vehicles.medevacs[(size_t)r.index];
            if ((m.phase == Medevac_Phase::Inbound || m.phase == Medevac_Phase::Loading) && k.medevac_pickup_radius > 0)
                add_circle(m.spot, k.medevac_pickup_radius, S, 48);
            return;
        }
        // Here r.index is compared with a run's serial, not used as a position in strikes.runs.
        case Deploy_Kind::AC130:
            for (const Bomber_Run& run : strikes.runs)
                if (run.variant == Bomb_Variant::AC130 && run.serial == r.index && run.phase != 2) {
                    add_circle(run.orbit_center, run.orbit_radius, S, 96);
                    break;
                }
            return;
        default: return;
    }
    if (reach > 0) add_circle(at, reach, S, 48);
}
