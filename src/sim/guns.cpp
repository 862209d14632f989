// Gun fire step: the shared cycle, the garrison, Turret and sniper passes, and
// the landing of queued shot deaths.
//
// Sections: shared cycle / garrison pass / Turret pass / sniper pass /
// queued deaths / the step.
#include "sim/guns.h"
#include <algorithm>
#include <cmath>
#include "core/sin_cos.h"
#include "sim/params.h"
#include "sim/placed_units.h"
#include "sim/railgun.h"
#include "sim/rally.h"
#include "sim/worker_pool.h"
#include "sim/unit_blasts.h"
#include "sim/zombie_targets.h"
#include "world/hazards.h"

constexpr f32 TICK_DT = 1.0f / 30.0f;

// ---------------------------------------------------------------------------
// Shared cycle

bool gun_in_gas(V2 pos) {
    const Hazards& hz = units.hazards;
    return hz.gas_active >= 1 && hazard_gas_at(&hz, pos);
}

// Sites of a list within `radius` + their size of a point (squared, inclusive).
static i64 sites_near(const std::vector<Site>& sites, V2 pos, f32 radius) {
    if (!(radius > 0)) return 0;
    i64 n = 0;
    for (const Site& s : sites) {
        f32 r = radius + s.size;
        if (v2_len2(s.pos - pos) <= r * r) n++;
    }
    return n;
}

static f32 stack_bonus(i64 n, f32 percent, f32 stack) {
    return n >= 1 ? std::max(0.0f, percent + (f32)(n - 1) * stack) : 0.0f;
}

Gun_Stats gun_stats(i64 row, const Gun_Base& b, const Params* p) {
    Units& u = units;
    size_t r = (size_t)row;
    V2 pos = u.positions[r];
    Gun_Stats s{b.range, b.cooldown, b.reload, b.damage, b.accuracy, b.magazine, 1.0f};
    // 1. Stack level.
    i64 level = unit_level(row);
    if (level >= 2) {
        size_t k = (size_t)(std::min<i64>(level, 4) - 2);
        s.cooldown = b.level_cooldown[k];
        s.reload = b.level_reload[k];
        f32 m = level_mult(level);
        if (b.level_up & level_bit(Level_Stat::Magazine)) s.magazine = (i64)((f32)s.magazine * m);
        if (b.level_up & level_bit(Level_Stat::Damage)) s.damage *= m;
        if (b.level_up & level_bit(Level_Stat::Range)) s.range *= std::sqrt(m);
    }
    // 2. Boost.
    auto it = u.boosts.find(u.ids[r]);
    if (it != u.boosts.end()) {
        const Unit_Boost& bo = it->second;
        s.range *= bo.range_mult;
        s.cooldown *= bo.cooldown_mult;
        s.reload *= bo.reload_mult;
        if (s.magazine >= 1 && bo.mag_mult != 1)
            s.magazine = std::max<i64>(1, (i64)std::round(bo.mag_mult * (f32)s.magazine));
    }
    // 3. Rallies.
    if (!u.rallies.empty()) s.cooldown *= rally_cooldown_mult(pos);
    // 4. Command posts.
    const Specials& sp = u.specials;
    if (!sp.command.empty()) {
        i64 n = sites_near(sp.command, pos, sp.cmd_r);
        if (n >= 1 && sp.cmd_pct > 0) {
            f32 bonus = stack_bonus(n, sp.cmd_pct, sp.cmd_stack);
            if (bonus > 0) s.cooldown *= 100.0f / (100.0f + bonus);
        }
    }
    // 5. Supply sites.
    if (s.reload > 0 && !sp.supply.empty() && p->supply_reload_percent > 0) {
        i64 n = sites_near(sp.supply, pos, p->supply_radius);
        f32 bonus = stack_bonus(n, p->supply_reload_percent, p->supply_stack_percent);
        s.reload *= 1.0f / (1.0f + bonus / 100.0f);
    }
    // 6. Radio sites.
    if (!sp.radio.empty() && p->radio_range_percent > 0) {
        i64 n = sites_near(sp.radio, pos, p->radio_radius);
        s.radio = 1.0f + stack_bonus(n, p->radio_range_percent, p->radio_stack_percent) / 100.0f;
        s.range *= s.radio;
    }
    return s;
}

bool gun_run_dry_tick(i64 row, const Gun_Stats& s) {
    return gun_run_dry(row, s.magazine, s.cooldown, s.reload);
}

