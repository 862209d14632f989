// The hash co-op lockstep compares: the per-tick state hash over ten parts of the battle
// state. Parts whose records are empty hash their empty form.
// Entry points: state_hash_parts, coop_state_hash.
#pragma once
#include <array>
#include <span>
#include <vector>
#include "core/base.h"
#include "core/hash.h"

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
