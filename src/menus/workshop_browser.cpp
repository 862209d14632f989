#include "menus/workshop_browser.h"

Ws_Screen ws_screen;

void ws_status_set(std::string_view text, bool error) {
    ws_screen.status.assign(text.substr(0, ws_utf8_fit(text, WS_STATUS_MAX)));
    ws_screen.status_error = error;
}
