/*
 * Turns a press on the stat panel into its effect and withholds actions that belong to the co-op
 * partner. statp_click keeps no panel of its own: it builds a fresh one from the selection, checks
 * the press against both columns, then tries the controls in a fixed order where the first hit
 * ends the search. The flags and rectangles in the Stat_Panel decide what can be hit, so
 * statp_owner_check disables an action by clearing its flag after the fills have set it. The fire
 * button goes on to statp_fire, which handles a group of charges and a single charge differently.
 */
#include "hud/statpanel_actions.h"

#include <string>
#include <vector>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "campaign/stage.h"
#include "coop/coop_owned.h"
#include "state/coop_state.h"
#include "config/config.h"
#include "core/frame_text.h"
#include "core/game_status.h"
#include "hud/statpanel_draw.h"
#include "hud/statpanel_layout.h"
#include "abilities/c4_detonate.h"
#include "planning/unit_level.h"
#include "hud/statpanel_ups.h"
#include "input/selection.h"
#include "input/refund.h"
#include "lang/lang.h"
#include "planning/building_classes.h"
#include "planning/stock.h"
#include "state/flash.h"
#include "sim/placed_units.h"
#include "sim/units.h"
#include "text/text_measure.h"
#include "zones/fortify.h"

namespace {

bool unit_ok(i64 unit) { return unit >= 0 && unit < units.count; }

bool in(const Statp_Rect& r, f32 x, f32 y) { return statp_under(r, x, y); }

bool coop_on() { return coop_state.phase == Coop_Phase::Connected; }

}  // namespace

// Two units must be selected, but they need not both be charges: two C4 and one other unit give 2,
// one C4 and one other give 1. Any selected zone, evac or wall edge makes the answer 0, and ids
// that no longer have a row are skipped.
i64 sel_c4_count() {
    if (game_status.game_state != Game_State::Playing) return 0;
    if (selection.units.size() < 2) return 0;
    if (!selection.zones.empty() || !selection.evacs.empty() || selection.zone_edge[0] >= 0) return 0;
    i64 n = 0;
    for (i64 id : selection.units) {
        const i64 row = unit_index(id);
        if (row >= 0 && units.kinds[(size_t)row] == Kind::C4) n++;
    }
    return n;
}

std::string_view statp_fire_caption(const Stat_Panel& p) {
    if (p.charge_count > 0) return lang_get("statpanel.detonate_all");
    if (p.fire_tool == Tool::Detonate) return lang_get("statpanel.detonate");
    return {};
}

// The group path reads the selection again and queues ids, while the single path passes the
// position of the panel's unit. A group is recognised by charge_count above 0, so the builder must
// leave it at 0 for a lone charge.
void statp_fire(const Stat_Panel& p) {
    if (p.fire_tool != Tool::Detonate) return;
    if (p.charge_count > 0) {
        std::vector<i64> ids;
        for (i64 id : selection.units) {
            const i64 row = unit_index(id);
            if (row >= 0 && units.kinds[(size_t)row] == Kind::C4) ids.push_back(id);
        }
        // The detonator's own stock rule: the phase, the charges planted and
        // the unlock wait (none in sandbox play or with the timers skipped).
        const Stock_Status st = tool_stock_status(Tool::Detonate);
        // Having no charge planted gets its own message here; the remaining unusable states are
        // left to stock_use_check.
        if (st == Stock_Status::Out_Of_Stock) {
            flash_raise(lang_get("bar.flash.no_c4_planted"), false);
            sfx_deny();
            return;
        }
        if (st != Stock_Status::Usable) return stock_use_check(Tool::Detonate, st);
        if (!ids.empty()) detonate_group_queue(ids);
        return;
    }
    if (unit_ok(p.unit_index)) c4_detonate_cmd(units.positions[(size_t)p.unit_index]);
}

// The row is not range checked, so in a connected game the caller must pass a valid one.
bool statp_unit_mine(i64 unit) {
    if (!coop_on()) return true;
    return coop_spot_mine(units.positions[(size_t)unit], Coop_Spot_Kind::Unit);
}

