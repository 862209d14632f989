// Tick prepare and resolve half-steps: their steps in their fixed order.
#include "sim/tick.h"
#include <algorithm>
#include <chrono>
#include "platform/clock.h"
#include "world/buildings.h"
#include "world/hazards.h"
#include "sim/bldg_blasts.h"
#include "sim/cure.h"
#include "sim/danger.h"
#include "sim/evac.h"
#include "sim/explosive.h"
#include "sim/field_upkeep.h"
#include "sim/flock.h"
#include "sim/flow.h"
#include "sim/guns.h"
#include "sim/homefield.h"
#include "sim/infection.h"
#include "sim/lod.h"
#include "sim/mortar.h"
#include "sim/moshpit.h"
#include "sim/officers.h"
#include "sim/scent.h"
#include "world/safezone_records.h"
#include "sim/grids.h"
#include "sim/separation.h"
#include "sim/spawn.h"
#include "sim/sim_driver.h"
#include "sim/spatial_sort.h"
#include "sim/units.h"
#include "sim/world_step.h"
#include "sim/worker_pool.h"
#include "sim/zombie_targets.h"

constexpr f32 TICK_DT = 1.0f / 30.0f;

const char* const tick_step_names[TICK_STEP_COUNT] = {
    "hazards", "sort", "windows", "sep_prepare", "home_fields", "move", "removals", "sep_build", "sep_refresh",
    "push", "cure", "hunt", "infect", "bites", "deposits", "danger", "combat", "upkeep", "credit", "order"};

// Marks the step that runs now for the pool (-1: none) and the clock time it began.
static void step_mark(i32 step, i64 now) {
    sim_pool.step_began_at = now;
    sim_pool.step_now.store(step, std::memory_order_relaxed);
}

// Adds the time since *t0 to a step's total, restarts the clock and marks
// the next step in order as running.
static void step_add(Tick_Step step, i64* t0) {
    i64 t = clock_steady_ns();
    sim_stepper.step_ns[step] += t - *t0;
    *t0 = t;
    step_mark(step + 1 < TICK_STEP_COUNT ? step + 1 : -1, t);
}

// Adds the time since *t0 to a phase total and restarts the clock.
static void phase_add(Sim_Phase phase, i64* t0) {
    i64 t = clock_steady_ns();
    sim_stepper.phase_ns[phase] += t - *t0;
    *t0 = t;
}

i64 sort_period(i64 tick_scale) {
    if (tick_scale > 30) return 1;
    return 30 / std::max<i64>(tick_scale, 1);
}

static void rallies_update() {
    Units& u = units;
    if (u.rallies.empty()) return;
    u.rally_time += TICK_DT;
    size_t keep = 0;
    for (const Rally& r : u.rallies) {
        if (u.rally_time < r.until) u.rallies[keep++] = r;
    }
    u.rallies.resize(keep);
}

// The horde's health grows a second's worth at a time after its delay.
static void horde_health_step(const Params* p) {
    Units& u = units;
    u.zombie_hp_grow = 0;
    if (u.zombie_hp_now <= 0) u.zombie_hp_now = p->zombie_hp;
    if (!(p->zombie_hp_growth > 0 && u.zombie_hp_now < p->zombie_hp_max)) return;
    if (p->zombie_hp_growth_delay > u.zombie_hp_waited + 0.0001f) {
        u.zombie_hp_waited += TICK_DT;
        return;
    }
    u.zombie_hp_clock += TICK_DT;
    if (u.zombie_hp_clock + 0.0001f >= 1.0f) {
        f32 g = std::min(u.zombie_hp_clock * p->zombie_hp_growth, p->zombie_hp_max - u.zombie_hp_now);
        u.zombie_hp_now += g;
        u.zombie_hp_grow = g;
        u.zombie_hp_clock = 0;
    }
}

