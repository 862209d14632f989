#include "input/hud_hit.h"

#include "draw/bldg_view.h"
#include "globe/sandbox_panel.h"
#include "hud/battle_stats.h"
#include "hud/selpanel.h"
#include "hud/statpanel.h"
#include "menus/widgets.h"
#include "tips/debrief_card.h"
#include "tips/mosh_hint.h"
#include "tips/officer_mode.h"
#include "tips/tutorial_panel.h"

bool ui_rect_hit(const Bar_Rect& rect, V2 p) { return rect_holds(rect, p) || rect_holds(bar_panel, p); }

bool mouse_over_hud(V2 p) {
    if (rect_holds(layout_toolbar(), p)) return true;
    if (rect_holds(bar_panel, p)) return true;
    return hud_panels_hit(p);
}

bool hud_panels_hit(V2 p) {
    // In their order: the mosh-pit toast, the sandbox panel, the officer toggle.
    if (mosh_hint_click(p, false, true)) return true;
    if (sandbox_panel_hit(p)) return true;
    if (officer_toggle_click(p, false, true)) return true;
    if (selp_hit(p.x, p.y)) return true;
    if (statp_hit(p.x, p.y)) return true;
    if (bstats_hit(p)) return true;
    // A click on the building view legend reaches no tool.
    const V2 ui = ui_size();
    if (bldg_view_text(p, ui.x, ui.y)) return true;
    if (tut_panel_hit(p)) return true;
    return tips_panel_hit(p);
}
