// Edge spawning: with [outbreak] edge_spawn on, no site is rolled inside the
// map; the horde walks in from the edge of the play area (or of the whole
// grid) in waves, the first at READY and one every edge_spawn_interval battle
// seconds after, each wave's spots and zombies drawn from the outbreak seed.
// Entry points: edge_row_spans, edge_span_minus, edge_cells_build,
// edge_wave_sites, edge_lay_wave, edge_spawn_begin, edge_erupt,
// edge_spawn_tick, edge_waves_pending, edge_wave_interval, edge_hash_next.
#pragma once
#include <span>
#include <vector>

#include "core/base.h"
#include "planning/outbreak.h"

struct Edge_Spawn_State {
    bool active = false;      // this battle spawns from the edges
    i64 waves_come = 0;       // waves laid so far (the READY wave counts)
    i64 wave_ticks = 0;       // ticks since the last wave
    bool wave_now = false;    // a wave came on this tick
    std::vector<i32> edge_cells;  // 2 m grid cells on the outline's edge, row by row
};
extern Edge_Spawn_State edge_spawn;

// The wave hash: next(h, n) = mixA(h ^ (n + 0x7F4A7C15 + (h << 6) + (h >> 2))).
u32 edge_hash_next(u32 h, u32 n);
struct Col_Span2 {
    i32 first, end;
};
// A grid row's spans of cells inside the outline, sorted and merged.
std::vector<Col_Span2> edge_row_spans(i64 row);
// Appends every column of span that no neighbouring span covers.
void edge_span_minus(Col_Span2 span, std::span<const Col_Span2> neighbours, std::vector<i32>* out);
void edge_cells_build();
// The wave's spots with their zombie counts (none without edge cells).
void edge_wave_sites(u32 seed, u32 wave, const std::vector<u64>& forbid, std::vector<Outbreak_Site>* spots);
// Appends the wave's zombies; the simulation's random state is left as found.
void edge_lay_wave(u32 seed, u32 wave, std::span<const Outbreak_Site> spots, const std::vector<u64>& forbid, f32 hp);
// READY: the state reset, edge cells and wave 0's spots; false when no spot holds a zombie.
bool edge_spawn_begin(u32 seed, std::vector<Outbreak_Site>* spots);
// READY goes on: wave 0 laid.
void edge_erupt(u32 seed, std::span<const Outbreak_Site> spots);
// Per tick, from the battle extras; true when a wave was laid.
bool edge_spawn_tick();
// Waves still to come in an edge-spawn battle.
bool edge_waves_pending();
// Ticks from one wave to the next ([outbreak] edge_spawn_interval, at least 1).
i64 edge_wave_interval();
