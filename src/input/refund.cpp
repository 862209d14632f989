// Sections: the selection's refund / the Refund action and its dialog /
// REFUND ALL and the zones kept for the co-op partner.
#include "input/refund.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "campaign/sesslog_records.h"
#include "audio/sfx.h"
#include "campaign/plan.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "coop/coop_owned.h"
#include "coop/coop_share.h"
#include "core/game_status.h"
#include "devtools/console_commands.h"
#include "state/unit_colors.h"
#include "planning/patch_select.h"
#include "state/selection.h"
#include "input/trap_paint.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "planning/building_classes.h"
#include "planning/safe_area.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "render/dots.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "input/drags.h"
#include "state/input_state.h"
#include "sim/evac.h"
#include "sim/traps.h"
#include "sim/units.h"
#include "sim/vehicles.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "world/safezone_records.h"
#include "zones/safezone.h"
#include "zones/zone_prices.h"
#include "zones/zoneland.h"

// How many zones the last refund_all kept for the partner; zero outside co-op. refund_all_answer
// passes it on.
i64 refund_all_kept = 0;

namespace {

bool planning() { return game_status.game_state == Game_State::Planning; }

V2 cursor_world() { return screen_pick_point(input.mouse_pos); }

void flash_locked() {
    flash_raise(lang_get("hud.ultra.locked"), true);
    sfx_deny();
}

// The selected gate is stored one-based, with 0 for none: gate 3 is gate_spots[2].
bool gate_selected(const Selection& s) { return s.gate > 0 && s.gate <= (i64)gate_plan.gate_spots.size(); }

// Units, helicopters, zones, evacuation zones, a gate or an oil slick.
bool refundable_selected(const Selection& s) {
    return !s.units.empty() || !s.helis.empty() || !s.zones.empty() || !s.evacs.empty() || gate_selected(s) ||
           s.oil_on;
}

// Wider than the range refund_all collects: Kind::Police is refunded when selected by hand but
// left alone by REFUND ALL.
bool refunded_kind(Kind k) { return k == Kind::Police || ((u8)k >= (u8)Kind::Sniper && (u8)k <= (u8)Kind::Battleship); }

}  // namespace

// ---- the selection's refund ----

void remove_evac_zone(i64 i) {
    std::vector<Evac_Zone>& ez = buildings.evac_zones;
    if (i < 0 || i >= (i64)ez.size()) return;
    // The price is read before the erase, which destroys the record.
    stage_globals.money += ez[(size_t)i].cost;
    ez.erase(ez.begin() + i);
    evac_cover_build(&buildings);
    std::vector<i64>& sel = selection.evacs;
    // Selected indices above the removed one move down with the list: removing 3 turns a selection
    // of 1, 3, 4 into 1, 3.
    std::erase(sel, i);
    for (i64& e : sel)
        if (e > i) e--;
}

