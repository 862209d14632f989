// The world record's life cycle, building health, the bucket grid and the
// shared grid queries.
#include "world/buildings.h"
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "platform/memory.h"
#include "world/walls.h"

Buildings buildings;
Gate_Plan gate_plan;

// ---------------------------------------------------------------------------
// Life cycle

i64 buildings_grid_cols(f32 width) {
    i64 n = (i64)(width * 0.5f) + 1;
    return n < 1 ? 1 : n;
}

static void rubble_clear(Rubble* r) {
    r->tiles.clear();
    r->dirty.clear();
    r->tcols = r->trows = 0;
    r->active = false;
    r->gen += 1;
    r->reset_gen += 1;
}

void buildings_grid_alloc(Buildings* b, V2 size) {
    b->cell_size = CELL_SIZE;
    b->inv_cell = INV_CELL;
    b->cols = buildings_grid_cols(size.x);
    b->rows = buildings_grid_cols(size.y);
    i64 n = b->cols * b->rows;
    vec_assign_huge(&b->cells, (size_t)n, (u8)Cell_Open);
    b->bridge.assign((size_t)((n + 63) / 64), 0);
    b->bridge_gaps.clear();
    b->ground_opened.clear();
    b->bridge_collapse.clear();
    b->bridge_hp.clear();
    b->outline.clear();
    b->edge_bits.clear();
    b->blank_bits.clear();
    b->fallen.clear();
    b->recolor.clear();
    b->ground_dirty.clear();
    b->fields_synced = 0;
    b->fields_sync_hold = false;
    b->fields_opened = 0;
    b->edge_bcols = b->edge_brows = 0;
    b->blank_bcols = b->blank_brows = 0;
    b->bridge_span.clear();
    b->fp_verts = {};
    b->fp_start = {};
    b->fp_count = {};
    // The levelled count goes with the rubble and the fallen list: a grid
    // laid afresh (a stage installed, the generated city rebuilt) has levelled
    // nothing yet, whatever the last battle on the last grid did.
    rubble_clear(&b->rubble);
    b->levelled = 0;
    // A scratch not made yet is made by the first search that needs it.
    if (!b->astar.gen.empty()) astar_scratch_ensure(&b->astar);
}

void buildings_health_reset(Buildings* b) {
    size_t n = b->rects.size();
    if (b->bldg_dmg.size() != n) {
        b->bldg_dmg.assign(n, 0.0f);
        b->bgrid.built_for = -1;
    }
}

void buildings_setup_meta(Buildings* b, std::span<const Rect> rects) {
    b->rects.clear();
    b->colors.clear();
    b->destroyed.clear();
    barricades_free_all(b);
    b->barricades_dirty = true;
    evac_zones_clear(b);
    b->rects.assign(rects.begin(), rects.end());
    b->colors.assign(rects.size(), 0);
    b->destroyed.assign(rects.size(), 0);
    b->changes += 1;
    // New building list: health restarts at zero and the bucket grid rebuilds.
    b->bldg_dmg.clear();
    buildings_health_reset(b);
    b->bgrid.built_for = -1;
}

f32 building_height_m(std::span<const u16> heights, i64 i, f32 unknown_height) {
    if (i >= 0 && i < (i64)heights.size()) {
        f32 h = (f32)heights[(size_t)i] * 0.1f;
        if (h > 0) return h;
    }
    return unknown_height;
}

void buildings_max_hp_fill_from(Buildings* b, const World_Params& p, std::span<const u16> heights,
                                i64 config_loads) {
    if (config_loads == b->max_hp_config_loads && b->max_hp.size() == b->rects.size()) return;
    b->max_hp_config_loads = config_loads;
    b->max_hp.assign(b->rects.size(), 0.0f);
    if (!(p.building_hp > 0)) return;  // blasts never wear buildings down
    f32 per_m = std::max(p.building_hp_per_m, 0.0f);
    for (size_t i = 0; i < b->rects.size(); ++i) {
        f32 h = std::clamp(building_height_m(heights, (i64)i, p.building_unknown_height), 0.5f, 1000.0f);
        b->max_hp[i] = h * per_m + p.building_hp;
    }
}

