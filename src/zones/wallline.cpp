// Standalone wall lines: measure, cap, checks, price and the wall tool.
#include "zones/wallline.h"
#include "state/hover_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/sfx.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "campaign/sesslog_records.h"
#include "state/toolbar_buttons.h"
#include "state/hud_label_list.h"
#include "state/selection.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "lang/lang.h"
#include "planning/stock.h"
#include "state/camera_view.h"
#include "state/flash.h"
#include "state/input_state.h"
#include "state/view_tilted.h"
#include "world/buildings.h"
#include "world/walls.h"
#include "zones/safezone.h"
#include "zones/zonesegs.h"

namespace {
// The last wall_line_price answer, by its two ends.
struct Price_Cache {
    bool valid = false;
    V2 a{}, b{};
    f32 price = 0;
};
// The key holds the two ends only. When anything else the price rests on changes, such as the fee
// or the cell price, the entry has to be dropped through wall_line_price_cache_clear.
Price_Cache price_cache;
}  // namespace

void wall_line_price_cache_clear() { price_cache.valid = false; }

V2 wall_line_snap(V2 p) {
    V2 q = world_clamp(p);
    // Turns 20 screen pixels into ground units: at zoom 4 the reach is 5. The floor keeps a zero
    // zoom from dividing by zero.
    f32 reach = 20.0f / std::max(camera.zoom, 1e-4f);
    f32 best = reach * reach;
    bool found = false;
    V2 at = q;
    for (const Safe_Zone& z : zone_state.zones)
        for (V2 c : z.corners) {
            // Distance is taken from the raw point, not the clamped one, and the later of equally
            // near corners wins.
            f32 d = v2_len2(c - p);
            if (d <= best) {
                best = d;
                at = c;
                found = true;
            }
        }
    return found ? at : q;
}

f32 wall_line_measure(V2 a, V2 b) {
    return (f32)((f64)edge_cells_in_bounds(a, b, true, {}) * (f64)buildings.cell_size);
}

f32 wall_lines_length(i64 except) {
    f32 sum = 0;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    for (size_t i = 0; i < zones.size(); ++i)
        if ((i64)i != except && zones[i].corners.size() == 2)
            sum += wall_line_measure(zones[i].corners[0], zones[i].corners[1]);
    return sum;
}

bool wall_line_cap(f32* cap) {
    *cap = 0;
    if (config.wall_line_max_total <= 0) return false;
    i64 stage = campaign_run.active ? campaign_run.stage : 0;
    // With a base of 100 and 20 per level, stage 3 gives 160. Outside a campaign the stage counts
    // as 0, and a negative growth is treated as none.
    f32 c = config.wall_line_max_total + std::max(config.wall_line_max_per_level, 0.0f) * (f32)stage;
    if (c <= 0) return false;
    *cap = c;
    return true;
}

std::string_view wall_line_check(V2 a, V2 b, i64 except) {
    // This is a squared length, so lines under 4 units are refused before the cap is looked at.
    if (v2_len2(b - a) < 16) return "hud.wallline.too_short";
    f32 cap;
    // wall_line_clip accepts a measure up to 0.004 over the cap, which the slack of 0.01 covers,
    // so a clipped line isn't refused for rounding.
    if (wall_line_cap(&cap) && wall_lines_length(except) + wall_line_measure(a, b) > cap + 0.01f)
        return "hud.wallline.too_long";
    return {};
}

