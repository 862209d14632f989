// Land measure, land price, land cap and zone limit.
#include "zones/zoneland.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "campaign/stage.h"
#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "lang/lang.h"
#include "planning/budget_sites.h"
#include "planning/building_classes.h"
#include "planning/special_reach.h"
#include "planning/perks.h"
#include "world/buildings.h"
#include "sim/worker_pool.h"
#include "world/map_finish.h"
#include "zones/safezone_lasso.h"

namespace {

// Bit sets over the world grid: land cells, and land cells in the play area.
struct Land_Bits {
    std::vector<u64> all;
    std::vector<u64> play;
    i64 play_count = 0;
    bool built = false;
    i64 land_builds = 0;  // install_state.land_builds they were built for
};
// Shared by all measures. The arrays are filled by zone_land_bits and only read while zones are
// being measured.
Land_Bits land_bits;

// A stretch of one row covered by one or more rings. `ring` is just one of them; the others are
// joined to it in the union-finds, so its area stands for the whole stretch.
struct Run {
    i64 row, c0, c1;
    i32 ring;
    i64 play, all;  // land cells counted
};

struct Ring_Span {
    i64 c0, c1;
    i32 ring;
};


// Counts set bits in [from, to) a word at a time: 60 to 70 takes 4 bits from word 0, then 6 from
// word 1. The mask is skipped for a full word because shifting a u64 by 64 is undefined.
i64 bits_count(const std::vector<u64>& bits, i64 from, i64 to) {
    i64 n = 0;
    while (from < to) {
        i64 w = from >> 6, o = from & 63;
        i64 take = std::min<i64>(64 - o, to - from);
        u64 word = bits[(size_t)w] >> o;
        if (take < 64) word &= ((u64)1 << take) - 1;
        n += std::popcount(word);
        from += take;
    }
    return n;
}

// A wall cell counts as the ground beneath it, so a barricade over water is not land. A wall cell
// with no barricade record counts as land.
bool is_land(const Buildings* b, i64 cell) {
    u8 k = b->cells[(size_t)cell];
    if (k == Cell_Water) return false;
    if (k == Cell_Wall) {
        auto it = b->barricade_cell.find(cell);
        if (it != b->barricade_cell.end()) {
            const Barricade& w = b->barricades[(size_t)it->second.id];
            size_t s = (size_t)it->second.slot;
            if (s < w.under.size() && w.under[s] == Cell_Water) return false;
        }
    }
    return true;
}

}  // namespace

void ring_row_spans(std::span<const V2> ring, i64 row, std::vector<f32>* xs, std::vector<Col_Span>* out) {
    const Buildings* b = &buildings;
    f32 s = b->cell_size;
    f32 y = ((f32)row + 0.5f) * s;
    xs->clear();
    out->clear();
    size_t n = ring.size();
    for (size_t i = 1; i <= n; ++i) {
        V2 p = ring[i - 1], q = ring[i % n];
        // The strict test on both ends counts a corner lying on the line once for the two edges
        // passing through it, and skips level edges, so the division never has a zero divisor.
        if ((y < p.y) != (y < q.y)) xs->push_back(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y));
    }
    if (xs->size() < 2) return;
    std::sort(xs->begin(), xs->end());
    for (size_t i = 0; i + 1 < xs->size(); i += 2) {
        // Rounds to the first column whose centre is at or past the crossing. With 1 m cells,
        // crossings at 2.5 and 5.5 give [2, 5): centre 2.5 is in, 5.5 is out. Columns off the grid
        // are cut away.
        i64 c0 = std::max<i64>(0, (i64)std::ceil((*xs)[i] / s - 0.5f));
        i64 c1 = std::min<i64>(b->cols, (i64)std::ceil((*xs)[i + 1] / s - 0.5f));
        if (c0 < c1) out->push_back({c0, c1});
    }
}

