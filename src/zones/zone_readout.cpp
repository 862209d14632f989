// The zone readout panel.
#include "zones/zone_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "config/config.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/menu_status.h"
#include "state/window_shell.h"
#include "platform/app.h"
#include "sim/units.h"
#include "text/font_slots.h"
#include "text/text.h"
#include "text/text_measure.h"
#include "world/buildings.h"
#include "world/map_finish.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/zoneland.h"

namespace {
constexpr u8 GREEN[3] = {140, 255, 150};
constexpr u8 YELLOW[3] = {255, 215, 90};
constexpr u8 RED[3] = {255, 120, 100};

// What the open lasso's ring would shelter, counted at most every 0.12 s
// while only its points move.
struct Lasso_Pct {
    f32 pct = 0;
    // Lies far enough back that the waiting time has passed at the first count.
    f64 time = -1e9;
    std::vector<V2> ring;
};
Lasso_Pct lasso_pct;

void set(u8 out[3], const u8 c[3]) { std::copy(c, c + 3, out); }

// Rounds to the nearest whole number, so percentages are floored before they come here; otherwise
// 74.6 would read as 75.
std::string whole(f64 v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// Points outside the grid are not in the mask. The cells are numbered row by row: with 100
// columns, column 5 of row 2 is bit 205, which is bit 13 of word 3.
bool in_mask(V2 p) {
    const Buildings* b = &buildings;
    if (b->cols <= 0) return false;
    f32 fx = p.x * b->inv_cell, fy = p.y * b->inv_cell;
    // Checked before the cast, which would turn -0.5 into cell 0; the negated form also turns away
    // a NaN.
    if (!(fx >= 0 && fy >= 0)) return false;
    i64 col = (i64)fx, row = (i64)fy;
    if (col >= b->cols || row >= b->rows) return false;
    u64 bit = (u64)(row * b->cols + col);
    const std::vector<u64>& m = zone_state.mask;
    return bit / 64 < m.size() && ((m[bit / 64] >> (bit % 64)) & 1);
}

// Needs at least one corner, as the bounds start from ring[0]. Gives the share of civilians in the
// present zones or in the new ring, each person counted once.
f32 ring_shelter_pct(const std::vector<V2>& ring) {
    V2 lo = ring[0], hi = ring[0];
    for (V2 p : ring) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    i64 k = 0, sheltered = 0;
    for (i64 u = 0; u < units.count; ++u) {
        if (units.kinds[(size_t)u] != Kind::Civilian) continue;
        ++k;
        V2 p = units.positions[(size_t)u];
        if (in_mask(p)) {
            ++sheltered;
            continue;
        }
        // The bounding box is a cheap first test that spares most of the distant civilians the
        // walk round the ring.
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && point_in_ring(ring, p)) ++sheltered;
    }
    // Without any civilians the share is 0, not a division by zero.
    return k < 1 ? 0 : (f32)sheltered * 100 / (f32)k;
}
}  // namespace

