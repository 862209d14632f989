// The end screen's drawing: the results panel (frame, title block, the
// result column with the badge meter, the battle's figures, the building
// tallies and the leaderboard box, the buttons and the key hint) or, while
// the results are hidden, only the two hint buttons.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "campaign/battle_end.h"
#include "campaign/campaign.h"
#include "campaign/progress.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "config/stockfiles.h"
#include "core/game_status.h"
#include "hud/battle_stats.h"
#include "state/money_text.h"
#include "hud/endscreen.h"
#include "hud/endscreen_table.h"
#include "install/install.h"
#include "campaign/stage_start.h"
#include "lang/lang.h"
#include "menus/widgets.h"
#include "online/leaderboard.h"
#include "platform/clock.h"
#include "state/input_state.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "text/ui_layers.h"
#include "tips/map_welcome.h"

namespace {

struct Rgb {
    u8 r, g, b;
};

constexpr Rgb GREY = {150, 156, 170};
constexpr Rgb WHITE = {235, 238, 245};
constexpr Rgb DIM = {110, 114, 124};
constexpr Rgb GOLDEN = {255, 220, 120};
constexpr Rgb RED = {240, 100, 100};
constexpr Rgb GOLDEN_BONUS = {255, 214, 120};

// Badge text colours (index = Badge).
constexpr Rgb BADGE_TEXT[8] = {{82, 87, 102},  {204, 128, 56}, {204, 209, 219}, {255, 214, 31},
                               {115, 204, 255}, {26, 107, 230}, {26, 166, 128},  {204, 26, 64}};

// Red sits in the lowest byte and alpha in the highest: rgba8(0, 0, 0, 115) is 0x73000000.
u32 rgba8(u8 r, u8 g, u8 b, u8 a = 255) { return (u32)r | ((u32)g << 8) | ((u32)b << 16) | ((u32)a << 24); }

f32 tw(std::string_view s) { return text_width(font_current_slot(), s); }

// Shared by the text helpers below, which take UI units and need the current cell to convert them.
// endscreen_draw sets ui first, then canvas_for sets c; printing before that would use a stale
// scale.
struct Pen {
    f32 c = 16;       // cell of the current canvas
    V2 ui;
};
Pen pen;

// One character cell measures k x cell UI units.
void canvas_for(f32 cell, bool twice) {
    f32 k = twice ? 2.0f : 1.0f;
    pen.c = k * cell;
    // The canvas counts 8 units to a cell. A 1280-unit window with a 16-unit cell gives a canvas
    // 640 wide; with twice set it is 320 wide, so the same text comes out double size.
    text_canvas(pen.ui.x / (k * cell / 8), pen.ui.y / (k * cell / 8));
    text_origin(0, 0);
}

void colour(Rgb c) { text_color(c.r, c.g, c.b); }

void print(f32 x, f32 y, std::string_view s) {
    // Positions arrive in UI units and are handed on in cells of the current canvas, so pen.c must
    // match the last text_canvas call.
    text_pos(x / pen.c, y / pen.c);
    text_print(s);
}

// Vertically centred in a row.
void text_at(const Endscreen_Layout& L, f32 x, f32 y, std::string_view s) { print(x, y + (L.row - L.cell) / 2, s); }

void right_at(const Endscreen_Layout& L, f32 right, f32 y, std::string_view s) {
    // Text is placed by its left edge, so the measured width is taken off the right edge. This
    // holds on the normal canvas, where a character is L.cell wide.
    text_at(L, right - tw(s) * L.cell, y, s);
}

// A negative left or right means the left column's own edges, text_x and 26 cells beyond it. The
// money lines pass the right column's edges instead.
void stat_row(const Endscreen_Layout& L, f32 y, std::string_view label, std::string_view value, f32 left = -1,
              f32 right = -1) {
    colour(GREY);
    text_at(L, left < 0 ? L.text_x : left, y, label);
    colour(WHITE);
    right_at(L, right < 0 ? L.text_x + 26 * L.cell : right, y, value);
}

// A shown percentage: whole percent rounded down, but 1 for anything between 0 and 1.
std::string pct_text(f32 v) {
    // Keeps a tiny success from reading as nothing: 0.4 shows 1 and 0 shows 0. Rounding down means
    // 99.9 shows 99, so 100 appears for a full result alone.
    f32 shown = v > 0 && v < 1 ? 1.0f : std::floor(v);
    char buf[32];
    snprintf(buf, sizeof buf, "%.0f", shown);
    return buf;
}

std::string commas(i64 v, size_t bytes = 64) {
    char buf[64];
    // The text is formed in a local buffer and copied into the returned string before the buffer
    // goes. A bytes value above the buffer's size is cut down to it.
    return std::string(commas_into(std::span<char>(buf, std::min<size_t>(bytes, sizeof buf)), v));
}

std::string fill(std::string_view key, std::initializer_list<Lang_Pair> pairs) {
    return std::string(lang_fill(key, pairs));
}

std::string_view fit(std::string_view s, f32 cells) { return text_fit(s, cells); }

// Pushes two rectangles, the frame and then the fill inset by the border. The text is printed
// later by button_text, because rectangles and text go out separately.
void button_back(Ui_Rect_List* list, const Endscreen_Button& b, V2 mouse) {
    bool hovered = mouse.x >= b.x0 && mouse.x <= b.x1 && mouse.y >= b.y0 && mouse.y <= b.y1;
    // m is the share of the dark base in the fill, so a smaller m is brighter. Hovering takes it
    // from 0.5 to 0.3, or from 0.3 to 0.1 for a primary button.
    f32 m = b.primary ? 0.3f : 0.5f;
    f32 border = b.primary ? 4.0f : 2.0f;
    std::array<f32, 4> frame = b.colour;
    if (hovered) {
        m -= 0.2f;
        // Moves each channel a quarter of the way to 1, alpha included: 0.4 becomes 0.55. It works
        // on a copy, so the fill below still mixes from the button's own colour.
        for (f32& v : frame) v = v * 0.75f + 0.25f;
    }
    push_rect(list, b.x0, b.y0, b.x1, b.y1, ui_pack_color(frame[0], frame[1], frame[2], frame[3]));
    const f32 base[4] = {0.09f, 0.1f, 0.13f, 1};
    f32 in[4];
    for (int i = 0; i < 4; i++) in[i] = b.colour[(size_t)i] * (1 - m) + base[i] * m;
    push_rect(list, b.x0 + border, b.y0 + border, b.x1 - border, b.y1 - border, ui_pack_color(in[0], in[1], in[2], in[3]));
}

// Uses nothing of the layout but its cell, which lets the hidden state pass an otherwise empty
// one.
void button_text(const Endscreen_Layout& L, const Endscreen_Button& b) {
    f32 c = L.cell;
    f32 y = b.y0 + (b.y1 - b.y0 - c) / 2;
    if (!b.key.empty()) {
        // The same key, 2-cell gap and label sum that the layout code used for the button's width,
        // so the pair sits centred with its padding even on both sides.
        f32 total = tw(b.key) + 2 + tw(b.label);
        f32 x = (b.x0 + b.x1) / 2 - total * c / 2;
        colour({255, 214, 120});
        print(x, y, b.key);
        colour({240, 244, 250});
        print(x + (tw(b.key) + 2) * c, y, b.label);
    } else {
        // The leaderboard button takes this path. Its width is capped at 26 cells, so a long
        // translation has to be cut to the whole cells available.
        std::string_view s = fit(b.label, std::trunc((b.x1 - b.x0) / c));
        colour({240, 244, 250});
        print((b.x0 + b.x1 - tw(s) * c) / 2, y, s);
    }
}

// ---- the badge meter ----

struct Meter {
    // Filled from the lowest badge up, with count entries valid. lo and hi are the percentages at
    // the two ends of the bar.
    Badge badges[7];
    int count = 0;
    f32 lo = 0, hi = 100;
};

// Chooses which badges the bar marks and the percent range it spans. The rectangles and the labels
// both build their Meter from the same inputs, so ticks and numbers line up.
Meter meter_of(Badge earned, Badge previous) {
    Meter M;
    int cap = badge_secret_tiers() ? 7 : 4;
    // Without a badge this time, a better earlier one does not extend the meter. Otherwise the
    // higher of the two counts, limited to 4 unless the secret tiers are enabled.
    int top = earned == Badge::None ? 0 : std::min(std::max((int)earned, (int)previous), cap);
    // The first four badges are in every meter, and higher ones join up to top. Earning badge 5
    // after an earlier 6, with secret tiers on, marks six badges.
    for (int b = 1; b <= 7; b++)
        if (b <= 4 || b <= top) M.badges[M.count++] = (Badge)b;
    f32 lb = std::clamp(config.bronze_percent, 0.0f, 100.0f);
    f32 ls = std::clamp(badge_line(2), 0.0f, 100.0f);
    // Leaves as much room below the first line as lies between the first two. Lines at 50 and 70
    // start the bar at 30.
    M.lo = std::max(0.0f, lb - std::max(ls - lb, 0.0f));
    f32 p = badge_line((i32)M.badges[M.count - 1]);
    f32 q = M.count > 1 ? badge_line((i32)M.badges[M.count - 2]) : p;
    // The same idea at the upper end: last lines of 85 and 95 would give 105, which is held to
    // 100.
    M.hi = std::min(100.0f, p + std::max(p - q, 0.0f));
    // Callers divide by hi - lo, so a range under 1 falls back to the full 0 to 100. The negated
    // test catches a NaN as well.
    if (!(M.hi - M.lo >= 1)) M.lo = 0, M.hi = 100;
    return M;
}

// keep is the share of the colour left, the rest being the dark panel tone; 1 would leave it
// unchanged.
u32 mix_dark(const f32 col[3], f32 keep) {
    const f32 dark[3] = {0.09f, 0.1f, 0.13f};
    return ui_pack_color(col[0] * keep + dark[0] * (1 - keep), col[1] * keep + dark[1] * (1 - keep),
                         col[2] * keep + dark[2] * (1 - keep), 1);
}

void meter_rects(Ui_Rect_List* list, const Endscreen_Layout& L, const Meter& M, bool won, f32 share, Badge earned) {
    f32 c = L.cell, r = L.row, tx = L.text_x, len = 26 * c;
    f32 t = std::max(std::floor(c / 8), 1.0f);
    // The bar's centre lies 3.5 rows down, above the row at 4 where meter_labels prints the
    // percentages.
    f32 yc = L.table_y + 3.5f * r, h = std::floor(0.36f * r);
    f32 top = yc - h / 2, bot = yc + h / 2;
    f32 span = M.hi - M.lo;
    auto frac = [&](f32 v) { return (v - M.lo) / span; };
    push_rect(list, tx, top, tx + len, bot, rgba8(51, 56, 69));
    // At least 2 units stay filled, so a share at or below the bar's lower end still leaves a
    // visible mark.
    f32 e = tx + std::max(len * std::clamp(frac(share), 0.0f, 1.0f), 2.0f);
    if (!won) {
        push_rect(list, tx, top, e, bot, rgba8(173, 69, 66));
    } else {
        // Each stretch of the bar takes the colour of the badge at its upper end.
        f32 x = tx;
        // With lines at 50, 70, 85 and 95 and a share of 80, the first stretch ends at 50, the
        // second at 70 and the third is cut off at 80. The loop then stops because x has reached
        // e.
        for (int i = 0; i < M.count && x < e; i++) {
            f32 end = i == M.count - 1
                          ? e
                          : std::min(e, std::floor(tx + len * std::clamp(frac(badge_line((i32)M.badges[i])), 0.0f, 1.0f)));
            // Badge lines that coincide or run backwards give an empty stretch, which is skipped
            // without moving x back.
            if (end > x) {
                push_rect(list, x, top, end, bot, mix_dark(badge_meter_colour(M.badges[i]).data(), 0.85f));
                x = end;
            }
        }
    }
    for (int i = 0; i < M.count; i++) {
        f32 f = frac(badge_line((i32)M.badges[i]));
        // A line outside the bar's range gets no tick, and written this way the test also drops a
        // NaN. meter_labels applies the same rule to its numbers.
        if (!(f >= 0 && f <= 1)) continue;
        f32 X = std::floor(tx + len * f);
        std::array<f32, 3> col = badge_meter_colour(M.badges[i]);
        // The tick of the badge earned keeps its full colour, the others are darkened to 65
        // percent, so the result stands out.
        u32 packed = M.badges[i] == earned ? ui_pack_color(col[0], col[1], col[2], 1) : mix_dark(col.data(), 0.65f);
        push_rect(list, X - t, top - 2 * t, X + t, bot + 2 * t, packed);
    }
}

void meter_labels(const Endscreen_Layout& L, const Meter& M, Badge earned) {
    f32 c = L.cell, tx = L.text_x, len = 26 * c;
    // Begins half a cell left of the bar so that a first label flush with the left edge passes.
    // Each printed label then moves the limit to its own right end plus half a cell.
    f32 limit = tx - c / 2;
    for (int i = 0; i < M.count; i++) {
        f32 line = badge_line((i32)M.badges[i]);
        f32 f = (line - M.lo) / (M.hi - M.lo);
        if (!(f >= 0 && f <= 1)) continue;
        char num[32];
        snprintf(num, sizeof num, "%.0f", line);
        std::string s = fill("endscreen.meter_pct", {{"pct", num}});
        f32 w = tw(s) * c;
        // Centred on its tick, then pushed inwards so that a label near either end does not hang
        // over the bar.
        f32 x = std::clamp(tx + len * f - w / 2, tx, tx + len - w);
        // Skipped, not shifted, when it would overlap the label before.
        if (x < limit) continue;
        Rgb col = BADGE_TEXT[(u8)M.badges[i]];
        if (M.badges[i] != earned) col = {(u8)(col.r * 0.6f), (u8)(col.g * 0.6f), (u8)(col.b * 0.6f)};
        colour(col);
        text_at(L, x, L.table_y + 4 * L.row, s);
        limit = x + w + c / 2;
    }
}

// ---- texts ----

}  // namespace

