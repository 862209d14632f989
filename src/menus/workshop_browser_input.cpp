// The Workshop browser's opening, its input and the actions behind its
// buttons; the console row that opens it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/sfx.h"
#include "campaign/scenario_list.h"
#include "globe/globe_screen.h"
#include "core/game_status.h"
#include "editor/custom_screen.h"
#include "lang/lang.h"
#include "menus/menu_actions.h"
#include "menus/mods_screen.h"
#include "menus/workshop_browser.h"
#include "mods/mods.h"
#include "mods/workshop_items.h"
#include "platform/app.h"
#include "render/gfx.h"
#include "state/window_shell.h"
#include "steam/steam.h"
#include "steam/workshop.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"

namespace {

constexpr i64 WS_BATCH_RECTS = 256;

void status_key(std::string_view key, bool error) { ws_status_set(lang_get(key), error); }

// The returned view points into the search buffer rather than at a copy, so it holds only until
// the text is next edited. Clamping the length keeps the view inside the buffer.
std::string_view trimmed_search() {
    return text_trim({ws_screen.search, (size_t)std::clamp<i64>(ws_screen.search_len, 0, (i64)WS_SEARCH_MAX)});
}

// The link opened in the Steam overlay; a failure says so on the status line.
void open_in_overlay(const std::string& url) {
    if (!steam_open_url(url)) status_key("workshop.no_overlay", true);
}

// Finds the mod by source and Workshop id together, since the toggle takes an index into the mod
// list rather than an id. With no match, nothing changes and the status line stays as it was.
void mod_toggle(u64 id) {
    const std::vector<Mod>& mods = mods_state.mods;
    for (size_t i = 0; i < mods.size(); i++) {
        if (mods[i].source != Mod_Source::Workshop || mods[i].workshop_id != id) continue;
        // Read before the toggle, because the message names the state the mod ends up in: one that
        // was on reports that it is now off.
        const bool was_on = mods[i].enabled;
        mods_toggle((i64)i);
        status_key(was_on ? "workshop.mod_now_off" : "workshop.mod_now_on", false);
        return;
    }
}

// Only sends the request. The result arrives later as a Subscribed event, where workshop_poll
// starts the download and replaces the status set here.
void subscribe(u64 id) {
    if (!ws_ready()) return status_key("workshop.no_steam", true);
    // Steam is up but would not take the call: saying it is not running would mislead.
    if (ws_subscribe(id) == 0) return status_key("workshop.subscribe_refused", true);
    status_key("workshop.subscribing", false);
}

void vote(u64 id, bool up) {
    const auto it = ws_client.votes.find(id);
    // Repeating the vote already on record is answered here without a call; changing from up to
    // down still goes out.
    if (it != ws_client.votes.end() && it->second.vote == (up ? Ws_Vote::Up : Ws_Vote::Down))
        return status_key("workshop.vote_kept", false);
    if (ws_vote(id, up)) return;  // the outcome comes back as an event
    status_key(ws_ready() ? "workshop.vote_refused" : "workshop.no_steam", true);
}

void play(u64 id) {
    // Brought up to date before the search, so that a map installed while the browser was open can
    // be found and the index matches the list the menu plays from.
    refresh_scenario_list();
    for (size_t i = 0; i < scenario_list.size(); i++) {
        if (scenario_list[i].workshop_id != id) continue;
        ws_close();
        menu_selected = (i64)i;
        menu_play_selected();
        return;
    }
}

// The layout is rebuilt first so that the hit tests use rectangles matching the current state, not
// those of the last drawn frame. Buttons are tested before the peek row, and the first one holding
// the point ends the search.
void left_press(V2 p) {
    Ws_Screen& s = ws_screen;
    const V2 ui = ed_ui_size();
    ws_layout(ui.x, ui.y);
    const std::array<f32, 4>& r = s.search_rect;
    // Set on every left click, so a press anywhere outside the box, even on a button, ends typing
    // but keeps the text.
    s.search_focus = ed_rect_holds(r[0], r[1], r[2], r[3], p);
    for (const Ed_Widget& w : s.buttons) {
        if (!ed_widget_holds(w, p)) continue;
        if (!w.enabled) return;  // a disabled button swallows the click
        sfx_click();
        // The payload carries both parts: Vote_Up (12) for result 3 is 12 * 256 + 3 = 3075, which
        // splits back into action 12 and argument 3.
        ws_act(ws_payload_act(w.payload), ws_payload_arg(w.payload));
        return;
    }
    // The half-shown row below the cards scrolls into view.
    for (const Ws_Card& c : s.peek) {
        if (!ed_rect_holds(c.x0, c.y0, c.x1, c.y1, p)) continue;
        sfx_click();
        s.scroll++;
        return;
    }
}

void key_down(i32 key) {
    Ws_Screen& s = ws_screen;
    switch (key) {
        case APP_KEY_ESCAPE:
            // While the search box has focus, Escape only leaves the box; a second press closes
            // the browser.
            if (s.search_focus) s.search_focus = false;
            else ws_close();
            return;
        case APP_KEY_ENTER:
        case APP_KEY_KP_ENTER:
            if (!s.search_focus) return;
            s.search_focus = false;
            s.tab = Ws_Tab::Search;
            s.page = 1;
            ws_refresh();
            return;
        case APP_KEY_BACKSPACE:
            // Shortening the length is enough: the old character stays in the buffer, but readers
            // stop at search_len.
            if (s.search_focus && s.search_len > 0) s.search_len--;
            return;
        case APP_KEY_DOWN:
            if (!s.search_focus) s.scroll++;
            return;
        case APP_KEY_UP:
            if (!s.search_focus) s.scroll = std::max<i64>(s.scroll - 1, 0);
            return;
        default: return;
    }
}

}  // namespace

