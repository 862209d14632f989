#include "globe/frame_standins.h"

#include "core/game_status.h"
#include "globe/globe_view.h"
#include "lang/lang.h"
#include "menus/confirm.h"
#include "menus/main_menu.h"

void sandbox_frame() {}

void globe_enter() { game_status.app_mode = App_Mode::Globe; }
void globe_frame() { menus_render(); }
void globe_view_update(f32 dt) {
    if (globe_view.dive) globe_view.dive_timer += dt;
}
void globe_draw_world() {}

void hardcore_ask_leave() {
    confirm_open(lang_get("confirm.hardcore_leave.title"), lang_get("confirm.hardcore_leave.body"), hardcore_leave_yes,
                 Bind::None);
}

