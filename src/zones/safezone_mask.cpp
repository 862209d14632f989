// The derived zone state: the cell mask, the simulation's safe cells, the
// safe-area regions and the civilian counts.
#include <algorithm>
#include <cmath>

#include "campaign/plan.h"
#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "state/selection.h"
#include "install/install.h"
#include "planning/budget_sites.h"
#include "planning/building_classes.h"
#include "planning/special_reach.h"
#include "planning/unit_price.h"
#include "planning/garrison.h"
#include "platform/app.h"
#include "world/map_finish.h"
#include "state/battle_marks.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/world_config.h"
#include "zones/drag_price.h"
#include "zones/safezone.h"
#include "zones/safezone_lasso.h"
#include "zones/zone_prices.h"
#include "zones/zoneland.h"

namespace {


// Rows ⌊min y ÷ s⌋ .. ⌊max y ÷ s⌋ of a ring, clamped to the grid.
void ring_rows(std::span<const V2> ring, const Buildings* b, i64* r0, i64* r1) {
    // Callers pass rings of at least three corners; an empty one would leave infinities for the
    // integer casts below. With cell size 2 and y from 3 to 9, the rows are 1 to 4.
    f32 lo = INFINITY, hi = -INFINITY;
    for (V2 p : ring) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    *r0 = grid_clamp((i64)std::floor(lo / b->cell_size), b->rows);
    *r1 = grid_clamp((i64)std::floor(hi / b->cell_size), b->rows);
}

// Sets bits from up to but not including to, one 64-bit word at a time. From 60 to 70 it sets bits
// 60-63 of word 0, then bits 0-5 of word 1.
void bits_set_range(std::vector<u64>& bits, i64 from, i64 to) {
    while (from < to) {
        i64 w = from >> 6, o = from & 63;
        i64 take = std::min<i64>(64 - o, to - from);
        // A full word has its own case because shifting a 64-bit value by 64 is undefined.
        u64 m = take == 64 ? ~(u64)0 : (((u64)1 << take) - 1) << o;
        bits[(size_t)w] |= m;
        from += take;
    }
}

f64 roof_units_value() {
    // Brings the roof_units list up to date before it is summed.
    sync_roof_units();
    f64 v = 0;
    for (i64 u : roof_units) v += unit_value(u);
    return v;
}

// Fills two bit grids from the same row spans: zs.mask over the whole map, and sc.inside over the
// box around the zones. Rings with fewer than three corners add nothing.
void safezone_rebuild_mask() {
    Zone_State& zs = zone_state;
    Buildings* b = &buildings;
    Safe_Cells& sc = b->safe;
    i64 cols = b->cols, rows = b->rows;
    // Rounds up to whole words: 100 cells need (100 + 63) / 64 = 2.
    zs.mask.assign((size_t)((cols * rows + 63) / 64), 0);
    // gen also advances when the box is allocated and after a span is written, so it marks change
    // and does not count rebuilds.
    sc.gen += 1;
    sc.inside.clear();
    sc.calm.clear();
    sc.x0 = sc.y0 = sc.w = sc.h = 0;
    if (cols <= 0 || rows <= 0) return;
    i64 bx0 = INT64_MAX, by0 = INT64_MAX, bx1 = INT64_MIN, by1 = INT64_MIN;
    for (const Safe_Zone& z : zs.zones) {
        if (z.corners.size() < 3) continue;
        f32 xl = INFINITY, xh = -INFINITY, yl = INFINITY, yh = -INFINITY;
        for (V2 p : z.corners) {
            xl = std::min(xl, p.x);
            xh = std::max(xh, p.x);
            yl = std::min(yl, p.y);
            yh = std::max(yh, p.y);
        }
        bx0 = std::min(bx0, grid_clamp((i64)std::floor(xl / b->cell_size), cols));
        bx1 = std::max(bx1, grid_clamp((i64)std::floor(xh / b->cell_size), cols));
        by0 = std::min(by0, grid_clamp((i64)std::floor(yl / b->cell_size), rows));
        by1 = std::max(by1, grid_clamp((i64)std::floor(yh / b->cell_size), rows));
    }
    // No zone had three corners, so the box stays empty and the mask stays all zero.
    if (bx0 == INT64_MAX) return;
    sc.x0 = bx0;
    sc.y0 = by0;
    // Both box edges are inclusive, hence the + 1.
    sc.w = bx1 - bx0 + 1;
    sc.h = by1 - by0 + 1;
    sc.inside.assign((size_t)((sc.w * sc.h + 63) / 64), 0);
    sc.calm.assign(sc.inside.size(), 0);
    sc.gen += 1;
    std::vector<f32> xs;
    for (const Safe_Zone& z : zs.zones) {
        if (z.corners.size() < 3) continue;
        i64 r0, r1;
        ring_rows(z.corners, b, &r0, &r1);
        for (i64 r = r0; r <= r1; ++r) {
            // A row is sampled along its centre line, and the crossings are taken in pairs: inside
            // from the first to the second, outside until the third.
            zone_row_xs(z.corners, ((f32)r + 0.5f) * b->cell_size, &xs);
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                i64 c0;
                i64 c1 = zone_row_cols(xs[i], xs[i + 1], b->cell_size, cols, &c0);
                // A sliver can pass between column centres and cover no cell.
                if (c1 < c0) continue;
                // c1 is inclusive while bits_set_range stops before its end. With 100 columns, row
                // 2 and columns 5 to 7, the range is 205 to 208.
                bits_set_range(zs.mask, r * cols + c0, r * cols + c1 + 1);
                sc.gen += 1;
                // The same cells are clipped to the box and renumbered from its corner. For a box
                // at (4, 1) and 10 wide, columns 5 to 7 of row 2 become bits 11 to 13.
                i64 lo = std::max(c0, sc.x0), hi = std::min(c1, sc.x0 + sc.w - 1);
                if (r >= sc.y0 && r < sc.y0 + sc.h && lo <= hi)
                    bits_set_range(sc.inside, (r - sc.y0) * sc.w + (lo - sc.x0), (r - sc.y0) * sc.w + (hi - sc.x0) + 1);
            }
        }
    }
}

