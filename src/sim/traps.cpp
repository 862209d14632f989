// The mine pass: the third pass of the gun step.
#include "sim/traps.h"
#include <algorithm>
#include "sim/params.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "sim/zombie_targets.h"
#include "world/hazards.h"

// A mine going off: the chemical one lays gas, the plain one blasts.
static void mine_burst(Units& u, i64 row, bool chemical, V2 world, const Params* p) {
    V2 pos = u.positions[(size_t)row];
    u.shots[(size_t)Kill_Source::Mine]++;
    if (chemical) {
        hazard_add(&u.hazards, Haz_Kind::Gas, pos, p->chem_mine_gas_radius, p->chem_mine_gas_seconds, world, -1,
                   Kill_Source::Fire);
        u.payload_landings.push_back({pos, p->chem_mine_gas_radius, Payload::Gas, Kill_Source{}});
        return;
    }
    Blast_Opts o;
    o.lay_gas = true;
    o.spare_civilians = !p->autonomous_friendly_fire;
    Blast_Out r = blast_units(pos, p->mine_blast_radius, p->corpse_fade_seconds, p->mine_damage, o);
    u.kills[(size_t)Kill_Source::Mine] += r.zombies;
    u.hits[(size_t)Kill_Source::Mine] += r.hit;
    u.mine_blasts.push_back(pos);
}

bool mine_pass(V2 world, const Params* p) {
    Units& u = units;
    bool changed = false;
    for (size_t s = 0; s < u.shooters.size(); s++) {
        i64 row = u.shooters[s];
        if (row < 0 || row >= u.count || u.kinds[(size_t)row] != Kind::Mine) continue;
        size_t r = (size_t)row;
        auto ch = u.charges.find(u.ids[r]);
        bool chemical = ch != u.charges.end() && ch->second == Charge::Chemical;
        if (!(u.contact[r] > 0)) {
            i64 z = grid_nearest_zombie_at(u.zgrid, u.positions[r], p->mine_trigger_radius);
            if (z >= 0 && u.kinds[(size_t)z] == Kind::Zombie) {
                u.contact[r] = 1;
                u.timers[r] = std::max(0.0f, p->mine_fuse_seconds);
            }
            continue;
        }
        if (u.timers[r] > 0) continue;
        mine_burst(u, row, chemical, world, p);
        // Spent: it lies as a corpse and fades like one.
        unit_to_corpse(u, row, p->corpse_fade_seconds, kind_colors);
        changed = true;
    }
    return changed;
}
