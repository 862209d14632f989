/*
 * Turns the finished battle's live counters into a placed results panel and handles presses and
 * wheel turns on it. Items and tallies are gathered first, because their row counts decide the
 * cell size, the panel's height and how many rows must scroll; the buttons follow, because they
 * hang from the panel's edges. No layout is kept: click and wheel handling work out the same
 * rectangles again from the window size. What carries over between calls is the hidden flag, the
 * scroll position and a guest's pending continue, all in endscreen_state.
 */
#include "hud/endscreen.h"
#include "hud/endscreen_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "audio/sfx.h"
#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/stage.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "state/coop_state.h"
#include "globe/globe_screen.h"
#include "core/game_status.h"
#include "state/dev_state.h"
#include "hud/battle_stats.h"
#include "install/install.h"
#include "campaign/stage_start.h"
#include "lang/lang.h"
#include "menus/widgets.h"
#include "online/leaderboard.h"
#include "planning/ready.h"
#include "platform/clock.h"
#include "state/camera_motion.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "world/kill_source.h"

// ---- state and inputs ----

static bool next_stage_exists() {
    // The stage index counts from 0, so in a three-stage campaign stage 2 is the last: 2 + 1 < 3
    // fails. The cast keeps the comparison signed.
    return campaign_run.active && campaign_run.stage + 1 < (i64)campaign_run.campaign.stages.size();
}

// The guest of a live co-op session, not following the host.
static bool coop_guest_live() {
    const Coop_State& co = coop_state;
    return co.phase != Coop_Phase::Off && co.side == Side::Guest && co.link.state == Link_State::Up && !co.following;
}

// Width in character cells, not UI units; callers multiply by the cell size.
static f32 tw(std::string_view s) { return text_width(font_current_slot(), s); }

// The kill source of each stock item; -1: no kills of its own.
static constexpr i8 STOCK_SOURCE[STOCK_ITEM_COUNT] = {
    (i8)Kill_Source::Paratrooper, (i8)Kill_Source::Garrison, (i8)Kill_Source::Nest, (i8)Kill_Source::Mine,
    (i8)Kill_Source::C4, (i8)Kill_Source::Sniper, (i8)Kill_Source::Mortar, (i8)Kill_Source::Heli,
    (i8)Kill_Source::Bomber, (i8)Kill_Source::Fire,
    (i8)Kill_Source::Gas,  // Stungas: counts only above 0
    -1, -1, -1,            // Corridor, Hold, Decoy
    (i8)Kill_Source::Call_To_Arms,
    -1,                    // Wall
    (i8)Kill_Source::APC, (i8)Kill_Source::Battleship,
    -1,                    // GasMortar
    (i8)Kill_Source::Fire_Mortar,
    -1, -1,                // Rally, Bus
    (i8)Kill_Source::Missile, (i8)Kill_Source::Howitzer, (i8)Kill_Source::MLRS, (i8)Kill_Source::Railgun,
    (i8)Kill_Source::Cure,
    -1, -1,                // ChemMine, Spikes
    (i8)Kill_Source::Oil, (i8)Kill_Source::Napalm,
    -1,                    // Medevac
    (i8)Kill_Source::Dozer, (i8)Kill_Source::Tank, (i8)Kill_Source::Nuke, (i8)Kill_Source::Demolition,
    (i8)Kill_Source::Seek_Destroy, (i8)Kill_Source::Cluster, (i8)Kill_Source::AC130,
};

static i64 source_kills(i64 source) {
    // A source outside the table counts as 0 kills, so the array is not indexed with a negative or
    // too large value.
    return source >= 0 && source < KILL_SOURCE_COUNT ? units.kills[(size_t)source] : 0;
}

// A by-source row reports its count even at 0. A stock row gives -1 when it has no source, which
// sorts it below an item with 0 kills.
i64 endscreen_item_kills(const Endscreen_Item& item) {
    if (item.by_source) return source_kills(item.source);
    if (item.stock >= STOCK_ITEM_COUNT) return -1;
    i8 src = STOCK_SOURCE[item.stock];
    if (src < 0) return -1;
    i64 k = source_kills(src);
    // Stungas shares the no-kills answer until its source has scored, so an unlucky use is not
    // listed as 0.
    if ((Stock_Item)item.stock == Stock_Item::Stungas && k < 1) return -1;
    return k;
}

