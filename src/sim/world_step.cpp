/*
 * Adapts the global simulation records to the interfaces of the world code. Tuning is copied by
 * value from Params, while unit rows are lent as raw pointers in short-lived views. The wall and
 * hazard steps build fresh views on each call and pass them to the world's update. A bridge
 * collapse comes back the other way: the world is handed a callback that removes units and corpses
 * standing on water. Land labelling repacks the flow graph into a view in the same manner.
 */
#include "sim/world_step.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "sim/cure.h"
#include "sim/flow.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"

World_Params world_params_from(const Params& p) {
    World_Params w;
// Each copied field must have the same name in Params and World_Params; a field without a line
// here is not carried over.
#define COPY(name) w.name = p.name;
    COPY(barricade_decay_per_zombie_second)
    COPY(barricade_pressure_per_zombie_second)
    COPY(barricade_pressure_radius)
    COPY(barricade_pressure_max_zombies)
    COPY(barricade_passive_decay)
    COPY(barricade_breach_radius)
    COPY(explosive_wall_share)
    COPY(repair_radius)
    COPY(repair_hp_per_second)
    COPY(repair_stack_hp_per_second)
    COPY(perk_blast_gas_seconds)
    COPY(perk_gas_fire_seconds)
    COPY(cure_cloud_seconds)
    COPY(fire_spread_burn_seconds)
    COPY(fire_spread_speed)
    COPY(fire_spread_jitter)
    COPY(oil_burn_seconds)
    COPY(oil_spread_speed)
    COPY(building_hp)
    COPY(building_hp_per_m)
    COPY(building_unknown_height)
    COPY(gate_width)
    COPY(gate_lure_radius)
    COPY(demolition_min_height)
    COPY(topple_slenderness)
#undef COPY
    return w;
}

// The views below cast the enum arrays to bytes and the repair sites to floats, so a wider enum or
// an extra Site member must stop the build.
static_assert(sizeof(Kind) == 1 && sizeof(Zombie_Type) == 1, "unit enums are read as bytes");
static_assert(sizeof(Site) == 3 * sizeof(f32), "repair sites are read as three floats");

// Count and tick are snapshots, and the array pointers hold only until a vector reallocates, so
// the view should be rebuilt for each step.
Wall_Units wall_units_view(Units* u) {
    Wall_Units w;
    w.count = u->count;
    w.positions = u->positions.data();
    w.kinds = (const u8*)u->kinds.data();
    w.ztypes = (const u8*)u->ztypes.data();
    w.hp = u->hp.data();
    w.tick = u->tick;
    w.total_wall_chews = &u->total_wall_chews;
    w.repair_sites = (const f32*)u->specials.repair.data();
    // Counts sites, not floats: two sites mean n_repair is 2 over six floats.
    w.n_repair = (i64)u->specials.repair.size();
    w.hazards = &u->hazards;
    // Walls the stray-horde rule shut for the flow are not chewed either.
    w.shut = u->flow.shut.data();
    w.n_shut = (i64)u->flow.shut.size();
    // Explosive zombies that lean on a wall are queued for their blast.
    w.explosive_count = u->explosive_count;
    w.explosive_due = &u->explosive_due;
    return w;
}

static void cure_through_view(i64 row, i32 gen, i64 cast_at, const void* params) {
    cure_unit((const Params*)params, row, gen, cast_at);
}

Hazard_Units hazard_units_view(Units* u, const Params* p) {
    Hazard_Units h;
    h.count = u->count;
    h.positions = u->positions.data();
    h.kinds = (const u8*)u->kinds.data();
    h.ztypes = (const u8*)u->ztypes.data();
    h.hp = u->hp.data();
    h.tick = u->tick;
    // Passed by pointer, so draws made through the view advance the unit table's own generator.
    h.rng = &u->rng;
    h.blast_gas_seconds = &u->blast_gas_seconds;
    h.blast_gas_world = &u->blast_gas_world;
    h.cure_unit = cure_through_view;
    h.cure_user = p;
    return h;
}

bool world_walls_step(V2, const Params* p) {
    // Both values must be read before the update, which is what changes them.
    i64 gen = buildings.bar_gen;
    size_t broken = buildings.broken_cells.size();
    Wall_Units w = wall_units_view(&units);
    barricades_update(&buildings, world_params_from(*p), w, pool_runner(&sim_pool));
    // The sizes are unsigned, so the comparison keeps a shrunken list from wrapping the
    // difference.
    if (buildings.broken_cells.size() > broken)
        units.tally.wall_cells_broken += (i64)(buildings.broken_cells.size() - broken);
    return buildings.bar_gen != gen;
}

void world_hazards_step(V2 world, const Params* p) {
    Hazard_Units h = hazard_units_view(&units, p);
    hazards_update(&units.hazards, &buildings, world_params_from(*p), h, world);
}

