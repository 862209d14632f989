// The tool in hand, its arming and cancelling, and the key-binding actions.
//
// Sections: the armed tool / arming / disarming and cancelling / bindings.
#include "campaign/sesslog_records.h"
#include "input/selection.h"
#include "input/drag_paint.h"
#include "input/mine_paint.h"
#include "input/trap_paint.h"
#include "planning/patch_select.h"
#include "input/tool_state.h"

#include <string>

#include "audio/sfx.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "coop/coop_undo.h"
#include "devtools/debug_dump.h"
#include "state/dev_state.h"
#include "globe/daily.h"
#include "state/sandbox.h"
#include "hud/endscreen.h"
#include "input/refund.h"
#include "planning/battleship.h"
#include "input/selection.h"
#include "state/toolbar_state.h"
#include "campaign/stage_start.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "menus/loadout_picks.h"
#include "planning/ready.h"
#include "planning/stock_count.h"
#include "planning/roster.h"
#include "planning/stock.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "input/drags.h"
#include "state/input_state.h"
#include "tips/officer_mode.h"
#include "zones/fortify.h"
#include "zones/gate.h"
#include "zones/safezone.h"
#include "zones/zone_shape.h"


namespace {

bool battle_ended() {
    Game_State gs = game_status.game_state;
    return gs == Game_State::Won || gs == Game_State::Lost;
}

bool planning() { return game_status.game_state == Game_State::Planning; }

void hint(std::string_view key) { flash_raise(lang_get(key), false); }

// A literal text (the developer views' switches), shown as a hint.
void hint_text(std::string_view text) { flash_raise(text, false); }

// Indexed like STRIKE_TOOL and by the number of the Bomb_Variant, so the three orders must agree:
// index 3 gives the missile's hint. The length 8 is also the bound in strike_index and strike_arm.
constexpr const char* STRIKE_HINT[8] = {"bar.flash.arm_bomber",  "bar.flash.arm_firebomb", "bar.flash.arm_stungas",
                                        "bar.flash.arm_missile", "bar.flash.arm_cure",     "bar.flash.arm_nuke",
                                        "bar.flash.arm_cluster", "bar.flash.arm_ac130"};

// The hint of a tool armed by tool_arm; null for tools of other routes.
const char* arm_hint(Tool t) {
    // Garrison's hint depends on the place mode. Detonate has no case here because tool_arm builds
    // its text with a count.
    switch (t) {
        case Tool::Police: return "bar.flash.spray_paratroopers";
        case Tool::Mortar: return "bar.flash.place_mortar";
        case Tool::Garrison:
            return tool_state.place_paint ? "bar.flash.place_garrison" : "bar.flash.place_garrison_click";
        case Tool::Mine: return "bar.flash.plant_mine";
        case Tool::C4: return "bar.flash.plant_c4";
        case Tool::Decoy: return "bar.flash.drop_decoys";
        case Tool::APC: return "bar.flash.arm_apc";
        case Tool::Battleship: return "bar.flash.place_battleship";
        case Tool::GasMortar: return "bar.flash.place_gas_mortar";
        case Tool::FireMortar: return "bar.flash.place_fire_mortar";
        case Tool::Rally: return "bar.flash.arm_rally";
        case Tool::Bus: return "bar.flash.arm_bus";
        case Tool::Howitzer: return "bar.flash.place_howitzer";
        case Tool::MLRS: return "bar.flash.place_mlrs";
        case Tool::ChemMine: return "bar.flash.plant_chemical_mine";
        case Tool::Spikes: return "bar.flash.paint_spike_strip";
        case Tool::Oil: return "bar.flash.paint_oil_slick";
        case Tool::Napalm: return "bar.flash.plant_napalm_drum";
        case Tool::Medevac: return "bar.flash.arm_medevac";
        case Tool::Dozer: return "bar.flash.arm_bulldozer";
        case Tool::Tank: return "bar.flash.arm_tank";
        case Tool::Demolition: return "bar.flash.arm_demolition";
        case Tool::SeekDestroy: return "bar.flash.arm_seek_destroy";
        default: return nullptr;
    }
}

// The position found doubles as the Bomb_Variant that tool_select passes to strike_arm; -1 sends
// the tool on to the switch there.
i32 strike_index(Tool t) {
    for (i32 i = 0; i < 8; ++i)
        if (STRIKE_TOOL[i] == t) return i;
    return -1;
}

// Disarm and clear: picking a tool always drops what was selected.
void disarm_and_clear() {
    // Callers run this after their checks and before setting their own mode field, so a refusal
    // keeps the old tool and selection, and a success leaves only the new mode set.
    tool_disarm();
    sel_clear();
}

// The stock check; false (the reason told) when the tool may not be used.
bool stock_ok(Tool t) {
    Stock_Status status = tool_stock_status(t);
    if (status == Stock_Status::Usable) return true;
    stock_use_check(t, status);
    return false;
}

// Sniper, Heli: a mode of their own.
void own_route(Tool t, bool* field, const char* key) {
    // The field points into tool_state. Both checks come before anything is changed.
    if (battle_ended() || !stock_ok(t)) return;
    disarm_and_clear();
    *field = true;
    // Leaving Build here ends zone drawing, so clicks cannot go on adding to a zone while the new
    // tool is in hand.
    tool_state.zone_draw = Play_Mode::Command;
    hint(key);
}

}  // namespace

