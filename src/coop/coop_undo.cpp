#include "coop/coop_undo.h"

#include <algorithm>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/stage.h"
#include "coop/coop_board.h"
#include "coop/coop_log.h"
#include "coop/coop_plan.h"
#include "state/coop_state.h"
#include "state/selection.h"
#include "campaign/undo.h"
#include "lang/lang.h"
#include "planning/loadout_levels.h"
#include "sim/units.h"
#include "zones/safezone.h"

namespace {

constexpr f32 RESELECT_REACH2 = 1.0f;  // 1 m, squared

struct Kept_Unit {
    Kind kind;
    V2 pos;
};

}  // namespace

bool coop_sel_take(std::string_view text, bool keep) {
    Coop_State& c = coop_state;
    Plan_Snapshot plan;
    Coop_Plan_Values v;
    f32 money = 0;
    if (!coop_plan_read(text, &plan, &v) || !coop_money_of(v.money, &money)) {
        coop_say_deny(lang_get("coop.flash.bad_plan"));
        return false;
    }
    f32 own = stage_globals.money;
    if (keep) {
        own = money;
        for (u8 k = 0; k < LOADOUT_ITEM_COUNT; k++)
            campaign_run.loadout[k] = std::clamp<i64>(v.items[k], 0, loadout_item_cap(k));
    } else if (c.side == Side::Guest && !c.board_synced) {
        f32 g = 0;
        if (v.gmoney_set && coop_money_of(v.gmoney, &g)) own = g;
    }
    battle_bar_sync();
    // What was selected, by kind and place, to find again on the new board.
    std::vector<Kept_Unit> kept_units;
    for (i64 id : selection.units) {
        const i64 i = unit_index(id);
        if (i >= 0) kept_units.push_back({units.kinds[(size_t)i], units.positions[(size_t)i]});
    }
    std::vector<V2> kept_zones;
    for (i64 z : selection.zones)
        if (z >= 0 && z < (i64)zone_state.zones.size() && !zone_state.zones[(size_t)z].corners.empty())
            kept_zones.push_back(zone_state.zones[(size_t)z].corners[0]);
    sel_clear();
    undo_clear_board();
    plan_lay_with_refresh(plan);
    plan_refund = 0;
    stage_globals.money = own;
    if (!keep && c.side == Side::Guest) {
        f32 h = 0;
        if (coop_money_of(v.money, &h)) c.host_money = h;
        coop_take_gift(v.gift, v.gift_set, v.gtook, v.gtook_set);
    }
    for (const Kept_Unit& k : kept_units)
        for (i64 i = 0; i < units.count; i++)
            if (units.kinds[(size_t)i] == k.kind && v2_len2(units.positions[(size_t)i] - k.pos) <= RESELECT_REACH2) {
                selection.units.push_back(units.ids[(size_t)i]);
                break;
            }
    for (V2 p : kept_zones)
        for (size_t z = 0; z < zone_state.zones.size(); z++) {
            const Safe_Zone& sz = zone_state.zones[z];
            if (!sz.corners.empty() && v2_len2(sz.corners[0] - p) <= RESELECT_REACH2) {
                selection.zones.push_back((i64)z);
                break;
            }
        }
    return true;
}

void coop_undo_step_impl() { undo_action(); }
void coop_undo_free() { coop_state.undo_log.clear(); }