// Works through the selection one kind at a time and clears it at the end. It does not test for
// planning itself; the paths to it in this file do that first.
Refund_Result refund_selection() {
    Selection& s = selection;
    Refund_Result r;
    // 1. What the run carried over stays.
    if (carry_unselect() > 0) flash_locked();

    // 2. Units: their values, and the rising-price steps that fall away.
    stock_counts_drop();
    // Taken before the removal and again after it; the drop is paid on top of the units' own
    // values. A total falling from 300 to 120 adds 180, and a rise adds nothing.
    const f32 steps_before = escalate_total();
    f64 sum = 0;
    i64 counted = 0;
    // The values are summed while every unit is still in place. The selection holds ids, and each
    // loop looks up the row afresh, so a row moved by an earlier removal does no harm.
    for (i64 id : s.units) {
        i64 i = unit_index(id);
        if (i < 0 || i >= units.count || !refunded_kind(units.kinds[(size_t)i])) continue;
        sum += unit_value(i);
        counted++;
    }
    if (counted > 0) {
        for (i64 id : s.units) {
            i64 i = unit_index(id);
            if (i >= 0 && i < units.count) unit_remove(i);
        }
        units_recount();
        stock_counts_drop();
        const f32 steps_after = escalate_total();
        stage_globals.money += (f32)sum + std::max(steps_before - steps_after, 0.0f);
        r.units_removed = true;
    }

    // 3. Helicopters waiting on the board.
    i64 helis = 0;
    // Clearing alive also means that a helicopter listed twice is counted once.
    for (i64 h : s.helis)
        if (h >= 0 && h < (i64)vehicles.list.size() && vehicles.list[(size_t)h].alive) {
            vehicles.list[(size_t)h].alive = false;
            helis++;
        }

    // 4. The gate.
    i64 gates = 0;
    if (gate_selected(s)) {
        // Back from the one-based selection to the list index.
        gate_plan.gate_spots.erase(gate_plan.gate_spots.begin() + (s.gate - 1));
        s.gate = 0;
        gate_slide = Gate_Slide{};
        stage_globals.money += config.gate_cost;
        gate_plan.gates_dirty = true;
        gates = 1;
    }

    // 5. Zones, each index once, from the highest down so the lower stay valid.
    std::vector<i64> zones;
    for (i64 z : s.zones)
        if (z >= 0 && z < (i64)zone_state.zones.size()) {
            sesslog_safezone("delete", zone_state.zones[(size_t)z].corners, 0);
            zones.push_back(z);
        }
    // A selection of 4, 1, 4 becomes 1, 4, and the reverse walk deletes 4 and then 1.
    std::sort(zones.begin(), zones.end());
    zones.erase(std::unique(zones.begin(), zones.end()), zones.end());
    for (auto it = zones.rbegin(); it != zones.rend(); ++it) safezone_delete(*it);
    if (!zones.empty()) {
        // The refresh and the land settlement run once for the whole batch, after the last
        // deletion.
        if (zone_state.dirty) safezone_refresh();
        zone_land_settle();
    }

    // 6. Evacuation zones, highest selected first.
    i64 evacs = 0;
    // The loop ends because remove_evac_zone takes each index out of s.evacs and renumbers the
    // rest, so the highest is looked up again on each pass.
    while (!s.evacs.empty()) {
        i64 e = *std::max_element(s.evacs.begin(), s.evacs.end());
        if (e < 0 || e >= (i64)buildings.evac_zones.size()) {
            s.evacs.clear();
            break;
        }
        remove_evac_zone(e);
        evacs++;
    }

    // 7. The oil slick, but for its carried-over cells.
    i64 oil = 0;
    if (const Oil_Site* site = oil_sel_current()) {
        // A copy, so that the loop does not walk the site's own cells while it changes the paint.
        std::vector<u64> cells(site->cells.begin(), site->cells.end());
        for (u64 key : cells) {
            // A key holds x in its low 32 bits and y in its high 32. Going through u32 to i32
            // restores negative cells: a low half of 0xFFFFFFFF is x = -1.
            const i32 x = (i32)(u32)(key & 0xFFFFFFFFu), y = (i32)(u32)(key >> 32);
            if (stage_carry_active(x, y, Trap_Area::Oil)) continue;
            trap_paint_set(x, y, Trap_Area::None);
            oil++;
        }
        stage_globals.money += (f32)oil * config.cost_oil;
    }
    // The indices left in the selection no longer match the shortened lists.
    sel_clear();
    // Oil is paid by the cell but counts as one item: 12 cells pay 12 times cost_oil and add 1
    // here.
    r.count = (i64)zones.size() + gates + counted + helis + evacs + (oil > 0 ? 1 : 0);
    return r;
}

// The refund with its feedback. If nothing was refunded, it shows no message and plays no sound.
void refund_selection_flash() {
    Refund_Result r = refund_selection();
    if (r.units_removed) {
        unit_buffers_reserve(units.count);
        unit_colors_dirty = true;
    }
    if (r.count > 0) {
        flash_raise(lang_get("hud.deleted_refunded"), false);
        sfx_play(Sfx::Unit_Refund);
    }
}

// ---- the Refund action and its dialog ----

void delete_confirm_open() {
    const Selection& s = selection;
    const i64 z = (i64)s.zones.size();
    if (z == 0) return;
    i64 walls = 0;
    // A zone with exactly two corners is a wall. Three walls out of three get the walls title with
    // n = 3; one wall among three gets the mixed title.
    for (i64 k : s.zones)
        if (k >= 0 && k < (i64)zone_state.zones.size() && zone_state.zones[(size_t)k].corners.size() == 2) walls++;
    const std::string n = std::to_string(z);
    std::string title, body;
    if (walls == z) {
        title = z == 1 ? lang_get("confirm.delete_wall.title") : lang_fill("confirm.delete_walls.title", {{"n", n}});
        body = lang_get("confirm.delete_wall.body");
    } else if (walls > 0) {
        title = lang_get("confirm.delete_zones_walls.title");
        body = lang_get("confirm.delete_zones.body");
    } else {
        title = z == 1 ? lang_get("confirm.delete_zone.title") : lang_fill("confirm.delete_zones.title", {{"n", n}});
        body = lang_get(z == 1 ? "confirm.delete_zone.body" : "confirm.delete_zones.body");
    }
    // A yes refunds the whole selection, so this text replaces the zone text when units,
    // helicopters or evacuation zones would go too.
    if (!s.units.empty() || !s.helis.empty() || !s.evacs.empty()) body = lang_get("confirm.delete_zone.body_more");
    confirm_open(title, body, delete_confirm_ok, Bind::Refund);
}