// ---- the armed tool ----


// ---- arming ----

void tool_arm(Tool t) {
    // Unlike own_route and turret_arm, which refuse silently once the battle has ended, this route
    // tells the player with a flash and the deny sound.
    if (battle_ended()) {
        flash_raise(lang_get("bar.flash.start_session"), true);
        sfx_deny();
        return;
    }
    if (!stock_ok(t)) return;
    disarm_and_clear();
    tool_state.armed = t;
    tool_state.zone_draw = Play_Mode::Command;
    // The count goes into the text itself: a stock_item_count of 3 for C4 fills {n} with "3".
    if (t == Tool::Detonate) {
        std::string n = std::to_string(stock_item_count(Tool::C4));
        flash_raise(lang_fill("bar.flash.detonate_armed", {{"n", n}}), false);
    } else if (const char* key = arm_hint(t)) {
        hint(key);
    }
    // The tips come last because they may open a dialog; by then the tool is fully armed. ChemMine
    // shares Mine's tip, so seeing it for one settles both.
    if (t == Tool::Police) tool_tip_once(Tool::Police);
    if (t == Tool::Mine || t == Tool::ChemMine) tool_tip_once(Tool::Mine);
}

void strike_arm(Bomb_Variant v) {
    // Keeps the index inside the two eight-entry tables: variant 5 reads entry 5, while 8 or more
    // reads entry 0.
    u8 i = (u8)v < 8 ? (u8)v : 0;
    if (!stock_ok(STRIKE_TOOL[i])) return;
    disarm_and_clear();
    tool_state.strike = true;
    tool_state.strike_variant = v;
    tool_state.zone_draw = Play_Mode::Command;
    hint(STRIKE_HINT[i]);
}

void turret_arm(Tool t) {
    if (battle_ended() || !stock_ok(t)) return;
    disarm_and_clear();
    tool_state.turret = true;
    // Only the Railgun is named in turret_tool; None stands for the other turret, the Nest that
    // tool_select sends here.
    tool_state.turret_tool = t == Tool::Railgun ? Tool::Railgun : Tool::None;
    tool_state.zone_draw = Play_Mode::Command;
    hint(t == Tool::Railgun ? "bar.flash.arm_railgun" : "bar.flash.arm_turret");
}