void ws_batch_make() {
    Ws_Screen& s = ws_screen;
    // Without graphics the flag stays false, so a later opening tries again.
    if (s.batch_made || !gpu_valid()) return;
    rect_batch_grow(&ui_layers.workshop, WS_BATCH_RECTS);
    s.batch_made = true;
}

void workshop_open() {
    Ws_Screen& s = ws_screen;
    ws_batch_make();
    s.open = true;
    s.search_focus = false;
    s.status.clear();
    // Page 0 occurs only before the first opening. After that the page, tab, filter and search
    // text survive closing and reopening.
    if (s.page == 0) s.page = 1;
    if (!ws_ready()) {
        // The results of an earlier query stay.
        status_key("workshop.no_steam", true);
        return;
    }
    ws_refresh();
    pointer_show();
}

// Only raises the rescan flag; workshop_poll does the work once the menu or globe is showing and
// no blocking dialog is open. The query results are kept.
void ws_close() {
    ws_thumbs_clear();
    ws_screen.open = false;
    // Mods and the menu's list catch up with what was subscribed here.
    ws_watch.rescan = true;
}

void ws_refresh() {
    Ws_Screen& s = ws_screen;
    const std::string_view text = trimmed_search();
    // Returns before anything is reset, so the scroll position and thumbnails stay while the
    // prompt asks for text.
    if (s.tab == Ws_Tab::Search && text.empty()) return status_key("workshop.type_search", false);
    s.scroll = 0;
    ws_thumbs_clear();
    const char* tag = s.filter == Ws_Filter::Maps ? "Map" : s.filter == Ws_Filter::Mods ? "Mod" : "";
    if (ws_query(s.tab, tag, text, s.page)) s.status.clear();
    else status_key("workshop.query_failed", true);
}

