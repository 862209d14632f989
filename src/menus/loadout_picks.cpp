/*
 * Changes the battle ability levels and the slot rosters, and opens the loadout screen. The level
 * functions edit campaign_run.loadout and follow each change with the same steps: bar sync,
 * settings save, session log entry and sound. The card functions sit above them: a drop becomes a
 * place or a remove, and for abilities these go through loadout_pick and loadout_refund_item.
 * Refusals mostly show a flash with the deny sound and leave the levels as they were.
 */
#include "campaign/sesslog_records.h"
#include "install/install.h"
#include "campaign/plan.h"
#include "menus/loadout_picks.h"

#include <algorithm>
#include <string>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "coop/coop_hash.h"
#include "coop/coop_log.h"
#include "coop/coop_owned.h"
#include "state/coop_state.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "input/drag_paint.h"
#include "state/selection.h"
#include "input/tool_state.h"
#include "lang/lang.h"
#include "menus/loadout_geom.h"
#include "menus/loadout_input.h"
#include "menus/loadout_text.h"
#include "state/player_settings.h"
#include "menus/settings.h"
#include "planning/roster.h"
#include "planning/tower_ups.h"
#include "platform/app.h"
#include "state/flash.h"
#include "input/drags.h"
#include "state/window_shell.h"
#include "sim/units.h"
#include "text/text_measure.h"
#include "state/tutorial_state.h"

namespace {

// Returns a reference, so callers write straight into the campaign run. The index is not checked
// here; the public functions test it first.
i64& level_of(u8 item) { return campaign_run.loadout[item]; }

void deny(std::string_view key) {
    loadout_flash_show(key);
    sfx_deny();
}

bool item_unlocked(u8 item) { return tool_unlocked(loadout_item_tool((Loadout_Item)item)); }

}  // namespace

// ---- levels ----

bool loadout_pick(u8 item) {
    if (item >= LOADOUT_ITEM_COUNT) return false;
    if (!item_unlocked(item)) {
        deny("loadout.flash.locked");
        return false;
    }
    if (level_of(item) >= loadout_item_cap(item)) {
        deny("loadout.flash.at_max");
        return false;
    }
    // Points left are the stage's total minus those spent, so the limit follows the current stage.
    if (stage_skill_points() - loadout_sp_spent() < loadout_item_cost(item)) {
        deny("loadout.flash.not_enough_sp");
        return false;
    }
    // Only the first level needs a slot; going from level 1 to 2 passes on a full bar.
    if (level_of(item) == 0 && battle_slots_filled() >= ROSTER_SLOTS) {
        deny("loadout.flash.roster_full");
        return false;
    }
    level_of(item)++;
    // Runs after the level change, since the bar has to reflect the new level before the settings
    // are saved.
    battle_bar_sync();
    settings_save();
    sesslog_loadout(item, 1);
    sfx_play(Sfx::Unit_Place);
    return true;
}

void loadout_unpick(u8 item) {
    if (item >= LOADOUT_ITEM_COUNT) return;
    if (level_of(item) <= 0) {
        deny("loadout.flash.nothing_to_remove");
        return;
    }
    level_of(item)--;
    battle_bar_sync();
    settings_save();
    sesslog_loadout(item, -1);
    sfx_play(Sfx::Unit_Refund);
}

void loadout_refund_item(u8 item) {
    if (item >= LOADOUT_ITEM_COUNT) return;
    i64 n = level_of(item);
    // Silent at level zero, unlike loadout_unpick, so callers need not test first.
    if (n <= 0) return;
    // Worked out before the level is cleared: 3 levels at 2 points give back 6, and the log gets
    // -3.
    i64 sp = n * loadout_item_cost(item);
    level_of(item) = 0;
    battle_bar_sync();
    settings_save();
    sesslog_loadout(item, -n);
    sfx_play(Sfx::Unit_Refund);
    loadout_flash_text(lang_fill("loadout.flash.levels_refunded", {{"item", loadout_item_name(item)},
                                                                   {"n", std::to_string(n)},
                                                                   {"sp", std::to_string(sp)}}));
}

// ---- rosters ----

void roster_card_place(u8 roster, Tool tool, i64 slot) {
    if (roster == 1) {
        std::optional<Loadout_Item> it = loadout_item_of(tool);
        if (!it) return;
        // An ability without levels buys its first one here; one that has levels is just moved, at
        // no cost. loadout_pick has already flashed the reason if it refuses.
        if (level_of((u8)*it) == 0 && !loadout_pick((u8)*it)) return;
        if (roster_slot_check(true, tool, slot) == Tool::None) {
            battle_bar_sync();
            sfx_play(Sfx::Unit_Place);
            settings_save();
        } else {
            deny("loadout.flash.roster_full");
        }
    } else if (roster == 0) {
        if (!tool_unlocked(tool)) {
            deny("loadout.flash.locked");
            return;
        }
        Tool displaced = roster_slot_check(false, tool, slot);
        if (displaced == Tool::None) {
            sfx_play(Sfx::Unit_Place);
            settings_save();
        } else {
            // The slot check named a unit in the way, so the exchange is passed on with both units
            // and the slot.
            roster_slot_click(displaced, tool, slot);
        }
    }
}

void roster_card_remove(u8 roster, Tool tool) {
    if (tool == Tool::None) return;
    if (roster == 0) {
        // No incoming unit and slot -1 make this a plain removal.
        roster_slot_click(tool, Tool::None, -1);
    } else if (roster == 1) {
        if (std::optional<Loadout_Item> it = loadout_item_of(tool)) loadout_refund_item((u8)*it);
    }
}

void roster_card_drop(u8 roster, i64 source_slot, Tool tool, V2 p, V2 size) {
    Lo_Slot_Hit hit = lo_slot_at(p, size);
    if (hit.slot >= 0) {
        // Dropping on another row's slot or back on the source does nothing; in particular it does
        // not remove the card.
        if (hit.row == roster && hit.slot != source_slot) roster_card_place(roster, tool, hit.slot);
        return;
    }
    Lo_Rect band = lo_row_band(roster, size);
    // Missing the slots but staying inside the row's band, edges included, keeps the card; leaving
    // the band removes it.
    if (p.x > band.x1 || p.y > band.y1 || p.x < band.x0 || p.y < band.y0) roster_card_remove(roster, tool);
}

// ---- opening ----

void loadout_open() {
    if (game_status.game_state != Game_State::Planning) {
        flash_raise(lang_get("loadout.flash.set_during_planning"), false);
        return;
    }
    // The plan is captured before the tools, spray and drags are cancelled.
    plan_capture_persist();
    tool_disarm_all();
    spray_end();
    drags_cancel();
    loadout_clamp();
    game_status.app_mode = App_Mode::Loadout;
    loadout_ui_reset();
    // Clears an older flash; it must come before the co-op message below, which would otherwise be
    // wiped.
    loadout_flash.seconds_left = 0;
    pointer_show();
    Coop_State& c = coop_state;
    if (c.phase != Coop_Phase::Off && c.my_ready) {
        // Ready is withdrawn locally even when the link is down; the partner is told only while it
        // is up.
        c.my_ready = false;
        if (c.link.state == Link_State::Up) {
            coop_ready_send(coop_params_hash(), 0, false);
            coop_send();
        }
        loadout_flash_show("coop.flash.unready_loadout");
    }
    tut_actions |= TUT_LOADOUT;
}
