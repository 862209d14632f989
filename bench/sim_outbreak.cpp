// A whole tick of a moving, spreading outbreak at 100k and 300k units, with
// one thread and with every core: ns per unit-tick and the parallel speed-up
// (of the all-core run over the one-thread run just before it), and in the
// same run the steering fields on their own: the move phase (the move pass
// with the zombie steering, and the separation push) per unit, the flock and
// prey publish per cell, the four field samples per zombie and a whole
// pursuit search per node reached; the scent and danger updates and the
// crowd publish per cell; with a walled safe zone laid on the city (its east
// half breached behind an inner gate, corridors and hold circles outside),
// the evacuation fields' rebuild and the home and refuge fields' whole search
// per cell of their windows; and the flow field's layout and full search on
// the bundled city, in ms.
#include <benchmark/benchmark.h>
#include "block_city.h"
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include "config/config.h"
#include "install/map_world.h"
#include "map/osm.h"
#include "sim/field_samples.h"
#include "sim/flock.h"
#include "sim/flow.h"
#include "sim/danger.h"
#include "sim/evac.h"
#include "sim/homefield.h"
#include "sim/scent.h"
#include "sim/pursuit.h"
#include "sim/params.h"
#include "sim/sim_driver.h"
#include "sim/units.h"
#include "sim/worker_pool.h"
#include "world/buildings.h"
#include "world/sealing.h"
#include "world/walls.h"
#include "world/world_config.h"

