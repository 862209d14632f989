// swim_build: the coarse swim grid's layout, open flags and shore list.
#include "sim/swim.h"
#include <algorithm>
#include <array>
#include <cmath>
#include "world/buildings.h"
#include "world/walls.h"

namespace {

constexpr i64 SHORE_BAND_ROWS = 6;

struct Swim_Job {
    Swim_Field* s;
    const Buildings* b;
    std::vector<i64> col_of, row_of;              // coarse column / row of each fine column / row
    std::vector<i64> row_first, row_end;          // fine rows of each coarse row
    std::vector<std::vector<i32>> band_ci, band_wc;  // shore entries per band of fine rows
};

bool wall_on_deck(const Buildings* b, i64 cell) { return barricade_cell_on_bridge(b, cell); }

bool passable(u8 k) { return k == Cell_Open || k == Cell_Wall || k == Cell_Water; }

bool wet(const Buildings* b, i64 cell) {
    u8 k = b->cells[(size_t)cell];
    return k == Cell_Water || (k == Cell_Wall && wall_on_deck(b, cell));
}

bool dry_land(const Buildings* b, i64 cell) {
    u8 k = b->cells[(size_t)cell];
    return k == Cell_Open || (k == Cell_Wall && !wall_on_deck(b, cell));
}

void open_rows(i64 first, i64 end, i64, i32, void* user) {
    Swim_Job* j = (Swim_Job*)user;
    Swim_Field* s = j->s;
    const Buildings* b = j->b;
    i64 oc = b->cols, orows = b->rows;
    for (i64 cy = first; cy < end; ++cy) {
        for (i64 fy = j->row_first[(size_t)cy]; fy < j->row_end[(size_t)cy]; ++fy) {
            bool last_row = fy + 1 == j->row_end[(size_t)cy] && cy + 1 < s->rows && fy + 1 < orows;
            for (i64 fx = 0; fx < oc; ++fx) {
                i64 cx = j->col_of[(size_t)fx], ci = fy * oc + fx;
                u8& o = s->open[(size_t)(cy * s->cols + cx)];
                if (!passable(b->cells[(size_t)ci])) continue;
                o |= Swim_Open_Cell;
                if (wet(b, ci)) o |= Swim_Wet;
                bool last_col = fx + 1 < oc && j->col_of[(size_t)fx + 1] != cx && cx + 1 < s->cols;
                if (last_col && passable(b->cells[(size_t)ci + 1])) o |= Swim_Link_X;
                if (last_row && passable(b->cells[(size_t)(ci + oc)])) o |= Swim_Link_Y;
            }
        }
    }
}

void shore_bands(i64 first, i64 end, i64, i32, void* user) {
    Swim_Job* j = (Swim_Job*)user;
    const Swim_Field* s = j->s;
    const Buildings* b = j->b;
    i64 oc = b->cols, orows = b->rows;
    for (i64 band = first; band < end; ++band) {
        std::vector<i32>& out_ci = j->band_ci[(size_t)band];
        std::vector<i32>& out_wc = j->band_wc[(size_t)band];
        // Up to four coarse cells remembered per 6 x 6 block of the band.
        std::vector<std::array<i32, 4>> seen((size_t)((oc + 5) / 6));
        std::vector<u8> n_seen(seen.size(), 0);
        i64 y0 = band * SHORE_BAND_ROWS, y1 = std::min(y0 + SHORE_BAND_ROWS, orows);
        for (i64 fy = y0; fy < y1; ++fy)
            for (i64 fx = 0; fx < oc; ++fx) {
                i64 ci = fy * oc + fx;
                if (!dry_land(b, ci)) continue;
                const i64 nx[4] = {fx + 1, fx - 1, fx, fx}, ny[4] = {fy, fy, fy + 1, fy - 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= oc || ny[k] >= orows) continue;
                    if (!wet(b, ny[k] * oc + nx[k])) continue;
                    i32 wc = (i32)(j->row_of[(size_t)ny[k]] * s->cols + j->col_of[(size_t)nx[k]]);
                    size_t blk = (size_t)(fx / 6);
                    bool known = false;
                    for (u8 m = 0; m < n_seen[blk]; ++m) known = known || seen[blk][m] == wc;
                    if (known) continue;
                    if (n_seen[blk] < 4) seen[blk][n_seen[blk]++] = wc;
                    out_ci.push_back((i32)ci);
                    out_wc.push_back(wc);
                }
            }
    }
}