// a's key is below b's: kills, then money, then skill points.
static bool key_below(const Endscreen_Item& a, const Endscreen_Item& b) {
    i64 ka = endscreen_item_kills(a), kb = endscreen_item_kills(b);
    if (ka != kb) return ka < kb;
    f32 ma = endscreen_item_money(a), mb = endscreen_item_money(b);
    if (ma != mb) return ma < mb;
    return endscreen_item_sp(a) < endscreen_item_sp(b);
}

// One step of an insertion sort: the first *count entries must already be in order. Smaller
// entries move one slot down from the end. With kills 9, 5, 2, a new 5 moves the 2 and stops at
// the old 5, landing at index 2 if money and skill points tie too. A full list drops the item
// silently.
void endscreen_item_insert(std::array<Endscreen_Item, ENDSCREEN_ITEMS>* items, i64* count, Endscreen_Item item) {
    if (*count < 0 || *count >= ENDSCREEN_ITEMS) return;
    i64 i = *count;
    while (i > 0 && key_below((*items)[(size_t)(i - 1)], item)) {
        (*items)[(size_t)i] = (*items)[(size_t)(i - 1)];
        i--;
    }
    (*items)[(size_t)i] = item;
    (*count)++;
}

std::string endscreen_retry_label() {
    // Both conditions are needed: a hardcore battle that was won still offers the plain retry.
    bool start_over = stage_start_state.hardcore && game_status.game_state == Game_State::Lost;
    return std::string(lang_get(start_over ? "endscreen.btn.start_over" : "endscreen.btn.retry"));
}

// ---- layout ----

static void fill_items(Endscreen_Layout* L) {
    // An item earns a row by kills, by money spent or by skill points, so one without a kill
    // source still appears once it was paid for. Spending has to pass half a dollar to count.
    for (int s = 0; s < STOCK_ITEM_COUNT; s++) {
        Endscreen_Item it{(u8)s, 0, false};
        i8 src = STOCK_SOURCE[s];
        bool fought = src >= 0 && source_kills(src) > 0;
        if (fought || ready_records.spend[(size_t)s] > 0.5f || ready_records.skill[(size_t)s] > 0)
            endscreen_item_insert(&L->items, &L->item_count, it);
    }
    // These three sources have no entry in STOCK_SOURCE, so they cannot be listed twice. They are
    // also the 3 spare slots in ENDSCREEN_ITEMS, so the list holds every possible row.
    for (Kill_Source src : {Kill_Source::Station, Kill_Source::Militia, Kill_Source::Medic})
        if (source_kills((i64)src) > 0) endscreen_item_insert(&L->items, &L->item_count, {0, (u8)src, true});
}

static void fill_tallies(Endscreen_Layout* L) {
    const Specials& sp = units.specials;
    i64 lifted = 0, ground = 0, sent = 0;
    // The conditional picks which of the two sums the += writes to, so each site counts as either
    // ground evacuation or airlift.
    for (const Airlift_Site& a : sp.airlift) (a.ground ? ground : lifted) += a.lifted;
    for (const Police_Site& p : sp.police) sent += p.sent;
    const std::pair<const char*, i64> rows[5] = {
        {"endscreen.bldg.airlifted", lifted},
        {"endscreen.bldg.evacuated", ground},
        {"endscreen.bldg.officers_sent", sent},
        {"endscreen.bldg.militia_armed", sp.militia_armed},
        {"endscreen.bldg.bites_turned_back", units.kills[(size_t)Kill_Source::Medic]},
    };
    // Rows at zero are left out, and the ones kept close up in this order. Five candidates fit the
    // five slots of tallies, so the write needs no bounds check.
    for (const auto& [key, n] : rows)
        if (n > 0) L->tallies[(size_t)L->tally_count++] = {std::string(lang_get(key)), n};
}