std::string endscreen_subtitle(i64 columns) {
    const Campaign_Run& run = campaign_run;
    i64 stages = (i64)run.campaign.stages.size();
    // A campaign file shows its title (translated where the language has one).
    std::string name = run.active && !run.campaign.name.empty() ? map_welcome_title() : progress_current.key;
    // An installed map without a name gives an empty line, which title_block leaves out; other
    // unnamed play is called a procedural city.
    if (name.empty()) return install_world.installed_map ? std::string() : std::string(lang_get("endscreen.procedural_city"));
    const Stage_Start_State& st = stage_start_state;
    if (st.hardcore) {
        std::string_view n = name;
        // A progress key may already end in one of these English tags. It is removed before the
        // translated wording is put around the name, so the mode is not named twice. At most one
        // tag is taken off.
        for (std::string_view tail : {std::string_view(" (ultra hardcore)"), std::string_view(" (hardcore)")})
            if (n.size() >= tail.size() && n.substr(n.size() - tail.size()) == tail) {
                n.remove_suffix(tail.size());
                break;
            }
        // n is a view into name. The new text is complete before the assignment replaces name, so
        // the view is still valid while it is read.
        name = fill(st.ultra_hardcore ? "endscreen.ultra_hardcore_name" : "endscreen.hardcore_name",
                    {{"name", text_cut_bytes(n, 64)}});
    }
    if (run.active && stages >= 2) {
        char n[32], total[32];
        snprintf(n, sizeof n, "%lld", (long long)(run.stage + 1));
        snprintf(total, sizeof total, "%lld", (long long)stages);
        std::string tail = fill("endscreen.subtitle_tail", {{"n", n}, {"total", total}});
        // The tail is kept whole and the name gives way. The 9 cells are 5 for the separator and 4
        // of margin: in 85 columns a 9-byte tail leaves 67 for the name. The joined text is then
        // held to 64 bytes.
        std::string_view head = fit(name, (f32)columns - (f32)tail.size() - 9);
        return std::string(text_cut_bytes(std::string(head) + "  -  " + tail, 64));
    }
    return std::string(fit(name, (f32)columns - 4));
}