// With no lasso open the text describes the zones as they stand; with one open it compares the
// present share with what the drawn ring would give. Stored percentages are read after a refresh
// if the zones have changed.
void safezone_draft_pct(u8 colour[3], std::string* text) {
    Zone_State& zs = zone_state;
    if (zs.dirty) safezone_refresh();
    f32 civ = zs.civ_inside_pct;
    f32 need = std::clamp(config.bronze_percent, 0.0f, 100.0f);
    // The small addition absorbs rounding error, so 74.99995 reads as 75 while 74.6 still reads as
    // 74. The comparisons with the need use the same margin, which keeps text and colour in
    // agreement.
    std::string pct = whole(std::floor(civ + 0.0001f)), need_s = whole(need);
    bool met = need <= 0 || civ + 0.0001f >= need;
    if (zs.draft.empty()) {
        if (!zs.zones.empty()) {
            zone_land_refresh();
            i64 groups = zs.land.group_count, limit = safezone_limit();
            std::string g = whole((f64)groups), l = whole((f64)limit);
            // Too many groups is reported ahead of the shelter need, so this warning shows even
            // when the need is met.
            if (limit < groups) {
                *text = lang_fill("hud.safezone.readout_too_many", {{"n", g}, {"max", l}});
                set(colour, RED);
            } else if (!met) {
                *text = lang_fill("hud.safezone.readout", {{"pct", pct}, {"need", need_s}, {"zones", g}, {"limit", l}});
                set(colour, YELLOW);
            } else {
                // Being over the land cap changes the wording but not the green colour.
                const char* key = zone_land_over_cap() ? "hud.safezone.readout_met" : "hud.safezone.readout_ok";
                *text = lang_fill(key, {{"pct", pct}, {"zones", g}, {"limit", l}});
                set(colour, GREEN);
            }
        } else if (need > 0) {
            *text = lang_fill("hud.safezone.readout_need", {{"need", need_s}});
            set(colour, civ + 0.0001f >= need ? GREEN : RED);
        } else {
            *text = lang_get("hud.safezone.readout_wipe");
            set(colour, GREEN);
        }
        return;
    }
    // Called for its effect on draft_cost_cache, whose over_limit flag is read next.
    safezone_draft_cost();
    if (draft_cost_cache.over_limit) {
        *text = lang_fill("hud.safezone.readout_draft_too_many", {{"max", whole((f64)safezone_limit())}});
        set(colour, RED);
        return;
    }
    std::vector<V2> ring;
    V2 point;
    bool snapped;
    safezone_draft_ring(&ring, &point, &snapped);
    f32 next = civ;
    // Fewer than three corners enclose nothing, so the forecast stays at the present share.
    if (ring.size() > 2) {
        Lasso_Pct& c = lasso_pct;
        f64 now = app_time_s();
        // A change in the number of corners is counted at once; mere movement waits 0.12 s between
        // counts, because each count walks all units. The cache holds the ring last counted, so a
        // pointer that stops is still caught up with once the wait is over.
        bool count = ring.size() != c.ring.size() || (ring != c.ring && now - c.time >= 0.12);
        if (count) {
            c.pct = ring_shelter_pct(ring);
            c.time = now;
            c.ring = ring;
        }
        next = c.pct;
    }
    std::string next_s = whole(std::floor(next + 0.0001f));
    if (need <= next + 0.0001f || need <= 0) {
        *text = lang_fill("hud.safezone.readout_draft_met", {{"pct", pct}, {"next", next_s}});
        set(colour, GREEN);
    } else {
        *text = lang_fill("hud.safezone.readout_draft", {{"pct", pct}, {"next", next_s}, {"need", need_s}});
        set(colour, met ? GREEN : YELLOW);
    }
}

void zone_readout_draw() {
    if (game_status.game_state != Game_State::Planning || game_status.app_mode != App_Mode::Play) return;
    menu_text_begin();
    f32 width = ui_size().x;
    auto line = [&](f32 y, const std::string& s, const u8 c[3]) {
        f32 w = text_width(font_current_slot(), s) * 16;
        // Centred, but never closer than 16 to the left edge: 300 wide text in an 800 wide window
        // starts at 250, and text wider than the window starts at 16.
        debug_text_line(std::max(16.0f, (width - w) / 2), y, s, c[0], c[1], c[2]);
    };
    std::string cover;
    u8 cover_rgb[3] = {0, 0, 0};
    f32 y = 12;
    if (zone_land_readout(&cover, cover_rgb)) {
        line(12, cover, cover_rgb);
        // The readout line moves down to make room for the coverage line, and stays at 12 when
        // there is none.
        y = 34;
    }
    std::string text;
    u8 rgb[3] = {0, 0, 0};
    safezone_draft_pct(rgb, &text);
    line(y, text, rgb);
}

bool zone_readout_box(Hud_Box* box) {
    std::string draft, cover;
    u8 rgb[3] = {0, 0, 0};
    safezone_draft_pct(rgb, &draft);
    // The colour array is reused because the layout needs just the texts and whether there are two
    // lines.
    const bool two = zone_land_readout(&cover, rgb);
    *box = hud_box_layout(draft, cover, two);
    // The box is filled in even when the answer is false, so the return value alone tells whether
    // it is shown.
    return game_status.game_state == Game_State::Planning && game_status.app_mode == App_Mode::Play &&
           !ingame_menu_open;
}
