// Sections: the paint stroke's path; officer paint; the spray;
// the evac tools; the release.
#include "input/drag_paint.h"

#include "state/tutorial_state.h"
#include <algorithm>
#include <cmath>

#include "abilities/call_arms.h"
#include "abilities/para_drops.h"
#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "audio/sfx.h"
#include "campaign/replay.h"
#include "campaign/sesslog_records.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "state/dev_state.h"
#include "coop/lockstep.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "abilities/demolition.h"
#include "input/hud_hit.h"
#include "input/selection.h"
#include "input/tool_state.h"
#include "input/world_press.h"
#include "install/install.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "planning/place_checks.h"
#include "planning/stock.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "input/drags.h"
#include "state/frame_rng.h"
#include "state/input_state.h"
#include "sim/astar.h"
#include "sim/evac.h"
#include "sim/units.h"
#include "tips/officer_mode.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "zones/zone_shape.h"

namespace {

bool game_over() {
    const Game_State g = game_status.game_state;
    return g == Game_State::Won || g == Game_State::Lost;
}

// Looks up the text for key and raises it as a plain message; error passes true instead, which
// marks the message as an error.
void hint(std::string_view key) { flash_raise(lang_get(key), false); }
void error(std::string_view key) { flash_raise(lang_get(key), true); }

bool battle_running() { return game_status.game_state == Game_State::Playing; }
// True in a live co-op battle unless an action is just being applied. spray_release then stamps
// its action instead of launching the drop itself.
bool coop_stamping() { return coop_state.battle_live && !coop_state.applying; }

// Each axis is tested alone and strictly: a move of (4.9, 4.9) is still a click, one of (5, 0) is
// not.
bool click_still(V2 a, V2 b) { return std::fabs(a.x - b.x) < 5 && std::fabs(a.y - b.y) < 5; }

}  // namespace

// ---- the stroke's path ----

void drag_path_extend(V2 point, bool force) {
    std::vector<V2>& path = tool_state.drag_path;
    if (path.empty()) {
        path.push_back(point);
        return;
    }
    const f32 d2 = v2_len2(point - path.back());
    // The forced point ends the stroke, so it goes in even when it is closer than the usual
    // spacing. It replaces the last point when the path is full or the two lie within 0.001 of
    // each other, so the path ends exactly at the release without a duplicate.
    if (force) {
        if (path.size() >= DRAG_PATH_MAX || d2 <= 0.001f * 0.001f) path.back() = point;
        else path.push_back(point);
        return;
    }
    // At zoom 4 points must lie 0.5 apart on the ground. The floor on the zoom keeps the division
    // finite.
    const f32 min = 2.0f / std::max(camera.zoom, 0.0001f);  // two pixels at the current zoom
    if (d2 < min * min) return;
    // A full path stops growing, but its last point keeps moving with the cursor, so the stroke
    // still reaches where the player draws.
    if (path.size() >= DRAG_PATH_MAX) path.back() = point;
    else path.push_back(point);
}

// ---- officer paint ----

void officer_paint_arm() {
    if (game_over()) {
        error("hud.start_session_first");
        sfx_deny();
        return;
    }
    if (battle_running()) {
        error("hud.no_command_outbreak");
        sfx_deny();
        return;
    }
    // One Police unit in the selection is enough to arm; other kinds may be selected with it. An
    // id without a unit gives a negative index, which must be caught before kinds is read.
    bool any = false;
    for (i64 id : selection.units) {
        const i64 i = unit_index(id);
        any |= i >= 0 && units.kinds[(size_t)i] == Kind::Police;
    }
    if (!any) {
        hint("hud.select_officers_first");
        return;
    }
    tool_disarm();
    Tool_State& m = tool_state;
    m.zone_draw = Play_Mode::Command;
    m.paint = true;
    // Arming alone starts no stroke: commit_paint tests paint_stroke, so a release before a stroke
    // begins does not come here as a paint order.
    m.paint_stroke = false;
    m.drag_path.clear();
    hint("hud.paint_hint");
}