V2 wall_line_clip(V2 a, V2 b) {
    f32 cap;
    if (!wall_line_cap(&cap)) return b;
    f32 left = cap - wall_lines_length(-1) - 0.001f;
    // Too little is left for a useful line, so the end stays where it is and wall_line_check does
    // the refusing.
    if (left < 4) return b;
    const Buildings* bl = &buildings;
    std::vector<i64> walk;
    barricade_line_cells(bl, a, b, &walk, true);
    f32 len = std::sqrt(v2_len2(b - a));
    f32 share = walk.empty() ? 0 : len / (f32)walk.size();
    f32 sum = 0, f = 1;
    bool passed = false;
    for (size_t i = 0; i < walk.size(); ++i) {
        // Cells over buildings use up none of the cap, so a line may reach farther across them.
        if (bl->cells[(size_t)walk[i]] == Cell_Building) continue;
        if (!passed && sum + share > left) {
            // With 10 free cells of share 1 and 6.5 left, the seventh cell (i = 6) passes the
            // limit and f becomes (6 + 0.5) / 10 = 0.65. The loop still runs on, because the test
            // after it needs the whole sum.
            f = ((f32)i + (left - sum) / share) / (f32)walk.size();
            passed = true;
        }
        sum += share;
    }
    if (sum <= left) return b;
    left += 0.005f;
    f32 step = bl->cell_size / std::max(len, 0.001f);
    // The estimate above and the cell count in wall_line_measure can differ, so the end steps back
    // one cell length at a time, four times at most. The fifth pass returns what it has. Returning
    // at f <= step keeps f above zero.
    for (int tries = 0;; ++tries) {
        V2 end = a + (b - a) * f;
        if (tries >= 4) return end;
        if (wall_line_measure(a, end) <= left || f <= step) return end;
        f -= step;
    }
}

f32 wall_line_price(V2 a, V2 b) {
    if (zone_state.dirty) safezone_refresh();
    Price_Cache& c = price_cache;
    if (c.valid && c.a == a && c.b == b) return c.price;
    V2 ring[2] = {a, b};
    f64 added = safezone_outline_added_by(ring);
    // With a fee of 50 and a cell price of 10, 12 added cells cost 170. The fee is due even when
    // the line adds nothing.
    f32 price = std::max(config.wall_start_fee, 0.0f) + (f32)((f64)config.barricade_cost * added);
    c = Price_Cache{true, a, b, price};
    return price;
}

void wall_line_click(V2 ground) {
    if (game_status.game_state != Game_State::Planning) return;
    Tool_State& t = tool_state;
    V2 p = wall_line_snap(ground);
    if (!t.wall_line) {
        t.wall_start = p;
        t.wall_line = true;
        sfx_play(Sfx::Wall_Placing);
        flash_raise(lang_get("hud.wallline.started"), false);
        return;
    }
    V2 end = wall_line_clip(t.wall_start, p);
    std::string_view problem = wall_line_check(t.wall_start, end, -1);
    // A refusal here or at the funds check leaves wall_line set, so the start point stays and the
    // next click can try another end.
    if (!problem.empty()) {
        flash_raise(lang_get(problem), false);
        place_error(end, lang_get(problem));
        return;
    }
    // Priced before safezone_add, while the line's own cells are not yet part of the board's
    // outline.
    f32 price = wall_line_price(t.wall_start, end);
    if (funds_check(price, end)) return;
    V2 ring[2] = {t.wall_start, end};
    i64 cells = safezone_add(ring, {}, true);
    money_take(price);
    t.wall_line = false;
    safezone_refresh();
    sesslog_safezone("place", ring, cells);
    sfx_play(Sfx::Wall_Placing);
    char cost[32];
    snprintf(cost, sizeof cost, "%.0f", price);
    flash_template("hud.wallline.placed", {{"cost", cost}});
}

// Uses the same snap and clip as wall_line_click, so the end shown is the one a click at that
// point would try to lay.
bool wall_line_preview(V2* start, V2* end, V2* cursor, bool* shown) {
    *start = *end = *cursor = {0, 0};
    *shown = false;
    const Tool_State& t = tool_state;
    if (!t.wall_tool || game_status.game_state != Game_State::Planning || input.pan_drag || input.tilt_drag ||
        view_tilted() || screen_hover.over_hud)
        return false;
    V2 c = wall_line_snap(screen_to_ground(input.mouse_pos));
    *cursor = c;
    *shown = true;
    // Before the first click both ends sit on the snapped cursor, and the result is false although
    // *shown is true.
    if (!t.wall_line) {
        *start = *end = c;
        return false;
    }
    *start = t.wall_start;
    *end = wall_line_clip(t.wall_start, c);
    return true;
}