void ws_event(const App_Event* ev) {
    Ws_Screen& s = ws_screen;
    switch (ev->type) {
        case App_Event_Type::Key_Down: return key_down(ev->key_code);
        case App_Event_Type::Char:
            // Accepting only printable ASCII keeps one character to one byte, which Backspace
            // relies on. All 64 bytes may be filled, as the text is read by length and needs no
            // terminator.
            if (s.search_focus && ev->char_code >= 32 && ev->char_code <= 126 && s.search_len < (i64)WS_SEARCH_MAX)
                s.search[s.search_len++] = (char)ev->char_code;
            return;
        case App_Event_Type::Mouse_Scroll:
            // Only the direction of the wheel counts: one event moves one row, however large its
            // step.
            if (ev->scroll_y > 0) s.scroll = std::max<i64>(s.scroll - 1, 0);
            else if (ev->scroll_y < 0) s.scroll++;
            return;
        case App_Event_Type::Mouse_Move: s.mouse = {ev->mouse_x, ev->mouse_y}; return;
        case App_Event_Type::Mouse_Down:
            s.mouse = {ev->mouse_x, ev->mouse_y};
            if (ev->mouse_button == App_Mouse_Button::Right) ws_close();
            else if (ev->mouse_button == App_Mouse_Button::Left) left_press(s.mouse);
            return;
        default: return;
    }
}

// Runs in two stages: actions on the whole screen first, then those on one result, which are
// reached only if the argument is a valid row.
void ws_act(Ws_Act act, u8 arg) {
    Ws_Screen& s = ws_screen;
    // For Filter and Tab the argument is a choice, not a row, so a failed check must not stop them
    // here.
    const bool row_ok = arg < ws_client.results.size();
    const u64 id = row_ok ? ws_client.results[arg].id : 0;
    switch (act) {
        case Ws_Act::Filter:
            // An argument above 2 becomes 2 (Mods), keeping the cast within the enum. The page
            // restarts at 1 because the old number belonged to another list.
            s.filter = (Ws_Filter)std::min<u8>(arg, 2);
            s.page = 1;
            ws_refresh();
            return;
        case Ws_Act::Create_Map:
            ws_close();
            custom_screen_open();
            return;
        case Ws_Act::Create_Mod:
            // The mods screen lies over the browser, which stays open beneath.
            mods_screen_open();
            ms_act(Ms_Act::New, 0);
            return;
        case Ws_Act::Manage_Mods: mods_screen_open(); return;
        case Ws_Act::Tab:
            s.tab = (Ws_Tab)std::min<u8>(arg, 5);
            s.page = 1;
            ws_refresh();
            return;
        case Ws_Act::Search:
            s.tab = Ws_Tab::Search;
            s.page = 1;
            ws_refresh();
            return;
        case Ws_Act::Prev:
            // Stops at page 1, since page 0 means the screen has never been opened.
            if (s.page < 2) return;
            s.page--;
            ws_refresh();
            return;
        case Ws_Act::Next:
            s.page++;
            ws_refresh();
            return;
        case Ws_Act::Open_Steam: {
            char url[64];
            // The fixed part is 30 characters and a 32-bit number at most 10 digits, so the link
            // needs no more than 41 bytes with its terminator.
            snprintf(url, sizeof url, "steam://url/SteamWorkshopPage/%u", STEAM_APP_ID);
            open_in_overlay(url);
            return;
        }
        case Ws_Act::Back: ws_close(); return;
        default: break;
    }
    if (!row_ok) return;
    switch (act) {
        case Ws_Act::Mod_Toggle: mod_toggle(id); return;
        case Ws_Act::Subscribe: subscribe(id); return;
        case Ws_Act::Unsubscribe:
            if (ws_ready()) ws_unsubscribe(id);
            status_key("workshop.unsubscribing", false);
            return;
        case Ws_Act::Vote_Up: vote(id, true); return;
        case Ws_Act::Vote_Down: vote(id, false); return;
        case Ws_Act::View: open_in_overlay(workshop_page_url(id)); return;
        case Ws_Act::Play: play(id); return;
        default: return;
    }
}

void admin_open_workshop(const Admin_Args&) {
    // The run's setup is kept for when the player goes back to it.
    const App_Mode mode = game_status.app_mode;
    // Only the loadout and play modes have a run to leave; from elsewhere the browser opens
    // directly.
    if (mode == App_Mode::Loadout || mode == App_Mode::Play) globe_leave_run();
    workshop_open();
}
