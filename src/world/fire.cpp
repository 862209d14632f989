// Fuel grid, oil, lighting, the spread front and scorching.
#include "world/fire.h"
#include <algorithm>
#include <cmath>
#include "world/buildings.h"

f32 sim_rng_unit(u32* state) {
    u32 x = *state;
    // Zero is a fixed point of xorshift and would yield 0 for good, so a nonzero seed replaces it.
    if (x == 0) x = 625341585u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    // The top 24 bits fit an f32 exactly, so the largest result is 16777215/16777216 and 1 is not
    // reached.
    return (f32)(x >> 8) * (1.0f / 16777216.0f);
}

// Leaves null tile slots, filled on demand. A 300 m width gives ceil(37.5) = 38 columns and (38 +
// 31) / 32 = 2 tile columns.
void fire_fuel_size(Fire_Spread* s, V2 world) {
    s->cols = std::max<i64>(1, (i64)std::ceil(world.x / FUEL_CELL));
    s->rows = std::max<i64>(1, (i64)std::ceil(world.y / FUEL_CELL));
    s->tcols = (s->cols + 31) / 32;
    s->trows = (s->rows + 31) / 32;
    s->tiles.clear();
    s->tiles.resize((size_t)(s->tcols * s->trows));
}

// Carries the generation over the wipe plus one, so a reader comparing generations sees a change
// instead of a restart from the default.
void fire_fuel_free(Fire_Spread* s) {
    u32 gen = s->reset_gen;
    *s = Fire_Spread{};
    s->reset_gen = gen + 1;
}

// Null means off the grid or no tile made; off the grid *entry stays unset. Cell (37, 2) is tile
// column 1, entry 2 * 32 + 5 = 69.
static Fuel_Tile* fuel_tile(const Fire_Spread* s, i64 fx, i64 fy, i64* entry) {
    if (fx < 0 || fy < 0 || fx >= s->cols || fy >= s->rows) return nullptr;
    *entry = (fy % 32) * 32 + (fx % 32);
    return s->tiles[(size_t)((fy / 32) * s->tcols + fx / 32)].get();
}

static Fuel_Tile* fuel_tile_make(Fire_Spread* s, i64 fx, i64 fy, i64* entry) {
    *entry = (fy % 32) * 32 + (fx % 32);
    auto& slot = s->tiles[(size_t)((fy / 32) * s->tcols + fx / 32)];
    if (!slot) slot = std::make_unique<Fuel_Tile>(Fuel_Tile{});
    return slot.get();
}

static void tile_mark_dirty(Fire_Spread* s, Fuel_Tile* t, i64 fx, i64 fy) {
    if (t->dirty) return;
    t->dirty = true;
    s->dirty.push_back((fy / 32) * s->tcols + fx / 32);
}

// Scan-converts the rings at sub-cell centres by the even-odd rule, then decides per 8 m cell
// whether it counts as fuel.
void fire_fuel_build(Fire_Spread* s, const Buildings* b, std::span<const std::span<const V2>> green_rings, V2 world) {
    fire_fuel_free(s);
    fire_fuel_size(s, world);
    i64 scols = s->cols * 4, srows = s->rows * 4;
    std::vector<f32> xs;
    for (std::span<const V2> ring : green_rings) {
        if (ring.size() < 3) continue;
        f32 ymin = ring[0].y, ymax = ring[0].y;
        for (V2 v : ring) {
            ymin = std::min(ymin, v.y);
            ymax = std::max(ymax, v.y);
        }
        i64 sy0 = std::max<i64>(0, (i64)std::floor(ymin * 0.5f - 0.5f));
        i64 sy1 = std::min<i64>(srows - 1, (i64)std::ceil(ymax * 0.5f));
        for (i64 sy = sy0; sy <= sy1; ++sy) {
            f32 y = ((f32)sy + 0.5f) * 2.0f;
            xs.clear();
            for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                V2 p = ring[j], q = ring[i];
                // The half-open test counts a vertex on the line once where the outline passes
                // through and skips level edges, so the division never meets q.y == p.y and
                // crossings come in pairs.
                if ((p.y > y) != (q.y > y)) xs.push_back(p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Sub-cells whose centre x lies in [xs[k], xs[k+1]], a centre on
                // either crossing included.
                i64 sx0 = std::max<i64>(0, (i64)std::ceil(xs[k] * 0.5f - 0.5f));
                // Crossings at x = 3 and x = 9 give sub-cells 1 to 4, with centres 3, 5, 7 and 9.
                i64 sx1 = std::min<i64>(scols - 1, (i64)std::floor(xs[k + 1] * 0.5f - 0.5f));
                for (i64 sx = sx0; sx <= sx1; ++sx) {
                    i64 e;
                    Fuel_Tile* t = fuel_tile_make(s, sx / 4, sy / 4, &e);
                    // OR merges overlapping rings instead of cancelling them.
                    t->green[e] |= (u16)(1u << ((sy % 4) * 4 + (sx % 4)));
                }
            }
        }
    }
    // A cell is fuel when one of its green sub-cells lies on open ground.
    for (i64 fy = 0; fy < s->rows; ++fy)
        for (i64 fx = 0; fx < s->cols; ++fx) {
            i64 e;
            Fuel_Tile* t = fuel_tile(s, fx, fy, &e);
            if (!t || !t->green[e]) continue;
            bool open = false;
            for (int k = 0; k < 16 && !open; ++k) {
                if (!((t->green[e] >> k) & 1)) continue;
                i64 ox = fx * 4 + (k % 4), oy = fy * 4 + (k / 4);
                // Sub-cells past the obstacle grid count as not open. A cell that fails keeps its
                // green mask, which fire_scorch_ring still reads.
                open = b->cols > 0 && ox < b->cols && oy < b->rows && b->cells[(size_t)(oy * b->cols + ox)] == Cell_Open;
            }
            if (open) {
                t->state[e] |= FUEL_GREEN;
                s->cells += 1;
            }
        }
}