namespace {

// Ends the stroke: the release point closes the path, the path is spread into one target per
// officer, and the officers are ordered to those targets.
void officer_paint_commit(V2 cursor) {
    Tool_State& m = tool_state;
    drag_path_extend(screen_to_ground(cursor), true);
    // The selection is filtered again, since it may hold other kinds or have changed since arming.
    // The count must match the officers who get targets.
    std::vector<i64> officers;
    for (i64 id : selection.units) {
        const i64 i = unit_index(id);
        if (i >= 0 && units.kinds[(size_t)i] == Kind::Police) officers.push_back(id);
    }
    // drag_targets is used only after drag_spread_points has reported at least one point for this
    // path.
    if (!officers.empty() && drag_spread_points(m.drag_path, (i64)officers.size()) > 0) {
        sesslog_paint((i64)officers.size(), m.drag_path.front(), m.drag_path.back());
        order_move_line(officers, drag_targets, install_world.world_size);
    }
    // Cleared whether or not an order went out, so one arming serves one stroke.
    m.paint = m.paint_stroke = false;
    m.drag_path.clear();
}

}  // namespace

// ---- the spray ----

V2 spray_spot(V2 centre, f32 radius) {
    // The square root spreads the spots evenly by area. A draw of 0.25 gives half the radius, and
    // the inner half of a disc holds a quarter of its area; without the root, spots would crowd
    // the centre.
    const V2 world = install_world.world_size;
    // The angle takes the first draw and the distance the second. Swapping them, or drawing more,
    // changes each later result of the same generator.
    const f32 u1 = frame_rng_unit(), u2 = frame_rng_unit();
    // The cap keeps the angle just under a full turn when rounding would lift it to one.
    const f32 angle = std::min(u1 * 6.28318530717958647692f, 6.2831850f);
    const f32 dist = std::sqrt(u2) * std::max(radius, 0.0f);
    // std::clamp lets a NaN through, so it is turned into 0 first.
    auto fix = [](f32 v, f32 hi) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, hi); };
    return {fix(centre.x + dist * std::cos(angle), world.x), fix(centre.y + dist * std::sin(angle), world.y)};
}

void spray_begin(Tool t) {
    Spray_State& s = spray_state;
    tool_state.spray_active = true;
    s.tool = t;
    // Starting at a full unit lets the first update over open ground try a spot at once instead of
    // waiting for the rate to build one up.
    s.accumulator = 1;
    s.laid = 0;
    s.hint_shown = false;
    s.queue.clear();
    sesslog_spray_begin(t);
}