bool gun_round(i64 target, V2 from, f32 damage, f32 accuracy, f32 speed, Kill_Source killer, i64 shooter) {
    Units& u = units;
    size_t t = (size_t)target;
    u.shots[(size_t)killer]++;
    if (!(units_rng_unit() < accuracy)) return false;
    u.hits[(size_t)killer]++;
    f32 d = u.ztypes[t] == Zombie_Type::Shielded ? std::max(damage - u.zombie_shield, 0.0f) : damage;
    u.hp[t] -= d;
    if (u.hp[t] <= 0) queue_shot_death(target, from, speed, killer, shooter);
    return true;
}

// A round at a zombie row drawn from the gun to the zombie.
static Fire direct_round(i64 row, i64 target, const Gun_Stats& s, f32 speed, Fire_Source source, Kill_Source killer) {
    Units& u = units;
    V2 from = u.positions[(size_t)row];
    bool hit = gun_round(target, from, s.damage, s.accuracy, speed, killer, u.ids[(size_t)row]);
    return Fire{from, u.positions[(size_t)target], source, killer, hit, hit ? u.ids[(size_t)target] : -1, false};
}

// Garrisons and Turrets: hold fire when dry or gassed (a finished reload is cleared first).
static bool holds_fire(size_t r) {
    Units& u = units;
    if (u.contact[r] < 0 && u.timers[r] <= 0) u.contact[r] = 0;
    return u.hp[r] < 0 || gun_in_gas(u.positions[r]);
}

static bool far_first(i64 id) {
    auto it = units.far_first.find(id);
    return it != units.far_first.end() && it->second;
}

// First targets of the garrisons and plain Turrets, looked up on the pool
// before the passes: by shooter entry, -2 where none was looked up. A lookup
// only reads, and the passes only take zombies away (a lethal round), so a
// target found then that is still alive is the one the pass would find; a
// dead one is looked up again in order.
static std::vector<i64> first_targets;
constexpr i64 PREFETCH_MIN_GUNS = 64;

// A lookup ahead on the pool pays with enough guns and threads that get their
// cores; on a machine busy with other work the pass looks up in order.
static bool prefetch_pays(i64 guns) {
    return sim_pool.ready && sim_pool.threads > 0 && guns >= PREFETCH_MIN_GUNS && !pool_crowded(&sim_pool);
}

static i64 direct_query(i64 row, f32 range) {
    Units& u = units;
    V2 pos = u.positions[(size_t)row];
    i64 t = far_first(u.ids[(size_t)row]) ? grid_farthest_zombie(u.zgrid, pos, range)
                                          : grid_nearest_zombie_at(u.zgrid, pos, range);
    return t >= 0 && u.kinds[(size_t)t] == Kind::Zombie ? t : -1;
}

static void direct_pass_gun(i64 row, const Gun_Stats& s, f32 speed, Kill_Source killer, i64 entry) {
    Units& u = units;
    auto query = [&]() { return direct_query(row, s.range); };
    // Every tick, before the timer is tested.
    i64 target = entry < (i64)first_targets.size() ? first_targets[(size_t)entry] : -2;
    if (target == -2 || (target >= 0 && !(u.hp[(size_t)target] > 0))) target = query();
    gun_fire_loop(row, target, s, query,
                  [&](i64 t) { return direct_round(row, t, s, speed, Fire_Source::Default, killer); });
}

// ---------------------------------------------------------------------------
// Garrison pass

static Gun_Base garrison_base(i64 row, const Params* p) {
    Gun_Base b{p->garrison_range,    p->garrison_fire_cooldown, p->garrison_reload_seconds,
               p->garrison_damage,   p->garrison_accuracy,      p->garrison_magazine,
               p->garrison_level_up, p->garrison_level_fire_cooldown.data(), p->garrison_level_reload_seconds.data()};
    auto post = units.garrison_posts.find(units.ids[(size_t)row]);
    if (post != units.garrison_posts.end()) b.range = post->second.reach;
    return b;
}

static void garrison_pass(const Params* p) {
    Units& u = units;
    for (size_t e = 0; e < u.shooters.size(); e++) {
        i64 row = u.shooters[e];
        if (row >= u.count || u.kinds[(size_t)row] != Kind::Garrison) continue;
        if (holds_fire((size_t)row)) continue;
        Gun_Stats s = gun_stats(row, garrison_base(row, p), p);
        direct_pass_gun(row, s, p->bullet_speed, Kill_Source::Garrison, (i64)e);
    }
}