void fire_oil_lay(Fire_Spread* s, std::span<const std::array<i32, 2>> oil_cells4, V2 world) {
    if (s->cols == 0 || s->tiles.empty()) fire_fuel_size(s, world);
    for (const auto& c : oil_cells4) {
        for (int k = 0; k < 4; ++k) {
            // A 4 m cell covers 2 x 2 sub-cells: (3, 1) gives columns 6-7 and rows 2-3, bits 10,
            // 11, 14 and 15 of fuel cell (1, 0).
            i64 sx = (i64)c[0] * 2 + (k % 2), sy = (i64)c[1] * 2 + (k / 2);
            i64 fx = sx / 4, fy = sy / 4;
            // Negatives are tested on sx and sy because -1 / 4 truncates to 0 and would pass as
            // cell 0.
            if (sx < 0 || sy < 0 || fx >= s->cols || fy >= s->rows) continue;
            i64 e;
            Fuel_Tile* t = fuel_tile_make(s, fx, fy, &e);
            if (!(t->state[e] & FUEL_OIL)) {
                if (t->state[e] & FUEL_LIT) continue;
                t->state[e] |= FUEL_OIL;
                s->oil_cells += 1;
                i64 ti = (fy / 32) * s->tcols + fx / 32;
                if (std::find(s->oil_tiles.begin(), s->oil_tiles.end(), ti) == s->oil_tiles.end())
                    s->oil_tiles.push_back(ti);
            }
            t->oil[e] |= (u16)(1u << ((sy % 4) * 4 + (sx % 4)));
        }
    }
}

// Grows m through b by side neighbours inside the 4 x 4 cell.
static u16 mask_grow(u16 m, u16 b) {
    // Starting bits outside b are dropped, so an empty overlap returns 0. From then on m can only
    // gain bits, which ends the loop.
    m &= b;
    for (;;) {
        u32 g = m;
        g |= (u32)(m << 4) & 0xFFFF;
        g |= (u32)(m >> 4);
        // Bit 3 shifted left lands on bit 4, column 0 of the next row; 0xEEEE removes it. With
        // column 2 blocked (b = 0xBBBB), a start at bit 0 ends as 0x3333 and column 3 stays out.
        g |= (u32)(m << 1) & 0xEEEE;  // not across the cell's edge
        g |= (u32)(m >> 1) & 0x7777;
        u16 n = (u16)(g & b);
        if (n == m) return m;
        m = n;
    }
}