namespace {

void title_block(const Endscreen_Layout& L) {
    f32 c = L.cell, r = L.row;
    bool won = game_status.game_state == Game_State::Won;
    const Campaign_Run& run = campaign_run;
    i64 stages = (i64)run.campaign.stages.size();
    const char* key = "endscreen.title.failed";
    if (won) {
        if (run.active && run.stage + 1 < stages) key = "endscreen.title.scenario_clear";
        else if (run.active && stages >= 2) key = "endscreen.title.campaign_complete";
        else key = "endscreen.title.victory";
    }
    std::string_view title = lang_get(key);
    canvas_for(c, true);
    colour(won ? Rgb{120, 230, 140} : RED);
    // On the doubled canvas a character is 2 cells wide, so half the title's width is tw times c.
    // Taking off one c centres the double height on the second row line.
    print((L.x0 + L.x1) / 2 - tw(title) * c, L.y0 + 2 * r - c, title);
    // The doubled canvas must not outlast the title: the subtitle and both columns print with
    // positions meant for the normal cell.
    canvas_for(c, false);

    std::string sub = endscreen_subtitle(L.columns);
    if (sub.empty()) return;
    colour(GREY);
    text_at(L, (L.x0 + L.x1) / 2 - tw(sub) * c / 2, L.y0 + 3 * r, sub);
}

// Z is the top of the box, which uses at most four rows; the leaderboard button sits right below
// them. The reasons for having no rank are tried first: modded, then refused or lost, then the
// state of the lookup.
void leaderboard_box(const Endscreen_Layout& L, f32 Z, bool won) {
    f32 r = L.row, tx = L.text_x, right = tx + 26 * L.cell;
    const Battle_Result& br = battle_result;
    colour({210, 200, 140});
    text_at(L, tx, Z, lang_get("endscreen.leaderboard"));
    colour(GREY);
    if (br.modded) {
        text_at(L, tx, Z + r, fit(lang_get("endscreen.modded"), 26));
        return;
    }
    if (br.refused != 0 || !won) {
        std::string text;
        switch (br.refused) {
            // A win with refused at 0 does not enter this block, so this case stands for a lost
            // battle that could otherwise have ranked.
            case 0: text = lang_get("endscreen.win_to_rank"); break;
            case 1: text = fill("endscreen.edited_file", {{"file", stock_changed_list()}}); break;
            case 2: text = lang_get("endscreen.edited_save"); break;
            case 3: text = lang_get("endscreen.edited_save_daily"); break;
            default: break;
        }
        std::string_view rest = text;
        // Prints at most three lines, one per row, cut to the column's 26 cells. A carriage return
        // before the newline is dropped so that it is not printed.
        for (int i = 0; i < 3 && !rest.empty(); i++) {
            size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            text_at(L, tx, Z + (f32)(i + 1) * r, fit(line, 26));
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        }
        return;
    }
    const Run_Rank& rr = run_rank;
    u8 state = rr.state;
    f64 elapsed = (f64)((u64)clock_steady_ns() - br.end_ns) * 1e-9;
    // Changes the local copy alone. After 15 seconds the box reports a failure, but run_rank is
    // read again on each draw, so an answer that comes later is still shown.
    if (state == RANK_FINDING && elapsed > 15) state = RANK_FAILED;
    switch (state) {
        case RANK_FINDING: {
            // Two steps a second through 0 to 3 dots: 1.6 seconds gives 3 and 2 seconds starts
            // again at none.
            int k = (int)std::trunc(elapsed * 2) % 4;
            std::string dots(std::string_view("...").substr(0, (size_t)k));
            text_at(L, tx, Z + r, fill("endscreen.finding_rank", {{"dots", dots}}));
            return;
        }
        case RANK_NO_ENTRY: text_at(L, tx, Z + r, lang_get("endscreen.no_entry_yet")); return;
        case RANK_FAILED: text_at(L, tx, Z + r, lang_get("endscreen.steam_failed")); return;
        case RANK_FOUND: break;
        default: return;
    }
    std::string rank = commas(rr.rank, 32), total = commas(rr.entries, 32);
    // Guards the division below. Without a known total the value falls back to the rank alone.
    if (rr.entries >= 1) {
        // Rounded up so the claim is not better than the rank: place 3 of 250 is 1.2 percent and
        // shows as 2. The clamp keeps the figure within 1 to 100.
        f64 top = std::ceil((f64)rr.rank * 100.0 / (f64)rr.entries);
        char pct[32];
        snprintf(pct, sizeof pct, "%.0f", std::clamp(top, 1.0, 100.0));
        colour(GOLDEN);
        right_at(L, right, Z, fill("endscreen.top_pct", {{"pct", pct}}));
    }
    std::string value = rr.entries >= 1 ? fill("endscreen.rank_of", {{"rank", rank}, {"total", total}})
                                        : fill("endscreen.rank_only", {{"rank", rank}});
    stat_row(L, Z + r, lang_get("endscreen.rank"), value);
    stat_row(L, Z + 2 * r, lang_get("endscreen.your_best"),
             fill("endscreen.best_saved", {{"n", commas(rr.score, 32)}}));
    std::string line;
    if (rr.improved) {
        colour(GOLDEN);
        if (rr.previous_rank == 0) line = lang_get("endscreen.first_entry");
        else if (rr.rank >= rr.previous_rank) line = lang_get("endscreen.new_personal_best");
        else {
            // Places count downwards, so the gain is old minus new: from 40 to 37 is 3. Widening
            // first keeps the subtraction signed.
            i64 gain = (i64)rr.previous_rank - rr.rank;
            line = gain == 1 ? fill("endscreen.up_place_one", {{"n", "1"}})
                             : fill("endscreen.up_place_many", {{"n", commas(gain, 32)}});
        }
    } else {
        colour(GREY);
        line = fill("endscreen.this_run_saved", {{"n", commas(civilians_saved(units), 32)}});
    }
    text_at(L, tx, Z + 3 * r, line);
}

void left_column(const Endscreen_Layout& L) {
    f32 c = L.cell, r = L.row, T = L.table_y, tx = L.text_x;
    const Battle_Result& br = battle_result;
    bool won = game_status.game_state == Game_State::Won;
    if (!won) {
        colour(RED);
        // The 3-cell indent leaves room for the badge pin, which endscreen_draw adds as a
        // rectangle shape in the first two rows.
        text_at(L, tx + 3 * c, T, lang_get("endscreen.no_badge"));
    } else {
        std::string label(text_cut_bytes(badge_label(br.badge, br.share), 32));
        std::string s = fill("endscreen.badge_earned", {{"badge", label}});
        // A badge value past the table takes the first colour and does not read outside the array.
        colour(BADGE_TEXT[(u8)br.badge < 8 ? (u8)br.badge : 0]);
        text_at(L, tx + 3 * c, T, fit(s, 23));
    }
    colour(WHITE);
    text_at(L, tx + 3 * c, T + r, fill("endscreen.pct_saved", {{"pct", pct_text(br.share)}}));
    if (!progress_current.key.empty()) {
        // Only a strictly higher share is a new best; matching the old one shows the old figure.
        // Play without a progress key has no record, so neither text appears.
        if (br.previous.played && !(br.share > br.previous.percent)) {
            colour(GREY);
            right_at(L, tx + 26 * c, T + r, fill("endscreen.best_pct", {{"pct", pct_text(br.previous.percent)}}));
        } else {
            colour(GOLDEN);
            right_at(L, tx + 26 * c, T + r, lang_get("endscreen.new_best"));
        }
    }
    Meter M = meter_of(br.badge, (Badge)br.previous.badge);
    meter_labels(L, M, br.badge);

    std::string saved = commas(civilians_saved(units)) + " / " + commas(install_world.start_civilians[0]);
    stat_row(L, T + 6 * r, lang_get("endscreen.saved"), saved);
    // Negative time counts as 0 and fractions are dropped: 125.9 seconds prints as 2:05.
    i64 secs = (i64)std::max(0.0f, stage_globals.battle_time);
    char clock[32];
    snprintf(clock, sizeof clock, "%lld:%02lld", (long long)(secs / 60), (long long)(secs % 60));
    stat_row(L, T + 7 * r, lang_get("endscreen.survived"), clock);
    i64 kills = 0;
    for (i64 k : units.kills) kills += k;
    stat_row(L, T + 8 * r, lang_get("endscreen.zombies_killed"), commas(kills));
    for (i64 i = 0; i < L.tally_count; i++) {
        const Endscreen_Tally& t = L.tallies[(size_t)i];
        std::string value = commas(t.count);
        // The label gets what the value leaves of 25 cells, so at least one cell stays free
        // between them in the 26-cell column.
        stat_row(L, T + (f32)(10 + i) * r, fit(t.label, 25 - std::trunc(tw(value))), value);
    }
    if (L.leaderboard) {
        // A blank row separates the box from the tallies. With two tallies it starts at row 13,
        // and endscreen_layout puts its button at row 17, so both places must agree.
        f32 Z = L.tally_count > 0 ? T + 11 * r + (f32)L.tally_count * r : T + 10 * r;
        leaderboard_box(L, Z, won);
    }
}

}  // namespace