namespace {

struct Land_Job {
    const Buildings* b;
    i64 cells;
};

// Words [first, end) of the land bits: 64 cells each.
void land_words(i64 first, i64 end, i64, i32, void* user) {
    const Land_Job& j = *(const Land_Job*)user;
    for (i64 w = first; w < end; ++w) {
        // The last word may cover fewer than 64 cells; its spare bits stay 0. Each word is written
        // by one job alone, so the workers need no lock.
        const i64 c0 = w * 64, n = std::min<i64>(64, j.cells - c0);
        u64 bits = 0;
        for (i64 k = 0; k < n; ++k)
            if (is_land(j.b, c0 + k)) bits |= (u64)1 << k;
        land_bits.all[(size_t)w] = bits;
    }
}

// The land bits of cells [from, to) copied into the play-area bits; the count copied.
i64 bits_copy(const std::vector<u64>& bits, std::vector<u64>* into, i64 from, i64 to) {
    // Bits are OR-ed in because two spans of a row can share a word. The count is right only while
    // the spans handed in do not overlap, as those of a single ring's row do not.
    i64 n = 0;
    while (from < to) {
        const i64 w = from >> 6, o = from & 63;
        const i64 take = std::min<i64>(64 - o, to - from);
        const u64 mask = (take < 64 ? ((u64)1 << take) - 1 : ~(u64)0) << o;
        const u64 word = bits[(size_t)w] & mask;
        (*into)[(size_t)w] |= word;
        n += std::popcount(word);
        from += take;
    }
    return n;
}

}  // namespace

void zone_land_bits() {
    const Buildings* b = &buildings;
    size_t words = (size_t)((b->cols * b->rows + 63) / 64);
    // Every install builds the world's land again.
    if (land_bits.built && land_bits.all.size() == words && land_bits.land_builds == install_state.land_builds) return;
    // Marked as built before the empty-grid return, so a grid without cells is not tried again on
    // every measure.
    land_bits.built = true;
    land_bits.land_builds = install_state.land_builds;
    land_bits.all.assign(words, 0);
    land_bits.play.assign(words, 0);
    land_bits.play_count = 0;
    if (b->cols <= 0 || b->rows <= 0) return;
    // Word by word on the pool: a large map's grid has a hundred million cells.
    Land_Job job{b, b->cols * b->rows};
    // The land words must be complete before the loop below, which copies from them.
    par_for(&sim_pool, (i64)words, 4096, &job, land_words);
    const std::vector<V2>& outline = install_world.ring;
    std::vector<f32> xs;
    std::vector<Col_Span> spans;
    for (i64 r = 0; r < b->rows; ++r) {
        // Without a usable outline the whole grid is the play area.
        if (outline.size() < 3) spans.assign(1, {0, b->cols});
        else ring_row_spans(outline, r, &xs, &spans);
        for (const Col_Span& sp : spans)
            land_bits.play_count += bits_copy(land_bits.all, &land_bits.play, r * b->cols + sp.c0, r * b->cols + sp.c1);
    }
}

void zone_land_stale() { land_bits.built = false; }

void zone_land_bits_free() { land_bits = Land_Bits{}; }

void zone_land_free(Zone_Land* land) { *land = Zone_Land{}; }

