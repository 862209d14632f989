/*
 * Steps are bits in the saved tutorial_done mask, and many are ticked by difference: tut_update
 * compares live counts and stocks with the snap_ values tut_snapshot stored a frame earlier, then
 * stores new ones. Other steps come from the current state or from the tut_actions bits, which the
 * update clears as it ends. tut_choose_group then walks the groups in enum order and takes the
 * first eligible one with an open, ready step. done_time links the two halves: tut_mark_done
 * stamps it, and the stamp holds a group or a queued tool in place until its tick has been shown.
 */
#include "tips/tutorial.h"

#include <algorithm>
#include <cmath>

#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/unlocks.h"
#include "core/game_status.h"
#include "core/loadout.h"
#include "input/tut_gate.h"
#include "menus/settings.h"
#include "planning/building_classes.h"
#include "planning/loadout_levels.h"
#include "planning/roster.h"
#include "planning/safe_area.h"
#include "planning/stock.h"
#include "planning/stock_count.h"
#include "planning/unit_price.h"
#include "state/bldg_view_state.h"
#include "state/camera_motion.h"
#include "state/confirm_modal.h"
#include "state/daily_state.h"
#include "state/dev_state.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/menu_status.h"
#include "state/player_settings.h"
#include "state/sandbox.h"
#include "state/screens_open.h"
#include "state/selection.h"
#include "sim/units.h"
#include "text/ui_layers.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "zones/fortify.h"
#include "zones/safezone.h"

