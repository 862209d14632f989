// Unit table: rows, ids and the operations that add, remove, count and reset them.
#include "sim/units.h"
#include <cmath>
#include <cstdint>
#include "core/sin_cos.h"
#include "sim/sim_driver.h"
#include "sim/steer.h"
#include "world/fire.h"

Units units;
Kind_Colors kind_colors = {};

const char* kind_name(Kind k) {
    static const char* const names[KIND_COUNT] = {"Civilian", "Zombie", "Police", "Corpse", "Sniper", "Mortar",
                                                  "Garrison", "Nest",     "Mine",   "C4",     "Battleship"};
    return (u8)k < KIND_COUNT ? names[(u8)k] : "?";
}

u32 xorshift32_next(u32& state) {
    u32 x = state;
    if (x == 0) x = 0x2545F491u;
    state = draw_step(x);
    return state;
}

f32 units_rng_unit() {
    return (f32)(xorshift32_next(units.rng) >> 8) * (1.0f / 16777216.0f);
}

void unit_become(i64 index, Kind kind, f32 hp) {
    Units& u = units;
    const size_t i = (size_t)index;
    u.kinds[i] = kind;
    u.colors[i] = kind_colors[(size_t)kind];
    u.hp[i] = hp;
    u.timers[i] = 0;
    u.converting[i] = 0;
    u.contact[i] = 0;
}

void append_unit(V2 pos, Kind kind, f32 hp) {
    Units& u = units;
    u32 x = xorshift32_next(u.rng);
    f32 angle = (f32)(x >> 8) * (1.0f / 16777216.0f) * 6.2831855f;
    // Every column grows by one row, then the new row is filled.
#define U(type, name, hash) u.name.emplace_back();
#include "sim/unit_columns.inc"
    size_t r = (size_t)u.count;
    u.positions[r] = pos;
    V2 sc = sin_cos(angle);
    u.dirs[r] = V2{sc.y, sc.x};
    u8 k = (u8)kind;
    u.kinds[r] = kind;
    u.colors[r] = k < KIND_COUNT ? kind_colors[k] : 0u;
    u.timers[r] = k < KIND_COUNT ? u.fire_cooldowns[k] : 0.0f;
    u.converting[r] = 0;
    u.ztypes[r] = Zombie_Type::Normal;
    u.hp[r] = hp;
    u.contact[r] = 0.0f;
    u.react[r] = (i32)(u32)(u64)u.tick;
    i64 id = u.next_id++;
    u.ids[r] = id;
    if ((i64)u.index_by_id.size() <= id) u.index_by_id.resize((size_t)id + 1, -1);
    u.index_by_id[(size_t)id] = (i32)u.count;
    u.count++;
}

void clear_path(i64 id) {
    units.paths.erase(id);
}

template <typename T>
static void move_last_into(std::vector<T>& v, i64 index) {
    v[(size_t)index] = v.back();
    v.pop_back();
}

void unit_remove(i64 index) {
    Units& u = units;
    i64 a = u.ids[(size_t)index];
    i64 last = u.count - 1;
    if (index != last) {
        u.index_by_id[(size_t)u.ids[(size_t)last]] = (i32)index;
    }
#define U(type, name, hash) move_last_into(u.name, index);
#include "sim/unit_columns.inc"
    u.index_by_id[(size_t)a] = -1;
    u.removed_total++;
    clear_path(a);
    u.reaims.erase(a);
    u.roof_h.erase(a);
    u.roof_bldg.erase(a);
    u.roof_pad.erase(a);
    u.garrison_posts.erase(a);
    u.levels.erase(a);
    u.far_first.erase(a);
    u.boosts.erase(a);
    u.tower_ups.erase(a);
    u.payloads.erase(a);
    u.charges.erase(a);
    u.specials.medic_spent.erase(a);
    for (size_t i = 0; i < u.ships.size(); i++) {
        if (u.ships[i].id == a) {
            u.ships.erase(u.ships.begin() + (std::ptrdiff_t)i);
            break;
        }
    }
    u.ai.erase(a);
    u.count--;
}

