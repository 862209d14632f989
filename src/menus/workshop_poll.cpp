#include "menus/workshop_poll.h"

#include <string>

#include "coop/coop_mapsend.h"
#include "core/game_status.h"
#include "editor/custom_screen.h"
#include "lang/lang.h"
#include "campaign/scenario_list.h"
#include "menus/workshop_browser.h"
#include "mods/mods.h"
#include "mods/workshop_items.h"
#include "online/bugreport.h"
#include "menus/mods_screen.h"
#include "state/confirm_modal.h"
#include "steam/workshop.h"

namespace {

constexpr f32 COUNT_EVERY_S = 0.5f;

std::string code_text(std::string_view key, i32 result) {
    return std::string(lang_fill(key, {{"code", std::to_string(result)}}));
}

void event_handle(const Ws_Event& e) {
    Ws_Watch& w = ws_watch;
    switch (e.kind) {
        case Ws_Event_Kind::Installed:
        case Ws_Event_Kind::Downloaded:
        case Ws_Event_Kind::List_Changed: w.rescan = true; break;
        case Ws_Event_Kind::Unsubscribed:
            w.rescan = true;
            if (e.result != 1) ws_status_set(code_text("workshop.unsub_failed", e.result), true);
            break;
        case Ws_Event_Kind::Subscribed:
            w.rescan = true;
            if (e.result != 1) {
                ws_status_set(code_text("workshop.sub_failed", e.result), true);
                break;
            }
            ws_item_download(e.item, true);
            ws_status_set(lang_get(ws_screen.filter == Ws_Filter::Maps   ? "workshop.subscribed"
                                   : ws_screen.filter == Ws_Filter::Mods ? "workshop.subscribed_mod"
                                                                         : "workshop.subscribed_any"),
                          false);
            break;
        case Ws_Event_Kind::Voted:
            if (e.result == 1) ws_status_set(lang_get("workshop.voted"), false);
            else ws_status_set(lang_fill("workshop.vote_failed", {{"why", std::string(lang_get(ugc_result_key(e.result)))}}), true);
            break;
    }
}

// Items came or went: the mods and the menu's list follow, but only where
// nothing is playing and no dialog or screen holds the lists.
void rescan_when_allowed() {
    Ws_Watch& w = ws_watch;
    const App_Mode mode = game_status.app_mode;
    if (!w.rescan || (mode != App_Mode::Menu && mode != App_Mode::Globe)) return;
    if (confirm_modal.open || bugreport_state.open || custom_screen.open) return;
    w.rescan = false;
    // The mods screen rescans itself, keeping its own selection.
    if (ms_state.open) w.screen_rescan = true;
    else mods_rescan();
    refresh_scenario_list();  // keeps the selected entry by its key
}

}  // namespace

void workshop_poll(f32 dt) {
    Ws_Event e;
    while (ws_event_take(&e)) {
        // A co-op guest fetching the host's map from the Workshop hears of its
        // download first (a failure sends it to the host for the map).
        if (e.kind == Ws_Event_Kind::Downloaded || e.kind == Ws_Event_Kind::Subscribed)
            coop_ws_event(e.item, e.result, e.kind == Ws_Event_Kind::Downloaded);
        event_handle(e);
    }
    rescan_when_allowed();
    ws_watch.timer += dt;
    if (ws_watch.timer >= COUNT_EVERY_S) workshop_download_count();
}