namespace {

constexpr f32 TICK_SHOW = 1.05f;  // seconds a ticked step stays on the panel

bool done(Tut_Step s) { return tut_done(player_settings.tutorial_done, s); }
Game_State state() { return game_status.game_state; }

Tool queue_head() { return player_settings.tutorial_new_count > 0 ? player_settings.tutorial_new[0] : Tool::None; }

f32 stock_of(Stock_Item s) { return stage_globals.stock[(size_t)s]; }

// Mortars that fire plain shells.
i64 plain_mortars() {
    // Starts from all mortars and takes off those listed with another payload, so a mortar with no
    // entry in payloads counts as plain. Five mortars, two of them listed with another shell, give
    // 3.
    i64 n = units.n_mortar;
    for (const auto& [id, payload] : units.payloads) {
        const i64 i = unit_index(id);
        if (payload != Payload::Blast && i >= 0 && units.kinds[(size_t)i] == Kind::Mortar) n--;
    }
    return std::max<i64>(n, 0);
}

// Held at zero, so spending beyond the stage's points reads as none left rather than as a negative
// count.
i64 skill_points_left() { return std::max<i64>(stage_skill_points() - loadout_sp_spent(), 0); }

i64 head_placed() {
    const Tool h = queue_head();
    // Zero for an empty queue and for a tool that isn't placed on the board; such a tool goes
    // through New_Buy and New_Use instead.
    return h != Tool::None && tut_tool_placeable(h) ? stock_item_count(h) : 0;
}

// Tools whose New_Use step is ticked by a fall in stock during battle. A tool left out here gets
// no tick from that comparison in tut_update, even if it has a stock item.
bool battle_use_tool(Tool t) {
    switch (t) {
        case Tool::Police: case Tool::Bomber: case Tool::Firebomb: case Tool::Stungas: case Tool::Heli:
        case Tool::Corridor: case Tool::Hold: case Tool::SafeZone: case Tool::Decoy: case Tool::CallArms:
        case Tool::APC: case Tool::Rally: case Tool::Bus: case Tool::Missile: case Tool::Cure: case Tool::Medevac:
        case Tool::Dozer: case Tool::Tank: case Tool::Nuke: case Tool::Demolition: case Tool::SeekDestroy:
        case Tool::Cluster: case Tool::AC130:
            return true;
        default: return false;
    }
}

bool look_allowed() {
    // Camera keys and drags tick the look steps only when the player is in control of the view,
    // not during the camera intro or a cinematic.
    return game_status.app_mode == App_Mode::Play && !camera_intro.running && !dev_state.cinematic;
}

void tick(Tut_Step s) { tut_mark_done(s); }

// Some zone's lowest walls can go up one level with the money at hand.
bool fortify_affordable() {
    // The top level is held within 1 to 7. Zones whose lowest wall is already there are passed
    // over, and the first affordable one ends the search.
    const i64 top = std::clamp<i64>(fortify_top_level(), 1, 7);
    // Money and price are both rounded before they are compared: 99.6 in hand meets a price of
    // 100.4, since both round to 100.
    const f32 money = std::round(stage_globals.money);
    for (size_t z = 0; z < zone_state.zones.size(); ++z) {
        const i64 low = zone_low_level(zone_state.zones[z]);
        if (low >= top) continue;
        if (std::round(fortify_step_price((i64)z, low + 1, true)) <= money) return true;
    }
    return false;
}

// Some garrison can take one more level with the money at hand.
bool stack_affordable() {
    const f32 money = std::round(stage_globals.money);
    for (const auto& [id, post] : units.garrison_posts) {
        auto it = units.levels.find(id);
        // A garrison with no entry in levels is at level 1.
        const i64 level = it == units.levels.end() ? 1 : it->second;
        // Levels 1 to 3 can still rise, so the highest level priced below is 4.
        if (level > 3) continue;
        // The step costs the difference between the full prices of the two levels in this
        // building: 500 at level 1 and 800 at level 2 make 300. A negative difference counts as
        // zero.
        const f32 step = std::max(unit_price(Kind::Garrison, level + 1, post.bldg, Payload::Blast) -
                                      unit_price(Kind::Garrison, level, post.bldg, Payload::Blast),
                                  0.0f);
        if (std::round(step) <= money) return true;
    }
    return false;
}

bool garrison_selected() {
    for (i64 id : selection.units) {
        const i64 i = unit_index(id);
        if (i >= 0 && units.kinds[(size_t)i] == Kind::Garrison) return true;
    }
    return false;
}

// Looks for a standing Armory or Civic building and whether one lies in the safe area. The timer
// limits the walk to about four times a second, and both flags keep their last result in between,
// so a reader may see an answer a quarter second old. The walk stops at the first fenced building,
// when both flags are true.
void special_scan(f32 dt) {
    Tutorial_State& t = tutorial_state;
    t.scan_timer -= dt;
    if (t.scan_timer > 0) return;
    t.scan_timer = 0.25f;
    t.special_exists = t.special_fenced = false;
    const Building_Classes& bc = building_classes;
    const bool zones = !zone_state.zones.empty();
    for (i32 b : bc.special_list) {
        if (b < 0 || (size_t)b >= bc.bldg_class.size() || bldg_destroyed(b)) continue;
        const Class_List c = bc.bldg_class[(size_t)b];
        if (c != Class_List::Armory && c != Class_List::Civic) continue;
        t.special_exists = true;
        if (zones && bldg_in_safe_area(b)) {
            t.special_fenced = true;
            return;
        }
    }
}

// Outside a campaign run this is -1, so the stage tests in eligible fail there.
i64 stage_no() { return campaign_run.active ? campaign_run.stage : -1; }

// Decides whether a group may appear at all; whether it still has a step to do is
// tut_choose_group's test. A ticked Ready opens Protect and Arm even when the steps before them
// were skipped.
bool eligible(Tut_Group g) {
    const Tutorial_State& t = tutorial_state;
    const bool ready = done(Tut_Step::Ready);
    switch (g) {
        case Tut_Group::Look: return true;
        case Tut_Group::Protect:
            return ready || (done(Tut_Step::Pan) && done(Tut_Step::Zoom) && done(Tut_Step::Tilt));
        case Tut_Group::Arm: return done(Tut_Step::Zone) || ready;
        case Tut_Group::Start: return done(Tut_Step::Garrison) && done(Tut_Step::Select_Garrison);
        case Tut_Group::Sniper_Aim: return t.aim_click_seen;
        case Tut_Group::Battle: return ready;
        case Tut_Group::Retry:
            // breach_seen is cleared on the return to planning, so from then on the ticked Retry
            // step is what keeps this group open.
            return t.breach_seen || state() == Game_State::Lost || done(Tut_Step::Retry);
        case Tut_Group::Click_Place: return done(Tut_Step::Garrison) && ready && roster_holds(Tool::Garrison);
        case Tut_Group::Bulk: return ready && done(Tut_Step::Click_Place) && roster_holds(Tool::Garrison);
        case Tut_Group::Skill_Points: return ready && stage_no() >= 1;
        case Tut_Group::Mortars: return ready && tool_unlocked(Tool::Mortar) && roster_holds(Tool::Mortar);
        case Tut_Group::Specials:
            return ready && stage_no() >= 1 && (t.special_exists || done(Tut_Step::Fence_Special));
        case Tut_Group::Airstrike: return ready;
        case Tut_Group::Level_Up: return ready && stage_no() >= 2 && units.n_garrison > 0;
        case Tut_Group::Snipers: return ready && tool_unlocked(Tool::Sniper) && roster_holds(Tool::Sniper);
        case Tut_Group::Gates:
            return ready && ((!zone_state.zones.empty() && gate_plan.gate_spots.empty()) || stage_no() >= 3);
        case Tut_Group::Corners: return ready && stage_no() >= 3;
        case Tut_Group::Undo: {
            if (!ready) return false;
            if (stage_no() >= 4) return true;
            // Before stage 4, Undo waits for the groups up to Corners, except Sniper_Aim, which
            // opens only after an aim click. The loop relies on enum order: a group inserted ahead
            // of Corners becomes a condition here.
            for (i64 k = 0; k <= (i64)Tut_Group::Corners; ++k)
                if (k != (i64)Tut_Group::Sniper_Aim && !tut_group_complete((Tut_Group)k)) return false;
            return true;
        }
        case Tut_Group::New: return player_settings.tutorial_new_count > 0;
    }
    return false;
}

bool panel_blocked() {
    // Each of these hides the panel and leaves the saved progress alone. Once none holds,
    // tut_choose_group picks a group afresh and fades it in.
    return !player_settings.tutorial || game_status.app_mode != App_Mode::Play || camera_intro.running ||
           dev_state.cinematic || dev_state.perftest_phase != 0 || sandbox_state.sandbox_on || daily_state.active ||
           ingame_menu_open || settings_screen.open || confirm_modal.open || dev_state.console_open ||
           ui_layers.tweak_open;
}

}  // namespace

