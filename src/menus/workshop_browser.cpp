// The Workshop browser's record, its status line and its layout: the header
// (title, filter, create row, mods line), the tabs and search box, the grid
// of cards with their texts and buttons, the bottom bar, all rebuilt as
// widget lists from the state on every call.
#include "menus/workshop_browser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "campaign/scenario_list.h"
#include "config/config.h"
#include "lang/glyphs.h"
#include "lang/lang.h"
#include "mods/mods.h"
#include "mods/publish.h"
#include "text/font_slots.h"
#include "text/text_measure.h"

// Turns the query results and the player's filter, tab, page and scroll into flat lists of
// buttons, labels and card rectangles held in this one object. ws_layout empties those lists, then
// header, tabs, query_line and card refill them through the shared button and label helpers.
// Labels are views into the object's scratch text, so the lists and that text must be cleared
// together. The text helpers above the layout pull single values and lines out of item metadata
// and descriptions.
Ws_Screen ws_screen;

// Stores its own copy, cut to the length ws_utf8_fit allows for WS_STATUS_MAX, so the caller's
// text need not outlive the call. The status stays until the next call, since ws_layout reads it
// but does not clear it.
void ws_status_set(std::string_view text, bool error) {
    ws_screen.status.assign(text.substr(0, ws_utf8_fit(text, WS_STATUS_MAX)));
    ws_screen.status_error = error;
}

