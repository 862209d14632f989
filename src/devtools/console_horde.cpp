// Sections: shared steps; spawns; the mosh pit; kills and infections; the
// horde's health; the cleanup countdown; the three levers.
#include "devtools/console_horde.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "abilities/tick_extras.h"
#include "campaign/campaign.h"
#include "config/config.h"
#include "core/game_status.h"
#include "devtools/console_reply.h"
#include "install/install.h"
#include "render/dots.h"
#include "sim/moshpit.h"
#include "sim/params.h"
#include "sim/spawn.h"
#include "sim/swim.h"
#include "sim/units.h"
#include "state/flash.h"
#include "state/unit_colors.h"

namespace {

// A count typed (truncated toward zero, held to what a count can be), else the default.
i64 count_or(const Admin_Args& a, i64 fallback) {
    if (!a.has_number) return fallback;
    // The clamp comes before the cast because converting a float outside i64's range is undefined.
    // A typed 2.9 gives 2, -2.9 gives -2 and 1e12 gives 1000000000, so callers can still receive
    // zero or a negative count.
    return (i64)std::clamp(std::trunc(a.number), -1e9, 1e9);
}

// Applies no bounds of its own; a caller that needs a floor, such as admin_row_zombie_health, adds
// it.
f32 number_or(const Admin_Args& a, f32 fallback) { return a.has_number ? (f32)a.number : fallback; }

// The horde's health now, else a fresh zombie's.
f32 zombie_health() { return units.zombie_hp_now > 0 ? units.zombie_hp_now : params_from_config().zombie_hp; }

// Leaves the spawn tail to the caller, so that spawn_typed can still retype the new rows before
// the recount.
void spawn_zombies(const Admin_Args& a, i64 n, f32 spread) {
    units_spawn_scatter(Kind::Zombie, a.world, admin_spawn_count(n), zombie_health(), spread, install_world.world_size);
}

// Spawns n zombies and turns the new rows into a mutated type.
void spawn_typed(const Admin_Args& a, Zombie_Type type, u32 color, i64* counter) {
    // units.count has to be read before the spawn: it marks where the new rows begin, and only
    // rows from there on are retyped.
    const i64 n = count_or(a, 1), first = units.count;
    spawn_zombies(a, n, 8);
    admin_zombies_typed(first, type, color, params_from_config().mutated_hp_mult, counter);
    admin_spawn_tail();
}

}  // namespace

f32 admin_zombie_health() { return zombie_health(); }

// Does not run the spawn tail, so the caller must do so once it is done with the rows.
void admin_zombies_typed(i64 first, Zombie_Type type, u32 color, f32 hp_factor, i64* counter) {
    const Params p = params_from_config();
    for (i64 r = first; r < units.count; r++) {
        const size_t i = (size_t)r;
        if (units.kinds[i] != Kind::Zombie) continue;
        // Swimmers are left wholly to make_swimmer: color, hp_factor and counter are not used for
        // them, which is why the swimmer row passes 0 and a throwaway counter.
        if (type == Zombie_Type::Swimmer) {
            make_swimmer(r, &p);
            continue;
        }
        // A row that already has the type is passed over, so it is not counted twice and its
        // current health is not refilled.
        if (units.ztypes[i] == type) continue;
        units.ztypes[i] = type;
        if (color != 0) units.colors[i] = color;
        // Built from the horde's health and not from the row's own, so earlier damage or an
        // earlier factor does not carry over. With a horde health of 20 and a factor of 3 the row
        // gets 60.
        units.hp[i] = zombie_health() * hp_factor;
        (*counter)++;
    }
}

void admin_civilians_counted(i64 n) {
    // The share saved counts the newcomers among those to save.
    for (i64& c : install_world.start_civilians) c = std::max<i64>(c + n, 0);
    // The battle's head count is adjusted only while a battle is being played. Both totals stop at
    // 0: 5 civilians with n = -8 leave 0, not -3.
    if (game_status.game_state == Game_State::Playing)
        battle_extras.head_count = std::max<i64>(battle_extras.head_count + n, 0);
}