void units_reset() {
    Units& u = units;
    // A fresh record takes the old one's place, so every field a battle
    // leaves behind (grids, counts, cadences, flags, statistics, random
    // state, scratch) starts the next battle as in a fresh process, including
    // fields added later. Moved over: the fields the world's install built
    // (flow, scent, the swim layout, the fire fuel), the guns' cooldowns the
    // configuration sets, and the generations the drawing compares, which
    // only ever rise.
    Units fresh;
    fresh.flow = std::move(u.flow);
    fresh.scent = std::move(u.scent);
    fresh.swim = std::move(u.swim);
    swim_searches_reset(&fresh.swim);
    fresh.hazards.spread = std::move(u.hazards.spread);
    fire_spread_reset(&fresh.hazards.spread);
    fresh.fire_cooldowns = u.fire_cooldowns;
    fresh.corpses.gen = u.corpses.gen + 1;
    fresh.trap_paint_gen = u.trap_paint_gen + 1;
    u = std::move(fresh);
}

void sim_battle_reset() {
    units_reset();
    sim_stepper.sim_time = 0;
}

i64 civilians_saved(const Units& u) {
    const Specials& s = u.specials;
    return u.n_civilian + s.evacuated + s.bused + s.medevac_aboard + s.medevac_flown;
}

void units_recount() {
    Units& u = units;
    i64 n[KIND_COUNT] = {};
    i64 conv = 0, ready = 0, idle = 0, police_ready = 0;
    for (i64 i = 0; i < u.count; i++) {
        u8 k = (u8)u.kinds[(size_t)i];
        if (k >= KIND_COUNT) continue;
        n[k]++;
        Kind kind = (Kind)k;
        if (kind == Kind::Civilian && u.converting[(size_t)i]) conv++;
        if (kind == Kind::Police && u.timers[(size_t)i] <= 0) police_ready++;
        if ((kind == Kind::Mortar || kind == Kind::Battleship) && u.timers[(size_t)i] <= 0 && u.hp[(size_t)i] >= 0) {
            f32 c = u.contact[(size_t)i];
            if (c >= 0 && c != std::floor(c)) idle++;
            else ready++;
        }
    }
    u.n_civilian = n[(u8)Kind::Civilian];
    u.n_converting = conv;
    u.n_zombie = n[(u8)Kind::Zombie];
    u.n_police = n[(u8)Kind::Police];
    u.n_sniper = n[(u8)Kind::Sniper];
    u.n_garrison = n[(u8)Kind::Garrison];
    u.n_nest = n[(u8)Kind::Nest];
    u.n_mine = n[(u8)Kind::Mine];
    u.n_c4 = n[(u8)Kind::C4];
    u.n_corpse = n[(u8)Kind::Corpse] + (i64)u.corpses.positions.size();
    u.n_mortar = n[(u8)Kind::Mortar];
    u.n_battleship = n[(u8)Kind::Battleship];
    u.n_mortar_ready = ready;
    u.n_mortar_idle = idle;
    u.n_police_ready = police_ready;
}

void queue_shot_death(i64 index, V2 from, f32 speed, Kill_Source killer, i64 shooter) {
    Units& u = units;
    i32 ticks = 1;
    if (speed > 0) {
        V2 p = u.positions[(size_t)index];
        f32 dx = p.x - from.x, dy = p.y - from.y;
        f32 dist = std::sqrt(dx * dx + dy * dy);
        f32 t = std::ceil(dist / (speed * (1.0f / 30.0f)));
        // A NaN distance lands next tick; a flight past the counter's range
        // waits as long as it can count.
        if (!(t >= 1)) ticks = 1;
        else ticks = t >= 2147483648.0f ? INT32_MAX : (i32)t;
    }
    u.pending_deaths.push_back(Pending_Death{u.ids[(size_t)index], ticks, killer, shooter});
}