// One end of a zone's stretch in a grid row. The end event sits on the first column past the
// stretch.
struct Span_Event {
    i64 col;
    i32 bit;
    i32 delta;  // +1 start, -1 end
};

// Cuts each row into spans over which the set of covering zones is constant, then joins touching
// spans with equal sets into regions. Overlapping zones therefore give separate regions for the
// shared part and for the rest.
void safezone_rebuild_regions() {
    Zone_State& zs = zone_state;
    const Buildings* b = &buildings;
    zs.spans.clear();
    zs.row_start.clear();
    zs.region_zones.clear();
    zs.first_row = 0;
    zs.region_count = 0;
    if (zs.zones.empty() || b->cols <= 0 || b->rows <= 0) return;
    size_t n = zs.zones.size();
    // An r1 of -1 leaves skipped zones with an empty row range.
    std::vector<i64> r0(n, 0), r1(n, -1);
    i64 lo = INT64_MAX, hi = INT64_MIN;
    for (size_t k = 0; k < n; ++k) {
        if (zs.zones[k].corners.size() < 3) continue;
        ring_rows(zs.zones[k].corners, b, &r0[k], &r1[k]);
        lo = std::min(lo, r0[k]);
        hi = std::max(hi, r1[k]);
    }
    if (lo == INT64_MAX || hi < lo) return;
    zs.first_row = lo;
    std::vector<Span_Event> ev;
    std::vector<f32> xs;
    for (i64 r = lo; r <= hi; ++r) {
        // Row r owns the spans from row_start[r - first_row] up to the next entry. The extra entry
        // pushed after the loop closes the last row.
        zs.row_start.push_back((i32)zs.spans.size());
        size_t row_first = zs.spans.size();
        ev.clear();
        for (size_t k = 0; k < n; ++k) {
            if (zs.zones[k].corners.size() < 3 || r < r0[k] || r > r1[k]) continue;
            zone_row_xs(zs.zones[k].corners, ((f32)r + 0.5f) * b->cell_size, &xs);
            // Zones from index 63 on share the top bit, so they cannot be told apart in a span's
            // set.
            i32 bit = (i32)std::min<size_t>(k, 63);
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                // Takes columns whose centre lies in the stretch, the end excluded. With cell size
                // 2 and x from 3 to 9, c0 is 1 and c1 is 4, giving columns 1 to 3.
                i64 c0 = std::max<i64>(0, (i64)std::ceil(xs[i] / b->cell_size - 0.5f));
                i64 c1 = std::min<i64>(b->cols, (i64)std::ceil(xs[i + 1] / b->cell_size - 0.5f));
                if (c0 < c1) {
                    ev.push_back({c0, bit, 1});
                    ev.push_back({c1, bit, -1});
                }
            }
        }
        // Sorting by column alone is enough, because all events of a column are applied before the
        // next span is written.
        std::sort(ev.begin(), ev.end(), [](const Span_Event& l, const Span_Event& r) { return l.col < r.col; });
        // Counts are needed because one bit can be open several times at once, as when zones
        // sharing the top bit overlap.
        i32 counter[64] = {};
        u64 set = 0;
        i64 p = 0;
        size_t e = 0;
        // If zone 0 covers columns 2 to 6 and zone 1 covers 4 to 9, ends excluded, the spans are
        // 2-4 with {0}, 4-6 with {0, 1} and 6-9 with {1}.
        while (e < ev.size()) {
            i64 x = ev[e].col;
            if (set != 0 && p < x) {
                // Extends the previous span when the events at p left the set unchanged, so a row
                // holds no needless splits.
                if (zs.spans.size() > row_first && zs.spans.back().x1 == p && zs.spans.back().zones == set)
                    zs.spans.back().x1 = (i32)x;
                else zs.spans.push_back({(i32)p, (i32)x, 0, set});
            }
            for (; e < ev.size() && ev[e].col == x; ++e) {
                i32 bit = ev[e].bit;
                counter[bit] += ev[e].delta;
                if (counter[bit] > 0) set |= (u64)1 << bit;
                else set &= ~((u64)1 << bit);
            }
            p = x;
        }
    }
    zs.row_start.push_back((i32)zs.spans.size());

    // Join spans of neighbouring rows that share a column and a zone set.
    std::vector<i64> parent(zs.spans.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = (i64)i;
    size_t rows = zs.row_start.size() - 1;
    for (size_t r = 0; r + 1 < rows; ++r) {
        i32 i = zs.row_start[r], ie = zs.row_start[r + 1];
        i32 j = zs.row_start[r + 1], je = zs.row_start[r + 2];
        while (i < ie && j < je) {
            const Zone_Span& a = zs.spans[(size_t)i];
            const Zone_Span& c = zs.spans[(size_t)j];
            // Column ranges exclude their end, so spans that meet only at a corner do not join.
            if (a.x0 < c.x1 && c.x0 < a.x1 && a.zones == c.zones) {
                union_find_join(&parent, i, j);
            }
            // Moves on from the span that ends first, since the other may still overlap the next
            // one in that row.
            if (c.x1 >= a.x1) ++i;
            else ++j;
        }
    }
    for (size_t s = 0; s < zs.spans.size(); ++s) {
        i64 root = union_find_root(&parent, (i64)s);
        // Numbers a region when its root comes up. Other spans copy the root's number, so a root
        // must have a lower index than the spans joined to it.
        if (root == (i64)s) {
            zs.spans[s].region = (i32)zs.region_count++;
            zs.region_zones.push_back(zs.spans[s].zones);
        } else {
            zs.spans[s].region = zs.spans[(size_t)root].region;
        }
    }
}

