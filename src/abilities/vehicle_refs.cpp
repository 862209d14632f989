/*
 * Checks selection references against the live vehicle lists and strike runs. sel_ref_pos is the
 * single test of validity; the other two functions run the selection through it on each call, so a
 * lost vehicle drops out of their answers without the selection being edited.
 */
#include "abilities/vehicle_refs.h"

#include "abilities/strikes.h"
#include "core/game_status.h"
#include "install/install.h"
#include "sim/vehicles.h"

// Writes {0, 0} first, so pos is set even on false. For a gunship, index is a run's serial and
// must be above 0; for the other vehicles it is a place in their list.
bool sel_ref_pos(const Sel_Ref& r, V2* pos) {
    *pos = {0, 0};
    const Vehicles& v = vehicles;
    switch (r.kind) {
        case Deploy_Kind::Heli:
            if (r.index < 0 || r.index >= (i64)v.list.size()) return false;
            // A helicopter that is rearming counts as absent, though it is still alive.
            if (!v.list[(size_t)r.index].alive || v.list[(size_t)r.index].rearm_t > 0) return false;
            *pos = v.list[(size_t)r.index].pos;
            return true;
        case Deploy_Kind::Apc:
            if (r.index < 0 || r.index >= (i64)v.apcs.size() || !v.apcs[(size_t)r.index].alive) return false;
            *pos = v.apcs[(size_t)r.index].pos;
            return true;
        case Deploy_Kind::Medevac:
            if (r.index < 0 || r.index >= (i64)v.medevacs.size() || !v.medevacs[(size_t)r.index].alive) return false;
            *pos = v.medevacs[(size_t)r.index].pos;
            return true;
        case Deploy_Kind::AC130: {
            if (r.index <= 0) return false;
            const V2 world = install_world.world_size;
            for (const Bomber_Run& run : strikes.runs) {
                if (run.variant != Bomb_Variant::AC130 || run.serial != r.index) continue;
                // A run still waiting or outside the map does not count; the map's edges do.
                if (run.wait_ticks > 0 || !(run.pos.x >= 0 && run.pos.x <= world.x && run.pos.y >= 0 && run.pos.y <= world.y))
                    return false;
                *pos = run.pos;
                return true;
            }
            return false;
        }
        case Deploy_Kind::None: return false;
    }
    return false;
}

Sel_Ref sel_current_ref() {
    if (game_planning()) return {};
    V2 p;
    if (sel_ref_pos(selection.focus, &p)) return selection.focus;
    Sel_Ref only;
    i64 n = 0;
    for (const Sel_Ref& r : selection.refs)
        if (sel_ref_pos(r, &p)) {
            only = r;
            ++n;
        }
    // With no valid focus, two valid picks give an empty reference, since neither is preferred.
    return n == 1 ? only : Sel_Ref{};
}

i64 sel_multi_count() {
    if (game_planning()) return 0;
    V2 p;
    i64 n = 0;
    for (const Sel_Ref& r : selection.refs) n += sel_ref_pos(r, &p) ? 1 : 0;
    return n >= 2 ? n : 0;
}
