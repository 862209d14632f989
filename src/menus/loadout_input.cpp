#include "menus/loadout_input.h"

Loadout_Ui loadout_ui;

void loadout_ui_reset() {
    Loadout_Ui& u = loadout_ui;
    u.drag = Loadout_Drag{};
    u.picker = Loadout_Picker{};
    u.focus_col = 0;
}

void loadout_event(const App_Event&) {}
