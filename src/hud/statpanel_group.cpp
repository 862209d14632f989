// The stat panel's fills for what is not one placed unit: a group of called-in
// vehicles under the click cycle, a group of C4 charges, the hazard rows of a
// chemical or napalm charge, and a bridge span with its health.
#include <algorithm>
#include <cmath>

#include "abilities/bridge_blast.h"
#include "abilities/strikes.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "state/money_text.h"
#include "hud/statpanel_fills.h"
#include "hud/statpanel_rows.h"
#include "planning/patch_select.h"
#include "input/selection.h"
#include "lang/lang.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/bridge_damage.h"
#include "world/buildings.h"

// Compares the variant as well as the serial, so a run of another variant with the same serial is
// passed over. The result points at the element in strikes.runs, so look it up again rather than
// keep it while runs come and go.
const Bomber_Run* gunship_run(i64 serial) {
    for (const Bomber_Run& r : strikes.runs)
        if (r.variant == Bomb_Variant::AC130 && r.serial == serial) return &r;
    return nullptr;
}

// The label is a language key, while status is finished text held as a view that owns nothing.
// Where an index is checked, the label is set beforehand, so a stale reference still yields a
// titled line with empty status and no kills. For the gunship, ref.index is a run's serial, not a
// position.
Group_Line group_line(const Sel_Ref& ref) {
    const Config& c = config;
    Group_Line g;
    switch (ref.kind) {
        case Deploy_Kind::Heli: {
            g.label = "statpanel.title_heli";
            if (ref.index < 0 || ref.index >= (i64)vehicles.list.size()) break;
            const Vehicle& h = vehicles.list[(size_t)ref.index];
            g.kills = h.kills;
            if (h.leaving) {
                g.status = lang_get("statpanel.status_leaving");
                g.alert = true;
            } else {
                // group_ammo_text does two jobs here: it writes the status through the pointer,
                // and its return value decides whether the line is a warning.
                g.alert = group_ammo_text(h.mag, h.mags_used, c.heli_magazine, c.heli_max_reloads, &g.status);
            }
            break;
        }
        case Deploy_Kind::Apc: {
            g.label = "statpanel.title_apc";
            if (ref.index < 0 || ref.index >= (i64)vehicles.apcs.size()) break;
            const Apc& a = vehicles.apcs[(size_t)ref.index];
            g.kills = a.kills;
            auto ammo = [&](i64 magazine, i64 reloads) {
                g.alert = group_ammo_text(a.mag, a.mags_used, magazine, reloads, &g.status);
            };
            auto warn = [&](std::string_view key) {
                g.status = lang_get(key);
                g.alert = true;
            };
            switch (a.kind) {
                case Apc_Kind::APC:
                    g.label = "statpanel.title_apc";
                    // The order sets priority: leaving hides the rearm states, and a parked
                    // vehicle reads as rearming even if it is also flagged as returning.
                    // Ammunition shows when none of the three holds.
                    if (a.leaving) warn("statpanel.status_leaving");
                    else if (a.parked) warn("statpanel.status_rearming");
                    else if (a.returning) warn("statpanel.status_to_rearm");
                    else ammo(c.apc_magazine, c.apc_max_reloads);
                    break;
                case Apc_Kind::Tank:
                    g.label = "statpanel.title_tank";
                    if (a.leaving) warn("statpanel.status_leaving");
                    else ammo(c.tank_magazine, c.tank_max_reloads);
                    break;
                case Apc_Kind::Dozer:
                    g.label = "statpanel.title_bulldozer";
                    // A pushing value of 0 or more counts as active, so zero is valid and a
                    // negative means none. These states don't raise the alert.
                    g.status = lang_get(a.pushing >= 0 ? "statpanel.status_pushing"
                                        : a.routing    ? "statpanel.status_route"
                                                       : "statpanel.status_hunting");
                    break;
                case Apc_Kind::Bus:
                    g.label = "statpanel.title_bus";
                    // Clears the kills copied above the switch, so a bus adds nothing to the
                    // group's total.
                    g.kills = 0;
                    // Without a positive capacity there is no limit to show: 7 carried reads "7",
                    // and with a capacity of 20 it reads "7/20".
                    g.status = c.bus_capacity < 1 ? statp_count(a.carried)
                                                  : frame_text_format("%lld/%lld", (long long)a.carried,
                                                                      (long long)c.bus_capacity);
                    break;
            }
            break;
        }
        case Deploy_Kind::Medevac:
            g.label = "statpanel.title_medevac";
            g.kills = 0;
            // The bounds check protects the list access; a negative configured capacity is shown
            // as 0.
            if (ref.index >= 0 && ref.index < (i64)vehicles.medevacs.size())
                g.status = frame_text_format("%lld/%lld", (long long)vehicles.medevacs[(size_t)ref.index].carried,
                                             (long long)std::max<i64>(c.medevac_capacity, 0));
            break;
        case Deploy_Kind::AC130: {
            g.label = "statpanel.title_ac130";
            const Bomber_Run* r = gunship_run(ref.index);
            if (!r) break;
            g.kills = r->kills;
            // Any phase other than 0, 1 or 2 leaves the status empty, though the kills still
            // count.
            if (r->phase == 0) g.status = lang_get("statpanel.status_flying_in");
            else if (r->phase == 1) g.status = lang_get("statpanel.status_circling");
            else if (r->phase == 2)
                g.status = lang_get(c.ac130_rearm_seconds > 0 ? "statpanel.status_to_resupply" : "statpanel.status_returning");
            break;
        }
        case Deploy_Kind::None: break;
    }
    return g;
}