Tut_Group tut_group_of(Tut_Step s) {
    // The shift binds tighter than the &, so this tests bit s of the mask. If two groups held the
    // same step, the lower-numbered one would win.
    for (i64 g = 0; g < TUT_GROUP_COUNT; ++g)
        if (TUT_GROUP_MASK[(size_t)g] >> (u32)s & 1) return (Tut_Group)g;
    return Tut_Group::Look;  // Share_Removed: never listed
}

bool tut_group_complete(Tut_Group g) {
    const u64 m = TUT_GROUP_MASK[(size_t)g];
    return (player_settings.tutorial_done & m) == m;
}

bool tut_step_ready(Tut_Step s) { return tut_step_applies(s); }

void tut_mark_done(Tut_Step s) {
    Tutorial_State& t = tutorial_state;
    // A step already ticked returns before the save, which lets tut_update call this every frame
    // for a lasting condition such as a selected garrison.
    if (done(s)) return;
    player_settings.tutorial_done |= 1ull << (u32)s;
    // Zero in done_time means there is no tick to show, so a step done at clock 0 is stamped
    // 0.001. A step outside the panel's group gets no stamp and holds nothing back.
    if (t.active && (u8)tut_group_of(s) == t.group) t.done_time[(size_t)s] = std::max(t.clock, 0.001f);
    settings_save();
}

void tut_snapshot() {
    Tutorial_State& t = tutorial_state;
    t.snap_zones = (i64)zone_state.zones.size();
    t.snap_garrisons = units.n_garrison;
    t.snap_mortars = plain_mortars();
    t.snap_snipers = units.n_sniper;
    t.snap_gates = (i64)gate_plan.gate_spots.size();
    t.snap_police_stock = stock_of(Stock_Item::Police);
    t.snap_bomber_stock = stock_of(Stock_Item::Bomber);
    if (player_settings.tutorial_new_count <= 0) {
        t.new_baseline = 0;
        t.snap_head_stock = 0;
    } else {
        t.new_baseline = head_placed();
        // A head without a stock item leaves snap_head_stock as it was; tut_update checks for the
        // item before it reads that value.
        if (std::optional<Stock_Item> item = tool_stock_item(queue_head())) t.snap_head_stock = stock_of(*item);
    }
    t.snap_sp_left = skill_points_left();
}