// Airlift and evacuate sites lift the nearest civilians out of the battle.
static bool airlift_step(const Params* p) {
    Units& u = units;
    Specials& s = u.specials;
    if (!(p->evacuate_radius > 0 && p->evacuate_seconds > 0 && p->evacuate_count > 0)) return false;
    for (Airlift_Site& site : s.airlift) {
        site.timer -= TICK_DT;
        if (site.timer > 0) continue;
        site.timer += p->evacuate_seconds;
        if (site.timer <= 0) site.timer = p->evacuate_seconds;
        s.lift.clear();
        f32 reach = site.size + p->evacuate_radius;
        f32 r2 = reach * reach;
        for (i64 i = 0; i < u.count; i++) {
            if (u.kinds[(size_t)i] != Kind::Civilian || u.converting[(size_t)i]) continue;
            V2 q = u.positions[(size_t)i];
            f32 dx = q.x - site.pos.x, dy = q.y - site.pos.y;
            f32 d2 = dx * dx + dy * dy;
            if (d2 > r2) continue;
            if (std::find(s.gone.begin(), s.gone.end(), i) != s.gone.end()) continue;
            s.lift.push_back(Lift_Pick{d2, i});
        }
        std::sort(s.lift.begin(), s.lift.end(), lift_pick_less);
        i64 take = std::min<i64>(p->evacuate_count, (i64)s.lift.size());
        for (i64 k = 0; k < take; k++) s.gone.push_back(s.lift[(size_t)k].idx);
        site.lifted += take;
    }
    if (s.gone.empty()) return false;
    std::sort(s.gone.begin(), s.gone.end());
    for (i64 k = (i64)s.gone.size() - 1; k >= 0; k--) unit_remove(s.gone[(size_t)k]);
    s.evacuated += (i64)s.gone.size();
    return true;
}

// The site's obstacle cell lies in a safe zone whose part is breached.
static bool safe_breached_at(V2 pos) {
    const Buildings* b = &buildings;
    const Safe_Cells& s = b->safe;
    if (b->cols <= 0 || pos.x < 0 || pos.y < 0) return false;
    i64 cx = (i64)(pos.x * b->inv_cell) - s.x0, cy = (i64)(pos.y * b->inv_cell) - s.y0;
    if (cx < 0 || cy < 0 || cx >= s.w || cy >= s.h) return false;
    i64 bit = cy * s.w + cx;
    if ((size_t)(bit / 64) >= s.inside.size() || (size_t)(bit / 64) >= s.calm.size()) return false;
    bool inside = (s.inside[(size_t)(bit / 64)] >> (bit % 64)) & 1;
    bool calm = (s.calm[(size_t)(bit / 64)] >> (bit % 64)) & 1;
    return inside && !calm;
}

static bool zombie_within(V2 pos, f32 radius) {
    const Units& u = units;
    f32 r2 = radius * radius;
    for (i64 i = 0; i < u.count; i++) {
        if (u.kinds[(size_t)i] != Kind::Zombie) continue;
        f32 dx = u.positions[(size_t)i].x - pos.x, dy = u.positions[(size_t)i].y - pos.y;
        if (dx * dx + dy * dy <= r2) return true;
    }
    return false;
}

// Police stations send an officer each period until overrun or at their cap.
static bool police_stations_step(const Params* p, V2 world) {
    Units& u = units;
    if (!(p->police_seconds > 0)) return false;
    bool changed = false;
    for (Police_Site& site : u.specials.police) {
        if (site.overrun || (p->police_max >= 1 && site.sent >= p->police_max)) continue;
        site.timer -= TICK_DT;
        if (site.timer > 0) continue;
        if (safe_breached_at(site.pos) && zombie_within(site.pos, p->infection_touch_radius)) {
            site.overrun = true;
            continue;
        }
        site.timer += p->police_seconds;
        if (site.timer <= 0) site.timer = p->police_seconds;
        V2 at = site.pos;
        if (p->police_stand_cells > 1) {
            V2 c;
            if (grid_cells_near(&buildings, site.pos, 24, site.sent % p->police_stand_cells, &c)) at = c;
        }
        i64 before = u.count;
        police_spawn_scatter(at, 1, 0, world);
        if (u.count > before) {
            i64 id = u.ids[(size_t)(u.count - 1)];
            Officer_AI ai{};
            ai.mode = site.mode == Squad_Mode::Hold ? Squad_Mode::Guard : site.mode;
            u.ai[id] = ai;
            u.specials.officers[id] = (u8)Kill_Source::Station;
            site.sent++;  // only officers that arrived count toward the cap
            changed = true;
        }
    }
    return changed;
}

