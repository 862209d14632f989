// Sections: free placements; magazines and fuses; officers; switches;
// targets, selection and kills.
#include "devtools/console_units.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "abilities/tick_extras.h"
#include "config/config.h"
#include "core/game_status.h"
#include "core/stock.h"
#include "devtools/console_reply.h"
#include "input/brushes.h"
#include "install/install.h"
#include "planning/garrison.h"
#include "planning/roofpost.h"
#include "planning/tower_ups.h"
#include "planning/unit_price.h"
#include "sim/astar.h"
#include "sim/placed_units.h"
#include "sim/spawn.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "state/input_state.h"
#include "state/selection.h"
#include "state/unit_colors.h"
#include "world/kill_source.h"
#include "zones/ammo.h"

namespace {

bool playing() { return game_status.game_state == Game_State::Playing; }

// The fraction is dropped towards zero, so 2.9 gives 2 and -2.9 gives -2. The clamp comes before
// the cast because a float too large for the integer type has no defined conversion.
i64 count_or(const Admin_Args& a, i64 fallback) {
    if (!a.has_number) return fallback;
    return (i64)std::clamp(std::trunc(a.number), -1e9, 1e9);
}

// Units of a kind at the cursor, free; in battle they join the battle's counts.
i64 place(const Admin_Args& a, Kind kind, Stock_Item item) {
    const i64 n = count_or(a, 1);
    units_spawn_scatter(kind, a.world, admin_spawn_count(n), 0, 8, install_world.world_size);
    // The count is held to 0 .. ADMIN_SPAWN_MAX, so a negative number cannot lower the battle's
    // use counts.
    if (playing()) battle_extras.ability_use_counts[(size_t)item] += std::clamp<i64>(n, 0, ADMIN_SPAWN_MAX);
    admin_spawn_tail();
    return n;
}

// The battleship is not in this set, so the row that runs guns dry passes it over, although the
// reload row handles it.
bool is_gun(Kind k) { return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest; }

}  // namespace

// ---- free placements ----

void admin_row_spawn_paratroopers(const Admin_Args& a) {
    // Without a number a whole squad of the configured size drops, where the other placement rows
    // default to one unit.
    const i64 n = count_or(a, config.police_squad_size);
    police_spawn_scatter(a.world, admin_spawn_count(n), 8, install_world.world_size);
    if (playing()) battle_extras.ability_use_counts[(size_t)Stock_Item::Police] += std::clamp<i64>(n, 0, ADMIN_SPAWN_MAX);
    admin_spawn_tail();
    admin_flashf("spawned %lld paratrooper(s)", (long long)n);
}

void admin_row_spawn_mortar(const Admin_Args& a) {
    admin_flashf("spawned %lld mortar(s)", (long long)place(a, Kind::Mortar, Stock_Item::Mortar));
}

void admin_row_spawn_turret(const Admin_Args& a) {
    admin_flashf("spawned %lld Turret(s)", (long long)place(a, Kind::Nest, Stock_Item::Nest));
}

void admin_row_spawn_mine(const Admin_Args& a) {
    admin_flashf("planted %lld mine(s)", (long long)place(a, Kind::Mine, Stock_Item::Mine));
}

void admin_row_spawn_c4(const Admin_Args& a) {
    admin_flashf("planted %lld C4 charge(s)", (long long)place(a, Kind::C4, Stock_Item::C4));
}

void admin_row_stack_up_here(const Admin_Args& a) {
    // Both the mouse position on screen and the ground point are passed, since a tower can be
    // picked by its drawn price tag as well as by its place on the map.
    const i64 unit = tower_under(input.mouse_pos, a.world);
    if (unit < 0) {
        flash_raise("no garrison, sniper, mortar or Turret under the cursor", false);
        return;
    }
    // A count past the top stops at level 4's refusal.
    const i64 n = count_or(a, 1);
    // A count of 0 or less takes no step, so the row then simply reports the tower as it stands.
    for (i64 steps = 0; steps < n; steps++)
        if (!tower_level_up(unit)) break;
    const Kind k = units.kinds[(size_t)unit];
    // Read after the loop, so the reply shows the level really reached: asking for 10 steps from
    // level 2 reports level 4.
    const i64 level = unit_level(unit);
    const std::string_view gains = stack_gains_text(k, level, (u8)unit_payload(unit), true);
    // The text is a string_view, which need not end in a zero byte, so its length is passed along
    // with the pointer.
    admin_flashf("%s at level %lld: %.*s, worth $%.0f", kind_name(k), (long long)level, (int)gains.size(),
                 gains.data(), (f64)unit_value(unit));
}