// Stacks the four weights into running sums and picks the first sum above a roll between 0 and the
// total. Weights 1, 1, 2, 0 give E = 1, S = 2, G = 4, T = 4, so a roll of 2.5 passes E and S and
// lands on Giant.
Zombie_Type admin_mosh_type(const Params& p) {
    // A negative or NaN weight counts as 0, so the running sums never decrease and each comparison
    // below stays meaningful.
    auto weight = [](f32 w) { return std::isnan(w) ? 0.0f : std::max(w, 0.0f); };
    const f32 E = weight(p.mosh_weight_explosive), S = E + weight(p.mosh_weight_shielded);
    const f32 G = S + weight(p.mosh_weight_giant), T = G + weight(p.mosh_weight_swimmer);
    // With no positive weight there is nothing to draw from, so the type falls back to Explosive.
    if (!(T > 0)) return Zombie_Type::Explosive;
    // A roll that advances no generator: the same pit count and seed give the same type.
    const u32 x = ((u32)(units.mosh_started + 1) * 0x9E3779B1u) ^ units.roll_seed;
    // The top 24 bits of x divided by 2^24 give a fraction from 0 up to but not including 1, which
    // T then scales to the range of the sums.
    const f32 h = (f32)((f64)(x >> 8) * (1.0 / 16777216.0)) * T;
    // The strict comparisons keep a type of weight 0 from winning even on a roll of exactly 0. The
    // last test does the same for Swimmer: if no sum is above h and its weight is 0, the answer is
    // Giant.
    return E > h                                  ? Zombie_Type::Explosive
           : S > h                                ? Zombie_Type::Shielded
           : G > h                                ? Zombie_Type::Giant
           : weight(p.mosh_weight_swimmer) > 0    ? Zombie_Type::Swimmer
                                                  : Zombie_Type::Giant;
}

// Belongs after the last change to the rows, since the reserve takes the final units.count. Rows
// that only rewrite units in place, such as a kill or an infection, end with it too.
void admin_spawn_tail() {
    units_recount();
    unit_buffers_reserve(units.count);
    unit_colors_dirty = true;
}

// ---- spawns ----

void admin_row_spawn_zombie(const Admin_Args& a) {
    const i64 n = count_or(a, 1);
    spawn_zombies(a, n, 8);
    admin_spawn_tail();
    admin_flashf("spawned %lld zombie(s)", (long long)n);
}

void admin_row_spawn_horde(const Admin_Args& a) {
    const i64 n = count_or(a, 200);
    // The same steps as a single spawn, but scattered with a spread of 45 instead of 8.
    spawn_zombies(a, n, 45);
    admin_spawn_tail();
    admin_flashf("spawned a horde of %lld", (long long)n);
}

void admin_row_spawn_explosive_zombie(const Admin_Args& a) {
    spawn_typed(a, Zombie_Type::Explosive, params_from_config().explosive_color, &units.explosive_count);
    admin_flashf("spawned %lld explosive zombie(s)", (long long)count_or(a, 1));
}

void admin_row_spawn_shielded_zombie(const Admin_Args& a) {
    spawn_typed(a, Zombie_Type::Shielded, params_from_config().shielded_color, &units.shielded_count);
    admin_flashf("spawned %lld shielded zombie(s)", (long long)count_or(a, 1));
}

void admin_row_spawn_swimmer_zombie(const Admin_Args& a) {
    // spawn_typed needs a counter to point at, but the swimmer path does not touch it.
    i64 unused = 0;
    spawn_typed(a, Zombie_Type::Swimmer, 0, &unused);
    admin_flashf("spawned %lld swimmer zombie(s)", (long long)count_or(a, 1));
}

void admin_row_spawn_civilians(const Admin_Args& a) {
    const i64 n = count_or(a, 50);
    units_spawn_scatter(Kind::Civilian, a.world, admin_spawn_count(n), 0, 30, install_world.world_size);
    // Takes the same capped count as the spawn above. Counting the typed n instead would add
    // civilians to the total who were not asked for: 250000 typed asks for 100000.
    admin_civilians_counted(admin_spawn_count(n));
    admin_spawn_tail();
    admin_flashf("spawned %lld civilian(s)", (long long)n);
}

// ---- the mosh pit ----

void admin_row_start_mosh_pit(const Admin_Args& a) {
    const Params p = params_from_config();
    Zombie_Type type = admin_mosh_type(p);
    constexpr Zombie_Type PICKS[4] = {Zombie_Type::Explosive, Zombie_Type::Shielded, Zombie_Type::Giant,
                                      Zombie_Type::Swimmer};
    const i64 pick = count_or(a, 0);
    // 1 to 4 choose from PICKS and override the drawn type; a fraction is cut first, so 2.7 means
    // Shielded. Other numbers keep the draw.
    if (a.has_number && pick >= 1 && pick <= 4) type = PICKS[pick - 1];
    const i64 members = mosh_start(&p, a.world, type);
    if (members <= 0) {
        admin_flashf("no zombie within %.0f m of the cursor", (double)p.mosh_pull_radius);
        return;
    }
    // Indexed by the enum's value, so the names must stay in the order of Zombie_Type.
    static constexpr const char* NAMES[7] = {"Normal", "Explosive", "Moshing", "Shielded", "Giant", "Cured", "Swimmer"};
    admin_flashf("%s mosh pit of %lld zombies, %.0f s", NAMES[(size_t)type], (long long)members, (double)p.mosh_duration);
}

