// Headless simulation runner: builds a small test city, seeds a crowd, runs
// ticks on the worker pool and prints the figures and the per-tick state hash
// every 30 ticks, so runs with different thread counts can be compared.
//
//   sim_run [--units N] [--zombies Z] [--ticks T] [--threads W] [--seed S] [--own-thread]
//           [--map FILE.map [--cache DIR] [--battles N]] [--procedural] [--stage siege] [--guns N]
//           [--officers N] [--dump FILE.state] [--mosh P]
//
// --map installs that map file as a stage start would (crop, obstacle grid from
// the bake cache in DIR/grid or baked into it, world build, crowd seeding) and
// prints the install figures before the ticks; --procedural installs the
// generated city of the [city] keys. Either way the crowd is the seeded
// civilians (--units is not used) and --zombies adds an outbreak among them.
// --stage siege lays its stage on the test city.
// --battles N (with --map) plays N battles one after another in this process,
// each from the same seed: the second puts the world back from the snapshot
// the install took, as a retry does, the third installs the map afresh, and
// so on alternately. Each battle's lines follow a header line; every later
// battle's state hash is compared with the first battle's at every tick, and
// a closing line per battle says whether they all agreed (exit code 3 when
// one did not).
// Without --zombies the crowd is a mix of every kind; with it, N civilians (a
// few of them officers) and an outbreak of Z zombies among them.
// W is the worker_threads setting: 0 sizes the pool from the processor, 1 runs
// without a pool. --own-thread hands every tick to the simulation thread.
// --stage siege (on the test city) adds a walled zone with the horde leaning on its walls, a
// fire bomb in a crowded park and a stun-gas cloud on one wall, so the run
// goes through the wall, fire and gas paths of the tick.
//
// --guns N places N units of each gun kind before the first tick, by this
// rule: the kinds in the order garrison, Turret, railgun, sniper, mortar,
// mine, battleship take turns, and the k-th gun of all (k from 0) goes to
// building trunc((k + 0.5) * B / (7 N)) of the B buildings, so they spread
// evenly over the building list; a garrison holds that building, a mine lies
// on the open cell nearest its centre, a battleship on the water cell nearest
// it (within 2 km; none when there is no water that near), facing +x, every
// other kind stands on its stand point with the building's reach past it as
// its roof pad. Snipers and railguns face the
// zombie nearest them when placed. Each gun then takes its magazines as a
// battle start gives them. Every 30 ticks a "guns" line follows the "tick"
// line: shots/hits/kills of each weapon, the officers' kills, the guns out of
// ammunition, the blasts on buildings and the buildings levelled, the units
// fallen with them, the walls chewed and the wall cells broken, the units
// spawned (and the spawns skipped) and the civilians converted.
//
// --officers N places N officers before the first tick, by this rule: the
// k-th (k from 0) stands on the open cell nearest the centre of building
// trunc((k + 0.5) * B / N) of the B buildings; even k are police from a
// station, odd k paratroopers; all seek the horde on their own, and every
// fourth (k % 4 == 3) first walks an ordered A* path to the world's centre.
// Every 30 ticks an "officers" line follows: officers alive, their kills and
// rounds, those on an ordered path, those walled in by their own zone, and the
// mean distance of the placed officers still standing from where they started.
//
// --dump FILE.state writes the state dump at the end (after the last
// battle) and prints its size and layout hash.
//
// --mosh P forces mosh pits outside a campaign: the [mosh_pit] settings
// buffer_stages 0 and chance_percent_last_stage P, so every start check rolls
// a pit at P percent.
//
// Ticks per second time the steps alone (the reports, the distance figures
// and the hashes run outside the clock) and leave out the ticks up to the
// first spatial sort, which is the first to touch the sort's scratch arrays;
// ns per unit per tick divides that time by the units present at the start of
// each timed tick. The cpu figure is the same for the process's CPU time, all
// threads summed (spinning pool threads included): on one thread it is the
// work of a tick even on a machine busy with other programs.
// The distance figures: civ_zombie_m is the mean distance of all civilians
// from their nearest zombie; the far, calm ones set it, and it falls as the
// horde spreads. The flight shows in the civilians that stood within 60 m of
// a zombie at tick 0 and are still civilians (neither bitten nor turning;
// near_civs counts them): near_zombie_m is their mean distance from their
// nearest zombie, new zombies included, and away_m how far on average they
// moved straight away from the zombie that was nearest at tick 0. Without
// flight away_m stays near 0 (they stroll every way alike), while
// near_zombie_m grows somewhat anyway as the zombies walk off their spawn
// points.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>
#include "config/config.h"
#include "core/hash.h"
#include "core/sin_cos.h"
#include "core/str_cat.h"
#include "world/buildings.h"
#include "install/install.h"
#include "install/worldsnap.h"
#include "campaign/planning_reset.h"
#include "map/dedupe.h"
#include "world/fire.h"
#include "world/hazards.h"
#include "world/sealing.h"
#include "world/walls.h"
#include "sim/astar.h"
#include "sim/danger.h"
#include "sim/flow.h"
#include "sim/grids.h"
#include "sim/params.h"
#include "planning/garrison.h"
#include "planning/sim_lookups.h"
#include "sim/placed_units.h"
#include "sim/spawn.h"
#include "sim/sim_driver.h"
#include "sim/state_hash.h"
#include "sim/statedump.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "sim/worker_pool.h"
#include "shell/install_frame.h"

