/*
 * Decides whether a placement may go ahead and tells the player why not. place_check tests the
 * battle state, the play area and the money in that order, and calls stock_spend only when all
 * three pass. Refusals go through refuse_at, which adds a label to world_labels by way of
 * place_error and raises a warning flash; world_labels_age later removes the label. The remaining
 * helpers answer questions about a point, a building site or a tool.
 */
#include "planning/place_checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/sfx.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/bldg_table.h"
#include "planning/budget_sites.h"
#include "planning/building_classes.h"
#include "planning/stock.h"
#include "planning/unit_price.h"
#include "state/battle_marks.h"
#include "state/bldg_at_point.h"
#include "state/flash.h"
#include "state/tool_state.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/map_finish.h"

std::vector<World_Label> world_labels;

namespace {

bool battle_over() {
    Game_State g = game_status.game_state;
    return g == Game_State::Won || g == Game_State::Lost;
}

// Label and warning line: the refusals of the roof sites and the play area.
void refuse_at(V2 p, std::string_view key) {
    std::string_view text = lang_get(key);
    place_error(p, text);
    flash_raise(text, true);
}

bool site_valid(i64 site) { return site >= 0 && site < bldg_count() && !bldg_destroyed(site); }

}  // namespace

bool in_play_area(V2 p) {
    const std::vector<V2>& ring = install_world.ring;
    return ring.size() < 3 || point_in_ring(ring, p);
}

bool spot_blocked(V2 p) {
    const Buildings& b = buildings;
    if (b.cols <= 0 || !v2_finite(p)) return false;
    // floor sends a point just left of the grid to column -1, where a plain cast would give 0. The
    // finite test above comes first because casting NaN or infinity to an integer is undefined.
    const i64 cx = (i64)std::floor(p.x * b.inv_cell), cy = (i64)std::floor(p.y * b.inv_cell);
    if (cx < 0 || cy < 0 || cx >= b.cols || cy >= b.rows) return false;
    const u8 k = b.cells[(size_t)(cy * b.cols + cx)];
    return k == Cell_Building || k == Cell_Wall || k == Cell_Water || k == Cell_Sealed;
}

void place_error(V2 point, std::string_view text) {
    sfx_deny();
    World_Label l;
    l.position = point;
    // Text beyond the 160 bytes of the buffer is cut and no terminator is written, so readers must
    // go by len.
    l.len = (i64)std::min(text.size(), sizeof l.text);
    std::memcpy(l.text, text.data(), (size_t)l.len);
    l.ground = !tool_on_roof(tool_armed());
    if (world_labels.capacity() < 8) world_labels.reserve(8);
    world_labels.push_back(l);
}

void world_labels_age(f32 dt) {
    for (World_Label& l : world_labels) l.seconds -= dt;
    // The negated test also drops a label whose time became NaN. A fresh label of 3 seconds aged
    // by 0.5 goes on the sixth call.
    std::erase_if(world_labels, [](const World_Label& l) { return !(l.seconds > 0); });
}

bool funds_check(f32 cost, V2 point) {
    // Outside planning the balance is not looked at and nothing is refused here.
    if (!game_planning()) return false;
    if (money_covers(cost, stage_globals.money)) return false;
    refuse_at(point, "bar.err.insufficient_funds");  // the label plays the deny sound
    return true;
}

bool place_check(V2 point, Stock_Item item, f32 discount) {
    if (battle_over()) return false;
    if (!in_play_area(point)) {
        refuse_at(point, "hud.outside_play_area");
        return false;
    }
    if (game_planning() && !budget_sites.empty()) {
        switch (item) {
            case Stock_Item::Mine: case Stock_Item::C4: case Stock_Item::Battleship: case Stock_Item::ChemMine:
            case Stock_Item::Napalm:
                // The site discount is taken from the base price and added to the caller's. With
                // price and base price 100, a factor of 0.8 and a discount of 10, it becomes 30
                // and the cost 70.
                discount += (1 - budget_discount_factor(point)) * stock_base_price(item);
                break;
            default: break;
        }
    }
    f32 cost = std::max(stock_price(item) - discount, 0.0f);
    if (funds_check(cost, point)) return false;
    return stock_spend(item, 1.0f, discount, 0);
}

bool paint_bldg_ok(i64 site) {
    return site_valid(site) && bldg_unpickable_reason(site).empty() && bldg_in_play(site) &&
           (!config.safezone_building_units_inside_only || safezone_cell_in(bldg_stand(site)));
}

i64 unit_on_bldg_at(V2 point) {
    i64 b = bldg_at_point(point);
    if (b < 0) return -1;
    i64 site = bldg_alias(b);
    sync_roof_units();
    for (i64 i : roof_units) {
        Kind k = units.kinds[(size_t)i];
        // A garrison's building is its post; its stand point says nothing.
        if (k == Kind::Garrison) {
            auto post = units.garrison_posts.find(units.ids[(size_t)i]);
            if (post != units.garrison_posts.end() && post->second.bldg == site) return i;
            continue;
        }
        // Either the recorded building or the stand point is enough, so a roof unit without a
        // roof_bldg entry is still found.
        auto rb = units.roof_bldg.find(units.ids[(size_t)i]);
        if ((rb != units.roof_bldg.end() && rb->second == site) || bldg_at_stand_point(units.positions[(size_t)i]) == site)
            return i;
    }
    return -1;
}

void placement_errors_clear() { world_labels.clear(); }

bool tool_on_roof(Tool t) {
    switch (t) {
        case Tool::C4: case Tool::Sniper: case Tool::Mortar: case Tool::Garrison: case Tool::Nest:
        case Tool::GasMortar: case Tool::FireMortar: case Tool::Howitzer: case Tool::MLRS: case Tool::Railgun:
            return true;
        default: return false;
    }
}
