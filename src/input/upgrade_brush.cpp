#include "input/upgrade_brush.h"

#include "audio/sfx.h"
#include "core/game_status.h"
#include "hud/hud_labels.h"
#include "input/tool_state.h"
#include "input/world_press.h"
#include "planning/unit_level.h"
#include "shell/input_state.h"
#include "sim/units.h"

namespace {

bool stackable(Kind k) { return k == Kind::Sniper || k == Kind::Mortar || k == Kind::Garrison || k == Kind::Nest; }

// The tower under the cursor: the last drawn price tag holding it whose unit
// still stands under the same id, else the roof unit on the building at P.
i64 tower_under(V2 pick) {
    const V2 m = input.mouse_pos;
    for (auto it = upgrade_label_spots.rbegin(); it != upgrade_label_spots.rend(); ++it) {
        const Upgrade_Label_Spot& s = *it;
        if (m.x < s.x0 || m.x > s.x1 || m.y < s.y0 || m.y > s.y1) continue;
        if (s.row < 0 || s.row >= units.count || (u64)units.ids[(size_t)s.row] != s.id) continue;
        if (stackable(units.kinds[(size_t)s.row])) return s.row;
    }
    const i64 row = unit_on_bldg_at(pick);
    return row >= 0 && stackable(units.kinds[(size_t)row]) ? row : -1;
}

}  // namespace

void paint_brush_begin(V2 pick, V2 ground) {
    if (game_status.game_state != Game_State::Planning) return;
    Tool_State& s = tool_state;
    upgrade_touch_reset();
    s.upgrade_drag = s.place_paint;
    // The brush's own circle comes with the paint brushes; the press raises the tower under it.
    if (upgrade_touch(tower_under(pick), ground, s.place_paint)) sfx_play(Sfx::Unit_Place);
}