// Works out which sub-cells the fire reaches from mask, stamps them as hazard fire and queues the
// cell for fire_spread_step. Off-grid cells, empty masks and cells already lit return without
// effect, so callers need not check neighbours.
void fire_light(Hazards* hz, const Buildings* b, const World_Params& p, const Hazard_Units& u, V2 world, i64 fx,
                i64 fy, u16 mask, i64 shooter, Kill_Source source, bool oil_only) {
    Fire_Spread* s = &hz->spread;
    i64 e;
    Fuel_Tile* t = fuel_tile(s, fx, fy, &e);
    if (!t || mask == 0) return;
    u8 st = t->state[e];
    if (!(st & (FUEL_GREEN | FUEL_OIL)) || (st & FUEL_LIT) || (oil_only && !(st & FUEL_OIL))) return;
    u16 burnable = 0;
    for (int k = 0; k < 16; ++k) {
        i64 ox = fx * 4 + (k % 4), oy = fy * 4 + (k / 4);
        if (ox >= b->cols || oy >= b->rows) continue;
        u8 kind = b->cells[(size_t)(oy * b->cols + ox)];
        if (kind != Cell_Wall && kind != Cell_Water) burnable |= (u16)(1u << k);
    }
    // Without greenspace the fire travels through the oiled sub-cells alone; on greenspace it may
    // leave the oil.
    if (!(st & FUEL_GREEN)) burnable &= t->oil[e];
    if (oil_only) mask &= t->oil[e];
    u16 m = mask_grow(mask, burnable);
    if (m == 0) return;
    f32 burn, speed;
    // Oil takes over the cell: its speed and source apply, the shooter is dropped, and mixed cells
    // burn for the longer of the two times.
    if (st & FUEL_OIL) {
        burn = p.oil_burn_seconds;
        if ((st & FUEL_GREEN) && p.fire_spread_burn_seconds >= burn) burn = p.fire_spread_burn_seconds;
        speed = p.oil_spread_speed;
        source = Kill_Source::Oil;
        shooter = -1;
    } else {
        burn = p.fire_spread_burn_seconds;
        speed = p.fire_spread_speed;
    }
    // Once this is set, the front's step back into this cell ends at the FUEL_LIT test above.
    t->state[e] |= FUEL_LIT;
    t->burnt[e] = m;
    t->lit += 1;
    s->any_lit = true;
    tile_mark_dirty(s, t, fx, fy);
    // Stamp the lit sub-cells into the hazard fire layer and add the cell's patch.
    hazards_ensure(hz, world);
    f32 end = hz->time + burn;
    bool civ = !(source == Kill_Source::Fire_Mortar || source == Kill_Source::Oil);
    f32 sx_sum = 0, sy_sum = 0;
    int n = 0;
    for (int k = 0; k < 16; ++k) {
        if (!((m >> k) & 1)) continue;
        i64 hx = fx * 4 + (k % 4), hy = fy * 4 + (k / 4);
        sx_sum += ((f32)hx + 0.5f) * 2.0f;
        sy_sum += ((f32)hy + 0.5f) * 2.0f;
        n += 1;
        if (hx >= hz->tcols * HAZ_TILE_CELLS || hy >= hz->trows * HAZ_TILE_CELLS) continue;
        i64 he = (hy % HAZ_TILE_CELLS) * HAZ_TILE_CELLS + (hx % HAZ_TILE_CELLS);
        auto& slot = hz->tiles[(size_t)((hy / HAZ_TILE_CELLS) * hz->tcols + hx / HAZ_TILE_CELLS)];
        if (!slot) slot = std::make_unique<Haz_Tile>(Haz_Tile{});
        slot->fire[he] = std::max(slot->fire[he], end);
        if (civ) slot->fire_civ[he] = std::max(slot->fire_civ[he], end);
    }
    V2 c = {sx_sum / (f32)n, sy_sum / (f32)n};
    // The square root makes patch area follow the number of lit sub-cells: 16 give 5.76, 4 give
    // 2.88.
    f32 r = std::sqrt((f32)n / 16.0f) * 5.76f;
    hz->patches.push_back({Haz_Kind::Fire, c, r, hz->time, end, shooter, source, 0, true});
    hz->fire_active += 1;
    if (!(shooter < 0 && source == Kill_Source::Fire)) hz->credited_fires += 1;
    if (hz->gas_fire_seconds > 0 && hz->gas_active > 0 && hazard_gas_at(hz, c)) gas_ignite(hz, c, r, world);
    if (speed > 0) {
        f32 rnd = u.rng ? sim_rng_unit(u.rng) : 0.5f;
        f32 j = std::clamp(p.fire_spread_jitter, 0.0f, 1.0f);
        // The base delay is the time to cross 8 m. Speed 2 with jitter 0.25 gives 3 to 5 seconds,
        // and end caps it at the burn's own finish.
        f32 at = std::min(end, hz->time + (8.0f / speed) * (1.0f + (2.0f * rnd - 1.0f) * j));
        s->front.push_back({(i32)fx, (i32)fy, m, at, shooter, source});
    }
}