void delete_confirm_ok() {
    // Asked again here, since planning may have ended while the dialog was open.
    if (!planning()) return;
    sesslog_delete("selection", cursor_world());
    refund_selection_flash();
}

void zone_delete_ask(i64 z) {
    if (z >= 0 && z < (i64)zone_state.zones.size()) {
        // A trial selection of the zone alone tells whether it is carried over.
        Selection& s = selection;
        std::vector<i64> kept = s.zones;
        s.zones = {z};
        // carry_unselect works on the selection itself, so the zone is put there alone for the
        // test and the player's zones are put back whatever the result.
        const bool locked = carry_unselect() > 0;
        s.zones = kept;
        if (locked) {
            flash_locked();
            return;
        }
    }
    delete_confirm_open();
}

void delete_pressed() {
    if (!planning()) return;
    Selection& s = selection;
    const V2 p = cursor_world();
    if (refundable_selected(s)) {
        // The press is refused only if the lock leaves nothing to refund; otherwise the rest of
        // the selection goes on.
        if (carry_unselect() > 0 && !refundable_selected(s)) {
            flash_locked();
            return;
        }
        // A selection with zones goes through the dialog; any other is refunded at once.
        if (!s.zones.empty()) {
            delete_confirm_open();
        } else {
            sesslog_delete("selection", p);
            refund_selection_flash();
        }
        return;
    }
    // Nothing selected: the evacuation zone under the cursor goes at once.
    const i64 e = evac_at_point(p);
    if (e >= 0) {
        // Selected for the moment so that carry_unselect can judge it.
        s.evacs = {e};
        if (carry_unselect() > 0) {
            s.evacs.clear();
            flash_locked();
        } else {
            remove_evac_zone(e);
            flash_raise(lang_get("hud.evac_refunded"), false);
        }
        sesslog_delete("evac_under_cursor", p);
        return;
    }
    // Else the safe zone under it, after the dialog (a no leaves it selected).
    const i64 z = safezone_at_point(p);
    if (z < 0) return;
    // Selecting the zone is what hands it to the dialog and its callback, which both read the
    // selection.
    s.zones.push_back(z);
    if (carry_unselect() > 0) {
        flash_locked();
        return;
    }
    delete_confirm_open();
}

// ---- REFUND ALL ----