// The span holding grid cell (col, row), or null.
const Zone_Span* span_at(i64 col, i64 row) {
    const Zone_State& zs = zone_state;
    i64 r = row - zs.first_row;
    // row_start has one entry more than there are rows, so the last valid r is its size minus 2.
    if (r < 0 || r + 1 >= (i64)zs.row_start.size()) return nullptr;
    for (i32 s = zs.row_start[(size_t)r]; s < zs.row_start[(size_t)r + 1]; ++s) {
        const Zone_Span& sp = zs.spans[(size_t)s];
        if (sp.x0 <= col && col < sp.x1) return &sp;
    }
    return nullptr;
}

bool mask_bit(i64 cell) {
    const std::vector<u64>& m = zone_state.mask;
    size_t w = (size_t)(cell >> 6);
    // A cell past the stored words reads as outside, which covers a mask that has not been built.
    return w < m.size() && ((m[w] >> (cell & 63)) & 1);
}

}  // namespace

// Brings the derived zone state up to date after a change and settles the price effects in money.
// Without a change it still marks the gates and, in planning, recounts when the number of
// civilians differs.
void safezone_refresh() {
    Zone_State& zs = zone_state;
    if (zs.dirty) {
        // Cleared before the work starts, so a nested call that tests dirty does not begin the
        // rebuild again.
        zs.dirty = false;
        zs.fill_dirty = true;
        zs.owner_fill_dirty = true;
        zs.wall_cells.clear();
        zs.wall_cell_done.clear();
        zs.wall_cell_bits.clear();
        zs.region_breached.clear();
        zs.breach_marks.clear();
        zs.breach_tracking = false;
        bool reprice = game_planning() && !plan_laying();
        bool sites_changed = budget_sites_changed();
        bool mult = config.safezone_outside_price_mult != 1.0f;
        f64 before = 0;
        if (reprice) {
            // The old value must be read before the mask and the stored budget sites change.
            // Changed sites call for the whole board value; otherwise the roof units are enough.
            if (sites_changed) before = board_value();
            else if (mult) before = roof_units_value();
        }
        safezone_rebuild_mask();
        if (sites_changed) budget_sites_store();
        if (reprice) {
            // If the board was worth 1000 and is now 940, money rises by 60.
            if (sites_changed) stage_globals.money -= (f32)(board_value() - before);
            else if (mult) stage_globals.money -= (f32)(roof_units_value() - before);
        }
        if (reprice) bldg_picks_drop_left_out();
        safezone_rebuild_regions();
        // -1 matches no real count, so the next check in planning recounts.
        zs.civ_count_key = -1;
        draft_cost_cache = Draft_Cost_Cache{};
        drag_price_clear();
        zs.outline_cache_valid = false;
        zone_price_caches_clear();
        ability_counts_invalidate();
        zs.land.valid = false;
        garrison_labels_stale();
    }
    gates_mark();
    if (game_planning() && units.n_civilian != zs.civ_count_key) {
        u64 set = 0;
        i64 inside = 0;
        i64 all = safezone_count_civilians(&set, true, &inside);
        zs.civ_inside_pct = all > 0 ? (f32)inside * 100.0f / (f32)all : 0;
        zs.civ_count_key = units.n_civilian;
        zs.civ_total = all;
        zs.civ_counted = false;
        safezone_mark_empty(set);
        return;
    }
    // Outside planning, a changed region count resets the flags to not empty.
    if ((i64)zs.region_empty.size() != zs.region_count) zs.region_empty.assign((size_t)zs.region_count, 0);
}