// A militia site arms its share of the civilians once its zone part is breached.
static bool militia_step(const Params* p) {
    Units& u = units;
    if (!(p->militia_radius > 0 && p->militia_fraction > 0)) return false;
    bool changed = false;
    for (Militia_Site& site : u.specials.militia) {
        if (site.fired || !safe_breached_at(site.pos)) continue;
        site.fired = true;
        i64 n = call_to_arms(site.site.pos, p->militia_radius + site.site.size, p->militia_fraction, Kill_Source::Militia);
        if (n > 0) {
            u.specials.militia_armed += n;
            changed = true;
        }
    }
    return changed;
}

static bool specials_tick(const Params* p, V2 world) {
    Units& u = units;
    Specials& s = u.specials;
    if (s.supply.empty() && s.repair.empty() && s.medic.empty() && s.broadcast.empty() && s.airlift.empty() &&
        s.police.empty() && s.militia.empty())
        return false;
    s.gone.clear();
    bool changed = airlift_step(p);
    if (police_stations_step(p, world)) changed = true;
    if (militia_step(p)) changed = true;
    if (changed) {
        u.hgrid_count = -1;
        u.hgrid_age = 4;
    }
    return changed;
}

// Which 32 m cells the broadcast sites cover wholly (1) or partly (2).
static void broadcast_cover_update(const Params* p) {
    Specials& s = units.specials;
    f32 radius = p->broadcast_radius;
    if (s.broadcast.empty() || radius <= 0) {
        s.bcast_cover.clear();
        s.bcast_w = s.bcast_h = 0;
        s.bcast_r = radius;
        return;
    }
    if (s.bcast_r == radius && s.bcast_w >= 1) return;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t i = 0; i < s.broadcast.size(); i++) {
        const Site& site = s.broadcast[i];
        f32 a = site.pos.x - site.size, b = site.pos.y - site.size, c = site.pos.x + site.size, d = site.pos.y + site.size;
        if (i == 0 || a < x0) x0 = a;
        if (i == 0 || b < y0) y0 = b;
        if (i == 0 || c > x1) x1 = c;
        if (i == 0 || d > y1) y1 = d;
    }
    s.bcast_x0 = x0 - radius - 32.0f;
    s.bcast_y0 = y0 - radius - 32.0f;
    s.bcast_w = (i64)((x1 - x0 + 2 * radius) / 32.0f) + 3;
    s.bcast_h = (i64)((y1 - y0 + 2 * radius) / 32.0f) + 3;
    s.bcast_r = radius;
    s.bcast_cover.assign((size_t)(s.bcast_w * s.bcast_h), 0);
    for (i64 cy = 0; cy < s.bcast_h; cy++) {
        for (i64 cx = 0; cx < s.bcast_w; cx++) {
            f32 lx = s.bcast_x0 + (f32)cx * 32.0f, ly = s.bcast_y0 + (f32)cy * 32.0f;
            f32 hx = lx + 32.0f, hy = ly + 32.0f;
            u8 v = 0;
            for (const Site& site : s.broadcast) {
                f32 reach = site.size + radius;
                f32 fx = std::max(std::abs(site.pos.x - lx), std::abs(site.pos.x - hx));
                f32 fy = std::max(std::abs(site.pos.y - ly), std::abs(site.pos.y - hy));
                f32 whole = std::max(reach - 0.01f, 0.0f);
                if (fx * fx + fy * fy <= whole * whole) {
                    v = 1;
                    break;
                }
                f32 nx = std::clamp(site.pos.x, lx, hx) - site.pos.x;
                f32 ny = std::clamp(site.pos.y, ly, hy) - site.pos.y;
                f32 part = reach + 0.01f;
                if (nx * nx + ny * ny <= part * part) v = 2;
            }
            s.bcast_cover[(size_t)(cy * s.bcast_w + cx)] = v;
        }
    }
}

void removals_apply() {
    Units& u = units;
    std::sort(u.removals.begin(), u.removals.end());
    for (i64 k = (i64)u.removals.size() - 1; k >= 0; k--) unit_remove(u.removals[(size_t)k]);
    u.shooters.clear();
    for (i64 i = 0; i < u.count; i++) {
        Kind k = u.kinds[(size_t)i];
        if (k == Kind::Police || k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest ||
            k == Kind::Mine || k == Kind::Battleship)
            u.shooters.push_back(i);
    }
}