void fire_ignites_run(Hazards* hz, const Buildings* b, const World_Params& p, const Hazard_Units& u, V2 world) {
    Fire_Spread* s = &hz->spread;
    bool fuel = (s->cells > 0 && p.fire_spread_burn_seconds > 0) || (s->oil_cells > 0 && p.oil_burn_seconds > 0);
    if (!fuel || b->cols == 0 || s->tiles.empty()) {
        // Nothing can burn: a front kept now would sweep the fuel without
        // stamping fire. Both lists go.
        s->ignites.clear();
        s->front.clear();
        return;
    }
    // Ignitions queued while these light (gas set alight) wait for the next step.
    size_t n = s->ignites.size();
    for (size_t q = 0; q < n; ++q) {
        Fire_Ignite ig = s->ignites[q];
        i64 x0 = std::clamp<i64>((i64)((ig.center.x - ig.radius) / FUEL_CELL), 0, s->cols - 1);
        i64 x1 = std::clamp<i64>((i64)((ig.center.x + ig.radius) / FUEL_CELL), 0, s->cols - 1);
        i64 y0 = std::clamp<i64>((i64)((ig.center.y - ig.radius) / FUEL_CELL), 0, s->rows - 1);
        i64 y1 = std::clamp<i64>((i64)((ig.center.y + ig.radius) / FUEL_CELL), 0, s->rows - 1);
        f32 rr = ig.radius * ig.radius;
        for (i64 fy = y0; fy <= y1; ++fy)
            for (i64 fx = x0; fx <= x1; ++fx) {
                i64 e;
                Fuel_Tile* t = fuel_tile(s, fx, fy, &e);
                if (!t) continue;
                u8 st = t->state[e];
                if (st & FUEL_LIT) continue;
                if (ig.oil_only ? !(st & FUEL_OIL) : !(st & (FUEL_GREEN | FUEL_OIL))) continue;
                u16 mask = 0;
                for (int k = 0; k < 16; ++k) {
                    f32 cx = ((f32)(fx * 4 + k % 4) + 0.5f) * 2.0f - ig.center.x;
                    f32 cy = ((f32)(fy * 4 + k / 4) + 0.5f) * 2.0f - ig.center.y;
                    // A centre on the circle's edge counts. Radius 2 at (9, 9) sets bits 0, 1 and
                    // 4 of cell (1, 1); a zero mask makes fire_light return.
                    if (cx * cx + cy * cy <= rr) mask |= (u16)(1u << k);
                }
                fire_light(hz, b, p, u, world, fx, fy, mask, ig.shooter, ig.source, ig.oil_only);
            }
    }
    s->ignites.erase(s->ignites.begin(), s->ignites.begin() + (i64)n);
}

// Fire crosses through sub-cells burnt along the shared side, so an unburnt stretch lets nothing
// over. Source and shooter travel along: grass lit from an oil cell keeps the oil source.
void fire_spread_step(Hazards* hz, const Buildings* b, const World_Params& p, const Hazard_Units& u, V2 world) {
    Fire_Spread* s = &hz->spread;
    if (s->tiles.empty()) {
        s->front.clear();
        return;
    }
    // Entries appended during the loop wait for a later call, so a front advances at most one cell
    // per call.
    size_t n = s->front.size();
    std::vector<Fire_Front> waiting;
    for (size_t i = 0; i < n; ++i) {
        // A copy, because fire_light pushes onto this same vector.
        Fire_Front f = s->front[i];
        if (f.at > hz->time) {
            waiting.push_back(f);
            continue;
        }
        u16 m = f.mask;
        // Column 3 becomes the neighbour's column 0: mask 0x0088 turns into 0x0011. The next three
        // lines do the same for column 0, row 3 and row 0.
        fire_light(hz, b, p, u, world, f.fx + 1, f.fy, (u16)((m >> 3) & 0x1111), f.shooter, f.source, false);
        fire_light(hz, b, p, u, world, f.fx - 1, f.fy, (u16)((m << 3) & 0x8888), f.shooter, f.source, false);
        fire_light(hz, b, p, u, world, f.fx, f.fy + 1, (u16)(m >> 12), f.shooter, f.source, false);
        fire_light(hz, b, p, u, world, f.fx, f.fy - 1, (u16)((m << 12) & 0xFFFF), f.shooter, f.source, false);
    }
    // Not-yet-due entries first, then those appended while lighting, both in order.
    waiting.insert(waiting.end(), s->front.begin() + (i64)n, s->front.end());
    s->front = std::move(waiting);
}