void tut_queue_advance() {
    Player_Settings& p = player_settings;
    if (p.tutorial_new_count <= 0) return;
    // Moves the rest of the queue down one place and blanks the freed slot: three tools A, B, C
    // become B, C, None with a count of 2.
    std::copy(p.tutorial_new.begin() + 1, p.tutorial_new.begin() + p.tutorial_new_count, p.tutorial_new.begin());
    p.tutorial_new[(size_t)--p.tutorial_new_count] = Tool::None;
    tut_new_card_reset();
    settings_save();
}

void tut_reset() {
    Player_Settings& p = player_settings;
    Tutorial_State& t = tutorial_state;
    p.tutorial_done = 0;
    p.tutorial = true;
    // With this mark cleared, the next group chosen plays the large centred entrance again.
    p.tutorial_intro = false;
    p.tutorial_new = {};
    p.tutorial_new_count = 0;
    t.done_time = {};
    t.active = false;
    // Below zero means no entrance is running; zero would start one.
    t.intro_timer = -1;
    settings_save();
}

void tut_skip() {
    Player_Settings& p = player_settings;
    // Bits 24 to 26 are the clear ones, New_Place, New_Buy and New_Use, so a tool queued later
    // still gets its card.
    p.tutorial_done = 0xF8FFFFFFull;
    p.tutorial_new = {};
    p.tutorial_new_count = 0;
    tutorial_state.active = false;
    tutorial_state.intro_timer = -1;
    settings_save();
}

void cmd_reset_tutorial(const Admin_Args&) {
    tut_reset();
    flash_raise("tutorial reset -- it will play again", false);
}

void cmd_skip_tutorial(const Admin_Args&) {
    tut_skip();
    flash_raise("tutorial skipped", false);
}