void update_spray(f32 dt_real) {
    Spray_State& s = spray_state;
    if (!tool_state.spray_active) return;
    // Leaving the battle or opening the menu ends the spray through spray_end, not through the
    // release that launches the queue.
    if (game_status.game_state != Game_State::Playing || ingame_menu_open) {
        spray_end();
        return;
    }
    const Config& k = config;
    const Stock_Item item = spray_item();
    f32 rate, radius;
    if (s.tool == Tool::Decoy) {
        rate = std::max(k.decoy_spray_rate, 0.0f);
        radius = k.decoy_spray_radius;
    } else {
        const f32 level = (f32)std::max<i64>(1, loadout_level(Loadout_Item::Police));
        const f32 left = stock_left(Stock_Item::Police);
        // Works out as stock left times the per-officer rate, plus the base rate times the level.
        // With 20 left, 0.1 per officer, base 3 and level 2: (0.1 * 20 / 2 + 3) * 2 = 8 spots a
        // second. The spray therefore slows as the stock drains.
        rate = std::max(std::max(k.police_spray_rate_per_officer, 0.0f) * left / level + k.police_spray_rate, 0.0f) * level;
        // A maximum of zero or less means no cap.
        if (k.police_spray_rate_max > 0) rate = std::min(rate, k.police_spray_rate_max);
        radius = k.police_spray_radius;
    }
    // Fractions carry over between frames: at 8 a second and 0.05 s a frame, 0.4 is added each
    // time, so from zero the third frame reaches 1.2, tries one spot and keeps 0.2.
    s.accumulator += dt_real * rate;
    const V2 cursor = input.mouse_pos;
    // The glide and the cinematic view draw no HUD: the whole window sprays.
    const bool free_view = camera.glide_on || dev_state.cinematic;
    if (free_view || !mouse_over_hud(cursor)) {
        const V2 centre = screen_to_ground(cursor);
        while (s.accumulator >= 1) {
            // Paid before the spot is tested, so a blocked or outside spot uses up its turn. It
            // costs no stock and is not redrawn.
            s.accumulator -= 1;
            const V2 spot = spray_spot(centre, radius);
            if (!in_play_area(spot) || spot_blocked(spot)) continue;
            // A full queue lays no more spots, but the spray stays active until it is released or
            // ended.
            if (s.queue.size() >= SPRAY_QUEUE_MAX) break;
            // The tolerance lets a stock that rounding left just under one still pay for a spot.
            if (stock_left(item) >= 0.9999f) {
                stock_spend(item, 1, 0, 0);
            } else {
                if (!s.hint_shown) {
                    s.hint_shown = true;
                    // stock_left can be below one while the stage's own stock still holds one.
                    // That case gets the queued message; a stock really below one gets its status
                    // text.
                    const f32 raw = stage_globals.stock[(size_t)item];
                    if (raw + 0.0001f < 1) flash_raise(stock_status_text(item), false);
                    else hint("stock.queued");
                }
                // Running out acts as a release at the cursor. The release may clear the queue and
                // disarm the tool, so this frame must not go on with either.
                commit_paint(cursor);
                return;
            }
            s.laid++;
            sesslog_spray_note(spot);
            s.queue.push_back(spot);
        }
    }
    // Time spent over the HUD, or against a full queue, saves up one spot at most. Without this
    // the spray would burst when the cursor came back to the ground.
    s.accumulator = std::min(s.accumulator, 1.0f);
}

namespace {

// Turns the queued spots into a single drop. The active flag falls first, so the spray is over on
// both paths below.
void spray_release() {
    Spray_State& s = spray_state;
    tool_state.spray_active = false;
    if (battle_running() && !s.queue.empty()) {
        const bool decoy = s.tool == Tool::Decoy;
        // Copied out as the ends of the drop, because the queue is cleared further down.
        const V2 first = s.queue.front(), last = s.queue.back();
        const u8 kind = decoy ? 7 : 0;
        // The behaviour is read now: a later change leaves these officers as ordered.
        const u64 guard = !decoy && officer_behavior == Officer_Behavior::Guard ? 1 : 0;
        // In co-op the action is only stamped here, with no launch, hint, sound or replay entry
        // from this branch.
        if (coop_stamping()) {
            action_stamp(kind, replay_pack(first), replay_pack(last), guard, s.queue, 0);
        } else {
            launch_airdrop(decoy ? Drop_Decoy : Drop_Officers, s.queue, first, last, {0, 0},
                           decoy ? 1 : (i64)(guard ? Squad_Mode::Guard : Squad_Mode::Seek));
            if (decoy) {
                hint("hud.decoys_inbound");
            } else {
                hint("hud.reinforcements_inbound");
                // Set for officers only; a decoy drop does not count as a battle ability used.
                battle_extras.battle_ability_used = true;
            }
            replay_add((Replay_Kind)kind, replay_pack(first), replay_pack(last), guard, s.queue);
            sfx_play(Sfx::Unit_Place);
        }
        sesslog_spray_end(s.tool, false);
        s.queue.clear();
        tool_disarm_all();
        return;
    }
    // With no spots queued, or no battle running, nothing is launched and the tool stays armed for
    // another press.
    sesslog_spray_end(s.tool, false);
    s.queue.clear();
}

}  // namespace

// ---- the evac tools ----

f32 corridor_price(f32 width, f32 length) {
    // A corridor 20 wide and 500 long covers 10000, or one unit of area. At a cost of 300 and a
    // fee of 50 it is priced at 350. A negative fee counts as zero.
    return width * length / 10000.0f * config.cost_evac_corridor + std::max(config.evac_corridor_start_fee, 0.0f);
}