void buildings_free(Buildings* b) {
    barricades_free_all(b);
    evac_fields_clear(b);
    u64 changes = b->changes;
    *b = Buildings{};
    b->changes = changes + 1;  // caches keyed on the counter never see an old value again
}

// ---------------------------------------------------------------------------
// Bucket grid

void bldg_grid_sync(Buildings* b) {
    Bldg_Grid& g = b->bgrid;
    i64 nb = (i64)b->rects.size();
    if (g.built_for == nb && !g.starts.empty()) return;
    g.built_for = nb;
    g.cols = std::max<i64>(1, (i64)((f32)b->cols * b->cell_size / BLDG_BUCKET_SIZE) + 1);
    g.rows = std::max<i64>(1, (i64)((f32)b->rows * b->cell_size / BLDG_BUCKET_SIZE) + 1);
    g.starts.assign((size_t)(g.cols * g.rows + 1), 0);
    auto range = [&](const Rect& r, i64* x0, i64* x1, i64* y0, i64* y1) {
        *x0 = grid_clamp((i64)(r.min.x / BLDG_BUCKET_SIZE), g.cols);
        *x1 = grid_clamp((i64)(r.max.x / BLDG_BUCKET_SIZE), g.cols);
        *y0 = grid_clamp((i64)(r.min.y / BLDG_BUCKET_SIZE), g.rows);
        *y1 = grid_clamp((i64)(r.max.y / BLDG_BUCKET_SIZE), g.rows);
    };
    for (i64 i = 0; i < nb; ++i) {
        i64 x0, x1, y0, y1;
        range(b->rects[(size_t)i], &x0, &x1, &y0, &y1);
        for (i64 y = y0; y <= y1; ++y)
            for (i64 x = x0; x <= x1; ++x) g.starts[(size_t)(y * g.cols + x + 1)] += 1;
    }
    for (size_t k = 1; k < g.starts.size(); ++k) g.starts[k] += g.starts[k - 1];
    g.idx.assign((size_t)g.starts.back(), 0);
    std::vector<i32> cursor(g.starts.begin(), g.starts.end() - 1);
    for (i64 i = 0; i < nb; ++i) {
        i64 x0, x1, y0, y1;
        range(b->rects[(size_t)i], &x0, &x1, &y0, &y1);
        for (i64 y = y0; y <= y1; ++y)
            for (i64 x = x0; x <= x1; ++x) g.idx[(size_t)cursor[(size_t)(y * g.cols + x)]++] = (i32)i;
    }
    g.mark.assign((size_t)nb, 0);
    g.query = 0;
}

u32 bldg_grid_stamp(Buildings* b) {
    Bldg_Grid& g = b->bgrid;
    g.query += 1;
    if (g.query == 0) {
        std::fill(g.mark.begin(), g.mark.end(), 0u);
        g.query = 1;
    }
    return g.query;
}

i64 bldg_rect_at(Buildings* b, V2 p) {
    if (b->rects.empty()) return -1;
    bldg_grid_sync(b);
    const Bldg_Grid& g = b->bgrid;
    i64 bx = grid_clamp((i64)(p.x / BLDG_BUCKET_SIZE), g.cols);
    i64 by = grid_clamp((i64)(p.y / BLDG_BUCKET_SIZE), g.rows);
    i64 k = by * g.cols + bx;
    i64 best = -1;
    f32 best_area = 0;
    f32 m = b->cell_size;
    for (i32 s = g.starts[(size_t)k]; s < g.starts[(size_t)k + 1]; ++s) {
        i64 i = g.idx[(size_t)s];
        if (b->destroyed[(size_t)i]) continue;
        const Rect& r = b->rects[(size_t)i];
        if (p.x < r.min.x - m || p.x > r.max.x + m || p.y < r.min.y - m || p.y > r.max.y + m) continue;
        f32 area = (r.max.x - r.min.x) * (r.max.y - r.min.y);
        // Indices ascend within a bucket, so a strict test keeps the lower index on ties.
        if (best < 0 || area < best_area) {
            best = i;
            best_area = area;
        }
    }
    return best;
}