// ---------------------------------------------------------------------------
// Turret pass

// A Turret's or railgun's stats, its roof pad added to the range whatever its sign.
static Gun_Stats turret_stats(i64 row, bool is_rail, const Params* p) {
    const Nest_Gun& rg = p->railgun_gun;
    Gun_Base turret{p->nest_range,    p->nest_fire_cooldown, p->nest_reload_seconds,
                    p->nest_damage,   p->nest_accuracy,      p->nest_magazine,
                    p->nest_level_up, p->nest_level_fire_cooldown.data(), p->nest_level_reload_seconds.data()};
    Gun_Base rail{rg.range,    rg.fire_cooldown, rg.reload_seconds,         rg.damage,
                  rg.accuracy, rg.magazine,      rg.level_up, rg.level_fire_cooldown, rg.level_reload_seconds};
    Gun_Stats s = gun_stats(row, is_rail ? rail : turret, p);
    auto pad = units.roof_pad.find(units.ids[(size_t)row]);
    if (pad != units.roof_pad.end()) s.range += pad->second;
    return s;
}

static void turret_pass(const Params* p) {
    Units& u = units;
    for (size_t e = 0; e < u.shooters.size(); e++) {
        i64 row = u.shooters[e];
        if (row >= u.count || u.kinds[(size_t)row] != Kind::Nest) continue;
        size_t r = (size_t)row;
        // A Turret caught turning holds its fire and its timer.
        if (u.converting[r]) continue;
        if (holds_fire(r)) continue;
        bool is_rail = unit_payload(row) == Payload::Railgun;
        Gun_Stats s = turret_stats(row, is_rail, p);
        if (is_rail) railgun_fire(row, s, far_first(u.ids[r]), p);
        else direct_pass_gun(row, s, p->bullet_speed, Kill_Source::Nest, (i64)e);
    }
}

// The first target of shooter entry e when it is a garrison or plain Turret.
static void direct_prefetch(i64 e, const Params* p) {
    Units& u = units;
    i64 row = u.shooters[(size_t)e];
    i64 t = -2;
    if (row < u.count) {
        Kind k = u.kinds[(size_t)row];
        if (k == Kind::Garrison) t = direct_query(row, gun_stats(row, garrison_base(row, p), p).range);
        else if (k == Kind::Nest && unit_payload(row) != Payload::Railgun)
            t = direct_query(row, turret_stats(row, false, p).range);
    }
    first_targets[(size_t)e] = t;
}


// ---------------------------------------------------------------------------
// Sniper pass

// Cosine of half a cone of `degrees`; wider than a half-plane counts as one.
f32 sniper_cone_cos(f32 degrees) {
    f32 w = std::clamp(degrees, 0.0f, 180.0f);
    if (!(w == w)) w = 0;
    return sin_cos(w * 0.5f * 0.017453292f).y;
}

void sniper_aim(std::span<const i64> ids, V2 point, f32 swing_seconds) {
    Units& u = units;
    for (i64 id : ids) {
        i64 row = unit_index(id);
        if (row < 0 || u.kinds[(size_t)row] != Kind::Sniper) continue;
        V2 d = point - u.positions[(size_t)row];
        f32 d2 = v2_len2(d);
        if (!(d2 >= 0.0001f)) continue;
        V2 dir = d * (1.0f / std::sqrt(d2));
        if (swing_seconds > 0) {
            u.reaims[id] = Reaim{dir, swing_seconds};
        } else {
            u.dirs[(size_t)row] = dir;
            u.reaims.erase(id);
        }
    }
}

// Steps 5-8 of a sniper: its stats and the band it shoots in (the roof's
// reach and dead zone, the level, boost and sites, the pad). Reads only.
struct Sniper_Band {
    Gun_Stats s;
    f32 inner, outer;
};

static Sniper_Band sniper_band(i64 row, const Params* p) {
    Units& u = units;
    i64 id = u.ids[(size_t)row];
    f32 h = 0, pad = 0;
    auto roof = u.roof_h.find(id);
    if (roof != u.roof_h.end()) h = roof->second;
    auto pd = u.roof_pad.find(id);
    if (pd != u.roof_pad.end()) pad = pd->second;
    const Sniper_Roof_Band roof_band = sniper_roof_band(sniper_roof_keys(*p), h, pad);
    Gun_Base b{roof_band.reach, p->sniper_fire_cooldown, p->sniper_reload_seconds, p->sniper_damage, p->sniper_accuracy,
               p->sniper_magazine, p->sniper_level_up, p->sniper_level_fire_cooldown.data(),
               p->sniper_level_reload_seconds.data()};
    // The level, the boost and the sites lengthen the cone, never the dead zone.
    Sniper_Band band;
    band.s = gun_stats(row, b, p);
    band.outer = pad > 0 ? band.s.range + pad : band.s.range;
    band.inner = roof_band.inner;
    return band;
}