void statp_fill_group(Stat_Panel* p, i64 count) {
    p->title = lang_get("statpanel.title_deploy_group");
    statp_header_colour(p, config.col_heli);
    statp_heading(p, "statpanel.sect_vehicles");
    i64 listed = 0, kills = 0;
    V2 at;
    for (const Sel_Ref& ref : selection.refs) {
        // References without a position are left out of both the list and the kill total.
        if (!sel_ref_pos(ref, &at)) continue;
        const Group_Line g = group_line(ref);
        // Added before the limit below, so the total includes vehicles that got no line of their
        // own.
        kills += g.kills;
        if (listed < 14 && p->row_count < STATP_ROWS) {
            // The warning flag goes in at row_count before the line is added, since that is the
            // index the new row takes; afterwards row_count would point past it.
            p->value_warn[(size_t)p->row_count] = g.alert;
            tooltip_add_line(p, g.label, g.status);
            listed++;
        }
    }
    // Relies on count covering the same vehicles the loop accepts: with count 17 and 14 listed,
    // the row says 3 more. The row is added blank and its label set afterwards, because the label
    // needs a number filled in rather than a bare key.
    if (listed < count && p->row_count < STATP_ROWS) {
        const i64 r = statp_add_row(p, {}, {}, ROW_TEXT);
        p->rows[(size_t)r].label = lang_fill("statpanel.group_more", {{"n", statp_count(count - listed)}});
    }
    statp_heading(p, "statpanel.sect_info");
    tooltip_add_line(p, "statpanel.kills", statp_count(kills));
}

i64 statp_fill_charges(Stat_Panel* p, i64 count) {
    const Config& c = config;
    i64 napalm = 0;
    for (i64 id : selection.units) {
        // An id that no longer maps to a unit gives a negative row and is skipped before the
        // arrays are indexed.
        const i64 row = unit_index(id);
        if (row >= 0 && units.kinds[(size_t)row] == Kind::C4 && unit_charge(row) == Charge::Napalm) napalm++;
    }
    // Holds the napalm charges alone, not the whole selection.
    p->charge_total = napalm;
    // Plain charges are what remains, so count must cover the same selection as the loop. A count
    // of 5 with 2 napalm leaves 3 and takes the mixed title with one row for each kind.
    const i64 plain = count - napalm;
    if (napalm == 0) {
        p->title = lang_get("statpanel.title_c4_group");
        tooltip_add_line(p, "statpanel.charges", statp_count(count));
    } else if (napalm == count) {
        p->title = lang_get("statpanel.title_napalm_group");
        tooltip_add_line(p, "statpanel.charges", statp_count(count));
    } else {
        p->title = lang_get("statpanel.title_charge_group");
        tooltip_add_line(p, "statpanel.title_c4_group", statp_count(plain));
        tooltip_add_line(p, "statpanel.title_napalm_group", statp_count(napalm));
    }
    statp_heading(p, "statpanel.sect_combat");
    // A mixed group gets the plain damage and blast rows followed by the napalm ones; a group of
    // one kind gets just its own. A negative blast radius is shown as 0.
    if (plain > 0) {
        statp_damage_rows(p, c.c4_damage, 1);
        statp_radius_row(p, "statpanel.blast", std::max(c.c4_blast_radius, 0.0f));
    }
    if (napalm > 0) statp_hazard_rows(p, Charge::Napalm);
    // Counts every row in the panel, headings and earlier rows included, not just those added
    // here.
    return p->row_count;
}

