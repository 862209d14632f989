#include "sim/snapshot.h"
#include <new>

namespace {

// Storage for src's length plus spare room, made before the copy so the copy
// fills it in place (a reserve after the copy would allocate and copy again).
template <typename T>
void clone_room(std::vector<T>& v, const std::vector<T>& src, size_t extra) {
    v.reserve(src.size() + extra);
}

}  // namespace

bool crowd_snapshot_take(Crowd_Snapshot* s) {
    const Units& u = units;
    try {
        Crowd_Snapshot c;
#define U(type, name, hash) c.name = u.name;
#include "sim/unit_columns.inc"
#define C(name) c.name = u.name;
#include "sim/crowd_snapshot_fields.inc"
        *s = std::move(c);
    } catch (const std::bad_alloc&) {
        *s = Crowd_Snapshot{};
        return false;
    }
    return true;
}

void crowd_snapshot_restore(const Crowd_Snapshot& s) {
    units_reset();
    Units& u = units;
#define U(type, name, hash) u.name = s.name;
#include "sim/unit_columns.inc"
#define C(name) u.name = s.name;
#include "sim/crowd_snapshot_fields.inc"
    // The grids are stale: rebuilt at the next resolve.
    u.hgrid_count = -1;
    u.hgrid_age = 4;
    u.zgrid_tick = -1;
    u.kills = {};
    u.player_civ_kills = 0;
    units_recount();
}

bool flow_clone(Flow* dst, const Flow& src) {
    Flow c;
    try {
        // Room for a local re-derive to append without reallocating.
        clone_room(c.dist, src.dist, 4096);
        clone_room(c.back, src.back, 4096);
        clone_room(c.prev, src.prev, 4096);
        clone_room(c.aux, src.aux, 4096);
        clone_room(c.xaux, src.xaux, 4096);
        clone_room(c.mix_base, src.mix_base, 4096);
        clone_room(c.mix_patch, src.mix_patch, 4096 * (size_t)(src.sub_w * src.sub_h));
        clone_room(c.xl, src.xl, 32768);
        clone_room(c.src_n, src.src_n, 4096);
        clone_room(c.dir, src.dir, 4096);
        c = src;  // the whole record: graph, completed fields and any rebuild in progress
        for (Touch_List& t : c.src_touched) t.c.clear();
        // The direction cache starts cold: every direction is recomputed.
        c.dir.assign(src.dir.size(), Flow_Dir_Entry{});
        c.dir_gen_cur = 1;
    } catch (const std::bad_alloc&) {
        return false;
    }
    *dst = std::move(c);
    return true;
}

bool scent_clone(Scent* dst, const Scent& src) {
    Scent c;
    try {
        c = src;
        c.dep.assign(src.dep.size(), 0);
        c.dep_active = false;
        for (Touch_List& t : c.touched) t.c.clear();
    } catch (const std::bad_alloc&) {
        return false;
    }
    *dst = std::move(c);
    return true;
}
