/*
 * Hashes the battle state into ten separate parts, then folds them into one number, so that two
 * machines can compare a single value and still tell from the parts which kind of state differs.
 * Unit columns are read for the first count rows. The obstacle grid is hashed by a call of its
 * own, and its result comes back in through the inputs.
 */
#include "sim/state_hash.h"
#include <cstring>
#include "sim/units.h"

u64 grid_hash_of(std::span<const u8> cells) {
    return hash_bytes(cells.data(), cells.size(), HASH_SEED_GRID);
}

namespace {
// The state-hash part each unit column feeds (see unit_columns.inc).
constexpr i64 column_part_Unhashed = -1;
// A part holds one column: the macro below assigns, so a second column with the same tag would
// replace the first.
constexpr i64 column_part_Positions = (i64)Coop_Hash_Part::Positions;
constexpr i64 column_part_Kinds = (i64)Coop_Hash_Part::Kinds;
constexpr i64 column_part_Health = (i64)Coop_Hash_Part::Health;
constexpr i64 column_part_Ids = (i64)Coop_Hash_Part::Ids;
}  // namespace

std::array<u64, COOP_HASH_PARTS> state_hash_parts(const State_Hash_Inputs& in) {
    const Units& u = units;
    size_t n = (size_t)u.count;
    std::array<u64, COOP_HASH_PARTS> p = {};
    p[0] = (u64)u.count;
    // Columns feed their own parts; the rest of the row is not compared.
#define U(type, name, hash)                                                               \
    if constexpr (column_part_##hash >= 0)                                                 \
        p[(size_t)column_part_##hash] = hash_bytes(u.name.data(), n * sizeof(type), HASH_SEED_STATE);
#include "sim/unit_columns.inc"
    p[5] = hash_bytes(in.bldg_dmg.data(), in.bldg_dmg.size_bytes(), HASH_SEED_STATE);
    u64 h = HASH_SEED_STATE;
    // Each wall's hash seeds the next, so wall order counts; without walls the part stays
    // HASH_SEED_STATE.
    for (const std::span<const f32>& w : in.wall_cells) h = hash_bytes(w.data(), w.size_bytes(), h);
    p[6] = h;
    u64 host = hash_bytes(in.host_stock.data(), sizeof in.host_stock, HASH_SEED_STATE);
    p[7] = hash_bytes(in.guest_stock.data(), sizeof in.guest_stock, host);
    p[8] = hash_bytes(&in.clock, sizeof in.clock, HASH_SEED_STATE);
    p[9] = in.grid_hash;
    return p;
}

u64 coop_state_hash(const std::array<u64, COOP_HASH_PARTS>& parts) {
    const u64 M = 0xff51afd7ed558ccdull;
    u64 h = (parts[0] ^ HASH_SEED_STATE) * M;
    for (i64 i = 1; i < COOP_HASH_PARTS; i++) h = (h ^ (h >> 32) ^ parts[(size_t)i]) * M;
    return h ^ (h >> 32);
}