// A plain charge adds nothing, so callers can pass any charge kind without testing it first.
void statp_hazard_rows(Stat_Panel* p, Charge charge) {
    const Config& c = config;
    switch (charge) {
        case Charge::Napalm:
            tooltip_add_line(p, "statpanel.fire_patch", statp_meters(c.napalm_radius));
            tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.napalm_burn_seconds));
            break;
        case Charge::Chemical:
            tooltip_add_line(p, "statpanel.gas_cloud", statp_meters(c.chem_mine_gas_radius));
            tooltip_add_line(p, "statpanel.lasts", statp_seconds(c.chem_mine_gas_seconds));
            tooltip_add_line(p, "statpanel.trigger", statp_meters(c.mine_trigger_radius));
            tooltip_add_line(p, "statpanel.fuse", statp_seconds(c.mine_fuse_seconds));
            break;
        case Charge::Plain: break;
    }
}

namespace {

// Null means the span has no entry in bridge_hp, which the two health functions below read as
// undamaged.
const Bridge_Hp* span_entry(i64 key) {
    for (const Bridge_Hp& h : buildings.bridge_hp)
        if (h.key == key) return &h;
    return nullptr;
}

}  // namespace

i64 bridge_span_max_hp() {
    if (const Bridge_Hp* h = span_entry(selection.bridge_key)) return h->full;
    // Works from the selected span's stored size, so bridge_size has to belong to the same span as
    // bridge_key.
    return bridge_span_full_hp({selection.bridge_size[0], selection.bridge_size[1]}, bridge_hp_cfg());
}

i64 bridge_span_hp() {
    // Health below zero is raised to 0: a stored -5 reads as 0. With no entry, current and full
    // health are the same number and the bar is full.
    if (const Bridge_Hp* h = span_entry(selection.bridge_key)) return std::max<i64>(h->hp, 0);
    return bridge_span_max_hp();
}

void statp_fill_bridge(Stat_Panel* p) {
    p->is_bridge = true;
    p->title = lang_get("statpanel.bridge");
    statp_heading(p, "statpanel.sect_structure");
    const i64 full = bridge_span_max_hp();
    // Leaves the title and heading in place but adds no health row, since a health share needs a
    // full value above zero.
    if (full <= 0) return;
    statp_health_row(p, (f32)bridge_span_hp(), (f32)full);
}

void statp_fill_oil(Stat_Panel* p, const Oil_Site& site) {
    // The cell count drives both area and value: 5 cells give 80 square metres and five times
    // cost_oil. Kept as a float for those products.
    const f32 n = (f32)site.cells.size();
    p->is_oil = true;
    p->title = lang_get("statpanel.oil_slick");
    // Each cell is 4 m x 4 m.
    tooltip_add_line(p, "statpanel.area",
                     lang_fill("statpanel.square_meters", {{"n", frame_text_format("%.0f", (double)(n * 16))}}));
    tooltip_add_line(p, "statpanel.burns", statp_seconds(config.oil_burn_seconds));
    tooltip_add_line(p, "statpanel.value", money_text(n * config.cost_oil));
    // This flag is what makes both drawing passes show the refund button; it is set whatever the
    // number of cells.
    p->can_refund = true;
    p->refund_level = 1;
}