namespace {

i64 all_cores() {
    i64 n = (i64)std::thread::hardware_concurrency();
    return n > 2 ? n - 1 : 1;  // pool threads besides the calling one
}

i64 now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Blocks of 56 m on an 80 m street grid over a world sized to the crowd.
V2 block_city(i64 units_n) {
    f32 side = std::sqrt((f32)units_n * 60.0f);  // about 60 m2 of world per unit
    V2 world{side, side};
    lay_block_city(world);
    return world;
}

// Civilians on open ground with one zombie in twenty.
void seed_outbreak(V2 world, i64 n) {
    units_reset();
    flow_free(&units.flow);
    units.roll_seed = 3;
    u32 s = 42;
    const Buildings* b = &buildings;
    while (units.count < n) {
        V2 p{(f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * world.x,
             (f32)(xorshift32_next(s) >> 8) * (1.0f / 16777216.0f) * world.y};
        i64 c = (i64)(p.y * b->inv_cell) * b->cols + (i64)(p.x * b->inv_cell);
        if (b->cells[(size_t)c] != Cell_Open) continue;
        append_unit(p, units.count % 20 == 0 ? Kind::Zombie : Kind::Civilian, 10);
    }
    units_recount();
}

std::map<i64, f64> one_thread_ns;  // units -> ns per unit-tick on one thread

// The steering fields' updates on the settled outbreak, each timed alone.
void time_fields(benchmark::State& state, V2 world, const Params& p) {
    Units& u = units;
    const i64 reps = 5;
    auto publish = [&](auto* g, f32 cell, auto begin, auto flush) {
        i64 ns = 0;
        for (i64 r = 0; r < reps; r++) {
            begin(g, world, cell);
            i64 t0 = now_ns();
            flush(g, &sim_pool);
            ns += now_ns() - t0;
        }
        return (f64)ns / (f64)reps / (f64)std::max<i64>(g->cols * g->rows, 1);
    };
    state.counters["flock_publish_ns_per_cell"] = publish(&u.flock, p.flock_cell_size, flock_dep_begin, flock_dep_flush);
    state.counters["prey_publish_ns_per_cell"] = publish(&u.prey, p.flock_chase_radius, prey_dep_begin, prey_dep_flush);
    // The move pass's look-ups, on the calling thread.
    i64 t0 = now_ns(), calls = 0;
    f32 sink = 0;
    for (i64 i = 0; i < u.count; i++) {
        if (u.kinds[(size_t)i] != Kind::Zombie) continue;
        V2 q = u.positions[(size_t)i], d;
        Flock_Sample fs = flock_sample(&u.flock, q);
        Prey_Sample ps = prey_sample(&u.prey, q, p.flock_chase_radius);
        if (scent_gradient(&u.scent, q, &d)) sink += d.x;
        if (danger_flee_dir(&danger, q, &d)) sink += d.y;
        sink += fs.heading.x + ps.count;
        calls++;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["samples_ns_per_zombie"] = (f64)(now_ns() - t0) / (f64)std::max<i64>(calls, 1);
    // A whole pursuit search from every zombie (no officer: 16 levels round them).
    Pursuit f;
    i64 ns = 0, reached = 0;
    for (i64 r = 0; r < reps; r++) {
        pursuit_reset(&f);
        i64 t1 = now_ns();
        pursuit_update(&f, &u, &buildings, world, p.flow_cell_size, false);
        ns += now_ns() - t1;
    }
    for (u16 d : f.dist) reached += d != 0xFFFF;
    state.counters["pursuit_ns_per_node"] = (f64)ns / (f64)reps / (f64)std::max<i64>(reached, 1);
}

// Nanoseconds per item of `reps` timed runs over n items.
f64 ns_per(i64 ns, i64 reps, i64 n) { return (f64)ns / (f64)reps / (f64)std::max<i64>(n, 1); }

// The danger and scent updates and the crowd publish, each forced to run,
// per cell of their grids.
void time_grid_updates(benchmark::State& state, V2 world, const Params& p) {
    Units& u = units;
    const i64 reps = 5;
    i64 danger_ns = 0, scent_ns = 0, crowd_ns = 0;
    for (i64 r = 0; r < reps; r++) {
        danger.dep_active = true, danger.coarse = true;
        danger.pending_edt = 1.0f / std::max(p.danger_update_hz, 1.0f);
        i64 t0 = now_ns();
        danger_update(&p);
        danger_ns += now_ns() - t0;
        // An update due this tick, with the civilians' and officers' deposits
        // listed per worker slot as the move pass lists them.
        u.scent.acc = (p.scent_update_hz > 0 ? 1.0f / p.scent_update_hz : 0.0f) - 1.0f / 30.0f;
        scent_window(&p);
        if (u.scent.dep_active) {
            i64 slots = std::min<i64>(sim_pool.threads + 1, SCENT_SLOTS);
            for (i64 i = 0; i < u.count; i++) {
                Kind k = u.kinds[(size_t)i];
                if (k != Kind::Civilian && k != Kind::Police) continue;
                i64 c = scent_cell_of(&u.scent, u.positions[(size_t)i]);
                scent_acc_flush_slot(&u.scent, &u.scent.touched[i * slots / u.count], c, 1);
            }
        }
        t0 = now_ns();
        scent_update(&u.scent, &u, &p, &sim_pool);
        scent_ns += now_ns() - t0;
        flock_dep_begin(&u.crowd, world, p.crowd_cell_size);
        t0 = now_ns();
        flock_dep_flush(&u.crowd, &sim_pool);
        crowd_ns += now_ns() - t0;
    }
    state.counters["danger_update_ns_per_cell"] = ns_per(danger_ns, reps, danger.cols * danger.rows);
    state.counters["scent_update_ns_per_cell"] = ns_per(scent_ns, reps, u.scent.cols * u.scent.rows);
    state.counters["crowd_publish_ns_per_cell"] = ns_per(crowd_ns, reps, u.crowd.cols * u.crowd.rows);
}

// A safe zone walled along the streets over the middle of the block city,
// split by an inner wall whose east part is breached; gates west, north and
// south into the standing part, east into the breached one and through the
// inner wall; three corridors leading to the standing part's gates and three
// hold circles outside.
void lay_safety(V2 world) {
    Buildings* b = &buildings;
    auto street = [](f32 v) { return 80.0f * std::round(v / 80.0f); };
    const f32 lo = street(0.3f * world.x), hi = street(0.7f * world.x), mid = street(0.5f * world.x);
    const f32 half = 0.5f * (lo + hi), west = 0.5f * (lo + mid);
    Wall_Seg segs[] = {{{lo, lo}, {hi, lo}, 1, 0, 0}, {{hi, lo}, {hi, hi}, 1, 0, 0}, {{hi, hi}, {lo, hi}, 1, 0, 0},
                       {{lo, hi}, {lo, lo}, 1, 0, 0}, {{mid, lo}, {mid, hi}, 1, 0, 0}};
    barricade_add(b, segs, 60);
    Safe_Cells& sc = b->safe;
    i64 c0 = (i64)(lo * b->inv_cell) + 1, c1 = (i64)(hi * b->inv_cell), cm = (i64)(mid * b->inv_cell);
    sc.x0 = sc.y0 = c0;
    sc.w = sc.h = c1 - c0;
    sc.inside.assign((size_t)((sc.w * sc.h + 63) / 64), 0);
    sc.calm = sc.inside;
    for (i64 k = 0; k < sc.w * sc.h; k++) {
        bit_set(sc.inside, k);
        if (sc.x0 + k % sc.w <= cm) bit_set(sc.calm, k);
    }
    sc.gen += 1;
    gate_plan.gate_spots = {{lo, half}, {west, hi}, {west, lo}, {hi, half}, {mid, half}};
    gate_plan.gates_dirty = true;
    gates_mark();
    f32 w = config.evac_corridor_width;
    evac_place_corridor(b, {lo - 300, half}, {lo - 20, half}, w, 1);
    evac_place_corridor(b, {west, hi + 300}, {west, hi + 20}, w, 1);
    evac_place_corridor(b, {west, lo - 300}, {west, lo - 20}, w, 1);
    for (V2 c : {V2{lo - 200, lo - 200}, V2{hi + 200, hi + 200}, V2{lo - 100, half + 100}})
        evac_place_hold(b, c, c + V2{50, 0}, config.evac_hold_radius_max, config.evac_hold_attract_factor, 1);
}

// The evacuation fields rebuilt whole, and the home and refuge fields searched
// whole, each per cell of the windows they cover.
void time_safety_fields(benchmark::State& state, V2 world, const Params& p) {
    lay_safety(world);
    Buildings* b = &buildings;
    const i64 reps = 5;
    i64 evac_ns = 0, evac_cells = 0;
    for (i64 r = 0; r < reps; r++) {
        b->evac_field_sig = b->evac_hold_sig = 0;  // rebuild every zone's field
        i64 t0 = now_ns();
        evac_field_update(b);
        evac_ns += now_ns() - t0;
    }
    i64 evac_built = 0;
    for (const Evac_Field& f : b->evac_fields) evac_cells += f.w * f.h, evac_built += f.built;
    state.counters["evac_fields_ns_per_cell"] = ns_per(evac_ns, reps, evac_cells);
    state.counters["evac_fields_built"] = (f64)evac_built;
    for (bool refuge : {false, true}) {
        Home_Field f;
        f.refuge = refuge;
        i64 ns = 0;
        bool built = true;
        for (i64 r = 0; r < reps; r++) {
            i64 t0 = now_ns();
            if (home_begin(&f, b, refuge ? nullptr : &units.specials, &p))
                while (!home_run(&f, b, INT64_MAX / 2)) {}
            ns += now_ns() - t0;
            built = built && f.pending >= 0 && !f.back.dist.empty();
        }
        std::string name = refuge ? "refuge" : "home";
        state.counters[name + "_field_ns_per_cell"] = ns_per(ns, reps, (i64)f.back.dist.size());
        state.counters[name + "_field_cells"] = built ? (f64)f.back.dist.size() : 0;
    }
    gate_plan = Gate_Plan{};
}

void BM_OutbreakTick(benchmark::State& state) {
    i64 n = state.range(0);
    bool parallel = state.range(1) != 0;
    sim_thread_stop();
    sim_pool_init_with(parallel ? all_cores() : 1, false);
    config_defaults(config);
    Params p = params_from_config();
    p.horde_coordination = 0.85f;
    V2 world = block_city(n);
    seed_outbreak(world, n);
    danger_build(&danger, world, config.danger_cell_size);
    for (int t = 0; t < 60; t++) {  // the flow field and the grids settle in
        sim_half_step(world, &p);
        sim_half_step(world, &p);
    }
    i64 work = 0, crowded = 0;
    i64 move0 = sim_stepper.phase_ns[Phase_Move];
    for (auto _ : state) {
        i64 t0 = now_ns();
        sim_half_step(world, &p);
        sim_half_step(world, &p);
        work += now_ns() - t0;
        crowded += pool_crowded(&sim_pool);
    }
    f64 ticks = (f64)std::max<i64>(state.iterations(), 1);
    state.counters["move_phase_ns_per_unit"] = (f64)(sim_stepper.phase_ns[Phase_Move] - move0) / ticks / (f64)n;
    time_fields(state, world, p);
    time_grid_updates(state, world, p);
    time_safety_fields(state, world, p);
    f64 per = state.iterations() ? (f64)work / (f64)state.iterations() / (f64)n : 0;
    state.counters["ns_per_unit_tick"] = per;
    state.counters["threads"] = (f64)(sim_pool.threads + 1);
    state.counters["zombies"] = (f64)units.n_zombie;
    // Share of the ticks after which the pool saw its threads kept waiting
    // for cores by other work: a speed-up taken then says little.
    if (parallel) state.counters["crowded"] = (f64)crowded / (f64)std::max<i64>(state.iterations(), 1);
    if (!parallel) one_thread_ns[n] = per;
    else if (one_thread_ns.count(n) && per > 0) state.counters["speedup"] = one_thread_ns[n] / per;
    danger_free(&danger);
    sim_thread_stop();
    sim_pool_destroy();
}

// The bundled city's obstacle grid, from the game folder beside the build.
bool bundled_city(V2* world) {
    static Osm_Map map;
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        for (const char* path : {"game/maps/neubrandenburg.map", "../game/maps/neubrandenburg.map"})
            if ((ok = cache_read(path, false, &map).ok)) break;
    }
    if (!ok) return false;
    static bool finished = false;
    Par_Runner pool = pool_runner(&sim_pool);
    if (!finished) map_finish(&map, Map_Finish_Settings{}, pool), finished = true;
    buildings_free(&buildings);
    buildings_install(&buildings, map, pool);
    buildings_seal_grid(&buildings, 0, pool);
    *world = {map.size[0], map.size[1]};
    return true;
}

void BM_FlowBuildCity(benchmark::State& state) {
    bool parallel = state.range(0) != 0;
    sim_thread_stop();
    sim_pool_init_with(parallel ? all_cores() : 1, false);
    V2 world;
    if (!bundled_city(&world)) {
        state.SkipWithError("the bundled city map was not found (build demo_maps)");
        sim_thread_stop();  // a simulation thread left running aborts the exit
        sim_pool_destroy();
        return;
    }
    config_defaults(config);
    Params p = params_from_config();
    seed_outbreak(world, 20000);
    Flow f;
    f64 layout_ms = 0, search_ms = 0;
    for (auto _ : state) {
        i64 t0 = now_ns();
        flow_build(&f, &buildings, world, p.flow_cell_size, &sim_pool, false);
        i64 t1 = now_ns();
        flow_start(&f, &units, &p, &sim_pool);
        f.pending = f.open_count + 1;
        flow_expand(&f);
        flow_swap_if_done(&f);
        i64 t2 = now_ns();
        layout_ms += (f64)(t1 - t0) * 1e-6;
        search_ms += (f64)(t2 - t1) * 1e-6;
    }
    f64 it = (f64)std::max<i64>(state.iterations(), 1);
    state.counters["layout_ms"] = layout_ms / it;
    state.counters["search_ms"] = search_ms / it;
    state.counters["nodes"] = (f64)f.n_nodes;
    state.counters["mixed_cells"] = (f64)f.mixed_cells;
    buildings_free(&buildings);
    sim_thread_stop();
    sim_pool_destroy();
}

}  // namespace

// A fixed number of ticks, so the one-thread and the all-core runs time the same outbreak.
BENCHMARK(BM_OutbreakTick)
    ->ArgsProduct({{100000, 300000}, {0, 1}})
    ->ArgNames({"units", "parallel"})
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlowBuildCity)->Arg(0)->Arg(1)->ArgName("parallel")->Unit(benchmark::kMillisecond);