void statp_owner_check(Stat_Panel* p) {
    const Coop_Owner o = coop_owned_by({p->unit_index, p->gate_index, p->zone_index, p->building_index});
    if (o.object_theirs) {
        // These are the flags statp_click tests before the matching rectangles, so clearing them
        // also makes the buttons deaf to presses.
        p->can_refund = p->target_toggle = p->has_upgrades = p->at_max_level = p->can_level_up = false;
        p->next_level_text = {};
    }
    if (o.pick_theirs) {
        p->bldg_line_count = 0;
        p->next_unpicked = false;
    }
    // The panel holds only views and o ends with this call, so the label goes into the frame's
    // text.
    if (!o.label.empty()) p->owner_text = frame_text_push(o.label);
}

bool statp_click(f32 px, f32 py, bool right) {
    Stat_Panel p;
    if (!statp_build(&p)) return false;
    const bool col1 = p.x0 <= px && px <= p.x1 && p.y0 <= py && py <= p.y1;
    // The second column shares the top edge but has its own bottom. With x0 600, x1 800 and
    // col2_dx -210 it spans 390 to 590.
    const bool col2 = p.split_row >= 0 && p.x0 + p.col2_dx <= px && px <= p.x1 + p.col2_dx && p.y0 <= py &&
                      py <= p.col2_y1;
    if (!col1 && !col2) return false;
    // A right press is taken by the panel but triggers nothing.
    if (right) return true;
    if (p.upgrades_page) {
        statp_ups_click(p, px, py);
        return true;
    }
    const bool planning = game_status.game_state == Game_State::Planning;
    if (p.has_upgrades && in(p.upgrades_rect, px, py)) {
        if (!config.hide_unit_upgrades && unit_ok(p.unit_index)) {
            ups_page.open = true;
            // The page remembers the unit by id, not by row.
            ups_page.unit = units.ids[(size_t)p.unit_index];
            sfx_play(Sfx::Unit_Place);
        }
        return true;
    }
    for (i64 k = 0; k < p.bldg_line_count; k++) {
        if (!in(statp_row_rect(p, k), px, py)) continue;
        // An option whose state is not 0 still takes the press but picks nothing.
        if (p.bldg_facts[(size_t)(5 + k)] != 0) return true;
        if (bldg_pick_set(p.building_index, (Bldg_Ability)p.bldg_facts[(size_t)k])) sfx_play(Sfx::Unit_Place);
        return true;
    }
    if (p.bldg_extra) {
        for (i64 k = 0; k < 2; k++) {
            if (!in(statp_btn_rect(p, k), px, py)) continue;
            if (!planning) return true;
            // The first button means pursue, the second guard. Pressing the one already in force
            // changes nothing and stays silent.
            const bool pursue = k == 0;
            auto& flags = building_classes.bldg_police_pursue;
            const size_t b = (size_t)p.building_index;
            if (b < flags.size() && (flags[b] != 0) != pursue) {
                flags[b] = pursue;
                sfx_play(Sfx::Unit_Place);
            }
            return true;
        }
    }
    if (p.next_unpicked && in(p.next_unpicked_rect, px, py)) {
        bldg_next_unpicked();
        return true;
    }
    if (p.target_toggle && in(p.target_rect, px, py)) {
        if (unit_ok(p.unit_index)) {
            // Flips the choice: 0 (nearest first) passes true for far, 1 passes false.
            set_unit_targets_far(p.unit_index, p.target_choice == 0);
            sfx_play(Sfx::Unit_Place);
        }
        return true;
    }
    if (p.fire_tool != Tool::None && in(p.fire_rect, px, py)) {
        statp_fire(p);
        return true;
    }
    if (p.can_level_up && in(p.level_rect, px, py)) {
        if (unit_ok(p.unit_index)) {
            if (unit_level_up(p.unit_index, {px, py})) sfx_play(Sfx::Unit_Place);
        } else if (p.zone_index >= 0) {
            fortify_zone_step();
        }
        return true;
    }
    if (p.can_refund && in(p.refund_rect, px, py)) {
        // Gates and oil come first, then zones, then units. For zones and units a refund_level of
        // 2 or more takes back one level; below 2 the whole thing goes, and a zone is asked about
        // first.
        if (p.gate_index >= 0 || p.is_oil) {
            refund_selection_flash();
        } else if (!unit_ok(p.unit_index)) {
            if (p.refund_level < 2) zone_delete_ask(p.zone_index);
            else if (fortify_refund_level(p.zone_index)) sfx_play(Sfx::Unit_Refund);
        } else if (p.refund_level < 2) {
            refund_selection_flash();
        } else if (unit_level_down(p.unit_index)) {
            sfx_play(Sfx::Unit_Refund);
        }
        return true;
    }
    return true;
}
