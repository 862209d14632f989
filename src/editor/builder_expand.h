// EXPAND MAP's per-frame work: the queue of builder squares is fetched one
// square at a time, back to back; a finished fragment is merged into the
// builder's elements without duplicating what is already there, a failed
// fetch is retried after a doubling back-off until it gives up.
//
// Entry points: q_enqueue, builder_expand_step,
// builder_dispatch_tile, poll_frag_job,
// q_on_failure, builder_merge, expand_backoff, adopt_index_build,
// adopt_find_duplicate, point_cell.
#pragma once
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"
#include "install/builder.h"
#include "install/builder_tiles.h"

// What a click on a square came to: the status text's key, its {n} and
// whether it is a warning; `queued` when the square now waits to be fetched.
struct Expand_Click {
    const char* key = "";
    i64 n = 0;
    bool error = false;
    bool queued = false;
};
// Queues the square under a clicked point when it borders what the map
// already holds. A map not made from the server's data queues nothing.
Expand_Click q_enqueue(V2 world);

void builder_expand_step(f32 dt);
void builder_dispatch_tile();
// Looks at one job; true when it was destroyed (and left frag_jobs).
bool poll_frag_job(Frag_Job* job);
void q_on_failure(Frag_Job* job);
// Merges a fragment of square s; the number of new buildings, roads and water.
i64 builder_merge(const Osm_Fragment& fragment, Tile s);
// Seconds before the next try after `attempts` failures.
f32 expand_backoff(i64 attempts);

std::pair<i32, i32> point_cell(V2 p);
struct Cell_Hash {
    size_t operator()(const std::pair<i32, i32>& c) const {
        return (size_t)((u64)(u32)c.first * 0x9E3779B97F4A7C15ull ^ (u64)(u32)c.second);
    }
};
using Adopt_Index = std::array<std::unordered_map<std::pair<i32, i32>, std::vector<i64>, Cell_Hash>, 5>;
// Kinds 0-4: buildings, roads, water areas, water lines, greens.
Adopt_Index adopt_index_build();
i64 adopt_find_duplicate(const Adopt_Index& index, i32 kind, const std::vector<V2>& points);