void evac_tool_arm(bool hold, std::string_view text) {
    if (game_over()) {
        hint("hud.evac_start_session_first");
        return;
    }
    const Tool t = hold ? Tool::Hold : Tool::Corridor;
    // An unusable stock status goes to stock_use_check, and whatever tool was armed before stays
    // as it was.
    const Stock_Status st = tool_stock_status(t);
    if (st != Stock_Status::Usable) {
        stock_use_check(t, st);
        return;
    }
    tool_disarm();
    Tool_State& m = tool_state;
    m.evac = true;
    m.evac_hold = hold;
    m.evac_drag = false;
    m.zone_draw = Play_Mode::Command;
    // Each arming resets the width to the configured one; evac_drag_commit later reads it from
    // spray_state for both price and placement.
    if (!hold) spray_state.corridor_width = config.evac_corridor_width;
    sel_clear();
    flash_raise(text, false);
}

// Places a hold circle or a corridor from the drag. The order matters: bounds, then stock, then
// funds, then placement, and only a successful placement spends stock.
void evac_drag_commit(V2 from, V2 to) {
    if (game_over()) return;
    const Tool_State& m = tool_state;
    const V2 d = to - from;
    const f32 g = std::sqrt(v2_len2(d));
    const f32 rmax = std::max(config.evac_hold_radius_max, 1.0f);
    V2 edge = to;
    // Pulls the edge back along the drag to the largest radius. With a limit of 100, a drag from
    // (0, 0) to (300, 400) is 500 long and ends at (60, 80). The length test avoids dividing by
    // zero.
    if (m.evac_hold && g > 0.001f) edge = from + d * (std::min(g, rmax) / g);
    // Both ends must lie in the play area. For a corridor this is the released end, before stock
    // shortens it.
    for (V2 p : {from, edge}) {
        if (!in_play_area(p)) {
            const std::string_view text = lang_get("hud.outside_play_area");
            place_error(p, text);
            flash_raise(text, true);
            return;
        }
    }
    const bool battle = battle_running();
    if (m.evac_hold) {
        f32 r = std::min(g, rmax);
        bool shrunk = false;
        if (battle) {
            const f32 left = stock_left(Stock_Item::Hold);
            if (left < 1) {
                hint("hud.out_of_stock");
                return;
            }
            // In battle the stock is measured in radius: 40 left against a drag of 60 gives a
            // circle of 40, with its edge two thirds of the way along. Less than 1 left places
            // nothing.
            if (left < r && g > 0.001f) {
                r = left;
                edge = from + d * (r / g);
                shrunk = true;
            }
        }
        const f32 price = config.cost_evac_hold * r;
        // A true result refuses the purchase.
        if (funds_check(price, from)) return;
        if (!evac_place_hold(&buildings, from, edge, config.evac_hold_radius_max, config.evac_hold_attract_factor, price))
            return;
        stock_spend(Stock_Item::Hold, r, 0, 0);
        sesslog_evac(true, from, edge, r, 0);
        sfx_play(Sfx::Unit_Place);
        hint(shrunk ? "hud.hold_shrunk" : "hud.hold_placed");
        return;
    }
    V2 tip = to;
    f32 len = g;
    bool shortened = false;
    if (battle) {
        const f32 left = stock_left(Stock_Item::Corridor);
        if (left < 1) {
            hint("hud.out_of_stock");
            return;
        }
        if (g > 0.001f && left < g) {
            tip = from + d * (left / g);
            len = left;
            shortened = true;
        }
    }
    const f32 width = spray_state.corridor_width;
    // Priced after shortening, so the player pays for the length that is placed.
    const f32 price = corridor_price(width, len);
    if (funds_check(price, from)) return;
    if (!evac_place_corridor(&buildings, from, tip, width, price)) return;
    const f32 fee = std::max(config.evac_corridor_start_fee, 0.0f);
    // Battle stock counts length, planning stock counts area: 20 by 500 takes 500 in battle but 1
    // while planning. The start fee is passed separately in both.
    stock_spend(Stock_Item::Corridor, battle ? len : width * len / 10000.0f, 0, fee);
    sesslog_evac(false, from, tip, len, width);
    sfx_play(Sfx::Unit_Place);
    hint(shortened ? "hud.corridor_shortened" : "hud.corridor_placed");
}