static Endscreen_Button button_of(std::string_view key, std::string label, std::array<f32, 4> colour,
                                  Endscreen_Action action, bool primary) {
    Endscreen_Button b;
    // An empty key skips the language lookup and leaves the hint empty, which the drawing takes as
    // a label centred alone.
    b.key = std::string(key.empty() ? std::string_view() : lang_get(key));
    b.label = std::move(label);
    b.colour = colour;
    b.action = action;
    b.primary = primary;
    return b;
}

// Reads the cell, row and corners of L, so endscreen_layout must have set them before calling
// this.
static void foot_buttons(Endscreen_Layout* L) {
    bool won = game_status.game_state == Game_State::Won;
    if (won) {
        L->buttons[0] = button_of("endscreen.key.retry", endscreen_retry_label(), {0.3f, 0.4f, 0.56f, 1},
                                  Endscreen_Action::Retry, false);
        Endscreen_Button& c = L->buttons[1];
        if (next_stage_exists()) {
            // A co-op guest's press only records a request. Until the stage changes, the button
            // shows the waiting label in grey but keeps its Continue action.
            bool waiting = endscreen_state.continue_requested && coop_guest_live();
            c = button_of("endscreen.key.continue",
                          std::string(lang_get(waiting ? "endscreen.btn.waiting" : "endscreen.btn.continue")),
                          {0.3f, 0.72f, 0.48f, 1}, Endscreen_Action::Continue, true);
            if (waiting) c.colour = {0.34f, 0.36f, 0.42f, 1};
        } else {
            // Reached after the last stage and also for a battle outside a campaign; either way
            // there is nothing to continue to.
            c = button_of("endscreen.key.continue", std::string(lang_get("endscreen.btn.main_menu")),
                          {0.3f, 0.72f, 0.48f, 1}, Endscreen_Action::Main_Menu, true);
        }
        L->button_count = 2;
    } else {
        L->buttons[0] = button_of("endscreen.key.retry", endscreen_retry_label(), {0.4f, 0.62f, 0.95f, 1},
                                  Endscreen_Action::Retry, true);
        L->button_count = 1;
    }
    // One width for every foot button, wide enough for the continue label
    // whether or not it shows, so the row keeps its size between outcomes.
    f32 n = std::ceil(tw(lang_get("endscreen.key.continue")) + 2 + tw(lang_get("endscreen.btn.continue")));
    for (i64 i = 0; i < L->button_count; i++) {
        const Endscreen_Button& b = L->buttons[(size_t)i];
        n = std::max(n, std::ceil(tw(b.key) + 2 + tw(b.label)));
    }
    // Four cells of padding, and at least 16 cells in all, so short translations still give a
    // broad button.
    n = std::max(n + 4, 16.0f);
    f32 c = L->cell;
    // Gaps are 3 cells, and the primary button is 6 cells wider. With n = 16 and a 16-unit cell, a
    // win's row takes 48 + 256 + 352 = 656 units.
    f32 total = 3 * c * (f32)(L->button_count - 1);
    for (i64 i = 0; i < L->button_count; i++) total += (L->buttons[(size_t)i].primary ? n + 6 : n) * c;
    f32 h = std::floor(2.2f * L->row);
    f32 x = std::floor((L->x0 + L->x1 - total) / 2);
    for (i64 i = 0; i < L->button_count; i++) {
        Endscreen_Button& b = L->buttons[(size_t)i];
        f32 w = (b.primary ? n + 6 : n) * c;
        b.x0 = x;
        b.x1 = x + w;
        b.y0 = L->y1 - L->row - h;
        b.y1 = L->y1 - L->row;
        x += w + 3 * c;
    }
}

