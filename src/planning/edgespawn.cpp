/*
 * Spawns zombies in waves from the grid cells along the edge of the play area. edge_cells_build
 * finds those cells, edge_wave_sites draws spots among them and shares out the zombies, and
 * edge_lay_wave appends the units. edge_spawn_begin must run before edge_erupt, since it resets
 * the state and builds the cells that the first wave and the later ones from edge_spawn_tick draw
 * from. Spots and positions come from hashes of the seed and the wave number, not from the running
 * random state, while the forbidden mask is fetched anew for each wave.
 */
#include "planning/edgespawn.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "core/game_status.h"
#include "install/install.h"
#include "sim/params.h"
#include "sim/units.h"
#include "world/buildings.h"
#include "zones/safezone.h"

Edge_Spawn_State edge_spawn;

// Calls are chained, seed to wave to spot to try, so each draw has its own value whatever order
// they are made in. The unsigned wrap-around is part of the result; changing a constant or shift
// moves the waves of every seed.
u32 edge_hash_next(u32 h, u32 n) {
    u32 x = h ^ (n + 0x7F4A7C15u + (h << 6) + (h >> 2));
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

namespace {

std::vector<V2> edge_outline() {
    if (install_world.ring.size() >= 3) return install_world.ring;
    const Buildings& b = buildings;
    f32 w = (f32)b.cols * b.cell_size, h = (f32)b.rows * b.cell_size;
    return {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

// The mask holds 64 cells a word: cell 130 is bit 2 of word 2. A cell past the end of the mask
// counts as allowed, so an empty mask forbids nothing.
bool cell_usable(i64 c, const std::vector<u64>& forbid) {
    const Buildings& b = buildings;
    if (c < 0 || c >= b.cols * b.rows) return false;
    u8 k = b.cells[(size_t)c];
    if (k == Cell_Building || k == Cell_Wall || k == Cell_Water || k == Cell_Sealed) return false;
    return (size_t)(c >> 6) >= forbid.size() || !(forbid[(size_t)(c >> 6)] >> (c & 63) & 1);
}

V2 cell_centre(i64 c) {
    const Buildings& b = buildings;
    return {((f32)(c % b.cols) + 0.5f) * b.cell_size, ((f32)(c / b.cols) + 0.5f) * b.cell_size};
}

}  // namespace

// Scans the outline along the line through the row's cell centres; the sorted crossings pair up
// into stretches that lie inside.
std::vector<Col_Span2> edge_row_spans(i64 row) {
    const Buildings& b = buildings;
    const std::vector<V2> ring = edge_outline();
    const f32 cell = b.cell_size;
    const f32 y = ((f32)row + 0.5f) * cell;
    std::vector<f32> xs;
    for (size_t i = 0; i < ring.size(); i++) {
        V2 p = ring[i], q = ring[(i + 1) % ring.size()];
        // One end of the edge is inclusive and the other exclusive, so a corner exactly on the
        // line is not counted twice where the outline passes through it. Level edges never match,
        // which also keeps the divisor from being zero.
        if ((p.y <= y && q.y > y) || (q.y <= y && p.y > y)) xs.push_back(p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x));
    }
    std::sort(xs.begin(), xs.end());
    std::vector<Col_Span2> out;
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        // Gives the first column whose centre is at or right of the crossing. With 2 m cells,
        // crossings at 3.2 and 9 give 2 and 4, so columns 2 and 3 (centres 5 and 7) are inside.
        i64 c0 = std::clamp<i64>((i64)std::ceil(xs[i] / cell - 0.5f), 0, b.cols);
        i64 c1 = std::clamp<i64>((i64)std::ceil(xs[i + 1] / cell - 0.5f), 0, b.cols);
        if (c1 <= c0) continue;
        if (!out.empty() && c0 <= out.back().end) out.back().end = std::max(out.back().end, (i32)c1);
        else out.push_back({(i32)c0, (i32)c1});
    }
    return out;
}

// A span of 3 to 8 (end excluded) beside a neighbour of 4 to 6 appends 3, 6 and 7.
void edge_span_minus(Col_Span2 span, std::span<const Col_Span2> nb, std::vector<i32>* out) {
    for (i32 c = span.first; c < span.end; c++) {
        bool covered = false;
        for (const Col_Span2& s : nb)
            if (c >= s.first && c < s.end) covered = true;
        if (!covered) out->push_back(c);
    }
}

void edge_cells_build() {
    edge_spawn.edge_cells.clear();
    const Buildings& b = buildings;
    if (b.cols <= 0 || b.rows <= 0) return;
    const std::vector<V2> ring = edge_outline();
    f32 lo = ring[0].y, hi = ring[0].y;
    for (V2 p : ring) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    i64 r0 = std::max<i64>(0, (i64)std::floor(lo / b.cell_size) - 1);
    i64 r1 = std::min<i64>(b.rows - 1, (i64)std::floor(hi / b.cell_size) + 1);
    // Three rows slide down the grid together. A row beyond the scanned range counts as empty, so
    // where the outline fills the grid the whole top and bottom rows become edge cells.
    std::vector<Col_Span2> above, here = r0 <= r1 ? edge_row_spans(r0) : std::vector<Col_Span2>{}, below;
    std::vector<i32> cols;
    for (i64 r = r0; r <= r1; r++) {
        below = r + 1 <= r1 ? edge_row_spans(r + 1) : std::vector<Col_Span2>{};
        cols.clear();
        for (const Col_Span2& s : here) {
            cols.push_back(s.first);
            cols.push_back(s.end - 1);
            edge_span_minus(s, above, &cols);
            edge_span_minus(s, below, &cols);
        }
        std::sort(cols.begin(), cols.end());
        // A span's end is often also uncovered above or below; left in twice, that cell would be
        // drawn twice as often.
        cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
        for (i32 c : cols) edge_spawn.edge_cells.push_back((i32)(r * b.cols + c));
        above = std::move(here);
        here = std::move(below);
    }
}

void edge_wave_sites(u32 seed, u32 wave, const std::vector<u64>& forbid, std::vector<Outbreak_Site>* spots) {
    spots->clear();
    const auto& ec = edge_spawn.edge_cells;
    if (ec.empty()) return;
    const i64 n = outbreak_assist_count(std::max<i64>(config.edge_spawn_zombies, 1));
    const i64 P = std::clamp<i64>(config.edge_spawn_points, 1, 64);
    const f32 r = std::max(config.edge_spawn_radius, 0.0f);
    const u32 h = edge_hash_next(seed ^ 0x9E3779B9u, wave);
    for (i64 i = 0; i < P; i++) {
        u32 u = edge_hash_next(h, (u32)i);
        // A spot gets 32 tries at a usable cell and is dropped if they all fail. Spots don't
        // exclude each other, so two may land on one cell.
        for (u32 k = 0; k < 32; k++) {
            i64 c = ec[edge_hash_next(u, k) % (u32)ec.size()];
            if (!cell_usable(c, forbid)) continue;
            spots->push_back({cell_centre(c), 0, r, 0});
            break;
        }
    }
    if (spots->empty()) return;
    const i64 m = (i64)spots->size();
    // The shares are made after the failed spots are gone, so the total holds: 10 zombies on 4
    // spots give 3, 3, 2, 2.
    for (i64 s = 0; s < m; s++) (*spots)[(size_t)s].zombies = n / m + (s < n % m ? 1 : 0);
}

void edge_lay_wave(u32 seed, u32 wave, std::span<const Outbreak_Site> spots, const std::vector<u64>& forbid, f32 hp) {
    const u32 saved = units.rng;
    // Three separate streams: the first shifts a zombie within its cell, the second picks the
    // cell, the third seeds the units' random state for each spot.
    const u32 A = edge_hash_next(seed ^ 0x786312DDu, wave);
    const u32 B = edge_hash_next(seed ^ 0x85B04C2Au, wave);
    const u32 C = edge_hash_next(seed ^ 0xC5E6902Cu, wave);
    const f32 cell = buildings.cell_size;
    std::vector<i64> cells;
    for (size_t d = 0; d < spots.size(); d++) {
        const Outbreak_Site& s = spots[d];
        cells.clear();
        for (i32 c : edge_spawn.edge_cells) {
            V2 p = cell_centre(c);
            f32 dx = p.x - s.position.x, dy = p.y - s.position.y;
            // The small slack keeps the spot's own cell in reach even with a radius of 0.
            if (dx * dx + dy * dy <= s.radius * s.radius + 0.01f && cell_usable(c, forbid)) cells.push_back(c);
        }
        if (cells.empty()) continue;
        const u32 L = edge_hash_next(A, (u32)d), M = edge_hash_next(B, (u32)d);
        u32 rng = edge_hash_next(edge_hash_next(C, (u32)d), 0);
        units.rng = rng ? rng : 0x2545F491u;
        units.origins.push_back(s.position);
        const i64 first = units.next_id;
        for (i64 j = 0; j < s.zombies; j++) {
            V2 p = cell_centre(cells[edge_hash_next(M, (u32)j) % (u32)cells.size()]);
            u32 g = edge_hash_next(L, (u32)j);
            // The low 16 bits shift x and the high 16 bits y, by at most 0.45 of a cell either
            // way, so the zombie stays inside the cell picked for it.
            p.x += ((f32)(g & 0xFFFF) / 65535.0f - 0.5f) * 0.9f * cell;
            p.y += ((f32)(g >> 16) / 65535.0f - 0.5f) * 0.9f * cell;
            append_unit(p, Kind::Zombie, hp);
        }
        // The id range excludes its end: it runs up to the next id to be given out.
        units.origin_zombie_ids.push_back({first, units.next_id});
        outbreak_state.erupted.push_back({s.position, s.radius, 0, first, units.next_id});
    }
    units.rng = saved;
}

bool edge_spawn_begin(u32 seed, std::vector<Outbreak_Site>* spots) {
    // The reset also turns active off; edge_erupt sets it again from the config.
    edge_spawn = Edge_Spawn_State{};
    safezone_refresh();
    edge_cells_build();
    std::vector<u64> forbid = outbreak_forbid_mask();
    edge_wave_sites(seed, 0, forbid, spots);
    bool any = false;
    for (const Outbreak_Site& s : *spots) any |= s.zombies > 0;
    if (!any) {
        spots->clear();
        return false;
    }
    edge_spawn.waves_come = 1;
    return true;
}

void edge_erupt(u32 seed, std::span<const Outbreak_Site> spots) {
    edge_spawn.active = config.edge_spawn;
    // edge_lay_wave only appends to these lists, so they are emptied for the first wave and grow
    // with the later ones.
    units.origins.clear();
    units.origin_zombie_ids.clear();
    outbreak_state.erupted.clear();
    safezone_refresh();
    std::vector<u64> forbid = outbreak_forbid_mask();
    edge_lay_wave(seed, 0, spots, forbid, config.zombie_hp);
    units_recount();
}

i64 edge_wave_interval() {
    // A tick is 1/30 second, so an interval of 20 seconds is 600 ticks.
    return std::max<i64>(1, (i64)std::round(config.edge_spawn_interval / (1.0f / 30.0f)));
}

bool edge_waves_pending() {
    return edge_spawn.active && edge_spawn.waves_come < std::max<i64>(config.edge_spawn_waves, 1);
}

bool edge_spawn_tick() {
    edge_spawn.wave_now = false;
    if (game_status.game_state != Game_State::Playing || !edge_waves_pending()) return false;
    edge_spawn.wave_ticks++;
    if (edge_spawn.wave_ticks < edge_wave_interval()) return false;
    edge_spawn.wave_ticks = 0;
    const u32 wave = (u32)edge_spawn.waves_come;
    // The wave is counted before its spots are known, so one that finds no usable cell is used up,
    // not tried again on the next tick.
    edge_spawn.waves_come++;
    edge_spawn.wave_now = true;
    std::vector<u64> forbid = outbreak_forbid_mask();
    std::vector<Outbreak_Site> spots;
    edge_wave_sites(outbreak_state.last_seed, wave, forbid, &spots);
    if (spots.empty()) return false;
    // Later waves take the battle's current zombie health when it is set, and the configured one
    // otherwise.
    f32 hp = units.zombie_hp_now > 0 ? units.zombie_hp_now : params_from_config().zombie_hp;
    edge_lay_wave(outbreak_state.last_seed, wave, spots, forbid, hp);
    units_recount();
    return true;
}