// The coarse index holding the centre of each fine column (or row), held to the grid.
std::vector<i64> coarse_of(i64 fine, f32 inv, i64 coarse) {
    std::vector<i64> out((size_t)fine);
    for (i64 f = 0; f < fine; ++f) {
        i64 c = (i64)std::floor(((f32)f + 0.5f) * CELL_SIZE * inv);
        out[(size_t)f] = std::clamp<i64>(c, 0, coarse - 1);
    }
    return out;
}

}  // namespace

void swim_searches_reset(Swim_Field* s) {
    // A fresh record with the layout moved over: whatever search state is
    // added to the record later starts a battle as a fresh process has it.
    Swim_Field f;
    f.cell_size = s->cell_size;
    f.inv_cell = s->inv_cell;
    f.cols = s->cols;
    f.rows = s->rows;
    f.world = s->world;
    f.ocols = s->ocols;
    f.orows = s->orows;
    f.open = std::move(s->open);
    f.open_count = s->open_count;
    f.shore_ci = std::move(s->shore_ci);
    f.shore_wc = std::move(s->shore_wc);
    f.dist.assign(f.open.size(), 0xFFFF);
    f.back.assign(f.open.size(), 0xFFFF);
    *s = std::move(f);
}

void swim_build(Swim_Field* s, const Buildings* b, V2 world, f32 cell_size, const Par_Runner& pool) {
    *s = Swim_Field{};
    s->cell_size = std::max(cell_size, 4.0f);
    s->inv_cell = 1.0f / s->cell_size;
    s->cols = std::max<i64>((i64)(world.x / s->cell_size) + 1, 1);
    s->rows = std::max<i64>((i64)(world.y / s->cell_size) + 1, 1);
    s->world = world;
    s->ocols = b->cols;
    s->orows = b->rows;
    s->open.assign((size_t)(s->cols * s->rows), 0);
    swim_searches_reset(s);
    if (b->cols <= 0 || b->rows <= 0 || b->cells.size() != (size_t)(b->cols * b->rows)) return;

    Swim_Job j{s, b, coarse_of(b->cols, s->inv_cell, s->cols), coarse_of(b->rows, s->inv_cell, s->rows), {}, {}, {}, {}};
    j.row_first.assign((size_t)s->rows, 0);
    j.row_end.assign((size_t)s->rows, 0);
    for (i64 fy = b->rows - 1; fy >= 0; --fy) j.row_first[(size_t)j.row_of[(size_t)fy]] = fy;
    for (i64 fy = 0; fy < b->rows; ++fy) j.row_end[(size_t)j.row_of[(size_t)fy]] = fy + 1;
    par_run(pool, s->rows, 4, &j, open_rows);
    for (u8 o : s->open) s->open_count += (o & Swim_Open_Cell) ? 1 : 0;

    i64 bands = (b->rows + SHORE_BAND_ROWS - 1) / SHORE_BAND_ROWS;
    j.band_ci.resize((size_t)bands);
    j.band_wc.resize((size_t)bands);
    par_run(pool, bands, 4, &j, shore_bands);
    for (i64 k = 0; k < bands; ++k) {
        s->shore_ci.insert(s->shore_ci.end(), j.band_ci[(size_t)k].begin(), j.band_ci[(size_t)k].end());
        s->shore_wc.insert(s->shore_wc.end(), j.band_wc[(size_t)k].begin(), j.band_wc[(size_t)k].end());
    }
}