i64 bldg_at_solid_cell(const Buildings* b, V2 p, i64 (*near_point)(V2 p)) {
    if (b->cols == 0 || p.x < 0 || p.y < 0) return -1;
    i64 cx = (i64)(p.x * b->inv_cell), cy = (i64)(p.y * b->inv_cell);
    if (cx >= b->cols || cy >= b->rows) return -1;
    if (b->cells[(size_t)(cy * b->cols + cx)] != Cell_Building) return -1;
    return near_point ? near_point(p) : -1;
}

// ---------------------------------------------------------------------------
// Segment walk

static bool segment_walk(const Buildings* b, V2 a, V2 c, bool walls_block) {
    if (b->cols == 0) return false;
    i64 x = grid_axis_clamped(a.x, b->inv_cell, b->cols);
    i64 y = grid_axis_clamped(a.y, b->inv_cell, b->rows);
    i64 ex = grid_axis_clamped(c.x, b->inv_cell, b->cols);
    i64 ey = grid_axis_clamped(c.y, b->inv_cell, b->rows);
    auto blocks = [&](u8 k) {
        return k == Cell_Building || k == Cell_Water || k == Cell_Sealed || (walls_block && k == Cell_Wall);
    };
    // Most segments are short and in the open. The walk enters no cell more
    // than one past the box of its end cells (only a crossing time's
    // rounding, a tiny fraction of a cell, can place a crossing past the
    // end), so when that box and the ring of cells round it lie on the grid
    // and are all open, the walk meets nothing that blocks and never leaves
    // the grid. An end off the grid is clamped to an edge cell, whose ring
    // leaves the grid: the walk decides.
    {
        const i64 x0 = std::min(x, ex) - 1, y0 = std::min(y, ey) - 1;
        const i64 kx = std::max(x, ex) + 1 - x0, ky = std::max(y, ey) + 1 - y0;
        if (x0 >= 0 && y0 >= 0 && kx < 8 && ky < 8 && x0 + 8 <= b->cols && y0 + ky < b->rows &&
            !open_box_cells(b->cells.data() + y0 * b->cols + x0, kx, ky, b->cols))
            return false;
    }
    // The walk's first look is the start cell, and a segment that ends in it
    // stops there: neither needs the crossing times, whose divisions cost
    // more than the rest of a short walk.
    if (blocks(b->cells[(size_t)(y * b->cols + x)])) return true;
    if (x == ex && y == ey) return false;
    f32 dx = c.x - a.x, dy = c.y - a.y;
    const f32 far = 1e30f;
    i64 step_x = dx > 0 ? 1 : -1, step_y = dy > 0 ? 1 : -1;
    const f32 nx = (f32)(dx > 0 ? x + 1 : x) * b->cell_size - a.x, ny = (f32)(dy > 0 ? y + 1 : y) * b->cell_size - a.y;
    f32 tdx, tdy, tmx, tmy;
#if defined(__SSE2__)
    {
        // The four quotients in one division: each lane rounds as its own
        // scalar division would (a lane over 0 is not used).
        alignas(16) f32 q[4];
        const __m128 sign = _mm_set1_ps(-0.0f);
        const __m128 q4 = _mm_div_ps(_mm_setr_ps(b->cell_size, b->cell_size, nx, ny),
                                     _mm_setr_ps(std::fabs(dx), std::fabs(dy), dx, dy));
        _mm_store_ps(q, _mm_andnot_ps(sign, q4));
        tdx = dx != 0 ? q[0] : far;
        tdy = dy != 0 ? q[1] : far;
        tmx = dx != 0 ? q[2] : far;
        tmy = dy != 0 ? q[3] : far;
    }
#else
    tdx = dx != 0 ? b->cell_size / std::fabs(dx) : far;
    tdy = dy != 0 ? b->cell_size / std::fabs(dy) : far;
    tmx = dx != 0 ? std::fabs(nx / dx) : far;
    tmy = dy != 0 ? std::fabs(ny / dy) : far;
#endif
    for (;;) {
        if (tmx < tmy) {
            if (tmx > 1) return false;
            x += step_x;
            tmx += tdx;
        } else {
            if (tmy > 1) return false;
            y += step_y;
            tmy += tdy;
        }
        if (x < 0 || y < 0 || x >= b->cols || y >= b->rows) return true;
        if (blocks(b->cells[(size_t)(y * b->cols + x)])) return true;
        if (x == ex && y == ey) return false;
    }
}