void admin_row_mosh_pit_chance(const Admin_Args& a) {
    // A typed number changes the setting before the chance is worked out, so the reply already
    // reflects it. Without a number the row only reports.
    if (a.has_number) config.mosh_chance_percent_last_stage = (f32)a.number;
    const Campaign_Run& run = campaign_run;
    // Scenarios count from 1 while run.stage counts from 0. Outside a campaign the sum treats the
    // game as scenario 1 of 1.
    const i64 scenario = run.active ? run.stage + 1 : 1;
    const i64 stages = run.active ? (i64)run.campaign.stages.size() : 1;
    const i64 buffer = std::max<i64>(config.mosh_buffer_stages, 0);
    f64 chance = 0;
    // Stages inside the buffer keep a chance of 0. The second test also keeps the divisor stages -
    // buffer above 0.
    if (buffer < scenario && buffer < stages) {
        const f64 last = config.mosh_chance_percent_last_stage;
        // The chance rises in equal steps from the end of the buffer to the last stage. With 10
        // stages, a buffer of 2 and 40 percent at the end, scenario 6 gives (6 - 2) * 40 / 8 = 20
        // percent.
        const f64 share = (f64)(std::min(scenario, stages) - buffer) * last / (f64)(stages - buffer) / 100;
        chance = std::clamp(share, 0.0, 1.0) * 100;
    }
    admin_flashf("mosh pit chance %.1f%% a check every %.0f s (scenario %lld)", chance, (double)config.mosh_check_seconds,
           (long long)scenario);
}

// ---- kills and infections ----

i64 admin_corpse_zombies(V2 centre, f32 radius, bool use_radius) {
    Units& u = units;
    i64 n = 0;
    for (i64 r = 0; r < u.count; r++) {
        const size_t i = (size_t)r;
        // A civilian in the middle of turning counts as part of the horde, so a kill leaves no one
        // behind who would soon rise as a zombie.
        const bool turning = u.kinds[i] == Kind::Civilian && u.converting[i];
        if (u.kinds[i] != Kind::Zombie && !turning) continue;
        if (use_radius) {
            // Compares squared lengths, which saves a square root; a unit exactly on the radius is
            // included.
            const V2 d = u.positions[i] - centre;
            if (d.x * d.x + d.y * d.y > radius * radius) continue;
        }
        unit_become((i64)i, Kind::Corpse, config.corpse_fade_seconds);
        n++;
    }
    admin_spawn_tail();
    return n;
}

void admin_row_kill_all_zombies(const Admin_Args&) {
    // The centre and radius are placeholders here, ignored because use_radius is false. The kill
    // itself happens while the reply's arguments are evaluated.
    admin_flashf("killed %lld zombie(s)", (long long)admin_corpse_zombies({0, 0}, 0, false));
}

void admin_row_kill_zombies_near_cursor(const Admin_Args& a) {
    admin_flashf("killed %lld nearby zombie(s)", (long long)admin_corpse_zombies(a.world, number_or(a, 200), true));
}

void admin_row_infect_everyone(const Admin_Args&) {
    // Read once before the loop, so every newcomer gets the same health and the config is not
    // turned into Params again for each row.
    const f32 hp = zombie_health();
    i64 n = 0;
    for (i64 r = 0; r < units.count; r++) {
        const size_t i = (size_t)r;
        if (units.kinds[i] != Kind::Civilian) continue;
        units.kinds[i] = Kind::Zombie;
        units.colors[i] = kind_colors[(size_t)Kind::Zombie];
        units.hp[i] = hp;
        // One turning already is a zombie now: the bite must not turn it again.
        units.converting[i] = false;
        n++;
    }
    admin_spawn_tail();
    admin_flashf("infected %lld civilian(s)", (long long)n);
}

// ---- the horde's health ----

namespace {
// Rounds up because a partly needed hit is still a hit: 20 health against 7 damage is 2.86, so 3.
// The floor on damage avoids dividing by zero.
i64 hits_for(f32 health, f32 damage) { return (i64)std::ceil(health / std::max(damage, 0.01f)); }
}  // namespace

