// The hashes co-op lockstep compares: hash_bytes (the shared byte-string hash
// with its seeds) and the per-tick state hash over ten parts of the battle
// state. Parts whose records are empty hash their empty form.
// Entry points: hash_bytes, state_hash_parts, coop_state_hash.
#pragma once
#include <array>
#include <span>
#include <vector>
#include "base.h"

constexpr u64 HASH_SEED_PARAMS = 0xC00B0001ull;
constexpr u64 HASH_SEED_BUILD = 0xC00B0002ull;
constexpr u64 HASH_SEED_FILES = 0xC00B0003ull;  // map fingerprint, file hashes
constexpr u64 HASH_SEED_GRID = 0xC00B0004ull;
constexpr u64 HASH_SEED_STATE = 0x243f6a8885a308d3ull;

u64 hash_bytes(const void* data, size_t len, u64 seed);

enum class Coop_Hash_Part : u64 { Count = 0, Positions, Kinds, Health, Ids, Buildings, Walls, Stock, Clock, Grid };
constexpr i64 COOP_HASH_PARTS = 10;
constexpr i64 STOCK_ITEMS = 39;

// What the state hash reads besides the unit table.
struct State_Hash_Inputs {
    std::span<const f32> bldg_dmg;                 // damage per building
    std::vector<std::span<const f32>> wall_cells;  // cell_hp per wall, in list order
    std::array<f32, STOCK_ITEMS> host_stock = {};
    std::array<f32, STOCK_ITEMS> guest_stock = {};
    f32 clock = 0;                                 // battle clock (s)
    u64 grid_hash = 0;                             // grid_hash_of at battle start
};

// Hash of the obstacle grid's cell bytes, taken once at battle start.
u64 grid_hash_of(std::span<const u8> cells);
// The ten parts, in Coop_Hash_Part order, from `units` and the inputs.
std::array<u64, COOP_HASH_PARTS> state_hash_parts(const State_Hash_Inputs& in);
// Folds the ten parts into the tick's state hash.
u64 coop_state_hash(const std::array<u64, COOP_HASH_PARTS>& parts);
