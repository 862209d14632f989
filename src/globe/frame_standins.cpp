/*
 * Asks before a hardcore battle is left, through the shared confirm dialog; the sandbox step does
 * nothing.
 */
#include "globe/frame_standins.h"

#include "lang/lang.h"
#include "menus/confirm.h"
#include "menus/main_menu.h"

void sandbox_frame() {}

void hardcore_ask_leave() {
    confirm_open(lang_get("confirm.hardcore_leave.title"), lang_get("confirm.hardcore_leave.body"), hardcore_leave_yes,
                 Bind::None);
}
