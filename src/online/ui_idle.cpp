/*
 * Reads the open flags of six pieces of interface state and answers true only when none is set.
 */
#include "online/ui_idle.h"

#include "online/bugreport.h"
#include "online/leaderboard.h"
#include "state/confirm_modal.h"
#include "state/dev_state.h"
#include "state/menu_status.h"
#include "state/screens_open.h"

bool ui_idle() {
    return !confirm_modal.open && !ingame_menu_open && !settings_screen.open && !bugreport_state.open &&
           !dev_state.console_open && !lb_screen.open;
}
