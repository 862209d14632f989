/*
 * Runs nuclear blasts as waves that spread over many ticks. nuke_detonate starts the flash, sound,
 * cloud and shake, adds a wave and records which ponds dry up; it kills nothing itself.
 * nuke_update then grows each wave tick by tick and applies its harm to units, vehicles,
 * buildings, walls and bridges until it reaches the full radius. The waves, dried ponds and their
 * runs of cells live in the shared nuke state until nuke_clear empties them.
 */
#include "abilities/nuke.h"

#include <algorithm>
#include <cmath>

#include "abilities/blasts.h"
#include "abilities/bridge_blast.h"
#include "sim/medevac.h"
#include "sim/vehicles.h"
#include "abilities/fuel_blast.h"
#include "abilities/strikes.h"
#include "abilities/tick_extras.h"
#include "abilities/battle_sound.h"
#include "config/config.h"
#include "render/batches.h"
#include "state/camera_view.h"
#include "sim/spawn.h"
#include "sim/unit_blasts.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "world/fire.h"
#include "world/rubble.h"
#include "state/battle_fx.h"

Nuke_State nuke;

namespace {

// Seconds in one battle tick, at 30 ticks a second.
constexpr f32 TICK = 1.0f / 30.0f;

// Held at 1 or more, so the falloff in wave_buildings can divide by it.
f32 nuke_R() { return std::max(config.nuke_radius, 1.0f); }

// Looks beneath what is built on a cell: a bridge cell counts as wet, and so does a wall cell
// whose barricade remembers water under that slot. Without this a bridge or barricade would split
// a pond in two.
bool cell_wet(const Buildings& b, i64 ci) {
    const u8 k = b.cells[(size_t)ci];
    if (k == Cell_Water) return true;
    if (bridge_bits_valid(&b) && bit_get(b.bridge, ci)) return true;
    if (k == Cell_Wall) {
        auto it = b.barricade_cell.find(ci);
        if (it != b.barricade_cell.end() && (size_t)it->second.id < b.barricades.size()) {
            const Barricade& w = b.barricades[(size_t)it->second.id];
            if ((size_t)it->second.slot < w.under.size() && w.under[(size_t)it->second.slot] == Cell_Water) return true;
        }
    }
    return false;
}

// Clamps the point into the rectangle and measures to the result, so a point inside gives 0.
f32 dist_to_rect(const Rect& r, V2 p) {
    const f32 nx = std::clamp(p.x, r.min.x, r.max.x), ny = std::clamp(p.y, r.min.y, r.max.y);
    return std::sqrt(v2_len2(V2{nx - p.x, ny - p.y}));
}

// Buildings whose nearest point the ring q < d <= r holds take the wave's damage.
i64 wave_buildings(V2 p, f32 q, f32 r) {
    Buildings* b = &buildings;
    const i64 nb = (i64)b->rects.size();
    if (nb == 0 || !(r > q)) return 0;
    // When the damage list does not match the building count, all wear starts again from zero.
    if ((i64)b->bldg_dmg.size() != nb) {
        b->bldg_dmg.assign((size_t)nb, 0.0f);
        b->bgrid.built_for = -1;
    }
    bldg_grid_sync(b);
    // A building can be listed in several buckets; the stamp marks those already handled in this
    // call, so each is damaged once.
    const u32 stamp = bldg_grid_stamp(b);
    Bldg_Grid& g = b->bgrid;
    const f32 R = nuke_R();
    const f32 hp = config.building_hp;
    const f32 S = BLDG_BUCKET_SIZE;
    const i64 x0 = grid_clamp((i64)std::floor((p.x - r) / S), g.cols), x1 = grid_clamp((i64)std::floor((p.x + r) / S), g.cols);
    const i64 y0 = grid_clamp((i64)std::floor((p.y - r) / S), g.rows), y1 = grid_clamp((i64)std::floor((p.y + r) / S), g.rows);
    const Fall_Cause cause{Kill_Source::Nuke, true, false};
    i64 levelled = 0;
    for (i64 y = y0; y <= y1; ++y)
        for (i64 x = x0; x <= x1; ++x) {
            // A bucket wholly inside the ring already passed holds nothing new.
            const f32 fx = std::max(std::fabs((f32)x * S - p.x), std::fabs((f32)(x + 1) * S - p.x));
            const f32 fy = std::max(std::fabs((f32)y * S - p.y), std::fabs((f32)(y + 1) * S - p.y));
            // fx and fy reach to the bucket's farthest corner. If even that corner lies within q,
            // an earlier tick has covered the whole bucket.
            if (q > 0 && fx * fx + fy * fy <= q * q) continue;
            const i64 k = y * g.cols + x;
            for (i32 s = g.starts[(size_t)k]; s < g.starts[(size_t)k + 1]; ++s) {
                const i64 i = g.idx[(size_t)s];
                if (g.mark[(size_t)i] == stamp) continue;
                g.mark[(size_t)i] = stamp;
                if (b->destroyed[(size_t)i]) continue;
                const f32 d = dist_to_rect(b->rects[(size_t)i], p);
                // Open at q and closed at r, so successive rings neither overlap nor leave gaps,
                // and one wave hits a building once. A q below zero lets in a building standing
                // over the centre, where d is 0.
                if (!(d > q && d <= r)) continue;
                nuke.buildings_hit++;
                // With building_hp at 0 or less there is no wear to add up, and every building the
                // ring reaches is levelled.
                bool level = true;
                if (hp > 0) {
                    const f32 t = 1 - std::clamp(d / R, 0.0f, 1.0f);
                    // Falls off with the square of the nearness. With damage 100 and edge damage
                    // 20, a building at half the radius has t = 0.5 and takes 80 * 0.25 + 20 = 40;
                    // at the full radius it takes 20.
                    b->bldg_dmg[(size_t)i] += (config.nuke_damage - config.nuke_damage_edge) * t * t + config.nuke_damage_edge;
                    // A building's own maximum health wins when it is set above 0; otherwise the
                    // configured value applies.
                    const f32 health = (size_t)i < b->max_hp.size() && b->max_hp[(size_t)i] > 0 ? b->max_hp[(size_t)i] : hp;
                    level = b->bldg_dmg[(size_t)i] >= health;
                }
                if (!level) continue;
                bomb_clear_cells(b, i, p, true, cause, false);
                levelled++;
            }
        }
    return levelled;
}

}  // namespace

