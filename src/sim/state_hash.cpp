#include "sim/state_hash.h"
#include <cstring>
#include "sim/units.h"

u64 hash_bytes(const void* data, size_t len, u64 seed) {
    const u8* p = (const u8*)data;
    u64 h = seed ^ ((u64)len * 0x9E3779B97F4A7C15ull);
    size_t words = len / 8;
    for (size_t i = 0; i < words; i++) {
        u64 w = 0;
        for (int b = 0; b < 8; b++) w |= (u64)p[i * 8 + (size_t)b] << (8 * b);  // little-endian
        h ^= w;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    for (size_t i = words * 8; i < len; i++) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h ^ (h >> 29);
}

u64 grid_hash_of(std::span<const u8> cells) {
    return hash_bytes(cells.data(), cells.size(), HASH_SEED_GRID);
}

std::array<u64, COOP_HASH_PARTS> state_hash_parts(const State_Hash_Inputs& in) {
    const Units& u = units;
    size_t n = (size_t)u.count;
    std::array<u64, COOP_HASH_PARTS> p = {};
    p[0] = (u64)u.count;
    p[1] = hash_bytes(u.positions.data(), n * sizeof(V2), HASH_SEED_STATE);
    p[2] = hash_bytes(u.kinds.data(), n * sizeof(Kind), HASH_SEED_STATE);
    p[3] = hash_bytes(u.hp.data(), n * sizeof(f32), HASH_SEED_STATE);
    p[4] = hash_bytes(u.ids.data(), n * sizeof(i64), HASH_SEED_STATE);
    p[5] = hash_bytes(in.bldg_dmg.data(), in.bldg_dmg.size_bytes(), HASH_SEED_STATE);
    u64 h = HASH_SEED_STATE;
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