Endscreen_Layout endscreen_layout(V2 ui) {
    Endscreen_Layout L;
    f32 W = ui.x, H = ui.y;
    fill_items(&L);
    fill_tallies(&L);
    i64 N = L.item_count, m = L.tally_count;
    bool lb = battle_result.board_known != 0;
    L.leaderboard = lb;
    L.wide = W - 32 >= 680;
    L.columns = L.wide ? 85 : 74;
    // Rows the left column needs: 9 without tallies, or 10 plus one per tally, and 7 more for the
    // leaderboard box and its button.
    i64 a = (m > 0 ? m + 10 : 9) + (lb ? 7 : 0);
    // The list counts at least one row, for the line shown when nothing was deployed. The other 7
    // are the header, a blank row and up to five money lines.
    i64 r = std::max(std::max<i64>(N, 1) + 7, a);
    // The 9.2 rows are the title block and the foot, and 32 is a 16-unit margin on both sides. At
    // 1280 x 800 a wide panel needs 85 x 16 = 1360 of 1248 units, so cell 16 fails; cell 12 needs
    // 1020 and fits while r is at most 37. Cell 8 is taken even when it does not fit.
    auto fits = [&](f32 c) { return W - 32 >= c * (f32)L.columns && H - 32 >= ((f32)r + 9.2f) * c * 1.375f; };
    L.cell = fits(16) ? 16.0f : fits(12) ? 12.0f : 8.0f;
    L.row = 1.375f * L.cell;
    f32 rows_fit = (H - 32) / L.row - 9.2f;
    // Casting a float that is not finite or is out of range to an integer is undefined, so both
    // cases are caught first.
    i64 P = std::isfinite(rows_fit) ? (i64)std::clamp(rows_fit, -1e9f, 1e9f) : 0;
    L.rows_shown = N;
    if (P < r) {
        // Gives up 8 rows: the 7 fixed ones and the line telling which rows show. With 40 items
        // and room for 37 rows, 29 show and 11 are hidden.
        i64 shown = std::max<i64>(P - 8, 1);
        i64 hidden = N - shown;
        if (hidden > 0) {
            L.rows_shown = shown;
            L.rows_hidden = hidden;
            // Clamped in the layout alone; the stored value may be stale after a resize, and
            // endscreen_wheel starts from this one.
            L.scroll = std::clamp<i64>(endscreen_state.scroll, 0, hidden);
        }
    }
    // The height is taken again from the rows that really show, so a scrolled list gives a shorter
    // panel.
    i64 r2 = std::max(std::max<i64>(L.rows_shown + (L.rows_hidden > 0 ? 1 : 0), 1) + 7, a);
    f32 width = (f32)L.columns * L.cell;
    f32 height = ((f32)r2 + 9.2f) * L.row;
    L.x0 = std::floor((W - width) / 2);
    // The top edge stays at least 16 units down, so a panel that is too tall runs past the bottom
    // and its title stays in view.
    L.y0 = std::floor(std::max((H - height) / 2, 16.0f));
    L.x1 = L.x0 + width;
    L.y1 = L.y0 + height;
    f32 c = L.cell;
    L.text_x = L.x0 + 2 * c;
    L.right_x = L.x0 + 32 * c;
    L.table_y = L.y0 + 5 * L.row;
    foot_buttons(&L);

    Endscreen_Button& h = L.hide;
    h = button_of("endscreen.key.hide", std::string(lang_get("endscreen.btn.hide")), {0.34f, 0.36f, 0.42f, 1},
                  Endscreen_Action::Hide, false);
    h.x1 = L.x1 - 2 * c;
    h.x0 = h.x1 - (tw(h.key) + 2 + tw(h.label) + 2) * c;
    h.y0 = std::floor(L.y0 + 0.5f * L.row);
    h.y1 = h.y0 + std::floor(1.3f * L.row);
    if (lb) {
        Endscreen_Button& b = L.board;
        b = button_of("", std::string(lang_get("endscreen.btn.view_leaderboard")), {0.26f, 0.48f, 0.62f, 1},
                      Endscreen_Action::Leaderboard, false);
        b.x0 = L.text_x;
        b.x1 = b.x0 + std::min(tw(b.label) + 4, 26.0f) * c;
        // Four rows below the leaderboard box's heading, which left_column places at row 10, or 11
        // plus the tally count. The two formulas must change together.
        b.y0 = std::floor(L.table_y + (f32)(m > 0 ? m + 15 : 14) * L.row + 0.35f * L.row);
        b.y1 = b.y0 + std::floor(1.3f * L.row);
    }
    return L;
}