// The right column: the per-unit table, then the money and skill-point lines.
void right_column(const Endscreen_Layout& L) {
    const f32 c = L.cell, r = L.row, R = L.right_x, T = L.table_y;
    // Right edge of the last column. The list begins 32 cells into a panel of 85 or 74, so 51 and
    // 40 both leave a 2-cell margin.
    const f32 value_x = R + (L.wide ? 51 : 40) * c;
    const Rgb HEAD = {210, 200, 140}, ROW = {224, 228, 236}, RATE = {160, 205, 235}, PRICE = {210, 210, 150};
    colour(HEAD);
    text_at(L, R, T, lang_get("endscreen.unit"));
    right_at(L, R + 21 * c, T, lang_get("endscreen.kills"));
    right_at(L, R + 31 * c, T, lang_get("endscreen.per_unit"));
    if (L.wide) right_at(L, R + 42 * c, T, lang_get("endscreen.cost_per_kill"));
    right_at(L, value_x, T, lang_get("endscreen.value"));
    f32 y = T + r;
    // Happens when the list is empty, as a list with items shows at least one. The layout has
    // already counted this row.
    if (L.rows_shown == 0) {
        colour(DIM);
        text_at(L, R, y, lang_get("endscreen.nothing_deployed"));
        y += r;
    }
    // Starts at the scroll offset and lets y advance with the row, so whatever follows the list
    // needs no row count.
    for (i64 i = L.scroll; i < L.scroll + L.rows_shown && i < L.item_count; i++, y += r) {
        const Endscreen_Item& it = L.items[(size_t)i];
        std::string_view key = endscreen_item_label(it);
        colour(ROW);
        text_at(L, R, y, fit(key.empty() ? std::string_view{} : lang_get(key), 13));
        const i64 k = endscreen_item_kills(it);
        // A dash marks an item that has no kills of its own, as opposed to 0, which means it had
        // the chance.
        if (k < 0) {
            colour(DIM);
            right_at(L, R + 21 * c, y, "-");
        } else {
            right_at(L, R + 21 * c, y, commas(k));
        }
        // The buffer is declared beside the view because the returned text may lie in it, and it
        // has to last until the print below.
        char rate_buf[64];
        std::string_view rate = bstats_rate_text(rate_buf, k, endscreen_item_deployed(it));
        colour(rate == "-" ? DIM : RATE);
        right_at(L, R + 31 * c, y, rate);
        const f32 money = endscreen_item_money(it);
        const i64 sp = endscreen_item_sp(it);
        if (L.wide) {
            std::string cpk = endscreen_cost_per_kill(money, sp, k);
            colour(cpk == "-" ? DIM : PRICE);
            right_at(L, R + 42 * c, y, cpk);
        }
        colour(PRICE);
        right_at(L, value_x, y, endscreen_value_text(money, sp));
    }
    // Rows are numbered from 1 for the reader: with scroll 4, 29 shown and 11 hidden, the figures
    // are 5, 33 and 40.
    if (L.rows_hidden > 0) {
        colour(DIM);
        text_at(L, R, y,
                fit(fill("endscreen.rows_shown", {{"from", std::to_string(L.scroll + 1)},
                                                   {"to", std::to_string(L.scroll + L.rows_shown)},
                                                   {"n", std::to_string(L.rows_shown + L.rows_hidden)}}),
                    51));
        y += r;
    }
    y += r;  // a blank row
    const Endscreen_Money m = endscreen_money_lines(game_status.game_state == Game_State::Won);
    stat_row(L, y, lang_get("endscreen.defenses"), endscreen_dollars(m.defenses), R, value_x);
    y += r;
    stat_row(L, y, lang_get("endscreen.prep_spent"), endscreen_dollars(m.prep_spent), R, value_x);
    y += r;
    stat_row(L, y, lang_get("endscreen.unspent"), endscreen_dollars(m.unspent), R, value_x);
    y += r;
    // The layout reserves a row for the bonus whether or not it appears; without it the loadout
    // line moves up and a row stays free at the end.
    if (m.bonus_shown) {
        char pct[32];
        snprintf(pct, sizeof pct, "%.0f", (double)config.unspent_bonus_percent);
        colour(GREY);
        text_at(L, R, y, fill("endscreen.unspent_bonus", {{"pct", pct}}));
        colour(GOLDEN_BONUS);
        right_at(L, value_x, y, fill("endscreen.unspent_bonus_value", {{"money", endscreen_dollars(m.bonus)}}));
        y += r;
    }
    stat_row(L, y, lang_get("endscreen.loadout"),
             fill("endscreen.loadout_sp", {{"spent", std::to_string(m.sp_spent)}, {"total", std::to_string(m.sp_total)}}),
             R, value_x);
}

