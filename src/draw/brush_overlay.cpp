/*
 * Appends a translucent fill for each building under the paint brush that the armed tool could
 * take now. It returns early outside planning or paint mode, under a menu, modal, camera intro or
 * HUD, and for other tools. The tool then picks both the colour and the acceptance test run on
 * each hit.
 */
#include "draw/brush_overlay.h"

#include <algorithm>

#include "config/config.h"
#include "core/game_status.h"
#include "draw/overlay.h"
#include "draw/tool_previews.h"
#include "planning/brush_reach.h"
#include "state/tool_state.h"
#include "planning/place_checks.h"
#include "state/confirm_modal.h"
#include "state/menu_status.h"
#include "planning/garrison.h"
#include "draw/garrison_fill.h"
#include "planning/unit_price.h"
#include "state/camera_motion.h"
#include "state/input_state.h"
#include "state/hover_state.h"

void brush_overlay() {
    const Tool_State& ts = tool_state;
    if (!game_planning() || !ts.place_paint) return;
    if (ingame_menu_open || confirm_modal.open || camera_intro.running || screen_hover.over_hud) return;
    const Tool t = tool_armed();
    const bool garrison = t == Tool::Garrison;
    const bool mortar = t == Tool::Mortar || t == Tool::GasMortar || t == Tool::FireMortar || t == Tool::Howitzer ||
                        t == Tool::MLRS;
    if (!garrison && !mortar && t != Tool::Nest) return;
    const Config& k = config;
    const f32* c = garrison ? k.col_garrison : mortar ? k.col_mortar : k.col_nest;
    const f32 rgba[4] = {c[0], c[1], c[2], 90 / 255.0f};
    const u32 colour = pack_color(rgba);
    const bool stroke = ts.garrison_drag || ts.tower_drag;
    // Copied: the stroke's own stamps reuse the hit list.
    const std::vector<Brush_Hit> hits = paint_brush_bldgs(pointer_ground());
    for (const Brush_Hit& h : hits) {
        // The tried list counts only during a drag; outside one, whatever it still holds hides
        // nothing.
        if (stroke && std::find(brush_stroke.tried.begin(), brush_stroke.tried.end(), h.index) != brush_stroke.tried.end())
            continue;
        // Placement is tested on the building's alias, while the tried list and the fill keep the
        // hit's own index.
        const bool takes = garrison ? bldg_takes_unit(h.index) : paint_bldg_ok(bldg_alias(h.index));
        if (takes) add_bldg_fill(h.index, colour);
    }
}