void bridge_sink_units(Units* u, const Buildings* b, Cell_Box box) {
    if (b->cols == 0) return;
    f32 cs = b->cell_size;
    // The box includes its last cell, hence the +1: cells 2 to 3 at size 2 cover 4 up to but not
    // including 8.
    f32 x0 = (f32)box.x0 * cs, y0 = (f32)box.y0 * cs, x1 = (f32)(box.x1 + 1) * cs, y1 = (f32)(box.y1 + 1) * cs;
    auto on_water = [&](V2 p) {
        // Written as a negated test so that a NaN position is rejected before the integer casts.
        if (!(p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1)) return false;
        i64 cx = (i64)(p.x * b->inv_cell), cy = (i64)(p.y * b->inv_cell);
        if (cx < 0 || cy < 0 || cx >= b->cols || cy >= b->rows) return false;
        return b->cells[(size_t)(cy * b->cols + cx)] == Cell_Water;
    };
    // Backwards, so the unit moved into a removed slot has been seen already.
    for (i64 i = u->count - 1; i >= 0; --i) {
        if (!on_water(u->positions[(size_t)i])) continue;
        Kind k = u->kinds[(size_t)i];
        Zombie_Type z = u->ztypes[(size_t)i];
        if (k == Kind::Battleship || (k == Kind::Zombie && z == Zombie_Type::Swimmer)) continue;
        // Only zombies enter the death and kill counts; other units are removed without a tally
        // here.
        if (k == Kind::Zombie) {
            u->total_zombie_deaths += 1;
            u->reachable_zombie_deaths += 1;
            u->kills[(size_t)u->bridge_killer] += 1;
            // A pit member is charged to the pit with the nearest centre, the lower index winning
            // a tie. This happens before the removal, while row i still holds this zombie.
            if (z == Zombie_Type::Moshing && !u->pits.empty()) {
                V2 p = u->positions[(size_t)i];
                size_t best = 0;
                for (size_t m = 1; m < u->pits.size(); ++m)
                    if (v2_len2(u->pits[m].center - p) < v2_len2(u->pits[best].center - p)) best = m;
                if (u->pits[best].members > 0) u->pits[best].members -= 1;
                u->ztypes[(size_t)i] = Zombie_Type::Normal;
            }
        }
        unit_remove(i);
    }
    Corpses& c = u->corpses;
    bool changed = false;
    // Removal fills the hole with the last corpse, which this backward walk has already tested.
    for (i64 i = (i64)c.positions.size() - 1; i >= 0; --i) {
        V2 p = c.positions[(size_t)i];
        if (!on_water(p)) continue;
        // The fading count and the cell count are lowered first, because the swap below overwrites
        // this corpse's entries.
        if ((size_t)i < c.fade.size() && c.fade[(size_t)i] > 0) c.fading -= 1;
        i64 cell = corpses_cell_of(c, p);
        if (cell >= 0 && (size_t)cell < c.cells.size() && c.cells[(size_t)cell] > 0) c.cells[(size_t)cell] -= 1;
        size_t last = c.positions.size() - 1;
        c.positions[(size_t)i] = c.positions[last];
        c.positions.pop_back();
        // Colours and fade follow the swap only if they reach the last index, so an empty array is
        // left alone.
        if (c.colors.size() > last) {
            c.colors[(size_t)i] = c.colors[last];
            c.colors.pop_back();
        }
        if (c.fade.size() > last) {
            c.fade[(size_t)i] = c.fade[last];
            c.fade.pop_back();
        }
        changed = true;
    }
    // One bump covers the whole call, however many corpses went.
    if (changed) c.gen += 1;
}

static void drown_on_globals(void*, Cell_Box box) {
    bridge_sink_units(&units, &buildings, box);
    // Set on every call, even when the box held no units.
    recount_due = true;
}

Bridge_Drown world_bridge_drown() { return {drown_on_globals, nullptr}; }

bool world_bridge_collapse_step(f32 collapse_seconds) {
    bool sank = buildings_bridge_collapse_step(&buildings, collapse_seconds, world_bridge_drown());
    if (sank) bridge_gaps_changed = true;
    return sank;
}

i64 flow_land_label(const Flow& f, std::span<const u8> excluded, std::vector<i32>* labels) {
    std::vector<Flow_Aux_Links> links;
    links.reserve(f.aux.size());
    // Links keep the order of f.aux, so an index into one is valid for the other.
    for (const Flow_Aux& a : f.aux) links.push_back({(i64)a.xl_start, (i64)a.xl_count});
    Flow_Graph_View g;
    g.cols = f.cols;
    g.rows = f.rows;
    g.n_nodes = f.n_nodes;
    g.open = f.open;
    g.cell_aux = f.cell_aux;
    g.aux = links;
    g.xaux = f.xaux;
    g.xl = f.xl;
    return land_label(g, excluded, labels);
}
