/*
 * Finds board changes by comparing whole snapshots, without being told what was edited. undo_track
 * keeps the last seen board in undo_stack.previous; when the plan differs, it moves that board
 * onto the stack and makes the new one the baseline. undo_step goes the other way: it pops a
 * board, clears the field, lays the plan, sets the money and takes a fresh baseline, so that the
 * restore isn't recorded as a change. undo_action sits on top, first cancelling unfinished drawing
 * and then choosing between the local stack and the co-op history.
 */
#include "campaign/undo.h"

#include "state/tutorial_state.h"
#include <utility>

#include "audio/sfx.h"
#include "campaign/plan.h"
#include "campaign/stage.h"
#include "state/coop_state.h"
#include "coop/coop_undo.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/unit_colors.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "install/install.h"
#include "lang/lang.h"
#include "render/dots.h"
#include "state/flash.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/evac_zones.h"
#include "zones/safezone.h"
#include "planning/roster.h"
#include "planning/tool_release.h"

Undo_Stack undo_stack;
bool board_touched = false;

namespace {

// A drag is recorded once, when it ends.
bool gesture_under_way() {
    // undo_track and undo_action both stop while one of these is set. Without that, a drag seen at
    // several checks would push a board for each position in between, and an undo could replace
    // the board in mid-drag.
    const Tool_State& s = tool_state;
    return s.aiming || s.evac_drag || s.paint_stroke || s.mine_drag || s.trap_drag || s.garrison_drag ||
           s.tower_drag || s.upgrade_drag || s.zone_edge_drag || gate_slide.active;
}

void take(Undo_Board* b) {
    snapshot_placements(&b->plan, V2{0, 0});
    b->money = stage_globals.money;
}

void board_free(Undo_Board* b) {
    plan_snapshot_free(&b->plan);
    b->money = 0;
}

// Field by field, floats by value; the money is not compared.
bool same(const Plan_Sniper& a, const Plan_Sniper& b) {
    return a.pos == b.pos && a.dir == b.dir && a.level == b.level && a.far == b.far && a.ups == b.ups;
}
bool same(const Plan_Mortar& a, const Plan_Mortar& b) {
    return a.pos == b.pos && a.level == b.level && a.ups == b.ups && a.payload == b.payload;
}
bool same(const Plan_Garrison& a, const Plan_Garrison& b) {
    return a.pos == b.pos && a.level == b.level && a.far == b.far && a.ups == b.ups;
}
bool same(const Plan_Nest& a, const Plan_Nest& b) {
    return a.pos == b.pos && a.dir == b.dir && a.level == b.level && a.far == b.far && a.ups == b.ups &&
           a.payload == b.payload;
}
bool same(const Plan_Charge& a, const Plan_Charge& b) { return a.pos == b.pos && a.charge == b.charge; }
bool same(const Plan_Ship& a, const Plan_Ship& b) { return a.pos == b.pos && a.dir == b.dir && a.ups == b.ups; }
bool same(const Plan_Trap_Run& a, const Plan_Trap_Run& b) {
    return a.pos == b.pos && a.count == b.count && a.kind == b.kind;
}
bool same(const Plan_Pick& a, const Plan_Pick& b) {
    return a.pos == b.pos && a.ability == b.ability && a.behaviour == b.behaviour;
}
bool same(const Evac_Zone& a, const Evac_Zone& b) {
    return a.kind == b.kind && a.a == b.a && a.b == b.b && a.dir == b.dir && a.length == b.length &&
           a.half_width == b.half_width && a.radius == b.radius && a.attract_r == b.attract_r && a.cost == b.cost;
}
// These let same_list compare lists of plain numbers and points too. The overloads have to stand
// above the template, because argument-dependent lookup finds no later ones for built-in types.
bool same(i64 a, i64 b) { return a == b; }
bool same(V2 a, V2 b) { return a == b; }
bool same(u8 a, u8 b) { return a == b; }

template <typename T> bool same_list(const std::vector<T>& a, const std::vector<T>& b) {
    // Order counts: the same units listed in a different sequence compare as a changed board. The
    // size check also keeps b[i] in range.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool plan_snapshot_equal(const Plan_Snapshot& a, const Plan_Snapshot& b) {
    return same_list(a.snipers, b.snipers) && same_list(a.mortars, b.mortars) && same_list(a.garrisons, b.garrisons) &&
           same_list(a.nests, b.nests) && same_list(a.mines, b.mines) && same_list(a.c4s, b.c4s) &&
           same_list(a.ships, b.ships) && same_list(a.trap_runs, b.trap_runs) && same_list(a.zone_sizes, b.zone_sizes) &&
           same_list(a.zone_corners, b.zone_corners) && same_list(a.zone_levels, b.zone_levels) &&
           same_list(a.gates, b.gates) && same_list(a.evacs, b.evacs) && same_list(a.picks, b.picks);
}

i64 undo_depth() { return (i64)undo_stack.boards.size(); }

void undo_reset_boards() {
    Undo_Stack& u = undo_stack;
    for (Undo_Board& b : u.boards) board_free(&b);
    u.boards.clear();
    u.boards.shrink_to_fit();
    board_free(&u.previous);
    board_free(&u.current);
    // Assigning a fresh stack also drops has_previous, so the next check in planning takes a new
    // baseline instead of comparing with a board from before the reset.
    u = Undo_Stack{};
    coop_undo_free();
}

void undo_rebaseline() {
    Undo_Stack& u = undo_stack;
    if (u.has_previous) take(&u.previous);
}

void undo_track() {
    // During an install or in the loadout the stack is left untouched, while any other departure
    // from planning discards it below.
    if (install_state.job || game_status.app_mode == App_Mode::Loadout) return;
    if (game_status.app_mode != App_Mode::Play || game_status.game_state != Game_State::Planning) {
        if (undo_stack.has_previous || !undo_stack.boards.empty()) undo_reset_boards();
        return;
    }
    if (gesture_under_way()) return;
    Undo_Stack& u = undo_stack;
    take(&u.current);
    if (!u.has_previous) {
        u.previous = std::move(u.current);
        u.current = Undo_Board{};
        u.has_previous = true;
        return;
    }
    if (plan_snapshot_equal(u.current.plan, u.previous.plan)) {
        // Money can move while the plan stays the same. With 500 at the baseline, 450 at an
        // unchanged check and then a purchase for 100, the pushed board carries 450, the sum held
        // just before the change.
        u.previous.money = u.current.money;
        return;
    }
    board_touched = true;
    u.boards.push_back(std::move(u.previous));
    // The 101st push drops the oldest board, so the newest 100 stay.
    if ((i64)u.boards.size() > UNDO_MAX_BOARDS) {
        board_free(&u.boards.front());
        u.boards.erase(u.boards.begin());
    }
    u.previous = std::move(u.current);
    u.current = Undo_Board{};
}

void undo_clear_board() {
    // Placed units, by id: removing a row moves the others.
    std::vector<i64> ids;
    for (i64 i = 0; i < units.count; ++i) {
        Kind k = units.kinds[(size_t)i];
        // Relies on the Kind values from Sniper to Battleship being consecutive; a kind added
        // between them would be removed here too.
        if ((u8)k >= (u8)Kind::Sniper && (u8)k <= (u8)Kind::Battleship) ids.push_back(units.ids[(size_t)i]);
    }
    for (i64 id : ids) {
        i64 i = unit_index(id);
        if (i >= 0) unit_remove(i);
    }
    units_recount();
    // Every wall the zone list laid, standalone lines included, before the list goes.
    safezone_strip_walls();
    units.trap_paint.clear();
    units.trap_paint_n = {};
    units.trap_paint_gen++;
    safezone_reset();
    buildings.evac_zones.clear();
    buildings.evac_active = 0;
    evac_fields_clear(&buildings);
}

bool undo_step() {
    Undo_Stack& u = undo_stack;
    if (u.boards.empty()) return false;
    Undo_Board board = std::move(u.boards.back());
    u.boards.pop_back();
    undo_clear_board();
    plan_lay(board.plan, V2{0, 0});
    // The sum is set, not adjusted, so whatever laying the plan did to the money is overwritten.
    // plan_refund is added once and then zeroed, so the same amount isn't carried into the next
    // undo.
    stage_globals.money = board.money + plan_refund;
    plan_refund = 0;
    roster_slots_sync();
    sel_clear();
    if (tool_state.paint) tool_disarm();
    unit_colors_refresh();
    take(&u.previous);
    u.has_previous = true;
    board_touched = true;
    board_free(&board);
    return true;
}

void undo_action() {
    if (game_status.game_state != Game_State::Planning || gesture_under_way()) return;
    Tool_State& s = tool_state;
    if (s.zone_draw == Play_Mode::Build && !zone_state.draft.empty()) {
        zone_state.draft.pop_back();
        sfx_play(Sfx::Unit_Refund);
        return;
    }
    if (s.wall_tool && s.wall_line) {
        s.wall_line = false;
        flash_raise(lang_get("hud.wallline.canceled"), false);
        sfx_play(Sfx::Unit_Refund);
        return;
    }
    // Records a change that no check has seen yet; otherwise the pop would go past it and take
    // back the step before as well.
    undo_track();
    // A co-op session undoes this player's own change on the shared board.
    bool done = false;
    if (coop_state.phase == Coop_Phase::Connected) {
        const Coop_Undo_Result r = coop_undo_board();
        if (r == Coop_Undo_Result::Blocked) return;  // the player was told why
        done = r == Coop_Undo_Result::Done;
    } else {
        done = undo_step();
    }
    if (done) {
        tut_actions |= TUT_UNDO;
        unit_buffers_reserve(units.count);
        sfx_play(Sfx::Unit_Refund);
        sesslog_undo(undo_depth());
        flash_raise(lang_get("hud.undo.done"), false);
    } else {
        flash_raise(lang_get("hud.undo.nothing"), true);
        sfx_deny();
    }
}

void cmd_undo(const Admin_Args&) { undo_action(); }