// ---- magazines and fuses ----

void admin_row_reload_guns(const Admin_Args&) {
    Units& u = units;
    i64 n = 0;
    for (i64 r = 0; r < u.count; r++) {
        const size_t i = (size_t)r;
        const Kind k = u.kinds[i];
        // Snipers and garrisons are taken whatever their ammo. Mortars and battleships are passed
        // over once dry, which negative hp marks, and a Turret is passed over while it is
        // converting.
        const bool take = k == Kind::Sniper || k == Kind::Garrison ||
                          ((k == Kind::Mortar || k == Kind::Battleship) && !(u.hp[i] < 0)) ||
                          (k == Kind::Nest && !u.converting[i]);
        if (!take) continue;
        // A contact of -1 together with a running timer puts the gun into its reload, so the two
        // fields must be set as a pair. The timer is held at zero or more.
        u.contact[i] = -1;
        u.timers[i] = std::max(unit_reload_seconds(r), 0.0f);
        n++;
    }
    admin_flashf("%lld gun(s) reloading", (long long)n);
}

void admin_row_trip_mines(const Admin_Args&) {
    Units& u = units;
    i64 n = 0;
    // The mine count spares a scan of the whole unit table when no mine is laid.
    if (u.n_mine > 0) {
        for (i64 r = 0; r < u.count; r++) {
            const size_t i = (size_t)r;
            // A positive contact means the mine is tripped already. Passing it over keeps its fuse
            // running, where setting the timer again would delay the blast.
            if (u.kinds[i] != Kind::Mine || u.contact[i] > 0) continue;
            u.contact[i] = 1;
            u.timers[i] = std::max(config.mine_fuse_seconds, 0.0f);
            n++;
        }
    }
    admin_flashf("tripped %lld mine(s)", (long long)n);
}

// For guns, hp holds the ammo state: above zero is limited ammo left, zero is no limit, and below
// zero is dry. A typed number serves purely as a switch here, and its value is not read.
void admin_row_guns_run_dry(const Admin_Args& a) {
    Units& u = units;
    i64 n = 0;
    for (i64 r = 0; r < u.count; r++) {
        const size_t i = (size_t)r;
        if (!is_gun(u.kinds[i])) continue;
        // Without a number only the guns on limited ammo; with one, every gun not dry yet.
        if (a.has_number ? u.hp[i] < 0 : !(u.hp[i] > 0)) continue;
        u.hp[i] = -1;
        u.contact[i] = 0;
        // The gun is queued by id, not by row, so the entry still names the same gun if rows shift
        // later.
        u.dry_ids.push_back(u.ids[i]);
        n++;
    }
    // Called once after the scan, so the work on the queued guns cannot disturb the rows while the
    // loop walks them.
    ammo_drain();
    // Marks the unit colours for a rebuild, since guns have just changed their ammo state.
    unit_colors_dirty = true;
    admin_flashf("%lld gun(s) out of ammo", (long long)n);
}

// ---- officers ----

void admin_row_paint_officers_along_line(const Admin_Args& a) {
    // The lists are static so that their storage is reused from one run to the next, which is why
    // both are cleared first.
    static std::vector<i64> ids;
    static std::vector<V2> targets;
    ids.clear();
    targets.clear();
    const f32 w = a.has_number ? (f32)a.number : 300;
    for (i64 id : selection.units) {
        const i64 r = unit_index(id);
        // A selected id whose unit is gone gives a negative row and is passed over, as is any
        // selected unit that is not an officer.
        if (r >= 0 && units.kinds[(size_t)r] == Kind::Police) ids.push_back(id);
    }
    if (ids.empty()) {
        flash_raise("no officers selected", false);
        return;
    }
    const size_t n = ids.size();
    for (size_t j = 0; j < n; j++) {
        // The officers spread evenly along x, centred on the cursor: three across 300 stand at
        // -150, 0 and +150. A single officer goes to the cursor itself, which also avoids dividing
        // by n - 1 = 0.
        const f32 t = n > 1 ? (f32)j / (f32)(n - 1) - 0.5f : 0;
        targets.push_back({a.world.x + t * w, a.world.y});
    }
    order_move_line(ids, targets, install_world.world_size);
    admin_flashf("painted %lld officer(s) across %.0f", (long long)n, (double)w);
}

