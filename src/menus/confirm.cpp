#include "menus/confirm.h"

#include "menus/menu_status.h"
#include "menus/settings_screen.h"

Confirm_Modal confirm_modal;
Low_Fps_Watchdog low_fps_watch;

void confirm_open(std::string_view title, std::string_view body, void (*yes)(), Bind yes_bind) {
    confirm_modal = Confirm_Modal{};
    confirm_modal.open = true;
    confirm_modal.title.assign(title);
    confirm_modal.body.assign(body);
    confirm_modal.yes = yes;
    confirm_modal.yes_bind = yes_bind;
}

void modal_key(const App_Event* ev) {
    if (ev->type != App_Event_Type::Key_Down || ev->key_repeat || !confirm_modal.open) return;
    i32 k = ev->key_code;
    bool yes = k == APP_KEY_Y || k == APP_KEY_ENTER || k == APP_KEY_KP_ENTER ||
               (confirm_modal.yes_bind != Bind::None && bind_of_event(k, ev->modifiers) == confirm_modal.yes_bind);
    bool no = k == APP_KEY_N || k == APP_KEY_ESCAPE;
    if (!yes && !no) return;
    void (*action)() = confirm_modal.yes;
    confirm_modal = Confirm_Modal{};
    if (yes && action) action();
}

void menu_click(V2) {}

bool menu_captures_input() { return ingame_menu_open || confirm_modal.open || settings_screen.open; }