void tool_select(Tool t) {
    // Values outside 1 to AC130 are dropped before the previous tool is read, so they cause no
    // sound and no log call.
    if ((u8)t < 1 || (u8)t > (u8)Tool::AC130) return;
    // Read before any arming, since the two calls at the end need the tool that was in hand before
    // the change.
    Tool previous = tool_armed();
    Tool_State& s = tool_state;
    // Strikes are found by table rather than by switch cases: the tool at STRIKE_TOOL[2] is armed
    // as variant 2.
    i32 strike = strike_index(t);
    if (strike >= 0) {
        strike_arm((Bomb_Variant)strike);
    } else {
        switch (t) {
            case Tool::Nest: case Tool::Railgun: turret_arm(t); break;
            case Tool::Sniper: own_route(t, &s.sniper, "bar.flash.arm_sniper"); break;
            case Tool::Heli: own_route(t, &s.heli, "bar.flash.arm_heli"); break;
            // Follows own_route's steps, but a finished battle gets a hint here instead of
            // silence.
            case Tool::CallArms:
                if (battle_ended()) {
                    hint("hud.callarms_start_session_first");
                    break;
                }
                if (!stock_ok(t)) break;
                disarm_and_clear();
                s.call_arms = true;
                s.zone_draw = Play_Mode::Command;
                hint("hud.callarms_hint");
                break;
            case Tool::SafeZone:
                // Selecting the tool again while drawing switches drawing off and throws the
                // unfinished outline away. This stands before the battle and stock checks, so
                // drawing can be left even when it could not be started.
                if (s.zone_draw == Play_Mode::Build) {
                    s.zone_draw = Play_Mode::Command;
                    zone_state.draft.clear();
                    break;
                }
                if (battle_ended()) break;
                // With no free zones configured, planning shows a notice and leaves the tool in
                // hand as it was. Outside planning this test is skipped and the stock check
                // decides.
                if (planning() && config.safezone_free_zones <= 0) {
                    confirm_open(lang_get("confirm.zones_disabled.title"), lang_get("confirm.zones_disabled.body"),
                                 nullptr, Bind::None);
                    confirm_modal.ok_only = true;  // a notice: nothing to answer
                    break;
                }
                if (!stock_ok(t)) break;
                disarm_and_clear();
                // Set after disarm_and_clear, as with the other modes. This is the one place in
                // tool_select that sets Build directly; the second press above undoes it.
                s.zone_draw = Play_Mode::Build;
                hint("bar.flash.arm_safe_zone");
                break;
            // Corridor and Hold share one arming routine; the flag is true for Hold.
            case Tool::Corridor: evac_tool_arm(false, lang_get("bar.flash.arm_corridor")); break;
            case Tool::Hold: evac_tool_arm(true, lang_get("bar.flash.arm_hold")); break;
            case Tool::Paint: officer_paint_arm(); break;
            default: tool_arm(t); break;
        }
    }
    // Refused and cancelled choices reach this point too. If the tool in hand did not change,
    // tool_change_sound stays quiet.
    tool_change_sound(previous);
    sesslog_watch_tool(previous);
}

// The field points to a flag in tool_state. Its old value is read before disarm_and_clear, which
// puts tools down and may reset that very flag; testing it afterwards could turn the tool on again
// when the player meant to put it away. Anything else in hand is dropped either way, and the hint
// appears only on switching on.
static void planning_toggle(bool* field, const char* key) {
    if (!planning()) return;
    bool was = *field;
    disarm_and_clear();
    // A half-drawn zone must not survive the switch, so its draft goes along with the mode.
    if (tool_state.zone_draw == Play_Mode::Build) {
        tool_state.zone_draw = Play_Mode::Command;
        zone_state.draft.clear();
    }
    *field = !was;
    if (*field) hint(key);
}

void wall_tool_toggle() { planning_toggle(&tool_state.wall_tool, "bar.flash.wall"); }
void upgrade_tool_toggle() { planning_toggle(&tool_state.upgrade_tool, "bar.flash.upgrade"); }

// Expects the change to have happened already and compares with the tool the caller noted before
// it. Going from Mine to None plays the cancel sound, from Mine to C4 the armed sound, and from
// Mine to Mine nothing.
void tool_change_sound(Tool previous) {
    Tool now = tool_armed();
    if (now == previous) return;
    sfx_play(now == Tool::None ? Sfx::Tool_Cancel : Sfx::Tool_Armed);
}

void tool_tip_once(Tool t) {
    bool mine = t == Tool::Mine || t == Tool::ChemMine;
    if (!mine && t != Tool::Police) return;
    // A reference, so setting it below writes the player's settings directly, ready for
    // settings_save.
    bool& seen = mine ? player_settings.mine_tip_seen : player_settings.para_tip_seen;
    // While the intro camera runs, the cinematic mode is on or a menu has the input, the tip is
    // put off without being marked as seen, so a later arming can still show it.
    if (seen || camera_intro.running || dev_state.cinematic || menu_captures_input()) return;
    seen = true;
    settings_save();
    if (mine) confirm_open(lang_get("confirm.mine_tip.title"), lang_get("confirm.mine_tip.body"), nullptr, Bind::None);
    else confirm_open(lang_get("confirm.para_tip.title"), lang_get("confirm.para_tip.body"), nullptr, Bind::None);
    // A tip asks nothing: one OK button.
    confirm_modal.ok_only = true;
}

