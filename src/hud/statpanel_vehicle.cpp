// The stat panel of the one called-in vehicle or gunship run the battle focus
// names: title, header colour, status line, combat and ammunition rows, and a
// closing count (kills, civilians saved or landed).
#include <algorithm>
#include <cmath>

#include "abilities/strikes.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "hud/statpanel_fills.h"
#include "hud/statpanel_rows.h"
#include "state/selection.h"
#include "lang/lang.h"
#include "sim/vehicles.h"

namespace {

// A whole value without decimals, else one.
std::string_view damage_text(f32 v) {
    // The test is on the exact value, so 2 gives "2" and 2.5 gives "2.5", while 2.04 is not whole
    // and gives "2.0".
    return v == std::floor(v) ? frame_text_format("%.0f", (double)v) : frame_text_format("%.1f", (double)v);
}

void status_row(Stat_Panel* p, std::string_view key) { tooltip_add_line(p, "statpanel.status", lang_get(key)); }

void count_row(Stat_Panel* p, std::string_view key, i64 n) { tooltip_add_line(p, key, statp_count(n)); }

void heli_fill(Stat_Panel* p, const Vehicle& h) {
    const Config& c = config;
    p->title = lang_get("statpanel.title_heli");
    statp_header_colour(p, c.col_heli);
    // Leaving is tested first, so a departing helicopter shows that status even if it still has an
    // order.
    status_row(p, h.leaving          ? "statpanel.status_leaving"
                  : h.heli_has_order ? "statpanel.status_flying_in"
                                     : "statpanel.status_hunting");
    statp_heading(p, "statpanel.sect_combat");
    const f32 rate = c.heli_fire_rate;
    // The helicopter is configured in shots per second, unlike the cooldowns used for the other
    // vehicles here. The row also needs the interval, so the rate is inverted: 10 per second gives
    // 0.1, and a rate of 0 or less gives 0.
    statp_fire_rate_row(p, lang_fill("statpanel.per_second", {{"n", frame_text_format("%.0f", (double)rate)}}),
                        rate > 0 ? 1 / rate : 0);
    tooltip_add_line(p, "statpanel.damage", damage_text(c.heli_damage));
    tooltip_add_line(p, "statpanel.kill_circle", statp_meters(c.heli_reticle_radius));
    tooltip_add_line(p, "statpanel.reach", statp_meters(c.heli_leash_radius));
    statp_ammo_cells(p, h.mag, h.mags_used, c.heli_magazine, c.heli_max_reloads, c.heli_reload_seconds);
    statp_heading(p, "statpanel.sect_info");
    count_row(p, "statpanel.kills", h.kills);
}

// "carried/capacity", or the plain count when the capacity is below 1.
std::string_view aboard(i64 carried, i64 capacity) {
    // With 3 aboard, a capacity of 20 gives "3/20" and a capacity of 0 gives "3".
    return capacity >= 1 ? frame_text_format("%lld/%lld", (long long)carried, (long long)capacity) : statp_count(carried);
}

// Four vehicles share one record type, and each case reads the fields that matter to its kind.
// Rows appear in call order, which differs between the cases: the tank lists its weapon before its
// status, the others start with the status.
void apc_fill(Stat_Panel* p, const Apc& a) {
    const Config& c = config;
    switch (a.kind) {
        case Apc_Kind::Bus:
            p->title = lang_get("statpanel.title_bus");
            statp_header_colour(p, c.col_bus);
            // For a bus, leaving is shown as being full, and it takes precedence over returning.
            status_row(p, a.leaving     ? "statpanel.status_full"
                          : a.returning ? "statpanel.status_bus_returning"
                                        : "statpanel.status_collecting");
            tooltip_add_line(p, "statpanel.civ_aboard", aboard(a.carried, c.bus_capacity));
            count_row(p, "statpanel.civ_saved", a.landed);
            break;
        case Apc_Kind::Tank: {
            p->title = lang_get("statpanel.title_tank");
            tooltip_add_line(p, "statpanel.damage", damage_text(c.tank_damage));
            // Converts the cooldown to shots per minute: 4 seconds give 15. A cooldown of zero or
            // less gives 0 without dividing.
            const f32 per_min = c.tank_fire_cooldown > 0 ? 60 / c.tank_fire_cooldown : 0;
            tooltip_add_line(p, "statpanel.fire_rate", lang_fill("statpanel.per_minute", {{"n", statp_whole(per_min)}}));
            tooltip_add_line(p, "statpanel.blast", statp_meters(c.tank_blast_radius));
            tooltip_add_line(p, "statpanel.range", statp_meters_range(c.tank_min_range, c.tank_range));
            statp_ammo_cells(p, a.mag, a.mags_used, c.tank_magazine, c.tank_max_reloads, c.tank_reload_seconds);
            status_row(p, a.leaving ? "statpanel.status_leaving" : "statpanel.status_hunting");
            count_row(p, "statpanel.kills", a.kills);
            break;
        }
        case Apc_Kind::Dozer:
            p->title = lang_get("statpanel.title_bulldozer");
            // Zero is a valid value for pushing, so the test has to be >= 0; a plain truth test
            // would treat 0 as idle and a negative value as pushing. Pushing also wins over
            // following a route.
            status_row(p, a.pushing >= 0 ? "statpanel.status_pushing"
                          : a.routing    ? "statpanel.status_route"
                                         : "statpanel.status_hunting");
            tooltip_add_line(p, "statpanel.crush", statp_meters(c.dozer_crush_radius));
            count_row(p, "statpanel.levelled", a.levelled);
            count_row(p, "statpanel.kills", a.kills);
            break;
        case Apc_Kind::APC: {
            p->title = lang_get("statpanel.title_apc");
            statp_header_colour(p, c.col_apc);
            // The first flag that is set wins: leaving, then parked for rearming, then on the way
            // back. A vehicle that is both parked and returning is therefore shown as rearming.
            status_row(p, a.leaving     ? "statpanel.status_leaving"
                          : a.parked    ? "statpanel.status_rearming"
                          : a.returning ? "statpanel.status_to_rearm"
                                        : "statpanel.status_hunting");
            statp_heading(p, "statpanel.sect_combat");
            // The gun count is fixed here and not read from config. The fire rate below is worded
            // for each gun, not for the vehicle as a whole.
            count_row(p, "statpanel.guns", 4);
            statp_damage_rows(p, c.apc_damage, 1);
            // A cooldown of 0.25 seconds gives 4.0 shots per second for each gun.
            const f32 each = c.apc_fire_cooldown > 0 ? 1 / c.apc_fire_cooldown : 0;
            statp_fire_rate_row(
                p, lang_fill("statpanel.per_second_each", {{"n", frame_text_format("%.1f", (double)each)}}),
                c.apc_fire_cooldown);
            // The range starts at 0 and gets a radio factor of 1 and no roof pad, so it is the
            // configured range as it stands.
            statp_range_rows(p, 0, c.apc_range, 1, 0);
            statp_ammo_cells(p, a.mag, a.mags_used, c.apc_magazine, c.apc_max_reloads, c.apc_reload_seconds);
            statp_heading(p, "statpanel.sect_info");
            count_row(p, "statpanel.kills", a.kills);
            break;
        }
    }
}

void medevac_fill(Stat_Panel* p, const Medevac& m) {
    p->title = lang_get("statpanel.title_medevac");
    // This first value also serves the inbound phase, whose case only breaks. In the leaving phase
    // the back flag chooses between the two texts.
    std::string_view status = "statpanel.status_flying_in";
    switch (m.phase) {
        case Medevac_Phase::Inbound: break;
        case Medevac_Phase::Loading: status = "statpanel.status_loading"; break;
        case Medevac_Phase::Carrying: status = "statpanel.status_carrying"; break;
        case Medevac_Phase::Leaving: status = m.back ? "statpanel.status_medevac_out" : "statpanel.status_returning"; break;
    }
    status_row(p, status);
    // A negative capacity is shown as 0. The capacity is always printed here, so a setting of 0
    // reads "3/0" with 3 aboard, unlike the bus row.
    const i64 cap = std::max<i64>(config.medevac_capacity, 0);
    tooltip_add_line(p, "statpanel.civ_aboard", frame_text_format("%lld/%lld", (long long)m.carried, (long long)cap));
    count_row(p, "statpanel.civ_landed", m.landed);
}

// Looks the run up by its serial. If it is not found, the function returns before writing
// anything, so the panel stays as it was.
void ac130_fill(Stat_Panel* p, i64 serial) {
    const Config& c = config;
    const Bomber_Run* r = gunship_run(serial);
    if (!r) return;
    p->title = lang_get("statpanel.title_ac130");
    statp_header_colour(p, c.col_ac130);
    // Phase 0 is the approach and phase 1 the circling; any other value is treated as flying off.
    const bool circling = r->phase == 1;
    if (r->phase == 0) status_row(p, "statpanel.status_flying_in");
    else if (circling) status_row(p, "statpanel.status_circling");
    else status_row(p, c.ac130_rearm_seconds > 0 ? "statpanel.status_to_resupply" : "statpanel.status_returning");
    // Orbit time is kept in ticks at 30 to the second, so 450 ticks show as 15 seconds. The cast
    // comes before the division to keep fractions.
    if (circling) tooltip_add_line(p, "statpanel.time_left", statp_seconds((f32)r->orbit_ticks / 30));
    statp_heading(p, "statpanel.sect_combat");
    // A configured count below 1 is shown as one shot per barrage.
    count_row(p, "statpanel.barrage", std::max<i64>(c.ac130_salvo_count, 1));
    std::string_view next = "statpanel.ready";
    // Firing is tested before reloading, so a barrage still under way hides the reload flag.
    // Outside the circling phase the text stays at ready.
    if (circling && r->salvo_left > 0) next = "statpanel.firing";
    else if (circling && r->reloading) next = "statpanel.reloading";
    tooltip_add_line(p, "statpanel.next_barrage", lang_get(next));
    tooltip_add_line(p, "statpanel.reload", statp_seconds(c.ac130_reload_seconds));
    statp_damage_rows(p, c.ac130_damage, 1);
    tooltip_add_line(p, "statpanel.blast", statp_meters(c.ac130_radius));
    // The circle comes from this run, while the blast radius above comes from config.
    tooltip_add_line(p, "statpanel.circle", statp_meters(r->orbit_radius));
    statp_heading(p, "statpanel.sect_info");
    count_row(p, "statpanel.kills", r->kills);
}

}  // namespace

// Sends the focused item to the fill for its kind. For helicopters, ground vehicles and medevacs
// the index is a position in a list and is checked against its size; an index out of range leaves
// the panel untouched.
void statp_fill_focus(Stat_Panel* p, const Sel_Ref& ref) {
    const Vehicles& v = vehicles;
    const i64 i = ref.index;
    switch (ref.kind) {
        case Deploy_Kind::Heli:
            if (i >= 0 && i < (i64)v.list.size()) heli_fill(p, v.list[(size_t)i]);
            break;
        case Deploy_Kind::Apc:
            if (i >= 0 && i < (i64)v.apcs.size()) apc_fill(p, v.apcs[(size_t)i]);
            break;
        case Deploy_Kind::Medevac:
            if (i >= 0 && i < (i64)v.medevacs.size()) medevac_fill(p, v.medevacs[(size_t)i]);
            break;
        // Here the index is a serial, not a list position, so there is no size to check it
        // against; the lookup inside handles a run that is not found.
        case Deploy_Kind::AC130: ac130_fill(p, i); break;
        case Deploy_Kind::None: break;
    }
}