namespace {

// Takes the first line off text: up to "\n", a trailing "\r" dropped.
std::string_view take_line(std::string_view* text) {
    // Without a "\n" the search gives npos, so the whole rest becomes the line and the text is
    // left empty. That is what ends the callers' loops on a last line with no line break.
    const size_t end = text->find('\n');
    std::string_view line = text->substr(0, end);
    *text = end == std::string_view::npos ? std::string_view{} : text->substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

// Scans "key=value" lines and stops at the first match, so a repeated key keeps its earliest
// value. The result is a view into metadata and may be empty; on false, out is left untouched, so
// callers supply their own default.
bool ws_meta_value(std::string_view metadata, std::string_view key, std::string_view* out) {
    while (!metadata.empty()) {
        const std::string_view line = take_line(&metadata);
        // Splitting at the first "=" lets a value contain more of them: "a=b=c" gives the key "a"
        // and the value "b=c". Lines without "=" or starting with it are skipped.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        if (ini_trim(line.substr(0, eq)) != key) continue;
        *out = ini_trim(line.substr(eq + 1));
        return true;
    }
    return false;
}

// Picks the one description line worth showing on a card: the first that is neither blank nor a
// map credit. The result is a view into the description, and is empty when no line qualifies.
std::string_view ws_card_line(std::string_view description) {
    const std::string_view links = PUB_CREDIT_LINKS;
    while (!description.empty()) {
        const std::string_view line = ini_trim(take_line(&description));
        if (line.empty() || line == links) continue;
        // Both marks must be on the line for it to be skipped, so an author's own sentence that
        // merely mentions OpenStreetMap is still shown.
        const bool credit = line.find("(c)") != std::string_view::npos;
        if (credit && line.find("OpenStreetMap") != std::string_view::npos) continue;
        return line;
    }
    return {};
}

namespace {

// Text width in cells of the current font. The layout multiplies it by 16 for normal texts and by
// 8 for small ones, so the factor must match the small flag of the text being placed.
f32 cells(std::string_view s) { return text_width(font_current_slot(), s); }

// Bytes of s that fit `width` cells (never a broken character).
size_t fit_bytes(std::string_view s, f32 width) { return text_fit(s, width).size(); }

// Where a line of s longer than k cells ends: the last space before the k-th
// cell when it lies beyond half of k, else the k-th cell.
size_t wrap_at(std::string_view s, f32 k) {
    const size_t at = fit_bytes(s, k);
    const size_t space = s.substr(0, at).rfind(' ');
    // With k = 20, a last space after 15 cells ends the line there, while one after 8 cells is
    // ignored and the word is cut at the limit, so that a long word does not leave a nearly empty
    // line.
    if (space != std::string_view::npos && cells(s.substr(0, space)) > k / 2) return space;
    return at;
}

std::string_view drop_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

}  // namespace

// Splits a line into at most two of k cells. Both parts are copies, so the result stays valid
// after the text passed in is gone. An empty line or k below 1 gives two empty parts, which card
// then does not print.
Ws_Lines ws_card_wrap(std::string_view line, i64 k) {
    Ws_Lines out;
    if (k < 1 || line.empty()) return out;
    const f32 K = (f32)k;
    if (cells(line) <= K) {
        out.first = std::string(line);
        return out;
    }
    const size_t at = wrap_at(line, K);
    out.first = std::string(line.substr(0, at));
    // The break may fall on or just before a space; dropping it keeps the second line flush with
    // the first.
    const std::string_view rest = drop_blanks(line.substr(at));
    if (cells(rest) <= K || k < 4) {
        out.second = std::string(rest);
        return out;
    }
    // Three cells are held back for the dots: with k = 40 the second line takes at most 37 cells
    // of text and ends within 40.
    out.second = std::string(rest.substr(0, wrap_at(rest, K - 3))) + "...";
    return out;
}

namespace {

constexpr Ed_Rgb DESC{150, 154, 166};
constexpr std::array<f32, 4> WEB{0.24f, 0.42f, 0.66f, 1}, CREATE{0.16f, 0.40f, 0.82f, 1},
                             GO{0.22f, 0.60f, 0.34f, 1}, STOP{0.56f, 0.24f, 0.22f, 1}, NO_TINT{};

// Keeps a text for the label list: labels hold views, so every formatted or
// language text lives in the screen's arena until the next layout.
std::string_view keep(std::string_view s) {
    std::string& a = ws_screen.scratch;
    // The full capacity is reserved before anything is stored, and the size is bounded below it,
    // so append never reallocates. A reallocation would leave every label kept earlier pointing at
    // freed memory.
    if (a.capacity() < WS_SCRATCH) a.reserve(WS_SCRATCH);
    if (a.size() >= WS_SCRATCH - 1) return {};
    // A text that does not fit is cut to the bytes left, and once the arena is full further texts
    // come back empty; growing it instead would break the earlier views.
    const size_t n = std::min(s.size(), WS_SCRATCH - 1 - a.size());
    const size_t at = a.size();
    a.append(s.data(), n);
    return std::string_view(a.data() + at, n);
}

// Copies the text through keep first, so callers may pass temporaries or local strings, as card
// does with its title.
void label(f32 x, f32 y, std::string_view s, Ed_Rgb c, bool small) {
    ed_txt(&ws_screen.labels, x, y, keep(s), c, small);
}

// Appends a button and returns a reference into the vector. The next push_back may move the
// elements, so callers set fields such as active at once and do not hold on to the reference.
Ed_Widget& button(f32 x0, f32 y0, f32 x1, f32 y1, std::string_view text, Ws_Act act, u8 arg, bool enabled,
                  std::array<f32, 4> tint, bool small = false) {
    Ed_Widget w;
    w.x0 = x0, w.y0 = y0, w.x1 = x1, w.y1 = y1;
    // This value is the same for all the browser's buttons; what tells them apart is the payload,
    // built from the Ws_Act and its argument.
    w.act = (Ed_Act)1;
    w.payload = ws_payload(act, arg);
    w.text = std::string(text);
    w.enabled = enabled;
    w.tint = tint;
    w.small = small;
    ws_screen.buttons.push_back(std::move(w));
    return ws_screen.buttons.back();
}

// Width of a button with normal text: 16 per cell plus 24 of padding, but no less than the given
// minimum. With a minimum of 90, 3 cells give 72 and so 90, while 10 cells give 184.
f32 wide(std::string_view s, f32 least) { return std::max(cells(s) * 16 + 24, least); }

std::string num(u64 n) { return std::to_string(n); }

// The player's own item: only a running Steam knows who the player is.
bool own_item(const Ws_Item& it) {
    const Steam_Id me = steam_user_id();
    // Without the zero test, an item whose owner is 0 would count as the player's own whenever no
    // user id is available, and its vote buttons would vanish.
    return me != 0 && it.owner == me;
}

// Finds the loaded mod that came from this Workshop item, or null. The pointer goes into
// mods_state.mods, so it is good only until that list changes.
const Mod* workshop_mod(u64 id) {
    for (const Mod& m : mods_state.mods)
        if (m.source == Mod_Source::Workshop && m.workshop_id == id) return &m;
    return nullptr;
}

// An item can be played only when the scenario list has an entry with its id; being installed is
// not enough, and card tests both before offering Play.
bool playable(u64 id) {
    for (const Scenario_Entry& e : scenario_list)
        if (e.workshop_id == id) return true;
    return false;
}

void header(f32 R) {
    const Ws_Screen& ws = ws_screen;
    const std::string_view title = lang_get("workshop.title");
    label(44, 42, title, ED_TITLE, false);
    const char* sub = ws.filter == Ws_Filter::Maps   ? "workshop.subtitle"
                      : ws.filter == Ws_Filter::Mods ? "workshop.subtitle_mods"
                                                     : "workshop.subtitle_all";
    // The subtitle starts two full cells after the title: a title of 8 cells puts it at 44 + 10 *
    // 16 = 204.
    label(44 + (cells(title) + 2) * 16, 46, lang_get(sub), ED_DIM, true);

    // Filter, right to left.
    static const char* const FILTERS[3] = {"workshop.kind.all", "workshop.kind.maps", "workshop.kind.mods"};
    f32 right = R, left = R;
    // Going from the last filter to the first pins the row's right end to R whatever the
    // translated lengths, and leaves the row's left end in left for the caption. The index is
    // compared with ws.filter and sent as the argument, so FILTERS must keep the order of
    // Ws_Filter.
    for (int a = 2; a >= 0; a--) {
        const std::string_view s = lang_get(FILTERS[a]);
        left = right - wide(s, 90);
        button(left, 34, right, 64, s, Ws_Act::Filter, (u8)a, true, WEB).active = (int)ws.filter == a;
        right = left - 4;
    }
    const std::string_view show = lang_get("workshop.show");
    label(left - 4 - (cells(show) + 1) * 8, 44, show, ED_DIM, true);

    // Create row.
    const std::string_view map = lang_get("workshop.create_map"), mod = lang_get("workshop.create_mod"),
                           manage = lang_get("workshop.manage_mods");
    f32 x = 44;
    f32 w = wide(map, 160);
    button(x, 74, x + w, 106, map, Ws_Act::Create_Map, 0, true, CREATE);
    x += w + 8;
    w = wide(mod, 160);
    button(x, 74, x + w, 106, mod, Ws_Act::Create_Mod, 0, true, CREATE);
    x += w + 8;
    button(x, 74, x + wide(manage, 140), 106, manage, Ws_Act::Manage_Mods, 0, true, NO_TINT);

    // Mods line.
    std::string_view line;
    Ed_Rgb c = ED_DIM;
    if (mods_state.mods_on) {
        const size_t n = mods_state.enabled.size();
        // Only a count of exactly 1 takes the singular text; 0 enabled mods with mods switched on
        // uses the counted one.
        line = n == 1 ? lang_get("workshop.mods_on_line_one") : lang_fill("workshop.mods_on_line", {{"n", num(n)}});
        c = ED_TITLE;
    } else {
        line = lang_get("workshop.mods_off_line");
    }
    label(R - cells(line) * 8, 85, line, c, true);
}

// The tabs and the search box; the right edge of the search button.
void tabs(f32 R) {
    Ws_Screen& ws = ws_screen;
    static const char* const TABS[5] = {"workshop.tab.top", "workshop.tab.trending", "workshop.tab.newest",
                                        "workshop.tab.subscribed", "workshop.tab.mine"};
    f32 x = 44, end = 44;
    // The index is both the argument and the value compared with ws.tab, so TABS must follow the
    // order of Ws_Tab. The Search tab has no button here: the search button lights up for it
    // instead.
    for (int a = 0; a < 5; a++) {
        const std::string_view s = lang_get(TABS[a]);
        const f32 w = wide(s, 100);
        button(x, 118, x + w, 150, s, Ws_Act::Tab, (u8)a, true, NO_TINT).active = (int)ws.tab == a;
        end = x + w;
        x = end + 6;
    }
    // The box takes what the tabs leave, less 6 of gap and 120 of button. With R = 1156 and the
    // tabs ending at 700, it runs from 720 for 310 units and the button ends at 1156. The minimum
    // of 120 takes precedence over R.
    const f32 x0 = end + 20, w = std::max(R - 126 - x0, 120.0f);
    ws.search_rect = {x0, 118, x0 + w, 150};
    button(x0 + w + 6, 118, x0 + w + 126, 150, lang_get("workshop.search"), Ws_Act::Search, 0, true, NO_TINT).active =
        ws.tab == Ws_Tab::Search;
}

// Prints at most one message where the grid begins. A failed query is reported only while
// ws_ready() holds, and a finished one only when it returned nothing.
void query_line() {
    const Ws_Client& c = ws_client;
    if (c.query_state == Ws_Query_State::Failed && ws_ready())
        label(44, 176, lang_fill("workshop.failed", {{"code", std::to_string(c.error)}}), ED_BAD, false);
    else if (c.query_state == Ws_Query_State::Done && c.results.empty())
        label(44, 176, lang_get(ws_screen.tab == Ws_Tab::Mine ? "workshop.none_mine" : "workshop.none"), ED_DIM, false);
    else if (c.query_state == Ws_Query_State::Loading)
        label(44, 176, lang_get("workshop.loading"), ED_DIM, false);
}

// Fills one card: the state text first, because its left end limits the title, then the text lines
// downwards, then the button band. Vote buttons grow from the left and the others from the right
// of that same band.
void card(const Ws_Card& k) {
    const Ws_Item& t = ws_client.results[(size_t)k.index];
    // The buttons carry the index into results, not the item's id, so a click must be resolved
    // against the same results the layout used. As a u8 it can tell at most 256 items apart.
    const u8 arg = (u8)k.index;
    const bool ready = ws_ready();
    // While Steam is not ready the flags read as 0, so the card shows no state and offers
    // Subscribe.
    const u32 st = ready ? ws_item_state(t.id) : 0;
    const f32 x = k.x0 + 144, e = k.x1 - 10, by0 = k.y0 + 102, by1 = k.y0 + 130;
    const bool subscribed = st & WS_ITEM_SUBSCRIBED, installed = st & WS_ITEM_INSTALLED;

    // State.
    std::string_view state;
    bool ready_to_use = false;
    // A subscribed item that is not installed yet counts as downloading even before a download
    // flag is set. An installed one that needs an update falls through to the plain subscribed
    // text and gets no Play or mod button.
    if ((st & (WS_ITEM_DOWNLOADING | WS_ITEM_DOWNLOAD_PENDING)) || (subscribed && !installed)) {
        u64 done = 0, total = 0;
        // A total of 0 means no percentage can be worked out, and the test also avoids dividing by
        // zero. With 30 of 120 bytes done the text gets 25.
        if (ws_item_download_info(t.id, &done, &total) && total != 0)
            state = lang_fill("workshop.state_downloading_pct", {{"pct", num(done * 100 / total)}});
        else state = lang_get("workshop.state_downloading");
    } else if (subscribed && installed && !(st & WS_ITEM_NEEDS_UPDATE)) {
        state = lang_get("workshop.state_installed");
        ready_to_use = true;
    } else if (subscribed) {
        state = lang_get("workshop.state_subscribed");
    }
    f32 L = e;
    if (!state.empty()) {
        const f32 sx = e - cells(state) * 8;
        label(sx, k.y0 + 14, state, ready_to_use ? ED_GOOD : ED_BRIGHT, true);
        L = sx - 10;
    }

    // Title.
    const std::string_view stored(t.title, strnlen(t.title, sizeof t.title));
    std::string title = cp_from_utf8_in(lang_table.codepage, stored.substr(0, ws_utf8_fit(stored, 128)));
    if (title.empty()) title = std::string(lang_get("workshop.untitled"));
    // Whole 16-unit cells between the text column and the state text: 200 units give 12 cells.
    const f32 room = std::floor((L - x) / 16);
    label(x, k.y0 + 10, room >= 4 ? text_fit(title, room) : std::string_view(title), ED_BRIGHT, false);

    // Small cells per text line. The floor of 0 keeps a very narrow card from passing a negative
    // width on.
    const f32 K = std::max(std::floor((e - x) / 8), 0.0f);

    // Rating.
    const u64 votes = (u64)t.votes_up + t.votes_down;
    if (votes > 0) {
        char pct[32];
        // Adding 0.5 before the floor rounds to the nearest percent: 2 up and 1 down give 66.67
        // and show as 67%. The branch guarantees at least one vote, so the divisor is not zero.
        snprintf(pct, sizeof pct, "%d%%", (int)std::floor((f64)t.votes_up * 100 / (f64)votes + 0.5));
        const std::string_view rating = lang_fill("workshop.card_rating", {{"votes", pct}, {"n", num(votes)}});
        label(x, k.y0 + 34, text_fit(rating, K), ED_GOOD, true);
    } else {
        label(x, k.y0 + 34, text_fit(lang_get("workshop.card_unrated"), K), ED_DIM, true);
    }

    // Statistics.
    const std::string_view meta(t.metadata, strnlen(t.metadata, sizeof t.metadata));
    std::string_view kind, value;
    // Anything not marked as a mod, including an item with no "kind" line, is shown as a map. A
    // missing stage count reads as 1 and a missing settings count as "?".
    const bool is_mod = ws_meta_value(meta, "kind", &kind) && kind == "mod";
    const std::string subs = num(t.subscriptions);
    std::string_view stats;
    if (is_mod) {
        const std::string_view settings = ws_meta_value(meta, "settings", &value) ? value : "?";
        stats = lang_fill("workshop.card_stats_mod", {{"subs", subs}, {"settings", settings}});
    } else {
        const std::string_view stages = ws_meta_value(meta, "stages", &value) ? value : "1";
        stats = lang_fill("workshop.card_stats", {{"subs", subs}, {"stages", stages}});
    }
    label(x, k.y0 + 47, text_fit(stats, K), ED_DIM, true);

    // Description.
    const std::string_view desc(t.description, strnlen(t.description, sizeof t.description));
    const Ws_Lines d = ws_card_wrap(cp_from_utf8_in(lang_table.codepage, ws_card_line(desc)), (i64)K);
    if (!d.first.empty()) label(x, k.y0 + 64, d.first, DESC, true);
    if (!d.second.empty()) label(x, k.y0 + 77, d.second, DESC, true);

    // Votes.
    if (!own_item(t)) {
        // Runs for each full card on every layout, so ws_vote_fetch has to cope with repeated
        // requests for the same item.
        if (ready) ws_vote_fetch(t.id);
        Ws_Vote_State v;
        if (auto it = ws_client.votes.find(t.id); it != ws_client.votes.end()) v = it->second;
        const bool free = v.known && !v.pending;
        const std::string_view up = lang_get("workshop.vote_up"), down = lang_get("workshop.vote_down");
        const f32 wu = cells(up) * 8 + 20, wd = cells(down) * 8 + 20;
        // A vote button works once the vote is known and no change is pending; the side already
        // chosen stays enabled and tinted even while one is pending.
        button(x, by0, x + wu, by1, up, Ws_Act::Vote_Up, arg, free || v.vote == Ws_Vote::Up,
               v.vote == Ws_Vote::Up ? GO : NO_TINT, true);
        button(x + wu + 6, by0, x + wu + 6 + wd, by1, down, Ws_Act::Vote_Down, arg, free || v.vote == Ws_Vote::Down,
               v.vote == Ws_Vote::Down ? STOP : NO_TINT, true);
    }

    // The buttons on the right, right to left.
    f32 right = e;
    // Places a button against the current right edge and moves that edge left by its width plus 6,
    // so the order of the calls is the order on screen from the right: View, Play, the mod switch,
    // then the subscription.
    auto place = [&](std::string_view s, f32 w, Ws_Act act, std::array<f32, 4> tint) -> Ed_Widget& {
        Ed_Widget& b = button(right - w, by0, right, by1, s, act, arg, true, tint, true);
        right -= w + 6;
        return b;
    };
    const std::string_view view = lang_get("workshop.view");
    place(view, cells(view) * 8 + 24, Ws_Act::View, NO_TINT);
    if (ready_to_use) {
        if (playable(t.id)) {
            const std::string_view play = lang_get("workshop.play");
            place(play, cells(play) * 8 + 24, Ws_Act::Play, GO);
        }
        if (is_mod)
            if (const Mod* m = workshop_mod(t.id)) {
                const std::string_view s = lang_get(m->enabled ? "workshop.mod_on" : "workshop.mod_off");
                place(s, cells(s) * 8 + 24, Ws_Act::Mod_Toggle, NO_TINT).active = m->enabled;
            }
    }
    const std::string_view sub = lang_get("workshop.subscribe"), unsub = lang_get("workshop.unsubscribe");
    // Both captions share the wider one's width, so the button keeps its size when the
    // subscription changes.
    const f32 sw = std::max(cells(sub), cells(unsub)) * 8 + 24;
    if (subscribed) place(unsub, sw, Ws_Act::Unsubscribe, STOP);
    else place(sub, sw, Ws_Act::Subscribe, GO);
}

}  // namespace

// Works out columns, card width, rows needed, rows shown in full and the height of a cut-off row
// below them, for n items in a W by H window. It touches no state.
Ws_Grid ws_grid(f32 W, f32 H, i64 n) {
    Ws_Grid g;
    g.G = W - 88;
    // Cards are at least 520 wide with gaps of 12; the added 12 stands for the gap the last column
    // does not need. W = 1280 gives G = 1192, so 2 columns of 590. A narrower window still gets
    // one column.
    g.C = std::max<i64>(1, (i64)std::floor((g.G + 12) / 532));
    g.CW = (g.G - (f32)(g.C - 1) * 12) / (f32)g.C;
    g.N = (n + g.C - 1) / g.C;
    const f32 GH = H - 260;
    const i64 V0 = (i64)std::floor((GH + 12) / 152);
    g.V = std::max<i64>(1, V0);
    if (g.V < g.N) {
        // When not all rows fit, the leftover height shows the top of the next row as a hint to
        // scroll. With H = 720 and 4 rows, 3 fit but leave only 4 units, so one is given up: 2
        // full rows and 156 left, clamped to a peek of 84.
        f32 rest = GH - (f32)g.V * 152;
        if (V0 > 1 && rest < 26) {
            g.V -= 1;
            rest += 152;
        }
        g.P = std::clamp(rest, 0.0f, 84.0f);
    }
    return g;
}

// Rebuilds the whole screen for a window of W by H UI units and returns the rectangle 24 units
// inside its edges. Besides the lists it writes the clamped scroll and the search box's rectangle
// back to ws_screen.
std::array<f32, 4> ws_layout(f32 W, f32 H) {
    Ws_Screen& ws = ws_screen;
    const Ws_Client& c = ws_client;
    ws.buttons.clear();
    ws.labels.clear();
    ws.cards.clear();
    ws.peek.clear();
    ws.scratch.clear();
    keep({});
    const f32 R = W - 44;

    header(R);
    tabs(R);
    query_line();

    // Grid.
    const i64 n = (i64)c.results.size();
    const Ws_Grid g = ws_grid(W, H, n);
    const i64 C = g.C, V = g.V;
    // Done before any card is placed, because a new query or a larger window can leave the old
    // scroll past the end. With 4 rows and 2 shown it stays within 0 to 2; when all rows fit it
    // becomes 0.
    ws.scroll = std::clamp<i64>(ws.scroll, 0, std::max<i64>(0, g.N - V));
    // With 2 columns, 2 rows, a scroll of 1 and 7 items this covers items 2 to 5; item 4 lands in
    // row 1, column 0, at y 318. The step of 152 is a card of 140 plus a gap of 12.
    for (i64 i = C * ws.scroll; i < std::min(C * (ws.scroll + V), n); i++) {
        const i64 r = (i - C * ws.scroll) / C, col = (i - C * ws.scroll) % C;
        const f32 x0 = 44 + (f32)col * (g.CW + 12), y0 = 166 + (f32)r * 152;
        ws.cards.push_back({x0, y0, x0 + g.CW, y0 + 140, x0 + 8, y0 + 8, x0 + 132, y0 + 132, i});
    }
    // The cut-off row gets rectangles only: card is not called for it, so it has no texts or
    // buttons. Scrolled to the end, no items remain and the loop adds nothing.
    if (g.P > 0) {
        const f32 y0 = 166 + (f32)V * 152;
        for (i64 i = C * (ws.scroll + V); i < std::min(C * (ws.scroll + V + 1), n); i++) {
            const f32 x0 = 44 + (f32)(i - C * (ws.scroll + V)) * (g.CW + 12);
            // A peek row lower than the picture's inset shows an empty box, never an upside-down one.
            const f32 ty1 = std::max(y0 + 8, std::min(y0 + 132, y0 + g.P));
            ws.peek.push_back({x0, y0, x0 + g.CW, y0 + g.P, x0 + 8, y0 + 8, x0 + 132, ty1, i});
        }
    }
    for (const Ws_Card& k : ws.cards) card(k);

    // Bottom bar.
    const f32 B = H - 76;
    // Rounds up to pages of 50, so 101 results make 3 pages. At least one page is shown even with
    // no results, which keeps both arrows disabled on page 1.
    const u32 pages = std::max<u32>(1, (u32)(((u64)c.total + 49) / 50));
    button(44, B, 104, B + 32, "<", Ws_Act::Prev, 0, ws.page > 1, NO_TINT);
    const std::string_view page = lang_fill("workshop.page", {{"n", num(ws.page)}, {"of", num(pages)}});
    label(116, B + 8, page, ED_BRIGHT, false);
    // The next arrow follows the page text, 8 units after its end, so it moves as the numbers
    // grow.
    const f32 nx = 124 + cells(page) * 16;
    button(nx, B, nx + 60, B + 32, ">", Ws_Act::Next, 0, ws.page < pages, NO_TINT);
    const std::string_view back = lang_get("workshop.back"), steam = lang_get("workshop.open_steam");
    const f32 bx = R - wide(back, 120);
    button(bx, B, R, B + 32, back, Ws_Act::Back, 0, true, NO_TINT);
    button(bx - 8 - wide(steam, 120), B, bx - 8, B + 32, steam, Ws_Act::Open_Steam, 0, ws_ready(), WEB);

    // The status line and the rows line share the band above the bottom bar:
    // with both, the status follows the rows line on its line, so neither
    // prints over the other.
    f32 sx = 44, sy = B - 22;
    if (V < g.N) {
        const std::string_view rows =
            lang_fill("workshop.rows_shown", {{"from", num((u64)(C * ws.scroll + 1))},
                                              {"to", num((u64)std::min((V + ws.scroll) * C, n))},
                                              {"n", num((u64)n)}});
        label(44, H - 92, rows, ED_DIM, true);
        sx = 44 + (cells(rows) + 2) * 8;
        sy = H - 92;
    }
    if (!ws.status.empty()) label(sx, sy, ws.status, ws.status_error ? ED_BAD : ED_GOOD, true);
    return {24, 24, W - 24, H - 24};
}
