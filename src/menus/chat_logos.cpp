/*
 * Borrows the shared sprite row 8 for the logos, emptying it before and after so that no other
 * quads mix with them, and flushes only if a logo was drawn.
 */
#include "menus/chat_logos.h"

#include "menus/widgets.h"
#include "render/sprites.h"
#include "state/window_shell.h"
#include "text/logo_icons.h"
#include "text/text_measure.h"

void chat_logos_draw(const Ui_Canvas& canvas) {
    sprite_rows[8].quads.clear();
    bool any = false;
    for (const Widget& w : widgets) {
        if (w.disabled || w.kind != Widget_Kind::Button || w.act != Menu_Act::Community_Link) continue;
        // A widget's font counts from 1, with 0 for the current slot: font 3 means slot 2.
        const i64 slot = w.font >= 1 ? w.font - 1 : text_frame.font_slot;
        // The draw call stands before the || so that a logo already drawn never skips the next
        // one.
        any = chat_logo_draw(w.x0, w.y0, w.x1, w.y1, text_width(slot, w.label) * 16) || any;
    }
    if (any) ui_sprites_flush(canvas);
    sprite_rows[8].quads.clear();
}