void tut_update(f32 dt) {
    Tutorial_State& t = tutorial_state;
    Player_Settings& p = player_settings;
    const Game_State gs = state();
    const Game_State prev = (Game_State)t.prev_state;
    if (!t.started) {
        t.started = true;
        t.intro_timer = -1;
        t.prev_state = (u8)gs;
        // Without this first snapshot, whatever is already on the board would read as just placed
        // by the player.
        tut_snapshot();
    }
    t.clock += dt;
    // Capped so that one long frame moves the entrance and the panel's waiting time by a tenth of
    // a second at most.
    t.last_dt = std::min(dt, 0.1f);

    // The battle watch runs whether or not the tutorial does.
    const i64 holes = (i64)buildings.broken_cells.size();
    if (gs == Game_State::Planning && prev != Game_State::Planning) {
        t.holes_at_start = 0;
        t.breach_seen = false;
        t.breach_notice = 0;
        t.planning_seconds = 0;
    }
    if (gs == Game_State::Planning) t.planning_seconds += dt;
    if (gs == Game_State::Playing && prev == Game_State::Planning) {
        // Holes already there at READY are the baseline: with 3 at the start, the breach is
        // noticed at 4.
        t.holes_at_start = holes;
        if (!p.readied_once) {
            p.readied_once = true;
            settings_save();
        }
    }
    if (gs == Game_State::Playing && !t.breach_seen && holes > t.holes_at_start) {
        t.breach_seen = true;
        t.breach_notice = 5.0f;
    }
    if (t.breach_notice > 0) t.breach_notice -= dt;

    // Both ways out must run this. An event bit left set would tick its step again next frame, and
    // an old prev_state would report the same change of state twice.
    auto finish = [&] {
        tut_actions = 0;
        t.plan_laid = false;
        t.prev_state = (u8)gs;
    };
    if (!p.tutorial || daily_state.active) {
        finish();
        return;
    }
    const u32 ev = tut_actions;
    if (gs == Game_State::Playing && prev == Game_State::Planning) tick(Tut_Step::Ready);

    if (look_allowed()) {
        const bool* k = input.cam_keys_down;
        if (k[Cam_Pan_Up] || k[Cam_Pan_Down] || k[Cam_Pan_Left] || k[Cam_Pan_Right] || input.pan_drag ||
            (ev & TUT_PANNED))
            tick(Tut_Step::Pan);
        if ((ev & TUT_ZOOMED) || k[Cam_Zoom_In] || k[Cam_Zoom_Out]) tick(Tut_Step::Zoom);
        if (input.tilt_drag || (ev & TUT_TILTED)) tick(Tut_Step::Tilt);
    }

    // With plan_laid set, this frame's rise in the counts ticks nothing, and the snapshot below
    // takes the new counts as the baseline.
    if (gs == Game_State::Planning && !t.plan_laid && game_status.app_mode == App_Mode::Play) {
        if ((i64)zone_state.zones.size() > t.snap_zones) tick(Tut_Step::Zone);
        if (units.n_garrison > t.snap_garrisons) {
            tick(Tut_Step::Garrison);
            if (!p.place_paint) tick(Tut_Step::Click_Place);
        }
        if (plain_mortars() > t.snap_mortars) tick(Tut_Step::Mortar);
        if (units.n_sniper > t.snap_snipers) tick(Tut_Step::Sniper);
        if ((i64)gate_plan.gate_spots.size() > t.snap_gates) tick(Tut_Step::Gate);
        const Tool h = queue_head();
        if (h != Tool::None && tut_tool_placeable(h) && stock_item_count(h) > t.new_baseline) tick(Tut_Step::New_Place);
    }
    // Both this frame and the last must be in battle, so a stock that changes on the way in isn't
    // taken for a use.
    if (gs == Game_State::Playing && prev == Game_State::Playing) {
        if (stock_of(Stock_Item::Police) < t.snap_police_stock) tick(Tut_Step::Paratroopers);
        if (stock_of(Stock_Item::Bomber) < t.snap_bomber_stock) tick(Tut_Step::Airstrike);
        const Tool h = queue_head();
        if (battle_use_tool(h))
            if (std::optional<Stock_Item> item = tool_stock_item(h); item && stock_of(*item) < t.snap_head_stock)
                tut_mark_done(Tut_Step::New_Use);
    }
    if ((game_status.app_mode == App_Mode::Loadout || game_status.app_mode == App_Mode::Play) &&
        skill_points_left() < t.snap_sp_left)
        tick(Tut_Step::Spend_SP);
    // The comparisons above need last frame's values, so the snapshot has to stay below the last
    // of them.
    tut_snapshot();

    if (gs == Game_State::Planning && garrison_selected()) tick(Tut_Step::Select_Garrison);
    if (gs == Game_State::Playing && game_status.game_speed >= 4) tick(Tut_Step::Speed);
    if (bldg_view == Bldg_View::Height) tick(Tut_Step::Height_View);
    if (bldg_view == Bldg_View::Classes) tick(Tut_Step::Classes_View);

    if (gs == Game_State::Planning) {
        for (const auto& [id, post] : units.garrison_posts) {
            auto it = units.levels.find(id);
            if (it != units.levels.end() && it->second >= 2) {
                tick(Tut_Step::Stack);
                break;
            }
        }
        // The && skips the price search once the step is done, and the same goes for stacking.
        t.fortify_affordable = !done(Tut_Step::Fortify) && fortify_affordable();
        t.stack_affordable = !done(Tut_Step::Stack) && stack_affordable();
    } else {
        t.fortify_affordable = t.stack_affordable = false;
    }

    // A head that isn't placed on the board is learned through the loadout: holding at least one
    // ticks New_Buy, even if it was there before the card appeared.
    if (p.tutorial_new_count > 0 && !tut_tool_placeable(queue_head()))
        if (std::optional<Loadout_Item> item = loadout_item_of(queue_head());
            item && campaign_run.loadout[(size_t)*item] > 0)
            tick(Tut_Step::New_Buy);

    // Once these three steps are done the scan stops and its flags keep their last values;
    // eligible then accepts the ticked Fence_Special in place of special_exists.
    if (gs == Game_State::Planning &&
        !(done(Tut_Step::Classes_View) && done(Tut_Step::Fence_Special) && done(Tut_Step::Pick_Ability))) {
        special_scan(dt);
        if (t.special_fenced) tick(Tut_Step::Fence_Special);
    }

    if (ev & TUT_RETRY) tick(Tut_Step::Retry);
    if (ev & TUT_FORTIFIED) tick(Tut_Step::Fortify);
    if (ev & TUT_ABILITY_PICK) tick(Tut_Step::Pick_Ability);
    if (ev & TUT_UNDO) tick(Tut_Step::Undo);
    if (ev & TUT_DRAG_PLACE) tick(Tut_Step::Drag_Place);
    // Placing by drag covers placing by click as well, so the simpler step isn't asked for
    // afterwards.
    if (done(Tut_Step::Drag_Place)) tick(Tut_Step::Click_Place);
    if (ev & TUT_ZONE_CORNER) tick(Tut_Step::Zone_Corner);
    if (ev & TUT_ZONE_DRAG) tick(Tut_Step::Zone_Drag);
    // The click is noted before the drag is tested, so both bits in one frame tick Sniper_Aim,
    // while a drag with no click seen yet does not.
    if (ev & TUT_AIM_CLICK) t.aim_click_seen = true;
    if ((ev & TUT_AIM_DRAG) && t.aim_click_seen) tick(Tut_Step::Sniper_Aim);
    if (ev & TUT_LOADOUT) tick(Tut_Step::Loadout);

    // The head's steps done and their ticks shown: the next queued tool.
    if (p.tutorial_new_count > 0) {
        bool all = true;
        for (Tut_Step s : {Tut_Step::New_Place, Tut_Step::New_Buy, Tut_Step::New_Use}) {
            // A placeable head has New_Place alone to finish, any other head New_Buy and New_Use.
            // The two sides are equal just for the steps that fit the head.
            const bool applies = tut_tool_placeable(queue_head()) == (s == Tut_Step::New_Place);
            const f32 at = t.done_time[(size_t)s];
            // A finished step holds the queue while its tick shows: stamped at clock 20, it lets
            // go at 21.05. A step with no stamp doesn't wait.
            if (applies && (!done(s) || (at > 0 && t.clock - at < TICK_SHOW))) all = false;
        }
        if (all) tut_queue_advance();
    }
    finish();
}