bool bldg_segment_blocked(const Buildings* b, V2 a, V2 c) { return segment_walk(b, a, c, false); }
bool bldg_segment_blocked_walls(const Buildings* b, V2 a, V2 c) { return segment_walk(b, a, c, true); }

// ---------------------------------------------------------------------------
// Nearest empty cell: Chebyshev rings, first hit in scan order.

V2 bldg_nearest_empty_cell(const Buildings* b, V2 p, i64 max_radius) {
    if (!b || b->cols == 0) return p;
    i64 cx = grid_axis_clamped(p.x, b->inv_cell, b->cols);
    i64 cy = grid_axis_clamped(p.y, b->inv_cell, b->rows);
    if (b->cells[(size_t)(cy * b->cols + cx)] == Cell_Open) {
        // A point off the grid gets the open cell at the edge, not itself.
        bool on_grid = p.x >= 0 && p.y >= 0 && p.x * b->inv_cell < (f32)b->cols && p.y * b->inv_cell < (f32)b->rows;
        return on_grid ? p : V2{((f32)cx + 0.5f) * b->cell_size, ((f32)cy + 0.5f) * b->cell_size};
    }
    i64 R = std::max<i64>(1, std::min(max_radius, std::max(b->cols, b->rows)));
    for (i64 r = 1; r <= R; ++r) {
        for (i64 y = cy - r; y <= cy + r; ++y) {
            if (y < 0 || y >= b->rows) continue;
            bool edge_row = (y == cy - r || y == cy + r);
            for (i64 x = cx - r; x <= cx + r; x += (edge_row ? 1 : 2 * r)) {
                if (x < 0 || x >= b->cols) continue;
                if (b->cells[(size_t)(y * b->cols + x)] == Cell_Open)
                    return {((f32)x + 0.5f) * b->cell_size, ((f32)y + 0.5f) * b->cell_size};
            }
        }
    }
    return p;
}

// ---------------------------------------------------------------------------
// Demolition test

// cos and sin of k*pi/8, k = 0..7.
static const f32 DIR8[8][2] = {
    {1.0f, 0.0f},
    {0.92387953f, 0.38268343f},
    {0.70710678f, 0.70710678f},
    {0.38268343f, 0.92387953f},
    {0.0f, 1.0f},
    {-0.38268343f, 0.92387953f},
    {-0.70710678f, 0.70710678f},
    {-0.92387953f, 0.38268343f},
};

bool bldg_footprint_extents(const Buildings* b, i64 i, std::span<const u16> heights, const World_Params& p) {
    if (i < 0 || i >= (i64)b->fp_count.size() || i >= (i64)b->fp_start.size()) return false;
    i64 start = b->fp_start[(size_t)i], n = b->fp_count[(size_t)i];
    if (n <= 2 || start < 0 || start + n > (i64)b->fp_verts.size()) return false;
    f32 h = std::clamp(building_height_m(heights, i, p.building_unknown_height), 0.5f, 1000.0f);
    if (p.demolition_min_height > h) return false;
    for (const auto& d : DIR8) {
        f32 lo = 1e30f, hi = -1e30f;
        for (i64 k = 0; k < n; ++k) {
            V2 v = b->fp_verts[(size_t)(start + k)];
            f32 t = v.x * d[0] + v.y * d[1];
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        if (h > std::max(hi - lo, 0.0f) * p.topple_slenderness) return true;
    }
    return false;
}

bool cell_blocks_at(const Buildings* b, V2 p) {
    if (b->cols == 0 || p.x < 0 || p.y < 0) return false;
    i64 cx = (i64)(p.x * b->inv_cell), cy = (i64)(p.y * b->inv_cell);
    if (cx >= b->cols || cy >= b->rows) return false;
    i64 cell = cy * b->cols + cx;
    u8 k = b->cells[(size_t)cell];
    if (k == Cell_Building || k == Cell_Water || k == Cell_Sealed) return true;
    return k == Cell_Wall && b->gates.find(cell) == b->gates.end();
}
