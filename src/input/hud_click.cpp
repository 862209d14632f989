/*
 * Turns a press over the HUD into an action. hud_click offers the point to one panel after
 * another, and the first to claim it ends the walk. The toolbar is asked last, and a left press on
 * one of its tiles goes on to bar_btn_act. That function hands most actions to the modules that
 * own them and changes speed, pause, bar visibility and placement mode here. REFUND ALL is checked
 * here too, but the refund itself runs from the dialog's answer callback.
 */
#include "input/hud_click.h"

#include "globe/sandbox_panel.h"

#include "campaign/stage_flow.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "draw/bldg_tints.h"
#include "hud/battle_stats.h"
#include "hud/selpanel.h"
#include "hud/statpanel_actions.h"
#include "input/drag_paint.h"
#include "input/hud_hit.h"
#include "input/refund.h"
#include "state/selection.h"
#include "input/tool_state.h"
#include "state/toolbar_state.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "menus/settings.h"
#include "menus/loadout_picks.h"
#include "planning/ready.h"
#include "state/flash.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "zones/gate.h"
#include "zones/safezone.h"
#include "tips/debrief_card.h"
#include "tips/mosh_hint.h"
#include "tips/officer_mode.h"
#include "tips/tutorial_panel.h"

namespace {

// Pressing the tile of the mode already on returns early, so the settings are saved only on a real
// change.
void place_mode_set(bool paint) {
    if (tool_state.place_paint == paint) return;
    tool_state.place_paint = paint;
    settings_save();
}

// Relies on the order of the Kind enum: a kind counts only from Sniper to Battleship, the same
// range refund_all collects.
bool board_has_units() {
    for (i64 i = 0; i < units.count; i++) {
        Kind k = units.kinds[(size_t)i];
        if ((u8)k >= (u8)Kind::Sniper && (u8)k <= (u8)Kind::Battleship) return true;
    }
    return false;
}

bool traps_painted() { return units.trap_paint_n[1] + units.trap_paint_n[2] > 0; }

}  // namespace

void refund_all_press() {
    if (game_status.game_state != Game_State::Planning) return;
    const bool connected = coop_state.phase == Coop_Phase::Connected;
    // Painted traps count only outside co-op, because refund_all leaves them in place there. A
    // board holding nothing but traps opens the dialog in solo play and gives the hint in co-op.
    if (zone_state.zones.empty() && buildings.evac_zones.empty() && !board_has_units() && (connected || !traps_painted())) {
        flash_raise(lang_get("hud.refund_all.nothing"), false);
        return;
    }
    confirm_open(lang_get("confirm.refund_all.title"),
                 lang_get(connected ? "confirm.refund_all.body_coop" : "confirm.refund_all.body"), refund_all_answer,
                 Bind::None);
}

void bar_btn_act(const Bar_Button& b) {
    switch (b.action) {
        case Bar_Action::Tool: tool_select(b.tool); return;
        case Bar_Action::Officer_Paint: officer_paint_arm(); return;
        case Bar_Action::Speed:
            // Choosing a speed also ends a pause.
            game_status.paused = false;
            game_status.game_speed = (i32)b.argument;
            return;
        case Bar_Action::Pause: game_status.paused = !game_status.paused; return;
        case Bar_Action::Ready: ready_press(); return;
        case Bar_Action::Loadout: loadout_open(); return;
        case Bar_Action::Toggle_Bar: toolbar_hidden = !toolbar_hidden; return;
        case Bar_Action::Refund: delete_pressed(); return;
        case Bar_Action::Retry: retry_confirm_open(); return;
        case Bar_Action::View:
            // View 1 is Classes, 2 is Height, and any other value falls to Ownership.
            view_toggle(b.view == 1 ? Bldg_View::Classes : b.view == 2 ? Bldg_View::Height : Bldg_View::Ownership);
            return;
        case Bar_Action::Upgrade_Tool: upgrade_tool_toggle(); return;
        case Bar_Action::Gate_Tool: gate_tool_toggle(); return;
        case Bar_Action::Wall_Tool: wall_tool_toggle(); return;
        case Bar_Action::Place_Click: place_mode_set(false); return;
        case Bar_Action::Place_Paint: place_mode_set(true); return;
        case Bar_Action::Refund_All: refund_all_press(); return;
    }
}

void hud_click(V2 pos, bool right) {
    // 1. The mosh-pit toast, the sandbox panel and the officer toggle.
    if (mosh_hint_click(pos, right, false)) return;
    if (sandbox_panel_click(pos, right)) return;
    if (officer_toggle_click(pos, right, false)) return;
    // 2. The tutorial's checklist (its close button).
    if (!right && tut_click(pos)) return;
    // The DEBRIEF card's buttons.
    if (!right && tips_click(pos)) return;
    // 3. Multi-selection panel.
    if (selp_click(pos.x, pos.y, right)) return;
    // 4. Stat panel.
    if (statp_click(pos.x, pos.y, right)) return;
    // 5. The battle-stats panel (the performance test's view label comes with it).
    if (bstats_click(pos, right ? 1 : 0)) return;
    // 6. The toolbar.
    const Bar_Rect bar = layout_toolbar();
    // The hit test also accepts bar_panel, so a press there gets past this line and ends below if
    // no tile holds it.
    if (!ui_rect_hit(bar, pos)) return;
    for (const Bar_Button& b : bar_buttons) {
        if (b.header || !rect_holds({b.x0, b.y0, b.x1, b.y1}, pos)) continue;
        // A right press on a tile ends the walk without running the action.
        if (!right) bar_btn_act(b);
        return;
    }
}
