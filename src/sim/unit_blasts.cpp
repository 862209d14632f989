#include "sim/unit_blasts.h"
#include <algorithm>
#include "sim/grids.h"
#include "world/hazards.h"

void unit_to_corpse(Units& u, i64 row, f32 fade, const Kind_Colors& colors) {
    size_t r = (size_t)row;
    switch (u.kinds[r]) {
        case Kind::Civilian:
            u.n_civilian--;
            u.player_civ_kills++;
            if (u.converting[r]) u.n_converting--;
            break;
        case Kind::Zombie:
            u.n_zombie--;
            u.total_zombie_deaths++;
            if (unit_reachable(row)) u.reachable_zombie_deaths++;
            if (u.ztypes[r] == Zombie_Type::Moshing) {
                u.ztypes[r] = Zombie_Type::Normal;
                i64 best = -1;
                f32 best_d2 = 0;
                V2 p = u.positions[r];
                for (i64 i = 0; i < (i64)u.pits.size(); i++) {
                    f32 d2 = v2_len2(u.pits[(size_t)i].center - p);
                    if (best < 0 || d2 < best_d2) best = i, best_d2 = d2;
                }
                if (best >= 0) u.pits[(size_t)best].members--;
            }
            break;
        case Kind::Police: u.n_police--; break;
        case Kind::Sniper: u.n_sniper--; break;
        case Kind::Mortar: u.n_mortar--; break;
        case Kind::Garrison: u.n_garrison--; break;
        case Kind::Nest: u.n_nest--; break;
        case Kind::Mine: u.n_mine--; break;
        case Kind::C4: u.n_c4--; break;
        case Kind::Battleship: u.n_battleship--; break;
        case Kind::Corpse: return;
    }
    u.n_corpse++;
    u.kinds[r] = Kind::Corpse;
    u.colors[r] = colors[(u8)Kind::Corpse];
    u.hp[r] = fade;
    u.timers[r] = 0;
    u.converting[r] = 0;
    u.contact[r] = 0;
    clear_path(u.ids[r]);
}

Blast_Out blast_units(V2 centre, f32 radius, f32 corpse_hp, f32 damage, const Blast_Opts& opts) {
    Units& u = units;
    Blast_Out out;
    if (radius > 0 && u.hazards.spread.oil_cells > 0)
        u.hazards.spread.ignites.push_back({centre, radius, -1, Kill_Source::Oil, true});
    if (opts.lay_gas && radius > 0 && u.blast_gas_seconds > 0 && !(u.blast_gas_world == V2{0, 0}))
        hazard_add(&u.hazards, Haz_Kind::Gas, centre, radius, u.blast_gas_seconds, u.blast_gas_world, -1,
                   Kill_Source::Fire);
    f32 r2 = radius * radius;
    for (i64 i = 0; i < u.count; i++) {
        size_t r = (size_t)i;
        Kind kind = u.kinds[r];
        if (kind == Kind::Corpse || kind == Kind::Mine || kind == Kind::C4) continue;
        if (!(v2_len2(u.positions[r] - centre) <= r2)) continue;
        if (kind == Kind::Civilian) {
            if (opts.spare_civilians) continue;
            out.civilians++;
        } else if (kind == Kind::Zombie) {
            out.hit++;
            f32 d = u.ztypes[r] == Zombie_Type::Shielded ? std::max(damage - u.zombie_shield, 0.0f) : damage;
            if (damage >= 1e30f) u.hp[r] = 0;
            else u.hp[r] -= d;
            if (u.hp[r] > 0) continue;
            out.zombies++;
        } else {
            if (opts.spare_own && !(kind == Kind::Police && opts.hit_officers)) continue;
            if (kind == Kind::Police) out.officers++;
            out.others++;
        }
        unit_to_corpse(u, i, corpse_hp, kind_colors);
    }
    return out;
}

Blast_Out blasts_hit_units(std::span<const V2> points, f32 radius, f32 fade, f32 damage, std::span<const i64> shooters,
                           std::span<const f32> radii, std::span<const f32> damages, bool spare_civilians,
                           bool hit_officers) {
    Units& u = units;
    Blast_Out out;
    if (points.empty()) return out;
    bool own_r = radii.size() == points.size(), own_d = damages.size() == points.size();
    for (size_t k = 0; k < points.size(); k++) {
        f32 rad = own_r ? radii[k] : radius;
        if (!(rad > 0)) continue;
        if (u.hazards.spread.oil_cells > 0)
            u.hazards.spread.ignites.push_back({points[k], rad, -1, Kill_Source::Oil, true});
        if (u.blast_gas_seconds > 0 && !(u.blast_gas_world == V2{0, 0}))
            hazard_add(&u.hazards, Haz_Kind::Gas, points[k], rad, u.blast_gas_seconds, u.blast_gas_world, -1,
                       Kill_Source::Fire);
    }
    for (size_t k = 0; k < points.size(); k++) {
        f32 rad = own_r ? radii[k] : radius;
        f32 dmg = own_d ? damages[k] : damage;
        f32 r2 = rad * rad;
        i64 shooter = k < shooters.size() ? shooters[k] : -1;
        for (i64 i = 0; i < u.count; i++) {
            size_t r = (size_t)i;
            Kind kind = u.kinds[r];
            if (kind != Kind::Civilian && kind != Kind::Police && kind != Kind::Zombie) continue;
            if (!(v2_len2(u.positions[r] - points[k]) <= r2)) continue;
            if (kind == Kind::Civilian) {
                if (spare_civilians) continue;
                out.civilians++;
            } else if (kind == Kind::Police) {
                if (!hit_officers) continue;
                out.officers++;
            } else {
                out.hit++;
                f32 d = u.ztypes[r] == Zombie_Type::Shielded ? std::max(0.0f, dmg - u.zombie_shield) : dmg;
                if (dmg >= 1e30f) u.hp[r] = 0;
                else u.hp[r] -= d;
                if (u.hp[r] > 0) continue;
                out.zombies++;
                if (shooter >= 0) {
                    u.unit_kills[shooter]++;
                    if (u.watch_on && u.watch_id == shooter) {
                        if (u.watch_n <= 255) u.watch_kills[(size_t)u.watch_n++] = u.positions[r];
                        u.watch_total++;
                    }
                }
            }
            unit_to_corpse(u, i, fade, kind_colors);
        }
    }
    // unit_to_corpse counts the civilians in player_civ_kills as they die.
    return out;
}