// ---- disarming and cancelling ----

bool cancel_pressed() {
    // The checks run from the smallest gesture to the whole tool, and each press undoes just the
    // first that applies. Moving the final tool_disarm up would make one press lose the tool as
    // well as the gesture.
    Tool_State& s = tool_state;
    Tool now = tool_armed();
    // The shared ending of most cancels: sound, optional hint, and a log call with the tool held
    // before the press. It returns true so that a branch can return its result directly.
    auto done = [&](const char* key) {
        sfx_play(Sfx::Tool_Cancel);
        if (key) hint(key);
        sesslog_watch_tool(now);
        return true;
    };
    if (s.zone_edge_drag) {
        vertex_drag_end();
        sfx_play(Sfx::Tool_Cancel);
        return true;
    }
    // Cancelling a slide puts the gate back where the drag began. The index is checked against the
    // current list first, and gates_dirty is raised only if the gate had really moved.
    if (gate_slide.active) {
        std::vector<V2>& gates = gate_plan.gate_spots;
        i64 g = gate_slide.gate;
        if (g >= 0 && g < (i64)gates.size() && !(gates[(size_t)g] == gate_slide.start_pos)) {
            gates[(size_t)g] = gate_slide.start_pos;
            gate_plan.gates_dirty = true;
        }
        // Assigning a fresh record ends the slide, so the next press goes on to the later checks.
        gate_slide = Gate_Slide{};
        sfx_play(Sfx::Tool_Cancel);
        return true;
    }
    // Takes two presses when an outline is begun: the first clears the draft and stays in drawing
    // mode, the second leaves the mode.
    if (s.zone_draw == Play_Mode::Build) {
        if (!zone_state.draft.empty()) {
            zone_state.draft.clear();
            return done("hud.safezone.canceled");
        }
        s.zone_draw = Play_Mode::Command;
        return done("bar.flash.canceled");
    }
    // Drops only the line being drawn; the wall tool stays in hand for another. The bulldozer's
    // route below works the same way.
    if (s.wall_tool && s.wall_line) {
        s.wall_line = false;
        return done("hud.wallline.canceled");
    }
    if (s.armed == Tool::Dozer && s.dozer_route) {
        s.dozer_route = false;
        return done("bar.flash.bulldozer_canceled");
    }
    // The flag and the building index are reset together, -1 meaning no building. The null key
    // means the sound plays without a hint.
    if (s.demolish_pick) {
        s.demolish_pick = false;
        s.demolish_building = -1;
        return done(nullptr);
    }
    // The wall, upgrade and gate tools are tested by their own flags as well, so that None from
    // tool_armed is not enough to say there is nothing to cancel.
    if (now == Tool::None && !s.wall_tool && !s.upgrade_tool && !s.gate_tool) {
        sesslog_watch_tool(now);
        return false;
    }
    tool_disarm();
    return done("bar.flash.canceled");
}

// ---- bindings ----

void view_toggle(Bldg_View v) {
    // Only the tools in this list get the special handling of the height key below; with others in
    // hand it is a plain switch.
    Tool t = tool_armed();
    bool gun = t == Tool::Sniper || t == Tool::Mortar || t == Tool::GasMortar || t == Tool::FireMortar ||
               t == Tool::Howitzer || t == Tool::MLRS;
    if (v == Bldg_View::Height && gun) {
        // These tools show the height view by themselves while height_auto
        // is on, so the key works on that setting.
        Bldg_View in_effect = Bldg_View::None;
        // Finds the view now showing, in order of precedence: a switched-on view first (Ownership
        // counts only while co-op is connected), then automatic height, then the views of the
        // demolition and seek-and-destroy tools.
        if (game_status.app_mode == App_Mode::Play) {
            if (bldg_view_toggled != Bldg_View::None && (bldg_view_toggled != Bldg_View::Ownership || coop_state.phase == Coop_Phase::Connected))
                in_effect = bldg_view_toggled;
            else if (player_settings.height_auto) in_effect = Bldg_View::Height;
            else if (tool_state.armed == Tool::Demolition) in_effect = Bldg_View::Demolition;
            else if (tool_state.armed == Tool::SeekDestroy) in_effect = Bldg_View::Seek_Destroy;
        }
        // Height showing means the press turns the automatic view off; anything else turns it on.
        // With Classes switched on, in_effect is Classes, so height_auto becomes true and clearing
        // the switched view below lets the height view appear. Outside Play the setting always
        // becomes true.
        player_settings.height_auto = game_status.app_mode != App_Mode::Play || in_effect != Bldg_View::Height;
        bldg_view_toggled = Bldg_View::None;
        settings_save();
        return;
    }
    if (v == Bldg_View::Ownership && coop_state.phase != Coop_Phase::Connected) return;
    // Only one view is switched on at a time: the same key again clears it, another key replaces
    // it.
    bldg_view_toggled = bldg_view_toggled == v ? Bldg_View::None : v;
}