i32 zone_span_region(i64 col, i64 row) {
    const Zone_Span* s = span_at(col, row);
    return s ? s->region : -1;
}

i32 safezone_region_at(V2 p) {
    const Buildings* b = &buildings;
    if (b->cols <= 0) return -1;
    f32 fx = p.x * b->inv_cell, fy = p.y * b->inv_cell;
    // Rejects negatives before the cast, which would otherwise truncate -0.5 to column 0. The
    // negated test also rejects NaN.
    if (!(fx >= 0 && fy >= 0)) return -1;
    i64 col = (i64)fx, row = (i64)fy;
    if (col >= b->cols || row >= b->rows) return -1;
    // The single bit test spares positions outside the zones the search through the row's spans.
    if (!mask_bit(row * b->cols + col)) return -1;
    const Zone_Span* s = span_at(col, row);
    return s ? s->region : -1;
}

i64 safezone_count_civilians(u64* zones_out, bool per_region, i64* inside) {
    Zone_State& zs = zone_state;
    const Buildings* b = &buildings;
    i64 all = 0, in = 0;
    u64 set = 0;
    std::vector<i32> per(per_region ? (size_t)zs.region_count : 0, 0);
    for (i64 u = 0; u < units.count; ++u) {
        if (units.kinds[(size_t)u] != Kind::Civilian) continue;
        // Counted before the position tests, so civilians off the grid are still part of the
        // total.
        ++all;
        if (b->cols <= 0) continue;
        V2 pos = units.positions[(size_t)u];
        f32 fx = pos.x * b->inv_cell, fy = pos.y * b->inv_cell;
        if (!(fx >= 0 && fy >= 0)) continue;
        i64 col = (i64)fx, row = (i64)fy;
        if (col >= b->cols || row >= b->rows) continue;
        if (!mask_bit(row * b->cols + col)) continue;
        ++in;
        // The span search is skipped when the caller wants totals alone.
        if (!zones_out && !per_region) continue;
        const Zone_Span* s = span_at(col, row);
        if (!s) continue;
        set |= s->zones;
        if (per_region && s->region >= 0 && s->region < (i32)per.size()) per[(size_t)s->region] += 1;
    }
    if (per_region) {
        zs.zone_civilians.fill(0);
        // Stops at 63 zones because the top bit may stand for several. A region of zones 0 and 1
        // with 4 civilians and one of zone 0 with 3 give zone 0 a count of 7 and zone 1 a count of
        // 4.
        i64 nz = std::min<i64>((i64)zs.zones.size(), 63);
        for (size_t r = 0; r < per.size(); ++r)
            for (i64 k = 0; k < nz; ++k)
                if ((zs.region_zones[r] >> k) & 1) zs.zone_civilians[(size_t)k] += per[r];
    }
    if (zones_out) *zones_out = set;
    if (inside) *inside = in;
    return all;
}