namespace {

// Unmarks the selected zones the partner needs: those whose wall carries one
// of the partner's gates, and those that keep one of the partner's picked
// buildings inside the safe area. Returns how many were kept.
i64 coop_refund_keep_zones_impl() {
    Selection& s = selection;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    const size_t n = zones.size();
    // One extra element keeps the array from being empty when there are no zones. Plain bools are
    // needed because the span below cannot view a std::vector<bool>.
    std::unique_ptr<bool[]> marked(new bool[n + 1]());
    for (i64 z : s.zones)
        if (z >= 0 && z < (i64)n) marked[(size_t)z] = true;
    i64 kept = 0;
    // Reports whether the zone was still marked, so each zone is counted in kept only once.
    auto unmark = [&](size_t z) {
        if (!marked[z]) return false;
        marked[z] = false;
        kept++;
        return true;
    };

    // The reach of a wall round its outline: half its width, the gate band and 1 more. A width of
    // 2 and a band of 0.5 give 2.5, compared below as a squared distance of 6.25.
    const f32 r = 0.5f * std::max(config.barricade_width_level5, 0.05f) + std::max(config.gate_band_extra, 0.0f) + 1;
    for (V2 g : gate_plan.gate_spots) {
        if (coop_spot_mine(g, Coop_Spot_Kind::Gate)) continue;
        for (size_t z = 0; z < n; ++z)
            if (marked[z] && zones[z].corners.size() >= 2 && outline_dist2(zones[z], g) <= r * r) unmark(z);
    }

    const Building_Classes& bc = building_classes;
    bool changed = true;
    // Repeats until a round unmarks nothing. Each round that changes something unmarks at least
    // one zone, so n zones need at most n + 1 rounds.
    for (size_t pass = 0; changed && pass <= n; ++pass) {
        changed = false;
        for (i32 b : bc.special_list) {
            if (b < 0 || (size_t)b >= bc.bldg_pick.size() || bc.bldg_pick[(size_t)b] == 0) continue;
            const V2 stand = bldg_stand(b);
            // The player's own picks hold nothing back, and neither does a building already
            // outside the safe area, since keeping a zone would not preserve its cover.
            if (coop_spot_mine(stand, Coop_Spot_Kind::Pick) || !bldg_in_safe_area(b)) continue;
            Zone_View without = zone_view_of_list();
            // The zones as they would stand after the refund, with the marked ones skipped. If the
            // building is still safe in that view, no further zone is kept for it.
            without.skip = std::span<const bool>(marked.get(), n);
            if (bldg_in_safe_area(without, b)) continue;
            // Marked zones whose ring holds the building's point are kept first. If there are
            // none, every zone still marked is kept, since the loss of cover cannot be pinned on
            // one.
            bool any = false;
            for (size_t z = 0; z < n; ++z)
                if (marked[z] && zones[z].corners.size() > 2 && point_in_ring(zones[z].corners, stand)) any |= unmark(z);
            if (!any)
                for (size_t z = 0; z < n; ++z) any |= unmark(z);
            changed |= any;
        }
    }

    std::vector<i64> still;
    for (size_t z = 0; z < n; ++z)
        if (marked[z]) still.push_back((i64)z);
    s.zones = still;
    return kept;
}

}  // namespace

// Builds a selection of everything the player may refund and lets refund_selection do the work.
// Any earlier selection is lost. Returns the number of items refunded, traps included.
i64 refund_all() {
    refund_all_kept = 0;
    Selection& s = selection;
    sel_clear();
    const bool coop = coop_state.phase == Coop_Phase::Connected;
    // Officers are not taken.
    for (i64 i = 0; i < units.count; ++i) {
        const Kind k = units.kinds[(size_t)i];
        if ((u8)k < (u8)Kind::Sniper || (u8)k > (u8)Kind::Battleship) continue;
        // In co-op, ownership is judged by the unit's position, so the partner's units are passed
        // over.
        if (coop && !coop_spot_mine(units.positions[(size_t)i], Coop_Spot_Kind::Unit)) continue;
        s.units.push_back(units.ids[(size_t)i]);
    }
    for (size_t z = 0; z < zone_state.zones.size(); ++z)
        if (!coop || zone_state.zones[z].corners.empty() || coop_zone_mine((i64)z)) s.zones.push_back((i64)z);
    // Must follow the zone loop, since it trims the zones selected there, and come before
    // refund_selection deletes them.
    if (coop) refund_all_kept = coop_refund_keep_zones_impl();
    for (size_t e = 0; e < buildings.evac_zones.size(); ++e)
        if (!coop || coop_spot_mine(buildings.evac_zones[e].a, Coop_Spot_Kind::Evac)) s.evacs.push_back((i64)e);
    sesslog_delete("refund_all", cursor_world());
    const Refund_Result r = refund_selection();
    i64 n = r.count;
    // In co-op the traps stay: paint has no owner.
    if (!coop) n += trap_paint_refund(Trap_Area::Spikes) + trap_paint_refund(Trap_Area::Oil);
    // Picks on buildings no longer wholly inside the zones go (every pick without zones).
    bldg_picks_drop_left_out();
    if (r.units_removed) unit_colors_refresh();
    if (n > 0) sfx_play(Sfx::Unit_Refund);
    return n;
}

void cmd_refund_all(const Admin_Args&) {
    if (!planning()) {
        flash_raise("refund all works during planning only", false);
        return;
    }
    // In a co-op session it evens the two players up as the bar's REFUND ALL does.
    if (coop_state.phase == Coop_Phase::Connected) {
        // Taken through the dialog's callback so that coop_refund_all also gets the counts.
        refund_all_answer();
        return;
    }
    char reply[64];
    snprintf(reply, sizeof reply, "refunded %lld placement(s)", (long long)refund_all());
    flash_raise(reply, false);
}

void refund_all_answer() {
    if (game_status.game_state != Game_State::Planning) return;
    // Runs first, because it sets the refund_all_kept passed on the next line.
    const i64 n = refund_all();
    coop_refund_all(n, refund_all_kept);
}