// ---- the release ----

namespace {

// A gate slid along its wall: a release where it was pressed puts it back and
// selects what lies under the cursor; elsewhere it stays where it was slid.
void gate_release(V2 cursor) {
    // A copy, because gate_slide is reset before the values are last needed.
    const Gate_Slide g = gate_slide;
    std::vector<V2>& gates = gate_plan.gate_spots;
    // The index is checked against the current list before each use, as the list may have changed
    // during the slide.
    const bool valid = g.gate >= 0 && g.gate < (i64)gates.size();
    if (click_still(cursor, g.screen)) {
        if (valid && !(gates[(size_t)g.gate] == g.start_pos)) {
            gates[(size_t)g.gate] = g.start_pos;
            gate_plan.gates_dirty = true;
        }
        gate_slide = Gate_Slide{};
        sel_click(screen_pick_point(cursor), cursor);
        return;
    }
    // A last update brings the gate to the release position. It can also cancel the slide itself,
    // so the next line reads gate_slide.active and not the copy.
    gate_drag_update();
    const bool moved = gate_slide.active && valid && !(gates[(size_t)g.gate] == g.start_pos);
    gate_slide = Gate_Slide{};
    if (moved) sfx_play(Sfx::Unit_Place);
}

}  // namespace

// The first drag found active takes the release and returns, so one release ends one drag and the
// order of the tests is the priority. update_spray also calls this when the stock runs out.
void commit_paint(V2 cursor) {
    Tool_State& m = tool_state;
    // The brush and painting drags stop following the cursor.
    m.mine_drag = m.trap_drag = m.garrison_drag = m.tower_drag = m.upgrade_drag = false;
    // A zone corner drag ends first: the reshape (or, for a still press, the
    // lasso or selection click it stood for).
    switch (vertex_drag_release(cursor)) {
        case Corner_Release::None: break;
        case Corner_Release::Done: return;
        case Corner_Release::Click: sel_click(screen_pick_point(cursor), cursor); return;
    }
    if (m.zone_edge_drag) {
        m.zone_edge_drag = false;
        return;
    }
    if (gate_slide.active) {
        gate_release(cursor);
        return;
    }
    if (m.paint_stroke) {
        officer_paint_commit(cursor);
        return;
    }
    if (m.spray_active) {
        spray_release();
        return;
    }
    if (m.aiming) {
        // The tutorial hears of a sniper placed while planning: aimed by a
        // click when released where it was pressed, else by a drag.
        const bool sniper_plan = !m.aim_railgun && game_status.game_state == Game_State::Planning;
        const bool still = click_still(cursor, m.aim_mouse);
        // The tutorial flag is set only when aim_release reports success.
        if (aim_release(cursor) && sniper_plan) tut_actions |= still ? TUT_AIM_CLICK : TUT_AIM_DRAG;
        return;
    }
    const V2 ground = screen_to_ground(cursor);
    if (m.demolish_pick) {
        // The tool is disarmed only on success; otherwise it stays armed for another try. The call
        // to arms and the bomber below follow the same rule.
        if (demolition_commit(ground)) tool_disarm_all();
        return;
    }
    if (m.evac_drag) {
        // Dropped before the commit, so a refused placement still ends the drag. The evac tool
        // itself is not disarmed here.
        m.evac_drag = false;
        evac_drag_commit(m.evac_start, ground);
        return;
    }
    if (m.call_arms_drag) {
        m.call_arms_drag = false;
        if (call_to_arms_drag(m.call_arms_start, ground)) tool_disarm_all();
        return;
    }
    if (m.strike_drag) {
        m.strike_drag = false;
        if (launch_bomber(m.strike_start, ground, m.strike_variant, m.strike_seed)) tool_disarm_all();
        return;
    }
    if (m.box_select) sel_release(cursor);
}
