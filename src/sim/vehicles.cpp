#include "sim/vehicles.h"

#include "sim/params.h"

Vehicles vehicles;

bool vehicles_tick(const Params*, V2) { return false; }

bool vehicles_any_active() {
    const Vehicles& v = vehicles;
    if (!v.tank_shells.empty()) return true;
    for (const Vehicle& h : v.list)
        if (h.alive) return true;
    for (const Apc& a : v.apcs)
        if (a.alive && a.kind != Apc_Kind::Bus) return true;
    return false;
}

void vehicles_clear() {
    Vehicles& v = vehicles;
    v.list.clear();
    v.apcs.clear();
    v.zgrid = Grid{};
    v.apc_scratch.search = Apc_Search{};
    v.apc_scratch.rr = 0;
    v.apc_scratch.cur.clear();
    v.apc_scratch.next.clear();
    v.bus_picks.clear();
    v.bus_gone.clear();
    v.apc_dry.clear();
    v.medevacs.clear();
    v.medevac_gone.clear();
    v.seek_bins.clear();
    v.tank_shells.clear();
    v.tank_blasts.clear();
}

void vehicles_free() { vehicles = Vehicles{}; }