void admin_row_zombie_health(const Admin_Args& a) {
    // The floor keeps the value above 0, because zombie_health reads 0 as "not set" and would go
    // back to the fresh zombie's health.
    const f32 v = std::max(number_or(a, 20), 0.01f);
    units.zombie_hp_now = v;
    // Zombies of every type get the same v, so a mutated one loses its multiplier. Those with no
    // health left are not revived. Later spawns follow through zombie_hp_now.
    for (i64 r = 0; r < units.count; r++)
        if (units.kinds[(size_t)r] == Kind::Zombie && units.hp[(size_t)r] > 0) units.hp[(size_t)r] = v;
    admin_flashf("zombie health now %.1f (garrison: %lld hit(s) to kill)", (double)v,
           (long long)hits_for(v, config.garrison_damage));
}

void admin_row_show_zombie_health(const Admin_Args&) {
    // This is the horde's base health; a mutated zombie spawned with a multiplier takes more hits
    // than the reply lists.
    const f32 h = zombie_health();
    admin_flashf("zombie health %.1f: garrison %lld, Turret %lld, sniper %lld, mortar %lld hit(s)", (double)h,
           (long long)hits_for(h, config.garrison_damage), (long long)hits_for(h, config.nest_damage),
           (long long)hits_for(h, config.sniper_damage), (long long)hits_for(h, config.mortar_damage));
}

// ---- the cleanup countdown ----

void admin_row_arm_cleanup_timer(const Admin_Args& a) {
    if (game_status.game_state != Game_State::Playing) {
        flash_raise("start the outbreak first", false);
        return;
    }
    // Written as a negated comparison so that a NaN setting counts as off as well.
    if (!(config.cleanup_quiet_seconds > 0)) {
        flash_raise("the cleanup countdown is off (battle.cleanup_quiet_seconds = 0)", false);
        return;
    }
    Battle_Extras& e = battle_extras;
    const f32 s = number_or(a, 5);
    e.cleanup_left = s;
    e.cleanup_armed = true;
    // The three totals are noted as they stand now, so that bites, chewed walls and deaths from
    // before the arming are not taken for new ones.
    e.seen_infections = units.total_infections;
    e.seen_chews = units.total_wall_chews;
    e.seen_reachable_deaths = units.reachable_zombie_deaths;
    admin_flashf("cleanup timer armed: %.0fs (%lld zombie(s) remain; a bite, a chewed wall or a zombie death cancels it)",
           (double)s, (long long)(units.n_zombie + units.n_converting));
}

// ---- the three levers ----

namespace {

// The value a lever had before a bare toggle switched it off (0: none yet).
f32 spacing_kept = 0, far_kept = 0, pressure_kept = 0;

// Sets or toggles *field; true when the lever is on afterwards.
bool lever(const Admin_Args& a, f32* field, f32* kept, f32 fallback) {
    // A typed number sets the lever directly, with 0 or less meaning off, and leaves *kept alone.
    // A bare toggle at 2 stores 2 and switches to 0; the next bare toggle brings 2 back. The
    // fallback serves only when nothing has been kept yet.
    if (a.has_number) {
        *field = std::max((f32)a.number, 0.0f);
    } else if (*field > 0) {
        *kept = *field;
        *field = 0;
    } else {
        *field = *kept > 0 ? *kept : fallback;
    }
    return *field > 0;
}

}  // namespace

void admin_row_zombie_spacing(const Admin_Args& a) {
    // lever has already written the config field when the reply reads it, so the reply shows the
    // new value.
    if (lever(a, &config.zombie_spacing, &spacing_kept, 3))
        admin_flashf("zombie spacing %.1f m", (double)config.zombie_spacing);
    else flash_raise("zombie spacing off: zombies stack freely", false);
}

void admin_row_far_zombies(const Admin_Args& a) {
    // Each lever has its own kept value, so toggling one does not disturb what another will return
    // to.
    if (lever(a, &config.zombie_lod_meters, &far_kept, 250))
        admin_flashf("far zombies beyond %.0f m", (double)config.zombie_lod_meters);
    else flash_raise("far zombies off: every zombie runs in full", false);
}

void admin_row_wall_pressure(const Admin_Args& a) {
    if (lever(a, &config.barricade_pressure_per_zombie_second, &pressure_kept, 0.5f))
        admin_flashf("wall pressure %.2f HP/s per zombie within %.0f m (at most %.0f)",
               (double)config.barricade_pressure_per_zombie_second, (double)config.barricade_pressure_radius,
               (double)config.barricade_pressure_max_zombies);
    else flash_raise("wall pressure off: only the zombies touching a wall wear it", false);
}