// Recounts during battle while exactly one zone is selected, at most once per simulation tick and
// four times a second.
void safezone_civilians_tick() {
    Zone_State& zs = zone_state;
    if (game_planning() || zones_selected_count() != 1) return;
    f64 now = app_time_s();
    if (zs.civ_counted && (units.tick == zs.civ_count_tick || now - zs.civ_count_time < 0.25)) return;
    i64 inside = 0;
    safezone_count_civilians(nullptr, true, &inside);
    // The total is the starting number, so it does not fall as civilians are lost.
    zs.civ_total = install_world.start_civilians[0];
    zs.civ_counted = true;
    zs.civ_count_tick = units.tick;
    zs.civ_count_time = now;
    // Forces a fresh count when planning resumes, since the planning percentage is not updated
    // here.
    zs.civ_count_key = -1;
}

// Takes the set of zones holding civilians and spreads it over shared land areas before flagging
// regions. If zone 0 is occupied and zone 2 lies in the same area, both count as occupied.
void safezone_mark_empty(u64 s) {
    Zone_State& zs = zone_state;
    if (s != 0) {
        if (zs.dirty) safezone_refresh();
        zone_land_refresh();
        const Zone_Land& l = zs.land;
        u64 areas = 0;
        for (size_t k = 0; k < zs.zones.size() && k < l.zone_area.size(); ++k) {
            // Area numbers outside 0 to 63 have no bit in the set and are passed over.
            i32 a = l.zone_area[k];
            if (a >= 0 && a <= 63 && ((s >> std::min<size_t>(k, 63)) & 1)) areas |= (u64)1 << a;
        }
        for (size_t k = 0; k < zs.zones.size() && k < l.zone_area.size(); ++k) {
            i32 a = l.zone_area[k];
            if (a >= 0 && a <= 63 && ((areas >> a) & 1)) s |= (u64)1 << std::min<size_t>(k, 63);
        }
    }
    zs.region_empty.assign((size_t)zs.region_count, 0);
    for (i64 r = 0; r < zs.region_count; ++r) zs.region_empty[(size_t)r] = (zs.region_zones[(size_t)r] & s) == 0;
}