// ---- switches ----

void admin_row_friendly_fire(const Admin_Args&) {
    const Run_Mode mode = game_status.run_mode;
    // The reference binds to the one setting that belongs to the current run mode, so the flip
    // below leaves the other two modes' settings alone.
    bool& field = mode == Run_Mode::Ultra      ? config.ultra_hardcore_autonomous_friendly_fire
                  : mode == Run_Mode::Hardcore ? config.hardcore_autonomous_friendly_fire
                                               : config.autonomous_friendly_fire;
    field = !field;
    static constexpr const char* MODES[3] = {"Normal", "Hardcore", "Ultra"};
    // The remainder keeps the index inside the three names whatever value the mode holds.
    admin_flashf("autonomous friendly fire %s (%s run)", field ? "ON" : "OFF", MODES[(size_t)mode % 3]);
}

void admin_row_officer_fire_lookahead(const Admin_Args& a) {
    // A typed number sets the lookahead, held at zero or more. Without one the row is a switch:
    // any positive value goes to 0, and 0 goes to 6, so an earlier custom value is not brought
    // back.
    const f32 v = a.has_number ? std::max((f32)a.number, 0.0f) : config.police_fire_lookahead > 0 ? 0.0f : 6.0f;
    config.police_fire_lookahead = v;
    admin_flashf("officer fire lookahead %.1f m%s", (double)v, v == 0 ? " (off: officers walk through fire)" : "");
}

// ---- targets, selection and kills ----

void admin_row_target_near_far(const Admin_Args&) {
    auto aims = [](Kind k) { return k == Kind::Sniper || k == Kind::Garrison || k == Kind::Nest; };
    // Far-first targeting is a set of unit ids: an id in the set means farthest first, and one
    // missing from it means nearest first.
    auto far_now = [](i64 r) { return units.far_first.count(units.ids[(size_t)r]) > 0; };
    const Selection& s = selection;
    // A single unit counts only if nothing else is selected with it; for the gate, building and
    // bridge fields 0 stands for none.
    const bool only_one = s.units.size() == 1 && s.helis.empty() && s.zones.empty() && s.evacs.empty() &&
                          s.refs.empty() && s.gate == 0 && s.building == 0 && s.bridge_cell == 0;
    // An id whose unit is gone gives -1 here, and the row then falls through to switching all the
    // aiming units.
    const i64 one = only_one ? unit_index(s.units[0]) : -1;
    if (one >= 0 && aims(units.kinds[(size_t)one])) {
        const bool far = !far_now(one);
        set_unit_targets_far(one, far);
        flash_raise(far ? "farthest first" : "nearest first", false);
        return;
    }
    i64 n = 0;
    bool far = false;
    for (i64 r = 0; r < units.count; r++) {
        if (!aims(units.kinds[(size_t)r])) continue;
        // The first aiming unit found decides for all of them, so a mixed group ends up uniform:
        // if the first aims near and the second far, both are set to far, and the next run turns
        // both to near.
        if (n == 0) far = !far_now(r);
        set_unit_targets_far(r, far);
        n++;
    }
    admin_flashf("%lld unit(s) now %s first", (long long)n, far ? "farthest" : "nearest");
}

void admin_row_select_all_c4(const Admin_Args&) {
    if (!playing()) {
        flash_raise("charges are box-selected during the outbreak only", false);
        return;
    }
    // The old selection is dropped first, so the number reported below counts charges alone.
    sel_clear();
    for (i64 r = 0; r < units.count; r++)
        if (units.kinds[(size_t)r] == Kind::C4) selection.units.push_back(units.ids[(size_t)r]);
    admin_flashf("selected %lld charges", (long long)selection.units.size());
}