f32 endscreen_hint_layout(V2 ui, std::array<Endscreen_Button, 2>* out) {
    f32 W = ui.x, H = ui.y;
    Endscreen_Button& A = (*out)[0];
    Endscreen_Button& B = (*out)[1];
    A = button_of("endscreen.key.retry", endscreen_retry_label(), {0.4f, 0.62f, 0.95f, 1}, Endscreen_Action::Retry,
                  true);
    B = button_of("endscreen.key.hide", std::string(lang_get("endscreen.btn.show_results")),
                  {0.55f, 0.58f, 0.66f, 1}, Endscreen_Action::Show, false);
    // Bytes, not cells: a font file's narrower letters do not change the choice.
    f32 u = (f32)(A.key.size() + A.label.size() + B.key.size() + B.label.size() + 14);
    f32 cell = 16 * u > W - 32 ? 8.0f : 16.0f;
    f32 h = std::floor(2 * cell);
    f32 x = std::floor((W - u * cell) / 2);
    A.x0 = x;
    A.x1 = x + (tw(A.key) + 2 + tw(A.label) + 4) * cell;
    B.x0 = A.x1 + 2 * cell;
    B.x1 = B.x0 + (tw(B.key) + 2 + tw(B.label) + 4) * cell;
    A.y0 = B.y0 = H - 16 - h;
    A.y1 = B.y1 = H - 16;
    return cell;
}

// ---- input ----

static bool inside(const Endscreen_Button& b, V2 p) { return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1; }

static bool in_panel(const Endscreen_Layout& L, V2 p) {
    return p.x >= L.x0 && p.x <= L.x1 && p.y >= L.y0 && p.y <= L.y1;
}

// The result decides whether the press goes on to the map. While hidden, a press beside the two
// hints returns false; with the panel up, its whole area takes the press.
bool endscreen_click(V2 p, V2 ui) {
    if (!endscreen_up()) return false;
    const Endscreen_Button* hit = nullptr;
    Endscreen_Layout L;
    std::array<Endscreen_Button, 2> hint;
    if (endscreen_state.hidden) {
        endscreen_hint_layout(ui, &hint);
        for (const Endscreen_Button& b : hint)
            if (!hit && inside(b, p)) hit = &b;
        if (!hit) return false;
    } else {
        L = endscreen_layout(ui);
        for (i64 i = 0; i < L.button_count && !hit; i++)
            if (inside(L.buttons[(size_t)i], p)) hit = &L.buttons[(size_t)i];
        if (!hit && inside(L.hide, p)) hit = &L.hide;
        if (!hit && L.leaderboard && inside(L.board, p)) hit = &L.board;
        // A press on the panel does nothing, and does not reach the map.
        if (!hit) return in_panel(L, p);
    }
    Endscreen_Action action = hit->action;
    sfx_click();
    endscreen_act(action);
    return true;
}

bool endscreen_wheel(V2 p, f32 dy, V2 ui) {
    if (!endscreen_up() || endscreen_state.hidden || dy == 0) return false;
    Endscreen_Layout L = endscreen_layout(ui);
    if (!in_panel(L, p)) return false;
    // A positive dy moves towards the first row, one row per event whatever its size. Over the
    // panel the wheel is taken even when nothing scrolls, so the view beneath does not react.
    if (L.rows_hidden > 0) endscreen_state.scroll = std::clamp<i64>(L.scroll + (dy > 0 ? -1 : 1), 0, L.rows_hidden);
    return true;
}

void endscreen_act(Endscreen_Action action) {
    switch (action) {
        case Endscreen_Action::Retry: stage_retry(); return;
        case Endscreen_Action::Continue:
            // A guest's game follows the host's stage change through the link.
            if (next_stage_exists() && coop_guest_live()) endscreen_state.continue_requested = true;
            else campaign_continue();
            return;
        case Endscreen_Action::Main_Menu: globe_leave_run(); return;
        case Endscreen_Action::Hide:
            if (endscreen_up()) endscreen_state.hidden = true;
            return;
        case Endscreen_Action::Show:
            if (endscreen_up()) endscreen_state.hidden = false;
            return;
        case Endscreen_Action::Leaderboard: lb_open_for_run(); return;
    }
}

void endscreen_toggle() {
    if (endscreen_up()) endscreen_state.hidden = !endscreen_state.hidden;
}