void corpses_fade_step() {
    Corpses& c = units.corpses;
    if (c.fading == 0) return;
    size_t i = 0;
    while (i < c.fade.size()) {
        if (c.fade[i] <= 0) {
            i++;
            continue;
        }
        c.fade[i] -= TICK_DT;
        if (c.fade[i] > 0) {
            i++;
            continue;
        }
        c.fading--;
        i64 cell = corpses_cell_of(c, c.positions[i]);
        if (cell >= 0) c.cells[(size_t)cell]--;
        c.positions[i] = c.positions.back();
        c.colors[i] = c.colors.back();
        c.fade[i] = c.fade.back();
        c.positions.pop_back();
        c.colors.pop_back();
        c.fade.pop_back();
        c.gen++;
    }
}

bool tick_prepare(V2 world, const Params* p) {
    Units& u = units;
    bool changed = false;
    // 1. Per-tick resets.
    u.removals.clear();
    u.fires.clear();
    u.tick++;
    u.tick_scale = 2;
    i64 t0 = clock_steady_ns(), ts = t0;
    step_mark(Step_Hazards, t0);
    // 2-4. Perk copies, hazard patches and the greenspace fire.
    world_hazards_step(world, p);
    // 5. Rallies.
    rallies_update();
    // 6. Horde health growth.
    horde_health_step(p);
    // 7. Copies for the tick.
    u.zombie_shield = std::max(p->shielded_shield, 0.0f);
    u.specials.cmd_r = p->command_radius;
    u.specials.cmd_pct = p->command_speed_percent;
    u.specials.cmd_stack = p->command_stack_percent;
    // 8. Special buildings.
    if (specials_tick(p, world)) changed = true;
    step_add(Step_Hazards, &ts);
    // 9. Spatial sort.
    t0 = clock_steady_ns();
    u.sort_age++;
    if (u.sort_age >= sort_period(u.tick_scale)) {
        u.sort_age = 0;
        units_sort_spatial(world);
        if (u.count >= 2) changed = true;
    }
    phase_add(Phase_Grid, &t0);
    step_add(Step_Sort, &ts);
    // 10-11. Danger and scent windows.
    danger_window(p);
    scent_window(p);
    phase_add(Phase_Danger, &t0);
    step_add(Step_Windows, &ts);
    // 12. Separation listing.
    sep_prepare(world, p);
    step_add(Step_SepPrepare, &ts);
    // 13. Broadcast cover.
    broadcast_cover_update(p);
    // 14-15. Home, refuge and evacuation fields.
    home_field_step(&u.specials.home, false, &buildings, &u.specials, p);
    home_field_step(&u.specials.refuge, true, &buildings, nullptr, p);
    evac_field_update(&buildings);
    step_add(Step_HomeFields, &ts);
    // 16. Move pass, with the flow field expanding on this thread meanwhile.
    Side_Task side{[](void* f) { flow_expand((Flow*)f); }, &u.flow};
    if (par_dispatch(Dispatch_Move, p, world, u.count, &danger, kind_colors, &side)) changed = true;
    if (flow_swap_if_done(&u.flow)) u.flow_swap_tick = u.tick;
    step_add(Step_Move, &ts);
    // 17. Removals and the shooter list.
    if (!u.removals.empty()) {
        removals_apply();
        changed = true;
    }
    // 18. Corpse fading.
    corpses_fade_step();
    phase_add(Phase_Move, &t0);
    step_add(Step_Removals, &ts);
    // 19. Separation grid.
    sep_build(world, p->zombie_spacing);
    phase_add(Phase_Grid, &t0);
    step_add(Step_SepBuild, &ts);
    step_mark(-1, ts);
    return changed;
}