void nuke_detonate(V2 p) {
    bomb_flash_add(p, 175, 36);
    sfx_event_at(Sfx_Event::Blast_Nuke, p, 1);
    mushroom_request(p, std::max(config.nuke_cloud_scale, 0.01f));
    nuke.waves.push_back({p, 0, -1});
    nuke.detonations++;
    units.mosh_boost = true;
    nuke_shake_start();
    nuke_dry_find(p);
}

void nuke_shake_start() {
    if (!(config.nuke_shake_px > 0 && config.nuke_shake_seconds > 0)) return;
    // A stronger shake still running keeps its strength.
    Screen_Shake& s = screen_shake;
    // Strength fades in proportion to the time left: a 12 px shake with 1 of its 3 seconds to go
    // still counts as 4 px, and the larger of that and the new one is used.
    const f32 still = s.time_left > 0 && s.duration > 0 ? s.time_left * s.amplitude / s.duration : 0;
    s.amplitude = std::max(still, config.nuke_shake_px);
    s.time_left = s.duration = config.nuke_shake_seconds;
}

// Finds the bodies of water lying wholly within the blast radius and records them as runs of
// cells. The building grid is only read; the results go to nuke.runs and nuke.ponds. One pass over
// coarse blocks discards large water cheaply, then a second floods the remaining blocks cell by
// cell.
void nuke_dry_find(V2 p) {
    const Buildings& b = buildings;
    if (b.cols <= 0 || b.rows <= 0 || (i64)b.cells.size() != b.cols * b.rows) return;
    const f32 R = nuke_R(), c = b.cell_size;
    const i64 x0 = std::clamp<i64>((i64)std::floor((p.x - R) / c), 0, b.cols - 1);
    const i64 x1 = std::clamp<i64>((i64)std::floor((p.x + R) / c), 0, b.cols - 1);
    const i64 y0 = std::clamp<i64>((i64)std::floor((p.y - R) / c), 0, b.rows - 1);
    const i64 y1 = std::clamp<i64>((i64)std::floor((p.y + R) / c), 0, b.rows - 1);
    const i64 W = x1 - x0 + 1, H = y1 - y0 + 1;
    // Rounded up so a partial block at the end counts: 17 cells need 3 blocks.
    const i64 BW = (W + 7) / 8, BH = (H + 7) / 8;
    // Blocks of 8 x 8 cells first, so water reaching past the radius is
    // rejected before any cell-level flood.
    std::vector<u8> marked((size_t)(BW * BH), 0);
    for (i64 y = 0; y < H; ++y)
        for (i64 x = 0; x < W; ++x)
            if (cell_wet(b, (y0 + y) * b.cols + x0 + x)) marked[(size_t)((y / 8) * BW + x / 8)] = 1;
    std::vector<u8> accepted((size_t)(BW * BH), 0), seen((size_t)(BW * BH), 0);
    std::vector<i64> stack, group;
    // Squared distance from the blast to the block's farthest corner; if that is within the
    // radius, the whole block is.
    auto far_corner = [&](i64 bx, i64 by) {
        const f32 X0 = (f32)(x0 + 8 * bx) * c, Y0 = (f32)(y0 + 8 * by) * c;
        const f32 dx = std::max(std::fabs(X0 - p.x), std::fabs(X0 + 8 * c - p.x));
        const f32 dy = std::max(std::fabs(Y0 - p.y), std::fabs(Y0 + 8 * c - p.y));
        return dx * dx + dy * dy;
    };
    for (i64 start = 0; start < BW * BH; ++start) {
        if (!marked[(size_t)start] || seen[(size_t)start]) continue;
        group.clear();
        stack.assign(1, start);
        seen[(size_t)start] = 1;
        bool reject = false;
        while (!stack.empty()) {
            const i64 k = stack.back();
            stack.pop_back();
            group.push_back(k);
            const i64 bx = k % BW, by = k / BW;
            // Water at the window's border may go on outside it, so it is refused like water
            // beyond the radius. The flood still runs to its end after a refusal, so that every
            // block of the group is marked seen and none starts a smaller group later.
            if (bx == 0 || bx == BW - 1 || by == 0 || by == BH - 1 || far_corner(bx, by) > R * R) reject = true;
            const i64 nx[4] = {bx + 1, bx - 1, bx, bx}, ny[4] = {by, by, by + 1, by - 1};
            for (int d = 0; d < 4; ++d) {
                if (nx[d] < 0 || ny[d] < 0 || nx[d] >= BW || ny[d] >= BH) continue;
                const i64 n = ny[d] * BW + nx[d];
                if (!marked[(size_t)n] || seen[(size_t)n]) continue;
                seen[(size_t)n] = 1;
                stack.push_back(n);
            }
        }
        if (!reject)
            for (i64 k : group) accepted[(size_t)k] = 1;
    }
    // Cells joined side by side can only pass between blocks that share a side, so a pond never
    // spans two groups, and one that starts in an accepted block stays within accepted blocks.
    std::vector<u8> visited((size_t)(W * H), 0);
    std::vector<i64> pond;
    for (i64 k = 0; k < BW * BH; ++k) {
        if (!accepted[(size_t)k]) continue;
        const i64 bx = k % BW, by = k / BW;
        for (i64 y = by * 8; y < std::min(H, by * 8 + 8); ++y)
            for (i64 x = bx * 8; x < std::min(W, bx * 8 + 8); ++x) {
                const i64 v = y * W + x;
                if (visited[(size_t)v] || !cell_wet(b, (y0 + y) * b.cols + x0 + x)) continue;
                pond.clear();
                stack.assign(1, v);
                visited[(size_t)v] = 1;
                bool reject = false;
                while (!stack.empty()) {
                    const i64 e = stack.back();
                    stack.pop_back();
                    const i64 ex = e % W, ey = e / W;
                    const i64 col = x0 + ex, row = y0 + ey;
                    pond.push_back(row * b.cols + col);
                    const V2 centre{((f32)col + 0.5f) * c, ((f32)row + 0.5f) * c};
                    // One cell centre outside the radius keeps the whole pond wet; ponds dry
                    // completely or not at all.
                    if (v2_len2(centre - p) > R * R) reject = true;
                    const i64 nx[4] = {ex + 1, ex - 1, ex, ex}, ny[4] = {ey, ey, ey + 1, ey - 1};
                    for (int d = 0; d < 4; ++d) {
                        if (nx[d] < 0 || ny[d] < 0 || nx[d] >= W || ny[d] >= H) continue;
                        const i64 n = ny[d] * W + nx[d];
                        if (visited[(size_t)n] || !cell_wet(b, (y0 + ny[d]) * b.cols + x0 + nx[d])) continue;
                        visited[(size_t)n] = 1;
                        stack.push_back(n);
                    }
                }
                if (reject) continue;
                // Flood order is arbitrary; sorting the row-major indices puts neighbours in a row
                // next to each other, which the run building below depends on.
                std::sort(pond.begin(), pond.end());
                Dried_Pond dp;
                // Taken before this pond's runs are added, so first_run and run_count mark out its
                // share of the common list.
                dp.first_run = (i64)nuke.runs.size();
                for (size_t i = 0; i < pond.size();) {
                    size_t j = i + 1;
                    // Runs stay within one row. With 100 columns, cells 205, 206, 207 and 305 give
                    // row 2, columns 5 to 7, and row 3, column 5. Cells 199 and 200 are
                    // consecutive numbers but lie in different rows, so they are kept apart.
                    const i64 row = pond[i] / b.cols;
                    while (j < pond.size() && pond[j] == pond[j - 1] + 1 && pond[j] / b.cols == row) ++j;
                    nuke.runs.push_back({(i32)row, (i32)(pond[i] % b.cols), (i32)(pond[j - 1] % b.cols)});
                    i = j;
                }
                dp.run_count = (i64)nuke.runs.size() - dp.first_run;
                nuke.ponds.push_back(dp);
                nuke.dried_water_dirty = true;
            }
    }
}

