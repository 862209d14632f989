// The input signature of the fields that are rebuilt only when their inputs
// change (home, refuge and evacuation fields): FNV-1a over whole values, each
// integer widened to 64 bits and each float taken by its 32-bit pattern.
// Entry point: Field_Hash.
#pragma once
#include <cstring>
#include "core/base.h"

constexpr u64 FIELD_HASH_BASIS = 0xcbf29ce484222325ull;
constexpr u64 FIELD_HASH_PRIME = 0x100000001b3ull;

struct Field_Hash {
    u64 h = FIELD_HASH_BASIS;
    void add_u(u64 v) { h = (h ^ v) * FIELD_HASH_PRIME; }
    void add_i(i64 v) { add_u((u64)v); }
    void add_f(f32 v) {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        add_u(bits);
    }
};
