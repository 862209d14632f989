/*
 * Queues the cached outline edges as separate lines through add_line, so it must run after the
 * frame's line reset.
 */
#include "draw/patch_lines.h"

#include "draw/overlay.h"
#include "planning/patch_select.h"
#include "state/hover_state.h"

namespace {

constexpr u32 WHITE = 0xFFFFFFFFu;
constexpr u32 WHITE_HOVER = (140u << 24) | 0xFFFFFFu;

}  // namespace

void oil_sel_lines() {
    const Oil_Site* s = oil_sel_current();
    if (!s) return;
    for (const Oil_Edge& e : s->edges) add_line(e.a, e.b, WHITE);
}

void bridge_sel_update() {
    const i64 hovered = hover_state.bridge_hovered;
    const i64 sc = bridge_sel_cell();
    if (sc >= 0) {
        bridge_outline_for(&bridge_sel_outline, sc);
        for (const Bridge_Edge& e : bridge_sel_outline.edges) add_line(e.a, e.b, WHITE);
        // The hovered cell belongs to the selected span, already drawn in full white, so no
        // fainter copy goes over it.
        if (hovered >= 0 && bridge_outline_holds(bridge_sel_outline, hovered)) return;
    }
    if (hovered >= 0) {
        bridge_outline_for(&bridge_hover_outline, hovered);
        for (const Bridge_Edge& e : bridge_hover_outline.edges) add_line(e.a, e.b, WHITE_HOVER);
    }
}