// Advances every wave by one tick. True when something died or a bridge sank.
bool nuke_update() {
    if (nuke.waves.empty()) {
        // Releases the hold that the end of this function sets while waves are still running.
        buildings.fields_sync_hold = false;
        return false;
    }
    bool result = false;
    const f32 R = nuke_R();
    const f32 fade = config.corpse_fade_seconds;
    size_t keep = 0;
    for (size_t w = 0; w < nuke.waves.size(); ++w) {
        // A copy, so changes to seconds and reached last only if the wave is written back below.
        Nuke_Wave wave = nuke.waves[w];
        const V2 p = wave.center;
        wave.seconds += TICK;
        // At a speed of 300 the front gains 10 units a tick, and it never passes the full radius.
        const f32 r = std::min(R, std::max(config.nuke_wave_speed, 1.0f) * wave.seconds);
        const f32 q = wave.reached;
        // Covers the full disc out to r, not just the new ring, so a unit that walks into ground
        // the front has already crossed is still caught.
        const Blast_Out out = blast_kill(p, r, fade, 1e9f, Blast_Opts{});
        // Only zombies are credited to the nuke here, while civilians and others still count
        // towards the dead.
        units.kills[(size_t)Kill_Source::Nuke] += out.zombies;
        i64 dead = out.zombies + out.civilians + out.others;
        fuel_touch(p, r, Kill_Source::Nuke);
        ground_vehicles_blast(p, r, 1e9f);
        medevacs_blast(p, r, 1e9f, config.medevac_hp);
        helis_blast(p, r, 1e9f);
        // Buildings get the ring from q to r, since their damage adds up and a full disc would
        // wear them again every tick. Units are made to fall only when at least one building was
        // levelled.
        if (wave_buildings(p, q, r) > 0) {
            battle_extras.buildings_changed = true;
            dead += units_fall_with_buildings(&buildings, fade);
        }
        if (r > q) fire_scorch_ring(&units.hazards.spread, p, q, r);
        strike_walls_zero(p, r);
        const bool sank = bridge_blast(p, r, 1000000000, Kill_Source::Nuke);
        if (dead > 0) battle_extras.units_recount_due = true;
        result |= dead > 0 || sank;
        wave.reached = r;
        // Unfinished waves are packed to the front of the list in order. A wave that has reached
        // the full radius has just done its last harm and is dropped by the resize.
        if (r < R) nuke.waves[keep++] = wave;
    }
    nuke.waves.resize(keep);
    buildings.fields_sync_hold = !nuke.waves.empty();
    return result;
}

// Runs and ponds must be emptied together, because each pond refers to its runs by position. The
// hold on buildings is left as it is; the next nuke_update finds no waves and releases it.
void nuke_clear() {
    nuke.waves.clear();
    nuke.runs.clear();
    nuke.ponds.clear();
    nuke.dried_water_dirty = false;
}