// The zombies in each sniper's band and cone, gathered on the pool before the
// pass (by shooter entry), with the facing and band they were gathered for.
// The pass picks the toughest of them by the health they have by then: a
// zombie only ever leaves the band's living set during the pass, so that is
// the zombie a whole search would find. A sniper whose facing or band
// differs by then (its swing ended) searches in full.
struct Sniper_Prefetch {
    bool done = false;
    V2 facing{0, 0};
    f32 inner = 0, outer = 0;
    std::vector<i32> cands;
};
static std::vector<Sniper_Prefetch> sniper_prefetch;

static void sniper_prefetch_one(i64 e, const Params* p) {
    Units& u = units;
    Sniper_Prefetch& pf = sniper_prefetch[(size_t)e];
    pf.done = false;
    i64 row = u.shooters[(size_t)e];
    if (row >= u.count || u.kinds[(size_t)row] != Kind::Sniper || u.timers[(size_t)row] > 0) return;
    Sniper_Band band = sniper_band(row, p);
    pf.facing = u.dirs[(size_t)row];
    pf.inner = band.inner;
    pf.outer = band.outer;
    f32 c = sniper_cone_cos(p->sniper_cone_angle);
    grid_toughest_collect(u.zgrid, u.positions[(size_t)row], band.inner, band.outer, pf.facing, c, &pf.cands);
    pf.done = true;
}

static void sniper_pass(const Params* p) {
    Units& u = units;
    f32 c = sniper_cone_cos(p->sniper_cone_angle);
    for (size_t e = 0; e < u.shooters.size(); e++) {
        i64 row = u.shooters[e];
        if (row >= u.count || u.kinds[(size_t)row] != Kind::Sniper) continue;
        size_t r = (size_t)row;
        i64 id = u.ids[r];
        // 1. Dry or gassed: no fire, and a swing waits too.
        if (u.hp[r] < 0 || gun_in_gas(u.positions[r])) continue;
        // 2. Swing.
        auto sw = u.reaims.find(id);
        if (sw != u.reaims.end()) {
            sw->second.remaining -= TICK_DT;
            if (sw->second.remaining > 0) continue;
            u.dirs[r] = sw->second.target;
            u.reaims.erase(sw);
        }
        // 3-4. Finished reload; cooling down.
        if (u.contact[r] < 0 && u.timers[r] <= 0) u.contact[r] = 0;
        if (u.timers[r] > 0) continue;
        // 5-8. Roof, level, boost, sites and pad.
        Sniper_Band band = sniper_band(row, p);
        const Gun_Stats& s = band.s;
        // 9. Target: the toughest in the band of the cone.
        V2 pos = u.positions[r], facing = u.dirs[r];
        bool far = far_first(id);
        auto query = [&]() {
            i64 t = far ? grid_target_toughest_far(u.zgrid, pos, band.inner, band.outer, facing, c)
                        : grid_target_toughest_near(u.zgrid, pos, band.inner, band.outer, facing, c);
            return t >= 0 && u.kinds[(size_t)t] == Kind::Zombie ? t : -1;
        };
        const Sniper_Prefetch* pf = e < sniper_prefetch.size() ? &sniper_prefetch[e] : nullptr;
        bool gathered = pf && pf->done && pf->facing == facing && pf->inner == band.inner && pf->outer == band.outer;
        auto pick = [&]() {
            if (!gathered) return query();
            i64 t = toughest_pick(pf->cands, pos, far);
            return t >= 0 && u.kinds[(size_t)t] == Kind::Zombie ? t : -1;
        };
        i64 target = pick();
        // 10-11. Fire loop and timer clean-up.
        gun_fire_loop(row, target, s, pick, [&](i64 t) {
            return direct_round(row, t, s, p->sniper_bullet_speed, Fire_Source::Sniper, Kill_Source::Sniper);
        });
    }
}

// ---------------------------------------------------------------------------
// Queued deaths