void admin_row_credit_kills(const Admin_Args& a) {
    if (!playing()) {
        flash_raise("credit kills: battle only", false);
        return;
    }
    const i64 want = count_or(a, 20);
    // The modulus makes the credits run from 0 to the wanted number: 20 gives m = 21 and so 0 ..
    // 20. Anything below 2 gives m = 2, credits of 0 or 1, which also rules out a remainder by
    // zero.
    const i64 m = want >= 2 ? want + 1 : 2;
    Units& u = units;
    i64 c = 0;
    for (i64 r = 0; r < u.count; r++) {
        Kill_Source src;
        switch (u.kinds[(size_t)r]) {
            case Kind::Police: {
                // The officers' map holds the kill source of particular officers; one without an
                // entry is credited as a paratrooper.
                const auto it = u.specials.officers.find(u.ids[(size_t)r]);
                src = it == u.specials.officers.end() ? Kill_Source::Paratrooper : (Kill_Source)it->second;
                break;
            }
            case Kind::Sniper: src = Kill_Source::Sniper; break;
            case Kind::Mortar: src = Kill_Source::Mortar; break;
            case Kind::Garrison: src = Kill_Source::Garrison; break;
            case Kind::Nest: src = Kill_Source::Nest; break;
            case Kind::Battleship: src = Kill_Source::Battleship; break;
            // Other kinds are passed over without raising c, so they do not count in the reply.
            default: continue;
        }
        // Mixing the row with the running count scatters the credits without random numbers. With
        // m = 21 and the first three rows all credited, they get 0, 38 % 21 = 17 and 76 % 21 = 13.
        const i64 k = (r + 37 * c) % m;
        // The same amount goes to the unit and to its source's total, so the two stay in step.
        // Credits are added to what is there, so running the row again raises them further.
        u.unit_kills[u.ids[(size_t)r]] += (i32)k;
        u.kills[(size_t)src] += k;
        c++;
    }
    admin_flashf("credited kills to %lld units", (long long)c);
}

// ---- ground vehicles ----

namespace {

// Every hunting vehicle of a kind (alive, neither leaving nor going to a
// zone) starts its last magazine; -1 when the kind never runs dry.
i64 vehicles_run_dry(Apc_Kind kind, i64 magazine, i64 max_reloads) {
    // A magazine of 0 or a negative reload limit means endless ammo. The result -1 keeps that case
    // apart from 0, which means that no vehicle qualified.
    if (!(magazine > 0 && max_reloads >= 0)) return -1;
    i64 n = 0;
    for (Apc& v : vehicles.apcs) {
        if (v.kind != kind || !v.alive || v.leaving || v.returning) continue;
        // A vehicle has its first magazine plus max_reloads more, so a limit of 3 makes 4 the
        // last. Taking the larger value never hands back a magazine to one already further along.
        v.mags_used = std::max(v.mags_used, max_reloads + 1);
        n++;
    }
    return n;
}

}  // namespace

// The magazine and reload limit come from the APC's own settings, and a negative result picks the
// message that names those two settings.
void admin_row_apc_run_dry(const Admin_Args&) {
    const i64 n = vehicles_run_dry(Apc_Kind::APC, config.apc_magazine, config.apc_max_reloads);
    if (n < 0) flash_raise("apc.magazine 0 or apc.max_reloads -1: APCs never run dry", false);
    else admin_flashf("%lld APC(s) out of ammo", (long long)n);
}

// Works as the APC row does, but with the tank's kind and limits, so either kind can be endless
// while the other runs dry.
void admin_row_tank_run_dry(const Admin_Args&) {
    const i64 n = vehicles_run_dry(Apc_Kind::Tank, config.tank_magazine, config.tank_max_reloads);
    if (n < 0) flash_raise("tank.magazine 0 or tank.max_reloads -1: tanks never run dry", false);
    else admin_flashf("%lld tank(s) out of ammo", (long long)n);
}