// Draws in two passes: all rectangles are collected and uploaded as one batch, then the text is
// printed on its own layer. Both passes read one layout, so frames and labels cannot disagree
// within a frame.
void endscreen_draw() {
    // Cleared before the early return, so a closed screen does not leave last frame's batch marked
    // as shown. It is set again once everything is in place.
    ui_layers.endscreen_shown = false;
    if (!endscreen_up()) return;
    V2 ui = ui_size();
    pen.ui = ui;
    V2 mouse = input.mouse_pos;  // UI units
    Ui_Rect_List list;
    if (endscreen_state.hidden) {
        std::array<Endscreen_Button, 2> hint;
        f32 cell = endscreen_hint_layout(ui, &hint);
        for (const Endscreen_Button& b : hint) button_back(&list, b, mouse);
        rect_batch_upload(&ui_layers.endscreen, list);
        text_layer(3);
        menu_text_begin();
        Endscreen_Layout L;
        // The hint buttons need no panel, so only the sizes button_text can use are filled in.
        L.cell = L.row = cell;
        canvas_for(cell, false);
        for (const Endscreen_Button& b : hint) button_text(L, b);
        text_layer(0);
        ui_layers.endscreen_shown = true;
        return;
    }
    Endscreen_Layout L = endscreen_layout(ui);
    const Battle_Result& br = battle_result;
    bool won = game_status.game_state == Game_State::Won;
    f32 c = L.cell, r = L.row;
    f32 t = std::max(std::floor(c / 8), 1.0f);
    // A translucent black over the whole window darkens the map, and the panel's own rectangles
    // follow on top.
    push_rect(&list, 0, 0, ui.x, ui.y, rgba8(0, 0, 0, 115));
    push_rect(&list, L.x0, L.y0, L.x1, L.y1, rgba8(41, 43, 54));
    push_rect(&list, L.x0 + 2, L.y0 + 2, L.x1 - 2, L.y1 - 2, rgba8(26, 28, 36));
    push_rect(&list, L.text_x, L.y0 + 4.5f * r, L.x1 - 2 * c, L.y0 + 4.5f * r + t, rgba8(56, 61, 77));
    // The divider stands 28 cells in, 2 past the left column's end and 2 before the right column,
    // and stops half a row above the foot buttons.
    push_rect(&list, L.text_x + 28 * c, L.table_y, L.text_x + 28 * c + t, L.buttons[0].y0 - 0.5f * r,
              rgba8(56, 61, 77));
    // The pin goes into the main list; it joins this batch in its place.
    Ui_Rect_List kept;
    // ui_pin_dot adds to the global ui_rects, so its contents are set aside and it starts empty.
    // What it then holds is the pin alone, which is copied over; the second swap puts the main
    // list back and must not be skipped.
    std::swap(kept, ui_rects);
    ui_pin_dot(L.text_x + 0.85f * r, L.table_y + r, 0.85f * r, br.badge);
    for (size_t i = 0; i < ui_rects.rects.size(); i++) {
        list.rects.push_back(ui_rects.rects[i]);
        list.colors.push_back(ui_rects.colors[i]);
    }
    std::swap(kept, ui_rects);
    Meter M = meter_of(br.badge, (Badge)br.previous.badge);
    // Goes in after the panel's fill and before the upload, since a rectangle added later would
    // miss the batch.
    meter_rects(&list, L, M, won, br.share, br.badge);
    for (i64 i = 0; i < L.button_count; i++) button_back(&list, L.buttons[(size_t)i], mouse);
    button_back(&list, L.hide, mouse);
    if (L.leaderboard) button_back(&list, L.board, mouse);
    rect_batch_upload(&ui_layers.endscreen, list);

    text_layer(3);
    menu_text_begin();
    // Comes before the columns because it sets the canvas, and it leaves the normal cell size in
    // force for them.
    title_block(L);
    left_column(L);
    right_column(L);
    for (i64 i = 0; i < L.button_count; i++) button_text(L, L.buttons[(size_t)i]);
    button_text(L, L.hide);
    if (L.leaderboard) button_text(L, L.board);
    std::string_view hint = lang_get("endscreen.esc_hint");
    const Endscreen_Button& first = L.buttons[0];
    // The hint shares the foot row and is left out unless it ends at least one cell before the
    // first button, which long translations or a narrow panel can prevent.
    if (L.text_x + (tw(hint) + 1) * c <= first.x0) {
        colour(DIM);
        print(L.text_x, first.y0 + (first.y1 - first.y0 - c) / 2, hint);
    }
    // Puts the text layer back to 0, so text printed after this does not land on the end screen's
    // layer.
    text_layer(0);
    ui_layers.endscreen_shown = true;
}