// Sweeps the grid row by row, merging the rings' spans into disjoint runs so that shared cells are
// counted once. Two union-finds grow on the way: areas join rings within the gap and set the
// price, groups join only rings that overlap or touch. Totals are gathered after the sweep, when
// the joins are final.
void zone_land_measure(std::span<const Safe_Zone> zones, std::span<const V2> extra, Zone_Land* out,
                       const Zone_Land_Key* key) {
    zone_land_bits();
    const Buildings* b = &buildings;
    // Copied before *out is cleared, so a key that lives inside *out still works.
    Zone_Land_Key k = key ? *key : Zone_Land_Key{config.safezone_land_cost, config.safezone_land_merge_gap};
    *out = Zone_Land{};
    out->key = k;
    out->valid = true;
    std::vector<std::span<const V2>> rings;
    for (const Safe_Zone& z : zones) rings.push_back(z.corners);
    if (extra.size() > 2) rings.push_back(extra);
    size_t n = rings.size();
    // Rings of fewer than three corners keep -1 in both lists. The extra ring, when used, takes
    // the last index.
    out->zone_area.assign(n, -1);
    out->zone_group.assign(n, -1);
    out->stage_cells = land_bits.play_count;
    if (n == 0 || b->cols <= 0) return;

    f32 s = b->cell_size;
    std::vector<i64> r0(n, 0), r1(n, -1);
    i64 lo = INT64_MAX, hi = INT64_MIN;
    for (size_t i = 0; i < n; ++i) {
        if (rings[i].size() < 3) continue;
        f32 ymin = INFINITY, ymax = -INFINITY;
        for (V2 p : rings[i]) {
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
        r0[i] = grid_clamp((i64)std::floor(ymin / s), b->rows);
        r1[i] = grid_clamp((i64)std::floor(ymax / s), b->rows);
        if (r0[i] > r1[i]) continue;
        lo = std::min(lo, r0[i]);
        hi = std::max(hi, r1[i]);
    }
    std::vector<i64> area_parent(n), group_parent(n);
    for (size_t i = 0; i < n; ++i) area_parent[i] = group_parent[i] = (i64)i;
    // The gap is rounded up to whole cells: 2.5 m with 1 m cells gives 3. A negative gap counts as
    // 0.
    i64 g = (i64)std::ceil(std::max(k.gap, 0.0f) / s);

    std::vector<Run> runs;          // every run, in order made
    size_t window = 0;              // first run still within reach of the row
    std::vector<Ring_Span> row_spans;
    std::vector<f32> xs;
    std::vector<Col_Span> spans;
    for (i64 w = lo; w <= hi && lo <= hi; ++w) {
        row_spans.clear();
        for (size_t i = 0; i < n; ++i) {
            if (rings[i].size() < 3 || w < r0[i] || w > r1[i]) continue;
            ring_row_spans(rings[i], w, &xs, &spans);
            for (const Col_Span& sp : spans) row_spans.push_back({sp.c0, sp.c1, (i32)i});
        }
        // Ordered by left edge, so the merge below need only look at the last run.
        std::sort(row_spans.begin(), row_spans.end(), [](const Ring_Span& l, const Ring_Span& r) {
            return l.c0 != r.c0 ? l.c0 < r.c0 : l.ring < r.ring;
        });
        size_t first_new = runs.size();
        for (const Ring_Span& sp : row_spans) {
            // Ends are exclusive, so <= also merges spans that meet edge to edge: [2, 5) and [5,
            // 9) become [2, 9).
            if (runs.size() > first_new && sp.c0 <= runs.back().c1) {
                Run& run = runs.back();
                run.c1 = std::max(run.c1, sp.c1);
                union_find_join(&area_parent, run.ring, sp.ring);
                union_find_join(&group_parent, run.ring, sp.ring);
                continue;
            }
            runs.push_back({w, sp.c0, sp.c1, sp.ring, 0, 0});
        }
        while (window < first_new && runs[window].row < w - g - 1) ++window;
        // The window still holds rows down to w - g - 1, which leaves g empty rows between. With g
        // = 3, runs 4 rows apart can join and runs 5 apart cannot.
        for (size_t j = first_new; j < runs.size(); ++j) {
            Run& rj = runs[j];
            rj.play = bits_count(land_bits.play, w * b->cols + rj.c0, w * b->cols + rj.c1);
            rj.all = bits_count(land_bits.all, w * b->cols + rj.c0, w * b->cols + rj.c1);
            for (size_t q = window; q < j; ++q) {
                const Run& rk = runs[q];
                // Touching includes corner contact: [2, 5) here and [5, 8) in the row before are
                // one group.
                if (rk.row == w - 1 && rj.c1 >= rk.c0 && rk.c1 >= rj.c0) union_find_join(&group_parent, rj.ring, rk.ring);
                // In the same row rk lies to the left, so one difference is enough; in earlier
                // rows it may lie on either side. Rows and columns are tested separately, so the
                // reach is a square, not a circle.
                bool near = rk.row == w ? rj.c0 - rk.c1 <= g : (rk.c0 - rj.c1 <= g && rj.c0 - rk.c1 <= g);
                if (near) union_find_join(&area_parent, rj.ring, rk.ring);
            }
        }
    }

    // Areas are numbered in the order their first ring appears. A ring that covers no cell still
    // gets an area, with no land and no price.
    std::vector<i32> area_of_root(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (rings[i].size() < 3) continue;
        i64 root = union_find_root(&area_parent, (i64)i);
        if (area_of_root[(size_t)root] < 0) {
            area_of_root[(size_t)root] = (i32)out->area_cells.size();
            out->area_cells.push_back(0);
            out->area_play_cells.push_back(0);
        }
        out->zone_area[i] = area_of_root[(size_t)root];
    }
    // Roots are numbered in a pass of their own, since a ring's root may come later in the list
    // than the ring.
    std::vector<i32> group_of_root(n, -1);
    for (size_t i = 0; i < n; ++i)
        if (rings[i].size() >= 3 && union_find_root(&group_parent, (i64)i) == (i64)i)
            group_of_root[i] = (i32)out->group_count++;
    for (size_t i = 0; i < n; ++i)
        if (rings[i].size() >= 3) out->zone_group[i] = group_of_root[(size_t)union_find_root(&group_parent, (i64)i)];
    for (const Run& r : runs) {
        i32 a = out->zone_area[(size_t)r.ring];
        out->area_play_cells[(size_t)a] += r.play;
        out->area_cells[(size_t)a] += r.all;
    }
    for (size_t a = 0; a < out->area_cells.size(); ++a) {
        f32 price = 0;
        // Price grows with the square root of land: 2500 m2 at cost 3 is 150, so two such areas
        // apart pay 300, but joined 212. All land is priced, while coverage counts only land in
        // play.
        if (out->area_cells[a] >= 1 && k.cost > 0)
            price = (f32)std::round(std::sqrt((f64)out->area_cells[a] * s * s) * (f64)k.cost);
        out->area_price.push_back(price);
        out->price += price;
        out->play_cells += out->area_play_cells[a];
    }
}

// Zone changes are taken in first; then a cost or gap that differs from the one measured with
// forces a new measure.
void zone_land_refresh() {
    Zone_State& zs = zone_state;
    if (zs.dirty) safezone_refresh();
    const Zone_Land_Key& k = zs.land.key;
    if (!zs.land.valid || !(k.cost == config.safezone_land_cost && k.gap == config.safezone_land_merge_gap))
        zone_land_measure(zs.zones, {}, &zs.land);
}

void zone_land_settle() {
    zone_land_refresh();
    // Only the difference moves: with 150 paid and a new price of 212, money drops by 62, and a
    // lower price pays back. Recording the paid sum makes a second call change nothing.
    stage_globals.money -= zone_state.land.price - zone_state.land_paid;
    zone_state.land_paid = zone_state.land.price;
}

void safezone_reload_refresh() {
    if (zone_state.dirty) safezone_refresh();
    zone_land_settle();
}

f32 zone_land_pct() {
    const Zone_Land& l = zone_state.land;
    if (l.stage_cells <= 0) return 0;
    return (f32)l.play_cells * 100.0f / (f32)l.stage_cells;
}

// Blends the two caps by the square root of the land, so by side length rather than area. With
// caps 40 and 20 set for 1 and 9 km2, a 4 km2 stage gets 30.
f32 safezone_land_cap() {
    f32 small = config.safezone_max_land_percent, large = config.safezone_max_land_percent_large;
    f32 L = install_world.stage_land_km2;
    // Written this way round so that NaN also takes the small cap.
    if (!(L > 0)) return small;
    f32 s0 = std::sqrt(std::max(config.safezone_land_cap_small_km2, 0.0f));
    f32 s1 = std::sqrt(std::max(config.safezone_land_cap_large_km2, 0.0f));
    f32 s = std::sqrt(L);
    // Leaving here when s0 >= s1 also keeps the divisor below above zero.
    if (s0 >= s1 || s0 >= s) return small;
    if (s >= s1) return large;
    return std::round(small + (large - small) * (s - s0) / (s1 - s0));
}

bool zone_land_over_cap() {
    zone_land_refresh();
    // The small margin keeps rounding error from refusing zones that sit exactly on the cap.
    return zone_land_pct() > safezone_land_cap() + 0.0001f;
}

// With no free zones set the result is 0, whatever the stage or perk. Otherwise 3 free, 1 per
// level at stage index 2 and a perk worth 2 give 7.
i64 safezone_limit() {
    i64 free = config.safezone_free_zones;
    if (free <= 0) return 0;
    i64 per = config.safezone_free_zones_per_level, stage = game_status.stage_index;
    i64 n = free + (per > 0 && stage > 0 ? per * stage : 0);
    if (perk_slotted(Perk::Extra_Zones)) n += std::max<i64>(config.perk_extra_safe_zones, 0);
    return n;
}

// The nudge lets a value just under a whole number through rounding error, such as 39.99995, read
// as 40.
f32 zone_pct_floor(f32 x) { return std::floor(x + 0.0001f); }

bool zone_land_readout(std::string* text, u8 colour[3]) {
    f32 pct;
    bool over;
    if (!zone_state.draft.empty()) {
        // Called before draft_cost_cache is read; the returned price is not needed here.
        safezone_draft_cost();
        pct = draft_cost_cache.land_pct;
        over = draft_cost_cache.over_cap;
    } else if (zone_state.zones.empty()) {
        text->clear();
        colour[0] = colour[1] = colour[2] = 0;
        return false;
    } else {
        zone_land_refresh();
        pct = zone_land_pct();
        over = zone_land_over_cap();
    }
    char land[32], max[32];
    snprintf(land, sizeof land, "%.0f", pct);
    snprintf(max, sizeof max, "%.0f", safezone_land_cap());
    *text = std::string(lang_fill("hud.safezone.readout_coverage", {{"land", land}, {"max", max}}));
    u8 red[3] = {255, 120, 100}, calm[3] = {200, 210, 220};
    const u8* c = over ? red : calm;
    colour[0] = c[0];
    colour[1] = c[1];
    colour[2] = c[2];
    return true;
}