bool tut_choose_group() {
    Tutorial_State& t = tutorial_state;
    if (panel_blocked()) {
        t.active = false;
        t.stuck_valid = false;
        return false;
    }
    bool keep = false;
    // A group with a tick still showing stays, even when all its steps are done; otherwise the row
    // would vanish the moment it was finished.
    if (t.active)
        for (i64 s = 0; s < TUT_STEP_COUNT; ++s)
            if ((TUT_GROUP_MASK[t.group] >> s & 1) && t.done_time[(size_t)s] > 0 &&
                t.clock - t.done_time[(size_t)s] < TICK_SHOW)
                keep = true;
    if (!keep) {
        i64 chosen = -1;
        for (i64 g = 0; g < TUT_GROUP_COUNT && chosen < 0; ++g) {
            if (!eligible((Tut_Group)g)) continue;
            for (i64 s = 0; s < TUT_STEP_COUNT; ++s)
                if ((TUT_GROUP_MASK[(size_t)g] >> s & 1) && !done((Tut_Step)s) && tut_step_ready((Tut_Step)s)) {
                    chosen = g;
                    break;
                }
        }
        if (chosen < 0) {
            t.active = false;
            t.stuck_valid = false;
            return false;
        }
        // A new group, or the same one coming back after the panel was hidden, fades in from now.
        // The old stamps are dropped so that they can't hold it.
        if (!t.active || (u8)chosen != t.group) {
            t.group = (u8)chosen;
            t.shown_since = t.clock;
            t.done_time = {};
            t.stuck_valid = false;
            // The entrance plays for the first group shown; the saved mark leaves later groups
            // with the plain fade.
            if (!player_settings.tutorial_intro) {
                player_settings.tutorial_intro = true;
                t.intro_timer = 0;
                settings_save();
            }
        }
    }
    t.active = true;
    if (t.intro_timer >= 0) {
        t.intro_timer += t.last_dt;
        // The end must match tut_layout, whose phases of 0.35, 1.25 and 0.7 seconds add up to 2.3.
        // Ending sooner would cut off the glide and make the panel jump.
        if (t.intro_timer >= 2.3f) t.intro_timer = -1;
    }
    return true;
}