bool credit_kill(const Params* p) {
    Units& u = units;
    bool changed = false;
    size_t keep = 0;
    // The deaths' rows lie scattered over the table, last touched by the
    // pool's threads: each death's place in the id index is fetched two
    // strides ahead and its row's entries one stride ahead, so that the
    // deaths do not wait on memory one after another.
    constexpr size_t AHEAD = 8;
    const size_t n = u.pending_deaths.size();
    const Pending_Death* deaths = u.pending_deaths.data();
    auto fetch_index = [&](size_t k) {
        const i64 id = deaths[k].id;
        if (id >= 0 && id < (i64)u.index_by_id.size()) __builtin_prefetch(&u.index_by_id[(size_t)id]);
    };
    for (size_t k = 0; k < std::min(n, 2 * AHEAD); k++) fetch_index(k);
    for (size_t k = 0; k < n; k++) {
        if (k + 2 * AHEAD < n) fetch_index(k + 2 * AHEAD);
        // Entries ahead of k are not yet moved down by the compaction below.
        if (k + AHEAD < n && deaths[k + AHEAD].ticks < 2) {
            const i64 a = unit_index(deaths[k + AHEAD].id);
            if (a >= 0 && a < u.count) {
                const size_t r = (size_t)a;
                __builtin_prefetch(&u.kinds[r], 1);
                __builtin_prefetch(&u.hp[r], 1);
                __builtin_prefetch(&u.positions[r]);
                __builtin_prefetch(&u.colors[r], 1);
                __builtin_prefetch(&u.timers[r], 1);
                __builtin_prefetch(&u.converting[r], 1);
                __builtin_prefetch(&u.contact[r], 1);
                __builtin_prefetch(&u.ids[r]);
            }
        }
        Pending_Death e = u.pending_deaths[k];
        if (e.ticks >= 2) {
            e.ticks--;
            u.pending_deaths[keep++] = e;
            continue;
        }
        i64 row = unit_index(e.id);
        if (row < 0 || u.kinds[(size_t)row] != Kind::Zombie || u.hp[(size_t)row] > 0) continue;
        V2 at = u.positions[(size_t)row];
        unit_to_corpse(u, row, p->corpse_fade_seconds, kind_colors);
        u.kills[(size_t)e.killer]++;
        if (e.shooter >= 0) {
            u.unit_kills[e.shooter]++;
            if (u.watch_on && u.watch_id == e.shooter) {
                if (u.watch_n < 256) u.watch_kills[(size_t)u.watch_n++] = at;
                u.watch_total++;
            }
        }
        changed = true;
    }
    u.pending_deaths.resize(keep);
    return changed;
}

// ---------------------------------------------------------------------------
// The step

struct Prefetch_Job {
    const Params* p;
    bool direct, snipers;
};

static void prefetch_chunk(i64 first, i64 end, i64, i32, void* user) {
    const Prefetch_Job* job = (const Prefetch_Job*)user;
    for (i64 e = first; e < end; e++) {
        if (job->direct) direct_prefetch(e, job->p);
        if (job->snipers) sniper_prefetch_one(e, job->p);
    }
}

// Looks the first targets up on the pool, in one dispatch, for the kinds with
// enough guns to pay for it.
static void targets_prefetch(const Params* p) {
    Units& u = units;
    first_targets.clear();
    for (Sniper_Prefetch& pf : sniper_prefetch) pf.done = false;
    Prefetch_Job job{p, prefetch_pays(u.n_garrison + u.n_nest), prefetch_pays(u.n_sniper)};
    if (!job.direct && !job.snipers) return;
    if (job.direct) first_targets.assign(u.shooters.size(), -2);
    if (job.snipers && sniper_prefetch.size() < u.shooters.size()) sniper_prefetch.resize(u.shooters.size());
    par_for(&sim_pool, (i64)u.shooters.size(), 16, &job, prefetch_chunk);
}

bool guns_fire(V2 world, const Params* p) {
    Units& u = units;
    if (u.shooters.empty()) return false;
    bool changed = false;
    targets_prefetch(p);
    if (u.n_garrison > 0) garrison_pass(p);
    if (u.n_nest > 0) turret_pass(p);
    if (u.n_mine > 0 && mine_pass(world, p)) changed = true;
    if (u.n_sniper > 0) sniper_pass(p);
    first_targets.clear();
    for (Sniper_Prefetch& pf : sniper_prefetch) pf.done = false;
    return changed;
}
