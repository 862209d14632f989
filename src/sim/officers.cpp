#include "sim/officers.h"
#include <algorithm>
#include "sim/guns.h"
#include "sim/params.h"
#include "sim/pursuit.h"
#include "sim/units.h"
#include "sim/zombie_targets.h"

// The source an officer's kills count for (absent: a paratrooper).
static Kill_Source officer_source(i64 id) {
    auto it = units.specials.officers.find(id);
    return it == units.specials.officers.end() ? Kill_Source::Paratrooper : (Kill_Source)it->second;
}

// Every officer fires at the nearest zombie in reach. Ordered paths and the
// behaviour come with the officer AI.
static void officers_fire(const Params* p) {
    Units& u = units;
    if (u.shooters.empty() || u.n_police <= 0) return;
    for (i64 row : u.shooters) {
        if (row >= u.count) continue;
        size_t r = (size_t)row;
        if (u.kinds[r] != Kind::Police || u.converting[r]) continue;
        V2 pos = u.positions[r];
        if (gun_in_gas(pos)) continue;
        auto query = [&]() {
            i64 t = grid_nearest_zombie_at(u.zgrid, pos, p->police_range);
            return t >= 0 && u.kinds[(size_t)t] == Kind::Zombie ? t : -1;
        };
        // An officer still cooling down fires no round: the search would go unused.
        i64 target = u.timers[r] <= 0 ? query() : -1;
        f32 m = 1;
        for (const Rally& ra : u.rallies)
            if (v2_len2(pos - ra.center) <= ra.radius * ra.radius) m = std::min(m, ra.cooldown_mult);
        // No magazine: an officer never reloads.
        Gun_Stats s{p->police_range, p->police_fire_cooldown * m, 0, p->police_damage, p->police_accuracy, 0, 1};
        i64 id = u.ids[r];
        Kill_Source src = officer_source(id);
        gun_fire_loop(row, target, s, query, [&](i64 t) {
            bool hit = gun_round(t, pos, s.damage, s.accuracy, p->bullet_speed, src, id);
            // The record names whose round it is, as the queued death does.
            return Fire{pos, u.positions[(size_t)t], Fire_Source::Default, src, hit, hit ? u.ids[(size_t)t] : -1, false};
        });
    }
}

bool officers_update(V2 world, const Params* p) {
    bool targets = zombie_grid_update(world, p);
    pursuit_fields_step(world, p);
    if (targets) officers_fire(p);
    return false;
}