static void slot_select(i64 slot) {
    Tool t;
    // The same slot keys read the roster while planning and the loadout in all other states, so a
    // slot may hold different tools before and during a battle.
    if (game_status.game_state != Game_State::Planning) t = loadout_slot_tool(slot);
    else t = roster_slot_tool(slot);
    if (t == Tool::None) hint("bar.flash.empty_slot");
    else tool_select(t);
}

// Choosing a speed also ends a pause, so a speed key doubles as a resume key.
static void speed_set(i32 speed) {
    game_status.paused = false;
    game_status.game_speed = speed;
}

// Works in three stages: actions that ignore the repeat flag, then camera keys, then actions that
// a held key must not run again. A new binding's place decides whether holding its key repeats it.
void bind_act(Bind b, bool repeat) {
    Game_State gs = game_status.game_state;
    Tool_State& s = tool_state;
    switch (b) {
        case Bind::Slot1: case Bind::Slot2: case Bind::Slot3: case Bind::Slot4: case Bind::Slot5:
        case Bind::Slot6: case Bind::Slot7:
            // Relies on the seven slot bindings having consecutive values: Slot3 minus Slot1 gives
            // slot 2, counted from zero.
            slot_select((i64)b - (i64)Bind::Slot1);
            return;
        case Bind::Detonate: {
            // This calls tool_arm directly instead of tool_select, so it must note the previous
            // tool and do the sound and log calls itself.
            Tool previous = tool_armed();
            tool_arm(Tool::Detonate);
            tool_change_sound(previous);
            sesslog_watch_tool(previous);
            return;
        }
        case Bind::OfficerMode:
            if (officer_toggle_live()) {
                officer_behavior_flip();
                sfx_play(Sfx::Unit_Place);
            }
            return;
        case Bind::Corridor: tool_select(Tool::Corridor); return;
        case Bind::Hold: tool_select(Tool::Hold); return;
        case Bind::SafeZone: tool_select(Tool::SafeZone); return;
        case Bind::Upgrade:
            // With one zone or wall selected the key fortifies it a level.
            if (gs == Game_State::Planning && selection.units.empty() && selection.zones.size() == 1 && !s.upgrade_tool) {
                fortify_zone_step();
                return;
            }
            upgrade_tool_toggle();
            return;
        case Bind::Gate: gate_tool_toggle(); return;
        case Bind::Wall: wall_tool_toggle(); return;
        case Bind::Paint: officer_paint_arm(); return;
        case Bind::Refund: delete_pressed(); return;
        case Bind::Undo: coop_undo_step_impl(); return;
        case Bind::Loadout: loadout_open(); return;
        case Bind::Cancel:
            // While a zone is being drawn, the key takes back one point at a time: a draft of
            // three needs three presses, and the fourth goes to cancel_pressed, which leaves
            // drawing mode.
            if (s.zone_draw == Play_Mode::Build && !zone_state.draft.empty()) {
                zone_state.draft.pop_back();
                sfx_play(Sfx::Tool_Cancel);
            } else {
                cancel_pressed();
            }
            return;
        case Bind::Ready:
            // In every state but Planning the same key pauses and resumes.
            if (gs == Game_State::Planning) ready_press();
            else game_status.paused = !game_status.paused;
            return;
        case Bind::Retry:
            // After the battle the retry is immediate; during one it asks first, and in hardcore
            // the key does nothing then.
            if (gs == Game_State::Won || gs == Game_State::Lost) stage_retry();
            else if (gs == Game_State::Playing && !stage_start_state.hardcore) retry_confirm_open();
            return;
        case Bind::Speed1: speed_set(1); return;
        case Bind::Speed2: speed_set(2); return;
        // The four keys double the speed each time, 1, 2, 4 and 8, so the key number is not the
        // speed.
        case Bind::Speed3: speed_set(4); return;
        case Bind::Speed4: speed_set(8); return;
        case Bind::ToggleBar:
            if (gs == Game_State::Playing) toolbar_hidden = !toolbar_hidden;
            else if (gs == Game_State::Won || gs == Game_State::Lost) {
                // After the battle the key normally switches the end screen; during a camera glide
                // or in cinematic mode it switches the bar's hidden flag instead.
                if (camera.glide_on || dev_state.cinematic) toolbar_hidden = !toolbar_hidden;
                else endscreen_toggle();
            }
            return;
        default: break;
    }
    // The camera keys: the camera code reads and lowers the flags each frame.
    Cam_Key k = CAM_KEY_COUNT;
    switch (b) {
        case Bind::PanUp: k = Cam_Pan_Up; break;
        case Bind::PanDown: k = Cam_Pan_Down; break;
        case Bind::PanLeft: k = Cam_Pan_Left; break;
        case Bind::PanRight: k = Cam_Pan_Right; break;
        case Bind::ZoomIn: k = Cam_Zoom_In; break;
        case Bind::ZoomOut: k = Cam_Zoom_Out; break;
        case Bind::TurnLeft: k = Cam_Turn_Left; break;
        case Bind::TurnRight: k = Cam_Turn_Right; break;
        default: break;
    }
    // CAM_KEY_COUNT marks a binding that is no camera key. Key repeats reach this point as well
    // and merely raise a flag again.
    if (k != CAM_KEY_COUNT) {
        input.cam_keys_down[k] = true;
        return;
    }
    // The rest act once per press.
    if (repeat) return;
    // These are mostly switches, which would flicker on and off if a held key ran them repeatedly.
    switch (b) {
        case Bind::ViewClasses: view_toggle(Bldg_View::Classes); return;
        case Bind::ViewHeight: view_toggle(Bldg_View::Height); return;
        case Bind::NextSpecial:
            if (gs == Game_State::Planning) bldg_next_unpicked();
            return;
        case Bind::PlaceClick:
        case Bind::PlacePaint: {
            bool paint = b == Bind::PlacePaint;
            // Each key sets its own mode rather than flipping, and the settings are saved only
            // when the mode really changes.
            if (s.place_paint != paint) {
                s.place_paint = paint;
                settings_save();
            }
            return;
        }
        case Bind::ViewOwner:
            if (coop_state.phase == Coop_Phase::Connected) view_toggle(Bldg_View::Ownership);
            return;
        case Bind::DevSpeed: speed_set(16); return;
        case Bind::DebugDump: debug_dump(); return;
        case Bind::CellView:
            dev_state.grid_view = !dev_state.grid_view;
            // The cell and walkable views exclude each other: turning one on turns the other off,
            // and either change asks for a rebuild of the debug cells.
            if (dev_state.grid_view) dev_state.walkable_view = false;
            hint_text(dev_state.grid_view ? "CELL VIEW ON" : "CELL VIEW OFF");
            dev_state.debug_cells_rebuild = true;
            return;
        case Bind::WalkView:
            dev_state.walkable_view = !dev_state.walkable_view;
            if (dev_state.walkable_view) dev_state.grid_view = false;
            hint_text(dev_state.walkable_view ? "WALKABLE VIEW ON" : "WALKABLE VIEW OFF");
            dev_state.debug_cells_rebuild = true;
            return;
        case Bind::FieldView:
            // Steps through modes 0, 1, 2 and back to 0; the result also indexes FIELD_VIEW_NAMES,
            // which needs a name for each of the three.
            dev_state.hunt_field_mode = (u8)((dev_state.hunt_field_mode + 1) % 3);
            hint_text(FIELD_VIEW_NAMES[dev_state.hunt_field_mode]);
            return;
        case Bind::DebugView:  // the full readout is a developer's: without dev the key does nothing
            if (config.dev) player_settings.diagnostics = !player_settings.diagnostics;
            return;
        default: return;
    }
}