// Judges a cell by its centre and adds no patch, hazard stamp or front entry. Being marked lit,
// the cell stops later fire until fire_spread_reset.
void fire_scorch_ring(Fire_Spread* s, V2 center, f32 inner, f32 outer) {
    if (s->tiles.empty() || !(outer > 0) || !std::isfinite(outer) || !v2_finite(center)) return;
    i64 x0 = std::clamp<i64>((i64)std::floor((center.x - outer) / FUEL_CELL), 0, s->cols - 1);
    i64 x1 = std::clamp<i64>((i64)std::floor((center.x + outer) / FUEL_CELL), 0, s->cols - 1);
    i64 y0 = std::clamp<i64>((i64)std::floor((center.y - outer) / FUEL_CELL), 0, s->rows - 1);
    i64 y1 = std::clamp<i64>((i64)std::floor((center.y + outer) / FUEL_CELL), 0, s->rows - 1);
    for (i64 fy = y0; fy <= y1; ++fy)
        for (i64 fx = x0; fx <= x1; ++fx) {
            i64 e;
            Fuel_Tile* t = fuel_tile(s, fx, fy, &e);
            if (!t || (t->state[e] & FUEL_LIT)) continue;
            if (!(t->state[e] & FUEL_GREEN) && !t->green[e]) continue;
            f32 dx = ((f32)fx + 0.5f) * FUEL_CELL - center.x, dy = ((f32)fy + 0.5f) * FUEL_CELL - center.y;
            f32 d2 = dx * dx + dy * dy;
            if (d2 > outer * outer) continue;
            // The inner edge is excluded and the outer included, so rings 0-10 and 10-20 share no
            // cell. An inner of 0 gives a full disc.
            if (inner > 0 && !(d2 > inner * inner)) continue;
            t->state[e] |= FUEL_LIT;
            t->burnt[e] = 0xFFFF;
            t->lit += 1;
            s->any_lit = true;
            tile_mark_dirty(s, t, fx, fy);
        }
}

// Lit or scorched cells still answer true, as burning leaves FUEL_GREEN set.
bool fire_green_at(const Fire_Spread* s, V2 p) {
    // Compared before any cast: a point far off the map never reaches a cell.
    if (!(p.x >= 0) || !(p.y >= 0) || !(p.x < (f32)s->cols * FUEL_CELL) || !(p.y < (f32)s->rows * FUEL_CELL))
        return false;
    const i64 fx = (i64)(p.x * (1.0f / FUEL_CELL)), fy = (i64)(p.y * (1.0f / FUEL_CELL));
    const i64 tile = (fy / 32) * s->tcols + fx / 32;
    if (fx >= s->cols || fy >= s->rows || tile >= (i64)s->tiles.size()) return false;
    i64 e;
    const Fuel_Tile* t = fuel_tile(s, fx, fy, &e);
    return t && (t->state[e] & FUEL_GREEN);
}

// Tiles and their green masks stay allocated, so the next battle needs no rebuild.
void fire_spread_reset(Fire_Spread* s) {
    s->front.clear();
    s->ignites.clear();
    for (i64 ti : s->oil_tiles) {
        Fuel_Tile* t = s->tiles[(size_t)ti].get();
        if (!t) continue;
        for (int e = 0; e < 1024; ++e) t->state[e] &= 0xFB;
        std::fill(std::begin(t->oil), std::end(t->oil), (u16)0);
    }
    s->oil_tiles.clear();
    s->oil_cells = 0;
    // With nothing lit the walk is skipped and reset_gen stays, so here the generation moves when
    // lit marks are wiped.
    if (s->any_lit) {
        for (auto& t : s->tiles) {
            if (!t) continue;
            if (t->lit > 0) {
                for (int e = 0; e < 1024; ++e) t->state[e] &= 0xFD;
                std::fill(std::begin(t->burnt), std::end(t->burnt), (u16)0);
                t->lit = 0;
            }
            // Flags and list go together; a flag left set would make tile_mark_dirty skip the tile
            // from then on.
            t->dirty = false;
        }
        s->dirty.clear();
        s->any_lit = false;
        s->reset_gen += 1;
    }
}
