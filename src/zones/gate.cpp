// Gates: the fit rule, the tool's click and toggle.
#include "zones/gate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/sfx.h"
#include "config/config.h"
#include "core/game_status.h"
#include "input/selection.h"
#include "input/tool_state.h"
#include "input/world_press.h"
#include "lang/lang.h"
#include "planning/stock.h"
#include "shell/flash.h"
#include "world/buildings.h"
#include "world/safezone_records.h"
#include "world/walls.h"
#include "zones/safezone.h"

V2 gate_fit(V2 s, V2 d, f32 lo, f32 hi, V2 p) {
    f32 o = v2_dot(p - s, d);
    f32 h = std::max(config.gate_width, 0.5f) * 0.5f;
    f32 a = lo + h - 0.5f, b = hi - h + 0.5f;
    f32 t = b >= a ? std::min(b, std::max(a, o)) : (lo + hi) * 0.5f;
    return s + d * t;
}

bool gate_wall_seg_at(V2 p, V2* out) {
    i64 zone = -1;
    i64 edge = wall_seg_zone_edge(p, &zone);
    if (edge < 0 || zone < 0) return false;
    const std::vector<V2>& c = zone_state.zones[(size_t)zone].corners;
    V2 a = c[(size_t)edge], b = c[((size_t)edge + 1) % c.size()];
    V2 d = b - a;
    f32 len2 = v2_len2(d);
    V2 q = len2 <= 1e-6f ? a : a + d * std::clamp(v2_dot(p - a, d) / len2, 0.0f, 1.0f);
    i64 wall = barricade_id_near(&buildings, q);
    if (wall < 0) return false;
    V2 s, dir;
    f32 lo, hi;
    if (!barricade_extent(wall, &s, &dir, &lo, &hi)) return false;
    *out = gate_fit(s, dir, lo, hi, q);
    return true;
}

bool gate_add(V2 g) {
    if (!v2_finite(g) || !gate_stretch(g).on) return false;
    gate_plan.gate_spots.push_back(g);
    gate_plan.gates_dirty = true;
    return true;
}

// Half the length of a gate's stretch on its wall; 0 when it stands on none.
static f32 gate_half(const Gate_Stretch& s) { return s.on ? std::sqrt(v2_len2(s.to - s.from)) * 0.5f : 0; }

void gate_tool_click(V2 p) {
    if (game_status.game_state != Game_State::Planning) return;
    V2 g;
    if (!gate_wall_seg_at(p, &g)) {
        place_error(p, lang_get("bar.err.gate_click_wall"));
        return;
    }
    Gate_Stretch mine = gate_stretch(g);
    f32 f = gate_half(mine);
    for (V2 e : gate_plan.gate_spots) {
        Gate_Stretch other = gate_stretch(e);
        if (other.wall != mine.wall) continue;
        if (gate_half(other) + f > std::sqrt(v2_len2(e - g))) {
            place_error(p, lang_get("bar.err.gate_too_close"));
            return;
        }
    }
    if (funds_check(config.gate_cost, p)) return;
    if (!gate_add(g)) return;
    money_take(config.gate_cost);
    char cost[32];
    snprintf(cost, sizeof cost, "%.0f", config.gate_cost);
    flash_template("bar.flash.gate_placed", {{"cost", cost}});
    sfx_play(Sfx::Unit_Place);
}

void gate_tool_toggle() {
    if (game_status.game_state != Game_State::Planning) return;
    bool was = tool_state.gate_tool;
    tool_disarm();
    sel_clear();
    if (tool_state.zone_draw == Play_Mode::Build) tool_state.zone_draw = Play_Mode::Command;
    zone_state.draft.clear();
    tool_state.gate_tool = !was;
    if (tool_state.gate_tool) flash_raise(lang_get("bar.flash.gate"), false);
}