namespace {

struct Run_Args {
    i64 units = 20000;
    i64 zombies = -1;  // -1: the mixed crowd
    const char* map = nullptr;
    i64 ticks = 300;
    i64 threads = 0;
    u32 seed = 1;
    bool own_thread = false;
    bool siege = false;  // --stage siege
    const char* cache = nullptr;
    bool procedural = false;
    i64 battles = 1;
    i64 guns = 0;
    i64 officers = 0;
    i64 vehicles = 0;  // ground vehicles dropped at the start, kinds in turn
    const char* dump = nullptr;
    i64 mosh = -1;     // --mosh: forced pit chance in percent; -1 leaves the settings
};

bool parse_args(int argc, char** argv, Run_Args* a) {
    for (int i = 1; i < argc; i++) {
        const char* k = argv[i];
        if (std::strcmp(k, "--own-thread") == 0) {
            a->own_thread = true;
            continue;
        }
        if (std::strcmp(k, "--procedural") == 0) {
            a->procedural = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        if (std::strcmp(k, "--map") == 0) {
            a->map = argv[++i];
            continue;
        }
        if (std::strcmp(k, "--dump") == 0) {
            a->dump = argv[++i];
            continue;
        }
        if (std::strcmp(k, "--cache") == 0) {
            a->cache = argv[++i];
            continue;
        }
        if (std::strcmp(k, "--stage") == 0) {
            if (std::strcmp(argv[++i], "siege") != 0) return false;
            a->siege = true;
            continue;
        }
        char* end = nullptr;
        long long v = std::strtoll(argv[++i], &end, 10);
        if (!end || *end != 0) return false;
        if (std::strcmp(k, "--units") == 0 && v >= 0) a->units = v;
        else if (std::strcmp(k, "--zombies") == 0 && v >= 0) a->zombies = v;
        else if (std::strcmp(k, "--ticks") == 0 && v >= 0) a->ticks = v;
        else if (std::strcmp(k, "--threads") == 0) a->threads = v;
        else if (std::strcmp(k, "--seed") == 0) a->seed = (u32)v;
        else if (std::strcmp(k, "--battles") == 0 && v >= 1) a->battles = v;
        else if (std::strcmp(k, "--guns") == 0 && v >= 0) a->guns = v;
        else if (std::strcmp(k, "--officers") == 0 && v >= 0) a->officers = v;
        else if (std::strcmp(k, "--mosh") == 0 && v >= 0 && v <= 100) a->mosh = v;
        else if (std::strcmp(k, "--vehicles") == 0 && v >= 0 && v <= 64) a->vehicles = v;
        else return false;
    }
    return true;
}

// The block with corner (x, y) is a park.
bool park_block(f32 x, f32 y) { return ((i64)(x / 80) + 3 * (i64)(y / 80)) % 7 == 3; }

// Blocks of 56 x 56 m buildings on an 80 m street grid, with a park every few blocks.
void build_test_city(V2 world) {
    Buildings* b = &buildings;
    buildings_grid_alloc(b, world);
    std::vector<Rect> rects;
    for (f32 y = 12; y + 56 < world.y; y += 80) {
        for (f32 x = 12; x + 56 < world.x; x += 80) {
            if (park_block(x, y)) continue;
            rects.push_back(Rect{{x, y}, {x + 56, y + 56}});
        }
    }
    for (const Rect& r : rects) {
        for (i64 cy = (i64)(r.min.y * b->inv_cell); cy < (i64)(r.max.y * b->inv_cell) && cy < b->rows; cy++)
            for (i64 cx = (i64)(r.min.x * b->inv_cell); cx < (i64)(r.max.x * b->inv_cell) && cx < b->cols; cx++)
                b->cells[(size_t)(cy * b->cols + cx)] = Cell_Building;
    }
    buildings_setup_meta(b, rects);
}


bool open_at(V2 p) {
    const Buildings* b = &buildings;
    i64 cx = (i64)(p.x * b->inv_cell), cy = (i64)(p.y * b->inv_cell);
    if (cx < 0 || cy < 0 || cx >= b->cols || cy >= b->rows) return false;
    return b->cells[(size_t)(cy * b->cols + cx)] == Cell_Open;
}

V2 random_open_point(V2 world, u32* s) {
    for (;;) {
        V2 p{(f32)(xorshift32_next(*s) >> 8) * (1.0f / 16777216.0f) * world.x,
             (f32)(xorshift32_next(*s) >> 8) * (1.0f / 16777216.0f) * world.y};
        if (open_at(p)) return p;
    }
}

// A crowd laid only from the seed: mostly civilians with some zombies,
// officers, corpses and guns, or (zombies >= 0) civilians with a few officers
// and that many zombies.
void seed_crowd(V2 world, i64 n, i64 zombies, u32 seed) {
    u32 s = seed ? seed : 1;
    sim_battle_reset();
    units.roll_seed = seed;
    for (i64 placed = 0; placed < n; placed++) {
        V2 p = random_open_point(world, &s);
        u32 r = xorshift32_next(s) % 100;
        Kind k = r < 80 ? Kind::Civilian : r < 92 ? Kind::Zombie : r < 95 ? Kind::Police : r < 99 ? Kind::Corpse : Kind::Sniper;
        if (zombies >= 0) k = r < 98 ? Kind::Civilian : Kind::Police;
        append_unit(p, k, k == Kind::Zombie ? 10.0f : k == Kind::Corpse ? 5.0f : 0.0f);
    }
    for (i64 z = 0; z < zombies; z++) append_unit(random_open_point(world, &s), Kind::Zombie, 10.0f);
    units_recount();
}

f32 draw(u32* s) { return (f32)(xorshift32_next(*s) >> 8) * (1.0f / 16777216.0f); }

// The siege stage over the crowd: a square zone walled along the streets from
// (80, 80) to (400, 400) with weak walls and a zombie on nearly every cell
// outside them, people inside, the park in the zone (92..148, 252..308)
// crowded and set alight (every park carries greenspace fuel), and a
// stun-gas cloud on the north wall.
void stage_siege(V2 world, Params* params, u32 seed) {
    const f32 lo = 80, hi = 400;
    Wall_Seg segs[] = {{{lo, lo}, {hi, lo}, 1, 0, 0},
                       {{hi, lo}, {hi, hi}, 1, 0, 0},
                       {{hi, hi}, {lo, hi}, 1, 0, 0},
                       {{lo, hi}, {lo, lo}, 1, 0, 0}};
    barricade_add(&buildings, segs, 60);
    params->barricade_decay_per_zombie_second = 30;

    std::vector<std::vector<V2>> parks;
    for (f32 y = 12; y + 56 < world.y; y += 80)
        for (f32 x = 12; x + 56 < world.x; x += 80)
            if (park_block(x, y)) parks.push_back({{x, y}, {x + 56, y}, {x + 56, y + 56}, {x, y + 56}});
    std::vector<std::span<const V2>> rings(parks.begin(), parks.end());
    fire_fuel_build(&units.hazards.spread, &buildings, rings, world);

    u32 s = seed * 2654435761u + 17;
    for (i64 i = 0; i < 4000; i++) {
        // In the row of cells just outside a wall.
        f32 along = lo + draw(&s) * (hi - lo), off = 0.2f + draw(&s) * 1.6f;
        i64 side = i % 4;
        V2 p = side == 0 ? V2{along, lo - off} : side == 1 ? V2{hi + 2 + off, along}
             : side == 2 ? V2{along, hi + 2 + off} : V2{lo - off, along};
        append_unit(p, Kind::Zombie, 10);
    }
    for (i64 i = 0; i < 3000; i++) {
        V2 p = i % 2 ? V2{94 + draw(&s) * 52, 254 + draw(&s) * 52}
                     : V2{lo + 4 + draw(&s) * (hi - lo - 8), lo + 4 + draw(&s) * (hi - lo - 8)};
        bool z = i % 10 == 0;
        if (open_at(p)) append_unit(p, z ? Kind::Zombie : Kind::Civilian, z ? 10.0f : 0.0f);
    }
    units_recount();
    hazard_add(&units.hazards, Haz_Kind::Fire, {120, 280}, 10, 20, world, -1, Kill_Source::Bomber);
    hazard_add(&units.hazards, Haz_Kind::Gas, {240, lo}, 14, 20, world, -1, Kill_Source::Fire);
}

// One hash over what an install builds (grid, water depth, fields, tables,
// crowd), so a change to how it is built can show it built the same.
u64 install_digest() {
    u64 h = HASH_SEED_GRID;
    auto add = [&h](const auto& v) {
        h = hash_bytes(v.data(), v.size() * sizeof(v[0]), h ^ (u64)v.size());
    };
    const Buildings* b = &buildings;
    add(b->cells), add(b->bridge), add(b->outline), add(b->edge_bits), add(b->fp_start), add(b->fp_verts);
    add(install_world.water_depth.depth);
    const Flow& f = units.flow;
    add(f.open), add(f.cell_aux), add(f.xaux), add(f.mix_patch), add(f.mix_base), add(f.xl), add(f.dist);
    for (const Flow_Aux& x : f.aux) h = hash_bytes(&x, sizeof x, h);
    add(units.scent.score), add(units.scent.act);
    add(units.swim.open), add(units.swim.shore_ci), add(units.swim.shore_wc);
    const Fire_Spread& fs = units.hazards.spread;
    h = hash_bytes(&fs.cells, sizeof fs.cells, h);
    for (const auto& t : fs.tiles)
        if (t) h = hash_bytes(t.get(), sizeof *t, h);
    add(units.positions), add(units.kinds);
    return h;
}

// Installs the map file (or the generated city) and prints the install figures.
bool install_for_run(const Run_Args& a, V2* world) {
    Install_Result fig;
    if (a.map) {
        Osm_Map m;
        Map_Read_Result rr = cache_read(a.map, false, &m);
        if (!rr.ok) {
            std::fprintf(stderr, "sim_run: cannot read %s: %s\n", a.map, rr.error.c_str());
            return false;
        }
        // As a stage start does: maps outside the game's folder are de-duplicated.
        if (std::strncmp(a.map, "maps/", 5) != 0) osm_dedupe_buildings(&m);
        i64 read_buildings = (i64)m.buildings.size();
        set_pending_map_path(a.map);
        osm_install_now(&m, &fig);
        osm_map_destroy(&m);
        std::printf("map %s: %" PRId64 " buildings\n", a.map, read_buildings);
    } else {
        auto t0 = std::chrono::steady_clock::now();
        fresh_planning_reset();
        fig.bake = Bake_Outcome::No_Path;
        std::printf("generated city in %.1f ms\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    *world = install_world.world_size;
    const Buildings* b = &buildings;
    i64 kinds[8] = {};
    i64 decks = 0;
    for (size_t i = 0; i < b->cells.size(); ++i) {
        kinds[b->cells[i] & 7] += 1;
        decks += bit_get(b->bridge, (i64)i);
    }
    static const char* const bake_names[] = {"no file (built from the map)", "cache hit", "baked and cached",
                                             "cache window unfit (built from the map)"};
    std::printf("install: world %.0fx%.0f m, grid %" PRId64 "x%" PRId64 ", bake %s\n", world->x, world->y, b->cols,
                b->rows, bake_names[(int)fig.bake]);
    // The same figures as world_build prints for the finished map.
    std::printf("install: cells open %" PRId64 " building %" PRId64 " wall %" PRId64 " water %" PRId64
                " sealed %" PRId64 " bridge-deck %" PRId64 "; %" PRId64 " sealed pockets\n",
                kinds[Cell_Open], kinds[Cell_Building], kinds[Cell_Wall], kinds[Cell_Water], kinds[Cell_Sealed], decks,
                buildings_sealed_regions(b));
    std::printf("install: %zu buildings, %" PRId64 " civilians seeded (potential %" PRId64 ")\n", b->rects.size(),
                units.n_civilian, install_world.civilians_potential);
    std::printf("install: digest %016" PRIx64 "\n", install_digest());
    if (a.map) {
        std::printf("install: ms");
        for (i64 k = 0; k < INSTALL_TIMED_STEPS; ++k) std::printf(" %s %.1f", install_timed_names[k], fig.ms[k]);
        std::printf("\n");
    }
    return true;
}

// The outbreak laid on an installed or restored crowd: the same zombies in
// the same places for the same seed.
void add_outbreak(const Run_Args& a, V2 world) {
    if (a.zombies <= 0) return;
    u32 s = a.seed ? a.seed : 1;
    for (i64 z = 0; z < a.zombies; z++) append_unit(random_open_point(world, &s), Kind::Zombie, 10.0f);
    units_recount();
}

// The zombies binned for the distance figures, their positions copied out in
// the grid's order so a cell's zombies lie side by side. The cells are sized
// to hold about two zombies each: a civilian's search then reads a few dozen
// zombies whether the horde is a few thousand or most of the crowd.
struct Zombie_Cells {
    Grid g;
    std::vector<f32> xs, ys;
};
const Zombie_Cells& zombie_cells(V2 world) {
    static Zombie_Cells z;
    f32 area = std::max(world.x, 1.0f) * std::max(world.y, 1.0f);
    f32 cell = std::clamp(std::sqrt(area * 2.0f / (f32)std::max<i64>(units.n_zombie, 1)), 2.0f, 4096.0f);
    grid_rebuild_serial(z.g, units, kind_bit((u8)Kind::Zombie), world, cell);
    z.xs.resize(z.g.order.size());
    z.ys.resize(z.g.order.size());
    for (size_t s = 0; s < z.g.order.size(); s++) {
        V2 p = units.positions[(size_t)z.g.order[s]];
        z.xs[s] = p.x, z.ys[s] = p.y;
    }
    return z;
}

// The nearest zombie to p: rings searched outward until no nearer zombie
// can lie beyond them.
struct Nearest {
    f32 dist = INFINITY;
    V2 at{0, 0};
};
Nearest nearest_zombie(const Zombie_Cells& zc, V2 p) {
    const Grid& g = zc.g;
    const f32* xs = zc.xs.data();
    const f32* ys = zc.ys.data();
    const i32* starts = g.starts.data();
    i64 c = grid_cell_of(g, p);
    i64 cx = c % g.cols, cy = c / g.cols;
    f32 best = INFINITY;
    i32 at = -1;
    for (i64 r = 0; r <= std::max(g.cols, g.rows); r++) {
        // A zombie in ring r lies at least r - 1 cells away.
        f32 least = (f32)std::max<i64>(r - 1, 0) * g.cell_size;
        if (least * least > best) break;
        for (i64 y = std::max<i64>(cy - r, 0); y <= std::min(cy + r, g.rows - 1); y++) {
            bool edge = y == cy - r || y == cy + r;
            for (i64 x = cx - r; x <= cx + r; x += (edge || r == 0) ? 1 : 2 * r) {
                if (x < 0 || x >= g.cols) continue;
                i64 k = y * g.cols + x;
                for (i32 s = starts[k]; s < starts[k + 1]; s++) {
                    f32 dx = xs[s] - p.x, dy = ys[s] - p.y;
                    f32 d2 = dx * dx + dy * dy;
                    if (d2 < best) best = d2, at = s;
                }
            }
        }
    }
    Nearest n;
    n.dist = std::sqrt(best);
    if (at >= 0) n.at = V2{xs[at], ys[at]};
    return n;
}

// The civilians that stood within NEAR_M of a zombie when the run started:
// where each stood and the way straight away from that zombie.
constexpr f32 NEAR_M = 60;
struct Near_Civ {
    i64 id;
    V2 start, away;
};
std::vector<Near_Civ> near_civs;

struct Distances {
    f64 all = 0;     // civ_zombie_m
    f64 near = 0;    // near_zombie_m
    f64 away = 0;    // away_m
    i64 n_near = 0;  // near_civs
};

// The distance figures (0 where either side is missing); the first call picks
// the near civilians. Each civilian's distance is found once, by row, and the
// near civilians' figure reads it back.
Distances civilian_zombie_distances(V2 world, bool pick) {
    Distances d;
    if (units.n_zombie == 0 || units.n_civilian == 0) return d;
    const Zombie_Cells& zc = zombie_cells(world);
    static std::vector<f32> dist;
    dist.resize((size_t)units.count);
    i64 n = 0;
    for (i64 i = 0; i < units.count; i++) {
        if (units.kinds[(size_t)i] != Kind::Civilian) continue;
        V2 p = units.positions[(size_t)i];
        Nearest z = nearest_zombie(zc, p);
        dist[(size_t)i] = z.dist;
        d.all += z.dist;
        n++;
        if (pick && z.dist <= NEAR_M && z.dist > 0)
            near_civs.push_back({units.ids[(size_t)i], p, (p - z.at) * (1.0f / z.dist)});
    }
    d.all /= (f64)n;
    for (const Near_Civ& c : near_civs) {
        i64 r = unit_index(c.id);
        if (r < 0 || units.kinds[(size_t)r] != Kind::Civilian || units.converting[(size_t)r]) continue;
        V2 p = units.positions[(size_t)r];
        d.near += dist[(size_t)r];
        d.away += v2_dot(p - c.start, c.away);
        d.n_near++;
    }
    if (d.n_near) d.near /= (f64)d.n_near, d.away /= (f64)d.n_near;
    return d;
}

// CPU time of every thread of the process: on a machine busy with other work
// the wall time says little, while one thread's CPU time still shows its work.
f64 process_cpu_secs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (f64)ts.tv_sec + (f64)ts.tv_nsec * 1e-9;
}

State_Hash_Inputs hash_inputs(u64 grid_hash) {
    State_Hash_Inputs in;
    in.bldg_dmg = buildings.bldg_dmg;
    for (const Barricade& w : buildings.barricades) in.wall_cells.push_back(w.cell_hp);
    in.clock = (f32)units.tick / 30.0f;
    in.grid_hash = grid_hash;
    return in;
}

// The world of battle k (0-based): the first and every second after it
// installed, the others put back from the install's snapshot as a retry does.
bool start_battle(const Run_Args& a, i64 k, V2* world) {
    if (a.battles > 1) {
        const char* how = k == 0 ? "install" : k % 2 ? "retry, world snapshot restored" : "fresh install of the same map";
        std::printf("battle %" PRId64 " of %" PRId64 ": %s\n", k + 1, a.battles, how);
    }
    if (k % 2 == 1) {
        if (!worldsnap_restore_all()) {
            std::fprintf(stderr, "sim_run: the world snapshot does not fit the installed world\n");
            return false;
        }
        *world = install_world.world_size;
    } else if (a.map || a.procedural) {
        if (!install_for_run(a, world)) return false;
    } else {
        build_test_city(*world);
        seed_crowd(*world, a.units, a.zombies, a.seed);
    }
    if (a.map || a.procedural) add_outbreak(a, *world);
    return true;
}

// The building each roof gun was put on, by its stand point, so the roof
// lookups find it as the placements' index would.
std::vector<std::pair<V2, i64>> gun_stands;
i64 gun_stand_lookup(V2 pos) {
    for (const auto& [at, b] : gun_stands)
        if (v2_len2(at - pos) <= 0.0025f) return b;
    return -1;
}

// The centre of the water cell nearest p in square rings of up to `rings`
// cells (the first found, rows then columns, in the nearest ring).
bool water_cell_near(V2 p, i64 rings, V2* out) {
    const Buildings* b = &buildings;
    if (b->cols <= 0) return false;
    i64 cx = grid_clamp((i64)(p.x * b->inv_cell), b->cols), cy = grid_clamp((i64)(p.y * b->inv_cell), b->rows);
    for (i64 r = 0; r <= rings; r++) {
        for (i64 y = cy - r; y <= cy + r; y++) {
            if (y < 0 || y >= b->rows) continue;
            bool edge = y == cy - r || y == cy + r;
            for (i64 x = cx - r; x <= cx + r; x += (edge || r == 0) ? 1 : 2 * r) {
                if (x < 0 || x >= b->cols || b->cells[(size_t)(y * b->cols + x)] != Cell_Water) continue;
                *out = cell_center(b, y * b->cols + x);
                return true;
            }
        }
    }
    return false;
}

// The zombie nearest a point (row), or -1.
i64 nearest_zombie_row(V2 p) {
    i64 best = -1;
    f32 best_d2 = 0;
    for (i64 i = 0; i < units.count; i++) {
        if (units.kinds[(size_t)i] != Kind::Zombie) continue;
        f32 d2 = v2_len2(units.positions[(size_t)i] - p);
        if (best < 0 || d2 < best_d2) best = i, best_d2 = d2;
    }
    return best;
}

// Places n guns of each kind by the rule in the header comment. An installed
// map or city answers the roof lookups from its building index as the game
// does; the test city has none, so the guns' own stand points stand in.
void place_guns(i64 n, const Params& params, bool indexed) {
    const Buildings* b = &buildings;
    i64 nb = (i64)b->rects.size();
    gun_stands.clear();
    if (indexed) sim_lookups_install();
    if (n <= 0 || nb <= 0) return;
    const i64 kinds = 7;
    for (i64 k = 0; k < n * kinds; k++) {
        i64 bi = std::min<i64>((i64)(((f64)k + 0.5) * (f64)nb / (f64)(n * kinds)), nb - 1);
        const Rect& r = b->rects[(size_t)bi];
        V2 c{(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
        if (indexed) c = bldg_site(bi).stand;
        i64 kind = k % kinds;
        if (kind == 0) {
            if (indexed) garrison_spawn(bi, 1);
            else spawn_garrison(bi, 1, bldg_site_plain(bi));
        } else if (kind == 6) {
            V2 w;
            if (!water_cell_near(c, 1000, &w)) continue;
            spawn_battleship(w, {1, 0});
        } else if (kind == 5) {
            append_unit(bldg_nearest_empty_cell(b, c, 64), Kind::Mine, 0);
        } else {
            Kind kd = kind == 3 ? Kind::Sniper : kind == 4 ? Kind::Mortar : Kind::Nest;
            append_unit(c, kd, 0);
            i64 row = units.count - 1;
            if (kind == 2) set_unit_payload(row, Payload::Railgun);
            gun_stands.push_back({c, bi});
            const i64 on = gun_stand_lookup(c);
            unit_roof_sync(units.ids[(size_t)row],
                           indexed ? roof_spot_at(c) : Roof_Spot{on, bldg_site_plain(on).stand, 0});
            if (kind == 2 || kind == 3) {
                i64 z = nearest_zombie_row(c);
                V2 d = z >= 0 ? units.positions[(size_t)z] - c : V2{1, 0};
                f32 len = std::sqrt(v2_len2(d));
                units.dirs[(size_t)row] = len > 0 ? d * (1.0f / len) : V2{1, 0};
            }
        }
        gun_reloads_refill(units.count - 1, &params);
    }
    units_recount();
}

// Where each placed officer started (by id), for the distance they walked.
std::vector<std::pair<i64, V2>> officer_starts;

// Places n officers by the rule in the header comment.
void place_officers(i64 n, V2 world) {
    officer_starts.clear();
    const Buildings* b = &buildings;
    i64 nb = (i64)b->rects.size();
    if (n <= 0 || nb <= 0) return;
    // Every fourth officer is ordered to the centre, its target kept beside
    // its id (a vector of copies made afterwards had g++'s link-time
    // optimiser report a free at an offset into it).
    std::vector<i64> ordered;
    std::vector<V2> targets;
    for (i64 k = 0; k < n; k++) {
        i64 bi = std::min<i64>((i64)(((f64)k + 0.5) * (f64)nb / (f64)n), nb - 1);
        const Rect& r = b->rects[(size_t)bi];
        V2 c{(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
        append_unit(bldg_nearest_empty_cell(b, c, 64), Kind::Police, 0);
        i64 id = units.ids[(size_t)(units.count - 1)];
        if (k % 2 == 0) units.specials.officers[id] = (u8)Kill_Source::Station;
        units.ai[id] = Officer_AI{Squad_Mode::Seek};
        if (k % 4 == 3) {
            ordered.push_back(id);
            targets.push_back(world * 0.5f);
        }
        officer_starts.push_back({id, units.positions[(size_t)(units.count - 1)]});
    }
    units_recount();
    order_move_line(ordered, targets, world);
}

// The "officers" line: alive, kills, on an ordered path, walled in, and how
// far the placed officers still standing are from where they started.
void report_officers() {
    f64 moved = 0;
    i64 standing = 0;
    for (const auto& [id, at] : officer_starts) {
        i64 r = unit_index(id);
        if (r < 0 || units.kinds[(size_t)r] != Kind::Police) continue;
        moved += std::sqrt((f64)v2_len2(units.positions[(size_t)r] - at));
        standing++;
    }
    i64 kills = 0;
    for (Kill_Source s : {Kill_Source::Paratrooper, Kill_Source::Station}) kills += units.kills[(size_t)s];
    i64 walled = 0, ordered = 0;
    auto is_officer = [](i64 id) {
        i64 r = unit_index(id);
        return r >= 0 && units.kinds[(size_t)r] == Kind::Police;
    };
    for (const auto& [id, ai] : units.ai)
        if (ai.walled && is_officer(id)) walled++;
    for (const auto& [id, path] : units.paths)
        if (is_officer(id)) ordered++;
    std::printf("officers tick %" PRId64 " alive %" PRId64 " kills %" PRId64 " shots %" PRId64 " ordered %" PRId64 " walled %" PRId64
                " moved_m %.1f\n",
                units.tick, units.n_police, kills,
                units.shots[(size_t)Kill_Source::Paratrooper] + units.shots[(size_t)Kill_Source::Station],
                ordered, walled, standing > 0 ? moved / (f64)standing : 0.0);
}

// The "guns" line: shots/hits/kills per weapon and the wall figures.
void report_guns() {
    struct Weapon {
        const char* name;
        Kill_Source src;
    };
    static const Weapon weapons[] = {{"garrison", Kill_Source::Garrison}, {"turret", Kill_Source::Nest},
                                     {"railgun", Kill_Source::Railgun},   {"sniper", Kill_Source::Sniper},
                                     {"mortar", Kill_Source::Mortar},     {"mine", Kill_Source::Mine},
                                     {"battleship", Kill_Source::Battleship}};
    std::printf("guns tick %" PRId64, units.tick);
    for (const Weapon& w : weapons)
        std::printf(" %s %" PRId64 "/%" PRId64 "/%" PRId64, w.name, units.shots[(size_t)w.src],
                    units.hits[(size_t)w.src], units.kills[(size_t)w.src]);
    i64 officer_kills = 0;
    for (Kill_Source s : {Kill_Source::Paratrooper, Kill_Source::Station, Kill_Source::Militia,
                          Kill_Source::Call_To_Arms})
        officer_kills += units.kills[(size_t)s];
    i64 dry = 0;
    for (i64 i = 0; i < units.count; i++) {
        Kind k = units.kinds[(size_t)i];
        if (k >= Kind::Sniper && k <= Kind::Battleship && k != Kind::Mine && k != Kind::C4 && units.hp[(size_t)i] < 0)
            dry++;
    }
    const Battle_Tally& t = units.tally;
    std::printf(" officer_kills %" PRId64 " dry %" PRId64 " blasts %" PRId64 " levelled %" PRId64 " fallen %" PRId64
                " wall_chews %" PRId64 " walls_broken %" PRId64 " spawned %" PRId64 " spawn_skipped %" PRId64
                " converted %" PRId64 "\n",
                officer_kills, dry, t.bldg_blasts, t.bldgs_levelled, t.units_fallen, units.total_wall_chews,
                t.wall_cells_broken, t.spawned, t.spawn_skipped, t.converted);
}

// The crowd events: swimmers (those in water), mosh pits standing and started,
// explosive zombies made and gone off, cured zombies and the cure's kills.
void report_crowd() {
    i64 swimming = 0, in_water = 0;
    for (i64 i = 0; i < units.count; i++) {
        if (units.kinds[(size_t)i] != Kind::Zombie || units.ztypes[(size_t)i] != Zombie_Type::Swimmer) continue;
        swimming++;
        V2 q = units.positions[(size_t)i];
        i64 cx = (i64)(q.x * buildings.inv_cell), cy = (i64)(q.y * buildings.inv_cell);
        if (buildings.cols > 0 && cx >= 0 && cy >= 0 && cx < buildings.cols && cy < buildings.rows &&
            buildings.cells[(size_t)(cy * buildings.cols + cx)] == Cell_Water)
            in_water++;
    }
    std::printf("crowd tick %" PRId64 " swimmers %" PRId64 " in_water %" PRId64 " swim_searches %" PRId64
                " pits %zu mosh_started %" PRId64 " explosive %" PRId64 " explosive_blasts %zu shielded %" PRId64
                " giants %" PRId64 " cured %zu cure_kills %" PRId64 "\n",
                units.tick, swimming, in_water, units.swim.searches, units.pits.size(), units.mosh_started,
                units.explosive_count, units.explosive_blasts.size(), units.shielded_count, units.giant_count,
                units.cured.size(), units.kills[(size_t)Kill_Source::Cure]);
}

struct Battle_Hashes {
    std::vector<u64> first;  // the first battle's hash after each tick (index 0: before the first)
    i64 differ_at = -1;      // the first tick where this battle's hash differs from the first's
};

// Plays one battle of a.ticks ticks and prints its lines.
// Ground vehicles of every kind in turn (tank, APC, bulldozer, bus), dropped
// on a ring round the world's centre, each first heading for the centre.
void drop_vehicles(i64 n, V2 world) {
    const Apc_Kind kinds[4] = {Apc_Kind::Tank, Apc_Kind::APC, Apc_Kind::Dozer, Apc_Kind::Bus};
    V2 c = world * 0.5f;
    f32 r = std::min(world.x, world.y) * 0.3f;
    for (i64 i = 0; i < n; i++) {
        V2 dir = sin_cos(6.2831853f * (f32)i / (f32)std::max<i64>(n, 1));
        V2 at = c + V2{dir.y, dir.x} * r;
        i64 v = apc_spawn(at, c - at);
        Apc& a = vehicles.apcs[(size_t)v];
        a.kind = kinds[i % 4];
        a.hops.assign(1, c);
        a.goal = c;
        a.target = 0;
    }
}

void report_vehicles() {
    std::string line = "vehicles";
    for (const Apc& a : vehicles.apcs)
        str_appendf(&line, " %s/%s/%.2f,%.2f/%" PRId64 "/%" PRId64 "/%" PRId64, apc_kind_name(a.kind),
                    apc_state_name(a), (f64)a.pos.x, (f64)a.pos.y, a.fired, a.kills, a.carried);
    str_appendf(&line, " shells %zu\n", vehicles.tank_shells.size());
    std::fputs(line.c_str(), stdout);
}

void play_battle(const Run_Args& a, i64 k, V2 world, Battle_Hashes* hashes) {
    danger_build(&danger, world, config.danger_cell_size);
    Params params = params_from_config();
    if (a.siege) stage_siege(world, &params, a.seed);
    if (a.guns > 0) place_guns(a.guns, params, a.map || a.procedural);
    if (a.officers > 0) place_officers(a.officers, world);
    vehicles_clear();
    if (a.vehicles > 0) drop_vehicles(a.vehicles, world);
    u64 grid_hash = grid_hash_of(buildings.cells);
    std::printf("world %.0fx%.0f m, %zu buildings, %" PRId64 " units, %" PRId64 " pool threads\n", world.x, world.y,
                buildings.rects.size(), units.count, sim_pool.threads);

    near_civs.clear();
    bool first_report = true;
    auto state_hash = [&]() { return coop_state_hash(state_hash_parts(hash_inputs(grid_hash))); };
    auto report = [&]() {
        u64 h = state_hash();
        Distances d = civilian_zombie_distances(world, first_report);
        first_report = false;
        std::printf("tick %" PRId64 " hash %016" PRIx64 " units %" PRId64 " civilians %" PRId64 " zombies %" PRId64
                    " corpses %" PRId64 " broken %zu fires %" PRId64 " gas %" PRId64
                    " civ_zombie_m %.1f near_civs %" PRId64 " near_zombie_m %.1f away_m %.1f\n",
                    units.tick, h, units.count, units.n_civilian, units.n_zombie, units.n_corpse,
                    buildings.broken_cells.size(), units.hazards.fire_active, units.hazards.gas_active, d.all,
                    d.n_near, d.near, d.away);
        if (a.guns > 0) report_guns();
        report_crowd();
        if (a.officers > 0) report_officers();
        if (a.vehicles > 0) report_vehicles();
    };
    // With several battles every tick's hash is kept (the first battle) or
    // compared (the others).
    auto keep_hash = [&]() {
        if (a.battles < 2) return;
        u64 h = state_hash();
        if (k == 0) hashes->first.push_back(h);
        else if (hashes->differ_at < 0 && (units.tick >= (i64)hashes->first.size() || hashes->first[(size_t)units.tick] != h))
            hashes->differ_at = units.tick;
    };
    hashes->differ_at = -1;
    report();
    keep_hash();
    // Only the steps are timed: the reports and hashes run outside the clock.
    f64 step_secs = 0, step_cpu = 0;  // wall and process CPU seconds of the timed ticks
    f64 unit_ticks = 0;  // units summed over the timed ticks
    bool sorted = false;
    i64 timed = 0;  // ticks timed
    i64 crowded = 0;  // timed ticks after which the pool judged the machine crowded
    for (i64 t = 0; t < a.ticks; t++) {
        auto t0 = std::chrono::steady_clock::now();
        f64 cpu0 = process_cpu_secs();
        i64 count0 = units.count;
        // The vehicles follow each tick on the thread that completed it.
        params.vehicle_zgrid = vehicles_any_active();
        if (a.own_thread) {
            sim_thread_post(2, params, world);
            sim_thread_wait();
        } else {
            sim_half_step(world, &params);
            params.vehicle_zgrid = vehicles_any_active();
            sim_half_step(world, &params);
            vehicles_tick(&params, world);
        }
        params.horde_coordination = horde_coordination();
        f64 secs = std::chrono::duration<f64>(std::chrono::steady_clock::now() - t0).count();
        if (sorted) {
            step_secs += secs;
            step_cpu += process_cpu_secs() - cpu0;
            unit_ticks += (f64)count0;
            timed++;
            crowded += pool_crowded(&sim_pool);
        } else if (units.sort_age == 0) {
            sorted = true;  // this tick ran the first sort: the clock starts after it
            for (i64& v : sim_stepper.step_ns) v = 0;
            pool_stats_clear(&sim_pool);
            sim_pool.step_stats = true;
        }
        if (units.tick % 30 == 0) report();
        keep_hash();
    }
    std::printf("%" PRId64 " ticks after the first sort in %.3f s: %.1f ticks/s, %.1f ns per unit per tick"
                " (cpu %.1f ns per unit per tick)\n",
                timed, step_secs, step_secs > 0 ? (f64)timed / step_secs : 0.0,
                unit_ticks > 0 ? step_secs * 1e9 / unit_ticks : 0.0, unit_ticks > 0 ? step_cpu * 1e9 / unit_ticks : 0.0);
    // Where the timed ticks' time went, step by step (ms per tick).
    std::printf("steps ms per tick:");
    for (i64 st = 0; st < TICK_STEP_COUNT; st++)
        std::printf(" %s %.3f", tick_step_names[st], timed ? (f64)sim_stepper.step_ns[st] / 1e6 / (f64)timed : 0.0);
    std::printf("\n");
    sim_pool.step_stats = false;
    if (sim_pool.ready) {
        // The form picks: a step's parallel picks of all its picks.
        std::printf("pool: %" PRId64 " threads, crowded after %.0f%% of the timed ticks; parallel picks:", sim_pool.active + 1,
                    timed ? 100.0 * (f64)crowded / (f64)timed : 0.0);
        for (i64 st = 0; st < TICK_STEP_COUNT; st++)
            if (i64 all = sim_pool.picks_parallel[st] + sim_pool.picks_serial[st]; all > 0)
                std::printf(" %s %" PRId64 "/%" PRId64, tick_step_names[st], sim_pool.picks_parallel[st], all);
        std::printf("\n");
        // Since the first sort (the reports between ticks included): what the
        // pool's threads spun and worked, and the jobs that waited on a late one.
        // And how soon the threads took up the jobs published to them (a
        // thread asleep takes its wake-up, a processor gone idle a long one).
        i64 spun = 0, worked = 0, watched = 0, joins = 0, join_ns = 0;
        for (i64 k = 1; k <= sim_pool.active; k++) {
            const auto& slot = sim_pool.slots[k];
            spun += slot.spun_ns, worked += slot.worked_ns, watched += slot.watched_ns;
            for (i64 st = 0; st < POOL_STEP_STATS; st++) joins += slot.joins[st], join_ns += slot.join_ns[st];
        }
        std::printf("pool: threads joined %" PRId64 " jobs %.1f us after their start on average\n", joins,
                    joins ? (f64)join_ns / 1e3 / (f64)joins : 0.0);
        // Per step, ms per tick: the caller's chunks, the pool threads' chunks
        // and the caller's wait for theirs, then the jobs the threads joined
        // and their average wake-up: where a step falls short of its share.
        std::printf("pool per step (caller/threads/wait ms, joins@us):");
        for (i64 st = 0; st < TICK_STEP_COUNT; st++) {
            i64 own = sim_pool.slots[0].work_ns[st], others = 0, st_joins = 0, st_join_ns = 0;
            for (i64 k = 1; k <= sim_pool.active; k++) {
                others += sim_pool.slots[k].work_ns[st];
                st_joins += sim_pool.slots[k].joins[st];
                st_join_ns += sim_pool.slots[k].join_ns[st];
            }
            if (own + others + sim_pool.wait_ns[st] == 0 || timed == 0) continue;
            std::printf(" %s %.3f/%.3f/%.3f %" PRId64 "@%.0f", tick_step_names[st], (f64)own / 1e6 / (f64)timed,
                        (f64)others / 1e6 / (f64)timed, (f64)sim_pool.wait_ns[st] / 1e6 / (f64)timed, st_joins,
                        st_joins ? (f64)st_join_ns / 1e3 / (f64)st_joins : 0.0);
        }
        std::printf("\n");
        std::printf("pool: threads spun %.1f ms (%.1f%% of the timed ticks' cpu; %.1f%% as the watcher), worked %.1f ms; %" PRId64
                    " jobs waited %.1f ms on a late thread\n",
                    (f64)spun / 1e6, step_cpu > 0 ? (f64)spun / 1e7 / step_cpu : 0.0,
                    step_cpu > 0 ? (f64)watched / 1e7 / step_cpu : 0.0, (f64)worked / 1e6, sim_pool.late_jobs,
                    (f64)sim_pool.late_ns / 1e6);
    }
    if (k > 0) {
        if (hashes->differ_at < 0)
            std::printf("battle %" PRId64 ": the same hash as battle 1 at every tick (0 to %" PRId64 ")\n", k + 1,
                        units.tick);
        else
            std::printf("battle %" PRId64 ": the hash differs from battle 1 first at tick %" PRId64 "\n", k + 1,
                        hashes->differ_at);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Run_Args a;
    // The siege stage is laid on the test city; a retry needs a map's snapshot.
    if (!parse_args(argc, argv, &a) || (a.siege && (a.map || a.procedural)) || (a.battles > 1 && !a.map)) {
        std::fprintf(stderr, "usage: sim_run [--units N] [--zombies Z] [--ticks T] [--threads W] [--seed S] [--own-thread]\n"
                             "               [--map FILE.map [--cache DIR] [--battles N]] [--procedural] [--stage siege] [--guns N]\n"
                             "               [--officers N] [--vehicles N] [--dump FILE.state] [--mosh P]\n");
        return 2;
    }
    config_defaults(config);
    if (a.cache) config.osm_cache_dir = a.cache;
    if (a.mosh >= 0) {
        config.mosh_buffer_stages = 0;
        config.mosh_chance_percent_last_stage = (f32)a.mosh;
    }
    V2 world{1600, 1200};
    sim_pool_init_with(a.threads, false);
    Battle_Hashes hashes;
    bool agree = true;
    for (i64 k = 0; k < a.battles; k++) {
        if (!start_battle(a, k, &world)) {
            sim_thread_stop();
            sim_pool_destroy();
            return 1;
        }
        play_battle(a, k, world, &hashes);
        if (k > 0 && hashes.differ_at >= 0) agree = false;
    }
    if (a.dump) {
        Dump_Clock clock = dump_clock_now(install_world.crop_offset);
        i64 size = 0;
        bool ok = state_dump_save(a.dump, clock, world, &size);
        std::printf("dump %s: %" PRId64 " bytes, layout hash %016" PRIx64 "%s\n", a.dump, size,
                    state_dump_layout_hash(), ok ? "" : " (could not be written)");
        if (!ok) agree = false;
    }
    sim_thread_stop();
    sim_pool_destroy();
    return agree ? 0 : 3;
}