bool tick_resolve(V2 world, const Params* p) {
    Units& u = units;
    bool changed = false;
    // 1. Start: the blast lists' lengths, so the building step reads this half-step's blasts.
    i64 t0 = clock_steady_ns(), ts = t0;
    step_mark(Step_SepRefresh, t0);
    i64 mine_blasts0 = (i64)u.mine_blasts.size(), mortar_blasts0 = (i64)u.mortar_blasts.size();
    i64 ship_blasts0 = (i64)u.ship_blasts.size();
    // 2-3. Separation rebuild and push.
    sep_refresh(world, p);
    phase_add(Phase_Grid, &t0);
    step_add(Step_SepRefresh, &ts);
    // The hunt grid's rebuild, when due (and picked as the faster so), runs
    // beside the parallel push (by parts among its chunks, or on this
    // thread): it reads the civilians' and officers' rows, and the push
    // writes zombies' alone.
    Grid_Ahead* hunt = hunt_grid_ahead_begin(world, p);
    const Side_Task hunt_side = grid_ahead_task(hunt);
    const i64 push0 = ts;
    sep_push(world, p, hunt ? &hunt_side : nullptr);
    phase_add(Phase_Move, &t0);
    step_add(Step_Push, &ts);
    if (hunt) grid_ahead_job_ns(hunt, ts - push0);
    // 4. Cure.
    if (cure_update(world, p)) {
        changed = true;
        if (hunt) grid_ahead_drop(hunt);  // its deaths change kinds
    }
    t0 = clock_steady_ns();
    step_add(Step_Cure, &ts);
    // 5. Hunt grid.
    hunt_grid_update(world, p);
    phase_add(Phase_Grid, &t0);
    step_add(Step_Hunt, &ts);
    // 6-8. Infection scan, bites, exploding officers.
    // The zombie grid's rebuild, when due (and picked as the faster so),
    // runs beside the parallel scan (by parts among its chunks, or on this
    // thread), which moves no one and changes no kind.
    u.infections.clear();
    Grid_Ahead* zgrid = zombie_grid_ahead_begin(world, p);
    const Side_Task zgrid_side = grid_ahead_task(zgrid);
    const i64 scan0 = ts;
    par_dispatch(Dispatch_Infect, p, world, u.count, nullptr, kind_colors, zgrid ? &zgrid_side : nullptr);
    step_add(Step_Infect, &ts);
    if (zgrid) grid_ahead_job_ns(zgrid, ts - scan0);
    // A bite's medic shield and the exploding officers kill zombies: the
    // grid made beside the scan is then not taken.
    bool bit = apply_bites(world, p);
    if (officers_explode(world, p)) bit = true;
    if (bit) {
        changed = true;
        if (zgrid) grid_ahead_drop(zgrid);
    }
    phase_add(Phase_Infect, &t0);
    step_add(Step_Bites, &ts);
    // 9-11. Prey deposits, level of detail, flock and crowd deposits.
    prey_dep_flush(&u.prey, &sim_pool);
    lod_update(&u.lod, &u.prey, &buildings, p, &sim_pool);
    flock_dep_flush(&u.flock, &sim_pool);
    flock_dep_flush(&u.crowd, &sim_pool);
    phase_add(Phase_Fields, &t0);
    step_add(Step_Deposits, &ts);
    // 12. Danger: corpse cells, then the field update when armed.
    corpses_danger_cells();
    danger_update(p);
    phase_add(Phase_Danger, &t0);
    step_add(Step_Danger, &ts);
    // 13-16. Officers, placed guns, mortars and the battleship, blasts on
    // buildings, walls, explosive zombies and mosh pits.
    if (officers_update(world, p)) changed = true;
    if (guns_fire(world, p)) changed = true;
    if (mortars_update(world, p)) changed = true;
    if (bldg_blasts_update(world, p, mine_blasts0, mortar_blasts0, ship_blasts0)) changed = true;
    world_walls_step(world, p);  // walls change no unit
    if (explosive_detonate(world, p)) changed = true;
    if (mosh_update(world, p)) changed = true;
    phase_add(Phase_Combat, &t0);
    phase_add(Phase_Bldg, &t0);
    step_add(Step_Combat, &ts);
    // 17. Field upkeep.
    field_upkeep(world, p);
    phase_add(Phase_Fields, &t0);
    step_add(Step_Upkeep, &ts);
    // 18. Pending deaths.
    if (credit_kill(p)) changed = true;
    phase_add(Phase_Combat, &t0);
    step_add(Step_Credit, &ts);
    // 19. Spatial order for the next prepare, when it will sort.
    if (u.sort_age + 1 >= sort_period(u.tick_scale) && u.count >= 2) sort_radix(world);
    phase_add(Phase_Grid, &t0);
    step_add(Step_Order, &ts);
    return changed;
}
