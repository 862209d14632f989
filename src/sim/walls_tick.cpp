#include "sim/walls_tick.h"
#include "sim/buildings.h"
#include "sim/params.h"
#include "sim/units.h"
#include "sim/wall_wear.h"
#include "sim/worker_pool.h"

static_assert(sizeof(Site) == 3 * sizeof(f32), "repair sites are handed over as {x, y, size} triples");

// The wall step of the world over the live table. Wall damage shows through the
// wall records; it changes no unit.
bool walls_tick(V2, const Params* params) {
    Units& u = units;
    Wall_Units wu;
    wu.count = u.count;
    wu.positions = u.positions.data();
    wu.kinds = (const u8*)u.kinds.data();
    wu.ztypes = (const u8*)u.ztypes.data();
    wu.hp = u.hp.data();
    wu.tick = u.tick;
    wu.total_wall_chews = &u.total_wall_chews;
    wu.repair_sites = (const f32*)u.specials.repair.data();
    wu.n_repair = (i64)u.specials.repair.size();
    wu.hazards = &u.hazards;
    barricades_update(&buildings, params_world(*params), wu, &sim_pool);
    return false;
}
